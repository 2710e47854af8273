#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "BusyRunScenario.h"
#include "FileContents.h"
#include "OverlayMountRun.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"
#include "ScenarioGenerator.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::linesOf;
using quorruntest::PauseOfQuorRun;
using quorruntest::QuorRunTest;
using quorruntest::replaceInScenarioCopy;

// Runs on the demo and on changed copies of it: the exit status, the line of the execute phase,
// the summary line, and messages that are printed once each, with the engine's own severity,
// module, file and line. The report folder of the demo does not exist beforehand: quor-run
// creates it.
TEST_F(QuorRunTest, RunsOnChangedScenarios)
{
    const std::string timeline = fs::absolute(scenario() / "TIMELINE" / "demo.itl").string();
    const struct {
        const char* name;
        const char* file;  // null: the demo as it is
        const char* from;
        const char* to;
        int status;
        std::string executeLine;
        std::string summary;
        std::vector<std::string> printedOnce;
    } cases[] = {
        {"valid demo", nullptr, "", "", 0, "[2/5] execute timeline: ok", summary("0 errors, 0 warnings, 0 conflicts"),
         {}},
        // The timeline's errors stop the run before its first step: no entry runs.
        {"undefined action",
         "TIMELINE/demo.itl",
         "CAM * CAM_ON",
         "CAM * CAM_ONX",
         1,
         "[2/5] execute timeline: completed with errors",
         summary("1 error, 1 warning, 0 conflicts, 9 timeline entries not executed"),
         {"[ERROR]   <InputReader>  " + timeline + ":9: Undefined action CAM_ONX for experiment CAM ",
          "[WARNING] <TimelineExecutor>  9 timeline entries not executed at completion "}},
        // The engine writes the percent sign twice, its copy in the session log once.
        {"percent sign in an action",
         "TIMELINE/demo.itl",
         "CAM * CAM_ON",
         "CAM * CAM%ON",
         1,
         "[2/5] execute timeline: completed with errors",
         summary("1 error, 1 warning, 0 conflicts, 9 timeline entries not executed"),
         {"[ERROR]   <InputReader>  " + timeline + ":9: Invalid action identifier CAM%ON "}},
        // A header in error leaves the timeline without entries: no count of entries not executed.
        {"start time in error",
         "TIMELINE/demo.itl",
         "Start_time: 1-Mar-2031_00:00:00",
         "Start_time: 1-Mar-2031_0X:00:00",
         1,
         "[2/5] execute timeline: completed with errors",
         summary("1 error, 0 warnings, 0 conflicts"),
         {"[ERROR]   <InputReader>  " + timeline + ":5: Invalid time value 1-Mar-2031_0X:00:00 "}},
        // The event handler writes its messages on standard output, the library copies none.
        {"event missing from the event file",
         "TIMELINE/demo_events.evf",
         "0_04:00:00  AOS (COUNT = 1)",
         "",
         1,
         "[2/5] execute timeline: completed with errors",
         summary("1 error, 1 warning, 0 conflicts, 9 timeline entries not executed"),
         {"[ERROR]   <EventHandler>  No matching events found for event AOS "}},
        // The store overflows before the pass: a finding of the simulation, not an error.
        {"data store overflow", "EDF/demo.edf", "DS_SCI [SHARED] 200 [Mbytes]", "DS_SCI [SHARED] 20 [Mbytes]", 0,
         "[2/5] execute timeline: ok", summary("0 errors, 0 warnings, 3 conflicts"), {}},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        if (testCase.file != nullptr) {
            replaceInScenarioCopy(scenario() / testCase.file, testCase.from, testCase.to);
        }
        EXPECT_EQ(run(), testCase.status) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), testCase.summary) << testCase.name;
        const std::vector<std::string> lines = linesOf(out_);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), testCase.executeLine), 1) << testCase.name;
        EXPECT_TRUE(fs::exists(reportFolder() / "modes.out")) << testCase.name;
        for (const std::string& line : testCase.printedOnce) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << testCase.name << ": " << line << "\n" << out_;
        }
        expectEveryLoggedTextPrintedOnce(testCase.name);
        EXPECT_EQ(err_, "") << testCase.name;
    }
}

// A message that the engine writes more than once is printed, logged and counted each time, as
// the runtime error file holds it: three ignored mode updates are three warnings (they were
// one), and the input reader, which reports an observation left open by the end time twice,
// gives two errors (its context line, an INFO, comes twice as well).
TEST_F(QuorRunTest, RepeatedEngineMessagesAreEachKept)
{
    const struct {
        const char* name;
        const char* from;
        const char* to;
        int status;
        std::string text;
        long times;
        std::string summary;
    } cases[] = {
        {"three ignored mode updates", "1-Mar-2031_02:30:00 CAM * CAM_OFF",
         "1-Mar-2031_01:10:00 CAM ON\n1-Mar-2031_01:20:00 CAM ON\n1-Mar-2031_01:30:00 CAM ON\n"
         "1-Mar-2031_02:30:00 CAM * CAM_OFF",
         0, "Update of experiment CAM to mode ON ignored", 3, summary("0 errors, 3 warnings, 0 conflicts")},
        {"end time cuts an observation off", "End_time: 1-Mar-2031_08:00:00", "End_time: 1-Mar-2031_06:00:00", 1,
         "OBS started at 1-March-2031_04:00:00 has no OBS_END marker", 2,
         summary("3 errors, 1 warning, 0 conflicts, 10 timeline entries not executed")},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", testCase.from, testCase.to);
        EXPECT_EQ(run(), testCase.status) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), testCase.summary) << testCase.name;
        const std::vector<std::string> runtimeErrors =
            linesOf(fileContents((reportFolder() / "runtime_errors.log").string()));
        EXPECT_EQ(linesHolding(runtimeErrors, testCase.text), testCase.times) << testCase.name;
        EXPECT_EQ(linesHolding(printedMessages(), testCase.text), testCase.times) << testCase.name << "\n" << out_;
        EXPECT_EQ(loggedLines(), printedMessages()) << testCase.name;
    }
}

// A failed start reports each engine message once, with the file and line that the engine
// names: the configuration reader's error, its copy and the notice that the file cannot be
// loaded were three reports of one error, the description reader's errors were printed three
// times as well, and the notice of a units table that cannot be loaded took two lines. A notice
// of four million characters is read like a short one (matching it once overflowed the stack).
TEST_F(QuorRunTest, FailedStartPrintsEachMessageOnce)
{
    const std::string units = fs::absolute(scenario() / "CONFIG" / "missing").string();
    const std::string longName(4000000, 'x');
    const std::string longUnits = fs::absolute(scenario() / "CONFIG" / longName).string();
    const struct {
        const char* name;
        const char* file;
        const char* from;
        std::string to;
        std::string error;
        std::string text;
        std::string summary;
    } cases[] = {
        {"unknown configuration keyword", "CONFIG/quor.cfg", "Mission: Kiwi", "Mission: Kiwi\nBogus_keyword: 1",
         "[ERROR]   <ConfigReader>  quor.cfg:3: Unknown keyword Bogus_keyword found ", "Bogus_keyword",
         "Summary: 1 error, 0 warnings, 0 conflicts; no report files"},
        {"unknown unit in the description", "EDF/demo.edf", "Nominal_power: 5 [W]", "Nominal_power: 5 [Wx]",
         "[ERROR]   <DescriptionReader>  demo.edf:23: Unknown or incompatible unit Wx ", "unit Wx",
         "Summary: 1 error, 0 warnings, 0 conflicts; no report files"},
        // Without units the configuration cannot convert two of its units and the description
        // none of its 16 values.
        {"units table missing", "session.json", "\"unitFileName\": \"units.def\"",
         "\"unitFileName\": \"missing/units.def\"",
         "[ERROR]   <ISE>  Invalid QUOR units definition file, file \"units.def\" in \"" + units +
             "\" cannot be loaded ",
         "units definition file", "Summary: 17 errors, 2 warnings, 0 conflicts; no report files"},
        {"units folder of a long name", "session.json", "\"unitFileName\": \"units.def\"",
         "\"unitFileName\": \"" + longName + "/units.def\"",
         "[ERROR]   <ISE>  Invalid QUOR units definition file, file \"units.def\" in \"" + longUnits +
             "\" cannot be loaded ",
         "units definition file", "Summary: 17 errors, 2 warnings, 0 conflicts; no report files"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        replaceInScenarioCopy(scenario() / testCase.file, testCase.from, testCase.to);
        EXPECT_EQ(run(), 1) << testCase.name << "\n" << out_ << err_;
        const std::vector<std::string> lines = linesOf(out_);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[1/5] init: failed"), 1) << testCase.name;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), testCase.error), 1) << testCase.name << "\n" << out_;
        EXPECT_EQ(linesHolding(testCase.text), 1) << testCase.name << "\n" << out_ << err_;
        expectEveryLoggedTextPrintedOnce(testCase.name);
        EXPECT_EQ(loggedLines(), printedMessages()) << testCase.name;
        EXPECT_EQ(lastLineOf(out_), testCase.summary) << testCase.name;
        EXPECT_EQ(err_, "") << testCase.name;
    }
}

// A report file that cannot be created loses results: the run fails, and the line of the execute
// phase says so (it said "ok"). The warning gives the reason (it gave none): a folder, a named
// pipe or a link to one of the name, which stays as it was and holds up nothing. Its path is
// printed and logged without the "./" and the doubled slash of the library's text, which the
// runtime error file keeps.
TEST_F(QuorRunTest, ReportFileThatCannotBeCreatedFailsTheRun)
{
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"folder", "Is a directory"},
        {"named pipe", "Is a named pipe, not a regular file"},
        {"link to a named pipe", "Is a named pipe, not a regular file"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        const fs::path modes = reportFolder() / "modes.out";
        fs::create_directories(reportFolder());
        if (testCase.reason == "Is a directory") {
            fs::create_directories(modes);
        } else {
            ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
            if (testCase.name == std::string("named pipe")) {
                fs::rename(folder_ / "pipe", modes);
            } else {
                fs::create_symlink(folder_ / "pipe", modes);
            }
        }
        EXPECT_EQ(run(arguments(), {}, {}, std::chrono::seconds(60)), 1) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), summary("0 errors, 1 warning, 0 conflicts, 1 report file not created"));
        const std::vector<std::string> lines = linesOf(out_);
        const std::string executeLine = "[2/5] execute timeline: completed with report files not created";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), executeLine), 1) << out_;
        const std::string path = fs::absolute(reportFolder()).string() + "/modes.out";
        const std::string warning =
            "[WARNING] <TimelineExecutor>  Cannot create report file " + path + ": " + testCase.reason + " ";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), 1) << out_;
        EXPECT_EQ(loggedLines(), printedMessages()) << testCase.name;
        const std::string runtimeErrors = fileContents((reportFolder() / "runtime_errors.log").string());
        const std::string libraryPath = fs::absolute(reportFolder()).string() + "/.//modes.out";
        EXPECT_NE(runtimeErrors.find("Cannot create report file " + libraryPath + ": " + testCase.reason),
                  std::string::npos)
            << runtimeErrors;
        EXPECT_TRUE(testCase.reason == "Is a directory" ? fs::is_directory(modes) : fs::is_fifo(modes))
            << testCase.name;
    }
}

// A report file whose opening fails after the library made it (its emptying fails: an
// input/output error) is not created: the library leaves no empty file under its name, and
// "written:" counts the eight others. The empty file stayed and was counted as written.
TEST_F(QuorRunTest, ReportFileMadeHalfWayIsNotCountedAsWritten)
{
    fs::create_directories(reportFolder());
    const std::string modes = fs::canonical(reportFolder()).string() + "/modes.out";
    EXPECT_EQ(runFixtureProgram(QUOR_RUN_FAILING_OPENING_PATH, {"ftruncate:" + modes, "1", std::to_string(EIO)}), 1)
        << out_ << err_;
    EXPECT_FALSE(fs::exists(modes));
    EXPECT_EQ(linesHolding("Cannot create report file " + fs::absolute(reportFolder()).string() + "/modes.out: "
                           "Input/output error"),
              1)
        << out_;
    EXPECT_NE(out_.find("\n  8 report files in " + fs::absolute(reportFolder()).string() + "\n"), std::string::npos)
        << out_;
    EXPECT_EQ(lastLineOf(out_), summary("0 errors, 1 warning, 0 conflicts, 1 report file not created"));
}

// A timeline whose reading fails (an input/output error at its first reading) fails the run's
// call with the error that names it: nothing runs on the part that was read, and no report file is
// written or listed. The run went on with what it had read, "completed with errors", and listed the
// 9 report files that it wrote as written.
TEST_F(QuorRunTest, TimelineThatCannotBeReadFailsTheRun)
{
    const std::string timeline = fs::canonical(scenario() / "TIMELINE/demo.itl").string();
    EXPECT_EQ(runFixtureProgram(QUOR_RUN_FAILING_OPENING_PATH, {"streamRead:" + timeline, "1", std::to_string(EIO)}), 1)
        << out_ << err_;
    EXPECT_EQ(linesHolding("[ERROR]   <InputReader>  Cannot read file " + fs::absolute(scenario()).string() +
                           "/TIMELINE/demo.itl: Input/output error "),
              1)
        << out_;
    EXPECT_EQ(linesHolding("[2/5] execute timeline: failed"), 1) << out_;
    EXPECT_EQ(out_.substr(out_.find("written:")), "written:\n  output/session_log.json\n" + lastLineOf(out_) + "\n");
    EXPECT_EQ(lastLineOf(out_), "Summary: 1 error, 0 warnings, 0 conflicts; no report files");
    EXPECT_FALSE(fs::exists(reportFolder() / "modes.out"));
}

