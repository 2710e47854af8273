// The timing of one pointing block on its own: its times and reference times present where
// they must be, its minimum duration; the estimation of open start and end times for the
// resolution, and the Y-direction adjustments of blocks at the ends of a run.
#include <cmath>

#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

// One reference time of an entry: given though not allowed, or required and not given.
struct ReferenceRule_s {
    // A value of 0.0 means the time was not given, the same marker the block start and end times
    // use.
    double time;
    bool required;
    const char* notAllowed;
    const char* notDefined;
};

} // namespace

// The lead must bring its own trailing space, since the number is appended directly after it and
// the unit follows.
std::string TimelineHandler::atLeastText(const std::string& lead, double value)
{
    return lead + StringUtils::dblToStr(value) + " seconds";
}

// For callers that need just the verdict: the flags and minimum times worked out by the longer
// overload go into locals and are dropped here.
bool TimelineHandler::checkBlockTiming(const PointingBlock& entry, BlockDefinition* definition, double durationMin,
                                       double slewDuration)
{
    bool hasInternalSlews = false;
    bool isComposite = false;
    double minDuration = 0.0;
    double minTimeBeforeRef = 0.0;
    double minTimeAfterRef = 0.0;
    return checkBlockTiming(entry, definition, durationMin, slewDuration, hasInternalSlews, isComposite, minDuration,
                            minTimeBeforeRef, minTimeAfterRef);
}

// Returns true when no check found a fault. Faults in the given times are collected in failed so
// that one call can report several of them, while a failed read of the definition ends the check
// at once. The output arguments are written once the flags have been read, even if the verdict is
// false; on the early return they keep what the caller put in.
bool TimelineHandler::checkBlockTiming(const PointingBlock& entry, BlockDefinition* definition, double durationMin,
                                       double slewDuration, bool& hasInternalSlews, bool& isComposite,
                                       double& minDuration, double& minTimeBeforeRef, double& minTimeAfterRef)
{
    BlockTiming_s timing;
    entry.getTimeRange(&timing.start, &timing.end, &timing.referenceTimes);
    bool failed = false;
    // The order matters: checkBlockTimesGiven rejects a null definition, and the short circuit
    // then keeps readBlockTimingFlags and the later checks from dereferencing it.
    if (!checkBlockTimesGiven(timing, definition, failed) || !readBlockTimingFlags(timing, definition)) {
        return false;
    }
    checkReferenceTimesGiven(timing, definition, failed);
    timing.durationMin = durationMin;
    timing.slewDuration = slewDuration;
    // Both branches need the flags read above and the two durations just stored, and they fill in
    // the minimum times that are copied out below.
    const bool endValid = timing.isComposite ? checkCompositeTiming(timing, definition, failed)
                                             : checkPlainBlockTiming(timing, definition);
    hasInternalSlews = timing.hasInternalSlews;
    isComposite = timing.isComposite;
    minDuration = timing.minDuration;
    minTimeBeforeRef = timing.minTimeBeforeRef;
    minTimeAfterRef = timing.minTimeAfterRef;
    return endValid && !failed;
}

// Times must be given in strict mode and for maintenance blocks; false on an internal failure.
bool TimelineHandler::checkBlockTimesGiven(const BlockTiming_s& timing, BlockDefinition* definition,
                                           bool& failed) const
{
    bool isMaintenance = false;
    if (definition == nullptr || !definition->getIsMaintenanceBlock(isMaintenance)) {
        m_messages.reportInfo("When getting block is maintenance flag", 0.0);
        return false;
    }
    // Outside strict mode an ordinary block may leave its start or end open, to be estimated
    // later.
    if (!m_strictMode && !isMaintenance) {
        return true;
    }
    const char* missing = nullptr;
    if (timing.start == 0.0 && timing.end == 0.0) {
        missing = "Block time range not defined";
    } else if (timing.start == 0.0) {
        missing = "Block start time not defined";
    } else if (timing.end == 0.0) {
        missing = "Block end time not defined";
    }
    if (missing != nullptr) {
        m_messages.reportError(missing, definition, 0.0);
        if (isMaintenance) {
            m_messages.reportInfo("Timing required for maintenance blocks", 0.0);
        }
        // A missing time marks the block as failed but still returns true, so the caller goes on
        // to check reference times and durations and reports those faults as well.
        failed = true;
    }
    return true;
}

