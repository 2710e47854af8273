#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::lastLineOf;
using quorruntest::linesOf;

// Replaces the first occurrence of a text in a file of the scenario.
void replaceInScenarioCopy(const fs::path& file, const std::string& from, const std::string& to)
{
    std::string text = fileContents(file.string());
    const std::size_t found = text.find(from);
    ASSERT_NE(found, std::string::npos) << from;
    std::ofstream(file, std::ios::trunc) << text.replace(found, from.size(), to);
}

// A fresh copy of the demo scenario in a folder of its own, run there with relative paths: the
// scenario root "scenario" and the session file "scenario/session.json", both taken from the
// working directory.
class QuorRunTest : public ::testing::Test {
protected:
    void SetUp() override { freshScenario(); }

    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(reportFolder(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    // The test's folder anew with an untouched copy of the demo scenario.
    void freshScenario()
    {
        static ScratchDirectory scratch("quor_run_");
        folder_ = fs::path(scratch.path()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy(fs::path(QUOR_TEST_DATA_DIR) / ".." / "demo" / "scenario", scenario(), fs::copy_options::recursive);
    }

    fs::path scenario() const { return folder_ / "scenario"; }
    fs::path reportFolder() const { return scenario() / "OUTPUT"; }
    fs::path output() const { return folder_ / "output"; }
    std::vector<std::string> arguments() const { return {"scenario", "scenario/session.json", "output"}; }

    // Runs quor-run to its end; its exit status, standard output and standard error.
    int run(const std::vector<std::string>& arguments)
    {
        const std::string outFile = (folder_ / "stdout.txt").string();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile);
        EXPECT_TRUE(child.started());
        const int status = child.wait(std::chrono::seconds(300));
        out_ = fileContents(outFile);
        err_ = fileContents(errFile);
        return status;
    }
    int run() { return run(arguments()); }

    std::string summary(int errors, int warnings, int conflicts) const
    {
        return fmt::format("Summary: {} errors, {} warnings, {} conflicts; report files in {}", errors, warnings,
                           conflicts, fs::absolute(reportFolder()).string());
    }

    nlohmann::json sessionLog() const
    {
        std::ifstream file(output() / "session_log.json");
        return nlohmann::json::parse(file);
    }

    // Every message of the session log file, as the library prints it.
    std::vector<std::string> loggedLines() const
    {
        std::vector<std::string> lines;
        for (const nlohmann::json& entry : sessionLog()) {
            const std::string label = "[" + entry["severity"].get<std::string>() + "]";
            const std::string time = entry["time"].get<std::string>();
            lines.push_back(fmt::format("{:<9} <{}> {} {} ", label, entry["module"].get<std::string>(),
                                        time.empty() ? time : time.substr(0, time.size() - 1),
                                        entry["text"].get<std::string>()));
        }
        return lines;
    }

    // The lines of standard output that are messages of the library (its lines begin with the
    // severity in brackets).
    std::vector<std::string> printedMessages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : linesOf(out_)) {
            for (const char* severity : {"[INFO]", "[WARNING]", "[ERROR]", "[FATAL]"}) {
                if (line.rfind(severity, 0) == 0) {
                    messages.push_back(line);
                }
            }
        }
        return messages;
    }

    fs::path folder_;
    std::string out_;
    std::string err_;
};

// The exit status, the phase lines and the summary line of runs on the demo and on changed copies
// of it. The report folder of the demo does not exist beforehand: quor-run creates it.
TEST_F(QuorRunTest, ExitStatusPhasesAndSummary)
{
    const struct {
        const char* name;
        const char* file;  // null: the demo as it is
        const char* from;
        const char* to;
        int status;
        std::string executeLine;
        int errors;
        int conflicts;
    } cases[] = {
        {"valid demo", nullptr, "", "", 0, "[2/5] execute timeline: ok", 0, 0},
        {"undefined action", "TIMELINE/demo.itl", "CAM * CAM_ON", "CAM * CAM_UNDEFINED", 1,
         "[2/5] execute timeline: completed with errors", 1, 0},
        // The store overflows before the pass: a finding of the simulation, not an error.
        {"data store overflow", "EDF/demo.edf", "DS_SCI [SHARED] 200 [Mbytes]", "DS_SCI [SHARED] 20 [Mbytes]", 0,
         "[2/5] execute timeline: ok", 0, 3},
    };
    for (const auto& testCase : cases) {
        freshScenario();
        if (testCase.file != nullptr) {
            replaceInScenarioCopy(scenario() / testCase.file, testCase.from, testCase.to);
        }
        EXPECT_EQ(run(), testCase.status) << testCase.name << "\n" << out_ << err_;
        EXPECT_EQ(lastLineOf(out_), summary(testCase.errors, 0, testCase.conflicts)) << testCase.name;
        const std::vector<std::string> lines = linesOf(out_);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), testCase.executeLine), 1) << testCase.name;
        EXPECT_TRUE(fs::exists(reportFolder() / "modes.out")) << testCase.name;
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
        int errors;
    } cases[] = {
        {{"scenario/session.json", "scenario", "output"},
         "quor-run: scenario root scenario/session.json: Not a directory\n"
         "quor-run: session file scenario: Is a directory\n",
         2},
        {{"nowhere", "scenario/session.json", "output"},
         "quor-run: scenario root nowhere: No such file or directory\n", 1},
        {{"scenario", "scenario/nothing.json", "output"},
         "quor-run: session file scenario/nothing.json: No such file or directory\n", 1},
        {{"scenario", "scenario/session.json", "plain_file"},
         "quor-run: output directory plain_file: Not a directory\n", 1},
        {{"scenario", "scenario/session.json", "plain_file/output"},
         "quor-run: output directory plain_file/output: Not a directory\n", 1},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(run(testCase.arguments), 1) << testCase.error;
        EXPECT_EQ(err_, testCase.error);
        EXPECT_EQ(out_, fmt::format("Summary: {} errors, 0 warnings, 0 conflicts; no report files\n", testCase.errors));
        EXPECT_FALSE(fs::exists(reportFolder())) << testCase.error;
        EXPECT_FALSE(fs::exists(output())) << testCase.error;
    }
}

