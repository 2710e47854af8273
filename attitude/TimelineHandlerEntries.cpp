// The timeline handler's list of entries and its time ranges: appending and inserting
// entries, the slews between them, deleting entries and cutting the list to a range.
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "TimelineHandler.h"

namespace orvo {

namespace {

// In either field 0.0 means that the time is not given, so a fresh value describes an entry with
// no times at all. Code that compares these times has to test for 0.0 first, or an undefined time
// would pass for a very early one.
struct EntryTimes_s {
    double start = 0.0;
    double end = 0.0;
};

// The null argument leaves out the reference times, which nothing in the list handling needs.
EntryTimes_s timesOf(const PointingBlock& entry)
{
    EntryTimes_s times;
    entry.getTimeRange(&times.start, &times.end, nullptr);
    return times;
}

// An entry with one time given counts as starting and ending at that time.
EntryTimes_s placedTimes(EntryTimes_s times)
{
    // The end is filled after the start, so one given time reaches both fields: 0 and 50 become 50
    // and 50. With neither given both stay 0.0, so insertPointingBlock rules that case out before
    // it calls this.
    if (times.start == 0.0) {
        times.start = times.end;
    }
    if (times.end == 0.0) {
        times.end = times.start;
    }
    return times;
}

// Also serves as the predicate with which deleteSlewBlocks selects entries.
bool isSlew(const PointingBlock& entry) { return entry.getBlockReference() == BlockReference::SLEW; }

// The definition an entry holds of its own, else null.
BlockDefinition* ownDefinition(const PointingBlock& entry)
{
    // A null result does not tell the two cases apart: the entry may refer to its block in another
    // way, or hold no definition although its type says so.
    return entry.getBlockReference() == BlockReference::BY_DEFINITION ? entry.getReferenceBlockDefinition() : nullptr;
}

// Puts a new plain slew entry before each entry at the given ascending positions. The list
// grows in place, moving every entry once, so that long timelines need no second copy.
void insertSlewsBefore(std::vector<PointingBlock>& entries, const std::vector<size_t>& positions)
{
    if (positions.empty()) {
        return;
    }
    // Both times are undefined, so the new slews carry no times of their own yet.
    const PointingBlock slew(0.0, 0.0);
    // Both cursors are indexes because the resize may move the list to new memory, which would
    // invalidate iterators.
    size_t read = entries.size();
    entries.resize(read + positions.size(), slew);
    size_t write = entries.size();
    // Working from the back keeps the write cursor ahead of the read cursor by the number of slews
    // still to be placed, so no unread entry is overwritten. For A, B, C with positions 1 and 2
    // the list grows to five: C goes to slot 4, a slew to 3, B to 2 and a slew to 1. A stays where
    // it is. Positions out of ascending order would break this.
    for (size_t k = positions.size(); k-- > 0;) {
        while (read > positions[k]) {
            entries[--write] = std::move(entries[--read]);
        }
        entries[--write] = slew;
    }
}

// Removes the entries the predicate selects, keeping the order of the others, in one pass; the
// predicate sees every entry once, in list order. True when an entry was removed.
template <class Predicate>
bool eraseEntriesWhere(std::vector<PointingBlock>& entries, Predicate selects)
{
    // The algorithm takes the predicate by value and may copy it, so a predicate that gathers a
    // result must do so through a reference, as the one in deleteObservationBlocks does.
    const auto kept = std::remove_if(entries.begin(), entries.end(), selects);
    // This has to be settled before the erase, which invalidates the iterator.
    const bool removed = kept != entries.end();
    entries.erase(kept, entries.end());
    return removed;
}

} // namespace

// Tests only that both times are given, not that they are in order.
bool TimelineHandler::isValidTimelineTimeRange() const { return m_startTime != 0.0 && m_endTime != 0.0; }

// Both outputs are set even when the result is false, so the caller can see which time is there.
// One error is reported, then an information line for each missing time.
bool TimelineHandler::getTimelineTimeRange(double& start, double& end) const
{
    start = m_startTime;
    end = m_endTime;
    if (isValidTimelineTimeRange()) {
        return true;
    }
    m_messages.reportError("Invalid timeline time range", 0.0);
    if (m_startTime == 0.0) {
        m_messages.reportInfo("Timeline start time is undefined", 0.0);
    }
    if (m_endTime == 0.0) {
        m_messages.reportInfo("Timeline end time is undefined", 0.0);
    }
    return false;
}

void TimelineHandler::setTimelineTimeRange(double start, double end)
{
    // The entries must be cut before the new range is stored, because dropEntriesOutside compares
    // the new limits with the old ones still held in the members.
    if (!m_entries.empty()) {
        dropEntriesOutside(start, end);
    }
    m_startTime = start;
    m_endTime = end;
    m_timelineChecked = false;
}

// An undefined new end sets no limit at the end.
void TimelineHandler::dropEntriesOutside(double start, double end)
{
    // When the old and new ranges do not overlap, no entry can stay. Ranges that merely touch
    // count as separate: with an old range of 100 to 200, a new start of 200 clears the list. An
    // undefined time on either side skips its comparison.
    if ((start != 0.0 && m_endTime != 0.0 && start >= m_endTime) ||
        (end != 0.0 && m_startTime != 0.0 && m_startTime >= end)) {
        m_entries.clear();
        return;
    }
    const size_t count = m_entries.size();
    size_t firstInside = 0;
    // Finds the first entry that reaches into the new range. With a start of 100, an entry from 50
    // to 100 is passed over and one from 50 to 120 stops the search. Entries without times ahead
    // of that point are passed over too. The search relies on the list being in time order.
    while (firstInside < count) {
        const EntryTimes_s times = timesOf(m_entries[firstInside]);
        if ((times.start != 0.0 && times.start >= start) || (times.end != 0.0 && times.end > start)) {
            break;
        }
        firstInside++;
    }
    size_t stop = firstInside;
    // Stops at the first entry that starts at or after the new end or runs past it, and this entry
    // and all later ones go. With an end of 200, an entry from 150 to 200 stays, but one from 190
    // to 210 is dropped whole. Entries without times do not stop the search.
    while (stop < count) {
        const EntryTimes_s times = timesOf(m_entries[stop]);
        if (end != 0.0 && ((times.start != 0.0 && times.start >= end) || (times.end != 0.0 && times.end > end))) {
            break;
        }
        stop++;
    }
    if (firstInside == count || stop == firstInside) {
        m_entries.clear();
        return;
    }
    // The tail goes first, because erasing at the front would shift the entries and make the stop
    // index wrong.
    m_entries.erase(m_entries.begin() + static_cast<long>(stop), m_entries.end());
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<long>(firstInside));
    const EntryTimes_s first = timesOf(m_entries.front());
    if (firstInside > 0 && first.start != 0.0 && first.start < start) {
        BlockDefinition::ReferenceTime_s* keepReferenceTimes = nullptr;
        m_entries.front().setTimeRange(start, first.end, keepReferenceTimes);
    }
}

