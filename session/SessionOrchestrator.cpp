#include "SessionOrchestrator.h"

#include <new>
#include <system_error>

#include "QUORSessionFiles.h"
#include "SessionFileList.h"
#include "TimeUtils.h"

SessionOrchestrator::SessionOrchestrator(ReportHandler* reportHandler)
    : ReportHelper("SKIFF", reportHandler), appConfiguration(nullptr), instSimulator(nullptr), attGenEngine(nullptr),
      envSimEngine(nullptr)
{
    QUORSessionFilesOpen();
}

SessionOrchestrator::~SessionOrchestrator()
{
    delete appConfiguration;
    appConfiguration = nullptr;
    releaseInstSimulator();
    releaseAttitudeEngines();
    QUORSessionFilesCleanup();
}

int SessionOrchestrator::initConfigInterface(AppConfiguration* configuration)
{
    // Before it is taken: memory that runs out leaves it to the caller.
    if (configuration != nullptr) {
        noteNamedInputs(*configuration);
    }
    if (configuration != appConfiguration) {
        delete appConfiguration;
        appConfiguration = configuration;
    }
    // The simulator and the attitude front end read the configuration they were given; both
    // follow the replacement.
    if (instSimulator != nullptr) {
        instSimulator->setAppConfiguration(appConfiguration);
    }
    if (attGenEngine != nullptr) {
        attGenEngine->setAppConfiguration(appConfiguration);
    }
    return 0;
}

int SessionOrchestrator::initConfigInterface(const std::string& configurationFile)
{
    auto* configuration = new AppConfiguration(*m_reportHandler);
    configuration->readFromJsonFile(configurationFile);
    return initConfigInterface(configuration);
}

// Noted before the session opens any output (its runtime error file first), so that none replaces
// an input of the configuration, read or not yet, nor a file that it names as an input and the
// session does not read; a name where no file is is no input.
void SessionOrchestrator::noteNamedInputs(const AppConfiguration& configuration)
{
    for (const SessionInputPath& input : sessionInputPaths(sessionInputFiles(configuration))) {
        if (!QUORNoteSessionPath(input.path.c_str(), QUOR_SESSION_INPUT)) {
            throw std::bad_alloc();
        }
    }
}

AttitudeGenerationEngine* SessionOrchestrator::newAttitudeFrontEnd() const
{
    return appConfiguration != nullptr ? new AttitudeGenerationEngine(*m_reportHandler, *appConfiguration)
                                       : new AttitudeGenerationEngine(*m_reportHandler);
}

bool SessionOrchestrator::hasConfiguration()
{
    if (appConfiguration == nullptr) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Session configuration not initialised");
        return false;
    }
    return true;
}

bool SessionOrchestrator::isSimulatorInitialised()
{
    if (appConfiguration == nullptr || instSimulator == nullptr || attGenEngine == nullptr || envSimEngine == nullptr) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Simulator not initialised");
        return false;
    }
    return true;
}

const AppConfiguration::simulationConfiguration_s& SessionOrchestrator::simulationSettings() const
{
    return appConfiguration->sessionConfiguration.simulationConfiguration;
}

std::string SessionOrchestrator::runTimeText(double seconds)
{
    std::string text;
    orvo::TimeUtils::formatAbsoluteTime(seconds, text, orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU);
    return text;
}

bool SessionOrchestrator::pathExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// The configuration a host gave may not have been checked as the session's own is at start-up.
bool SessionOrchestrator::checkTimeStep()
{
    const std::string error = AppConfiguration::stepError("timeStep", simulationSettings().timeStep);
    if (error.empty()) {
        return true;
    }
    logMessage(MessageInstance::SEVERITY_ERROR, error);
    return false;
}

AppConfiguration* SessionOrchestrator::getAppConfiguration() const
{
    return appConfiguration;
}

QuorInstSimulator* SessionOrchestrator::getInstSimulator() const
{
    return instSimulator;
}

AttitudeGenerationEngine* SessionOrchestrator::getAttGenEngine() const
{
    return attGenEngine;
}

EnvSimEngine* SessionOrchestrator::getEnvSimEngine() const
{
    return envSimEngine;
}

void SessionOrchestrator::releaseAttitudeEngines()
{
    delete attGenEngine;
    attGenEngine = nullptr;
    delete envSimEngine;
    envSimEngine = nullptr;
}

void SessionOrchestrator::releaseInstSimulator()
{
    delete instSimulator;
    instSimulator = nullptr;
}