// Reads the flags that decide which reference times are required and which minimum durations
// apply. The chain stops at the first getter that fails, so one message names that flag and the
// later flags are not read.
bool TimelineHandler::readBlockTimingFlags(BlockTiming_s& timing, BlockDefinition* definition) const
{
    const char* failure = nullptr;
    if (!definition->getHasInternalSlews(timing.hasInternalSlews)) {
        failure = "When getting block has internal slews flag";
    } else if (!definition->getIsComposite(timing.isComposite)) {
        failure = "When getting block is composite flag";
    } else if (!definition->getHasPhaseAngleRef(timing.hasPhaseAngleRef)) {
        failure = "When getting block nominal phase angle has reference time flag";
    } else if (!definition->getHasDerPhaAngRef(timing.hasDerPhaAngRef)) {
        failure = "When getting block derived phase angle has reference time flag";
    } else if (!definition->getHasFlipManoeuvre(timing.hasFlipManoeuvre)) {
        failure = "When getting block has flip manoeuvre flag";
    }
    if (failure != nullptr) {
        m_messages.reportInfo(failure, 0.0);
        return false;
    }
    return true;
}

// Compares each reference time with the flag that calls for it. A time given without its flag is
// fatal, a flag without its time is an error, and both set failed. The loop does not stop at the
// first fault, so a block with several wrong reference times gets a message for each.
void TimelineHandler::checkReferenceTimesGiven(const BlockTiming_s& timing, BlockDefinition* definition,
                                               bool& failed) const
{
    const BlockDefinition::ReferenceTime_s& times = timing.referenceTimes;
    const ReferenceRule_s rules[] = {
        {times.compositeRefTime, timing.isComposite, "Composite reference time not allowed in block",
         "Block composite reference time not defined"},
        {times.phaseAngleRefTime, timing.hasPhaseAngleRef, "Nominal phase angle reference time not allowed in block",
         "Block nominal phase angle reference time not defined"},
        {times.derPhaAngRefTime, timing.hasDerPhaAngRef, "Derived phase angle reference time not allowed in block",
         "Block derived phase angle reference time not defined"},
    };
    for (const ReferenceRule_s& rule : rules) {
        if (!rule.required && rule.time != 0.0) {
            m_messages.reportFatal(rule.notAllowed, definition, 0.0);
            failed = true;
        } else if (rule.required && rule.time == 0.0) {
            m_messages.reportError(rule.notDefined, definition, 0.0);
            failed = true;
        }
    }
}

// The minimum times around the composite reference time and the place of that time between
// the block's start and end. False when the end is not valid or on an internal failure.
bool TimelineHandler::checkCompositeTiming(BlockTiming_s& timing, BlockDefinition* definition, bool& failed) const
{
    double before = 0.0;
    double after = 0.0;
    if (!readCompositeExtent(definition, "When getting composite block timing with border slews",
                             "When getting composite block timing", before, after)) {
        return false;
    }
    // The slew time is added once on each side of the reference time, so a block with internal
    // slews has room for two of them in total.
    const double internalSlews = timing.hasInternalSlews ? timing.slewDuration : 0.0;
    // The first offset is negative when the composite part starts before its reference time, so
    // subtracting it lengthens the time needed. With durationMin 60, offsets -100 and 400 and a
    // slew of 300, this gives 460 before, 760 after and a minimum duration of 1220. With a first
    // offset of 500 the sum would be -140, and the clamp turns that into 0: no minimum distance
    // from the block start is then required.
    timing.minTimeBeforeRef = std::fmax(timing.durationMin - before + internalSlews, 0.0);
    timing.minTimeAfterRef = timing.durationMin + after + internalSlews;
    timing.minDuration = timing.minTimeBeforeRef + timing.minTimeAfterRef;
    const double reference = timing.referenceTimes.compositeRefTime;
    // An open start has nothing to compare with and is skipped. A fault here goes into failed
    // instead of returning, so the end time below is still checked and reported in the same call.
    if (timing.start != 0.0 &&
        reportTimeOrderFault({"Invalid composite block reference time", "Reference time same as block start time",
                              "Reference time before block start time", "Delta time from start should be at least "},
                             timing.start, reference, timing.minTimeBeforeRef, definition)) {
        failed = true;
    }
    // An open end counts as valid; otherwise the end is measured from the reference time, not from
    // the block start.
    return timing.end == 0.0 ||
           !reportTimeOrderFault({"Invalid composite block end time", "Block end time same as reference time",
                                  "Block end time before reference time",
                                  "Delta time from reference should be at least "},
                                 reference, timing.end, timing.minTimeAfterRef, definition);
}

