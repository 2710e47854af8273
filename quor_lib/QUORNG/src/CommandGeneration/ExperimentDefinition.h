// The catalogue of one experiment's observation and activity definitions, searched by label by
// the instances, the cross-check hooks and the expansion of the timeline. It also creates the
// event definitions of its observations that generate events and computes the minimum
// durations of its definitions once all files are read. It owns its definitions.
#ifndef QUORNG_EXPERIMENT_DEFINITION_H
#define QUORNG_EXPERIMENT_DEFINITION_H

#include <string>
#include <vector>

#include "ActivityDefinition.h"
#include "ObservationDefinition.h"

namespace quorng {

class ExperimentDefinition {
public:
    // The definition of the science operations centre.
    ExperimentDefinition();
    explicit ExperimentDefinition(const std::string& label);
    ExperimentDefinition(const ExperimentDefinition&) = delete;
    ExperimentDefinition& operator=(const ExperimentDefinition&) = delete;
    virtual ~ExperimentDefinition();

    const char* getExperimentLabel() const;

    // False, keeping nothing, when a definition of that kind and label (exact) is held; else
    // takes ownership and answers true.
    bool addObservationDefinition(ObservationDefinition* definition);
    bool addActivityDefinition(ActivityDefinition* definition);
    // The first definition of that kind whose label equals label exactly, or null.
    ObservationDefinition* getObservationDefinition(const std::string& label) const;
    ActivityDefinition* getActivityDefinition(const std::string& label) const;

    void resetObsEventCounters(unsigned long count);
    // The smallest identifier from 90000 up that no event definition of the event handler has.
    static int getNextAvailableEventId();
    // Inserts an event definition for every observation that generates events; false when an
    // event name was already taken (that observation gets none, the others go on).
    bool generateEventDefinitions();
    // Activities first: an observation's minimum counts the minimums of its activities.
    void computeMinimumDurations();

private:
    void insertEventDefinition(const ObservationDefinition& definition);

    std::vector<ObservationDefinition*> m_observations;
    std::vector<ActivityDefinition*> m_activities;
    std::string m_label;
};

}  // namespace quorng

#endif