// Under a file-size limit (ulimit -f in a shell, SIGXFSZ at its default) every file cut short
// fails the run and is named: each report file that the library could not write whole is an
// error with its plain path, counted in the summary, removed by the library and left out of
// "written:", as is the output segment timeline cut short (the summary names no report folder
// when no report file is left); quor-run says that it could not write the session log; the runtime
// error file cut short, and the library's output of a call that quor-run could not keep whole,
// are errors as well. Standard output is a pipe, as is standard error, which the limit does not
// touch; standard output in a file cut short by the limit is said on standard error. The signal
// of the first write past the limit ended quor-run (exit status 153, no summary) before.
TEST_F(QuorRunTest, FilesCutShortByAFileSizeLimit)
{
    const std::string folder = fs::absolute(reportFolder()).string();
    // The limit lies above the report files written whole (the largest, the executed timeline,
    // names the timeline by its path in the test's folder, which may lie deep) and below those cut.
    EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, 1800}}), 1) << out_ << err_;
    EXPECT_EQ(lastLineOf(out_), summary("6 errors, 0 warnings, 0 conflicts, 4 report files not written whole"));
    for (const char* file : {"power_avg.out", "data_rate_avg.out", "dataflows.out", "modes.out"}) {
        const std::string error =
            "[ERROR]   <TimelineExecutor>  Cannot write report file " + folder + "/" + file + ": File too large ";
        EXPECT_EQ(linesHolding(linesOf(out_), error), 1) << error << "\n" << out_;
        EXPECT_FALSE(fs::exists(reportFolder() / file)) << file;
    }
    EXPECT_EQ(linesHolding("[ERROR]   <SKIFF>  Cannot write output file: output/segment_timeline.json: "), 1) << out_;
    EXPECT_FALSE(fs::exists(output() / "segment_timeline.json"));
    EXPECT_EQ(out_.substr(out_.find("written:")),
              "written:\n  output/segment_timeline.txt\n  5 report files in " + folder + "\n" +
                  lastLineOf(out_) + "\n");
    EXPECT_EQ(linesHolding("quor-run: cannot write the session log output/session_log.json: File too large"), 1);

    // Here every file takes more than the limit, the runtime error file too; what the library
    // printed is kept whole, in memory (a temporary file that took it was cut by the limit as well).
    freshScenario();
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "End_time: 1-Mar-2031_08:00:00",
                          "End_time: 1-Mar-2031_06:00:00");
    EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, 300}}), 1) << out_;
    EXPECT_EQ(linesHolding("[ERROR]   <ISE>  Cannot write runtime error file " + folder +
                           "/runtime_errors.log: File too large "),
              1)
        << out_;
    EXPECT_EQ(linesHolding("temporary folder"), 0) << out_;
    const std::string summaryEnd = ", 9 report files not written whole; no report files";
    EXPECT_NE(lastLineOf(out_).find(summaryEnd), std::string::npos) << out_;
    EXPECT_EQ(out_.substr(out_.find("written:")),
              "written:\n  output/segment_timeline.txt\n" + lastLineOf(out_) + "\n");

    freshScenario();
    EXPECT_EQ(run(arguments(), {}, {{RLIMIT_FSIZE, 600}}), 1) << out_ << err_;
    EXPECT_EQ(out_.size(), 600u);
    EXPECT_EQ(lastLineOf(err_), "quor-run: cannot write to standard output: File too large");
}

// The JSON files of the output directory that could not be written whole under a file-size limit
// (cut at the limit, or empty under a limit of 0), quor-run's session log and the library's
// segment timeline, are not left under their names in place of an earlier run's whole files, and
// "written:" lists neither: each stayed as 1,024 bytes (or 0) of JSON cut short.
TEST_F(QuorRunTest, JsonOutputsCutShortAreNotLeft)
{
    for (const rlim_t limit : {rlim_t{1024}, rlim_t{0}}) {
        freshScenario();
        ASSERT_EQ(run(), 0) << out_ << err_;
        EXPECT_EQ(runWithOutputOnAPipe({{RLIMIT_FSIZE, limit}}), 1) << limit << "\n" << out_;
        EXPECT_EQ(linesHolding("quor-run: cannot write the session log output/session_log.json: File too large"), 1)
            << limit << "\n" << out_;
        EXPECT_FALSE(fs::exists(output() / "session_log.json")) << limit;
        EXPECT_EQ(linesHolding("Cannot write output file: output/segment_timeline.json: File too large"), 1)
            << limit << "\n" << out_;
        EXPECT_FALSE(fs::exists(output() / "segment_timeline.json")) << limit;
        for (const char* file : {"session_log.json", "segment_timeline.json"}) {
            EXPECT_EQ(linesHolding(std::string("  output/") + file), 0) << limit << " " << file;
        }
    }
}

// Wrong arguments: one line on standard error for each, saying which and why, and exit status 1
// before anything is simulated.
TEST_F(QuorRunTest, WrongArguments)
{
    std::ofstream(folder_ / "plain_file") << "not a folder";
    const struct {
        std::vector<std::string> arguments;
        std::string error;
        const char* errors;
    } cases[] = {
        {{"scenario/session.json", "scenario", "output"},
         "quor-run: scenario root scenario/session.json: Not a directory\n"
         "quor-run: session file scenario: Is a directory\n",
         "2 errors"},
        {{"nowhere", "scenario/session.json", "output"},
         "quor-run: scenario root nowhere: No such file or directory\n", "1 error"},
        {{"scenario", "scenario/nothing.json", "output"},
         "quor-run: session file scenario/nothing.json: No such file or directory\n", "1 error"},
        {{"scenario", "scenario/session.json", "plain_file"},
         "quor-run: output directory plain_file: Not a directory\n", "1 error"},
        {{"scenario", "scenario/session.json", "plain_file/output"},
         "quor-run: output directory plain_file/output: Not a directory\n", "1 error"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(run(testCase.arguments), 1) << testCase.error;
        EXPECT_EQ(err_, testCase.error);
        EXPECT_EQ(out_, fmt::format("Summary: {}, 0 warnings, 0 conflicts; no report files\n", testCase.errors));
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.error;
        EXPECT_FALSE(fs::exists(output())) << testCase.error;
    }
}

// A report folder that cannot be written stops quor-run before the run. A regular file where the
// folder should be stops every user, the superuser too.
TEST_F(QuorRunTest, ReportFolderThatIsAFile)
{
    std::ofstream(reportFolder()) << "not a folder";
    EXPECT_EQ(run({"scenario", "scenario/session.json", "new/output"}), 1);
    EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
    EXPECT_EQ(err_, "quor-run: cannot write report files in " + fs::absolute(reportFolder()).string() +
                        ": Not a directory\n");
    // The output directory that quor-run made for the run is gone with it.
    EXPECT_FALSE(fs::exists(folder_ / "new"));
}

// A report folder without write permission stops the other users; the superuser writes there all
// the same, so it is left to the test above.
TEST_F(QuorRunTest, ReadOnlyReportFolder)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "running as root, where permission bits do not stop writes";
    }
    fs::create_directories(reportFolder());
    fs::permissions(reportFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
    EXPECT_EQ(err_, "quor-run: cannot write report files in " + fs::absolute(reportFolder()).string() +
                        ": Permission denied\n");
}

// The report folder's path is taken as the system takes it, ".." after the folder before it: a
// missing folder before ".." is made (as "mkdir -p" makes it), where the check made only the
// folder without it and all nine report files failed after the run; a ".." after a link goes
// to the folder above the link's target, which the summary names by its canonical path.
TEST_F(QuorRunTest, ReportFolderPathThroughAMissingFolderOrALink)
{
    fs::create_directories(folder_ / "a" / "b" / "c");
    const struct {
        const char* baseline;
        fs::path folder;  // where the report files go
        std::string shown;
    } cases[] = {
        {"../R1/x/..", folder_ / "R1", (folder_ / "R1").string()},
        {"../link/..", folder_ / "a" / "b", fs::canonical(folder_ / "a" / "b").string()},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(folder_ / "a" / "b" / "c");
        fs::create_directory_symlink(folder_ / "a" / "b" / "c", folder_ / "link");
        replaceInScenarioCopy(scenario() / "session.json", "\"baselineRelPath\": \"OUTPUT\"",
                              "\"baselineRelPath\": \"" + std::string(testCase.baseline) + "\"");
        EXPECT_EQ(run(), 0) << testCase.baseline << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), "Summary: 0 errors, 0 warnings, 0 conflicts; report files in " + testCase.shown);
        EXPECT_NE(out_.find("\n  9 report files in " + testCase.shown + "\n"), std::string::npos) << out_;
        EXPECT_TRUE(fs::exists(testCase.folder / "modes.out")) << testCase.baseline;
    }
}

// A run takes its report folder for itself: a second run into it while the first one runs (here
// through a second session file that names the folder by its absolute path) says which folder
// and stops before it simulates anything, where both spliced their rows into the same report
// files and called the run good. Without "outputFiles" the library makes the report folder in
// the working directory, which a run then takes. The first run's end releases the folder, also
// when a signal ends it.
TEST_F(QuorRunTest, SecondRunIntoTheSameReportFolder)
{
    nlohmann::json session = nlohmann::json::parse(fileContents((scenario() / "session.json").string()));
    session["sessionConfiguration"]["simulationConfiguration"]["timeStep"] = 0.001;
    session["sessionConfiguration"]["outputFiles"]["baselineRelPath"] = fs::absolute(reportFolder()).string();
    std::ofstream(scenario() / "absolute.json") << session.dump(4);
    session["sessionConfiguration"].erase("outputFiles");
    std::ofstream(scenario() / "library_folder.json") << session.dump(4);
    const struct {
        const char* sessionFile;
        std::string folder;
    } cases[] = {
        {"scenario/absolute.json", fs::absolute(reportFolder()).string()},
        {"scenario/library_folder.json", fs::canonical(folder_).string()},
    };
    for (const auto& testCase : cases) {
        const std::vector<std::string> arguments = {"scenario", testCase.sessionFile, "first"};
        quorruntest::QuorRunChild first(arguments, folder_.string(), (folder_ / "first.txt").string());
        ASSERT_TRUE(first.started());
        for (std::string line; line != "[1/5] init: ok";) {
            ASSERT_TRUE(first.readLine(line)) << "the first run ended before its start";
        }
        EXPECT_EQ(run({"scenario", testCase.sessionFile, "second"}), 1) << out_ << err_;
        EXPECT_EQ(err_, "quor-run: cannot write report files in " + testCase.folder +
                            ": another run of quor-run writes report files there\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_FALSE(fs::exists(folder_ / "second")) << testCase.sessionFile;
        kill(first.pid(), SIGINT);
        for (std::string line; first.readLine(line);) {
        }
        EXPECT_EQ(first.wait(std::chrono::seconds(60)), 1000 + SIGINT);
    }
    replaceInScenarioCopy(scenario() / "absolute.json", "\"timeStep\": 0.001", "\"timeStep\": 60.0");
    EXPECT_EQ(run({"scenario", "scenario/absolute.json", "second"}), 0) << out_ << err_;
}

// A run holds its runtime error file (its library's session locks it) and its output directory as
// it holds its report folder: a second run with a report folder of its own but the same runtime
// error file (one "baselineRelPath" for both), or the same output directory, stops before it
// simulates anything, naming what the first run holds, and leaves no folder that it made. It
// emptied the runtime error file under the first run before, which then took the second run's
// errors for its own.
// A run whose library fails its start before it opens the runtime error file leaves none: quor-run
// makes none.
TEST_F(QuorRunTest, SecondRunWithTheSameRuntimeErrorFileOrOutputDirectory)
{
    nlohmann::json session = nlohmann::json::parse(fileContents((scenario() / "session.json").string()));
    nlohmann::json& outputFiles = session["sessionConfiguration"]["outputFiles"];
    outputFiles["simOutputFilesPath"] = "runA";
    session["sessionConfiguration"]["simulationConfiguration"]["timeStep"] = 0.001;
    std::ofstream(scenario() / "a.json") << session.dump(4);
    session["sessionConfiguration"]["simulationConfiguration"]["timeStep"] = 60;
    outputFiles["simOutputFilesPath"] = "runB";
    std::ofstream(scenario() / "b.json") << session.dump(4);
    outputFiles["simOutputFilesPath"] = "runC";
    outputFiles["runtimeErrorFilePath"] = "runC/runtime_errors.log";
    std::ofstream(scenario() / "c.json") << session.dump(4);

    quorruntest::QuorRunChild first({"scenario", "scenario/a.json", "first"}, folder_.string(),
                                    (folder_ / "first.txt").string());
    ASSERT_TRUE(first.started());
    for (std::string line; line != "[1/5] init: ok";) {
        ASSERT_TRUE(first.readLine(line)) << "the first run ended before its start";
    }
    const struct {
        std::vector<std::string> arguments;
        std::string error;
        const char* reportFolder;
    } cases[] = {
        {{"scenario", "scenario/b.json", "second"},
         "quor-run: runtime error file " + (reportFolder() / "runtime_errors.log").string() +
             ": another process holds it",
         "runB"},
        {{"scenario", "scenario/c.json", "first"},
         "quor-run: output directory first: another run of quor-run writes there",
         "runC"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(run(testCase.arguments), 1) << out_ << err_;
        EXPECT_EQ(err_, testCase.error + "\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_FALSE(fs::exists(reportFolder() / testCase.reportFolder)) << testCase.error;
        EXPECT_FALSE(fs::exists(folder_ / "second")) << testCase.error;
    }
    kill(first.pid(), SIGINT);
    for (std::string line; first.readLine(line);) {
    }
    EXPECT_EQ(first.wait(std::chrono::seconds(60)), 1000 + SIGINT);
    EXPECT_EQ(run({"scenario", "scenario/b.json", "second"}), 0) << out_ << err_;

    freshScenario();
    replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0");
    EXPECT_EQ(run(), 1) << out_ << err_;
    EXPECT_TRUE(fs::is_directory(reportFolder()));
    EXPECT_FALSE(fs::exists(reportFolder() / "runtime_errors.log"));
}

// An output of the run that is one of its inputs, compared as files whatever their names, stops
// the run before it starts, naming both, and the input stays as it was: a runtime error file that
// names the session file or the timeline (the library emptied it and wrote its messages there),
// and a file of the output directory that is the session file by another name (quor-run
// replaced it).
TEST_F(QuorRunTest, OutputThatIsAnInput)
{
    const std::string timeline = fs::absolute(scenario() / "TIMELINE" / "demo.itl").string();
    const struct {
        const char* runtimeErrorFile;
        fs::path input;
        std::string error;
    } cases[] = {
        {"../session.json", scenario() / "session.json",
         "quor-run: runtime error file " + (reportFolder() / "../session.json").string() +
             ": is an input of the run (the session file scenario/session.json)"},
        {"../TIMELINE/demo.itl", timeline,
         "quor-run: runtime error file " + (reportFolder() / "../TIMELINE/demo.itl").string() +
             ": is an input of the run (the timeline " + timeline + ")"},
        {nullptr, scenario() / "session.json",
         "quor-run: output file output/session_log.json: is an input of the run (the session file "
         "scenario/session.json)"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        if (testCase.runtimeErrorFile != nullptr) {
            replaceInScenarioCopy(scenario() / "session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                                  "\"runtimeErrorFilePath\": \"" + std::string(testCase.runtimeErrorFile) + "\"");
        } else {
            fs::create_directories(output());
            fs::create_hard_link(testCase.input, output() / "session_log.json");
        }
        const std::string input = fileContents(testCase.input.string());
        EXPECT_EQ(run(), 1) << testCase.error << "\n" << out_;
        EXPECT_EQ(err_, testCase.error + "\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_EQ(fileContents(testCase.input.string()), input) << testCase.error;
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.error;
    }
}

// The runtime error file named where a file is that the session file names as an input in a way
// other than the demo's: the units table that the library reads in the folder of its key whatever
// the key holds (left out, empty, a number, a folder), a timeline in a folder whose name holds ";",
// and observation definitions that the session file names but the library does not read (a name
// of two characters). The run is refused before it starts, naming both, and the file stays as it
// was.
TEST_F(QuorRunTest, RuntimeErrorFileThatIsAnInputNamedOtherwise)
{
    const std::string units = "\"unitFileName\": \"units.def\",";
    const struct {
        std::string from;
        std::string to;
        const char* role;
        const char* file;  // the input, as the library reads or names it, below the scenario
    } cases[] = {
        {units, "", "the units table", "CONFIG/units.def"},
        {units, "\"unitFileName\": \"\",", "the units table", "CONFIG/units.def"},
        {units, "\"unitFileName\": 7,", "the units table", "CONFIG/units.def"},
        {units, "\"unitFileName\": \"sub/\",", "the units table", "CONFIG/sub/units.def"},
        {units, "\"unitFileName\": \"./\",", "the units table", "CONFIG/./units.def"},
        {"\"baselineRelPath\": \"TIMELINE\"", "\"baselineRelPath\": \"TIMELINE;NOPE\"", "the timeline",
         "TIMELINE;NOPE/demo.itl"},
        {"\"observations.def\"", "\"od\"", "the observation definitions", "CONFIG/od"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        fs::create_directories(scenario() / "CONFIG/sub");
        fs::copy_file(scenario() / "CONFIG/units.def", scenario() / "CONFIG/sub/units.def");
        fs::create_directories(scenario() / "TIMELINE;NOPE");
        fs::copy_file(scenario() / "TIMELINE/demo.itl", scenario() / "TIMELINE;NOPE/demo.itl");
        fs::copy_file(scenario() / "CONFIG/observations.def", scenario() / "CONFIG/od");
        replaceInScenarioCopy(scenario() / "session.json", testCase.from, testCase.to);
        const std::string named = std::string("../") + testCase.file;
        replaceInScenarioCopy(scenario() / "session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                              "\"runtimeErrorFilePath\": \"" + named + "\"");
        const fs::path input = fs::absolute(scenario() / testCase.file);
        const std::string text = fileContents(input.string());
        const std::string error = "quor-run: runtime error file " + (reportFolder() / named).string() +
                                  ": is an input of the run (" + testCase.role + " " + input.string() + ")";
        EXPECT_EQ(run(), 1) << error << "\n" << out_;
        EXPECT_EQ(err_, error + "\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
        EXPECT_EQ(fileContents(input.string()), text) << error;
        EXPECT_FALSE(fs::exists(reportFolder())) << error;
    }
}

// The session file is read by quor-run as the library reads it, so that both find the same report
// folder: a text that is not valid UTF-8 (quor-run's reader refused the file, so that it made no
// report folder, and the library's nine report files were lost) and an "outputFiles" section
// given twice, of which the library takes the first (quor-run made and held the second's folder).
TEST_F(QuorRunTest, SessionFileReadAsTheLibraryReadsIt)
{
    const struct {
        const char* name;
        const char* from;
        const char* to;
    } cases[] = {
        {"invalid UTF-8", "a small hand-written flyby", "a small hand-written fly\xff\xfe by"},
        {"outputFiles twice", "\"outputFiles\": {",
         "\"outputFiles\": {\"baselineRelPath\": \"OUTPUT\", \"simOutputFilesPath\": \".\", "
         "\"runtimeErrorFilePath\": \"runtime_errors.log\"},\n\"outputFiles\": {\"baselineRelPath\": \"OTHER\"},\n"
         "\"unused\": {"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        replaceInScenarioCopy(scenario() / "session.json", testCase.from, testCase.to);
        EXPECT_EQ(run(), 0) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), summary("0 errors, 0 warnings, 0 conflicts")) << testCase.name;
        EXPECT_TRUE(fs::exists(reportFolder() / "modes.out")) << testCase.name;
        EXPECT_FALSE(fs::exists(scenario() / "OTHER")) << testCase.name;
    }
}

// A timeline with more errors than the input reader keeps (500): its two lines that say so come
// before the errors, as in the runtime error file (they came amid or after them), and the summary
// says how many messages of the engine were not shown, beside the 500 errors it counts.
TEST_F(QuorRunTest, MoreErrorsThanTheEngineShows)
{
    std::string actions;
    for (int action = 0; action < 3000; ++action) {
        actions += "1-Mar-2031_00:30:00 CAM * CAM_X" + std::to_string(action) + "\n";
    }
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "1-Mar-2031_00:30:00 CAM * CAM_ON\n", actions);
    EXPECT_EQ(run(), 1) << err_;
    EXPECT_EQ(lastLineOf(out_),
              summary("501 errors, 1 warning, 0 conflicts, 9 timeline entries not executed, "
                      "2500 engine messages not shown"));
    const std::vector<std::string> lines = linesOf(out_);
    const auto tooMany = std::find(lines.begin(), lines.end(), "InputReader: Too many errors in the input timelines");
    ASSERT_NE(tooMany, lines.end()) << out_;
    ASSERT_NE(tooMany + 1, lines.end());
    EXPECT_EQ(*(tooMany + 1), "Only displaying 500 of 3000 error messages");
    const auto firstError = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("Undefined action") != std::string::npos;
    });
    EXPECT_LT(tooMany, firstError);
    EXPECT_EQ(linesHolding(lines, "Undefined action"), 500);
    EXPECT_EQ(loggedLines(), printedMessages());
}

// The session log file holds every printed message, in the same order, with the engine's own
// severity, module, file and line; the runtime error file keeps the engine's lines.
TEST_F(QuorRunTest, SessionLogHoldsEveryPrintedMessage)
{
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "CAM * CAM_ON", "CAM * CAM_UNDEFINED");
    ASSERT_EQ(run(), 1) << out_ << err_;
    EXPECT_EQ(loggedLines(), printedMessages());
    expectEveryLoggedTextPrintedOnce("undefined action");
    const nlohmann::json undefinedAction = {{"module", "InputReader"},
                                            {"severity", "ERROR"},
                                            {"text", "Undefined action CAM_UNDEFINED for experiment CAM"},
                                            {"time", ""},
                                            {"file", fs::absolute(scenario() / "TIMELINE" / "demo.itl").string()},
                                            {"line", 9}};
    const nlohmann::json log = sessionLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), undefinedAction), 1) << log.dump(1);
    const std::vector<std::string> runtimeErrors = linesOf(fileContents((reportFolder() / "runtime_errors.log").string()));
    ASSERT_FALSE(runtimeErrors.empty());
    EXPECT_EQ(runtimeErrors.front(), "InputReader: Error: Undefined action CAM_UNDEFINED for experiment CAM");
    EXPECT_EQ(runtimeErrors.back(), "   Info: Entries defined after end time 1-March-2031_00:00:00");
}

