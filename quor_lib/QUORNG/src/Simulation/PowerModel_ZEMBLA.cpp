/*
 * Computes a step's solar array power from the stored sun aspect angle and flux, then settles the
 * difference to the load with the battery. The setter only stores its values, so an update uses
 * the pair last given, and after initialisation the flux is zero until one arrives.
 */
#include "PowerModel_ZEMBLA.h"

#include <algorithm>
#include <cmath>


namespace quorng {

namespace {

const double ZEMBLA_HALF_PI = 1.570796326794897;
// Beyond 60 degrees off the array's normal (an aspect angle of 150 degrees) it delivers nothing.
const double LIT_LIMIT = 1.047197551196598;

}  // namespace

void PowerModel_ZEMBLA::initPowerModel()
{
    m_angle = 0.0;
    m_flux = 0.0;
    PowerModelDefinitions::loadPowerModelConstantsFromConfig(&m_model);
}

void PowerModel_ZEMBLA::setPowerModelSolarPanelSSA(bool, double angle, double flux)
{
    m_angle = angle;
    m_flux = flux;
}

double PowerModel_ZEMBLA::calculateAvalPowerFromSA(double area, double angle, double flux)
{
    const double offNormal = angle - ZEMBLA_HALF_PI;
    if (offNormal > LIT_LIMIT) {
        return 0.0;
    }
    // At 120 degrees the offset is 30 degrees, so area 2 under flux 1000 gives about 1732. The
    // lower bound of zero catches angles where the cosine turns negative.
    return std::max(0.0, std::cos(offNormal) * flux * area);
}

void PowerModel_ZEMBLA::updatePowerModel(double duration, TEValue3_t* total, double* availablePower, bool* overdraw,
                                         bool* maxDischarge, bool* softLimit, bool* hardLimit)
{
    if (!startStep(overdraw, maxDischarge, softLimit, hardLimit)) {
        m_model.availablePower = calculateAvalPowerFromSA(m_model.solarArrayArea, m_angle, m_flux);
        // The cap applies after efficiency: 1732 at efficiency 0.3 is 519.6, which a maximum of
        // 500 cuts to 500.
        m_model.solarPanelsPower =
            std::min(m_model.availablePower * m_model.solarArrayEfficiency, m_model.solarArrayMaxPower);
        m_model.solarAspectAngle = m_angle;
        m_model.solarFlux = m_flux;
    }
    const double net = m_model.solarPanelsPower - total->average;
    PowerModelDefinitions::BatteryModel_t& battery = m_model.battery;
    battery.capacity = getBatteryCapacity();
    // Without capacity there is no charge to update, so a load above the array's power is an
    // overdraw at once.
    if (battery.capacity <= 0.0) {
        *overdraw = net < 0.0;
    } else {
        const double power = net > 0.0 ? net * battery.chargeEfficiency : net * battery.dischargeEfficiency;
        PowerModelDefinitions::updateBatteryCharge(&battery, power, duration, overdraw, maxDischarge, softLimit,
                                                   hardLimit);
    }
    *availablePower = m_model.solarPanelsPower;
}

bool PowerModel_ZEMBLA::hasBattery()
{
    return getBatteryCapacity() > 0.0;
}

}  // namespace quorng
