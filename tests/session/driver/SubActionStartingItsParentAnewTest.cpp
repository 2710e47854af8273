// A module-state action whose sub-action, as it starts, leaves the module's state and enters it
// again: the start stops the action before it has marked the sub-action started, and starts it
// anew. The sub-action belongs to the new run, whose updates count it down: it ends after its
// duration with its updates when ready, and the new run goes on, with no start of the sub-action
// refused as already running.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SessionScenario.h"

namespace {

// The action changes of an action_changes.out text, as "time action state" (time of day).
std::vector<std::string> ActionChanges(const std::string& text)
{
    std::vector<std::string> changes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string date, experimentWord, experiment, actionWord, action, sourceWord, source, changed, to, state;
        if (line.rfind('#', 0) == 0 ||
            !(words >> date >> experimentWord >> experiment >> actionWord >> action >> sourceWord >> source >>
              changed >> to >> state)) {
            continue;
        }
        changes.push_back(date.substr(date.find('_') + 1) + " " + action + " " + state);
    }
    return changes;
}

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t found = text.find(part); found != std::string::npos; found = text.find(part, found + 1)) {
        count++;
    }
    return count;
}

// HOLD, the cooler's state action, runs TOGGLE (90 s) 60 s after its start and SETTLE 60 s later;
// TOGGLE's start stops HOLD and starts it anew. TOGGLE ends 90 s later, in the new run, warming
// the spectrometer; SETTLE cools it, and HOLD ends and starts again: a cycle of 180 s.
TEST(SubActionStartingItsParentAnewTest, TheSubActionRunsInTheNewRunAndEndsAfterItsDuration)
{
    SessionScenario scenario("session/driver/data/sub_action_starting_its_parent_anew");
    scenario.runToCompletion();
    const std::vector<std::string> expected = {
        "00:01:00 TOGGLE RUNNING", "00:01:00 HOLD IDLE",   "00:01:00 HOLD RUNNING", "00:03:00 TOGGLE IDLE",
        "00:03:00 SETTLE RUNNING", "00:03:00 SETTLE IDLE", "00:03:00 HOLD IDLE",    "00:03:00 HOLD RUNNING",
        "00:04:00 TOGGLE RUNNING", "00:04:00 HOLD IDLE",   "00:04:00 HOLD RUNNING", "00:06:00 TOGGLE IDLE",
        "00:06:00 SETTLE RUNNING", "00:06:00 SETTLE IDLE", "00:06:00 HOLD IDLE",    "00:06:00 HOLD RUNNING",
        "00:07:00 TOGGLE RUNNING", "00:07:00 HOLD IDLE",   "00:07:00 HOLD RUNNING", "00:09:00 TOGGLE IDLE",
        "00:09:00 SETTLE RUNNING", "00:09:00 SETTLE IDLE", "00:09:00 HOLD IDLE",    "00:09:00 HOLD RUNNING",
        "00:10:00 TOGGLE RUNNING", "00:10:00 HOLD IDLE",   "00:10:00 HOLD RUNNING", "00:10:00 NOTE RUNNING",
        "00:10:00 NOTE IDLE"};
    EXPECT_EQ(ActionChanges(scenario.read("OUTPUT/action_changes.out")), expected);
    EXPECT_EQ(Occurrences(scenario.read("OUTPUT/mode_changes.out"), "to WARM updated"), 3);
    EXPECT_EQ(scenario.read("OUTPUT/conflicts.out").find("already running"), std::string::npos);
}

// KEEP, the heater's state action in S_STB, runs FLIP 40 s after its start; FLIP's start switches
// the camera to ZULU (heater S_HEAT) and puts the heater back in S_STB, which stops KEEP and starts
// it anew. Each nested FLIP but the last, started at the end of the run, ends after its minute.
TEST(SubActionStartingItsParentAnewTest, TheSubActionEndsInTheNewRunEveryCycle)
{
    SessionScenario scenario("session/driver/data/orphaned_sub_action");
    scenario.runToCompletion();
    const std::string actions = scenario.read("OUTPUT/action_changes.out");
    const std::vector<std::string> changes = ActionChanges(actions);
    const std::vector<std::string> firstCycles = {
        "00:01:00 FLIP RUNNING", "00:01:00 KEEP RUNNING", "00:02:00 FLIP IDLE",    "00:02:00 FLIP RUNNING",
        "00:02:00 KEEP IDLE",    "00:02:00 KEEP RUNNING", "00:03:00 FLIP IDLE",    "00:03:00 KEEP IDLE",
        "00:03:00 KEEP RUNNING", "00:04:00 FLIP RUNNING", "00:04:00 KEEP IDLE",    "00:04:00 KEEP RUNNING",
        "00:05:00 FLIP IDLE"};
    ASSERT_GE(changes.size(), firstCycles.size());
    EXPECT_EQ(std::vector<std::string>(changes.begin(), changes.begin() + firstCycles.size()), firstCycles);
    EXPECT_EQ(Occurrences(actions, "FLIP source REPEATING changed to RUNNING"), 10);
    EXPECT_EQ(Occurrences(actions, "FLIP source REPEATING changed to IDLE"), 9);
    EXPECT_EQ(Occurrences(scenario.read("OUTPUT/mode_changes.out"), "to HIGH updated"), 10);
    EXPECT_EQ(scenario.read("OUTPUT/conflicts.out").find("already running"), std::string::npos);
}

}  // namespace
