/*
 * Turns the configured power constants into a model's starting state and moves the battery charge
 * from step to step. Loading replaces absent values by ones that have no effect, so that the later
 * arithmetic needs no special cases for them. The functions keep no state of their own: the caller
 * owns the model and the flags, and must load the model before it updates the charge.
 */
#include "PowerModelDefinitions.h"

#include <algorithm>
#include <limits>

#include "CRPowerModelParams.h"
#include "CRResources.h"
#include "ConfigReader.h"
#include "InputReader.h"

namespace quorng {

namespace {

// Infinity passes through the same comparisons as a real maximum without ever capping anything.
const double NO_LIMIT = std::numeric_limits<double>::infinity();

// The configured value, or the fallback when it was not given (the reader keeps -1 then).
double givenOr(int parameter, double fallback)
{
    const double value = CRPowerModelParamerList[parameter];
    // Only a negative value counts as absent; a configured 0 is kept, so a maximum power of 0
    // really allows none.
    return value < 0.0 ? fallback : value;
}

// The charge at which the configured depth-of-discharge limit is reached; a limit that is not
// given is never reached.
double limitCharge(int parameter, double capacity)
{
    const double limit = CRPowerModelParamerList[parameter];
    // A limit of 80 percent on 50 Wh gives a charge of 10 Wh. Minus infinity is out of reach
    // because the charge never falls below 0.
    return limit < 0.0 ? -NO_LIMIT : capacity * (100.0 - limit) / 100.0;
}

}  // namespace

void PowerModelDefinitions::loadPowerModelConstantsFromConfig(PowerModel_t* model)
{
    model->solarArrayArea = givenOr(CR_PM_SA_AREA, 0.0);
    model->solarFlux = 0.0;
    model->solarAspectAngle = 0.0;
    model->availablePower = 0.0;
    model->solarPanelsPower = 0.0;
    model->solarArrayEfficiency = givenOr(CR_PM_SA_EFFICIENCY, 1.0);
    model->solarArrayAuxLosses = givenOr(CR_PM_SA_AUXLOSSES, 0.0);
    model->solarArrayMaxPower = givenOr(CR_PM_SA_MAXPOWER, NO_LIMIT);

    BatteryModel_t& battery = model->battery;
    // Set before the limit charges and the starting charge, which are all worked out from it.
    battery.capacity = givenOr(CR_PM_BATTERY_CAPACITY, 0.0);
    battery.softLimitCharge = limitCharge(CR_PM_BATTERY_DOD_SOFT_LIMIT, battery.capacity);
    battery.hardLimitCharge = limitCharge(CR_PM_BATTERY_DOD_HARD_LIMIT, battery.capacity);
    battery.chargeEfficiency = givenOr(CR_PM_BATTERY_CHARGE_EFF, 1.0);
    battery.chargeAuxLosses = givenOr(CR_PM_BATTERY_CHARGE_AUXLOSSES, 0.0);
    battery.dischargeEfficiency = givenOr(CR_PM_BATTERY_DISCHARGE_EFF, 1.0);
    battery.dischargeAuxLosses = givenOr(CR_PM_BATTERY_DISCHARGE_AUXLOSSES, 0.0);
    battery.maxChargePower = givenOr(CR_PM_BATTERY_MAX_CHARGE_POWER, NO_LIMIT);
    battery.maxDischargePower = givenOr(CR_PM_BATTERY_MAX_DISCHARGE_POWER, NO_LIMIT);

    const IRInitPowerModelParam_t* initial = IRGetInitPowerModelParamByParamId(INIT_PM_BATTERY_DOD);
    // An initial depth of discharge of 30 percent on 100 Wh starts the battery at 70 Wh.
    battery.charge = initial != nullptr ? battery.capacity * (100.0 - initial->value) / 100.0 : battery.capacity;
}

void PowerModelDefinitions::updateBatteryCharge(BatteryModel_t* battery, double power, double duration,
                                                bool* empty, bool* maxDischarge, bool* soft, bool* hard)
{
    // With a maximum of 200 W, a power of -250 becomes -200 and raises the flag; charging above
    // its own maximum is cut without one.
    if (power < -battery->maxDischargePower) {
        *maxDischarge = true;
        power = -battery->maxDischargePower;
    } else {
        power = std::min(power, battery->maxChargePower);
    }
    // Seconds become hours here: 100 W over 1800 s adds 50 Wh.
    battery->charge += power * duration / 3600.0;
    battery->charge = std::max(0.0, std::min(battery->charge, battery->capacity));
    if (battery->charge <= 0.0) {
        *empty = true;
    }
    if (battery->charge <= battery->softLimitCharge) {
        *soft = true;
    }
    if (battery->charge <= battery->hardLimitCharge) {
        *hard = true;
    }
}

double PowerModelDefinitions::depthOfDischarge(double capacity, double charge)
{
    // The test for 0 avoids a division by zero.
    return capacity == 0.0 ? 0.0 : (capacity - charge) / capacity * 100.0;
}

bool PowerModelDefinitions::resourceValue(int resource, double* value, bool* isReal)
{
    CRSettingValue_t setting = {};
    // When the resource is undefined, neither output is written, so callers must go by the answer.
    if (CRGetResourceValue(resource, nullptr, &setting, nullptr) != 1) {
        return false;
    }
    const bool real = setting.valueType == CR_VALUE_REAL;
    *value = real ? setting.realValue : 0.0;
    if (isReal != nullptr) {
        *isReal = real;
    }
    return true;
}

double PowerModelDefinitions::batteryCapacity(const BatteryModel_t& battery)
{
    double capacity = 0.0;
    return resourceValue(PM_BATTERY_CAPACITY, &capacity) ? capacity : battery.capacity;
}

}  // namespace quorng
