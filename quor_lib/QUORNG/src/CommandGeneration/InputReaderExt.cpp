#include "InputReaderExt.h"

#include <filesystem>
#include <fstream>

#include "ExperimentDefinition.h"
#include "IRCrossCheckerExt.h"
#include "QUORGlobal.h"

namespace quorng {

InputReaderExt* InputReaderExt::_instance = nullptr;

// Not complete yet: installs none of the engine core's hooks; the cross-check hooks are
// installed when definitions are read (see InputReaderExtInitialise).
InputReaderExt::InputReaderExt()
    : expansionLevel(0), allowEventGeneration(false), allowEventDefGeneration(false), enablePlugins(true)
{
}

// The input timeline reader asks these while it checks OBS and ACTIVITY entries and the
// parameter values of definition timelines.
void InputReaderExt::installCrossCheckHooks()
{
    quorngCheckActivityParameter = QUORNG_CheckActivityParameter;
    quorngCheckObservationParameter = QUORNG_CheckObservationParameter;
    quorngCrossCheckObservation = QUORNG_CrossCheckObservation;
    quorngCrossCheckActivity = QUORNG_CrossCheckActivity;
    quorngGetActivityParameter = QUORNG_GetActivityParameter;
}

InputReaderExt::~InputReaderExt()
{
    for (ExperimentDefinition* experiment : experiments) {
        delete experiment;
    }
    if (_instance == this) {
        _instance = nullptr;
    }
}

InputReaderExt* InputReaderExt::Instance()
{
    if (_instance == nullptr) {
        _instance = new InputReaderExt();
    }
    return _instance;
}

void InputReaderExt::setEnablePlugins(bool enable)
{
    enablePlugins = enable;
}

bool InputReaderExt::getEnablePlugins()
{
    return enablePlugins;
}

void InputReaderExt::setAllowEventDefGeneration(bool allow)
{
    allowEventDefGeneration = allow;
}

bool InputReaderExt::getAllowEventDefGeneration() const
{
    return allowEventDefGeneration;
}

void InputReaderExt::setAllowEventGeneration(bool allow)
{
    allowEventGeneration = allow;
}

bool InputReaderExt::getAllowEventGeneration() const
{
    return allowEventGeneration;
}

// Not complete yet: only creates the experiment of the science operations centre, installs the
// cross-check hooks and checks that the definition file can be opened. The hooks belong in the
// constructor; until definition files can be read they are installed here, so that a session
// without definition files keeps its OBS and ACTIVITY entries unchecked.
bool InputReaderExt::InputReaderExtInitialise()
{
    experiments.push_back(new ExperimentDefinition());
    installCrossCheckHooks();
    std::ifstream file(std::filesystem::path(definitionDirectory) / definitionFileName);
    return file.is_open();
}

ExperimentDefinition* InputReaderExt::getExperiment(const char* label) const
{
    for (ExperimentDefinition* experiment : experiments) {
        if (label != nullptr && std::string(experiment->getExperimentLabel()) == label) {
            return experiment;
        }
    }
    return nullptr;
}

ExperimentDefinition* InputReaderExt::getExperiment(unsigned int index) const
{
    return index < experiments.size() ? experiments[index] : nullptr;
}

ExperimentDefinition* InputReaderExt::findOrCreateExperiment(const std::string& label)
{
    ExperimentDefinition* experiment = getExperiment(label.c_str());
    if (experiment == nullptr) {
        experiment = new ExperimentDefinition(label);
        experiments.push_back(experiment);
    }
    return experiment;
}

bool InputReaderExt::addObservationEntry(ObservationDefinition* definition)
{
    return findOrCreateExperiment(definition->getExperiment())->addObservationDefinition(definition);
}

bool InputReaderExt::addActivityEntry(ActivityDefinition* definition)
{
    return findOrCreateExperiment(definition->getExperiment())->addActivityDefinition(definition);
}

// Not complete yet: no experiment plug-in is loaded, so there is no function to run.
void InputReaderExt::modifyExpTimeline(const std::string&, const std::string&, ITimeline*, ITimelineInstance*) {}

// Not complete yet: there are no instances to forget.
void InputReaderExt::resetInstances()
{
}

// Not complete yet: the engine core's timeline is left as read.
void InputReaderExt::expand()
{
}

// Not complete yet: the expanded timeline holds no instance.
std::vector<ITimelineInstance*> InputReaderExt::getInstances(TimelineInstanceType_e) const
{
    return {};
}

}  // namespace quorng
