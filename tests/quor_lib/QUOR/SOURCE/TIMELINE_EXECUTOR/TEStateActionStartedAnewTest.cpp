#include <ostream>
#include <string>
#include <vector>

#include "TEActionRunFixture.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"

namespace {

using Text = std::vector<std::string>;

// The module MOD runs R in its state ON, and leaving ON stops R while it runs on its own. MOD enters
// ON at 0 s. The updates of R or of its sub-actions turn MOD OFF and ON again, which stops R and
// starts it anew: what is left of the ended run (its end, its walk or update of the pending list,
// the start or end of a sub-action) leaves the new run alone.
class TEStateActionStartedAnewTest : public TEActionRunTest {
protected:
    // Appends one update per state of MOD to the list; with once, each holds only while the state
    // parameter LEVEL is 0.
    static void AddStateUpdates(DRUpdate_t*** list, int32_t* count, const Text& states, bool once = false)
    {
        for (const std::string& state : states) {
            DRUpdate_t* update = TENewUpdate(DR_UPDATE_MS);
            QUORStringCopy(update->module, sizeof(update->module), "MOD");
            QUORStringCopy(update->moduleState, sizeof(update->moduleState), state.c_str());
            if (once) {
                TEAddConditionItem(TEAddCondition(update), "LEVEL", TEUnsignedValue(0));
            }
            DRAppendToList(list, count, update);
        }
    }

    DRAction_t* DescribeStateAction(double duration = 0.0)
    {
        DRAddMode(experiment_, "NOMINAL");
        TEDescribeRestartingModule(experiment_, "MOD", "R");
        TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(0));
        return AddAction("R", DR_ACTION_TYPE_INTERNAL, duration);
    }

    // R of 3 s, which turns MOD OFF and ON as it ends, and saves MOD's state in SAVED or loads it
    // from there when ready; SAVED holds the text at first.
    void DescribeStateActionKeepingTheState(int operation, const char* saved)
    {
        DRAction_t* parent = DescribeStateAction(3.0);
        AddStateUpdates(&parent->updateWhenReady, &parent->nrOfUpdatesWhenReady, {"OFF", "ON"});
        TEDescribeParameter(experiment_, "SAVED", TETextValue(saved));
        QUORStringCopy(parent->stateParameter, sizeof(parent->stateParameter), "SAVED");
        QUORStringCopy(parent->stateModule, sizeof(parent->stateModule), "MOD");
        parent->stateOperation = operation;
    }

    static void TurnOn()
    {
        Start();
        TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
        TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION);
    }

    void TurnOnAndStepUntil(double until)
    {
        TurnOn();
        StepUntil(until);
    }

    // MOD ends ON with R running, and the run went on without an internal error.
    void ExpectRunningOn() const
    {
        EXPECT_STREQ(TEExperiment[0]->modules[0]->stateLabel, "ON");
        EXPECT_EQ(Action("R")->state, TE_ACTION_RUNNING);
        EXPECT_NE(TEExecutionState, TE_STATE_ABORTED);
        for (const std::string& line : Lines()) {
            EXPECT_EQ(line.find("internal error"), std::string::npos) << line;
        }
    }
};

// R of 3 s turns MOD OFF and ON as it ends: it stops itself and starts anew, for another 3 s.
TEST_F(TEStateActionStartedAnewTest, AnEndThatStopsAndStartsItsActionLeavesTheNewRunAlone)
{
    DRAction_t* parent = DescribeStateAction(3.0);
    AddStateUpdates(&parent->updateWhenReady, &parent->nrOfUpdatesWhenReady, {"OFF", "ON"});
    TurnOnAndStepUntil(6.0);
    EXPECT_EQ(changes_, (Text{"0 R RUNNING", "3 R IDLE", "3 R RUNNING", "6 R IDLE", "6 R RUNNING"}));
    ExpectRunningOn();
}

// R's end stops it and starts it anew, and still saves MOD's state after those updates.
TEST_F(TEStateActionStartedAnewTest, AnEndThatStopsAndStartsItsActionSavesTheStateWhenReady)
{
    DescribeStateActionKeepingTheState(TE_SAVE_STATE_WHEN_READY, "NONE");
    TurnOnAndStepUntil(3.0);
    const TEStateParam_t* saved = TEStateParam[TEGetStateParamID("EXP", "SAVED")];
    EXPECT_STREQ(saved->value.text, "ON");
    EXPECT_STREQ(saved->value.longText, "MOD");
    ExpectRunningOn();
}

