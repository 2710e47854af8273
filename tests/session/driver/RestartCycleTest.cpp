// Cycles of starts within one step, through the ends of module-state actions whose updates or loads
// of state leave their module state and enter it again. A cycle that never settles is stopped with
// the Error "Maximum recursion level exceeded" naming the experiment and the action, which aborts the
// run as any other Error of the executor does; the session goes on answering its calls. Each session runs
// in a child process, so that a cycle that ends its process fails the test alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ForkedSessionRun.h"
#include "SessionScenario.h"

namespace {

const int kTimeLimitSeconds = 60;

// The answers of the calls, one line each.
std::vector<std::string> CallAnswers(const std::string& answers)
{
    std::vector<std::string> lines;
    std::istringstream stream(answers);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The heater starts in S_ON, whose state action KEEP runs TICK, a command without duration. The
// updates when ready of TICK and of KEEP both switch the camera to COLD (heater S_OFF) and put the
// heater back in S_ON: each end stops KEEP and starts it anew, whose start runs TICK again.
TEST(RestartCycleTest, ACycleThatNeverSettlesEndsTheRunWithAnError)
{
    const SessionScenario scenario("session/driver/data/repeat_action_restart_cycle");
    const ForkedSessionRun run(scenario.root(), kTimeLimitSeconds);
    ASSERT_TRUE(run.endedNormally()) << run.ending();
    EXPECT_EQ(run.internalErrorCode(), 0);
    EXPECT_FALSE(run.sanitizerReported());
    const std::string expected = "TimelineExecutor: Error: Maximum recursion level exceeded\n"
                                 "   Info: While executing experiment CAM action KEEP\n"
                                 "   Info: Either an internal error occurred, or the\n"
                                 "   Info: action hierarchy complexity is too high\n"
                                 "   Info: TE_MAX_RECURSION_LEVEL might need updating\n";
    EXPECT_EQ(run.runtimeErrors(), expected);
    // Every call answered, the run's as after any Error of the executor: its log ends the simulation.
    const std::vector<std::string> answers = CallAnswers(run.answers());
    ASSERT_EQ(answers.size(), 4u) << run.answers();
    EXPECT_NE(answers[1].find("Simulation Finished"), std::string::npos) << answers[1];
}

// A cut-down generated scenario: RA, the heater's state action in S_A, runs SUBA, whose start leaves
// S_A for good and whose end loads the mode ZULU (heater S_A); the ends of RA and of RB, the state
// action of S_B, each leave their state and enter it again. SUBA is cancelled with the run of RA that
// started it, and the starts, ends and loads settle within each step: the session runs to its end.
TEST(RestartCycleTest, ACycleThroughALoadOfStateSettles)
{
    const SessionScenario scenario("session/driver/data/load_restart_cycle");
    const ForkedSessionRun run(scenario.root(), kTimeLimitSeconds);
    ASSERT_TRUE(run.endedNormally()) << run.ending();
    EXPECT_EQ(run.internalErrorCode(), 0);
    EXPECT_EQ(run.runtimeErrors().find("Error"), std::string::npos) << run.runtimeErrors();
    const std::vector<std::string> answers = CallAnswers(run.answers());
    ASSERT_EQ(answers.size(), 4u) << run.answers();
    EXPECT_NE(answers[1].find("\"isSuccessfull\":true"), std::string::npos) << answers[1];
    const std::string actions = scenario.read("OUTPUT/action_changes.out");
    const std::string at4 = "01-Jan-2030_00:04:00   Experiment CAM action ";
    const std::string cycle = at4 + "SUBA source TIMELINE changed to IDLE at call level 1\n" + at4 +
                              "RA source TIMELINE changed to IDLE at call level 0\n" + at4 +
                              "RA source REPEATING changed to RUNNING at call level 0\n" + at4 +
                              "SUBA source REPEATING changed to RUNNING at call level 1\n" + at4 +
                              "RA source REPEATING changed to IDLE at call level 0\n" + at4 +
                              "SUBA source REPEATING changed to IDLE at call level 1\n";
    EXPECT_NE(actions.find(cycle), std::string::npos) << actions;
}

}  // namespace
