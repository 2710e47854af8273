/*
 * Walks the timeline's entries in order and settles the gap in front of a pointing entry: it is
 * filled with a copy of the default block, taken up by stretching a neighbour equal to that block,
 * or spanned by a slew entry. The state shared by the steps is the walk record, which remembers
 * the last pointing entry passed, and m_entries, which is edited in place while the walk goes on.
 * Each pointing entry is read, placed against the previous one and then filled or slewed. A step
 * that changes the list may ask for the same index to be read again, so new entries pass through
 * the same checks.
 */
#include <algorithm>
#include <cmath>

#include "BlockHandler.h"
#include "ExtEventTimeline.h"
#include "ModuleRegistryIF.h"
#include "StringUtils.h"
#include "TimeUtils.h"
#include "TimelineHandler.h"

namespace orvo {

namespace {

const char* const SHORT_NADIR_EVENT = "NADIR_SLEW_START";
const char* const LONG_NADIR_EVENT = "NADIR_SLEW_LONG_START";

std::string timeText(double time) { return TimeUtils::absoluteTimeToStr(time); }

} // namespace

// The state of the walk: the last pointing entry passed ("previous"), the nadir-slew events
// with the ones already taken, the number of entries and whether the end-of-timeline entry is
// walked after them.
struct TimelineHandler::ResolveWalk_s {
    ProgressHandlerIF* progress = nullptr;
    BlockDefinition* previousDefinition = nullptr;
    // Index into m_entries of the last pointing entry, not of a slew passed after it. Insertions
    // are made at the current index, which is higher, so this one stays valid.
    int previousIndex = -1;
    double previousStart = 0.0;
    // Starts as the timeline start, so the first entry is measured against that. The value 0.0
    // stands for an open time, not for a moment.
    double previousEnd = 0.0;
    BlockDefinition::ReferenceTime_s previousRefTimes;
    // True once a slew entry has been passed since the previous pointing entry, so the gap in hand
    // already has its slew.
    bool previousIsSlew = false;
    // Set when the previous block has internal slews or must behave like a slew; such a block
    // needs no slew entry next to it.
    bool previousInternal = false;
    bool previousIsGsep = false;
    bool defaultIsGsep = false;
    std::vector<double> shortEvents;
    std::vector<double> longEvents;
    // Runs parallel to shortEvents, one flag per position, so two events with the same time can
    // still be taken separately.
    std::vector<bool> shortTaken;
    std::vector<bool> longTaken;
    std::vector<double> usedShortEvents;
    std::vector<double> usedLongEvents;
    int count = 0;
    // Either 0 or 1, and fixed before the walk; count grows with insertions, extra does not.
    int extra = 0;
    int lastPercent = 0;
};

// The pointing entry in hand: its index (the end-of-timeline entry comes after the list), its
// definition, times and flags, and which of the two times around its gap were given.
struct TimelineHandler::ResolveEntry_s {
    // Moves up by one when a slew is inserted in front of this entry, so that it keeps pointing at
    // the same entry.
    int index = 0;
    bool isEndOfTimeline = false;
    BlockDefinition* definition = nullptr;
    double start = 0.0;
    double end = 0.0;
    BlockDefinition::ReferenceTime_s refTimes;
    bool internal = false;
    bool isGsep = false;
    // Records what was given before any estimate is made, and stays false after an open time has
    // been estimated.
    bool previousEndGiven = false;
    bool startGiven = false;
};

// Returns false on the first failure or when the progress report asks to stop. Changes made to
// m_entries up to then are not rolled back, and m_needsResolving is cleared only after a complete
// walk.
bool TimelineHandler::resolveTimelineBlocks(ProgressHandlerIF* progress)
{
    ResolveWalk_s walk;
    walk.progress = progress;
    if (!startResolveWalk(walk)) {
        return false;
    }
    int index = 0;
    // The bound is evaluated anew on each pass because insertions raise walk.count.
    while (index < walk.count + walk.extra) {
        if (index >= walk.count) {
            // Built anew on each arrival, so when a default block is inserted before the timeline
            // end, the second visit starts from a fresh entry. It must exist before walkEntry is
            // called with this index.
            makeEndOfTimelineEntry();
        }
        if (walkEntry(index).getBlockReference() == BlockReference::SLEW) {
            if (!resolveSlewEntry(walk)) {
                return false;
            }
            index++;
            continue;
        }
        ResolveEntry_s current;
        current.index = index;
        current.isEndOfTimeline = index >= walk.count;
        // RESOLVE_AGAIN has no branch below: the index stays as it is, and the next pass reads
        // whatever now stands there, be it an inserted entry or the same entry with new times.
        const ResolveStep_e step = resolvePointingEntry(walk, current);
        if (step == RESOLVE_FAILED) {
            return false;
        }
        if (step == RESOLVE_TAKE_CURRENT) {
            takeAsPrevious(walk, current);
            // Uses current.index, not index, because a slew inserted in front has shifted the
            // entry. With the entry at 3 and a slew put there, the entry is now at 4 and the walk
            // goes on at 5.
            index = current.index + 1;
            if (reportWalkProgress(walk, index)) {
                return false;
            }
        }
    }
    checkIgnoredEvents(walk.shortEvents, walk.usedShortEvents, SHORT_NADIR_EVENT);
    checkIgnoredEvents(walk.longEvents, walk.usedLongEvents, LONG_NADIR_EVENT);
    m_needsResolving = false;
    return true;
}

// Prepares the walk: the flag of the default block, the sorted event lists and the decision to
// walk an end-of-timeline entry. Without a default block defaultIsGsep stays false.
bool TimelineHandler::startResolveWalk(ResolveWalk_s& walk)
{
    if (m_defaultBlock != nullptr && !m_defaultBlock->getIsGSEPPointing(walk.defaultIsGsep)) {
        m_messages.reportInfo("When getting default block pointing mode", 0.0);
        return false;
    }
    walk.previousEnd = m_startTime;
    ExtEventTimeline* events = m_moduleRegistry->getExtEventTimeline();
    if (events != nullptr) {
        // An event table without such events answers false and leaves the list empty.
        events->getEventsTimeWindow(SHORT_NADIR_EVENT, m_startTime, m_endTime, walk.shortEvents, false);
        events->getEventsTimeWindow(LONG_NADIR_EVENT, m_startTime, m_endTime, walk.longEvents, false);
    }
    // markNadirSlew searches these lists by bisection and checkIgnoredEvents compares them in
    // step, so both need ascending order.
    std::sort(walk.shortEvents.begin(), walk.shortEvents.end());
    std::sort(walk.longEvents.begin(), walk.longEvents.end());
    walk.shortTaken.assign(walk.shortEvents.size(), false);
    walk.longTaken.assign(walk.longEvents.size(), false);

    walk.count = getNrOfPointingBlocks();
    double lastStart = 0.0;
    double lastEnd = 0.0;
    if (walk.count > 0) {
        m_entries.back().getTimeRange(&lastStart, &lastEnd, nullptr);
    }
    // The end entry is added only if the last block ends further from the timeline end than the
    // minimum gap. With a minimum of 600, a last end of 9000 and a timeline end of 10000, the
    // distance of 1000 gives one extra entry. The test for a default block also protects
    // makeEndOfTimelineEntry, which dereferences it.
    const bool fillEnd = m_settings.fillGapsStartAndEnd && m_defaultBlock != nullptr &&
                         m_settings.gapDurationMin > 0.0 && walk.count > 0 &&
                         std::fabs(m_endTime - lastEnd) > m_settings.gapDurationMin;
    walk.extra = fillEnd ? 1 : 0;
    return true;
}

// Hides the fact that the end-of-timeline entry lives outside m_entries. A reference returned for
// a list entry must not be kept across an insertion into m_entries.
PointingBlock& TimelineHandler::walkEntry(int index)
{
    if (index < getNrOfPointingBlocks()) {
        return m_entries[static_cast<std::size_t>(index)];
    }
    return *m_endOfTimelineEntry;
}

void TimelineHandler::makeEndOfTimelineEntry()
{
    // The entry is built from a pointer to this copy, so the copy is held in a member beside it.
    // The entry starts exactly at the timeline end, which makes the gap before it end there.
    m_endOfTimelineBlock = std::make_unique<BlockDefinition>(*m_defaultBlock);
    m_endOfTimelineEntry = std::make_unique<PointingBlock>(m_endOfTimelineBlock.get(), m_endTime,
                                                           m_endTime + m_settings.blockDurationMin, nullptr);
}

// Accepts a slew only after a pointing entry and only one at a time. It just sets the flag; the
// slew is judged when the next pointing entry shows how long the gap is.
bool TimelineHandler::resolveSlewEntry(ResolveWalk_s& walk) const
{
    if (walk.previousDefinition == nullptr || walk.previousIsSlew) {
        m_messages.reportFatal("Invalid slew block sequence in timeline at " + timeText(walk.previousEnd), 0.0);
        if (walk.previousDefinition != nullptr) {
            m_messages.reportInfo("Duplicated slew block found after pointing block", walk.previousDefinition, 0.0);
        } else {
            m_messages.reportInfo("Slew block found at timeline start", 0.0);
        }
        return false;
    }
    walk.previousIsSlew = true;
    return true;
}

TimelineHandler::ResolveStep_e TimelineHandler::resolvePointingEntry(ResolveWalk_s& walk, ResolveEntry_s& current)
{
    if (!readResolveEntry(current)) {
        return RESOLVE_FAILED;
    }
    const bool fillStart = m_defaultBlock != nullptr && m_settings.fillGapsStartAndEnd;
    // Without filling at the start there is nothing to measure the first entry against, so it is
    // taken with its times as they are.
    if (walk.previousDefinition == nullptr && !fillStart) {
        return RESOLVE_TAKE_CURRENT;
    }
    const ResolveStep_e placed = placeAgainstPrevious(walk, current);
    if (placed != RESOLVE_GO_ON) {
        return placed;
    }
    // Must follow placeAgainstPrevious, which may have replaced an open time on either side by an
    // estimate.
    const double gap = current.start - walk.previousEnd;
    const bool bothGiven = current.previousEndGiven && current.startGiven;
    // Only a gap between two given times is filled. If one side was open, its time is just an
    // estimate, and the gap is sized to fit a slew instead.
    if (m_defaultBlock != nullptr && m_settings.gapDurationMin > 0.0 && bothGiven && gap > m_settings.gapDurationMin) {
        return fillGapWithDefault(walk, current);
    }
    return resolveGapWithoutFill(walk, current);
}

// Loads definition, times and flags afresh from the entry, which is what lets a repeated pass see
// times changed by a merge.
bool TimelineHandler::readResolveEntry(ResolveEntry_s& current)
{
    PointingBlock& entry = walkEntry(current.index);
    current.definition = resolveEntry(entry);
    if (current.definition == nullptr) {
        m_messages.reportInfo("When resolving current pointing block", 0.0);
        return false;
    }
    entry.getTimeRange(&current.start, &current.end, &current.refTimes);
    if (!checkBlockTiming(entry, current.definition, m_settings.blockDurationMin, m_settings.slewDurationMin)) {
        return false;
    }
    bool hasInternalSlews = false;
    bool isComposite = false;
    bool behavesLikeSlew = false;
    if (!current.definition->getHasInternalSlews(hasInternalSlews) ||
        !current.definition->getIsComposite(isComposite) ||
        !current.definition->getMustBehaveLikeSlew(behavesLikeSlew) ||
        !current.definition->getIsGSEPPointing(current.isGsep)) {
        m_messages.reportInfo("When getting block flags", 0.0);
        return false;
    }
    // Both kinds are treated alike from here on: they may touch a neighbour directly, and no slew
    // is sized against them.
    current.internal = hasInternalSlews || behavesLikeSlew;
    return true;
}

// Handles touching blocks and open times. RESOLVE_GO_ON means there is a real distance between the
// two entries and both times now have a value.
TimelineHandler::ResolveStep_e TimelineHandler::placeAgainstPrevious(ResolveWalk_s& walk, ResolveEntry_s& current)
{
    current.previousEndGiven = walk.previousEnd != 0.0;
    current.startGiven = current.start != 0.0;
    const bool hasPrevious = walk.previousDefinition != nullptr;
    // Touching blocks leave no room for a slew. They are accepted if either has internal slews, if
    // this is the first entry at the timeline start, or if the end entry has been reached; a slew
    // entry between them is an error.
    if (current.previousEndGiven && current.startGiven && std::fabs(current.start - walk.previousEnd) < TIME_EPSILON) {
        if (walk.previousIsSlew) {
            m_messages.reportFatal("Invalid slew found before adjacent block at " + timeText(current.start),
                                   current.definition, 0.0);
            return RESOLVE_FAILED;
        }
        if (current.internal || walk.previousInternal || !hasPrevious || current.isEndOfTimeline) {
            return RESOLVE_TAKE_CURRENT;
        }
        m_messages.reportFatal("Invalid adjacent blocks without internal slews after block at " +
                                   timeText(walk.previousEnd),
                               walk.previousDefinition, 0.0);
        return RESOLVE_FAILED;
    }
    // With both sides open there is no fixed time to estimate from, so at least one of them must
    // be given.
    if (!current.previousEndGiven && !current.startGiven) {
        if (hasPrevious) {
            m_messages.reportFatal("Undefined timing found after block with open end time", walk.previousDefinition,
                                   0.0);
        } else {
            m_messages.reportFatal("Undefined timing found in first block with an open start time and undefined "
                                   "timeline start",
                                   0.0);
        }
        return RESOLVE_FAILED;
    }
    // The estimate goes into the walk state, while previousEndGiven stays false, so that
    // sizeOpenGapSlew can later replace it by a time computed from the slew.
    if (!current.previousEndGiven &&
        !setEstimatedBlockEndTime(walk.previousIndex, &walk.previousEnd, &walk.previousRefTimes)) {
        m_messages.reportFatal("Error estimating block end time.", 0.0);
        return RESOLVE_FAILED;
    }
    if (!current.startGiven &&
        !setEstimatedBlockStartTime(current.index, walk.previousIndex, &current.start, &current.refTimes)) {
        m_messages.reportFatal("Error estimating block start time.", 0.0);
        return RESOLVE_FAILED;
    }
    return RESOLVE_GO_ON;
}

// Sizes the slews on both sides of a default block, then tries to merge and, failing that, to
// insert. If neither changes the list, the gap is handled like one without filling.
TimelineHandler::ResolveStep_e TimelineHandler::fillGapWithDefault(ResolveWalk_s& walk, ResolveEntry_s& current)
{
    // A separate copy for each gap, since the sizing steps and the line that sets the Y direction
    // type work on it. It is released on return unless insertDefaultBlock takes it over.
    auto copy = std::make_unique<BlockDefinition>(*m_defaultBlock);
    double slewBefore = 0.0;
    double slewAfter = 0.0;
    if (!sizeSlewBeforeDefault(walk, current, *copy, slewBefore) ||
        !sizeSlewAfterDefault(walk, current, *copy, slewAfter)) {
        return RESOLVE_FAILED;
    }
    copy->setYDirComputationType(BlockDefinition::YDIR_FIXED);
    if (m_settings.mergeBlocksWithDefaultBlock) {
        const ResolveStep_e merged = mergeWithDefault(walk, current, *copy, slewBefore, slewAfter);
        if (merged != RESOLVE_GO_ON) {
            return merged;
        }
    }
    const ResolveStep_e inserted = insertDefaultBlock(walk, current, std::move(copy), slewBefore, slewAfter);
    if (inserted != RESOLVE_GO_ON) {
        return inserted;
    }
    return resolveGapWithoutFill(walk, current);
}

// Computes how long the slew from the previous block to the default block must be. It is zero when
// there is no previous block or when that block has internal slews.
bool TimelineHandler::sizeSlewBeforeDefault(ResolveWalk_s& walk, ResolveEntry_s& current, BlockDefinition& copy,
                                            double& slew)
{
    slew = 0.0;
    if (walk.previousDefinition == nullptr || walk.previousInternal) {
        return true;
    }
    double towardsTime = current.start;
    if (m_settings.fillGapsStartAndEnd && std::fabs(m_endTime - current.start) < TIME_EPSILON) {
        // Makes the trial block start just before the timeline end instead of exactly on it.
        towardsTime = current.start - TIME_EPSILON;
    }
    if (current.isEndOfTimeline && !fixLastBlockYDirComputationType(&copy)) {
        return false;
    }
    // Trial block used only for sizing; its end is left open and it never enters the list.
    PointingBlock towards(&copy, towardsTime, 0.0, nullptr);
    double slewStart = 0.0;
    double slewEnd = 0.0;
    if (!getMinValidSlew(m_entries[static_cast<std::size_t>(walk.previousIndex)], towards,
                         AttitudeHandler::SLEW_AT_PREVIOUS_END, false, slewStart, slewEnd)) {
        m_messages.reportInfo("During slew end time estimation after block", walk.previousDefinition, slewStart);
        m_messages.reportInfo("Towards the default block inserted in the gap after", 0.0);
        return false;
    }
    // The condition covers both flags, so one GSEP side is enough to select the GSEP minimum.
    const double minimum = walk.previousIsGsep || walk.defaultIsGsep ? m_settings.gsepSlewDurationMin
                                                                      : m_settings.acSlewDurationMin;
    // The computed length counts only if it exceeds the minimum: with a minimum of 300, a slew of
    // 240 reserves 300 and one of 420 reserves 420.
    slew = std::max(minimum, slewEnd - slewStart);
    return true;
}

// Mirror of sizeSlewBeforeDefault: the slew now ends at the start of the current entry. It is zero
// before the end-of-timeline entry and before a block with internal slews.
bool TimelineHandler::sizeSlewAfterDefault(ResolveWalk_s& walk, ResolveEntry_s& current, BlockDefinition& copy,
                                           double& slew)
{
    slew = 0.0;
    if (current.isEndOfTimeline || current.internal) {
        return true;
    }
    double fromTime = walk.previousEnd;
    if (m_settings.fillGapsStartAndEnd && std::fabs(walk.previousEnd - m_startTime) < TIME_EPSILON) {
        fromTime = walk.previousEnd + TIME_EPSILON;
    }
    if (walk.previousDefinition == nullptr && !fixFirstBlockYDirComputationType(&copy)) {
        return false;
    }
    PointingBlock from(&copy, 0.0, fromTime, nullptr);
    double slewStart = 0.0;
    double slewEnd = 0.0;
    if (!getMinValidSlew(from, walkEntry(current.index), AttitudeHandler::SLEW_AT_NEXT_START, false, slewStart,
                         slewEnd)) {
        m_messages.reportInfo("During slew start time estimation before block", current.definition, slewEnd);
        m_messages.reportInfo("From the default block inserted in the gap before", 0.0);
        return false;
    }
    const double minimum =
        walk.defaultIsGsep || current.isGsep ? m_settings.gsepSlewDurationMin : m_settings.acSlewDurationMin;
    slew = std::max(minimum, slewEnd - slewStart);
    return true;
}

// Stretches a neighbour that equals the default block instead of inserting another one. A changed
// time yields RESOLVE_AGAIN; once the neighbour fills its room, the strict comparisons no longer
// hold and the walk goes on rather than repeating.
TimelineHandler::ResolveStep_e TimelineHandler::mergeWithDefault(ResolveWalk_s& walk, ResolveEntry_s& current,
                                                                 BlockDefinition& copy, double slewBefore,
                                                                 double slewAfter)
{
    bool previousMerged = false;
    if (walk.previousDefinition != nullptr) {
        bool equal = false;
        if (!copy.checkIfEqual(*walk.previousDefinition, equal)) {
            m_messages.reportInfo("Cannot determine if previous block is equal to default pointing block.",
                                  walk.previousDefinition, current.start);
            m_messages.reportInfo("From the default block insertion", 0.0);
            return RESOLVE_FAILED;
        }
        // The previous block may grow until the slew to the current one has to begin. With a
        // current start of 5000 and a slew of 300 its end moves to 4700; a result before its
        // present end means the slew does not fit and is an error.
        const double mergedEnd = current.start - slewAfter;
        if (equal && mergedEnd < walk.previousEnd) {
            m_messages.reportInfo("Error merging block with default block.", walk.previousDefinition, current.start);
            m_messages.reportInfo("From the default block insertion", 0.0);
            return RESOLVE_FAILED;
        }
        if (equal && mergedEnd > walk.previousEnd) {
            PointingBlock& previous = m_entries[static_cast<std::size_t>(walk.previousIndex)];
            double previousStart = 0.0;
            double previousEnd = 0.0;
            previous.getTimeRange(&previousStart, &previousEnd, nullptr);
            previous.setTimeRange(previousStart, mergedEnd, nullptr);
            // The walk keeps its own copy of this time, and the previous entry is not read again,
            // so both must be updated.
            walk.previousEnd = mergedEnd;
            previousMerged = true;
        }
    }
    // The end-of-timeline entry always equals the default block; it is not merged, so that the
    // gap up to the timeline end is filled as without merging.
    if (!current.isEndOfTimeline) {
        bool equal = false;
        if (!copy.checkIfEqual(*current.definition, equal)) {
            m_messages.reportInfo("Cannot determine if current block is equal to default pointing block.",
                                  walk.previousDefinition, current.start);
            m_messages.reportInfo("From the default block insertion", 0.0);
            return RESOLVE_FAILED;
        }
        // Pulls the start forward to just after the slew from the previous block. previousEnd may
        // already have been moved by the merge above, so both merges can apply to one gap.
        if (equal && current.start > walk.previousEnd + slewBefore) {
            walkEntry(current.index).setTimeRange(walk.previousEnd + slewBefore, current.end, nullptr);
            return RESOLVE_AGAIN;
        }
    }
    return previousMerged ? RESOLVE_AGAIN : RESOLVE_GO_ON;
}

// Places the default block between the two slews if it fits, and otherwise leaves the list
// untouched with RESOLVE_GO_ON. The copy is owned by this method until it is handed to
// m_defaultBlockCopies.
TimelineHandler::ResolveStep_e TimelineHandler::insertDefaultBlock(ResolveWalk_s& walk, const ResolveEntry_s& current,
                                                                   std::unique_ptr<BlockDefinition> copy,
                                                                   double slewBefore, double slewAfter)
{
    const double gap = current.start - walk.previousEnd;
    const double blockStart = walk.previousEnd + slewBefore;
    const double blockEnd = current.start - slewAfter;
    // Both limits are strict. For a gap from 1000 to 5000 with slews of 300 and 400 and a pointing
    // minimum of 600, 1300 is below 4000, and the block from 1300 to 4600 must still exceed the
    // block minimum.
    if (!(slewBefore + slewAfter + m_settings.pointingDurationMin < gap &&
          blockEnd - blockStart > m_settings.blockDurationMin)) {
        return RESOLVE_GO_ON;
    }
    std::vector<PointingBlock> inserted;
    if (walk.previousDefinition != nullptr && current.internal && !walk.previousInternal) {
        inserted.emplace_back(0.0, 0.0);
    }
    inserted.emplace_back(copy.get(), blockStart, blockEnd, nullptr);
    // The slew already in the list now leads to the default block, so a second one is needed
    // between the default block and the current entry.
    if (!current.internal && walk.previousIsSlew) {
        inserted.emplace_back(0.0, 0.0);
    }
    // The new entry was built from the bare pointer. Moving the owner does not move the definition
    // itself, so that pointer stays valid.
    m_defaultBlockCopies.push_back(std::move(copy));
    // The position is behind the previous block and its slew, if any, and in front of the current
    // entry. In the end-of-timeline case it is the end of the list.
    m_entries.insert(m_entries.begin() + current.index, inserted.begin(), inserted.end());
    walk.count += static_cast<int>(inserted.size());
    // The same index now holds the first inserted entry, which the next pass resolves like any
    // other.
    return reportWalkProgress(walk, current.index) ? RESOLVE_FAILED : RESOLVE_AGAIN;
}

// Settles a gap that gets no default block: it is left open at the timeline's start and end, and
// between two blocks it must hold a slew.
TimelineHandler::ResolveStep_e TimelineHandler::resolveGapWithoutFill(ResolveWalk_s& walk, ResolveEntry_s& current)
{
    if (walk.previousDefinition == nullptr) {
        if (m_settings.fillGapsStartAndEnd) {
            m_messages.reportInfo(
                "Not enough gap to fit a default block and a slew between timeline start and first block", 0.0);
        }
        return RESOLVE_TAKE_CURRENT;
    }
    if (current.isEndOfTimeline) {
        if (m_settings.fillGapsStartAndEnd) {
            m_messages.reportInfo("Not enough gap to fit a slew and a default block between last block and timeline end",
                                  0.0);
        }
        return RESOLVE_TAKE_CURRENT;
    }
    const std::string invalidGap = "Invalid gap to fit a slew after block at " + timeText(walk.previousEnd);
    // Touching blocks were accepted earlier, so a distance remains here that no slew may span.
    if (current.internal || walk.previousInternal) {
        m_messages.reportError(invalidGap, walk.previousDefinition, walk.previousEnd);
        m_messages.reportInfo("Gap surrounded by blocks with internal slews", 0.0);
        return RESOLVE_FAILED;
    }
    const double gap = current.start - walk.previousEnd;
    // The general minimum is a hard limit; overlapping blocks give a negative gap and fail here
    // too when that minimum is not negative.
    if (gap < m_settings.slewDurationMin) {
        const char* unit = getParameterUnit(ConfigDefinitions::PID_SE_DURATIONMIN);
        m_messages.reportError(invalidGap, walk.previousDefinition, walk.previousEnd);
        m_messages.reportInfo("Gap duration " + StringUtils::dblToStr(gap) + " [s] below minimum allowed " +
                                  StringUtils::dblToStr(m_settings.slewDurationMin) + " [" +
                                  (unit != nullptr ? unit : "") + "]" + " at " + timeText(walk.previousEnd),
                              0.0);
        return RESOLVE_FAILED;
    }
    const double minimum = walk.previousIsGsep || current.isGsep ? m_settings.gsepSlewDurationMin
                                                                  : m_settings.acSlewDurationMin;
    const bool bothGiven = current.previousEndGiven && current.startGiven;
    // Only a gap with one open side can be adjusted. If the estimate leaves less than the minimum
    // for this kind of slew, the estimated time is kept.
    if (!bothGiven && gap >= minimum && !sizeOpenGapSlew(walk, current, minimum)) {
        return RESOLVE_FAILED;
    }
    if (!walk.previousIsSlew) {
        // A missing slew entry is added with open times. Count and index both move up with it, and
        // since the method returns here, this slew is not matched to a nadir event.
        m_entries.insert(m_entries.begin() + current.index, PointingBlock(0.0, 0.0));
        walk.count++;
        current.index++;
        return RESOLVE_TAKE_CURRENT;
    }
    // The passed slew stands directly before the current entry, hence index minus one.
    markNadirSlew(walk, m_entries[static_cast<std::size_t>(current.index - 1)], walk.previousEnd, current.start);
    return RESOLVE_TAKE_CURRENT;
}

// Replaces the estimated time by one that leaves just enough room for the slew. Exactly one side
// is open here, because placeAgainstPrevious rejects two open sides and the caller excludes two
// given ones.
bool TimelineHandler::sizeOpenGapSlew(ResolveWalk_s& walk, ResolveEntry_s& current, double minimum)
{
    PointingBlock& previous = m_entries[static_cast<std::size_t>(walk.previousIndex)];
    PointingBlock& entry = walkEntry(current.index);
    // The slew is anchored at the given side: it starts at a given previous end, or else finishes
    // at the given current start.
    const AttitudeHandler::SlewPolicy_e policy =
        current.previousEndGiven ? AttitudeHandler::SLEW_AT_PREVIOUS_END : AttitudeHandler::SLEW_AT_NEXT_START;
    double slewStart = 0.0;
    double slewEnd = 0.0;
    if (!getMinValidSlew(previous, entry, policy, false, slewStart, slewEnd)) {
        if (!current.previousEndGiven) {
            m_messages.reportInfo("During slew start time estimation after block", walk.previousDefinition, slewStart);
        } else {
            m_messages.reportInfo("During slew end time estimation before block", current.definition, slewEnd);
        }
        return false;
    }
    const bool longEnough = slewEnd - slewStart >= minimum;
    if (!current.previousEndGiven) {
        // Counts back from the slew end when the slew is too short: a slew from 4850 to 5000 with
        // a minimum of 300 ends the previous block at 4700.
        walk.previousEnd = longEnough ? slewStart : slewEnd - minimum;
        double start = 0.0;
        double end = 0.0;
        previous.getTimeRange(&start, &end, nullptr);
        previous.setTimeRange(start, walk.previousEnd, nullptr);
    } else {
        // Counts forward in the same way: a slew from 1000 to 1200 with a minimum of 300 starts
        // the current block at 1300. The value is kept here as well as in the entry because
        // markNadirSlew still needs it.
        current.start = longEnough ? slewEnd : slewStart + minimum;
        double start = 0.0;
        double end = 0.0;
        entry.getTimeRange(&start, &end, nullptr);
        entry.setTimeRange(current.start, end, nullptr);
    }
    return true;
}

// Gives the slew a nadir type if an event falls into its gap. Short events are tried first, and
// without a free event of either kind the slew keeps its type.
void TimelineHandler::markNadirSlew(ResolveWalk_s& walk, PointingBlock& slew, double previousEnd,
                                    double currentStart) const
{
    // Takes the earliest event of the list not taken yet in [previousEnd, currentStart).
    const auto take = [previousEnd, currentStart](const std::vector<double>& events, std::vector<bool>& taken,
                                                  std::vector<double>& used) {
        // The window includes its start but not its end: for a gap from 1000 to 2000, an event at
        // 1000 is taken and one at 2000 is left for a later gap.
        auto found = std::lower_bound(events.begin(), events.end(), previousEnd);
        for (; found != events.end() && *found < currentStart; ++found) {
            const auto position = static_cast<std::size_t>(found - events.begin());
            if (!taken[position]) {
                taken[position] = true;
                used.push_back(*found);
                return true;
            }
        }
        return false;
    };
    if (take(walk.shortEvents, walk.shortTaken, walk.usedShortEvents)) {
        slew.setSlewTypeRef(BlockReference::NADIR_SLEW_SHORT);
    } else if (take(walk.longEvents, walk.longTaken, walk.usedLongEvents)) {
        slew.setSlewTypeRef(BlockReference::NADIR_SLEW_LONG);
    }
}

// Makes the entry the reference for the next gap. The slew flag is cleared because a slew passed
// so far belongs to the gap just settled.
void TimelineHandler::takeAsPrevious(ResolveWalk_s& walk, const ResolveEntry_s& current) const
{
    walk.previousDefinition = current.definition;
    walk.previousIndex = current.index;
    walk.previousStart = current.start;
    walk.previousEnd = current.end;
    walk.previousRefTimes = current.refTimes;
    walk.previousIsGsep = current.isGsep;
    walk.previousInternal = current.internal;
    walk.previousIsSlew = false;
}

bool TimelineHandler::reportWalkProgress(ResolveWalk_s& walk, int index) const
{
    const int total = walk.count + walk.extra;
    // The total grows with insertions, so the percentage can drop: index 5 of 10 gives 50, and
    // after two insertions 5 of 12 gives 42. An empty total counts as complete.
    const int percent = total > 0 ? static_cast<int>(std::lround(100.0 * index / total)) : 100;
    return reportProgress(walk.progress, percent, walk.lastPercent);
}

// Warns about each event that no slew has taken. Both lists must be in ascending order, since they
// are compared in step.
void TimelineHandler::checkIgnoredEvents(std::vector<double> all, std::vector<double> used,
                                         const std::string& eventName)
{
    if (all.size() == used.size()) {
        return;
    }
    std::size_t next = 0;
    for (const double time : all) {
        // Exact comparison works because the used times are copies of values from the full list.
        // With events at 10, 20 and 30 and only 20 used, 10 and 30 are reported; of two equal
        // events with one used, the second is reported.
        if (next < used.size() && used[next] == time) {
            next++;
            continue;
        }
        m_messages.reportWarning(eventName + " event at " + veldTime2Date(time) +
                                     " has been discarded, possibly because overlapping a pointing block or an "
                                     "existing nadir slew.",
                                 0.0);
    }
}

} // namespace orvo
