// The durations that attitude control requires of a timeline whose blocks all have a start and
// an end: the slew before each block, each block's duration, the parameters of composite
// blocks, the pointing time around the composite part and the slots of blocks with flips.
// Violations mark the attitude profiles concerned once they were generated.
#include <cmath>

#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

// The state of one walk of checkBlockConstraints over the entries.
struct TimelineHandler::ConstraintPass_s {
    // End of the block checked last. It starts as the timeline start, so a slew that opens the
    // timeline is measured from there.
    double previousEnd = 0.0;
    // Set by a slew entry and cleared after each block, so it tells whether the entry right before
    // the current block is a slew.
    bool slewSeen = false;
    // Carried from block to block because the slew after a GSEP block needs the longer minimum
    // just as the slew before one does.
    bool previousIsGsep = false;
    // Once set it stays set for the rest of the walk; violations do not stop the walk, so one run
    // reports them for all blocks.
    bool violationFound = false;
};

// One duration that must reach a minimum, with the texts of its violation.
struct TimelineHandler::DurationRule_s {
    // Negative when the times it is derived from overlap, which then counts as below any positive
    // minimum.
    double duration;
    // An owned string, because some rules build their text with an interval or flip number.
    std::string error;
    // Only a pointer is kept, so the text must outlive the rule; the rules here pass string
    // literals.
    const char* infoLead;
};

namespace {

// Used in two ways: markPointingParts marks the profiles accepted here, while
// markProfilesOutsidePointingParts stops at the first of them. A sub-kind added here changes both.
bool isPointingPart(AttitudeProfileList::ProfileSubType_e subType)
{
    return subType == AttitudeProfileList::POINTING || subType == AttitudeProfileList::POINTING_MANOEUVRE;
}

// Shared by the checks for open block times, a missing composite reference time and a missing flip
// reference time.
const char* const TIMING_REQUIRED = "Block timing must be defined to check block constraints";

} // namespace

// Separates two kinds of failure. A block that cannot be resolved or read, or has an undefined
// time, ends the walk with false whatever the argument. A duration that is too short is reported
// and remembered, and gives false only when violationsFail is set.
bool TimelineHandler::checkBlockConstraints(bool violationsFail)
{
    ConstraintPass_s pass;
    pass.previousEnd = m_startTime;
    for (int i = 0; i < getNrOfPointingBlocks(); i++) {
        // Only entries whose reference is SLEW count as slews. A block definition that must behave
        // like a slew, which checkTimelineBlocks passes over, is checked here as an ordinary
        // block.
        if (m_entries[i].getBlockReference() == BlockReference::SLEW) {
            pass.slewSeen = true;
            continue;
        }
        if (!checkEntryConstraints(pass, i)) {
            return false;
        }
        pass.slewSeen = false;
    }
    return !(pass.violationFound && violationsFail);
}

// Returns false only when the walk cannot go on; a violated minimum goes into the pass instead.
// The slew check comes first because it needs the previous block's end, which is overwritten
// further down.
bool TimelineHandler::checkEntryConstraints(ConstraintPass_s& pass, int index)
{
    BlockDefinition* definition = resolveEntry(m_entries[index]);
    if (definition == nullptr) {
        m_messages.reportInfo("When resolving current pointing block", 0.0);
        return false;
    }
    double start = 0.0;
    double end = 0.0;
    BlockDefinition::ReferenceTime_s referenceTimes;
    m_entries[index].getTimeRange(&start, &end, &referenceTimes);
    BlockDefinition::PointingMode_e mode = BlockDefinition::UNDEFINED;
    if (!definition->getPointingMode(mode)) {
        m_messages.reportInfo("When getting current block pointing mode", 0.0);
        return false;
    }
    checkSlewBefore(pass, index, definition, start, mode == BlockDefinition::GSEP);
    // A time of 0.0 means open. The durations below are differences of these times, so none can be
    // computed until both are set.
    if (start == 0.0 || end == 0.0) {
        m_messages.reportFatal(start == 0.0 ? "Invalid block due to undefined start time"
                                            : "Invalid block due to undefined end time",
                               definition, 0.0);
        m_messages.reportInfo(TIMING_REQUIRED, 0.0);
        return false;
    }
    // No return here: the composite or flip checks still run, so a block that is too short can
    // gain further messages. A block lasting exactly the minimum passes.
    if (m_settings.blockDurationMin > end - start) {
        m_messages.reportError("Invalid pointing block duration", definition, 0.0);
        m_messages.reportInfo(atLeastText("Pointing block duration should be at least ", m_settings.blockDurationMin), 0.0);
        pass.violationFound = true;
        markEntryProfiles(index);
    }
    bool isComposite = false;
    bool hasFlips = false;
    if (!definition->getIsComposite(isComposite)) {
        m_messages.reportInfo("When getting block is composite flag", 0.0);
        return false;
    }
    if (!definition->getHasFlipManoeuvre(hasFlips)) {
        m_messages.reportInfo("When getting block has flip manoeuvres flag", 0.0);
        return false;
    }
    // The composite branch returns its own result, so the flip slots are checked only for blocks
    // that are not composite. It also stores the block's end in the pass itself.
    if (isComposite) {
        return checkCompositeConstraints(pass, index, definition, start, end, referenceTimes.compositeRefTime);
    }
    // Must follow checkSlewBefore, which still needs the end of the block before; from here on the
    // value serves the next block.
    pass.previousEnd = end;
    return !hasFlips || checkFlipConstraints(pass, index, definition, start, end, referenceTimes);
}

