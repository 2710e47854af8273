// The inertial attitude of a block at a time: a CAPTURE block takes the attitude of the block
// it captures; any other block points its boresight at the target of its pointing mode, turns
// about it until the phase angle's reference axes line up, applies its offset rotation and,
// when it has one, re-aligns the roll with its derived phase angle.
#include "BlockDefinition.h"

#include "EnvironmentHandler.h"
#include "MathUtils.h"

namespace orvo {

namespace {


// The ecliptic pole for an obliquity of 23.439281 degrees, in inertial axes.
const double MEAN_ECLIPTIC_POLE[3] = {0.0, -0.397776994021848, 0.9174821322657694};

// The names of the pointing modes with phase angles in the context messages, by mode.
const char* const PHASE_ANGLE_MODE_NAMES[] = {
    "", "INERTIAL", "TRACK", "GROUND_TRACK", "LIMB", "VELOCITY", "SPECULAR", "TERMINATOR", "ILLUMINATED POINT",
};

// Object, position and surface point messages and the Error for a point at the spacecraft.
const char* const SPECULAR_TEXTS[4] = {
    "Getting Spacecraft object for SPECULAR pointing mode",
    "Getting spacecraft position for SPECULAR pointing mode",
    "Getting specular target position for SPECULAR pointing mode",
    "Invalid specular target position identical to spacecraft position",
};
// The order of the four texts is fixed, because getSurfacePointTarget picks them by index: 0 for
// the spacecraft object, 1 for its position, 2 for the surface point and 3 for a point that
// coincides with the spacecraft.
const char* const TERMINATOR_TEXTS[4] = {
    "Getting Spacecraft object for TERMINATOR pointing mode",
    "Getting spacecraft position for TERMINATOR pointing mode",
    "Getting terminator target position for TERMINATOR pointing mode",
    "Invalid terminator target position identical to spacecraft position",
};

} // namespace

// Writes the attitude at time t to q. The matrix built on the way turns spacecraft vectors into
// inertial ones, and the quaternion is made from it only after every step has succeeded, so q
// keeps its old value when the result is false. The order is fixed: alignment first, then offsets,
// then the derived phase angle, since each step works on the attitude left by the one before.
bool BlockDefinition::getAttitudeInert(double t, double (&q)[4], ReferenceTime_s refTimes, TimeTrange_s timeRange)
{
    // Both calls must succeed before anything else, because the mode, the boresight and the other
    // members read below are used without further checks.
    if (!resolveReference() || !evaluateDefinition()) {
        return false;
    }
    // A capture needs only t and the time range; the reference times passed in are not used, as
    // getCaptureAttitude asks the captured block for its own.
    if (m_pointingMode == CAPTURE) {
        return getCaptureAttitude(t, q, timeRange);
    }
    double bore[3];
    if (!withContext(m_boresight->getDirection(t, bore), "Getting boresight direction for attitude generation")) {
        return false;
    }
    // A NaN reference time counts as given.
    const double tT = refTimes.targetRefTime != 0.0 ? refTimes.targetRefTime : t;
    // The target and inRef are inertial vectors, while scRef is in spacecraft axes like the
    // boresight. alignmentMatrix relies on this split.
    double target[3];
    double scRef[3];
    double inRef[3];
    if (!getPointingAxes(t, tT, refTimes.phaseAngleRefTime, bore, target, scRef, inRef)) {
        return false;
    }
    double attitude[3][3];
    alignmentMatrix(bore, scRef, target, inRef, attitude);
    // The offsets must come before the derived phase angle, which reads the direction the
    // boresight has after them.
    if (!applyOffsets(t, refTimes.compositeRefTime, bore, attitude)) {
        return false;
    }
    // UNDEFINED_ANGLE marks a block without a derived phase angle; its roll then stays as the
    // phase angle and the offsets left it.
    if (m_derivedPhaseAngle.type != UNDEFINED_ANGLE &&
        !applyDerivedPhaseAngle(t, refTimes.derPhaAngRefTime, bore, attitude)) {
        return false;
    }
    MathUtils::matrixToQ(attitude, q);
    return true;
}

// Takes the attitude by calling getAttitudeInert on the captured block, so a captured block that
// is itself a capture is followed in turn. An absolute capture always asks for m_captureTime,
// which holds the attitude fixed as far as time is concerned; a relative one asks for a time that
// moves with t.
bool BlockDefinition::getCaptureAttitude(double t, double (&q)[4], const TimeTrange_s& timeRange)
{
    if (m_captureBlock == nullptr) {
        reportError("Missing reference block definition for capture pointing", 0.0);
        return false;
    }
    // getAttitudeInert repeats these two calls on the captured block, but getRelativeRefTime is
    // called on it earlier and so they are made here first.
    if (!withContext(m_captureBlock->resolveReference(), "Resolving reference block definition for capture pointing") ||
        !withContext(m_captureBlock->evaluateDefinition(),
                     "Evaluating reference block definition for capture pointing")) {
        return false;
    }
    // A relative capture follows the captured block from the capture time on and stops at the
    // end of the entry.
    double captureAt = m_captureTime;
    if (!m_captureTimeIsAbsolute) {
        captureAt = t;
        // A start time of zero counts as not given, and t is then used unchanged. Otherwise the
        // time elapsed since the start is added to the capture time: with a start of 500, a
        // capture time of 1000 and t at 560, captureAt is 1060.
        if (timeRange.startTime != 0.0) {
            captureAt = t - timeRange.startTime + m_captureTime;
        }
        // The end itself is included. With a start of 500, an end of 600 and a capture time of
        // 1000, each t from 600 on gives 1100, so the attitude no longer moves.
        if (timeRange.endTime != 0.0 && t >= timeRange.endTime) {
            captureAt = timeRange.endTime - timeRange.startTime + m_captureTime;
        }
    }
    ReferenceTime_s refTimes;
    // The reference times are looked up for m_captureTime and not for captureAt, so they stay the
    // same while a relative capture advances. The && makes sure they are filled in before the
    // attitude call uses them. The default time range keeps this entry's limits from being applied
    // again inside the captured block.
    return withContext(m_captureBlock->getRelativeRefTime(m_captureTime, refTimes) &&
                           m_captureBlock->getAttitudeInert(captureAt, q, refTimes, TimeTrange_s()),
                       "Getting attitude from reference block definition at capture time");
}

// Supplies the two pairs of directions the alignment needs: boresight with scRef, and target with
// inRef. Targets are found at tT, but the phase angle is evaluated at t, so the roll can change
// while the target time is held fixed.
bool BlockDefinition::getPointingAxes(double t, double tT, double phaseAngleRefTime, const double (&bore)[3],
                                      double (&target)[3], double (&scRef)[3], double (&inRef)[3])
{
    // GSEP is taken out before the range check because it derives its reference axes itself and
    // does not use m_phaseAngle.
    if (m_pointingMode == GSEP) {
        return getGsepAxes(tT, bore, target, scRef, inRef);
    }
    // The check also protects the lookup in PHASE_ANGLE_MODE_NAMES, which is indexed by the mode
    // and has entries from INERTIAL up to ILLUM_POINT.
    if (m_pointingMode < INERTIAL || m_pointingMode > ILLUM_POINT) {
        reportFatal("Unsupported pointing mode for attitude generation", 0.0);
        return false;
    }
    if (!getModeTarget(t, tT, target)) {
        return false;
    }
    // The target has to be known by now, as the phase angle is measured about it. The flag is
    // false here and true for the derived phase angle.
    if (!getPhaseAngleAxes(t, phaseAngleRefTime, bore, target, m_phaseAngle, false, scRef, inRef)) {
        reportInfo(std::string("Getting phase angle reference directions for ") +
                       PHASE_ANGLE_MODE_NAMES[m_pointingMode] + " pointing mode",
                   0.0);
        return false;
    }
    return true;
}

// Finds the inertial direction for the boresight. GROUND_TRACK is the one mode that needs t as
// well as tT; INERTIAL needs neither, and the others look only at tT.
bool BlockDefinition::getModeTarget(double t, double tT, double (&target)[3])
{
    switch (m_pointingMode) {
    case INERTIAL:
        return withContext(m_inertialTarget->getDirection(target), "Getting target direction for INERTIAL pointing mode");
    case TRACK:
        if (!getTargetDirection(tT, target)) {
            reportInfo("Getting track direction for TRACK pointing mode", this, tT);
            return false;
        }
        return true;
    case GROUND_TRACK:
        return getGroundTrackTarget(t, tT, target);
    case LIMB:
        return getLimbTarget(tT, target);
    case VELOCITY:
        return withContext(m_velocityTarget->getDirection(tT, target),
                           "Getting velocity direction for VELOCITY pointing mode");
    case SPECULAR:
        return getSurfacePointTarget(tT, *m_specularSurface, &SurfaceDefinition::getSpecularPoint, SPECULAR_TEXTS,
                                     target);
    case TERMINATOR:
        return getSurfacePointTarget(tT, *m_terminatorSurface, &SurfaceDefinition::getTerminatorPoint,
                                     TERMINATOR_TEXTS, target);
    // The range check in getPointingAxes leaves ILLUM_POINT for this branch.
    default:
        return getIllumPointTarget(tT, target);
    }
}

// Finds the direction to the ground target at tT, expresses it in the local orbital frame of that
// time and turns it back to inertial axes with the frame of t. The boresight so keeps its angle to
// the orbit while the spacecraft moves on. When tT equals t the two turns cancel and the direction
// is the plain one to the target.
bool BlockDefinition::getGroundTrackTarget(double t, double tT, double (&target)[3])
{
    int bodyId = -1;
    int spacecraftId = -1;
    double rotationRate[3];
    if (!getEnvObject(&EnvironmentHandler::getTargetObjectId, "Getting target body object for GROUND_TRACK pointing mode",
                      bodyId) ||
        !getEnvObject(&EnvironmentHandler::getSpacecraftObjectId,
                      "Getting Spacecraft object for GROUND_TRACK pointing mode", spacecraftId) ||
        !withContext(m_environmentHandler->getObjectRotationRate(tT, bodyId, rotationRate),
                     "Getting target rotation rate for GROUND_TRACK pointing mode")) {
        return false;
    }
    // The rate arrives in degrees and must be in radians before getGroundTrackFrame forms a
    // velocity from it by a cross product. The value taken at tT serves both frames.
    MathUtils::scaleVector(rotationRate, MathUtils::DEG_TO_RAD, rotationRate);
    double position[3];
    double frameAtRefTime[3][3];
    double groundTarget[3];
    double direction[3];
    if (!getGroundTrackFrame(tT, spacecraftId, rotationRate, position, frameAtRefTime) ||
        !withContext(m_groundTrackTarget->getPosition(tT, groundTarget),
                     "Getting target position for GROUND_TRACK pointing mode") ||
        !directionToPoint(position, groundTarget, "Invalid ground target position identical to spacecraft position",
                          direction)) {
        return false;
    }
    // The direction of the reference time, kept in the local orbital frame of time t.
    double local[3];
    // The transposed frame takes the inertial direction into local axes; multiplying by frameNow
    // below takes it out again.
    MathUtils::multiplyMTV(frameAtRefTime, direction, local);
    double frameNow[3][3];
    // This call overwrites position with the one at t, which is harmless only because the
    // direction from the old position has already been computed.
    if (!getGroundTrackFrame(t, spacecraftId, rotationRate, position, frameNow)) {
        return false;
    }
    MathUtils::multiplyMV(frameNow, local, target);
    return true;
}

// Builds the local orbital frame: the Z axis follows the spacecraft position and the X axis leans
// towards the velocity relative to the rotating body.
bool BlockDefinition::getGroundTrackFrame(double time, int spacecraftId, const double (&rotationRate)[3],
                                          double (&position)[3], double (&frame)[3][3])
{
    double velocity[3];
    if (!withContext(m_environmentHandler->getObjectPosition(time, spacecraftId, position),
                     "Getting spacecraft position for GROUND_TRACK pointing mode") ||
        !withContext(m_environmentHandler->getObjectVelocity(time, spacecraftId, velocity),
                     "Getting spacecraft velocity for GROUND_TRACK pointing mode")) {
        return false;
    }
    // The velocity relative to the rotating body.
    double carried[3];
    double relative[3];
    MathUtils::crossProduct(rotationRate, position, carried);
    // vecDiff subtracts its first argument from its second, giving velocity minus carried. For a
    // rate (0, 0, w), a position (r, 0, 0) and a velocity (0, v, 0), carried is (0, w*r, 0) and
    // relative is (0, v - w*r, 0).
    MathUtils::vecDiff(carried, velocity, relative);
    MathUtils::frameFromVectors(position, relative, frame);
    return true;
}

bool BlockDefinition::getLimbTarget(double tT, double (&target)[3])
{
    double position[3];
    double reference[3];
    double limbPoint[3];
    // The chain stops at the first failure, so later steps never read vectors that were not filled
    // in, and only the failing step adds its message.
    return getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, tT,
                                "Getting Spacecraft object for LIMB pointing mode",
                                "Getting spacecraft position for LIMB pointing mode", position) &&
           withContext(m_limbTarget->getDirection(tT, reference),
                       "Getting limb target reference direction for LIMB pointing mode") &&
           withContext(m_limbSurface->getLimbPoint(tT, position, reference, m_limbHeight, limbPoint, nullptr),
                       "Getting limb target position for LIMB pointing mode") &&
           directionToPoint(position, limbPoint, "Invalid limb target position identical to spacecraft position",
                            target);
}

