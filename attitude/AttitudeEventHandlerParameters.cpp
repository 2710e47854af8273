/*
 * Computes the momentary value of parametric events and the momentary state of the others from a
 * time, an environment snapshot and the event's configuration. The two process methods switch on
 * the event type and pass much of the work to helpers, which turn vectors between the inertial and
 * spacecraft frames with the attitude matrix. Angles come out in degrees. A false return means
 * that the calculation could not be done; a boresight that misses the surface is no failure and is
 * signalled through the valid flag instead.
 */
#include "AttitudeEventHandler.h"

#include <cmath>
#include <exception>
#include <new>

#include "DirectionDefinition.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "PositionDefinition.h"
#include "SurfaceDefinition.h"

namespace orvo {

namespace {

const double SPEED_OF_LIGHT = 299792458.0;
const double SECONDS_PER_HOUR = 3600.0;

// The unit normals of the panel types 1 to 6: +X, -X, +Y, -Y, +Z, -Z.
const double PANEL_NORMALS[6][3] = {{1.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0},
                                    {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0},  {0.0, 0.0, -1.0}};

const char* const PARAMETER_FOV_NAMES[] = {"", "CIRCULAR", "RECTANGULAR"};

// Rounding can push a unit vector's component slightly past 1, for which asin gives NaN;
// 1.0000000000000002 becomes 1.0 here.
double clampUnit(double value) { return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value); }

} // namespace

// Only the surface types write to valid, and only to clear it, so the caller has to set it
// beforehand. The value is meaningful only when the method returns true.
bool EventHandler::processEventStateParametric(double time, const EnvironmentData_s& environment,
                                               const EventConfig_s& config, const EventDef_s& typeRow,
                                               const EventData_s& data, double& value, bool& valid) const
{
    switch (config.type) {
    case DISTANCE_TO_OBJECT:
    case OBJECT_ONEWAY_LIGHTTIME:
    case OBJECT_ANGULAR_SIZE:
        return computeObjectParameter(time, environment, config, typeRow, data, value);
    case ANGULAR_DISTANCE:
    case TARGET_AZIMUTH:
    case TARGET_ELEVATION: {
        double direction[3];
        if (!getTargetDirectionSc(time, environment, config, direction)) {
            return false;
        }
        if (config.type == ANGULAR_DISTANCE) {
            value = MathUtils::computeAngle(data.boresightDir, direction);
            return true;
        }
        // The direction, which must have unit length, is expressed in the axes of the plane frame:
        // azimuth runs from X towards Y and elevation is the angle above the XY plane. The vector
        // (0.5, 0.5, 0.7071) gives 45 degrees for both.
        double v[3];
        MathUtils::multiplyMTV(data.planeFrame, direction, v);
        value = config.type == TARGET_AZIMUTH ? std::atan2(v[1], v[0]) * MathUtils::RAD_TO_DEG
                                              : std::asin(clampUnit(v[2])) * MathUtils::RAD_TO_DEG;
        return true;
    }
    case LIMB_ANG_DIST:
    case LIMB_ROTATION:
        reportFatal("Unsupported event " + typeRow.name, 0.0);
        return false;
    case SUB_SC_PHASE_ANGLE:
    case TARGET_PHASE_ANGLE:
    case SUB_SC_SUN_ELEVATION:
    case TARGET_SUN_ELEVATION:
    case SUB_SC_LOCAL_TIME:
    case TARGET_LOCAL_TIME:
        return computeSurfaceParameter(time, environment, config, data, value, valid);
    case TOTAL_BODY_RATE:
        value = MathUtils::normVector(environment.attitude.getBodyRate());
        return true;
    case TARGET_BODY_ANG_VEL:
        return computeTargetBodyAngVel(time, environment, value);
    case PANEL_ILLUMINATION:
    case PANEL_SAA: {
        double normal[3];
        if (!getPanelNormal(config, typeRow, data, normal)) {
            return false;
        }
        const double angle = MathUtils::computeAngle(environment.sunDirectionSc, normal);
        // With the Sun 30 degrees off the normal, PANEL_ILLUMINATION gives 60 and PANEL_SAA gives
        // 30; a Sun behind the panel makes the first one negative.
        value = config.type == PANEL_ILLUMINATION ? 90.0 - angle : angle;
        return true;
    }
    case WMM_GGT_X:
    case WMM_GGT_Y:
    case WMM_GGT_Z:
        // The three torque types must keep consecutive values in X, Y, Z order, as their distance
        // from WMM_GGT_X is the component index 0 to 2.
        value = computeWmmGravityGradientTorque(config, config.type - WMM_GGT_X);
        return true;
    default:
        reportFatal("Unhandled parametric event type " + typeRow.name, 0.0);
        return false;
    }
}

