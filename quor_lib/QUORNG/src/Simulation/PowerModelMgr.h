#ifndef QUORNG_POWER_MODEL_MGR_H
#define QUORNG_POWER_MODEL_MGR_H

#include <memory>
#include <vector>

#include "IPowerModel.h"
#include "QUORGlobal.h"

namespace quorng {

// The process-wide holder of the registered power models, which the engine core reaches
// through its power-model hooks and the session driver through the solar-array setters and
// getters. Every model receives the calls; the figures come from the first model.
class PowerModelMgr {
public:
    // The process-wide manager, created on the first call and kept until the process ends.
    static PowerModelMgr* instance();

    PowerModelMgr(const PowerModelMgr&) = delete;
    PowerModelMgr& operator=(const PowerModelMgr&) = delete;

    // Appends the model (a null model is ignored); the manager owns it.
    void registerPowerModel(std::unique_ptr<IPowerModel> model);
    // Drops every registered model, as at load.
    void removePowerModels();

    void init();
    void addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load);
    void update(double duration, TEValue3_t* total, double* available, bool* overdraw, bool* maxDischarge,
                bool* softLimit, bool* hardLimit);
    // Passes the solar-array sun-aspect setting to every registered power model.
    void setSolarPanelSSA(bool valid, double sunAspectAngle, double solarFlux);

    // The first power model's answers: false or 0 when there is none.
    bool isAvailable() const;
    bool hasBattery() const;
    double getBatteryDoD() const;
    double getSolarPanelsPower() const;
    double getSolarPanelsAvailablePower() const;
    double getSolarPanelsAngle() const;
    double getSolarPanelsFlux() const;
    double getSolarPanelsArea() const;

    // Targets of the engine core's six power-model hooks, each working on instance().
    static void QUORNG_PowerModel_init();
    static void QUORNG_PowerModel_addExperimentPowerLoad(TEValue3_t* total, TEValue3_t* load);
    // Answers the fourth (depth-of-discharge hard limit) flag.
    static int QUORNG_PowerModel_update(double duration, TEValue3_t* total, double* available, QUORBool_t* overdraw,
                                        QUORBool_t* maxDischarge, QUORBool_t* softLimit, QUORBool_t* hardLimit);
    static QUORBool_t QUORNG_PowerModel_isAvailable();
    static QUORBool_t QUORNG_PowerModel_hasBattery();
    static double QUORNG_PowerModel_getBatteryDoD();

private:
    PowerModelMgr() = default;
    // The first model's answer of a figure, 0 without models.
    double firstFigure(double (IPowerModel::*figure)()) const;

    std::vector<std::unique_ptr<IPowerModel>> m_models;
};

}  // namespace quorng

#endif