// Shared by SPECULAR and TERMINATOR, which differ only in the surface, the method passed as
// pointOf and the texts. The surface point depends on the spacecraft position, so that is fetched
// first.
bool BlockDefinition::getSurfacePointTarget(double tT, SurfaceDefinition& surface,
                                            bool (SurfaceDefinition::*pointOf)(double, const double*, double*),
                                            const char* const (&texts)[4], double (&target)[3])
{
    double position[3];
    double point[3];
    return getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, tT, texts[0], texts[1], position) &&
           withContext((surface.*pointOf)(tT, position, point), texts[2]) &&
           directionToPoint(position, point, texts[3], target);
}

// Aims midway between the terminator and the limb on the Sun's side, both as seen from the
// spacecraft at tT.
bool BlockDefinition::getIllumPointTarget(double tT, double (&target)[3])
{
    double position[3];
    double terminator[3];
    double sun[3];
    if (!getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, tT,
                              "Getting Spacecraft object for ILLUMINATED POINT pointing mode",
                              "Getting spacecraft position for ILLUMINATED POINT pointing mode", position) ||
        !withContext(m_illumPointSurface->getTerminatorPoint(tT, position, terminator),
                     "Getting terminator position for ILLUMINATED POINT pointing mode") ||
        !getEnvObjectPosition(&EnvironmentHandler::getSunObjectId, tT,
                              "Getting Sun object for ILLUMINATED POINT pointing mode",
                              "Getting Sun position for ILLUMINATED POINT pointing mode", sun)) {
        return false;
    }
    // The Sun direction as seen from the surface's origin.
    const std::unique_ptr<PositionDefinition> origin = m_illumPointSurface->getOrigin();
    double originPosition[3];
    // A surface without an origin and an origin without a position fail alike, with the same
    // message.
    if (origin == nullptr || !origin->getPosition(tT, originPosition)) {
        reportInfo("Getting surface origin for ILLUMINATED POINT pointing mode", 0.0);
        return false;
    }
    double sunFromOrigin[3];
    double limb[3];
    MathUtils::vecDiff(originPosition, sun, sunFromOrigin);
    double toTerminator[3];
    double toLimb[3];
    // The Sun vector serves as the reference direction that selects the side of the limb, and the
    // height of 0.0 puts the point on the surface itself.
    if (!withContext(m_illumPointSurface->getLimbPoint(tT, position, sunFromOrigin, 0.0, limb, nullptr),
                     "Getting limb position for ILLUMINATED POINT pointing mode") ||
        !directionToPoint(position, terminator, "Invalid terminator position identical to spacecraft position",
                          toTerminator) ||
        !directionToPoint(position, limb, "Invalid illuminated limb position identical to spacecraft position",
                          toLimb)) {
        return false;
    }
    // The bisector of the directions to the terminator and to the Sun-side limb.
    for (int i = 0; i < 3; i++) {
        // The sum bisects the angle because both directions have the same length. For (1, 0, 0)
        // and (0, 1, 0) it is (1, 1, 0), which normalises to about (0.707, 0.707, 0).
        target[i] = toTerminator[i] + toLimb[i];
    }
    MathUtils::normaliseVector(target);
    return true;
}

