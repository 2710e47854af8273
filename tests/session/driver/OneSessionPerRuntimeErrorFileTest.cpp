// Two sessions, in two processes, that name one runtime error file, missing when both start: the
// session that opens it first holds it while it runs, and the other leaves it as it is and writes
// its messages on standard output after the line that says why, so that neither shows the other's
// messages as its own. The order of the openings is made by the tests' shim of openings: each
// session waits at its opening of the runtime error file until the test lets it go on. The hold
// ends with the session that took it, also where the host forked a child since; a file that any
// other process holds is left alike.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedCalls.h"
#include "OpeningFailures.h"
#include "ProgramRun.h"
#include "SessionExports.h"
#include "SessionScenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const int kGatedSessionTimeLimitSeconds = 60;

// Whether the file exists by the time limit, looked at again and again.
bool appearsInTime(const fs::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kGatedSessionTimeLimitSeconds);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fs::exists(file);
}

// A gate of a session in a child process: the child writes <gate>.reached when it comes there, and
// goes on once the test has written <gate>.
void waitAtSessionGate(const std::string& gate)
{
    std::ofstream(gate + ".reached").close();
    appearsInTime(gate);
}

void openSessionGate(const std::string& gate)
{
    std::ofstream(gate).close();
}

// The gate of the child's opening of the runtime error file, for the action of the shim.
std::string runtimeErrorFileOpeningGate;

void waitAtRuntimeErrorFileOpening(const char*)
{
    waitAtSessionGate(runtimeErrorFileOpeningGate);
}

// One of the two sessions: its scenario, whose timeline leaves out the experiment that the other
// has (so that each session's messages name an experiment of its own), and its child process.
struct GatedSession {
    SessionScenario scenario;
    std::string experiment;  // named in its messages only
    pid_t child = -1;

    std::string gate(const std::string& name) const { return scenario.path(name); }
};

