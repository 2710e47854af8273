/*
 * Creates the process-wide object of the command-generation layer, ties it to the engine core
 * through function-pointer hooks and runs the timeline expansion. Calls arrive directly on
 * Instance() or through the hooks, whose targets at the end forward to the same object.
 * Definitions are to be read first, since renumbering, event definitions and observation events
 * work on the list of experiments. expand() then copies the engine core's timeline, expands it,
 * writes it back and copies it again as the result timeline, from which resources, instances and
 * observation events are taken. modifyTimeline() later rewrites both timelines.
 */
#include "InputReaderExt.h"

#include <cstring>

#include "ActivityDefinition.h"
#include "ConfigReader.h"
#include "EHEventLists.h"
#include "ExperimentDefinition.h"
#include "GenericDefFile.h"
#include "IRCrossCheckerExt.h"
#include "IRErrorHandler.h"
#include "ObservationDefinition.h"
#include "ObservationInstance.h"
#include "ObservationResources.h"
#include "OutputWriters.h"
#include "QUORGlobal.h"
#include "QUORNGEventsChecker.h"
#include "QUORNGExtLoggers.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "ResourceBaselineGenerator.h"
#include "ResourceBaselineReader.h"
#include "abort_simulation.h"

namespace quorng {

InputReaderExt* InputReaderExt::_instance = nullptr;

// Runs inside Instance() before _instance is set, so nothing called from here may reach Instance()
// again: it would find null and construct a second object.
InputReaderExt::InputReaderExt()
{
    installHooks();
    expansionLevel = 0;
    allowEventDefGeneration = false;
    enablePlugins = true;
    hasModificationFunctions = false;
    resourcesGenerated = false;
    allowEventGeneration = false;
    defaultEventCount = 0;
    eventFileWindowStart = -1.0;
    eventFileWindowEnd = -1.0;
    OutputWriters::registerWriters();
    quorngOutputWritersInit = OutputWriters::init;
    quorngOutputWritersTimeStep = OutputWriters::timeStep;
    quorngOutputWritersFinish = OutputWriters::finish;
    quorngOutputWritersCleanup = OutputWriters::cleanup;
    CRSettingValue_t fullJulian = {};
    CRGetSetting(WRITE_FULL_JULIAN, &fullJulian);
    QUORSetOutputFullJulian(fullJulian.boolValue != 0 ? 1 : 0);
}

// The event services of the event handler, the message forwarding and the two file writers
// offered to a host. The cross-checks of the input timeline reader come with the definitions.
void InputReaderExt::installHooks()
{
    // Each hook set here needs its line in removeHooks(). One left behind with a QUORNG_ target
    // would call Instance() after the object was deleted and so create a new one unasked.
    quorngWriteBaselineFile = ResourceBaselineGenerator::writeBaselineFile;
    quorngGenerateExternalEventDefs = QUORNG_GenerateExternalEventDefs;
    quorngGenerateExternalEvents = QUORNG_GenerateExternalEvents;
    quorngCheckEvents = QUORNGEventsChecker::checkAndReportOnEvents;
    quorngGenerateEventFile = QUORNG_GenerateEventFile;
    quorngResolveEventBasedObs = QUORNG_ResolveEventBasedObs;
    quorngStoreEventBasedObs = QUORNG_StoreEventBasedObs;
    quorngLogMsg = QUORNGExtLoggers::logMessages;
}

InputReaderExt::~InputReaderExt()
{
    deleteDefinitionFile();
    deleteExperiments();
    clearTimelines();
    // The hooks are process-wide, so they are taken away only by the object that Instance() hands
    // out. Without clearing _instance the next Instance() call would return a dangling pointer.
    if (_instance == this) {
        _instance = nullptr;
        removeHooks();
    }
}

// The hooks go back to their state at load, so that the engine core runs as in a process that
// has no command-generation object until the next one is made: a later session without
// definitions has its OBS and ACTIVITY entries unchecked and its events read by the engine core
// alone, as a first session would.
void InputReaderExt::removeHooks()
{
    quorngCheckActivityParameter = nullptr;
    quorngCheckObservationParameter = nullptr;
    quorngCrossCheckObservation = nullptr;
    quorngCrossCheckActivity = nullptr;
    quorngGetActivityParameter = nullptr;
    quorngWriteBaselineFile = nullptr;
    quorngGenerateExternalEventDefs = nullptr;
    quorngGenerateExternalEvents = nullptr;
    quorngCheckEvents = nullptr;
    quorngGenerateEventFile = nullptr;
    quorngResolveEventBasedObs = nullptr;
    quorngStoreEventBasedObs = nullptr;
    quorngLogMsg = nullptr;
    quorngOutputWritersInit = nullptr;
    quorngOutputWritersTimeStep = nullptr;
    quorngOutputWritersFinish = nullptr;
    quorngOutputWritersCleanup = nullptr;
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

void InputReaderExt::setDefaultEventCount(uint64_t count)
{
    defaultEventCount = count;
}

uint64_t InputReaderExt::getDefaultEventCount() const
{
    return defaultEventCount;
}

IComGenPluginApi* InputReaderExt::getCommandingPlugin()
{
    return &commandingPlugin;
}

IExperimentPluginApi* InputReaderExt::getExperimentPlugin()
{
    return &experimentPlugin;
}

// The input timeline reader asks these while it checks OBS and ACTIVITY entries and the
// parameter values of definition timelines. They are installed once definitions are read, so
// that a session without a definition file keeps its OBS and ACTIVITY entries unchecked instead
// of refusing every one of them.
void InputReaderExt::installCrossCheckHooks()
{
    quorngCheckActivityParameter = QUORNG_CheckActivityParameter;
    quorngCheckObservationParameter = QUORNG_CheckObservationParameter;
    quorngCrossCheckObservation = QUORNG_CrossCheckObservation;
    quorngCrossCheckActivity = QUORNG_CrossCheckActivity;
    quorngGetActivityParameter = QUORNG_GetActivityParameter;
}

bool InputReaderExt::InputReaderExtInitialise()
{
    experiments.push_back(new ExperimentDefinition());
    // In place before process() runs, because the parameter values of definition timelines are
    // checked through these hooks. They stay installed when the file cannot be opened.
    installCrossCheckHooks();
    deleteDefinitionFile();
    definitionFile = GenericDefFile::openFile(definitionFileName, definitionDirectory);
    if (definitionFile == nullptr) {
        return false;
    }
    const bool read = definitionFile->process();
    // Done after the whole file was read, when its definitions are present, and also when
    // process() failed. insertWindows() later asks each observation for its minimum duration.
    for (ExperimentDefinition* experiment : experiments) {
        experiment->computeMinimumDurations();
    }
    // Both tests are needed: a file that process() accepts but that raised a warning gives false
    // too. The reader and the definitions stay in memory even then.
    return read && IRGetErrorSeverity() < QUOR_WARNING;
}

void InputReaderExt::deleteDefinitionFile()
{
    delete definitionFile;
    definitionFile = nullptr;
}

// The plug-in interfaces forget the timeline and instance of their last call, which the
// timelines own.
void InputReaderExt::clearTimelines()
{
    // Before the timelines are cleared, since the plug-in interfaces would otherwise keep pointers
    // to instances that the clearing releases.
    commandingPlugin.clearCurrent();
    experimentPlugin.clearCurrent();
    readTimeline.clear();
    expandedTimeline.clear();
    resultTimeline.clear();
}

void InputReaderExt::resetInstances()
{
    resourcesGenerated = false;
    ResourceBaselineReader::Instance()->reset();
    eventBasedObservations.clear();
    clearTimelines();
}

void InputReaderExt::reset()
{
    allowEventGeneration = false;
    allowEventDefGeneration = false;
    expansionLevel = 0;
    definitionDirectory.clear();
    definitionFileName.clear();
    deleteDefinitionFile();
    deleteExperiments();
    resetInstances();
}

// The order of steps matters. readTimeline keeps the entries as they were before expansion,
// expandedTimeline is a second copy that is expanded and written back by updateTimeline(), and
// resultTimeline is copied last, so that it holds what the engine core now has. Resources come
// from resultTimeline and so end the sequence.
void InputReaderExt::expand()
{
    clearTimelines();
    resourcesGenerated = false;
    ResourceBaselineReader::Instance()->reset();
    // Renumbering ties the entries to generated observation events, so both the definitions and
    // the occurrences must be allowed. It comes before copyTimeline(), so that all three timelines
    // see the new labels and counts.
    if (allowEventDefGeneration && allowEventGeneration) {
        resetObsEventCounters();
        renumberObservationEntries();
    }
    readTimeline.copyTimeline();
    expandedTimeline.copyTimeline();
    expandedTimeline.expandTimeline(expansionLevel);
    expandedTimeline.updateTimeline();
    resultTimeline.copyTimeline();
    generateResources();
}

// Shared by renumberObservationEntries() and generateObsEvents(): both start from the default
// count, so the nth start of an observation gets the same number in the entries and in the events
// as long as both lists have the same order.
void InputReaderExt::resetObsEventCounters()
{
    for (ExperimentDefinition* experiment : experiments) {
        experiment->resetObsEventCounters(defaultEventCount);
    }
}

// Null stands for an unknown experiment as well as for an unknown observation.
// findResolvedDefinitions() therefore does its own two lookups, to name the missing one.
ObservationDefinition* InputReaderExt::findObservation(const char* experiment, const char* observation) const
{
    const ExperimentDefinition* definitions = getExperiment(experiment);
    return definitions != nullptr ? definitions->getObservationDefinition(observation) : nullptr;
}

// Every observation entry is timed as derived from its observation's start or end event with
// the observation's next count, so that an OBS_START and its OBS_END carry the same count. The
// entries of an observation that is not defined stay as read.
void InputReaderExt::renumberObservationEntries()
{
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        IRTimelineEntry_t* entry = IRTimelineEntry[i];
        if (entry == nullptr || entry->requestType != IR_REQUEST_OBSERVATION || entry->timeEntry == nullptr) {
            continue;
        }
        const IRObservationDef_t* part = entry->observationDef;
        ObservationDefinition* definition = findObservation(part->experiment, part->obsId);
        if (definition == nullptr) {
            continue;
        }
        std::string label;
        // An end takes the count as it stands and only a start raises it, so each end has to
        // follow its own start in the list. One observation read as start, end, start, end gets n,
        // n, n+1, n+1.
        if (part->isEnd) {
            label = definition->getEventEndLabel();
        } else {
            definition->incrementEventCount();
            label = definition->getEventStartLabel();
        }
        IRTimeEntry_t* time = entry->timeEntry;
        // From here the entry reads as exactly at the counted event: the event number and the
        // delta of an earlier reference are switched off, as they would contradict the count. The
        // time value itself is left alone.
        time->hasEventRef = 1;
        QUORStringCopy(time->eventLabel, sizeof(time->eventLabel), label.c_str());
        time->eventResolveType = IR_RESOLVE_COUNTED;
        time->eventCount = static_cast<int32_t>(definition->getEventCount());
        time->hasEventNumber = 0;
        time->eventResolve = IR_RESOLVE_ORIGINAL;
        time->hasEventDelta = 0;
        time->eventDelta = 0.0;
    }
}

// Hands every expanded observation's resources to the process-wide baseline, once per expansion.
void InputReaderExt::generateResources()
{
    if (resourcesGenerated) {
        return;
    }
    ResourceBaselineReader* baseline = ResourceBaselineReader::Instance();
    for (const ITimelineInstance* instance : resultTimeline.getInstances(TIMELINE_INSTANCE_OBSERVATION)) {
        auto* observation = dynamic_cast<ObservationInstance*>(const_cast<ITimelineInstance*>(instance));
        if (observation == nullptr) {
            continue;
        }
        // The baseline takes the resources in every case, dropping those no experiment takes.
        baseline->addConsumer(new ObservationResources(observation));
    }
    baseline->sortLists();
    resourcesGenerated = true;
}

// The result timeline owns the instances; callers may use them as the plug-ins do.
std::vector<ITimelineInstance*> InputReaderExt::getInstances(TimelineInstanceType_e type) const
{
    // Only the vector is the caller's. The pointers in it end when resultTimeline is cleared, so
    // by the next expand(), resetInstances() or completed modifyTimeline().
    std::vector<ITimelineInstance*> instances;
    for (const ITimelineInstance* instance : resultTimeline.getInstances(type)) {
        instances.push_back(const_cast<ITimelineInstance*>(instance));
    }
    return instances;
}

void InputReaderExt::modifyTimeline()
{
    finaliseExpLibraries();
    if (!enablePlugins || !hasModificationFunctions) {
        return;
    }
    // The plug-in interface may still point at the working timeline, a local of
    // runModificationFunctions() that is gone once that method returns or throws. Clearing on both
    // paths keeps that pointer from being used; the exception itself goes on to the caller.
    try {
        runModificationFunctions();
    } catch (...) {
        commandingPlugin.clearCurrent();
        throw;
    }
    commandingPlugin.clearCurrent();
}

// The functions work one after the other on one copy of the engine core's timeline, in the order
// of registration, so each sees the changes of those before it. Nothing is written back until all
// have accepted: a refusal throws before updateTimeline(), and the copy is dropped with its
// changes.
void InputReaderExt::runModificationFunctions()
{
    Timeline working;
    if (!working.copyTimeline()) {
        return;
    }
    commandingPlugin.initialiseEvents();
    for (uint32_t number : modificationFunctions) {
        if (!commandingPlugin.executePluginFunc(number, CO_TIMELINE_MODIFICATION, &working)) {
            const std::string text = "User exited the execution of '" + commandingPlugin.getFunctionName(number) +
                                     "' function in " + commandingPlugin.getFunctionLibraryName(number);
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "%s", text.c_str());
            throw abort_simulation(text);
        }
    }
    working.updateTimeline();
    // Still holds the instances from expand(); it is emptied and read again from the engine core
    // so that getInstances() and generateObsEvents() see the modified timeline.
    resultTimeline.clear();
    resultTimeline.copyTimeline();
    EHResortRecords();
    commandingPlugin.reset();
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

// experimentFor() never returns null, so its result can be used directly. The experiment is
// created before the definition is tried and stays also when the definition is refused.
bool InputReaderExt::addObservationEntry(ObservationDefinition* definition)
{
    return experimentFor(definition->getExperiment())->addObservationDefinition(definition);
}

bool InputReaderExt::addActivityEntry(ActivityDefinition* definition)
{
    return experimentFor(definition->getExperiment())->addActivityDefinition(definition);
}

bool InputReaderExt::addLibrary(const std::string& libraryName)
{
    return commandingPlugin.addCallbackLibrary(libraryName);
}

bool InputReaderExt::addExpLibrary(const std::string& experiment, const std::string& libraryName)
{
    return experimentPlugin.loadLibrary(experiment, libraryName);
}

// The name is turned into a number once, so getPluginFunc() has to know the function by now.
// runModificationFunctions() calls by number; a name registered twice is kept twice and runs
// twice.
bool InputReaderExt::addModificationTimelinePlugin(const std::string& functionName)
{
    unsigned long number = 0;
    if (!commandingPlugin.getPluginFunc(functionName, number)) {
        return false;
    }
    modificationFunctions.push_back(static_cast<uint32_t>(number));
    hasModificationFunctions = true;
    return true;
}

bool InputReaderExt::addExpTimelinePlugin(const std::string& experiment, const std::string& functionName)
{
    expTimelineFunctions[experiment].insert(functionName);
    return true;
}

bool InputReaderExt::addExpPTRPlugin(const std::string& experiment, const std::string& functionName)
{
    expPTRFunctions[experiment].insert(functionName);
    return true;
}

bool InputReaderExt::isExpTimelinePluginRegistered(const std::string& experiment,
                                                   const std::string& functionName) const
{
    return experimentPlugin.isTimelineFunctionRegistered(experiment, functionName);
}

bool InputReaderExt::isExpPTRPluginRegistered(const std::string& experiment, const std::string& functionName) const
{
    return experimentPlugin.isPTRFunctionRegistered(experiment, functionName);
}

void InputReaderExt::finaliseExpLibraries()
{
    experimentPlugin.finaliseExperimentPlugins();
}

void InputReaderExt::registerEnvironment(IEnv* provider)
{
    commandingPlugin.registerEnvironment(provider);
}

// Every experiment is asked, also after one of them refused.
bool InputReaderExt::generateObsEventDefs()
{
    if (!allowEventDefGeneration) {
        return true;
    }
    bool result = true;
    for (ExperimentDefinition* experiment : experiments) {
        // The call stands left of the &&; the other way round a first refusal would stop the
        // remaining experiments from being asked.
        result = experiment->generateEventDefinitions() && result;
    }
    return result;
}

// On success the messages buffered so far are published and the buffer is emptied, so they do not
// turn up again with later ones. With plug-ins off nothing is called and no message is given.
void InputReaderExt::modifyExpTimeline(const std::string& experiment, const std::string& functionName,
                                       ITimeline* timeline, TimelineEntryInstance* instance)
{
    if (!enablePlugins) {
        return;
    }
    if (experimentPlugin.callTimelineCallbacks(experiment, functionName, instance, timeline)) {
        IRPublishErrorBuffer(QUOR_INFO, 0);
        IRResetErrorBuffer();
        return;
    }
    const std::string text =
        "User exited the execution of '" + functionName + "' function for experiment: " + experiment;
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "%s", text.c_str());
    throw abort_simulation(text);
}

