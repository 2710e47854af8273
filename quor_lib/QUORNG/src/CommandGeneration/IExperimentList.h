// How the command-generation layer finds the definitions of an experiment by its label.
#ifndef QUORNG_I_EXPERIMENT_LIST_H
#define QUORNG_I_EXPERIMENT_LIST_H

namespace quorng {

class ExperimentDefinition;

class IExperimentList {
public:
    // The first experiment whose label equals label exactly, or null.
    virtual ExperimentDefinition* getExperiment(const char* label) const = 0;
    virtual ~IExperimentList() = default;
};

}  // namespace quorng

#endif
