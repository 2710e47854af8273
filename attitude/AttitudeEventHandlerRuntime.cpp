/*
 * Prepares event configurations for evaluation and maintains the environment data for them.
 * initEventStates has to succeed first: it turns the configurations into runtime data (frames,
 * shapes, periods, tolerance bands) and builds the position and direction definitions that later
 * updates read. It also empties the set of torque objects, so registerEventIndex must be called
 * after it to select the objects whose momentum follows the attitude. updateEventStates then
 * refreshes the shared environment data for one time and attitude, and refuses to run without a
 * completed initialisation.
 */
#include "AttitudeEventHandler.h"

#include <exception>
#include <new>

#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PositionDefinition.h"
#include "StringUtils.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

// Writes the vectors as the columns of the matrix (stored by rows).
void setColumns(const double x[3], const double y[3], const double z[3], double matrix[3][3])
{
    // Element [1][0] receives x[1], so the matrix times a vector given along the x, y and z axes
    // yields that vector in the frame in which the axes themselves are expressed.
    for (int row = 0; row < 3; row++) {
        matrix[row][0] = x[row];
        matrix[row][1] = y[row];
        matrix[row][2] = z[row];
    }
}

// The static direction of a definition; false with the Info when it cannot be had.
bool readStaticDirection(const MessageHandlerIF& reporter, DirectionDefinition* definition, const char* failure,
                         double direction[3])
{
    // No time is passed here, so the definition has to yield its direction without one. The
    // failure text tells the reader which direction of the event could not be had.
    if (!definition->getDirection(direction)) {
        reporter.reportInfo(failure, 0.0);
        return false;
    }
    return true;
}

} // namespace

// Resolves one configuration part by part and stops at the first part that fails, so after false
// the data is only partly filled and must not be used. config.type indexes eventDefList directly
// and therefore has to be a valid row.
bool EventHandler::getEventRuntimeData(const EventConfig_s& config, EventData_s& data) const
{
    // Starting from a fresh value matters because the parts that do not apply to this event are
    // skipped below and keep their initial state.
    data = EventData_s();
    if (config.boresight != nullptr &&
        !readStaticDirection(*this, config.boresight, "Getting boresight direction", data.boresightDir)) {
        return false;
    }
    if (config.refAxis != nullptr &&
        !readStaticDirection(*this, config.refAxis, "Getting reference axis direction", data.refAxisDir)) {
        return false;
    }
    // The boresight becomes the third column. With x perpendicular to it, y as boresight cross x
    // completes a right-handed frame, and swapping the factors would mirror it.
    if (config.boresight != nullptr && config.refAxis != nullptr) {
        double x[3];
        double y[3];
        MathUtils::computeOrthoVector(data.boresightDir, data.refAxisDir, x);
        MathUtils::crossProduct(data.boresightDir, x, y);
        setColumns(x, y, data.boresightDir, data.fovFrame);
    }
    // Here the given direction planeX is the first column and the normal the third. planeY only
    // contributes to y and is not stored itself, so the second column may differ from it.
    if (config.planeX != nullptr && config.planeY != nullptr) {
        double planeX[3];
        double planeY[3];
        if (!readStaticDirection(*this, config.planeX, "Getting plane-X direction", planeX) ||
            !readStaticDirection(*this, config.planeY, "Getting plane-Y direction", planeY)) {
            return false;
        }
        double y[3];
        double normal[3];
        MathUtils::computeOrthoVector(planeX, planeY, y);
        MathUtils::crossProduct(planeX, y, normal);
        setColumns(planeX, y, normal, data.planeFrame);
    }
    if (config.panelNormal != nullptr &&
        !readStaticDirection(*this, config.panelNormal, "Getting panel normal direction", data.panelNormalDir)) {
        return false;
    }
    if (!getObjectShape(config, data)) {
        return false;
    }
    // The data merely points at the surface, so the surface has to outlive it.
    data.activeSurface = config.surface != nullptr ? config.surface : defaultSurface;
    const EventDef_s& row = eventDefList[config.type];
    if (row.isParametric && row.isPeriodic) {
        // Range and start from the table are converted by the ratio of the two scales: a
        // periodicRange of 360 with outputUnitScale 1 and tableUnitScale 2 gives a period of 180.
        data.period = config.outputUnitScale * row.periodicRange / config.tableUnitScale;
        data.periodStart = config.outputUnitScale * row.periodicStart / config.tableUnitScale;
        data.periodEnd = data.periodStart + data.period;
        if (config.hasMinValue && config.hasMaxValue) {
            data.rangeDefined = true;
            // A minimum above the maximum is a range that runs through the cycle start. With
            // minimum 350 and maximum 10 in a cycle from 0 to 360, rangeMid is 180, the middle of
            // the excluded gap and not of the range.
            if (config.maxValue < config.minValue) {
                data.rangeWraps = true;
                data.rangeMid = (config.minValue + config.maxValue) / 2.0;
            }
        }
    }
    // This has to follow the period computation, because the bands are folded with periodStart and
    // period.
    setToleranceBands(config, data);
    // Members go through this same method, so one that is itself an aggregate is resolved in turn.
    // They are appended in the order of the aggregate's events, which lets memberData[i] be
    // matched with events[i]; one failing member fails the whole aggregate.
    if (config.isAggregate) {
        const std::size_t aggregate = static_cast<std::size_t>(config.aggregateIndex);
        if (config.aggregateIndex < 0 || aggregate >= eventAggregates.size()) {
            reportInfo("Getting runtime data for aggregated eventConfig", 0.0);
            return false;
        }
        for (const EventConfig_s& member : eventAggregates[aggregate].events) {
            EventData_s memberData;
            if (!getEventRuntimeData(member, memberData)) {
                reportInfo("Getting runtime data for aggregated eventConfig", 0.0);
                return false;
            }
            data.memberData.push_back(memberData);
        }
    }
    return true;
}