// Points the boresight at the Sun or the Earth and uses the solar array direction as the
// spacecraft reference axis. The inertial reference is either the ecliptic pole or the normal of
// the plane through spacecraft, Sun and Earth.
bool BlockDefinition::getGsepAxes(double tT, const double (&bore)[3], double (&target)[3], double (&scRef)[3],
                                  double (&inRef)[3])
{
    double position[3];
    double sun[3];
    double earth[3];
    if (!getEnvObjectPosition(&EnvironmentHandler::getSpacecraftObjectId, tT,
                              "Getting Spacecraft object for GSEP pointing mode",
                              "Getting spacecraft position for GSEP pointing mode", position) ||
        !getEnvObjectPosition(&EnvironmentHandler::getSunObjectId, tT, "Getting Sun object for GSEP pointing mode",
                              "Getting Sun position for GSEP pointing mode", sun) ||
        !getEnvObjectPosition(&EnvironmentHandler::getEarthObjectId, tT, "Getting Earth object for GSEP pointing mode",
                              "Getting Earth position for GSEP pointing mode", earth)) {
        return false;
    }
    double sunDir[3];
    double earthDir[3];
    MathUtils::directionVector(position, sun, sunDir);
    MathUtils::directionVector(position, earth, earthDir);
    MathUtils::copyVect(m_gsepSunPointing ? sunDir : earthDir, target);
    if (!getSolarArrayDirection(scRef)) {
        return false;
    }
    // A reference axis along the boresight would leave the roll undefined. Writing the test as a
    // negated comparison also rejects a NaN angle.
    if (!(MathUtils::computeAngle(bore, scRef) > 0.0)) {
        reportError("Invalid reference axis for phase angle aligned with boresight axis", 0.0);
        return false;
    }
    if (m_gsepEcliptic) {
        MathUtils::copyVect(MEAN_ECLIPTIC_POLE, inRef);
    } else {
        // The order of the factors sets the sign of the normal: an Earth direction of (1, 0, 0)
        // and a Sun direction of (0, 1, 0) give (0, 0, 1). Normalising is needed because the
        // product shrinks as the two directions close up.
        MathUtils::crossProduct(earthDir, sunDir, inRef);
        MathUtils::normaliseVector(inRef);
    }
    // Reversing the axis rolls the spacecraft half a turn about the target.
    if (!m_gsepNorth) {
        MathUtils::scaleVector(inRef, -1.0, inRef);
    }
    if (!(MathUtils::computeAngle(target, inRef) > 0.0)) {
        reportError("Invalid reference axis for phase angle aligned with target axis", 0.0);
        return false;
    }
    return true;
}

