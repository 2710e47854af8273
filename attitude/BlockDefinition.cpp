/*
 * Stores the definition of one attitude block, hands it out through getters and makes independent
 * copies of it. Many setters drop the evaluated state after storing a value, and many getters call
 * resolveAndEvaluate before they read, so a change is followed by a new evaluation when a value is
 * next asked for. Targets, surfaces and axes are owned and duplicated on copy, while the registry,
 * timeline, environment handler and capture block are shared. A separate set of input flags
 * records which parameters were given as input, apart from the values themselves.
 */
#include "BlockDefinition.h"

#include <algorithm>

#include "ModuleRegistryIF.h"

namespace orvo {

namespace {

// Gives the copy its own object, so that changing or releasing one block cannot affect the other.
// A null source stays null. The object must really be a T, because make_unique<T> copies just the
// T part.
template <typename T> std::unique_ptr<T> copyOwned(const std::unique_ptr<T>& source)
{
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

// The axes are held by unique_ptr, which rules out a default member-wise copy, so both copy
// operations go through copyPhaseAngle.
BlockDefinition::PhaseAngle_s::PhaseAngle_s(const PhaseAngle_s& other) { copyPhaseAngle(other, *this); }

BlockDefinition::PhaseAngle_s& BlockDefinition::PhaseAngle_s::operator=(const PhaseAngle_s& other)
{
    copyPhaseAngle(other, *this);
    return *this;
}

// The registry is dereferenced in the initialiser list and therefore must not be null. The block
// keeps the pointer, so the registry has to outlive it.
BlockDefinition::BlockDefinition(const ModuleRegistryIF* registry)
    : NamedReference(registry), MessageHandlerIF(registry), m_moduleRegistry(registry),
      m_extEventTimeline(registry->getExtEventTimeline()), m_environmentHandler(registry->getEnvironmentHandler())
{
    setMessagePrefix("BlockDefinition");
    initData();
}

BlockDefinition::BlockDefinition(const BlockDefinition& other)
    : NamedReference(other), MessageHandlerIF(other), m_moduleRegistry(other.m_moduleRegistry),
      m_extEventTimeline(other.m_extEventTimeline), m_environmentHandler(other.m_environmentHandler)
{
    // The defaults come first because copyData takes evaluation results only from an evaluated
    // source; from any other source these fields keep what is set here.
    initData();
    copyData(other);
}

BlockDefinition& BlockDefinition::operator=(const BlockDefinition& other)
{
    // Without this test, clearAllData would empty the source before it could be copied.
    if (this == &other) {
        return *this;
    }
    // Released first: releasing invalidates, and the state taken over from the source stays.
    clearAllData();
    NamedReference::operator=(other);
    MessageHandlerIF::operator=(other);
    copyData(other);
    return *this;
}

BlockDefinition::~BlockDefinition() { clearAllData(); }

const ModuleRegistryIF* BlockDefinition::getModuleRegistry() const { return m_moduleRegistry; }

// Gives the plain members their starting values. It does not release the owned targets, surfaces
// and axes or empty the custom lists, so it suits a block under construction; clearAllData is the
// one to use on a block that already holds data.
void BlockDefinition::initData()
{
    m_inputStartTime = 0.0;
    m_inputEndTime = 0.0;
    m_isMaintenanceBlock = false;
    m_mustBehaveLikeSlew = false;
    m_hasInternalSlews = false;
    m_allowAttitude = false;
    // Starts as permitted, unlike m_allowAttitude and m_allowResetWheelMomentum.
    m_allowHGARequest = true;
    m_allowResetWheelMomentum = false;
    m_phaseAngle = PhaseAngle_s();
    std::fill(m_prevSlewDurationsYDirAuto, m_prevSlewDurationsYDirAuto + 3, 0.0);
    m_pointingMode = UNDEFINED;
    m_missionPointingMode = MPM_GENERIC;
    m_hasTargetRefTime = false;
    m_targetRefTime = 0.0;
    m_limbHeight = 0.0;
    m_captureTime = 0.0;
    m_captureTimeIsAbsolute = false;
    m_captureBlock = nullptr;
    m_captureRefTime = ReferenceTime_s();
    m_gsepSunPointing = false;
    m_gsepEcliptic = false;
    m_gsepNorth = false;
    m_offsetType = NONE;
    m_fixedXAngle = 0.0;
    m_fixedYAngle = 0.0;
    m_rasterRefTime = 0.0;
    m_rasterXPoints = 0;
    m_rasterYPoints = 0;
    m_rasterXStart = 0.0;
    m_rasterYStart = 0.0;
    m_rasterXDelta = 0.0;
    m_rasterYDelta = 0.0;
    m_rasterPointSlewTime = 0.0;
    m_rasterLineSlewTime = 0.0;
    m_rasterDwellTime = 0.0;
    m_rasterLineAxis = UNDEFINED_AXIS;
    m_rasterKeepLineDir = false;
    m_scanRefTime = 0.0;
    m_scanNrOfLines = 0;
    m_scanNrOfScansPerLine = 0;
    m_scanXStart = 0.0;
    m_scanYStart = 0.0;
    m_scanDelta = 0.0;
    m_scanLineDelta = 0.0;
    m_scanTime = 0.0;
    m_scanSpeed = 0.0;
    m_scanSlewTime = 0.0;
    m_scanLineSlewTime = 0.0;
    m_scanBorderSlewTime = 0.0;
    m_scanLineAxis = UNDEFINED_AXIS;
    m_scanKeepLineDir = false;
    m_scanKeepScanDir = false;
    m_customRefTime = 0.0;
    m_customNrOfPoints = 0;
    m_derivedPhaseAngle = PhaseAngle_s();
    m_maintBlockNumberDefined = false;
    m_maintBlockNumber = 0;
    m_borderSlewBefore = 0.0;
    m_internalSlewBefore = 0.0;
    m_internalSlewAfter = 0.0;
    m_borderSlewAfter = 0.0;
    m_hgaRequest = HGA_UNDEFINED;
    m_inputFlags = InputFlags_s();
    m_phaseAnglePowOptUnreachable = false;
    m_derPhaAngPowOptUnreachable = false;
    m_isComposite = false;
    m_compositeRefTime = 0.0;
    m_compositeTimeBefore = 0.0;
    m_compositeTimeAfter = 0.0;
    m_compositeHasPointingSlews = false;
    m_compositeHasBorderSlews = false;
    m_clampSubPointingTime = false;
    // Minus one cannot be a list index, so it marks that no position is remembered yet;
    // m_lastFlipIndex uses the same mark.
    m_lastSubPointingIndex = -1;
    m_hasPhaseAngleRef = false;
    m_phaseAngleRefTime = 0.0;
    m_hasDerPhaAngRef = false;
    m_derPhaAngRefTime = 0.0;
    m_hasFlipManoeuvre = false;
    m_flipOption = NO_FLIP;
    m_nrOfFlips = 0;
    m_lastFlipIndex = -1;
    m_hasResetWheelMomentum = false;
    m_resetRwAccMomIsAssMomentum = false;
    m_saRotAngle = 0.0;
    m_saRotAngleIsFixed = false;
    m_metadata = BlockDefMetadata_s();
    m_hasMetadata = false;
    m_fixRollDeltaTime = 0.0;
    m_fixRollTimeRef = TIME_REF_NONE;
    m_fixRollRefValue = 0.0;
    m_fixRollRefType = REF_TYPE_NONE;
    m_fixRollPhaseAngle = PhaseAngle_s();
}

// Releases what the block owns, for the destructor and for assignment. It is no full reset: block
// flags, input times and the pointing mode keep their values, and an assignment relies on copyData
// to overwrite them.
void BlockDefinition::clearAllData()
{
    resetBoresight();
    // All three phase angles own axes and flip data, so a further phase angle member would have to
    // join this list.
    for (PhaseAngle_s* phaseAngle : {&m_phaseAngle, &m_derivedPhaseAngle, &m_fixRollPhaseAngle}) {
        cleanupPhaseAngleAxis(*phaseAngle);
        cleanupFlips(*phaseAngle);
    }
    std::fill(m_prevSlewDurationsYDirAuto, m_prevSlewDurationsYDirAuto + 3, 0.0);
    clearPointingModeData();
    // Passing false releases the offset reference axis as well, since nothing of the old block is
    // to stay.
    clearOffsetAnglesData(false);
    m_flipStartTimes.clear();
    m_flipEndTimes.clear();
    m_flipCache.reset();
    m_resetWheelMomentumValues.reset();
    m_hasResetWheelMomentum = false;
    m_resetRwAccMomIsAssMomentum = false;
    m_saRotAngle = 0.0;
    m_saRotAngleIsFixed = false;
}

// Expects a target that initData or clearAllData has just prepared, because some parts are written
// only when the source has them. Owned objects are duplicated through copyOwned. A new member has
// to be added here by hand, or copies will silently lack it.
void BlockDefinition::copyData(const BlockDefinition& other)
{
    m_moduleRegistry = other.m_moduleRegistry;
    m_environmentHandler = other.m_environmentHandler;
    m_extEventTimeline = other.m_extEventTimeline;
    m_isMaintenanceBlock = other.m_isMaintenanceBlock;
    m_mustBehaveLikeSlew = other.m_mustBehaveLikeSlew;
    m_hasInternalSlews = other.m_hasInternalSlews;
    m_allowAttitude = other.m_allowAttitude;
    m_allowHGARequest = other.m_allowHGARequest;
    m_allowResetWheelMomentum = other.m_allowResetWheelMomentum;
    m_inputStartTime = other.m_inputStartTime;
    m_inputEndTime = other.m_inputEndTime;

    m_boresight = copyOwned(other.m_boresight);
    copyPhaseAngle(other.m_phaseAngle, m_phaseAngle);
    std::copy(other.m_prevSlewDurationsYDirAuto, other.m_prevSlewDurationsYDirAuto + 3, m_prevSlewDurationsYDirAuto);

    m_pointingMode = other.m_pointingMode;
    m_missionPointingMode = other.m_missionPointingMode;
    m_hasTargetRefTime = other.m_hasTargetRefTime;
    m_targetRefTime = other.m_targetRefTime;
    m_inertialTarget = copyOwned(other.m_inertialTarget);
    m_trackTarget = copyOwned(other.m_trackTarget);
    m_groundTrackTarget = copyOwned(other.m_groundTrackTarget);
    m_limbTarget = copyOwned(other.m_limbTarget);
    m_limbSurface = copyOwned(other.m_limbSurface);
    m_velocityTarget = copyOwned(other.m_velocityTarget);
    m_specularSurface = copyOwned(other.m_specularSurface);
    m_terminatorSurface = copyOwned(other.m_terminatorSurface);
    m_illumPointSurface = copyOwned(other.m_illumPointSurface);
    m_limbHeight = other.m_limbHeight;
    m_captureTime = other.m_captureTime;
    m_captureTimeIsAbsolute = other.m_captureTimeIsAbsolute;
    // Copies the pointer and not the block behind it, so both definitions refer to the same
    // capture block.
    m_captureBlock = other.m_captureBlock;
    m_capturePlaceholder = other.m_capturePlaceholder;
    m_captureRefTime = other.m_captureRefTime;
    m_gsepSunPointing = other.m_gsepSunPointing;
    m_gsepEcliptic = other.m_gsepEcliptic;
    m_gsepNorth = other.m_gsepNorth;

    m_offsetRefAxis = copyOwned(other.m_offsetRefAxis);
    m_offsetType = other.m_offsetType;
    m_fixedXAngle = other.m_fixedXAngle;
    m_fixedYAngle = other.m_fixedYAngle;
    m_rasterRefTime = other.m_rasterRefTime;
    m_rasterXPoints = other.m_rasterXPoints;
    m_rasterYPoints = other.m_rasterYPoints;
    m_rasterXStart = other.m_rasterXStart;
    m_rasterYStart = other.m_rasterYStart;
    m_rasterXDelta = other.m_rasterXDelta;
    m_rasterYDelta = other.m_rasterYDelta;
    m_rasterPointSlewTime = other.m_rasterPointSlewTime;
    m_rasterLineSlewTime = other.m_rasterLineSlewTime;
    m_rasterDwellTime = other.m_rasterDwellTime;
    m_rasterLineAxis = other.m_rasterLineAxis;
    m_rasterKeepLineDir = other.m_rasterKeepLineDir;
    m_scanRefTime = other.m_scanRefTime;
    m_scanNrOfLines = other.m_scanNrOfLines;
    m_scanNrOfScansPerLine = other.m_scanNrOfScansPerLine;
    m_scanXStart = other.m_scanXStart;
    m_scanYStart = other.m_scanYStart;
    m_scanDelta = other.m_scanDelta;
    m_scanLineDelta = other.m_scanLineDelta;
    m_scanTime = other.m_scanTime;
    m_scanSpeed = other.m_scanSpeed;
    m_scanSlewTime = other.m_scanSlewTime;
    m_scanLineSlewTime = other.m_scanLineSlewTime;
    m_scanBorderSlewTime = other.m_scanBorderSlewTime;
    m_scanLineAxis = other.m_scanLineAxis;
    m_scanKeepLineDir = other.m_scanKeepLineDir;
    m_scanKeepScanDir = other.m_scanKeepScanDir;
    m_customRefTime = other.m_customRefTime;
    m_customNrOfPoints = other.m_customNrOfPoints;
    m_customDeltaTimes = other.m_customDeltaTimes;
    m_customXAngles = other.m_customXAngles;
    m_customXRates = other.m_customXRates;
    m_customYAngles = other.m_customYAngles;
    m_customYRates = other.m_customYRates;

    copyPhaseAngle(other.m_derivedPhaseAngle, m_derivedPhaseAngle);

    m_maintBlockNumberDefined = other.m_maintBlockNumberDefined;
    m_maintBlockNumber = other.m_maintBlockNumber;
    m_borderSlewBefore = other.m_borderSlewBefore;
    m_internalSlewBefore = other.m_internalSlewBefore;
    m_internalSlewAfter = other.m_internalSlewAfter;
    m_borderSlewAfter = other.m_borderSlewAfter;
    m_hgaRequest = other.m_hgaRequest;
    m_commentText = other.m_commentText;

    m_inputFlags = other.m_inputFlags;
    // These two are cleared and not copied, even from an evaluated source, so a copy does not
    // inherit the finding.
    m_phaseAnglePowOptUnreachable = false;
    m_derPhaAngPowOptUnreachable = false;

    // Results of a source that is not evaluated may be out of date, so they are left behind.
    if (other.getIsEvaluated()) {
        copyEvaluationResults(other);
    }
    // No else branch is needed: the preparation before copyData has already left this block
    // without wheel values. The source pointer cannot be null here, because
    // m_hasResetWheelMomentum is true only while the array exists.
    if (other.m_hasResetWheelMomentum) {
        setResetWheelMomentumValues(other.m_resetWheelMomentumValues.get(), other.m_resetRwAccMomIsAssMomentum);
    }
    m_saRotAngleIsFixed = other.m_saRotAngleIsFixed;
    m_saRotAngle = other.m_saRotAngle;
    copyMetadata(other.m_metadata, m_metadata);
    m_hasMetadata = other.m_hasMetadata;

    // Takes over the type, both axes and the align angle one by one, unlike the other two phase
    // angles, which go through copyPhaseAngle.
    m_fixRollPhaseAngle.type = other.m_fixRollPhaseAngle.type;
    m_fixRollPhaseAngle.spacecraftAxis = copyOwned(other.m_fixRollPhaseAngle.spacecraftAxis);
    m_fixRollPhaseAngle.inertialAxis = copyOwned(other.m_fixRollPhaseAngle.inertialAxis);
    m_fixRollPhaseAngle.alignAngle = other.m_fixRollPhaseAngle.alignAngle;
    m_fixRollDeltaTime = other.m_fixRollDeltaTime;
    m_fixRollTimeRef = other.m_fixRollTimeRef;
    m_fixRollRefValue = other.m_fixRollRefValue;
    m_fixRollRefType = other.m_fixRollRefType;
}

// Called only for an evaluated source. The sub-pointings and flip times are copied as whole lists
// together with the flags and counts that describe them, so the set stays consistent.
void BlockDefinition::copyEvaluationResults(const BlockDefinition& other)
{
    m_isComposite = other.m_isComposite;
    m_compositeRefTime = other.m_compositeRefTime;
    m_compositeTimeBefore = other.m_compositeTimeBefore;
    m_compositeTimeAfter = other.m_compositeTimeAfter;
    m_compositeHasPointingSlews = other.m_compositeHasPointingSlews;
    m_compositeHasBorderSlews = other.m_compositeHasBorderSlews;
    m_subPointings = other.m_subPointings;
    m_clampSubPointingTime = other.m_clampSubPointingTime;
    m_hasPhaseAngleRef = other.m_hasPhaseAngleRef;
    m_phaseAngleRefTime = other.m_phaseAngleRefTime;
    m_hasDerPhaAngRef = other.m_hasDerPhaAngRef;
    m_derPhaAngRefTime = other.m_derPhaAngRefTime;
    m_hasFlipManoeuvre = other.m_hasFlipManoeuvre;
    m_flipOption = other.m_flipOption;
    m_nrOfFlips = other.m_nrOfFlips;
    m_flipStartTimes = other.m_flipStartTimes;
    m_flipEndTimes = other.m_flipEndTimes;
    // Remembered positions and the flip cache are not taken over; the copy starts without them and
    // has to build its own.
    m_lastSubPointingIndex = -1;
    m_lastFlipIndex = -1;
    m_flipCache.reset();
}

// Makes the target an independent duplicate: its old axes are released and replaced by copies of
// the source's, or by null where the source has none.
void BlockDefinition::copyPhaseAngle(const PhaseAngle_s& from, PhaseAngle_s& to)
{
    if (&from == &to) {
        return;
    }
    to.type = from.type;
    to.yDirFlag = from.yDirFlag;
    to.sunAngle = from.sunAngle;
    to.yDirComputationType = from.yDirComputationType;
    to.alignAxisInverted = from.alignAxisInverted;
    to.spacecraftAxis = copyOwned(from.spacecraftAxis);
    to.inertialAxis = copyOwned(from.inertialAxis);
    to.alignAngle = from.alignAngle;
    to.refTime = from.refTime;
    to.deltaTime = from.deltaTime;
    to.flipType = from.flipType;
    to.flipStartTime = from.flipStartTime;
    to.flipDuration = from.flipDuration;
    to.coolAxis = copyOwned(from.coolAxis);
    to.nrOfFlips = from.nrOfFlips;
    // The lists count only when nrOfFlips is positive. With 2 flips both are copied whole; with 0
    // the target gets empty lists, even if the source still holds entries or the target held some
    // before.
    to.flipStartTimes = from.nrOfFlips > 0 ? from.flipStartTimes : std::vector<double>();
    to.flipDurations = from.nrOfFlips > 0 ? from.flipDurations : std::vector<double>();
}

void BlockDefinition::copyMetadata(const BlockDefMetadata_s& from, BlockDefMetadata_s& to) { to = from; }

// Drops the targets and surfaces of all pointing modes, not just the current one, along with the
// matching input flags. The mode itself and plain values such as the limb height stay as they are.
void BlockDefinition::clearPointingModeData()
{
    m_inertialTarget.reset();
    m_trackTarget.reset();
    m_groundTrackTarget.reset();
    m_limbTarget.reset();
    m_limbSurface.reset();
    m_velocityTarget.reset();
    m_specularSurface.reset();
    m_terminatorSurface.reset();
    m_illumPointSurface.reset();
    InputFlags_s& flags = m_inputFlags;
    // The flags are cleared through pointers because setPointingParamsDefined reaches only those
    // of the current mode, and flags of an earlier mode would survive it. A new pointing parameter
    // needs its flag added here.
    for (bool* flag : {&flags.inertialTargetInInput, &flags.trackTargetInInput, &flags.groundTrackTargetInInput,
                       &flags.limbTargetInInput, &flags.limbHeightInInput, &flags.limbSurfaceInInput,
                       &flags.specularSurfaceInInput, &flags.terminatorSurfaceInInput, &flags.illumPointSurfaceInInput,
                       &flags.gsepSunPointingInInput, &flags.gsepEclipticInInput, &flags.gsepNorthInInput}) {
        *flag = false;
    }
}

// Empties the custom lists and marks all offset parameters as not given. The fixed, raster and
// scan numbers and the offset type keep their old values, so the flags tell whether a number came
// from the input. With keepRefAxis true, the reference axis and its flag both survive.
void BlockDefinition::clearOffsetAnglesData(bool keepRefAxis)
{
    if (!keepRefAxis) {
        m_offsetRefAxis.reset();
        m_inputFlags.offsetRefAxisInInput = false;
    }
    // The count and the five lists belong together; clearing just one side would leave a count
    // that does not match the lists.
    m_customNrOfPoints = 0;
    for (std::vector<double>* values :
         {&m_customDeltaTimes, &m_customXAngles, &m_customXRates, &m_customYAngles, &m_customYRates}) {
        values->clear();
    }
    setFixedParamsDefined(false, false);
    setRasterParamsDefined(false, false, false, false, false, false, false, false, false, false, false);
    setScanParamsDefined(false, false, false, false, false, false, false, false, false, false, false, false, false,
                         false);
    setCustomParamsDefined(false, false, false, false, false);
}

// Reports the failed action and then its reason, and always returns false, so that a caller can
// report and leave in a single return statement.
bool BlockDefinition::refuse(const std::string& context, const std::string& reason) const
{
    reportError(context, 0.0);
    reportInfo(reason, 0.0);
    return false;
}

// Receives the member itself by reference and drops the evaluated state, because results computed
// with the old flag may no longer hold. It cannot fail; the true result keeps the setters uniform.
bool BlockDefinition::setBlockFlag(bool& flag, bool value)
{
    flag = value;
    resetIsEvaluated();
    return true;
}

// The flag comes in by reference so that it is read after the evaluation. Passed by value, it
// would be fetched before resolveAndEvaluate runs and would miss a change made there. When
// evaluation fails, value is left untouched.
bool BlockDefinition::getBlockFlag(const bool& flag, bool& value)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    value = flag;
    return true;
}

// The one-line flag accessors from here on differ in the member they pass on. Their getters return
// false when evaluation fails, while their setters and resets always return true.
bool BlockDefinition::getIsMaintenanceBlock(bool& value) { return getBlockFlag(m_isMaintenanceBlock, value); }

bool BlockDefinition::setIsMaintenanceBlock(bool value) { return setBlockFlag(m_isMaintenanceBlock, value); }

bool BlockDefinition::resetIsMaintenanceBlock() { return setBlockFlag(m_isMaintenanceBlock, false); }

bool BlockDefinition::getHasInternalSlews(bool& value) { return getBlockFlag(m_hasInternalSlews, value); }

bool BlockDefinition::setHasInternalSlews(bool value) { return setBlockFlag(m_hasInternalSlews, value); }

bool BlockDefinition::resetHasInternalSlews() { return setBlockFlag(m_hasInternalSlews, false); }

bool BlockDefinition::getMustBehaveLikeSlew(bool& value) { return getBlockFlag(m_mustBehaveLikeSlew, value); }

bool BlockDefinition::setMustBehaveLikeSlew(bool value) { return setBlockFlag(m_mustBehaveLikeSlew, value); }

bool BlockDefinition::resetMustBehaveLikeSlew() { return setBlockFlag(m_mustBehaveLikeSlew, false); }

bool BlockDefinition::getAllowAttitude(bool& value) { return getBlockFlag(m_allowAttitude, value); }

bool BlockDefinition::setAllowAttitude(bool value) { return setBlockFlag(m_allowAttitude, value); }

bool BlockDefinition::resetAllowAttitude() { return setAllowAttitude(false); }

bool BlockDefinition::getAllowHGARequest(bool& value) { return getBlockFlag(m_allowHGARequest, value); }

bool BlockDefinition::setAllowHGARequest(bool value) { return setBlockFlag(m_allowHGARequest, value); }

bool BlockDefinition::resetAllowHGARequest() { return setAllowHGARequest(false); }

bool BlockDefinition::getAllowResetWheelMomentum(bool& value) { return getBlockFlag(m_allowResetWheelMomentum, value); }

bool BlockDefinition::setAllowResetWheelMomentum(bool value) { return setBlockFlag(m_allowResetWheelMomentum, value); }

bool BlockDefinition::getInputTimeRange(double& start, double& end)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    start = m_inputStartTime;
    end = m_inputEndTime;
    return true;
}

// Stores the two times as given, without comparing them. resetInputTimeRange uses it to bring back
// the pair of zeros that initData sets.
bool BlockDefinition::setInputTimeRange(double start, double end)
{
    m_inputStartTime = start;
    m_inputEndTime = end;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetInputTimeRange() { return setInputTimeRange(0.0, 0.0); }

// Lets a caller ask first and so avoid the error that getMaintBlockNumber reports when there is no
// number.
bool BlockDefinition::getMaintBlockNumberDefined(bool& defined)
{
    return getBlockFlag(m_maintBlockNumberDefined, defined);
}

bool BlockDefinition::getMaintBlockNumber(int& number)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    // The separate flag decides and not the value, because 0 is both the initial content and a
    // number that can be set: after setMaintBlockNumber(0) this getter succeeds and returns 0.
    if (!m_maintBlockNumberDefined) {
        return refuse("Cannot get maintenance block number value", "Maintenance block number has not been defined");
    }
    number = m_maintBlockNumber;
    return true;
}

// The number, its defined flag and its input flag change together here and in
// resetMaintBlockNumber; the getter depends on the first two agreeing.
bool BlockDefinition::setMaintBlockNumber(int number)
{
    m_maintBlockNumber = number;
    m_maintBlockNumberDefined = true;
    m_inputFlags.maintBlockNumberInInput = true;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetMaintBlockNumber()
{
    m_maintBlockNumber = 0;
    m_maintBlockNumberDefined = false;
    m_inputFlags.maintBlockNumberInInput = false;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::getIntSlewsDuration(double& borderBefore, double& before, double& after, double& borderAfter)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    // The durations may hold values that do not apply, so they are handed out only while the block
    // is flagged as having internal slews. setIntSlewsDuration does not raise that flag;
    // setHasInternalSlews does.
    if (!m_hasInternalSlews) {
        return refuse("Cannot get internal slews duration", "Block does not have internal slews");
    }
    borderBefore = m_borderSlewBefore;
    before = m_internalSlewBefore;
    after = m_internalSlewAfter;
    borderAfter = m_borderSlewAfter;
    return true;
}

// Checks all four durations before storing the first, so a refused call leaves the old set
// complete and not half replaced. The border slews may be zero but the two inner ones may not: (0,
// 60, 60, 0) is accepted, while (0, 0, 60, 0) is refused at the second check.
bool BlockDefinition::setIntSlewsDuration(double borderBefore, double before, double after, double borderAfter)
{
    static const char* ZERO_OR_POSITIVE = "Duration time must be zero or a positive value";
    static const char* POSITIVE = "Duration time must be a non-zero positive value";
    // Stands before the checks, so a refused call drops the evaluated state too.
    resetIsEvaluated();
    // Written so that a not-a-number fails the first check it meets.
    if (!(borderBefore >= 0.0)) {
        return refuse("Cannot set duration for internal slew border before", ZERO_OR_POSITIVE);
    }
    if (!(before > 0.0)) {
        return refuse("Cannot set duration for internal slew before", POSITIVE);
    }
    if (!(after > 0.0)) {
        return refuse("Cannot set duration for internal slew after", POSITIVE);
    }
    if (!(borderAfter >= 0.0)) {
        return refuse("Cannot set duration for internal slew border after", ZERO_OR_POSITIVE);
    }
    m_borderSlewBefore = borderBefore;
    m_internalSlewBefore = before;
    m_internalSlewAfter = after;
    m_borderSlewAfter = borderAfter;
    return true;
}

// An undefined request is handed out as HGA_UNDEFINED with a true result, so the caller has to
// test for that value.
bool BlockDefinition::getHGARequest(HGARequest_e& request)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    request = m_hgaRequest;
    return true;
}

bool BlockDefinition::setHGARequest(HGARequest_e request, bool isDefault)
{
    resetIsEvaluated();
    // Undefined cannot be set through this method; resetHGARequest is the way back to it. The
    // refusal leaves the stored request and its input flag unchanged.
    if (request == HGA_UNDEFINED) {
        return refuse("Cannot set HGA request parameter", "Using implicit default value UNDEFINED");
    }
    m_hgaRequest = request;
    // A default is stored like any other request but is not marked as input, so the two can be
    // told apart later.
    m_inputFlags.hgaRequestInInput = !isDefault;
    return true;
}

bool BlockDefinition::resetHGARequest()
{
    m_hgaRequest = HGA_UNDEFINED;
    resetIsEvaluated();
    return true;
}

// There is no separate defined flag for the comment text: it counts as defined as soon as it holds
// at least one line, even a blank one.
bool BlockDefinition::getCommentTextDefined(bool& defined)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    defined = !m_commentText.empty();
    return true;
}

