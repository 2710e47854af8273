#ifndef QUORNG_POWER_MODEL_MGR_H
#define QUORNG_POWER_MODEL_MGR_H

namespace quorng {

// The process-wide holder of the registered power models. Not complete yet: no power model can
// be registered, so every figure is 0.
class PowerModelMgr {
public:
    // The process-wide manager, created on the first call and kept until the process ends.
    static PowerModelMgr* instance();

    PowerModelMgr(const PowerModelMgr&) = delete;
    PowerModelMgr& operator=(const PowerModelMgr&) = delete;

    // Passes the solar-array sun-aspect setting to every registered power model.
    void setSolarPanelSSA(bool enabled, double sunAspectAngle, double solarFlux);

    // The first power model's figures, 0 when there is none.
    double getBatteryDoD() const;
    double getSolarPanelsPower() const;
    double getSolarPanelsAvailablePower() const;
    double getSolarPanelsAngle() const;
    double getSolarPanelsFlux() const;
    double getSolarPanelsArea() const;

private:
    PowerModelMgr() = default;
};

}  // namespace quorng

#endif
