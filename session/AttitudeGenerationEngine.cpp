/*
 * Prepares the attitude generator and provides the checks that operations on it start with. Both
 * forms of init build a configuration and hand it with file names and kernel paths to
 * initGenerator, which loads the kernels, replaces the configuration and wrapper and initialises
 * the generator. The session form first turns the configured relative names into absolute paths.
 * The wrapper pointer doubles as the mark of an initialised engine, so init has to come before any
 * use of the generator.
 */
#include "AttitudeGenerationEngine.h"

#include <new>
#include <system_error>

#include "QUORAbortedCall.h"
#include "VeldConfig.h"
#include "VeldInterface.h"

namespace fs = std::filesystem;

namespace {

// The mission and central body of every generator the engine configures.
const char* const MISSION = "Heron";
const char* const CENTRAL_BODY = "JUPITER";

// The last message of an initialisation that fails.
const char* const INIT_FAILED = "Attitude Generation Module initialization failed";

} // namespace

AttitudeGenerationEngine::AttitudeGenerationEngine(ReportHandler& log, AppConfiguration& configuration)
    : ReportHelper("AGE", &log), m_appConfiguration(&configuration), m_timelineSegment(&log)
{
}

AttitudeGenerationEngine::AttitudeGenerationEngine(ReportHandler& log)
    : ReportHelper("AGE", &log), m_appConfiguration(nullptr), m_timelineSegment(&log)
{
}

// Defaulted here rather than in the header, because the header merely forward-declares VeldConfig
// and VeldInterface and unique_ptr needs the complete types to delete them.
AttitudeGenerationEngine::~AttitudeGenerationEngine() = default;

void AttitudeGenerationEngine::setAppConfiguration(AppConfiguration* configuration)
{
    // The pointer is read by the one-argument init and its path helpers, so a change takes effect
    // at the next such init and leaves a generator that is already running untouched.
    m_appConfiguration = configuration;
}

int AttitudeGenerationEngine::init(std::string configurationType)
try {
    logMessage(MessageInstance::SEVERITY_INFO, "Attitude Generation Module initialization started");
    if (m_appConfiguration == nullptr) {
        return initFailed();
    }
    // Held locally until the kernels are loaded, so a failure before that point releases it and
    // keeps the configuration and wrapper of an earlier init.
    auto config = std::make_unique<VeldConfig>(MISSION, CENTRAL_BODY, configurationType);
    if (!config->isValid()) {
        return initFailed();
    }
    const AppConfiguration::atttitudeSimulationConfiguration_s& attitude =
        m_appConfiguration->sessionConfiguration.atttitudeSimulationConfiguration;
    std::vector<fs::path> kernels;
    std::string definitionsFile;
    std::string predefinedBlocksFile;
    std::string eventDefinitionsFile;
    // The event definitions name is resolved only when it is set. Joined to the base folder, an
    // empty name would become a non-empty folder path, and initGenerator would then try to read
    // events from it instead of skipping them.
    if (!sessionKernels(kernels) || !sessionFile(attitude.userDefinitionFile, definitionsFile) ||
        !sessionFile(attitude.predefinedBlockFile, predefinedBlocksFile) ||
        (!attitude.eventDefinitionsFile.empty() && !sessionFile(attitude.eventDefinitionsFile, eventDefinitionsFile))) {
        return initFailed();
    }
    return initGenerator(std::move(config), definitionsFile, predefinedBlocksFile, eventDefinitionsFile, kernels);
} catch (const std::bad_alloc&) {
    // The handler of a function try block runs after the locals are destroyed, so a configuration
    // not yet handed over is already released here.
    return answerOutOfMemory(-1, INIT_FAILED);
}

int AttitudeGenerationEngine::init(std::string definitionsFile, std::string predefinedBlocksFile,
                                   std::string eventDefinitionsFile, std::vector<fs::path> kernels,
                                   std::string configurationType)
try {
    logMessage(MessageInstance::SEVERITY_INFO, "Attitude Generation Module initialization started");
    auto config = std::make_unique<VeldConfig>(MISSION, CENTRAL_BODY, configurationType);
    if (!config->isValid()) {
        return initFailed();
    }
    return initGenerator(std::move(config), definitionsFile, predefinedBlocksFile, eventDefinitionsFile, kernels);
} catch (const std::bad_alloc&) {
    return answerOutOfMemory(-1, INIT_FAILED);
}

