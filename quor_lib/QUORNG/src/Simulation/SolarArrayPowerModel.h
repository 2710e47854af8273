#ifndef QUORNG_SOLAR_ARRAY_POWER_MODEL_H
#define QUORNG_SOLAR_ARRAY_POWER_MODEL_H

#include "IPowerModel.h"
#include "PowerModelDefinitions.h"

namespace quorng {

// What the models of a solar array with a battery share: their state, the loads, the battery's
// capacity and depth of discharge, and the figures reported of the array.
class SolarArrayPowerModel : public IPowerModel {
public:
    void addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load) override;
    bool isPowerModelAvailable() override { return true; }
    double getBatteryDoD() override;
    double getSolarPanelsPower() override { return m_model.solarPanelsPower; }
    double getSolarPanelsAvailablePower() override { return m_model.availablePower; }
    // Degrees.
    double getSolarPanelsAngle() override;
    double getSolarPanelsFlux() override { return m_model.solarFlux; }
    double getSolarPanelsArea() override { return m_model.solarArrayArea; }

    // The configured PM_BATTERY_CAPACITY resource when defined, else the configured capacity.
    double getBatteryCapacity();

protected:
    // Lowers the four flags of a step; when TOTAL_POWER is defined it replaces the array's
    // power (no angle, flux or computed power) and the answer is true.
    bool startStep(bool* overdraw, bool* maxDischarge, bool* softLimit, bool* hardLimit);

    PowerModelDefinitions::PowerModel_t m_model{};
};

}  // namespace quorng

#endif
