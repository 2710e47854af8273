/*
 * Answers a constant 0 for the generated power, without any input.
 */
#include "PowerSim.h"

int PowerSim::calculatePowerGenerated() { return 0; }
