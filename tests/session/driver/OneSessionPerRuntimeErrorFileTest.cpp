// Two sessions, in two processes, that name one runtime error file, missing when both start: the
// session that opens it first holds it while it runs, and the other leaves it as it is and writes
// its messages on standard output after the line that says why, so that neither shows the other's
// messages as its own. The order of the openings is made by the tests' shim of openings: each
// session waits at its opening of the runtime error file until the test lets it go on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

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
                                   ": it is the runtime error file of another session; its messages go to "
                                   "standard output\n";
        EXPECT_NE(printed.find(notice), std::string::npos) << row << "\n" << printed;
        EXPECT_NE(printed.find("experiment " + other.experiment + " to mode"), std::string::npos) << row << printed;
        EXPECT_EQ(printed.find(maker.experiment), std::string::npos) << row << "\n" << printed;
        EXPECT_EQ(maker.scenario.read("printed.txt").find("[WARNING]"), std::string::npos) << row;
    }
}

}  // namespace
