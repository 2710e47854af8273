// The reference axes of a phase angle (the rotation about the boresight): power optimised,
// aligned axes, fixed power optimised and FLIP; the track target direction; moving a derived
// phase angle into the nominal one; the Sun-tracking fix-roll data. The FLIP POWER OPTIMISED
// phase angle and its yaw profiles are in BlockDefinitionFlipProfile.cpp.
#include "BlockDefinition.h"

#include <cmath>
#include <utility>

#include "ConfigHandler.h"
#include "EnvironmentHandler.h"
#include "MathUtils.h"
#include "ModuleRegistryIF.h"

namespace orvo {

namespace {


// The turn of the solar-array direction about the boresight before and after a flip, by flip
// type; false for a type that is not one.
bool flipAngles(BlockDefinition::FlipType_e flipType, double& before, double& after)
{
    // The sign of 180 matters although both signs end in the same orientation: it sets the way
    // round. PY_POS runs from 0 down to -180 and PY_NEG from 0 up to 180, so getFlipAxes() turns
    // through opposite sides.
    switch (flipType) {
    case BlockDefinition::PY_POS:
        before = 0.0;
        after = -180.0;
        return true;
    case BlockDefinition::PY_NEG:
        before = 0.0;
        after = 180.0;
        return true;
    // The MY types start half a turn away and end at 0. MY_POS runs from 180 down to 0, the same
    // sense as PY_POS, and MY_NEG from -180 up to 0, the same sense as PY_NEG.
    case BlockDefinition::MY_POS:
        before = 180.0;
        after = 0.0;
        return true;
    case BlockDefinition::MY_NEG:
        before = -180.0;
        after = 0.0;
        return true;
    // before and after are not written here, so the caller must not use them when false comes
    // back.
    default:
        return false;
    }
}

} // namespace

// Chooses the method for the phase angle type and returns a pair of reference axes: scRef in the
// spacecraft and inRef in inertial space. Together with the boresight and target pair they fix the
// rotation about the boresight. The derived flag selects which unreachable flag is used, not which
// phase angle is read.
bool BlockDefinition::getPhaseAngleAxes(double t, double refTime, const double (&bore)[3], const double (&target)[3],
                                        const PhaseAngle_s& phaseAngle, bool derived, double (&scRef)[3],
                                        double (&inRef)[3])
{
    // A run of unreachable evaluations warns once: a set flag suppresses the warning of this call.
    const bool suppress = m_phaseAnglePowOptUnreachable || m_derPhaAngPowOptUnreachable;
    // Cleared here and set again by noteUnreachable() if the angle still cannot be reached. For
    // one kind of phase angle, three unreachable evaluations in a row warn at the first only; a
    // reachable one ends the run, and the next unreachable one warns anew.
    if (suppress) {
        (derived ? m_derPhaAngPowOptUnreachable : m_phaseAnglePowOptUnreachable) = false;
    }
    bool computed = false;
    switch (phaseAngle.type) {
    case POWER_OPTIMISED:
        computed = getPowerOptimisedAxes(t, bore, target, phaseAngle.sunAngle, phaseAngle.yDirFlag, derived, suppress,
                                         scRef, inRef);
        break;
    case ALIGN_SC_AXIS:
        computed = getAlignAxes(t, target, phaseAngle, scRef, inRef);
        break;
    case FIXED_PO:
        computed = getFixedPowOptAxes(refTime, phaseAngle.deltaTime, scRef, inRef);
        break;
    case FLIP:
        computed = getFlipAxes(t, refTime, bore, phaseAngle, scRef, inRef);
        break;
    case FLIP_PO:
        computed = getFlipPowOptAxes(t, refTime, bore, target, phaseAngle, derived, suppress, scRef, inRef);
        break;
    default:
        reportFatal("Unsupported phase angle condition for attitude generation", 0.0);
        return false;
    }
    // The axes are checked only after a successful computation, as a failed one may have left them
    // unwritten.
    return computed && checkReferenceAxes(bore, target, scRef, inRef);
}

// A reference axis along its main axis says nothing about the rotation around it, so the attitude
// would be undetermined. The comparisons are written as a negated "greater than", which also
// rejects an angle that is not a number.
bool BlockDefinition::checkReferenceAxes(const double (&bore)[3], const double (&target)[3], const double (&scRef)[3],
                                         const double (&inRef)[3]) const
{
    // Only exact alignment fails; an anti-parallel axis passes.
    if (!(MathUtils::computeAngle(bore, scRef) > 0.0)) {
        reportError("Invalid spacecraft reference axis for phase angle aligned with boresight axis", 0.0);
        return false;
    }
    if (!(MathUtils::computeAngle(target, inRef) > 0.0)) {
        reportError("Invalid inertial reference axis for phase angle aligned with target axis", 0.0);
        return false;
    }
    return true;
}

// Pairs the solar-array direction with the Sun direction after turning the latter about the
// target. Aligning the two then gives the array the wanted angle to the Sun.
bool BlockDefinition::getPowerOptimisedAxes(double t, const double (&bore)[3], const double (&target)[3],
                                            double sunAngle, bool yDir, bool derived, bool suppress,
                                            double (&scRef)[3], double (&inRef)[3])
{
    double sunDir[3];
    double angle = 0.0;
    bool reachable = true;
    if (!getNadirPOAxes(t, bore, target, sunAngle, yDir, scRef, sunDir, angle, reachable)) {
        return false;
    }
    // An unreachable Sun angle is not a failure: the call goes on with the closest turn and still
    // returns true.
    if (!reachable) {
        noteUnreachable(t, derived, suppress);
    }
    MathUtils::rotateVector(sunDir, target, angle, inRef);
    return true;
}

// Sets the flag even when the warning is suppressed; otherwise every second evaluation of an
// unreachable run would warn again.
void BlockDefinition::noteUnreachable(double t, bool derived, bool suppress)
{
    (derived ? m_derPhaAngPowOptUnreachable : m_phaseAnglePowOptUnreachable) = true;
    if (!suppress) {
        reportWarning("Impossible to reach power optimised for given angle w.r.t. Sun", 0.0);
        reportInfo("Closest phase angle possible will be used for pointing block", this, t);
    }
}

// Works on the spherical triangle of target, Sun and solar array. The boresight lies on the
// target, so the array is boreAngle away from it and the Sun targetAngle; the result is the angle
// at the target for which the array and the Sun are sunAngle apart.
bool BlockDefinition::getNadirPOAxes(double t, const double* bore, const double* target, double sunAngle, bool yDir,
                                     double (&saDir)[3], double (&sunDir)[3], double& angle, bool& reachable)
{
    if (!getSolarArrayDirection(saDir)) {
        return false;
    }
    const double boreAngle = MathUtils::computeAngle(bore, saDir);
    // The sine of this angle is a divisor below, and an array along the boresight would not move
    // when the spacecraft turns about it.
    if (!(boreAngle > 0.0)) {
        reportError("Invalid boresight direction aligned with Solar Array axis", 0.0);
        return false;
    }
    double sun[3];
    double position[3];
    if (!getEnvObjectPosition(&EnvironmentHandler::getSunObjectId, t,
                              "Getting Sun object for POWER OPTIMISED phase angle condition",
                              "Getting Sun position for POWER OPTIMISED phase angle condition", sun) ||
        !getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, t,
                              "Getting spacecraft object for POWER OPTIMISED phase angle condition",
                              "Getting spacecraft position for POWER OPTIMISED phase angle condition", position)) {
        return false;
    }
    MathUtils::directionVector(position, sun, sunDir);
    const double targetAngle = MathUtils::computeAngle(target, sunDir);
    // For the same reason the Sun must not lie along the target: its sine is the other divisor,
    // and turning it about the target would change nothing.
    if (!(targetAngle > 0.0)) {
        reportError("Invalid target direction aligned with Sun direction", 0.0);
        return false;
    }
    // The cosine of the turn of the Sun direction about the target that gives the solar array
    // the Sun angle; the closest turn when none does.
    double cosine = (std::cos(sunAngle * MathUtils::DEG_TO_RAD) -
                     std::cos(boreAngle * MathUtils::DEG_TO_RAD) * std::cos(targetAngle * MathUtils::DEG_TO_RAD)) /
                    (std::sin(boreAngle * MathUtils::DEG_TO_RAD) * std::sin(targetAngle * MathUtils::DEG_TO_RAD));
    // A cosine beyond 1 means that no turn gives the angle. With the array at 90 degrees, the Sun
    // at 30 degrees and sunAngle 0, the quotient is 1 / 0.5 = 2. It is cut to 1, the turn is 0 and
    // the array stays 60 degrees from the Sun.
    reachable = std::fabs(cosine) <= 1.0;
    if (!reachable) {
        cosine = cosine > 1.0 ? 1.0 : -1.0;
    }
    angle = std::acos(cosine) * MathUtils::RAD_TO_DEG;
    // The arc cosine yields 0 to 180 degrees, but the mirrored turn gives the same Sun angle. yDir
    // picks between the two: a result of 90 stays 90 when it is set and becomes -90 when it is
    // not.
    if (!yDir) {
        angle = -angle;
    }
    return true;
}

