// A load of state, when ready or at start, from a state parameter that nothing saved: its default
// names no mode of the experiment. The load is refused as the timeline's update of an undescribed
// mode is, with a Warning naming the experiment and the value and an Info naming the action and
// the parameter, and the run goes on to its end without an internal error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SessionScenario.h"

namespace {

int RefusalCount(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t found = text.find(part); found != std::string::npos; found = text.find(part, found + 1)) {
        count++;
    }
    return count;
}

// The lines of an output file that are not comments, without their dates' day.
std::vector<std::string> ReportRecords(const std::string& text)
{
    std::vector<std::string> records;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] != '#') {
            records.push_back(line.substr(line.find('_') + 1));
        }
    }
    return records;
}

// KEEP, the heater's state action in S_ON, switches the camera to COLD when ready (heater S_OFF)
// and puts the heater back in S_ON, which starts it anew every 3 minutes; then it loads the state
// from SAVED, whose default "S_OFF" names no mode. GO puts the heater in S_ON at 00:01.
TEST(UnsavedStateLoadTest, TheLoadIsRefusedAndTheRunGoesOn)
{
    // The runs of KEEP from 00:01 on, each restarted by the end before it: 8 ends, 9 starts.
    const struct {
        const char* keyword;
        int loads;
    } cases[] = {{"Load_state_when_ready", 8}, {"Load_state_at_start", 9}};
    for (const auto& testCase : cases) {
        const char* keyword = testCase.keyword;
        SCOPED_TRACE(keyword);
        SessionScenario scenario("session/driver/data/unsaved_state_load", keyword);
        scenario.replace("EDF/heater.edf", "Load_state_when_ready", keyword);
        scenario.runToCompletion();
        const std::string messages = scenario.read("OUTPUT/runtime_errors.log");
        EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
        const std::string refusal = "TimelineExecutor: Warning: Update of experiment CAM to mode S_OFF ignored\n"
                                    "   Info: Undefined mode loaded by action KEEP from state parameter SAVED\n";
        EXPECT_EQ(RefusalCount(messages, refusal), testCase.loads) << messages;
        const std::vector<std::string> actions = ReportRecords(scenario.read("OUTPUT/action_changes.out"));
        ASSERT_EQ(actions.size(), 19u);
        EXPECT_EQ(actions[3], "00:04:00   Experiment CAM action KEEP source REPEATING changed to IDLE at call level 0");
        EXPECT_EQ(actions[4],
                  "00:04:00   Experiment CAM action KEEP source REPEATING changed to RUNNING at call level 0");
        EXPECT_EQ(actions[18],
                  "00:25:00   Experiment CAM action KEEP source REPEATING changed to RUNNING at call level 0");
        const std::vector<std::string> modes = ReportRecords(scenario.read("OUTPUT/mode_changes.out"));
        EXPECT_EQ(modes, std::vector<std::string>{
                             "00:04:00   Experiment CAM mode changed from HIGH to COLD updated from ACTION"});
    }
}

}  // namespace