// R's end stops it and starts it anew, and then loads MOD's state OFF, which stops the new run.
TEST_F(TEStateActionStartedAnewTest, AnEndThatStopsAndStartsItsActionLoadsTheStateWhenReady)
{
    DescribeStateActionKeepingTheState(TE_LOAD_STATE_WHEN_READY, "OFF");
    TurnOn();
    TEStateParam_t* saved = TEStateParam[TEGetStateParamID("EXP", "SAVED")];
    saved->value.longText = TENewArray<char>(TE_LABEL_LENGTH);
    QUORStringCopy(saved->value.longText, TE_LABEL_LENGTH, "MOD");
    StepUntil(4.0);
    EXPECT_EQ(changes_, (Text{"0 R RUNNING", "3 R IDLE", "3 R RUNNING", "3 R IDLE"}));
    EXPECT_STREQ(TEExperiment[0]->modules[0]->stateLabel, "OFF");
    EXPECT_EQ(Action("R")->state, TE_ACTION_IDLE);
}

// One sub-action of R: its duration, its delay (none when negative) and the states of MOD that the
// updates of its start and of its end set, in order. With once, those updates hold only while LEVEL
// is 0, and the end sets LEVEL to 1.
struct SubActionSpec {
    const char* label;
    double duration;
    double delay;
    Text atStart;
    Text atEnd;
    bool once;
};

struct SubActionCase {
    const char* name;
    int runType;
    std::vector<SubActionSpec> subActions;
    double until;  // the last step
    Text changes;  // the action changes of the steps from 0 s on
};

