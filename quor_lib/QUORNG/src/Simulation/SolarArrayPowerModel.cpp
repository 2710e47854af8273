#include "SolarArrayPowerModel.h"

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

double SolarArrayPowerModel::getBatteryCapacity()
{
    return PowerModelDefinitions::batteryCapacity(m_model.battery);
}

}  // namespace quorng