// What a plug-in prints through the C streams without a line end and without a flush (a text in
// its initialisation) comes where it was printed, before quor-run's next line, and the summary
// stays the last line of standard output; the output is the usual one but for that text. The text
// came after the summary, when the process ended.
TEST_F(QuorRunTest, PlugInsTextWithoutALineEndComesInItsPlace)
{
    const std::string text = "the plug-in prints without a line end";
    const auto runWithThePlugIn = [this](const std::vector<std::string>& environment) {
        freshScenario();
        replaceInScenarioCopy(scenario() / "CONFIG/observations.def", "FileType: OBSERVATION\n",
                              "FileType: OBSERVATION\nLoadLibrary: quorcgplugin\n");
        std::vector<std::string> command = environment;
        command.push_back(std::string("LD_LIBRARY_PATH=") + QUOR_TEST_PLUGIN_DIR);
        command.push_back(QUOR_RUN_PATH);
        return runFixtureProgram("/usr/bin/env", command);
    };
    ASSERT_EQ(runWithThePlugIn({}), 0) << out_ << err_;
    const std::string usualOutput = out_;
    ASSERT_EQ(runWithThePlugIn({"QUOR_CG_PRINT_IN_INITIALISE=" + text}), 0) << out_ << err_;
    EXPECT_EQ(lastLineOf(out_), lastLineOf(usualOutput)) << out_;
    const std::size_t printed = out_.find(text);
    ASSERT_NE(printed, std::string::npos) << out_;
    EXPECT_EQ(std::string(out_).erase(printed, text.size()), usualOutput);
}

// A text of the session log that holds a line end (here the name of the timeline file) is one
// message, printed over two lines as the library prints it.
TEST_F(QuorRunTest, LogTextWithALineEnd)
{
    fs::copy_file(scenario() / "TIMELINE" / "demo.itl", scenario() / "TIMELINE" / "de\nmo.itl");
    replaceInScenarioCopy(scenario() / "session.json", "\"segmentTimelineFilePath\": \"demo.itl\"",
                          "\"segmentTimelineFilePath\": \"de\\nmo.itl\"");
    ASSERT_EQ(run(), 0) << out_ << err_;
    EXPECT_NE(out_.find("\n[INFO]    <SKIFF>  Load Timeline File: \"de\nmo.itl\" \n[INFO]    <SKIFF>  Starting"),
              std::string::npos)
        << out_;
    const nlohmann::json log = sessionLog();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const nlohmann::json& entry) {
                                return entry["text"] == "Load Timeline File: \"de\nmo.itl\"";
                            }),
              1)
        << log.dump(1);
    const auto secondLineAlone = [](const nlohmann::json& entry) {
        return entry["text"].get<std::string>().rfind("mo.itl", 0) == 0;
    };
    EXPECT_EQ(std::count_if(log.begin(), log.end(), secondLineAlone), 0) << log.dump(1);
}

// "written:" lists the files that this run wrote, and how many report files it wrote where;
// only those: a run that wrote no report file says so, even where an earlier run left its files.
TEST_F(QuorRunTest, WrittenListsOnlyThisRunsFiles)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    EXPECT_EQ(out_.substr(out_.find("written:")),
              "written:\n  output/segment_timeline.json\n  output/segment_timeline.txt\n  output/session_log.json\n"
              "  9 report files in " + fs::absolute(reportFolder()).string() + "\n" +
                  summary("0 errors, 0 warnings, 0 conflicts") + "\n");
    replaceInScenarioCopy(scenario() / "CONFIG/quor.cfg", "Mission: Kiwi", "Mission: Kiwi\nBogus_keyword: 1");
    EXPECT_EQ(run(), 1);
    const std::string written = out_.substr(out_.find("written:"));
    EXPECT_EQ(written,
              "written:\n  output/session_log.json\nSummary: 1 error, 0 warnings, 0 conflicts; no report files\n");
    EXPECT_TRUE(fs::exists(output() / "segment_timeline.json"));
}

// A look for a file of the output directory that fails for another reason than a missing file (the disk fails: EIO
// at quor-run's look through the folder that it holds) names the file with that reason, not as written, and fails
// the run; the file stays as written. It was said to be missing: "this run's file is not there".
TEST_F(QuorRunTest, FailedLookForAnOutputFileSaysWhy)
{
    for (const std::string name : {"segment_timeline.json", "session_log.json"}) {
        freshScenario();
        EXPECT_EQ(runFixtureProgram(QUOR_RUN_FAILING_OPENING_PATH, {"fstatat:" + name, "1", std::to_string(EIO)}), 1)
            << name;
        EXPECT_EQ(err_, "quor-run: output file output/" + name + ": cannot look for this run's file: " +
                            std::strerror(EIO) + "\n")
            << name;
        EXPECT_EQ(linesHolding("  output/" + name), 0) << out_;
        EXPECT_EQ(linesHolding("  output/"), 2) << out_;
        EXPECT_EQ(lastLineOf(out_), summary("1 error, 0 warnings, 0 conflicts")) << name;
        EXPECT_FALSE(nlohmann::json::parse(fileContents((output() / name).string())).empty()) << name;
    }
}

// A run that the executor stopped on an error (here a cycle of starts that never settles within a
// step, in a generated scenario that keeps states) has report files all the same, cut off where
// it stopped: listed in "written:" and named by the summary. While the library left them open
// until the process ended, the report files that it answered as whole were none.
TEST_F(QuorRunTest, ReportFilesOfARunStoppedByAnError)
{
    fs::remove_all(scenario());
    ScenarioGenerator(10, true).write(scenario());
    EXPECT_EQ(run(), 1) << out_ << err_;
    EXPECT_EQ(linesHolding("[ERROR]   <TimelineExecutor>  Maximum recursion level exceeded "), 1) << out_;
    EXPECT_NE(out_.find("\n  8 report files in " + fs::absolute(reportFolder()).string() + "\n"), std::string::npos)
        << out_;
}

// A report file written through a link at its name, which leads out of the report folder, is one
// of the run's report files: counted in "written:" (it was left out: "8 report files" for 9). The
// link stays, and the file that it leads to holds the report.
TEST_F(QuorRunTest, ReportFileWrittenThroughALinkIsCounted)
{
    fs::create_directories(reportFolder());
    fs::create_directories(folder_ / "elsewhere");
    std::ofstream(folder_ / "elsewhere" / "modes.out") << "an earlier report\n";
    fs::create_symlink(folder_ / "elsewhere" / "modes.out", reportFolder() / "modes.out");
    ASSERT_EQ(run(), 0) << out_ << err_;
    EXPECT_NE(out_.find("\n  9 report files in " + fs::absolute(reportFolder()).string() + "\n"), std::string::npos)
        << out_;
    EXPECT_TRUE(fs::is_symlink(reportFolder() / "modes.out"));
    EXPECT_NE(fileContents((folder_ / "elsewhere" / "modes.out").string()), "an earlier report\n");
}

