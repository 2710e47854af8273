#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "FakeObservation.h"
#include "FileContents.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "SessionEngine.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

// The orchestrator on a ten-second timeline, its event file and input timeline loaded.
class StandaloneRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scenario.write("TIMELINE/segment.itl", "Version: 1\nRef_date: 1-Jan-2030\nStart_time: 1-Jan-2030_00:00:00\n"
                                               "End_time: 1-Jan-2030_00:00:10\n"
                                               "1-Jan-2030_00:00:05 DUST ON\n1-Jan-2030_00:00:10 DUST OFF\n");
        engine = openEngine(log, scenario);
        ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
        log.getErrorJson();
    }

    QuorInstSimulator& simulator() { return *engine->getInstSimulator(); }

    SessionScenario scenario;
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngineEx> engine;
};

// Both whole runs step from the timeline's start to its end and leave the executor cleaned up;
// the run in one call writes its message file into the output directory.
TEST_F(StandaloneRunTest, WholeRunsReachTheTimelineEnd)
{
    const double end = simulator().getOpsTimelineEndTime();
    EXPECT_EQ(simulator().simulateTimeline(), 0);
    EXPECT_EQ(TECurrentDateTime, end);
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);

    engine.reset();
    engine = openEngine(log, scenario);
    ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
    EXPECT_EQ(simulator().executeTimelinePro(), 0);
    EXPECT_EQ(TECurrentDateTime, end);
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    EXPECT_TRUE(std::filesystem::exists(scenario.path("OUTPUT/run_messages.txt")));
}

// Only the two link actions with a known state are traced, each into its link's file.
TEST_F(StandaloneRunTest, DownlinkTracesHoldKnownLinkStates)
{
    const double start = simulator().getOpsTimelineStartTime();
    const struct {
        const char* experiment;
        const char* action;
        const char* state;
    } actions[] = {{"KAB_LINK", "SET_KAB_LINK_STATE", "DUMP_20_HGA"}, {"XB_LINK", "SET_XB_LINK_STATE", "DUMP_HGA"},
                   {"KAB_LINK", "SET_KAB_LINK_STATE", "DUMP_50_HGA"}, {"KAB_LINK", "SET_KAB_LINK_STATE", "DUMP_HGA"},
                   {"KAB_LINK", "OTHER_ACTION", "DISABLED"},           {"XB_LINK", "SET_XB_LINK_STATE", "DISABLED"},
                   {"KAB_LINK", "SET_KAB_LINK_STATE", "DISABLED"},     {"XB_LINK", "SET_XB_LINK_STATE", nullptr}};
    std::vector<std::unique_ptr<FakeObservation>> held;
    std::vector<quorng::ITimelineInstance*> instances;
    for (const auto& action : actions) {
        held.push_back(std::make_unique<FakeObservation>(action.experiment, action.action,
                                                         start + 60.0 * static_cast<double>(held.size()), 0.0));
        if (action.state != nullptr) {
            held.back()->addParameter("STATE", action.state);
        }
        instances.push_back(held.back().get());
    }
    simulator().writeDownlinkTraces(instances);
    EXPECT_EQ(fileContents(scenario.path("OUTPUT/KAB_LINK_states.csv")),
              "2030-01-01T00:00:00Z,DUMP_20_HGA,1\n2030-01-01T00:02:00Z,DUMP_50_HGA,2\n"
              "2030-01-01T00:06:00Z,DISABLED,0\n");
    EXPECT_EQ(fileContents(scenario.path("OUTPUT/XB_LINK_states.csv")),
              "2030-01-01T00:01:00Z,DUMP_HGA,1\n2030-01-01T00:05:00Z,DISABLED,0\n");
}

}  // namespace
