// The block's pointing geometry: boresight, target reference time, pointing modes and their
// targets, the capture reference, the mission pointing mode, the offset reference axis and
// offsets, and the getters of the phase angles.
#include "BlockDefinition.h"

namespace orvo {

namespace {

// The Info of a pointing-mode getter whose mode matches but whose object is missing.
const char* MISSING_TARGET = "Internal target data has not been defined";
// Shared by the getters of the three modes whose data is just a surface. The limb getter holds a
// direction as well as a surface and reports MISSING_TARGET for either.
const char* MISSING_SURFACE = "Internal surface data has not been defined";

} // namespace

// The answer counts only when the call returns true. If resolveAndEvaluate() fails, defined keeps
// the caller's old value, so a false return must not be read as "no boresight".
bool BlockDefinition::getBoresightDefined(bool& defined)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    defined = m_boresight != nullptr;
    return true;
}

// Hands out a copy, so the caller can change it without touching the block. An absent boresight is
// a refusal here, whereas getBoresightDefined() answers the same state with true and defined set
// to false.
bool BlockDefinition::getBoresight(DirectionDefinition& boresight)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (!m_boresight) {
        return refuse("Cannot get boresight parameter", "Boresight has not been defined");
    }
    boresight = *m_boresight;
    return true;
}

// The direction is stored first and checked in place. A rejected call therefore leaves the block
// with no boresight at all; the previous one is not restored.
bool BlockDefinition::setBoresight(const DirectionDefinition& boresight, bool isDefault)
{
    resetBoresight();
    m_boresight = std::make_unique<DirectionDefinition>(boresight);
    EnvironmentIF::ReferenceFrame_e frame;
    if (!m_boresight->getReferenceFrame(frame)) {
        // The frame query has already failed at this point, so this adds the context to its
        // report. The half-accepted direction is then dropped before returning.
        reportInfo("When getting boresight reference frame", 0.0);
        resetBoresight();
        return false;
    }
    // The boresight is an axis of the spacecraft body, which the attitude later lines up with a
    // target. A direction in another frame could not play that part.
    if (frame != EnvironmentIF::SPACECRAFT) {
        refuse("Cannot set boresight direction", "Direction is not relative to the SPACECRAFT frame");
        resetBoresight();
        return false;
    }
    // Tells a boresight given in the input from a default one. With isDefault true the boresight
    // is defined but the flag stays false, so the flag is no test for presence.
    m_inputFlags.boresightInInput = !isDefault;
    // Needed after the change so that the next getter evaluates the block again instead of
    // answering from results of the old boresight.
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetBoresight()
{
    m_boresight.reset();
    m_inputFlags.boresightInInput = false;
    resetIsEvaluated();
    return true;
}

// Compares with the stored boresight directly, without evaluating the block first. False covers
// both "different" and "could not compare"; only the second case leaves a report, so a caller that
// must tell them apart cannot do it from the return value.
bool BlockDefinition::checkBoresight(DirectionDefinition& direction)
{
    if (!m_boresight) {
        reportError("No boresight available in block", 0.0);
        return false;
    }
    bool equal = false;
    if (!m_boresight->checkIfEqual(direction, equal)) {
        reportInfo("When checking current boresight", 0.0);
        return false;
    }
    return equal;
}

bool BlockDefinition::getHasTargetRef(bool& has) { return getBlockFlag(m_hasTargetRefTime, has); }

// Presence is decided by the flag and not by the value, because 0.0 is also what
// resetTargetRefTime() leaves behind.
bool BlockDefinition::getTargetRefTime(double& time)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (!m_hasTargetRefTime) {
        reportError("Pointing block has not target reference time", 0.0);
        return false;
    }
    time = m_targetRefTime;
    return true;
}

