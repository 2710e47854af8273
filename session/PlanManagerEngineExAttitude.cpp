/*
 * Brings a pointing timeline together with the instrument's operations timeline and simulates both
 * over their common period. Loading fills the simulator and the attitude front end, and the run
 * then reads its limits from these two, so loadTimelines comes before executeTimeline.
 */
#include "PlanManagerEngineEx.h"

#include <algorithm>

#include "InputReaderExt.h"
#include "VeldInterface.h"

namespace {

// The spacecraft whose CK frame the attitude kernel written after loading uses.
const char SPACECRAFT_NAME[] = "HERON";

// Sampling time of the attitude kernel written after loading, seconds.
const double KERNEL_SAMPLING_TIME = 1.0;

}  // namespace

int PlanManagerEngineEx::loadTimelines(orvo::ProgressHandlerIF* progress)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    loadInstrumentFiles();
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    // The XML timeline wins when both files exist. When neither does, no pointing timeline is
    // loaded here, yet the steps below still run.
    if (pathExists(inputs.xmlPtrPath)) {
        loadXmlPointingTimeline(progress);
    } else if (pathExists(inputs.jsonSegmentFilePath)) {
        buildPointingTimeline(progress);
    }
    writePointingOutputs(VeldInterface::spacecraftFrameId(SPACECRAFT_NAME), KERNEL_SAMPLING_TIME);
    logCoverageWarnings();
    quorng::InputReaderExt::Instance()->expand();
    return 0;
}

int PlanManagerEngineEx::executeTimeline()
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Starting Simulation");
    // The later start and the earlier end bound the run: attitude from 100 to 500 and operations
    // from 0 to 400 give 100 to 400.
    const double start =
        std::max(attGenEngine->getTimelineStartTime().getSeconds(), instSimulator->getOpsTimelineStartTime());
    const double end =
        std::min(attGenEngine->getTimelineEndTime().getSeconds(), instSimulator->getOpsTimelineEndTime());
    logRunPeriod(start, end);
    if (startRun(start)) {
        runJointSteps(start, end, AttitudeBounds::EXCLUSIVE, true);
    }
    return 0;
}
