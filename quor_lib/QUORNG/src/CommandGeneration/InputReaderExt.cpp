#include "InputReaderExt.h"

#include <cstring>

#include "ActivityDefinition.h"
#include "ExperimentDefinition.h"
#include "GenericDefFile.h"
#include "IRErrorHandler.h"
#include "IRCrossCheckerExt.h"
#include "ObservationDefinition.h"
#include "QUORGlobal.h"

namespace quorng {

InputReaderExt* InputReaderExt::_instance = nullptr;

// Not complete yet: installs none of the engine core's hooks; the cross-check hooks are
// installed when the definitions are read (see InputReaderExtInitialise).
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
    deleteDefinitionFile();
    deleteExperiments();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void InputReaderExt::deleteExperiments()
{
    for (ExperimentDefinition* experiment : experiments) {
        delete experiment;
    }
    experiments.clear();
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
// constructor; while no definition file can be read they are installed here, so that a session
// without a definition file keeps its OBS and ACTIVITY entries unchecked instead of refusing
// every one of them.
bool InputReaderExt::InputReaderExtInitialise()
{
    experiments.push_back(new ExperimentDefinition());
    installCrossCheckHooks();
    deleteDefinitionFile();
    definitionFile = GenericDefFile::openFile(definitionFileName, definitionDirectory);
    if (definitionFile == nullptr) {
        return false;
    }
    const bool read = definitionFile->process();
    for (ExperimentDefinition* experiment : experiments) {
        experiment->computeMinimumDurations();
    }
    return read && IRGetErrorSeverity() < QUOR_WARNING;
}

void InputReaderExt::deleteDefinitionFile()
{
    delete definitionFile;
    definitionFile = nullptr;
}

// Not complete yet: there are no instances to forget.
void InputReaderExt::resetInstances()
{
}

void InputReaderExt::reset()
{
    deleteDefinitionFile();
    allowEventGeneration = false;
    allowEventDefGeneration = false;
    expansionLevel = 0;
    definitionDirectory.clear();
    definitionFileName.clear();
    deleteExperiments();
    resetInstances();
}

// Not complete yet: the engine core's timeline is left as read.
void InputReaderExt::expand()
{
}

// Not complete yet: no observation has a resource envelope to hand over.
void InputReaderExt::generateResources()
{
}

// Not complete yet: the expanded timeline holds no instance.
std::vector<ITimelineInstance*> InputReaderExt::getInstances(TimelineInstanceType_e) const
{
    return {};
}

ExperimentDefinition* InputReaderExt::getExperiment(const char* label) const
{
    for (ExperimentDefinition* experiment : experiments) {
        if (label != nullptr && std::strcmp(experiment->getExperimentLabel(), label) == 0) {
            return experiment;
        }
    }
    return nullptr;
}

ExperimentDefinition* InputReaderExt::getExperiment(unsigned index) const
{
    return index < experiments.size() ? experiments[index] : nullptr;
}

bool InputReaderExt::addObservationEntry(ObservationDefinition* definition)
{
    return experimentFor(definition->getExperiment())->addObservationDefinition(definition);
}

bool InputReaderExt::addActivityEntry(ActivityDefinition* definition)
{
    return experimentFor(definition->getExperiment())->addActivityDefinition(definition);
}

// Not complete yet: plug-in libraries cannot be loaded yet.
bool InputReaderExt::addLibrary(const std::string&)
{
    return false;
}

// Not complete yet: plug-in libraries cannot be loaded yet.
bool InputReaderExt::addExpLibrary(const std::string&, const std::string&)
{
    return false;
}

// Not complete yet: no plug-in library can provide the function yet.
bool InputReaderExt::addModificationTimelinePlugin(const std::string&)
{
    return false;
}

// Not complete yet: the function is not registered, though the call succeeds as it always does.
bool InputReaderExt::addExpTimelinePlugin(const std::string&, const std::string&)
{
    return true;
}

// Not complete yet: the function is not registered, though the call succeeds as it always does.
bool InputReaderExt::addExpPTRPlugin(const std::string&, const std::string&)
{
    return true;
}

// Every experiment is asked, also after one of them refused.
bool InputReaderExt::generateObsEventDefs()
{
    if (!allowEventDefGeneration) {
        return true;
    }
    bool result = true;
    for (ExperimentDefinition* experiment : experiments) {
        result = experiment->generateEventDefinitions() && result;
    }
    return result;
}

void InputReaderExt::setDefaultEventCount(uint64_t count)
{
    defaultEventCount = count;
}

uint64_t InputReaderExt::getDefaultEventCount() const
{
    return defaultEventCount;
}

// Not complete yet: experiment plug-ins cannot be called yet, so the timeline is left as it is.
void InputReaderExt::modifyExpTimeline(const std::string&, const std::string&, ITimeline*, TimelineEntryInstance*) {}

// Not complete yet: experiment plug-ins cannot be called yet, so there is no text.
std::string InputReaderExt::createExpPTR(const std::string&, const std::string&, TimelineEntryInstance*)
{
    return std::string();
}

// The experiment of that label, appended first when there is none.
ExperimentDefinition* InputReaderExt::experimentFor(const std::string& label)
{
    ExperimentDefinition* experiment = getExperiment(label.c_str());
    if (experiment == nullptr) {
        experiment = new ExperimentDefinition(label);
        experiments.push_back(experiment);
    }
    return experiment;
}

}  // namespace quorng
