#ifndef QUORNG_POWER_MODEL_SIMPLIFIED_H
#define QUORNG_POWER_MODEL_SIMPLIFIED_H

#include "SolarArrayPowerModel.h"

namespace quorng {

// A solar array of configured cells whose output falls off with the sun aspect angle and
// carries auxiliary losses, and a battery that takes the difference to the load. Without a
// valid aspect angle or a cell efficiency the array delivers nothing; a defined TOTAL_POWER
// replaces its power.
class PowerModel_Simplified : public SolarArrayPowerModel {
public:
    void initPowerModel() override;
    void updatePowerModel(double duration, TEValue3_t* total, double* availablePower, bool* overdraw,
                          bool* maxDischarge, bool* softLimit, bool* hardLimit) override;
    void setPowerModelSolarPanelSSA(bool valid, double angle, double flux) override;
    bool hasBattery() override { return true; }

private:
    void updateAvalPowerFromSA();
    // The battery's power for the load and the array's power; false when the battery is full
    // and the array covers the load.
    bool batteryPower(double load, double solarPower, double* power) const;

    double m_cellArea = 0.0;
    double m_auxLossPower = 0.0;
    bool m_valid = false;
    double m_angle = 0.0;
    double m_flux = 0.0;
};

}  // namespace quorng

#endif
