/*
 * Computes the attitude profile of a slew that joins two pointing blocks. The slew runs from the
 * end of the block before to the start of the block after; once its duration passes the configured
 * limits, estimateSlew collects attitude and rate at both ends and one Sun direction in between,
 * and computeSlewFD hands them to the fit routine. The profile is reset first and filled last, so
 * a false return leaves it in its default state. The attitude and Sun helpers report the detailed
 * cause, after which estimateSlew adds a message naming the step.
 */
#include "SlewEstimator.h"

#include <stdexcept>

#include "BlockHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"
#include "PointingBlock.h"
#include "StringUtils.h"
#include "SlewFit.h"

namespace orvo {

namespace {

// The step of the finite difference of the reference attitude, in seconds.
const double DERIVATIVE_STEP = 0.001;
// The direction code that the slew paths receive.
const int SLEW_DIRECTION_CODE = 2;

} // namespace

// The registry must not be null, and its handlers must be available by now because they are
// fetched only here. A null handler does not fail construction; the computations that need it test
// for it and return false.
SlewEstimator::SlewEstimator(const ModuleRegistryIF* registry)
    : MessageHandlerIF(registry),
      ConfigHandlerIF(registry),
      m_environmentHandler(registry->getEnvironmentHandler()),
      m_blockHandler(registry->getBlockHandler())
{
    setMessagePrefix("SlewEstimator");
}

bool SlewEstimator::estimateSlew(const PointingBlock& before, const PointingBlock& after, AttitudeProfile& profile,
                                 BlockReference::SlewType_e /*slewType*/)
{
    profile = AttitudeProfile();
    double beforeStart = 0.0;
    double slewStart = 0.0;
    before.getTimeRange(&beforeStart, &slewStart, nullptr);
    // Zero stands for "not given", so a slew cannot start at time 0 exactly; the same applies to
    // its end below.
    if (slewStart == 0.0) {
        reportError("Undefined end time for pointing block before", 0.0);
        return false;
    }
    double slewEnd = 0.0;
    double afterEnd = 0.0;
    after.getTimeRange(&slewEnd, &afterEnd, nullptr);
    if (slewEnd == 0.0) {
        reportError("Undefined start time for pointing block after", 0.0);
        return false;
    }
    const double duration = slewEnd - slewStart;

    double sunRefPercent = 0.0;
    double durationMin = 0.0;
    double durationMax = 0.0;
    // One handler covers the three reads. Only std::runtime_error and its subclasses are turned
    // into a report; other exceptions reach the caller.
    try {
        sunRefPercent = getParameterDoubleValue(ConfigDefinitions::PID_SE_SUNREFPERCENT, "SE_SUNREFPERCENT");
        durationMin = getParameterDoubleValue(ConfigDefinitions::PID_SE_DURATIONMIN, "SE_DURATIONMIN");
        durationMax = getParameterDoubleValue(ConfigDefinitions::PID_SE_DURATIONMAX, "SE_DURATIONMAX");
    } catch (const std::runtime_error& error) {
        reportFatal(error.what(), 0.0);
        return false;
    }
    // Overlapping blocks are caught here too, provided the minimum is not negative: a block ending
    // at 1000 followed by one starting at 940 gives a duration of -60.
    if (duration < durationMin) {
        reportError(durationLimitText(duration, " below minimum allowed ", durationMin,
                                      ConfigDefinitions::PID_SE_DURATIONMIN),
                    0.0);
        return false;
    }
    // A maximum of 0 or less switches the upper limit off.
    if (durationMax > 0.0 && duration > durationMax) {
        reportError(durationLimitText(duration, " above maximum allowed ", durationMax,
                                      ConfigDefinitions::PID_SE_DURATIONMAX),
                    0.0);
        return false;
    }

    double q0[4];
    double qd0[4];
    // Differencing backward here and forward at the slew end keeps both samples on the pointing
    // blocks' side of the boundary, so the rates are those of the blocks and not of the slew.
    if (!computeReferenceAttitude(slewStart, before, DT_BACKWARD, q0, qd0)) {
        reportInfo("Getting reference attitude at slew start", 0.0);
        return false;
    }
    double q1[4];
    double qd1[4];
    if (!computeReferenceAttitude(slewEnd, after, DT_FORWARD, q1, qd1)) {
        reportInfo("Getting reference attitude at slew end", 0.0);
        return false;
    }
    double sunDir[3];
    // The percentage is a position along the slew: start 1000, duration 600 and 25 percent give
    // time 1150. This single direction serves for the whole fit.
    if (!computeReferenceSunDir(slewStart + sunRefPercent / 100.0 * duration, sunDir)) {
        reportInfo("Getting reference Sun direction along the slew", 0.0);
        return false;
    }
    AttitudeProfile::AttitudePolyCoef_s coef{};
    if (!computeSlewFD(duration, q0, qd0, q1, qd1, sunDir, coef)) {
        return false;
    }
    // The coefficients count time from the slew start, so the absolute start and end are stored
    // with them.
    profile.setAttitudeProfile(slewStart, slewEnd, coef);
    return true;
}

// The duration is printed with the limit's configured unit and is not converted, so the parameter
// has to be in the unit of the block times.
std::string SlewEstimator::durationLimitText(double duration, const char* boundText, double bound,
                                             ConfigDefinitions::ParameterID_e boundId) const
{
    const std::string unit = getParameterUnit(boundId);
    return "Invalid slew duration " + StringUtils::dblToStr(duration) + " [" + unit + "]" + boundText +
           StringUtils::dblToStr(bound) + " [" + unit + "]";
}

// Returns the conjugate of the block's attitude at t in q and the conjugate of its scaled finite
// difference in qd. Both outputs are written with results only after every step has succeeded;
// until then they hold the identity and zero.
bool SlewEstimator::computeReferenceAttitude(double t, const PointingBlock& entry, DerivativeType_e side,
                                             double q[4], double qd[4])
{
    MathUtils::identityQuat(q);
    MathUtils::nullQuat(qd);
    BlockDefinition* definition = nullptr;
    if (m_blockHandler == nullptr || !m_blockHandler->resolvePointingBlock(entry, definition)) {
        reportInfo("Retriving block definition from pointing block", 0.0);
        return false;
    }
    BlockDefinition::TimeTrange_s range;
    BlockDefinition::ReferenceTime_s refTimes;
    entry.getTimeRange(&range, &refTimes);
    // Has to come before the attitude queries, which both use these reference times and the same
    // range, so that the two samples differ only in their time.
    definition->getRelativeRefTime(range.startTime, refTimes);

    double t2 = 0.0;
    switch (side) {
    case DT_BACKWARD:
        t2 = t - DERIVATIVE_STEP;
        break;
    case DT_FORWARD:
        t2 = t + DERIVATIVE_STEP;
        break;
    default:
        reportFatal("Unsupported finite differences option for attitude calculation", 0.0);
        return false;
    }
    double qa[4];
    if (!definition->getAttitudeInert(t, qa, refTimes, range)) {
        reportInfo("Getting attitude from block definition", 0.0);
        return false;
    }
    double qb[4];
    if (!definition->getAttitudeInert(t2, qb, refTimes, range)) {
        reportInfo("Getting attitude derivative from block definition", 0.0);
        return false;
    }
    // The two attitudes may come back with opposite signs; the difference needs them on the
    // same side.
    MathUtils::smoothQuat(qa, qb);
    MathUtils::conjugateQ(qa, q);
    double d[4];
    for (int i = 0; i < 4; i++) {
        // Per-second difference scaled to a day and halved. For DT_BACKWARD both numerator and t2
        // - t run backward, so the sign comes out right: a component going from 0.5 to 0.499999
        // over -0.001 s gives 0.001 per second, 86.4 per day and 43.2 after halving.
        d[i] = (qb[i] - qa[i]) * 86400.0 / (t2 - t) * 0.5;
    }
    // Conjugation only flips signs, so conjugating the difference equals differencing the
    // conjugates, and qd matches q.
    MathUtils::conjugateQ(d, qd);
    return true;
}

// Looks up both objects and takes their positions at the same time t. The output stays zero on
// each failure path.
bool SlewEstimator::computeReferenceSunDir(double t, double s[3])
{
    s[0] = s[1] = s[2] = 0.0;
    int spacecraftId = 0;
    if (m_environmentHandler == nullptr || !m_environmentHandler->getSpacecraftObjectId(spacecraftId)) {
        reportInfo("Getting Spacecraft object to compute Sun direction", 0.0);
        return false;
    }
    double spacecraft[3];
    if (!m_environmentHandler->getObjectPosition(t, spacecraftId, spacecraft)) {
        reportInfo("Getting spacecraft position", 0.0);
        return false;
    }
    int sunId = 0;
    if (!m_environmentHandler->getSunObjectId(sunId)) {
        reportInfo("Getting Sun object to compute Sun direction", 0.0);
        return false;
    }
    double sun[3];
    if (!m_environmentHandler->getObjectPosition(t, sunId, sun)) {
        reportInfo("Getting Sun position", 0.0);
        return false;
    }
    MathUtils::directionVector(spacecraft, sun, s);
    return true;
}

// Expects the conjugated quaternions and day-based rates from computeReferenceAttitude. Both
// configuration values are checked before the fit, so a missing one returns with coef untouched.
bool SlewEstimator::computeSlewFD(double duration, const double q0[4], const double qd0[4], const double q1[4],
                                  const double qd1[4], const double sunDir[3],
                                  AttitudeProfile::AttitudePolyCoef_s& coef)
{
    const ConfigDefinitions::ParameterValue_s* segments = getParameterValue(ConfigDefinitions::PID_SE_SLEWNROFSEG);
    if (segments == nullptr) {
        reportFatal("Cannot get configuration parameter SE_SLEWNROFSEG", 0.0);
        return false;
    }
    const ConfigDefinitions::ParameterValue_s* path = getParameterValue(ConfigDefinitions::PID_SE_SLEWPATH);
    if (path == nullptr) {
        reportFatal("Cannot get configuration parameter SE_SLEWPATH", 0.0);
        return false;
    }
    const int nrOfSegments = segments->value.intValue;
    int flags[2] = {0, 0};
    int applied = 0;
    int error = 0;
    // Fit time starts at 0 at the slew start and ends at the duration expressed in FIT_TIME_UNIT.
    // The fit writes straight into coef.
    pcm_slew_calc(sunDir, SLEW_DIRECTION_CODE, path->value.intValue, q0, qd0, q1, qd1, nrOfSegments,
                  coef.frameQuaternion1, coef.frameQuaternion2, coef.coefficients[0], coef.coefficients[1],
                  coef.coefficients[2], flags, &applied, &error, 0.0, duration / FIT_TIME_UNIT, 0.0, 0.0);
    // Filled in even when the fit reported an error; the false return then keeps estimateSlew from
    // storing coef in the profile.
    coef.nrOfSegments = nrOfSegments;
    coef.segmentTime1 = 0.0;
    coef.segmentTime2 = 0.0;
    if (error == 0) {
        return true;
    }
    reportError("Error during execution of the Zembla FD slew checker", 0.0);
    reportFitFailure(error, nrOfSegments);
    return false;
}

// Translates the fit's nonzero error code into a message that follows the general error. Codes
// other than 1 to 4, negative ones included, end in the default branch.
void SlewEstimator::reportFitFailure(int errorCode, int nrOfSegments) const
{
    switch (errorCode) {
    case 1:
        reportInfo("Invalid spacecraft to Sun direction", 0.0);
        break;
    case 2:
        reportInfo("Wrong number of segments for slew fitting", 0.0);
        break;
    case 3:
        reportInfo("Singularity in attitude when converting into Euler angles", 0.0);
        break;
    case 4:
        reportInfo("Error during slew attitude fitting", 0.0);
        // The three-segment fit needs switch times inside the slew, and none are given.
        if (nrOfSegments == ConfigDefinitions::SF_3SEGMENT) {
            reportInfo("Three-segment slews need switch times, none are defined", 0.0);
        }
        break;
    default:
        reportInfo("Reason unknown (error flag out of known range)", 0.0);
        break;
    }
}

} // namespace orvo
