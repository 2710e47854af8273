#include "SessionExports.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <list>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "AppConfiguration.h"
#include "JsonTextWriter.h"
#include "OutputTextFile.h"
#include "PlanManagerEngineEx.h"
#include "QUORAbortedCall.h"
#include "ReportHandler.h"
#include "ReportHelper.h"
#include "SessionProcess.h"
#include "ThreadData.h"

namespace {

// The open session: its log, its orchestrator and, until the orchestrator takes it, the
// session configuration. All null when no session is open.
ReportHandler* logger = nullptr;
PlanManagerEngineEx* plm = nullptr;
AppConfiguration* appConfig = nullptr;

// The answer given when no memory is left to build one, or to log why the call failed: the
// messages collected since the last answer stay for the next one.
const char OUT_OF_MEMORY_ANSWER[] =
    "{\"isSuccessfull\":false,\"log\":[{\"module\":\"SKIFF\",\"severity\":\"ERROR\",\"text\":\"Out of memory\","
    "\"time\":\"\"}]}";

// The answer of a call in another process than the open session's (SessionProcess.h), which touches
// nothing of the session (it frees, writes and locks nothing): a fixed text, as it allocates nothing.
const char ANOTHER_PROCESS_ANSWER[] =
    "{\"isSuccessfull\":false,\"log\":[{\"module\":\"SKIFF\",\"severity\":\"ERROR\",\"text\":\""
    SESSION_IN_ANOTHER_PROCESS "\",\"time\":\"\"}]}";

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

// The answer with the messages that the log collected since the last answer; they leave the log
// once the answer holds them.
const char* buildAnswer(bool success, ReportHandler* log) noexcept
{
    try {
        JsonTextWriter answer(-1);
        answer.beginObject();
        answer.key("isSuccessfull");
        answer.value(success);
        answer.key("log");
        if (log != nullptr) {
            log->writeCollected(answer);
        } else {
            answer.beginArray();
            answer.endArray();
        }
        answer.endObject();
        answers().push_back(answer.text());
        if (log != nullptr) {
            log->clearCollected();
        }
        return answers().back().c_str();
    } catch (...) {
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

// Logs an exception that reached the boundary as an ERROR of the orchestrator's module; false
// when it cannot be logged (no log, or no memory left for the message).
bool reportException(const char* text) noexcept
{
    if (logger == nullptr) {
        return false;
    }
    try {
        BoundaryLog("SKIFF", logger).logMessage(MessageInstance::SEVERITY_ERROR, text);
        return true;
    } catch (...) {
        return false;
    }
}

// Logs the exception being handled; called from a catch handler.
bool reportCurrentException() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return reportException(QUOR_OUT_OF_MEMORY);
    } catch (const std::exception& exception) {
        return reportException(exception.what());
    } catch (...) {
        return reportException("Unknown exception");
    }
}

// Runs a call of the host and answers it: failure when the call fails or throws, the fixed
// failure when the exception cannot be logged. Nothing escapes to the host.
template <typename Call>
const char* answerCall(Call call) noexcept
{
    bool success = false;
    bool reported = true;
    try {
        success = call();
    } catch (...) {
        reported = reportCurrentException();
    }
    return reported ? buildAnswer(success, logger) : OUT_OF_MEMORY_ANSWER;
}

// Logs a failed write to the runtime error file of the session's engine, if any.
void reportRuntimeErrorFile()
{
    if (plm != nullptr && plm->getInstSimulator() != nullptr) {
        plm->getInstSimulator()->reportRuntimeErrorFile();
    }
}

// A call that drives the engine: an exception that reaches the boundary may have stopped it in
// the middle of an engine call, so the engine is released as after an abort of the engine core.
// The engine prints on the runtime error file during the call: messages that could not be
// written there are reported in the call's answer.
template <typename Call>
const char* answerEngineCall(Call call) noexcept
{
    return answerCall([&] {
        bool success = false;
        try {
            success = call();
        } catch (...) {
            if (plm != nullptr && plm->getInstSimulator() != nullptr) {
                plm->getInstSimulator()->releaseAfterAbort();
            }
            try {
                reportRuntimeErrorFile();
            } catch (...) {
                // The exception of the call is the one reported.
            }
            throw;
        }
        reportRuntimeErrorFile();
        return success;
    });
}

// A session that can run: the orchestrator holds a configuration and a simulator.
bool sessionIsOpen()
{
    return logger != nullptr && plm != nullptr && plm->getAppConfiguration() != nullptr &&
           plm->getInstSimulator() != nullptr;
}

// Failure with "No open session", through the session log when there is one.
const char* answerNoSession() noexcept
{
    try {
        std::unique_ptr<ReportHandler> temporaryLog;
        ReportHandler* log = logger;
        if (log == nullptr) {
            temporaryLog = std::make_unique<ReportHandler>(0);
            log = temporaryLog.get();
        }
        BoundaryLog("SKIFF", log).logMessage(MessageInstance::SEVERITY_ERROR, "No open session");
        return buildAnswer(false, log);
    } catch (...) {
        return OUT_OF_MEMORY_ANSWER;
    }
}

// Opens the file for writing, truncated; one that cannot be opened is reported with the reason,
// one that cannot be opened for want of memory fails the call.
void openOutputFile(OutputTextFile& file, const std::string& path)
{
    if (!file.open(path)) {
        BoundaryLog("SKIFF", logger)
            .logMessage(MessageInstance::SEVERITY_ERROR, "Cannot open output file: " + path + ": " + file.failure());
    }
}

// Writes the text to a file that was opened and closes it; one that could not be written whole is
// removed, as the session log is (a device stays), and reported with the reason.
void writeOutputFile(OutputTextFile& file, const std::string& path, const std::string& text)
{
    if (!file.isOpen()) {
        return;
    }
    file.write(text);
    if (!file.close()) {
        BoundaryLog("SKIFF", logger)
            .logMessage(MessageInstance::SEVERITY_ERROR, "Cannot write output file: " + path + ": " + file.failure());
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
    if (refusedInAnotherProcess("sgi_init")) {
        return ANOTHER_PROCESS_ANSWER;
    }
    // The session's calls may throw, which needs the C++ runtime's data of this thread.
    if (!prepareThreadData()) {
        return OUT_OF_MEMORY_ANSWER;
    }
    return answerEngineCall([&] {
        openSessionProcess();
        // A session still open is closed first.
        closeSession();
        return openSession(textOf(scenarioRoot), textOf(configurationFile));
    });
}

const char* sgi_executeTimeline(void)
{
    if (refusedInAnotherProcess("sgi_executeTimeline")) {
        return ANOTHER_PROCESS_ANSWER;
    }
    if (!sessionIsOpen()) {
        return answerNoSession();
    }
    return answerEngineCall([] {
        // The timeline is loaded and run once per session.
        if (plm->isTimelineExecuted()) {
            return plm->executeInstTimeline() >= 0;
        }
        return plm->loadInstrumentTimelines("", "") >= 0 && plm->executeInstTimeline() >= 0;
    });
}

// Files that cannot be opened receive nothing, and files that cannot be written whole are removed
// (a file is written in place, truncated at its opening, so no earlier file is left to keep): both
// are named in the log; the answer is success all the same. A call that fails for want of memory
// removes the files it opened.
const char* sgi_writeOutputTimeline(const char* jsonFilePath, const char* textFilePath)
{
    if (refusedInAnotherProcess("sgi_writeOutputTimeline")) {
        return ANOTHER_PROCESS_ANSWER;
    }
    if (!sessionIsOpen()) {
        return answerNoSession();
    }
    return answerCall([&] {
        const std::string jsonPath = textOf(jsonFilePath);
        const std::string textPath = textOf(textFilePath);
        OutputTextFile jsonFile;
        OutputTextFile textFile;
        openOutputFile(jsonFile, jsonPath);
        openOutputFile(textFile, textPath);
        // The texts are made whole before they are written, so that each file's writes and their
        // failures are its own. Memory that runs out for them fails the call.
        std::ostringstream jsonText;
        std::ostringstream textText;
        jsonText.exceptions(std::ios::badbit);
        textText.exceptions(std::ios::badbit);
        plm->exportJsonTimeline(jsonText, textText);
        writeOutputFile(jsonFile, jsonPath, jsonText.str());
        writeOutputFile(textFile, textPath, textText.str());
        return true;
    });
}

int sgi_writeJsonLog(const char* filePath)
{
    if (refusedInAnotherProcess("sgi_writeJsonLog")) {
        return -1;
    }
    try {
        if (logger != nullptr) {
            logger->writeJsonOutput(textOf(filePath));
        }
    } catch (...) {
        reportCurrentException();
    }
    return 0;
}

int sgi_close(void)
{
    if (refusedInAnotherProcess("sgi_close")) {
        return -1;
    }
    try {
        closeSession();
    } catch (...) {
        // Nothing is left to report to.
    }
    closeSessionProcess();
    return 0;
}

char* sgi_getAppVersion(void)
{
    if (refusedInAnotherProcess("sgi_getAppVersion")) {
        return nullptr;
    }
    return newVersionText("1.x.x");
}

char* sgi_getInterfaceVersion(void)
{
    if (refusedInAnotherProcess("sgi_getInterfaceVersion")) {
        return nullptr;
    }
    return newVersionText("1.0.0");
}
}
