// How a run of quor-run ends when something other than its course ends it: a signal (also to a
// shell's loop of runs, to the first process of a namespace of processes, while its standard
// output takes nothing, before the library's first call, while quor-run makes what its handler
// reaches), a plug-in that ends the process during a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "FileContents.h"
#include "QuorRunChild.h"
#include "QuorRunFixture.h"

namespace {

namespace fs = std::filesystem;
using quorruntest::replaceInScenarioCopy;

class QuorRunEndingTest : public quorruntest::QuorRunTest {
protected:
    // A time step of a thousandth of a second makes the demo run for minutes.
    void makeTheRunLong() { replaceInScenarioCopy(scenario() / "session.json", "\"timeStep\": 60", "\"timeStep\": 0.001"); }

    std::string incompleteNotice() const
    {
        return "quor-run: run interrupted; the report files in " + fs::absolute(reportFolder()).string() +
               " are incomplete\n";
    }

    // Whether the child, still running, has made the report files (the library opens modes.out after
    // the first of them).
    bool madeTheReportFiles(quorruntest::QuorRunChild& child) const
    {
        return quorruntest::reachedWhileRunning(child, [this] { return fs::exists(reportFolder() / "modes.out"); });
    }

    // The scenario loads the plug-in that ends the process with exit status 3 during the library's
    // first call, found while the object lives; with a named pipe, the plug-in waits between its two
    // lines until the test opens that pipe.
    class PlugInThatEndsTheProcess {
    public:
        explicit PlugInThatEndsTheProcess(const fs::path& scenario, const std::string& goAhead = "")
            : earlier_(std::getenv("LD_LIBRARY_PATH") != nullptr ? std::getenv("LD_LIBRARY_PATH") : "")
        {
            replaceInScenarioCopy(scenario / "CONFIG/observations.def", "FileType: OBSERVATION\n",
                                  "FileType: OBSERVATION\nLoadLibrary: quorcgexit\n");
            setenv("LD_LIBRARY_PATH", (QUOR_TEST_PLUGIN_DIR + (earlier_.empty() ? "" : ":" + earlier_)).c_str(), 1);
            if (!goAhead.empty()) {
                setenv("QUOR_CG_EXIT_GO_AHEAD", goAhead.c_str(), 1);
            }
        }
        ~PlugInThatEndsTheProcess()
        {
            earlier_.empty() ? unsetenv("LD_LIBRARY_PATH") : setenv("LD_LIBRARY_PATH", earlier_.c_str(), 1);
            unsetenv("QUOR_CG_EXIT_GO_AHEAD");
        }
        PlugInThatEndsTheProcess(const PlugInThatEndsTheProcess&) = delete;
        PlugInThatEndsTheProcess& operator=(const PlugInThatEndsTheProcess&) = delete;

    private:
        const std::string earlier_;
    };

    // A pipe of one page for quor-run's standard output, which the test never reads: output[1] is
    // the end for quor-run, "/dev/fd/<output[1]>", closed by the test once the child has it.
    static bool pipeThatTakesNothing(int (&output)[2])
    {
        return pipe(output) == 0 && fcntl(output[1], F_SETPIPE_SZ, 4096) > 0;
    }
};

// SIGINT (Ctrl-C), SIGTERM and SIGHUP (a closed terminal or SSH session) during the run each end
// quor-run by that signal, after one line that says what the end cut short (what was printed
// stays), so that a shell sees 130, 143 or 129 and a parent's wait sees the signal. quor-run ended
// with exit status 130 for all three, which a shell takes for an interruption that the program
// handled.
TEST_F(QuorRunEndingTest, EachSignalEndsTheRunByItself)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        freshScenario();
        makeTheRunLong();
        const std::string errFile = (folder_ / "stderr.txt").string();
        quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile);
        ASSERT_TRUE(child.started());
        for (std::string line; line != "[INFO]    <SKIFF>  Starting Simulation ";) {
            ASSERT_TRUE(child.readLine(line)) << signal << ": the output ended before the simulation started";
        }
        ASSERT_TRUE(madeTheReportFiles(child)) << signal;
        kill(child.pid(), signal);
        for (std::string line; child.readLine(line);) {
        }
        EXPECT_EQ(child.wait(std::chrono::seconds(60)), 1000 + signal);
        EXPECT_EQ(fileContents(errFile), incompleteNotice()) << signal;
    }
}

