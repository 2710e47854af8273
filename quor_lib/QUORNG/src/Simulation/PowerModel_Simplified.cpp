/*
 * Works out the solar array's power from the sun angle, the flux and the cell resources, then lets
 * the battery cover a deficit or take up a surplus. setPowerModelSolarPanelSSA only stores the sun
 * setting; the next updatePowerModel uses it, first for the array and then for the battery, as the
 * battery's power depends on the array's. initPowerModel must run before the first step, since it
 * fills the state that the steps carry on.
 */
#include "PowerModel_Simplified.h"

#include <algorithm>
#include <cmath>

#include "CRPowerModelParams.h"
#include "CRResources.h"
#include "ConfigReader.h"

namespace quorng {

namespace {

const double HALF_PI = 1.5707963267948966;
const double QUARTER_PI = 0.7853981633974483;
const double FIFTEEN_DEGREES = 0.2617993877991494;

// The share of the array's output left at the angle off its normal (radians).
double incidenceFactor(double offNormal)
{
    const double c = std::cos(offNormal);
    const double magnitude = std::fabs(offNormal);
    // The two rules meet at 45 degrees, where 45 / 15 + 1 is also 4. At 60 degrees the exponent is
    // 5 and the cosine 0.5, which leaves 0.5 * (1 - 0.5^5), about 0.484.
    const double exponent = magnitude <= QUARTER_PI ? 4.0 : magnitude / FIFTEEN_DEGREES + 1.0;
    return c * (1.0 - std::pow(1.0 - c, exponent));
}

}  // namespace

void PowerModel_Simplified::initPowerModel()
{
    PowerModelDefinitions::loadPowerModelConstantsFromConfig(&m_model);
    m_model.solarArrayArea = std::max(0.0, m_model.solarArrayArea);
    m_auxLossPower = 0.0;
    // Until a valid sun setting arrives, the array delivers nothing.
    m_valid = false;
    m_angle = 0.0;
    m_flux = 0.0;
    // A cell area that is not given reads as -1 and becomes 0, which switches off the area by cell
    // count.
    m_cellArea = std::max(0.0, CRPowerModelParamerList[CR_PM_SA_CELL_AREA]);
}

void PowerModel_Simplified::setPowerModelSolarPanelSSA(bool valid, double angle, double flux)
{
    m_valid = valid;
    m_angle = angle;
    m_flux = flux;
}

void PowerModel_Simplified::updateAvalPowerFromSA()
{
    m_model.solarFlux = m_flux;
    m_model.solarAspectAngle = m_angle;
    // A negative angle counts as 0 in the calculation, while the model keeps the angle as it was
    // set.
    const double angle = std::max(0.0, m_angle);
    double cellCount = 0.0;
    if (m_cellArea != 0.0 && PowerModelDefinitions::resourceValue(PM_SA_CELL_COUNT, &cellCount)) {
        // 2000 cells of 0.004 each give an area of 8.
        m_model.solarArrayArea = cellCount * m_cellArea;
    }
    double cellEfficiency = 0.0;
    if (!m_valid || !PowerModelDefinitions::resourceValue(PM_SA_CELL_EFFICIENCY, &cellEfficiency)) {
        m_model.availablePower = 0.0;
        m_auxLossPower = 0.0;
        return;
    }
    // The angle is taken from the array's plane, so its complement is the angle off the normal: 30
    // degrees becomes 60.
    const double k = incidenceFactor(HALF_PI - angle);
    m_auxLossPower = k * m_model.solarArrayAuxLosses;
    m_model.availablePower = std::min(m_model.solarArrayMaxPower,
                                      std::sin(angle) * m_flux * m_model.solarArrayArea * cellEfficiency * k);
}

bool PowerModel_Simplified::batteryPower(double load, double solarPower, double* power) const
{
    const PowerModelDefinitions::BatteryModel_t& battery = m_model.battery;
    // A deficit gives a negative power: load 500, solar 300, losses 10 and efficiency 0.95 make
    // -(190 / 0.95 + 10) = -210. A surplus of 100 at charge efficiency 0.9 gives 90.
    if (load > solarPower) {
        *power = -((load - solarPower - battery.dischargeAuxLosses) / battery.dischargeEfficiency +
                   battery.dischargeAuxLosses);
        return true;
    }
    if (battery.charge < battery.capacity) {
        *power = (solarPower - load) * battery.chargeEfficiency;
        return true;
    }
    // A full battery without a deficit neither charges nor discharges.
    return false;
}

void PowerModel_Simplified::updatePowerModel(double duration, TEValue3_t* total, double* availablePower,
                                             bool* overdraw, bool* maxDischarge, bool* softLimit, bool* hardLimit)
{
    if (startStep(overdraw, maxDischarge, softLimit, hardLimit)) {
        m_model.solarArrayArea = 0.0;
        m_auxLossPower = 0.0;
    } else {
        updateAvalPowerFromSA();
        m_model.solarPanelsPower = m_model.availablePower > m_auxLossPower
                                       ? m_model.availablePower * m_model.solarArrayEfficiency - m_auxLossPower
                                       : 0.0;
    }
    PowerModelDefinitions::BatteryModel_t& battery = m_model.battery;
    // Refreshed before batteryPower, which compares the charge with it to tell whether the battery
    // is full.
    battery.capacity = getBatteryCapacity();
    const double load = total->average;
    const double solarPower = m_model.solarPanelsPower;
    double power = 0.0;
    if (battery.capacity <= 0.0) {
        *overdraw = load > solarPower;
    } else if (batteryPower(load, solarPower, &power) && power != 0.0) {
        // The overdraw flag is passed as the empty flag: with a battery, a load above the solar
        // power overdraws only once the charge reaches 0.
        PowerModelDefinitions::updateBatteryCharge(&battery, power, duration, overdraw, maxDischarge, softLimit,
                                                   hardLimit);
    }
    *availablePower = solarPower;
}

}  // namespace quorng
