#include <gtest/gtest.h>

#include <string>

#include "SessionScenario.h"

namespace {

std::string ActionChange(const char* time, const char* action, const char* source, const char* state, int level)
{
    return std::string("01-Jan-2030_") + time + "   Experiment CAM action " + action + " source " + source +
           " changed to " + state + " at call level " + std::to_string(level) + "\n";
}

// The heater's state action WARM runs FLIP, which turns the heater off as it starts and on again as
// it ends. From WARM's restart on, FLIP's start stops WARM before WARM has marked FLIP started:
// FLIP is cancelled with the run of WARM that started it, as WARM's stop cancels the sub-actions it
// had marked, so that nothing runs on without a run of its parent. FLIP's end does not come, the
// heater stays off, and the session goes on to its end.
TEST(StateActionRestartedByItsSubActionTest, ASubActionThatStopsItsParentIsCancelledWithIt)
{
    SessionScenario scenario("session/driver/data/state_action_restarted_by_its_sub_action");
    scenario.runToCompletion();
    const std::string actions = scenario.read("OUTPUT/action_changes.out");
    const char* at = "00:01:00";
    const std::string restartStoppedForGood =
        ActionChange(at, "WARM", "REPEATING", "IDLE", 0) + ActionChange(at, "WARM", "REPEATING", "RUNNING", 0) +
        ActionChange(at, "FLIP", "REPEATING", "RUNNING", 1) + ActionChange(at, "WARM", "REPEATING", "IDLE", 0) +
        ActionChange(at, "FLIP", "REPEATING", "IDLE", 1) + ActionChange(at, "HEAT", "TIMELINE", "IDLE", 0);
    // The last changes of the run: nothing starts WARM again.
    ASSERT_GE(actions.size(), restartStoppedForGood.size());
    EXPECT_EQ(actions.substr(actions.size() - restartStoppedForGood.size()), restartStoppedForGood) << actions;
    // WARM's first run is not yet the heater's state action when FLIP turns the heater on again.
    EXPECT_NE(scenario.read("OUTPUT/conflicts.out").find("Description: Action WARM already running"),
              std::string::npos);
}

}  // namespace
