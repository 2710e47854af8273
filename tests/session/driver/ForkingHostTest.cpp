// Hosts that fork without exec. A session lives in the process that opened it: a child forked while a
// session is open gets a failure from every call, with the reason on standard error, and touches
// nothing of the session (its parent's files stay those of a run without the fork, whatever the
// moment of the fork and whatever lock of the library a thread of the parent held then); a process
// forked with no session open runs sessions as any process; and the library takes no lock around a
// fork, so that a host's own fork handlers meet none.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "SessionExports.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

// What a run of session_forking_host left: how it ended, the lines of its children, the number of
// refusals that they printed on standard error, the parent's answers and its files.
struct ForkingRun {
    std::string ending;
    std::string output;
    std::vector<std::string> children;
    int refusals = 0;
    std::string answers;
    std::map<std::string, std::string> files;
};

const char REFUSAL[] = "[ERROR] - The open session belongs to the process that called sgi_init; a process forked "
                       "from it may not use it, and this call does nothing (";

// The demo with every report file and a warning at 02:00 (a mode update that the experiment
// ignores), run by session_forking_host with the children forked at the moment.
ForkingRun runForkingHost(const std::string& moment)
{
    const SessionScenario scenario("../demo/scenario", moment);
    scenario.write("CONFIG/quor.cfg", scenario.read("CONFIG/quor.cfg") + "Output_files: ALL\n");
    scenario.replace("TIMELINE/demo.itl", "1-Mar-2031_02:30:00 CAM * CAM_OFF",
                     "1-Mar-2031_02:00:00 CAM ON\n1-Mar-2031_02:30:00 CAM * CAM_OFF");
    const ProgramRun program = runProgram({QUOR_SESSION_FORKING_HOST_PATH, moment, scenario.root(),
                                           scenario.path("session.json"), scenario.path("OUTPUT/segments.json"),
                                           scenario.path("OUTPUT/segments.txt"), scenario.path("OUTPUT/log.json")},
                                          scenario.path("../host_output_" + moment + ".txt"), 600);
    ForkingRun run;
    run.ending = program.ending;
    run.output = program.output;
    std::istringstream lines(normalisedRunText(program.output, scenario.root()));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("child ", 0) == 0 || line.rfind("random: ", 0) == 0) {
            run.children.push_back(line);
        } else if (line.rfind(REFUSAL, 0) == 0) {
            ++run.refusals;
        } else if (line.rfind("sgi_", 0) == 0) {
            run.answers += line + "\n";
        }
    }
    run.files = scenario.normalisedOutputs();
    return run;
}

// Expects the parent's answers and files to be those of the run without forks.
void expectTheRunWithoutForks(const ForkingRun& run, const ForkingRun& withoutForks, const std::string& moment)
{
    EXPECT_EQ(run.answers, withoutForks.answers) << moment;
    EXPECT_EQ(run.files.size(), withoutForks.files.size()) << moment;
    for (const auto& [name, text] : withoutForks.files) {
        const auto found = run.files.find(name);
        EXPECT_TRUE(found != run.files.end() && found->second == text)
            << moment << ": " << name << ": "
            << (found == run.files.end() ? "missing" : std::to_string(found->second.size()) + " bytes")
            << ", where the run without forks wrote " << text.size();
    }
}

// The refusals that a child prints for each action: sgi_close; sgi_init and the four calls of a
// session; the four calls of the session that it inherited; the two version functions (the answer
// of the session's outputs prints nothing); none for the child that ends by exit().
const std::map<std::string, int> REFUSALS_OF_ACTION = {
    {"close", 1}, {"own-session", 5}, {"hand-off", 4}, {"outputs", 2}, {"exit", 0}};

// At each moment, one child for each action: every call in a child answers failure (or nothing),
// no child crashes or hangs, and the parent's files and answers are those of the run without
// forks: between calls, inside the host's callback on the session's thread, on another thread
// while the session's thread is held in the middle of its run, while another thread holds the
// record of the session's files inside a walk, and while the session's thread holds the list of
// the report streams. A child that ends by exit(), which writes out every C stream, adds nothing
// to the parent's files either. A child closed the session that it inherited (freeing what the
// parent's thread was changing), waited for a lock that a thread it has not got held, or wrote
// what it inherited into its parent's files.
TEST(ForkingHostTest, AChildForkedWhileASessionIsOpenTouchesNothingOfIt)
{
    const ForkingRun withoutForks = runForkingHost("none");
    ASSERT_EQ(withoutForks.ending, "exit status 0") << withoutForks.output;
    ASSERT_NE(withoutForks.files.at("runtime_errors.log").find("Update of experiment CAM to mode ON ignored"),
              std::string::npos);
    ASSERT_NE(withoutForks.answers.find("sgi_executeTimeline: {\"isSuccessfull\":true"), std::string::npos)
        << withoutForks.answers;
    std::vector<std::string> moments = {"after-init", "after-run", "in-callback", "mid-run", "record-held"};
#ifdef QUOR_TEST_HOOKS
    moments.push_back("streams-held");
#endif
    std::vector<std::string> expectedChildren;
    int expectedRefusals = 0;
    for (const auto& [action, refusals] : REFUSALS_OF_ACTION) {
        expectedRefusals += refusals;
    }
    for (const std::string action : {"close", "own-session", "hand-off", "outputs", "exit"}) {
        expectedChildren.push_back("child " + action + ": exit status 0");
    }
    for (const std::string& moment : moments) {
        const ForkingRun run = runForkingHost(moment);
        ASSERT_EQ(run.ending, "exit status 0") << moment << "\n" << run.output;
        EXPECT_EQ(run.children, expectedChildren) << moment << "\n" << run.output;
        EXPECT_EQ(run.refusals, expectedRefusals) << moment << "\n" << run.output;
        expectTheRunWithoutForks(run, withoutForks, moment);
    }
}

