// One session of quor-run, phase by phase, through the library's exported functions: each call
// runs with its output captured (OutputCapture) and read while it runs, so that each message is
// printed once and kept (SessionRecord) as the library writes it (CallWatcher); the phase line
// follows the call. A phase runs only when the one before it answered success. The record of the
// session is the caller's, which prints its summary line also when quor-run runs out of memory
// during the session.
#ifndef QUOR_RUN_SESSION_H
#define QUOR_RUN_SESSION_H

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "CallAnswer.h"
#include "CallOutputReader.h"
#include "CallWatcher.h"
#include "CountedText.h"
#include "InterruptNotice.h"
#include "OutputCapture.h"
#include "OutputTextFile.h"
#include "QuorRunArguments.h"
#include "ReportFolderLocator.h"
#include "RuntimeErrorFile.h"
#include "SessionExports.h"
#include "SessionFilePaths.h"
#include "SessionRecord.h"

namespace quorrun {

class QuorRunSession {
public:
    // The runtime error file is open for reading on the descriptor (-1: none to read), taken
    // before the run (see RunFileLocks).
    QuorRunSession(const QuorRunArguments& arguments, const SessionFilePaths& outputs, SessionRecord& record,
                   int runtimeErrorFile)
        : arguments_(arguments),
          outputs_(outputs),
          record_(record),
          runtimeErrorFile_(outputs.runtimeErrorFile ? outputs.runtimeErrorFile->string() : "", runtimeErrorFile),
          reportFolderLocator_(outputs)
    {
    }

    ~QuorRunSession() { CallWatcher::setReportFolder(nullptr); }

    QuorRunSession(const QuorRunSession&) = delete;
    QuorRunSession& operator=(const QuorRunSession&) = delete;

    // Runs the session and prints its messages, its phase lines and the files written; the
    // summary line is left to the caller.
    void run()
    {
        const std::string jsonPath = outputPath(QuorRunArguments::SEGMENT_TIMELINE_JSON);
        const std::string textPath = outputPath(QuorRunArguments::SEGMENT_TIMELINE_TEXT);
        const std::string logPath = outputPath(QuorRunArguments::SESSION_LOG);
        const std::string& root = arguments_.scenarioRoot;
        const std::string& sessionFile = arguments_.sessionFile;

        CallWatcher::setReportFolder([this](RunStage stage) { return interruptedReportFolder(stage); });
        const bool started =
            runPhase(1, "init", [&] { return CallAnswer::read(sgi_init(root.c_str(), sessionFile.c_str())); });
        const PhaseOutcome execution = started ? callPhase(runTimeline) : PhaseOutcome::failed;
        if (!started) {
            CallWatcher::endRun(false);
        }
        // The report files are found before the phase line says how the run went.
        CallWatcher::pauseForTests(CallWatcher::RUN_RETURNED);
        reportFiles_ = reportFolderLocator_.locateAfterRun(record_);
        CallWatcher::keepReportFolder(folderText(reportFiles_));
        printPhase(2, "execute timeline", started ? phaseOutcomeText(execution) : "skipped");
        const bool executed = execution != PhaseOutcome::failed;
        std::vector<std::string> libraryFiles;
        if (executed) {
            libraryFiles = {jsonPath, textPath};
            printPhase(3, "write output timeline", phaseOutcomeText(writeOutputTimeline(jsonPath, textPath)));
        } else {
            printPhase(3, "write output timeline", "skipped");
        }
        bool logWritten = writeSessionLog(logPath);
        printPhase(4, "write log", logWritten ? "ok" : "failed");
        const std::size_t messagesBeforeClose = record_.messageCount();
        callLibrary([] {
            sgi_close();
            return CallAnswer();
        });
        // Messages that the library's release still wrote belong in the session log as well.
        if (logWritten && record_.messageCount() != messagesBeforeClose) {
            logWritten = writeSessionLog(logPath);
        }
        printPhase(5, "close", "ok");
        printWritten(libraryFiles, logWritten ? logPath : "", executed);
    }

