#include "QuorInstSimulator.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <cstdio>
#include <optional>

#include "CRDataChecker.h"
#include "CRErrorHandler.h"
#include "CRPlanningPeriods.h"
#include "ConfigReader.h"
#include "DRErrorHandler.h"
#include "DescriptionReader.h"
#include "EHErrorHandler.h"
#include "EventHandler.h"
#include "GenericDefFile.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "InputReader.h"
#include "InputReaderExt.h"
#include "MHErrorHandler.h"
#include "MessageOutput.h"
#include "PluginApiImpl.h"
#include "QUORFileUtils.h"
#include "QUORMessageBuffer.h"
#include "QUORReleaseSteps.h"
#include "QUORUnitUtils.h"
#include "QUORValue.h"
#include "ResourceBaselineReader.h"
#include "TETotalResourceCheck.h"
#include "TEErrorHandler.h"
#include "TimelineExecutor.h"

namespace {

// The experiment label of the observations that make the segments of the input timeline.
const char SEGMENT_EXPERIMENT[] = "SCI_SEGMENT";

// The observation definitions are read only when their directory and their file name are longer than
// this many characters.
const std::size_t SHORTEST_OBSERVATION_PATH_PART = 2;

// Runs every step in order, also those after a step that throws; the first exception is thrown
// again after the last step.
void runEveryStep(std::initializer_list<std::function<void()>> steps)
{
    QUORReleaseSteps release;
    for (const std::function<void()>& step : steps) {
        release.run(step);
    }
    release.finish();
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

}  // namespace

QuorInstSimulator::QuorInstSimulator(ReportHandler* reportHandler)
    : ReportHelper("ISE", reportHandler),
      eventsLoaded(false),
      configLoaded(false),
      descriptionLoaded(false),
      timelineLoaded(false),
      generateResources(true),
      messageStreamOpen(false),
      messageStream(nullptr),
      timeStep(1.0),
      outputTimeStep(1.0),
      outputWritersOn(true),
      timeTolerance(1e-6),
      resourceBaseline(nullptr),
      commandGeneration(nullptr),
      pluginApi(quorng::PluginApiImpl::Instance()),
      appConfiguration(nullptr),
      eventDefinitionsLoaded(false),
      powerValues(),
      runPrepared(false),
      engineInitialised(false),
      engineAborted(false)
{
}

// A run left unfinished is checked as it is released; a check that aborts (an internal error,
// memory that ran out) must not leave the destructor, and the releases go on as after any abort.
QuorInstSimulator::~QuorInstSimulator()
{
    try {
        releaseEngine();
    } catch (...) {
        releaseAfterAbort();
    }
}

void QuorInstSimulator::setAppConfiguration(AppConfiguration* configuration)
{
    appConfiguration = configuration;
}

int QuorInstSimulator::initSim()
{
    engineAborted = false;
    const int result = loadStaticInputs();
    engineInitialised = result == 0;
    return result;
}

bool QuorInstSimulator::isEngineInitialised() const
{
    return engineInitialised;
}

int QuorInstSimulator::loadStaticInputs()
{
    initFileCfgPath();
    loadUnitsFile(unitsDirectory, unitsFileName);
    // An invalid configuration or description fails the initialisation; the host goes on.
    if (loadConfigFile(configDirectory, configFileName) < 0) {
        return -1;
    }
    if (!core.isInitialised()) {
        core.init();
    }
    if (loadDescriptionFile(descriptionDirectory, descriptionFileName) < 0) {
        return -1;
    }
    if (loadEventDefFile(eventDefDirectory, eventDefFileName) < 0) {
        return -1;
    }
    if (readsObservationDefinitions(obsDefinitionDirectory, obsDefinitionFileName)) {
        return loadObsDefinitionFile(obsDefinitionDirectory, obsDefinitionFileName) < 0 ? -1 : 0;
    }
    return 0;
}

void QuorInstSimulator::splitPath(const std::filesystem::path& path, std::string& directory, std::string& fileName)
{
    directory = path.parent_path().string();
    fileName = path.filename().string();
}

bool QuorInstSimulator::readsObservationDefinitions(const std::string& directory, const std::string& fileName)
{
    return directory.size() > SHORTEST_OBSERVATION_PATH_PART && fileName.size() > SHORTEST_OBSERVATION_PATH_PART;
}

std::string QuorInstSimulator::timelineName(const std::string& directory, const std::string& fileName)
{
    return directory + "/" + fileName;
}

std::optional<std::filesystem::path> QuorInstSimulator::readPath(engineInput_e input, const std::string& directory,
                                                                 const std::string& fileName)
{
    if (input == OBSERVATION_DEFINITIONS) {
        const std::optional<std::string> path = quorng::GenericDefFile::readPath(fileName, directory);
        return path ? std::optional<std::filesystem::path>(path->c_str()) : std::nullopt;
    }
    const std::string name = input == UNITS_TABLE ? std::string(QUOR_UNITS_FILE_NAME)
                             : input == TIMELINE  ? timelineName(directory, fileName)
                                                  : fileName;
    char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
    QUORGetFilePath(directory.c_str(), name.c_str(), path, sizeof(path));
    return path[0] != '\0' ? std::optional<std::filesystem::path>(path) : std::nullopt;
}

int QuorInstSimulator::initFileCfgPath()
{
    // A second initialisation releases what the first one loaded.
    releaseEngine();
    resetFlags();
    const AppConfiguration::sessionConfiguration_s configuration =
        appConfiguration != nullptr ? appConfiguration->sessionConfiguration : AppConfiguration::sessionConfiguration_s();

    const AppConfiguration::instumentSimulationConfiguration_s& inputs = configuration.instumentSimulationConfiguration;
    splitPath(inputs.unitFileName, unitsDirectory, unitsFileName);
    splitPath(inputs.configFileName, configDirectory, configFileName);
    splitPath(inputs.edfFileName, descriptionDirectory, descriptionFileName);
    splitPath(inputs.eventDefFileName, eventDefDirectory, eventDefFileName);
    splitPath(inputs.observationDefFileName, obsDefinitionDirectory, obsDefinitionFileName);
    // Standard output takes the engine's messages where no runtime error file is named (a name
    // that ends with a separator names none) or where it cannot be made, whatever the reason.
    const std::optional<std::filesystem::path> runtimeErrorFilePath =
        appConfiguration != nullptr ? appConfiguration->runtimeErrorFile() : std::nullopt;
    messageStream = runtimeErrorFilePath ? runtimeErrorFile.open(runtimeErrorFilePath->string()) : nullptr;
    messageStreamOpen = messageStream != nullptr;
    if (!messageStreamOpen) {
        if (runtimeErrorFilePath) {
            noteRuntimeErrorFileFailure();
        }
        messageStream = stdout;
    }
    outputDirectory = configuration.outputFiles.simOutputFilesPath.string();
    return 0;
}

// The line before the engine's messages on standard output, so that the user learns why they are
// there: the runtime error file and why it could not be made, as a warning of this module.
void QuorInstSimulator::noteRuntimeErrorFileFailure()
{
    RuntimeErrorFile::printMessagesMovedNotice("create", runtimeErrorFile.path(), runtimeErrorFile.failure().c_str());
}

// The units table is always read from "units.def" of the directory; the name is only shown.
int QuorInstSimulator::loadUnitsFile(const std::string& directory, const std::string& fileName)
{
    QUORUnitsSetBaseDir(directory.c_str());
    QUORUnitUtilsInitialise();
    if (QUORUnitUtilsHasError()) {
        MessageOutput::writeNotice(stderr, "ERROR", "Invalid QUOR units definition file, ",
                                   "file " + quoted(fileName) + " in " + quoted(directory) + " cannot be loaded");
        return -1;
    }
    return 0;
}

int QuorInstSimulator::loadConfigFile(const std::string& directory, const std::string& fileName)
{
    ConfigReaderSetBaseDir(directory.c_str());
    ConfigReaderSetFileName(fileName.c_str());
    ConfigReaderInitialise();
    if (CRGetErrorSeverity() > QUOR_WARNING) {
        reportMessage("Invalid QUOR configuration file, file " + quoted(fileName) + " in " + quoted(directory) +
                      "can not be loaded");
        reportQUORerror(CONFIG_READER);
        ConfigReaderCleanup();
        return -1;
    }
    configLoaded = true;
    return 0;
}

int QuorInstSimulator::loadDescriptionFile(const std::string& directory, const std::string& fileName)
{
    DescriptionReaderSetBaseDir(directory.c_str());
    DescriptionReaderSetFileName(fileName.c_str());
    DescriptionReaderInitialise();
    if (DRGetErrorSeverity() > QUOR_WARNING) {
        reportInvalidDescription();
        reportQUORerror(DESCRIPTION_READER);
        DescriptionReaderCleanup();
        return -1;
    }
    descriptionLoaded = true;
    return 0;
}

// The description reader's stored messages on standard output, after the notice (which has no
// line end).
void QuorInstSimulator::reportInvalidDescription()
{
    MessageOutput::writeLine(stdout, "Invalid QUOR experiment description reader file", false, false);
    for (int32_t index = 0; index < DRNrOfErrorMessages; ++index) {
        writeDescriptionCopy(DRErrorMessage[index]);
    }
}

// "<severity number> - text", its severity as a host reads it.
void QuorInstSimulator::writeDescriptionCopy(const QUORErrorMessage_t& copied)
{
    const int number = static_cast<int>(copied.severity);
    char bytes[QUOR_MAX_LINE_LENGTH + 32];
    std::snprintf(bytes, sizeof(bytes), "%d - %s\n", number, copied.text);
    WrittenMessage message{};
    message.form = MessageForm::descriptionCopy;
    message.module = "DescriptionReader";
    message.severity = MessageOutput::engineSeverity(number);
    message.text = copied.text;
    message.written = bytes;
    MessageOutput::write(stdout, message);
}

// Definitions with an Error (a missing file among them) leave the event handler stopped, with
// nothing that events or a timeline could be checked against: the initialisation fails with the
// handler's messages, and the handler returns to its state at load.
int QuorInstSimulator::loadEventDefFile(const std::string& directory, const std::string& fileName)
{
    EHResetDirectMessages();
    EventHandlerSetDefDir(directory.c_str());
    EventHandlerSetDefFileName(fileName.c_str());
    EventHandlerInitDefinitions();
    eventDefinitionsLoaded = true;
    if (EHGetErrorSeverity() > QUOR_WARNING || EHExecutionState == EH_STATE_IN_ERROR) {
        reportQUORerror(EVENT_HANDLER);
        EventHandlerCleanup();
        eventDefinitionsLoaded = false;
        return -1;
    }
    return 0;
}

int QuorInstSimulator::loadObsDefinitionFile(const std::string& directory, const std::string& fileName)
{
    commandGeneration = quorng::InputReaderExt::Instance();
    IRSetErrorFile(messageStream);
    commandGeneration->definitionDirectory = directory;
    commandGeneration->definitionFileName = fileName;
    commandGeneration->setEnablePlugins(true);
    commandGeneration->setAllowEventDefGeneration(false);
    commandGeneration->setAllowEventGeneration(false);
    commandGeneration->InputReaderExtInitialise();
    commandGeneration->expansionLevel = 3;
    TESetUseObservationProfiles(1);
    reportQUORerror(INPUT_READER);
    return IRGetErrorSeverity() >= QUOR_ERROR ? -1 : 0;
}

int QuorInstSimulator::loadEventsFile(const std::string& directory, const std::string& fileName)
{
    EHResetDirectMessages();
    EventHandlerSetBaseDir(directory.c_str());
    EventHandlerSetInFileName(fileName.c_str());
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = EH_SOURCE_INPUT_FILE;
    EHFixedEventTarget = EHGlobalEventTarget = EHPTBEventTarget = EHQUOREventTarget = 0;
    EventHandlerSetResolution(1, 0);
    EHInitTimeType = 1;
    EventHandlerInitEvents();
    if (EHGetErrorSeverity() > QUOR_WARNING || EHExecutionState == EH_STATE_IN_ERROR) {
        reportQUORerror(EVENT_HANDLER);
        EventHandlerEventsCleanup();
        return -1;
    }
    ConfigReaderCrossCheck(1, 1);
    if (CRGetErrorSeverity() > QUOR_WARNING) {
        reportQUORerror(CONFIG_READER);
        EventHandlerEventsCleanup();
        ConfigReaderResetOrbits();
        return -1;
    }
    eventsLoaded = true;
    return 0;
}

int QuorInstSimulator::loadInputTimelineFile(const std::string& directory, const std::string& fileName)
{
    InputReaderCleanup();
    commandGeneration = quorng::InputReaderExt::Instance();
    commandGeneration->resetInstances();

    InputReaderSetInputType(0, 0, 0);
    InputReaderInitialise();
    reportQUORerror(INPUT_READER);

    InputReaderSetTimelineName(timelineName(directory, fileName).c_str());
    InputReaderSetInputType(1, 0, 0);
    InputReaderSetBaseDir(directory.c_str());
    const QUORErrorSeverity_t readSeverity = InputReaderReadFiles();
    reportQUORerror(INPUT_READER);
    timelineLoaded = true;
    // A file of the timeline that could not be read whole (its Error reported above) fails the
    // loading: nothing runs on the part that was read.
    if (IRGetReadingFailed()) {
        return -1;
    }

    // Resolving re-sorts the timeline, which resets the reader's messages: the severity of the
    // reading is kept so that its errors still count.
    EHResolveEvents(1, 0);
    reportResolutionMessages();
    // A timeline with errors stays loaded; the stopped event handler keeps the run from stepping.
    if (std::max(readSeverity, IRGetErrorSeverity()) > QUOR_WARNING) {
        EHExecutionState = EH_STATE_IN_ERROR;
    }
    // The reader has published what it buffered so far; what it buffers from here on, while the
    // command-generation timeline expands, is reported by reportReaderMessages.
    IRResetErrorBuffer();
    return 0;
}

int QuorInstSimulator::extractSegmentTimeline()
{
    commandGeneration = quorng::InputReaderExt::Instance();
    appendSegments(commandGeneration->getInstances(TIMELINE_INSTANCE_OBSERVATION));
    return 0;
}

void QuorInstSimulator::appendSegments(const std::vector<quorng::ITimelineInstance*>& observations)
{
    for (const quorng::ITimelineInstance* observation : observations) {
        const char* experimentLabel = observation->getExperimentLabel();
        if (experimentLabel == nullptr || std::strcmp(experimentLabel, SEGMENT_EXPERIMENT) != 0) {
            continue;
        }
        timelineInstance_s segment;
        segment.start = AbsTime(observation->getExecutionTime());
        segment.end = AbsTime(observation->getExecutionTime() + observation->getDuration());
        segment.experimentLabel = experimentLabel;
        const char* instanceLabel = observation->getInstanceLabel();
        segment.instanceLabel = instanceLabel != nullptr ? instanceLabel : "";
        for (const auto& [name, value] : observation->getParameters()) {
            const char* text = value != nullptr ? value->getString() : nullptr;
            segment.parameters[name] = text != nullptr ? text : "";
        }
        segments.push_back(std::move(segment));
    }
}

int QuorInstSimulator::reportQUORerror(quorModule_e module)
{
    switch (module) {
    case CONFIG_READER:
        reportBufferedMessages(CRErrorMessage, CRNrOfErrorMessages, CRErrorBufferOverflow);
        break;
    case DESCRIPTION_READER:
        reportBufferedMessages(DRErrorMessage, DRNrOfErrorMessages, DRErrorBufferOverflow);
        break;
    case INPUT_READER:
        reportBufferedMessages(IRErrorMessage, IRNrOfErrorMessages, IRErrorBufferOverflow);
        break;
    case EVENT_HANDLER:
        // Messages printed at once (all of those of the definitions) before the buffered ones.
        reportBufferedMessages(EHDirectMessage, EHNrOfDirectMessages, EHDirectMessageOverflow);
        reportBufferedMessages(EHErrorMessage, EHNrOfErrorMessages, EHErrorBufferOverflow);
        break;
    case MDB_READER:
        reportBufferedMessages(nullptr, 0, MHErrorBufferOverflow);
        break;
    case TIMELINE_EXECUTOR:
        // The executor prints its messages itself; only those that tell why its run stopped are
        // copied (reportExecutorErrors).
        reportExecutorErrors();
        break;
    }
    return 0;
}

int QuorInstSimulator::reportReaderMessages()
{
    IRPublishErrorBuffer(QUOR_INFO, QUOR_TRACE_NONE);
    reportBufferedMessages(IRErrorMessage, IRNrOfErrorMessages, IRErrorBufferOverflow, true);
    IRResetErrorBuffer();
    reportResolutionMessages();
    return 0;
}

// The event handler prints the messages of a resolution itself, at its end; they are copied once
// each, and its buffer emptied for those of a later resolution.
void QuorInstSimulator::reportResolutionMessages()
{
    reportBufferedMessages(EHErrorMessage, EHNrOfErrorMessages, EHErrorBufferOverflow, true);
    EHResetErrorBuffer();
}

// The executor keeps the messages of its step (or of its initialisation). An Error among them
// aborted the run (or came in the step that reached the end of the timeline, which completes the
// run all the same): the messages from the first Error on (it, its Infos and what followed in the
// step) are copied into the session log with their own severities, so that the run's answer tells
// why the run stopped; those that the step's full table could not keep follow, kept beside it
// from the abort on. A step without an Error adds nothing.
void QuorInstSimulator::reportExecutorErrors()
{
    const auto copy = [this](const TEDirectError_t* messages, int32_t count) {
        for (int32_t index = 0; index < count; ++index) {
            logCopy(std::max<int32_t>(messages[index].severity, MessageInstance::SEVERITY_INFO), messages[index].text);
        }
    };
    const int32_t aborting = static_cast<int32_t>(TEExecutionLevel);
    int32_t first = 0;
    while (first < TENrOfDirectErrors && TEDirectError[first].severity < aborting) {
        ++first;
    }
    copy(TEDirectError + first, TENrOfDirectErrors - first);
    copy(TEStopMessage, TENrOfStopMessages);
}

void QuorInstSimulator::reportBufferedMessages(const QUORErrorMessage_t* messages, int32_t count, int32_t overflow,
                                               bool ownSeverities)
{
    if (overflow) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Maximum number of Errors reached");
    }
    for (int32_t index = 0; messages != nullptr && index < count; ++index) {
        const int32_t own = std::max<int32_t>(messages[index].severity, MessageInstance::SEVERITY_INFO);
        logCopy(ownSeverities ? own : MessageInstance::SEVERITY_ERROR, messages[index].text);
    }
}

