#include "InputReaderExt.h"

#include <filesystem>
#include <fstream>

#include "ActivityDefinition.h"
#include "ExperimentDefinition.h"
#include "ObservationDefinition.h"

namespace quorng {

InputReaderExt* InputReaderExt::_instance = nullptr;

// Not complete yet: installs none of the engine core's command-generation hooks.
InputReaderExt::InputReaderExt()
    : expansionLevel(0), allowEventGeneration(false), allowEventDefGeneration(false), enablePlugins(true)
{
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

// Not complete yet: only checks that the definition file can be opened.
bool InputReaderExt::InputReaderExtInitialise()
{
    std::ifstream file(std::filesystem::path(definitionDirectory) / definitionFileName);
    return file.is_open();
}

// Not complete yet: there are no instances to forget.
void InputReaderExt::resetInstances()
{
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

ExperimentDefinition* InputReaderExt::getExperiment(const char* label)
{
    for (ExperimentDefinition* experiment : experiments) {
        if (label != nullptr && experiment->getExperimentLabel() == label) {
            return experiment;
        }
    }
    return nullptr;
}

ExperimentDefinition* InputReaderExt::getExperiment(unsigned index)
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