// The time is stored relative to the block entry; getRelativeRefTime() adds the entry time to it
// later. Passing an absolute time here would count the entry time twice.
bool BlockDefinition::setTargetRefTime(double time)
{
    m_hasTargetRefTime = true;
    m_targetRefTime = time;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetTargetRefTime()
{
    m_hasTargetRefTime = false;
    m_targetRefTime = 0.0;
    resetIsEvaluated();
    return true;
}

// Turns the block's stored relative times into absolute ones in refTimes. With an entry time of
// 1000 and a target reference time of 60, targetRefTime becomes 1060. Kinds the block does not
// have are left as the caller passed them.
bool BlockDefinition::getRelativeRefTime(double entryTime, ReferenceTime_s& refTimes)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    // The last member is a reference into refTimes, so the loop below writes to the caller's
    // structure through the table. This is also why the assignment compiles although the table is
    // const.
    const struct {
        bool has;
        double relative;
        double& absolute;
    } kinds[] = {
        {m_hasTargetRefTime, m_targetRefTime, refTimes.targetRefTime},
        {m_isComposite, m_compositeRefTime, refTimes.compositeRefTime},
        {m_hasPhaseAngleRef, m_phaseAngleRefTime, refTimes.phaseAngleRefTime},
        {m_hasDerPhaAngRef, m_derPhaAngRefTime, refTimes.derPhaAngRefTime},
    };
    for (const auto& kind : kinds) {
        // Here 0.0 means "not set yet". A time the caller has already filled in wins: if
        // targetRefTime comes in as 500, it stays 500 whatever the entry time is.
        if (kind.has && kind.absolute == 0.0) {
            kind.absolute = entryTime + kind.relative;
        }
    }
    return true;
}

bool BlockDefinition::getPointingMode(PointingMode_e& mode)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    mode = m_pointingMode;
    return true;
}

// Goes further than refusePointingMode(): the target reference time and the input flag go too, so
// nothing of the former pointing request is left to influence a mode set later.
bool BlockDefinition::resetPointingMode()
{
    clearPointingModeData();
    m_pointingMode = UNDEFINED;
    resetTargetRefTime();
    m_inputFlags.pointingModeInInput = false;
    resetIsEvaluated();
    return true;
}

// Opens the mode setters below. The clearing must come before the setter stores its new objects,
// and the setter must then finish with acceptPointingMode() or refusePointingMode(), because the
// mode is already switched here.
void BlockDefinition::startPointingMode(PointingMode_e mode)
{
    clearPointingModeData();
    m_pointingMode = mode;
}

// The successful end of a mode setter. It returns true so that the setter can return its result
// directly, and it discards the earlier evaluation once the new mode and data are in place.
bool BlockDefinition::acceptPointingMode()
{
    m_inputFlags.pointingModeInInput = true;
    resetIsEvaluated();
    return true;
}

// The failed end of a mode setter. The block ends up with the mode UNDEFINED and does not fall
// back to the mode it had before the call, so callers that want to keep the old pointing must
// check the target beforehand.
bool BlockDefinition::refusePointingMode()
{
    clearPointingModeData();
    m_pointingMode = UNDEFINED;
    resetIsEvaluated();
    return false;
}

// The check reads the member and not the argument, so the copy has to be stored before
// checkInertialTarget() is called.
bool BlockDefinition::setInertialPointing(const DirectionDefinition& target)
{
    startPointingMode(INERTIAL);
    m_inertialTarget = std::make_unique<DirectionDefinition>(target);
    return checkInertialTarget() ? acceptPointingMode() : refusePointingMode();
}

// Expects m_inertialTarget to be set, as it dereferences it without a test. It only judges and
// reports; undoing the setting is left to the caller through refusePointingMode().
bool BlockDefinition::checkInertialTarget()
{
    static const char* CONTEXT = "Cannot set inertial target direction";
    EnvironmentIF::ReferenceFrame_e frame;
    if (!m_inertialTarget->getReferenceFrame(frame)) {
        reportInfo("When getting target direction reference frame", 0.0);
        return false;
    }
    if (frame != EnvironmentIF::INERTIAL) {
        return refuse(CONTEXT, "Target direction is not relative to the INERTIAL frame");
    }
    // The frame alone is not enough: a direction can be expressed in the inertial frame and still
    // change with time. Such a direction is refused for this mode.
    if (m_inertialTarget->getIsDynamic()) {
        return refuse(CONTEXT, "Target direction is dynamic instead of inertial");
    }
    return true;
}

// Takes the position as it is, with no check of its type, so this setter has no refusal path.
// getTargetDirection() later reads the stored target to point from the spacecraft towards it.
bool BlockDefinition::setTrackPointing(const PositionDefinition& target)
{
    startPointingMode(TRACK);
    m_trackTarget = std::make_unique<PositionDefinition>(target);
    return acceptPointingMode();
}

bool BlockDefinition::setGroundTrackPointing(const PositionDefinition& target)
{
    startPointingMode(GROUND_TRACK);
    m_groundTrackTarget = std::make_unique<PositionDefinition>(target);
    if (!checkGroundTrackTarget()) {
        return refusePointingMode();
    }
    // Set only after the target has passed its check, so a refused target is not marked as input
    // by this call.
    m_inputFlags.groundTrackTargetInInput = true;
    return acceptPointingMode();
}