void QuorInstSimulator::reportOutputFileMessages(int32_t firstMessage)
{
    for (int32_t index = std::max(firstMessage, 0); index < TENrOfDirectErrors; ++index) {
        const TEDirectError_t& message = TEDirectError[index];
        const int32_t warning = static_cast<int32_t>(QUOR_WARNING);
        if (message.severity == warning) {
            logCopy(MessageInstance::SEVERITY_WARNING, message.text);
        } else if (message.severity > warning) {
            logCopy(MessageInstance::SEVERITY_ERROR, message.text);
        }
    }
}

// A notice "[SEVERITY] - text", or a line in no such form.
int QuorInstSimulator::reportMessage(const std::string& text)
{
    const std::size_t severityEnd = text.find("] - ");
    if (text.rfind('[', 0) == 0 && severityEnd != std::string::npos) {
        MessageOutput::writeNotice(stderr, std::string_view(text).substr(1, severityEnd - 1),
                                   std::string_view(text).substr(severityEnd + 4));
    } else {
        MessageOutput::writeLine(stderr, text);
    }
    return 0;
}

void QuorInstSimulator::resetFlags()
{
    engineInitialised = false;
    eventsLoaded = false;
    configLoaded = false;
    descriptionLoaded = false;
    timelineLoaded = false;
    eventDefinitionsLoaded = false;
    messageStreamOpen = false;
    messageStream = nullptr;
    resourceBaseline = nullptr;
    commandGeneration = nullptr;
}