// Only the raster, scan and custom offsets vary with t and use compositeRefTime; the fixed angles
// ignore both.
bool BlockDefinition::getOffsetAngles(double t, double compositeRefTime, double& x, double& y)
{
    switch (m_offsetType) {
    case NONE:
        x = 0.0;
        y = 0.0;
        return true;
    case FIXED:
        x = m_fixedXAngle;
        y = m_fixedYAngle;
        return true;
    case RASTER:
    case SCAN:
    case CUSTOM:
        return withContext(getCompositeAngles(t, compositeRefTime, x, y),
                           "Getting offset angles for attitude generation");
    }
    reportFatal("Unsupported offset type for attitude generation", 0.0);
    return false;
}

// Turns the boresight away from the target by the x and y angles, measured in a frame set by the
// boresight and the offset reference axis. The attitude is changed only once everything needed has
// been obtained.
bool BlockDefinition::applyOffsets(double t, double compositeRefTime, const double (&bore)[3],
                                   double (&attitude)[3][3])
{
    double x = 0.0;
    double y = 0.0;
    if (!getOffsetAngles(t, compositeRefTime, x, y)) {
        return false;
    }
    // With both angles exactly zero the offset axis is never asked for, so a block without offsets
    // does not depend on m_offsetRefAxis.
    if (x == 0.0 && y == 0.0) {
        return true;
    }
    double axis[3];
    EnvironmentIF::ReferenceFrame_e frame;
    if (!withContext(m_offsetRefAxis->getDirection(t, axis),
                     "Getting offset reference axis direction for attitude generation") ||
        !withContext(m_offsetRefAxis->getReferenceFrame(frame),
                     "Getting offset axis direction reference frame for attitude generation")) {
        return false;
    }
    double spacecraftAxis[3];
    // The rotation is built in spacecraft axes, so an inertial axis is first brought there with
    // the transposed attitude, as it stands before the offsets.
    if (frame == EnvironmentIF::INERTIAL) {
        MathUtils::multiplyMTV(attitude, axis, spacecraftAxis);
    } else if (frame == EnvironmentIF::SPACECRAFT) {
        MathUtils::copyVect(axis, spacecraftAxis);
    } else {
        reportFatal("Unsupported offset axis direction reference frame for attitude generation", 0.0);
        return false;
    }
    // The offset rotation in the frame whose Z is the boresight and whose X points towards the
    // offset reference axis: O = G A G-transposed, applied after the alignment.
    double axes[3][3];
    double rotation[3][3];
    double turned[3][3];
    double offset[3][3];
    double aligned[3][3];
    MathUtils::frameFromVectors(bore, spacecraftAxis, axes);
    // The angles change places and y changes sign: offsets of x = 2 and y = 3 are passed as (-3,
    // 2).
    MathUtils::frameFromAngles(-y, x, rotation);
    MathUtils::multiplyMM(axes, rotation, turned);
    MathUtils::multiplyMMT(turned, axes, offset);
    // The product is written to attitude, so its left factor is read from a copy. With the offset
    // on the right, a spacecraft vector is first turned by the offset and then by the alignment.
    MathUtils::copyMatrix(attitude, aligned);
    MathUtils::multiplyMM(aligned, offset, attitude);
    return true;
}