// The slew entry before a block must last its minimum, longer next to a GSEP block.
void TimelineHandler::checkSlewBefore(ConstraintPass_s& pass, int index, const BlockDefinition* definition,
                                      double start, bool isGsep)
{
    // Without a slew entry there is no slew duration to check, but the GSEP flag below must still
    // be updated for the next block.
    if (pass.slewSeen) {
        const double minimum = isGsep || pass.previousIsGsep ? m_settings.gsepSlewDurationMin
                                                              : m_settings.acSlewDurationMin;
        // The slew's duration is the gap between the neighbouring blocks, not a time of the slew
        // entry itself. With a previous end of 1000, a start of 1200 and a minimum of 300, the gap
        // of 200 is a violation; a gap of exactly 300 is not.
        if (minimum > start - pass.previousEnd) {
            m_messages.reportError("Invalid slew duration before current pointing block", definition, 0.0);
            m_messages.reportInfo(atLeastText("Slew duration should be at least ", minimum), 0.0);
            pass.violationFound = true;
            // The entry before the block is the slew itself, since slewSeen is cleared after each
            // block. Its first profile is the one marked.
            if (m_profilesGenerated && index > 0) {
                m_attitudeProfiles.raiseCheckingStatus(entryFirstProfile(index - 1),
                                                       AttitudeProfileList::VIOLATED);
            }
        }
    }
    pass.previousIsGsep = isGsep;
}

// Checks the pattern's own durations first, then the pointing time before and after the composite
// part. Each violation marks different profiles: the pointing parts for the pattern, the profiles
// on the side concerned for the other two.
bool TimelineHandler::checkCompositeConstraints(ConstraintPass_s& pass, int index, BlockDefinition* definition,
                                                double start, double end, double reference)
{
    // The extent of the composite part is given relative to this time, so without it neither
    // border can be placed.
    if (reference == 0.0) {
        m_messages.reportFatal("Invalid composite block due to undefined reference time", definition, 0.0);
        m_messages.reportInfo(TIMING_REQUIRED, 0.0);
        return false;
    }
    std::vector<DurationRule_s> rules;
    if (!compositeDurationRules(definition, rules)) {
        return false;
    }
    // A violated pattern does not end the check. Only profile indices that do not fit the profile
    // list do.
    if (checkDurationRules(rules, m_settings.compositeDurationMin, definition)) {
        pass.violationFound = true;
        if (!markPointingParts(index)) {
            return false;
        }
    }
    double before = 0.0;
    double after = 0.0;
    if (!readCompositeExtent(definition, "When getting composite block border slews timing",
                             "When getting composite block timing", before, after)) {
        return false;
    }
    // The offset is added to the reference time, so it is negative for a part that starts earlier.
    // With reference 5000, offset -600 and block start 4200, the part starts at 4400 and leaves
    // 200 of pointing; a minimum of 300 is violated.
    if (m_settings.compositeTimeBefore > reference + before - start) {
        m_messages.reportError("Invalid pointing duration before composite start", definition, 0.0);
        m_messages.reportInfo(atLeastText("Pointing duration should be at least ", m_settings.compositeTimeBefore), 0.0);
        pass.violationFound = true;
        if (!markProfilesOutsidePointingParts(index, true)) {
            return false;
        }
    }
    // The returns above this line all end the walk, so a later block never sees an outdated end.
    pass.previousEnd = end;
    // Mirrors the check before the part: with reference 5000, offset 700 and block end 6000, the
    // part ends at 5700 and 300 of pointing remain.
    if (m_settings.compositeTimeAfter > end - (reference + after)) {
        m_messages.reportError("Invalid pointing duration after composite end", definition, 0.0);
        m_messages.reportInfo(atLeastText("Pointing duration should be at least ", m_settings.compositeTimeAfter), 0.0);
        pass.violationFound = true;
        return markProfilesOutsidePointingParts(index, false);
    }
    return true;
}

