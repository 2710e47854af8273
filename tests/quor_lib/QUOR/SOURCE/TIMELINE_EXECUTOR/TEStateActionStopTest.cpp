#include <string>
#include <vector>

#include "TEActionRunFixture.h"
#include "TEModeHandler.h"

namespace {

using Text = std::vector<std::string>;

// The module MOD runs HK, a sequence of 5 s, in its state ON. The timeline starts HK, or the block
// BLK that runs it, at 0 s; MOD enters ON at 1 s while HK is busy, so the state's own start of HK is
// refused, and leaves ON before the step at leaveAt.
struct BusyStateActionCase {
    const char* name;
    const char* started;  // what the timeline starts at 0 s: HK or BLK
    double leaveAt;
    Text changes;  // the action changes of the steps from 0 s to 8 s
};

class TEStateActionStopTest : public TEActionRunTest, public ::testing::WithParamInterface<BusyStateActionCase> {};

TEST_P(TEStateActionStopTest, LeavingTheStateStopsItsActionOnlyWhereItStillRunsOnItsOwn)
{
    const BusyStateActionCase& testCase = GetParam();
    DRAddMode(experiment_, "NOMINAL");
    TEDescribeRestartingModule(experiment_, "MOD", "HK");
    AddAction("HK", DR_ACTION_TYPE_SEQUENCE, 5.0);
    DRAction_t* block = AddAction("BLK", DR_ACTION_TYPE_BLOCK);
    block->runType = DR_RUN_PARALLEL;
    TEDescribeRunAction(block, "HK");
    AddEntry(0.0, testCase.started);
    Start();
    TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);

    for (double t = 0.0; t <= 8.0; t += 1.0) {
        if (t == 1.0) {
            TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION);
            EXPECT_EQ(TEConflictTexts(), Text{"ACTION_RUNNING Action HK already running"});
        }
        if (t == testCase.leaveAt) {
            TEUpdateModuleState("EXP", "MOD", "OFF", "Direct MS", TE_SET_BY_ACTION);
        }
        StepAt(t);
    }
    EXPECT_EQ(changes_, testCase.changes);
    EXPECT_NE(TEExecutionState, TE_STATE_ABORTED);
    for (const std::string& line : Lines()) {
        EXPECT_EQ(line.find("internal error"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    BusyStateActions, TEStateActionStopTest,
    ::testing::Values(
        // The timeline's run of HK ended at 5 s: leaving ON has nothing to stop.
        BusyStateActionCase{"TimelineRunThatHasEnded", "HK", 7.0, {"0 HK RUNNING", "5 HK IDLE"}},
        // The timeline's run of HK still runs on its own: leaving ON stops it.
        BusyStateActionCase{"TimelineRunStillRunning", "HK", 3.0, {"0 HK RUNNING", "3 HK IDLE"}},
        // HK runs as BLK's sub-action: leaving ON leaves it to BLK, and both end at 5 s.
        BusyStateActionCase{"SubActionOfABlock",
                            "BLK",
                            3.0,
                            {"0 BLK RUNNING", "0 HK RUNNING", "5 HK IDLE", "5 BLK IDLE"}}),
    [](const ::testing::TestParamInfo<BusyStateActionCase>& info) { return std::string(info.param.name); });

}  // namespace
