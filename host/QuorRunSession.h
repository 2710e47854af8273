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
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "FileIdentity.h"
#include "Interruption.h"
#include "LibraryMessages.h"
#include "OutputTextFile.h"
#include "QUORFileAccess.h"
#include "QuorRunArguments.h"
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

// The files of the output directory that the run wrote, by the members that hold their paths, and the files written.
using OutputFiles = std::vector<std::pair<const std::string*, FileIdentity>>;

class QuorRunSession {
public:
    // The endings of the summary line of a run that has no report files to name: the library
    // answered none, or quor-run could not tell (before the run, or when memory ran out).
    static constexpr const char* NO_REPORT_FILES = "no report files";
    static constexpr const char* REPORT_FILES_UNKNOWN = "report files unknown";

    QuorRunSession(const QuorRunArguments& arguments, RunFolders& folders, SessionRecord& record)
        : arguments_(arguments), folders_(folders), record_(record),
          logPath_((arguments.outputDirectory / QuorRunArguments::SESSION_LOG).string()), messages_(record, folders)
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
        logOwed_ = true;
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
        OutputFiles outputFiles;
        if (runSucceeded_) {
            printPhase(3, "write output timeline", phaseOutcomeText(writeOutputTimeline()));
            outputFiles = outputFilesWrittenWhole();
        } else {
            printPhase(3, "write output timeline", "skipped");
        }
        bool logWritten = writeSessionLog();
        printPhase(4, "write log", logWritten ? "ok" : "failed");
        const std::size_t messagesBeforeClose = record_.messageCount();
        callLibrary([] {
            sgi_close();
            return CallAnswer();
        });
        // Messages that the library's release still wrote, or kept once memory allowed, belong in the log as well.
        if (logWritten && record_.messageCount() != messagesBeforeClose) {
            logWritten = writeSessionLog();
        }
        if (logWritten && record_.messagesNotLogged() > 0) {
            Interruption::printErrorLine("quor-run: the session log " + logPath_ + " lacks " +
                                         countedText(record_.messagesNotLogged(), "message", "messages") +
                                         " that memory could not keep");
        }
        printPhase(5, "close", "ok");
        findReportFolder();
        if (logWritten) {
            outputFiles.emplace_back(&logPath_, logFile_);
        }
        takeOutputDirectory(true);
        printWritten(outputFiles);
    }

    // Memory ran out before the session log was written (the run ends there): says so, without allocating, where
    // the library's first call had started and no later line said why the log is not there.
    void sayLogNotWritten() const
    {
        if (logOwed_) {
            QuorRunStreams::flushCStreams();
            const Interruption::Hold hold;
            for (const char* piece : {"quor-run: cannot write the session log ", logPath_.c_str(), ": ",
                                      static_cast<const char*>(std::strerror(ENOMEM)), "\n"}) {
                QuorRunStreams::writeError(piece);
            }
        }
    }

    // The end of the summary line: where the report files of this run are, if it wrote any.
    std::string reportFilesText() const
    {
        if (reportFiles_ && reportFiles_->folder) {
            return "report files in " + reportFiles_->folder->folder.string();
        }
        return reportFiles_ ? NO_REPORT_FILES : REPORT_FILES_UNKNOWN;
    }