bool BlockDefinition::getCommentText(std::vector<std::string>& lines)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    if (m_commentText.empty()) {
        return refuse("Cannot get comment text parameter", "Comment text has not been defined");
    }
    lines = m_commentText;
    return true;
}

bool BlockDefinition::setCommentText(const std::vector<std::string>& lines)
{
    m_commentText = lines;
    m_inputFlags.commentTextInInput = true;
    resetIsEvaluated();
    return true;
}

bool BlockDefinition::resetCommentText()
{
    m_commentText.clear();
    m_inputFlags.commentTextInInput = false;
    resetIsEvaluated();
    return true;
}

// Extends a copy and hands it to setCommentText, so that the input flag and the evaluated state
// are dealt with in one place. With two lines stored, the new one becomes the third.
bool BlockDefinition::addCommentText(const std::string& line)
{
    std::vector<std::string> lines = m_commentText;
    lines.push_back(line);
    return setCommentText(lines);
}

// This and setPhaseAngleYDir write straight into the phase angle and leave the evaluated state as
// it is, unlike setters built on setBlockFlag.
void BlockDefinition::setYDirComputationType(YDirComputationType_e type) { m_phaseAngle.yDirComputationType = type; }

void BlockDefinition::setPhaseAngleYDir(bool yDir) { m_phaseAngle.yDirFlag = yDir; }