// Children forked at random points of runs on another thread (some 25 in each run of the demo, in
// 8 runs), each closing the session that it inherited, opening one of its own, running the
// inherited one on or asking for its outputs, then ending by _exit: none crashes or hangs, each
// call answers failure, and the parent's files are those of the run without forks. A child closed
// a session half-way through a change on the parent's thread (a list grown and its new address not
// stored yet, a cleanup half done), and crashed in it or hung on a lock.
TEST(ForkingHostTest, ChildrenForkedAtRandomPointsOfARunTouchNothingOfIt)
{
    const ForkingRun withoutForks = runForkingHost("none");
    ASSERT_EQ(withoutForks.ending, "exit status 0") << withoutForks.output;
    const char* const actionsInTurn[] = {"close", "own-session", "hand-off", "outputs"};
    for (int runs = 0; runs < 8; ++runs) {
        const ForkingRun run = runForkingHost("random");
        ASSERT_EQ(run.ending, "exit status 0") << run.output;
        ASSERT_FALSE(run.children.empty()) << run.output;
        int children = 0;
        std::istringstream(run.children[0].substr(std::string("random: ").size())) >> children;
        EXPECT_GE(children, 1) << run.output;
        EXPECT_EQ(run.children.size(), 1u)
            << "children that did not end with exit status 0, or calls that did not fail:\n"
            << run.output;
        int expectedRefusals = 0;
        for (int child = 0; child < children; ++child) {
            expectedRefusals += REFUSALS_OF_ACTION.at(actionsInTurn[child % 4]);
        }
        EXPECT_EQ(run.refusals, expectedRefusals) << run.children[0];
        expectTheRunWithoutForks(run, withoutForks, run.children[0]);
    }
}

// A process forked with no session open, before the first sgi_init or after sgi_close, runs a
// session of its own as any process, and so does its parent after it.
TEST(ForkingHostTest, AProcessForkedWithNoSessionOpenRunsSessions)
{
    const SessionScenario scenario;
    const auto runsASession = [&scenario] {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            const bool opened = json::parse(
                sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))["isSuccessfull"];
            const bool ran = json::parse(sgi_executeTimeline())["isSuccessfull"];
            const bool closed = sgi_close() == 0;
            _exit(opened && ran && closed ? 0 : 1);
        }
        std::string ending;
        waitForChildProcess(child, 120, ending);
        return ending;
    };
    EXPECT_EQ(runsASession(), "exit status 0");
    scenario.runToCompletion();
    EXPECT_EQ(runsASession(), "exit status 0");
    scenario.clearOutputs();
    scenario.runToCompletion();
}

// A host that keeps a lock of its own safe across its forks with pthread_atfork, registered before
// it loads the library and after, and asks for the answer of the session's outputs while it holds
// that lock (host_lock_forking_host): each fork begins while another thread holds the host's lock,
// which asks for the answer once the forking thread waits for the lock in the host's preparation.
// The library sets no order between its record and the host's lock: every fork goes on and every
// child ends (its sgi_close refused), where a library that took the record in a preparation of its
// own, prepared before the host's, left the parent hanging in its first fork.
TEST(ForkingHostTest, AHostThatForksUnderALockOfItsOwnNeverWaitsForTheLibrary)
{
    for (const std::string order : {"before", "after"}) {
        const SessionScenario scenario;
        const ProgramRun run = runProgram({QUOR_HOST_LOCK_FORKING_HOST_PATH, QUOR_LIBRARY_PATH, order,
                                           scenario.root(), scenario.path("session.json")},
                                          scenario.path("host_output.txt"), 60);
        ASSERT_EQ(run.ending, "exit status 0") << order << "\n" << run.output;
        std::string lines;
        int refusals = 0;
        std::istringstream output(run.output);
        for (std::string line; std::getline(output, line);) {
            if (line.rfind(REFUSAL, 0) == 0) {
                ++refusals;
            } else if (line.rfind("sgi_init", 0) != 0) {
                lines += line + "\n";
            }
        }
        EXPECT_EQ(lines, "child 1: exit status 0\nchild 2: exit status 0\nchild 3: exit status 0\noutputs: 1\n")
            << order << "\n"
            << run.output;
        EXPECT_EQ(refusals, 3) << order << "\n" << run.output;
    }
}

}  // namespace
