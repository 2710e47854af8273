// Starts nested within one step: chains of module-state actions, each started by the updates of the
// one before, and cycles of starts through the ends of module-state actions whose updates or loads
// of state leave their module state and enter it again. A start nested deeper than the bound, as in
// a cycle that never settles, is refused with the Error "Maximum recursion level exceeded" naming
// the experiment, the action and the bound, which aborts the run as any other Error of the executor
// does and reaches the run's answer; the session goes on answering its calls. Each session runs in
// a child process, so that a chain that ends its process fails the test alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedSessionRun.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

const int kCycleTimeLimitSeconds = 60;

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
    const ForkedSessionRun run(scenario.root(), kCycleTimeLimitSeconds);
    ASSERT_TRUE(run.endedNormally()) << run.ending();
    EXPECT_EQ(run.internalErrorCode(), 0);
    EXPECT_FALSE(run.sanitizerReported());
    const std::string expected = "TimelineExecutor: Error: Maximum recursion level exceeded\n"
                                 "   Info: While starting experiment CAM action KEEP\n"
                                 "   Info: More than 100 action starts nested within one step\n"
                                 "   Info: TE_MAX_NESTED_STARTS might need updating\n";
    EXPECT_EQ(run.runtimeErrors(), expected);
    // Every call answered, the run's as after any Error of the executor: its log ends the simulation.
    const std::vector<std::string> answers = CallAnswers(run.answers());
    ASSERT_EQ(answers.size(), 4u) << run.answers();
    EXPECT_NE(answers[1].find("Simulation Finished"), std::string::npos) << answers[1];
}

// The description of a chain of module-state actions: the module Mi runs Ai in its state ON, and
// the start of Ai turns M(i+1) ON; GO, from the timeline, turns M1 ON.
std::string ChainDescription(int length)
{
    std::string modules;
    std::string actions = "Action: GO\nAction_type: MODELLING\nUpdate_at_start: MS M1 ON\n";
    for (int i = 1; i <= length; i++) {
        const std::string index = std::to_string(i);
        modules += "Module: M" + index + "\nNr_of_module_states: 2\nModule_state: OFF\nMS_power: 0 [W]\n" +
                   "Module_state: ON\nMS_power: 1 [W]\nRepeat_action: A" + index + "\n";
        actions += "Action: A" + index + "\nDuration: 600 [seconds]\n";
        if (i < length) {
            actions += "Update_at_start: MS M" + std::to_string(i + 1) + " ON\n";
        }
    }
    return "Nr_of_experiments: 1\n\nExperiment: CAM \"camera\"\nNr_of_modules: " + std::to_string(length) + "\n" +
           modules + "Nr_of_modes: 1\nMode: SAFE\nNominal_power: 1 [W]\nNr_of_actions: " +
           std::to_string(length + 1) + "\n" + actions;
}

// The entries of the run's answer from the first ERROR on, as "module severity text" lines.
std::vector<std::string> RunAnswerFromItsError(const std::string& answer)
{
    const std::vector<std::string> logged = logLines(nlohmann::json::parse(answer)["log"]);
    auto error = logged.begin();
    while (error != logged.end() && error->find(" ERROR ") == std::string::npos) {
        ++error;
    }
    return std::vector<std::string>(error, logged.end());
}