// The shape under which the object of an angular size or field-of-view event is seen.
bool EventHandler::getObjectShape(const EventConfig_s& config, EventData_s& data) const
{
    const bool shapedType =
        config.type == OBJECT_ANGULAR_SIZE || config.type == FULL_OBJ_IN_FOV || config.type == PARTIAL_OBJ_IN_FOV;
    if (!shapedType) {
        return true;
    }
    // A missing object is not a failure. Apart from a full-object event that has a target, the
    // shape then keeps its initial value.
    if (config.object == nullptr) {
        if (config.type == FULL_OBJ_IN_FOV && config.target != nullptr) {
            data.objectShape = 1;
        }
        return true;
    }
    PositionDefinition::PositionType_e positionType = PositionDefinition::UNDEFINED;
    if (!config.object->getPositionType(positionType)) {
        reportInfo("Getting object position type", 0.0);
        return false;
    }
    if (positionType == PositionDefinition::LANDMARK_XYZ || positionType == PositionDefinition::LANDMARK_SPH) {
        data.objectShape = config.areaType == AREA_RADIUS || config.areaType == AREA_ANGLE ? 3 : 1;
        return true;
    }
    // Other position types are accepted too, with the shape left at its initial value.
    if (positionType != PositionDefinition::OBJECT) {
        return true;
    }
    int targetId = -1;
    if (environmentHandler == nullptr || !environmentHandler->getTargetObjectId(targetId)) {
        reportInfo("Getting target object for events runtime data", 0.0);
        return false;
    }
    int32_t objectId = -1;
    if (!config.object->getObject(objectId)) {
        reportInfo("Getting environment object", 0.0);
        return false;
    }
    // The target is recognised by its id before any radius is looked up, so it gets shape 3 and
    // needs no average radius; other objects get shape 2 together with one.
    if (objectId == targetId) {
        data.objectShape = 3;
        return true;
    }
    data.objectShape = 2;
    if (!environmentHandler->getObjectAverageRadius(objectId, data.objectRadius)) {
        reportError("Invalid environment object parameter", 0.0);
        // The result is false whatever this lookup gives; it only serves to add a more precise
        // message when the object is the spacecraft.
        int spacecraftId = -1;
        if (!environmentHandler->getSpacecraftObjectId(spacecraftId)) {
            reportInfo("Getting spacecraft object for events runtime data", 0.0);
        } else if (objectId == spacecraftId) {
            reportInfo("Object SPACECRAFT not allowed here", 0.0);
        }
        return false;
    }
    return true;
}

