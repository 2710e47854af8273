#ifndef QUOR_INST_SIMULATOR_H
#define QUOR_INST_SIMULATOR_H

#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "ITimelineInstance.h"
#include "InstSimInterface.h"
#include "QUORAbortedCall.h"
#include "QUORMessageBuffer.h"
#include "QUORNGCore.h"
#include "ReportHelper.h"
#include "RuntimeErrorFile.h"
#include "abort_simulation.h"

namespace quorng {
class InputReaderExt;
class PluginApiImpl;
class ResourceBaselineReader;
}  // namespace quorng

// The instrument simulator: the one object through which the session drives the planning
// engine. It loads the engine core's static inputs from the session configuration, then the
// event file and the input timeline, collects the timeline's segments, and copies the engine
// core's buffered messages into the session log (module "ISE").
class QuorInstSimulator final : public InstSimInterface, private ReportHelper {
public:
    // Engine-core modules whose buffered messages can be copied into the session log.
    enum quorModule_e {
        CONFIG_READER = 0,
        DESCRIPTION_READER = 1,
        INPUT_READER = 2,
        EVENT_HANDLER = 3,
        TIMELINE_EXECUTOR = 4,
        MDB_READER = 5
    };

    // One segment of the input timeline: a "SCI_SEGMENT" observation.
    struct timelineInstance_s {
        AbsTime start;
        AbsTime end;
        std::string experimentLabel;
        std::string instanceLabel;
        std::map<std::string, std::string> parameters;
    };

    // One output profile: the value from each time on ("DataRate" in bits per second, "Power"
    // in watts); only the times at which the value changed are held.
    struct profileEntity_s {
        std::string name;
        std::map<AbsTime, double> values;
    };

    // The output profiles of one experiment: first "DataRate", then "Power".
    struct payload_s {
        std::string name;
        std::vector<profileEntity_s> profiles;
    };

    // The power models' values after the last step.
    struct powerModelValues_t {
        double batteryDoD;
        double solarPanelPower;
        double solarPanelAvailablePower;
        double solarPanelAngle;
        double solarFlux;
        double solarPanelArea;
    };

    explicit QuorInstSimulator(ReportHandler* reportHandler);
    ~QuorInstSimulator();

    QuorInstSimulator(const QuorInstSimulator&) = delete;
    QuorInstSimulator& operator=(const QuorInstSimulator&) = delete;

    // The input files of the planning engine, each read by its loader.
    enum engineInput_e {
        UNITS_TABLE,
        CONFIGURATION,
        DESCRIPTION,
        EVENT_DEFINITIONS,
        OBSERVATION_DEFINITIONS,
        EVENT_FILE,
        TIMELINE
    };

    // The directory and the file name that the loaders are given for a path of the session
    // configuration: its parent directory and its last component (empty when it ends with a
    // separator).
    static void splitPath(const std::filesystem::path& path, std::string& directory, std::string& fileName);
    // Whether initSim reads the observation definitions of the directory and file name: only when
    // both are longer than two characters.
    static bool readsObservationDefinitions(const std::string& directory, const std::string& fileName);
    // The file that the input's loader has its reader read for the directory and file name, up to
    // a NUL as the system takes a name: the units table is always "units.def" of the directory,
    // the timeline the directory joined with the name, and each is found in the directory as the
    // engine core's opener finds it (QUORGetFilePath: a ";"-separated list of directories, "\"
    // taken as "/"); the observation definitions are the directory and the name joined as they
    // are. None where the reader opens no name (an empty name, a list without a directory,
    // observation definitions too long to open). A directory or a name longer than a reader's
    // set-up takes, which the reader refuses for its default, is taken as given.
    static std::optional<std::filesystem::path> readPath(engineInput_e input, const std::string& directory,
                                                         const std::string& fileName);

    // The session configuration, not owned; set before initSim.
    void setAppConfiguration(AppConfiguration* configuration);

