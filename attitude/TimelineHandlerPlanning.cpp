// The timeline handler's planning-period metadata: the checks of the MTPs, their VSTPs and
// the position-error offsets, and the mapping of the metadata onto the timeline entries.
#include <cmath>

#include "StringUtils.h"
#include "TimelineHandler.h"

namespace orvo {

using TimelineDefinitions::MTPMetadata_s;
using TimelineDefinitions::PositionError_s;
using TimelineDefinitions::VSTPMetadata_s;

namespace {

// An MTP time this close to 0 counts as undefined; first and last VSTP must lie this close
// to the MTP start and end.
constexpr double MTP_TIME_TOLERANCE = 1e-5;

std::string numberText(int number) { return StringUtils::intToStr(number); }

// Second message of the VSTP errors; it names the MTP because a VSTP number is only checked
// against others of the same MTP.
std::string vstpContext(int mtpNumber) { return "Invalid VSTP is part of MTP number " + numberText(mtpNumber); }

bool isSlewEntry(const PointingBlock& entry) { return entry.getBlockReference() == BlockReference::SLEW; }

// The range is half-open: an entry starting exactly at end belongs to the next range, so adjoining
// ranges do not share an entry. An open start reads as 0 and fails for a range that begins later
// than 0.
bool startsIn(const PointingBlock& entry, double start, double end)
{
    double entryStart = 0.0;
    double entryEnd = 0.0;
    entry.getTimeRange(&entryStart, &entryEnd, nullptr);
    return entryStart >= start && entryStart < end;
}

} // namespace

// Both groups of checks run even after a failure, so one call reports the problems of both. The
// checks set errors but do not clear it, which lets them share one flag.
bool TimelineHandler::checkTimelineMetadata()
{
    bool errors = false;
    checkTimelineMTPs(m_mtpMetadata, errors);
    checkPositionErrors(errors);
    return !errors;
}

// Offsets must be in time order, and at most two in a row may share an epoch. sharedEpoch
// remembers that the previous two did: with epochs 100, 200, 200, 200 the third offset sets it and
// the fourth is an error, while 100, 200, 200, 300 passes. assignPositionErrors uses such a pair
// at a VSTP boundary, one offset for each side.
void TimelineHandler::checkPositionErrors(bool& errors) const
{
    const std::vector<PositionError_s>& offsets = getPositionMetadata();
    bool sharedEpoch = false;
    for (std::size_t k = 0; k < offsets.size(); k++) {
        const std::string label = "number " + numberText(static_cast<int>(k + 1)) + " (index = " +
                                  numberText(static_cast<int>(k)) + ")";
        const std::string position = " in position error offset " + label;
        const PositionError_s& offset = offsets[k];
        const std::string invalidEpoch = "Invalid epoch time for position error offset " + label;
        // An undefined epoch is not compared with the one before it, and the count of equal epochs
        // starts again.
        if (offset.epochTime == 0.0) {
            m_messages.reportError("Invalid undefined epoch time" + position, 0.0);
            errors = true;
            sharedEpoch = false;
        } else if (k > 0) {
            const PositionError_s& previous = offsets[k - 1];
            if (offset.epochTime < previous.epochTime) {
                reportErrorMessages(invalidEpoch, "Epoch time shall be defined after the previous one");
                errors = true;
                sharedEpoch = false;
            } else if (offset.epochTime == previous.epochTime && sharedEpoch) {
                reportErrorMessages(invalidEpoch, "Only two consecutive offsets can be defined at the same epoch time");
                errors = true;
            } else if (offset.epochTime == previous.epochTime) {
                sharedEpoch = true;
                // Different values within a pair draw only a warning; errors stays as it was.
                if (offset.alongTrack != previous.alongTrack || offset.crossTrack != previous.crossTrack ||
                    offset.radial != previous.radial) {
                    m_messages.reportWarning("Inconsistent data for duplicated position error offset " + label, 0.0);
                    m_messages.reportInfo("New offset values will override the ones from previous offset", 0.0);
                }
            } else {
                sharedEpoch = false;
            }
        }
        checkPositionErrorOffsets(offset, position, errors);
    }
}

// Zero is allowed, only a negative value is an error. The three values are tested separately, so
// one offset can give up to three errors.
void TimelineHandler::checkPositionErrorOffsets(const PositionError_s& offset, const std::string& position,
                                                bool& errors) const
{
    const std::pair<const char*, double> values[] = {{"Along track offset value ", offset.alongTrack},
                                                     {"Cross track offset value ", offset.crossTrack},
                                                     {"Radial offset value ", offset.radial}};
    for (const auto& [name, value] : values) {
        if (value < 0.0) {
            reportErrorMessages(name + StringUtils::dblToStr(value) + " (m) out of range " + position,
                                "Value shall not be negative");
            errors = true;
        }
    }
}

// Missing metadata is an error in strict mode only. For each MTP its own number and times are
// checked first, then its VSTPs against these times, and then the VSTPs among themselves.
void TimelineHandler::checkTimelineMTPs(const std::vector<MTPMetadata_s>& mtps, bool& errors)
{
    if (mtps.empty() && m_strictMode) {
        reportErrorMessages("Undefined timeline MTP/VSTP metadata", "This information is mandatory in strict mode");
        errors = true;
    }
    for (std::size_t i = 0; i < mtps.size(); i++) {
        const MTPMetadata_s& mtp = mtps[i];
        const std::string number = numberText(mtp.number);
        if (!checkMtpValidNumber(mtp)) {
            m_messages.reportError("Invalid MTP number " + number + " lower than 1", 0.0);
            errors = true;
        }
        if (!checkMtpValidStartDate(mtp)) {
            m_messages.reportError("Invalid undefined start time for MTP number " + number, 0.0);
            errors = true;
        }
        if (!checkMtpValidEndDate(mtp)) {
            m_messages.reportError("Invalid undefined end time for MTP number " + number, 0.0);
            errors = true;
        }
        // This goes through the whole list in one call, so it must run only once and not for each
        // MTP.
        if (i == 0) {
            checkIfMTPNumbersAreConsecutive(mtps, errors);
        }
        if (!mtp.hasVstpMetadata) {
            continue;
        }
        // Must come before the next two checks, since front and back need at least one VSTP.
        if (mtp.vstps.empty()) {
            m_messages.reportError("Invalid number of VSTPs in MTP number " + number + " lower than 1", 0.0);
            errors = true;
            continue;
        }
        if (!checkIfFirstVSTPAtMTPStart(mtp.vstps.front(), mtp.startTime)) {
            reportErrorMessages("Invalid VSTP start time in MTP number " + number,
                                "First VSTP shall start at MTP start time");
            errors = true;
        }
        if (!checkIfLastVSTPAtMTPEnd(mtp.vstps.back(), mtp.endTime)) {
            reportErrorMessages("Invalid VSTP end time in MTP number " + number, "Last VSTP shall end at MTP end time");
            errors = true;
        }
        checkTimelineVSTPs(mtp.vstps, mtp.number, errors);
        checkIfVSTPNumbersAreIncremental(mtp.vstps, mtp.number, errors);
    }
}

// Each number is compared with the one before it, not with a count from the first, so one gap
// gives one error: 7, 9, 10 reports 9 with 8 expected and accepts 10.
void TimelineHandler::checkIfMTPNumbersAreConsecutive(const std::vector<MTPMetadata_s>& mtps, bool& errors)
{
    for (std::size_t i = 1; i < mtps.size(); i++) {
        const int expected = mtps[i - 1].number + 1;
        if (mtps[i].number != expected) {
            m_messages.reportError("Invalid non-consecutive MTP number " + numberText(mtps[i].number) +
                                       ", expected number " + numberText(expected),
                                   0.0);
            errors = true;
        }
    }
}

void TimelineHandler::checkTimelineVSTPs(const std::vector<VSTPMetadata_s>& vstps, int mtpNumber, bool& errors)
{
    for (const VSTPMetadata_s& vstp : vstps) {
        const std::string number = numberText(vstp.number);
        if (!checkVstpValidNumber(vstp)) {
            reportErrorMessages("Invalid VSTP number " + number + " lower than 1", vstpContext(mtpNumber));
            errors = true;
        }
        if (!checkVstpValidStartDate(vstp)) {
            reportErrorMessages("Invalid undefined start time for VSTP number " + number, vstpContext(mtpNumber));
            errors = true;
        }
        if (!checkVstpValidEndDate(vstp)) {
            reportErrorMessages("Invalid undefined end time for VSTP number " + number, vstpContext(mtpNumber));
            errors = true;
        }
    }
}

// Numbers may skip but not repeat or fall: 1, 3 passes and 3, 3 does not. Each VSTP must also
// start at exactly the value at which the previous one ends, without the tolerance used at the MTP
// limits.
void TimelineHandler::checkIfVSTPNumbersAreIncremental(const std::vector<VSTPMetadata_s>& vstps, int mtpNumber,
                                                       bool& errors)
{
    for (std::size_t i = 1; i < vstps.size(); i++) {
        const std::string number = numberText(vstps[i].number);
        if (vstps[i].number <= vstps[i - 1].number) {
            reportErrorMessages("Invalid VSTP number " + number + ". VSTP number should increase",
                                vstpContext(mtpNumber));
            errors = true;
        }
        if (vstps[i].startTime != vstps[i - 1].endTime) {
            reportErrorMessages("Invalid start time for VSTP number " + number + " different than previous VSTP end time",
                                vstpContext(mtpNumber));
            errors = true;
        }
    }
}

// Rebuilds both mappings from the stored metadata. The resets come first because the steps below
// append rows, which would otherwise add to those of an earlier run. Position errors are assigned
// even if the MTP mapping fails. The caller learns of that failure only with mappingRequired;
// otherwise it shows in m_mtpMappingAvailable alone.
bool TimelineHandler::checkMetadataConstraints(bool mappingRequired)
{
    resetMtpMapping();
    resetPosErrMapping();
    m_mtpMappingAvailable = createMtpMapping();
    if (!getPositionMetadata().empty()) {
        assignPositionErrors();
        m_posErrMappingAvailable = true;
    }
    return mappingRequired ? m_mtpMappingAvailable : true;
}

// Same rule as checkIfMTPNumbersAreConsecutive, but it stops at the first break, because one is
// enough to give up the mapping.
bool TimelineHandler::areMtpNumbersConsecutives() const
{
    for (std::size_t i = 1; i < m_mtpMetadata.size(); i++) {
        const int previous = m_mtpMetadata[i - 1].number;
        if (m_mtpMetadata[i].number != previous + 1) {
            m_messages.reportError("Missing pointing blocks for MTPs between numbers " + numberText(previous) +
                                       " and " + numberText(m_mtpMetadata[i].number),
                                   0.0);
            return false;
        }
    }
    return true;
}

bool TimelineHandler::areVstpNumbersIncreasing(const MTPMetadata_s& mtp) const
{
    for (std::size_t i = 1; i < mtp.vstps.size(); i++) {
        const int previous = mtp.vstps[i - 1].number;
        if (mtp.vstps[i].number <= previous) {
            m_messages.reportError("Pointing blocks for VSTPs between number " + numberText(previous) + " and " +
                                       numberText(mtp.vstps[i].number) + " are not increasing",
                                   0.0);
            return false;
        }
    }
    return true;
}

// Links MTPs and VSTPs to entry indexes. Only MTPs in which an entry starts are listed, and the
// three MTP lists grow together, so one row in each belongs to the same MTP. A false result in the
// middle leaves the rows made so far.
bool TimelineHandler::createMtpMapping()
{
    if (!areMtpNumbersConsecutives()) {
        return false;
    }
    // Counts the VSTPs over all MTPs, because assignPositionErrors writes one row for each of
    // them. If the first MTP has 4 VSTPs but no blocks, the first VSTP of the next MTP must still
    // get position 4.
    int vstpPosition = 0;
    for (std::size_t i = 0; i < m_mtpMetadata.size(); i++) {
        const MTPMetadata_s& mtp = m_mtpMetadata[i];
        if (!hasMtpBlocks(mtp)) {
            vstpPosition += static_cast<int>(mtp.vstps.size());
            continue;
        }
        if (!areVstpNumbersIncreasing(mtp)) {
            return false;
        }
        for (const VSTPMetadata_s& vstp : mtp.vstps) {
            const int entry = assignBlocksToVstp(vstp.number, vstp.startTime, vstp.endTime);
            // A VSTP without a pointing block has no entry to map but still uses up its position.
            if (entry >= 0) {
                m_vstpPositionOfEntry[entry] = vstpPosition;
            }
            vstpPosition++;
        }
        m_mtpIndexList.push_back(static_cast<int>(i));
        m_mtpStartBlockList.push_back(findFirstBlockInMTP(mtp));
        m_mtpEndBlockList.push_back(findLastBlockInMTP(mtp));
    }
    return true;
}

// Only the first non-slew entry starting in the VSTP gets its number; later blocks of the same
// VSTP stay out of the map. Returns -1 when there is none.
int TimelineHandler::assignBlocksToVstp(int number, double start, double end)
{
    const int index = findFirstEntryStartingIn(start, end, true);
    if (index >= 0) {
        m_vstpMap[index] = number;
    }
    return index;
}

// Gives each VSTP a run of neighbouring offsets, stored as first index and count. This needs
// offsets and VSTPs in time order, because next never goes back. With VSTPs from 100 to 200 and
// 200 to 300 and epochs 150, 200, 200, 300, the first VSTP gets indexes 0 and 1 and the second
// gets 2 and 3.
void TimelineHandler::assignPositionErrors()
{
    const std::vector<PositionError_s>& offsets = getPositionMetadata();
    std::size_t next = 0;
    for (std::size_t m = 0; m < m_mtpMetadata.size(); m++) {
        const std::vector<VSTPMetadata_s>& vstps = m_mtpMetadata[m].vstps;
        for (std::size_t v = 0; v < vstps.size(); v++) {
            const bool lastVstp = m + 1 == m_mtpMetadata.size() && v + 1 == vstps.size();
            int first = 0;
            int count = 0;
            for (; next < offsets.size(); next++) {
                const double epoch = offsets[next].epochTime;
                // An offset earlier than this VSTP is passed over for good, as no later VSTP can
                // take it either.
                if (epoch < vstps[v].startTime) {
                    continue;
                }
                // An offset at the end of a VSTP stays there only if a twin with the same epoch
                // follows for the next one. A single offset at 200 moves on to the VSTP that
                // starts at 200. The last VSTP has no successor, so it keeps an offset at its end.
                const bool pairedAtEnd = next + 1 < offsets.size() && offsets[next + 1].epochTime == epoch;
                if (epoch > vstps[v].endTime || (epoch == vstps[v].endTime && !pairedAtEnd && !lastVstp)) {
                    break;
                }
                if (count == 0) {
                    first = static_cast<int>(next);
                }
                count++;
            }
            // Written also with count 0, so that the row number equals the VSTP position from
            // createMtpMapping.
            m_vstpPosErrFirst.push_back(first);
            m_vstpPosErrCount.push_back(count);
        }
    }
}

// Unlike setPlanningMetadata, this maps the new metadata at once and can leave the timeline
// checked. If the mapping fails, the new metadata stays stored and initTimeline refuses to run.
bool TimelineHandler::updatePlanningMetadata(const std::vector<MTPMetadata_s>& metadata)
{
    m_mtpMetadata = metadata;
    m_timelineChecked = checkMetadataConstraints(true);
    return m_timelineChecked;
}

// Returns -1 for slews, for entries outside the VSTPs and for later blocks of a VSTP, since the
// map holds only the first one.
int TimelineHandler::getVstpNumber(int entryIndex) const
{
    const auto found = m_vstpMap.find(entryIndex);
    return found != m_vstpMap.end() ? found->second : -1;
}

// Returns copies of the offsets of the VSTP whose first block this entry is; the list is empty for
// other entries and while no position error mapping is available.
std::vector<PositionError_s> TimelineHandler::getBlockPositionError(int entryIndex) const
{
    std::vector<PositionError_s> result;
    const auto position = m_vstpPositionOfEntry.find(entryIndex);
    if (!m_posErrMappingAvailable || getVstpNumber(entryIndex) <= 0 || position == m_vstpPositionOfEntry.end() ||
        position->second >= static_cast<int>(m_vstpPosErrFirst.size())) {
        return result;
    }
    const std::vector<PositionError_s>& offsets = getPositionMetadata();
    const std::size_t first = static_cast<std::size_t>(m_vstpPosErrFirst[static_cast<std::size_t>(position->second)]);
    const std::size_t count = static_cast<std::size_t>(m_vstpPosErrCount[static_cast<std::size_t>(position->second)]);
    // The indexes date from the last mapping; the second bound keeps the loop inside the list if
    // fewer offsets are stored by now.
    for (std::size_t k = first; k < first + count && k < offsets.size(); k++) {
        result.push_back(offsets[k]);
    }
    return result;
}

// Slews count here, so an MTP can have blocks although none of its VSTPs gets an entry.
bool TimelineHandler::hasMtpBlocks(const MTPMetadata_s& mtp) const { return findFirstBlockInMTP(mtp) >= 0; }

// The VSTP number plays no part; the time range alone decides.
bool TimelineHandler::hasVstpBlocks(int, double start, double end) const
{
    return findFirstEntryStartingIn(start, end, false) >= 0;
}

int TimelineHandler::findFirstBlockInMTP(const MTPMetadata_s& mtp) const
{
    return findFirstEntryStartingIn(mtp.startTime, mtp.endTime, false);
}

// Begins with the last entry placed before the MTP end and walks back until the places fall before
// the MTP start. An entry with an open start is placed by its end, so it can turn up here;
// startsIn passes it over.
int TimelineHandler::findLastBlockInMTP(const MTPMetadata_s& mtp) const
{
    for (int i = firstEntryPlacedFrom(mtp.endTime) - 1; i >= 0 && entryPlacedTime(i) >= mtp.startTime; i--) {
        if (startsIn(m_entries[i], mtp.startTime, mtp.endTime)) {
            return i;
        }
    }
    return -1;
}

// The entries are in time order, so a bisection finds where a time range begins; entries
// with an open start are then passed over by their start test.
int TimelineHandler::findFirstEntryStartingIn(double start, double end, bool pointingOnly) const
{
    const int count = getNrOfPointingBlocks();
    // The placed time only limits the loop, while startsIn decides: in a search from 200 to 300, a
    // slew with open start and end 250 is visited but not returned.
    for (int i = firstEntryPlacedFrom(start); i < count && entryPlacedTime(i) < end; i++) {
        if (startsIn(m_entries[i], start, end) && !(pointingOnly && isSlewEntry(m_entries[i]))) {
            return i;
        }
    }
    return -1;
}

// Returns the first entry placed at or after time, or the entry count if there is none. Entries
// below low are placed earlier, those from high on are not. For places 100, 200, 300 and time 250,
// middle 1 moves low to 2, middle 2 moves high to 2, and the result is 2. This holds only while
// places do not decrease from entry to entry.
int TimelineHandler::firstEntryPlacedFrom(double time) const
{
    int low = 0;
    int high = getNrOfPointingBlocks();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (entryPlacedTime(middle) < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// An entry's start, or its end when the start is open; an entry with both times open (a slew
// not sized yet) lies where the entry before it lies.
double TimelineHandler::entryPlacedTime(int index) const
{
    // Borrowing the place of an earlier entry keeps the order that the bisection relies on: behind
    // an entry starting at 500, one without times also lies at 500. If no entry up to index has a
    // time, the place is 0.
    for (int i = index; i >= 0; i--) {
        double start = 0.0;
        double end = 0.0;
        m_entries[i].getTimeRange(&start, &end, nullptr);
        if (start != 0.0 || end != 0.0) {
            return start != 0.0 ? start : end;
        }
    }
    return 0.0;
}

bool TimelineHandler::checkMtpValidNumber(const MTPMetadata_s& mtp) { return mtp.number > 0; }

bool TimelineHandler::checkMtpValidStartDate(const MTPMetadata_s& mtp)
{
    return std::fabs(mtp.startTime) > MTP_TIME_TOLERANCE;
}

bool TimelineHandler::checkMtpValidEndDate(const MTPMetadata_s& mtp) { return std::fabs(mtp.endTime) > MTP_TIME_TOLERANCE; }

bool TimelineHandler::checkVstpValidNumber(const VSTPMetadata_s& vstp) { return vstp.number > 0; }

// VSTP times count as undefined only at exactly 0; the tolerance of the MTP times does not apply.
bool TimelineHandler::checkVstpValidStartDate(const VSTPMetadata_s& vstp) { return vstp.startTime != 0.0; }

bool TimelineHandler::checkVstpValidEndDate(const VSTPMetadata_s& vstp) { return vstp.endTime != 0.0; }

// A tolerance is used here, while neighbouring VSTPs are compared exactly: a start 0.000001 away
// from the MTP start passes, one 0.0001 away does not.
bool TimelineHandler::checkIfFirstVSTPAtMTPStart(const VSTPMetadata_s& vstp, double mtpStart)
{
    return std::fabs(vstp.startTime - mtpStart) < MTP_TIME_TOLERANCE;
}

bool TimelineHandler::checkIfLastVSTPAtMTPEnd(const VSTPMetadata_s& vstp, double mtpEnd)
{
    return std::fabs(vstp.endTime - mtpEnd) < MTP_TIME_TOLERANCE;
}

bool TimelineHandler::isMTPrangeInsideTimeline(const std::vector<int>&) { return true; }

bool TimelineHandler::isFirstBlockInVSTPaligned(PointingBlock*, double, int) { return true; }

} // namespace orvo
