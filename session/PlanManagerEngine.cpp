/*
 * Takes a session from set-up to run: initSimulator makes the engines, loadTimelines fills them,
 * and executeTimeline settles the period and steps the attitude and instrument sides together. The
 * steps that need the engines answer -1 while isSimulatorInitialised is false, so initSimulator
 * has to come first. The period lives in simulationStart and simulationEnd, which
 * setSimulationBoundaryTime fills and the run then reads. The wheel-momentum file is handled apart
 * from this, by one method that opens it with its header and one that adds a record.
 */
#include "PlanManagerEngine.h"

#include <algorithm>

#include <fmt/format.h>

#include "InputReaderExt.h"

namespace {

// The wheel-momentum file in the simulation output folder.
const char WHEEL_FILE_NAME[] = "wheel_momentum.csv";

// The order has to match the arguments in writeDynamicOutputfile: the time, 3 assembly momenta, 4
// wheel momenta and 4 wheel torques, 12 columns in all.
const char* const WHEEL_FILE_HEADERS[] = {
    "time",          "wmmAssemblyMomentum_1", "wmmAssemblyMomentum_2", "wmmAssemblyMomentum_3",
    "wheelAngMom_1", "wheelAngMom_2",         "wheelAngMom_3",         "wheelAngMom_4",
    "wmmWheelTorque_1", "wmmWheelTorque_2",   "wmmWheelTorque_3",      "wmmWheelTorque_4"};

// The time as YYYY-MM-DDThh:mm:ssZ, whatever text it was read from; empty for a time the
// formatter refuses.
std::string zuluText(const AbsTime& time)
{
    return AbsTime(time.getSeconds()).toDisplayText();
}

// A user's time limit counts when it was given and could be read.
bool isValidTime(const AbsTime& time)
{
    return !time.isUnset() && !time.isInvalid();
}

}  // namespace

PlanManagerEngine::PlanManagerEngine(ReportHandler& reportHandler) : SessionOrchestrator(&reportHandler)
{
}

int PlanManagerEngine::initSimulator(const std::string& configurationType)
{
    // Without a configuration nothing can be set up: the error is logged and no engine is made.
    if (!hasConfiguration()) {
        // The answer is 0 here as well, so the return value does not tell a caller whether engines
        // exist.
        return 0;
    }
    // The engine pointers are overwritten below, so the engines of an earlier initialisation have
    // to be released first.
    releaseInstSimulator();
    releaseAttitudeEngines();
    instSimulator = new QuorInstSimulator(m_reportHandler);
    attGenEngine = newAttitudeFrontEnd();
    envSimEngine = new EnvSimEngine(m_reportHandler);
    // Both init calls begin by checking isSimulatorInitialised, which is why they come after all
    // three engines have been made.
    initAttGenEngine(configurationType);
    initInstSimulator();
    return 0;
}

int PlanManagerEngine::initAttGenEngine(const std::string& configurationType)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    attGenEngine->init(configurationType);
    return 0;
}

int PlanManagerEngine::initInstSimulator()
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    instSimulator->setAppConfiguration(appConfiguration);
    // The configuration is set before initSim runs. The result of the call is not passed on: this
    // method answers 0 once the engines exist.
    instSimulator->callEngine([this] { return instSimulator->initSim(); });
    return 0;
}

// Compares the two steps and logs both values when the check fails. Equal steps pass: 10 s with an
// output step of 60 s is accepted, 60 s with an output step of 10 s is not.
int PlanManagerEngine::validateConfiguration()
{
    if (!hasConfiguration()) {
        return -1;
    }
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    // Written so that a step that is not a number fails.
    if (settings.timeStep <= settings.outputTimeStep) {
        return 0;
    }
    logMessage(MessageInstance::SEVERITY_ERROR, " \"simulationConfiguration.timeStep\" cannot be bigger than "
                                                "\"simulationConfiguration.outputTimeStep\" ");
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format(" \"simulationConfiguration.timeStep\" = {}s", settings.timeStep));
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format(" \"simulationConfiguration.outputTimeStep\" = {}s", settings.outputTimeStep));
    return -1;
}

int PlanManagerEngine::loadTimelines(orvo::ProgressHandlerIF* progress)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    const int engineLoaded = instSimulator->callEngine([this] {
        loadInstrumentFiles();
        quorng::InputReaderExt::Instance()->expand();
        return 0;
    });
    // The lambda itself answers 0, so a negative result comes from callEngine and not from a
    // return value of the loading steps.
    if (engineLoaded < 0) {
        return -1;
    }
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    const bool xmlGiven = pathExists(inputs.xmlPtrPath);
    const bool jsonGiven = pathExists(inputs.jsonSegmentFilePath);
    // Equal flags cover two cases, both files present or neither, and the message chosen below
    // tells them apart.
    if (xmlGiven == jsonGiven) {
        logMessage(MessageInstance::SEVERITY_ERROR, xmlGiven ? "XML PTR and JSON timeline cannot be provided at the same time"
                                                             : "Either XML PTR or JSON timeline is allowed");
        logMessage(MessageInstance::SEVERITY_INFO, "Please specify only one input timeline");
    }
    // With both files present the XML one is loaded after the error is logged; with neither,
    // loading is skipped and the coverage warnings still follow.
    if (xmlGiven || jsonGiven) {
        const int loaded = xmlGiven ? loadXmlPointingTimeline(progress) : buildPointingTimeline(progress);
        if (loaded < 0) {
            return -1;
        }
    }
    logCoverageWarnings();
    return 0;
}

int PlanManagerEngine::writeAttittudeFiles(spiceParams_s params)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    writePointingOutputs(params.frameId, static_cast<double>(params.samplingTime));
    return 0;
}

