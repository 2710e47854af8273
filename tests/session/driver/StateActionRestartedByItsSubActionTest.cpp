#include <gtest/gtest.h>

#include <string>

#include "SessionScenario.h"

namespace {

std::string ActionChange(const char* time, const char* action, const char* source, const char* state, int level)
{
    return std::string("01-Jan-2030_") + time + "   Experiment CAM action " + action + " source " + source +
           " changed to " + state + " at call level " + std::to_string(level) + "\n";
}

// The heater's state action WARM runs FLIP, without duration, which turns the heater off as it
// starts and on again as it ends. From WARM's restart on, FLIP's start stops WARM before WARM has
// marked FLIP started; FLIP ends at once all the same, and its end starts WARM anew, a run that
// never started FLIP (its own start of FLIP, still ending, is refused). FLIP's end leaves that run
// alone, and the session goes on to its end. Every report file is pinned.
TEST(StateActionRestartedByItsSubActionTest, ASubActionThatStopsAndRestartsItsParentEndsOnItsOwn)
{
    SessionScenario scenario("session/driver/data/state_action_restarted_by_its_sub_action");
    scenario.runToCompletion();
    const std::string actions = scenario.read("OUTPUT/action_changes.out");
    const char* at = "00:01:00";
    const std::string restartStoppedAndStartedAnew =
        ActionChange(at, "WARM", "REPEATING", "IDLE", 0) + ActionChange(at, "WARM", "REPEATING", "RUNNING", 0) +
        ActionChange(at, "FLIP", "REPEATING", "RUNNING", 1) + ActionChange(at, "WARM", "REPEATING", "IDLE", 0) +
        ActionChange(at, "WARM", "REPEATING", "RUNNING", 0) + ActionChange(at, "FLIP", "REPEATING", "IDLE", 1) +
        ActionChange(at, "HEAT", "TIMELINE", "IDLE", 0);
    EXPECT_NE(actions.find(restartStoppedAndStartedAnew), std::string::npos) << actions;
    EXPECT_NE(scenario.read("OUTPUT/conflicts.out").find("Description: Action FLIP already running"),
              std::string::npos);
    EXPECT_EQ(scenario.reportFilesDifference(), "");
}

}  // namespace
