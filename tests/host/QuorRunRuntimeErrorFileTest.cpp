// quor-run and the runtime error file: the library writes it, and hands quor-run each of its
// messages as it writes it, so that quor-run reads nothing of the file, whatever name reaches it,
// whatever becomes of it, whoever else writes it.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::linesOf;
using quorruntest::replaceInScenarioCopy;

// The report files that the demo's run writes.
const char* const REPORT_FILES[] = {"actions.out", "conflicts.out", "data_rate_avg.out", "dataflows.out", "modes.out",
                                    "module_states.out", "power_avg.out", "state_params.out", "timeline.out"};

class QuorRunRuntimeErrorFileTest : public quorruntest::QuorRunTest {
protected:
    fs::path runtimeErrorFile() const { return reportFolder() / "runtime_errors.log"; }

    // The count of report files not created in the summary line; 0 without it.
    static int reportFilesNotCreated(const std::string& summary)
    {
        const std::size_t notCreated = summary.find(" not created");
        if (notCreated == std::string::npos) {
            return 0;
        }
        return std::stoi(summary.substr(summary.rfind(", ", notCreated) + 2));
    }

    // Where unshare runs a command in a mount namespace of its own.
    static constexpr const char* UNSHARE = "/usr/bin/unshare";

    // Whether the system lets a child mount a file system of its own (the mount command) in a
    // mount namespace of its own.
    static bool ownMountAllowed(const std::string& mount)
    {
        const std::string trial = std::string(UNSHARE) + " --mount --propagation private " + mount + " >/dev/null 2>&1";
        return fs::exists(UNSHARE) && std::system(trial.c_str()) == 0;
    }

    int reportFilesMissing() const
    {
        int missing = 0;
        for (const char* file : REPORT_FILES) {
            missing += fs::exists(reportFolder() / file) ? 0 : 1;
        }
        return missing;
    }
};

// With few descriptors (ulimit -n 14 to 21) the library cannot create some report files: each is
// said once on standard output and in the session log, and counted once, as many as are missing
// on disk. When quor-run read the runtime error file, its openings of the file failed there
// without a word, so that a copy of an engine message was no longer merged into it: each report
// file not created was printed, logged and counted twice ("4 report files not created" for 2).
// quor-run is built without the sanitizers, whose checks fail where no descriptor is left.
TEST_F(QuorRunRuntimeErrorFileTest, FewDescriptorsCountEachMessageOnce)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    int missingUnderAllLimits = 0;
    for (rlim_t descriptors = 14; descriptors <= 21; ++descriptors) {
        freshScenario();
        run(arguments(), {}, {{RLIMIT_NOFILE, descriptors}}, std::chrono::seconds(120), plainQuorRun());
        const std::string summary = lastLineOf(out_);
        const int missing = reportFilesMissing();
        missingUnderAllLimits += missing;
        EXPECT_EQ(reportFilesNotCreated(summary), missing) << descriptors << "\n" << out_ << err_;
        const std::string notCreated = "Cannot create report file ";
        EXPECT_EQ(linesHolding(notCreated), missing) << descriptors << "\n" << out_;
        ASSERT_TRUE(fs::exists(output() / "session_log.json")) << descriptors << "\n" << out_ << err_;
        EXPECT_EQ(linesHolding(loggedLines(), notCreated), missing) << descriptors;
        EXPECT_EQ(loggedLines(), printedMessages()) << descriptors;
        expectEveryLoggedTextPrintedOnce(std::to_string(descriptors));
    }
    EXPECT_GT(missingUnderAllLimits, 0) << "no limit left a report file not created";
}

// A runtime error file that is there but that quor-run cannot open to look whether another process
// holds it (no permission, no descriptor left: here its opening fails) plays no part in the run,
// which goes on as usual: quor-run reads nothing of the file, and the library writes it. Memory
// that runs out for the opening is quor-run's out of memory, which stops the run before it
// simulates anything; the earlier run's file then stays as it was. Such an opening stopped the
// run ("quor-run: runtime error file <path>: Permission denied"), when quor-run read the file.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThatQuorRunCannotOpen)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string usualOutput = out_;
    const std::string earlier = "an earlier run's message\n";
    for (const int error : {EACCES, EMFILE, ENOMEM}) {
        freshScenario();
        fs::create_directories(reportFolder());
        std::ofstream(runtimeErrorFile()) << earlier;
        SCOPED_TRACE(error);
        if (error != ENOMEM) {
            EXPECT_EQ(runWithFailingOpening(runtimeErrorFile().string(), 1, error), 0) << out_ << err_;
            EXPECT_EQ(err_, "");
            EXPECT_EQ(out_, usualOutput);
            EXPECT_EQ(fileContents(runtimeErrorFile().string()), "");
            continue;
        }
        EXPECT_EQ(runWithFailingOpening(runtimeErrorFile().string(), 1, error), 1) << out_;
        EXPECT_EQ(err_, "quor-run: out of memory\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_EQ(reportFilesMissing(), 9);
        EXPECT_EQ(fileContents(runtimeErrorFile().string()), earlier);
    }
}