// The report files that "written:" and the summary name are those that the library answers it
// wrote, whatever else comes to be in the folders meanwhile: a console log kept beside the reports
// (| tee OUTPUT/console.log), an editor's swap file written into the report folder during the run,
// the session file saved during a run whose report folder is the scenario root ("outputFiles": {}),
// and a run without "outputFiles" that wrote nothing, with | tee run.log in the working directory:
// each names the files of the plain run. A session file changed once quor-run has looked at it (at
// its write probe) sends the report files to another folder, which is named. When quor-run read
// the folders after the run, each of those files was counted as a report file ("10 report files"
// for the demo's 9, "2 report files (incomplete)" for none), and the report files written where
// quor-run never looked were "no report files".
TEST_F(QuorRunTest, ReportFilesAreThoseThatTheLibraryWrote)
{
    const auto rootAsReportFolder = [](const fs::path& scenario) {
        replaceInScenarioCopy(scenario / "session.json", "\"outputFiles\": {", "\"outputFiles\": {},\n\"unused\": {");
    };
    const auto withoutOutputFilesNothingWritten = [](const fs::path& scenario) {
        nlohmann::json session = nlohmann::json::parse(fileContents((scenario / "session.json").string()));
        session["sessionConfiguration"].erase("outputFiles");
        session["sessionConfiguration"]["simulationConfiguration"]["timeStep"] = 0;
        std::ofstream(scenario / "session.json", std::ios::trunc) << session.dump(4);
    };
    const struct {
        const char* name;
        void (*prepare)(const fs::path& scenario);
        std::string pipe;   // through which quor-run's output goes, from the working directory
        const char* pause;  // where the test changes a file while quor-run stops (at the first of stops); empty: none
        int stops;
        std::string changed;  // the file written at the pause, relative to the scenario
        std::string written;  // the report folder named, relative to the working directory; empty: the plain run's
    } cases[] = {
        {"a console log beside the reports", nullptr, "| tee scenario/OUTPUT/console.log", "", 0, "", ""},
        {"a run that wrote nothing, | tee in the working directory", withoutOutputFilesNothingWritten, "| tee run.log",
         "", 0, "", ""},
        // The cases with a pause come last: a build without the test hooks runs the others first.
        {"an editor's swap file", nullptr, "", "[1/5] init: ok", 1, "OUTPUT/.modes.out.swp", ""},
        {"the session file saved, the scenario root the report folder", rootAsReportFolder, "", "[1/5] init: ok", 1,
         "session.json", ""},
        // The write probes of the output directory and of the report folder.
        {"the session file changed once quor-run looked at it", nullptr, "", "made the write probe", 2,
         "session.json", "scenario/OTHER"},
    };
    for (const auto& testCase : cases) {
#ifndef QUOR_TEST_HOOKS
        if (*testCase.pause != '\0') {
            GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
        }
#endif
        std::string plain;
        for (const bool changed : {false, true}) {
            freshScenario();
            fs::create_directories(scenario() / "OTHER");
            if (testCase.prepare != nullptr) {
                testCase.prepare(scenario());
            }
            if (!changed) {
                run();
                plain = out_.substr(out_.find("written:"));
                continue;
            }
            if (*testCase.pause == '\0') {
                runFixtureProgram("/bin/sh", {"-c", "\"$@\" " + testCase.pipe, "sh", QUOR_RUN_PATH});
            } else {
                const quorruntest::PauseOfQuorRun pause(testCase.pause);
                const std::string outFile = (folder_ / "stdout.txt").string();
                quorruntest::QuorRunChild child(arguments(), folder_.string(), (folder_ / "stderr.txt").string(),
                                                outFile);
                ASSERT_TRUE(child.started());
                ASSERT_TRUE(child.waitForStop()) << testCase.name;
                const fs::path file = scenario() / testCase.changed;
                const std::string text = fs::exists(file) ? fileContents(file.string()) : "an editor's swap file\n";
                std::ofstream(file, std::ios::trunc)
                    << (testCase.written.empty() ? text : std::string(text).replace(text.find("\"OUTPUT\""), 8,
                                                                                      "\"OTHER\""));
                child.signalAndContinue({});
                for (int stop = 1; stop < testCase.stops; ++stop) {
                    ASSERT_TRUE(child.waitForStop()) << testCase.name;
                    child.signalAndContinue({});
                }
                child.wait(std::chrono::seconds(300));
                out_ = fileContents(outFile);
            }
            const std::string written = out_.substr(out_.find("written:"));
            if (testCase.written.empty()) {
                EXPECT_EQ(written, plain) << testCase.name;
                continue;
            }
            const std::string folder = fs::absolute(folder_ / testCase.written).string();
            EXPECT_NE(written.find("\n  9 report files in " + folder + "\n"), std::string::npos) << written;
            EXPECT_EQ(lastLineOf(out_), "Summary: 0 errors, 0 warnings, 0 conflicts; report files in " + folder);
        }
    }
}

// A session file without "outputFiles" leaves the report folder to the library, which makes one
// named from the date in the working directory: the summary and "written:" name it. A second run
// names the folder of its own files (the same one, rewritten, within the same second).
TEST_F(QuorRunTest, ReportFolderChosenByTheLibrary)
{
    nlohmann::json session = nlohmann::json::parse(fileContents((scenario() / "session.json").string()));
    session["sessionConfiguration"].erase("outputFiles");
    std::ofstream(scenario() / "session.json", std::ios::trunc) << session.dump(4);
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(this->run(), 0) << out_ << err_;
        const std::string prefix = "Summary: 0 errors, 0 warnings, 0 conflicts; report files in ";
        const std::string summary = lastLineOf(out_);
        ASSERT_EQ(summary.rfind(prefix, 0), 0u) << summary;
        const fs::path folder = summary.substr(prefix.size());
        EXPECT_EQ(folder.parent_path(), fs::canonical(folder_)) << run;
        EXPECT_NE(out_.find("\n  9 report files in " + folder.string() + "\n"), std::string::npos) << out_;
        // The newest report files of the working directory's folders are this run's.
        const auto modified = fs::last_write_time(folder / "modes.out");
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            if (fs::exists(entry.path() / "modes.out")) {
                EXPECT_LE(fs::last_write_time(entry.path() / "modes.out"), modified) << entry.path();
            }
        }
    }
    EXPECT_FALSE(fs::exists(scenario() / "modes.out"));
}

// An output file name taken by something that is not a file (or a link), such as a folder or a
// named pipe, stops quor-run before the run, naming it, and stays as it was. A named pipe that
// nobody reads held up the library's writer, and quor-run with it, for good; a folder failed
// the run only after it.
TEST_F(QuorRunTest, OutputNameTakenByAFolderOrAPipe)
{
    const std::vector<std::string> names = {"segment_timeline.json", "segment_timeline.txt", "session_log.json"};
    for (const std::string& name : names) {
        for (const bool pipe : {false, true}) {
            freshScenario();
            fs::create_directories(output());
            if (pipe) {
                ASSERT_EQ(mkfifo((output() / name).c_str(), 0600), 0);
            } else {
                fs::create_directories(output() / name / "inner");
            }
            EXPECT_EQ(run(arguments(), {}, {}, std::chrono::seconds(60)), 1) << name << "\n" << out_ << err_;
            const std::string reason = pipe ? "Is a pipe, not a regular file" : "Is a directory";
            EXPECT_EQ(err_, "quor-run: output file output/" + name + ": " + reason + "\n");
            EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
            EXPECT_FALSE(fs::exists(reportFolder())) << name;
            EXPECT_EQ(pipe ? fs::is_fifo(output() / name) : fs::is_directory(output() / name / "inner"), true) << name;
        }
    }
}

// A session file that is a pipe (a named one, or "<(...)" of a shell, which names a pipe that
// quor-run inherits) is refused before the run: quor-run reads the session file for its report
// folder, the library once more, and that only from a regular file. The library's refusal
// was printed twice after a start that seemed good.
TEST_F(QuorRunTest, SessionFileFromAPipe)
{
    ASSERT_EQ(mkfifo((folder_ / "session_pipe.json").c_str(), 0600), 0);
    int inherited[2] = {-1, -1};
    ASSERT_EQ(pipe(inherited), 0);
    const std::string session = fileContents((scenario() / "session.json").string());
    ASSERT_EQ(write(inherited[1], session.data(), session.size()), static_cast<ssize_t>(session.size()));
    const std::string shellPipe = "/dev/fd/" + std::to_string(inherited[0]);
    for (const std::string& sessionFile : {std::string("session_pipe.json"), shellPipe}) {
        EXPECT_EQ(run({"scenario", sessionFile, "output"}, {}, {}, std::chrono::seconds(60)), 1) << sessionFile;
        EXPECT_EQ(err_, "quor-run: session file " + sessionFile + ": Is a pipe, not a regular file\n");
        EXPECT_EQ(out_, "Summary: 1 error, 0 warnings, 0 conflicts; no report files\n");
    }
    close(inherited[0]);
    close(inherited[1]);
    EXPECT_FALSE(fs::exists(output()));
}

// SIGINT during the run, with standard output on a pipe or in a file: what the library printed
// before the interruption is printed, one line on standard error says that the run was
// interrupted, and the signal ends quor-run. A time step of a hundredth of a second makes the
// eight-hour timeline run far longer than the test waits.
TEST_F(QuorRunTest, InterruptedRunKeepsWhatWasPrinted)
{
    for (const bool outputOnPipe : {true, false}) {
        freshScenario();
        replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.01");
        EXPECT_EQ(runInterrupted(outputOnPipe), 1000 + SIGINT) << outputOnPipe;
        const std::vector<std::string> lines = linesOf(out_);
        for (const char* line : {"[1/5] init: ok", "[INFO]    <SKIFF>  Starting Simulation "}) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << outputOnPipe << ": " << line << "\n" << out_;
        }
        EXPECT_EQ(err_, "quor-run: run interrupted; the report files in " + fs::absolute(reportFolder()).string() +
                            " are incomplete\n");
        EXPECT_FALSE(fs::exists(output() / "session_log.json")) << outputOnPipe;
    }
}

// Each message is printed as the library writes it: the first messages of the execute call are
// on the pipe while the call still runs (a time step of a thousandth of a second makes it run
// for minutes); interrupted then, the call never printed its phase line.
TEST_F(QuorRunTest, MessagesShowWhileTheCallRuns)
{
    replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.001");
    quorruntest::QuorRunChild child(arguments(), folder_.string(), (folder_ / "stderr.txt").string());
    ASSERT_TRUE(child.started());
    std::vector<std::string> lines;
    for (std::string line; lines.empty() || lines.back() != "[INFO]    <SKIFF>  Starting Simulation ";) {
        ASSERT_TRUE(child.readLine(line)) << "the output ended before the simulation started";
        lines.push_back(line);
    }
    EXPECT_TRUE(child.running());
    kill(child.pid(), SIGINT);
    for (std::string line; child.readLine(line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGINT);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[1/5] init: ok"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[INFO]    <SKIFF>  Load Timeline File: \"demo.itl\" "), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("[2/5]", 0) == 0; }),
              0);
}

// A SIGTERM while the library is being loaded, before quor-run handles the signal, ends it as
// it ends any program, without a word: quor-run, stopped at its exec, gets the signal before its
// first instruction.
TEST_F(QuorRunTest, SignalBeforeQuorRunHandlesIt)
{
    const std::string errFile = (folder_ / "stderr.txt").string();
    const std::string outFile = (folder_ / "stdout.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile, {}, {}, QUOR_RUN_PATH, {}, true);
    ASSERT_TRUE(child.started());
    const bool stopped = child.waitForStop();
    if (!stopped && child.wait(std::chrono::seconds(1)) == 126) {
        GTEST_SKIP() << "the system lets no process trace its child (ptrace), which stops it at its exec";
    }
    ASSERT_TRUE(stopped) << "quor-run did not stop at its exec";
    child.signalAndContinue({SIGTERM});
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGTERM);
    EXPECT_EQ(fileContents(errFile) + fileContents(outFile), "");
}

// A SIGINT once quor-run handles it, before its run (quor-run stopped as it first opens the
// session file, which it reads before anything else), ends it with the notice that the run did not
// start, by the signal: it makes nothing, and its checks before the run go on to their end first.
TEST_F(QuorRunTest, InterruptBeforeTheRun)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const PauseOfQuorRun pause("opening scenario/session.json");
    std::vector<std::string> arguments = this->arguments();
    arguments.insert(arguments.begin(), {"scenario/session.json", "0", "0"});
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                    QUOR_RUN_FAILING_OPENING_PATH);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop()) << fileContents(errFile);
    EXPECT_FALSE(fs::exists(output()));
    expectInterruptedBeforeTheRun(child, outFile, errFile);
}

// A SIGINT that the caller set to be ignored stays ignored, and SIGTERM is handled all the same:
// quor-run, stopped after its first phase, gets SIGINT and runs to its end; with SIGTERM as well,
// it ends by SIGTERM after its notice.
TEST_F(QuorRunTest, IgnoredInterruptStaysIgnored)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string errFile = (folder_ / "stderr.txt").string();
    const struct {
        std::vector<int> signals;
        int status;
        std::string errors;
    } cases[] = {
        {{SIGINT}, 0, ""},
        {{SIGINT, SIGTERM}, 1000 + SIGTERM, "quor-run: run interrupted; no report file was written\n"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        const PauseOfQuorRun pause("[1/5] init: ok");
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, "", {SIGINT});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.waitForStop());
        child.signalAndContinue(testCase.signals);
        std::string last;
        for (std::string line; child.readLine(line);) {
            last = line;
        }
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), testCase.status) << testCase.signals.size();
        EXPECT_EQ(fileContents(errFile), testCase.errors) << testCase.signals.size();
        EXPECT_EQ(last == summary("0 errors, 0 warnings, 0 conflicts"), testCase.status == 0) << last;
    }
}

// A reader of standard output that goes away never ends quor-run: the demo, whose reader stops
// at once, runs to its end; a long run whose reader went away (quor-run | tee log and Ctrl-C,
// which ends tee as well, here once the library has made its report files) still ends by the
// signal after its notice on standard error, where a write to the pipe ended it before.
TEST_F(QuorRunTest, ReaderThatGoesAway)
{
    {
        quorruntest::QuorRunChild child(arguments(), folder_.string(), (folder_ / "stderr.txt").string());
        ASSERT_TRUE(child.started());
        child.closeOutput();
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 0);
        EXPECT_TRUE(fs::exists(output() / "session_log.json"));
    }
    freshScenario();
    replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.001");
    quorruntest::QuorRunChild child(arguments(), folder_.string(), (folder_ / "stderr.txt").string());
    ASSERT_TRUE(child.started());
    for (std::string line; line != "[INFO]    <SKIFF>  Starting Simulation ";) {
        ASSERT_TRUE(child.readLine(line)) << "the output ended before the simulation started";
    }
    child.closeOutput();
    ASSERT_TRUE(quorruntest::reachedWhileRunning(child, [this] { return fs::exists(reportFolder() / "modes.out"); }));
    kill(child.pid(), SIGINT);
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGINT);
    EXPECT_EQ(fileContents((folder_ / "stderr.txt").string()),
              "quor-run: run interrupted; the report files in " + fs::absolute(reportFolder()).string() +
                  " are incomplete\n");
}

// Without room for a second thread quor-run runs all the same, printing each message as it comes,
// and says once on standard error that a signal then ends it without its notice; it aborted before. The stack of a
// thread takes the size of the stack limit, so a limit of a terabyte leaves no room for it. A
// limit of the address space a few MB above what the libraries need to load leaves no room for
// the stack either; where that lies depends on the build (about 15 to 21 MB with clang, 22 to
// 28 MB with gcc's debug build), so the limits from 15 to 32 MB are tried in turn: below the
// window the loader refuses to start, inside it the run goes on without the second thread, and a
// limit at its lower edge may leave the run itself short of memory, which it answers with
// "Out of memory" and exit status 1. The first limit above those that the loader refuses may land
// in the narrow window of a few tens of kilobytes where the library's own set-up at load time, before
// quor-run's first instruction, finds no memory either, which the C++ runtime ends with SIGABRT (the
// README says so); where the window lies moves with the size of the build. At least one limit must
// land inside the window of the run without the thread. The limits of the address space are tried
// on quor-run built without the sanitizers.
TEST_F(QuorRunTest, RunsWithoutItsSecondThread)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string usualOutput = out_;
    const std::string noThread = "quor-run: no thread to end the run on a signal (Resource temporarily unavailable); "
                                 "a signal ends it without its notice\n";
    freshScenario();
    EXPECT_EQ(run(arguments(), {}, {{RLIMIT_STACK, rlim_t{1} << 40}}), 0) << out_ << err_;
    EXPECT_EQ(err_, noThread);
    EXPECT_EQ(out_, usualOutput);
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    int runsWithoutThread = 0;
    bool loaderRefused = false;
    for (rlim_t megabytes = 15; megabytes <= 32; ++megabytes) {
        freshScenario();
        const int status =
            run(arguments(), {}, {{RLIMIT_AS, megabytes * 1000 * 1024}}, std::chrono::seconds(300), plainQuorRun());
        const bool refusedBefore = std::exchange(loaderRefused, false);
        if (status == 127 && err_.find("error while loading shared libraries") != std::string::npos) {
            loaderRefused = true;
            continue;
        }
        if (refusedBefore && status == 1000 + SIGABRT && out_.empty() &&
            err_ == "terminate called without an active exception\n") {
            continue;
        }
        if (status == 1) {
            const bool quorRunRanOut = err_.find("quor-run: out of memory") != std::string::npos;
            EXPECT_TRUE(quorRunRanOut || out_.find("Out of memory") != std::string::npos)
                << megabytes << " MB\n" << out_ << err_;
            EXPECT_TRUE(quorRunRanOut || lastLineOf(out_).rfind("Summary: ", 0) == 0) << megabytes << " MB\n" << out_;
            continue;
        }
        EXPECT_EQ(status, 0) << megabytes << " MB\n" << out_ << err_;
        EXPECT_TRUE(err_.empty() || err_ == noThread) << megabytes << " MB\n" << err_;
        EXPECT_EQ(out_, usualOutput) << megabytes << " MB";
        runsWithoutThread += err_ == noThread ? 1 : 0;
    }
    EXPECT_GT(runsWithoutThread, 0);
}