// Needs both axes of the phase angle to be set, as they are dereferenced without a test. The
// spacecraft axis is used as it is; the align angle is applied on the inertial side, as a turn
// about the target.
bool BlockDefinition::getAlignAxes(double t, const double (&target)[3], const PhaseAngle_s& phaseAngle,
                                   double (&scRef)[3], double (&inRef)[3])
{
    double inertial[3];
    if (!withContext(phaseAngle.spacecraftAxis->getDirection(t, scRef),
                     "Getting spacecraft reference direction for ALIGN phase angle condition") ||
        !withContext(phaseAngle.inertialAxis->getDirection(t, inertial),
                     "Getting inertial reference direction for ALIGN phase angle condition")) {
        return false;
    }
    // The inversion changes just the sense of the turn: an align angle of 30 becomes -30, and the
    // stored angle is not modified.
    const double angle = phaseAngle.alignAxisInverted ? -phaseAngle.alignAngle : phaseAngle.alignAngle;
    MathUtils::rotateVector(inertial, target, angle, inRef);
    return true;
}

// Takes no current time: the geometry is evaluated at the reference time plus deltaTime, so the
// axes stay the same throughout the block.
bool BlockDefinition::getFixedPowOptAxes(double refTime, double deltaTime, double (&scRef)[3], double (&inRef)[3])
{
    // A reference time of 0.0 stands for "none", the same convention as in getRelativeRefTime().
    // The times must therefore be made absolute before this call.
    if (refTime == 0.0) {
        return refuse("No reference time defined for FIXED POWER OPTIMISED phase angle",
                      "Getting reference axes for attitude generation");
    }
    if (!getSolarArrayDirection(scRef)) {
        return false;
    }
    // The solar array lines up with the normal of the spacecraft, target-body and Sun plane of
    // the reference time.
    const double time = refTime + deltaTime;
    double sun[3];
    double body[3];
    double position[3];
    // The three positions must belong to the same instant. The chain stops at the first failure,
    // and each lookup carries its own texts so that the report names the object concerned.
    if (!getEnvObjectPosition(&EnvironmentHandler::getSunObjectId, time,
                              "Getting Sun object for FIXED POWER OPTIMISED phase angle condition",
                              "Getting Sun position for FIXED POWER OPTIMISED phase angle condition", sun) ||
        !getEnvObjectPosition(&EnvironmentHandler::getTargetObjectId, time,
                              "Getting target object for FIXED POWER OPTIMISED phase angle condition",
                              "Getting target position for FIXED POWER OPTIMISED phase angle condition", body) ||
        !getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, time,
                              "Getting Spacecraft object for FIXED POWER OPTIMISED phase angle condition",
                              "Getting spacecraft position for FIXED POWER OPTIMISED phase angle condition",
                              position)) {
        return false;
    }
    double toBody[3];
    double toSun[3];
    MathUtils::directionVector(position, body, toBody);
    MathUtils::directionVector(position, sun, toSun);
    // Parallel directions span no plane; their cross product would be zero and could not be
    // normalised below.
    if (!(MathUtils::computeAngle(toBody, toSun) > 0.0)) {
        reportError("Invalid direction to target aligned with Sun direction", 0.0);
        return false;
    }
    // The order of the factors decides which of the two opposite normals is used. Swapping them
    // would reverse inRef and turn the spacecraft half a turn about its boresight.
    MathUtils::crossProduct(toBody, toSun, inRef);
    MathUtils::normaliseVector(inRef);
    return true;
}

