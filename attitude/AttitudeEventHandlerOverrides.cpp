#include "AttitudeEventHandler.h"

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

EventHandler::EventConfig_s* EventHandler::getParametricConfig(int index, const char* refusal)
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return nullptr;
    }
    EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    const EventDef_s& row = eventDefList[config.type];
    if (!row.isParametric) {
        reportError(refusal + config.name, 0.0);
        reportInfo("Event type " + row.name + " is not parametric", 0.0);
        return nullptr;
    }
    return &config;
}

bool EventHandler::setParameterProfile(int index, bool flag)
{
    EventConfig_s* config = getParametricConfig(index, "Cannot set the get profile flag for event ");
    if (config == nullptr) {
        return false;
    }
    config->getProfile = flag;
    return true;
}

bool EventHandler::resetParameterProfile(int index)
{
    EventConfig_s* config = getParametricConfig(index, "Cannot reset the get profile flag for event ");
    if (config == nullptr) {
        return false;
    }
    config->getProfile = false;
    return true;
}

bool EventHandler::setParameterTimeStep(int index, double step)
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return false;
    }
    if (step == 0.0) {
        reportError("Zero time step not allowed", 0.0);
        return false;
    }
    if (step < 0.0) {
        reportError("Negative time step " + StringUtils::dblToStr(step) + " not allowed", 0.0);
        return false;
    }
    EventConfig_s* config = getParametricConfig(index, "Cannot set the time step for event ");
    if (config == nullptr) {
        return false;
    }
    config->hasTimeStep = true;
    config->timeStep = step;
    return true;
}

bool EventHandler::resetParameterTimeStep(int index)
{
    EventConfig_s* config = getParametricConfig(index, "Cannot reset the time step for event ");
    if (config == nullptr) {
        return false;
    }
    config->hasTimeStep = false;
    config->timeStep = 0.0;
    return true;
}

// A limit of a periodic type is brought into the cycle in the output unit; the two limits
// are not compared with each other.
bool EventHandler::setPeriodicLimit(int index, const char* refusal, double value, bool EventConfig_s::*flag,
                                    double EventConfig_s::*limit)
{
    EventConfig_s* config = getParametricConfig(index, refusal);
    if (config == nullptr) {
        return false;
    }
    const EventDef_s& row = eventDefList[config->type];
    if (row.isPeriodic) {
        const double period = config->outputUnitScale * row.periodicRange / config->tableUnitScale;
        const double start = config->outputUnitScale * row.periodicStart / config->tableUnitScale;
        value = MathUtils::foldIntoCycle(value, start, period);
    }
    config->*flag = true;
    config->*limit = value;
    return true;
}

bool EventHandler::setEventMinValue(int index, double value)
{
    return setPeriodicLimit(index, "Cannot set the minimum value for event ", value, &EventConfig_s::hasMinValue,
                            &EventConfig_s::minValue);
}

bool EventHandler::resetEventMinValue(int index)
{
    EventConfig_s* config = getParametricConfig(index, "Cannot reset the minimum value for event ");
    if (config == nullptr) {
        return false;
    }
    config->hasMinValue = false;
    config->minValue = 0.0;
    return true;
}

bool EventHandler::setEventMaxValue(int index, double value)
{
    return setPeriodicLimit(index, "Cannot set the maximum value for event ", value, &EventConfig_s::hasMaxValue,
                            &EventConfig_s::maxValue);
}

bool EventHandler::resetEventMaxValue(int index)
{
    EventConfig_s* config = getParametricConfig(index, "Cannot reset the maximum value for event ");
    if (config == nullptr) {
        return false;
    }
    config->hasMaxValue = false;
    config->maxValue = 0.0;
    return true;
}

// The types that see their object as a body take a surface only when the object is the
// target body; the other types take one when their type uses a surface.
bool EventHandler::checkSurfaceChange(int index, const char* refusal, const char* targetFailure)
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return false;
    }
    int targetId = -1;
    if (environmentHandler == nullptr || !environmentHandler->getTargetObjectId(targetId)) {
        reportInfo(targetFailure, 0.0);
        return false;
    }
    const EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    const EventDef_s& row = eventDefList[config.type];
    PositionDefinition::PositionType_e positionType = PositionDefinition::UNDEFINED;
    int32_t objectId = -1;
    const bool objectIsTarget = config.object != nullptr && config.object->getPositionType(positionType) &&
                                positionType == PositionDefinition::OBJECT && config.object->getObject(objectId) &&
                                objectId == targetId;
    const bool seenAsBody =
        config.type == OBJECT_ANGULAR_SIZE || config.type == FULL_OBJ_IN_FOV || config.type == PARTIAL_OBJ_IN_FOV;
    if (row.usesSurface && (!seenAsBody || objectIsTarget)) {
        return true;
    }
    reportError(refusal + config.name, 0.0);
    if (seenAsBody) {
        std::string targetName;
        environmentHandler->getEnvObjectName(targetId, targetName);
        reportInfo("Event object parameter not set to " + targetName, 0.0);
    } else {
        reportInfo("Event type " + row.name + " does not require a surface", 0.0);
    }
    return false;
}

bool EventHandler::setSurfaceDefinition(int index, const SurfaceDefinition& surface)
{
    if (!checkSurfaceChange(index, "Cannot set the surface definition for event ",
                            "Getting target object to set surface definition")) {
        return false;
    }
    EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    retireSurface(config.surface);
    config.surface = new SurfaceDefinition(surface);
    if (!config.surface->resolveReference()) {
        reportInfo("When resolving event surface definition", 0.0);
        return false;
    }
    if (!config.surface->evaluateDefinition()) {
        reportInfo("When evaluating event surface definition", 0.0);
        return false;
    }
    return true;
}

bool EventHandler::resetSurfaceDefinition(int index)
{
    if (!checkSurfaceChange(index, "Cannot reset the surface definition for event ",
                            "Getting target object to reset surface definition")) {
        return false;
    }
    EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    if (defaultSurface == nullptr) {
        reportError("Cannot reset the surface definition for event " + config.name, 0.0);
        reportInfo("No default surface definition available", 0.0);
        return false;
    }
    retireSurface(config.surface);
    config.surface = nullptr;
    return true;
}

} // namespace orvo
