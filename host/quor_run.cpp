// quor-run: runs one instrument-simulation session of the library on a scenario directory and
// writes its output segment timeline (JSON and text summary) and its session log into an output
// directory, through the library's exported functions only. The usage text below says how it
// is called and what its exit statuses mean.
#include <cstring>
#include <string>
#include <vector>

#include "CallWatcher.h"
#include "OutputCapture.h"
#include "QuorRunArguments.h"
#include "QuorRunSession.h"
#include "ReportFolderLock.h"
#include "SessionFileOutputs.h"
#include "SessionRecord.h"
#include "WritableFolder.h"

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
    "           [, <n> report files not created][, <n> report files not written whole];\n"
    "           report files in <report folder>\n"
    "(or \"; no report files\" when the run wrote none).\n"
    "\n"
    "Exit status: 0 when every call succeeded, no ERROR or FATAL message was logged and every\n"
    "report file was created and written whole (warnings, conflicts and entries not executed\n"
    "allowed); 1 when an argument, the report folder or the output directory cannot be used, a\n"
    "call failed, an ERROR or FATAL message was logged, a report file could not be created or\n"
    "written whole, or the session log or standard output could not be written; 2 on wrong\n"
    "usage; 130 when interrupted (SIGINT or SIGTERM; a line on standard error says whether the\n"
    "report files are complete).";

// Why the output directory, the report folder (each created when missing) or the capture of the
// library's output cannot be used, adding the folders it creates to those made; empty when all
// can.
std::string quorRunOutputProblem(const quorrun::QuorRunArguments& arguments,
                                 const quorrun::SessionFileOutputs& outputs, std::vector<std::filesystem::path>& made)
{
    std::string problem = quorrun::WritableFolder::prepare(arguments.outputDirectory, made);
    if (!problem.empty()) {
        return "quor-run: output directory " + arguments.outputDirectory.string() + ": " + problem;
    }
    problem = outputs.reportFolder ? quorrun::WritableFolder::prepare(*outputs.reportFolder, made) : "";
    if (!problem.empty()) {
        const std::filesystem::path folder = quorrun::SessionFileOutputs::plainFolder(*outputs.reportFolder);
        return "quor-run: cannot write report files in " + folder.string() + ": " + problem;
    }
    problem = quorrun::OutputCapture::open();
    return problem.empty() ? problem : "quor-run: " + problem;
}

// Why the run cannot start: the arguments, then the output directory, the report folder and the
// capture, each checked before anything is simulated, then the lock of the report folder (or,
// without one, of the working directory, where the library makes it); empty when it can. A run
// that cannot start leaves no folder that it made, unless another run holds the report folder
// and may write into those folders by now.
std::vector<std::string> quorRunStartProblems(const quorrun::QuorRunArguments& arguments,
                                              const quorrun::SessionFileOutputs& outputs,
                                              quorrun::ReportFolderLock& lock)
{
    const std::vector<std::string> problems = arguments.problems();
    if (!problems.empty()) {
        return problems;
    }
    std::vector<std::filesystem::path> made;
    std::string problem = quorRunOutputProblem(arguments, outputs, made);
    if (!problem.empty()) {
        quorrun::WritableFolder::removeMade(made);
        return {problem};
    }
    std::error_code ignored;
    const std::filesystem::path folder =
        outputs.reportFolder ? *outputs.reportFolder : std::filesystem::current_path(ignored);
    problem = lock.take(folder);
    if (!problem.empty()) {
        const std::filesystem::path shown = quorrun::SessionFileOutputs::shownFolder(folder);
        return {"quor-run: cannot write report files in " + shown.string() + ": " + problem};
    }
    return {};
}

int runQuorRun(const quorrun::QuorRunArguments& arguments)
{
    quorrun::SessionFileOutputs outputs =
        quorrun::SessionFileOutputs::read(arguments.scenarioRoot, arguments.sessionFile);
    quorrun::ReportFolderLock lock;
    const std::vector<std::string> problems = quorRunStartProblems(arguments, outputs, lock);
    if (!problems.empty()) {
        quorrun::SessionRecord record;
        for (const std::string& problem : problems) {
            quorrun::CallWatcher::printErrorLine(problem);
            record.countHostError();
        }
        quorrun::CallWatcher::printLine(record.summaryLine("no report files"));
        return QUOR_RUN_ERRORS;
    }
    // From here on the report folder, which exists now, goes by the name that quor-run shows.
    if (outputs.reportFolder) {
        outputs.reportFolder = quorrun::SessionFileOutputs::shownFolder(*outputs.reportFolder);
    }
    quorrun::QuorRunSession session(arguments, outputs);
    session.run();
    quorrun::CallWatcher::printLine(session.record().summaryLine(session.reportFilesText()));
    return session.record().failed() ? QUOR_RUN_ERRORS : QUOR_RUN_SUCCESS;
}

bool isQuorRunHelpRequest(const std::vector<std::string>& arguments)
{
    return arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h");
}

// quor-run on its command line; answers its exit status. Standard output that did not take all
// that quor-run wrote there fails the run, with one line on standard error.
int quorRunMain(const std::vector<std::string>& arguments)
{
    int status = QUOR_RUN_SUCCESS;
    if (isQuorRunHelpRequest(arguments)) {
        quorrun::CallWatcher::printLine(QUOR_RUN_USAGE);
    } else {
        const std::string usageProblem = quorrun::QuorRunArguments::usageProblem(arguments);
        if (!usageProblem.empty()) {
            quorrun::CallWatcher::printErrorLine(usageProblem + "\n\n" + QUOR_RUN_USAGE);
            return QUOR_RUN_WRONG_USAGE;
        }
        status = runQuorRun(quorrun::QuorRunArguments{arguments[0], arguments[1], arguments[2]});
    }
    const int outputError = quorrun::CallWatcher::outputError();
    if (outputError != 0) {
        quorrun::CallWatcher::printErrorLine(std::string("quor-run: cannot write to standard output: ") +
                                             std::strerror(outputError));
        return QUOR_RUN_ERRORS;
    }
    return status;
}

// The line of an exception that ends quor-run, written without allocating (it may be the lack
// of memory).
void printQuorRunException(const char* what)
{
    const int error = quorrun::OutputCapture::realStandardError();
    quorrun::OutputCapture::writeAll(error, "quor-run: ");
    quorrun::OutputCapture::writeAll(error, what);
    quorrun::OutputCapture::writeAll(error, "\n");
}

}  // namespace

// Every file is read and written without exceptions; one that still comes (no memory left, say)
// ends quor-run with its reason and exit status 1 rather than an abort.
int main(int argc, char** argv)
{
    try {
        quorrun::CallWatcher::start();
        quorrun::OutputCapture::lineBufferStandardOutput();
        return quorRunMain(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& exception) {
        printQuorRunException(exception.what());
    } catch (...) {
        printQuorRunException("unknown exception");
    }
    return QUOR_RUN_ERRORS;
}