private:
    static const int PHASES = 5;

    static void printPhase(int phase, const char* name, const char* outcome)
    {
        const std::string counter = "[" + std::to_string(phase) + "/" + std::to_string(PHASES) + "] ";
        Interruption::printLine(counter + name + ": " + outcome);
    }

    // The held folders, which the end of the run and the notice of a signal say where they went.
    enum class HeldFolder { report, output };

    // Where the held folder (named so) is now, with the line on standard error that says where it went and what
    // became of its files (empty where it is as named); once said, where it was said and no line. With quor-run's
    // lock held, for the end of the run and the notice of a signal alike. Memory that runs out throws std::bad_alloc.
    std::pair<RunFolders::Where, std::string> whereabouts(HeldFolder folder, const std::filesystem::path& named) const
    {
        const std::optional<RunFolders::Where>& said = said_[static_cast<int>(folder)];
        const RunFolders::Where where = said ? *said : folders_.whereNow(named);
        const bool report = folder == HeldFolder::report;
        const std::string files = report ? "its report files" : "its files";
        const std::string line[] = {"", "moved to " + where.path.string() + " during the run",
                                    "removed or moved to another file system during the run; " + files +
                                        " are not there",
                                    "moved or removed during the run; quor-run cannot find " + files};
        const std::string& what = line[said ? 0 : static_cast<int>(where.whereabouts)];
        const std::string held = report ? "the report folder " : "the output directory ";
        return {where, what.empty() ? "" : "quor-run: " + held + named.string() + " was " + what};
    }

    // Says where the held folder went where the end of the run says it, once: at the end, or at once where its files
    // are not found, which fails the run. Where the folder is.
    RunFolders::Where sayWhereabouts(HeldFolder folder, const std::filesystem::path& named, bool atTheEnd)
    {
        QuorRunStreams::flushCStreams();
        const Interruption::Hold hold;
        const auto [where, line] = whereabouts(folder, named);
        std::optional<RunFolders::Where>& said = said_[static_cast<int>(folder)];
        if (!said && (atTheEnd || where.path.empty())) {
            QuorRunStreams::writeError(line.empty() ? line : line + "\n");
            if (where.path.empty()) {
                record_.countHostError();
            }
            said = where;
        }
        return where;
    }

    // The report files as an interruption in the stage names them, from the library's answer (the summary's once it
    // has run): none during the run before the library made one; complete once a run that succeeded returned with
    // all written whole; named where their folder is now, after the lines that say where the held folders went where
    // the end of the run did not yet. With quor-run's lock held (the answer is safe from any thread).
    ReportFilesNotice interruptedReportFiles(RunStage stage) const
    {
        const auto answered = reportFiles_ ? *reportFiles_ : reportFilesSoFar();
        const std::string outputLine = whereabouts(HeldFolder::output, arguments_.outputDirectory).second;
        if (!answered.folder) {
            return {outputLine, stage == RunStage::finishing ? ""
                                : answered.notWhole == 0     ? "no report file was written"
                                                             : "the report files are incomplete"};
        }
        const auto [where, line] = whereabouts(HeldFolder::report, answered.folder->folder);
        const bool complete = stage == RunStage::finishing && runSucceeded_ && answered.notWhole == 0;
        return {line + (line.empty() || outputLine.empty() ? "" : "\n") + outputLine,
                where.path.empty() ? "" : "the report files in " + where.path.string() +
                                              (complete ? " are complete" : " are incomplete")};
    }

    // The report files that the library answers during its run, each folder taken as the library's telling of its
    // files takes it (RunFolders::noteReportFile), also where the telling has not come yet. With quor-run's lock held.
    AnsweredReportFiles reportFilesSoFar() const
    {
        const std::vector<SessionOutputFile> outputs = sessionOutputFiles();
        for (const SessionOutputFile& output : outputs) {
            if (output.role == SessionOutputFile::Role::reportFile &&
                output.writing != SessionOutputFile::Writing::notWhole) {
                folders_.noteReportFile(output.path);
            }
        }
        return AnsweredReportFiles::of(outputs);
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
            reportFiles_ = answered;
            record_.setReportFilesNotWrittenWhole(answered.notWhole);
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
        }
    }

    // At the end of the run: the report folder where the run's report files are now, said where it is not as named.
    // Report files that are not found fail the run: none are named where the folder was removed, and they are unknown
    // where quor-run cannot tell where it went.
    void findReportFolder()
    {
        if (!reportFiles_ || !reportFiles_->folder) {
            return;
        }
        try {
            const RunFolders::Where where = sayWhereabouts(HeldFolder::report, reportFiles_->folder->folder, true);
            const Interruption::Hold hold;
            const int count = reportFiles_->folder->count;
            reportFiles_->folder = where.path.empty() ? std::nullopt : std::optional(ReportFiles{where.path, count});
            if (where.whereabouts == RunFolders::Whereabouts::unknown) {
                reportFiles_.reset();
            }
        } catch (const std::bad_alloc&) {
            noteOutOfMemory(record_);
        }
    }

    // Takes the output directory where it is now for the paths of the output files: as named where it is still there
    // (an ordinary run passes them as given), else where it was moved; none where it is lost (see sayWhereabouts).
    // False where it is lost.
    bool takeOutputDirectory(bool atTheEnd)
    {
        const RunFolders::Where where = sayWhereabouts(HeldFolder::output, arguments_.outputDirectory, atTheEnd);
        for (auto [path, name] : {std::pair(&jsonPath_, QuorRunArguments::SEGMENT_TIMELINE_JSON),
                                  std::pair(&textPath_, QuorRunArguments::SEGMENT_TIMELINE_TEXT),
                                  std::pair(&logPath_, QuorRunArguments::SESSION_LOG)}) {
            *path = where.path.empty() ? "" : (where.path / name).string();
        }
        return !where.path.empty();
    }

    // The output files of the exported functions that the library answers as written whole.
    OutputFiles outputFilesWrittenWhole()
    {
        OutputFiles whole;
        const std::optional<std::vector<SessionOutputFile>> outputs = answeredOutputs();
        for (const std::string* path : {&jsonPath_, &textPath_}) {
            const bool written = outputs && std::any_of(outputs->begin(), outputs->end(), [&](const auto& output) {
                return output.role == SessionOutputFile::Role::outputFile && output.path == *path &&
                       output.writing == SessionOutputFile::Writing::whole;
            });
            if (written) {
                whole.emplace_back(path, messages_.openedOutput(*path));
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
    // earlier file, from the record in pieces, into the output directory where it is now (none where
    // it is lost, which is said). A file that cannot be written whole is removed, as the library
    // removes its log, and one line on standard error says why; false then. An interruption that
    // comes while the file is written waits for it to be whole or removed. The log is owed meanwhile
    // (see sayLogNotWritten).
    bool writeSessionLog()
    {
        logOwed_ = takeOutputDirectory(false);
        if (!logOwed_) {
            return false;
        }
        std::string problem;
        {
            const Interruption::Hold hold;
            removeEarlierFile(logPath_);
            OutputTextFile file;
            if (file.open(logPath_)) {
                Interruption::pauseForTests(Interruption::OPENED_SESSION_LOG);
                record_.writeLogFile([&file](const std::string& piece) { file.write(piece); });
                const struct stat* written = file.writtenStatus();
                logFile_ = written != nullptr ? FileIdentity::of(*written) : FileIdentity{};
                file.close();
            }
            problem = file.failure();
        }
        if (!problem.empty()) {
            Interruption::printErrorLine("quor-run: cannot write the session log " + logPath_ + ": " + problem);
            record_.countHostError();
        }
        logOwed_ = false;
        return problem.empty();
    }

    // Why the output file at the path, the file that the run wrote, is not named written: empty where a look through
    // the output directory finds it there (or where that file is not known); else why the look failed, or that it is
    // not there, and where the folder was moved, that it may be in the folder now at the path that the folder was
    // moved from (the library opens the files of the output timeline by the paths that it was given).
    std::string notThere(const std::string& path, const FileIdentity& identity) const
    {
        int error = 0;
        const std::string name = std::filesystem::path(path).filename().string();
        if (!identity.exists() || folders_.fileIn(arguments_.outputDirectory, name, error) == identity) {
            return "";
        }
        if (error != 0) {
            return std::string("cannot look for this run's file: ") + std::strerror(error);
        }
        const std::optional<RunFolders::Where>& said = said_[static_cast<int>(HeldFolder::output)];
        const bool moved = said && said->whereabouts == RunFolders::Whereabouts::moved;
        return "this run's file is not there" +
               (moved ? "; it may be in " + arguments_.outputDirectory.string() +
                            ", where the output directory was moved from"
                      : std::string());
    }

    // The files that this run wrote whole: the output files that the library answers as such and the session log
    // when it was written, where the output directory is now (none where it is lost), each where a look through the
    // folder finds the file that the run wrote (else one line on standard error, which fails the run); the report
    // files, after a run that failed as incomplete.
    void printWritten(const OutputFiles& outputFiles)
    {
        std::vector<std::string> written;
        for (const auto& [path, identity] : outputFiles) {
            const std::string problem = path->empty() ? "" : notThere(*path, identity);
            if (!path->empty() && problem.empty()) {
                written.push_back(*path);
            } else if (!path->empty()) {
                Interruption::printErrorLine("quor-run: output file " + *path + ": " + problem);
                record_.countHostError();
            }
        }
        if (reportFiles_ && reportFiles_->folder) {
            const ReportFiles& files = *reportFiles_->folder;
            const std::string count = countedText(files.count, "report file", "report files");
            written.push_back(count + (runSucceeded_ ? "" : " (incomplete)") + " in " + files.folder.string());
        }
        Interruption::printLine(written.empty() ? "written: nothing" : "written:");
        for (const std::string& path : written) {
            Interruption::printLine("  " + path);
        }
    }

    QuorRunArguments arguments_;
    RunFolders& folders_;
    SessionRecord& record_;
    // The output files where the output directory is now (see takeOutputDirectory); the session log as named till then.
    std::string jsonPath_;
    std::string textPath_;
    std::string logPath_;
    // The session log that the run wrote last, and whether it is owed (see writeSessionLog).
    FileIdentity logFile_;
    bool logOwed_ = false;
    // Where each held folder was said to be, under quor-run's lock (see whereabouts).
    std::optional<RunFolders::Where> said_[2];
    LibraryMessages messages_;
    // Whether the library's run of the timeline answered success: its report files are complete.
    // Written by the main thread, read by the thread that ends quor-run on a signal.
    std::atomic<bool> runSucceeded_{false};
    // The report files as the library answered them once it has run, their folder where it is at the end of the run;
    // none where quor-run could not tell.
    std::optional<AnsweredReportFiles> reportFiles_;
};

}  // namespace quorrun

#endif
