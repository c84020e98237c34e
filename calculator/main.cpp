#include "calculator/merivalc.hpp"
#include "console/real_machine.hpp"

int main() { return vel::runOnRealMachine(vel::merivalc::run); }