// What an earlier run left in the runtime error file is never taken for this run's messages:
// not when the library empties the file and writes its own, nor when the library's start fails
// before it opens the file, which then stays as it was.
TEST_F(QuorRunRuntimeErrorFileTest, EarlierRunsMessagesAreLeftOut)
{
    const std::string earlier = "Error: an earlier run's message\n  Info: its context\n";
    for (const bool startFails : {false, true}) {
        freshScenario();
        if (startFails) {
            replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0");
        }
        fs::create_directories(reportFolder());
        std::ofstream(runtimeErrorFile()) << earlier;
        EXPECT_EQ(run(), startFails ? 1 : 0) << out_ << err_;
        EXPECT_EQ(linesHolding("an earlier run's message"), 0) << out_;
        EXPECT_EQ(linesHolding("its context"), 0) << out_;
        EXPECT_EQ(fileContents(runtimeErrorFile().string()) == earlier, startFails);
    }
}

// Under a file-size limit that no file can pass (0) the run simulates to its end and every message
// of its calls is shown: quor-run keeps nothing of the library's in a file. The one warning is the
// library's: its runtime error file takes nothing, and its messages go to standard output, which
// the library hands to quor-run. A capture of the library's output in a temporary file lost them
// all and said so ("quor-run: cannot keep what the library printed in the temporary folder /tmp:
// File too large; messages are missing", counted as a 14th error).
TEST_F(QuorRunRuntimeErrorFileTest, EveryMessageShownUnderAFileSizeLimit)
{
    EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, 0}}), 1) << out_;
    EXPECT_EQ(linesHolding("[WARNING] <ISE>  Cannot write runtime error file " +
                           fs::absolute(runtimeErrorFile()).string() +
                           ": File too large; its messages go to standard output "),
              1)
        << out_;
    EXPECT_EQ(linesHolding("[2/5] execute timeline: completed with errors"), 1) << out_;
    for (const char* message : {"[INFO]    <SKIFF>  Starting Simulation ", "[INFO]    <SKIFF>  Simulation Finished "}) {
        EXPECT_EQ(linesHolding(message), 1) << message << "\n" << out_;
    }
    EXPECT_EQ(linesHolding("cannot write to file"), 0) << out_;
    EXPECT_EQ(linesHolding("temporary folder"), 0) << out_;
    EXPECT_EQ(lastLineOf(out_),
              "Summary: 13 errors, 1 warning, 0 conflicts, 9 report files not written whole; no report files");
}

// A temporary folder that is missing, or full (a file system of its own, tmpfs in a mount
// namespace of the child's, filled before quor-run starts, where the system allows one), plays
// no part in a run: it runs as usual. The full one lost every print of the library's ("cannot
// keep what the library printed in the temporary folder ...: No space left on device", exit
// status 1), the missing one stopped the run ("quor-run: no temporary folder: No such file or
// directory", which named neither).
TEST_F(QuorRunRuntimeErrorFileTest, TemporaryFolderPlaysNoPart)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string usualOutput = out_;
    const fs::path temporaryFolder = folder_ / "tmp";
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + temporaryFolder.string();
    const std::string unshare = UNSHARE;
    const std::string fillAndRun = mount + " && { cat /dev/zero >\"$0/fill\" 2>/dev/null; TMPDIR=\"$0\" exec \"$@\"; }";
    const std::string missingAndRun = "TMPDIR=\"$0/missing\" exec \"$@\"";
    for (const bool full : {false, true}) {
        freshScenario();
        fs::create_directories(temporaryFolder);
        if (full && !ownMountAllowed(mount)) {
            std::cout << "no file system of its own for the temporary folder: the full one is left out\n";
            continue;
        }
        std::vector<std::string> arguments = {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                              full ? fillAndRun : missingAndRun, temporaryFolder.string(), QUOR_RUN_PATH};
        if (!full) {
            arguments.erase(arguments.begin(), arguments.begin() + 4);
        }
        for (const std::string& argument : this->arguments()) {
            arguments.push_back(argument);
        }
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                        full ? unshare : "/bin/sh");
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 0) << full;
        out_ = fileContents(outFile);
        err_ = fileContents(errFile);
        EXPECT_EQ(err_, "") << full;
        EXPECT_EQ(out_, usualOutput) << full;
    }
}

