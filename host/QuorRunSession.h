// One session of quor-run, phase by phase, through the library's exported functions: what each
// call writes is followed while it runs (CallFollower), so that each message is printed once and
// kept (SessionRecord) as the library writes it; the phase line follows the call. A phase runs
// only when the one before it answered success. The record is the caller's, which prints its
// summary line also when quor-run runs out of memory during the session.
#ifndef QUOR_RUN_SESSION_H
#define QUOR_RUN_SESSION_H

#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "CallFollower.h"
#include "CallOutputReader.h"
#include "Interruption.h"
#include "LibraryOutput.h"
#include "OutputTextFile.h"
#include "QUORSessionFiles.h"
#include "QuorRunArguments.h"
#include "RunFiles.h"
#include "SessionExports.h"
#include "SessionFileList.h"
#include "SessionRecord.h"

namespace quorrun {

class QuorRunSession {
public:
    // The endings of the summary line of a run that has no report files to name: the look after
    // the run found none, or could not tell.
    static constexpr const char* NO_REPORT_FILES = "no report files";
    static constexpr const char* REPORT_FILES_UNKNOWN = "report files unknown";

    QuorRunSession(const QuorRunArguments& arguments, const SessionFileList& session, const RunFiles& files,
                   SessionRecord& record)
        : arguments_(arguments),
          files_(files),
          record_(record),
          jsonPath_((arguments.outputDirectory / QuorRunArguments::SEGMENT_TIMELINE_JSON).string()),
          textPath_((arguments.outputDirectory / QuorRunArguments::SEGMENT_TIMELINE_TEXT).string()),
          logPath_((arguments.outputDirectory / QuorRunArguments::SESSION_LOG).string()),
          runtimeErrorFilePath_(session.runtimeErrorFile ? session.runtimeErrorFile->string() : "")
    {
        LibraryOutput::takeLibraryStreams();
    }

    ~QuorRunSession() { Interruption::keepReportFiles(); }

    QuorRunSession(const QuorRunSession&) = delete;
    QuorRunSession& operator=(const QuorRunSession&) = delete;

    // Runs the session and prints its messages, its phase lines and the files written; the
    // summary line is left to the caller.
    void run()
    {
        const std::string& root = arguments_.scenarioRoot;
        const std::string& sessionFile = arguments_.sessionFile;

        Interruption::setReportFiles([this](RunStage stage) { return interruptedReportFiles(stage); });
        const PhaseOutcome init =
            callPhase([&] { return CallAnswer::read(sgi_init(root.c_str(), sessionFile.c_str())); });
        printPhase(1, "init", phaseOutcomeText(init));
        const bool started = init != PhaseOutcome::failed;
        const PhaseOutcome execution = started ? callPhase([this] { return runTimeline(); }) : PhaseOutcome::failed;
        if (!started) {
            Interruption::endRun();
        }
        // The report files are found before the phase line says how the run went.
        locateReportFiles();
        printPhase(2, "execute timeline", started ? phaseOutcomeText(execution) : "skipped");
        printPhase(3, "write output timeline", runSucceeded_ ? phaseOutcomeText(writeOutputTimeline()) : "skipped");
        bool logWritten = writeSessionLog();
        printPhase(4, "write log", logWritten ? "ok" : "failed");
        const std::size_t messagesBeforeClose = record_.messageCount();
        callLibrary([] {
            sgi_close();
            return CallAnswer();
        });
        // Messages that the library's release still wrote belong in the session log as well.
        if (logWritten && record_.messageCount() != messagesBeforeClose) {
            logWritten = writeSessionLog();
        }
        printPhase(5, "close", "ok");
        printWritten(logWritten);
    }

    // The end of the summary line: where the report files of this run are, if it wrote any.
    std::string reportFilesText() const
    {
        if (reportFiles_) {
            return "report files in " + reportFiles_->folder.string();
        }
        return reportFilesKnown_ ? NO_REPORT_FILES : REPORT_FILES_UNKNOWN;
    }

private:
    static const int PHASES = 5;

    static void printPhase(int phase, const char* name, const char* outcome)
    {
        const std::string counter = "[" + std::to_string(phase) + "/" + std::to_string(PHASES) + "] ";
        Interruption::printLine(counter + name + ": " + outcome);
    }