// Reads the current flag without evaluating first, whereas getYDirComputationType evaluates and
// can fail.
bool BlockDefinition::getPhaseAngleYDir() const { return m_phaseAngle.yDirFlag; }

bool BlockDefinition::getYDirComputationType(YDirComputationType_e& type)
{
    if (!resolveAndEvaluate()) {
        return false;
    }
    type = m_phaseAngle.yDirComputationType;
    return true;
}

void BlockDefinition::setPrevSlewDurationsYDirAuto(double first, double second, double third)
{
    m_prevSlewDurationsYDirAuto[0] = first;
    m_prevSlewDurationsYDirAuto[1] = second;
    m_prevSlewDurationsYDirAuto[2] = third;
}

// Returns the three durations in the order in which they were set; they are zeros until then and
// again after clearAllData.
void BlockDefinition::getPrevSlewDurationsYDirAuto(double& first, double& second, double& third) const
{
    first = m_prevSlewDurationsYDirAuto[0];
    second = m_prevSlewDurationsYDirAuto[1];
    third = m_prevSlewDurationsYDirAuto[2];
}

void BlockDefinition::setMetaData(const BlockDefMetadata_s& metadata)
{
    copyMetadata(metadata, m_metadata);
    m_hasMetadata = true;
}

// Returns a copy, so changes to it do not reach the block. Before any setMetaData call the copy
// holds the default metadata.
BlockDefinition::BlockDefMetadata_s BlockDefinition::getMetaData() const { return m_metadata; }

