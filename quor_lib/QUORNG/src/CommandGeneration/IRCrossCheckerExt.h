// Answers the input timeline reader's questions about observations and activities, which the
// experiment descriptions do not know: they come from the definition files. It remembers which
// activity or observation definition is being read, so that a parameter value in that
// definition's own timeline may name one of its parameters instead of giving a value.
// The five QUORNG_ functions are the targets of the reader's hooks.
#ifndef QUORNG_IR_CROSS_CHECKER_EXT_H
#define QUORNG_IR_CROSS_CHECKER_EXT_H

#include <cstdint>

#include "DescriptionReader.h"

namespace quorng {

class ActivityDefinition;
class ExperimentDefinition;
class ObservationDefinition;

class IRCrossCheckerExt {
public:
    // The process-wide object, created on first use and kept until the process ends.
    static IRCrossCheckerExt* Instance();
    virtual ~IRCrossCheckerExt() = default;

    void setActivity(ActivityDefinition* activity);
    void setObservation(ObservationDefinition* observation);
    void setExperiment(ExperimentDefinition* experiment);

    // True when the current activity (observation) has a parameter labelled name exactly.
    bool CheckActivityParameter(const char* name) const;
    bool CheckObservationParameter(const char* name) const;
    // True when the experiment defines the observation and, for a parameter label, the
    // observation has that parameter.
    bool CrossCheckObservation(const char* experiment, const char* observation, const char* parameter);
    bool CrossCheckActivity(const char* experiment, const char* activity) const;
    // The activity definition's own record of that parameter, or null.
    DRParameterCall_t* getActivityParameter(const char* experiment, const char* activity, const char* parameter);

private:
    IRCrossCheckerExt() = default;

    ExperimentDefinition* m_experiment = nullptr;
    ActivityDefinition* m_activity = nullptr;
    ObservationDefinition* m_observation = nullptr;
};

}  // namespace quorng

int32_t QUORNG_CheckActivityParameter(const char* text);
int32_t QUORNG_CheckObservationParameter(const char* text);
// A parameter call is asked by its label.
int32_t QUORNG_CrossCheckObservation(const char* experiment, const char* observation, DRParameterCall_t* parameter);
int32_t QUORNG_CrossCheckActivity(const char* experiment, const char* activity);
DRParameterCall_t* QUORNG_GetActivityParameter(const char* experiment, const char* activity,
                                              DRParameterCall_t* parameter);

#endif