// Expects m_groundTrackTarget to be set. A failed type query and an unsuitable type both give
// false, but with different reports.
bool BlockDefinition::checkGroundTrackTarget()
{
    PositionDefinition::PositionType_e type;
    if (!m_groundTrackTarget->getPositionType(type)) {
        reportInfo("When getting ground target position type", 0.0);
        return false;
    }
    // A ground target must be a landmark; both landmark types are accepted. Other position types,
    // which setTrackPointing() would take, are refused here.
    if (type != PositionDefinition::LANDMARK_XYZ && type != PositionDefinition::LANDMARK_SPH) {
        return refuse("Cannot set ground track target position", "Ground target position is not of type landmark");
    }
    return true;
}

// Limb pointing needs the direction, the surface and the height together, so they are stored as a
// unit. Only the direction is checked; the surface and the height are taken as given.
bool BlockDefinition::setLimbPointing(const DirectionDefinition& direction, double height,
                                      const SurfaceDefinition& surface)
{
    startPointingMode(LIMB);
    m_limbTarget = std::make_unique<DirectionDefinition>(direction);
    m_limbSurface = std::make_unique<SurfaceDefinition>(surface);
    m_limbHeight = height;
    return checkLimbDirection() ? acceptPointingMode() : refusePointingMode();
}

// Asks for the inertial frame only. Unlike checkInertialTarget(), it does not refuse a dynamic
// direction, so a limb direction may vary with time.
bool BlockDefinition::checkLimbDirection()
{
    EnvironmentIF::ReferenceFrame_e frame;
    if (!m_limbTarget->getReferenceFrame(frame)) {
        reportInfo("When getting target direction reference frame", 0.0);
        return false;
    }
    if (frame != EnvironmentIF::INERTIAL) {
        return refuse("Cannot set target direction", "Direction is not relative to the INERTIAL frame");
    }
    return true;
}

bool BlockDefinition::setVelocityPointing(const DirectionDefinition& target)
{
    startPointingMode(VELOCITY);
    m_velocityTarget = std::make_unique<DirectionDefinition>(target);
    return checkVelocityTarget() ? acceptPointingMode() : refusePointingMode();
}

// Accepts a direction only if it is built from an origin and a target and is marked as a
// derivative. The tests run in that order because the origin and target can be asked for only from
// a direction of that type.
bool BlockDefinition::checkVelocityTarget()
{
    static const char* CONTEXT = "Cannot set velocity pointing parameters";
    static const char* INFO = "When setting velocity pointing parameters";
    DirectionDefinition::DirectionType_e type;
    if (!m_velocityTarget->getDirectionType(type)) {
        reportInfo(INFO, 0.0);
        return false;
    }
    if (type != DirectionDefinition::ORIGIN_TARGET) {
        return refuse(CONTEXT, "Target direction not defined using ORIGIN and TARGET");
    }
    // These two positions just receive the output of getOriginTarget(); the check uses nothing but
    // isDerivative and discards them on return.
    PositionDefinition origin(m_moduleRegistry);
    PositionDefinition target(m_moduleRegistry);
    bool isDerivative = false;
    if (!m_velocityTarget->getOriginTarget(origin, target, isDerivative)) {
        reportInfo(INFO, 0.0);
        return false;
    }
    // The same origin and target can describe a plain direction as well as a derivative one, and
    // this flag is what separates them. The plain form is refused, as it belongs to other modes.
    if (!isDerivative) {
        reportError(CONTEXT, 0.0);
        return false;
    }
    return true;
}

// This setter and the terminator and illuminated-point setters below store the surface unchecked
// and cannot refuse it.
bool BlockDefinition::setSpecularPointing(const SurfaceDefinition& surface)
{
    startPointingMode(SPECULAR);
    m_specularSurface = std::make_unique<SurfaceDefinition>(surface);
    return acceptPointingMode();
}

bool BlockDefinition::setTerminatorPointing(const SurfaceDefinition& surface)
{
    startPointingMode(TERMINATOR);
    m_terminatorSurface = std::make_unique<SurfaceDefinition>(surface);
    return acceptPointingMode();
}

bool BlockDefinition::setIllumPointPointing(const SurfaceDefinition& surface)
{
    startPointingMode(ILLUM_POINT);
    m_illumPointSurface = std::make_unique<SurfaceDefinition>(surface);
    return acceptPointingMode();
}

