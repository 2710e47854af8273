/*
 * Keeps the observations of one experiment in step with TECurrentDateTime and sums the resource
 * values of those running. An observation enters through addConsumer, waits in the pending list,
 * is merged into the active list by updateInactiveList once its start has come and leaves it
 * through updateActiveList once its end has passed, while consumers goes on owning it. After
 * additions sortLists has to run, because updateInactiveList stops at the first pending entry that
 * has not started.
 */
#include "ExperimentResources.h"

#include <algorithm>
#include <utility>

#include "TimelineExecutor.h"

namespace quorng {

ExperimentResources::ExperimentResources(const std::string& label)
    : experimentLabel(label), activeCursor(activeList.begin())
{
}

const std::string& ExperimentResources::getExperimentLabel() const
{
    return experimentLabel;
}

const std::vector<std::unique_ptr<ObservationResources>>& ExperimentResources::getConsumers() const
{
    return consumers;
}

int ExperimentResources::addConsumer(ObservationResources* observation)
{
    // Ownership is taken before push_back, so the observation is deleted if growing the vector
    // throws.
    std::unique_ptr<ObservationResources> owned(observation);
    consumers.push_back(std::move(owned));
    pendingList.push_back(observation);
    return 1;
}

bool ExperimentResources::compareStartTimes(const ObservationResources* a, const ObservationResources* b)
{
    return a->getStartTime() < b->getStartTime();
}

bool ExperimentResources::compareEndTimes(const ObservationResources* a, const ObservationResources* b)
{
    return a->getEndTime() < b->getEndTime();
}

void ExperimentResources::sortLists()
{
    // Entries before the cursor have already joined the active list; with the cursor back at 0
    // they would join a second time. Of five entries with the cursor at 2, the last three remain.
    pendingList.erase(pendingList.begin(), pendingList.begin() + static_cast<std::ptrdiff_t>(pendingCursor));
    std::stable_sort(pendingList.begin(), pendingList.end(), compareStartTimes);
    pendingCursor = 0;
    activeCursor = activeList.begin();
}

// An observation ending exactly now stays active for this step, flagged ended, with the
// following ones that end now too.
void ExperimentResources::updateActiveList()
{
    while (activeCursor != activeList.end()) {
        ObservationResources* observation = *activeCursor;
        // The list is ordered by end time, so the entries behind this one end no earlier and need
        // no look.
        if (observation->getEndTime() > TECurrentDateTime) {
            return;
        }
        if (observation->getEndTime() == TECurrentDateTime) {
            for (ActiveList::iterator ending = activeCursor;
                 ending != activeList.end() && (*ending)->getEndTime() == TECurrentDateTime; ++ending) {
                (*ending)->setEnded(true);
            }
            // The cursor stays on the first observation ending now, so a call at a later time
            // starts there, clears the flags and erases the entries.
            return;
        }
        observation->setEnded(false);
        activeCursor = activeList.erase(activeCursor);
    }
}

// The active list stays ordered by end time: the joining observations, sorted stably among
// themselves, are merged in after the active ones of equal end time, as a stable sort of the
// whole list would place them.
void ExperimentResources::updateInactiveList()
{
    ActiveList joining;
    while (pendingCursor < pendingList.size() && pendingList[pendingCursor]->getStartTime() <= TECurrentDateTime) {
        joining.push_back(pendingList[pendingCursor]);
        pendingCursor++;
    }
    if (joining.empty()) {
        return;
    }
    joining.sort(compareEndTimes);
    // Active ends 10 and 20 merged with joining ends 10 and 15 give 10 (active), 10 (joined), 15,
    // 20.
    activeList.merge(joining, compareEndTimes);
    // A cursor taken while the list was empty stands at end() and would hide the joined entries
    // from updateActiveList.
    activeCursor = activeList.begin();
}

bool ExperimentResources::getPowerProfileValue(double* sum) const
{
    bool found = false;
    for (const ObservationResources* observation : activeList) {
        double value = 0.0;
        // The call stands left of ||, so it runs for every active observation; the other way
        // round, the first envelope found would stop the summing.
        found = observation->getPowerResource(&value) || found;
        *sum += value;
    }
    return found;
}

bool ExperimentResources::getDataRateProfileValue(double* sum, int flow) const
{
    bool found = false;
    for (const ObservationResources* observation : activeList) {
        double value = 0.0;
        found = observation->getDataRateResource(&value, flow) || found;
        *sum += value;
    }
    return found;
}

bool ExperimentResources::getDataVolumeProfileValue(double* sum, int flow, QUORBool_t* pointReached,
                                                    double* pointValue) const
{
    bool found = false;
    for (const ObservationResources* observation : activeList) {
        double value = 0.0;
        QUORBool_t reached = 0;
        double reachedValue = 0.0;
        found = observation->getDataVolumeResource(&value, flow, &reached, &reachedValue) || found;
        *sum += value;
        // Neither output is cleared here, so the caller sets both beforehand; points of several
        // observations add up in *pointValue.
        if (reached) {
            *pointReached = 1;
            *pointValue += reachedValue;
        }
    }
    return found;
}

void ExperimentResources::resetResources()
{
    // Both lists hold raw pointers into consumers, so they are emptied before the observations are
    // deleted.
    activeList.clear();
    pendingList.clear();
    consumers.clear();
    activeCursor = activeList.begin();
    pendingCursor = 0;
}

}  // namespace quorng