    // The end of the summary line: where the report files of this run are, if it wrote any.
    std::string reportFilesText() const
    {
        return reportFiles_ ? "report files in " + folderText(reportFiles_) : reportFolderLocator_.noReportFilesText();
    }

private:
    static const int PHASES = 5;

    static void printPhase(int phase, const char* name, const char* outcome)
    {
        const std::string counter = "[" + std::to_string(phase) + "/" + std::to_string(PHASES) + "] ";
        CallWatcher::printLine(counter + name + ": " + outcome);
    }

    // The report folder that an interruption names before quor-run has looked for the report
    // files after the run: the folder of the report files written so far; during the run, without
    // such files, the one that the session file names.
    std::string interruptedReportFolder(RunStage stage) const
    {
        const std::optional<ReportFiles> reportFiles = reportFolderLocator_.locate();
        const bool named = stage == RunStage::simulating && !reportFiles && outputs_.reportFolder;
        return named ? outputs_.reportFolder->string() : folderText(reportFiles);
    }

    static std::string folderText(const std::optional<ReportFiles>& reportFiles)
    {
        return reportFiles ? reportFiles->folder.string() : std::string();
    }

    std::string outputPath(const char* name) const { return (arguments_.outputDirectory / name).string(); }

    // The library writes a file of this name anew; an earlier file (or link) of the name is
    // removed first, so that a regular file there afterwards tells that this run wrote it.
    // Anything else of the name (a folder, a pipe, made since the check before the run) stays,
    // and the writer reports it.
    static void removeEarlierFile(const std::string& path)
    {
        std::error_code ignored;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, ignored);
        if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status)) {
            std::filesystem::remove(path, ignored);
        }
    }

    // Calls the library with its output captured and followed, so that each of its messages is
    // printed and kept as it comes; the last ones after the call. Answers what the call answered.
    template <typename LibraryCall>
    CallAnswer callLibrary(LibraryCall libraryCall)
    {
        const OutputCapture::TakeRuntimeLines takeRuntimeLines = [this](std::size_t capturePosition) {
            return runtimeErrorFile_.takeLines(capturePosition);
        };
        CallOutputReader reader(
            [&takeRuntimeLines](std::size_t offset) { return OutputCapture::takeWrites(offset, takeRuntimeLines); });
        OutputCapture::begin([this](std::size_t capturePosition) { runtimeErrorFile_.noteWrite(capturePosition); });
        CallWatcher::follow(reader, record_);
        CallAnswer answer;
        try {
            answer = libraryCall();
        } catch (...) {
            OutputCapture::end();
            CallWatcher::finish({});
            throw;
        }
        OutputCapture::end();
        CallWatcher::finish(answer.log);
        sayLostOutput();
        return answer;
    }

    // Says once on standard error that the library's messages are missing, for each way that
    // they were lost in the run so far (its output that the capture could not take, the runtime
    // error file that could not be read), and counts each as an error.
    void sayLostOutput()
    {
        sayLostOnce(captureLossSaid_, OutputCapture::failure(),
                    "cannot keep what the library printed in the temporary folder " + OutputCapture::temporaryFolder());
        sayLostOnce(readingLossSaid_, runtimeErrorFile_.failure(),
                    "cannot read the runtime error file " + runtimeErrorFile_.path());
    }

    void sayLostOnce(bool& said, int error, const std::string& what)
    {
        if (!said && error != 0) {
            said = true;
            CallWatcher::printErrorLine("quor-run: " + what + ": " + std::strerror(error) + "; messages are missing");
            record_.countHostError();
        }
    }

    // One phase that answers, with its phase line; true when it succeeded.
    template <typename LibraryCall>
    bool runPhase(int phase, const char* name, LibraryCall libraryCall)
    {
        const PhaseOutcome outcome = callPhase(libraryCall);
        printPhase(phase, name, phaseOutcomeText(outcome));
        return outcome != PhaseOutcome::failed;
    }

    template <typename LibraryCall>
    PhaseOutcome callPhase(LibraryCall libraryCall)
    {
        const SessionRecord::Counts before = record_.counts();
        const CallAnswer answer = callLibrary(libraryCall);
        return record_.phaseOutcome(answer, before);
    }

    // The library's run of the timeline. Once it has returned, the run is over: its report files
    // are complete when it succeeded.
    static CallAnswer runTimeline()
    {
        CallAnswer answer = CallAnswer::read(sgi_executeTimeline());
        CallWatcher::endRun(answer.readable && answer.success);
        return answer;
    }

    // Writes the output timeline in place of earlier files, where no interruption cuts it short:
    // a signal that comes meanwhile waits until the library has written both files whole (or
    // removed them).
    PhaseOutcome writeOutputTimeline(const std::string& jsonPath, const std::string& textPath)
    {
        PhaseOutcome outcome = PhaseOutcome::failed;
        CallWatcher::changeFilesUninterrupted([&] {
            removeEarlierFile(jsonPath);
            removeEarlierFile(textPath);
            outcome = callPhase(
                [&] { return CallAnswer::read(sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str())); });
        });
        return outcome;
    }

    // Writes every message of the session, each printed when the library wrote it, in place of an
    // earlier file, from the record in pieces. A file that cannot be written whole is removed, as
    // the library removes its log, and one line on standard error says why; false then. An
    // interruption that comes while the file is written waits for it to be whole or removed.
    bool writeSessionLog(const std::string& logPath)
    {
        std::string problem;
        CallWatcher::changeFilesUninterrupted([&] {
            removeEarlierFile(logPath);
            OutputTextFile file;
            if (file.open(logPath)) {
                CallWatcher::pauseForTests(CallWatcher::OPENED_SESSION_LOG);
                record_.writeLogFile([&file](const std::string& piece) { file.write(piece); });
                file.close();
            }
            problem = file.failure();
        });
        if (problem.empty()) {
            return true;
        }
        CallWatcher::printErrorLine("quor-run: cannot write the session log " + logPath + ": " + problem);
        record_.countHostError();
        return false;
    }

    // The files that this run wrote whole: those of the library that are regular files after
    // their call, the session log when it was written, and the report files; after a run that
    // failed, the report files that it created or rewrote, as incomplete.
    void printWritten(const std::vector<std::string>& libraryFiles, const std::string& logPath,
                      bool reportFilesComplete) const
    {
        std::vector<std::string> written;
        for (const std::string& path : libraryFiles) {
            std::error_code ignored;
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored)) &&
                !record_.outputFileNotWrittenWhole(path)) {
                written.push_back(path);
            }
        }
        if (!logPath.empty()) {
            written.push_back(logPath);
        }
        const int cutReportFiles = reportFiles_ && reportFilesComplete ? reportFilesCutIn(reportFiles_->folder) : 0;
        const int reportFiles = reportFiles_ ? reportFiles_->count - cutReportFiles : 0;
        if (reportFiles > 0) {
            const std::string count = countedText(reportFiles, "report file", "report files");
            written.push_back(count + (reportFilesComplete ? "" : " (incomplete)") + " in " + folderText(reportFiles_));
        }
        CallWatcher::printLine(written.empty() ? "written: nothing" : "written:");
        for (const std::string& path : written) {
            CallWatcher::printLine("  " + path);
        }
    }

    // How many of the report files that the library could not write whole are still in the folder
    // (the library removes such a file; one that it could not remove is not counted as written).
    int reportFilesCutIn(const std::filesystem::path& folder) const
    {
        int count = 0;
        for (const std::string& path : record_.reportFilesNotWrittenWhole()) {
            std::error_code ignored;
            count += std::filesystem::exists(path, ignored) &&
                             std::filesystem::equivalent(std::filesystem::path(path).parent_path(), folder, ignored)
                         ? 1
                         : 0;
        }
        return count;
    }

    QuorRunArguments arguments_;
    SessionFilePaths outputs_;
    SessionRecord& record_;
    RuntimeErrorFile runtimeErrorFile_;
    // Whether the loss of the library's output was said, by the way it was lost.
    bool captureLossSaid_ = false;
    bool readingLossSaid_ = false;
    ReportFolderLocator reportFolderLocator_;
    // Where the run wrote its report files, once it has run.
    std::optional<ReportFiles> reportFiles_;
};

}  // namespace quorrun

#endif
