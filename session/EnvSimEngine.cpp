/*
 * Answers questions about the Sun as seen from the spacecraft, using the SPICE toolkit, and
 * forwards the solar array angle calculation to TimelineHandler. Position, distance, flux and
 * direction all start from readSunState, and toolkit calls are followed by spiceSucceeded, which
 * logs and clears an error. The shared flag m_inFailure limits the log to the first failure of an
 * unbroken run. The needed kernels must be loaded before the geometry is queried.
 */
#include "EnvSimEngine.h"

#include <algorithm>
#include <new>

#include "MathUtils.h"
#include "SpiceUsr.h"
#include "TimelineHandler.h"

namespace {

const char* const SUN = "SUN";
const char* const SPACECRAFT = "HERON";
const char* const INERTIAL_FRAME = "J2000";
const char* const SPACECRAFT_FRAME = "HERON_SPACECRAFT";
const char* const NO_CORRECTION = "NONE";
const double SOLAR_CONSTANT = 1366.0;
// Astronomical units per kilometre, the inverse of 149597870.7 km.
const double KM_TO_AU = 6.6845871226706e-9;
// Below this length the Sun's projection on the array plane has no direction.
// Room for the toolkit's messages and their terminating NUL.
const int SHORT_MESSAGE_SIZE = 26;
const int LONG_MESSAGE_SIZE = 1841;

} // namespace

EnvSimEngine::EnvSimEngine(ReportHandler* handler) : ReportHelper("SKIFF", handler), m_reserved{0.0, 1.0, 0.1}
{
    char action[] = "RETURN";
    // By default the toolkit ends the program on an error. With RETURN its routines come back
    // instead, and failed_c reports the error. The setting applies to the whole process, not just
    // to this object.
    erract_c("SET", sizeof action, action);
}

bool EnvSimEngine::spiceSucceeded(const AbsTime& time)
{
    if (!failed_c()) {
        return true;
    }
    if (!m_inFailure) {
        char shortMessage[SHORT_MESSAGE_SIZE] = "";
        char longMessage[LONG_MESSAGE_SIZE] = "";
        // The messages have to be fetched before reset_c below, which clears them.
        getmsg_c("SHORT", sizeof shortMessage, shortMessage);
        getmsg_c("LONG", sizeof longMessage, longMessage);
        logMessage(MessageInstance::SEVERITY_ERROR, std::string("SPICE error in Sun geometry: ") + shortMessage, time);
        logMessage(MessageInstance::SEVERITY_INFO, longMessage, time);
    }
    m_inFailure = true;
    // In RETURN mode toolkit routines return at once while an error is pending, so without this
    // reset one failure would make later queries fail as well.
    reset_c();
    return false;
}

bool EnvSimEngine::readSunState(const AbsTime& time, double state[6])
{
    double lightTime = 0.0;
    // The state is the Sun's position in km and velocity in km/s relative to the spacecraft. No
    // light-time or aberration correction is applied, and lightTime is filled but not used.
    spkezr_c(SUN, time.et(), INERTIAL_FRAME, NO_CORRECTION, SPACECRAFT, state, &lightTime);
    if (!spiceSucceeded(time)) {
        std::fill(state, state + 6, 0.0);
        return false;
    }
    return true;
}

int EnvSimEngine::getSunPosition(const AbsTime& time, double state[6])
try {
    if (!readSunState(time, state)) {
        return -1;
    }
    // Cleared here rather than in readSunState, which is one step of a longer query in
    // getSunPosSpcFrame. If the Sun state succeeded but the rotation failed at each time step,
    // clearing it there would log the same failure every step.
    m_inFailure = false;
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

double EnvSimEngine::getSunDistance(const AbsTime& time)
{
    double state[6];
    // The answer code can be ignored for a SPICE failure: the state is then all zeros and the
    // distance comes out as 0.
    getSunPosition(time, state);
    return orvo::MathUtils::normVector(state);
}

double EnvSimEngine::getSolarFluxAtSpc(const AbsTime& time)
{
    const double distance = getSunDistance(time) * KM_TO_AU;
    // Inverse square law: at 5.2 AU the flux is 1366 / 27.04, about 50.5. The test also avoids a
    // division by zero when the distance is 0 after a failed query.
    return distance > 0.0 ? SOLAR_CONSTANT / (distance * distance) : 0.0;
}

int EnvSimEngine::getSunPosSpcFrame(const AbsTime& time, double direction[3])
try {
    double state[6];
    double rotation[3][3];
    if (!readSunState(time, state)) {
        std::fill(direction, direction + 3, 0.0);
        return -1;
    }
    pxform_c(INERTIAL_FRAME, SPACECRAFT_FRAME, time.et(), rotation);
    if (!spiceSucceeded(time)) {
        std::fill(direction, direction + 3, 0.0);
        return -1;
    }
    m_inFailure = false;
    double position[3];
    double length = 0.0;
    // Only the first three elements of state, the position, are rotated; unorm_c then scales the
    // result to unit length, and the length itself is dropped.
    mxv_c(rotation, state, position);
    unorm_c(position, direction, &length);
    return 0;
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1);
}

bool EnvSimEngine::calcSolarAraysRotAngle(const double sunDirection[3], const double zeroRotationNormal[3],
                                          const double driveAxis[3], double maxRotation, double minRotation,
                                          double time, double fixedRotation, bool useFixedRotation,
                                          double& rotAngle, double& optRotAngle, double& sunOptAngle,
                                          double& sunAngle, bool& isOptValid)
{
    // Uses no SPICE call and no state of this engine; the results come back through the five
    // reference arguments.
    return orvo::TimelineHandler::calcSolarAraysRotAngle(nullptr, sunDirection, zeroRotationNormal, driveAxis,
                                                         maxRotation, minRotation, time, fixedRotation,
                                                         useFixedRotation, rotAngle, optRotAngle, sunOptAngle,
                                                         sunAngle, isOptValid);
}
