/*
 * Defines what each event type needs and manages the lifetime of the geometric definitions that
 * event records point to. The type table is indexed by event type and tells whether an event has a
 * parameter, in which unit and cycle, and whether it needs attitude, a field of view or a surface.
 * Records hold raw pointers that their destructors do not free, so cleanup passes each owning
 * record to cleanupEventConfig before dropping it. The default setters share one routine that
 * replaces a direction, then resolves it, then evaluates it.
 */
#include "AttitudeEventHandler.h"

#include "DirectionDefinition.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

using UT = FDXmlHandler::UnitType_e;

// A non-parametric row.
EventHandler::EventDef_s flagRow(const char* name, bool needsAttitude, bool usesFov, bool usesSurface)
{
    // The values follow the member order of EventDef_s, so a member added or moved there has to be
    // matched here and in valueRow.
    return {name, false, FDXmlHandler::UT_NONE, "", needsAttitude, usesFov, usesSurface, false, 0.0, 0.0};
}

// A parametric row; a periodic one has a non-zero range.
EventHandler::EventDef_s valueRow(const char* name, UT unitType, const char* unit, bool needsAttitude,
                                  bool usesSurface, double periodicRange = 0.0)
{
    // Periodicity comes from the range alone: 360.0 makes the parameter cyclic, while the default
    // 0.0 leaves it unbounded. The cycle start is fixed at 0.
    return {name, true, unitType, unit, needsAttitude, false, usesSurface, periodicRange != 0.0, periodicRange, 0.0};
}


} // namespace

// Rows stand in the order of EventType_e, since the type value is the index: TARGET_LOCAL_TIME is
// 19 and must find the row with the 24 hour cycle. A new type needs its enumerator, its row at the
// same position and a larger NR_OF_EVENT_TYPES.
const EventHandler::EventDef_s EventHandler::eventDefList[NR_OF_EVENT_TYPES] = {
    flagRow("", false, false, false),
    valueRow("DISTANCE_TO_OBJECT", UT_DISTANCE, "m", false, false),
    valueRow("OBJECT_ONEWAY_LIGHTTIME", UT_DELTA_TIME, "sec", false, false),
    valueRow("OBJECT_ANGULAR_SIZE", UT_ANGLE, "deg", true, true),
    flagRow("OBJECT_OCCULTATION", false, false, true),
    flagRow("FULL_ECLIPSE", false, false, true),
    flagRow("PARTIAL_ECLIPSE", false, false, true),
    valueRow("ANGULAR_DISTANCE", UT_ANGLE, "deg", false, false),
    valueRow("TARGET_AZIMUTH", UT_ANGLE, "deg", true, false, 360.0),
    valueRow("TARGET_ELEVATION", UT_ANGLE, "deg", true, false),
    flagRow("FULL_OBJ_IN_FOV", true, true, true),
    flagRow("PARTIAL_OBJ_IN_FOV", true, true, true),
    valueRow("LIMB_ANG_DIST", UT_ANGLE, "deg", true, true),
    valueRow("LIMB_ROTATION", UT_ANGLE, "deg", true, true, 360.0),
    valueRow("SUB_SC_PHASE_ANGLE", UT_ANGLE, "deg", false, true),
    valueRow("TARGET_PHASE_ANGLE", UT_ANGLE, "deg", true, true),
    valueRow("SUB_SC_SUN_ELEVATION", UT_ANGLE, "deg", false, true),
    valueRow("TARGET_SUN_ELEVATION", UT_ANGLE, "deg", true, true),
    valueRow("SUB_SC_LOCAL_TIME", UT_DELTA_TIME, "hour", false, true, 24.0),
    valueRow("TARGET_LOCAL_TIME", UT_DELTA_TIME, "hour", true, true, 24.0),
    valueRow("TOTAL_BODY_RATE", UT_ANGULAR_VELOCITY, "deg/sec", true, false),
    valueRow("TARGET_BODY_ANG_VEL", UT_ANGULAR_VELOCITY, "deg/sec", true, false),
    flagRow("THERMAL_CONSTRAINT", true, false, false),
    valueRow("PANEL_ILLUMINATION", UT_ANGLE, "deg", true, false),
    valueRow("PANEL_SAA", UT_ANGLE, "deg", true, false),
    valueRow("WMM_GGT_X", UT_TORQUE, "Nm", true, false),
    valueRow("WMM_GGT_Y", UT_TORQUE, "Nm", true, false),
    valueRow("WMM_GGT_Z", UT_TORQUE, "Nm", true, false),
};

// The raw pointers must start as null because cleanup deletes them whether or not they were ever
// set.
EventHandler::EventHandler(const ModuleRegistryIF* registry)
    : FDXmlHandler(registry),
      defaultSurface(nullptr),
      statesInitialised(false),
      lastUpdateTime(0.0),
      spacecraftPosition(nullptr),
      sunPosition(nullptr),
      spacecraftSunDirection(nullptr),
      environmentDataValid(false),
      momentumMgr(registry)
{
    setMessagePrefix("EventHandler");
}

EventHandler::~EventHandler() { cleanup(); }