// Needs an array of NR_OF_WHEELS entries and never null. It keeps one rule that others build on:
// the stored array exists exactly when at least one wheel is set. For a wheel that is not set, the
// given momentum is replaced by 0.0, so {true, 12.0} and {false, 5.0} are stored as {true, 12.0}
// and {false, 0.0}.
bool BlockDefinition::setResetWheelMomentumValues(const WMMReset_s* values, bool isAssemblyMomentum)
{
    if (!m_resetWheelMomentumValues) {
        m_resetWheelMomentumValues = std::make_unique<WMMReset_s[]>(AttitudeProfile::NR_OF_WHEELS);
    }
    m_resetRwAccMomIsAssMomentum = isAssemblyMomentum;
    // Starts from false because the loop collects the flag again; a true left from an earlier call
    // would otherwise survive a call that sets no wheel.
    m_hasResetWheelMomentum = false;
    for (int wheel = 0; wheel < AttitudeProfile::NR_OF_WHEELS; wheel++) {
        const bool set = values[wheel].set;
        m_resetWheelMomentumValues[wheel] = WMMReset_s{set, set ? values[wheel].momentum : 0.0};
        m_hasResetWheelMomentum = m_hasResetWheelMomentum || set;
    }
    // With no wheel set, the array just filled holds nothing of use, so it is released and the
    // momentum kind goes back to its default.
    if (!m_hasResetWheelMomentum) {
        m_resetWheelMomentumValues.reset();
        m_resetRwAccMomIsAssMomentum = false;
    }
    return true;
}

