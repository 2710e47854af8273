// One session of quor-run, phase by phase, through the library's exported functions: each call
// runs with its output captured (OutputCapture), and after it quor-run prints the call's
// messages once (SessionRecord), then the phase line. A phase runs only when the one before it
// answered success.
#ifndef QUOR_RUN_SESSION_H
#define QUOR_RUN_SESSION_H

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "InterruptNotice.h"
#include "OutputCapture.h"
#include "QuorRunArguments.h"
#include "ReportFolderSnapshot.h"
#include "RuntimeErrorFile.h"
#include "SessionExports.h"
#include "SessionFileOutputs.h"
#include "SessionMessage.h"
#include "SessionRecord.h"

namespace quorrun {

// Writes one line at once, so that a reader of a pipe or a file sees it while the run goes on.
inline void printQuorRunLine(const std::string& line)
{
    std::cout << line << std::endl;
}

class QuorRunSession {
public:
    QuorRunSession(const QuorRunArguments& arguments, const SessionFileOutputs& outputs)
        : arguments_(arguments),
          outputs_(outputs),
          runtimeErrorFile_(outputs.runtimeErrorFile),
          reportFolderBefore_(outputs.reportFolder, outputs.runtimeErrorFile)
    {
    }

    // Runs the session and prints its messages, its phase lines and the files written; the
    // summary line is left to the caller.
    void run()
    {
        const std::string jsonPath = outputPath("segment_timeline.json");
        const std::string textPath = outputPath("segment_timeline.txt");
        const std::string logPath = outputPath("session_log.json");
        const std::string& root = arguments_.scenarioRoot;
        const std::string& sessionFile = arguments_.sessionFile;

        const bool started =
            runPhase(1, "init", [&] { return answerOf(sgi_init(root.c_str(), sessionFile.c_str())); });
        const bool executed =
            started && runPhase(2, "execute timeline", [] { return answerOf(sgi_executeTimeline()); });
        if (!started) {
            printPhase(2, "execute timeline", "skipped");
        }
        std::vector<std::string> libraryFiles;
        if (executed) {
            libraryFiles = {jsonPath, textPath};
            removeEarlierFile(jsonPath);
            removeEarlierFile(textPath);
            runPhase(3, "write output timeline",
                     [&] { return answerOf(sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str())); });
        } else {
            printPhase(3, "write output timeline", "skipped");
        }
        const bool logWritten = writeSessionLog(logPath);
        printPhase(4, "write log", logWritten ? "ok" : "failed");
        const std::size_t messagesBeforeClose = record_.messageCount();
        callLibrary([] {
            sgi_close();
            return nlohmann::json();
        });
        // Messages that the library's release still wrote belong in the session log as well.
        if (logWritten && record_.messageCount() != messagesBeforeClose && !record_.writeLogFile(logPath)) {
            reportSessionLogFailure(logPath);
        }
        printPhase(5, "close", "ok");
        printWritten(libraryFiles, logWritten ? logPath : "");
    }

    const SessionRecord& record() const { return record_; }

    // The end of the summary line: where the report files of this run are, if it wrote any.
    std::string reportFilesText() const
    {
        return outputs_.reportFolder && reportFolderBefore_.reportFilesWritten()
                   ? "report files in " + outputs_.reportFolder->string()
                   : "no report files";
    }

private:
    static const int PHASES = 5;

    static nlohmann::json answerOf(const char* answerText)
    {
        return nlohmann::json::parse(answerText != nullptr ? answerText : "", nullptr, false);
    }

    static void printPhase(int phase, const char* name, const char* outcome)
    {
        printQuorRunLine("[" + std::to_string(phase) + "/" + std::to_string(PHASES) + "] " + name + ": " + outcome);
    }

    std::string outputPath(const char* name) const { return (arguments_.outputDirectory / name).string(); }

    // The library writes a file of this name anew; removed first, its existence afterwards
    // tells that this run wrote it.
    static void removeEarlierFile(const std::string& path)
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    // Calls the library with its output captured; then prints the messages of the call, with
    // SIGINT and SIGTERM held so that they are printed whole. Answers what the call answered.
    template <typename LibraryCall>
    nlohmann::json callLibrary(LibraryCall libraryCall)
    {
        OutputCapture::begin();
        const nlohmann::json answer = libraryCall();
        holdInterrupts();
        const std::string printed = OutputCapture::end();
        const nlohmann::json log = answer.is_object() ? answer.value("log", nlohmann::json::array())
                                                      : nlohmann::json::array();
        for (const SessionMessage& message : record_.takeCall(log, printed, runtimeErrorFile_.takeNewLines())) {
            printQuorRunLine(message.printedLine());
        }
        releaseInterrupts();
        return answer;
    }

    // One phase that answers; true when it succeeded.
    template <typename LibraryCall>
    bool runPhase(int phase, const char* name, LibraryCall libraryCall)
    {
        const int errorsBefore = record_.errors();
        const nlohmann::json answer = callLibrary(libraryCall);
        const PhaseOutcome outcome = record_.phaseOutcome(answer, errorsBefore);
        printPhase(phase, name, phaseOutcomeText(outcome));
        return outcome != PhaseOutcome::failed;
    }

    // Takes the messages that no answer handed out, from the library's session log written to
    // the file, then writes every message of the session there.
    bool writeSessionLog(const std::string& logPath)
    {
        bool logRead = false;
        removeEarlierFile(logPath);
        callLibrary([&] {
            sgi_writeJsonLog(logPath.c_str());
            std::ifstream file(logPath);
            const nlohmann::json log = nlohmann::json::parse(file, nullptr, false);
            logRead = log.is_array();
            return nlohmann::json{{"isSuccessfull", logRead}, {"log", logRead ? log : nlohmann::json::array()}};
        });
        if (logRead && record_.writeLogFile(logPath)) {
            return true;
        }
        reportSessionLogFailure(logPath);
        return false;
    }

    void reportSessionLogFailure(const std::string& logPath)
    {
        std::cerr << "quor-run: cannot write the session log " << logPath << std::endl;
        record_.countHostError();
    }

    // The files that this run wrote: those of the library that exist after their call, and the
    // session log when it was written.
    static void printWritten(const std::vector<std::string>& libraryFiles, const std::string& logPath)
    {
        std::vector<std::string> written;
        for (const std::string& path : libraryFiles) {
            std::error_code ignored;
            if (std::filesystem::exists(path, ignored)) {
                written.push_back(path);
            }
        }
        if (!logPath.empty()) {
            written.push_back(logPath);
        }
        printQuorRunLine(written.empty() ? "written: nothing" : "written:");
        for (const std::string& path : written) {
            printQuorRunLine("  " + path);
        }
    }

    QuorRunArguments arguments_;
    SessionFileOutputs outputs_;
    SessionRecord record_;
    RuntimeErrorFile runtimeErrorFile_;
    ReportFolderSnapshot reportFolderBefore_;
};

}  // namespace quorrun

#endif