// The common gate of the mode getters. It evaluates the block, then compares the mode, and lets
// the getter dereference its objects only when it returns true. The getters write their outputs
// after it, so these stay untouched on failure.
bool BlockDefinition::checkModeGetter(PointingMode_e mode, bool objectsPresent, const char* context,
                                      const char* modeInfo, const char* missingInfo)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (m_pointingMode != mode) {
        return refuse(context, modeInfo);
    }
    // Asking for the wrong mode is the caller's mistake and is merely refused. A matching mode
    // without its objects means that the block's own state is inconsistent, hence the fatal
    // report.
    if (!objectsPresent) {
        reportFatal(context, 0.0);
        reportInfo(missingInfo, 0.0);
        return false;
    }
    return true;
}

// Relies on the gate for the null check, which makes the dereference below valid. The caller
// receives a copy that stays usable after the block changes its mode.
bool BlockDefinition::getInertialPointing(DirectionDefinition& target)
{
    if (!checkModeGetter(INERTIAL, m_inertialTarget != nullptr, "Cannot get inertial pointing parameters",
                         "Pointing mode is not INERTIAL", MISSING_TARGET)) {
        return false;
    }
    target = *m_inertialTarget;
    return true;
}

bool BlockDefinition::getTrackPointing(PositionDefinition& target)
{
    if (!checkModeGetter(TRACK, m_trackTarget != nullptr, "Cannot get track pointing parameters",
                         "Pointing mode is not TRACK", MISSING_TARGET)) {
        return false;
    }
    target = *m_trackTarget;
    return true;
}

bool BlockDefinition::getGroundTrackPointing(PositionDefinition& target)
{
    if (!checkModeGetter(GROUND_TRACK, m_groundTrackTarget != nullptr, "Cannot get ground track pointing parameters",
                         "Pointing mode is not GROUND_TRACK", MISSING_TARGET)) {
        return false;
    }
    target = *m_groundTrackTarget;
    return true;
}

// Both objects must be present, since both are dereferenced below. The height is a plain number
// with no "missing" state of its own, so it takes no part in the test.
bool BlockDefinition::getLimbPointing(DirectionDefinition& direction, double& height, SurfaceDefinition& surface)
{
    if (!checkModeGetter(LIMB, m_limbTarget && m_limbSurface, "Cannot get limb pointing parameters",
                         "Pointing mode is not LIMB", MISSING_TARGET)) {
        return false;
    }
    direction = *m_limbTarget;
    height = m_limbHeight;
    surface = *m_limbSurface;
    return true;
}

bool BlockDefinition::getVelocityPointing(DirectionDefinition& target)
{
    if (!checkModeGetter(VELOCITY, m_velocityTarget != nullptr, "Cannot get velocity pointing parameters",
                         "Pointing mode is not VELOCITY", MISSING_TARGET)) {
        return false;
    }
    target = *m_velocityTarget;
    return true;
}

bool BlockDefinition::getSpecularPointing(SurfaceDefinition& surface)
{
    if (!checkModeGetter(SPECULAR, m_specularSurface != nullptr, "Cannot get specular pointing parameters",
                         "Pointing mode is not SPECULAR", MISSING_SURFACE)) {
        return false;
    }
    surface = *m_specularSurface;
    return true;
}

bool BlockDefinition::getTerminatorPointing(SurfaceDefinition& surface)
{
    if (!checkModeGetter(TERMINATOR, m_terminatorSurface != nullptr, "Cannot get terminator pointing parameters",
                         "Pointing mode is not TERMINATOR", MISSING_SURFACE)) {
        return false;
    }
    surface = *m_terminatorSurface;
    return true;
}

bool BlockDefinition::getIllumPointPointing(SurfaceDefinition& surface)
{
    if (!checkModeGetter(ILLUM_POINT, m_illumPointSurface != nullptr, "Cannot get illuminated point parameters",
                         "Pointing mode is not ILLUM_POINT", MISSING_SURFACE)) {
        return false;
    }
    surface = *m_illumPointSurface;
    return true;
}

// Capture data is two plain members with no object that could be missing, so presence is passed as
// true and the last text is never reported. The time can be interpreted only together with
// isAbsolute.
bool BlockDefinition::getCapturePointing(double& time, bool& isAbsolute)
{
    if (!checkModeGetter(CAPTURE, true, "Cannot get capture pointing parameters", "Pointing mode is not CAPTURE",
                         MISSING_TARGET)) {
        return false;
    }
    time = m_captureTime;
    isAbsolute = m_captureTimeIsAbsolute;
    return true;
}