// Runs the session's calls (sgi_init, sgi_executeTimeline, sgi_close) in a child process that waits
// at its opening of the runtime error file until the gate "opening" is open, and between sgi_init
// and sgi_executeTimeline until "running" is open. Its answers go to answers.txt, what it prints
// to printed.txt.
void startGatedSession(GatedSession& session, const std::string& runtimeErrorFile)
{
    std::fflush(nullptr);
    session.child = fork();
    if (session.child != 0) {
        return;
    }
    const int printed = ::open(session.scenario.path("printed.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(printed, STDOUT_FILENO);
    dup2(printed, STDERR_FILENO);
    close(printed);
    runtimeErrorFileOpeningGate = session.gate("opening");
    countOpeningsOf(runtimeErrorFile.c_str(), 0, 0);
    runAtCountedOpenings(waitAtRuntimeErrorFileOpening);
    std::vector<std::string> answers;
    answers.push_back(sgi_init(session.scenario.root().c_str(), session.scenario.path("session.json").c_str()));
    stopCountingOpenings();
    waitAtSessionGate(session.gate("running"));
    answers.push_back(sgi_executeTimeline());
    sgi_close();
    std::fflush(nullptr);
    std::ofstream result(session.scenario.path("answers.txt"), std::ios::trunc);
    for (const std::string& answer : answers) {
        result << answer << "\n";
    }
    result.close();
    _exit(0);
}

// Whether the session's child ended normally having answered success to each call.
void expectGatedSessionSucceeded(const GatedSession& session)
{
    std::string ending;
    EXPECT_TRUE(waitForChildProcess(session.child, kGatedSessionTimeLimitSeconds, ending))
        << session.experiment << ": " << ending;
    std::ifstream answers(session.scenario.path("answers.txt"));
    int count = 0;
    for (std::string answer; std::getline(answers, answer); count++) {
        EXPECT_TRUE(json::parse(answer)["isSuccessfull"]) << session.experiment << ": " << answer;
    }
    EXPECT_EQ(count, 2) << session.experiment;
}

// The first session started, or the second, makes the runtime error file and holds it while the
// other opens it: the maker's messages are in the file, and only its own; the other's come on its
// standard output after the line that names the file and why, and none of the maker's with them.
TEST(OneSessionPerRuntimeErrorFileTest, TheSessionThatMakesTheFileHoldsIt)
{
    for (const bool firstMakesIt : {true, false}) {
        const std::string row = firstMakesIt ? "first" : "second";
        GatedSession sessions[] = {{SessionScenario("session/driver/data/scenario", row + "_camera"), "CAMERA"},
                              {SessionScenario("session/driver/data/scenario", row + "_spectro"), "SPECTRO"}};
        const std::string runtimeErrorFile = sessions[0].scenario.path("shared/runtime_errors.log");
        fs::create_directories(fs::path(runtimeErrorFile).parent_path());
        for (GatedSession& session : sessions) {
            session.scenario.replace("TIMELINE/segment.itl", "1-Jan-2030_00:20:00 SPECTRO ON\n", "");
            session.scenario.replace("TIMELINE/segment.itl", "1-Jan-2030_00:10:00 CAMERA ON\n",
                                     "1-Jan-2030_00:10:00 " + session.experiment + " ON\n");
            session.scenario.replace("TIMELINE/segment.itl", "1-Jan-2030_08:00:00 CAMERA OFF\n", "");
            session.scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                                     "\"runtimeErrorFilePath\": \"" + runtimeErrorFile + "\"");
            startGatedSession(session, runtimeErrorFile);
            ASSERT_TRUE(appearsInTime(session.gate("opening.reached"))) << row;
        }
        GatedSession& maker = sessions[firstMakesIt ? 0 : 1];
        GatedSession& other = sessions[firstMakesIt ? 1 : 0];
        openSessionGate(maker.gate("opening"));
        ASSERT_TRUE(appearsInTime(maker.gate("running.reached"))) << row;
        openSessionGate(other.gate("opening"));
        openSessionGate(other.gate("running"));
        expectGatedSessionSucceeded(other);
        openSessionGate(maker.gate("running"));
        expectGatedSessionSucceeded(maker);

        const std::string messages = sessions[0].scenario.read("shared/runtime_errors.log");
        const std::string printed = other.scenario.read("printed.txt");
        EXPECT_NE(messages.find(maker.experiment), std::string::npos) << row << "\n" << messages;
        EXPECT_EQ(messages.find(other.experiment), std::string::npos) << row << "\n" << messages;
        const std::string notice = "[WARNING] - Cannot create runtime error file " + runtimeErrorFile +
                                   ": another process holds it; its messages go to standard output\n";
        EXPECT_NE(printed.find(notice), std::string::npos) << row << "\n" << printed;
        EXPECT_NE(printed.find("experiment " + other.experiment + " to mode"), std::string::npos) << row << printed;
        EXPECT_EQ(printed.find(maker.experiment), std::string::npos) << row << "\n" << printed;
        EXPECT_EQ(maker.scenario.read("printed.txt").find("[WARNING]"), std::string::npos) << row;
    }
}

// A child forked without exec, as a host such as Python's multiprocessing forks one: it runs the
// action, tells so, and lives on, with its copies of the parent's descriptors, until end().
class WaitingChild {
public:
    explicit WaitingChild(const std::function<void()>& action)
    {
        int ready[2];
        int letGo[2];
        if (pipe(ready) != 0 || pipe(letGo) != 0) {
            return;
        }
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(letGo[1]);
            action();
            char told = 'x';
            char ignored = 0;
            if (write(ready[1], &told, 1) == 1) {
                while (read(letGo[0], &ignored, 1) > 0) {
                }
            }
            _exit(0);
        }
        close(ready[1]);
        close(letGo[0]);
        letGo_ = letGo[1];
        char told = 0;
        started_ = pid_ > 0 && read(ready[0], &told, 1) == 1;
        close(ready[0]);
    }
    ~WaitingChild() { end(); }
    WaitingChild(const WaitingChild&) = delete;
    WaitingChild& operator=(const WaitingChild&) = delete;

    // Whether the child ran the action and waits.
    bool started() const { return started_; }

    void end()
    {
        if (pid_ > 0) {
            close(letGo_);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int letGo_ = -1;
    bool started_ = false;
};

// The scenario with its runtime error file at an absolute path, which it answers.
std::string nameRuntimeErrorFile(const SessionScenario& scenario)
{
    const std::string path = scenario.path("runtime_errors.log");
    scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"" + path + "\"");
    return path;
}

// From here on the child's standard output goes to the file.
void printInto(const std::string& file)
{
    std::fflush(stdout);
    const int printed = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    dup2(printed, STDOUT_FILENO);
    close(printed);
}

// Whether a process holds the file (a lock on it that another description cannot take).
bool heldElsewhere(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return held;
}

// A host forks a child without exec while a session holds the runtime error file. A child that
// closes its copy of the session leaves the hold to the session; a child that lives on with its
// copy of the file's descriptor does not keep it past the session's close, so that the next session
// of the same session file writes the file again, not standard output.
TEST(OneSessionPerRuntimeErrorFileTest, TheHoldEndsWithTheSessionWhateverTheHostForked)
{
    const SessionScenario scenario;
    const std::string runtimeErrorFile = nameRuntimeErrorFile(scenario);
    const std::string sessionFile = scenario.path("session.json");
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            send(sgi_init(scenario.root().c_str(), sessionFile.c_str()));
            WaitingChild closing([] { sgi_close(); });
            send(closing.started() && heldElsewhere(runtimeErrorFile) ? "held" : "not held");
            closing.end();
            WaitingChild forked([] {});
            send(forked.started() ? "forked" : "not forked");
            sgi_close();
            printInto(scenario.path("printed.txt"));
            send(sgi_init(scenario.root().c_str(), sessionFile.c_str()));
            send(sgi_executeTimeline());
            sgi_close();
            std::fflush(stdout);
            forked.end();
        },
        kGatedSessionTimeLimitSeconds);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[1], "held");
    ASSERT_EQ(run.lines[2], "forked");
    for (const std::size_t answer : {0u, 3u, 4u}) {
        EXPECT_TRUE(json::parse(run.lines[answer])["isSuccessfull"]) << run.lines[answer];
    }
    const std::string printed = scenario.read("printed.txt");
    EXPECT_EQ(printed.find("runtime error file"), std::string::npos) << printed;
    EXPECT_NE(scenario.read("runtime_errors.log").find("experiment CAMERA to mode"), std::string::npos);
}

