// quor-run: runs one instrument-simulation session of the library on a scenario directory and
// writes its output segment timeline (JSON and text summary) and its session log into an output
// directory, through the library's exported functions. Besides them it takes from the library's
// interface for hosts the messages as the library writes them and the outputs that the session
// wrote (SessionHost.h), and calls a few internal functions: the answer of the session's files
// (readSessionFileList), the file opener's folder for a path (QUORGetOutputDirectory), the record of
// the open session's files (QUORFindSessionInputAtOutput), its reading of a JSON text
// (AppConfiguration::parseElement) and the writers of its own texts that the session log repeats
// (JsonTextWriter, OutputTextFile). The usage text below says how it is called and what its exit
// statuses mean.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "HeldFiles.h"
#include "Interruption.h"
#include "LibraryMessages.h"
#include "QuorRunArguments.h"
#include "QuorRunSession.h"
#include "QuorRunStreams.h"
#include "RunFiles.h"
#include "SessionFileList.h"
#include "SessionRecord.h"
#include "SignalThread.h"

namespace {

const int QUOR_RUN_SUCCESS = 0;
const int QUOR_RUN_ERRORS = 1;
const int QUOR_RUN_WRONG_USAGE = 2;

const char QUOR_RUN_USAGE[] =
    "usage: quor-run <scenario root> <session file> <output directory>\n"
    "       quor-run --help | -h\n"
    "\n"
    "Runs the instrument simulation of one session on a scenario and writes its results.\n"
    "\n"
    "  <scenario root>     the scenario's directory; the relative paths of the session file are\n"
    "                      taken from here\n"
    "  <session file>      the session configuration file (JSON); a relative path is taken from\n"
    "                      the working directory, not from the scenario root\n"
    "  <output directory>  created when missing; receives segment_timeline.json,\n"
    "                      segment_timeline.txt and session_log.json (every message of the\n"
    "                      session)\n"
    "\n"
    "The planning engine's report files go to the report folder that the session file names\n"
    "(<scenario root>/<outputFiles.baselineRelPath>/<outputFiles.simOutputFilesPath>); it is\n"
    "created when missing, and the run does not start when no file can be written there.\n"
    "Without \"outputFiles\" the library writes them into a folder named from the date in the\n"
    "working directory. The summary names the folder where they went.\n"
    "\n"
    "Every message of the session is printed once, as the library writes it, the engine's own\n"
    "messages included. The last line reads\n"
    "  Summary: <n> errors, <n> warnings, <n> conflicts[, <n> timeline entries not executed]\n"
    "           [, <n> engine messages not shown][, <n> report files not created]\n"
    "           [, <n> report files not written whole][, <n> messages not logged];\n"
    "           report files in <report folder>\n"
    "(or \"; no report files\" when the run wrote none or they were removed during the run,\n"
    "\"; report files unknown\" when the report folder could not be read before the run or\n"
    "found after it).\n"
    "\n"
    "Exit status: 0 when every call succeeded, no ERROR or FATAL message was logged and every\n"
    "report file was created and written whole (warnings, conflicts and entries not executed\n"
    "allowed); 1 when an argument, the report folder or the output directory cannot be used, an\n"
    "output of the run is one of its inputs or another of its outputs, another run holds its\n"
    "folders, another process its runtime error file, a call failed, an ERROR or FATAL message was\n"
    "logged, a report file could not be created or written whole, the session log or standard\n"
    "output could not be written, the report folder or the output directory was removed during\n"
    "the run or cannot be found after it, or a file of it that the run wrote is not there at its\n"
    "end (none of these is named where it is not), or quor-run ran out of memory; 2 on wrong\n"
    "usage. SIGINT, SIGTERM or SIGHUP end it by that signal (130, 143 or 129 in a shell), after a\n"
    "line on standard error that says whether the report files are complete.";

// Why the run cannot start, each check made before anything is simulated: the arguments; the
// library's answer of the session's files (session), read from the session file; the output
// directory and the report folder, made when missing (held records what it made); the files of the
// run against each other (files); then the report folder (or, when the library chooses it, the
// working directory, where the library makes it) and the output directory taken for this run, unless
// another run holds them, and the runtime error file, unless quor-run cannot read it or another
// session holds it.
std::vector<std::string> quorRunStartProblems(const quorrun::QuorRunArguments& arguments, SessionFileList& session,
                                              quorrun::HeldFiles& held, std::optional<quorrun::RunFiles>& files)
{
    std::vector<std::string> problems = arguments.problems();
    if (problems.empty()) {
        session = readSessionFileList(arguments.scenarioRoot, arguments.sessionFile);
    }
    if (!session.unread.empty()) {
        problems.push_back(quorrun::refusalLine("session file " + arguments.sessionFile, session.unread));
    }
    if (!problems.empty()) {
        return problems;
    }
    const auto reportFolderLine = [&session](const std::string& problem) {
        const std::filesystem::path folder = quorrun::RunFiles::shownFolder(*session.reportFolder);
        return quorrun::refusalLine("cannot write report files in " + folder.string(), problem);
    };
    const auto outputDirectoryLine = [&arguments](const std::string& problem) {
        return quorrun::refusalLine("output directory " + arguments.outputDirectory.string(), problem);
    };
    std::string problem = held.prepareFolder(arguments.outputDirectory);
    if (!problem.empty()) {
        return {outputDirectoryLine(problem)};
    }
    problem = session.reportFolder && !session.reportFolderBelow ? held.prepareFolder(*session.reportFolder) : "";
    if (!problem.empty()) {
        return {reportFolderLine(problem)};
    }
    files.emplace(arguments, session);
    problems = files->problems();
    if (!problems.empty()) {
        return problems;
    }
    problem = session.reportFolder ? held.folders().hold(*session.reportFolder) : "";
    if (!problem.empty()) {
        const bool heldElsewhere = problem == quorrun::RunFolders::HELD_BY_ANOTHER_RUN;
        return {reportFolderLine(heldElsewhere ? "another run of quor-run writes report files there" : problem)};
    }
    problem = held.folders().hold(arguments.outputDirectory);
    if (!problem.empty()) {
        return {outputDirectoryLine(problem)};
    }
    if (session.runtimeErrorFile) {
        problem = held.checkRuntimeErrorFile(*session.runtimeErrorFile);
    }
    if (!problem.empty()) {
        problems.push_back(quorrun::refusalLine("runtime error file " + session.runtimeErrorFile->string(), problem));
    }
    return problems;
}

// Runs the checks before the run and makes the session when it can start. From here until the
// library's first call, the main thread no longer touches the held files, which the give-back of an
// interruption may take meanwhile; a run that the library never entered gives them back at its end.
std::vector<std::string> quorRunStart(const quorrun::QuorRunArguments& arguments, quorrun::HeldFiles& held,
                                      std::optional<quorrun::RunFiles>& files, quorrun::SessionRecord& record,
                                      std::optional<quorrun::QuorRunSession>& session)
{
    const quorrun::Interruption::Hold hold;
    quorrun::Interruption::setGiveBack([&held] { held.giveBack(); });
    SessionFileList sessionFiles;
    std::vector<std::string> problems = quorRunStartProblems(arguments, sessionFiles, held, files);
    if (problems.empty()) {
        session.emplace(arguments, held.folders(), record);
    }
    return problems;
}

// The run: the checks before it, then the session; the summary line follows in any case. quor-run
// that runs out of memory says so in one line, and the summary counts it. A refusal that goes to a
// standard error that the run writes over is said on standard output too.
int runQuorRun(const quorrun::QuorRunArguments& arguments)
{
    quorrun::SessionRecord record;
    quorrun::HeldFiles held;
    std::optional<quorrun::RunFiles> files;
    std::optional<quorrun::QuorRunSession> session;
    try {
        const std::vector<std::string> problems = quorRunStart(arguments, held, files, record, session);
        for (const std::string& problem : problems) {
            quorrun::Interruption::printErrorLine(problem);
            if (files && files->writesOverStandardError()) {
                quorrun::Interruption::printLine(problem);
            }
            record.countHostError();
        }
        if (session) {
            session->run();
        }
    } catch (const std::bad_alloc&) {
        quorrun::noteOutOfMemory(record);
        if (session) {
            session->sayLogNotWritten();
        }
    } catch (...) {
        quorrun::Interruption::endGiveBack();
        throw;
    }
    quorrun::Interruption::endGiveBack();
    const std::string reportFilesText = session ? session->reportFilesText()
                                        : files && files->reportFolderUnread()
                                            ? quorrun::QuorRunSession::REPORT_FILES_UNKNOWN
                                            : quorrun::QuorRunSession::NO_REPORT_FILES;
    quorrun::Interruption::printLine(record.summaryLine(reportFilesText));
    return record.failed() ? QUOR_RUN_ERRORS : QUOR_RUN_SUCCESS;
}

// quor-run on its command line; answers its exit status. Standard output that did not take all
// that quor-run wrote there fails the run, with one line on standard error.
int quorRunMain(const std::vector<std::string>& arguments)
{
    int status = QUOR_RUN_SUCCESS;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        quorrun::Interruption::printLine(QUOR_RUN_USAGE);
    } else {
        const std::string usageProblem = quorrun::QuorRunArguments::usageProblem(arguments);
        if (!usageProblem.empty()) {
            quorrun::Interruption::printErrorLine(usageProblem + "\n\n" + QUOR_RUN_USAGE);
            return QUOR_RUN_WRONG_USAGE;
        }
        status = runQuorRun(quorrun::QuorRunArguments{arguments[0], arguments[1], arguments[2]});
    }
    const int outputError = quorrun::QuorRunStreams::outputError();
    if (outputError != 0) {
        quorrun::Interruption::printErrorLine(std::string("quor-run: cannot write to standard output: ") +
                                              std::strerror(outputError));
        return QUOR_RUN_ERRORS;
    }
    return status;
}

// The line of an exception that ends quor-run, written without allocating.
void printQuorRunException(const char* what)
{
    quorrun::QuorRunStreams::writeWhole(STDERR_FILENO, "quor-run: ");
    quorrun::QuorRunStreams::writeWhole(STDERR_FILENO, what);
    quorrun::QuorRunStreams::writeWhole(STDERR_FILENO, "\n");
}

}  // namespace

// Every file is read and written without exceptions; one that still comes (no memory left, say)
// ends quor-run with its reason and exit status 1 rather than an abort. A signal that came before
// quor-run exits ends it interrupted (see Interruption).
int main(int argc, char** argv)
{
    int status = QUOR_RUN_ERRORS;
    try {
        quorrun::QuorRunStreams::openMissingStandardDescriptors();
        // What a plug-in prints through the C streams reaches quor-run's standard output a line at
        // a time, as it comes, between quor-run's own lines.
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
        quorrun::SignalThread::start();
        status = quorRunMain(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        quorrun::QuorRunStreams::printOutOfMemory();
    } catch (const std::exception& exception) {
        printQuorRunException(exception.what());
    } catch (...) {
        printQuorRunException("unknown exception");
    }
    return quorrun::Interruption::exitStatus(status);
}
