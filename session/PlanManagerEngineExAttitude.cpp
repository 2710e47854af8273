#include "PlanManagerEngineEx.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "InputReaderExt.h"
#include "SpiceUsr.h"

namespace fs = std::filesystem;

namespace {

// The spacecraft whose NAIF code, times this factor, identifies the attitude kernel's frame.
const char SPACECRAFT_NAME[] = "HERON";
const int FRAME_ID_FACTOR = 1000;

// Sampling time of the attitude kernel written after loading, seconds.
const double KERNEL_SAMPLING_TIME = 1.0;

// Whether the file system reports an entry of any kind at the path; a refused test counts as
// missing.
bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The spacecraft's attitude kernel frame identifier; false when its name has no NAIF code.
bool spacecraftFrameId(int& frameId)
{
    SpiceInt code = 0;
    SpiceBoolean found = SPICEFALSE;
    bodn2c_c(SPACECRAFT_NAME, &code, &found);
    if (failed_c() || found != SPICETRUE) {
        reset_c();
        return false;
    }
    frameId = static_cast<int>(code) * FRAME_ID_FACTOR;
    return true;
}

// Writes the text exactly as received; a null text writes an empty file.
bool writeText(const fs::path& path, const char* text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (text != nullptr) {
        file << text;
    }
    file.close();
    return !file.fail();
}

}  // namespace

int PlanManagerEngineEx::loadTimelines(orvo::ProgressHandlerIF* progress)
{
    if (!isSimulatorInitialised()) {
        return -1;
    }
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    instSimulator->loadEventsFile(inputs.eventTimelineFilePath.parent_path().string(),
                                  inputs.eventTimelineFilePath.filename().string());
    instSimulator->loadInputTimelineFile(inputs.segmentTimelineFilePath.parent_path().string(),
                                         inputs.segmentTimelineFilePath.filename().string());
    loadPointingTimeline(progress);
    writePointingOutputs();
    logCoverageWarnings();
    quorng::InputReaderExt::Instance()->expand();
    return 0;
}

void PlanManagerEngineEx::loadPointingTimeline(orvo::ProgressHandlerIF* progress)
{
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    const AppConfiguration::simulationConfiguration_s& settings =
        appConfiguration->sessionConfiguration.simulationConfiguration;
    if (pathExists(inputs.xmlPtrPath)) {
        attGenEngine->loadTimeline(inputs.xmlPtrPath.string(), settings.filterStartTime, settings.filterEndTime,
                                   settings.resizePtrBlocks, progress);
    } else if (pathExists(inputs.jsonSegmentFilePath)) {
        attGenEngine->buildTimeline(inputs.jsonSegmentFilePath.string(), "", settings.filterStartTime,
                                    settings.filterEndTime, settings.resizePtrBlocks, progress);
    }
}

void PlanManagerEngineEx::writePointingOutputs()
{
    const char* text = nullptr;
    // 1 is a written text; 0 a refused one and -1 a front end without generator.
    if (attGenEngine->writeTimeline(text) <= 0) {
        return;
    }
    const AppConfiguration::outputFiles_s& outputs = appConfiguration->sessionConfiguration.outputFiles;
    if (outputs.attitudeXmlPtr.has_filename()) {
        logOutcome(writeText(outputs.attitudeXmlPtr, text), "XML PTR file", outputs.attitudeXmlPtr.string());
    }
    if (outputs.ckAttitudeFilePath.has_filename()) {
        const std::string directory = outputs.ckAttitudeFilePath.parent_path().string();
        const std::string fileName = outputs.ckAttitudeFilePath.filename().string();
        int frameId = 0;
        const bool written =
            spacecraftFrameId(frameId) &&
            attGenEngine->wrtiteCKFromTimeline(directory, fileName, frameId, KERNEL_SAMPLING_TIME) == 0;
        logOutcome(written, "CK file", directory + "/" + fileName);
    }
}

void PlanManagerEngineEx::logOutcome(bool written, const char* kind, const std::string& path)
{
    if (written) {
        logMessage(MessageInstance::SEVERITY_INFO, fmt::format("{}: \"{}\" generated", kind, path));
    } else {
        logMessage(MessageInstance::SEVERITY_ERROR, fmt::format("{}: \"{}\" not generated", kind, path));
    }
}

void PlanManagerEngineEx::logCoverageWarnings()
{
    if (attGenEngine->getTimelineStartTime() > AbsTime(instSimulator->getOpsTimelineStartTime())) {
        logMessage(MessageInstance::SEVERITY_WARNING, "Attitude Timeline starts after Operations Timeline");
    }
    if (attGenEngine->getTimelineEndTime() < AbsTime(instSimulator->getOpsTimelineEndTime())) {
        logMessage(MessageInstance::SEVERITY_WARNING, "Attitude Timeline ends before Operations Timeline");
    }
}
