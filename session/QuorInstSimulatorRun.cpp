// The run operations of the instrument simulator: preparing the planning engine, stepping it,
// sampling every instrument's data rate and power into its output profiles and finishing the run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "ConfigReader.h"
#include "EHInternalError.h"
#include "EventHandler.h"
#include "IPluginApi.h"
#include "InputReaderExt.h"
#include "MessageOutput.h"
#include "OutputWriter.h"
#include "PluginApiImpl.h"
#include "PowerModelMgr.h"
#include "QUORValue.h"
#include "QUORAbortedCall.h"
#include "QUORReleaseSteps.h"
#include "QuorInstSimulator.h"
#include "ResourceBaselineReader.h"
#include "TEErrorHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"
#include "abort_simulation.h"

namespace {

// The plug-in shell signal fired once per run, after the initial pass.
const char SHELL_SIGNAL_VALUE[] = "QUORNGShell";

// Experiments at these description positions and below are never sampled into profiles.
const int32_t LAST_UNSAMPLED_EXPERIMENT = 4;

const std::size_t DATA_RATE_PROFILE = 0;
const std::size_t POWER_PROFILE = 1;

// A not-a-number always counts as a change.
bool differs(double value, double last)
{
    return std::isnan(value) || std::isnan(last) || value != last;
}

// Steps between value rows of the periodic reports: the rounded ratio of the two steps, kept
// within the integer range (a ratio that is not a number reports every step).
int32_t reportingInterval(double outputTimeStepSeconds, double timeStepSeconds)
{
    const double interval = outputTimeStepSeconds / timeStepSeconds + 0.5;
    if (std::isnan(interval)) {
        return 1;
    }
    const double lowest = std::numeric_limits<int32_t>::min();
    const double highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(interval, lowest, highest));
}

}  // namespace

int QuorInstSimulator::initTimelineExecution(double outputTimeStepSeconds, double timeStepSeconds,
                                             const AbsTime& start)
{
    return callRunOperation([&] { return prepareRun(outputTimeStepSeconds, timeStepSeconds, start); });
}

int QuorInstSimulator::prepareRun(double outputTimeStepSeconds, double timeStepSeconds, const AbsTime& start)
{
    resourceBaseline = quorng::ResourceBaselineReader::Instance();
    commandGeneration = quorng::InputReaderExt::Instance();
    if (outputWritersOn) {
        OWReportingInterval = reportingInterval(outputTimeStepSeconds, timeStepSeconds);
    }
    prepareExecutor(start);
    if (TEExecutionState == TE_STATE_ABORTED) {
        reportQUORerror(TIMELINE_EXECUTOR);
        executionCleanup();
        return -1;
    }
    const int32_t firstOutputFileMessage = TENrOfDirectErrors;
    initOutputWriters();
    core.initialiseSimulation();
    reportOutputFileMessages(firstOutputFileMessage);
    pluginApi->notifySimulationStart();
    runPrepared = true;
    return 0;
}

void QuorInstSimulator::prepareExecutor(const AbsTime& start)
{
    TESurpressConflicts = 0;
    TESkipExecOnAdvance = 1;
    TECurrentDateTime = start.getSeconds();
    if (eventsLoaded) {
        EHCurrentDateTime = start.getSeconds();
    }
    if (configLoaded) {
        CRCurrentDateTime = start.getSeconds();
    }
    if (messageStream != nullptr) {
        TESetErrorFile(messageStream);
    }
    ConfigReaderReset();
    TESunDirAvailable = 0;
    TEProcessDualPass = 0;
    CRUseExe2ForProfiles = 0;
    TimelineExecutorInitialise();
    if (commandGeneration != nullptr && generateResources) {
        commandGeneration->generateResources();
    }
}

void QuorInstSimulator::initOutputWriters()
{
    if (!outputWritersOn) {
        core.setGenerateOutputFiles(false);
        return;
    }
    openOutputWriters();
}

void QuorInstSimulator::openOutputWriters()
{
    if (!outputDirectory.empty()) {
        OutputWriterSetOutputDir(outputDirectory.c_str());
        CRExecDirectoryDefined = 1;
    }
    OWSetTimeType(0);
    OWSetLabelPolicy(1, 0);
    OutputWriterInitialise();
    core.setGenerateOutputFiles(true);
}

// One payload per executor experiment, payload i for experiment i; a second call starts over.
int QuorInstSimulator::initOuputProfiles()
{
    payloads.clear();
    payloads.reserve(static_cast<std::size_t>(std::max(TENrOfExperiments, 0)));
    for (int32_t index = 0; index < TENrOfExperiments; ++index) {
        payload_s payload;
        payload.name = TEExperiment[index]->drExperiment->label;
        payload.profiles = {profileEntity_s{"DataRate", {}}, profileEntity_s{"Power", {}}};
        payloads.push_back(std::move(payload));
    }
    lastValues.assign(payloads.size(), lastValues_s{0.0, 0.0});
    return 0;
}

