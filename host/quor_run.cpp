// quor-run: runs one instrument-simulation session of the library on a scenario directory and
// writes its output segment timeline (JSON and text summary) and its session log into an output
// directory, through the library's exported functions only. The usage text below says how it
// is called and what its exit statuses mean.
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CallWatcher.h"
#include "FolderEntries.h"
#include "MadeFolders.h"
#include "OutputCapture.h"
#include "PathDestination.h"
#include "QuorRunArguments.h"
#include "QuorRunSession.h"
#include "ReportFolderLocator.h"
#include "RunFileLocks.h"
#include "SessionFilePaths.h"
#include "SessionRecord.h"
#include "StandardStreamFile.h"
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
    "           [, <n> engine messages not shown][, <n> report files not created]\n"
    "           [, <n> report files not written whole];\n"
    "           report files in <report folder>\n"
    "(or \"; no report files\" when the run wrote none, \"; report files unknown\" when a folder\n"
    "where quor-run looks for them could not be read).\n"
    "\n"
    "Exit status: 0 when every call succeeded, no ERROR or FATAL message was logged and every\n"
    "report file was created and written whole (warnings, conflicts and entries not executed\n"
    "allowed); 1 when an argument, the report folder or the output directory cannot be used, an\n"
    "output of the run is one of its inputs or another of its outputs, another run holds its\n"
    "folders or runtime error file, a call failed, an ERROR or FATAL message was logged, a report\n"
    "file could not be created or written whole, the session log or standard output could not be\n"
    "written, a folder where quor-run looks for the report files could not be read, or quor-run\n"
    "ran out of memory; 2 on wrong usage; 130 when interrupted (SIGINT or SIGTERM; a line on\n"
    "standard error says whether the report files are complete).";

// Why the output directory, the report folder (each created when missing) or the capture of the
// library's output cannot be used, noting the folders it creates in made; empty when all can.
std::string quorRunOutputProblem(const quorrun::QuorRunArguments& arguments, const quorrun::SessionFilePaths& paths,
                                 quorrun::MadeFolders& made)
{
    std::string problem = quorrun::WritableFolder::prepare(arguments.outputDirectory, made);
    if (!problem.empty()) {
        return "quor-run: output directory " + arguments.outputDirectory.string() + ": " + problem;
    }
    problem = paths.reportFolder ? quorrun::WritableFolder::prepare(*paths.reportFolder, made) : "";
    if (!problem.empty()) {
        const std::filesystem::path folder = quorrun::SessionFilePaths::shownFolder(*paths.reportFolder);
        return "quor-run: cannot write report files in " + folder.string() + ": " + problem;
    }
    problem = quorrun::OutputCapture::open();
    return problem.empty() ? problem : "quor-run: " + problem;
}

// The files of the output directory, which quor-run makes anew under their names.
const char* const QUOR_RUN_OUTPUT_FILES[] = {quorrun::QuorRunArguments::SEGMENT_TIMELINE_JSON,
                                             quorrun::QuorRunArguments::SEGMENT_TIMELINE_TEXT,
                                             quorrun::QuorRunArguments::SESSION_LOG};

// Every report file that the library writes has a name that ends so: those of the engine's table
// of report files, those of its extension layer and the one of each experiment alike. Which of
// them a run writes depends on its configuration and description, which quor-run does not read:
// every such name in the report folder is one that the library may write.
const char REPORT_FILE_ENDING[] = ".out";

bool hasReportFileName(const std::string& name)
{
    const std::size_t endingLength = std::strlen(REPORT_FILE_ENDING);
    return name.size() > endingLength &&
           name.compare(name.size() - endingLength, endingLength, REPORT_FILE_ENDING) == 0;
}

// Adds to the lines the one for an output of the run that is the input, naming both; nothing
// when the input is null.
void addOverwrittenInput(const std::string& output, const quorrun::RunInput* input, std::vector<std::string>& lines)
{
    if (input != nullptr) {
        lines.push_back("quor-run: " + output + ": is an input of the run (" + input->role + " " +
                        input->path.string() + ")");
    }
}

