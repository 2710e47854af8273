/*
 * Changes single settings of events that are already stored: the profile flag, time step, value
 * limits and surface. The first three pass through one gate, changeParametricConfig, which checks
 * the index and the event type and only then runs a small lambda on the stored configuration.
 * Surface changes have their own gate, checkSurfaceChange, because permission there depends on the
 * event's object and the current target body. The configurations in eventConfigs are the shared
 * state and are edited in place.
 */
#include "AttitudeEventHandler.h"

#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

// The refusal text ends in a blank so that the event name can be appended directly. The change
// runs only after both checks, so a refused call leaves the configuration as it was.
bool EventHandler::changeParametricConfig(int index, const char* refusal,
                                          const std::function<void(EventConfig_s&)>& change)
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return false;
    }
    EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    const EventDef_s& row = eventDefList[config.type];
    if (!row.isParametric) {
        reportError(refusal + config.name, 0.0);
        reportInfo("Event type " + row.name + " is not parametric", 0.0);
        return false;
    }
    change(config);
    return true;
}

bool EventHandler::setParameterProfile(int index, bool flag)
{
    return changeParametricConfig(index, "Cannot set the get profile flag for event ",
                                  [flag](EventConfig_s& config) { config.getProfile = flag; });
}

bool EventHandler::resetParameterProfile(int index)
{
    return changeParametricConfig(index, "Cannot reset the get profile flag for event ",
                                  [](EventConfig_s& config) { config.getProfile = false; });
}

bool EventHandler::setParameterTimeStep(int index, double step)
{
    // The index is checked here as well as in the gate, so that an unknown event is refused before
    // the step value is judged.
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
    return changeParametricConfig(index, "Cannot set the time step for event ", [step](EventConfig_s& config) {
        config.hasTimeStep = true;
        config.timeStep = step;
    });
}

bool EventHandler::resetParameterTimeStep(int index)
{
    return changeParametricConfig(index, "Cannot reset the time step for event ", [](EventConfig_s& config) {
        config.hasTimeStep = false;
        config.timeStep = 0.0;
    });
}

// A limit of a periodic type is brought into the cycle in the output unit; the two limits
// are not compared with each other.
void EventHandler::setLimit(EventConfig_s& config, double value, bool& flag, double& limit)
{
    const EventDef_s& row = eventDefList[config.type];
    if (row.isPeriodic) {
        // The range figures are held in the table unit and converted by the ratio of the two
        // scales. For a 360 degree range with the output in radians the ratio is about 0.0174533,
        // giving a period of about 6.2832.
        const double period = config.outputUnitScale * row.periodicRange / config.tableUnitScale;
        const double start = config.outputUnitScale * row.periodicStart / config.tableUnitScale;
        value = MathUtils::foldIntoCycle(value, start, period);
    }
    flag = true;
    limit = value;
}

bool EventHandler::setEventMinValue(int index, double value)
{
    return changeParametricConfig(index, "Cannot set the minimum value for event ", [value](EventConfig_s& config) {
        setLimit(config, value, config.hasMinValue, config.minValue);
    });
}

bool EventHandler::resetEventMinValue(int index)
{
    return changeParametricConfig(index, "Cannot reset the minimum value for event ", [](EventConfig_s& config) {
        config.hasMinValue = false;
        config.minValue = 0.0;
    });
}

bool EventHandler::setEventMaxValue(int index, double value)
{
    return changeParametricConfig(index, "Cannot set the maximum value for event ", [value](EventConfig_s& config) {
        setLimit(config, value, config.hasMaxValue, config.maxValue);
    });
}

bool EventHandler::resetEventMaxValue(int index)
{
    return changeParametricConfig(index, "Cannot reset the maximum value for event ", [](EventConfig_s& config) {
        config.hasMaxValue = false;
        config.maxValue = 0.0;
    });
}

// The types that see their object as a body take a surface only when the object is the
// target body; the other types take one when their type uses a surface.
bool EventHandler::checkSurfaceChange(int index, const char* refusal, const char* targetFailure)
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return false;
    }
    // The target body has to be known before the type is judged, because three types compare their
    // object with it. Beyond this point environmentHandler is not null, which the name lookup
    // further down relies on.
    int targetId = -1;
    if (environmentHandler == nullptr || !environmentHandler->getTargetObjectId(targetId)) {
        reportInfo(targetFailure, 0.0);
        return false;
    }
    const EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    const EventDef_s& row = eventDefList[config.type];
    PositionDefinition::PositionType_e positionType = PositionDefinition::UNDEFINED;
    int32_t objectId = -1;
    // The chain stops at the first failed test, so the object's type and identifier are compared
    // only after their getters have succeeded.
    const bool objectIsTarget = config.object != nullptr && config.object->getPositionType(positionType) &&
                                positionType == PositionDefinition::OBJECT && config.object->getObject(objectId) &&
                                objectId == targetId;
    const bool seenAsBody =
        config.type == OBJECT_ANGULAR_SIZE || config.type == FULL_OBJ_IN_FOV || config.type == PARTIAL_OBJ_IN_FOV;
    // An OBJECT_ANGULAR_SIZE event whose object is body 5 while the target is body 3 is refused
    // here, even if its row uses a surface.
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
    // The old surface is retired rather than deleted, as run-time records may still point to it.
    // The configuration then holds its own copy of the caller's surface.
    retireSurface(config.surface);
    config.surface = new SurfaceDefinition(surface);
    // The new surface is already in place at this point, so a false return from here on does not
    // mean that the previous one was kept.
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
    // Without a surface of its own the event depends on the default one, so the reset is refused
    // when there is none and the current surface stays.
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