void EventHandler::cleanup()
{
    delete defaultSurface;
    defaultSurface = nullptr;
    // Clearing the vector alone would leak the definitions, as a record's destructor leaves its
    // pointers untouched.
    for (EventConfig_s& config : eventConfigs) {
        cleanupEventConfig(config);
    }
    eventConfigs.clear();
    // Members of an aggregate own their definitions separately from eventConfigs, so they need the
    // same treatment.
    for (EventAggregate_s& aggregate : eventAggregates) {
        for (EventConfig_s& member : aggregate.events) {
            cleanupEventConfig(member);
        }
    }
    eventAggregates.clear();
    statesInitialised = false;
    eventDataList.clear();
    // These copies share their pointers with eventConfigs, which has already deleted the
    // definitions; deleting through them as well would free the same objects twice.
    stateConfigs.clear();
    // Run-time records may point at retired surfaces without owning them, so the surfaces go only
    // after eventDataList has been emptied.
    deleteRetiredSurfaces();
    lastUpdateTime = 0.0;
    delete spacecraftPosition;
    spacecraftPosition = nullptr;
    delete sunPosition;
    sunPosition = nullptr;
    delete spacecraftSunDirection;
    spacecraftSunDirection = nullptr;
    environmentDataValid = false;
}

// A record that still owns definitions has to pass through cleanupEventConfig first, because the
// overwritten pointers would otherwise be lost.
void EventHandler::initialiseEventConfig(EventConfig_s& config) { config = EventConfig_s(); }

void EventHandler::cleanupEventConfig(EventConfig_s& config)
{
    // The list holds the addresses of the members, so the null is written into the record itself
    // and a second call deletes nothing. Other copies of the record keep their old pointers and
    // must not be used afterwards.
    for (DirectionDefinition** direction :
         {&config.boresight, &config.refAxis, &config.target, &config.planeX, &config.planeY, &config.panelNormal}) {
        delete *direction;
        *direction = nullptr;
    }
    delete config.object;
    config.object = nullptr;
    delete config.surface;
    config.surface = nullptr;
}

// Gives the member a fresh direction with the given coordinates in the "SC" frame. The old
// direction is gone even on failure: refused coordinates leave the member null and report nothing
// here, while a later failure is reported with the text from the defaults.
bool EventHandler::setDefaultDirection(DirectionDefinition*& member, const DefaultDirection_s& defaults)
{
    delete member;
    member = nullptr;
    auto* direction = new DirectionDefinition(registry);
    if (!direction->setCoordinates(defaults.coordinates, "SC")) {
        delete direction;
        return false;
    }
    // Stored before it is resolved, so that the record owns the direction from here on and the
    // failure returns below need not delete it.
    member = direction;
    if (!direction->resolveReference()) {
        reportInfo(defaults.resolveFailure, 0.0);
        return false;
    }
    if (!direction->evaluateDefinition()) {
        reportInfo(defaults.evaluateFailure, 0.0);
        return false;
    }
    return true;
}

// The default boresight is the spacecraft Z axis, perpendicular to the X axis that
// setDefaultRefAxis supplies.
bool EventHandler::setDefaultBoresight(EventConfig_s& config)
{
    static const DefaultDirection_s defaults = {{0.0, 0.0, 1.0},
                                                "When resolving default boresight direction",
                                                "When evaluating default boresight direction"};
    return setDefaultDirection(config.boresight, defaults);
}

bool EventHandler::setDefaultRefAxis(EventConfig_s& config)
{
    static const DefaultDirection_s defaults = {{1.0, 0.0, 0.0},
                                                "When resolving default reference axis direction",
                                                "When evaluating default reference axis direction"};
    return setDefaultDirection(config.refAxis, defaults);
}

bool EventHandler::setDefaultPlaneX(EventConfig_s& config)
{
    static const DefaultDirection_s defaults = {{1.0, 0.0, 0.0},
                                                "When resolving default plane X direction",
                                                "When evaluating default plane X direction"};
    return setDefaultDirection(config.planeX, defaults);
}

// Together with the default plane X this spans the spacecraft XY plane, whose normal X cross Y is
// (0, 0, 1).
bool EventHandler::setDefaultPlaneY(EventConfig_s& config)
{
    static const DefaultDirection_s defaults = {{0.0, 1.0, 0.0},
                                                "When resolving default plane Y direction",
                                                "When evaluating default plane Y direction"};
    return setDefaultDirection(config.planeY, defaults);
}

// Ownership passes to the record at once, so the caller must not delete the definition even when
// the answer is false. It must not be the axis already held, which is deleted first. A null
// definition just clears the axis and answers false without a message.
bool EventHandler::setRefAxis(EventConfig_s& config, DirectionDefinition* definition)
{
    delete config.refAxis;
    config.refAxis = definition;
    if (definition == nullptr) {
        return false;
    }
    if (!definition->resolveReference()) {
        reportInfo("When resolving reference axis direction", 0.0);
        return false;
    }
    if (!definition->evaluateDefinition()) {
        reportInfo("When evaluating reference axis direction", 0.0);
        return false;
    }
    return true;
}

} // namespace orvo