bool BlockDefinition::hasResetWheelMomentumValues() const { return m_hasResetWheelMomentum; }

bool BlockDefinition::getResetRwAccMomIsAssMomentum() const { return m_resetRwAccMomIsAssMomentum; }

// Null when no wheel is set. The array still belongs to the block, so the pointer must not be
// freed and becomes invalid once the values are released.
const WMMReset_s* BlockDefinition::getResetWheelMomentumValues() const { return m_resetWheelMomentumValues.get(); }

// Setting an angle also fixes it. The flag is needed because 0.0 is the initial value and a
// possible angle too, so getSArotAngleIsFixed should be asked before the angle is used.
void BlockDefinition::setSArotAngle(double degrees)
{
    m_saRotAngle = degrees;
    m_saRotAngleIsFixed = true;
}

bool BlockDefinition::getSArotAngleIsFixed() const { return m_saRotAngleIsFixed; }

double BlockDefinition::getSArotAngle() const { return m_saRotAngle; }

bool BlockDefinition::setWolTime(std::vector<double> startTimes, std::vector<double> durations)
{
    // The lists arrive by value and are moved into place, which spares a second copy.
    m_wolStartTimes = std::move(startTimes);
    m_wolDurations = std::move(durations);
    return true;
}

bool BlockDefinition::getWolTime(std::vector<double>& startTimes, std::vector<double>& durations) const
{
    startTimes = m_wolStartTimes;
    durations = m_wolDurations;
    return true;
}

