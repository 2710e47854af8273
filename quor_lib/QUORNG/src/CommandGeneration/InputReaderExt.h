// The process-wide object of the command-generation layer: it owns the experiment definitions
// read from the observation and activity definition files, the command-generation and
// experiment plug-in interfaces and the timelines of instances of an expansion, resolves the
// observations whose start or end is an event, generates observation events and event files,
// and connects the engine core to the extension layer through the engine core's hooks.
#ifndef QUORNG_INPUT_READER_EXT_H
#define QUORNG_INPUT_READER_EXT_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ComGenPluginApi.h"
#include "ExperimentPluginApi.h"
#include "GeneratedFile.h"
#include "IExperimentList.h"
#include "ITimelineInstance.h"
#include "InputReader.h"
#include "Timeline.h"

namespace quorng {

class ActivityDefinition;
class ExperimentDefinition;
class GenericDefFile;
class ITimeline;
class ObservationDefinition;
class TimelineEntryInstance;

class InputReaderExt : public IExperimentList {
public:
    // The OBS_START and OBS_END entries of one observation, owned by the engine core.
    struct eventBasedObs_t {
        IRTimelineEntry_t* start;
        IRTimelineEntry_t* end;
    };
    typedef std::pair<double, double> ObservationWindow;
    // An observation and its windows (absolute start and end date-times).
    struct observationWindowList {
        eventBasedObs_t observation;
        std::vector<ObservationWindow> windows;
    };

    // The process-wide object, created on the first call and again after it was deleted.
    static InputReaderExt* Instance();
    ~InputReaderExt() override;

    InputReaderExt(const InputReaderExt&) = delete;
    InputReaderExt& operator=(const InputReaderExt&) = delete;

    void setEnablePlugins(bool enable);
    bool getEnablePlugins();
    void setAllowEventDefGeneration(bool allow);
    bool getAllowEventDefGeneration() const;
    void setAllowEventGeneration(bool allow);
    bool getAllowEventGeneration() const;
    void setDefaultEventCount(uint64_t count);
    uint64_t getDefaultEventCount() const;
    IComGenPluginApi* getCommandingPlugin();
    IExperimentPluginApi* getExperimentPlugin();

    // Adds a default experiment, reads the definition file of definitionDirectory /
    // definitionFileName and keeps its reader; false when it cannot be opened or its reading
    // gave a Warning or worse.
    bool InputReaderExtInitialise();
    // Forgets the stored event-based observations, the three timelines and the resource baseline.
    void resetInstances();
    // Forgets the definitions, the file's location, the two generation switches and the
    // expansion level; plug-ins, function registrations, plug-in switch, default event count and
    // the event-file state stay.
    void reset();
    // Expands the engine core's timeline through the timelines of instances and writes it back.
    void expand();
    // Hands each observation's resources to the process-wide resource baseline, once per expansion.
    void generateResources();
    // Runs the registered timeline-modification functions of the plug-ins on the timeline.
    void modifyTimeline();
    // The instances of that type of the expanded timeline, in timeline order; owned by it.
    std::vector<ITimelineInstance*> getInstances(TimelineInstanceType_e type) const;

    ExperimentDefinition* getExperiment(const char* label) const override;
    // The experiment at index, or null outside the list.
    ExperimentDefinition* getExperiment(unsigned index) const;
    // Adds the definition to its experiment, creating the experiment when it is new; false when
    // the experiment already has a definition of that label.
    bool addObservationEntry(ObservationDefinition* definition);
    bool addActivityEntry(ActivityDefinition* definition);
    // Plug-in libraries and functions named by the definition files.
    bool addLibrary(const std::string& libraryName);
    bool addExpLibrary(const std::string& experiment, const std::string& libraryName);
    bool addModificationTimelinePlugin(const std::string& functionName);
    bool addExpTimelinePlugin(const std::string& experiment, const std::string& functionName);
    bool addExpPTRPlugin(const std::string& experiment, const std::string& functionName);
    bool isExpTimelinePluginRegistered(const std::string& experiment, const std::string& functionName) const;
    bool isExpPTRPluginRegistered(const std::string& experiment, const std::string& functionName) const;
    void finaliseExpLibraries();
    void registerEnvironment(IEnv* provider);
    // While event definitions may be generated, the event definitions of every experiment's
    // observations; false when one experiment refused one. True at once otherwise.
    bool generateObsEventDefs();
    // Runs an experiment plug-in's timeline function for the instance being expanded; a refusal
    // ends the simulation (abort_simulation).
    void modifyExpTimeline(const std::string& experiment, const std::string& functionName, ITimeline* timeline,
                           TimelineEntryInstance* instance);
    // The pointing request text an experiment plug-in's pointing function gives for the instance.
    std::string createExpPTR(const std::string& experiment, const std::string& functionName,
                             TimelineEntryInstance* instance);