// The names of the files in the report folder that the library may write as report files (it
// writes none into a folder below it); a report folder that cannot be read, whose files cannot be
// compared, adds its line to the lines and sets folderUnread.
std::vector<std::string> reportFolderFileNames(const std::filesystem::path& folder, std::vector<std::string>& lines,
                                               bool& folderUnread)
{
    std::vector<std::string> names;
    const auto onEntry = [&names](const std::filesystem::path& path, const struct stat*) {
        std::string name = path.filename().string();
        if (hasReportFileName(name)) {
            names.push_back(std::move(name));
        }
    };
    const auto onUnread = [&](const std::filesystem::path&, int error) {
        lines.push_back("quor-run: cannot look for report files in " +
                        quorrun::SessionFilePaths::shownFolder(folder).string() + ": " + std::strerror(error));
        folderUnread = true;
    };
    quorrun::FolderEntries::walk(folder, false, onEntry, onUnread);
    return names;
}

// The name of the file in the report folder that the library may write as a report file and
// that is the runtime error file: the one where the runtime error file's way ends, or one of the
// names of the folder that reaches the same file; empty when there is none.
std::string reportFolderFileThatIsRuntimeErrorFile(const quorrun::PathDestination& runtimeErrorFile,
                                                   const std::filesystem::path& folder,
                                                   const std::vector<std::string>& reportFileNames)
{
    const quorrun::NameInFolder* last = runtimeErrorFile.lastName();
    if (last != nullptr && hasReportFileName(last->name) && quorrun::NameInFolder::of(folder / last->name) == *last) {
        return last->name;
    }
    for (const std::string& name : reportFileNames) {
        if (runtimeErrorFile.reachesSameFileAs(quorrun::PathDestination(folder / name))) {
            return name;
        }
    }
    return "";
}

// Why the runtime error file is another output of the run: "is an output of the run (output file
// <path>)", or "the library may write a report file there (<path>)" for a file of the report
// folder; empty when it is none. A file of the output directory, which quor-run makes anew under
// its name, is one when the runtime error file's way passes through that name; a file of the
// report folder that the library may write as a report file when it is the same file or, where it
// is not there yet, the same name. The library would write the engine's messages where the run
// writes its results, or quor-run read its own files back as such messages.
std::string runtimeErrorFileOutput(const quorrun::QuorRunArguments& arguments, const quorrun::SessionFilePaths& paths,
                                   const std::vector<std::string>& reportFileNames)
{
    const quorrun::PathDestination runtimeErrorFile(*paths.runtimeErrorFile);
    for (const char* name : QUOR_RUN_OUTPUT_FILES) {
        const std::filesystem::path path = arguments.outputDirectory / name;
        const std::optional<quorrun::NameInFolder> outputName = quorrun::NameInFolder::of(path);
        if (outputName && runtimeErrorFile.passesThrough(*outputName)) {
            return "is an output of the run (output file " + path.string() + ")";
        }
    }
    if (!paths.reportFolder) {
        return "";
    }
    const std::string name =
        reportFolderFileThatIsRuntimeErrorFile(runtimeErrorFile, *paths.reportFolder, reportFileNames);
    const std::filesystem::path shownFolder = quorrun::SessionFilePaths::shownFolder(*paths.reportFolder);
    return name.empty() ? name : "the library may write a report file there (" + (shownFolder / name).string() + ")";
}