int AttitudeGenerationEngine::initGenerator(std::unique_ptr<VeldConfig> config, const std::string& definitionsFile,
                                            const std::string& predefinedBlocksFile,
                                            const std::string& eventDefinitionsFile,
                                            const std::vector<fs::path>& kernels)
{
    // Done before the old wrapper is dropped: when a kernel fails to load, the engine keeps the
    // generator it had.
    if (VeldConfig::loadSpiceKernerls(kernels) != 0) {
        return initFailed();
    }
    // The wrapper reads the configuration it was built with, so it goes first.
    m_veldInterface.reset();
    m_veldConfig = std::move(config);
    // The wrapper receives a plain pointer while m_veldConfig keeps the ownership, so the
    // configuration must not be replaced while this wrapper lives.
    m_veldInterface = std::make_unique<VeldInterface>(m_veldConfig.get(), m_reportHandler);
    if (m_veldInterface->initialize(definitionsFile, "", predefinedBlocksFile, "") < 0) {
        return initFailed();
    }
    if (!eventDefinitionsFile.empty() && m_veldInterface->initialiseEvents(eventDefinitionsFile) < 0) {
        return initFailed();
    }
    logMessage(MessageInstance::SEVERITY_INFO, "Attitude Generation Module initialization completed");
    return 0;
}

int AttitudeGenerationEngine::initFailed()
{
    logMessage(MessageInstance::SEVERITY_ERROR, INIT_FAILED);
    return -1;
}

bool AttitudeGenerationEngine::sessionKernels(std::vector<fs::path>& kernels)
{
    const AppConfiguration::kernelsList_s& list =
        m_appConfiguration->sessionConfiguration.atttitudeSimulationConfiguration.kernelsList;
    for (const AppConfiguration::fileList_s& entry : list.fileList) {
        fs::path kernel;
        // With root "/data", baseline "kernels" and entry "ck/a.bc" the result is
        // "/data/kernels/ck/a.bc". An entry that is itself absolute replaces everything to its
        // left. An empty list succeeds with no kernels.
        if (!absolutePath(m_appConfiguration->rootPath / list.baselineRelPath / entry.fileRelPath, kernel)) {
            return false;
        }
        kernels.push_back(kernel);
    }
    return true;
}

bool AttitudeGenerationEngine::sessionFile(const fs::path& name, std::string& file)
{
    const fs::path& base = m_appConfiguration->sessionConfiguration.atttitudeSimulationConfiguration.baselineRelPath;
    fs::path absolute;
    if (!absolutePath(m_appConfiguration->rootPath / base / name, absolute)) {
        return false;
    }
    // Written only on success, so the caller's string stays as it was when the path cannot be
    // resolved.
    file = absolute.string();
    return true;
}

bool AttitudeGenerationEngine::absolutePath(const fs::path& path, fs::path& absolute)
{
    std::error_code error;
    // Whether the file exists is not checked here. A relative root is resolved against the
    // process's current directory.
    absolute = fs::absolute(path, error);
    if (error) {
        logFileSystemError(error, path);
        return false;
    }
    return true;
}

void AttitudeGenerationEngine::logFileSystemError(const std::error_code& error, const fs::path& path)
{
    // Comes before the message is built, since composing text needs memory too; the std::bad_alloc
    // it throws reaches the handler of the calling operation.
    QUORAbortOnErrorOutOfMemory(error);
    logMessage(MessageInstance::SEVERITY_ERROR, error.message() + ": " + path.string());
}

bool AttitudeGenerationEngine::isInitialized()
{
    if (m_veldInterface == nullptr) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Attitude Generation Module not initialized");
        return false;
    }
    return true;
}

bool AttitudeGenerationEngine::entryExists(const fs::path& path, bool& exists)
{
    std::error_code error;
    // A missing entry is not an error for this query: it gives exists = false and the function
    // still returns true. Callers must therefore test both the return value and exists.
    exists = fs::exists(path, error);
    if (error) {
        logFileSystemError(error, path);
        return false;
    }
    return true;
}