bool EventHandler::getObjectVector(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                   double r[3]) const
{
    double position[3];
    if (config.object == nullptr || !config.object->getPosition(time, position)) {
        reportInfo("Getting object position", 0.0);
        return false;
    }
    // vecDiff subtracts its first vector from its second, so r points from the spacecraft to the
    // object.
    MathUtils::vecDiff(environment.spacecraftPos, position, r);
    return true;
}

bool EventHandler::getTargetDirectionSc(double time, const EnvironmentData_s& environment,
                                        const EventConfig_s& config, double direction[3]) const
{
    double inertial[3];
    if (config.target == nullptr || !config.target->getDirection(time, inertial)) {
        reportInfo("Getting target direction", 0.0);
        return false;
    }
    // The transposed attitude matrix takes inertial vectors into the spacecraft frame, in which
    // the boresight is given; computeSurfaceParameter uses the plain matrix for the opposite way.
    MathUtils::multiplyMTV(environment.attitudeMatrix, inertial, direction);
    return true;
}

// The object's shape counts only for the angular size, which needs a sphere with a radius;
// distance and light time are measured to the object's position whatever its shape. At 299792458
// metres the light time is exactly 1 second.
bool EventHandler::computeObjectParameter(double time, const EnvironmentData_s& environment,
                                          const EventConfig_s& config, const EventDef_s& typeRow,
                                          const EventData_s& data, double& value) const
{
    double r[3];
    if (!getObjectVector(time, environment, config, r)) {
        return false;
    }
    if (config.type == DISTANCE_TO_OBJECT) {
        value = MathUtils::normVector(r);
    } else if (config.type == OBJECT_ONEWAY_LIGHTTIME) {
        value = MathUtils::normVector(r) / SPEED_OF_LIGHT;
    } else if (data.objectShape == 2) {
        value = MathUtils::apparentDiameter(r, data.objectRadius);
    } else if (data.objectShape == 3) {
        reportFatal("Unsupported event OBJECT_ANGULAR_SIZE with object shape ELLIPSE", 0.0);
        return false;
    } else {
        reportFatal("Invalid object shape for event " + typeRow.name, 0.0);
        return false;
    }
    return true;
}

// Angles and local times at the sub-spacecraft point or where the boresight meets the
// surface; a boresight that misses the surface leaves the parameter without a value.
bool EventHandler::computeSurfaceParameter(double time, const EnvironmentData_s& environment,
                                           const EventConfig_s& config, const EventData_s& data, double& value,
                                           bool& valid) const
{
    static const char* const FAILURES[] = {"Getting sub-spacecraft point position", "Getting target point position",
                                           "Getting sub-spacecraft point", "Getting target point position",
                                           "Getting sub-spacecraft local time", "Getting target local time"};
    // The table follows the order of six consecutive event types beginning with
    // SUB_SC_PHASE_ANGLE, so the enumerators and the texts have to be reordered together.
    const char* failure = FAILURES[config.type - SUB_SC_PHASE_ANGLE];
    SurfaceDefinition* surface = data.activeSurface;
    const double* spacecraft = environment.spacecraftPos;
    const bool alongBoresight =
        config.type == TARGET_PHASE_ANGLE || config.type == TARGET_SUN_ELEVATION || config.type == TARGET_LOCAL_TIME;
    double boresight[3];
    MathUtils::multiplyMV(environment.attitudeMatrix, data.boresightDir, boresight);
    double point[3] = {0.0, 0.0, 0.0};
    double normal[3] = {0.0, 0.0, 0.0};
    double hours = 0.0;
    // Starts as true because the sub-spacecraft lookups have no such output; without this they
    // would be taken for a miss below.
    bool found = true;
    bool computed = surface != nullptr;
    if (computed && (config.type == SUB_SC_LOCAL_TIME || config.type == TARGET_LOCAL_TIME)) {
        computed = alongBoresight ? surface->getTargetLocalTime(time, spacecraft, boresight, found, hours)
                                  : surface->getSubSCLocalTime(time, spacecraft, hours);
    } else if (computed) {
        computed = alongBoresight ? surface->getTargetPoint(time, spacecraft, boresight, found, point, normal)
                                  : surface->getSubSCPoint(time, spacecraft, point, normal);
    }
    if (!computed) {
        reportInfo(failure, 0.0);
        return false;
    }
    if (!found) {
        valid = false;
        value = 0.0;
        return true;
    }
    double toSpacecraft[3];
    double toSun[3];
    MathUtils::vecDiff(point, spacecraft, toSpacecraft);
    MathUtils::vecDiff(point, environment.sunPos, toSun);
    switch (config.type) {
    case SUB_SC_PHASE_ANGLE:
    case TARGET_PHASE_ANGLE:
        value = MathUtils::computeAngle(toSpacecraft, toSun);
        break;
    case SUB_SC_SUN_ELEVATION:
    case TARGET_SUN_ELEVATION:
        // A Sun along the normal stands at 90 degrees; at 120 degrees from the normal it is below
        // the horizon and gives -30.
        value = 90.0 - MathUtils::computeAngle(normal, toSun);
        break;
    default:
        value = hours * SECONDS_PER_HOUR;
        break;
    }
    return true;
}