// The durations of the composite pattern that must reach the composite minimum, in the
// order they are checked; false after the messages when they cannot be read.
bool TimelineHandler::compositeDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const
{
    BlockDefinition::OffsetType_e type = BlockDefinition::NONE;
    if (!definition->getOffsetType(type)) {
        m_messages.reportInfo("When getting composite block offset type", 0.0);
        return false;
    }
    // A composite block must have one of these three patterns; any other offset type is Fatal and
    // ends the walk.
    switch (type) {
    case BlockDefinition::RASTER:
        return rasterDurationRules(definition, rules);
    case BlockDefinition::SCAN:
        return scanDurationRules(definition, rules);
    case BlockDefinition::CUSTOM:
        return customDurationRules(definition, rules);
    default:
        m_messages.reportFatal("Invalid offset type for composite block", 0.0);
        return false;
    }
}

// Only the three times of the raster become rules; the other values are read because the getter
// delivers them together.
bool TimelineHandler::rasterDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const
{
    double refTime = 0.0;
    int xPoints = 0;
    int yPoints = 0;
    double xStart = 0.0;
    double yStart = 0.0;
    double xDelta = 0.0;
    double yDelta = 0.0;
    double pointSlewTime = 0.0;
    double lineSlewTime = 0.0;
    double dwellTime = 0.0;
    BlockDefinition::LineAxis_e lineAxis = BlockDefinition::UNDEFINED_AXIS;
    bool keepLineDir = false;
    if (!definition->getRasterOffsetAngles(refTime, xPoints, yPoints, xStart, yStart, xDelta, yDelta, pointSlewTime,
                                           lineSlewTime, dwellTime, lineAxis, keepLineDir)) {
        m_messages.reportInfo("When getting parameters from raster composite block", 0.0);
        return false;
    }
    rules = {{pointSlewTime, "Invalid raster parameter point slew time", "Point slew time should be at least "},
             {lineSlewTime, "Invalid raster parameter line slew time", "Line slew time should be at least "},
             {dwellTime, "Invalid raster parameter dwell time", "Dwell time should be at least "}};
    return true;
}

// A scan lasts its delta at its speed, or its scan time when no speed is given.
bool TimelineHandler::scanDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const
{
    double refTime = 0.0;
    int nrOfLines = 0;
    int scansPerLine = 0;
    double xStart = 0.0;
    double yStart = 0.0;
    double delta = 0.0;
    double lineDelta = 0.0;
    double scanTime = 0.0;
    double scanSpeed = 0.0;
    double slewTime = 0.0;
    double lineSlewTime = 0.0;
    double borderSlewTime = 0.0;
    BlockDefinition::LineAxis_e lineAxis = BlockDefinition::UNDEFINED_AXIS;
    bool keepLineDir = false;
    bool keepScanDir = false;
    if (!definition->getScanOffsetAngles(refTime, nrOfLines, scansPerLine, xStart, yStart, delta, lineDelta, scanTime,
                                         scanSpeed, slewTime, lineSlewTime, borderSlewTime, lineAxis, keepLineDir,
                                         keepScanDir)) {
        m_messages.reportInfo("When getting parameters from scan composite block", 0.0);
        return false;
    }
    // The margin keeps a zero or tiny speed out of the division, and the absolute value allows for
    // scans in the negative direction. A delta of -0.5 at speed 0.001 lasts 500; a speed below the
    // margin uses the scan time as given.
    const double scanDuration = scanSpeed >= SPEED_ZERO_MARGIN ? std::fabs(delta) / scanSpeed : scanTime;
    rules = {{scanDuration, "Invalid scan duration value", "Scan duration should be at least "},
             {slewTime, "Invalid scan parameter scan slew time", "Scan slew time should be at least "},
             {lineSlewTime, "Invalid scan parameter line slew time", "Line slew time should be at least "},
             {borderSlewTime, "Invalid scan parameter border slew time", "Border slew time should be at least "}};
    return true;
}