    // Event-based observations and observation events.
    void storeEventBasedObs(IRTimelineEntry_t* start, IRTimelineEntry_t* end);
    // Pairs the event occurrences of every stored observation into windows and inserts a plain
    // OBS_START / OBS_END pair per accepted window; false leaves the timeline as it was.
    bool resolveEventBasedObs();
    bool extractEventTimes(const eventBasedObs_t& observation, std::vector<ObservationWindow>& windows);
    bool getEventTimes(const IREventEntry_t* event, std::vector<double>& times);
    bool checkOverlappingWindows(const ObservationWindow& first, const ObservationWindow& second) const;
    void createObservationPair(const eventBasedObs_t& observation, const ObservationWindow& window, size_t position);
    // While event generation is allowed, an input event at the start and the end of every
    // observation of the expanded timeline; always true.
    bool generateObsEvents();
    // Writes the observation event files of a command period and, when asked, of the
    // mission-planning period; true when everything asked for was written.
    bool generateEventFile(const char* directory, const char* subDirectory, int mtp, int cp, int aaa, int bbb,
                           double windowStart, double windowEnd, int m, char V, char P, int q, int tt, char U,
                           const char* experiment, QUORBool_t writeMTPFile);

    // Written directly by the session driver.
    std::string definitionDirectory;
    std::string definitionFileName;
    CGExpLevel_t expansionLevel;

private:
    InputReaderExt();

    static InputReaderExt* _instance;

    void installHooks();
    static void installCrossCheckHooks();
    static void removeHooks();
    void deleteExperiments();
    void deleteDefinitionFile();
    void clearTimelines();
    ExperimentDefinition* experimentFor(const std::string& label);
    ObservationDefinition* findObservation(const char* experiment, const char* observation) const;
    void renumberObservationEntries();
    void resetObsEventCounters();
    void runModificationFunctions();
    // Resolution of the event-based observations.
    typedef std::map<std::string, std::vector<observationWindowList>> WindowMap;
    void computeEventSearchWindow();
    bool findResolvedDefinitions(const WindowMap& units) const;
    void insertWindows(const std::string& unitKey, std::vector<observationWindowList>& lists,
                       const WindowMap& observations);
    // The unit whose windows are inserted: its experiment and module (empty for none), split
    // once from its key.
    struct windowUnit_s {
        std::string experiment;
        std::string module;
    };
    bool rejectWindow(const windowUnit_s& unit, double minimumDuration, const std::vector<observationWindowList>& lists,
                      size_t listIndex, size_t windowIndex, const WindowMap& observations) const;
    void removeResolvedEntries();
    // Observation event files.
    std::string experimentEventLines(const char* experiment, double windowStart, double windowEnd) const;
    bool writePlanningPeriodFile(const std::string& outputPrefix, const GeneratedFile::NameValues& values,
                                 const char* experiment);
    bool addObservationEvent(ObservationDefinition& definition, const std::string& label, double time,
                             bool countUp);

    GenericDefFile* definitionFile = nullptr;
    std::vector<ExperimentDefinition*> experiments;
    bool resourcesGenerated;
    bool allowEventGeneration;
    bool allowEventDefGeneration;
    ComGenPluginApi commandingPlugin;
    ExperimentPluginApi experimentPlugin;
    bool enablePlugins;
    std::vector<eventBasedObs_t> eventBasedObservations;
    double timelineStart = 0.0;
    double timelineEnd = 0.0;
    double eventSearchStart = 0.0;
    double eventSearchEnd = 0.0;
    std::vector<std::string> generatedEventFiles;
    double eventFileWindowStart;
    double eventFileWindowEnd;
    uint64_t defaultEventCount;
    Timeline readTimeline;
    Timeline expandedTimeline;
    Timeline resultTimeline;
    std::vector<uint32_t> modificationFunctions;
    std::map<std::string, std::set<std::string>> expTimelineFunctions;
    std::map<std::string, std::set<std::string>> expPTRFunctions;
    bool hasModificationFunctions;
};

}  // namespace quorng

// Targets of the engine core's hooks: each forwards to the process-wide object.
int QUORNG_GenerateExternalEventDefs();
int QUORNG_GenerateExternalEvents();
int QUORNG_ResolveEventBasedObs();
void QUORNG_StoreEventBasedObs(IRTimelineEntry_t* start, IRTimelineEntry_t* end);
unsigned char QUORNG_GenerateEventFile(const char* directory, const char* subDirectory, int mtp, int cp, int aaa,
                                       int bbb, double windowStart, double windowEnd, int m, char V, char P, int q,
                                       int tt, char U, const char* experiment, QUORBool_t writeMTPFile);

#endif
