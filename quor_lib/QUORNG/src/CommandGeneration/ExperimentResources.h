// The observations of one experiment in the resource baseline: every observation given to it
// (owned), those not started yet in a pending list ordered by start time, those running in an
// active list ordered by end time, and those whose window has closed. Both lists are advanced to
// the executor's current time from their cursors, so a step costs in proportion to the
// observations that change state. The experiment's current envelope values are the sums over
// its active observations.
#ifndef QUORNG_EXPERIMENT_RESOURCES_H
#define QUORNG_EXPERIMENT_RESOURCES_H

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ObservationResources.h"

namespace quorng {

class ExperimentResources {
public:
    explicit ExperimentResources(const std::string& label);

    ExperimentResources(const ExperimentResources&) = delete;
    ExperimentResources& operator=(const ExperimentResources&) = delete;

    const std::string& getExperimentLabel() const;
    // Every observation given to the experiment, in the order given.
    const std::vector<std::unique_ptr<ObservationResources>>& getConsumers() const;

    // Takes the observation and appends it to the pending list; answers 1.
    int addConsumer(ObservationResources* observation);
    // Sorts the pending list by start time (stable) and puts both cursors on the first entries.
    void sortLists();
    // Drops observations whose end has passed from the active list; flags those ending now.
    void updateActiveList();
    // Moves observations whose start has come to the active list, kept ordered by end time.
    void updateInactiveList();

    // Each adds the values of the active observations to *sum (not reset here) and answers
    // whether any of them has an envelope of that kind.
    bool getPowerProfileValue(double* sum) const;
    bool getDataRateProfileValue(double* sum, int flow) const;
    // Also sets *pointReached and adds to *pointValue for each observation whose data-volume
    // points fall in the current step.
    bool getDataVolumeProfileValue(double* sum, int flow, QUORBool_t* pointReached, double* pointValue) const;

    // Deletes every observation and empties the lists.
    void resetResources();

    static bool compareStartTimes(const ObservationResources* a, const ObservationResources* b);
    static bool compareEndTimes(const ObservationResources* a, const ObservationResources* b);

private:
    typedef std::list<ObservationResources*> ActiveList;

    std::vector<std::unique_ptr<ObservationResources>> consumers;
    ActiveList activeList;
    // Entries before the pending cursor have left the list.
    std::vector<ObservationResources*> pendingList;
    std::string experimentLabel;
    ActiveList::iterator activeCursor;
    std::size_t pendingCursor = 0;
};

}  // namespace quorng

#endif