// Every interval of a custom pattern but the first.
bool TimelineHandler::customDurationRules(BlockDefinition* definition, std::vector<DurationRule_s>& rules) const
{
    double refTime = 0.0;
    int nrOfPoints = 0;
    const double* deltaTimes = nullptr;
    const double* xAngles = nullptr;
    const double* xRates = nullptr;
    const double* yAngles = nullptr;
    const double* yRates = nullptr;
    if (!definition->getCustomOffsetAngles(refTime, nrOfPoints, deltaTimes, xAngles, xRates, yAngles, yRates)) {
        m_messages.reportInfo("When getting parameters from custom composite block", 0.0);
        return false;
    }
    // The interval at index 0 is left out, so four points give rules for intervals 1, 2 and 3.
    // Without a time array no rule is added.
    for (int k = 1; k < nrOfPoints && deltaTimes != nullptr; k++) {
        rules.push_back({deltaTimes[k], "Invalid custom interval " + StringUtils::intToStr(k) + " duration",
                         "Interval duration should be at least "});
    }
    return true;
}

// Splits the block into the slot before the first flip, the flips, the slots between them and the
// slot after the last one. All of them must reach the minimum block duration.
bool TimelineHandler::checkFlipConstraints(ConstraintPass_s& pass, int index, BlockDefinition* definition,
                                           double start, double end,
                                           const BlockDefinition::ReferenceTime_s& referenceTimes)
{
    BlockDefinition::FlipOption_e option = BlockDefinition::NO_FLIP;
    if (!definition->getFlipOption(option)) {
        m_messages.reportInfo("When checking constraints for block with flip manoeuvres", 0.0);
        return false;
    }
    double reference = 0.0;
    // The option decides which time the flip offsets count from: one of two phase angle reference
    // times, or the start of the block.
    if (option == BlockDefinition::NOMINAL_FLIP) {
        reference = referenceTimes.phaseAngleRefTime;
    } else if (option == BlockDefinition::DERIVED_FLIP) {
        reference = referenceTimes.derPhaAngRefTime;
    } else if (option == BlockDefinition::NOMINAL_FLIP_PO) {
        reference = start;
    } else {
        // The reference stays 0.0 on this path, so the check below adds its own Fatal and returns
        // false.
        m_messages.reportFatal("Unsupported flip manoeuvre option", 0.0);
    }
    if (reference == 0.0) {
        m_messages.reportFatal("Invalid block with flip manoeuvre due to undefined reference time", definition, 0.0);
        m_messages.reportInfo(TIMING_REQUIRED, 0.0);
        return false;
    }
    int count = 0;
    const double* starts = nullptr;
    const double* ends = nullptr;
    // At least one flip and both arrays are required, because the rules below read the first start
    // and the last end without further checks.
    if (!definition->getFlipTiming(count, starts, ends) || count < 1 || starts == nullptr || ends == nullptr) {
        m_messages.reportInfo("When getting parameters from block with flip manoeuvres", 0.0);
        return false;
    }
    // Flip times are offsets from the reference. With block 1000 to 3000, reference 1500, starts
    // 100 and 900 and ends 400 and 1200, the first slot lasts 600, each flip 300, the slot between
    // them 500 and the last slot 300.
    std::vector<DurationRule_s> rules = {
        {reference + starts[0] - start, "Invalid duration for slot before first flip manoeuvre",
         "Duration should be at least "}};
    // Flips are numbered from 1 in the messages but stored from 0, hence the k - 1.
    for (int k = 1; k <= count; k++) {
        rules.push_back({ends[k - 1] - starts[k - 1], "Invalid duration for flip manoeuvre " + StringUtils::intToStr(k),
                         "Flip duration should be at least "});
    }
    // Both times are offsets from the same reference, so it cancels out. The loop stops before the
    // last flip, whose slot ends with the block instead.
    for (int k = 1; k < count; k++) {
        rules.push_back({starts[k] - ends[k - 1],
                         "Invalid duration for slot after flip manoeuvre " + StringUtils::intToStr(k),
                         "Duration should be at least "});
    }
    rules.push_back({end - (reference + ends[count - 1]), "Invalid duration for slot after last flip manoeuvre",
                     "Duration should be at least "});
    if (!checkDurationRules(rules, m_settings.blockDurationMin, definition)) {
        return true;
    }
    // The violation is recorded before marking; the return value tells only whether the profile
    // indices were consistent.
    pass.violationFound = true;
    return markPointingParts(index);
}

