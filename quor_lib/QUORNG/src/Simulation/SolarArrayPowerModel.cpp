/*
 * Answers battery and panel queries from m_model and opens a power step by clearing its flags and,
 * where the total power is defined as a resource, writing that into m_model. Depth of discharge is
 * worked out at each call from the current capacity and charge.
 */
#include "SolarArrayPowerModel.h"

#include "CRResources.h"
#include "PowerModel_Default.h"

namespace quorng {

namespace {

const double DEGREES_PER_RADIAN = 57.29577951308232;

}  // namespace

void SolarArrayPowerModel::addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load)
{
    PowerModel_Default::addLoad(total, load);
}

double SolarArrayPowerModel::getBatteryDoD()
{
    return PowerModelDefinitions::depthOfDischarge(getBatteryCapacity(), m_model.battery.charge);
}

double SolarArrayPowerModel::getSolarPanelsAngle()
{
    return m_model.solarAspectAngle * DEGREES_PER_RADIAN;
}

bool SolarArrayPowerModel::startStep(bool* overdraw, bool* maxDischarge, bool* softLimit, bool* hardLimit)
{
    *overdraw = *maxDischarge = *softLimit = *hardLimit = false;
    double totalPower = 0.0;
    // Without the resource m_model keeps its previous values, and the false answer tells the
    // caller that no power was set here.
    if (!PowerModelDefinitions::resourceValue(TOTAL_POWER, &totalPower)) {
        return false;
    }
    m_model.solarPanelsPower = totalPower;
    m_model.solarAspectAngle = 0.0;
    m_model.solarFlux = 0.0;
    m_model.availablePower = 0.0;
    return true;
}

double SolarArrayPowerModel::getBatteryCapacity()
{
    return PowerModelDefinitions::batteryCapacity(m_model.battery);
}

}  // namespace quorng
