#include <gtest/gtest.h>

#include <string>

#include "SessionScenario.h"

namespace {

// The camera's heater keeps R_HEAT as its state action after R_HEAT's start as the heater's repeat
// action was refused, since R_HEAT was running from the timeline. R_HEAT, called again with GAIN=2,
// switches the camera to standby as it starts; the heater turns on and stops its state action, which
// is this very run. The run started and ended in its step, and the session goes on to its end.
TEST(ActionStoppedByItsStartTest, ARunStoppedByTheModeChangeOfItsOwnStartEndsInItsStep)
{
    SessionScenario scenario("session/driver/data/action_stopped_by_its_start");
    scenario.runToCompletion();
    const std::string actions = scenario.read("OUTPUT/action_changes.out");
    EXPECT_NE(actions.find("01-Jan-2030_00:05:00   Experiment CAM action R_HEAT source TIMELINE changed to RUNNING "
                           "at call level 0\n"
                           "01-Jan-2030_00:05:00   Experiment CAM action R_HEAT source TIMELINE changed to IDLE "
                           "at call level 0\n"),
              std::string::npos)
        << actions;
    EXPECT_NE(scenario.read("OUTPUT/mode_changes.out")
                  .find("01-Jan-2030_00:05:00   Experiment CAM mode changed from SAFE to STBY updated from ACTION\n"),
              std::string::npos);
    EXPECT_NE(scenario.read("OUTPUT/MS_changes.out")
                  .find("01-Jan-2030_00:05:00   Experiment CAM module HEATER state changed from S_OFF to S_ON "
                        "updated from MODE\n"),
              std::string::npos);
}

}  // namespace