// The demo with an undefined action, whose engine messages (an error with its file and line, a
// warning of the entries not executed) go to the runtime error file.
void undefineAnAction(const fs::path& scenario)
{
    replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", "CAM * CAM_ON\n", "CAM * CAM_ONX\n");
}

// A runtime error file reached through a link: a link to a file not there yet (a log place whose
// file was removed), made by the run where the link leads; a link into another folder; a link into
// a folder that is missing, where the library cannot make the file and prints the engine's
// messages itself, saying so. Every engine message is shown, logged and counted. When quor-run
// read the file, it read nothing through a link to a missing file: exit status 0 with "1 warning"
// for a run with 6, no "timeline entries not executed".
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThroughALink)
{
    const fs::path logs = folder_ / "logs";
    const struct {
        const char* name;
        fs::path target;
        bool targetThere;
        std::string counts;
    } cases[] = {
        {"link to a file not made yet", logs / "run.log", false, "1 error, 1 warning, 0 conflicts, 9 timeline entries not executed"},
        {"link into another folder", logs / "run.log", true, "1 error, 1 warning, 0 conflicts, 9 timeline entries not executed"},
        {"link into a missing folder", logs / "missing" / "run.log", false,
         "1 error, 2 warnings, 0 conflicts, 9 timeline entries not executed"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        undefineAnAction(scenario());
        fs::create_directories(reportFolder());
        fs::remove_all(logs);
        fs::create_directories(logs);
        if (testCase.targetThere) {
            std::ofstream(testCase.target) << "an earlier run's message\n";
        }
        fs::create_symlink(testCase.target, runtimeErrorFile());
        EXPECT_EQ(run(), 1) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(err_, "") << testCase.name;
        EXPECT_EQ(lastLineOf(out_), summary(testCase.counts)) << testCase.name;
        EXPECT_EQ(linesHolding("[WARNING] <TimelineExecutor>  9 timeline entries not executed at completion "), 1)
            << testCase.name << "\n" << out_;
        EXPECT_EQ(loggedLines(), printedMessages()) << testCase.name;
        EXPECT_TRUE(fs::is_symlink(runtimeErrorFile())) << testCase.name;
        EXPECT_EQ(fs::exists(testCase.target), testCase.target.parent_path() == logs) << testCase.name;
    }
}

// The runtime error file is no report file by whatever name of the report folder reaches it: a
// link there to a file not there yet (the library makes it beside the link), a link into another
// folder, a chain of two links, and a name holding a NUL, which the library opens as the name up
// to it. Each name that led to it was counted as a report file: "10 report files" for the demo's
// 9, 11 through the chain.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileIsNoReportFileByAnyName)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // in the report folder: name, target
        std::string runtimeErrorFileName;
    } cases[] = {
        {"link to a file not there", {{"runtime_errors.log", "target.log"}}, "runtime_errors.log"},
        {"link into another folder", {{"runtime_errors.log", "../../logs/run.log"}}, "runtime_errors.log"},
        {"chain of two links", {{"runtime_errors.log", "hop.log"}, {"hop.log", "target.log"}}, "runtime_errors.log"},
        {"name holding a NUL", {}, "err\\u0000ors.log"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(reportFolder());
        fs::create_directories(folder_ / "logs");
        for (const auto& [name, target] : testCase.links) {
            fs::create_symlink(target, reportFolder() / name);
        }
        replaceInScenarioCopy(scenario() / "session.json", "\"runtime_errors.log\"",
                              "\"" + testCase.runtimeErrorFileName + "\"");
        EXPECT_EQ(run(), 0) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(linesHolding("  9 report files in " + reportFolder().string()), 1) << testCase.name << "\n" << out_;
        EXPECT_EQ(lastLineOf(out_), summary("0 errors, 0 warnings, 0 conflicts")) << testCase.name;
    }
}