// As for capture, there is no object to test, so true is passed. The three flags belong together
// and describe one GSEP setting.
bool BlockDefinition::getGSEPPointing(bool& sunPointing, bool& ecliptic, bool& north)
{
    if (!checkModeGetter(GSEP, true, "Cannot get GSEP pointing parameters", "Pointing mode is not GSEP",
                         MISSING_TARGET)) {
        return false;
    }
    sunPointing = m_gsepSunPointing;
    ecliptic = m_gsepEcliptic;
    north = m_gsepNorth;
    return true;
}

// Lets a caller ask about the mode without provoking a report. Calling getGSEPPointing() in
// another mode would log a refusal instead.
bool BlockDefinition::getIsGSEPPointing(bool& isGsep)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    isGsep = m_pointingMode == GSEP;
    return true;
}

// Stores a plain pointer and takes no ownership: the caller must keep the block alive for as long
// as it is referenced, or use setCaptureBlockPlaceholder(). A null block is a valid request that
// just removes the reference.
bool BlockDefinition::setCaptureBlockDef(BlockDefinition* block, const ReferenceTime_s* refTimes)
{
    // Reads the stored mode without evaluating the block. This refusal comes before anything is
    // cleared, whereas the refusals further down leave the block without a capture reference.
    if (m_pointingMode != CAPTURE) {
        return refuse("Cannot set capture block definition reference", "Pointing mode is not CAPTURE");
    }
    // Cleared before the new block is examined, so a rejected block does not leave the former
    // reference, or its times, in place.
    m_captureBlock = nullptr;
    m_captureRefTime = ReferenceTime_s();
    // refTimes is ignored here even if given, because reference times have no meaning without a
    // block.
    if (block == nullptr) {
        return true;
    }
    if (block->m_hasInternalSlews) {
        reportError("Referenced block for capture cannot have internal slews", 0.0);
        return false;
    }
    // This block is itself in CAPTURE mode at this point, so the test also stops a block from
    // referring to itself and keeps one capture block from leading to another.
    if (block->m_pointingMode == CAPTURE) {
        reportError("Referenced block for capture cannot be a capture block", 0.0);
        return false;
    }
    m_captureBlock = block;
    // Without refTimes the default values set above remain, so times from an earlier reference
    // cannot be mistaken for times of this one.
    if (refTimes != nullptr) {
        m_captureRefTime = *refTimes;
    }
    return true;
}

// The owning form of setCaptureBlockDef(): the shared pointer keeps alive the same object that
// m_captureBlock points to. A null placeholder removes the reference and succeeds.
bool BlockDefinition::setCaptureBlockPlaceholder(std::shared_ptr<BlockDefinition> placeholder,
                                                 const ReferenceTime_s* refTimes)
{
    m_capturePlaceholder.reset();
    // The argument itself still owns the block during this call, so the plain pointer is valid.
    // Ownership moves into the member only after the block has been accepted.
    if (!setCaptureBlockDef(placeholder.get(), refTimes)) {
        return false;
    }
    m_capturePlaceholder = std::move(placeholder);
    return true;
}

// Works in whatever mode the block is, unlike setCaptureBlockDef() with null. The plain pointer is
// cleared before the owner lets go, so it does not outlive the placeholder.
void BlockDefinition::resetCaptureBlockDef()
{
    m_captureBlock = nullptr;
    m_capturePlaceholder.reset();
    m_captureRefTime = ReferenceTime_s();
}

bool BlockDefinition::getMissionPointingMode(MissionPointingMode_e& mode)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    mode = m_missionPointingMode;
    return true;
}

// Stores the mode without checking its range; getMissionPointingModeAsStr() is prepared for values
// outside its table.
bool BlockDefinition::setMissionPointingMode(MissionPointingMode_e mode)
{
    m_missionPointingMode = mode;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetMissionPointingMode() { return setMissionPointingMode(MPM_GENERIC); }

// Reports the stored mode without evaluating the block, which is what allows it to be const. It
// may therefore differ from what getMissionPointingMode() returns after an evaluation.
std::string BlockDefinition::getMissionPointingModeAsStr() const
{
    // Indexed by the numeric value of the mode, so the seven texts must stay in the order of the
    // enumeration. A new mode needs its text here and, if added at the end, a new upper limit
    // below.
    static const char* TEXTS[] = {"Generic",
                                  "Sun Tracking",
                                  "Sun Tracking Fixroll",
                                  "Occultation",
                                  "Nadir Power Optimised",
                                  "Nadir Ground Track",
                                  "Nadir Yaw Suspension"};
    // A signed integer makes the lower bound meaningful: a stored value of -1 gives "Unknown"
    // instead of reading before the table.
    const int32_t mode = m_missionPointingMode;
    return mode >= 0 && mode <= MPM_NADIR_YAW_SUSPENSION ? TEXTS[mode] : "Unknown";
}

bool BlockDefinition::getOffsetRefAxisDefined(bool& defined)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    defined = m_offsetRefAxis != nullptr;
    return true;
}