double QuorInstSimulator::getOpsTimelineStartTime()
{
    return IRTimelineRefDate + IRTimelineStartTime;
}

double QuorInstSimulator::getOpsTimelineEndTime()
{
    return IRTimelineRefDate + IRTimelineEndTime;
}

double QuorInstSimulator::getEvtTimelineStartTime()
{
    return EHEventRefDate + EHEventStartTime;
}

double QuorInstSimulator::getEvtTimelineEndTime()
{
    return EHEventRefDate + EHEventEndTime;
}

const std::vector<QuorInstSimulator::timelineInstance_s>& QuorInstSimulator::getSegments() const
{
    return segments;
}

const std::string& QuorInstSimulator::getOutputDirectory() const
{
    return outputDirectory;
}

FILE* QuorInstSimulator::getMessageStream() const
{
    return messageStream;
}

void QuorInstSimulator::reportRuntimeErrorFile()
{
    const int error = runtimeErrorFile.takeWriteError();
    if (error != 0) {
        logMessage(MessageInstance::SEVERITY_ERROR,
                   "Cannot write runtime error file " + runtimeErrorFile.path() + ": " + std::strerror(error));
    }
}

// Returns the engine core's modules that this object loaded to their state at load, closes its
// message stream and deletes the process-wide objects it took; each is released once, so that a
// later call (or the destructor) finds nothing left to release. A step that throws (the
// executor's end-of-run checks may meet an internal error) does not keep the later steps from
// running: the first exception is thrown again once every module is released.
void QuorInstSimulator::executionCleanup()
{
    runEveryStep({
        [] { TimelineExecutorCleanup(); },
        [this] {
            if (eventsLoaded || eventDefinitionsLoaded) {
                EventHandlerCleanup();
            }
        },
        [this] {
            if (timelineLoaded) {
                InputReaderCleanup();
            }
        },
        [this] {
            if (descriptionLoaded) {
                DescriptionReaderCleanup();
            }
        },
        [this] {
            if (configLoaded) {
                ConfigReaderCleanup();
            }
        },
        [this] { closeMessageStream(); },
        [this] { releaseProcessWideObjects(); },
    });
    resetFlags();
    runPrepared = false;
}

void QuorInstSimulator::releaseEngine()
{
    executionCleanup();
    QUORUnitUtilsCleanup();
}

// The readers forget the stream before it is closed, so that none writes to a closed file.
void QuorInstSimulator::closeMessageStream()
{
    IRCleanupErrorBuffer();
    TEResetErrorFile();
    if (messageStreamOpen) {
        runtimeErrorFile.close();
    }
    messageStreamOpen = false;
    messageStream = nullptr;
}

// The resource baseline goes also when no run took it: the expansion of the command-generation
// timeline makes it and fills it with this session's experiments before the run, and a call that
// failed or was aborted in between would leave them to the next session.
void QuorInstSimulator::releaseProcessWideObjects()
{
    resourceBaseline = nullptr;
    quorng::ResourceBaselineReader::deleteInstance();
    delete commandGeneration;
    commandGeneration = nullptr;
}