    int initSim() override;
    // Whether initSim loaded the engine's static inputs and nothing released them since (a run
    // that finished or was aborted releases them).
    bool isEngineInitialised() const;
    int initFileCfgPath();
    int loadUnitsFile(const std::string& directory, const std::string& fileName);
    int loadConfigFile(const std::string& directory, const std::string& fileName);
    int loadDescriptionFile(const std::string& directory, const std::string& fileName);
    int loadEventDefFile(const std::string& directory, const std::string& fileName);
    int loadObsDefinitionFile(const std::string& directory, const std::string& fileName);
    int loadEventsFile(const std::string& directory, const std::string& fileName);
    int loadInputTimelineFile(const std::string& directory, const std::string& fileName);
    int extractSegmentTimeline();
    // Appends a segment for every "SCI_SEGMENT" observation of the list, in its order.
    void appendSegments(const std::vector<quorng::ITimelineInstance*>& observations);
    int reportQUORerror(quorModule_e module);
    // The input timeline reader's messages buffered since its timeline was loaded (those of the
    // expansion of the command-generation timeline): printed to the message stream, copied into
    // the session log with their own severities and cleared, before the run starts; then the
    // event handler's messages of that expansion (reportResolutionMessages).
    int reportReaderMessages();
    // The event handler's buffered messages of the resolution of the timeline's events (of its
    // loading, or of the expansion since): copied into the session log with their own severities
    // and cleared.
    void reportResolutionMessages();
    int reportMessage(const std::string& text);
    void resetFlags();

    // The run: initTimelineExecution, initOuputProfiles, then executeTimelineTimeStep once per
    // step time (after setExecEnvData), then terminateTimelineExecution.
    int initTimelineExecution(double outputTimeStepSeconds, double timeStepSeconds, const AbsTime& start);
    int initOuputProfiles();
    int setExecEnvData(bool enabled, double sunAspectAngle, double solarFlux);
    int executeTimelineTimeStep(double time);
    int initDownlinkData(double time);
    int getDownlinkValues(double time);
    const powerModelValues_t* getPowerValues() const;
    int terminateTimelineExecution();
    // Releases every engine module and process-wide object still held, once each.
    void executionCleanup();
    // After the engine core aborted a call: closes the report files, releases every engine module
    // and logs the error as ERROR; -1.
    int abortAfterEngineError(const QUORAbortedCall& error);
    // Runs a call into the engine and answers what it answers; when the engine core aborts it
    // (QUORAbortedCall), or memory runs out on the way (std::bad_alloc, as "Out of memory"),
    // abortAfterEngineError answers instead.
    template <typename Call>
    int callEngine(Call call)
    {
        try {
            return call();
        } catch (const QUORAbortedCall& error) {
            return abortAfterEngineError(error);
        } catch (const std::bad_alloc&) {
            return abortAfterEngineError(QUORAbortedCall(QUOR_OUT_OF_MEMORY));
        }
    }
    // The releases of abortAfterEngineError, without the log: for a caller whose call stopped in
    // the middle of an engine call for another reason. Never throws.
    void releaseAfterAbort() noexcept;
    // Whether a call was aborted since initSim (the engine has been released then).
    bool wasEngineAborted() const;

    const std::vector<payload_s>& getPayloads() const;

    // Runs without a caller in the library. simulateTimeline steps the prepared engine over the
    // operations timeline at the simulator's own steps; executeTimelinePro makes a whole run at
    // one-second steps without the event handler, its messages in the output directory's
    // "run_messages.txt" (0, or -1 when the executor aborted); extractDownlinkTimeline writes
    // the states of the link actions to "KAB_LINK_states.csv" and "XB_LINK_states.csv" there.
    int simulateTimeline();
    int executeTimelinePro();
    int extractDownlinkTimeline();
    // One "time,state,code" line per link action of the list with a known state.
    void writeDownlinkTraces(const std::vector<quorng::ITimelineInstance*>& actions) const;

    double getOpsTimelineStartTime() override;
    double getOpsTimelineEndTime() override;
    double getEvtTimelineStartTime() override;
    double getEvtTimelineEndTime() override;

    const std::vector<timelineInstance_s>& getSegments() const;
    const std::string& getOutputDirectory() const;
    // The stream the input timeline reader and the timeline executor print to.
    FILE* getMessageStream() const;
    // Logs the ERROR "Cannot write runtime error file <path>: <reason>" when a write to the
    // runtime error file failed since the last call (also when the stream was closed since):
    // for the end of every call that prints on it.
    void reportRuntimeErrorFile();

private:
    // The last values written into an experiment's profiles.
    struct lastValues_s {
        double dataRate;
        double power;
    };