// A runtime error file that a process which is no session holds (flock -x <file> sleep 60) is
// left as it is, and the session says that another process holds it.
TEST(OneSessionPerRuntimeErrorFileTest, AFileThatAnotherProcessHoldsIsSaidSo)
{
    const SessionScenario scenario;
    const std::string runtimeErrorFile = nameRuntimeErrorFile(scenario);
    std::ofstream(runtimeErrorFile) << "the other process's own\n";
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            WaitingChild holder([&] {
                const int held = ::open(runtimeErrorFile.c_str(), O_RDONLY);
                if (flock(held, LOCK_EX) != 0) {
                    _exit(1);
                }
            });
            send(holder.started() ? "held" : "not held");
            printInto(scenario.path("printed.txt"));
            send(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
            sgi_close();
            std::fflush(stdout);
        },
        kGatedSessionTimeLimitSeconds);
    ASSERT_EQ(run.ending, "exit status 0");
    ASSERT_EQ(run.lines.size(), 2u);
    ASSERT_EQ(run.lines[0], "held");
    EXPECT_TRUE(json::parse(run.lines[1])["isSuccessfull"]) << run.lines[1];
    EXPECT_EQ(scenario.read("printed.txt").rfind("[WARNING] - Cannot create runtime error file " + runtimeErrorFile +
                                                     ": another process holds it; its messages go to standard output\n",
                                                 0),
              0u)
        << scenario.read("printed.txt");
    EXPECT_EQ(scenario.read("runtime_errors.log"), "the other process's own\n");
}

}  // namespace