// A session whose library writes no runtime error file runs, its engine messages on the library's
// standard output, each shown, logged and counted: no name of a file (the key missing, empty, a
// number, a name that ends with '/', "outputFiles" empty), and a file that the library cannot make,
// saying so in its warning (a name too long for the system, a folder on a file system that may only
// be read, where the system allows one of the run's own, an opening refused). quor-run refused the
// first ("runtime error file <root>/OUTPUT/: Is a directory") and the others (with the reason of its
// own making of the file), nothing simulated.
TEST_F(QuorRunRuntimeErrorFileTest, SessionWithoutARuntimeErrorFileRuns)
{
    const std::string key = "\"runtimeErrorFilePath\": \"runtime_errors.log\"";
    const fs::path readOnly = folder_ / "read-only";
    const std::string mount = "mount -t tmpfs -o ro,size=8k tmpfs " + readOnly.string();
    const bool mountable = fs::create_directories(readOnly) && ownMountAllowed(mount);
    const struct {
        const char* name;
        std::string from;
        std::string to;
        const char* reason;  // of the library's warning; null: none
    } cases[] = {
        {"no key", key, "\"absent\": \"\"", nullptr},
        {"empty", key, "\"runtimeErrorFilePath\": \"\"", nullptr},
        {"a number", key, "\"runtimeErrorFilePath\": 7", nullptr},
        {"a folder", key, "\"runtimeErrorFilePath\": \"logs/\"", nullptr},
        {"outputFiles empty", "\"baselineRelPath\": \"OUTPUT\",\n            \"simOutputFilesPath\": \".\",\n            " + key, "",
         nullptr},
        {"a name too long", key, "\"runtimeErrorFilePath\": \"" + std::string(300, 'n') + "\"", "File name too long"},
        {"a file system that may only be read", key, "\"runtimeErrorFilePath\": \"" + (readOnly / "run.log").string() + "\"",
         "Read-only file system"},
        {"an opening refused", "", "", "Permission denied"},
    };
    for (const auto& testCase : cases) {
        if (std::string(testCase.name) == "a file system that may only be read" && !mountable) {
            std::cout << "no file system of the run's own that may only be read: that case is left out\n";
            continue;
        }
        freshScenario();
        fs::create_directories(readOnly);
        undefineAnAction(scenario());
        if (!testCase.from.empty()) {
            replaceInScenarioCopy(scenario() / "session.json", testCase.from, testCase.to);
        }
        int status = -1;
        if (std::string(testCase.name) == "an opening refused") {
            status = runWithFailingOpening(runtimeErrorFile().string(), 1, EACCES);
        } else if (std::string(testCase.name) == "a file system that may only be read") {
            status = runFixtureProgram(UNSHARE, {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                                         mount + " && exec \"$@\"", "sh", QUOR_RUN_PATH});
        } else {
            status = run();
        }
        EXPECT_EQ(status, 1) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(err_, "") << testCase.name;
        const std::string counts = testCase.reason != nullptr ? "1 error, 2 warnings" : "1 error, 1 warning";
        const std::string summaryStart = "Summary: " + counts + ", 0 conflicts, 9 timeline entries not executed; ";
        EXPECT_EQ(lastLineOf(out_).rfind(summaryStart + "report files in ", 0), 0u) << testCase.name << "\n" << out_;
        EXPECT_EQ(linesHolding("[WARNING] <TimelineExecutor>  9 timeline entries not executed at completion "), 1)
            << testCase.name << "\n" << out_;
        EXPECT_EQ(linesHolding("Cannot create runtime error file"), testCase.reason != nullptr ? 1 : 0) << testCase.name;
        if (testCase.reason != nullptr) {
            EXPECT_EQ(linesHolding(std::string(testCase.reason) + "; its messages go to standard output"), 1)
                << testCase.name << "\n" << out_;
        }
        EXPECT_EQ(loggedLines(), printedMessages()) << testCase.name;
    }
}