// The demo with three undefined actions, whose run ends with exit status 1.
void undefineThreeActions(const fs::path& scenario)
{
    for (const char* action : {"CAM * CAM_ON", "SPEC * SPEC_ON", "MAG * MAG_ON"}) {
        replaceInScenarioCopy(scenario / "TIMELINE/demo.itl", std::string(action) + "\n", std::string(action) + "X\n");
    }
}

// The same scenario run again gives the same bytes on standard output and in session_log.json:
// the messages come in the order the library wrote them, not in the order in which quor-run's
// looks happened to read them. The executor's warnings of a run came after the count of
// conflicts and "Simulation Finished" in about a third of the runs of generated scenarios (these
// seeds among them), before them in the others. The demo with three undefined actions mixes the
// input reader's messages with their copies.
TEST_F(QuorRunTest, SameScenarioGivesTheSameBytes)
{
    const int runs = 4;
    for (const int seed : {0, 1, 14, 15, 20}) {
        std::string firstOutput;
        std::string firstLog;
        for (int attempt = 0; attempt < runs; ++attempt) {
            freshScenario();
            if (seed == 0) {
                undefineThreeActions(scenario());
            } else {
                fs::remove_all(scenario());
                ScenarioGenerator(seed).write(scenario());
            }
            const int status = run();
            ASSERT_TRUE(status == 0 || status == 1) << seed << "\n" << out_ << err_;
            const std::string log = fileContents((output() / "session_log.json").string());
            if (attempt == 0) {
                firstOutput = out_;
                firstLog = log;
                continue;
            }
            EXPECT_EQ(out_, firstOutput) << "seed " << seed << ", run " << attempt;
            EXPECT_EQ(log, firstLog) << "seed " << seed << ", run " << attempt;
        }
    }
}

// Whether every line of quor-run's standard error is one that memory that ran out may give: the
// line that says so, once, the one without the second thread, or the one of a session log that it
// left unwritten.
bool onlyLinesOfMemoryRunOut(const std::string& errors)
{
    long outOfMemory = 0;
    for (const std::string& line : linesOf(errors)) {
        outOfMemory += line == "quor-run: out of memory" ? 1 : 0;
        const bool noThread = line.rfind("quor-run: no thread to end the run on a signal (", 0) == 0;
        const bool noLog = line == "quor-run: cannot write the session log output/session_log.json: " +
                                       std::string(std::strerror(ENOMEM));
        if (line != "quor-run: out of memory" && !noThread && !noLog) {
            return false;
        }
    }
    return outOfMemory <= 1;
}

// Memory that runs out before the library's first call (each of a spread of the allocations made
// before it, one failing at a time: while quor-run reads the library's answer of the session's
// files, makes its folders, takes its picture, holds its files and makes its session): "quor-run:
// out of memory" once, and nothing that the run made is left. Folders that the run made were left
// (62 runs of about 500), a runtime error file dated 1970 with them, and a descriptor of a held
// folder leaked, so that the run took its own folder for one held by another run. Runs without
// quor-run's second thread, so that the allocations are numbered alike in every run.
TEST_F(QuorRunTest, MemoryThatRunsOutBeforeTheFirstCall)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const std::string notedFile = (fs::path(folder_).parent_path() / "first_call_allocations.txt").string();
    ASSERT_EQ(runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {"inside:sgi_init:" + notedFile}, noSecondThread), 0)
        << err_;
    long firstCall = 0;
    std::ifstream(notedFile) >> firstCall;
    ASSERT_GT(firstCall, 100);
    int runsOutOfMemory = 0;
    for (long failing = 1; failing < firstCall; failing += std::max(1L, firstCall / 80)) {
        freshScenario();
        const std::string one = std::to_string(failing) + "+1";
        const int status = runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {one}, noSecondThread);
        EXPECT_TRUE(onlyLinesOfMemoryRunOut(err_)) << one << "\n" << err_;
        // An allocation whose failure its maker gets over (the C library's, one of a second thread
        // that is not there) leaves the run its course.
        if (linesHolding("quor-run: out of memory") == 0) {
            EXPECT_EQ(status, 0) << one << "\n" << out_;
            continue;
        }
        ++runsOutOfMemory;
        EXPECT_EQ(status, 1) << one;
        EXPECT_FALSE(fs::exists(output())) << one;
        EXPECT_FALSE(fs::exists(reportFolder())) << one;
    }
    EXPECT_GE(runsOutOfMemory, 40);
}

// quor-run whose allocations all fail from the N-th on, the library's and those of its second
// thread included, for N spread over a run of the demo with three undefined actions: no exception
// ends it (std::terminate gave exit status 134, with "quor-run: std::bad_alloc" before it or
// not, for nearly every N); it says "quor-run: out of memory" once and ends with exit status 1,
// up to the first N that the run never reaches. A run after the library's first calls has printed
// their messages before.
TEST_F(QuorRunTest, MemoryThatRunsOutForGood)
{
    int runsOutOfMemory = 0;
    for (double first = 1; first < 1e6; first *= first < 729 ? 3 : 1.1) {
        freshScenario();
        undefineThreeActions(scenario());
        const long firstFailing = static_cast<long>(first);
        EXPECT_EQ(runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {std::to_string(firstFailing)}, {},
                                    std::chrono::seconds(120)),
                  1)
            << firstFailing;
        if (err_.empty()) {
            EXPECT_EQ(lastLineOf(out_).rfind("Summary: ", 0), 0u) << firstFailing << "\n" << out_;
            break;
        }
        // AddressSanitizer's start of a thread stops the process when it cannot have memory.
        if (err_.find("AddressSanitizer: CHECK failed") != std::string::npos &&
            err_.find("pthread_getattr_np") != std::string::npos) {
            continue;
        }
        EXPECT_EQ(linesHolding("quor-run: out of memory"), 1) << firstFailing << "\n" << err_;
        EXPECT_TRUE(onlyLinesOfMemoryRunOut(err_)) << firstFailing << "\n" << err_;
        ++runsOutOfMemory;
    }
    EXPECT_GE(runsOutOfMemory, 10);
}

// Memory that runs out while the library builds the answer of sgi_executeTimeline, one allocation
// failing (each eighth of those made while the library writes the answer's log, and the first
// ten), on the demo and on the demo with three undefined actions: the library answers failure
// with the one ERROR "Out of memory", which quor-run shows, logs and counts once beside the errors
// that the call printed before, and the run ends with 1; `written:` lists the report files as
// incomplete (it listed them as whole). quor-run took from the answer only the entries past as
// many as the call had printed, so that it showed no ERROR, counted none, and ended the demo with
// 0. Runs without quor-run's second thread (a stack limit of a terabyte leaves
// no room for it), so that the allocations are numbered alike in every run.
TEST_F(QuorRunTest, MemoryThatRunsOutWhileTheAnswerIsBuilt)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const std::string reportFolderText = fs::absolute(reportFolder()).string();
    const auto runFailing = [&](const std::string& failing, bool undefinedActions) {
        freshScenario();
        if (undefinedActions) {
            undefineThreeActions(scenario());
        }
        return runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {failing}, noSecondThread,
                                 std::chrono::seconds(120));
    };
    const struct {
        bool undefinedActions;
        int usualStatus;
        std::string usualCounts;
        std::string countsOutOfMemory;
    } cases[] = {
        {false, 0, "0 errors, 0 warnings, 0 conflicts", "1 error, 0 warnings, 0 conflicts"},
        {true, 1, "3 errors, 1 warning, 0 conflicts, 7 timeline entries not executed",
         "4 errors, 1 warning, 0 conflicts, 7 timeline entries not executed"},
    };
    for (const auto& testCase : cases) {
        const std::string notedFile = (fs::path(folder_).parent_path() / "answer_allocations.txt").string();
        const std::string noting = "inside:_ZNK13ReportHandler14writeCollectedER14JsonTextWriter:" + notedFile;
        ASSERT_EQ(runFailing(noting, testCase.undefinedActions), testCase.usualStatus) << err_;
        ASSERT_EQ(lastLineOf(out_), summary(testCase.usualCounts));
        std::vector<long> noted;
        std::ifstream notedNumbers(notedFile);
        for (long number = 0; notedNumbers >> number;) {
            noted.push_back(number);
        }
        ASSERT_GT(noted.size(), 10u);
        for (std::size_t index = 0; index < noted.size(); index += index < 10 ? 1 : 8) {
            const std::string failing = std::to_string(noted[index]) + "+1";
            EXPECT_EQ(runFailing(failing, testCase.undefinedActions), 1) << failing;
            EXPECT_EQ(linesHolding(linesOf(out_), "[ERROR]   <SKIFF>  Out of memory "), 1) << failing << "\n" << out_;
            EXPECT_EQ(linesHolding(linesOf(out_), "[2/5] execute timeline: failed"), 1) << failing << "\n" << out_;
            EXPECT_EQ(lastLineOf(out_), summary(testCase.countsOutOfMemory)) << failing;
            EXPECT_EQ(linesHolding(linesOf(out_), "  9 report files (incomplete) in " + reportFolderText), 1)
                << failing << "\n" << out_;
            EXPECT_EQ(linesHolding(loggedLines(), "Out of memory"), 1) << failing;
        }
    }
}

// The lines of quor-run's standard output by phase, each part sorted: up to each phase line, and
// after the last, the summary left out.
std::vector<std::vector<std::string>> linesByPhase(const std::string& output)
{
    std::vector<std::vector<std::string>> parts(1);
    for (const std::string& line : linesOf(output)) {
        if (line.size() > 6 && line[0] == '[' && line.compare(2, 4, "/5] ") == 0) {
            parts.emplace_back();
        } else if (line.rfind("Summary: ", 0) != 0) {
            parts.back().push_back(line);
        }
    }
    for (std::vector<std::string>& part : parts) {
        std::sort(part.begin(), part.end());
    }
    return parts;
}

// Whether each part of the output holds only lines of that part of the usual output, none more
// often.
bool someOfTheUsualLinesByPhase(const std::string& output, const std::string& usual)
{
    const std::vector<std::vector<std::string>> parts = linesByPhase(output);
    const std::vector<std::vector<std::string>> usualParts = linesByPhase(usual);
    return parts.size() == usualParts.size() &&
           std::equal(parts.begin(), parts.end(), usualParts.begin(), [](const auto& part, const auto& usualPart) {
               return std::includes(usualPart.begin(), usualPart.end(), part.begin(), part.end());
           });
}

// Memory that runs out while quor-run takes a message that the library hands it (each allocation
// made there failing in turn), on the demo with three undefined actions, whose engine messages (each
// with its file and line) the library copies into the session log, and with a warning of the
// configuration reader that it prints with its context line ("When converting unit Kbits to
// internal unit Mbytes"): a message lost to memory is said once, and no other message stands in
// for it, none under another module or without its place; no message is printed or logged twice,
// none after its phase line; the lines of standard output are some of the usual run's. Every
// message of the usual run is shown and logged all the same, the one that memory lost from the
// library's own text (see MessageThatMemoryCannotCopyIsShownAndCounted), which quor-run left out
// before. When
// quor-run read the library's output, the library's copy of an engine message that memory lost
// came as a message of the module "ISE" ("[ERROR] <ISE> Undefined action MAG_ONX ..."), an engine
// message whose context lines were lost came without its file and line, and the context line of a
// print that was lost came as a message of the module "QUOR". Runs without quor-run's second
// thread, so that the allocations are numbered alike in every run.
TEST_F(QuorRunTest, MemoryThatRunsOutForAMessageLeavesNoStandIn)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const char* const handOver = "_ZN7quorrun15LibraryMessages14messageWrittenERK14WrittenMessage";
    const auto runFailing = [&](const std::string& failing) {
        freshScenario();
        undefineThreeActions(scenario());
        replaceInScenarioCopy(scenario() / "CONFIG/units.def", "Kbits         Memory     128\n", "");
        return runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {failing}, noSecondThread,
                                 std::chrono::seconds(120));
    };
    const std::string notedFile = (fs::path(folder_).parent_path() / "hand_over_allocations.txt").string();
    ASSERT_EQ(runFailing(std::string("inside:") + handOver + ":" + notedFile), 1) << err_;
    const std::string usualOutput = out_;
    const std::vector<std::string> usualMessages = printedMessages();
    ASSERT_EQ(linesHolding("When converting unit Kbits to internal unit Mbytes"), 1) << out_;
    std::ifstream notedNumbers(notedFile);
    long noted = 0;
    for (long number = 0; notedNumbers >> number;) {
        ++noted;
    }
    ASSERT_GT(noted, 20);
    int runsOutOfMemory = 0;
    for (long failing = 1; failing <= noted; ++failing) {
        const std::string within = std::string("within:") + handOver + ":" + std::to_string(failing);
        EXPECT_EQ(runFailing(within), 1) << within;
        EXPECT_LE(linesHolding("quor-run: out of memory"), 1) << within << "\n" << err_;
        EXPECT_TRUE(onlyLinesOfMemoryRunOut(err_)) << within << "\n" << err_;
        EXPECT_TRUE(someOfTheUsualLinesByPhase(out_, usualOutput)) << within << "\n" << out_;
        EXPECT_EQ(loggedLines(), printedMessages()) << within;
        EXPECT_EQ(printedMessages(), usualMessages) << within;
        runsOutOfMemory += linesHolding("quor-run: out of memory") > 0 ? 1 : 0;
    }
    EXPECT_GT(runsOutOfMemory, noted / 2);
}