// Ctrl-C stops a shell's loop of runs: SIGINT to the loop's process group during the first run ends
// that run by the signal after its notice, and the shell, which takes a program that ends by SIGINT
// for one that left the interruption to it, runs no other (a script of bash here). quor-run ended
// with exit status 130, and the loop went on to the next run.
TEST_F(QuorRunEndingTest, InterruptStopsAShellLoop)
{
    nlohmann::json session = nlohmann::json::parse(fileContents((scenario() / "session.json").string()));
    for (const char* name : {"b", "c"}) {
        std::ofstream(scenario() / (std::string(name) + ".json")) << session.dump(4);
    }
    session["sessionConfiguration"]["simulationConfiguration"]["timeStep"] = 0.001;
    std::ofstream(scenario() / "a.json") << session.dump(4);
    const std::string loop = "for s in a b c; do \"$0\" scenario scenario/$s.json out_$s; done";
    const std::string errFile = (folder_ / "stderr.txt").string();
    // A session of its own makes the shell lead a process group of its own, as a terminal's job.
    quorruntest::QuorRunChild shell({"bash", "-c", loop, QUOR_RUN_PATH}, folder_.string(), errFile, "", {}, {},
                                    "/usr/bin/setsid");
    ASSERT_TRUE(shell.started());
    for (std::string line; line != "[INFO]    <SKIFF>  Starting Simulation ";) {
        ASSERT_TRUE(shell.readLine(line)) << "the output ended before the simulation started";
    }
    ASSERT_TRUE(madeTheReportFiles(shell));
    kill(-shell.pid(), SIGINT);
    for (std::string line; shell.readLine(line);) {
    }
    // bash ends by the signal, or with 130 where the signal came before it waited for the run.
    const int status = shell.wait(std::chrono::seconds(120));
    EXPECT_TRUE(status == 1000 + SIGINT || status == 130) << status;
    EXPECT_EQ(fileContents(errFile), incompleteNotice());
    EXPECT_FALSE(fs::exists(folder_ / "out_b"));
}

// quor-run as the first process of a namespace of processes of its own (as in a container), which
// takes no default action of a signal that it sends itself, still ends on SIGTERM: after its
// notice, with the status that a shell gives that signal.
TEST_F(QuorRunEndingTest, SignalToTheFirstProcessOfANamespace)
{
    if (!namespaceOfProcessesAvailable()) {
        GTEST_SKIP() << NO_NAMESPACE_OF_PROCESSES;
    }
    makeTheRunLong();
    // unshare forks quor-run into the namespace, and kills it when unshare itself is killed.
    std::vector<std::string> arguments = {"--pid", "--kill-child", QUOR_RUN_PATH};
    for (const std::string& argument : this->arguments()) {
        arguments.push_back(argument);
    }
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, "", {}, {}, UNSHARE_OF_PROCESSES);
    ASSERT_TRUE(child.started());
    for (std::string line; line != "[INFO]    <SKIFF>  Starting Simulation ";) {
        ASSERT_TRUE(child.readLine(line)) << "the output ended before the simulation started";
    }
    ASSERT_TRUE(madeTheReportFiles(child));
    // quor-run, the only child of unshare, runs by now.
    const std::string unshareTask = std::to_string(child.pid());
    pid_t quorRun = 0;
    std::ifstream("/proc/" + unshareTask + "/task/" + unshareTask + "/children") >> quorRun;
    ASSERT_GT(quorRun, 0);
    kill(quorRun, SIGTERM);
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 128 + SIGTERM);
    EXPECT_EQ(fileContents(errFile), incompleteNotice());
}