// A runtime error file on a file system with no block left (a full disk: a tmpfs of the run's own,
// filled, where the system allows one): the library makes the file, its first write fails, and
// its messages go to its standard output from then on, after a warning that says so. Every engine
// message is shown, logged and counted as in the plain run, the warning of the 9 timeline entries
// not executed among them, and the failure is an error. The messages after the failed write were
// lost: "1 error, 1 warning" and no entries not executed.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileOnAFullDisk)
{
    const fs::path disk = folder_ / "disk";
    const std::string mount = "mount -t tmpfs -o size=8k tmpfs " + disk.string();
    if (!fs::create_directories(disk) || !ownMountAllowed(mount)) {
        GTEST_SKIP() << "the system lets no child mount a file system of its own for the runtime error file";
    }
    undefineAnAction(scenario());
    const std::string path = (disk / "run.log").string();
    replaceInScenarioCopy(scenario() / "session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                          "\"runtimeErrorFilePath\": \"" + path + "\"");
    const std::string fillAndRun = mount + " && { cat /dev/zero >\"$0/fill\" 2>/dev/null; exec \"$@\"; }";
    EXPECT_EQ(runFixtureProgram(UNSHARE, {"--mount", "--propagation", "private", "/bin/sh", "-c", fillAndRun,
                                          disk.string(), QUOR_RUN_PATH}),
              1)
        << out_ << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(lastLineOf(out_), summary("2 errors, 2 warnings, 0 conflicts, 9 timeline entries not executed")) << out_;
    EXPECT_EQ(linesHolding("[WARNING] <TimelineExecutor>  9 timeline entries not executed at completion "), 1) << out_;
    const std::string failure = "Cannot write runtime error file " + path + ": No space left on device";
    EXPECT_EQ(linesHolding("[WARNING] <ISE>  " + failure + "; its messages go to standard output "), 1) << out_;
    EXPECT_EQ(linesHolding("[ERROR]   <ISE>  " + failure + " "), 1) << out_;
    EXPECT_EQ(loggedLines(), printedMessages());
}


// The demo over a long run (a time step of a second) with 89 mode updates that the executor
// ignores, each a warning and its context line in the runtime error file as the run goes.
void ignoreModeUpdatesOverALongRun(const fs::path& scenario)
{
    replaceInScenarioCopy(scenario / "session.json", "\"timeStep\": 60", "\"timeStep\": 1");
    std::string updates;
    for (int minute = 61; minute < 150; ++minute) {
        updates += fmt::format("1-Mar-2031_{:02}:{:02}:00 CAM ON\n", minute / 60, minute % 60);
    }
    replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", "1-Mar-2031_02:30:00", updates + "1-Mar-2031_02:30:00");
}

// The first processor that the test may run on.
int firstAllowedProcessor()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
            if (CPU_ISSET(processor, &allowed)) {
                return processor;
            }
        }
    }
    return 0;
}

// quor-run ... | tee <the runtime error file>, and 2>&1 | tee <that file>, over a long run whose
// engine messages go to the runtime error file as it goes, quor-run and tee sharing one processor
// with a busy loop; and a stand-in of a plug-in that prints a line during the library's first call
// and ends that call only once its line is in the file. quor-run reads nothing of the file, so that
// what tee writes there changes nothing: standard output is the plain run's line for line, and so
// are the exit status and the session log. When quor-run read the file back, it lost most messages
// of such a run in half the tries (323 to 2,736 of its 3,019 lines), said so and ended 1, and the
// plug-in's line could be lost without a word on busy processors.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThatReceivesQuorRunsOutput)
{
    const std::string standIn = std::string("LD_PRELOAD=") + QUOR_RUN_PRINTING_STAND_IN_PATH;
    const struct {
        const char* name;
        std::string pipe;  // what the plain run's output goes through, and then the shared run's
        std::string sharedPipe;
        std::string preload;
    } cases[] = {
        {"| tee", "| cat", "| tee \"$0\"", ""},
        {"2>&1 | tee", "2>&1 | cat", "2>&1 | tee \"$0\"", ""},
        {"a plug-in's line, | tee", "| cat", "| tee \"$0\"", standIn},
    };
    const std::string busyLoop = "( while :; do :; done ) & busy=$!; ";
    const std::string processor = std::to_string(firstAllowedProcessor());
    for (const auto& testCase : cases) {
        std::string usualOutput;
        std::string usualLog;
        int usualStatus = -1;
        for (const bool shared : {false, true}) {
            freshScenario();
            ignoreModeUpdatesOverALongRun(scenario());
            undefineAnAction(scenario());
            fs::create_directories(reportFolder());
            const std::string environment = testCase.preload + (shared ? " QUOR_STAND_IN_FILE=\"$0\"" : "");
            const std::string status = (folder_ / "status.txt").string();
            const std::string command = busyLoop + "{ " + environment + " \"$@\"; echo $? >\"" + status + "\"; } " +
                                        (shared ? testCase.sharedPipe : testCase.pipe) + "; kill $busy";
            runFixtureProgram("/usr/bin/taskset", {"-c", processor, "/bin/sh", "-c", command,
                                                   runtimeErrorFile().string(), QUOR_RUN_PATH});
            const std::string log = fileContents((output() / "session_log.json").string());
            if (!shared) {
                usualStatus = std::stoi(fileContents(status));
                ASSERT_EQ(usualStatus, 1) << testCase.name << "\n" << out_ << err_;
                usualOutput = out_;
                usualLog = log;
                continue;
            }
            EXPECT_EQ(std::stoi(fileContents(status)), usualStatus) << testCase.name;
            EXPECT_EQ(linesOf(out_), linesOf(usualOutput)) << testCase.name;
            EXPECT_EQ(log, usualLog) << testCase.name;
            EXPECT_EQ(err_, "") << testCase.name;
        }
        if (!testCase.preload.empty()) {
            EXPECT_EQ(linesHolding("the stand-in of a plug-in is initialised"), 1) << testCase.name << "\n" << out_;
        }
    }
}