// One line for each file that the run would write over another of its files, naming both: a
// runtime error file that is another output of the run; and the outputs that are inputs of the
// run: the runtime error file, which the library empties (a link followed), the files of the
// report folder that the library may write as report files, which it empties likewise, and the
// files of the output directory (which quor-run replaces, a link included), compared as files
// whatever their names. Without "outputFiles" the library makes a new folder for its report
// files, where no input can be. A report folder that cannot be read sets reportFolderUnread.
std::vector<std::string> quorRunOverwrittenFiles(const quorrun::QuorRunArguments& arguments,
                                                 const quorrun::SessionFilePaths& paths, bool& reportFolderUnread)
{
    std::vector<std::string> lines;
    const std::vector<std::string> reportFileNames =
        paths.reportFolder ? reportFolderFileNames(*paths.reportFolder, lines, reportFolderUnread)
                           : std::vector<std::string>();
    if (paths.runtimeErrorFile) {
        const std::string output = runtimeErrorFileOutput(arguments, paths, reportFileNames);
        if (!output.empty()) {
            lines.push_back("quor-run: runtime error file " + paths.runtimeErrorFile->string() + ": " + output);
        }
        addOverwrittenInput("runtime error file " + paths.runtimeErrorFile->string(),
                            paths.inputAt(*paths.runtimeErrorFile, true), lines);
    }
    if (!reportFileNames.empty()) {
        const std::filesystem::path shownFolder = quorrun::SessionFilePaths::shownFolder(*paths.reportFolder);
        for (const std::string& name : reportFileNames) {
            const quorrun::RunInput* input = paths.inputAt(*paths.reportFolder / name, true);
            addOverwrittenInput("file " + (shownFolder / name).string() + " in the report folder", input, lines);
        }
    }
    for (const char* name : QUOR_RUN_OUTPUT_FILES) {
        const std::filesystem::path path = arguments.outputDirectory / name;
        addOverwrittenInput("output file " + path.string(), paths.inputAt(path, false), lines);
    }
    return lines;
}

// The line for a runtime error file that is quor-run's own standard output or error (a link
// followed, whatever its name), empty otherwise: the library would write the engine's messages
// into quor-run's own output, which quor-run would then read back as the runtime error file's.
// Whatever the streams are (a file, a pipe, a terminal) but the null device, which keeps nothing.
// Checked before any call of the library sends the streams to the capture, so that names such as
// /dev/stdout lead to the real ones.
std::string quorRunOwnOutputProblem(const quorrun::SessionFilePaths& paths)
{
    struct stat status {};
    const char* stream = paths.runtimeErrorFile && stat(paths.runtimeErrorFile->c_str(), &status) == 0
                             ? quorrun::standardStreamFile(status)
                             : nullptr;
    return stream == nullptr ? ""
                             : "quor-run: runtime error file " + paths.runtimeErrorFile->string() + ": is quor-run's " +
                                   stream;
}

// Takes for the run the report folder (or, when the library chooses it, the working directory,
// where the library makes it), the output directory and the runtime error file, which quor-run
// opens for reading for the run; the line for the first that another run holds (the run would
// meet it there) or a runtime error file that quor-run cannot open, empty when there is none.
std::string quorRunLockProblem(const quorrun::QuorRunArguments& arguments, const quorrun::SessionFilePaths& paths,
                               quorrun::RunFileLocks& locks)
{
    const std::optional<std::filesystem::path> folder = paths.reportFilesBase();
    std::string problem = folder ? locks.takeFolder(*folder) : "";
    if (!problem.empty()) {
        const std::filesystem::path shown = quorrun::SessionFilePaths::shownFolder(*folder);
        const bool held = problem == quorrun::RunFileLocks::HELD_BY_ANOTHER_RUN;
        return "quor-run: cannot write report files in " + shown.string() + ": " +
               (held ? "another run of quor-run writes report files there" : problem);
    }
    problem = locks.takeFolder(arguments.outputDirectory);
    if (!problem.empty()) {
        return "quor-run: output directory " + arguments.outputDirectory.string() + ": " + problem;
    }
    problem = paths.runtimeErrorFile ? locks.takeRuntimeErrorFile(*paths.runtimeErrorFile) : "";
    return problem.empty() ? problem
                           : "quor-run: runtime error file " + paths.runtimeErrorFile->string() + ": " + problem;
}