bool BlockDefinition::getOffsetRefAxis(DirectionDefinition& axis)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (!m_offsetRefAxis) {
        return refuse("Cannot get offset reference axis parameter", "Offset reference axis has not been defined");
    }
    axis = *m_offsetRefAxis;
    return true;
}

// Stores the axis first and judges it afterwards, like setBoresight(), so a refused axis also
// removes the one held before. Here two frames are allowed: the axis may be fixed to the
// spacecraft or to inertial space.
bool BlockDefinition::setOffsetRefAxis(const DirectionDefinition& axis, bool isDefault)
{
    m_offsetRefAxis = std::make_unique<DirectionDefinition>(axis);
    EnvironmentIF::ReferenceFrame_e frame;
    bool accepted = false;
    if (!m_offsetRefAxis->getReferenceFrame(frame)) {
        reportInfo("When getting axis direction reference frame", 0.0);
    } else if (frame != EnvironmentIF::INERTIAL && frame != EnvironmentIF::SPACECRAFT) {
        refuse("Cannot set reference axis direction", "Direction is not relative to the SPACECRAFT nor INERTIAL frame");
    } else {
        accepted = true;
    }
    // The single point that undoes the setting, for a failed frame query as well as for a wrong
    // frame.
    if (!accepted) {
        m_offsetRefAxis.reset();
    }
    // True only for an accepted axis that is not a default. An accepted default leaves the axis
    // defined with the flag false, and a refusal clears a flag left by an earlier axis.
    m_inputFlags.offsetRefAxisInInput = accepted && !isDefault;
    resetIsEvaluated();
    return accepted;
}

bool BlockDefinition::resetOffsetRefAxis()
{
    m_offsetRefAxis.reset();
    m_inputFlags.offsetRefAxisInInput = false;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::getOffsetType(OffsetType_e& type)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    type = m_offsetType;
    return true;
}

// The old offset data is cleared before the new type and angles are written; in the opposite order
// the clearing could wipe them out.
bool BlockDefinition::setFixedOffsetAngles(double xAngle, double yAngle)
{
    clearOffsetAnglesData(true);
    m_offsetType = FIXED;
    m_fixedXAngle = xAngle;
    m_fixedYAngle = yAngle;
    resetIsEvaluated();
    return true;
}

// Besides removing the angles, the type NONE is the condition under which rationalisePhaseAngles()
// moves a derived phase angle into the nominal one.
bool BlockDefinition::resetOffsetAngles()
{
    clearOffsetAnglesData(false);
    m_offsetType = NONE;
    resetIsEvaluated();
    return true;
}

// The offset counterpart of checkModeGetter(), without a presence test. Because || stops at the
// first true operand, refuse() runs and reports only when the types differ.
bool BlockDefinition::checkOffsetGetter(OffsetType_e type, const char* context, const char* typeInfo)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    return m_offsetType == type || refuse(context, typeInfo);
}

bool BlockDefinition::getFixedOffsetAngles(double& xAngle, double& yAngle)
{
    if (!checkOffsetGetter(FIXED, "Cannot get FIXED offset angles parameters", "Offset type is not FIXED")) {
        return false;
    }
    xAngle = m_fixedXAngle;
    yAngle = m_fixedYAngle;
    return true;
}

// The outputs are written after the type check, so on failure the caller's variables keep their
// values. The numbers are passed on as stored, with no check that they form a usable raster.
bool BlockDefinition::getRasterOffsetAngles(double& refTime, int& xPoints, int& yPoints, double& xStart, double& yStart,
                                            double& xDelta, double& yDelta, double& pointSlewTime, double& lineSlewTime,
                                            double& dwellTime, LineAxis_e& lineAxis, bool& keepLineDir)
{
    if (!checkOffsetGetter(RASTER, "Cannot get RASTER offset angles parameters", "Offset type is not RASTER")) {
        return false;
    }
    refTime = m_rasterRefTime;
    xPoints = m_rasterXPoints;
    yPoints = m_rasterYPoints;
    xStart = m_rasterXStart;
    yStart = m_rasterYStart;
    xDelta = m_rasterXDelta;
    yDelta = m_rasterYDelta;
    pointSlewTime = m_rasterPointSlewTime;
    lineSlewTime = m_rasterLineSlewTime;
    dwellTime = m_rasterDwellTime;
    lineAxis = m_rasterLineAxis;
    keepLineDir = m_rasterKeepLineDir;
    return true;
}