    // The report files as an interruption in the stage names them: in the folder that quor-run
    // found after the run, or before it has looked, the folder of those written so far or, during
    // the run, the one that the session file names; complete once a run that succeeded returned.
    std::string interruptedReportFiles(RunStage stage) const
    {
        const FileIdentity runtimeErrorFile = LibraryOutput::runtimeErrorFile().libraryFile();
        std::optional<ReportFiles> written = reportFilesKnown_ ? reportFiles_ : files_.locate(runtimeErrorFile);
        if (!written && stage == RunStage::simulating && files_.reportFolder()) {
            written = ReportFiles{RunFiles::shownFolder(*files_.reportFolder())};
        }
        if (!written && stage == RunStage::finishing) {
            return "";
        }
        const std::string state = stage == RunStage::finishing && runSucceeded_ ? " are complete" : " are incomplete";
        return written ? "the report files in " + written->folder.string() + state : "the report files" + state;
    }

    // After the run: where its report files went. When a folder could not be read (before the
    // run or now) or memory ran out, they are unknown, with one line on standard error that says
    // why, counted as an error of quor-run.
    void locateReportFiles()
    {
        try {
            std::string unreadLine;
            const FileIdentity runtimeErrorFile = LibraryOutput::runtimeErrorFile().libraryFile();
            const std::optional<ReportFiles> found = files_.locate(runtimeErrorFile, &unreadLine);
            if (unreadLine.empty()) {
                const Interruption::Hold hold;
                reportFiles_ = found;
                reportFilesKnown_ = true;
            } else {
                Interruption::printErrorLine(unreadLine);
                record_.countHostError();
            }
        } catch (const std::bad_alloc&) {
            CallFollower::noteOutOfMemory(record_);
        }
    }

    // The library writes a file of this name anew; an earlier file (or link) of the name is removed first, so that a
    // regular file there afterwards tells that this run wrote it. Anything else of the name (a folder, a pipe, made
    // since the check before the run) stays, and the writer reports it, as it does for a file that the session read
    // as an input and for any file at the name that an input was read by (an input saved there by rename).
    static void removeEarlierFile(const std::string& path)
    {
        struct stat entry {};
        if (lstat(path.c_str(), &entry) == 0 &&
            (S_ISLNK(entry.st_mode) || (S_ISREG(entry.st_mode) && !QUORFindSessionInputAtOutput(path.c_str())))) {
            unlink(path.c_str());
        }
    }

    // Calls the library with what it writes kept and followed, so that each of its messages is
    // printed and kept as it comes; the last ones after the call. Answers what the call answered.
    template <typename LibraryCall>
    CallAnswer callLibrary(LibraryCall libraryCall)
    {
        CallOutputReader reader(LibraryOutput::take);
        CallFollower::follow(reader, record_);
        CallAnswer answer;
        try {
            answer = libraryCall();
        } catch (...) {
            CallFollower::finish({});
            throw;
        }
        CallFollower::finish(answer.log);
        sayLostMessages(reader);
        return answer;
    }

    // Says once on standard error that the library's messages are missing, for each way that
    // they were lost in the run so far, and counts each as an error: the runtime error file could
    // not be read; it also receives quor-run's own output (quor-run ... | tee <that file>), whose
    // lines there are not taken for messages, and which writes over the library's; or it was
    // emptied while the library wrote it (a tee that opened it late).
    void sayLostMessages(const CallOutputReader& reader)
    {
        const RuntimeErrorFile runtimeErrorFile = LibraryOutput::runtimeErrorFile();
        const int failure = runtimeErrorFile.failure();
        const std::string file = "runtime error file " + runtimeErrorFilePath_;
        const std::string mayBeMissing = "; messages may be missing and the counts short";
        sayOnce(readingLossSaid_, failure != 0,
                "cannot read the " + file + ": " + std::strerror(failure) + "; messages are missing");
        sayOnce(ownOutputSaid_, runtimeErrorFile.receivesOwnOutput(),
                file + ": also receives quor-run's standard output, whose lines there are not taken for messages" +
                    mayBeMissing);
        sayOnce(emptyingSaid_, reader.foundEmptiedPart(), file + ": emptied while the library wrote it" + mayBeMissing);
    }

    void sayOnce(bool& said, bool happened, const std::string& what)
    {
        if (!said && happened) {
            said = true;
            Interruption::printErrorLine("quor-run: " + what);
            record_.countHostError();
        }
    }

    template <typename LibraryCall>
    PhaseOutcome callPhase(LibraryCall libraryCall)
    {
        const SessionRecord::Counts before = record_.counts();
        const CallAnswer answer = callLibrary(libraryCall);
        return record_.phaseOutcome(answer, before);
    }