int QuorInstSimulator::setExecEnvData(bool enabled, double sunAspectAngle, double solarFlux)
{
    quorng::PowerModelMgr::instance()->setSolarPanelSSA(enabled, sunAspectAngle, solarFlux);
    return 0;
}

int QuorInstSimulator::executeTimelineTimeStep(double time)
{
    return callRunOperation([&] { return stepTo(time); });
}

int QuorInstSimulator::stepTo(double time)
{
    bool initialPass = false;
    if (TEExecutionState == TE_STATE_INITIALISED) {
        if (makeInitialPass() < 0) {
            return -1;
        }
        initialPass = true;
    }
    while (TEExecutionState == TE_STATE_RUNNING) {
        if (eventsLoaded && EHExecutionState != EH_STATE_INITIALISED) {
            return 0;
        }
        if (time - timeTolerance <= TECurrentDateTime) {
            return 0;
        }
        advanceTo(time, initialPass);
    }
    return 0;
}

// The first pass at the prepared time; -1 when the executor aborted in it.
int QuorInstSimulator::makeInitialPass()
{
    TimelineExecutorTimeStepPreReset();
    ConfigReaderTimeStep();
    TimelineExecutorTimeStep();
    core.simulationTimeStep();
    fireShellSignal();
    if (outputWritersOn) {
        OutputWriterTimeStep();
    }
    reportQUORerror(TIMELINE_EXECUTOR);
    if (TEExecutionState == TE_STATE_ABORTED) {
        return -1;
    }
    TimelineExecutorTimeStepResetChanges();
    return 0;
}

void QuorInstSimulator::fireShellSignal()
{
    quorng::QUORValue signalValue;
    signalValue.setString(SHELL_SIGNAL_VALUE);
    pluginApi->triggerSignal(quorng::TT_SHELL_SIGNAL, signalValue);
}

void QuorInstSimulator::advanceTo(double time, bool initialPass)
{
    TECurrentDateTime = time;
    TimelineExecutorTimeStepPreReset();
    if (eventsLoaded) {
        EHCurrentDateTime = TECurrentDateTime;
        EventHandlerTimeStep();
    }
    if (configLoaded) {
        CRCurrentDateTime = TECurrentDateTime;
        ConfigReaderTimeStep();
    }
    TimelineExecutorTimeStep();
    core.simulationTimeStep();
    if (outputWritersOn) {
        OutputWriterTimeStep();
    }
    if (initialPass) {
        initDownlinkData(time);
    } else {
        getDownlinkValues(time);
    }
    storePowerValues();
    reportQUORerror(TIMELINE_EXECUTOR);
    TimelineExecutorTimeStepResetChanges();
}

void QuorInstSimulator::storePowerValues()
{
    const quorng::PowerModelMgr* manager = quorng::PowerModelMgr::instance();
    powerValues.batteryDoD = manager->getBatteryDoD();
    powerValues.solarPanelPower = manager->getSolarPanelsPower();
    powerValues.solarPanelAvailablePower = manager->getSolarPanelsAvailablePower();
    powerValues.solarPanelAngle = manager->getSolarPanelsAngle();
    powerValues.solarFlux = manager->getSolarPanelsFlux();
    powerValues.solarPanelArea = manager->getSolarPanelsArea();
}

// Sampled experiments have a payload and sit past the first five positions of the description.
bool QuorInstSimulator::isSampled(int32_t experimentIndex) const
{
    return experimentIndex > LAST_UNSAMPLED_EXPERIMENT && experimentIndex < TENrOfExperiments &&
           static_cast<std::size_t>(experimentIndex) < payloads.size();
}

int QuorInstSimulator::initDownlinkData(double time)
{
    sampleExperiments(time, true);
    return 0;
}

int QuorInstSimulator::getDownlinkValues(double time)
{
    sampleExperiments(time, false);
    return 0;
}

// Sets the step's data rate and power of every sampled experiment at the time in its profiles:
// all of them, or only those that differ from the last value written.
void QuorInstSimulator::sampleExperiments(double time, bool recordAll)
{
    for (int32_t index = 1; index < TENrOfExperiments; ++index) {
        if (!isSampled(index)) {
            continue;
        }
        const TEExperiment_t* experiment = TEExperiment[index];
        lastValues_s& last = lastValues[static_cast<std::size_t>(index)];
        std::vector<profileEntity_s>& profiles = payloads[static_cast<std::size_t>(index)].profiles;
        if (recordAll || differs(experiment->dataRate.average, last.dataRate)) {
            last.dataRate = experiment->dataRate.average;
            profiles[DATA_RATE_PROFILE].values[AbsTime(time)] = last.dataRate;
        }
        if (recordAll || differs(experiment->power.average, last.power)) {
            last.power = experiment->power.average;
            profiles[POWER_PROFILE].values[AbsTime(time)] = last.power;
        }
    }
}