// The angular velocity at which the spacecraft's pointing sweeps the target body: the
// velocity of the point turned by the body rate at the spacecraft's distance, less the
// spacecraft's own velocity, across the line of sight.
bool EventHandler::computeTargetBodyAngVel(double time, const EnvironmentData_s& environment, double& value) const
{
    int spacecraftId = -1;
    if (environmentHandler == nullptr || !environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        reportInfo("Getting spacecraft object to compute its velocity", 0.0);
        return false;
    }
    double velocity[3];
    if (!environmentHandler->getObjectVelocity(time, spacecraftId, velocity)) {
        reportInfo("Getting spacecraft velocity", 0.0);
        return false;
    }
    double rateAxis[3];
    double radial[3];
    // directionVector writes the unit vector and returns the original length, so these two calls
    // yield both the directions and the magnitudes.
    const double rate = MathUtils::directionVector(environment.attitude.getBodyRate(), rateAxis);
    const double distance = MathUtils::directionVector(environment.spacecraftPos, radial);
    double c[3];
    MathUtils::crossProduct(rateAxis, radial, c);
    MathUtils::scaleVector(c, rate / MathUtils::RAD_TO_DEG * distance, c);
    double q[3];
    MathUtils::vecDiff(velocity, c, q);
    // Only the part of q across the radial direction counts, which is its length times the sine of
    // the angle. With 7000 m/s fully across at 7000000 m the result is 0.001 radians, or about
    // 0.0573 degrees, per second.
    const double angle = MathUtils::computeAngle(radial, q) / MathUtils::RAD_TO_DEG;
    value = std::sin(angle) * MathUtils::normVector(q) / distance * MathUtils::RAD_TO_DEG;
    return true;
}

// Panel types from PANEL_PLUS_X to PANEL_MINUS_Z index the fixed normals by their offset, so their
// order must match the table; PANEL_NORMAL takes the normal from the event's data.
bool EventHandler::getPanelNormal(const EventConfig_s& config, const EventDef_s& typeRow, const EventData_s& data,
                                  double normal[3]) const
{
    if (config.panelType >= PANEL_PLUS_X && config.panelType <= PANEL_MINUS_Z) {
        MathUtils::copyVect(PANEL_NORMALS[config.panelType - PANEL_PLUS_X], normal);
        return true;
    }
    if (config.panelType == PANEL_NORMAL) {
        MathUtils::copyVect(data.panelNormalDir, normal);
        return true;
    }
    reportFatal("Invalid panel type for event " + typeRow.name, 0.0);
    return false;
}

// A torque that is not available counts as 0.0 and not as a failure: this holds for an axis
// outside 0 to 2, an object name that cannot be found and an exception other than std::bad_alloc.
double EventHandler::computeWmmGravityGradientTorque(const EventConfig_s& config, int axis) const
{
    std::string name;
    if (axis < 0 || axis > 2 || !getTorqueObjectName(config, name)) {
        return 0.0;
    }
    double torque[3] = {0.0, 0.0, 0.0};
    // The std::bad_alloc handler has to stay first, because std::exception is its base class and
    // would catch it too.
    try {
        momentumMgr.getGravityGradientTorque(name, torque);
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception&) {
        return 0.0;
    }
    return torque[axis];
}

// Results are combined into state with OR, so a call never turns true into false and the caller
// has to clear it before the first one.
bool EventHandler::processEventStateNonParametric(double time, const EnvironmentData_s& environment,
                                                  const EventConfig_s& config, const EventDef_s& typeRow,
                                                  const EventData_s& data, bool& state) const
{
    switch (config.type) {
    case OBJECT_OCCULTATION: {
        double r[3];
        if (!getObjectVector(time, environment, config, r)) {
            return false;
        }
        bool found = false;
        double point[3];
        if (data.activeSurface == nullptr ||
            !data.activeSurface->getTargetPoint(time, environment.spacecraftPos, r, found, point, nullptr)) {
            reportInfo("Getting target point position", 0.0);
            return false;
        }
        state = state || found;
        return true;
    }
    case FULL_ECLIPSE:
    case PARTIAL_ECLIPSE:
        reportFatal("Unsupported event " + typeRow.name, 0.0);
        return false;
    case FULL_OBJ_IN_FOV:
    case PARTIAL_OBJ_IN_FOV:
        return testObjectInFov(time, environment, config, data, state);
    case THERMAL_CONSTRAINT:
        state = state || testThermalConstraint(config, environment);
        return true;
    default:
        reportFatal("Unhandled non-parametric event type " + typeRow.name, 0.0);
        return false;
    }
}