// Bands of the threshold around the limits; in a cycle each bound is folded on its own, and
// a band whose high bound ends below its low bound wraps through the cycle start.
void EventHandler::setToleranceBands(const EventConfig_s& config, EventData_s& data)
{
    if (!config.hasThreshold) {
        return;
    }
    const bool periodic = eventDefList[config.type].isPeriodic;
    // For a limit of 355 and a threshold of 10 in a cycle from 0 to 360, the bounds 345 and 365
    // fold to 345 and 5, so wraps is set. Without a cycle the band stays 345 to 365 and wraps is
    // not touched.
    auto setBand = [&](double limit, bool& defined, double& low, double& high, bool& wraps) {
        defined = true;
        low = limit - config.threshold;
        high = limit + config.threshold;
        if (periodic) {
            low = MathUtils::foldIntoCycle(low, data.periodStart, data.period);
            high = MathUtils::foldIntoCycle(high, data.periodStart, data.period);
            wraps = high < low;
        }
    };
    if (config.hasMinValue) {
        setBand(config.minValue, data.minBandDefined, data.minBandLow, data.minBandHigh, data.minBandWraps);
    }
    if (config.hasMaxValue) {
        setBand(config.maxValue, data.maxBandDefined, data.maxBandLow, data.maxBandHigh, data.maxBandWraps);
    }
}

bool EventHandler::initEventStates()
{
    // Cleared first, so that any failure below leaves the handler refusing updates instead of
    // working on half-built lists.
    statesInitialised = false;
    eventDataList.clear();
    stateConfigs.clear();
    // Done after both lists are emptied, since their entries can still point at retired surfaces.
    deleteRetiredSurfaces();
    for (const EventConfig_s& config : eventConfigs) {
        EventData_s data;
        if (!getEventRuntimeData(config, data)) {
            return false;
        }
        // Both lists grow together, so an index means the same event in eventDataList,
        // stateConfigs and eventConfigs as long as the latter is unchanged.
        eventDataList.push_back(data);
        stateConfigs.push_back(config);
    }
    lastUpdateTime = 0.0;
    // The new definitions are held locally until all of them exist. A failure therefore leaves the
    // members pointing at the previous ones, and ownership passes to the members only afterwards.
    std::unique_ptr<PositionDefinition> spacecraft;
    std::unique_ptr<PositionDefinition> sun;
    std::unique_ptr<DirectionDefinition> spacecraftSun;
    if (!buildEnvironmentDefinitions(spacecraft, sun, spacecraftSun)) {
        return false;
    }
    delete spacecraftPosition;
    spacecraftPosition = spacecraft.release();
    delete sunPosition;
    sunPosition = sun.release();
    delete spacecraftSunDirection;
    spacecraftSunDirection = spacecraftSun.release();
    environmentDataValid = false;
    statesInitialised = true;
    // Registrations belong to one initialisation. Engines are added again for the torque events,
    // but they are not updated until their object is registered anew.
    wmmObjectNames.clear();
    momentumMgr.reset();
    addMomentumEngines();
    return true;
}