const QuorInstSimulator::powerModelValues_t* QuorInstSimulator::getPowerValues() const
{
    return &powerValues;
}

// A run is finished once; without a prepared run (its preparation failed, or it was finished
// or released already) there is nothing to finish.
int QuorInstSimulator::terminateTimelineExecution()
{
    return callRunOperation([&] { return finishRun(); });
}

int QuorInstSimulator::finishRun()
{
    if (!runPrepared) {
        return -1;
    }
    // A run that the executor stopped on an error is not finished, but its report files, cut off
    // where the run stopped, are closed as any run's: written out now (not only when the process
    // ends), and each that could not be written whole said.
    if (TEExecutionState == TE_STATE_ABORTED) {
        closeReportFiles(messageStream);
        executionCleanup();
        return -1;
    }
    runPrepared = false;
    TimelineExecutorFinish();
    const int32_t firstFinishMessage = TENrOfDirectErrors;
    OutputWriterFinish();
    core.finaliseSimulation();
    reportOutputFileMessages(firstFinishMessage);
    TimelineExecutorCleanup();
    if (TETotalConflicts > 0) {
        logMessage(MessageInstance::SEVERITY_INFO,
                   std::to_string(TETotalConflicts) + " conflicts detected during execution");
    }
    closeReportFiles(messageStream);
    pluginApi->notifySimulationEnd();
    return 0;
}

// The report files are closed after the executor's cleanup, which forgets its message stream:
// a file that could not be written whole is reported on the run's stream all the same, and in
// the session log.
void QuorInstSimulator::closeReportFiles(FILE* messages)
{
    if (messages != nullptr) {
        TESetErrorFile(messages);
    }
    const int32_t firstCloseMessage = TENrOfDirectErrors;
    closeRunFiles();
    reportOutputFileMessages(firstCloseMessage);
    TEResetErrorFile();
}

// The engine core's report files and the extension layer's object writers' files: those of a
// finished run were closed by the core's finalisation already, those of a run that the executor
// stopped on an error are closed here, as they stand, cut off where it stopped. Each file is
// closed also when the error of one before it could not be reported.
void QuorInstSimulator::closeRunFiles()
{
    QUORReleaseSteps release;
    release.run(OutputWriterCleanup);
    release.run([this] { core.closeOutputFiles(); });
    release.finish();
}

// A plug-in ended the simulation: the engine is released.
int QuorInstSimulator::exitGracefully()
{
    MessageOutput::writeLine(stderr, "QUORNG will now exit gracefully !");
    executionCleanup();
    return -1;
}

// The engine core aborted the call: every engine module is released, then the session log gets
// the error. Released first, so that a log that cannot take the message (memory ran out) leaves
// nothing of the engine behind. The event handler prints its lines on a stream of its own: they
// reach the log before, with its other messages of the call, while the handler still holds them.
int QuorInstSimulator::abortAfterEngineError(const QUORAbortedCall& error)
{
    if (dynamic_cast<const EHInternalError*>(&error) != nullptr) {
        reportQUORerror(EVENT_HANDLER);
    }
    releaseAfterAbort();
    engineAborted = true;
    logMessage(MessageInstance::SEVERITY_ERROR, error.what());
    return -1;
}

// The report files written so far are closed and every engine module is released. A load that
// was cut short may have left records behind before its flag was set, so every module is
// cleaned up (cleaning one that holds nothing changes nothing); the executor counts as aborted,
// so that no end-of-run check runs on records the abort left half updated. A later session
// starts clean.
void QuorInstSimulator::releaseAfterAbort() noexcept
{
    eventDefinitionsLoaded = true;
    timelineLoaded = true;
    descriptionLoaded = true;
    configLoaded = true;
    TEExecutionState = TE_STATE_ABORTED;
    try {
        OutputWriterCleanup();
    } catch (...) {
        // Every writer was released; a write error that could not be reported is dropped, the
        // call fails all the same.
    }
    try {
        releaseEngine();
    } catch (...) {
        // Every module's cleanup ran (executionCleanup goes on past one that throws).
    }
}

bool QuorInstSimulator::wasEngineAborted() const
{
    return engineAborted;
}

const std::vector<QuorInstSimulator::payload_s>& QuorInstSimulator::getPayloads() const
{
    return payloads;
}