// A signal while quor-run's standard output is a pipe whose reader reads nothing (one of a page
// that the test never reads, where quor-run's first line fills the pipe's one buffer), on a
// timeline with 3000 undefined actions, once the library has opened its runtime error file: quor-run
// prints each message as the library hands it over and waits for the reader with the library's call
// under way, but ends within a moment all the same, as any signal ends it. Standard error says what
// the interruption cut short, after a line that says how many messages quor-run could not print
// where the signal came while it waited to print one. When quor-run waited for the reader with its
// lock held, the signal never ended it.
TEST_F(QuorRunEndingTest, SignalWhileStandardOutputTakesNothing)
{
    std::string actions;
    for (int action = 0; action < 3000; ++action) {
        actions += "1-Mar-2031_00:30:00 CAM * CAM_X" + std::to_string(action) + "\n";
    }
    replaceInScenarioCopy(scenario() / "TIMELINE/demo.itl", "1-Mar-2031_00:30:00 CAM * CAM_ON\n", actions);
    int output[2] = {-1, -1};
    ASSERT_TRUE(pipeThatTakesNothing(output));
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, "/dev/fd/" + std::to_string(output[1]));
    ASSERT_TRUE(child.started());
    close(output[1]);
    const fs::path runtimeErrorFile = reportFolder() / "runtime_errors.log";
    ASSERT_TRUE(quorruntest::reachedWhileRunning(child, [&runtimeErrorFile] { return fs::exists(runtimeErrorFile); }))
        << "the library never opened its runtime error file";
    const auto interrupted = std::chrono::steady_clock::now();
    kill(child.pid(), SIGINT);
    EXPECT_EQ(child.wait(std::chrono::seconds(20)), 1000 + SIGINT);
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(5));
    std::vector<std::string> errors = quorruntest::linesOf(fileContents(errFile));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "quor-run: run interrupted; no report file was written");
    errors.pop_back();
    ASSERT_LE(errors.size(), 1u) << fileContents(errFile);
    for (const std::string& notPrinted : errors) {
        EXPECT_EQ(notPrinted.rfind("quor-run: ", 0), 0u) << notPrinted;
        EXPECT_NE(notPrinted.find(" not printed: standard output took nothing more"), std::string::npos) << notPrinted;
    }
    close(output[0]);
}

// A signal once the library's run has returned (quor-run stopped there), while quor-run waits for a
// standard output that takes nothing (a pipe that the test fills at that point and never reads),
// ends it as after the run: the report files are complete. The main thread waited for the lock to
// note that the run had returned (it never came to the pause), and the notice said "run interrupted;
// the report files in ... are incomplete".
TEST_F(QuorRunEndingTest, SignalAfterTheRunWhileStandardOutputTakesNothing)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    int output[2] = {-1, -1};
    ASSERT_EQ(pipe(output), 0);
    const int filling = dup(output[1]);
    ASSERT_GE(filling, 0);
    const quorruntest::PauseOfQuorRun pause("run returned");
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile, "/dev/fd/" + std::to_string(output[1]));
    ASSERT_TRUE(child.started());
    close(output[1]);
    ASSERT_TRUE(child.waitForStop()) << "quor-run never came to its pause once the run had returned";
    ASSERT_EQ(fcntl(filling, F_SETFL, O_NONBLOCK), 0);
    const std::string page(4096, '.');
    while (write(filling, page.data(), page.size()) > 0) {
    }
    close(filling);
    child.signalAndContinue({SIGINT});
    EXPECT_EQ(child.wait(std::chrono::seconds(20)), 1000 + SIGINT);
    EXPECT_EQ(fileContents(errFile), "quor-run: interrupted after the run; the report files in " +
                                         fs::absolute(reportFolder()).string() + " are complete\n");
    close(output[0]);
}

