#ifndef QUORNG_POWER_MODEL_DEFAULT_H
#define QUORNG_POWER_MODEL_DEFAULT_H

#include "IPowerModel.h"

namespace quorng {

// The model without solar array or battery: the configured TOTAL_POWER is the available power,
// and a load above it overdraws.
class PowerModel_Default : public IPowerModel {
public:
    void initPowerModel() override {}
    void addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load) override;
    void updatePowerModel(double duration, TEValue3_t* total, double* availablePower, bool* overdraw,
                          bool* maxDischarge, bool* softLimit, bool* hardLimit) override;
    void setPowerModelSolarPanelSSA(bool, double, double) override {}
    bool isPowerModelAvailable() override { return false; }
    bool hasBattery() override { return false; }
    double getBatteryDoD() override { return 0.0; }
    double getSolarPanelsPower() override { return 0.0; }
    double getSolarPanelsAvailablePower() override { return 0.0; }
    double getSolarPanelsAngle() override { return 0.0; }
    double getSolarPanelsFlux() override { return 0.0; }
    double getSolarPanelsArea() override { return 0.0; }

    // Adds the load's average, peak and low values to the total's; shared by every model.
    static void addLoad(TEValue3_t* total, const TEValue3_t* load);
};

}  // namespace quorng

#endif
