/*
 * Connects loaded plug-ins with the timeline. Loading a library makes its plug-in and experiment
 * current and then initialises it, so functions registered during that call are filed under that
 * pair. A later callback request sets the current instance and timeline, looks the function up by
 * experiment and name, and runs it on its plug-in. While it runs, the plug-in calls back into this
 * object, whose getters and insertion work on that current state. Because the state is shared
 * members, one call must finish before the next starts.
 */
#include "ExperimentPluginApi.h"

#include <stdexcept>

#include "ExpTimelineEntry.h"
#include "ExperimentParameter.h"
#include "LibraryLoader.h"
#include "PluginKeeper.h"
#include "PluginParameters.h"
#include "QUORAbortedCall.h"
#include "TimelineEntryInstance.h"
#include "abort_simulation.h"

namespace quorng {

ExperimentPluginApi::ExperimentPluginApi()
    : currentTimeline(nullptr), currentInstance(nullptr), currentPlugin(nullptr)
{
}

ExperimentPluginApi::~ExperimentPluginApi()
{
    for (IExperimentPlugin* plugin : plugins) {
        KeepPluginForTheProcess(plugin);
    }
}

ExperimentPluginApi::Key ExperimentPluginApi::generateKey(const std::string& experiment, const std::string& function)
{
    return Key(experiment, function);
}

// The default branch is not reached from insertTimelineEntry, which refuses other types before
// converting.
TimelineInstanceType_e ExperimentPluginApi::toTimelineEntryType(ExpTimelineEntryType_e type)
{
    switch (type) {
    case ETE_ACTIVITY:
        return TIMELINE_INSTANCE_ACTIVITY;
    case ETE_ACTION:
        return TIMELINE_INSTANCE_ACTION;
    default:
        return TIMELINE_INSTANCE_ENTRY;
    }
}

// A library is identified by its name alone, so loading it for a second experiment is refused too.
// The name is recorded only after initialise returns, so a load refused earlier can be tried
// again.
bool ExperimentPluginApi::loadLibrary(const std::string& experiment, const std::string& library)
{
    if (isLibraryLoaded(library)) {
        logger.logError("Command Generation Library " + library + " has already been loaded, stopping QUORNG");
        return false;
    }
    void* handle = LibraryLoader::Instance()->getLibraryHandle(library);
    if (handle == nullptr) {
        return false;
    }
    auto create = LibraryLoader::findFactory<IExperimentPlugin>(handle, "createExpPlugin");
    if (create == nullptr) {
        logger.logError("Could not create library instance " + library + ", missing a CREATE_LIBRARY macro");
        return false;
    }
    IExperimentPlugin* plugin = create();
    if (plugin == nullptr) {
        logger.logError("Could not create library instance " + library + ", failure in constructor");
        return false;
    }
    // The version is compared before initialise, so a plug-in built against another interface
    // layout never receives this object. The refused instance is handed to the keeper instead of
    // being deleted.
    const uint32_t version = plugin->getApiVersion();
    if (version != EXPERIMENT_PLUGIN_API_VERSION) {
        KeepPluginForTheProcess(plugin);
        logger.logError(LibraryLoader::versionRefusalText(version, EXPERIMENT_PLUGIN_API_VERSION, library));
        return false;
    }
    // Both must be set before initialise, because registerFunction takes the owner and the
    // experiment half of the key from them.
    currentPlugin = plugin;
    currentExperiment = experiment;
    plugin->initialise(this);
    plugins.push_back(plugin);
    loadedLibraries.insert(library);
    return true;
}

// The key includes the experiment, so two experiments may use the same function name. A duplicate
// within one registry is refused and the first registration stays. Timeline and PTR functions have
// separate registries, so one name can appear in both.
template <typename Call, typename Function>
bool ExperimentPluginApi::registerFunction(std::map<Key, Call>& registry, const char* kind, const std::string& name,
                                           Function function)
{
    const Key key = generateKey(currentExperiment, name);
    if (registry.count(key) != 0) {
        logger.logError(std::string("Plugin ") + kind + " function " + name + " has already been registered");
        return false;
    }
    registry[key] = {currentPlugin, name, function};
    return true;
}

bool ExperimentPluginApi::registerPluginTimelineFunction(const std::string& name, ExpTimelineFunction_t function)
{
    return registerFunction(timelineFunctions, "Timeline", name, function);
}

bool ExperimentPluginApi::registerPluginPTRFunction(const std::string& name, ExpPTRFunction_t function)
{
    return registerFunction(ptrFunctions, "PTR", name, function);
}

bool ExperimentPluginApi::isTimelineFunctionRegistered(const std::string& experiment,
                                                       const std::string& function) const
{
    return timelineFunctions.count(generateKey(experiment, function)) != 0;
}

bool ExperimentPluginApi::isPTRFunctionRegistered(const std::string& experiment, const std::string& function) const
{
    return ptrFunctions.count(generateKey(experiment, function)) != 0;
}

// The result type follows from the fallback passed in: false for timeline functions, an empty
// string for PTR functions. A caller cannot tell that fallback from a function that returned the
// same value; only the log shows the difference.
template <typename Call, typename Result>
Result ExperimentPluginApi::callFunction(const std::map<Key, Call>& registry, const std::string& experiment,
                                         const std::string& function, const char* kind, Result failed)
{
    try {
        // An unregistered function makes at throw std::out_of_range, which the handler for
        // standard exceptions below deals with like a failure inside the plug-in.
        const Call& call = registry.at(generateKey(experiment, function));
        return (call.plugin->*call.function)();
    } catch (const abort_simulation& aborted) {
        const std::string text = "Simulation aborted in plugin " + function + " execution: " + aborted.what();
        logger.logError(text);
        throw abort_simulation(text);
    } catch (const std::exception& failure) {
        // Failures that QUORAbortsCall recognises travel on unchanged and unlogged here.
        if (QUORAbortsCall(failure)) {
            throw;
        }
        logger.logError("Critical Failure during plugin " + function + " " + kind + " execution: " + failure.what());
        return failed;
    }
}

// The instance and timeline are set before the call because the plug-in function takes no
// arguments and reaches them through this object. They stay set after it returns, until the next
// call or clearCurrent.
bool ExperimentPluginApi::callTimelineCallbacks(const std::string& experiment, const std::string& function,
                                                TimelineEntryInstance* instance, ITimeline* timeline)
{
    currentInstance = instance;
    currentTimeline = timeline;
    return callFunction(timelineFunctions, experiment, function, "timeline", false);
}

std::string ExperimentPluginApi::callPTRCallbacks(const std::string& experiment, const std::string& function,
                                                  TimelineEntryInstance* instance)
{
    currentInstance = instance;
    // Without a timeline, insertTimelineEntry refuses, so a PTR function can read its instance but
    // cannot add entries.
    currentTimeline = nullptr;
    return callFunction(ptrFunctions, experiment, function, "PTR", std::string());
}

// Runs in load order and keeps the list, so calling this twice finalises each plug-in twice.
void ExperimentPluginApi::finaliseExperimentPlugins()
{
    for (IExperimentPlugin* plugin : plugins) {
        if (plugin != nullptr) {
            plugin->finalise();
        }
    }
}

// The current plug-in and experiment used for registration are left alone.
void ExperimentPluginApi::clearCurrent()
{
    currentTimeline = nullptr;
    currentInstance = nullptr;
}

std::string ExperimentPluginApi::getInstanceLabel() const
{
    const char* label = currentInstance != nullptr ? currentInstance->getInstanceLabel() : nullptr;
    return label != nullptr ? label : "";
}

std::string ExperimentPluginApi::getExperimentLabel() const
{
    const char* label = currentInstance != nullptr ? currentInstance->getExperimentLabel() : nullptr;
    return label != nullptr ? label : "";
}

double ExperimentPluginApi::getStartTime() const
{
    return currentInstance != nullptr ? currentInstance->getExecutionTime() : 0.0;
}

// The end is derived from start and duration: a start of 100 and a duration of 20 give 120. With
// no current instance the result is 0, as for the start.
double ExperimentPluginApi::getEndTime() const
{
    return currentInstance != nullptr ? currentInstance->getExecutionTime() + currentInstance->getDuration() : 0.0;
}

// The result is a text copy of the value, so setting it does not change the instance. Null means
// no current instance or no such parameter.
IExpParam* ExperimentPluginApi::getParameter(const std::string& name) const
{
    QUORValue* value = currentInstance != nullptr ? currentInstance->getParameter(name.c_str()) : nullptr;
    return value != nullptr ? new ExperimentParameter(name, *value) : nullptr;
}

// Parameters without a value are skipped, so the result can be shorter than the instance's own
// map.
std::vector<const IExpParam*> ExperimentPluginApi::getParameters() const
{
    std::vector<const IExpParam*> parameters;
    if (currentInstance == nullptr) {
        return parameters;
    }
    for (const auto& [name, value] : currentInstance->getParameters()) {
        if (value != nullptr) {
            parameters.push_back(new ExperimentParameter(name, *value));
        }
    }
    return parameters;
}

// The checks run before anything is created, so a refusal leaves the timeline unchanged. The last
// argument is ignored.
IExpTimelineEntry* ExperimentPluginApi::insertTimelineEntry(ExpTimelineEntryType_e type, const std::string& label,
                                                            double time, double)
{
    if (currentTimeline == nullptr || currentInstance == nullptr) {
        logger.logError("insertTimelineEntry call not allowed from within this plugin function.");
        return nullptr;
    }
    if (type != ETE_ACTIVITY && type != ETE_ACTION) {
        logger.logError("Experiment type not allowed. Only ACTION or ACTIVITY types are allowed.");
        return nullptr;
    }
    // The comparisons below depend on the numeric order of TimelineInstanceType_e, where a larger
    // value means a lower level. An ACTION is accepted under a parent up to and including
    // ACTIVITY, so reordering the enum would change which insertions pass.
    const int parentType = currentInstance->getInstanceType();
    if (type == ETE_ACTIVITY && parentType > TIMELINE_INSTANCE_OBSERVATION) {
        logger.logError(
            "Insert time line entry ACTIVITY not allowed. Parent time line entry is an ACTIVITY type or lower.");
        return nullptr;
    }
    if (type == ETE_ACTION && parentType > TIMELINE_INSTANCE_ACTIVITY) {
        logger.logError("Insert time line entry ACTION not allowed. Parent time line entry is an ACTION type or lower.");
        return nullptr;
    }
    // The new entry takes over the experiment label of the running instance, or an empty one if it
    // has none.
    const char* experiment = currentInstance->getExperimentLabel();
    TimelineEntryInstance* created =
        currentTimeline->createTimelineInstance(toTimelineEntryType(type), experiment != nullptr ? experiment : "", label);
    if (created == nullptr) {
        return nullptr;
    }
    // Creation takes no time argument, so the start is set afterwards. The returned view does not
    // own the entry, and deleting it leaves the entry in place.
    created->setExecutionTime(time);
    return new ExpTimelineEntry(created);
}

std::map<std::string, std::string> ExperimentPluginApi::getPluginParameters() const
{
    return readPluginParameters();
}

// The exception unwinds through the calling plug-in function to callFunction, which logs it and
// adds the function name.
void ExperimentPluginApi::abortSimulation(const std::string& reason)
{
    throw abort_simulation(reason);
}

}  // namespace quorng
