// The block's phase angles, Sun-tracking fix roll, RASTER, SCAN and CUSTOM offsets and the
// CAPTURE and GSEP pointing modes. The argument checks answer the reason of the first check
// that fails, empty when all pass. They are written so that a not-a-number fails the first
// check it meets: a value counts as negative unless it is at least 0, and as zero unless it
// is at least the threshold.
#include "BlockDefinition.h"

#include <cmath>
#include <utility>

namespace orvo {

namespace {

// Below this a time or an angle counts as zero; a scan speed below PHASE_SPEED_ZERO.
constexpr double VALUE_ZERO = 0.001;
// Kept far below VALUE_ZERO because slow scans are valid: a speed of 0.0005 is accepted, while a
// time of 0.0005 counts as zero.
constexpr double PHASE_SPEED_ZERO = 1e-9;

// Keep the negated form: value < 0.0 would be false for a not-a-number and let it through.
bool isNegative(double value) { return !(value >= 0.0); }

// Also true for negative values, so callers that want to tell the two apart must test isNegative
// first. Exactly 0.001 is not zero.
bool isZero(double value) { return !(value >= VALUE_ZERO); }

// The first of the named durations that is negative or zero.
std::string durationRefusal(std::initializer_list<std::pair<const char*, double>> durations)
{
    for (const auto& duration : durations) {
        // The sign comes before the zero test: -5 is reported as negative, 0.0005 as zero.
        if (isNegative(duration.second)) {
            return std::string(duration.first) + " value is negative";
        }
        if (isZero(duration.second)) {
            return std::string(duration.first) + " value is zero";
        }
    }
    return std::string();
}

// Checks run in the order of the tests below and stop at the first failure, so one reason is given
// even when several arguments are bad. The start angles and deltas are not examined here.
std::string rasterRefusal(double refTime, int xPoints, int yPoints, double pointSlewTime, double lineSlewTime,
                          double dwellTime, BlockDefinition::LineAxis_e lineAxis)
{
    if (isNegative(refTime)) {
        return "Start time value is negative";
    }
    if (xPoints < 1) {
        return "Number of X points must be at least 1";
    }
    if (yPoints < 1) {
        return "Number of Y points must be at least 1";
    }
    std::string reason = durationRefusal(
        {{"Point slew time", pointSlewTime}, {"Line slew time", lineSlewTime}, {"Dwell time", dwellTime}});
    if (reason.empty() && lineAxis == BlockDefinition::UNDEFINED_AXIS) {
        reason = "Line axis value is UNDEFINED";
    }
    return reason;
}

// Accepts a scan defined by its time or by its speed, but not by both or neither. A time of 60
// with speed 0 passes; so does a time of 0 with speed 0.01 and delta 2, which makes a scan of 200
// time units.
std::string scanDurationRefusal(double delta, double scanTime, double scanSpeed)
{
    if (isNegative(scanTime)) {
        return "Scan time value is negative";
    }
    if (isNegative(scanSpeed)) {
        return "Scan speed value is negative";
    }
    // Decided after the negative checks, so a not-a-number speed has already been refused and
    // cannot pass for a missing one.
    const bool hasSpeed = scanSpeed >= PHASE_SPEED_ZERO;
    if (isZero(scanTime) && !hasSpeed) {
        return "Both scan time and scan speed are zero";
    }
    if (!isZero(scanTime) && hasSpeed) {
        return "Both scan time and scan speed are defined";
    }
    // A scan timed by its speed lasts |delta| / speed: without a delta it would take no time.
    if (hasSpeed && isZero(std::fabs(delta))) {
        // The magnitude is tested, so a negative delta, a scan in the opposite direction, is
        // accepted. When the scan time is given, a zero delta passes.
        return "Scan delta value is zero";
    }
    return std::string();
}

// The time and speed rule is checked before the slews, and the line axis last; a later check runs
// only while the reason is still empty.
std::string scanRefusal(double refTime, int nrOfLines, int nrOfScansPerLine, double delta, double scanTime,
                        double scanSpeed, double slewTime, double lineSlewTime, double borderSlewTime,
                        BlockDefinition::LineAxis_e lineAxis)
{
    if (isNegative(refTime)) {
        return "Start time value is negative";
    }
    if (nrOfLines < 1) {
        return "Number of lines must be at least 1";
    }
    if (nrOfScansPerLine < 1) {
        return "Number of scans per line must be at least 1";
    }
    std::string reason = scanDurationRefusal(delta, scanTime, scanSpeed);
    if (reason.empty()) {
        reason = durationRefusal(
            {{"Scan slew time", slewTime}, {"Line slew time", lineSlewTime}, {"Border slew time", borderSlewTime}});
    }
    if (reason.empty() && lineAxis == BlockDefinition::UNDEFINED_AXIS) {
        reason = "Line axis value is UNDEFINED";
    }
    return reason;
}

// deltaTimes must hold nrOfPoints entries. The angles and rates are not passed in, so nothing is
// checked about them.
std::string customRefusal(double refTime, int nrOfPoints, const double* deltaTimes)
{
    if (isNegative(refTime)) {
        return "Start time value is negative";
    }
    if (nrOfPoints < 2) {
        return "Number of points must be at least 2";
    }
    for (int point = 0; point < nrOfPoints; point++) {
        // Points are counted from 1 in the message: index 0 is reported as value 1.
        const std::string name = "Delta time value " + std::to_string(point + 1);
        if (isNegative(deltaTimes[point])) {
            return name + " is negative";
        }
        // The first delta may be zero, which puts the first point at the reference time itself.
        // Later ones must reach the threshold, so no two points coincide.
        if (point > 0 && isZero(deltaTimes[point])) {
            return name + " is zero";
        }
    }
    return std::string();
}

std::string flipRefusal(BlockDefinition::FlipType_e flipType, double startTime, double duration)
{
    if (flipType == BlockDefinition::UNDEFINED_FLIP) {
        return "Flip type value is undefined";
    }
    if (isNegative(startTime)) {
        return "Flip start time value cannot be negative";
    }
    // Compared with zero directly and not with VALUE_ZERO, so a very short flip of 0.0005 passes
    // here. Written as a negation, it also refuses a not-a-number.
    if (!(duration > 0.0)) {
        return "Flip duration value must be positive";
    }
    return std::string();
}

// Both arrays must hold nrOfFlips entries. The accepted windows ascend and do not overlap, the
// order on which a search that stops at the first later start depends.
std::string flipPowOptRefusal(int nrOfFlips, const double* startTimes, const double* durations)
{
    if (nrOfFlips < 1) {
        return "Number of flips must be at least one";
    }
    for (int flip = 0; flip < nrOfFlips; flip++) {
        if (isNegative(startTimes[flip])) {
            return "Flip start time values cannot be negative";
        }
        // The next check would catch this too, as durations are positive; testing the order first
        // gives the more exact reason. After a flip starting at 600, a start at 500 is reported as
        // out of order.
        if (flip > 0 && !(startTimes[flip] > startTimes[flip - 1])) {
            return "Flip start time values must be in order of increasing time";
        }
        // Windows may not even touch: after a flip from 0 lasting 600, a start at 600 is refused
        // and 601 is accepted. The previous duration was found positive in the preceding pass of
        // the loop.
        if (flip > 0 && !(startTimes[flip] > startTimes[flip - 1] + durations[flip - 1])) {
            return "Flip start time values must be later than end of previous flip";
        }
        if (!(durations[flip] > 0.0)) {
            return "Flip duration values must be positive";
        }
    }
    return std::string();
}

} // namespace

// Called by the RASTER, SCAN and CUSTOM setters before they check their arguments. A refused
// pattern therefore leaves the block with no offset pattern, not with the former one.
void BlockDefinition::startOffsetPattern()
{
    clearOffsetAnglesData(true);
    m_offsetType = NONE;
    // Needed on the refusal path as well, since the former offsets are already gone.
    resetIsEvaluated();
}

// The parameters are stored only after they have passed as a whole, so the members never hold a
// mix of accepted and refused values.
bool BlockDefinition::setRasterOffsetAngles(double refTime, int xPoints, int yPoints, double xStart, double yStart,
                                            double xDelta, double yDelta, double pointSlewTime, double lineSlewTime,
                                            double dwellTime, LineAxis_e lineAxis, bool keepLineDir)
{
    startOffsetPattern();
    const std::string reason =
        rasterRefusal(refTime, xPoints, yPoints, pointSlewTime, lineSlewTime, dwellTime, lineAxis);
    if (!reason.empty()) {
        return refuse("Cannot set RASTER offset angles parameters", reason);
    }
    m_rasterRefTime = refTime;
    m_rasterXPoints = xPoints;
    m_rasterYPoints = yPoints;
    m_rasterXStart = xStart;
    m_rasterYStart = yStart;
    m_rasterXDelta = xDelta;
    m_rasterYDelta = yDelta;
    m_rasterPointSlewTime = pointSlewTime;
    m_rasterLineSlewTime = lineSlewTime;
    m_rasterDwellTime = dwellTime;
    m_rasterLineAxis = lineAxis;
    m_rasterKeepLineDir = keepLineDir;
    // Set last: until here the type is NONE, and it changes only once the parameters are in place.
    m_offsetType = RASTER;
    return true;
}

bool BlockDefinition::setScanOffsetAngles(double refTime, int nrOfLines, int nrOfScansPerLine, double xStart,
                                          double yStart, double delta, double lineDelta, double scanTime,
                                          double scanSpeed, double slewTime, double lineSlewTime, double borderSlewTime,
                                          LineAxis_e lineAxis, bool keepLineDir, bool keepScanDir)
{
    startOffsetPattern();
    const std::string reason = scanRefusal(refTime, nrOfLines, nrOfScansPerLine, delta, scanTime, scanSpeed, slewTime,
                                           lineSlewTime, borderSlewTime, lineAxis);
    if (!reason.empty()) {
        return refuse("Cannot set SCAN offset angles parameters", reason);
    }
    m_scanRefTime = refTime;
    m_scanNrOfLines = nrOfLines;
    m_scanNrOfScansPerLine = nrOfScansPerLine;
    m_scanXStart = xStart;
    m_scanYStart = yStart;
    m_scanDelta = delta;
    m_scanLineDelta = lineDelta;
    // Both are stored as given. scanDurationRefusal has made sure that exactly one of them reaches
    // its threshold, so a reader can tell from the values which one defines the scan.
    m_scanTime = scanTime;
    m_scanSpeed = scanSpeed;
    m_scanSlewTime = slewTime;
    m_scanLineSlewTime = lineSlewTime;
    m_scanBorderSlewTime = borderSlewTime;
    m_scanLineAxis = lineAxis;
    m_scanKeepLineDir = keepLineDir;
    m_scanKeepScanDir = keepScanDir;
    m_offsetType = SCAN;
    return true;
}

// The five arrays run in parallel, and each must hold nrOfPoints entries. They must not point into
// the block's own custom data, which startOffsetPattern may clear before they are read.
bool BlockDefinition::setCustomOffsetAngles(double refTime, int nrOfPoints, const double* deltaTimes,
                                            const double* xAngles, const double* xRates, const double* yAngles,
                                            const double* yRates)
{
    startOffsetPattern();
    const std::string reason = customRefusal(refTime, nrOfPoints, deltaTimes);
    if (!reason.empty()) {
        return refuse("Cannot set CUSTOM offset angles parameters", reason);
    }
    m_customRefTime = refTime;
    m_customNrOfPoints = nrOfPoints;
    // The values are copied, so the caller's arrays need not outlive the call.
    m_customDeltaTimes.assign(deltaTimes, deltaTimes + nrOfPoints);
    m_customXAngles.assign(xAngles, xAngles + nrOfPoints);
    m_customXRates.assign(xRates, xRates + nrOfPoints);
    m_customYAngles.assign(yAngles, yAngles + nrOfPoints);
    m_customYRates.assign(yRates, yRates + nrOfPoints);
    m_offsetType = CUSTOM;
    return true;
}

// Releases the axes and the flip lists but leaves the type and the plain numbers as they were.
// Until the type is set again it may name an angle whose axes no longer exist, so callers must
// finish by accepting, refusing or clearing.
void BlockDefinition::emptyPhaseAngle(PhaseAngle_s& phaseAngle)
{
    cleanupPhaseAngleAxis(phaseAngle);
    cleanupFlips(phaseAngle);
}

// The setters have emptied the phase angle before they get here, so the former one cannot be
// restored; the type is made undefined to match.
bool BlockDefinition::refusePhaseAngle(PhaseAngle_s& phaseAngle, const char* context, const std::string& reason)
{
    phaseAngle.type = UNDEFINED_ANGLE;
    resetIsEvaluated();
    return refuse(context, reason);
}

// The common last step of a successful setter. A default value is in force like any other but is
// not marked as coming from the input, so isDefault true stores false in the flag.
bool BlockDefinition::acceptPhaseAngle(PhaseAngle_s& phaseAngle, AngleType_e type, bool& inInputFlag, bool isDefault)
{
    phaseAngle.type = type;
    inInputFlag = !isDefault;
    resetIsEvaluated();
    return true;
}

// The main and derived setters differ in the phase angle and flag they hand over; the shared store
// method does the work for both.
bool BlockDefinition::setPhaseAnglePowOpt(bool yDir, double sunAngle, YDirComputationType_e yDirType, bool isDefault)
{
    return storePowOpt(m_phaseAngle, m_inputFlags.phaseAngleInInput, yDir, sunAngle, yDirType, isDefault);
}

bool BlockDefinition::setDerPhaAngPowOpt(bool yDir, double sunAngle, YDirComputationType_e yDirType, bool isDefault)
{
    return storePowOpt(m_derivedPhaseAngle, m_inputFlags.derivedPhaseAngleInInput, yDir, sunAngle, yDirType, isDefault);
}

// Nothing is checked here, so the call succeeds for any Sun angle.
bool BlockDefinition::storePowOpt(PhaseAngle_s& phaseAngle, bool& inInputFlag, bool yDir, double sunAngle,
                                  YDirComputationType_e yDirType, bool isDefault)
{
    emptyPhaseAngle(phaseAngle);
    phaseAngle.yDirFlag = yDir;
    phaseAngle.yDirComputationType = yDirType;
    phaseAngle.sunAngle = sunAngle;
    return acceptPhaseAngle(phaseAngle, POWER_OPTIMISED, inInputFlag, isDefault);
}

bool BlockDefinition::setPhaseAngleFixedPowOpt(double refTime, double deltaTime, bool isDefault)
{
    return storeFixedPowOpt(m_phaseAngle, m_inputFlags.phaseAngleInInput,
                            "Cannot set phase angle fixed power optimised parameters", refTime, deltaTime, isDefault);
}

bool BlockDefinition::setDerPhaAngFixedPowOpt(double refTime, double deltaTime, bool isDefault)
{
    return storeFixedPowOpt(m_derivedPhaseAngle, m_inputFlags.derivedPhaseAngleInInput,
                            "Cannot set derived phase angle fixed power optimised parameters", refTime, deltaTime,
                            isDefault);
}

bool BlockDefinition::storeFixedPowOpt(PhaseAngle_s& phaseAngle, bool& inInputFlag, const char* context, double refTime,
                                       double deltaTime, bool isDefault)
{
    emptyPhaseAngle(phaseAngle);
    // Only the reference time is restricted; deltaTime is stored unchecked and may be negative.
    if (isNegative(refTime)) {
        return refusePhaseAngle(phaseAngle, context, "Reference time value cannot be negative");
    }
    phaseAngle.refTime = refTime;
    phaseAngle.deltaTime = deltaTime;
    return acceptPhaseAngle(phaseAngle, FIXED_PO, inInputFlag, isDefault);
}

bool BlockDefinition::setPhaseAngleFlip(FlipType_e flipType, double startTime, double duration, bool isDefault)
{
    // Emptied here and not in storeFlip, because the derived setter has to do it earlier, before
    // it asks whether the block is composite.
    emptyPhaseAngle(m_phaseAngle);
    return storeFlip(m_phaseAngle, m_inputFlags.phaseAngleInInput, "Cannot set phase angle flip parameters", flipType,
                     startTime, duration, isDefault);
}

bool BlockDefinition::setDerPhaAngFlip(FlipType_e flipType, double startTime, double duration, bool isDefault)
{
    static const char* CONTEXT = "Cannot set derived phase angle flip parameters";
    // Emptied before the block is evaluated, so that the former derived phase angle, whose
    // axes are gone, plays no part in that evaluation.
    emptyPhaseAngle(m_derivedPhaseAngle);
    // Emptying leaves the type alone, so it is made undefined separately; otherwise it could still
    // name an aligned axis that has been released.
    m_derivedPhaseAngle.type = UNDEFINED_ANGLE;
    bool isComposite = false;
    if (!getIsComposite(isComposite)) {
        reportInfo("When getting block composite flag", 0.0);
        // This exit passes through neither acceptPhaseAngle nor refusePhaseAngle, which normally
        // do the reset, so it is done here. The derived phase angle stays undefined.
        resetIsEvaluated();
        return false;
    }
    if (isComposite) {
        return refusePhaseAngle(m_derivedPhaseAngle, CONTEXT, "Type not allowed for composite blocks");
    }
    return storeFlip(m_derivedPhaseAngle, m_inputFlags.derivedPhaseAngleInInput, CONTEXT, flipType, startTime, duration,
                     isDefault);
}

// Expects a phase angle that the caller has already emptied; it does not release the axes or flip
// lists itself.
bool BlockDefinition::storeFlip(PhaseAngle_s& phaseAngle, bool& inInputFlag, const char* context, FlipType_e flipType,
                                double startTime, double duration, bool isDefault)
{
    const std::string reason = flipRefusal(flipType, startTime, duration);
    if (!reason.empty()) {
        return refusePhaseAngle(phaseAngle, context, reason);
    }
    phaseAngle.flipType = flipType;
    phaseAngle.flipStartTime = startTime;
    phaseAngle.flipDuration = duration;
    return acceptPhaseAngle(phaseAngle, FLIP, inInputFlag, isDefault);
}

bool BlockDefinition::setPhaseAngleFlipPowOpt(const DirectionDefinition& coolAxis, int nrOfFlips,
                                              const double* startTimes, const double* durations, bool isDefault)
{
    // This runs before the arguments are read, so coolAxis and the two arrays must not refer to
    // data held by m_phaseAngle: that data is released or cleared here.
    emptyPhaseAngle(m_phaseAngle);
    const std::string reason = flipPowOptRefusal(nrOfFlips, startTimes, durations);
    if (!reason.empty()) {
        return refusePhaseAngle(m_phaseAngle, "Cannot set phase angle flip power optimised parameters", reason);
    }
    // The block owns its own copy of the axis, independent of the caller's object.
    m_phaseAngle.coolAxis = std::make_unique<DirectionDefinition>(coolAxis);
    m_phaseAngle.nrOfFlips = nrOfFlips;
    // The two lists stay parallel: entry i of each describes the same flip, and nrOfFlips is their
    // common length.
    m_phaseAngle.flipStartTimes.assign(startTimes, startTimes + nrOfFlips);
    m_phaseAngle.flipDurations.assign(durations, durations + nrOfFlips);
    return acceptPhaseAngle(m_phaseAngle, FLIP_PO, m_inputFlags.phaseAngleInInput, isDefault);
}

bool BlockDefinition::setPhaseAngleAlignAxis(const DirectionDefinition& spacecraftAxis,
                                             const DirectionDefinition& inertialAxis, double alignAngle, bool isDefault)
{
    return storeAlignAxis(m_phaseAngle, m_inputFlags.phaseAngleInInput, m_inputFlags.alignAngleInInput, spacecraftAxis,
                          inertialAxis, alignAngle, isDefault);
}

// For an alignment given without an angle: it is stored as 0, and the flag records that the 0 did
// not come from the input.
bool BlockDefinition::setPhaseAngleAlignAxis(const DirectionDefinition& spacecraftAxis,
                                             const DirectionDefinition& inertialAxis, bool isDefault)
{
    if (!setPhaseAngleAlignAxis(spacecraftAxis, inertialAxis, 0.0, isDefault)) {
        return false;
    }
    // Must follow the call above, which marks the angle as given.
    m_inputFlags.alignAngleInInput = false;
    return true;
}

bool BlockDefinition::setPhaseAngleAlignAxisInverted(const DirectionDefinition& spacecraftAxis,
                                                     const DirectionDefinition& inertialAxis, double alignAngle,
                                                     bool isDefault)
{
    if (!setPhaseAngleAlignAxis(spacecraftAxis, inertialAxis, alignAngle, isDefault)) {
        return false;
    }
    // Must come after the call, because updatePhaseAngle sets the inversion to false each time it
    // fills a phase angle.
    m_phaseAngle.alignAxisInverted = true;
    return true;
}

bool BlockDefinition::setDerPhaAngAlignAxis(const DirectionDefinition& spacecraftAxis,
                                            const DirectionDefinition& inertialAxis, double alignAngle, bool isDefault)
{
    return storeAlignAxis(m_derivedPhaseAngle, m_inputFlags.derivedPhaseAngleInInput,
                          m_inputFlags.derivedAlignAngleInInput, spacecraftAxis, inertialAxis, alignAngle, isDefault);
}

bool BlockDefinition::setDerPhaAngAlignAxis(const DirectionDefinition& spacecraftAxis,
                                            const DirectionDefinition& inertialAxis, bool isDefault)
{
    if (!setDerPhaAngAlignAxis(spacecraftAxis, inertialAxis, 0.0, isDefault)) {
        return false;
    }
    // As for the main phase angle, this undoes the mark left by storeAlignAxis and must stay after
    // it.
    m_inputFlags.derivedAlignAngleInInput = false;
    return true;
}

bool BlockDefinition::storeAlignAxis(PhaseAngle_s& phaseAngle, bool& phaseInInput, bool& angleInInput,
                                     const DirectionDefinition& spacecraftAxis, const DirectionDefinition& inertialAxis,
                                     double alignAngle, bool isDefault)
{
    // The passed axes must not be the ones this phase angle owns, since they are released here
    // before updatePhaseAngle copies them.
    emptyPhaseAngle(phaseAngle);
    // On failure updatePhaseAngle has already undone the entry and reset the evaluation, so
    // nothing more is needed; the two input flags keep their values.
    if (!updatePhaseAngle(spacecraftAxis, inertialAxis, alignAngle, phaseAngle)) {
        return false;
    }
    // The angle is marked as given even for a default; only the phase flag depends on isDefault.
    angleInInput = true;
    return acceptPhaseAngle(phaseAngle, ALIGN_SC_AXIS, phaseInInput, isDefault);
}

// Fills a phase angle of its own, beside the main one, with the same frame checks as an aligned
// axis. The time and reference values are stored unchecked, and only when both axes pass.
bool BlockDefinition::setSunTrackingFixRoll(const DirectionDefinition& spacecraftAxis,
                                            const DirectionDefinition& inertialAxis, double alignAngle,
                                            double deltaTime, TimeRef_e timeRef, double refValue, RefType_e refType)
{
    emptyPhaseAngle(m_fixRollPhaseAngle);
    if (!updatePhaseAngle(spacecraftAxis, inertialAxis, alignAngle, m_fixRollPhaseAngle)) {
        return false;
    }
    m_fixRollTimeRef = timeRef;
    m_fixRollDeltaTime = deltaTime;
    m_fixRollRefValue = refValue;
    m_fixRollRefType = refType;
    // These are the flags of the main phase angle, shared with the fix roll. There is no default
    // variant, so both are set.
    m_inputFlags.phaseAngleInInput = true;
    m_inputFlags.alignAngleInInput = true;
    resetIsEvaluated();
    return true;
}

void BlockDefinition::resetPhaseAngle()
{
    clearPhaseAngle(m_phaseAngle, m_inputFlags.phaseAngleInInput, m_inputFlags.alignAngleInInput);
}

void BlockDefinition::resetDerivedPhaseAngle()
{
    clearPhaseAngle(m_derivedPhaseAngle, m_inputFlags.derivedPhaseAngleInInput, m_inputFlags.derivedAlignAngleInInput);
}

// Returns to the state of no phase angle given. Numbers such as sunAngle keep old values, so the
// type must be consulted before they are read.
void BlockDefinition::clearPhaseAngle(PhaseAngle_s& phaseAngle, bool& phaseInInput, bool& angleInInput)
{
    emptyPhaseAngle(phaseAngle);
    phaseAngle.type = UNDEFINED_ANGLE;
    phaseInInput = false;
    angleInInput = false;
    resetIsEvaluated();
}

bool BlockDefinition::updatePhaseAngle(const DirectionDefinition& spacecraftAxis,
                                       const DirectionDefinition& inertialAxis, double alignAngle,
                                       PhaseAngle_s& phaseAngle)
{
    // The axes are stored first and checked afterwards, because checkAxisFrame needs modifiable
    // objects and the arguments are const. A failed check is undone below.
    phaseAngle.spacecraftAxis = std::make_unique<DirectionDefinition>(spacecraftAxis);
    phaseAngle.inertialAxis = std::make_unique<DirectionDefinition>(inertialAxis);
    phaseAngle.alignAngle = alignAngle;
    phaseAngle.type = ALIGN_SC_AXIS;
    phaseAngle.alignAxisInverted = false;
    // The inertial axis is checked only if the spacecraft axis passes, so at most one of them is
    // reported.
    if (checkAxisFrame(*phaseAngle.spacecraftAxis, EnvironmentIF::SPACECRAFT,
                       "When getting spacecraft direction reference frame", "Cannot set spacecraft direction",
                       "Direction is not relative to the SPACECRAFT frame") &&
        checkAxisFrame(*phaseAngle.inertialAxis, EnvironmentIF::INERTIAL,
                       "When getting inertial direction reference frame", "Cannot set inertial direction",
                       "Direction is not relative to the INERTIAL frame")) {
        return true;
    }
    cleanupPhaseAngle(phaseAngle);
    resetIsEvaluated();
    return false;
}

// There are two ways to fail: the frame cannot be determined, which is reported as information, or
// it is known but is not the required one, which is refused with the given reason.
bool BlockDefinition::checkAxisFrame(DirectionDefinition& axis, EnvironmentIF::ReferenceFrame_e frame,
                                     const char* frameInfo, const char* context, const char* reason)
{
    EnvironmentIF::ReferenceFrame_e axisFrame;
    if (!axis.getReferenceFrame(axisFrame)) {
        reportInfo(frameInfo, 0.0);
        return false;
    }
    return axisFrame == frame || refuse(context, reason);
}

void BlockDefinition::cleanupFlips(PhaseAngle_s& phaseAngle)
{
    phaseAngle.coolAxis.reset();
    if (phaseAngle.nrOfFlips > 0) {
        phaseAngle.nrOfFlips = 0;
    }
    phaseAngle.flipStartTimes.clear();
    phaseAngle.flipDurations.clear();
}

// Leaves alignAngle and the type untouched; cleanupPhaseAngle resets those as well.
void BlockDefinition::cleanupPhaseAngleAxis(PhaseAngle_s& phaseAngle)
{
    phaseAngle.spacecraftAxis.reset();
    phaseAngle.inertialAxis.reset();
}

// Undoes what updatePhaseAngle wrote. It does not touch the flip lists, which the callers of
// updatePhaseAngle have emptied beforehand.
void BlockDefinition::cleanupPhaseAngle(PhaseAngle_s& phaseAngle)
{
    cleanupPhaseAngleAxis(phaseAngle);
    phaseAngle.alignAngle = 0.0;
    phaseAngle.type = UNDEFINED_ANGLE;
}

// The earlier boresight, phase angle and mode data are cleared before the new values are written,
// so the clearing cannot wipe them. The capture time is stored without a check.
bool BlockDefinition::setCapturePointing(double captureTime, const ReferenceTime_s* refTimes,
                                         bool captureTimeIsAbsolute)
{
    resetBoresight();
    resetPhaseAngle();
    clearPointingModeData();
    m_captureTimeIsAbsolute = captureTimeIsAbsolute;
    m_pointingMode = CAPTURE;
    // No block is linked at this point; a pointer from an earlier capture must not survive the
    // change.
    m_captureBlock = nullptr;
    m_captureRefTime = ReferenceTime_s();
    m_captureTime = captureTime;
    // refTimes is optional: with null the default-constructed reference time set above stays.
    // Otherwise its value is copied, so the pointer is not kept.
    if (refTimes != nullptr) {
        m_captureRefTime = *refTimes;
    }
    m_inputFlags.pointingModeInInput = true;
    resetIsEvaluated();
    return true;
}

// Drops the phase angle and the data of the previous mode, but does not reset the boresight as
// setCapturePointing does. The three flags are stored unchecked, in any combination.
bool BlockDefinition::setGSEPPointing(bool sunPointing, bool ecliptic, bool north)
{
    resetPhaseAngle();
    clearPointingModeData();
    m_gsepSunPointing = sunPointing;
    m_gsepEcliptic = ecliptic;
    m_gsepNorth = north;
    m_pointingMode = GSEP;
    resetIsEvaluated();
    return true;
}

} // namespace orvo
