#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "FakeObservation.h"
#include "FileContents.h"
#include "ForkedSessionRun.h"
#include "NormalisedRunText.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "RunOutputFiles.h"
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
        reopenEngine();
        log.getErrorJson();
    }

    // The orchestrator of the scenario afresh with its timelines loaded, as each whole run needs.
    void reopenEngine()
    {
        engine.reset();
        engine = openEngine(log, scenario);
        ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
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

    reopenEngine();
    EXPECT_EQ(simulator().executeTimelinePro(), 0);
    EXPECT_EQ(TECurrentDateTime, end);
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    EXPECT_TRUE(std::filesystem::exists(scenario.path("OUTPUT/run_messages.txt")));
}

// A session through the exported functions after both whole runs writes, byte for byte, what it
// writes as the first session of a process (run by a child of the launcher, which was forked
// before any test): every report file, the message file, the output timeline and the answers of
// the calls. Nothing a whole run sets may outlive its cleanup: the stop time of the run in one
// call, for one, would end the session's twelve-hour timeline at the whole runs' tenth second.
TEST_F(StandaloneRunTest, ASessionAfterTheWholeRunsWritesWhatAFreshProcessWrites)
{
    const SessionScenario fresh("session/driver/data/scenario", "fresh");
    const SessionScenario after("session/driver/data/scenario", "after");
    const ForkedSessionRun freshRun(fresh.root(), 60);
    ASSERT_TRUE(freshRun.endedNormally()) << freshRun.ending();

    EXPECT_EQ(simulator().simulateTimeline(), 0);
    reopenEngine();
    EXPECT_EQ(simulator().executeTimelinePro(), 0);
    engine.reset();
    ForkedSessionRun::runInThisProcess(after.root());

    const std::set<std::string> written = runOutputFilesUnder(after.path("OUTPUT"));
    EXPECT_EQ(written, runOutputFilesUnder(fresh.path("OUTPUT")));
    EXPECT_EQ(written.count("segment_timeline.json"), 1u);
    for (const std::string& file : written) {
        const std::string name = "OUTPUT/" + file;
        const std::string afterText = normalisedRunText(after.read(name), after.root());
        const std::string freshText = normalisedRunText(fresh.read(name), fresh.root());
        EXPECT_TRUE(afterText == freshText) << name << " differs at " << runOutputFirstDifference(afterText, freshText);
    }
    EXPECT_EQ(normalisedRunText(after.read("answers.txt"), after.root()),
              normalisedRunText(fresh.read("answers.txt"), fresh.root()));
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
