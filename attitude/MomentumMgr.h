#ifndef ORVO_MOMENTUM_MGR_H
#define ORVO_MOMENTUM_MGR_H

#include <map>
#include <memory>
#include <string>

#include "ConfigHandlerIF.h"
#include "MessageHandlerIF.h"
#include "MomMgtEngine.h"

namespace orvo {

class EnvironmentHandler;
class ModuleRegistryIF;

// One wheel momentum engine per gravity-gradient target object, keyed by the object's name
// (compared as plain bytes), so that attitude events can follow the gravity-gradient torque
// each object exerts on the spacecraft. The engines are configured like the reaction wheel
// handler's, without reset on error. Nothing is caught: undefined parameters, unknown
// objects and missing positions reach the caller as the configuration or environment
// handler's exceptions. Quaternions are the timeline's, scalar last.
class MomentumMgr : private MessageHandlerIF, private ConfigHandlerIF {
public:
    explicit MomentumMgr(const ModuleRegistryIF* registry);
    ~MomentumMgr();

    MomentumMgr(const MomentumMgr&) = delete;
    MomentumMgr& operator=(const MomentumMgr&) = delete;

    // Deletes every engine.
    void reset();
    bool isMomMgtEngineRegistered(const std::string& name) const;
    // Registers a configured engine for the name unless one is; a failed configuration
    // throws and registers nothing.
    void add(const std::string& name);
    // One sample for the engine of the name; nothing for a name not registered.
    void update(const std::string& name, double time, const double quaternion[4]);
    // One sample for every engine, in name order.
    void update(double time, const double quaternion[4]);
    // N*m, body frame; out is untouched for a name not registered.
    void getGravityGradientTorque(const std::string& name, double out[3]) const;

private:
    void initMomMgtEngine(const std::string& name, MomMgtEngine& engine);
    void updateMomMgtEngine(double time, const double quaternion[4], const std::string& name, MomMgtEngine& engine);
    void setTargetObjectGravityConstant(const std::string& name, MomMgtEngine& engine);

    std::map<std::string, std::unique_ptr<MomMgtEngine>> engines;
    EnvironmentHandler* environmentHandler;
};

} // namespace orvo

#endif