std::string InputReaderExt::createExpPTR(const std::string& experiment, const std::string& functionName,
                                         TimelineEntryInstance* instance)
{
    return enablePlugins ? experimentPlugin.callPTRCallbacks(experiment, functionName, instance) : std::string();
}

// Keeps the two pointers only. The entries have to stay alive until resolveEventBasedObs() has
// replaced them or resetInstances() forgets them.
void InputReaderExt::storeEventBasedObs(IRTimelineEntry_t* start, IRTimelineEntry_t* end)
{
    eventBasedObservations.push_back({start, end});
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

// The hooks are plain function pointers without an object argument, so these targets fetch the
// object through Instance(), which creates it if needed, and turn bool into the engine core's 1
// and 0.
int QUORNG_GenerateExternalEventDefs()
{
    return quorng::InputReaderExt::Instance()->generateObsEventDefs() ? 1 : 0;
}

int QUORNG_GenerateExternalEvents()
{
    return quorng::InputReaderExt::Instance()->generateObsEvents() ? 1 : 0;
}

int QUORNG_ResolveEventBasedObs()
{
    return quorng::InputReaderExt::Instance()->resolveEventBasedObs() ? 1 : 0;
}

void QUORNG_StoreEventBasedObs(IRTimelineEntry_t* start, IRTimelineEntry_t* end)
{
    quorng::InputReaderExt::Instance()->storeEventBasedObs(start, end);
}

unsigned char QUORNG_GenerateEventFile(const char* directory, const char* subDirectory, int mtp, int cp, int aaa,
                                       int bbb, double windowStart, double windowEnd, int m, char V, char P, int q,
                                       int tt, char U, const char* experiment, QUORBool_t writeMTPFile)
{
    return quorng::InputReaderExt::Instance()->generateEventFile(directory, subDirectory, mtp, cp, aaa, bbb,
                                                                 windowStart, windowEnd, m, V, P, q, tt, U,
                                                                 experiment, writeMTPFile)
               ? 1
               : 0;
}
