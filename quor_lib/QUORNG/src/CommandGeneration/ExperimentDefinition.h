// The observation and activity definitions of one experiment; it owns them.
// Not complete yet: only the lists, adding and the lookup by exact label.
#ifndef QUORNG_EXPERIMENT_DEFINITION_H
#define QUORNG_EXPERIMENT_DEFINITION_H

#include <string>
#include <vector>

namespace quorng {

class ActivityDefinition;
class ObservationDefinition;

class ExperimentDefinition {
public:
    explicit ExperimentDefinition(const std::string& label);
    ExperimentDefinition(const ExperimentDefinition&) = delete;
    ExperimentDefinition& operator=(const ExperimentDefinition&) = delete;
    ~ExperimentDefinition();

    std::string getExperimentLabel() const;
    // The first definition whose label equals label exactly, or null.
    ObservationDefinition* getObservationDefinition(const std::string& label) const;
    ActivityDefinition* getActivityDefinition(const std::string& label) const;
    // Takes the definition and answers true, or false without taking it when one of its label
    // exists.
    bool addObservationDefinition(ObservationDefinition* definition);
    bool addActivityDefinition(ActivityDefinition* definition);

private:
    std::string m_label;
    std::vector<ObservationDefinition*> m_observations;
    std::vector<ActivityDefinition*> m_activities;
};

}  // namespace quorng

#endif