// Both ids are looked up before anything is created, so a failed lookup leaves the three pointers
// as they were passed in.
bool EventHandler::buildEnvironmentDefinitions(std::unique_ptr<PositionDefinition>& spacecraft,
                                               std::unique_ptr<PositionDefinition>& sun,
                                               std::unique_ptr<DirectionDefinition>& spacecraftSun) const
{
    int sunId = -1;
    int spacecraftId = -1;
    if (environmentHandler == nullptr || !environmentHandler->getSunObjectId(sunId)) {
        reportInfo("Getting Sun object to initialise environment events", 0.0);
        return false;
    }
    if (!environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        reportInfo("Getting spacecraft object to initialise environment events", 0.0);
        return false;
    }
    spacecraft = std::make_unique<PositionDefinition>(registry);
    spacecraft->setObject(spacecraftId);
    sun = std::make_unique<PositionDefinition>(registry);
    sun->setObject(sunId);
    spacecraftSun = std::make_unique<DirectionDefinition>(registry);
    spacecraftSun->setOriginTarget(*spacecraft, *sun, false);
    return true;
}

// An object without a name (a landmark, or an id the environment does not know) and a
// failing engine are passed over: their torque stays 0.
void EventHandler::addMomentumEngines()
{
    for (const EventConfig_s& config : eventConfigs) {
        if (!isWmmGravityGradientTorqueEvent(config.type)) {
            continue;
        }
        std::string name;
        bool added = getTorqueObjectName(config, name);
        if (added) {
            // std::bad_alloc derives from std::exception, so its handler must stay first;
            // otherwise exhausted memory would be treated as a mere engine failure.
            try {
                momentumMgr.add(name);
            } catch (const std::bad_alloc&) {
                // Memory that ran out ends the operation.
                throw;
            } catch (const std::exception&) {
                added = false;
            }
        }
        if (!added) {
            reportInfo("Adding gravity gradient torque target object to initialise environment events", 0.0);
        }
    }
}