// The runtime error file emptied, cut short or overwritten by another program while quor-run is
// paused at a known point of the run (once it printed the library's first message of the file, the
// undefined action) changes nothing of the run: standard output, the session log and the exit
// status are the plain run's. When quor-run read the file back, such a file showed the other
// program's line as a message, or a warning twice, with exit status 0.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileChangedDuringTheRun)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const auto prepare = [this] {
        freshScenario();
        ignoreModeUpdatesOverALongRun(scenario());
        undefineAnAction(scenario());
    };
    prepare();
    ASSERT_EQ(run(), 1) << out_ << err_;
    const std::string usualOutput = out_;
    const std::string usualLog = fileContents((output() / "session_log.json").string());
    const std::string undefined = "[ERROR]   <InputReader>  " + fs::absolute(scenario()).string() +
                                  "/TIMELINE/demo.itl:9: Undefined action CAM_ONX for experiment CAM ";
    const struct {
        const char* name;
        void (*change)(const fs::path& file);
    } cases[] = {
        {"emptied", [](const fs::path& file) { fs::resize_file(file, 0); }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        {"overwritten", [](const fs::path& file) {
             const std::string other = "Engine: Warning: another program's line\n   Info: and its context\n";
             std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write(other.data(), other.size());
         }},
    };
    for (const auto& testCase : cases) {
        prepare();
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        const quorruntest::PauseOfQuorRun pause(undefined);
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile);
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForStop()) << testCase.name;
        ASSERT_GT(fs::file_size(runtimeErrorFile()), 0u) << testCase.name;
        testCase.change(runtimeErrorFile());
        child.signalAndContinue({});
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 1) << testCase.name;
        EXPECT_EQ(fileContents(outFile), usualOutput) << testCase.name;
        EXPECT_EQ(fileContents(errFile), "") << testCase.name;
        EXPECT_EQ(fileContents((output() / "session_log.json").string()), usualLog) << testCase.name;
    }
}

// A message of the runtime error file that the engine could not write whole (here under a
// file-size limit that cuts the file in the midst of its first message) is printed whole by the
// library on its standard output, with the messages after it, after its warning that the file was
// cut short; quor-run shows the message once.
TEST_F(QuorRunRuntimeErrorFileTest, MessageCutShortIsShownOnce)
{
    undefineAnAction(scenario());
    EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, 30}}), 1) << out_;
    const std::string written = fileContents(runtimeErrorFile().string());
    ASSERT_EQ(written, "InputReader: Error: Undefined ");
    EXPECT_EQ(linesHolding("Undefined "), linesHolding("Undefined action CAM_ONX for experiment CAM ")) << out_;
    EXPECT_EQ(linesHolding("[ERROR]   <InputReader>  " + fs::absolute(scenario()).string() +
                           "/TIMELINE/demo.itl:9: Undefined action CAM_ONX for experiment CAM "),
              1)
        << out_;
    EXPECT_EQ(linesHolding("[ERROR]   <ISE>  Cannot write runtime error file " + fs::absolute(runtimeErrorFile()).string() +
                           ": File too large "),
              1)
        << out_;
}

}  // namespace