// Follows the same pattern as the raster getter: nothing is written unless the type is SCAN, and
// the scan time and scan speed are handed out side by side without being compared.
bool BlockDefinition::getScanOffsetAngles(double& refTime, int& nrOfLines, int& nrOfScansPerLine, double& xStart,
                                          double& yStart, double& delta, double& lineDelta, double& scanTime,
                                          double& scanSpeed, double& slewTime, double& lineSlewTime,
                                          double& borderSlewTime, LineAxis_e& lineAxis, bool& keepLineDir,
                                          bool& keepScanDir)
{
    if (!checkOffsetGetter(SCAN, "Cannot get SCAN offset angles parameters", "Offset type is not SCAN")) {
        return false;
    }
    refTime = m_scanRefTime;
    nrOfLines = m_scanNrOfLines;
    nrOfScansPerLine = m_scanNrOfScansPerLine;
    xStart = m_scanXStart;
    yStart = m_scanYStart;
    delta = m_scanDelta;
    lineDelta = m_scanLineDelta;
    scanTime = m_scanTime;
    scanSpeed = m_scanSpeed;
    slewTime = m_scanSlewTime;
    lineSlewTime = m_scanLineSlewTime;
    borderSlewTime = m_scanBorderSlewTime;
    lineAxis = m_scanLineAxis;
    keepLineDir = m_scanKeepLineDir;
    keepScanDir = m_scanKeepScanDir;
    return true;
}

// Returns pointers into the block's own vectors, not copies. They must not be freed, and they stop
// being valid when the custom data is changed or the block is destroyed.
bool BlockDefinition::getCustomOffsetAngles(double& refTime, int& nrOfPoints, const double*& deltaTimes,
                                            const double*& xAngles, const double*& xRates, const double*& yAngles,
                                            const double*& yRates)
{
    static const char* CONTEXT = "Cannot get CUSTOM offset angles parameters";
    if (!checkOffsetGetter(CUSTOM, CONTEXT, "Offset type is not CUSTOM")) {
        return false;
    }
    // A negative count would become a huge unsigned number here, so it fails the size comparison
    // below instead of passing as a small one.
    const size_t count = static_cast<size_t>(m_customNrOfPoints);
    for (const std::vector<double>* values :
         {&m_customDeltaTimes, &m_customXAngles, &m_customXRates, &m_customYAngles, &m_customYRates}) {
        // The caller walks the five arrays in parallel with one count, so each must hold exactly
        // that many values. With 3 points and only 2 x rates the call fails. Zero points also
        // count as missing data, not as an empty success.
        if (count == 0 || values->size() != count) {
            reportFatal(CONTEXT, 0.0);
            reportInfo("Internal custom data has not been defined", 0.0);
            return false;
        }
    }
    refTime = m_customRefTime;
    nrOfPoints = m_customNrOfPoints;
    deltaTimes = m_customDeltaTimes.data();
    xAngles = m_customXAngles.data();
    xRates = m_customXRates.data();
    yAngles = m_customYAngles.data();
    yRates = m_customYRates.data();
    return true;
}

// Serves the nominal and the derived phase angle alike. The structure comes in by reference, so
// its type is read after the evaluation above and reflects a change the evaluation may have made.
bool BlockDefinition::checkAngleGetter(const PhaseAngle_s& phaseAngle, AngleType_e type, const char* context,
                                       const char* typeInfo)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    return phaseAngle.type == type || refuse(context, typeInfo);
}

bool BlockDefinition::getPhaseAngleType(AngleType_e& type)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    type = m_phaseAngle.type;
    return true;
}

bool BlockDefinition::getPhaseAngleFixedPowOpt(double& refTime, double& deltaTime)
{
    if (!checkAngleGetter(m_phaseAngle, FIXED_PO, "Cannot get phase angle fixed power optimised parameters",
                          "Phase angle type is not FIXED_PO")) {
        return false;
    }
    refTime = m_phaseAngle.refTime;
    deltaTime = m_phaseAngle.deltaTime;
    return true;
}