// The flip is made on the spacecraft side: scRef turns about the boresight with time while inRef
// follows the orbit normal, so aligning the two makes the spacecraft itself turn.
bool BlockDefinition::getFlipAxes(double t, double refTime, const double (&bore)[3], const PhaseAngle_s& phaseAngle,
                                  double (&scRef)[3], double (&inRef)[3])
{
    if (refTime == 0.0) {
        return refuse("No reference time defined for FLIP phase angle", "Getting reference axes for attitude generation");
    }
    double solarArray[3];
    if (!getSolarArrayDirection(solarArray)) {
        return false;
    }
    // The comparison is exact, with no tolerance. Axes along two different coordinate axes give
    // exactly zero and pass; a slight tilt is refused.
    if (MathUtils::dotProduct(bore, solarArray) != 0.0) {
        reportError("Invalid boresight direction not orthogonal to Solar Array axis", 0.0);
        return false;
    }
    double before = 0.0;
    double after = 0.0;
    if (!flipAngles(phaseAngle.flipType, before, after)) {
        reportFatal("Unsupported flip type for attitude generation", 0.0);
        return false;
    }
    // A smooth turn of the solar array about the boresight over the flip duration.
    const double dt = t - refTime;
    double angle = after;
    // At or before the reference time the flip has not begun. Since later times have dt above 0, a
    // duration of 0 goes straight to the final angle and never reaches the division below.
    if (dt <= 0.0) {
        angle = before;
    } else if (!(dt > phaseAngle.flipDuration)) {
        const double x = dt / phaseAngle.flipDuration;
        // The weight rises from 0 to 1 with zero rate at both ends, so the turn starts and stops
        // without a jump in speed. For PY_POS with a duration of 600 and dt of 150, x is 0.25, the
        // weight 0.15625 and the angle -28.125; at half time it is -90.
        angle = before + (after - before) * (3.0 - 2.0 * x) * x * x;
    }
    MathUtils::rotateVector(solarArray, bore, angle, scRef);
    // The orbit normal.
    int spacecraftId = -1;
    double position[3];
    double velocity[3];
    if (!getEnvObject(&EnvironmentHandler::getSpacecraftObjectId, "Getting Spacecraft object for FLIP phase angle condition",
                      spacecraftId) ||
        !withContext(m_environmentHandler->getObjectPosition(t, spacecraftId, position),
                     "Getting spacecraft position for FLIP phase angle condition") ||
        !withContext(m_environmentHandler->getObjectVelocity(t, spacecraftId, velocity),
                     "Getting spacecraft velocity for FLIP phase angle condition")) {
        return false;
    }
    // Position times velocity, in this order, points along the orbital angular momentum; the
    // reversed order would flip the reference to the other side of the orbit plane.
    MathUtils::crossProduct(position, velocity, inRef);
    MathUtils::normaliseVector(inRef);
    return true;
}