bool TimelineHandler::setPartialTimelineTimeRange(double start, double end)
{
    // The validity check signals failure by an exception, which is turned here into a report and a
    // false result. Exceptions of other types pass through to the caller.
    try {
        checkTimelineIsValid();
    } catch (const std::runtime_error& error) {
        reportErrorMessages("Cannot split timeline", error.what());
        return false;
    }
    if (!walkPartialRange(start, end)) {
        return false;
    }
    // The flag and times are stored only after the walk has accepted the range, so a refused
    // request leaves the earlier ones as they were.
    m_partialWrite = true;
    m_partialStartTime = start;
    m_partialEndTime = end;
    return true;
}

// Finds the first and last entry of the partial range; false when the range splits an entry.
// A range in which no entry starts selects no entry (the last index before the first).
bool TimelineHandler::walkPartialRange(double start, double end)
{
    // The range includes its start and excludes its end. With entries 10 to 20, 20 to 30 and 30 to
    // 40 and a range of 20 to 30, the second entry becomes the first selected, the third sets the
    // stop at 2, and both stored indexes are 1.
    const int count = getNrOfPointingBlocks();
    int first = -1;
    int stop = count;
    bool split = false;
    for (int i = 0; i < count; i++) {
        const EntryTimes_s times = timesOf(m_entries[i]);
        if (end != 0.0 && times.start != 0.0 && times.start >= end) {
            stop = i;
            break;
        }
        if (first < 0) {
            if (times.start != 0.0 && times.start >= start) {
                first = i;
            } else if (times.end != 0.0 && times.end > start) {
                // This entry does not start inside the range but ends after the range start, so
                // the start would cut through it. For the entries above, a range starting at 15
                // would split the first one.
                split = true;
            }
        }
        // Entries starting at or after the range end have already left the loop, so one that ends
        // later lies across that end.
        if (end != 0.0 && times.end != 0.0 && times.end > end) {
            split = true;
        }
    }
    // Reported after the loop, so several split entries give a single message, and the stored
    // indexes are left untouched.
    if (split) {
        reportErrorMessages("Blocks cannot be split", "Errors were found during timeline checking");
        return false;
    }
    // With entries 10 to 20 and 40 to 50 and a range of 25 to 35, no entry starts inside and the
    // stop is 1. The indexes become 1 and 0, which a loop from first to last takes as empty.
    m_startPartialIndex = first < 0 ? stop : first;
    m_endPartialIndex = stop - 1;
    return true;
}

