/*
 * Moves timelines between the configured files and the engines, and compares the periods of the
 * two loaded timelines. Paths and filter settings come from the session configuration; the loaders
 * hand them to the planning engine or the attitude front end, and writePointingOutputs later
 * fetches the front end's text, writes it out and logs each outcome. The methods use the
 * configuration and the engines without a null check, so both must exist before a call.
 */
#include "SessionOrchestrator.h"

#include <fstream>

#include <fmt/format.h>

namespace fs = std::filesystem;

namespace {

// Writes the text exactly as received; a null text writes an empty file.
bool writeText(const fs::path& path, const char* text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (text != nullptr) {
        file << text;
    }
    // Closed before the test so that buffered text that fails to reach the file counts too; a
    // failed open also leaves the stream failed, so one test covers open, write and close.
    file.close();
    return !file.fail();
}

}  // namespace

void SessionOrchestrator::loadInstrumentFiles()
{
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    std::string directory;
    std::string fileName;
    QuorInstSimulator::splitPath(inputs.eventTimelineFilePath, directory, fileName);
    instSimulator->loadEventsFile(directory, fileName);
    QuorInstSimulator::splitPath(inputs.segmentTimelineFilePath, directory, fileName);
    instSimulator->loadInputTimelineFile(directory, fileName);
}

int SessionOrchestrator::loadXmlPointingTimeline(orvo::ProgressHandlerIF* progress)
{
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    return attGenEngine->loadTimeline(appConfiguration->sessionConfiguration.inputFiles.xmlPtrPath.string(),
                                      settings.filterStartTime, settings.filterEndTime, settings.resizePtrBlocks,
                                      progress);
}

int SessionOrchestrator::buildPointingTimeline(orvo::ProgressHandlerIF* progress)
{
    const AppConfiguration::simulationConfiguration_s& settings = simulationSettings();
    return attGenEngine->buildTimeline(appConfiguration->sessionConfiguration.inputFiles.jsonSegmentFilePath.string(),
                                       "", settings.filterStartTime, settings.filterEndTime,
                                       settings.resizePtrBlocks, progress);
}

void SessionOrchestrator::writePointingOutputs(std::optional<int> frameId, double samplingTime)
{
    const char* text = nullptr;
    // 1 is a written text; 0 a refused one and -1 a front end without generator.
    if (attGenEngine->writeTimeline(text) <= 0) {
        return;
    }
    const AppConfiguration::outputFiles_s& outputs = appConfiguration->sessionConfiguration.outputFiles;
    // A path that is empty or ends in a separator has no file name, which turns that output off
    // without a message. The two outputs are independent: a failed XML file does not stop the
    // kernel.
    if (outputs.attitudeXmlPtr.has_filename()) {
        logOutcome(writeText(outputs.attitudeXmlPtr, text), "XML PTR file", outputs.attitudeXmlPtr.string());
    }
    if (outputs.ckAttitudeFilePath.has_filename()) {
        const std::string directory = outputs.ckAttitudeFilePath.parent_path().string();
        const std::string fileName = outputs.ckAttitudeFilePath.filename().string();
        // Without a frame the && stops before the kernel writer is called, so an empty frameId is
        // never read and the outcome is logged as an ERROR.
        const bool written = frameId.has_value() &&
                             attGenEngine->wrtiteCKFromTimeline(directory, fileName, *frameId, samplingTime) == 0;
        logOutcome(written, "CK file", directory + "/" + fileName);
    }
}

void SessionOrchestrator::logOutcome(bool written, const char* kind, const std::string& path)
{
    if (written) {
        logMessage(MessageInstance::SEVERITY_INFO, fmt::format("{}: \"{}\" generated", kind, path));
    } else {
        logMessage(MessageInstance::SEVERITY_ERROR, fmt::format("{}: \"{}\" not generated", kind, path));
    }
}

void SessionOrchestrator::logCoverageWarnings()
{
    // Timelines that share a bound give no warning. With operations from 100 to 200 and attitude
    // from 110 to 190, both warnings are logged.
    if (attGenEngine->getTimelineStartTime() > AbsTime(instSimulator->getOpsTimelineStartTime())) {
        logMessage(MessageInstance::SEVERITY_WARNING, "Attitude Timeline starts after Operations Timeline");
    }
    if (attGenEngine->getTimelineEndTime() < AbsTime(instSimulator->getOpsTimelineEndTime())) {
        logMessage(MessageInstance::SEVERITY_WARNING, "Attitude Timeline ends before Operations Timeline");
    }
}
