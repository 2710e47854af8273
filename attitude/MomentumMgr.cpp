/*
 * Feeds attitude samples to one momentum engine per target name and hands back its
 * gravity-gradient torque. An engine is configured before it enters the map, so updates and reads
 * meet only configured ones. Each sample looks up both positions for its own time, and a torque
 * read belongs to the engine's latest sample, so update has to come first.
 */
#include "MomentumMgr.h"

#include "EnvironmentHandler.h"
#include "ModuleRegistryIF.h"
#include "ReactionWheelsHandler.h"

namespace orvo {

using namespace ConfigDefinitions;

MomentumMgr::MomentumMgr(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry), ConfigHandlerIF(registry), environmentHandler(registry->getEnvironmentHandler())
{
}

MomentumMgr::~MomentumMgr() { reset(); }

void MomentumMgr::reset() { engines.clear(); }

bool MomentumMgr::isMomMgtEngineRegistered(const std::string& name) const { return engines.count(name) != 0; }

void MomentumMgr::add(const std::string& name)
{
    // A second add keeps the engine with its configuration and accumulated state; reset first to
    // pick up changed parameters.
    if (isMomMgtEngineRegistered(name)) {
        return;
    }
    auto engine = std::make_unique<MomMgtEngine>();
    // If this throws, the local pointer frees the engine and the map stays as it was, so a later
    // add can try again.
    initMomMgtEngine(name, *engine);
    engines.emplace(name, std::move(engine));
}

void MomentumMgr::update(const std::string& name, double time, const double quaternion[4])
{
    const auto found = engines.find(name);
    if (found != engines.end()) {
        updateMomMgtEngine(time, quaternion, name, *found->second);
    }
}

void MomentumMgr::update(double time, const double quaternion[4])
{
    // An exception for one name leaves the earlier engines updated and the later ones at their
    // previous sample.
    for (auto& entry : engines) {
        updateMomMgtEngine(time, quaternion, entry.first, *entry.second);
    }
}

void MomentumMgr::getGravityGradientTorque(const std::string& name, double out[3]) const
{
    const auto found = engines.find(name);
    if (found != engines.end()) {
        found->second->getGravityGradientTorque(out);
    }
}

void MomentumMgr::initMomMgtEngine(const std::string& name, MomMgtEngine& engine)
{
    // The wheel handler's configuration, without reset on error.
    double inertia[3][3];
    double wheelRows[MomMgtEngine::NR_OF_WHEELS][3];
    getParameterMat33Value(PID_SC_INERTIA, "SC_INERTIA", inertia);
    getParameterMatRwValue(PID_RW_SC2RW, "RW_SC2RW", wheelRows);
    ReactionWheelsHandler::configureWmmEngine(*this, wheelRows, inertia, false, engine);
    // Read once per engine; updates refresh the positions only.
    setTargetObjectGravityConstant(name, engine);
}

void MomentumMgr::updateMomMgtEngine(double time, const double quaternion[4], const std::string& name,
                                     MomMgtEngine& engine)
{
    double targetPosition[3];
    double spacecraftPosition[3];
    environmentHandler->getTargetObjectPosition(time, environmentHandler->getTargetObjectId(name), targetPosition);
    environmentHandler->getSpacecraftPosition(time, environmentHandler->getSpacecraftId(), spacecraftPosition);
    // Receives the converted attitude, not needed here: timeline (0, 0, 0.6, 0.8) becomes (0.8, 0,
    // 0, -0.6).
    double engineQuaternion[4];
    engine.updateFromTimeline(time, spacecraftPosition, targetPosition, quaternion, engineQuaternion);
}

void MomentumMgr::setTargetObjectGravityConstant(const std::string& name, MomMgtEngine& engine)
{
    engine.setTargetObjectGravityConstant(
        environmentHandler->getTargetObjectGravity(environmentHandler->getTargetObjectId(name)));
}

} // namespace orvo