// Whether the object (a point, or a sphere of the record's radius) lies fully or partly
// inside a circular or rectangular field of view.
bool EventHandler::testObjectInFov(double time, const EnvironmentData_s& environment, const EventConfig_s& config,
                                   const EventData_s& data, bool& state) const
{
    const bool full = config.type == FULL_OBJ_IN_FOV;
    // This goes before getObjectVector, which would otherwise fail with a less specific message
    // for an event that has a target and no object.
    if (full && config.target != nullptr) {
        reportFatal("Unsupported event FULL_OBJ_IN_FOV with TARGET direction instead of object", 0.0);
        return false;
    }
    double r[3];
    if (!getObjectVector(time, environment, config, r)) {
        return false;
    }
    const std::string event = full ? "FULL_OBJ_IN_FOV" : "PARTIAL_OBJ_IN_FOV";
    if (config.fovType == FOV_CUSTOM) {
        reportFatal("Unsupported event " + event + " with CUSTOM FoV", 0.0);
        return false;
    }
    if (config.fovType != FOV_CIRCULAR && config.fovType != FOV_RECTANGULAR) {
        reportFatal("Undefined FOV type", 0.0);
        return false;
    }
    // A point is accepted only for the full type; with the partial type it falls through to the
    // shape refusal below.
    const bool point = data.objectShape == 1 && full;
    if (data.objectShape == 3) {
        reportFatal("Unsupported event " + event + " with " + PARAMETER_FOV_NAMES[config.fovType] +
                        " FoV and object shape ELLIPSE",
                    0.0);
        return false;
    }
    if (!point && data.objectShape != 2) {
        reportFatal(full ? "Undefined object shape" : "Undefined or invalid object shape", 0.0);
        return false;
    }
    double u[3];
    double us[3];
    MathUtils::directionVector(r, u);
    MathUtils::multiplyMTV(environment.attitudeMatrix, u, us);
    const double halfSize = point ? 0.0 : MathUtils::apparentDiameter(r, data.objectRadius) / 2.0;
    bool inside = false;
    if (config.fovType == FOV_CIRCULAR) {
        // With a diameter of 20 and a half size of 3 degrees, full needs an angle of at most 7 and
        // partial one below 13, while a point has to be below 10.
        const double angle = MathUtils::computeAngle(data.boresightDir, us);
        inside = point ? angle < config.diameter / 2.0
                       : (full ? halfSize + angle <= config.diameter / 2.0 : angle < config.diameter / 2.0 + halfSize);
    } else {
        double f[3];
        // In this frame Z is the boresight, X goes with the width and Y with the height. The
        // two-argument arctangent keeps directions behind the boresight above 90 degrees: f = (1,
        // 0, -1) gives 135, where the arctangent of the quotient would give 45.
        MathUtils::multiplyMTV(data.fovFrame, us, f);
        const double ax = std::fabs(std::atan2(f[0], f[2])) * MathUtils::RAD_TO_DEG;
        const double ay = std::fabs(std::atan2(f[1], f[2])) * MathUtils::RAD_TO_DEG;
        if (point) {
            inside = ax < config.width / 2.0 && ay < config.height / 2.0;
        } else if (full) {
            // Each axis is tested on its own. With a half size of 2 in a field of 20 by 10
            // degrees, ax may reach 8 and ay 3.
            inside = halfSize + ax <= config.width / 2.0 && halfSize + ay <= config.height / 2.0;
        } else {
            inside = ax < config.width / 2.0 + halfSize && ay < config.height / 2.0 + halfSize;
        }
    }
    state = state || inside;
    return true;
}

// The Sun's angle in the spacecraft's ZX plane, from +Z towards +X in [0, 360), within the
// limits; limits out of order make the range wrap through 0.
bool EventHandler::testThermalConstraint(const EventConfig_s& config, const EnvironmentData_s& environment)
{
    const double* sun = environment.sunDirectionSc;
    double angle = std::atan2(sun[0], sun[2]) * MathUtils::RAD_TO_DEG;
    // atan2 gives -180 to 180, so the negative half is moved up: a Sun along -X gives -90 and
    // becomes 270.
    if (angle < 0.0) {
        angle += 360.0;
    }
    const bool aboveMin = config.minInclusive ? angle >= config.minSunAngle : angle > config.minSunAngle;
    const bool belowMax = config.maxInclusive ? angle <= config.maxSunAngle : angle < config.maxSunAngle;
    // Limits of 350 and 10 wrap: 355 passes the first test, 5 passes the second and 180 neither,
    // so one passing test is enough. In an unwrapped range both have to pass.
    return config.minSunAngle <= config.maxSunAngle ? aboveMin && belowMax : aboveMin || belowMax;
}

} // namespace orvo
