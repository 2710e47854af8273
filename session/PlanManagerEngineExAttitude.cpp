#include "PlanManagerEngineEx.h"

#include <algorithm>

#include "InputReaderExt.h"
#include "SpiceUsr.h"

namespace {

// The spacecraft whose NAIF code, times this factor, identifies the attitude kernel's frame.
const char SPACECRAFT_NAME[] = "HERON";
const int FRAME_ID_FACTOR = 1000;

// Sampling time of the attitude kernel written after loading, seconds.
const double KERNEL_SAMPLING_TIME = 1.0;

// The spacecraft's attitude kernel frame identifier; none when its name has no NAIF code. A
// toolkit error this lookup raises is cleared; one pending before is left to its owner.
std::optional<int> spacecraftFrameId()
{
    if (failed_c()) {
        return std::nullopt;
    }
    SpiceInt code = 0;
    SpiceBoolean found = SPICEFALSE;
    bodn2c_c(SPACECRAFT_NAME, &code, &found);
    if (failed_c()) {
        reset_c();
        return std::nullopt;
    }
    if (found != SPICETRUE) {
        return std::nullopt;
    }
    return static_cast<int>(code) * FRAME_ID_FACTOR;
}

}  // namespace

int PlanManagerEngineEx::loadTimelines(orvo::ProgressHandlerIF* progress)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    loadInstrumentFiles();
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    if (pathExists(inputs.xmlPtrPath)) {
        loadXmlPointingTimeline(progress);
    } else if (pathExists(inputs.jsonSegmentFilePath)) {
        buildPointingTimeline(progress);
    }
    writePointingOutputs(spacecraftFrameId(), KERNEL_SAMPLING_TIME);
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
