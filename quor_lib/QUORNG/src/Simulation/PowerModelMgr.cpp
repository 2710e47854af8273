#include "PowerModelMgr.h"

namespace quorng {

PowerModelMgr* PowerModelMgr::instance()
{
    static PowerModelMgr manager;
    return &manager;
}

// Not complete yet: no power model is registered to receive the setting.
void PowerModelMgr::setSolarPanelSSA(bool, double, double)
{
}

// Not complete yet: the figures below are those of a manager without power models.
double PowerModelMgr::getBatteryDoD() const
{
    return 0.0;
}

double PowerModelMgr::getSolarPanelsPower() const
{
    return 0.0;
}

double PowerModelMgr::getSolarPanelsAvailablePower() const
{
    return 0.0;
}

double PowerModelMgr::getSolarPanelsAngle() const
{
    return 0.0;
}

double PowerModelMgr::getSolarPanelsFlux() const
{
    return 0.0;
}

double PowerModelMgr::getSolarPanelsArea() const
{
    return 0.0;
}

}  // namespace quorng