// Reports every duration below the minimum; true when one was.
bool TimelineHandler::checkDurationRules(const std::vector<DurationRule_s>& rules, double minimum,
                                         const BlockDefinition* definition) const
{
    bool violated = false;
    for (const DurationRule_s& rule : rules) {
        // The comparison is strict, so a duration equal to the minimum passes. The loop continues
        // after a violation so that each short duration gets its own message.
        if (rule.duration < minimum) {
            m_messages.reportError(rule.error, definition, 0.0);
            m_messages.reportInfo(atLeastText(rule.infoLead, minimum), 0.0);
            violated = true;
        }
    }
    return violated;
}

// Gives -1 for an entry without a recorded profile. Paired with the count of 0 from
// entryNrOfProfiles, this makes the marking loops run zero times.
int TimelineHandler::entryFirstProfile(int index) const
{
    return index >= 0 && index < static_cast<int>(m_entryFirstProfile.size()) ? m_entryFirstProfile[index] : -1;
}

int TimelineHandler::entryNrOfProfiles(int index) const
{
    return index >= 0 && index < static_cast<int>(m_entryNrOfProfiles.size()) ? m_entryNrOfProfiles[index] : 0;
}

// Marks the entry's profiles whatever their sub-kind, because a block that is too short concerns
// the whole block and not one part of it.
void TimelineHandler::markEntryProfiles(int index)
{
    // Before generation there is nothing to mark; the violation has still been reported and
    // recorded by the caller.
    if (!m_profilesGenerated) {
        return;
    }
    const int first = entryFirstProfile(index);
    for (int k = first; k < first + entryNrOfProfiles(index); k++) {
        m_attitudeProfiles.raiseCheckingStatus(k, AttitudeProfileList::VIOLATED);
    }
}

// The sub-kind of one profile of the entry; false after the Fatal when the index is outside
// the profile list (for composite blocks and blocks with flips alike).
bool TimelineHandler::readProfileSubType(int profile, AttitudeProfileList::ProfileSubType_e& subType) const
{
    const AttitudeProfileList::AttitudeProfileData_s* data = m_attitudeProfiles.getProfileData(profile);
    if (data == nullptr) {
        m_messages.reportFatal("Inconsistent attitude profile indices", 0.0);
        m_messages.reportInfo("When checking composite block constraints", 0.0);
        return false;
    }
    subType = data->profileSubType;
    return true;
}

// Marks the pointing parts and manoeuvres of the entry (sub-kinds 2 and 3).
bool TimelineHandler::markPointingParts(int index)
{
    // True here means that no inconsistency was met, not that a profile was marked, so checks made
    // before generation can continue.
    if (!m_profilesGenerated) {
        return true;
    }
    const int first = entryFirstProfile(index);
    for (int k = first; k < first + entryNrOfProfiles(index); k++) {
        // Only a starting value; it is replaced whenever the read succeeds.
        AttitudeProfileList::ProfileSubType_e subType = AttitudeProfileList::SLEW_ESTIMATE;
        if (!readProfileSubType(k, subType)) {
            return false;
        }
        if (isPointingPart(subType)) {
            m_attitudeProfiles.raiseCheckingStatus(k, AttitudeProfileList::VIOLATED);
        }
    }
    return true;
}

// Marks the entry's profiles before its composite part (from its first profile onwards), or
// after it (from its last profile backwards), up to the first pointing part met.
bool TimelineHandler::markProfilesOutsidePointingParts(int index, bool beforePart)
{
    if (!m_profilesGenerated) {
        return true;
    }
    const int count = entryNrOfProfiles(index);
    const int first = entryFirstProfile(index);
    for (int n = 0; n < count; n++) {
        // With first profile 10 and a count of 5, the walk goes 10 to 14 before the part and 14
        // down to 10 after it. If only 12 is a pointing part, the first marks 10 and 11, the
        // second 14 and 13.
        const int k = beforePart ? first + n : first + count - 1 - n;
        AttitudeProfileList::ProfileSubType_e subType = AttitudeProfileList::SLEW_ESTIMATE;
        if (!readProfileSubType(k, subType)) {
            return false;
        }
        // Stopping rather than skipping keeps profiles beyond the part unmarked, as they belong to
        // the other side. If no pointing part is met, the entry's profiles are all marked.
        if (isPointingPart(subType)) {
            break;
        }
        m_attitudeProfiles.raiseCheckingStatus(k, AttitudeProfileList::VIOLATED);
    }
    return true;
}

} // namespace orvo
