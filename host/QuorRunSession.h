// One session of quor-run, phase by phase, through the library's exported functions: the library
// hands over each message of a call as it writes it (LibraryMessages), which is printed once and
// kept (SessionRecord) at once; the phase line follows the call. A phase runs only when the one
// before it answered success. The report files and the output files that the run wrote are those
// that the library answers (sessionOutputFiles). The record is the caller's, which prints its
// summary line also when quor-run runs out of memory during the session.
#ifndef QUOR_RUN_SESSION_H
#define QUOR_RUN_SESSION_H

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Interruption.h"
#include "LibraryMessages.h"
#include "OutputTextFile.h"
#include "QUORFileAccess.h"
#include "QuorRunArguments.h"
#include "RunFiles.h"
#include "RunFolders.h"
#include "SessionExports.h"
#include "SessionFileList.h"
#include "SessionHost.h"
#include "SessionRecord.h"

namespace quorrun {

// The report files of a run as the library answers them: the folder that holds the most of them
// (the first one's when tied) and how many of them are there: all that it made but those that it
// could not write whole (and removed).
struct ReportFiles {
    std::filesystem::path folder;
    int count = 0;
};

// The library's answer of the report files of a run: where they are, none where it wrote none, and
// how many it could not write whole.
struct AnsweredReportFiles {
    std::optional<ReportFiles> folder;
    int notWhole = 0;

    // From the answer of the session's outputs. Memory that runs out throws std::bad_alloc.
    static AnsweredReportFiles of(const std::vector<SessionOutputFile>& outputs)
    {
        AnsweredReportFiles answered;
        std::vector<ReportFiles> folders;
        for (const SessionOutputFile& output : outputs) {
            if (output.role != SessionOutputFile::Role::reportFile) {
                continue;
            }
            if (output.writing == SessionOutputFile::Writing::notWhole) {
                ++answered.notWhole;
                continue;
            }
            const std::filesystem::path folder = RunFolders::folderOf(output.path);
            auto found = std::find_if(folders.begin(), folders.end(),
                                      [&folder](const ReportFiles& known) { return known.folder == folder; });
            if (found == folders.end()) {
                found = folders.insert(folders.end(), ReportFiles{folder});
            }
            ++found->count;
        }
        const auto most = std::max_element(folders.begin(), folders.end(), [](const ReportFiles& one,
                                                                               const ReportFiles& other) {
            return one.count < other.count;
        });
        if (most != folders.end()) {
            answered.folder = *most;
        }
        return answered;
    }
};

class QuorRunSession {
public:
    // The endings of the summary line of a run that has no report files to name: the library
    // answered none, or quor-run could not tell (before the run, or when memory ran out).
    static constexpr const char* NO_REPORT_FILES = "no report files";
    static constexpr const char* REPORT_FILES_UNKNOWN = "report files unknown";