bool BlockDefinition::applyDerivedPhaseAngle(double t, double refTime, const double (&bore)[3],
                                             double (&attitude)[3][3])
{
    // The roll about the pointed boresight is replaced; where the offsets pointed it stays.
    double pointed[3];
    // Without offsets this is the original target direction; with them it is the shifted one.
    MathUtils::multiplyMV(attitude, bore, pointed);
    double scRef[3];
    double inRef[3];
    if (!withContext(getPhaseAngleAxes(t, refTime, bore, pointed, m_derivedPhaseAngle, true, scRef, inRef),
                     "Getting derived phase angle reference directions")) {
        return false;
    }
    // The old matrix is replaced as a whole, but since the boresight is aligned with the direction
    // it already had, only the roll differs.
    alignmentMatrix(bore, scRef, pointed, inRef, attitude);
    return true;
}

// Builds one frame from each pair and chains them: the transposed spacecraft frame takes a vector
// into common axes, the inertial frame takes it out. With bore (0, 0, 1), scRef (1, 0, 0), target
// (1, 0, 0) and inRef (0, 0, 1), the result takes bore to target and scRef to inRef. When the
// angles within the pairs differ, the boresight still matches exactly, and scRef ends up in the
// half-plane of inRef.
void BlockDefinition::alignmentMatrix(const double* bore, const double* scRef, const double* target,
                                      const double* inRef, double (&attitude)[3][3])
{
    double inertialFrame[3][3];
    double spacecraftFrame[3][3];
    MathUtils::frameFromVectors(target, inRef, inertialFrame);
    MathUtils::frameFromVectors(bore, scRef, spacecraftFrame);
    MathUtils::multiplyMMT(inertialFrame, spacecraftFrame, attitude);
}