// Memory that runs out for the input reader while it reads the timeline (one of its allocations
// fails), and from then on for quor-run while it takes the messages that the library hands it: the
// library writes "[FATAL] <InputReader> .../demo.itl:<line>: Out of memory" with its context line,
// which quor-run shows all the same from the library's own text, in its place and layout, counts by
// its severity and keeps in the session log once it can, as every later message; it says
// "quor-run: out of memory" once and counts that as well. Standard output is that of the run in
// which quor-run does not run out of memory but for the summary's one more error, and the session
// log is the same. quor-run showed, counted and logged none of the messages that it could not copy.
// Runs without quor-run's second thread, so that the allocations are numbered alike in every run.
TEST_F(QuorRunTest, MessageThatMemoryCannotCopyIsShownAndCounted)
{
    const std::vector<quorruntest::ResourceLimit> noSecondThread = {{RLIMIT_STACK, rlim_t{1} << 40}};
    const auto runFailing = [&](const std::string& failing) {
        freshScenario();
        return runFixtureProgram(QUOR_RUN_FAILING_ALLOCATIONS_PATH, {failing}, noSecondThread,
                                 std::chrono::seconds(120));
    };
    const std::string notedFile = (fs::path(folder_).parent_path() / "input_reader_allocations.txt").string();
    ASSERT_EQ(runFailing("inside:_Z16IRAllocateMemoryiPKci:" + notedFile), 0) << err_;
    std::vector<long> noted;
    std::ifstream notedNumbers(notedFile);
    for (long number = 0; notedNumbers >> number;) {
        noted.push_back(number);
    }
    // An allocation of the input reader while it reads the timeline, past its first quarter (those
    // before read the definitions).
    const std::string timeline = fs::absolute(scenario() / "TIMELINE/demo.itl").string();
    const std::string fatal = "[FATAL]   <InputReader>  " + timeline + ":";
    std::string failing;
    for (std::size_t index = noted.size() / 4; index < noted.size() && failing.empty(); ++index) {
        if (runFailing(std::to_string(noted[index]) + "+1") == 1 && linesHolding(fatal) == 1) {
            failing = std::to_string(noted[index]);
        }
    }
    ASSERT_FALSE(failing.empty()) << "no allocation of the input reader's that fails while it reads the timeline";
    const std::string usualErrorLines = err_;
    const std::vector<std::string> usualLines = linesOf(out_);
    const std::string usualLog = fileContents((output() / "session_log.json").string());
    int usualErrors = 0;
    ASSERT_EQ(std::sscanf(usualLines.back().c_str(), "Summary: %d error", &usualErrors), 1) << usualLines.back();

    EXPECT_EQ(runFailing("from:" + failing + ":_ZN7quorrun15LibraryMessages14messageWrittenERK14WrittenMessage"), 1);
    EXPECT_EQ(err_, usualErrorLines + "quor-run: out of memory\n");
    std::vector<std::string> lines = linesOf(out_);
    ASSERT_EQ(lines.size(), usualLines.size()) << out_;
    EXPECT_EQ(linesHolding(fatal), 1) << out_;
    EXPECT_EQ(lines.back(), "Summary: " + std::to_string(usualErrors + 1) +
                                usualLines.back().substr(usualLines.back().find(" error")));
    lines.pop_back();
    EXPECT_EQ(lines, std::vector<std::string>(usualLines.begin(), usualLines.end() - 1));
    EXPECT_EQ(fileContents((output() / "session_log.json").string()), usualLog);
}

// Under a tight limit of the address space (ulimit -v) quor-run ends with exit status 1 and no
// signal, however tight: the library says "Out of memory" in its answer, quor-run says
// "quor-run: out of memory" once when it ran out itself (its second thread, building a message
// of the record, ended it with std::terminate), and the summary follows unless quor-run ran out.
// The limits are taken just below the smallest one under which the demo with three undefined
// actions runs as without a limit, found by halving, since they depend on the build (quor-run
// built without the sanitizers, which cannot start under such a limit). A limit at which the
// system cannot load quor-run (exit status 127), or at which the C++ runtime's own set-up at load
// time has no memory left (the narrow window in which it ends the process, exit status 134,
// before quor-run's first instruction), is too tight for any run.
TEST_F(QuorRunTest, TightLimitOfTheAddressSpace)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    undefineThreeActions(scenario());
    ASSERT_EQ(run(arguments(), {}, {}, std::chrono::seconds(60), plainQuorRun()), 1) << out_ << err_;
    const std::string usualOutput = out_;
    const auto runUnder = [this](rlim_t kilobytes) {
        freshScenario();
        undefineThreeActions(scenario());
        return run(arguments(), {}, {{RLIMIT_AS, kilobytes * 1024}}, std::chrono::seconds(60), plainQuorRun());
    };
    const auto notLoaded = [this](int status) {
        return status == 127 || (status == 1000 + SIGABRT && err_ == "terminate called without an active exception\n");
    };
    rlim_t tooTight = 4096;
    rlim_t enough = 1 << 20;
    while (enough - tooTight > 64) {
        const rlim_t limit = (tooTight + enough) / 2;
        const int status = runUnder(limit);
        ASSERT_TRUE(status == 1 || notLoaded(status)) << limit << "\n" << err_;
        (status == 1 && out_ == usualOutput && err_.empty() ? enough : tooTight) = limit;
    }
    for (rlim_t limit = enough - 64; limit + 1024 > enough; limit -= 64) {
        const int status = runUnder(limit);
        if (notLoaded(status)) {
            continue;
        }
        EXPECT_EQ(status, 1) << limit << "\n" << out_ << err_;
        EXPECT_TRUE(onlyLinesOfMemoryRunOut(err_)) << limit << "\n" << err_;
        if (err_.find("quor-run: out of memory") == std::string::npos) {
            EXPECT_EQ(lastLineOf(out_).rfind("Summary: ", 0), 0u) << limit << "\n" << out_;
        }
    }
}

// With few descriptors (ulimit -n) quor-run's own lines reach the terminal, and each opening that
// fails is said with its file and the system's reason: the library's (its session file, its units
// table) in its messages, quor-run's session log on standard error; the summary follows. quor-run
// reads no runtime error file, so that none it cannot open stops the run. Its copy of standard
// output failed unchecked, and every line then went into its capture of the library's output, so
// that nothing at all was printed. quor-run is built without the sanitizers, whose checks fail
// where no descriptor is left.
TEST_F(QuorRunTest, FewDescriptors)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    const std::string tooMany = ": Too many open files";
    const std::string sessionFileUnread =
        "[INFO]    <APPCONFIG>  Cannot read file scenario/session.json" + tooMany + " ";
    const std::string noLog = "quor-run: cannot write the session log output/session_log.json" + tooMany + "\n";
    const std::string unitsUnread =
        "[ERROR]   <ISE>  Cannot read file " + fs::absolute(scenario()).string() + "/CONFIG/units.def" + tooMany + " ";
    const std::string nothingWritten =
        "written: nothing\nSummary: 2 errors, 0 warnings, 0 conflicts; no report files\n";
    const struct {
        rlim_t descriptors;
        std::string failure;  // the library's line that says why its first call failed
        std::string errors;
        std::string end;
    } cases[] = {
        {4, sessionFileUnread, noLog, nothingWritten},
        {5, sessionFileUnread, noLog, nothingWritten},
        {6, unitsUnread, "",
         "written:\n  output/session_log.json\nSummary: 1 error, 0 warnings, 0 conflicts; no report files\n"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        EXPECT_EQ(run(arguments(), {}, {{RLIMIT_NOFILE, testCase.descriptors}}, std::chrono::seconds(60),
                      plainQuorRun()),
                  1)
            << testCase.descriptors;
        EXPECT_EQ(err_, testCase.errors) << testCase.descriptors;
        EXPECT_EQ(linesHolding(testCase.failure), 1) << testCase.descriptors << "\n" << out_;
        EXPECT_EQ(linesHolding("[1/5] init: failed"), 1) << testCase.descriptors << "\n" << out_;
        ASSERT_GE(out_.size(), testCase.end.size()) << testCase.descriptors;
        EXPECT_EQ(out_.substr(out_.size() - testCase.end.size()), testCase.end) << testCase.descriptors;
    }
}

// Under the fewest descriptors with which quor-run of an earlier design, which held each folder
// where the run writes by one descriptor, wrote every report file (ulimit -n 16 for the demo, 51
// for the busy run, whose 44 report files take in every one of the extension layer's), every
// report file is written: quor-run holds each folder by one descriptor. It held the report folder
// by two, and the library lost a report file ("1 report file not created", exit status 1). Where
// only the soft limit is set (ulimit -S -n), quor-run raises it by one for each descriptor that it
// holds, so that the library keeps all that it had: two fewer do. quor-run is built without the
// sanitizers, whose checks fail where no descriptor is left.
TEST_F(QuorRunTest, EveryReportFileUnderTheFewestDescriptors)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    const struct {
        bool busy;
        rlim_t descriptors;
        bool softOnly;
    } cases[] = {{false, 16, false}, {false, 14, true}, {true, 51, false}, {true, 49, true}};
    for (const auto& testCase : cases) {
        const std::string name = (testCase.busy ? "busy run, " : "demo, ") + std::to_string(testCase.descriptors) +
                                 (testCase.softOnly ? " (soft)" : "");
        freshScenario();
        if (testCase.busy) {
            fs::remove_all(scenario());
            busyrun::writeScenario(scenario(), fs::path(QUOR_TEST_DATA_DIR) / ".." / "demo" / "scenario");
        }
        EXPECT_EQ(run(arguments(), {}, {{RLIMIT_NOFILE, testCase.descriptors, testCase.softOnly}},
                      std::chrono::seconds(120), plainQuorRun()),
                  0)
            << name << "\n" << out_ << err_;
        EXPECT_EQ(err_, "") << name;
        EXPECT_EQ(lastLineOf(out_), summary(testCase.busy ? "0 errors, 0 warnings, 120 conflicts"
                                                          : "0 errors, 0 warnings, 0 conflicts"))
            << name;
        const std::string written = testCase.busy ? "\n  44 report files in " : "\n  9 report files in ";
        EXPECT_NE(out_.find(written + fs::absolute(reportFolder()).string() + "\n"), std::string::npos) << name;
    }
}

// The peak of the memory that a run of the program (quor-run built without the sanitizers) takes,
// in KiB, run to its end in the folder with its output thrown away; -1 when it did not end 0.
long peakMemoryOfARun(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// quor-run's peak memory over a run of 100,000 engine messages (50,000 mode updates that the
// executor ignores, each a warning and its context line) is no higher than that of the quor-run
// of an earlier design, which read the runtime error file back, built alike and run alike on this
// scenario: 234,000 KiB. quor-run keeps each message once, in its session record, and no copy of
// what it printed (which took 12 MB more at 100,000 messages).
TEST_F(QuorRunTest, PeakMemoryAtManyEngineMessages)
{
    if (plainQuorRun().empty()) {
        GTEST_SKIP() << NO_PLAIN_QUOR_RUN;
    }
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "End_time: 1-Mar-2031_08:00:00",
                          "End_time: 2-Mar-2031_00:00:00");
    std::ofstream timeline(scenario() / "TIMELINE/demo.itl", std::ios::app);
    for (int second = 1; second <= 50000; ++second) {
        const int time = 8 * 3600 + second;
        timeline << fmt::format("1-Mar-2031_{:02}:{:02}:{:02} CAM ON\n", time / 3600, time / 60 % 60, time % 60);
    }
    timeline.close();
    const long peak = peakMemoryOfARun(plainQuorRun(), arguments(), folder_);
    ASSERT_GT(peak, 0) << "the run did not end 0";
    EXPECT_LE(peak, 234000);
    EXPECT_GE(sessionLog().size(), 100000u);
}

// With a small stack (ulimit -s 64, which the library's run of the demo needs less than half of)
// quor-run runs as with the usual one: a buffer of 64 KiB on the stack, where quor-run read the
// library's output, overflowed it (SIGSEGV).
TEST_F(QuorRunTest, SmallStack)
{
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string usualOutput = out_;
    freshScenario();
    EXPECT_EQ(run(arguments(), {}, {{RLIMIT_STACK, 64 * 1024}}), 0) << out_ << err_;
    EXPECT_EQ(out_, usualOutput);
    EXPECT_EQ(err_, "");
}

// Standard output that cannot take what quor-run writes (a full device) fails the run with one
// line on standard error, for a run and for the usage alike; it ended with 0 before.
TEST_F(QuorRunTest, StandardOutputOnAFullDevice)
{
    for (const std::vector<std::string>& arguments : {this->arguments(), std::vector<std::string>{"--help"}}) {
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, "/dev/full");
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 1) << arguments[0];
        EXPECT_EQ(fileContents(errFile), "quor-run: cannot write to standard output: No space left on device\n");
    }
    EXPECT_TRUE(fs::exists(output() / "session_log.json"));
}

// A SIGINT that comes at any point after the simulation, up to quor-run's exit, ends it by the
// signal after the notice that names the report folder; nothing that quor-run prints or writes
// follows it (no summary), and the session log that it was writing is whole. quor-run stops at
// each point (its test build offers that) and gets the signal there, so that no point depends on
// timing: the test waited for the library to hold up on a named pipe, which it no longer does, and
// a SIGINT at "[2/5] execute timeline: ok" was lost (exit 0 with a full summary) or handled while
// quor-run went on (its summary with a notice that named no folder) in about half of the runs. A
// SIGINT at the line of the first phase interrupts the run itself, before the library opened any
// report file: the notice says that none was written (it said that the report files in the report
// folder were incomplete, where the folder held none of this run's). A SIGINT after the summary
// line still ends quor-run after the notice.
TEST_F(QuorRunTest, InterruptAfterTheRun)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string folder = fs::absolute(reportFolder()).string();
    const std::string complete = "quor-run: interrupted after the run; the report files in " + folder + " are complete\n";
    const struct {
        std::string point;  // a line of standard output, or the opening of the session log
        std::string notice;
    } cases[] = {
        {"[1/5] init: ok", "quor-run: run interrupted; no report file was written\n"},
        {"[2/5] execute timeline: ok", complete},
        {"[3/5] write output timeline: ok", complete},
        {"opened session_log.json", complete},
        {"[4/5] write log: ok", complete},
        {"[5/5] close: ok", complete},
        {"written:", complete},
        {summary("0 errors, 0 warnings, 0 conflicts"), complete},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        std::vector<std::string> lines;
        EXPECT_EQ(runStoppedAt(testCase.point, [] {}, {SIGINT}, lines), 1000 + SIGINT) << testCase.point;
        ASSERT_FALSE(lines.empty()) << testCase.point;
        EXPECT_EQ(err_, testCase.notice) << testCase.point;
        const bool atTheLog = testCase.point == "opened session_log.json";
        if (!atTheLog) {
            EXPECT_EQ(lines.back(), testCase.point);
        }
        const bool atTheSummary = testCase.point.rfind("Summary: ", 0) == 0;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind("Summary: ", 0) == 0; }),
                  atTheSummary ? 1 : 0)
            << testCase.point;
        if (atTheLog) {
            EXPECT_EQ(lines.back(), "[3/5] write output timeline: ok");
            EXPECT_NO_THROW(sessionLog()) << "a cut session log";
        }
    }
}