// Starts nest at most 100 deep within a step, GO's start from the timeline counting as one: a chain
// of 99 state actions runs whole, and in a chain of 100 the start of A100, the one named, is refused
// with the Error and its Infos. They stop the run at 00:01 and reach the run's answer, which answers
// success as after any other Error of the executor. When GO at 00:01 is the timeline's last entry,
// the end of the timeline in that step completes the run all the same, and the Error reaches the
// answer as well.
TEST(RestartCycleTest, StartsNestWithinAStepUpToTheBound)
{
    const std::vector<std::string> refused = {
        "ISE ERROR Maximum recursion level exceeded", "ISE INFO While starting experiment CAM action A100",
        "ISE INFO More than 100 action starts nested within one step",
        "ISE INFO TE_MAX_NESTED_STARTS might need updating", "SKIFF INFO Simulation Finished"};
    const std::string secondGo = "1-Jan-2030_00:20:00 CAM * GO\n";
    const struct {
        int length;
        bool withSecondGo;
        std::vector<std::string> fromTheError;
        const char* lastChangeTime;
    } cases[] = {{99, true, {}, "01-Jan-2030_00:20:00"},
                 {100, true, refused, "01-Jan-2030_00:01:00"},
                 {100, false, refused, "01-Jan-2030_00:01:00"}};
    for (const auto& testCase : cases) {
        const std::string name = std::to_string(testCase.length) + (testCase.withSecondGo ? "" : "_last_entry");
        const SessionScenario scenario("session/driver/data/nested_state_starts", name);
        std::filesystem::create_directories(scenario.path("EDF"));
        scenario.write("EDF/chain.edf", ChainDescription(testCase.length));
        if (!testCase.withSecondGo) {
            scenario.replace("TIMELINE/chain.itl", secondGo, "");
        }
        const ForkedSessionRun run(scenario.root(), kCycleTimeLimitSeconds);
        ASSERT_TRUE(run.endedNormally()) << name << ": " << run.ending();
        EXPECT_TRUE(run.inputAccepted()) << name << ": " << run.answers();
        const std::vector<std::string> answers = CallAnswers(run.answers());
        ASSERT_EQ(answers.size(), 4u) << name << ": " << run.answers();
        EXPECT_TRUE(nlohmann::json::parse(answers[1])["isSuccessfull"]) << name;
        EXPECT_EQ(RunAnswerFromItsError(answers[1]), testCase.fromTheError) << name << ": " << answers[1];
        const std::string actions = scenario.read("OUTPUT/action_changes.out");
        const size_t lastLine = actions.rfind('\n', actions.size() - 2) + 1;
        EXPECT_EQ(actions.substr(lastLine, 20), testCase.lastChangeTime) << name;
    }
}

// The step's table keeps 100 messages, and each mode update of the timeline, refused at the module
// state detail level, adds two (a Warning and its Info). With 49 of them before GO, the Error of
// the refused start and its first Info are the table's last two entries; with 50 or more the table
// is full before it. The Error that stops the run reaches the run's answer with its three Infos
// all the same, and the refused mode updates, which do not stop the run, do not.
TEST(RestartCycleTest, TheErrorThatStopsTheRunReachesTheAnswerPastAFullTableOfTheStep)
{
    const std::vector<std::string> refused = {
        "ISE ERROR Maximum recursion level exceeded", "ISE INFO While starting experiment CAM action A100",
        "ISE INFO More than 100 action starts nested within one step",
        "ISE INFO TE_MAX_NESTED_STARTS might need updating", "SKIFF INFO Simulation Finished"};
    const std::string firstGo = "1-Jan-2030_00:01:00 CAM * GO\n";
    for (const int modeUpdates : {49, 50, 60}) {
        const std::string name = std::to_string(modeUpdates) + "_mode_updates";
        const SessionScenario scenario("session/driver/data/nested_state_starts", name);
        std::filesystem::create_directories(scenario.path("EDF"));
        scenario.write("EDF/chain.edf", ChainDescription(100));
        std::string updates;
        for (int i = 0; i < modeUpdates; i++) {
            updates += "1-Jan-2030_00:01:00 CAM SAFE\n";
        }
        scenario.replace("TIMELINE/chain.itl", firstGo, updates + firstGo);
        const ForkedSessionRun run(scenario.root(), kCycleTimeLimitSeconds);
        ASSERT_TRUE(run.endedNormally()) << name << ": " << run.ending();
        const std::string runtimeErrors = run.runtimeErrors();
        size_t refusedUpdates = 0;
        for (size_t at = runtimeErrors.find("ignored\n"); at != std::string::npos;
             at = runtimeErrors.find("ignored\n", at + 1)) {
            ++refusedUpdates;
        }
        EXPECT_EQ(refusedUpdates, static_cast<size_t>(modeUpdates)) << name;
        const std::vector<std::string> answers = CallAnswers(run.answers());
        ASSERT_EQ(answers.size(), 4u) << name << ": " << run.answers();
        EXPECT_TRUE(nlohmann::json::parse(answers[1])["isSuccessfull"]) << name;
        EXPECT_EQ(RunAnswerFromItsError(answers[1]), refused) << name << ": " << answers[1];
        EXPECT_EQ(answers[1].find("ignored"), std::string::npos) << name << ": " << answers[1];
    }
}

// A cut-down generated scenario: RA, the heater's state action in S_A, runs SUBA, whose start leaves
// S_A for good and whose end loads the mode ZULU (heater S_A); the ends of RA and of RB, the state
// action of S_B, each leave their state and enter it again. SUBA is cancelled with the run of RA that
// started it, and the starts, ends and loads settle within each step: the session runs to its end.
TEST(RestartCycleTest, ACycleThroughALoadOfStateSettles)
{
    const SessionScenario scenario("session/driver/data/load_restart_cycle");
    const ForkedSessionRun run(scenario.root(), kCycleTimeLimitSeconds);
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