    // The library's run of the timeline. Once it has returned, the run is over, whatever the printing
    // of its last messages does: its report files are complete when it succeeded.
    CallAnswer runTimeline()
    {
        CallAnswer answer = CallAnswer::read(sgi_executeTimeline());
        runSucceeded_ = answer.readable && answer.success;
        Interruption::endRun();
        Interruption::pauseForTests(Interruption::RUN_RETURNED);
        return answer;
    }

    // Writes the output timeline in place of earlier files, where no interruption cuts it short:
    // a signal that comes meanwhile waits until the library has written both files whole (or
    // removed them).
    PhaseOutcome writeOutputTimeline()
    {
        const Interruption::Hold hold;
        removeEarlierFile(jsonPath_);
        removeEarlierFile(textPath_);
        return callPhase(
            [this] { return CallAnswer::read(sgi_writeOutputTimeline(jsonPath_.c_str(), textPath_.c_str())); });
    }

    // Writes every message of the session, each printed when the library wrote it, in place of an
    // earlier file, from the record in pieces. A file that cannot be written whole is removed, as
    // the library removes its log, and one line on standard error says why; false then. An
    // interruption that comes while the file is written waits for it to be whole or removed.
    bool writeSessionLog()
    {
        std::string problem;
        {
            const Interruption::Hold hold;
            removeEarlierFile(logPath_);
            OutputTextFile file;
            if (file.open(logPath_)) {
                Interruption::pauseForTests(Interruption::OPENED_SESSION_LOG);
                record_.writeLogFile([&file](const std::string& piece) { file.write(piece); });
                file.close();
            }
            problem = file.failure();
        }
        if (problem.empty()) {
            return true;
        }
        Interruption::printErrorLine("quor-run: cannot write the session log " + logPath_ + ": " + problem);
        record_.countHostError();
        return false;
    }

    // The files that this run wrote whole: those of the library that are regular files after
    // their call, the session log when it was written, and the report files; after a run that
    // failed, the report files that it created or rewrote, as incomplete.
    void printWritten(bool logWritten) const
    {
        std::vector<std::string> written;
        for (const std::string& path : {jsonPath_, textPath_}) {
            const bool file = FileIdentity::ofPath(path, false).isRegularFile();
            if (runSucceeded_ && file && !record_.outputFileNotWrittenWhole(path)) {
                written.push_back(path);
            }
        }
        if (logWritten) {
            written.push_back(logPath_);
        }
        const int cutReportFiles = reportFiles_ && runSucceeded_ ? reportFilesCutIn(reportFiles_->folder) : 0;
        const int reportFiles = reportFiles_ ? reportFiles_->count - cutReportFiles : 0;
        if (reportFiles > 0) {
            const std::string count = countedText(reportFiles, "report file", "report files");
            written.push_back(count + (runSucceeded_ ? "" : " (incomplete)") + " in " + reportFiles_->folder.string());
        }
        Interruption::printLine(written.empty() ? "written: nothing" : "written:");
        for (const std::string& path : written) {
            Interruption::printLine("  " + path);
        }
    }

    // How many of the report files that the library could not write whole are still in the folder
    // (the library removes such a file; one that it could not remove is not counted as written).
    int reportFilesCutIn(const std::filesystem::path& folder) const
    {
        int count = 0;
        for (const std::filesystem::path path : record_.reportFilesNotWrittenWhole()) {
            const bool inTheFolder = FileIdentity::ofPath(path.parent_path()) == FileIdentity::ofPath(folder);
            count += FileIdentity::ofPath(path).exists() && inTheFolder;
        }
        return count;
    }

    QuorRunArguments arguments_;
    const RunFiles& files_;
    SessionRecord& record_;
    // The output files.
    const std::string jsonPath_;
    const std::string textPath_;
    const std::string logPath_;
    const std::string runtimeErrorFilePath_;
    // Whether the loss of the library's messages was said, by the way they were lost.
    bool readingLossSaid_ = false;
    bool ownOutputSaid_ = false;
    bool emptyingSaid_ = false;
    // Whether the library's run of the timeline answered success: its report files are complete.
    // Written by the main thread, read by the thread that ends quor-run on a signal.
    std::atomic<bool> runSucceeded_{false};
    // Where the run wrote its report files, once it has run, and whether quor-run could tell.
    std::optional<ReportFiles> reportFiles_;
    bool reportFilesKnown_ = false;
};

}  // namespace quorrun

#endif
