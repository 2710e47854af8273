#include "SessionExports.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <string>

#include "AppConfiguration.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "ReportHelper.h"

namespace {

// The open session: its log, its orchestrator and, until the orchestrator takes it, the
// session configuration. All null when no session is open.
ReportHandler* logger = nullptr;
PlanManagerEngineEx* plm = nullptr;
AppConfiguration* appConfig = nullptr;

// The answer given when no memory is left to build one.
const char OUT_OF_MEMORY_ANSWER[] = "{\"isSuccessfull\":false,\"log\":[]}";

// A reporting part of the boundary itself, for messages of a module that holds no object here.
class BoundaryLog : public ReportHelper {
public:
    BoundaryLog(const std::string& moduleName, ReportHandler* handler) : ReportHelper(moduleName, handler) {}
    using ReportHelper::logMessage;
};

// Every answer ever given: the host may read them for the rest of the process, so they are
// never released.
std::list<std::string>& answers()
{
    static auto* kept = new std::list<std::string>();
    return *kept;
}

// The answer with the messages that the log collected since the last answer.
const char* buildAnswer(bool success, ReportHandler* log)
{
    try {
        nlohmann::json answer = nlohmann::json::object();
        answer["isSuccessfull"] = success;
        answer["log"] = log != nullptr ? log->getErrorJson() : nlohmann::json::array();
        answers().push_back(answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return answers().back().c_str();
    } catch (const std::bad_alloc&) {
        return OUT_OF_MEMORY_ANSWER;
    }
}

std::string textOf(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// The orchestrator goes before the log it reports to.
void closeSession()
{
    delete plm;
    plm = nullptr;
    delete appConfig;
    appConfig = nullptr;
    delete logger;
    logger = nullptr;
}

const char* buildAnswer(bool success)
{
    return buildAnswer(success, logger);
}

// Logs an exception that reached the boundary as an ERROR of the orchestrator's module.
void reportException(const char* text)
{
    if (logger != nullptr) {
        BoundaryLog("SKIFF", logger).logMessage(MessageInstance::SEVERITY_ERROR, text);
    }
}

// A session that can run: the orchestrator holds a configuration and a simulator.
bool sessionIsOpen()
{
    return logger != nullptr && plm != nullptr && plm->getAppConfiguration() != nullptr &&
           plm->getInstSimulator() != nullptr;
}

// Failure with "No open session", through the session log when there is one.
const char* answerNoSession()
{
    std::unique_ptr<ReportHandler> temporaryLog;
    ReportHandler* log = logger;
    if (log == nullptr) {
        temporaryLog = std::make_unique<ReportHandler>(0);
        log = temporaryLog.get();
    }
    BoundaryLog("SKIFF", log).logMessage(MessageInstance::SEVERITY_ERROR, "No open session");
    return buildAnswer(false, log);
}

// Opens the file for writing, truncated; one that cannot be opened is reported.
void openOutputFile(std::ofstream& stream, const std::string& path)
{
    stream.open(path, std::ios::out | std::ios::trunc);
    if (!stream.is_open()) {
        BoundaryLog("SKIFF", logger).logMessage(MessageInstance::SEVERITY_ERROR, "Cannot open output file: " + path);
    }
}

bool scenarioRootExists(const std::string& scenarioRoot)
{
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(scenarioRoot, statusError);
    return !statusError && std::filesystem::exists(status);
}

bool openSession(const std::string& scenarioRoot, const std::string& configurationFile)
{
    logger = new ReportHandler(0);
    plm = new PlanManagerEngineEx(logger);
    appConfig = new AppConfiguration(*logger);

    if (!scenarioRootExists(scenarioRoot)) {
        BoundaryLog log("APPCONFIG", logger);
        log.logMessage(MessageInstance::SEVERITY_ERROR, "Scenario Root path does't exist");
        log.logMessage(MessageInstance::SEVERITY_INFO, "Cannot locate path: " + scenarioRoot);
        return false;
    }
    appConfig->rootPath = scenarioRoot;
    if (appConfig->readFromJsonFile(configurationFile) < 0) {
        return false;
    }
    plm->initConfigInterface(appConfig);
    appConfig = nullptr;
    return plm->initInstSimulator() >= 0;
}

char* newVersionText(const char* version)
{
    const std::size_t size = std::strlen(version) + 1;
    auto* text = static_cast<char*>(std::malloc(size));
    if (text != nullptr) {
        std::memcpy(text, version, size);
    }
    return text;
}

}  // namespace

extern "C" {

const char* sgi_init(const char* scenarioRoot, const char* configurationFile)
{
    bool success = false;
    try {
        // A session still open is closed first.
        closeSession();
        success = openSession(textOf(scenarioRoot), textOf(configurationFile));
    } catch (const std::exception& exception) {
        reportException(exception.what());
    } catch (...) {
        reportException("Unknown exception");
    }
    return buildAnswer(success);
}

const char* sgi_executeTimeline(void)
{
    bool success = false;
    try {
        if (!sessionIsOpen()) {
            return answerNoSession();
        }
        // The timeline is loaded and run once per session.
        if (plm->isTimelineExecuted()) {
            success = plm->executeInstTimeline() >= 0;
        } else {
            success = plm->loadInstrumentTimelines("", "") >= 0 && plm->executeInstTimeline() >= 0;
        }
    } catch (const std::exception& exception) {
        reportException(exception.what());
    } catch (...) {
        reportException("Unknown exception");
    }
    return buildAnswer(success);
}

// Files that cannot be opened receive nothing and are named in the log; the answer is success
// all the same.
const char* sgi_writeOutputTimeline(const char* jsonFilePath, const char* textFilePath)
{
    bool success = false;
    try {
        if (!sessionIsOpen()) {
            return answerNoSession();
        }
        std::ofstream jsonStream;
        std::ofstream textStream;
        openOutputFile(jsonStream, textOf(jsonFilePath));
        openOutputFile(textStream, textOf(textFilePath));
        plm->exportJsonTimeline(jsonStream, textStream);
        success = true;
    } catch (const std::exception& exception) {
        reportException(exception.what());
    } catch (...) {
        reportException("Unknown exception");
    }
    return buildAnswer(success);
}

int sgi_writeJsonLog(const char* filePath)
{
    try {
        if (logger != nullptr) {
            logger->writeJsonOutput(textOf(filePath));
        }
    } catch (const std::exception& exception) {
        reportException(exception.what());
    } catch (...) {
        reportException("Unknown exception");
    }
    return 0;
}

int sgi_close(void)
{
    try {
        closeSession();
    } catch (...) {
        // Nothing is left to report to.
    }
    return 0;
}

char* sgi_getAppVersion(void)
{
    return newVersionText("1.x.x");
}

char* sgi_getInterfaceVersion(void)
{
    return newVersionText("1.0.0");
}
}