// The minimum duration of a block that is not composite, and its end after its start.
bool TimelineHandler::checkPlainBlockTiming(BlockTiming_s& timing, BlockDefinition* definition) const
{
    // Two slews are added when the block has internal ones: durationMin 60 and a slew of 300 give
    // 660.
    timing.minDuration = timing.durationMin + (timing.hasInternalSlews ? 2.0 * timing.slewDuration : 0.0);
    if (timing.hasFlipManoeuvre) {
        int count = 0;
        const double* starts = nullptr;
        const double* ends = nullptr;
        if (!definition->getFlipTiming(count, starts, ends)) {
            m_messages.reportInfo("When getting block flip manoeuvres timing", 0.0);
            return false;
        }
        // The end of the last flip manoeuvre replaces the sum above instead of being added to it,
        // so durationMin and the slews no longer count for such a block. With ends of 900 and 2400
        // the minimum becomes 2400. Without any manoeuvre times the sum stays.
        if (count > 0 && ends != nullptr) {
            timing.minDuration = ends[count - 1];
        }
    }
    // The duration can be judged only when both times are given; a block with an open side passes
    // here.
    return timing.start == 0.0 || timing.end == 0.0 ||
           !reportTimeOrderFault({"Invalid block end time", "Block end time same as block start time",
                                  "Block end time before block start time", "Block duration should be at least "},
                                 timing.start, timing.end, timing.minDuration, definition);
}

// Reports the fault of two times that must follow each other by at least least seconds: the
// same time, the wrong order, or too close. True when one was found.
bool TimelineHandler::reportTimeOrderFault(const TimeOrderTexts_s& texts, double first, double second, double least,
                                           const BlockDefinition* definition) const
{
    // Built up front because two of the branches below use it.
    const std::string leastText = atLeastText(texts.leastLead, least);
    // This test comes before the order test, so two times that differ by less than the tolerance
    // are reported as the same time, whichever is larger.
    if (std::fabs(second - first) < TIME_EPSILON) {
        m_messages.reportError(texts.error, definition, 0.0);
        m_messages.reportInfo(texts.sameTime, 0.0);
        if (least > 0.0) {
            m_messages.reportInfo(leastText, 0.0);
        }
        return true;
    }
    // The minimum distance is left out of this report; just the wrong order is named.
    if (first > second) {
        m_messages.reportError(texts.error, definition, 0.0);
        m_messages.reportInfo(texts.wrongOrder, 0.0);
        return true;
    }
    // A distance exactly equal to the minimum is accepted. With first 100 and least 60, a second
    // time of 150 is reported and 160 passes. A minimum of zero or less leaves only the order to
    // be checked.
    if (least > 0.0 && second - first < least) {
        m_messages.reportError(texts.error, definition, 0.0);
        m_messages.reportInfo(leastText, 0.0);
        return true;
    }
    return false;
}

// The offsets of the start and end of the composite part from its reference time, with or
// without its border slews; false after the Info for the kind that could not be read.
bool TimelineHandler::readCompositeExtent(BlockDefinition* definition, const char* bordersFailure,
                                          const char* plainFailure, double& before, double& after) const
{
    bool hasBorderSlews = false;
    if (!definition->getCompositeHasBorderSlews(hasBorderSlews)) {
        m_messages.reportInfo("When getting composite block has border slews flag", 0.0);
        return false;
    }
    // Just one of the two getters is called, and both deliver the offsets through the same
    // arguments, so callers need not know which kind was used.
    const bool read = hasBorderSlews ? definition->getCompositeSlewsTiming(before, after)
                                     : definition->getCompositeTiming(before, after);
    if (!read) {
        m_messages.reportInfo(hasBorderSlews ? bordersFailure : plainFailure, 0.0);
        return false;
    }
    return true;
}