// The last argument decides about entries with no times: appending accepts them, since their place
// is the end of the list, while inserting refuses them, since it finds the place by time.
bool TimelineHandler::checkBlockTimingConsistency(double start, double end, bool refuseUndefined) const
{
    if (refuseUndefined && start == 0.0 && end == 0.0) {
        m_messages.reportError("Unsupported block due to start and end times undefined", 0.0);
        return false;
    }
    // A single given time leaves nothing to compare, so it passes.
    if (start == 0.0 || end == 0.0) {
        return true;
    }
    if (start > end) {
        reportErrorMessages("Invalid pointing block time range", "End time before start time");
        return false;
    }
    if (start == end) {
        reportErrorMessages("Invalid pointing block time range", "End time the same as start time");
        return false;
    }
    return true;
}

// Works out the widened timeline range first and changes the members only when nothing was
// refused, so a failed append leaves the timeline as it was. On an empty timeline the entry's own
// times become the range.
bool TimelineHandler::appendPointingBlock(PointingBlock& entry)
{
    const EntryTimes_s times = timesOf(entry);
    if (!checkBlockTimingConsistency(times.start, times.end, false)) {
        return false;
    }
    EntryTimes_s range = times;
    if (!isTimelineEmpty()) {
        const char* refusal = nullptr;
        // An entry may start exactly at the timeline end but not before it. Undefined times skip
        // these tests.
        if (times.start != 0.0 && m_startTime != 0.0 && times.start < m_startTime) {
            refusal = "Start time before timeline start time";
        } else if (times.start != 0.0 && m_endTime != 0.0 && times.start < m_endTime) {
            refusal = "Start time before timeline end time";
        }
        range.start = m_startTime != 0.0 ? m_startTime : times.start;
        if (refusal == nullptr && m_endTime != 0.0) {
            // The entry's end must not lie before its own start or, without one, before the
            // current timeline end. On a timeline from 100 to 200, an entry starting at 250 with
            // no end moves the timeline end to 250, and an entry with no times leaves it at 200.
            const double referenceEnd = times.start != 0.0 ? times.start : m_endTime;
            if (times.end != 0.0 && times.end < referenceEnd) {
                refusal = "End time before timeline end time";
            }
            range.end = times.end != 0.0 ? times.end : referenceEnd;
        } else if (refusal == nullptr && times.end != 0.0 && times.end < range.start) {
            refusal = "End time before timeline start time";
        }
        if (refusal != nullptr) {
            reportErrorMessages("Invalid pointing block time range", refusal);
            return false;
        }
    }
    m_startTime = range.start;
    m_endTime = range.end;
    m_entries.push_back(entry);
    m_timelineChecked = false;
    return true;
}

// Places an entry by time within the existing range, which must have both ends and, unlike in
// appending, is never widened. The entry needs at least one time.
bool TimelineHandler::insertPointingBlock(PointingBlock& entry)
{
    const EntryTimes_s given = timesOf(entry);
    if (!isValidTimelineTimeRange() || !checkBlockTimingConsistency(given.start, given.end, true)) {
        return false;
    }
    const char* refusal = nullptr;
    // The entry may touch the limits from inside. For a timeline from 100 to 200, a start of 100
    // and an end of 200 are accepted, while a start of 200 or an end of 100 lies outside.
    if (given.start != 0.0 && m_startTime > given.start) {
        refusal = "Block start before timeline start time";
    } else if (given.start != 0.0 && given.start >= m_endTime) {
        refusal = "Block is after timeline end time";
    } else if (given.end != 0.0 && m_startTime >= given.end) {
        refusal = "Block is before timeline start time";
    } else if (given.end != 0.0 && given.end > m_endTime) {
        refusal = "Block end after timeline end time";
    }
    if (refusal != nullptr) {
        m_messages.reportError(refusal, 0.0);
        return false;
    }
    const EntryTimes_s placed = placedTimes(given);
    auto position = m_entries.end();
    bool previousUndefined = false;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        EntryTimes_s times = timesOf(*it);
        // An entry without times cannot be compared, so it is only remembered. If the next timed
        // entry turns out to lie after the new one, the order within that gap is unknown and the
        // insertion is refused.
        if (times.start == 0.0 && times.end == 0.0) {
            previousUndefined = true;
            continue;
        }
        times = placedTimes(times);
        // Touching is allowed: between entries 10 to 20 and 30 to 40, a new one from 20 to 30
        // passes the first and is placed before the second. This test must come before the overlap
        // test, which would also match entries lying wholly later.
        if (times.start >= placed.end) {
            if (previousUndefined) {
                reportErrorMessages("Impossible to insert the block in the timeline",
                                    "Gap already includes block(s) with undefined time range");
                return false;
            }
            position = it;
            break;
        }
        if (times.end > placed.start) {
            reportOverlap(entry, placed.start, placed.end, *it, times.start, times.end);
            return false;
        }
        previousUndefined = false;
    }
    // The position is still valid because the loop does not change the list. When no later entry
    // was found, it is the end of the list.
    m_entries.insert(position, entry);
    m_timelineChecked = false;
    return true;
}

