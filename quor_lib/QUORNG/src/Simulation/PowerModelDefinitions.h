#ifndef QUORNG_POWER_MODEL_DEFINITIONS_H
#define QUORNG_POWER_MODEL_DEFINITIONS_H

namespace quorng {

// What the solar-array and battery power models share: their state, the loading of the
// configured constants and the battery's charge and discharge.
class PowerModelDefinitions {
public:
    // Energies in watt-hours, powers in watts.
    struct BatteryModel_t {
        double capacity;
        double charge;
        double softLimitCharge;  // at or below it the depth of discharge passes its soft limit
        double hardLimitCharge;
        double chargeEfficiency;
        double chargeAuxLosses;
        double dischargeEfficiency;
        double dischargeAuxLosses;
        double maxChargePower;
        double maxDischargePower;
    };

    struct PowerModel_t {
        double solarArrayArea;  // m2
        double solarFlux;
        double solarAspectAngle;  // radians
        double availablePower;
        double solarPanelsPower;
        double solarArrayEfficiency;
        double solarArrayAuxLosses;
        double solarArrayMaxPower;
        BatteryModel_t battery;
    };

    // Power-model parameter identifier of the depth of discharge in the timeline's Init_PM.
    static constexpr int INIT_PM_BATTERY_DOD = 1;

    // Fills the model from the configured constants; flux, angle and powers become 0. A value
    // that is not given counts as no limit: efficiency 1, losses 0, no maximum power, no
    // depth-of-discharge limit, area and capacity 0. The battery starts at the depth of
    // discharge of the timeline's Init_PM record, else full.
    static void loadPowerModelConstantsFromConfig(PowerModel_t* model);
    // Charges (power above 0) or discharges the battery over the duration (seconds), the
    // discharge capped at its maximum (raising maxDischarge); the charge stays within 0 and
    // the capacity. Raises empty, soft and hard when the charge reaches 0 or a limit charge;
    // flags are only ever raised here.
    static void updateBatteryCharge(BatteryModel_t* battery, double power, double duration, bool* empty,
                                    bool* maxDischarge, bool* soft, bool* hard);
    // The depth of discharge in percent, 0 for a battery without capacity.
    static double depthOfDischarge(double capacity, double charge);
    // Whether the configured resource is defined at the current step; its value in watts (or
    // its own unit) when it is a number, else 0.
    static bool resourceValue(int resource, double* value, bool* isReal = nullptr);
    // The configured capacity resource when defined, else the battery's capacity.
    static double batteryCapacity(const BatteryModel_t& battery);
};

}  // namespace quorng

#endif
