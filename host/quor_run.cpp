// quor-run: runs one instrument-simulation session of the library on a scenario directory and
// writes its output segment timeline (JSON and text summary) and its session log into an output
// directory, through the library's exported functions only. The usage text below says how it
// is called and what its exit statuses mean.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "InterruptNotice.h"
#include "QuorRunArguments.h"
#include "SessionExports.h"
#include "SessionFileOutputs.h"
#include "SessionRecord.h"
#include "WritableFolder.h"

namespace {

const int QUOR_RUN_SUCCESS = 0;
const int QUOR_RUN_ERRORS = 1;
const int QUOR_RUN_WRONG_USAGE = 2;
const int QUOR_RUN_PHASES = 5;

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
    "\n"
    "The last line reads\n"
    "  Summary: <n> errors, <n> warnings, <n> conflicts; report files in <report folder>\n"
    "\n"
    "Exit status: 0 when every call succeeded without an error (warnings allowed); 1 when an\n"
    "argument, the output directory or the report folder cannot be used, a call failed, the\n"
    "session logged an ERROR or FATAL message, or the log file could not be written; 2 on wrong\n"
    "usage; 130 when interrupted (SIGINT or SIGTERM), in which case the report files are\n"
    "incomplete.\n";

struct QuorRunPaths {
    std::string scenarioRoot;
    std::string sessionFile;
    std::filesystem::path outputDirectory;
    std::optional<std::filesystem::path> reportFolder;
};

// Writes one line of progress at once, so that a reader of a pipe sees it while the run goes on.
void printQuorRunLine(const std::string& line)
{
    std::cout << line << std::endl;
}

void printQuorRunPhase(int phase, const char* name, const char* outcome)
{
    printQuorRunLine("[" + std::to_string(phase) + "/" + std::to_string(QUOR_RUN_PHASES) + "] " + name + ": " +
                     outcome);
}

quorrun::PhaseOutcome runQuorRunPhase(quorrun::SessionRecord& record, int phase, const char* name,
                                      const char* answer)
{
    const quorrun::PhaseOutcome outcome = record.takeAnswer(answer);
    printQuorRunPhase(phase, name, quorrun::phaseOutcomeText(outcome));
    return outcome;
}

// Writes the session log file: the messages of every answer followed by those the library's log
// still holds.
bool writeQuorRunSessionLog(quorrun::SessionRecord& record, const std::string& logPath)
{
    std::error_code ignored;
    std::filesystem::remove(logPath, ignored);
    sgi_writeJsonLog(logPath.c_str());
    if (record.takeLogFile(logPath) && record.writeLogFile(logPath)) {
        return true;
    }
    std::cerr << "quor-run: cannot write the session log " << logPath << std::endl;
    record.countHostError();
    return false;
}

// The session, phase by phase; a phase runs only when the one before it answered success.
void runQuorRunSession(quorrun::SessionRecord& record, const QuorRunPaths& paths)
{
    const std::string jsonPath = (paths.outputDirectory / "segment_timeline.json").string();
    const std::string textPath = (paths.outputDirectory / "segment_timeline.txt").string();
    const std::string logPath = (paths.outputDirectory / "session_log.json").string();

    bool going = runQuorRunPhase(record, 1, "init", sgi_init(paths.scenarioRoot.c_str(), paths.sessionFile.c_str())) !=
                 quorrun::PhaseOutcome::failed;
    if (going) {
        going = runQuorRunPhase(record, 2, "execute timeline", sgi_executeTimeline()) != quorrun::PhaseOutcome::failed;
    } else {
        printQuorRunPhase(2, "execute timeline", "skipped");
    }
    if (going) {
        runQuorRunPhase(record, 3, "write output timeline",
                        sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str()));
    } else {
        printQuorRunPhase(3, "write output timeline", "skipped");
    }
    printQuorRunPhase(4, "write log", writeQuorRunSessionLog(record, logPath) ? "ok" : "failed");
    sgi_close();
    printQuorRunPhase(5, "close", "ok");

    printQuorRunLine("written:");
    for (const std::string& path : {jsonPath, textPath, logPath}) {
        std::error_code ignored;
        if (std::filesystem::exists(path, ignored)) {
            printQuorRunLine("  " + path);
        }
    }
}

// Why the run cannot start: the arguments, then the output directory and the report folder
// (each created when missing), each checked before anything is simulated; empty when it can.
std::vector<std::string> quorRunStartProblems(const quorrun::QuorRunArguments& arguments,
                                              const std::optional<std::filesystem::path>& reportFolder)
{
    std::vector<std::string> problems = arguments.problems();
    if (!problems.empty()) {
        return problems;
    }
    std::string problem = quorrun::WritableFolder::prepare(arguments.outputDirectory);
    if (!problem.empty()) {
        return {"quor-run: output directory " + arguments.outputDirectory.string() + ": " + problem};
    }
    problem = reportFolder ? quorrun::WritableFolder::prepare(*reportFolder) : std::string();
    if (!problem.empty()) {
        return {"quor-run: cannot write report files in " + reportFolder->string() + ": " + problem};
    }
    return {};
}

void printQuorRunSummary(const quorrun::SessionRecord& record, const std::string& reportFiles)
{
    printQuorRunLine("Summary: " + std::to_string(record.errors()) + " errors, " + std::to_string(record.warnings()) +
                     " warnings, " + std::to_string(record.conflicts()) + " conflicts; " + reportFiles);
}

int runQuorRun(const quorrun::QuorRunArguments& arguments)
{
    quorrun::SessionRecord record;
    const QuorRunPaths paths{arguments.scenarioRoot, arguments.sessionFile, arguments.outputDirectory,
                             quorrun::SessionFileOutputs::read(arguments.scenarioRoot, arguments.sessionFile)
                                 .reportFolder};
    const std::vector<std::string> problems = quorRunStartProblems(arguments, paths.reportFolder);
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            std::cerr << problem << std::endl;
            record.countHostError();
        }
        printQuorRunSummary(record, "no report files");
        return QUOR_RUN_ERRORS;
    }
    const std::string reportFolder = paths.reportFolder ? paths.reportFolder->string() : std::string();
    quorrun::installInterruptNotice(reportFolder);
    runQuorRunSession(record, paths);
    printQuorRunSummary(record, reportFolder.empty() ? "no report files" : "report files in " + reportFolder);
    return record.hasErrors() ? QUOR_RUN_ERRORS : QUOR_RUN_SUCCESS;
}

bool isQuorRunHelpRequest(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

}  // namespace

int main(int argc, char** argv)
{
    if (isQuorRunHelpRequest(argc, argv)) {
        std::cout << QUOR_RUN_USAGE;
        return QUOR_RUN_SUCCESS;
    }
    if (argc != 4) {
        std::cerr << QUOR_RUN_USAGE;
        return QUOR_RUN_WRONG_USAGE;
    }
    return runQuorRun(quorrun::QuorRunArguments{argv[1], argv[2], argv[3]});
}
