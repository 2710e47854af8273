#ifndef QUORNG_I_POWER_MODEL_H
#define QUORNG_I_POWER_MODEL_H

#include "TEStateHandler.h"

namespace quorng {

// A model of the spacecraft's power: what the solar array delivers and how the battery charges
// and discharges under the total load of each step. Power in watts, angles given in radians
// and reported in degrees, durations in seconds.
class IPowerModel {
public:
    virtual ~IPowerModel() = default;
    // Reloads the configured constants and resets the battery charge for a run.
    virtual void initPowerModel() = 0;
    // Adds one experiment's load to the total.
    virtual void addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load) = 0;
    // Steps the model over the duration under the total load; answers the available power and
    // raises the overdraw, maximum-discharge and depth-of-discharge soft and hard limit flags.
    virtual void updatePowerModel(double duration, TEValue3_t* total, double* availablePower, bool* overdraw,
                                  bool* maxDischarge, bool* softLimit, bool* hardLimit) = 0;
    virtual void setPowerModelSolarPanelSSA(bool valid, double angle, double flux) = 0;
    virtual bool isPowerModelAvailable() = 0;
    virtual bool hasBattery() = 0;
    // Percent.
    virtual double getBatteryDoD() = 0;
    virtual double getSolarPanelsPower() = 0;
    virtual double getSolarPanelsAvailablePower() = 0;
    virtual double getSolarPanelsAngle() = 0;
    virtual double getSolarPanelsFlux() = 0;
    virtual double getSolarPanelsArea() = 0;
};

}  // namespace quorng

#endif
