#include "PlanManagerEngineEx.h"

#include <filesystem>

#include "InputReaderExt.h"

namespace {

// Arguments of this length or shorter name no file.
const std::size_t SHORTEST_FILE_ARGUMENT = 2;

// The argument when it names a file, else the configured path; split into directory and name.
void chooseFile(const std::string& argument, const std::filesystem::path& configured, std::string& directory,
                std::string& fileName)
{
    const std::filesystem::path chosen = argument.size() > SHORTEST_FILE_ARGUMENT ? std::filesystem::path(argument)
                                                                                  : configured;
    directory = chosen.parent_path().string();
    fileName = chosen.filename().string();
}

}  // namespace

PlanManagerEngineEx::PlanManagerEngineEx(ReportHandler* reportHandler)
    : ReportHelper("SKIFF", reportHandler), appConfiguration(nullptr), instSimulator(nullptr)
{
}

PlanManagerEngineEx::~PlanManagerEngineEx()
{
    delete appConfiguration;
    appConfiguration = nullptr;
    releaseInstSimulator();
}

int PlanManagerEngineEx::initConfigInterface(AppConfiguration* configuration)
{
    if (configuration != appConfiguration) {
        delete appConfiguration;
        appConfiguration = configuration;
    }
    // The simulator reads the configuration it was given; it follows the replacement.
    if (instSimulator != nullptr) {
        instSimulator->setAppConfiguration(appConfiguration);
    }
    return 0;
}

int PlanManagerEngineEx::initConfigInterface(const std::string& configurationFile)
{
    auto* configuration = new AppConfiguration(*m_reportHandler);
    configuration->readFromJsonFile(configurationFile);
    return initConfigInterface(configuration);
}

int PlanManagerEngineEx::initInstSimulator()
{
    releaseInstSimulator();
    instSimulator = new QuorInstSimulator(m_reportHandler);
    instSimulator->setAppConfiguration(appConfiguration);
    return instSimulator->initSim() < 0 ? -1 : 0;
}

int PlanManagerEngineEx::loadInstrumentTimelines(std::string eventFile, std::string timelineFile)
{
    if (instSimulator == nullptr || appConfiguration == nullptr) {
        return -1;
    }
    const AppConfiguration::inputFiles_s& inputs = appConfiguration->sessionConfiguration.inputFiles;
    std::string directory;
    std::string fileName;
    chooseFile(eventFile, inputs.eventTimelineFilePath, directory, fileName);
    logMessage(MessageInstance::SEVERITY_INFO, "Load Event File: \"" + fileName + "\"");
    if (instSimulator->loadEventsFile(directory, fileName) < 0) {
        return -1;
    }

    chooseFile(timelineFile, inputs.segmentTimelineFilePath, directory, fileName);
    logMessage(MessageInstance::SEVERITY_INFO, "Load Timeline File: \"" + fileName + "\"");
    if (instSimulator->loadInputTimelineFile(directory, fileName) < 0) {
        return -1;
    }
    quorng::InputReaderExt::Instance()->expand();
    instSimulator->extractSegmentTimeline();
    return 0;
}

// Not complete yet: the run is not stepped.
int PlanManagerEngineEx::executeInstTimeline()
{
    return 0;
}

// Not complete yet: nothing is written.
void PlanManagerEngineEx::exportJsonTimeline(std::ostream&, std::ostream&)
{
}

AppConfiguration* PlanManagerEngineEx::getAppConfiguration() const
{
    return appConfiguration;
}

QuorInstSimulator* PlanManagerEngineEx::getInstSimulator() const
{
    return instSimulator;
}

void PlanManagerEngineEx::releaseInstSimulator()
{
    delete instSimulator;
    instSimulator = nullptr;
}