    // A run operation: as callEngine, and a plug-in that ends the simulation ends the run
    // gracefully (exitGracefully).
    template <typename Operation>
    int callRunOperation(Operation operation)
    {
        return callEngine([&] {
            try {
                return operation();
            } catch (const quorng::abort_simulation&) {
                return exitGracefully();
            }
        });
    }
    int loadStaticInputs();
    // The name by which the timeline's loader has the timeline read.
    static std::string timelineName(const std::string& directory, const std::string& fileName);
    int prepareRun(double outputTimeStepSeconds, double timeStepSeconds, const AbsTime& start);
    int stepTo(double time);
    int finishRun();
    void closeReportFiles(FILE* messages);
    void closeRunFiles();
    int runWholeTimeline(FILE* messages, FILE* output, bool& writersOpen);
    void prepareExecutor(const AbsTime& start);
    void initOutputWriters();
    void openOutputWriters();
    int makeInitialPass();
    void fireShellSignal();
    void prepareProRun(FILE* messages);
    int makeProStep(bool initialPass);
    void finishProRun(FILE* messages);
    std::string outputFilePath(const std::string& name) const;
    void advanceTo(double time, bool initialPass);
    void storePowerValues();
    int exitGracefully();
    bool isSampled(int32_t experimentIndex) const;
    void sampleExperiments(double time, bool recordAll);
    void releaseEngine();
    void closeMessageStream();
    void releaseProcessWideObjects();
    // Copies the module's stored messages, after the overflow notice when it applies: as ERROR,
    // or with their own severities (INFO at least) when ownSeverities is set.
    void reportBufferedMessages(const QUORErrorMessage_t* messages, int32_t count, int32_t overflow,
                                bool ownSeverities = false);
    void reportInvalidDescription();
    static void writeDescriptionCopy(const QUORErrorMessage_t& copied);
    // Prints on standard output, before the engine's messages that go there, the line
    // "[WARNING] - Cannot create runtime error file <path>: <reason>; its messages go to standard
    // output".
    void noteRuntimeErrorFileFailure();
    // Copies into the session log, with their severity, the executor's messages of Warning and
    // above kept from the given one on: those of the report writers opening or closing their
    // files (a report file or output directory that cannot be created, a file that could not be
    // written whole), which the engine prints only on its message stream.
    void reportOutputFileMessages(int32_t firstMessage);
    // The timeline executor's kept messages of its step or initialisation from the first Error on
    // (an Error aborts its run), then those kept beside its full table from the abort on, copied
    // into the session log with their own severities (INFO at least); nothing without an Error.
    void reportExecutorErrors();

    std::string unitsDirectory, unitsFileName;
    std::string configDirectory, configFileName;
    std::string descriptionDirectory, descriptionFileName;
    std::string obsDefinitionDirectory, obsDefinitionFileName;
    std::string eventDefDirectory, eventDefFileName;
    std::string outputDirectory;
    bool eventsLoaded;
    bool configLoaded;
    bool descriptionLoaded;
    bool timelineLoaded;
    bool generateResources;
    bool messageStreamOpen;
    FILE* messageStream;
    RuntimeErrorFile runtimeErrorFile;
    double timeStep;
    double outputTimeStep;
    bool outputWritersOn;
    double timeTolerance;
    quorng::QUORNGCore core;
    quorng::ResourceBaselineReader* resourceBaseline;
    quorng::InputReaderExt* commandGeneration;
    quorng::PluginApiImpl* pluginApi;
    AppConfiguration* appConfiguration;
    std::vector<timelineInstance_s> segments;
    // The event definitions were read, so the event handler is cleaned up even without events.
    bool eventDefinitionsLoaded;
    std::vector<payload_s> payloads;
    std::vector<lastValues_s> lastValues;
    powerModelValues_t powerValues;
    // A run was prepared and not yet finished or released.
    bool runPrepared;
    // See isEngineInitialised.
    bool engineInitialised;
    // See wasEngineAborted.
    bool engineAborted;
};

#endif