// Marks which pointing parameters were given, for the current mode only, so m_pointingMode has to
// be set before the call. Arguments that the mode does not use are ignored: in LIMB mode (true,
// true, true, false) marks direction and height, clears the surface flag and passes over the
// target.
void BlockDefinition::setPointingParamsDefined(bool target, bool direction, bool height, bool surface)
{
    InputFlags_s& flags = m_inputFlags;
    switch (m_pointingMode) {
    case INERTIAL:
        flags.inertialTargetInInput = target;
        break;
    case TRACK:
        flags.trackTargetInInput = target;
        break;
    case GROUND_TRACK:
        flags.groundTrackTargetInInput = target;
        break;
    case LIMB:
        // For a limb pointing the direction argument, not the target argument, drives the limb
        // target flag.
        flags.limbTargetInInput = direction;
        flags.limbHeightInInput = height;
        flags.limbSurfaceInInput = surface;
        break;
    case SPECULAR:
        flags.specularSurfaceInInput = surface;
        break;
    case TERMINATOR:
        flags.terminatorSurfaceInInput = surface;
        break;
    case ILLUM_POINT:
        flags.illumPointSurfaceInInput = surface;
        break;
    // Modes without flags of their own here change nothing, and flags set for an earlier mode
    // stay.
    default:
        break;
    }
}

