// Whole sessions through the exported functions on data/initial_state_actions: the first module
// state of each instrument runs an action as the run starts, and that action switches the
// instrument's mode (RADAR through a parameter's value entry, CAMERA through the sub-action of a
// sequence). The run completes, and its first report rows show the new modes with their power
// and their routed data rates.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SessionScenario.h"

namespace {

class ModuleStateActionsAtStartTest : public ::testing::Test {
protected:
    void SetUp() override { scenario.runToCompletion(); }

    // The words of the line that follows the report's first line beginning with the prefix.
    std::vector<std::string> wordsAfter(const std::string& report, const std::string& prefix) const
    {
        std::istringstream lines(scenario.read("OUTPUT/" + report));
        std::string line;
        while (std::getline(lines, line) && line.rfind(prefix, 0) != 0) {
        }
        std::getline(lines, line);
        std::istringstream words(line);
        return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    }

    // The first row of a report table, the one after the dashed line.
    std::vector<std::string> firstRow(const std::string& report) const { return wordsAfter(report, "-----"); }

    // The first row of the modes table by experiment.
    std::map<std::string, std::string> firstModes() const
    {
        const std::vector<std::string> header = wordsAfter("modes.out", "Current time");
        const std::vector<std::string> row = firstRow("modes.out");
        std::map<std::string, std::string> modes;
        for (size_t i = 1; i < header.size() && i < row.size(); i++) {
            modes[header[i]] = row[i];
        }
        return modes;
    }

    SessionScenario scenario{"session/driver/data/initial_state_actions"};
};

// The receiver's action, called with GAIN=2, switches RADAR to ON, which lists the receiver's
// state again: RADAR runs in ON from the start, 10 W with WARM's 2 W, 8 kbits/sec upload.
TEST_F(ModuleStateActionsAtStartTest, AValueEntryOfTheStartingActionSwitchesTheMode)
{
    EXPECT_EQ(firstModes()["RADAR"], "ON");
    const std::vector<std::string> power = firstRow("power_avg.out");
    ASSERT_EQ(power.size(), 4u);
    EXPECT_EQ(power[2], "12.000");
    // Time, then upload, download, memory and accumulated memory of the total, RADAR and CAMERA.
    const std::vector<std::string> dataRate = firstRow("data_rate_avg.out");
    ASSERT_EQ(dataRate.size(), 13u);
    EXPECT_EQ(dataRate[5], "8000");
}

// The head's sequence starts SHOOT at once, which switches CAMERA to IMAGING: 6 W with READY's
// 1 W, 4 kbits/sec upload.
TEST_F(ModuleStateActionsAtStartTest, ASubActionOfTheStartingSequenceSwitchesTheMode)
{
    EXPECT_EQ(firstModes()["CAMERA"], "IMAGING");
    const std::vector<std::string> power = firstRow("power_avg.out");
    ASSERT_EQ(power.size(), 4u);
    EXPECT_EQ(power[3], "7.000");
    const std::vector<std::string> dataRate = firstRow("data_rate_avg.out");
    ASSERT_EQ(dataRate.size(), 13u);
    EXPECT_EQ(dataRate[9], "4000");
}

}  // namespace