// Why the run cannot start: the arguments, then the reading of the session file (into paths), the
// output directory, the report folder and the capture, each checked before anything is
// simulated, then a runtime error file that is quor-run's own output, then the files that the run
// would write over others of its files, then the folders and files that other runs hold; empty
// when it can. A run that cannot start holds nothing and leaves no folder that it made. A report
// folder that cannot be read sets reportFolderUnread.
std::vector<std::string> quorRunStartProblems(const quorrun::QuorRunArguments& arguments,
                                              quorrun::SessionFilePaths& paths, quorrun::RunFileLocks& locks,
                                              bool& reportFolderUnread)
{
    std::vector<std::string> problems = arguments.problems();
    if (problems.empty()) {
        const std::string unread =
            quorrun::SessionFilePaths::read(arguments.scenarioRoot, arguments.sessionFile, paths);
        if (!unread.empty()) {
            problems.push_back("quor-run: session file " + arguments.sessionFile + ": " + unread);
        }
    }
    if (!problems.empty()) {
        return problems;
    }
    quorrun::MadeFolders made;
    try {
        std::string problem = quorRunOutputProblem(arguments, paths, made);
        problem = problem.empty() ? quorRunOwnOutputProblem(paths) : problem;
        problems = problem.empty() ? quorRunOverwrittenFiles(arguments, paths, reportFolderUnread)
                                   : std::vector<std::string>{problem};
        const std::string lockProblem = problems.empty() ? quorRunLockProblem(arguments, paths, locks) : "";
        if (!lockProblem.empty()) {
            problems.push_back(lockProblem);
        }
    } catch (...) {
        // The folders made are removed only once this run holds none of them.
        locks.release();
        throw;
    }
    if (problems.empty()) {
        made.keep();
    } else {
        locks.release();
    }
    return problems;
}

// The run: the checks before it, then the session; the summary line follows in any case. quor-run
// that runs out of memory says so in one line, and the summary counts it.
int runQuorRun(const quorrun::QuorRunArguments& arguments)
{
    quorrun::SessionRecord record;
    quorrun::RunFileLocks locks;
    std::optional<quorrun::QuorRunSession> session;
    bool reportFolderUnread = false;
    try {
        quorrun::SessionFilePaths paths;
        const std::vector<std::string> problems = quorRunStartProblems(arguments, paths, locks, reportFolderUnread);
        for (const std::string& problem : problems) {
            quorrun::CallWatcher::printErrorLine(problem);
            record.countHostError();
        }
        if (problems.empty()) {
            // From here on the report folder, which exists now, goes by the name that quor-run
            // shows.
            if (paths.reportFolder) {
                paths.reportFolder = quorrun::SessionFilePaths::shownFolder(*paths.reportFolder);
            }
            session.emplace(arguments, paths, record, locks.runtimeErrorFile());
            session->run();
        }
    } catch (const std::bad_alloc&) {
        quorrun::CallWatcher::noteOutOfMemory(record);
    }
    const std::string reportFilesText = session              ? session->reportFilesText()
                                        : reportFolderUnread ? quorrun::ReportFolderLocator::REPORT_FILES_UNKNOWN
                                                             : quorrun::ReportFolderLocator::NO_REPORT_FILES;
    quorrun::CallWatcher::printLine(record.summaryLine(reportFilesText));
    return record.failed() ? QUOR_RUN_ERRORS : QUOR_RUN_SUCCESS;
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

// The line of an exception that ends quor-run, written without allocating.
void printQuorRunException(const char* what)
{
    const int error = quorrun::OutputCapture::realStandardError();
    quorrun::OutputCapture::writeAll(error, "quor-run: ");
    quorrun::OutputCapture::writeAll(error, what);
    quorrun::OutputCapture::writeAll(error, "\n");
}

}  // namespace

// Every file is read and written without exceptions; one that still comes (no memory left, say)
// ends quor-run with its reason and exit status 1 rather than an abort. A signal that came before
// quor-run exits ends it interrupted (see CallWatcher).
int main(int argc, char** argv)
{
    int status = QUOR_RUN_ERRORS;
    try {
        quorrun::OutputCapture::openMissingStandardDescriptors();
        quorrun::CallWatcher::start();
        status = quorRunMain(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        quorrun::CallWatcher::printOutOfMemory();
    } catch (const std::exception& exception) {
        printQuorRunException(exception.what());
    } catch (...) {
        printQuorRunException("unknown exception");
    }
    return quorrun::CallWatcher::exitStatus(status);
}