// A SIGINT while the library writes the output timeline (quor-run stopped as the library opens
// segment_timeline.txt, with segment_timeline.json opened and still empty) waits until both files
// are whole: they hold what an uninterrupted run writes, and the notice says that the report files
// are complete. The signal ended quor-run there, leaving an empty segment_timeline.json and no
// segment_timeline.txt.
TEST_F(QuorRunTest, InterruptWhileTheOutputTimelineIsWritten)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    ASSERT_EQ(run(), 0) << out_ << err_;
    const std::string json = fileContents((output() / "segment_timeline.json").string());
    const std::string text = fileContents((output() / "segment_timeline.txt").string());
    freshScenario();
    const std::string textPath = "output/segment_timeline.txt";
    const PauseOfQuorRun pause("opening " + textPath);
    std::vector<std::string> arguments = this->arguments();
    arguments.insert(arguments.begin(), {textPath, "0", "0"});
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                    QUOR_RUN_FAILING_OPENING_PATH);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop());
    EXPECT_EQ(fileContents((output() / "segment_timeline.json").string()), "");
    EXPECT_FALSE(fs::exists(output() / "segment_timeline.txt"));
    child.signalAndContinue({SIGINT});
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + SIGINT);
    EXPECT_EQ(fileContents(errFile), "quor-run: interrupted after the run; the report files in " +
                                         fs::absolute(reportFolder()).string() + " are complete\n");
    EXPECT_EQ(lastLineOf(fileContents(outFile)), "[2/5] execute timeline: ok");
    EXPECT_EQ(fileContents((output() / "segment_timeline.json").string()), json);
    EXPECT_EQ(fileContents((output() / "segment_timeline.txt").string()), text);
}

// A SIGINT once the library's run has returned, before quor-run has looked for the report files
// (stopped there), says that the report files are complete, in the folder where the run wrote
// them: the run is over. It said that they were incomplete. The test looked for a capture file
// that no longer exists, and its signal could come before the call returned. Under a file-size
// limit that cut report files short (which the library removed), the notice takes the library's
// answer as the summary does: they are incomplete. It said that they were complete.
TEST_F(QuorRunTest, InterruptOnceTheRunHasReturned)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const struct {
        const char* name;
        std::vector<quorruntest::ResourceLimit> limits;
        const char* state;
    } cases[] = {
        {"every report file whole", {}, "complete"},
        {"report files cut short", {{RLIMIT_FSIZE, 4096}}, "incomplete"},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        std::vector<std::string> lines;
        EXPECT_EQ(runStoppedAt("run returned", [] {}, {SIGINT}, lines, testCase.limits), 1000 + SIGINT) << testCase.name;
        EXPECT_EQ(err_, "quor-run: interrupted after the run; the report files in " +
                            fs::absolute(reportFolder()).string() + " are " + testCase.state + "\n")
            << testCase.name;
        ASSERT_FALSE(lines.empty()) << testCase.name;
        EXPECT_EQ(lines.back(), "[INFO]    <SKIFF>  Simulation Finished ") << testCase.name;
    }
}

// Moves the folder as mv does: by renaming it, or where the system cannot rename it (a folder in an
// overlay mount's lower layer), by a copy that is then removed.
void moveAsMvDoes(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error) {
        fs::copy(from, to, fs::copy_options::recursive);
        fs::remove_all(from);
    }
}

// The text with its line ends as another character, so that it goes as one line, and back.
std::string asOneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', '\x1f');
    return text;
}
std::string asLines(std::string text)
{
    std::replace(text.begin(), text.end(), '\x1f', '\n');
    return text;
}

// What becomes of a folder of the run while the run goes on, as quor-run finds it at its end.
enum class FolderFate { moved, removedOrMovedAway };

// The report folder or the output directory moved or removed while the run goes on (quor-run
// stopped once the library's run returned, or after phase 2 or 4, where the test changes the
// folder): the output files are written into the output directory where it is, and `written:` and
// the summary name where the run's files are at the end, with a line on standard error that says
// what became of the folder: moved aside (to keep a result), also where a second run of the
// scenario made a new folder of the name with its own files meanwhile; removed, which fails the
// run, as its files are gone, also where nothing is at its path any more. Both named the path of
// the folder, which then held another run's files or nothing; the run's session log (and output
// timeline) replaced the second run's. On an overlay mount, as a container's scenario shipped in
// its image, with the folders in the mount's lower layer (its layers on a tmpfs and on ext4), mv
// copies a folder and removes it: the run's files are not where they went (copies cut at the move),
// which was said as "moved during the run" with "report files unknown" and exit status 0.
TEST_F(QuorRunTest, ReportFolderMovedOrRemovedDuringTheRun)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    using Fate = FolderFate;
    const std::string afterPhase2 = "[2/5] execute timeline: ok";
    const std::string afterPhase4 = "[4/5] write log: ok";
    const struct {
        const char* name;
        bool outputDirectory;  // else the report folder
        std::string point;
        bool movedAside;  // else removed
        bool madeAnew;    // a second run's folder made at its path, with its own files
        Fate onItsFileSystem;
        Fate inTheLowerLayer;
    } cases[] = {
        {"report folder moved aside", false, "run returned", true, false, Fate::moved, Fate::removedOrMovedAway},
        {"report folder moved aside, a new one made", false, "run returned", true, true, Fate::moved,
         Fate::removedOrMovedAway},
        {"report folder removed", false, "run returned", false, false, Fate::removedOrMovedAway,
         Fate::removedOrMovedAway},
        {"output directory moved after phase 2, a new one made", true, afterPhase2, true, true, Fate::moved,
         Fate::removedOrMovedAway},
        {"output directory moved after phase 4", true, afterPhase4, true, false, Fate::moved, Fate::removedOrMovedAway},
        {"output directory removed", true, afterPhase2, false, false, Fate::removedOrMovedAway,
         Fate::removedOrMovedAway},
    };
    const std::string secondRuns = "another run's\n";
    // The run with its folders made beforehand, changed at the point: its exit status, its standard
    // output from phase 3 on, its standard error and the second run's file.
    const auto changedRun = [&](const auto& testCase) {
        fs::create_directories(reportFolder());
        fs::create_directories(output());
        const fs::path folder = fs::absolute(testCase.outputDirectory ? output() : reportFolder());
        const fs::path secondRunsFile = folder / (testCase.outputDirectory ? "session_log.json" : "modes.out");
        std::vector<std::string> lines;
        const int status = runStoppedAt(testCase.point, [&] {
            if (testCase.movedAside) {
                moveAsMvDoes(folder, folder.string() + ".kept");
            } else {
                fs::remove_all(folder);
            }
            if (testCase.madeAnew) {
                fs::create_directory(folder);
                std::ofstream(secondRunsFile) << secondRuns;
            }
        }, {}, lines);
        std::string text = "exit " + std::to_string(status) + "\n";
        const auto phase3 = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("[3/5] ", 0) == 0;
        });
        for (auto line = phase3; line != lines.end(); ++line) {
            text += *line + "\n";
        }
        text += "stderr:\n" + err_;
        if (testCase.madeAnew) {
            text += fileContents(secondRunsFile.string()) == secondRuns ? "second run's file kept\n"
                                                                        : "second run's file changed\n";
        }
        return text;
    };
    // The same from what quor-run says where the folder's fate is the one given.
    const auto expected = [&](const auto& testCase, Fate fate) {
        const std::string report = fs::absolute(reportFolder()).string();
        const std::string folder =
            testCase.outputDirectory ? "the output directory output" : "the report folder " + report;
        const std::string files = testCase.outputDirectory ? "its files" : "its report files";
        const std::string aside = fs::absolute(testCase.outputDirectory ? output() : reportFolder()).string() + ".kept";
        const bool lost = fate != Fate::moved;
        const std::string line[] = {"was moved to " + aside + " during the run",
                                    "was removed or moved to another file system during the run; " + files +
                                        " are not there"};
        const bool outputLostBeforeWriting = testCase.outputDirectory && lost && testCase.point == afterPhase2;
        const std::string phases = outputLostBeforeWriting ? "failed" : "ok";
        std::string text = "exit " + std::to_string(lost ? 1 : 0) + "\n[3/5] write output timeline: " + phases +
                           "\n[4/5] write log: " + phases + "\n[5/5] close: ok\nwritten:\n";
        if (!testCase.outputDirectory || !lost) {
            const std::string outputs = testCase.outputDirectory ? aside : "output";
            for (const char* name : {"segment_timeline.json", "segment_timeline.txt", "session_log.json"}) {
                text += "  " + outputs + "/" + name + "\n";
            }
        }
        const std::string reportFiles = testCase.outputDirectory ? report : aside;
        if (testCase.outputDirectory || !lost) {
            text += "  9 report files in " + reportFiles + "\n";
        }
        text += "Summary: " + std::string(lost ? "1 error" : "0 errors") + ", 0 warnings, 0 conflicts; " +
                (testCase.outputDirectory || !lost ? "report files in " + reportFiles : "no report files") + "\n";
        text += "stderr:\nquor-run: " + folder + " " + line[static_cast<int>(fate)] + "\n";
        return text + (testCase.madeAnew ? "second run's file kept\n" : "");
    };
    for (const auto& testCase : cases) {
        freshScenario();
        EXPECT_EQ(changedRun(testCase), expected(testCase, testCase.onItsFileSystem)) << testCase.name;
    }
    std::string notMounted;
    for (const OverlayLayers layers : {OverlayLayers::onTmpfs, OverlayLayers::onExt4}) {
        for (const auto& testCase : cases) {
            const std::string name =
                std::string(testCase.name) + (layers == OverlayLayers::onTmpfs ? ", tmpfs" : ", ext4");
            freshScenario();
            fs::create_directories(reportFolder());
            fs::create_directories(output());
            const OverlayMountRun overlay = runOnAnOverlayMount(
                folder_.string(), OverlayFiles::inTheLowerLayer, layers,
                [&](const ForkedLineSender& send) { send(asOneLine(changedRun(testCase))); }, 300);
            notMounted = overlay.notMounted;
            if (notMounted.empty()) {
                ASSERT_EQ(overlay.calls.lines.size(), 1u) << name << ": " << overlay.calls.ending;
                EXPECT_EQ(asLines(overlay.calls.lines[0]), expected(testCase, testCase.inTheLowerLayer)) << name;
            }
        }
    }
    if (!notMounted.empty()) {
        GTEST_SKIP() << "no overlay mount can be made here: " << notMounted;
    }
}

// A SIGINT once the report folder was moved aside (and a new one made in its place), or removed
// (with or without a new one made), while the library writes the report files or after its run
// (quor-run stopped at the library's last message, once its run returned, or after phase 4): the
// notice says what the end of the run would say of the folder, in the same line, then names the
// folder where the report files are, or, where they are gone, none. It named the folder by its
// path, which then was missing, empty or another run's.
TEST_F(QuorRunTest, InterruptOnceTheReportFolderWasMovedOrRemoved)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string folder = fs::absolute(reportFolder()).string();
    const std::string aside = folder + ".kept";
    const struct {
        const char* name;
        std::function<void()> change;
        std::string line;
        bool gone;
    } changes[] = {
        {"moved aside, a new one made",
         [&] {
             fs::rename(folder, aside);
             fs::create_directory(folder);
         },
         "quor-run: the report folder " + folder + " was moved to " + aside + " during the run\n", false},
        {"removed", [&] { fs::remove_all(folder); },
         "quor-run: the report folder " + folder +
             " was removed or moved to another file system during the run; its report files are not there\n",
         true},
        {"removed, a new one made",
         [&] {
             fs::remove_all(folder);
             fs::create_directory(folder);
         },
         "quor-run: the report folder " + folder +
             " was removed or moved to another file system during the run; its report files are not there\n",
         true},
    };
    const struct {
        std::string point;
        std::string notice;
        const char* state;
    } points[] = {
        {"[INFO]    <SKIFF>  Simulation Finished ", "quor-run: run interrupted", " are incomplete"},
        {"run returned", "quor-run: interrupted after the run", " are complete"},
        {"[4/5] write log: ok", "quor-run: interrupted after the run", " are complete"},
    };
    for (const auto& point : points) {
        for (const auto& change : changes) {
            freshScenario();
            std::vector<std::string> lines;
            EXPECT_EQ(runStoppedAt(point.point, change.change, {SIGINT}, lines), 1000 + SIGINT)
                << point.point << ", " << change.name;
            const std::string files = change.gone ? "" : "; the report files in " + aside + point.state;
            EXPECT_EQ(err_, change.line + point.notice + files + "\n") << point.point << ", " << change.name;
        }
    }
}

// A SIGINT once the output directory was moved aside or removed after its files were written (quor-run
// stopped after phase 4, or after the close): the notice says first what the end of the run would say
// of the folder, as it does of the report folder. It said nothing of it.
TEST_F(QuorRunTest, InterruptOnceTheOutputDirectoryWasMovedOrRemoved)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string aside = fs::absolute(output()).string() + ".kept";
    const struct {
        const char* name;
        std::function<void()> change;
        std::string line;
    } changes[] = {
        {"moved aside", [&] { fs::rename(output(), aside); },
         "quor-run: the output directory output was moved to " + aside + " during the run\n"},
        {"removed", [&] { fs::remove_all(output()); },
         "quor-run: the output directory output was removed or moved to another file system during the run; its "
         "files are not there\n"},
    };
    for (const std::string point : {"[4/5] write log: ok", "[5/5] close: ok"}) {
        for (const auto& change : changes) {
            freshScenario();
            std::vector<std::string> lines;
            EXPECT_EQ(runStoppedAt(point, change.change, {SIGINT}, lines), 1000 + SIGINT)
                << point << ", " << change.name;
            EXPECT_EQ(err_, change.line + "quor-run: interrupted after the run; the report files in " +
                                fs::absolute(reportFolder()).string() + " are complete\n")
                << point << ", " << change.name;
        }
    }
}

// A chain of folders in the folder whose path is longer than the system takes (PATH_MAX), made and
// removed through descriptors: a folder moved there is where the system cannot name it.
class FolderBeyondPathMax {
public:
    explicit FolderBeyondPathMax(const fs::path& folder) : folders_{open(folder.c_str(), O_RDONLY | O_DIRECTORY)}
    {
        while (folders_.size() * NAME.size() < 5000 && folders_.back() >= 0) {
            mkdirat(folders_.back(), NAME.c_str(), 0700);
            folders_.push_back(openat(folders_.back(), NAME.c_str(), O_RDONLY | O_DIRECTORY));
        }
    }
    ~FolderBeyondPathMax()
    {
        for (std::size_t depth = folders_.size() - 1; depth > 0; --depth) {
            close(folders_[depth]);
            unlinkat(folders_[depth - 1], NAME.c_str(), AT_REMOVEDIR);
        }
        close(folders_[0]);
    }
    FolderBeyondPathMax(const FolderBeyondPathMax&) = delete;
    FolderBeyondPathMax& operator=(const FolderBeyondPathMax&) = delete;

    // Moves the folder into the deepest folder of the chain, or back.
    bool moveIn(const fs::path& folder) const
    {
        return renameat(AT_FDCWD, folder.c_str(), folders_.back(), folder.filename().c_str()) == 0;
    }
    bool moveBack(const fs::path& folder) const
    {
        return renameat(folders_.back(), folder.filename().c_str(), AT_FDCWD, folder.c_str()) == 0;
    }

private:
    inline static const std::string NAME = std::string(200, 'd');
    std::vector<int> folders_;
};