// A signal between the library's making of its first report file and its telling quor-run (quor-run
// stopped as it is told, before it notes the file) says that the report files in the report folder
// are incomplete: the library's answer of the session's files holds that file. The notice said that
// no report file was written, from a flag that quor-run set once told, and the file stayed there.
TEST_F(QuorRunEndingTest, SignalOnceTheLibraryMadeItsFirstReportFile)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    long reportFilesMade = -1;
    std::vector<std::string> lines;
    EXPECT_EQ(runStoppedAt("told of a report file", [&] {
        const auto isReportFile = [](const fs::directory_entry& file) { return file.path().extension() == ".out"; };
        reportFilesMade = std::count_if(fs::directory_iterator(reportFolder()), fs::directory_iterator(), isReportFile);
    }, {SIGINT}, lines), 1000 + SIGINT);
    EXPECT_EQ(reportFilesMade, 1);
    EXPECT_EQ(err_, incompleteNotice());
}

// The report folder moved or removed right after the library made its first report file there, before quor-run took
// hold of it (quor-run stopped as the library tells it of that file): the end of the run says where the folder went,
// as for a folder moved later, naming the report file there, or that its files are not there; the folder that the
// library makes in the working directory (without "outputFiles"), which quor-run did not hold before, is one that it
// cannot find. The library's other report files cannot be made, which fails the run. With SIGTERM at that point, the
// notice says the same of the folder. Nothing was said of the folder: `written:` and the summary named its path,
// where the report file was not, and the notice called the report files there incomplete.
TEST_F(QuorRunEndingTest, ReportFolderMovedAsTheLibraryTellsOfItsFirstReportFile)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    enum class Change { movedAside, movedTwice, removed };
    const struct {
        const char* name;
        bool libraryMakesTheFolder;
        Change change;
    } cases[] = {
        {"moved aside", false, Change::movedAside},
        {"moved twice", false, Change::movedTwice},
        {"removed", false, Change::removed},
        {"the library's folder moved aside", true, Change::movedAside},
    };
    for (const auto& testCase : cases) {
        for (const bool interrupted : {false, true}) {
            const std::string name = testCase.name + std::string(interrupted ? ", SIGTERM" : "");
            freshScenario();
            if (testCase.libraryMakesTheFolder) {
                nlohmann::json session = nlohmann::json::parse(fileContents((scenario() / "session.json").string()));
                session["sessionConfiguration"].erase("outputFiles");
                std::ofstream(scenario() / "session.json", std::ios::trunc) << session.dump(4);
            }
            std::string folder;
            std::string went;
            std::vector<std::string> lines;
            const int status = runStoppedAt("told of a report file", [&] {
                folder = fs::absolute(reportFolder()).string();
                for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
                    const std::string made = entry.path().filename().string();
                    if (testCase.libraryMakesTheFolder && entry.is_directory() && made != "scenario" &&
                        made != "output") {
                        folder = fs::canonical(entry.path()).string();
                    }
                }
                went = testCase.change == Change::movedTwice ? folder + ".b" : folder + ".old";
                if (testCase.change == Change::removed) {
                    fs::remove_all(folder);
                } else if (testCase.change == Change::movedTwice) {
                    fs::rename(folder, folder + ".a");
                    fs::rename(folder + ".a", went);
                } else {
                    fs::rename(folder, went);
                }
            }, interrupted ? std::vector<int>{SIGTERM} : std::vector<int>{}, lines);
            ASSERT_EQ(fs::exists(went + "/power_avg.out"), testCase.change != Change::removed) << name;
            const bool found = testCase.change != Change::removed && !testCase.libraryMakesTheFolder;
            const std::string unknown = "moved or removed during the run; quor-run cannot find its report files";
            const std::string fate =
                testCase.libraryMakesTheFolder ? unknown
                : found ? "moved to " + went + " during the run"
                        : "removed or moved to another file system during the run; its report files are not there";
            const std::string line = "quor-run: the report folder " + folder + " was " + fate + "\n";
            if (interrupted) {
                EXPECT_EQ(status, 1000 + SIGTERM) << name;
                EXPECT_EQ(err_, line + "quor-run: run interrupted" +
                                    (found ? "; the report files in " + went + " are incomplete" : "") + "\n")
                    << name;
                continue;
            }
            EXPECT_EQ(status, 1) << name;
            EXPECT_EQ(err_, line) << name;
            ASSERT_GE(lines.size(), 2u) << name;
            const std::string& written = lines[lines.size() - 2];
            const std::string& summary = lines.back();
            EXPECT_EQ(written, found ? "  1 report file in " + went : "  output/session_log.json")
                << name;
            const std::string ending = found ? "; report files in " + went
                                       : testCase.libraryMakesTheFolder ? "; report files unknown"
                                                                        : "; no report files";
            EXPECT_EQ(summary.substr(summary.rfind(';')), ending) << name << ": " << summary;
        }
    }
}