// Gives the direction from the spacecraft to the target stored by setTrackPointing(), both taken
// at time t. The steps are chained, so a failure ends the call before dir is computed.
bool BlockDefinition::getTargetDirection(double t, double (&dir)[3])
{
    if (!m_trackTarget) {
        return refuse("Cannot get track target direction", "Track target has not been defined");
    }
    int spacecraftId = -1;
    double position[3];
    double target[3];
    return m_environmentHandler->getSpacecraftObjectId(spacecraftId) &&
           m_environmentHandler->getObjectPosition(t, spacecraftId, position) &&
           m_trackTarget->getPosition(t, target) &&
           directionToPoint(position, target, "Invalid track target position identical to spacecraft position", dir);
}

// Reads the configuration on each call and keeps no copy. An absent configuration handler and an
// absent parameter are treated alike, as a fatal error, because the axes above cannot be built
// without this direction.
bool BlockDefinition::getSolarArrayDirection(double (&direction)[3]) const
{
    const ConfigHandler* config = m_moduleRegistry->getConfigHandler();
    const ConfigDefinitions::ParameterValue_s* value =
        config != nullptr ? config->getParameterValue(ConfigDefinitions::PID_AG_SOLARARRAYSDIR) : nullptr;
    if (value == nullptr) {
        reportFatal("Cannot get configuration parameter AG_SOLARARRAYSDIR", 0.0);
        return false;
    }
    MathUtils::directionVector(value->value.vec3Value, direction);
    return true;
}