// The times and timing figures of the entry whose open time is estimated; false after the
// messages when the entry cannot be resolved or its timing is not valid.
bool TimelineHandler::readEstimationTiming(const PointingBlock& entry, const char* resolveFailure,
                                           BlockTiming_s& timing)
{
    // The entry's own times are kept in timing for the caller, because checkBlockTiming reads them
    // again into a structure of its own and hands back only flags and minimum times.
    entry.getTimeRange(&timing.start, &timing.end, &timing.referenceTimes);
    BlockDefinition* definition = resolveEntry(entry);
    if (definition == nullptr) {
        m_messages.reportInfo(resolveFailure, 0.0);
        return false;
    }
    // This runs the full check, so in strict mode or for a maintenance block an open start or end
    // is already an error here and nothing is estimated. The minimum durations come from the
    // settings.
    return checkBlockTiming(entry, definition, m_settings.blockDurationMin, m_settings.slewDurationMin,
                            timing.hasInternalSlews, timing.isComposite, timing.minDuration, timing.minTimeBeforeRef,
                            timing.minTimeAfterRef);
}

// Sets the end to the earliest one the minimum times allow. A composite block is measured from its
// reference time, any other from its start: start 1000 with a minimum duration of 660 gives 1660.
// The entry is changed only after the index, the definition and the timing have passed, so a
// failed call leaves its time range as it was.
bool TimelineHandler::setEstimatedBlockEndTime(int index, double* end, BlockDefinition::ReferenceTime_s* refTimes)
{
    if (index < 0 || index >= getNrOfPointingBlocks()) {
        m_messages.reportFatal("Invalid block index while estimating block end time.", 0.0);
        return false;
    }
    PointingBlock& entry = m_entries[index];
    BlockTiming_s timing;
    if (!readEstimationTiming(entry, "When resolving current pointing block", timing)) {
        return false;
    }
    // Reference times passed by the caller take precedence over those stored in the entry, but the
    // timing check above has looked at the stored ones.
    const BlockDefinition::ReferenceTime_s& given = refTimes != nullptr ? *refTimes : timing.referenceTimes;
    const double estimated = timing.isComposite ? given.compositeRefTime + timing.minTimeAfterRef
                                                : timing.start + timing.minDuration;
    if (end != nullptr) {
        *end = estimated;
    }
    entry.setTimeRange(timing.start, estimated, refTimes);
    return true;
}

// Sets the start to the latest one the minimum times allow, working backwards from the first
// anchor that applies: the composite reference time, then the block's own end, then the start of
// the following pointing block. The entry's time range is written only when one of these
// succeeded.
bool TimelineHandler::setEstimatedBlockStartTime(int index, int previousIndex, double* start,
                                                 BlockDefinition::ReferenceTime_s* refTimes)
{
    if (index < 0 || index >= getNrOfPointingBlocks()) {
        m_messages.reportFatal("Invalid block index while estimating block start time.", 0.0);
        return false;
    }
    PointingBlock& entry = m_entries[index];
    BlockTiming_s timing;
    if (!readEstimationTiming(entry, "When resolving current pointing block while estimating block start time.",
                              timing)) {
        return false;
    }
    const BlockDefinition* previousDefinition = nullptr;
    // A negative index means there is no previous block. An index past the end is treated like a
    // block that cannot be resolved and ends the estimation, although the definition serves only
    // to label messages in startBeforeNextBlock.
    if (previousIndex >= 0) {
        previousDefinition = previousIndex < getNrOfPointingBlocks() ? resolveEntry(m_entries[previousIndex]) : nullptr;
        if (previousDefinition == nullptr) {
            m_messages.reportInfo("When resolving previous pointing block while estimating block start time.", 0.0);
            return false;
        }
    }
    const BlockDefinition::ReferenceTime_s& given = refTimes != nullptr ? *refTimes : timing.referenceTimes;
    double estimated = timing.start;
    if (timing.isComposite) {
        estimated = given.compositeRefTime - timing.minTimeBeforeRef;
    } else if (timing.end != 0.0) {
        estimated = timing.end - timing.minDuration;
    } else if (!startBeforeNextBlock(index, timing.minDuration, previousDefinition, estimated)) {
        return false;
    }
    if (start != nullptr) {
        *start = estimated;
    }
    entry.setTimeRange(estimated, timing.end, refTimes);
    return true;
}

