#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "SessionScenario.h"

namespace {

using Text = std::vector<std::string>;

// The scenario of data/busy_repeat_action: the module MOD enters the state HEAT, whose repeat
// action HK is busy, and leaves it again. Each test runs one of its timelines through the
// exported functions.
class BusyRepeatActionTest : public ::testing::Test {
protected:
    // Runs the session on the timeline file and closes it; the run completes with its outputs.
    void run(const std::string& timeline)
    {
        scenario.replace("session.json", "timeline_run.itl", timeline);
        EXPECT_EQ(scenario.runToCompletion()["log"].back()["text"], "Simulation Finished");
    }

    // The rows of the report file that mention the text, without their indent or leading date.
    Text rows(const std::string& file, const std::string& text) const
    {
        Text found;
        std::istringstream in(scenario.read("OUTPUT/" + file));
        for (std::string line; std::getline(in, line);) {
            if (line.find(text) != std::string::npos) {
                std::string row = line.substr(line.find_first_not_of(' '));
                found.push_back(std::isdigit(static_cast<unsigned char>(row[0])) ? row.substr(row.find('_') + 1) : row);
            }
        }
        return found;
    }

    SessionScenario scenario{"session/driver/data/busy_repeat_action"};
};

// The timeline's run of HK has ended when MOD leaves HEAT: there is nothing to stop.
TEST_F(BusyRepeatActionTest, AStateLeftAfterTheTimelineRanItsActionHasNothingToStop)
{
    run("timeline_run.itl");
    EXPECT_EQ(rows("action_changes.out", "action HK"),
              (Text{"00:10:00   Experiment INSTR action HK source TIMELINE changed to RUNNING at call level 0",
                    "00:15:00   Experiment INSTR action HK source TIMELINE changed to IDLE at call level 0"}));
    EXPECT_EQ(rows("conflicts.out", "Description:"), Text{"Description: Action HK already running"});
    EXPECT_EQ(rows("MS_changes.out", "module MOD"),
              (Text{"00:12:00   Experiment INSTR module MOD state changed from OFF to HEAT updated from MODE",
                    "00:20:00   Experiment INSTR module MOD state changed from HEAT to OFF updated from MODE"}));
}

// HK still runs as BLK's sub-action when MOD leaves HEAT: it is left to BLK, which ends with it;
// entering HEAT again once HK is free starts HK as the state's repeat action.
TEST_F(BusyRepeatActionTest, AStateLeftWhileABlockRunsItsActionLeavesTheActionToTheBlock)
{
    run("block_run.itl");
    EXPECT_EQ(rows("action_changes.out", "action BLK"),
              (Text{"00:10:00   Experiment INSTR action BLK source TIMELINE changed to RUNNING at call level 0",
                    "00:15:00   Experiment INSTR action BLK source TIMELINE changed to IDLE at call level 0"}));
    EXPECT_EQ(rows("action_changes.out", "action HK"),
              (Text{"00:10:00   Experiment INSTR action HK source TIMELINE changed to RUNNING at call level 1",
                    "00:15:00   Experiment INSTR action HK source TIMELINE changed to IDLE at call level 1",
                    "00:20:00   Experiment INSTR action HK source REPEATING changed to RUNNING at call level 0"}));
    EXPECT_EQ(rows("conflicts.out", "Description:"), Text{"Description: Action HK already running"});
    EXPECT_EQ(rows("MS_changes.out", "module MOD").size(), 3u);
}

}  // namespace