    QuorRunSession(const QuorRunArguments& arguments, const RunFiles& files, RunFolders& folders,
                   SessionRecord& record)
        : arguments_(arguments), files_(files), folders_(folders), record_(record), messages_(record, folders)
    {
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
        // The report files are known before the phase line says how the run went.
        takeReportFiles();
        printPhase(2, "execute timeline", started ? phaseOutcomeText(execution) : "skipped");
        std::vector<const std::string*> outputFiles;
        if (runSucceeded_) {
            printPhase(3, "write output timeline", phaseOutcomeText(writeOutputTimeline()));
            outputFiles = outputFilesWrittenWhole();
        } else {
            printPhase(3, "write output timeline", "skipped");
        }
        bool logWritten = takeOutputDirectory(false) && writeSessionLog();
        printPhase(4, "write log", logWritten ? "ok" : "failed");
        const std::size_t messagesBeforeClose = record_.messageCount();
        callLibrary([] {
            sgi_close();
            return CallAnswer();
        });
        // Messages that the library's release still wrote belong in the session log as well.
        if (logWritten && record_.messageCount() != messagesBeforeClose) {
            logWritten = takeOutputDirectory(false) && writeSessionLog();
        }
        printPhase(5, "close", "ok");
        findReportFolder();
        if (logWritten) {
            outputFiles.push_back(&logPath_);
        }
        takeOutputDirectory(true);
        printWritten(outputFiles);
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

    // The report files as an interruption in the stage names them: after the run, as the library
    // answers them, as the summary has them; during the run, none before the library opened one,
    // then in the folder of the first one, else in the one that the session file names. Their
    // folder where it is now, after the line that says where it went, as the end of the run says
    // it (where the end of the run did not say it yet). Complete once a run that succeeded
    // returned, with every report file written whole. With quor-run's lock held (the answer is safe
    // from any thread).
    ReportFilesNotice interruptedReportFiles(RunStage stage) const
    {
        if (stage == RunStage::simulating && !messages_.reportFileOpened()) {
            return {"", "no report file was written"};
        }
        std::optional<std::filesystem::path> folder;
        int notWhole = reportFilesNotWhole_;
        if (reportFilesKnown_) {
            folder = reportFiles_ ? std::optional(reportFiles_->folder) : std::nullopt;
        } else if (stage == RunStage::finishing) {
            const AnsweredReportFiles answered = AnsweredReportFiles::of(sessionOutputFiles());
            folder = answered.folder ? std::optional(answered.folder->folder) : std::nullopt;
            notWhole = answered.notWhole;
        } else if (messages_.firstReportFile()) {
            folder = RunFolders::folderOf(*messages_.firstReportFile());
        }
        if (!folder && stage == RunStage::simulating && files_.reportFolder()) {
            folder = RunFiles::shownFolder(*files_.reportFolder());
        }
        if (!folder && stage == RunStage::finishing) {
            return {};
        }
        const bool complete = stage == RunStage::finishing && runSucceeded_ && notWhole == 0;
        const std::string state = complete ? " are complete" : " are incomplete";
        std::string line;
        if (folder && !folderFound_) {
            const RunFolders::Where where = folders_.whereNow(*folder);
            line = reportFolderLine(*folder, where);
            if (where.path.empty() && where.whereabouts != RunFolders::Whereabouts::unknown) {
                return {line, ""};
            }
            folder = where.path.empty() ? std::nullopt : std::optional(where.path);
        }
        return {line, (folder ? "the report files in " + folder->string() : "the report files") + state};
    }

    static std::string reportFolderLine(const std::filesystem::path& folder, const RunFolders::Where& where)
    {
        return RunFolders::whereaboutsLine("the report folder " + folder.string(), "its report files", where);
    }

    // The outputs of the session as the library answers them; none when memory ran out for the
    // answer, which is said and counted.
    std::optional<std::vector<SessionOutputFile>> answeredOutputs()
    {
        try {
            return sessionOutputFiles();
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
            return std::nullopt;
        }
    }

    // After the run: the report files that the library answers, with the count of those that it
    // could not write whole; unknown when memory ran out.
    void takeReportFiles()
    {
        const std::optional<std::vector<SessionOutputFile>> outputs = answeredOutputs();
        if (!outputs) {
            return;
        }
        try {
            const AnsweredReportFiles answered = AnsweredReportFiles::of(*outputs);
            const Interruption::Hold hold;
            reportFiles_ = answered.folder;
            reportFilesNotWhole_ = answered.notWhole;
            reportFilesKnown_ = true;
            record_.setReportFilesNotWrittenWhole(answered.notWhole);
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
        }
    }

    // At the end of the run: the report folder where the run's report files are now, with a line
    // on standard error where it is not as named (see RunFolders::whereaboutsLine). Report files
    // that are not found fail the run: none are named where the folder was removed, and they are
    // unknown where quor-run cannot tell where it went. The line and what it says are noted under
    // one hold, so that the notice of a signal says the line only where this did not.
    void findReportFolder()
    {
        if (!reportFiles_) {
            return;
        }
        try {
            const RunFolders::Where where = folders_.whereNow(reportFiles_->folder);
            const std::string line = reportFolderLine(reportFiles_->folder, where);
            if (where.path.empty()) {
                record_.countHostError();
            }
            QuorRunStreams::flushCStreams();
            const Interruption::Hold hold;
            if (!line.empty()) {
                QuorRunStreams::writeError(line + "\n");
            }
            folderFound_ = true;
            reportFilesKnown_ = where.whereabouts != RunFolders::Whereabouts::unknown;
            const int count = reportFiles_->count;
            reportFiles_ = where.path.empty() ? std::nullopt : std::optional(ReportFiles{where.path, count});
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
        }
    }

    // Takes the output directory where it is now for the paths of the output files: as named where
    // it is still there (an ordinary run passes them as given), else where it was moved; none where
    // it is lost (removed, or moved where quor-run cannot tell), which fails the run. A line on
    // standard error says so, once, and at the end of the run where it went. False where it is lost.
    bool takeOutputDirectory(bool atTheEnd)
    {
        const RunFolders::Where where = folders_.whereNow(arguments_.outputDirectory);
        const bool lost = outputDirectoryLost_ || where.path.empty();
        const std::string folder = "the output directory " + arguments_.outputDirectory.string();
        const std::string line = RunFolders::whereaboutsLine(folder, "its files", where);
        if (!outputDirectoryLost_ && !line.empty() && (atTheEnd || lost)) {
            Interruption::printErrorLine(line);
        }
        if (lost && !outputDirectoryLost_) {
            record_.countHostError();
        }
        outputDirectoryLost_ = lost;
        for (auto [path, name] : {std::pair(&jsonPath_, QuorRunArguments::SEGMENT_TIMELINE_JSON),
                                  std::pair(&textPath_, QuorRunArguments::SEGMENT_TIMELINE_TEXT),
                                  std::pair(&logPath_, QuorRunArguments::SESSION_LOG)}) {
            *path = lost ? "" : (where.path / name).string();
        }
        return !lost;
    }

    // The output files of the exported functions that the library answers as written whole, by the
    // members that hold their paths.
    std::vector<const std::string*> outputFilesWrittenWhole()
    {
        std::vector<const std::string*> whole;
        const std::optional<std::vector<SessionOutputFile>> outputs = answeredOutputs();
        for (const std::string* path : {&jsonPath_, &textPath_}) {
            const bool written = outputs && std::any_of(outputs->begin(), outputs->end(), [&](const auto& output) {
                return output.role == SessionOutputFile::Role::outputFile && output.path == *path &&
                       output.writing == SessionOutputFile::Writing::whole;
            });
            if (written) {
                whole.push_back(path);
            }
        }
        return whole;
    }

    // The run replaces an earlier file or link of this name (a link is not written through): it is removed before the
    // library writes the file anew. Anything else of the name (a folder, a pipe, made since the check before the run)
    // stays, and the writer reports it, as it does for a file that the session read as an input and for any file at
    // the name that an input was read by (an input saved there by rename).
    static void removeEarlierFile(const std::string& path)
    {
        struct stat entry {};
        if (lstat(path.c_str(), &entry) == 0 &&
            (S_ISLNK(entry.st_mode) || (S_ISREG(entry.st_mode) && !QUORFindSessionInputAtOutput(path.c_str())))) {
            unlink(path.c_str());
        }
    }

    // Calls the library: each of its messages is printed and kept as the library hands it over,
    // then the entries of the call's answer that it did not hand over. Answers what the call
    // answered.
    template <typename LibraryCall>
    CallAnswer callLibrary(LibraryCall libraryCall)
    {
        Interruption::startCall();
        messages_.startCall();
        const CallAnswer answer = libraryCall();
        messages_.finishCall(answer.log);
        return answer;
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

    // Writes the output timeline in place of earlier files into the output directory where it is
    // now (none where it is lost), where no interruption cuts it short:
    // a signal that comes meanwhile waits until the library has written both files whole (or
    // removed them).
    PhaseOutcome writeOutputTimeline()
    {
        if (!takeOutputDirectory(false)) {
            return PhaseOutcome::failed;
        }
        const Interruption::Hold hold;
        removeEarlierFile(jsonPath_);
        removeEarlierFile(textPath_);
        return callPhase(
            [this] { return CallAnswer::read(sgi_writeOutputTimeline(jsonPath_.c_str(), textPath_.c_str())); });
    }

    // Writes every message of the session, each printed when the library wrote it, in place of an
    // earlier file, from the record in pieces. A file that cannot be written whole is removed, as
    // the library removes its log, and one line on standard error says why; false then. One that
    // lacks messages that memory could not keep says how many, in a line on standard error. An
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
            const int notLogged = record_.messagesNotLogged();
            // Said once, and again only where the log written after the close lacks more.
            if (notLogged > std::exchange(notLoggedSaid_, notLogged)) {
                Interruption::printErrorLine("quor-run: the session log " + logPath_ + " lacks " +
                                             countedText(notLogged, "message", "messages") +
                                             " that memory could not keep");
            }
            return true;
        }
        Interruption::printErrorLine("quor-run: cannot write the session log " + logPath_ + ": " + problem);
        record_.countHostError();
        return false;
    }

