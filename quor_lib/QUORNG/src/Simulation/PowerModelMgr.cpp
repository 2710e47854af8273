#include "PowerModelMgr.h"

namespace quorng {

PowerModelMgr* PowerModelMgr::instance()
{
    static PowerModelMgr manager;
    return &manager;
}

void PowerModelMgr::registerPowerModel(std::unique_ptr<IPowerModel> model)
{
    if (model != nullptr) {
        m_models.push_back(std::move(model));
    }
}

void PowerModelMgr::removePowerModels()
{
    m_models.clear();
}

void PowerModelMgr::init()
{
    for (const std::unique_ptr<IPowerModel>& model : m_models) {
        model->initPowerModel();
    }
}

void PowerModelMgr::addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load)
{
    for (const std::unique_ptr<IPowerModel>& model : m_models) {
        model->addExperimentPowerLoad(total, load);
    }
}

void PowerModelMgr::update(double duration, TEValue3_t* total, double* available, bool* overdraw,
                           bool* maxDischarge, bool* softLimit, bool* hardLimit)
{
    for (const std::unique_ptr<IPowerModel>& model : m_models) {
        model->updatePowerModel(duration, total, available, overdraw, maxDischarge, softLimit, hardLimit);
    }
}

void PowerModelMgr::setSolarPanelSSA(bool valid, double sunAspectAngle, double solarFlux)
{
    for (const std::unique_ptr<IPowerModel>& model : m_models) {
        model->setPowerModelSolarPanelSSA(valid, sunAspectAngle, solarFlux);
    }
}

bool PowerModelMgr::isAvailable() const
{
    return !m_models.empty() && m_models.front()->isPowerModelAvailable();
}

bool PowerModelMgr::hasBattery() const
{
    return !m_models.empty() && m_models.front()->hasBattery();
}

double PowerModelMgr::firstFigure(double (IPowerModel::*figure)()) const
{
    return m_models.empty() ? 0.0 : ((*m_models.front()).*figure)();
}

double PowerModelMgr::getBatteryDoD() const
{
    return firstFigure(&IPowerModel::getBatteryDoD);
}

double PowerModelMgr::getSolarPanelsPower() const
{
    return firstFigure(&IPowerModel::getSolarPanelsPower);
}

double PowerModelMgr::getSolarPanelsAvailablePower() const
{
    return firstFigure(&IPowerModel::getSolarPanelsAvailablePower);
}

double PowerModelMgr::getSolarPanelsAngle() const
{
    return firstFigure(&IPowerModel::getSolarPanelsAngle);
}

double PowerModelMgr::getSolarPanelsFlux() const
{
    return firstFigure(&IPowerModel::getSolarPanelsFlux);
}

double PowerModelMgr::getSolarPanelsArea() const
{
    return firstFigure(&IPowerModel::getSolarPanelsArea);
}

void PowerModelMgr::QUORNG_PowerModel_init()
{
    instance()->init();
}

void PowerModelMgr::QUORNG_PowerModel_addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load)
{
    instance()->addExperimentPowerLoad(total, load);
}

int PowerModelMgr::QUORNG_PowerModel_update(double duration, TEValue3_t* total, double* available,
                                            QUORBool_t* overdraw, QUORBool_t* maxDischarge, QUORBool_t* softLimit,
                                            QUORBool_t* hardLimit)
{
    QUORBool_t* flags[4] = {overdraw, maxDischarge, softLimit, hardLimit};
    bool values[4];
    for (int i = 0; i < 4; i++) {
        values[i] = *flags[i] == 1;
    }
    instance()->update(duration, total, available, &values[0], &values[1], &values[2], &values[3]);
    for (int i = 0; i < 4; i++) {
        *flags[i] = values[i] ? 1 : 0;
    }
    return values[3] ? 1 : 0;
}

QUORBool_t PowerModelMgr::QUORNG_PowerModel_isAvailable()
{
    return instance()->isAvailable() ? 1 : 0;
}

QUORBool_t PowerModelMgr::QUORNG_PowerModel_hasBattery()
{
    return instance()->hasBattery() ? 1 : 0;
}

double PowerModelMgr::QUORNG_PowerModel_getBatteryDoD()
{
    return instance()->getBatteryDoD();
}

}  // namespace quorng
