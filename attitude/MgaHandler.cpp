/*
 * Turns one attitude sample into the antenna pointing of three boom cases and reports where a case
 * breaks its limits. configureConstraintChecks must come first, because it sets the switch that
 * notifyEnvironmentInitialised, update and updateAttitudeData test before they do any work. For
 * each sample, update finds the Earth direction and fills the status records; updateAttitudeData
 * then copies them out and getInError judges them. The records hold two kinds of state: the
 * sample's values, which cleanupUpdatedData renews, and the Active flags, which outlive a sample
 * and are cleared by resetConstraintFlags.
 */
#include "MgaHandler.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "AntennaUtils.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "StringUtils.h"

namespace orvo {

using namespace ConfigDefinitions;
using TimelineDefinitions::CheckType_e;

namespace {


// Closes each break message, so that cases breaking at the same sample can be told apart.
std::string forCase(int32_t pointingCase) { return ", for case: " + MgaHandler::getPointingCaseToStr(pointingCase); }

} // namespace

MgaHandler::MgaHandler(const ModuleRegistryIF* registry) : MessageHandlerIF(registry), ConfigHandlerIF(registry)
{
    // cleanup leaves the Active flags alone, so without this fill they would start out
    // indeterminate. It must come before cleanup, which then sets ratesOk and accelOk to true;
    // zeroed records would read as rate and acceleration breaks.
    std::memset(status, 0, sizeof status);
    cleanup();
}

// cleanup is virtual, but a call from a destructor runs this class's own version, as the qualified
// call inside cleanup does for cleanupUpdatedData.
MgaHandler::~MgaHandler() { cleanup(); }

// ---------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------

bool MgaHandler::configureConstraintChecks()
{
    // Apart from exhausted memory, a standard exception while parameters are read becomes one
    // Fatal report and a false answer, with checksEnabled and mgaToScDefined left as they were
    // before the call.
    try {
        readConfiguration();
    } catch (const std::bad_alloc&) {
        // Memory that ran out ends the operation.
        throw;
    } catch (const std::exception& error) {
        reportFatal(error.what(), 0.0);
        return false;
    }
    // One limit in force or a field of view above zero is enough to switch the checks on; with
    // neither, update answers true without computing anything.
    checksEnabled = limits.anyInForce() || fovHalfAngle > 0.0;
    mgaToScDefined = false;
    // One nonzero element makes the matrix count as configured and ends the scan. i runs row by
    // row, so i = 5 is row 1, column 2. An all-zero matrix could not turn a vector, so it stands
    // for antenna axes equal to spacecraft axes, see updateLookAtVector.
    for (int i = 0; i < 9 && !mgaToScDefined; i++) {
        mgaToScDefined = mgaToSc[i / 3][i % 3] != 0.0;
    }
    return true;
}

void MgaHandler::readConfiguration()
{
    AntennaUtils::readLimits(*this, PID_AC_MGAELANGMIN, limits);
    // The parameter is the beam cone's diameter.
    fovHalfAngle = getParameterDoubleValue(PID_AC_MGAFOV, "AC_MGAFOV") / 2.0;
    getParameterMat33Value(PID_AC_MGA2SC, "AC_MGA2SC", mgaToSc);
}

// Clears just the flags that live longer than a sample. update does not reset them, so a break
// still open at the end of one run would otherwise carry over into whatever is checked next.
void MgaHandler::resetConstraintFlags()
{
    for (MgaStatusData_s& record : status) {
        record.outOfRangeActive = false;
        record.outOfFovActive = false;
        record.ratesActive = false;
        record.accelActive = false;
    }
}

bool MgaHandler::notifyEnvironmentInitialised(EnvironmentHandler* environment)
{
    // With the checks off the object ids are not looked up, and update returns before it would use
    // them. Configuration therefore has to be done before the environment is announced.
    if (!checksEnabled) {
        return true;
    }
    return AntennaUtils::getEnvironmentObjects(environment, *this, "Getting Earth object for MGA constraints check",
                                               "Getting Spacecraft object for MGA constraints check", earthObjectId,
                                               spacecraftObjectId);
}

void MgaHandler::cleanup()
{
    limits = AntennaUtils::AntennaLimits_s();
    MgaHandler::cleanupUpdatedData();
}

// Puts the records into a neutral state: no angles, no breaks, rates and accelerations in order.
// The Active flags are left out, since update calls this for each sample and clearing them would
// lose track of a break that began earlier.
void MgaHandler::cleanupUpdatedData()
{
    for (MgaStatusData_s& record : status) {
        record.boomRotation = 0.0;
        record.dishOrientation = 0.0;
        record.elevation = 0.0;
        record.azimuth = 0.0;
        record.elevationRate = 0.0;
        record.azimuthRate = 0.0;
        record.elevationAccel = 0.0;
        record.azimuthAccel = 0.0;
        record.earthAngle = 0.0;
        record.outOfRange = false;
        record.outOfFov = false;
        record.ratesOk = true;
        record.accelOk = true;
        MathUtils::nullVect(record.lookAt);
    }
}

// ---------------------------------------------------------------------------------------
// Samples
// ---------------------------------------------------------------------------------------

bool MgaHandler::update(double t, const double* quaternion, const double* bodyRate, const double* bodyAccel,
                        EnvironmentHandler* environment, bool, PointingBlock*, BlockDefinition*)
{
    if (!checksEnabled) {
        return true;
    }
    // Done before the Earth direction is fetched, so that a failure below leaves neutral records
    // and not the pointing of the sample before.
    cleanupUpdatedData();
    double e[3];
    if (!AntennaUtils::getEarthDirection(t, quaternion, environment, earthObjectId, spacecraftObjectId, mgaToScDefined,
                                         mgaToSc, *this, "Getting Earth position for MGA constraints check",
                                         "Getting Spacecraft position for MGA constraints check", e)) {
        return false;
    }
    // Longitude of the Earth in the antenna frame's X-Y plane. With the Earth on the Z axis it is
    // undefined; -90 is used, which gives a boom rotation of 0 for the 90 degree mounting and 180
    // for the 270 degree one.
    const double boomAngle =
        std::fabs(e[0]) > EPSILON || std::fabs(e[1]) > EPSILON ? std::atan2(e[1], e[0]) * MathUtils::RAD_TO_DEG : -90.0;
    // The offset puts the Earth a quarter turn away from the rotated X axis, on a different side
    // for each mounting. Earth longitude 30 gives 120 and 300, the latter folded to -60: seen from
    // the boom the Earth lies at 30 - 120 = -90 or at 30 + 60 = 90, in the Y-Z plane both times.
    const double rotation90 = getBoomRotation(boomAngle, 90.0);
    const double rotation270 = getBoomRotation(boomAngle, 270.0);
    computePointingCase(rotation90, 90.0, bodyRate, bodyAccel, e, status[MINUS_Y_AXIS]);
    computePointingCase(rotation270, 270.0, bodyRate, bodyAccel, e, status[PLUS_Y_AXIS]);
    double rotation = 0.0;
    double offset = 0.0;
    combinedCase(rotation90, rotation270, rotation, offset);
    computePointingCase(rotation, offset, bodyRate, bodyAccel, e, status[COMBINED]);
    return true;
}

// Folds angles above 180 to negative ones: 135 + 90 = 225 becomes -135, while 180 itself stays.
// The low end is not folded; for longitudes from atan2 and offsets of 90 or 270 the sum is at
// least -90, so results stay above -180.
double MgaHandler::getBoomRotation(double angle, double offset)
{
    const double rotation = std::fmod(angle + offset, 360.0);
    return rotation > 180.0 ? rotation - 360.0 : rotation;
}

// Prefers the 90 degree mounting, then the 270 degree one, and otherwise stops the boom at the
// limit that the first rotation passes. With limits 0 to 100 and an Earth in the X-Y plane at
// longitude 30, the rotations are 120 and -60, both out, so the boom stops at 100 with offset 90.
// The look-at longitude is then 100 - 90 = 10, and earthAngle shows the 20 degrees missed.
void MgaHandler::combinedCase(double rotation90, double rotation270, double& rotation, double& offset) const
{
    offset = 90.0;
    // Without an azimuth range the boom is held at 90, which makes the look-at longitude 90 - 90 =
    // 0.
    if (!limits.azimuthRangeInForce()) {
        rotation = 90.0;
    } else if (limits.azimuthMin < rotation90 && rotation90 < limits.azimuthMax) {
        rotation = rotation90;
    } else if (limits.azimuthMin < rotation270 && rotation270 < limits.azimuthMax) {
        rotation = rotation270;
        offset = 270.0;
    } else if (rotation90 > limits.azimuthMax) {
        rotation = limits.azimuthMax;
    } else if (rotation90 < limits.azimuthMin) {
        rotation = limits.azimuthMin;
    } else {
        rotation = 90.0;
    }
}

void MgaHandler::computePointingCase(double boomRotation, double dishOffset, const double* bodyRate,
                                     const double* bodyAccel, const double earthDirection[3],
                                     MgaStatusData_s& record) const
{
    // -180 and 180 are the same boom position. The negative end, tested with EPSILON against
    // rounding, is moved to 180 before the range test, so that one position is not judged in two
    // ways.
    if (boomRotation - EPSILON < -180.0) {
        boomRotation = 180.0;
    }
    record.boomRotation = boomRotation;
    // The limits themselves are allowed, so a boom that combinedCase stopped at azimuthMax is not
    // out of range; the Earth it misses shows up in earthAngle instead.
    record.outOfRange =
        limits.azimuthRangeInForce() && (boomRotation < limits.azimuthMin || boomRotation > limits.azimuthMax);

    const double zAxis[3] = {0.0, 0.0, 1.0};
    double rotated[3];
    // Turning the boom by an angle turns the Earth by the opposite angle in the boom's frame. The
    // dish can follow the Y-Z part of the result; an X part remains only when the boom is not at
    // one of the two rotations that update computed.
    MathUtils::rotateVector(earthDirection, zAxis, -boomRotation, rotated);
    record.dishOrientation = getDishOrientation(rotated);

    double localLookAt[3];
    updateLookAtVector(boomRotation, dishOffset, record.dishOrientation, record.lookAt, localLookAt);
    updateAzimuthAndElevation(record.lookAt, record.azimuth, record.elevation);
    // earthDirection is in antenna axes, so it is compared with localLookAt and not with
    // record.lookAt, which may have been turned into spacecraft axes.
    record.earthAngle = MathUtils::computeAngle(earthDirection, localLookAt);
    // A half-angle of zero means that no field of view is configured, and gives no break.
    record.outOfFov = fovHalfAngle > 0.0 && record.earthAngle > fovHalfAngle;

    // The record's elevation goes into this conversion, so updateAzimuthAndElevation has to run
    // first. The body acceleration goes through the same conversion below.
    AntennaUtils::elevationAzimuthRates(bodyRate, record.elevation, record.elevationRate, record.azimuthRate);
    record.ratesOk = !limits.ratesAbove(record.elevationRate, record.azimuthRate);
    AntennaUtils::elevationAzimuthRates(bodyAccel, record.elevation, record.elevationAccel, record.azimuthAccel);
    record.accelOk = !limits.accelerationsAbove(record.elevationAccel, record.azimuthAccel);
}

// Angle of the vector around X, counted from Y towards Z. Adding 360 before fmod moves negative
// angles up, so -90 becomes 270. A vector along X has no such angle and gets 0.
double MgaHandler::getDishOrientation(const double vector[3])
{
    if (std::fabs(vector[1]) <= EPSILON && std::fabs(vector[2]) <= EPSILON) {
        return 0.0;
    }
    const double orientation = std::fmod(std::atan2(vector[2], vector[1]) * MathUtils::RAD_TO_DEG + 360.0, 360.0);
    // A tiny negative angle ends up just under 360; it is snapped to 0 so that one dish position
    // does not appear at both ends of the range.
    return orientation + EPSILON > 360.0 ? 0.0 : orientation;
}

// Works back from the mechanism's angles to a direction. Subtracting the mounting offset undoes
// getBoomRotation: Earth longitude 30 became rotation 120, and 120 - 90 is 30 again. A longitude
// such as -135 - 90 = -225 is left unfolded, being the same direction as 135.
void MgaHandler::updateLookAtVector(double boomRotation, double dishOffset, double dishOrientation, double lookAt[3],
                                    double localLookAt[3]) const
{
    const double longitude = std::fmod(boomRotation - dishOffset, 360.0);
    // The arcsine of the sine folds the dish's full turn into a latitude from -90 to 90. The two
    // mountings follow an Earth at latitude 30 with dish orientations 150 and 30, and both fold
    // back to 30.
    const double latitude = std::asin(std::sin(dishOrientation * MathUtils::DEG_TO_RAD)) * MathUtils::RAD_TO_DEG;
    MathUtils::anglesToVector(longitude, latitude, localLookAt);
    if (mgaToScDefined) {
        MathUtils::multiplyMV(mgaToSc, localLookAt, lookAt);
        // Keeps the look-at vector at unit length even if the configured matrix is not exactly a
        // rotation.
        MathUtils::normaliseVector(lookAt);
    } else {
        MathUtils::copyVect(localLookAt, lookAt);
    }
}

// On the Z axis azimuth has no meaning, so it is set to 0 and the sign of Z decides between 90 and
// -90. Elsewhere an azimuth at -180 is moved to 180, the same convention as for the boom.
void MgaHandler::updateAzimuthAndElevation(const double vector[3], double& azimuth, double& elevation)
{
    if (std::fabs(vector[0]) > EPSILON || std::fabs(vector[1]) > EPSILON) {
        MathUtils::vectorToAngles(vector, azimuth, elevation);
        if (azimuth - EPSILON < -180.0) {
            azimuth = 180.0;
        }
    } else {
        azimuth = 0.0;
        elevation = vector[2] > 0.0 ? 90.0 : -90.0;
    }
}

// With the checks off the caller's data keeps what it held. The index is the case number, so
// data.mgaCaseStatus follows the order of the enumeration. Break states are not copied; they leave
// through getInError.
void MgaHandler::updateAttitudeData(TimelineDefinitions::AttitudeData_s& data)
{
    if (!checksEnabled) {
        return;
    }
    for (int i = 0; i < NR_OF_CASES; i++) {
        const MgaStatusData_s& record = status[i];
        TimelineDefinitions::MgaCaseStatus_s& out = data.mgaCaseStatus[i];
        out.boomRotation = record.boomRotation;
        out.dishOrientation = record.dishOrientation;
        out.elevation = record.elevation;
        out.azimuth = record.azimuth;
        out.elevationRate = record.elevationRate;
        out.azimuthRate = record.azimuthRate;
        out.elevationAcc = record.elevationAccel;
        out.azimuthAcc = record.azimuthAccel;
        out.earthAngle = record.earthAngle;
        MathUtils::copyVect(record.lookAt, out.lookAt);
    }
}

std::string MgaHandler::getPointingCaseToStr(int32_t pointingCase)
{
    switch (pointingCase) {
    case COMBINED:
        return "COMBINED";
    case MINUS_Y_AXIS:
        return "-Y AXIS";
    case PLUS_Y_AXIS:
        return "+Y AXIS";
    default:
        return "UNKNOWN";
    }
}

// ---------------------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------------------

bool MgaHandler::getInError(bool skip, bool report, CheckType_e checkType, bool& inError, bool fullCheck)
{
    bool result = false;
    for (int32_t pointingCase = COMBINED; pointingCase < NR_OF_CASES; pointingCase++) {
        // Every case reports its breaks; only the COMBINED case, the pointing the antenna
        // takes, marks the sample.
        bool caseInError = false;
        bool found = getOutOfAllowedRangeError(pointingCase, skip, report, checkType, caseInError);
        // fullCheck decides on the field of view test alone; the other three run for each case
        // regardless.
        if (fullCheck) {
            found = getOutOfFovError(pointingCase, skip, report, checkType, caseInError) || found;
        }
        // The check is called before the or with found. Written the other way round,
        // short-circuiting would skip the remaining checks once one had found a break, and their
        // reports would be lost.
        found = getInRatesError(pointingCase, skip, report, checkType, caseInError) || found;
        found = getInAccelError(pointingCase, skip, report, checkType, caseInError) || found;
        if (pointingCase == COMBINED) {
            result = found;
            inError = inError || caseInError;
        }
    }
    return result;
}

// The three callables supply the texts for a break, for its end and for the current value. A text
// is built only if checkBreak calls for it. The three checks below follow the same layout.
bool MgaHandler::getOutOfAllowedRangeError(int32_t pointingCase, bool skip, bool report, CheckType_e checkType,
                                           bool& inError)
{
    MgaStatusData_s& record = status[pointingCase];
    return AntennaUtils::checkBreak(
        *this, record.outOfRange, record.outOfRangeActive, skip, report, checkType, inError,
        [this, &record, pointingCase] {
            const std::string unit = getParameterUnit(PID_AC_MGAELANGMIN);
            return "MGA out of allowed range: " + StringUtils::dblToStr(record.elevation) + " (" +
                   StringUtils::dblToStr(limits.elevationMin) + " to " + StringUtils::dblToStr(limits.elevationMax) +
                   ")" + " [" + unit + "]" + " in elevation and " + StringUtils::dblToStr(record.azimuth) + " (" +
                   StringUtils::dblToStr(limits.azimuthMin) + " to " + StringUtils::dblToStr(limits.azimuthMax) + ")" +
                   " [" + unit + "]" + " in azimuth" + forCase(pointingCase);
        },
        [pointingCase] { return "End of MGA out of range break" + forCase(pointingCase); },
        [&record, pointingCase] {
            return "Current MGA position: " +
                   AntennaUtils::elevationAndAzimuth(record.elevation, record.azimuth, "deg") + forCase(pointingCase);
        });
}

// The limit quoted is the half-angle that the test used, not the configured cone: a parameter of
// 10 is quoted as 5.
bool MgaHandler::getOutOfFovError(int32_t pointingCase, bool skip, bool report, CheckType_e checkType, bool& inError)
{
    MgaStatusData_s& record = status[pointingCase];
    return AntennaUtils::checkBreak(
        *this, record.outOfFov, record.outOfFovActive, skip, report, checkType, inError,
        [this, &record, pointingCase] {
            return "Earth is out of MGA FOV, Earth angle " + StringUtils::dblToStr(record.earthAngle) +
                   " greater than FOV radious " + StringUtils::dblToStr(fovHalfAngle) + " [" +
                   getParameterUnit(PID_AC_MGAFOV) + "]" + forCase(pointingCase);
        },
        [pointingCase] { return "End of Earth is out of MGA FOV break" + forCase(pointingCase); },
        [this, &record, pointingCase] {
            return "Current Earth to MGA angle " + StringUtils::dblToStr(record.earthAngle) + " [" +
                   getParameterUnit(PID_AC_MGAFOV) + "]" + forCase(pointingCase);
        });
}

// checkBreak takes a flag that is true for a break, hence the negation of ratesOk. The first text
// quotes the limits and the last one the sample's rates; both use the unit of the elevation rate
// parameter for azimuth too.
bool MgaHandler::getInRatesError(int32_t pointingCase, bool skip, bool report, CheckType_e checkType, bool& inError)
{
    MgaStatusData_s& record = status[pointingCase];
    return AntennaUtils::checkBreak(
        *this, !record.ratesOk, record.ratesActive, skip, report, checkType, inError,
        [this, pointingCase] {
            return "MGA rates above maximum allowed: " +
                   AntennaUtils::elevationAndAzimuth(limits.elevationRateMax, limits.azimuthRateMax,
                                                     getParameterUnit(PID_AC_MGAELANGVELMAX)) +
                   forCase(pointingCase);
        },
        [pointingCase] { return "End of MGA rates break" + forCase(pointingCase); },
        [this, &record, pointingCase] {
            return "Current MGA rates: " +
                   AntennaUtils::elevationAndAzimuth(record.elevationRate, record.azimuthRate,
                                                     getParameterUnit(PID_AC_MGAELANGVELMAX)) +
                   forCase(pointingCase);
        });
}

// Same pattern as the rates but with its own Active flag, so that a rate break and an acceleration
// break are followed separately.
bool MgaHandler::getInAccelError(int32_t pointingCase, bool skip, bool report, CheckType_e checkType, bool& inError)
{
    MgaStatusData_s& record = status[pointingCase];
    return AntennaUtils::checkBreak(
        *this, !record.accelOk, record.accelActive, skip, report, checkType, inError,
        [this, pointingCase] {
            return "MGA accelerations above maximum allowed: " +
                   AntennaUtils::elevationAndAzimuth(limits.elevationAccelMax, limits.azimuthAccelMax,
                                                     getParameterUnit(PID_AC_MGAELANGACCMAX)) +
                   forCase(pointingCase);
        },
        [pointingCase] { return "End of MGA accelerations break" + forCase(pointingCase); },
        [this, &record, pointingCase] {
            return "Current MGA accelerations: " +
                   AntennaUtils::elevationAndAzimuth(record.elevationAccel, record.azimuthAccel,
                                                     getParameterUnit(PID_AC_MGAELANGACCMAX)) +
                   forCase(pointingCase);
        });
}

} // namespace orvo