    // The files that this run wrote whole: the output files that the library answers as such and the
    // session log when it was written, by the members that hold their paths, where the output
    // directory is now (none where it is lost); the report files, after a run that failed as
    // incomplete.
    void printWritten(const std::vector<const std::string*>& outputFiles) const
    {
        std::vector<std::string> written;
        for (const std::string* path : outputFiles) {
            if (!path->empty()) {
                written.push_back(*path);
            }
        }
        if (reportFiles_) {
            const std::string count = countedText(reportFiles_->count, "report file", "report files");
            written.push_back(count + (runSucceeded_ ? "" : " (incomplete)") + " in " + reportFiles_->folder.string());
        }
        Interruption::printLine(written.empty() ? "written: nothing" : "written:");
        for (const std::string& path : written) {
            Interruption::printLine("  " + path);
        }
    }

    QuorRunArguments arguments_;
    const RunFiles& files_;
    RunFolders& folders_;
    SessionRecord& record_;
    // The output files where the output directory is now (see takeOutputDirectory), and whether it
    // was lost.
    std::string jsonPath_;
    std::string textPath_;
    std::string logPath_;
    bool outputDirectoryLost_ = false;
    // How many messages the session log was said to lack.
    int notLoggedSaid_ = 0;
    LibraryMessages messages_;
    // Whether the library's run of the timeline answered success: its report files are complete.
    // Written by the main thread, read by the thread that ends quor-run on a signal.
    std::atomic<bool> runSucceeded_{false};
    // Where the run wrote its report files, once it has run, and whether quor-run could tell; how
    // many of them the library could not write whole.
    std::optional<ReportFiles> reportFiles_;
    bool reportFilesKnown_ = false;
    int reportFilesNotWhole_ = 0;
    // Whether the end of the run has found the report folder and said where it went.
    bool folderFound_ = false;
};

}  // namespace quorrun

#endif
