// A session whose module starts in a state with a repeat action: the action starts while the run
// is set up, and its updates at start shape the states the run begins with.
#include <gtest/gtest.h>

#include <string>

#include "SessionScenario.h"

namespace {

class InitialStateActionTest : public ::testing::Test {
protected:
    // Whether the report file holds the line.
    bool reports(const std::string& file, const std::string& line) const
    {
        return ("\n" + scenario.read("OUTPUT/" + file)).find("\n" + line + "\n") != std::string::npos;
    }

    SessionScenario scenario{"session/driver/data/initial_state_action"};
};

// The heater's WARM_UP disables the spectrometer's PID at its start: the run completes with the
// PID disabled, so the mode's data, routed through it, are not counted.
TEST_F(InitialStateActionTest, ItsStartDisablesThePIDTheRunBeginsWith)
{
    scenario.runToCompletion();
    EXPECT_EQ(scenario.read("OUTPUT/runtime_errors.log"), "");
    EXPECT_TRUE(reports("final_states.out", "Init_pid_routing: SPECTRO 7 DISABLE 1"));
    // Enabled, the PID would carry the mode's 1000 bits/second upload.
    EXPECT_TRUE(reports("data_rate_avg.out",
                        "01-Jan-2030_00:00:00      0.00    0.00      0.00    0.00         0       0    0.00    0.00"));
}

}  // namespace
