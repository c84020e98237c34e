#include "console/real_machine.hpp"
#include "schedule/merivsch.hpp"

int main() { return vel::runOnRealMachine(vel::merivsch::run); }