void PrintTo(const SubActionCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TESubActionStartsParentAnewTest : public TEStateActionStartedAnewTest,
                                        public ::testing::WithParamInterface<SubActionCase> {};

TEST_P(TESubActionStartsParentAnewTest, TheNewRunOfTheParentGoesOnUntouched)
{
    const SubActionCase& testCase = GetParam();
    DRAction_t* parent = DescribeStateAction();
    parent->runType = testCase.runType;
    for (const SubActionSpec& spec : testCase.subActions) {
        DRAction_t* sub = AddAction(spec.label, DR_ACTION_TYPE_MODELLING, spec.duration);
        AddStateUpdates(&sub->updateAtStart, &sub->nrOfUpdatesAtStart, spec.atStart, spec.once);
        AddStateUpdates(&sub->updateWhenReady, &sub->nrOfUpdatesWhenReady, spec.atEnd, spec.once);
        if (spec.once) {
            DRAppendToList(&sub->updateWhenReady, &sub->nrOfUpdatesWhenReady, TENewStateParameterUpdate("LEVEL", 1));
        }
        TEDescribeRunAction(parent, spec.label, spec.delay >= 0.0, spec.delay);
    }
    TurnOnAndStepUntil(testCase.until);
    EXPECT_EQ(changes_, testCase.changes);
    ExpectRunningOn();
}

INSTANTIATE_TEST_SUITE_P(
    ParentRestarts, TESubActionStartsParentAnewTest,
    ::testing::Values(
        // FLIP turns MOD OFF as it starts and ON as it ends. R's first run is not yet MOD's state
        // action when FLIP turns MOD OFF; its restart is, and FLIP's start stops it before R has
        // marked FLIP started. FLIP, without duration, ends at once all the same, and its end starts
        // R anew, whose start of FLIP, still ending, is refused. FLIP's end leaves the new run alone,
        // which goes on until the step's update and runs the same round there.
        SubActionCase{"StartStopsItEndStartsIt",
                      DR_RUN_SEQUENTIAL,
                      {{"FLIP", 0.0, -1.0, {"OFF"}, {"ON"}, false}},
                      0.0,
                      {"0 R RUNNING", "0 FLIP RUNNING", "0 FLIP IDLE", "0 R IDLE", "0 R RUNNING", "0 FLIP RUNNING",
                       "0 R IDLE", "0 R RUNNING", "0 FLIP IDLE", "0 R IDLE", "0 R RUNNING", "0 FLIP RUNNING",
                       "0 R IDLE", "0 R RUNNING", "0 FLIP IDLE"}},
        // SWAP of 3 s turns MOD OFF and ON as it ends: R stops, with SWAP, and starts anew, which
        // starts SWAP again for another 3 s. The end of SWAP's first run leaves the second alone.
        SubActionCase{"EndStopsAndStartsIt",
                      DR_RUN_SEQUENTIAL,
                      {{"SWAP", 3.0, -1.0, {}, {"OFF", "ON"}, false}},
                      6.0,
                      {"0 R RUNNING", "0 SWAP RUNNING", "3 SWAP IDLE", "3 R IDLE", "3 R RUNNING", "3 SWAP RUNNING",
                       "6 SWAP IDLE", "6 R IDLE", "6 R RUNNING", "6 SWAP RUNNING"}},
        // FLIP turns MOD OFF and ON as it starts; LATE follows 2 s after R's start. From R's
        // restart at 2 s on, FLIP's start stops R and starts it anew before R has marked FLIP
        // started: the new run's entry of LATE stays pending, and LATE starts 2 s later.
        SubActionCase{"StartStopsAndStartsIt",
                      DR_RUN_PARALLEL,
                      {{"FLIP", 0.0, -1.0, {"OFF", "ON"}, {}, false}, {"LATE", 0.0, 2.0, {}, {}, false}},
                      4.0,
                      {"0 R RUNNING", "0 FLIP RUNNING", "0 FLIP IDLE", "2 LATE RUNNING", "2 LATE IDLE", "2 R IDLE",
                       "2 R RUNNING", "2 FLIP RUNNING", "2 R IDLE", "2 R RUNNING", "2 FLIP IDLE", "4 LATE RUNNING",
                       "4 LATE IDLE", "4 R IDLE", "4 R RUNNING", "4 FLIP RUNNING", "4 R IDLE", "4 R RUNNING",
                       "4 FLIP IDLE"}},
        // FLIP of 3 s follows 2 s after R's start and turns MOD OFF and ON as it starts: R stops
        // before it has marked FLIP started, and starts anew, with FLIP pending 2 s after it. FLIP
        // takes that entry: R's updates count it down, its end ends R, which starts again, and so
        // every 5 s, with no start of FLIP refused.
        SubActionCase{"StartStopsAndStartsItWhileTheNewRunWaitsForIt",
                      DR_RUN_PARALLEL,
                      {{"FLIP", 3.0, 2.0, {"OFF", "ON"}, {}, false}},
                      12.0,
                      {"0 R RUNNING", "2 FLIP RUNNING", "2 R IDLE", "2 R RUNNING", "5 FLIP IDLE", "5 R IDLE",
                       "5 R RUNNING", "7 FLIP RUNNING", "7 R IDLE", "7 R RUNNING", "10 FLIP IDLE", "10 R IDLE",
                       "10 R RUNNING", "12 FLIP RUNNING", "12 R IDLE", "12 R RUNNING"}},
        // R runs FIRST 1 s after its start, then FLIP of 3 s, which turns MOD OFF and ON as it
        // starts. R's new run waits for FIRST and holds no entry of FLIP: FLIP's entry is added to
        // its pending list, started. The new run runs FIRST, waits for FLIP's end and then starts
        // FLIP as its own second sub-action, which starts R anew once more.
        SubActionCase{"StartStopsAndStartsItWhileTheNewRunWaitsForAnother",
                      DR_RUN_SEQUENTIAL,
                      {{"FIRST", 0.0, 1.0, {}, {}, false}, {"FLIP", 3.0, -1.0, {"OFF", "ON"}, {}, false}},
                      5.0,
                      {"0 R RUNNING", "1 FIRST RUNNING", "1 FIRST IDLE", "1 FLIP RUNNING", "1 R IDLE", "1 R RUNNING",
                       "2 FIRST RUNNING", "2 FIRST IDLE", "4 FLIP IDLE", "4 FLIP RUNNING", "4 R IDLE", "4 R RUNNING",
                       "5 FIRST RUNNING", "5 FIRST IDLE"}},
        // SWAP of 2 s turns MOD OFF and ON as it ends, once, in R's update: R stops, with LONG,
        // and starts anew, with SWAP and LONG of 4 s, and LATE follows 5 s after the new start.
        // The rest of the ended run's update leaves the new run's LONG and LATE alone.
        SubActionCase{"EndInTheUpdateStopsAndStartsIt",
                      DR_RUN_PARALLEL,
                      {{"SWAP", 2.0, -1.0, {}, {"OFF", "ON"}, true},
                       {"LONG", 4.0, -1.0, {}, {}, false},
                       {"LATE", 0.0, 5.0, {}, {}, false}},
                      7.0,
                      {"0 R RUNNING", "0 SWAP RUNNING", "0 LONG RUNNING", "2 SWAP IDLE", "2 LONG IDLE", "2 R IDLE",
                       "2 R RUNNING", "2 SWAP RUNNING", "2 LONG RUNNING", "4 SWAP IDLE", "6 LONG IDLE",
                       "7 LATE RUNNING", "7 LATE IDLE", "7 R IDLE", "7 R RUNNING", "7 SWAP RUNNING",
                       "7 LONG RUNNING"}}),
    [](const ::testing::TestParamInfo<SubActionCase>& info) { return std::string(info.param.name); });

// FLIP turns MOD OFF as it starts and ON as it ends; R runs it 2 s after its start. FLIP's start
// stops R for good, before R has marked FLIP started, and FLIP still runs after its check: it is
// cancelled with the run of R that started it, as that stop cancels the sub-actions that R had
// marked. It neither runs on without a run of its parent nor ends on its own, so its update when
// ready does not happen and MOD stays OFF. When MOD is turned ON again at 3 s, R starts anew and
// runs FLIP again, whose start is not refused as running. FLIP runs for 5 s, or without duration
// but with a sub-action of 5 s, which its check starts.
struct StoppedParentCase {
    const char* name;
    double duration;        // of FLIP
    double nestedDuration;  // of NESTED, which FLIP runs when positive
    Text changes;
};

void PrintTo(const StoppedParentCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TESubActionStopsParentTest : public TEStateActionStartedAnewTest,
                                   public ::testing::WithParamInterface<StoppedParentCase> {};

TEST_P(TESubActionStopsParentTest, TheSubActionIsCancelledWithTheRunThatStartedIt)
{
    const StoppedParentCase& testCase = GetParam();
    DRAction_t* parent = DescribeStateAction();
    parent->runType = DR_RUN_SEQUENTIAL;
    DRAction_t* flip = AddAction("FLIP", DR_ACTION_TYPE_MODELLING, testCase.duration);
    AddStateUpdates(&flip->updateAtStart, &flip->nrOfUpdatesAtStart, {"OFF"});
    AddStateUpdates(&flip->updateWhenReady, &flip->nrOfUpdatesWhenReady, {"ON"});
    if (testCase.nestedDuration > 0.0) {
        flip->runType = DR_RUN_SEQUENTIAL;
        AddAction("NESTED", DR_ACTION_TYPE_MODELLING, testCase.nestedDuration);
        TEDescribeRunAction(flip, "NESTED");
    }
    TEDescribeRunAction(parent, "FLIP", 1, 2.0);
    TurnOnAndStepUntil(3.0);
    EXPECT_STREQ(TEExperiment[0]->modules[0]->stateLabel, "OFF");
    EXPECT_EQ(Action("FLIP")->state, TE_ACTION_IDLE);
    TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION);
    for (double time = 4.0; time <= 9.0; time += 1.0) {
        StepAt(time);
        EXPECT_EQ(conflicts_, Text{}) << time;
    }
    EXPECT_EQ(changes_, testCase.changes);
    EXPECT_EQ(Action("FLIP")->state, TE_ACTION_IDLE);
    EXPECT_EQ(TENrOfNonIdleActions, 0);
}

INSTANTIATE_TEST_SUITE_P(
    StoppedParents, TESubActionStopsParentTest,
    ::testing::Values(StoppedParentCase{"WithDuration",
                                        5.0,
                                        0.0,
                                        {"0 R RUNNING", "2 FLIP RUNNING", "2 R IDLE", "2 FLIP IDLE", "4 R RUNNING",
                                         "5 FLIP RUNNING", "5 R IDLE", "5 FLIP IDLE"}},
                      // FLIP's check starts NESTED, which keeps FLIP running: both are cancelled.
                      StoppedParentCase{"WithASubActionThatRuns",
                                        0.0,
                                        5.0,
                                        {"0 R RUNNING", "2 FLIP RUNNING", "2 R IDLE", "2 NESTED RUNNING",
                                         "2 NESTED IDLE", "2 FLIP IDLE", "4 R RUNNING", "5 FLIP RUNNING",
                                         "5 R IDLE", "5 NESTED RUNNING", "5 NESTED IDLE", "5 FLIP IDLE"}}),
    [](const ::testing::TestParamInfo<StoppedParentCase>& info) { return std::string(info.param.name); });

}  // namespace