// The conditions rely on short-circuit order: the pointers are tested before use, and the object
// id is requested only once the position type is known to be OBJECT. On false, name is unchanged.
bool EventHandler::getTorqueObjectName(const EventConfig_s& config, std::string& name) const
{
    PositionDefinition::PositionType_e positionType = PositionDefinition::UNDEFINED;
    int32_t objectId = -1;
    if (config.object == nullptr || environmentHandler == nullptr || !config.object->getPositionType(positionType) ||
        positionType != PositionDefinition::OBJECT || !config.object->getObject(objectId)) {
        return false;
    }
    try {
        name = environmentHandler->getTargetObjectName(objectId);
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool EventHandler::updateEventStates(double time, const AttitudeValue& attitude)
{
    if (!statesInitialised) {
        reportError("Cannot update event states", 0.0);
        reportInfo("Event states not initialised", 0.0);
        return false;
    }
    // Validity is withdrawn before anything can fail, so data from an earlier time never passes as
    // current. The time is recorded even if the update does not complete.
    environmentDataValid = false;
    lastUpdateTime = time;
    // An undefined attitude counts as success, but environmentDataValid stays false, so a true
    // result alone does not mean that environment data is available.
    if (!attitude.getValueDefined()) {
        return true;
    }
    if (!getEnvironmentData(time, attitude, spacecraftPosition, sunPosition, spacecraftSunDirection,
                            environmentData)) {
        return false;
    }
    environmentDataValid = true;
    for (const std::string& name : wmmObjectNames) {
        try {
            momentumMgr.update(name, time, attitude.getQuaternion());
        } catch (const std::bad_alloc&) {
            // Memory that ran out ends the operation.
            throw;
        } catch (const std::exception& error) {
            reportError("Cannot update event states for gravity gradient torque", 0.0);
            reportInfo(error.what(), 0.0);
            // The first failing engine ends the loop: names after it are not updated for this
            // time, yet the method still returns true because the environment data itself is
            // valid.
            break;
        }
    }
    return true;
}

// Works on the definitions passed in and writes straight into environment, so a failure can leave
// it partly overwritten; updateEventStates guards against this with its validity flag.
bool EventHandler::getEnvironmentData(double time, const AttitudeValue& attitude, PositionDefinition* spacecraft,
                                      PositionDefinition* sun, DirectionDefinition* spacecraftSun,
                                      EnvironmentData_s& environment) const
{
    if (spacecraft == nullptr || !spacecraft->getPosition(time, environment.spacecraftPos)) {
        reportInfo("Getting spacecraft position", 0.0);
        return false;
    }
    if (sun == nullptr || !sun->getPosition(time, environment.sunPos)) {
        reportInfo("Getting Sun position", 0.0);
        return false;
    }
    if (!attitude.getValueDefined()) {
        reportError("Spacecraft attitude not defined", 0.0);
        return false;
    }
    environment.attitude = attitude;
    MathUtils::qToMatrix(attitude.getQuaternion(), environment.attitudeMatrix);
    if (spacecraftSun == nullptr || !spacecraftSun->getDirection(time, environment.sunDirection)) {
        reportInfo("Getting spacecraft to Sun direction", 0.0);
        return false;
    }
    // Needs both the matrix and the Sun direction from the steps above, so it has to come last.
    MathUtils::multiplyMTV(environment.attitudeMatrix, environment.sunDirection, environment.sunDirectionSc);
    return true;
}

// Indexes out of range and events of other types are ignored without a report; only a torque event
// whose object has no obtainable name raises an error.
void EventHandler::registerEventIndex(int index)
{
    if (index < 0 || index >= getNrOfConfiguredEvents()) {
        return;
    }
    const EventConfig_s& config = eventConfigs[static_cast<std::size_t>(index)];
    if (!isWmmGravityGradientTorqueEvent(config.type)) {
        return;
    }
    std::string name;
    if (!getTorqueObjectName(config, name)) {
        reportError("Cannot get target object name for event " + config.name, 0.0);
        return;
    }
    wmmObjectNames.insert(name);
}

// The first match wins if names repeat, and index is left untouched when nothing matches.
bool EventHandler::getEventIndex(const std::string& name, int& index) const
{
    for (std::size_t i = 0; i < eventConfigs.size(); i++) {
        if (StringUtils::equals(eventConfigs[i].name, name, false)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    reportError("Cannot get index for event " + name, 0.0);
    return false;
}

// Valid indexes run from 0 to count - 1: with a count of 3, index 3 is rejected, and with a count
// of 0 every index is.
bool EventHandler::checkEventIndex(int index, std::size_t count) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        reportError("Event index " + StringUtils::intToStr(index) + " out of range", 0.0);
        return false;
    }
    return true;
}

bool EventHandler::getEventName(int index, std::string& name) const
{
    if (!checkEventIndex(index, eventConfigs.size())) {
        return false;
    }
    name = eventConfigs[static_cast<std::size_t>(index)].name;
    return true;
}

// An index out of range gives false without a report, the same answer as for an event that needs
// no attitude. getEventName, by contrast, reports it.
bool EventHandler::getEventNeedsAttitude(int index) const
{
    return index >= 0 && index < getNrOfConfiguredEvents() &&
           eventDefList[eventConfigs[static_cast<std::size_t>(index)].type].needsAttitude;
}

bool EventHandler::getEventIsParametric(int index) const
{
    return index >= 0 && index < getNrOfConfiguredEvents() &&
           eventDefList[eventConfigs[static_cast<std::size_t>(index)].type].isParametric;
}

bool EventHandler::isWmmGravityGradientTorqueEvent(int type)
{
    return type == WMM_GGT_X || type == WMM_GGT_Y || type == WMM_GGT_Z;
}

// Takes over ownership and postpones the deletion to the next initEventStates, because runtime
// data may still refer to the surface. Passing the same surface twice before then would delete it
// twice.
void EventHandler::retireSurface(SurfaceDefinition* surface)
{
    if (surface != nullptr) {
        retiredSurfaces.push_back(surface);
    }
}

void EventHandler::deleteRetiredSurfaces()
{
    for (SurfaceDefinition* surface : retiredSurfaces) {
        delete surface;
    }
    // The pointers are dangling after the loop, so they must be dropped before the next call.
    retiredSurfaces.clear();
}

} // namespace orvo