// Intersects the instrument and attitude timelines, then lets the user's limits narrow the result
// but not widen it. With timelines starting at 100 and 150, a user start of 120 leaves 150, while
// 200 moves the start to 200. Timelines that do not overlap give a start after the end, and both
// are stored as computed.
int PlanManagerEngine::setSimulationBoundaryTime(AbsTime start, AbsTime end)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    double first = std::max(instSimulator->getOpsTimelineStartTime(), attGenEngine->getTimelineStartTime().getSeconds());
    if (isValidTime(start) && start.getSeconds() > first) {
        first = start.getSeconds();
    }
    double last = std::min(instSimulator->getOpsTimelineEndTime(), attGenEngine->getTimelineEndTime().getSeconds());
    if (isValidTime(end) && end.getSeconds() < last) {
        last = end.getSeconds();
    }
    simulationStart = AbsTime(first);
    simulationEnd = AbsTime(last);
    // Formatted in a statement of its own because the operands of + have no fixed order of
    // evaluation, and periodLimitText may change the limit it is given.
    const std::string startText = periodLimitText(simulationStart);
    logMessage(MessageInstance::SEVERITY_INFO,
               "Simulation Timeline Time Period " + startText + " - " + periodLimitText(simulationEnd));
    return 0;
}

std::string PlanManagerEngine::periodLimitText(AbsTime& limit)
{
    const std::string text = limit.toDisplayText();
    if (text.empty()) {
        limit.markInvalid();
    }
    return text;
}

int PlanManagerEngine::executeTimeline()
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    // A disabled simulation counts as success, and it returns before the simulation period is
    // touched.
    if (!settings.simulateTimeline) {
        logMessage(MessageInstance::SEVERITY_INFO, "Simulation skipped because disabled by the user");
        return 0;
    }
    logRunOpening();
    // Has to come before startRun, since it sets the two limits that the run reads.
    setSimulationBoundaryTime(settings.filterStartTime, settings.filterEndTime);
    // When startRun refuses, the steps are skipped and the answer is still 0.
    if (startRun(simulationStart.getSeconds())) {
        runJointSteps(simulationStart.getSeconds(), simulationEnd.getSeconds(), AttitudeBounds::INCLUSIVE, false);
    }
    return 0;
}

void PlanManagerEngine::logRunOpening()
{
    const std::string stars(60, '*');
    logMessage(MessageInstance::SEVERITY_INFO, stars);
    logMessage(MessageInstance::SEVERITY_INFO, "*                  STARTING SIMULATION                     *");
    logMessage(MessageInstance::SEVERITY_INFO, stars);
    logMessage(MessageInstance::SEVERITY_INFO, "Experiment Timeline Time Period " +
                                                   runTimeText(instSimulator->getOpsTimelineStartTime()) + " - " +
                                                   runTimeText(instSimulator->getOpsTimelineEndTime()));
    logMessage(MessageInstance::SEVERITY_INFO,
               "Attitude Timeline Time Period " + zuluText(attGenEngine->getTimelineStartTime()) +
                   " - " + zuluText(attGenEngine->getTimelineEndTime()));
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    // Logged when both limits are valid; a single valid limit is not shown here, though
    // setSimulationBoundaryTime still applies it.
    if (isValidTime(settings.filterStartTime) && isValidTime(settings.filterEndTime)) {
        logMessage(MessageInstance::SEVERITY_INFO, "User Defined Time Period " +
                                                       zuluText(settings.filterStartTime) + " - " +
                                                       zuluText(settings.filterEndTime));
    }
}

void PlanManagerEngine::createDynamicOutputfile()
{
    // Opening a file stream that is already open fails, so a file from an earlier run is closed
    // first.
    if (dynamicOutputFile.is_open()) {
        dynamicOutputFile.close();
    }
    // Without an output folder the stream stays closed, and records sent to it afterwards reach no
    // file.
    if (appConfiguration == nullptr || appConfiguration->sessionConfiguration.outputFiles.simOutputFilesPath.empty()) {
        return;
    }
    dynamicOutputFile.open(appConfiguration->sessionConfiguration.outputFiles.simOutputFilesPath / WHEEL_FILE_NAME,
                           std::ios::trunc);
    // The last name is followed by a comma too, so the header line ends in one.
    for (const char* header : WHEEL_FILE_HEADERS) {
        dynamicOutputFile << header << ',';
    }
    // Flushed at once, so that the header is in the file even while no record has been written.
    dynamicOutputFile << '\n' << std::flush;
}

void PlanManagerEngine::writeDynamicOutputfile(const std::string& timeText,
                                               const orvo::TimelineDefinitions::AttitudeData_s& record)
{
    // The values follow the order of WHEEL_FILE_HEADERS. Records are not flushed here, so the
    // latest ones may sit in the stream's buffer until it fills or the file is closed.
    dynamicOutputFile << fmt::format("{},{},{},{},{},{},{},{},{},{},{},{} \n", timeText, record.wmmAssemblyMomentum[0],
                                     record.wmmAssemblyMomentum[1], record.wmmAssemblyMomentum[2],
                                     record.wheelAngMom[0], record.wheelAngMom[1], record.wheelAngMom[2],
                                     record.wheelAngMom[3], record.wmmWheelTorque[0], record.wmmWheelTorque[1],
                                     record.wmmWheelTorque[2], record.wmmWheelTorque[3]);
}

// Refers to the member itself, so the value seen through it changes with the next
// setSimulationBoundaryTime; a caller that needs the old one has to copy it.
const AbsTime& PlanManagerEngine::getSimulationStart() const
{
    return simulationStart;
}

const AbsTime& PlanManagerEngine::getSimulationEnd() const
{
    return simulationEnd;
}
