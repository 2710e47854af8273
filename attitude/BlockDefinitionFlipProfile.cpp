// The FLIP POWER OPTIMISED phase angle: power optimised outside its flip windows; inside a
// window the attitude turns about the nadir along a yaw profile from the power-optimised yaw
// at the window's start to the one at its end, matching the yaw rates at both ends. The
// profile accelerates, coasts and decelerates at the configured flip acceleration; it is
// built once per window and kept in the block's flip cache.
#include "BlockDefinition.h"

#include <cmath>

#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"

namespace orvo {

// Times are handled relative to refTime: dt picks the window. scRef receives the solar array
// direction and inRef the inertial direction it is matched with; on a false return neither may be
// used.
bool BlockDefinition::getFlipPowOptAxes(double t, double refTime, const double (&bore)[3], const double (&target)[3],
                                        const PhaseAngle_s& phaseAngle, bool derived, bool suppress,
                                        double (&scRef)[3], double (&inRef)[3])
{
    const double dt = t - refTime;
    const int window = findFlipWindow(dt);
    if (window < 0) {
        return getPowerOptimisedAxes(t, bore, target, phaseAngle.sunAngle, phaseAngle.yDirFlag, derived, suppress,
                                     scRef, inRef);
    }
    if (!getSolarArrayDirection(scRef)) {
        return false;
    }
    // The cached profile is matched by window index alone, so a change of refTime, boresight or
    // Sun angle does not by itself cause a rebuild. The null test must stay first, since a failed
    // build leaves the cache empty.
    if ((!m_flipCache || m_flipCache->flipIndex != window) &&
        !buildFlipProfile(window, refTime, bore, phaseAngle, derived, suppress)) {
        return false;
    }
    const double yaw = getFlipProfileYaw(*m_flipCache, dt - m_flipStartTimes[window]);
    double nadir[3];
    if (!withContext(getTargetDirection(t, nadir), "Getting nadir direction at current time in a FLIP POWER OPTIMISED")) {
        return false;
    }
    double yawed[3];
    // The reference axis belongs to the nadir at the window's centre, while the turn is about the
    // nadir at t. The turned axis therefore goes through computeOrthoVector with the current nadir
    // before it is used.
    MathUtils::rotateVector(m_flipCache->yawReferenceAxis, nadir, yaw, yawed);
    MathUtils::computeOrthoVector(nadir, yawed, inRef);
    return true;
}

// A negative square root or a zero divisor: the acceleration cannot make the flip.
bool BlockDefinition::solveFlipProfile(FlipProfile_s& profile, double flipAcceleration)
{
    // The acceleration takes the sign of the yaw change, so the formulas below serve turns in both
    // directions.
    const double a = profile.yawChange >= 0.0 ? flipAcceleration : -flipAcceleration;
    const double duration = profile.duration;
    const double change = profile.yawChange;
    const double startRate = profile.startYawRate;
    const double endRate = profile.endYawRate;
    const double sum = a * duration + startRate + endRate;
    // Adding the yaw covered in the three phases and requiring it to equal the change gives a
    // quadratic in the coast rate c: c*c - sum*c + a*change + (startRate^2 + endRate^2)/2 = 0.
    // This is its discriminant over four.
    const double radicand = sum * sum / 4.0 - a * change - (startRate * startRate + endRate * endRate) / 2.0;
    // The negated comparison also turns away a not-a-number.
    if (!(radicand >= 0.0)) {
        return false;
    }
    // Of the two roots, this one makes both ramps together last duration - 2*sqrt(radicand)/|a|,
    // so they fit in the window; the other would make them overlap. With a = 1, duration 10,
    // change 16 and zero end rates, sum is 10, the radicand 9 and the coast rate 2, with ramps of
    // 2 s each.
    double coast = sum / 2.0 - std::copysign(std::sqrt(radicand), a);
    profile.firstAcceleration = a;
    profile.lastAcceleration = -a;
    double first = (coast - startRate) / a;
    double last = (coast - endRate) / a;
    // A negative first phase means the start rate already exceeds the coast rate in the direction
    // of the turn. With both ramps slowing, the squares of the coast rate cancel and the equation
    // becomes linear. With a = 1, duration 10, change 5, start rate 1 and end rate 0, the divisor
    // is 9 and the coast rate 4.5 / 9 = 0.5.
    if (first < 0.0) {
        // Both phases decelerate.
        const double divisor = duration - startRate / a + endRate / a;
        if (divisor == 0.0) {
            return false;
        }
        profile.firstAcceleration = -a;
        coast = (change - startRate * startRate / (2.0 * a) + endRate * endRate / (2.0 * a)) / divisor;
        first = (startRate - coast) / a;
        last = (coast - endRate) / a;
    }
    // This tests the value of last as possibly recomputed above, and replaces the accelerations,
    // coast rate and durations together. It is the mirror case, where the end rate lies beyond the
    // coast rate.
    if (last < 0.0) {
        // Both phases accelerate.
        const double divisor = duration + startRate / a - endRate / a;
        if (divisor == 0.0) {
            return false;
        }
        profile.firstAcceleration = a;
        profile.lastAcceleration = a;
        coast = (change + startRate * startRate / (2.0 * a) - endRate * endRate / (2.0 * a)) / divisor;
        first = (coast - startRate) / a;
        last = (endRate - coast) / a;
    }
    profile.coastYawRate = coast;
    profile.firstPhaseDuration = first;
    profile.lastPhaseDuration = last;
    return std::isfinite(coast) && std::isfinite(first) && std::isfinite(last);
}

// Evaluates the three phases in closed form from the window's start, so calls may come in any time
// order. sinceStart is expected to lie between 0 and the profile's duration.
double BlockDefinition::getFlipProfileYaw(const FlipProfile_s& profile, double sinceStart)
{
    const double first = profile.firstPhaseDuration;
    if (sinceStart <= first) {
        return profile.startYawAngle + profile.startYawRate * sinceStart +
               profile.firstAcceleration * sinceStart * sinceStart / 2.0;
    }
    // Yaw reached if the coast went on until sinceStart; the last phase builds on it too.
    const double coasting = profile.startYawAngle + profile.startYawRate * first +
                            profile.firstAcceleration * first * first / 2.0 +
                            profile.coastYawRate * (sinceStart - first);
    const double lastStart = profile.duration - profile.lastPhaseDuration;
    if (sinceStart < lastStart) {
        return coasting;
    }
    const double inLast = sinceStart - lastStart;
    // The coast rate is already counted up to sinceStart, so just the quadratic part is added. In
    // the 16 degree example, at 10 s coasting gives 2 + 2 * 8 = 18 and the last phase takes off 2.
    return coasting + profile.lastAcceleration * inLast * inLast / 2.0;
}

// Windows are half open: a start belongs to its window, an end does not.
int BlockDefinition::findFlipWindow(double dt)
{
    // The last window found is tried first, which saves the search when successive times fall in
    // one window. The index is used on the arrays without a bounds check, so it must stay valid
    // for them.
    if (m_lastFlipIndex >= 0 && m_flipStartTimes[m_lastFlipIndex] <= dt && m_flipEndTimes[m_lastFlipIndex] > dt) {
        return m_lastFlipIndex;
    }
    for (int window = 0; window < m_nrOfFlips; window++) {
        // Start times ascend, so once one lies after dt, the later ones do too.
        if (m_flipStartTimes[window] > dt) {
            return -1;
        }
        if (m_flipEndTimes[window] > dt) {
            m_lastFlipIndex = window;
            return window;
        }
    }
    return -1;
}

bool BlockDefinition::buildFlipProfile(int window, double refTime, const double (&bore)[3],
                                       const PhaseAngle_s& phaseAngle, bool derived, bool suppress)
{
    // Dropped before anything can fail, so that a failed build cannot leave another window's
    // profile in use.
    m_flipCache.reset();
    FlipProfile_s profile{};
    profile.flipIndex = window;
    profile.startTime = refTime + m_flipStartTimes[window];
    profile.endTime = refTime + m_flipEndTimes[window];
    profile.duration = profile.endTime - profile.startTime;
    profile.centerTime = profile.startTime + 0.5 * profile.duration;
    int spacecraftId = -1;
    double acceleration = 0.0;
    double nadir[3];
    double velocity[3];
    if (!getEnvObject(&EnvironmentHandler::getSpacecraftObjectId,
                      "Getting Spacecraft object for NADIR POWER OPTIMISED phase angle condition during a flip",
                      spacecraftId) ||
        !getFlipAcceleration(acceleration) ||
        !withContext(getTargetDirection(profile.centerTime, nadir),
                     "Getting nadir direction at flip center in a FLIP POWER OPTIMISED") ||
        !withContext(m_environmentHandler->getObjectVelocity(profile.centerTime, spacecraftId, velocity),
                     "Getting spacecraft velocity for FLIP POWER OPTIMISED at flip center")) {
        return false;
    }
    // Yaw angles are measured from the along-track axis at the flip centre.
    double zenith[3];
    MathUtils::scaleVector(nadir, -1.0, zenith);
    // The axis is perpendicular to both the nadir and the velocity at the centre.
    MathUtils::crossProduct(zenith, velocity, profile.yawReferenceAxis);
    MathUtils::normaliseVector(profile.yawReferenceAxis);
    // One second on either side of each window end gives the yaw rates by central difference; two
    // of the six times lie outside the window.
    const double times[6] = {profile.startTime,     profile.startTime + 1.0, profile.startTime - 1.0,
                             profile.endTime,       profile.endTime + 1.0,   profile.endTime - 1.0};
    double yaws[6];
    for (int k = 0; k < 6; k++) {
        if (!getNadirPOYawAngle(times[k], bore, profile.yawReferenceAxis, phaseAngle.sunAngle, phaseAngle.yDirFlag,
                                derived, suppress, yaws[k])) {
            return false;
        }
    }
    profile.startYawAngle = yaws[0];
    profile.endYawAngle = yaws[3];
    // The samples are 2 s apart: yaws of 10.2 and 9.8 degrees give 0.2 degrees per second.
    profile.startYawRate = 0.5 * (yaws[1] - yaws[2]);
    profile.endYawRate = 0.5 * (yaws[4] - yaws[5]);
    profile.yawChange = profile.endYawAngle - profile.startYawAngle;
    // Takes the shorter way round: from 170 to -170 degrees the difference is -340, which becomes
    // a turn of +20.
    if (profile.yawChange < -180.0) {
        profile.yawChange += 360.0;
    } else if (profile.yawChange > 180.0) {
        profile.yawChange -= 360.0;
    }
    if (!solveFlipProfile(profile, acceleration)) {
        reportError("Invalid flip profile for FLIP POWER OPTIMISED phase angle", 0.0);
        return false;
    }
    m_flipCache = std::make_unique<FlipProfile_s>(profile);
    return true;
}

bool BlockDefinition::getFlipAcceleration(double& acceleration) const
{
    const ConfigHandler* config = m_moduleRegistry->getConfigHandler();
    const ConfigDefinitions::ParameterValue_s* value =
        config != nullptr ? config->getParameterValue(ConfigDefinitions::PID_AC_FLIPACCELERATION) : nullptr;
    // A zero is refused like a missing parameter, because solveFlipProfile divides by the
    // acceleration.
    if (value == nullptr || value->value.doubleValue == 0.0) {
        reportFatal("Cannot get configuration parameter AC_FLIPACCELERATION", 0.0);
        return false;
    }
    acceleration = value->value.doubleValue;
    return true;
}

// Gives the yaw that nadir power optimisation would have at t, measured about the nadir from the
// given axis. buildFlipProfile samples it to obtain the end angles and rates.
bool BlockDefinition::getNadirPOYawAngle(double t, const double* bore, const double* axis, double sunAngle, bool yDir,
                                         bool derived, bool suppress, double& yaw)
{
    double nadir[3];
    if (!getTargetDirection(t, nadir)) {
        reportInfo("Getting nadir direction in a FLIP POWER OPTIMISED", this, t);
        return false;
    }
    double saDir[3];
    double sunDir[3];
    double angle = 0.0;
    bool reachable = true;
    if (!getNadirPOAxes(t, bore, nadir, sunAngle, yDir, saDir, sunDir, angle, reachable)) {
        return false;
    }
    // An unreachable Sun angle is noted but does not stop the calculation; the directions returned
    // are still used.
    if (!reachable) {
        noteUnreachable(t, derived, suppress);
    }
    // The signed angle from the axis to the Sun-nadir normal, about the nadir.
    double normal[3];
    double from[3];
    MathUtils::crossProduct(sunDir, nadir, normal);
    MathUtils::copyVect(axis, from);
    yaw = MathUtils::relAngle(from, normal, nadir);
    return true;
}

} // namespace orvo