// Writes its three flags whatever the pointing mode is, unlike setPointingParamsDefined.
void BlockDefinition::setGSEPParamsDefined(bool sunPointing, bool ecliptic, bool north)
{
    m_inputFlags.gsepSunPointingInInput = sunPointing;
    m_inputFlags.gsepEclipticInInput = ecliptic;
    m_inputFlags.gsepNorthInInput = north;
}

void BlockDefinition::setFixedParamsDefined(bool x, bool y)
{
    m_inputFlags.fixedXAngleInInput = x;
    m_inputFlags.fixedYAngleInInput = y;
}

// Overwrites the whole group, so a parameter that was not given must be passed as false. The
// eleven arguments are all bool, and the compiler cannot notice two that are swapped; callers have
// to follow this order exactly.
void BlockDefinition::setRasterParamsDefined(bool xPoints, bool yPoints, bool xStart, bool yStart, bool xDelta,
                                             bool yDelta, bool pointSlewTime, bool lineSlewTime, bool dwellTime,
                                             bool lineAxis, bool keepLineDir)
{
    InputFlags_s& flags = m_inputFlags;
    flags.rasterXPointsInInput = xPoints;
    flags.rasterYPointsInInput = yPoints;
    flags.rasterXStartInInput = xStart;
    flags.rasterYStartInInput = yStart;
    flags.rasterXDeltaInInput = xDelta;
    flags.rasterYDeltaInInput = yDelta;
    flags.rasterPointSlewTimeInInput = pointSlewTime;
    flags.rasterLineSlewTimeInInput = lineSlewTime;
    flags.rasterDwellTimeInInput = dwellTime;
    flags.rasterLineAxisInInput = lineAxis;
    flags.rasterKeepLineDirInInput = keepLineDir;
}