// The method pointer lets one function serve the spacecraft, the Sun, the Earth and the target
// body.
bool BlockDefinition::getEnvObject(bool (EnvironmentHandler::*objectIdOf)(int&) const, const char* objectInfo,
                                   int& id) const
{
    return withContext((m_environmentHandler->*objectIdOf)(id), objectInfo);
}

bool BlockDefinition::getEnvObjectPosition(bool (EnvironmentHandler::*objectIdOf)(int&) const, double time,
                                           const char* objectInfo, const char* positionInfo,
                                           double (&position)[3]) const
{
    int id = -1;
    // The position is requested only if the id was found, so the initial -1 is not passed on after
    // a failed lookup.
    return getEnvObject(objectIdOf, objectInfo, id) &&
           withContext(m_environmentHandler->getObjectPosition(time, id, position), positionInfo);
}

bool BlockDefinition::directionToPoint(const double (&from)[3], const double (&to)[3], const char* identicalError,
                                       double (&direction)[3]) const
{
    // directionVector gives a value that is not positive when the points coincide and no direction
    // exists; the negated test treats NaN the same way.
    if (!(MathUtils::directionVector(from, to, direction) > 0.0)) {
        reportError(identicalError, 0.0);
        return false;
    }
    return true;
}

// Passes the result through and adds a message only on failure. The wrapped call has finished
// before this runs, so its own reports come first and the context follows from the innermost step
// outwards.
bool BlockDefinition::withContext(bool succeeded, const char* info) const
{
    if (!succeeded) {
        reportInfo(info, 0.0);
    }
    return succeeded;
}

} // namespace orvo
