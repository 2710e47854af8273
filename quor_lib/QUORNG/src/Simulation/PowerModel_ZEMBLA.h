#ifndef QUORNG_POWER_MODEL_ZEMBLA_H
#define QUORNG_POWER_MODEL_ZEMBLA_H

#include "SolarArrayPowerModel.h"

namespace quorng {

// A solar array lit by the solar flux at the sun aspect angle last given (full at 90 degrees,
// none beyond 150 degrees) and a battery that takes the difference to the load. A defined
// TOTAL_POWER replaces the solar array's power.
class PowerModel_ZEMBLA : public SolarArrayPowerModel {
public:
    void initPowerModel() override;
    void updatePowerModel(double duration, TEValue3_t* total, double* availablePower, bool* overdraw,
                          bool* maxDischarge, bool* softLimit, bool* hardLimit) override;
    void setPowerModelSolarPanelSSA(bool valid, double angle, double flux) override;
    bool hasBattery() override;

    // The power of the array at the aspect angle (radians) under the flux, before efficiency.
    static double calculateAvalPowerFromSA(double area, double angle, double flux);

private:
    double m_angle = 0.0;
    double m_flux = 0.0;
};

}  // namespace quorng

#endif
