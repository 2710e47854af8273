#ifndef POWER_SIM_H
#define POWER_SIM_H

// The power simulation of the session: it generates nothing yet.
class PowerSim {
public:
    // Answers 0.
    int calculatePowerGenerated();
};

#endif