// A signal that comes before the library's first call (here while quor-run, stopped, is about to
// hold the output directory, once it made both folders) ends the run before it started and leaves
// nothing that the run made, as a refused run: the report folder and the output directory stayed.
TEST_F(QuorRunEndingTest, InterruptionBeforeTheFirstCallLeavesNothingMade)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "quor-run offers its pauses to the tests in a build with the test hooks only";
#endif
    setenv("QUOR_RUN_TEST_PAUSE_AT", "opening output", 1);
    std::vector<std::string> arguments = {"output", "0", "0"};
    for (const std::string& argument : this->arguments()) {
        arguments.push_back(argument);
    }
    const std::string outFile = (folder_ / "stdout.txt").string();
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments, folder_.string(), errFile, outFile, {}, {},
                                    QUOR_RUN_FAILING_OPENING_PATH);
    unsetenv("QUOR_RUN_TEST_PAUSE_AT");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitForStop());
    expectInterruptedBeforeTheRun(child, outFile, errFile);
}

// A signal that comes while quor-run makes the state that its handler reaches (the fixture raises
// SIGINT there) ends it as before the run: after its notice, by the signal, leaving nothing made.
// Whichever of quor-run's threads came first made that state: where the main thread made it, the
// handler, on that thread, waited for the making that it had cut short, and quor-run hung (SIGTERM
// did not end it); where the second thread made it, the signal stayed with that thread, which
// never takes it, and the run went on to its end.
TEST_F(QuorRunEndingTest, SignalWhileQuorRunMakesWhatItsHandlerReaches)
{
    EXPECT_EQ(runFixtureProgram(QUOR_RUN_INTERRUPTED_WHILE_STARTING_PATH, {}, {}, std::chrono::seconds(60)),
              1000 + SIGINT)
        << "exit status -1: hung, killed after a minute\n"
        << out_ << err_;
    EXPECT_EQ(err_, "quor-run: interrupted before the run started\n");
    EXPECT_EQ(out_, "");
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_FALSE(fs::exists(reportFolder()));
}

// A plug-in that ends the process during a call (exit() in its initialisation, once its first line
// passed on quor-run's standard output: the plug-in waits for the test, which has read it) ends
// quor-run with the plug-in's exit status, and each line that the plug-in printed itself passes
// once; quor-run's exit hook touches nothing that the exit has destroyed. When quor-run parsed what
// the call printed, it parsed texts that the exit had destroyed (a heap-use-after-free in the
// sanitizers' build, invalid reads under valgrind).
TEST_F(QuorRunEndingTest, PlugInThatEndsTheProcessDuringACall)
{
    const std::string goAhead = (folder_ / "go_ahead").string();
    ASSERT_EQ(mkfifo(goAhead.c_str(), 0600), 0);
    const PlugInThatEndsTheProcess plugIn(scenario(), goAhead);
    const std::string errFile = (folder_ / "stderr.txt").string();
    quorruntest::QuorRunChild child(arguments(), folder_.string(), errFile);
    ASSERT_TRUE(child.started());
    std::vector<std::string> lines;
    for (std::string line; line != "the plug-in is loaded";) {
        ASSERT_TRUE(child.readLine(line)) << "the output ended before the plug-in's first line";
        lines.push_back(line);
    }
    close(open(goAhead.c_str(), O_WRONLY));
    for (std::string line; child.readLine(line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(child.wait(std::chrono::seconds(60)), 3);
    EXPECT_EQ(fileContents(errFile), "");
    for (const char* line : {"the plug-in is loaded", "the plug-in ends the process"}) {
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
}

}  // namespace