// Works like the raster variant with fourteen flags. A new scan parameter also lengthens the
// all-false call in clearOffsetAnglesData.
void BlockDefinition::setScanParamsDefined(bool nrOfLines, bool nrOfScansPerLine, bool xStart, bool yStart, bool delta,
                                           bool lineDelta, bool scanTime, bool scanSpeed, bool slewTime,
                                           bool lineSlewTime, bool borderSlewTime, bool lineAxis, bool keepLineDir,
                                           bool keepScanDir)
{
    InputFlags_s& flags = m_inputFlags;
    flags.scanNrOfLinesInInput = nrOfLines;
    flags.scanNrOfScansPerLineInInput = nrOfScansPerLine;
    flags.scanXStartInInput = xStart;
    flags.scanYStartInInput = yStart;
    flags.scanDeltaInInput = delta;
    flags.scanLineDeltaInInput = lineDelta;
    flags.scanTimeInInput = scanTime;
    flags.scanSpeedInInput = scanSpeed;
    flags.scanSlewTimeInInput = slewTime;
    flags.scanLineSlewTimeInInput = lineSlewTime;
    flags.scanBorderSlewTimeInInput = borderSlewTime;
    flags.scanLineAxisInInput = lineAxis;
    flags.scanKeepLineDirInInput = keepLineDir;
    flags.scanKeepScanDirInInput = keepScanDir;
}

// Records only what was given; the lists themselves and m_customNrOfPoints are not touched.
void BlockDefinition::setCustomParamsDefined(bool deltaTimes, bool xAngles, bool xRates, bool yAngles, bool yRates)
{
    InputFlags_s& flags = m_inputFlags;
    flags.customDeltaTimesInInput = deltaTimes;
    flags.customXAnglesInInput = xAngles;
    flags.customXRatesInInput = xRates;
    flags.customYAnglesInInput = yAngles;
    flags.customYRatesInInput = yRates;
}

// Puts all input flags back to their defaults, including those for the comment text, HGA request
// and maintenance block number, while the stored values stay.
void BlockDefinition::resetParamsDefined() { m_inputFlags = InputFlags_s(); }

// Returns the live member and not a snapshot: later setter calls show through the reference, which
// is valid only as long as the block exists.
const BlockDefinition::InputFlags_s& BlockDefinition::getInputFlags() const { return m_inputFlags; }

} // namespace orvo