// Makes the derived phase angle the nominal one, replacing what was there. Nothing happens when
// there is no derived phase angle, or when the block has offsets, in which case the two stay
// separate.
void BlockDefinition::rationalisePhaseAngles()
{
    if (m_derivedPhaseAngle.type == UNDEFINED_ANGLE || m_offsetType != NONE) {
        return;
    }
    // The nominal phase angle gives up its axes and flips before it is overwritten.
    cleanupPhaseAngleAxis(m_phaseAngle);
    cleanupFlips(m_phaseAngle);
    copyPhaseAngle(m_derivedPhaseAngle, m_phaseAngle);
    // The input flags travel with the data, so the nominal phase angle counts as input exactly
    // when the derived one did. They must be copied before the derived flags are cleared below.
    m_inputFlags.phaseAngleInInput = m_inputFlags.derivedPhaseAngleInInput;
    m_inputFlags.alignAngleInInput = m_inputFlags.derivedAlignAngleInInput;
    // Must follow the copy above, since it discards the source.
    m_derivedPhaseAngle = PhaseAngle_s();
    m_inputFlags.derivedPhaseAngleInInput = false;
    m_inputFlags.derivedAlignAngleInInput = false;
    resetIsEvaluated();
}

// Reads the separately kept fix-roll phase angle without evaluating the block, unlike the phase
// angle getters in the pointing code. The outputs are written only after the type and both axes
// have been checked.
bool BlockDefinition::getSunTrackingFixRoll(DirectionDefinition& spacecraftAxis, DirectionDefinition& inertialAxis,
                                            double& alignAngle, double& deltaTime, TimeRef_e& timeRef,
                                            double& refValue, RefType_e& refType)
{
    static const char* CONTEXT = "Cannot get phase angle align SC axis parameters";
    if (m_fixRollPhaseAngle.type != ALIGN_SC_AXIS) {
        return refuse(CONTEXT, "Phase angle type is not ALIGN_SC_AXIS");
    }
    // The plain pointers are borrowed for the null test alone. The order of the list decides the
    // report: if both axes are missing, the spacecraft axis is named and the loop ends there.
    for (const auto& axis : {std::make_pair(m_fixRollPhaseAngle.spacecraftAxis.get(),
                                            "Internal spacecraft axis data has not been defined"),
                             std::make_pair(m_fixRollPhaseAngle.inertialAxis.get(),
                                            "Internal inertial axis data has not been defined")}) {
        if (axis.first == nullptr) {
            reportFatal(CONTEXT, 0.0);
            reportInfo(axis.second, 0.0);
            return false;
        }
    }
    spacecraftAxis = *m_fixRollPhaseAngle.spacecraftAxis;
    inertialAxis = *m_fixRollPhaseAngle.inertialAxis;
    alignAngle = m_fixRollPhaseAngle.alignAngle;
    // These values are kept beside the phase angle structure, not in it. refValue has to be read
    // together with timeRef and refType, so the caller needs all of them.
    deltaTime = m_fixRollDeltaTime;
    timeRef = m_fixRollTimeRef;
    refValue = m_fixRollRefValue;
    refType = m_fixRollRefType;
    return true;
}

} // namespace orvo