// Receives the times used for the comparison, so an entry with one given time is shown with that
// time at both ends.
void TimelineHandler::reportOverlap(const PointingBlock& newEntry, double newStart, double newEnd,
                                    const PointingBlock& entry, double start, double end) const
{
    m_messages.reportError("Block overlapping with already existing block(s).", 0.0);
    reportBlockData("Block to insert: ", newEntry, newStart, newEnd);
    reportBlockData("Existing block: ", entry, start, end);
}

void TimelineHandler::reportBlockData(const std::string& lead, const PointingBlock& entry, double start,
                                      double end) const
{
    const BlockDefinition* definition = ownDefinition(entry);
    // An entry without its own definition gets default metadata and an empty mode, so its times
    // are still reported.
    const BlockDefinition::BlockDefMetadata_s metadata =
        definition != nullptr ? definition->getMetaData() : BlockDefinition::BlockDefMetadata_s();
    const std::string mode = definition != nullptr ? definition->getMissionPointingModeAsStr() : std::string();
    m_messages.reportInfo(lead + mode + " [" + formatBlockTime(start, metadata.obsQuorEventState) + " - " +
                              formatBlockTime(end, metadata.obsQuorEventState) + "]",
                          0.0);
    m_messages.reportInfo("For obs '" + metadata.obsName + "' in instrument '" + metadata.instName +
                              "'. File: " + metadata.metadataText3,
                          0.0);
}

// Adds a slew between neighbours that neither are slews nor take care of slewing themselves.
// Positions are collected first and the list is changed only at the end, so the indexes stay valid
// and an entry that fails to resolve leaves the list unchanged.
bool TimelineHandler::updateTimelineBlocks()
{
    std::vector<size_t> slewPositions;
    bool previousSlewLike = false;
    for (size_t i = 0; i < m_entries.size(); i++) {
        const PointingBlock& entry = m_entries[i];
        // Skipping leaves the previous flag at an older value. This does no harm, because the
        // entry after a slew is already excluded by the test on its direct neighbour.
        if (isSlew(entry)) {
            continue;
        }
        BlockDefinition* definition = resolveEntry(entry);
        if (definition == nullptr) {
            m_messages.reportInfo("When resolving current pointing block", 0.0);
            return false;
        }
        bool hasInternalSlews = false;
        bool behavesLikeSlew = false;
        if (!definition->getHasInternalSlews(hasInternalSlews)) {
            m_messages.reportInfo("When getting block has internal slews flag", 0.0);
            return false;
        }
        if (!definition->getMustBehaveLikeSlew(behavesLikeSlew)) {
            m_messages.reportInfo("When getting block behaves like slew flag", 0.0);
            return false;
        }
        const bool slewLike = hasInternalSlews || behavesLikeSlew;
        // The first entry has no neighbour before it and gets no slew. For P, Q, slew, R, with P,
        // Q and R plain, only position 1 is collected, giving P, slew, Q, slew, R.
        if (i > 0 && !slewLike && !previousSlewLike && !isSlew(m_entries[i - 1])) {
            slewPositions.push_back(i);
        }
        previousSlewLike = slewLike;
    }
    insertSlewsBefore(m_entries, slewPositions);
    return true;
}

bool TimelineHandler::deleteSlewBlocks()
{
    // The checked state is dropped only when something was removed; a list without slews keeps it.
    if (eraseEntriesWhere(m_entries, isSlew)) {
        m_timelineChecked = false;
    }
    return true;
}

bool TimelineHandler::deleteObservationBlocks()
{
    bool allIdentified = true;
    // The result flag is captured by reference, so it survives copies of the predicate. Entries
    // referring by index count as observations, while those referring by name and slews are kept.
    const auto isObservation = [this, &allIdentified](const PointingBlock& entry) {
        if (entry.getBlockReference() != BlockReference::BY_DEFINITION) {
            return entry.getBlockReference() == BlockReference::BY_INDEX;
        }
        const BlockDefinition* definition = entry.getReferenceBlockDefinition();
        // Such an entry is kept and reported, and the pass goes on. The function can therefore
        // return false although other entries were removed.
        if (definition == nullptr) {
            reportErrorMessages("Impossible to identify pointining block type",
                                "Block definition is missing in the pointing block");
            allIdentified = false;
            return false;
        }
        std::string name;
        // A definition counts as an observation when neither getter can supply a name. Only their
        // success matters; the text itself is not used.
        return !definition->getReferenceName(name) && !definition->getCurrentName(name);
    };
    if (eraseEntriesWhere(m_entries, isObservation)) {
        m_timelineChecked = false;
    }
    return allIdentified;
}

} // namespace orvo
