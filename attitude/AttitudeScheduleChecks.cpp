/*
 * Checks the timing of the schedule's blocks, sorts the observations inside each attitude block
 * and derives the time span of the whole schedule. The timing checks report a problem and carry
 * on, so one pass covers all blocks instead of stopping at the first failure. Each attitude block
 * is compared with its direct predecessor, so the order of the list matters. In the overall limits
 * and the reference time, 0.0 means that no value was given.
 */
#include <algorithm>

#include "AttitudeSchedule.h"

namespace orvo {

// Lower priority numbers come first and the iteration breaks ties: (1, 5) precedes (2, 0), which
// precedes (2, 3). Equal pairs give false both ways, as a strict ordering for the sort must.
bool AttitudeSchedule::SortHelperFunctor::operator()(const ScheduleDefinitions::ObservationBlock_s& first,
                                                     const ScheduleDefinitions::ObservationBlock_s& second) const
{
    if (first.schedulingPriority != second.schedulingPriority) {
        return first.schedulingPriority < second.schedulingPriority;
    }
    return first.schedulingIteration < second.schedulingIteration;
}

bool AttitudeSchedule::checkTimingConsistency()
{
    bool consistent = true;
    for (std::size_t i = 0; i < attitudeBlocks.size(); i++) {
        // The call stands left of && so that it still runs once consistent is false; swapped, the
        // later blocks would go unchecked.
        consistent = checkAttitudeBlockTiming(i) && consistent;
    }
    return consistent;
}

bool AttitudeSchedule::checkAttitudeBlockTiming(std::size_t index)
{
    ScheduleDefinitions::AttitudeBlock_s& block = attitudeBlocks[index];
    const int line = block.lineNumber;
    bool consistent = true;
    if (block.endTime < block.startTime) {
        reportTraced("Attitude block end time before start time", line);
        consistent = false;
    } else if (block.endTime == block.startTime) {
        reportTraced("Attitude block end time same as start time", line);
        reportInfo("Attitude block shall have non-zero duration", 0.0);
        consistent = false;
    }
    if (overallStartTime != 0.0 && overallStartTime > block.startTime) {
        reportTraced("Attitude block start time before overall start time", line);
        consistent = false;
    }
    if (overallEndTime != 0.0 && overallEndTime < block.endTime) {
        reportTraced("Attitude block end time after overall end time", line);
        consistent = false;
    }
    if (index > 0) {
        const ScheduleDefinitions::AttitudeBlock_s& previous = attitudeBlocks[index - 1];
        if (previous.endTime > block.startTime) {
            // With a previous block of 100 to 200, a block of 50 to 80 lies wholly before it,
            // while one of 150 to 250 overlaps. A block starting exactly at 200 passes.
            reportTraced(previous.startTime >= block.endTime ? "Attitude block before previous block"
                                                             : "Attitude block overlapping with previous block",
                         line);
            consistent = false;
        }
    }
    for (ScheduleDefinitions::ObservationBlock_s& observation : block.observationBlocks) {
        consistent = checkObservationTiming(block, observation) && consistent;
    }
    return consistent;
}

bool AttitudeSchedule::checkObservationTiming(const ScheduleDefinitions::AttitudeBlock_s& block,
                                              ScheduleDefinitions::ObservationBlock_s& observation)
{
    // Clipping changes the stored observation before it is checked. In a block of 100 to 200, an
    // observation of 90 to 150 becomes 100 to 150, while one of 210 to 220 becomes 210 to 200 and
    // is then reported as ending before it starts.
    if (observationClipping) {
        observation.startTime = std::max(observation.startTime, block.startTime);
        observation.endTime = std::min(observation.endTime, block.endTime);
    }
    const int line = observation.lineNumber;
    bool consistent = true;
    if (observation.startTime > observation.endTime) {
        reportTraced("Observation block end time before start time", line);
        consistent = false;
    } else if (observation.startTime == observation.endTime) {
        reportTraced("Observation block end time same as start time", line);
        reportInfo("Observation block shall have non-zero duration", 0.0);
        consistent = false;
    }
    // Both ends of the range are allowed. The range is the clipped one, so clipping can push a
    // reference time outside it.
    if (observation.referenceTime != 0.0 &&
        (observation.referenceTime < observation.startTime || observation.referenceTime > observation.endTime)) {
        reportTraced("Invalid observation block reference time", line);
        reportInfo("Reference time outside observation time range", 0.0);
        consistent = false;
    }
    return consistent;
}

bool AttitudeSchedule::sortObservationBlocks()
{
    const SortHelperFunctor before;
    bool unique = true;
    for (ScheduleDefinitions::AttitudeBlock_s& block : attitudeBlocks) {
        std::vector<ScheduleDefinitions::ObservationBlock_s>& observations = block.observationBlocks;
        if (observations.size() < 2) {
            continue;
        }
        std::stable_sort(observations.begin(), observations.end(), before);
        // Sorted neighbours that neither precedes share priority and iteration.
        const auto duplicate = std::adjacent_find(
            observations.begin(), observations.end(),
            [&before](const ScheduleDefinitions::ObservationBlock_s& first,
                      const ScheduleDefinitions::ObservationBlock_s& second) { return !before(first, second); });
        // The search stops at the first equal pair, so an attitude block is reported once however
        // many duplicates it holds.
        if (duplicate != observations.end()) {
            reportTraced("Observations with duplicate scheduling priority found", block.lineNumber);
            reportInfo("Considering both priority and iteration values", 0.0);
            unique = false;
        }
    }
    return unique;
}

bool AttitudeSchedule::getScheduleTimeRange(double& start, double& end) const
{
    // Blocks are needed only to fill in a missing limit: with both overall times given, an empty
    // schedule still has a range. On failure start and end stay untouched.
    const bool needsBlocks = overallStartTime == 0.0 || overallEndTime == 0.0;
    if (needsBlocks && attitudeBlocks.empty()) {
        reportError("Cannot get Attitude Schedule time range", 0.0);
        reportInfo("No attitude blocks have been found", 0.0);
        return false;
    }
    // The first and last blocks stand in for missing limits, which relies on the blocks being in
    // time order.
    start = overallStartTime != 0.0 ? overallStartTime : attitudeBlocks.front().startTime;
    end = overallEndTime != 0.0 ? overallEndTime : attitudeBlocks.back().endTime;
    return true;
}

} // namespace orvo
