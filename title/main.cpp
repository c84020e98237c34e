#include "console/real_machine.hpp"
#include "title/merivttl.hpp"

int main() { return vel::runOnRealMachine(vel::merivttl::run); }