// Describes one flip by its type, start and duration. Several flips exist only in the FLIP_PO
// type, which has its own getter below.
bool BlockDefinition::getPhaseAngleFlip(FlipType_e& flipType, double& startTime, double& duration)
{
    if (!checkAngleGetter(m_phaseAngle, FLIP, "Cannot get phase angle flip parameters",
                          "Phase angle type is not FLIP")) {
        return false;
    }
    flipType = m_phaseAngle.flipType;
    startTime = m_phaseAngle.flipStartTime;
    duration = m_phaseAngle.flipDuration;
    return true;
}

// The cool axis is copied, but the flip times are writable pointers into the block's vectors: what
// the caller writes there changes the block. They hold only while those vectors stay unchanged.
bool BlockDefinition::getPhaseAngleFlipPowOpt(DirectionDefinition& coolAxis, int& nrOfFlips, double*& startTimes,
                                              double*& durations)
{
    static const char* CONTEXT = "Cannot get phase angle flip power optimised parameters";
    if (!checkAngleGetter(m_phaseAngle, FLIP_PO, CONTEXT, "Phase angle type is not FLIP_PO")) {
        return false;
    }
    // The axis is an optional object, unlike the counts and times, so it needs its own test before
    // it is dereferenced.
    if (!m_phaseAngle.coolAxis) {
        reportFatal(CONTEXT, 0.0);
        reportInfo("Internal spacecraft cool axis data has not been defined", 0.0);
        return false;
    }
    coolAxis = *m_phaseAngle.coolAxis;
    nrOfFlips = m_phaseAngle.nrOfFlips;
    // For an empty vector data() may or may not be null, so the caller must go by nrOfFlips and
    // not test these pointers.
    startTimes = m_phaseAngle.flipStartTimes.data();
    durations = m_phaseAngle.flipDurations.data();
    return true;
}

bool BlockDefinition::getDerPhaAngType(AngleType_e& type)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    type = m_derivedPhaseAngle.type;
    return true;
}

// The angle is returned as stored, without the sign change that getAlignAxes() applies when
// alignAxisInverted is set.
bool BlockDefinition::getDerPhaAngAlignAxis(DirectionDefinition& spacecraftAxis, DirectionDefinition& inertialAxis,
                                            double& angle)
{
    static const char* CONTEXT = "Cannot get derived phase angle align SC axis parameters";
    if (!checkAngleGetter(m_derivedPhaseAngle, ALIGN_SC_AXIS, CONTEXT,
                          "Derived phase angle type is not ALIGN_SC_AXIS")) {
        return false;
    }
    // Picks the first missing axis, or null when both are there. If both are missing, only the
    // spacecraft axis is named in the report.
    const char* missing = !m_derivedPhaseAngle.spacecraftAxis ? "Internal spacecraft axis data has not been defined"
                          : !m_derivedPhaseAngle.inertialAxis ? "Internal inertial axis data has not been defined"
                                                              : nullptr;
    if (missing != nullptr) {
        reportFatal(CONTEXT, 0.0);
        reportInfo(missing, 0.0);
        return false;
    }
    spacecraftAxis = *m_derivedPhaseAngle.spacecraftAxis;
    inertialAxis = *m_derivedPhaseAngle.inertialAxis;
    angle = m_derivedPhaseAngle.alignAngle;
    return true;
}

// Mirrors getPhaseAngleFixedPowOpt() on the derived phase angle. The two structures are separate,
// so one getter may succeed while the other refuses.
bool BlockDefinition::getDerPhaAngFixedPowOpt(double& refTime, double& deltaTime)
{
    if (!checkAngleGetter(m_derivedPhaseAngle, FIXED_PO,
                          "Cannot get derived phase angle fixed power optimised parameters",
                          "Derived phase angle type is not FIXED_PO")) {
        return false;
    }
    refTime = m_derivedPhaseAngle.refTime;
    deltaTime = m_derivedPhaseAngle.deltaTime;
    return true;
}

bool BlockDefinition::getDerPhaAngFlip(FlipType_e& flipType, double& startTime, double& duration)
{
    if (!checkAngleGetter(m_derivedPhaseAngle, FLIP, "Cannot get derived phase angle flip parameters",
                          "Derived phase angle type is not FLIP")) {
        return false;
    }
    flipType = m_derivedPhaseAngle.flipType;
    startTime = m_derivedPhaseAngle.flipStartTime;
    duration = m_derivedPhaseAngle.flipDuration;
    return true;
}

} // namespace orvo
