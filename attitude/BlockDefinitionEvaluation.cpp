// Resolution of a block's reference name and the consistency check that evaluates a block:
// boresight, nominal phase angle, pointing mode, offset reference axis, composite slots,
// derived phase angle, flips and the HGA request, in this order.
#include "BlockDefinition.h"

#include <cmath>

#include "BlockHandler.h"
#include "MathUtils.h"

namespace orvo {

namespace {

const char* INCOMPLETE_BLOCK = "Cannot evaluate incomplete block";
const char* ANOTHER_FLIP = "Block has already another flip manoeuvre";
// Below this angle in degrees an offset reference axis counts as aligned with the boresight.
constexpr double ALIGNED_ANGLE = 1e-6;

} // namespace

// A block that needs no resolution succeeds at once. Otherwise the named block is fetched from the
// handler and copied into this one, and a failed copy leaves the method before the final reset.
bool BlockDefinition::resolveReference()
{
    std::string name;
    if (!needsResolution(name)) {
        return true;
    }
    // The scope object lives until the method returns, so it spans both the lookup and the copy.
    // Keep it ahead of getBlockDefinition.
    ResolutionScope scope(*this);
    BlockDefinition* found = m_blockHandler != nullptr ? m_blockHandler->getBlockDefinition(name) : nullptr;
    // The found block was just evaluated: so is this block after the copy.
    if (!resolveAsCopyOf(*this, found, name, "block", *this)) {
        return false;
    }
    resetParamsDefined();
    return true;
}

// Each stage relies on results of the ones before it, so their order must be kept. The first
// failing stage ends the evaluation without marking the block as evaluated, and the next call
// starts again from the boresight.
bool BlockDefinition::evaluateDefinition()
{
    if (getIsEvaluated()) {
        return true;
    }
    if (!evaluateBoresight()) {
        return false;
    }
    // Must precede the nominal phase angle, which registers flips anew. A flip flag left from an
    // earlier evaluation would make a derived flip look like a second manoeuvre and be refused.
    resetFlipResults();
    bool checkOffsetAxis = true;
    // The operands run from left to right: evaluatePointingMode may clear checkOffsetAxis, and the
    // last operand reads it afterwards. Swapping them would apply the offset axis check to capture
    // and GSEP blocks too.
    if (!evaluateNominalPhaseAngle() || !evaluatePointingMode(checkOffsetAxis) ||
        (checkOffsetAxis && !evaluateOffsetRefAxis())) {
        return false;
    }
    buildCompositeSlots();
    // An axis without offset angles has no use here but does no harm, so this is just reported and
    // the evaluation goes on.
    if (m_offsetRefAxis && m_offsetType == NONE) {
        reportWarning("Redundant offset reference axis definition", 0.0);
        reportInfo("No offset angles have been defined", 0.0);
    }
    if (!evaluateDerivedPhaseAngle() || !checkFlipsAgainstComposite()) {
        return false;
    }
    // Capture blocks are the one mode that may leave the HGA request undefined; GSEP blocks must
    // have it.
    if (m_hgaRequest == HGA_UNDEFINED && m_pointingMode != CAPTURE) {
        return refuse(INCOMPLETE_BLOCK, "Block definition is missing HGA request option");
    }
    setIsEvaluated(true);
    setIsDynamic(true);
    return true;
}

// A boresight that is present must evaluate in every mode, capture included. Whether a capture
// block may have one at all is decided later, in evaluateForbidden.
bool BlockDefinition::evaluateBoresight()
{
    if (m_boresight) {
        if (!m_boresight->resolveAndEvaluate()) {
            reportInfo("In boresight of block definition", 0.0);
            return false;
        }
        return true;
    }
    return m_pointingMode == CAPTURE || refuse(INCOMPLETE_BLOCK, "Block definition is missing the boresight");
}

// Clears the flip windows and the nominal reference time together, since both are filled again by
// the phase angle stages. The derived reference time is not touched here;
// evaluateDerivedPhaseAngle resets its own.
void BlockDefinition::resetFlipResults()
{
    m_hasFlipManoeuvre = false;
    m_flipOption = NO_FLIP;
    m_nrOfFlips = 0;
    m_flipStartTimes.clear();
    m_flipEndTimes.clear();
    m_lastFlipIndex = -1;
    m_flipCache.reset();
    m_hasPhaseAngleRef = false;
    m_phaseAngleRefTime = 0.0;
}

// Besides checking the axes its type needs, this records the reference time and the flip windows.
// The derived phase angle stage depends on that record to detect a second flip.
bool BlockDefinition::evaluateNominalPhaseAngle()
{
    switch (m_phaseAngle.type) {
    // Capture and GSEP blocks pass without a phase angle; evaluateForbidden goes further and
    // refuses one in these modes.
    case UNDEFINED_ANGLE:
        return m_pointingMode == CAPTURE || m_pointingMode == GSEP ||
               refuse(INCOMPLETE_BLOCK, "Block definition is missing the phase angle");
    case POWER_OPTIMISED:
        return true;
    case ALIGN_SC_AXIS:
        return evaluateAlignAxes(m_phaseAngle, "Cannot evaluate align phase angle",
                                 "In nominal phase angle spacecraft axis", "In nominal phase angle inertial axis");
    case FIXED_PO:
        m_hasPhaseAngleRef = true;
        m_phaseAngleRefTime = m_phaseAngle.refTime;
        return true;
    case FLIP:
        m_hasPhaseAngleRef = true;
        // The flip start becomes the reference time, and the window registered next is relative to
        // it. A start of 5000 with a duration of 300 gives reference 5000 and window 0 to 300.
        m_phaseAngleRefTime = m_phaseAngle.flipStartTime;
        registerSingleFlip(m_phaseAngle.flipDuration, NOMINAL_FLIP);
        return true;
    case FLIP_PO:
        if (!evaluateCoolAxis(m_phaseAngle, "Cannot evaluate flip power optimised phase angle",
                              "In nominal phase angle spacecraft cool axis")) {
            return false;
        }
        registerFlips(m_phaseAngle, NOMINAL_FLIP_PO);
        return true;
    }
    reportFatal("Cannot evaluate block", 0.0);
    reportInfo("Unsupported block phase angle type found", 0.0);
    return false;
}

// The inertial axis is evaluated after the spacecraft axis has succeeded, so a block with both
// missing reports the spacecraft axis alone.
bool BlockDefinition::evaluateAlignAxes(PhaseAngle_s& phaseAngle, const char* context, const char* spacecraftInfo,
                                        const char* inertialInfo)
{
    return evaluateRequired(phaseAngle.spacecraftAxis.get(), context, "Spacecraft axis has not been defined",
                            spacecraftInfo) &&
           evaluateRequired(phaseAngle.inertialAxis.get(), context, "Inertial axis has not been defined", inertialInfo);
}

bool BlockDefinition::evaluateCoolAxis(PhaseAngle_s& phaseAngle, const char* context, const char* failureInfo)
{
    return evaluateRequired(phaseAngle.coolAxis.get(), context, "Spacecraft cool axis has not been defined",
                            failureInfo);
}

// Separates two failures: a missing item is refused with context and reason, while an item that is
// present but does not evaluate gets failureInfo added, which tells where in the block it was
// used.
bool BlockDefinition::evaluateRequired(NamedReference* item, const char* context, const char* reason,
                                       const char* failureInfo)
{
    if (item == nullptr) {
        return refuse(context, reason);
    }
    if (!item->resolveAndEvaluate()) {
        reportInfo(failureInfo, 0.0);
        return false;
    }
    return true;
}

// Start times are stored relative to the reference time that the caller sets, so a single flip
// starts at 0 and its end equals its duration.
void BlockDefinition::registerSingleFlip(double duration, FlipOption_e option)
{
    m_hasFlipManoeuvre = true;
    m_flipOption = option;
    m_nrOfFlips = 1;
    m_flipStartTimes.assign(1, 0.0);
    m_flipEndTimes.assign(1, duration);
}

// Turns starts and durations into windows: starts {0, 600} with durations {120, 150} give ends
// {120, 750}. The start times are taken over unchanged, without shifting them to the first flip.
void BlockDefinition::registerFlips(const PhaseAngle_s& phaseAngle, FlipOption_e option)
{
    m_hasFlipManoeuvre = true;
    m_flipOption = option;
    m_nrOfFlips = phaseAngle.nrOfFlips;
    m_flipStartTimes = phaseAngle.flipStartTimes;
    m_flipEndTimes.resize(m_flipStartTimes.size());
    // The loop is bounded by the start times and not by nrOfFlips, so flipDurations must have at
    // least as many entries as flipStartTimes.
    for (size_t flip = 0; flip < m_flipStartTimes.size(); flip++) {
        m_flipEndTimes[flip] = phaseAngle.flipStartTimes[flip] + phaseAngle.flipDurations[flip];
    }
}

// Makes sure that the target or surface needed by the active mode is present and evaluates.
// checkOffsetAxis is an output that is only ever cleared, so the caller must set it to true
// beforehand.
bool BlockDefinition::evaluatePointingMode(bool& checkOffsetAxis)
{
    switch (m_pointingMode) {
    case UNDEFINED:
        return refuse(INCOMPLETE_BLOCK, "Block definition is missing the pointing mode");
    case INERTIAL:
        return evaluateRequired(m_inertialTarget.get(), "Cannot evaluate inertial pointing mode",
                                "Inertial target has not been defined", "In inertial pointing mode target");
    case TRACK:
        return evaluateRequired(m_trackTarget.get(), "Cannot evaluate track pointing mode",
                                "Track target has not been defined", "In track pointing mode target");
    case GROUND_TRACK:
        return evaluateRequired(m_groundTrackTarget.get(), "Cannot evaluate ground track pointing mode",
                                "Ground track target has not been defined", "In ground track pointing mode target");
    case LIMB:
        // Limb pointing needs two definitions; the surface is not evaluated if the target has
        // failed.
        return evaluateRequired(m_limbTarget.get(), "Cannot evaluate limb pointing mode",
                                "Limb target has not been defined", "In limb pointing mode target") &&
               evaluateRequired(m_limbSurface.get(), "Cannot evaluate limb pointing mode",
                                "Limb surface has not been defined", "In limb pointing mode surface");
    case VELOCITY:
        return evaluateRequired(m_velocityTarget.get(), "Cannot evaluate velocity pointing mode",
                                "Velocity target has not been defined", "In velocity pointing mode target");
    case SPECULAR:
        return evaluateRequired(m_specularSurface.get(), "Cannot evaluate specular pointing mode",
                                "Specular surface has not been defined", "In specular pointing mode surface");
    case TERMINATOR:
        return evaluateRequired(m_terminatorSurface.get(), "Cannot evaluate terminator pointing mode",
                                "Terminator surface has not been defined", "In terminator pointing mode surface");
    case ILLUM_POINT:
        return evaluateRequired(m_illumPointSurface.get(), "Cannot evaluate illuminated point",
                                "Illuminated point surface has not been defined", "In illuminated point surface");
    case CAPTURE:
        // Offsets are forbidden in this mode, so there is no axis left to check once
        // evaluateForbidden has passed.
        checkOffsetAxis = false;
        return evaluateForbidden("Cannot evaluate capture pointing mode", true);
    case GSEP:
        checkOffsetAxis = false;
        return evaluateForbidden("Cannot evaluate GSEP pointing mode", false);
    }
    return true;
}

// Refuses the first setting found that the mode does not allow. The boresight is optional in this
// test because GSEP blocks must have one: evaluateBoresight excuses capture blocks alone.
bool BlockDefinition::evaluateForbidden(const char* context, bool boresightForbidden)
{
    if (boresightForbidden && m_boresight) {
        return refuse(context, "Boresight is not allowed here");
    }
    if (m_phaseAngle.type != UNDEFINED_ANGLE) {
        return refuse(context, "Nominal phase angle is not allowed here");
    }
    if (m_offsetRefAxis) {
        return refuse(context, "Offset reference axis is not allowed here");
    }
    if (m_offsetType != NONE) {
        return refuse(context, "Offset angles are not allowed here");
    }
    // Checked here, before the derived stage runs, so for capture and GSEP blocks that stage finds
    // UNDEFINED_ANGLE and passes.
    if (m_derivedPhaseAngle.type != UNDEFINED_ANGLE) {
        return refuse(context, "Derived phase angle is not allowed here");
    }
    return true;
}

// Offsets without an axis are refused, and a block with neither passes. An axis without offsets is
// still evaluated, so a broken one fails the block although no angle uses it.
bool BlockDefinition::evaluateOffsetRefAxis()
{
    if (m_offsetType != NONE && !m_offsetRefAxis) {
        return refuse("Cannot evaluate incomplete block with offset rotations",
                      "Block definition is missing offset reference axis");
    }
    if (!m_offsetRefAxis) {
        return true;
    }
    if (!m_offsetRefAxis->resolveAndEvaluate()) {
        reportInfo("In offset reference axis of block definition", 0.0);
        return false;
    }
    // The alignment test compares two single directions, which makes sense just when neither of
    // them is dynamic. Otherwise the axis is accepted without the test.
    if (!m_boresight || m_offsetRefAxis->getIsDynamic() || m_boresight->getIsDynamic()) {
        return true;
    }
    return checkOffsetAxisAlignment();
}

bool BlockDefinition::checkOffsetAxisAlignment()
{
    EnvironmentIF::ReferenceFrame_e frame;
    if (!m_offsetRefAxis->getReferenceFrame(frame)) {
        reportInfo("When getting offset axis direction reference frame", 0.0);
        return false;
    }
    // The angle is tested for axes given in the spacecraft frame; an axis in another frame passes
    // at this point.
    if (frame != EnvironmentIF::SPACECRAFT) {
        return true;
    }
    double axis[3];
    double boresight[3];
    if (!m_offsetRefAxis->getDirection(axis)) {
        reportInfo("When getting offset reference axis direction", 0.0);
        return false;
    }
    if (!m_boresight->getDirection(boresight)) {
        reportInfo("When getting boresight direction", 0.0);
        return false;
    }
    // With the limit of 1e-6 degrees, directions 0.0000005 degrees apart are refused and
    // directions 0.001 degrees apart pass. An axis along the boresight cannot define the
    // directions for the offset rotations.
    if (std::fabs(MathUtils::computeAngle(axis, boresight)) < ALIGNED_ANGLE) {
        reportError("Offset reference axis aligned with boresight", 0.0);
        return false;
    }
    return true;
}

// Follows the nominal stage but treats an undefined angle as valid, since a derived phase angle is
// optional. It must run after the nominal stage, whose flip registration it tests.
bool BlockDefinition::evaluateDerivedPhaseAngle()
{
    m_hasDerPhaAngRef = false;
    m_derPhaAngRefTime = 0.0;
    switch (m_derivedPhaseAngle.type) {
    case UNDEFINED_ANGLE:
    case POWER_OPTIMISED:
        return true;
    case ALIGN_SC_AXIS:
        return evaluateAlignAxes(m_derivedPhaseAngle, "Cannot evaluate derived phase angle",
                                 "In derived phase angle spacecraft axis", "In derived phase angle inertial axis");
    case FIXED_PO:
        m_hasDerPhaAngRef = true;
        m_derPhaAngRefTime = m_derivedPhaseAngle.refTime;
        return true;
    case FLIP:
        // A block has room for one set of flip windows. Registering a derived flip over a nominal
        // one would overwrite its windows and option, so the combination is refused before
        // anything is stored.
        if (m_hasFlipManoeuvre) {
            return refuse("Cannot evaluate flip derived phase angle", ANOTHER_FLIP);
        }
        m_hasDerPhaAngRef = true;
        // As in the nominal case, the window is stored from 0 to the duration and this time places
        // it, but it is kept in the derived reference so that the nominal one stays unset.
        m_derPhaAngRefTime = m_derivedPhaseAngle.flipStartTime;
        registerSingleFlip(m_derivedPhaseAngle.flipDuration, DERIVED_FLIP);
        return true;
    case FLIP_PO: {
        static const char* CONTEXT = "Cannot evaluate flip power optimised derived phase angle";
        if (m_hasFlipManoeuvre) {
            return refuse(CONTEXT, ANOTHER_FLIP);
        }
        if (!evaluateCoolAxis(m_derivedPhaseAngle, CONTEXT, "In derived phase angle spacecraft cool axis")) {
            return false;
        }
        // Like the nominal ones, these windows are relative to the entry's reference time of
        // the phase angle: here the derived phase-angle reference time.
        registerFlips(m_derivedPhaseAngle, DERIVED_FLIP);
        return true;
    }
    }
    reportFatal("Cannot evaluate block", 0.0);
    reportInfo("Unsupported block derived phase angle type found", 0.0);
    return false;
}

// Runs after both phase angle stages, when it is known whether either registered a flip. A block
// that has no flip or is not composite passes; the combination of both ends the evaluation.
bool BlockDefinition::checkFlipsAgainstComposite()
{
    if (!m_hasFlipManoeuvre || !m_isComposite) {
        return true;
    }
    switch (m_flipOption) {
    case NOMINAL_FLIP:
        reportError("Invalid nominal phase angle type with flip manoeuvres", 0.0);
        break;
    case DERIVED_FLIP:
        reportError("Invalid derived phase angle type with flip manoeuvres", 0.0);
        break;
    default:
        reportFatal("Unsupported flip manoeuvre option", 0.0);
        break;
    }
    reportInfo("Option not allowed for composite blocks", 0.0);
    return false;
}

} // namespace orvo
