// A module-state action whose sub-action, as it starts, leaves the module's state for good: the
// start stops the action before it has marked the sub-action started. A sub-action that still runs
// is cancelled with the run of its parent that started it, as the stop of that run cancels the
// sub-actions it had marked: it never runs on without a run of its parent, so that no later start
// of it is refused as already running. One without duration ends at once, with its updates.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SessionScenario.h"

namespace {

// The action changes of an action_changes.out text, as "time action state call-level".
std::vector<std::string> ChangesWithCallLevels(const std::string& text)
{
    std::vector<std::string> changes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string date, experimentWord, experiment, actionWord, action, sourceWord, source, changed, to, state,
            at, call, level, number;
        if (line.rfind('#', 0) == 0 || !(words >> date >> experimentWord >> experiment >> actionWord >> action >>
                                         sourceWord >> source >> changed >> to >> state >> at >> call >> level >>
                                         number)) {
            continue;
        }
        changes.push_back(date.substr(date.find('_') + 1) + " " + action + " " + state + " " + number);
    }
    return changes;
}

// KEEP, the heater's state action in S_STB, runs FLIP 40 s after its start; FLIP's start switches
// the camera to ZULU, which puts the heater in S_HEAT and stops KEEP. GOSTB puts the heater back in
// S_STB at 00:01, 00:10 and 00:30, which starts KEEP again.
TEST(SubActionStoppingItsParentTest, TheSubActionIsCancelledWithItsParentsRun)
{
    SessionScenario scenario("session/driver/data/stopped_parent_sub_action");
    scenario.runToCompletion();
    const std::vector<std::string> expected = {
        "00:01:00 GOSTB RUNNING 0", "00:01:00 KEEP RUNNING 0", "00:01:00 GOSTB IDLE 0",
        "00:02:00 FLIP RUNNING 1",  "00:02:00 KEEP IDLE 0",    "00:02:00 FLIP IDLE 1",
        "00:10:00 GOSTB RUNNING 0", "00:10:00 KEEP RUNNING 0", "00:10:00 GOSTB IDLE 0",
        "00:11:00 FLIP RUNNING 1",  "00:11:00 KEEP IDLE 0",    "00:11:00 FLIP IDLE 1",
        "00:30:00 GOSTB RUNNING 0", "00:30:00 KEEP RUNNING 0", "00:30:00 GOSTB IDLE 0"};
    EXPECT_EQ(ChangesWithCallLevels(scenario.read("OUTPUT/action_changes.out")), expected);
    const std::string conflicts = scenario.read("OUTPUT/conflicts.out");
    EXPECT_EQ(conflicts.find("already running"), std::string::npos) << conflicts;
    // FLIP never ends on its own: its update when ready, mode HIGH, does not happen.
    EXPECT_EQ(scenario.read("OUTPUT/mode_changes.out").find("to HIGH"), std::string::npos);
}

// The same with FLIP without duration: its start stops KEEP for good, and it ends at once all the
// same, with its update when ready: the mode changes to HIGH at 00:02, and to ZULU and HIGH again
// at 00:11, and GOSTB's overwrite of the mode at 00:01 is the one conflict. Every report file is
// pinned.
TEST(SubActionStoppingItsParentTest, ASubActionWithoutDurationEndsAtOnceWithItsUpdates)
{
    SessionScenario scenario("session/driver/data/zero_duration_sub_action");
    scenario.runToCompletion();
    EXPECT_EQ(scenario.reportFilesDifference(), "");
}

}  // namespace