// The start of a block with both times open, from the block after the slew that follows it.
bool TimelineHandler::startBeforeNextBlock(int index, double minDuration, const BlockDefinition* previousDefinition,
                                           double& start) const
{
    const int count = getNrOfPointingBlocks();
    const char* fault = nullptr;
    double nextStart = 0.0;
    // Expects a slew directly after this block and a pointing block after that. Testing index + 2
    // against the count first also covers the access to index + 1 in the next branch.
    if (index + 2 >= count || m_entries[index + 2].getBlockReference() == BlockReference::SLEW) {
        fault = "Missing pointing block after block with open end time";
    } else if (m_entries[index + 1].getBlockReference() != BlockReference::SLEW) {
        fault = "Missing slew block after block with open end time";
    } else {
        double nextEnd = 0.0;
        m_entries[index + 2].getTimeRange(&nextStart, &nextEnd, nullptr);
        // The neighbour's start is the anchor for the calculation, so that block must already have
        // its time; one that is still open cannot be used.
        if (nextStart == 0.0) {
            fault = "Undefined timing found after block with open end time";
        }
    }
    // The fault is reported against the previous block's definition when there is one, otherwise
    // without a block. In both cases start keeps its old value.
    if (fault != nullptr) {
        if (previousDefinition != nullptr) {
            m_messages.reportFatal(fault, previousDefinition, 0.0);
        } else {
            m_messages.reportFatal(fault, 0.0);
        }
        return false;
    }
    // Leaves room for the shortest slew and the shortest block: a next start of 5000, a slew of
    // 300 and a minimum duration of 660 give 4040.
    start = nextStart - (m_settings.slewDurationMin + minDuration);
    return true;
}

// The first block has no slew before it, so a choice that depends on that slew cannot be made. The
// definition itself is changed, which everyone holding the same pointer will see.
bool TimelineHandler::fixFirstBlockYDirComputationType(BlockDefinition* definition)
{
    return replaceYDirComputationType(definition, "When getting YDir computation type at first block.",
                                      BlockDefinition::YDIR_MIN_SLEW_AFTER, BlockDefinition::YDIR_MIN_SLEW_BEFORE);
}

// Mirror image of the first block: here the slew after is missing. A block that is both first and
// last can go through both calls: max_ptr_duration turns into the choice by one slew in the first
// call and into fixed in the second, whichever is called first.
bool TimelineHandler::fixLastBlockYDirComputationType(BlockDefinition* definition)
{
    return replaceYDirComputationType(definition, "When getting YDir computation type at last block.",
                                      BlockDefinition::YDIR_MIN_SLEW_BEFORE, BlockDefinition::YDIR_MIN_SLEW_AFTER);
}

// A block without a slew on one side: max_ptr_duration becomes the choice by the slew on the
// other side, and the choice by the missing slew becomes fixed.
bool TimelineHandler::replaceYDirComputationType(BlockDefinition* definition, const char* failure,
                                                 BlockDefinition::YDirComputationType_e maxPointingBecomes,
                                                 BlockDefinition::YDirComputationType_e missingSlewType) const
{
    BlockDefinition::YDirComputationType_e type = BlockDefinition::YDIR_FIXED;
    if (definition == nullptr || !definition->getYDirComputationType(type)) {
        m_messages.reportInfo(failure, 0.0);
        return false;
    }
    // Types other than these two do not depend on the missing slew and are left alone, which still
    // counts as success.
    if (type == BlockDefinition::YDIR_MAX_PTR_DURATION) {
        definition->setYDirComputationType(maxPointingBecomes);
    } else if (type == missingSlewType) {
        definition->setYDirComputationType(BlockDefinition::YDIR_FIXED);
    }
    return true;
}

} // namespace orvo