// A report folder that cannot be written stops quor-run before the run. A regular file where the
// folder should be stops every user, the superuser too.
TEST_F(QuorRunTest, ReportFolderThatIsAFile)
{
    std::ofstream(reportFolder()) << "not a folder";
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out_, "Summary: 1 errors, 0 warnings, 0 conflicts; no report files\n");
    EXPECT_EQ(err_, "quor-run: cannot write report files in " + fs::absolute(reportFolder()).string() +
                        ": Not a directory\n");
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
    EXPECT_EQ(out_, "Summary: 1 errors, 0 warnings, 0 conflicts; no report files\n");
    EXPECT_EQ(err_, "quor-run: cannot write report files in " + fs::absolute(reportFolder()).string() +
                        ": Permission denied\n");
}

// The session log file holds every message of the session, each printed once on standard
// output, in the same order.
TEST_F(QuorRunTest, SessionLogHoldsEveryMessagePrintedOnce)
{
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "CAM * CAM_ON", "CAM * CAM_UNDEFINED");
    ASSERT_EQ(run(), 1) << out_ << err_;
    const std::vector<std::string> logged = loggedLines();
    EXPECT_EQ(logged, printedMessages());
    // No line repeats a message in another form.
    const std::vector<std::string> printed = linesOf(out_);
    for (const nlohmann::json& entry : sessionLog()) {
        const std::string text = entry["text"];
        const auto mentions = std::count_if(printed.begin(), printed.end(), [&text](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
        EXPECT_EQ(mentions, 1) << text;
    }
    const std::string undefinedAction = "[ERROR]   <ISE>  Undefined action CAM_UNDEFINED for experiment CAM ";
    EXPECT_NE(std::find(logged.begin(), logged.end(), undefinedAction), logged.end());
    EXPECT_NE(std::find(logged.begin(), logged.end(), "[INFO]    <SKIFF>  Simulation Finished "), logged.end());
}

// SIGINT during the run: one line on standard error saying so, exit status 130. A time step of
// a hundredth of a second makes the eight-hour timeline run far longer than the test waits.
TEST_F(QuorRunTest, InterruptedRunSaysSoAndEndsWith130)
{
    replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.01");
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile);
    ASSERT_TRUE(child.started());
    std::string line;
    while (child.readLine(line) && line != "[1/5] init: ok") {
    }
    ASSERT_EQ(line, "[1/5] init: ok");
    kill(child.pid(), SIGINT);
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 130);
    EXPECT_EQ(fileContents(errFile), "quor-run: run interrupted; the report files in " +
                                     fs::absolute(reportFolder()).string() + " are incomplete\n");
}

// --help and -h print the usage with every argument on standard output; a wrong number of
// arguments prints it on standard error with exit status 2.
TEST_F(QuorRunTest, Usage)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool onStandardOutput;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"-h"}, 0, true},
        {{}, 2, false},
        {{"scenario", "scenario/session.json"}, 2, false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(run(testCase.arguments), testCase.status) << testCase.arguments.size();
        const std::string& usage = testCase.onStandardOutput ? out_ : err_;
        EXPECT_TRUE((testCase.onStandardOutput ? err_ : out_).empty());
        EXPECT_EQ(usage.rfind("usage: quor-run <scenario root> <session file> <output directory>\n", 0), 0u);
        for (const char* argument : {"  <scenario root>", "  <session file>", "  <output directory>", "Exit status:"}) {
            EXPECT_NE(usage.find(argument), std::string::npos) << argument;
        }
    }
    EXPECT_FALSE(fs::exists(output()));
}

}  // namespace
