/*
 * Resolves experiment, observation, activity and parameter labels to definitions and answers
 * whether they exist, or hands out the parameter record. The two Check methods look only at the
 * current definition, which a setter must have put in place before. The cross checks and
 * getActivityParameter start from an experiment label looked up through InputReaderExt. Two of
 * them use the current-definition members as working variables, and a guard puts the old values
 * back on return. The free functions at the end forward to the single instance and turn its bool
 * answers into 1 or 0.
 */
#include "IRCrossCheckerExt.h"

#include "ExperimentDefinition.h"
#include "InputReaderExt.h"

namespace quorng {

namespace {

// Puts the three current definitions back as they were when it was made, so that a question
// of the reader never ends or changes the recognition of placeholders of the definition being
// read.
class CurrentDefinitionsGuard {
public:
    // Takes the pointers by reference, so that the destructor can write to the checker's own
    // members, and copies their present values beside them.
    CurrentDefinitionsGuard(ExperimentDefinition*& experiment, ActivityDefinition*& activity,
                            ObservationDefinition*& observation)
        : m_experimentSlot(experiment), m_activitySlot(activity), m_observationSlot(observation),
          m_experiment(experiment), m_activity(activity), m_observation(observation)
    {
    }
    // Runs on every way out of the guarded method, early returns included, after the return value
    // has been worked out.
    ~CurrentDefinitionsGuard()
    {
        m_experimentSlot = m_experiment;
        m_activitySlot = m_activity;
        m_observationSlot = m_observation;
    }
    CurrentDefinitionsGuard(const CurrentDefinitionsGuard&) = delete;
    CurrentDefinitionsGuard& operator=(const CurrentDefinitionsGuard&) = delete;

private:
    ExperimentDefinition*& m_experimentSlot;
    ActivityDefinition*& m_activitySlot;
    ObservationDefinition*& m_observationSlot;
    ExperimentDefinition* m_experiment;
    ActivityDefinition* m_activity;
    ObservationDefinition* m_observation;
};

ExperimentDefinition* findExperiment(const char* experiment)
{
    return InputReaderExt::Instance()->getExperiment(experiment);
}

}  // namespace

IRCrossCheckerExt* IRCrossCheckerExt::Instance()
{
    static IRCrossCheckerExt* instance = new IRCrossCheckerExt();
    return instance;
}

// Only the pointer is stored, so it must be replaced or set to null before the definition is
// deleted. With null, CheckActivityParameter answers false.
void IRCrossCheckerExt::setActivity(ActivityDefinition* activity)
{
    m_activity = activity;
}

void IRCrossCheckerExt::setObservation(ObservationDefinition* observation)
{
    m_observation = observation;
}

void IRCrossCheckerExt::setExperiment(ExperimentDefinition* experiment)
{
    m_experiment = experiment;
}

bool IRCrossCheckerExt::CheckActivityParameter(const char* name) const
{
    return m_activity != nullptr && name != nullptr && m_activity->getParameter(name) != nullptr;
}

bool IRCrossCheckerExt::CheckObservationParameter(const char* name) const
{
    return m_observation != nullptr && name != nullptr && m_observation->getParameter(name) != nullptr;
}

bool IRCrossCheckerExt::CrossCheckObservation(const char* experiment, const char* observation, const char* parameter)
{
    // Must stand before the first assignment to a member, or the guard would save the new value
    // instead of the old one.
    CurrentDefinitionsGuard guard(m_experiment, m_activity, m_observation);
    m_experiment = findExperiment(experiment);
    if (m_experiment == nullptr || observation == nullptr) {
        return false;
    }
    ObservationDefinition* definition = m_experiment->getObservationDefinition(observation);
    // A null parameter asks about the observation alone; an unknown observation gives false with
    // or without a parameter.
    if (definition != nullptr && parameter != nullptr) {
        // CheckObservationParameter looks at the current observation, so the one found takes its
        // place until the guard restores it.
        m_observation = definition;
        return CheckObservationParameter(parameter);
    }
    return definition != nullptr;
}

bool IRCrossCheckerExt::CrossCheckActivity(const char* experiment, const char* activity) const
{
    // Works on a local pointer and leaves the members alone, so it needs no guard.
    ExperimentDefinition* definition = findExperiment(experiment);
    return definition != nullptr && activity != nullptr && definition->getActivityDefinition(activity) != nullptr;
}

DRParameterCall_t* IRCrossCheckerExt::getActivityParameter(const char* experiment, const char* activity,
                                                           const char* parameter)
{
    CurrentDefinitionsGuard guard(m_experiment, m_activity, m_observation);
    m_experiment = findExperiment(experiment);
    if (m_experiment == nullptr || activity == nullptr || parameter == nullptr) {
        return nullptr;
    }
    m_activity = m_experiment->getActivityDefinition(activity);
    return m_activity != nullptr ? m_activity->getParameter(parameter) : nullptr;
}

}  // namespace quorng

using quorng::IRCrossCheckerExt;

int32_t QUORNG_CheckActivityParameter(const char* text)
{
    return IRCrossCheckerExt::Instance()->CheckActivityParameter(text) ? 1 : 0;
}

int32_t QUORNG_CheckObservationParameter(const char* text)
{
    return IRCrossCheckerExt::Instance()->CheckObservationParameter(text) ? 1 : 0;
}

int32_t QUORNG_CrossCheckObservation(const char* experiment, const char* observation, DRParameterCall_t* parameter)
{
    // A null parameter becomes a null label, which limits the question to the observation.
    const char* label = parameter != nullptr ? parameter->name : nullptr;
    return IRCrossCheckerExt::Instance()->CrossCheckObservation(experiment, observation, label) ? 1 : 0;
}

int32_t QUORNG_CrossCheckActivity(const char* experiment, const char* activity)
{
    return IRCrossCheckerExt::Instance()->CrossCheckActivity(experiment, activity) ? 1 : 0;
}

DRParameterCall_t* QUORNG_GetActivityParameter(const char* experiment, const char* activity,
                                              DRParameterCall_t* parameter)
{
    // Here a null parameter gives a null answer, unlike in QUORNG_CrossCheckObservation, because
    // getActivityParameter requires all three labels.
    const char* label = parameter != nullptr ? parameter->name : nullptr;
    return IRCrossCheckerExt::Instance()->getActivityParameter(experiment, activity, label);
}
