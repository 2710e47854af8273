// How quor-run reads what the library writes during its calls: the runtime error file, from the
// time that the library has it open, and what the library prints, kept in memory, which never
// fails the library's call.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "../../host/LibraryOutput.h"
#include "QUORSessionFiles.h"
#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"
#include "ScratchDirectory.h"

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

    // quor-run run to its end by the shell command, which has quor-run and its arguments as "$@"
    // and the runtime error file as "$0"; out_ and err_ hold what came on standard output and error.
    void runThroughTheShell(const std::string& command)
    {
        runFixtureProgram("/bin/sh", {"-c", command, runtimeErrorFile().string(), QUOR_RUN_PATH});
    }

    // quor-run run to its end by the shell with the variables of the environment set, its standard
    // output into the rest of the pipe (which names the runtime error file "$0"; none when empty);
    // its exit status, and out_ and err_ hold what came on standard output and error.
    int runInAPipe(const std::string& environment, const std::string& pipe)
    {
        const std::string status = (folder_ / "status.txt").string();
        runThroughTheShell("{ " + environment + " \"$@\"; echo $? >\"" + status + "\"; } " + pipe);
        return std::stoi(fileContents(status));
    }

    void expectRightOutcomeOfSharing(int status, const std::string& usualOutput, int usualStatus,
                                     const std::string& name);

    int reportFilesMissing() const
    {
        int missing = 0;
        for (const char* file : REPORT_FILES) {
            missing += fs::exists(reportFolder() / file) ? 0 : 1;
        }
        return missing;
    }
};

// The library's record of the session's files as it notes its runtime error file, written by the
// descriptor (-1: none).
QUORSessionFile_t libraryRuntimeErrorFile(const fs::path& path, int descriptor = -1)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    static std::string kept;
    kept = path.string();
    return {status.st_dev, status.st_ino, QUOR_SESSION_RUNTIME_ERROR_FILE, kept.data(), nullptr, {}, {}, descriptor};
}