// The report folder that quor-run cannot find where the run ends, nor say where it went (quor-run
// stopped once the library's run returned, where the test changes the folder): moved where its path is
// longer than the system takes (PATH_MAX), or removed where /proc is not mounted (in a mount namespace
// of its own), so that the system tells nothing of the folder. The end of the run says that it was
// moved or removed, that quor-run cannot find the report files, and ends 1 with "report files
// unknown"; the notice of a SIGINT there says the same line and names no report files. Without /proc
// a removed folder was said moved ("quor-run cannot tell where"), and the notice said that the report
// files were complete.
TEST_F(QuorRunTest, ReportFolderThatCannotBeFound)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string withoutProc = "/usr/bin/unshare --mount --propagation private /bin/sh -c 'umount -l /proc'";
    const bool procCanGo = fs::exists("/usr/bin/unshare") && std::system(withoutProc.c_str()) == 0;
    const std::string line = "quor-run: the report folder " + fs::absolute(reportFolder()).string() +
                             " was moved or removed during the run; quor-run cannot find its report files\n";
    for (const bool beyondPathMax : {true, false}) {
        for (const bool interrupted : {false, true}) {
            const std::string name = std::string(beyondPathMax ? "beyond PATH_MAX" : "removed without /proc") +
                                     (interrupted ? ", interrupted" : "");
            if (!beyondPathMax && !procCanGo) {
                continue;
            }
            freshScenario();
            const FolderBeyondPathMax deep(folder_);
            std::vector<std::string> command = arguments();
            if (!beyondPathMax) {
                command.insert(command.begin(), {"--mount", "--propagation", "private", "/bin/sh", "-c",
                                                 "umount -l /proc && ASAN_OPTIONS=detect_leaks=0 exec \"$0\" \"$@\"",
                                                 QUOR_RUN_PATH});
            }
            const PauseOfQuorRun pause("run returned");
            const std::string errFile = (folder_ / "stderr.txt").string();
            quorruntest::QuorRunChild child(command, folder_.string(), errFile, "", {}, {},
                                            beyondPathMax ? QUOR_RUN_PATH : "/usr/bin/unshare");
            ASSERT_TRUE(child.started() && child.waitForStop()) << name;
            ASSERT_TRUE(beyondPathMax ? deep.moveIn(reportFolder()) : fs::remove_all(reportFolder()) > 0) << name;
            child.signalAndContinue(interrupted ? std::vector<int>{SIGINT} : std::vector<int>{});
            std::string lastLine;
            for (std::string outLine; child.readLine(outLine);) {
                lastLine = outLine;
            }
            EXPECT_EQ(child.wait(std::chrono::seconds(60)), interrupted ? 1000 + SIGINT : 1) << name;
            // The sanitizers' warnings about what they cannot read without /proc left out: each a line that starts
            // with "==", and for the stack that they cannot tell, the two lines of its text that follow it.
            std::string errors;
            for (const std::string& errorLine : linesOf(fileContents(errFile))) {
                const bool sanitizers = errorLine.rfind("==", 0) == 0 ||
                                        errorLine == "False positive error reports may follow" ||
                                        errorLine.rfind("For details see ", 0) == 0;
                errors += sanitizers ? "" : errorLine + "\n";
            }
            EXPECT_EQ(errors, line + (interrupted ? "quor-run: interrupted after the run\n" : "")) << name;
            if (!interrupted) {
                EXPECT_EQ(lastLine, "Summary: 1 error, 0 warnings, 0 conflicts; report files unknown") << name;
            }
            if (beyondPathMax) {
                deep.moveBack(reportFolder());
            }
        }
    }
    if (!procCanGo) {
        GTEST_SKIP() << "no mount namespace of its own without /proc for quor-run";
    }
}

// The output directory moved aside and made anew while the library writes the output timeline
// (quor-run stopped as the library opens segment_timeline.json by its path in the folder as taken,
// where the test leaves a segment_timeline.txt of another program before it moves the folder): the
// library writes both files into the new folder (a window of one call: its paths are given), and
// `written:` names only the session log, which quor-run writes where the folder went; a line for each
// file of the output timeline says that this run's file is not there and that it may be in the folder
// at the path that the output directory was moved from, and the run ends 1. `written:` named the files
// in the folder moved aside, where neither was this run's, and the run ended 0; then the line did not
// say where the file may be.
TEST_F(QuorRunTest, OutputDirectoryMovedAsideWhileTheOutputTimelineIsWritten)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string jsonPath = "output/segment_timeline.json";
    const PauseOfQuorRun pause("opening " + jsonPath);
    std::vector<std::string> arguments = this->arguments();
    arguments.insert(arguments.begin(), {jsonPath, "0", "0"});
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                    QUOR_RUN_FAILING_OPENING_PATH);
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop());
    const std::string aside = fs::absolute(output()).string() + ".old";
    std::ofstream(output() / "segment_timeline.txt") << "another program's\n";
    fs::rename(output(), aside);
    fs::create_directory(output());
    child.signalAndContinue({});
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1);
    const std::string out = fileContents(outFile);
    EXPECT_EQ(out.substr(out.find("written:")), "written:\n  " + aside + "/session_log.json\n  9 report files in " +
                                                    fs::absolute(reportFolder()).string() + "\n" +
                                                    summary("2 errors, 0 warnings, 0 conflicts") + "\n");
    const std::string notThere =
        ": this run's file is not there; it may be in output, where the output directory was moved from\n";
    EXPECT_EQ(fileContents(errFile), "quor-run: the output directory output was moved to " + aside +
                                         " during the run\nquor-run: output file " + aside + "/segment_timeline.json" +
                                         notThere + "quor-run: output file " + aside + "/segment_timeline.txt" +
                                         notThere);
    EXPECT_TRUE(fs::exists(output() / "segment_timeline.json"));
}

// A SIGINT after a run whose call failed (memory ran out while the library built its answer, and
// quor-run stopped at the phase line) says that the report files are incomplete, as `written:`
// lists them; it said that they were complete. The allocation that fails is the middle one of
// those that the library makes while it writes the answer's log in a run without failures,
// counted among those alone, whatever quor-run's second thread allocates meanwhile, so that it is
// the same allocation in every run.
TEST_F(QuorRunTest, InterruptAfterAFailedRun)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string errFile = (folder_ / "stderr.txt").string();
    const auto failingRun = [&](const std::string& failing) {
        std::vector<std::string> arguments = this->arguments();
        arguments.insert(arguments.begin(), failing);
        return std::make_unique<quorruntest::QuorRunChild>(
            arguments, folder_.string(), errFile, "", std::vector<int>{}, std::vector<quorruntest::ResourceLimit>{},
            QUOR_RUN_FAILING_ALLOCATIONS_PATH);
    };
    const std::string notedFile = (folder_ / "answer_allocations.txt").string();
    {
        const auto noting = failingRun("inside:_ZNK13ReportHandler14writeCollectedER14JsonTextWriter:" + notedFile);
        for (std::string line; noting->readLine(line);) {
        }
        ASSERT_EQ(noting->wait(std::chrono::seconds(120)), 0);
    }
    std::vector<long> noted;
    std::ifstream notedNumbers(notedFile);
    for (long number = 0; notedNumbers >> number;) {
        noted.push_back(number);
    }
    ASSERT_FALSE(noted.empty());
    freshScenario();
    const PauseOfQuorRun pause("[2/5] execute timeline: failed");
    const auto child = failingRun("within:_ZNK13ReportHandler14writeCollectedER14JsonTextWriter:" +
                                  std::to_string(noted.size() / 2 + 1));
    for (std::string line; line != "[2/5] execute timeline: failed";) {
        ASSERT_TRUE(child->readLine(line)) << "memory never ran out while the library built its answer";
    }
    ASSERT_TRUE(child->waitForStop());
    child->signalAndContinue({SIGINT});
    EXPECT_EQ(child->wait(std::chrono::seconds(60)), 1000 + SIGINT);
    EXPECT_EQ(lastLineOf(fileContents(errFile)), "quor-run: interrupted after the run; the report files in " +
                                                     fs::absolute(reportFolder()).string() + " are incomplete");
}

// A SIGINT while quor-run checks that the output directory takes files (stopped with its write
// probe made) waits until the probe is removed, then ends the run before it started, which leaves
// nothing that it made: no probe stays in the output directory, where it stayed for good, and the
// output directory that the run made is gone again, where it stayed empty.
TEST_F(QuorRunTest, InterruptWhileTheWriteProbeIsMade)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const PauseOfQuorRun pause("made the write probe");
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, outFile);
    ASSERT_TRUE(child.started());
    const auto probeMade = [this] {
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(output(), ignored)) {
            if (entry.path().filename().string().rfind(".quor-run-write-check-", 0) == 0) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(child.waitForStop());
    EXPECT_TRUE(probeMade());
    expectInterruptedBeforeTheRun(child, outFile, errFile);
}

// A signal that comes once quor-run has settled its exit status (stopped there, after the summary)
// ends it by the signal, without a notice: SIGINT and SIGTERM have their default action again, so
// that none is lost while the process ends (10 of 15 SIGINTs that came 3 to 7 ms after the summary
// were, with exit status 0). A SIGINT that the caller set to be ignored stays ignored there as well:
// with SIGTERM after it, SIGTERM ends quor-run.
TEST_F(QuorRunTest, SignalOnceTheExitStatusIsSettled)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    for (const bool interruptIgnored : {false, true}) {
        freshScenario();
        const PauseOfQuorRun pause("exit status settled");
        const std::string errFile = (folder_ / "stderr.txt").string();
        const std::vector<int> ignored = interruptIgnored ? std::vector<int>{SIGINT} : std::vector<int>{};
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, "", ignored);
        ASSERT_TRUE(child.started());
        for (std::string line; line.rfind("Summary: ", 0) != 0;) {
            ASSERT_TRUE(child.readLine(line)) << interruptIgnored << ": the output ended before the summary";
        }
        ASSERT_TRUE(child.waitForStop()) << interruptIgnored;
        child.signalAndContinue({SIGINT, SIGTERM});
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + (interruptIgnored ? SIGTERM : SIGINT));
        EXPECT_EQ(fileContents(errFile), "") << interruptIgnored;
    }
}

// A signal right after the summary line ends quor-run by the signal, never with 0. Stopped once
// its run is released (after the summary, before it settles its exit status), quor-run that gets
// SIGINT ends after the notice that the report files are complete; it said "the report files are
// incomplete", naming no folder. Stopped where its exit status is settled (so that it cannot end
// before the signal comes), quor-run that gets SIGINT, SIGTERM or SIGHUP as soon as the summary is
// read ends after that notice while it releases the objects of its run, or without a word once
// its exit status is settled.
TEST_F(QuorRunTest, SignalRightAfterTheSummary)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    const std::string complete = "quor-run: interrupted after the run; the report files in " +
                                 fs::absolute(reportFolder()).string() + " are complete\n";
    const struct {
        const char* pause;
        int signal;
    } cases[] = {
        {"released the run", SIGINT},
        {"exit status settled", SIGINT},
        {"exit status settled", SIGTERM},
        {"exit status settled", SIGHUP},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        const PauseOfQuorRun pause(testCase.pause);
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile);
        ASSERT_TRUE(child.started());
        for (std::string line; line.rfind("Summary: ", 0) != 0;) {
            ASSERT_TRUE(child.readLine(line)) << testCase.pause << ": the output ended before the summary";
        }
        const bool released = std::string(testCase.pause) == "released the run";
        ASSERT_TRUE(!released || child.waitForStop());
        // Not stopped yet, or stopped with the signal pending: either way the signal comes first.
        child.signalAndContinue({testCase.signal});
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + testCase.signal) << testCase.pause;
        const std::string errors = fileContents(errFile);
        EXPECT_TRUE(errors == complete || (!released && errors.empty()))
            << testCase.pause << " " << testCase.signal << ": " << errors;
    }
}

// Standard descriptors that the caller closed (a shell's "<&- >&-", ">&- 2>&-" or all three) are
// opened on /dev/null first: the run goes its usual course and ends with 0, and the pipe that
// carries signals never takes one of their numbers, so no interruption is reported without a
// signal (it ended with 130 and "interrupted after the run" as quor-run's own output landed in
// that pipe).
TEST_F(QuorRunTest, ClosedStandardDescriptors)
{
    const std::vector<std::vector<int>> closedSets = {{0, 1}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : closedSets) {
        freshScenario();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, (folder_ / "stdout.txt").string(), {},
                                        {}, QUOR_RUN_PATH, closed);
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.wait(std::chrono::seconds(300)), 0) << closed.size() << " closed, the last " << closed.back();
        EXPECT_EQ(fileContents(errFile), "") << closed.back();
        EXPECT_TRUE(fs::exists(output() / "session_log.json")) << closed.back();
        EXPECT_TRUE(fs::exists(reportFolder() / "modes.out")) << closed.back();
    }
}

// The run ends with its last timeline entry (the end of the downlink segment at 08:00), not at
// a later end time of the timeline.
TEST_F(QuorRunTest, SimulationEndsWithTheLastEntry)
{
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "End_time: 1-Mar-2031_08:00:00",
                          "End_time: 1-Mar-2031_10:00:00");
    ASSERT_EQ(run(), 0) << out_ << err_;
    EXPECT_EQ(lastLineOf(fileContents((reportFolder() / "power_avg.out").string())).substr(0, 20),
              "01-Mar-2031_08:00:00");
}

// --help and -h print the usage with every argument on standard output; a wrong command line
// prints on standard error a line that says which argument is wrong and why, then the usage,
// with exit status 2.
TEST_F(QuorRunTest, Usage)
{
    const struct {
        std::vector<std::string> arguments;
        std::string problem;  // empty: a request for the usage
    } cases[] = {
        {{"--help"}, ""},
        {{"-h"}, ""},
        {{}, "quor-run: missing <scenario root>, <session file> and <output directory>"},
        {{"scenario"}, "quor-run: missing <session file> and <output directory>"},
        {{"scenario", "scenario/session.json"}, "quor-run: missing <output directory>"},
        {{"scenario", "scenario/session.json", "output", "more"},
         "quor-run: unexpected argument more after <output directory>"},
        {{"-v", "scenario/session.json", "output"},
         "quor-run: unknown option -v (a path that starts with '-' can be written ./-v)"},
        {{"scenario", "--help"}, "quor-run: --help takes no other argument"},
        {{"scenario", "", "output"}, "quor-run: <session file> is empty"},
    };
    for (const auto& testCase : cases) {
        const bool requested = testCase.problem.empty();
        EXPECT_EQ(run(testCase.arguments), requested ? 0 : 2) << testCase.problem;
        const std::string& usage = requested ? out_ : err_;
        EXPECT_TRUE((requested ? err_ : out_).empty());
        const std::string lead = requested ? "" : testCase.problem + "\n\n";
        EXPECT_EQ(usage.rfind(lead + "usage: quor-run <scenario root> <session file> <output directory>\n", 0), 0u)
            << usage;
        for (const char* argument : {"  <scenario root>", "  <session file>", "  <output directory>", "Exit status:"}) {
            EXPECT_NE(usage.find(argument), std::string::npos) << argument;
        }
    }
    EXPECT_FALSE(fs::exists(output()));
}

}  // namespace