// What quor-run reads from the runtime error file: nothing before the library has it open (an
// earlier run's message), then from its start, at each reading the whole lines that the library
// added since (a line under way comes once its end is written).
TEST(RuntimeErrorFileReadingTest, WhatTheLibraryAddsOnceItHasTheFileOpen)
{
    static ScratchDirectory scratch("runtime_error_file_");
    const fs::path path = fs::path(scratch.path()) / "runtime_errors.log";
    std::ofstream(path) << "an earlier run's message\n";
    quorrun::RuntimeErrorFile file;
    const auto readNew = [&file] {
        std::string text;
        file.readNew(text);
        return text;
    };
    file.follow(nullptr);
    EXPECT_EQ(readNew(), "");

    const int library = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(library, 0);
    const auto write = [library](const std::string& text) {
        ASSERT_EQ(::write(library, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    write("one\ntw");
    const QUORSessionFile_t noted = libraryRuntimeErrorFile(path, library);
    file.follow(&noted);
    EXPECT_EQ(readNew(), "one\n");
    write("o\nthree\n");
    EXPECT_EQ(readNew(), "two\nthree\n");
    EXPECT_EQ(readNew(), "");
    EXPECT_EQ(file.failure(), 0);
    close(library);
}

// What another program writes into the runtime error file at its own offset, beyond what the
// library has written (as `quor-run ... | tee <that file>` writes quor-run's output), is not read:
// the library writes its next line there. quor-run read the other program's line as the library's,
// and then only the end of the library's next line, which came as a message of its own.
TEST(RuntimeErrorFileReadingTest, WhatAnotherWriterAddedIsNotRead)
{
    static ScratchDirectory scratch("runtime_error_file_shared_");
    const fs::path path = fs::path(scratch.path()) / "runtime_errors.log";
    const int library = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(library, 0);
    quorrun::RuntimeErrorFile file;
    const QUORSessionFile_t noted = libraryRuntimeErrorFile(path, library);
    file.follow(&noted);
    const int other = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    const auto write = [](int descriptor, const std::string& text) {
        ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    const auto readNew = [&file] {
        std::string text;
        file.readNew(text);
        return text;
    };
    write(library, "Engine: Warning: one\n");
    EXPECT_EQ(readNew(), "Engine: Warning: one\n");
    write(other, "a line of another program, longer than the library's\n");
    EXPECT_EQ(readNew(), "");
    write(library, "Engine: Warning: two\n");
    EXPECT_EQ(readNew(), "Engine: Warning: two\n");
    EXPECT_EQ(file.failure(), 0);
    EXPECT_FALSE(file.receivesOwnOutput());
    close(other);
    close(library);
}

// Where the runtime error file holds, at the offsets where quor-run printed them, bytes of what it
// printed (another program wrote quor-run's output over the library's lines, as `quor-run ... |
// tee <that file>` does): the start of a printed line, or a stretch up to a line end from the start
// of that line of the file or of the output, or of some length; never the library's own lines,
// which quor-run printed in its own layout at those offsets, nor a line of the library that
// quor-run printed as it came elsewhere. The start of a line of quor-run's between two of the
// library's came as part of a message ("[INFO] <TimelineExecutor> Mode updates only allowed
// in[WARNING] <TimelineTimelineExecutor: Warning: Update ...").
TEST(RuntimeErrorFileReadingTest, QuorRunsOutputWrittenOverTheLibrarys)
{
    const std::string printed = "[1/5] init: ok\n"
                                "[WARNING] <TimelineExecutor>  Update of experiment CAM to mode ON ignored \n"
                                "[INFO]    <TimelineExecutor>  Mode updates only allowed in mode detail level \n";
    const std::string engine = "TimelineExecutor: Warning: Update of experiment CAM to mode ON ignored\n"
                               "   Info: Mode updates only allowed in mode detail level\n";
    const std::string verbatim = "Only displaying 2 of 5 error messages\n";
    const std::size_t npos = std::string_view::npos;
    const struct {
        const char* name;
        std::string printed;
        std::string text;  // read at the offset
        std::size_t offset;
        std::size_t start;  // of quor-run's output in the text
    } cases[] = {
        {"the library's lines where quor-run printed them", printed, engine, 15, npos},
        {"quor-run's lines over the library's", printed, printed.substr(15), 15, 0},
        {"the end of a line of quor-run first", printed, printed.substr(10), 10, 0},
        {"a line of the library cut by one of quor-run's", printed, engine.substr(0, 20) + printed.substr(35, 67), 15,
         20},
        {"the start of a line of quor-run's between the library's", printed,
         engine.substr(0, 30) + printed.substr(90, 19) + engine, 60, 30},
        {"the start of a line that quor-run printed as it came, alike", "   Info: one\n", "   Info: two\n", 0, npos},
        {"a short stretch alike before a line end", "[INFO]    <SKIFF>  abc \n", "Engine: Warning: xxzbc \n", 0, npos},
        {"a line that quor-run printed as it came, repeated elsewhere", verbatim + printed, verbatim, verbatim.size(),
         npos},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(quorrun::QuorRunStreams::printedStretchIn(testCase.printed, testCase.text, testCase.offset),
                  testCase.start)
            << testCase.name;
    }
}

// A reading of the runtime error file that fails is noted with its reason, for quor-run to say:
// here the path leads to a folder, which cannot be read as a file; and the library's file that is
// no longer at the path by which the library opened it, which quor-run cannot read.
TEST(RuntimeErrorFileReadingTest, ReadingThatFailsIsNoted)
{
    static ScratchDirectory scratch("runtime_error_folder_");
    const fs::path folder = scratch.path();
    quorrun::RuntimeErrorFile file;
    const QUORSessionFile_t noted = libraryRuntimeErrorFile(folder);
    file.follow(&noted);
    std::ofstream(folder / "written") << "a line\n";
    std::string text;
    file.readNew(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(file.failure(), EISDIR);

    const fs::path moved = folder / "moved.log";
    std::ofstream(folder / "runtime_errors.log") << "a line\n";
    const QUORSessionFile_t renamed = libraryRuntimeErrorFile(folder / "runtime_errors.log");
    fs::rename(folder / "runtime_errors.log", moved);
    std::ofstream(folder / "runtime_errors.log") << "another file\n";
    quorrun::RuntimeErrorFile movedFile;
    movedFile.follow(&renamed);
    movedFile.readNew(text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(movedFile.failure(), ENOENT);
}

// With few descriptors (ulimit -n 14 to 21) the library cannot create some report files: each is
// said once on standard output and in the session log, and counted once, as many as are missing
// on disk. quor-run opened the runtime error file anew at each look and at each write of the
// library; those openings failed without a word, so that a copy of an engine message was no
// longer merged into it: each report file not created was printed, logged and counted twice
// ("4 report files not created" for 2). quor-run is built without the sanitizers, whose checks
// fail where no descriptor is left.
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

// A runtime error file that is there but that quor-run cannot open for reading (no permission, no
// descriptor left: here its opening fails) stops the run before it simulates anything, naming the
// file and the reason; memory that runs out for the opening is quor-run's out of memory, which
// stops it alike. The earlier run's file stays as it was. Such an opening failed without a word,
// and the run went on without the engine's messages, which it lost, and ended 0.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThatCannotBeOpenedForReading)
{
    const struct {
        int error;
        const char* reason;  // null: quor-run's out of memory
    } cases[] = {
        {EACCES, "Permission denied"},
        {EMFILE, "Too many open files"},
        {ENOMEM, nullptr},
    };
    const std::string earlier = "an earlier run's message\n";
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(reportFolder());
        std::ofstream(runtimeErrorFile()) << earlier;
        const std::string reason = testCase.reason != nullptr ? testCase.reason : "out of memory";
        SCOPED_TRACE(reason);
        EXPECT_EQ(runWithFailingOpening(runtimeErrorFile().string(), 1, testCase.error), 1) << out_;
        EXPECT_EQ(err_, testCase.reason != nullptr
                            ? "quor-run: runtime error file " + runtimeErrorFile().string() + ": " + reason + "\n"
                            : "quor-run: out of memory\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_EQ(reportFilesMissing(), 9);
        EXPECT_FALSE(fs::exists(output() / "session_log.json"));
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

// What the library prints during a call is kept in memory, in the order written with what it adds
// to the runtime error file; no file and no temporary folder takes it. A file-size limit that no
// file can pass (0) loses none of it: the run simulates to its end and every message of the call
// is printed, where the capture in a temporary file lost them all and said so ("quor-run: cannot
// keep what the library printed in the temporary folder /tmp: File too large; messages are
// missing", counted as a 14th error). The library's print failed before that, and with it the
// execute call, with "[ERROR] <SKIFF> cannot write to file", which names no file. The one warning
// is the library's: its runtime error file takes nothing, and its messages go to standard output.
TEST_F(QuorRunRuntimeErrorFileTest, LibraryOutputKeptUnderAFileSizeLimit)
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

// A look at the runtime error file that fails (each of its first looks at the file's status failing
// in turn with an input/output error, the library's own among them) is said with the reason of the
// call that failed. The look at the file that quor-run opened once the library had made it, which
// failed so, was said as "No such file or directory".
TEST_F(QuorRunRuntimeErrorFileTest, FailingLookSaysItsOwnReason)
{
    const std::string cannotRead = "quor-run: cannot read the runtime error file " + runtimeErrorFile().string() + ": ";
    int saidWithItsReason = 0;
    for (int failing = 1; failing <= 6; ++failing) {
        freshScenario();
        undefineAnAction(scenario());
        fs::create_directories(reportFolder());
        runFixtureProgram(QUOR_RUN_FAILING_OPENING_PATH,
                          {"fstat:" + runtimeErrorFile().string(), std::to_string(failing), std::to_string(EIO)});
        SCOPED_TRACE(failing);
        EXPECT_TRUE(err_.empty() || err_ == cannotRead + "Input/output error; messages are missing\n") << err_;
        saidWithItsReason += err_.empty() ? 0 : 1;
    }
    EXPECT_GT(saidWithItsReason, 0);
}

// A runtime error file reached through a link is read where the library writes it: a link to a
// file not there yet (a log place whose file was removed), made by the run where the link leads;
// a link into another folder; a link into a folder that is missing, where the library cannot make
// the file and prints the engine's messages itself, saying so. Every engine message is shown,
// logged and counted. Through a link to a missing file quor-run read nothing: exit status 0 with
// "1 warning" for a run with 6, no "timeline entries not executed".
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

// The demo over a run of about two seconds (a time step of a tenth of a second) with 89 mode
// updates that the executor ignores, each a warning and its context line in the runtime error
// file as the run goes.
void ignoreModeUpdatesOverALongRun(const fs::path& scenario)
{
    replaceInScenarioCopy(scenario / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.1");
    std::string updates;
    for (int minute = 61; minute < 150; ++minute) {
        updates += fmt::format("1-Mar-2031_{:02}:{:02}:00 CAM ON\n", minute / 60, minute % 60);
    }
    replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", "1-Mar-2031_02:30:00", updates + "1-Mar-2031_02:30:00");
}

// How a run whose runtime error file another program writes as well may rightly end, against the
// usual run of the scenario (its output and exit status): how the two programs' writes meet
// depends on the timing, which decides what the run loses, but never that it loses without a word.
// No line that quor-run printed comes back as a message, nor a piece of one: every message is one
// of the usual run's, none more often; each phase is said once; standard error holds only the
// notices that messages may be missing, each once; a message of the usual run missing comes with
// a notice; each notice counts as an error, and a run with one does not end 0.
void QuorRunRuntimeErrorFileTest::expectRightOutcomeOfSharing(int status, const std::string& usualOutput,
                                                              int usualStatus, const std::string& name)
{
    const std::string file = "quor-run: runtime error file " + runtimeErrorFile().string();
    const std::string mayBeMissing = "; messages may be missing and the counts short";
    const std::set<std::string> notices = {
        file + ": also receives quor-run's standard output, whose lines there are not taken for messages" +
            mayBeMissing,
        file + ": emptied while the library wrote it" + mayBeMissing};
    const std::vector<std::string> errors = linesOf(err_);
    for (const std::string& line : errors) {
        EXPECT_EQ(notices.count(line), 1u) << name << ": " << line;
    }
    EXPECT_EQ(std::set<std::string>(errors.begin(), errors.end()).size(), errors.size()) << name << "\n" << err_;
    std::multiset<std::string> messages;
    for (const std::string& message : printedMessages()) {
        messages.insert(message);
    }
    const std::string output = std::exchange(out_, usualOutput);
    const std::vector<std::string> usualList = printedMessages();
    const std::multiset<std::string> usualMessages(usualList.begin(), usualList.end());
    const std::string usualSummary = lastLineOf(out_);
    out_ = output;
    for (const std::string& message : messages) {
        EXPECT_LE(messages.count(message), usualMessages.count(message)) << name << ": " << message << "\n" << out_;
    }
    EXPECT_TRUE(messages == usualMessages || !errors.empty()) << name << ": messages lost without a word\n" << out_;
    for (const char* phase : {"[1/5] init: ", "[2/5] execute timeline: ", "[3/5] write output timeline: ",
                              "[4/5] write log: ", "[5/5] close: "}) {
        EXPECT_EQ(linesHolding(phase), 1) << name << ": " << phase << "\n" << out_;
    }
    const auto errorCount = [](const std::string& summary) { return std::stoi(summary.substr(summary.find(' '))); };
    EXPECT_EQ(errorCount(lastLineOf(out_)), errorCount(usualSummary) + static_cast<int>(errors.size()))
        << name << "\n" << out_;
    EXPECT_EQ(status, errors.empty() ? usualStatus : 1) << name;
}

// A runtime error file that also receives quor-run's standard output (quor-run ... | tee <that
// file>), here of the demo with an undefined action, and with a stand-in of a plug-in that prints
// a line during the library's first call and ends that call only once the line is in the file: a
// line that quor-run printed is never taken for a message of the library, and any loss is said
// (see expectRightOutcomeOfSharing). tee and the library write the file each at its own offset:
// tee's lines beyond what the library wrote are not read (the plain demo, whose library writes
// nothing there, runs as without tee), and where tee wrote over the library's lines before
// quor-run read them, nothing more of the file is taken. The plug-in's line came back at each of
// quor-run's looks as a message, printed and logged again and again, and the run could end 0
// without a word; the notice was expected on every run, though tee may write none of quor-run's
// lines over the library's before quor-run reads them.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileThatReceivesQuorRunsOutput)
{
    const std::string standIn = std::string("LD_PRELOAD=") + QUOR_RUN_PRINTING_STAND_IN_PATH;
    const struct {
        const char* name;
        bool undefinedAction;
        std::string preload;
    } cases[] = {
        {"an undefined action", true, ""},
        {"a plug-in's line during the first call", false, standIn},
        {"a plug-in's line and an undefined action", true, standIn},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        if (testCase.undefinedAction) {
            undefineAnAction(scenario());
        }
        fs::create_directories(reportFolder());
        const int usualStatus = runInAPipe(testCase.preload, "");
        ASSERT_EQ(usualStatus, testCase.undefinedAction ? 1 : 0) << testCase.name << "\n" << err_;
        const std::string usualOutput = out_;
        freshScenario();
        if (testCase.undefinedAction) {
            undefineAnAction(scenario());
        }
        fs::create_directories(reportFolder());
        const int status = runInAPipe(testCase.preload + " QUOR_STAND_IN_FILE=\"$0\"", "| tee \"$0\"");
        expectRightOutcomeOfSharing(status, usualOutput, usualStatus, testCase.name);
        if (!testCase.undefinedAction) {
            EXPECT_EQ(out_, usualOutput) << testCase.name;
            EXPECT_EQ(linesHolding("the stand-in of a plug-in is initialised"), 1) << testCase.name << "\n" << out_;
        }
    }
}

// A runtime error file that receives quor-run's standard output over a long run (tee from the
// start, or a tee that opens it late, once the library has written there), or that another
// program empties while the library writes it. tee and the library write the file each at its
// own offset, over each other's lines, and the library writes on past the end of a file emptied
// under it, which leaves bytes that read as zeros before its next line: the run ends as
// expectRightOutcomeOfSharing says, and no zeros are printed. A piece of a line that quor-run had
// printed as it came came back again and again (printed 12 to 20 times here), pieces of tee's lines
// joined to the library's came as messages ("[WARNING] <r>  Update of experiment CAM ...",
// "ineExecutor>  Update of ..."), and the zeros led a line printed as it came, its warning lost: a
// file emptied late ended the run 0 without a word.
TEST_F(QuorRunRuntimeErrorFileTest, RuntimeErrorFileSharedOverALongRun)
{
    ignoreModeUpdatesOverALongRun(scenario());
    const int usualStatus = run();
    ASSERT_EQ(usualStatus, 0) << out_ << err_;
    const std::string usualOutput = out_;
    const std::string onceTheLibraryWrote =
        "until [ -s \"$0\" ] && [ \"$(wc -c <\"$0\")\" -ge 4000 ]; do sleep 0.01; done; ";
    const struct {
        const char* name;
        std::string pipe;
    } cases[] = {
        {"tee", "| tee \"$0\""},
        {"tee that opens the file late", "| { " + onceTheLibraryWrote + "exec tee \"$0\"; }"},
        {"file emptied while the library writes it", "| { " + onceTheLibraryWrote + ": >\"$0\"; exec cat; }"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        ignoreModeUpdatesOverALongRun(scenario());
        fs::create_directories(reportFolder());
        const int status = runInAPipe("", testCase.pipe);
        expectRightOutcomeOfSharing(status, usualOutput, usualStatus, testCase.name);
        EXPECT_EQ(out_.find('\0'), std::string::npos) << testCase.name;
    }
}

// A line of the runtime error file that the engine could not write whole (here under a file-size
// limit that cuts the file in the midst of its first message) is not taken from the file: the
// library prints it whole on its standard output with the messages after it, and says that the
// file was cut short; the message is printed once.
TEST_F(QuorRunRuntimeErrorFileTest, LineCutShortIsNoMessage)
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
