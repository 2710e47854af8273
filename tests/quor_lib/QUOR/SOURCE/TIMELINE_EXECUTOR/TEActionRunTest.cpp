/*
 * Checks how the timeline executor starts, updates, repeats and ends actions as its date moves
 * forward. A test describes its actions, their sub-actions and the timeline entries that call
 * them, and only then calls Start(), which completes the description and initialises the run.
 * StepAt() and StepUntil() then advance the date and collect the action changes as text lines in
 * changes_, which the tests compare with the expected order and times. These helpers reset the
 * executor's own records after copying them, so a test that needs a mode, a value or a nesting
 * flag makes the step itself and reads TEActionChange before the reset.
 */
#include <string>
#include <vector>

#include "TEActionRun.h"
#include "TEActionRunFixture.h"
#include "TEModeHandler.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;
using Times = std::vector<double>;

// Both changes fall in one step, and the counters of non-idle and running actions are back at zero
// when that step is over.
TEST_F(TEActionRunTest, AnActionWithoutDurationRunsAndEndsInItsStep)
{
    AddAction("CMD");
    AddEntry(0.0, "CMD");
    Start();
    StepAt(0.0);
    EXPECT_EQ(changes_, (Text{"0 CMD RUNNING", "0 CMD IDLE"}));
    EXPECT_EQ(TENrOfNonIdleActions, 0);
    EXPECT_EQ(TEExperiment[0]->nrOfRunningActions, 0);
}

TEST_F(TEActionRunTest, ADurationEndsInTheStepWhereItDropsBelowTheTolerance)
{
    AddAction("CMD", DR_ACTION_TYPE_COMMAND, 10.0);
    AddEntry(0.0, "CMD");
    Start();
    // The step at date 0 starts the run and takes nothing off its duration. The nine steps from 1
    // to 9 take one second each, so 1.0 of the 10.0 seconds is left and the end comes only with
    // the step at 10.
    StepUntil(9.0);
    EXPECT_EQ(changes_, Text{"0 CMD RUNNING"});
    EXPECT_NEAR(Action("CMD")->remainingDuration, 1.0, 1e-9);
    StepAt(10.0);
    EXPECT_EQ(changes_.back(), "10 CMD IDLE");
}

// Both sub-actions have a delay of 5 seconds. In a relative block the second delay follows on from
// the first sub-action, giving 5 + 5 = 10; in a parallel or absolute block both delays count from
// the block's start, so both sub-actions start at 5.
TEST_F(TEActionRunTest, SubActionDelaysFollowTheRunType)
{
    const struct {
        int runType;
        Times first;
        Times second;
    } cases[] = {{DR_RUN_RELATIVE, {5.0}, {10.0}}, {DR_RUN_PARALLEL, {5.0}, {5.0}}, {DR_RUN_ABSOLUTE, {5.0}, {5.0}}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.runType);
        // The framework sets the fixture up once per test, so each case tears it down and sets it
        // up again to begin with a new experiment_. Without this the second case would add BLOCK,
        // FIRST and SECOND to the experiment of the first.
        TearDown();
        SetUp();
        DRAction_t* block = AddAction("BLOCK", DR_ACTION_TYPE_BLOCK);
        block->runType = entry.runType;
        TEDescribeRunAction(block, "FIRST", 1, 5.0);
        TEDescribeRunAction(block, "SECOND", 1, 5.0);
        AddAction("FIRST", DR_ACTION_TYPE_INTERNAL);
        AddAction("SECOND", DR_ACTION_TYPE_INTERNAL);
        AddEntry(0.0, "BLOCK");
        Start();
        // SetUp() does not empty changes_, so the lines of the previous case would otherwise count
        // as starts of this one.
        changes_.clear();
        StepUntil(12.0);
        EXPECT_EQ(StartsOf("FIRST"), entry.first);
        EXPECT_EQ(StartsOf("SECOND"), entry.second);
        EXPECT_EQ(StartsOf("BLOCK"), Times{0.0});
        // The block ends in the step in which its last sub-action ends, which is 10 for the
        // relative case and 5 for the others.
        EXPECT_EQ(changes_.back(), entry.runType == DR_RUN_RELATIVE ? "10 BLOCK IDLE" : "5 BLOCK IDLE");
        EXPECT_EQ(Action("FIRST")->callLevel, 1);
    }
}

// More pending sub-actions than an update holds on the stack: each still starts after its own delay.
TEST_F(TEActionRunTest, EverySubActionOfALargeParallelBlockStartsAfterItsDelay)
{
    DRAction_t* block = AddAction("BLOCK", DR_ACTION_TYPE_BLOCK);
    block->runType = DR_RUN_PARALLEL;
    const std::vector<std::string> called = {"A", "B", "C", "D", "E", "F"};
    for (size_t i = 0; i < called.size(); i++) {
        // The delays are 1 to 6 seconds, all different, so a delay credited to the wrong
        // sub-action would show up as a wrong start time.
        TEDescribeRunAction(block, called[i].c_str(), 1, static_cast<double>(i + 1));
        AddAction(called[i].c_str(), DR_ACTION_TYPE_INTERNAL);
    }
    AddEntry(0.0, "BLOCK");
    Start();
    // Two steps more than the last start needs: a sub-action started a second time would add a
    // time to its list and fail the comparison.
    StepUntil(8.0);
    for (size_t i = 0; i < called.size(); i++) {
        EXPECT_EQ(StartsOf(called[i]), Times{static_cast<double>(i + 1)}) << called[i];
    }
    EXPECT_EQ(changes_.back(), "6 BLOCK IDLE");
}

// The start record shows the mode before the action's update at start changes it; the end in the
// same step shows the new one.
TEST_F(TEActionRunTest, ChangeRecordsKeepTheModeOfTheirChangeWhenTheActionChangesIt)
{
    DRAddMode(experiment_, "NOMINAL");
    DRAddMode(experiment_, "SCIENCE");
    DRAction_t* action = AddAction("SWITCH", DR_ACTION_TYPE_INTERNAL);
    DRUpdate_t* update = TENewUpdate(DR_UPDATE_MODE);
    QUORStringCopy(update->mode, sizeof(update->mode), "SCIENCE");
    DRAppendToList(&action->updateAtStart, &action->nrOfUpdatesAtStart, update);
    AddEntry(0.0, "SWITCH");
    Start();
    TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
    // StepAt() is not used here because its lines leave out the mode and it resets the records
    // before they could be read.
    TimelineExecutorTimeStepPreReset();
    TimelineExecutorTimeStep();
    Text records;
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        records.push_back(std::string(TEActionChange[i].action) + (TEActionChange[i].state ? " RUNNING " : " IDLE ") +
                          TEActionChange[i].mode);
    }
    TimelineExecutorTimeStepResetChanges();
    EXPECT_EQ(records, (Text{"SWITCH RUNNING NOMINAL", "SWITCH IDLE SCIENCE"}));
    EXPECT_STREQ(TEExperiment[0]->modeLabel, "SCIENCE");
}

// No delays are given, so each start time is the sum of the durations before it: 0, 3 and 6, with
// the sequence itself ending at 9 together with C.
TEST_F(TEActionRunTest, ASequentialSequenceStartsTheNextSubActionInTheStepThePreviousEnds)
{
    DRAction_t* sequence = AddAction("SEQ", DR_ACTION_TYPE_SEQUENCE);
    sequence->runType = DR_RUN_SEQUENTIAL;
    for (const char* label : {"A", "B", "C"}) {
        TEDescribeRunAction(sequence, label);
        AddAction(label, DR_ACTION_TYPE_COMMAND, 3.0);
    }
    AddEntry(0.0, "SEQ");
    Start();
    StepUntil(10.0);
    EXPECT_EQ(StartsOf("A"), Times{0.0});
    EXPECT_EQ(StartsOf("B"), Times{3.0});
    EXPECT_EQ(StartsOf("C"), Times{6.0});
    EXPECT_EQ(changes_.back(), "9 SEQ IDLE");
    EXPECT_EQ(conflicts_, Text{});
}

// The separation of 60 seconds counts from the end of a sequential run but from the start of a
// parallel one. With a run of 10 seconds, the sequential starts are 0, 10 + 60 = 70 and 80 + 60 =
// 140, and the parallel ones 0, 60 and 120.
TEST_F(TEActionRunTest, RepetitionsFollowTheRunType)
{
    const struct {
        int runType;
        Times starts;
    } cases[] = {{DR_RUN_SEQUENTIAL, {0.0, 70.0, 140.0}}, {DR_RUN_PARALLEL, {0.0, 60.0, 120.0}}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.runType);
        TearDown();
        SetUp();
        AddAction("SCAN", DR_ACTION_TYPE_INTERNAL, 10.0)->runType = entry.runType;
        AddRepeatedEntry(0.0, "SCAN", 3, 60.0);
        Start();
        changes_.clear();
        StepUntil(200.0);
        EXPECT_EQ(StartsOf("SCAN"), entry.starts);
        EXPECT_EQ(Action("SCAN")->state, TE_ACTION_IDLE);
        EXPECT_EQ(TENrOfNonIdleActions, 0);
    }
}

// The second run is due at 60 while the first still has 40 of its 100 seconds to go.
TEST_F(TEActionRunTest, ARepetitionDueWhileTheRunRunsIsRefusedAndTheOtherActionsAreStillUpdated)
{
    AddAction("LONG", DR_ACTION_TYPE_INTERNAL, 100.0)->runType = DR_RUN_PARALLEL;
    AddAction("OTHER", DR_ACTION_TYPE_INTERNAL, 100.0);
    AddRepeatedEntry(0.0, "LONG", 2, 60.0);
    AddEntry(0.0, "OTHER");
    Start();
    StepUntil(59.0);
    const double otherLeft = Action("OTHER")->remainingDuration;
    StepAt(60.0);
    EXPECT_EQ(conflicts_, Text{"ACTION_RUNNING Action LONG already running"});
    // The refused repetition is used up and not kept for later, so none is left although only one
    // run took place.
    EXPECT_EQ(Action("LONG")->repeatsLeft, 0);
    // OTHER loses exactly the one second of this step, which shows that the conflict did not cut
    // short the update of the remaining actions.
    EXPECT_NEAR(Action("OTHER")->remainingDuration, otherLeft - 1.0, 1e-9);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
}

// An action that ends at once and restarts at its end could loop forever within a step. The
// restarted run therefore stays running until the next step, which ends it and starts it once
// more.
TEST_F(TEActionRunTest, AModuleStateActionWithoutDurationRestartsOncePerStep)
{
    AddAction("HK", DR_ACTION_TYPE_INTERNAL);
    Start();
    StepAt(0.0);
    const int32_t index = TEGetActionID("EXP", "HK");
    // Started directly between two steps, as a module-state action (the argument 1), after
    // StepAt() has reset the records, so the three changes counted below all come from this call.
    TEStartAction(index, 0, nullptr, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                  nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(TENrOfActionChanges, 3);  // started, ended, started again
    EXPECT_EQ(TEActionChange[2].isRepeating, 1);
    TimelineExecutorTimeStepResetChanges();
    for (double t = 1.0; t <= 3.0; t += 1.0) {
        // Emptied before each step so that the size is that of one step: one end and one start.
        changes_.clear();
        StepAt(t);
        EXPECT_EQ(changes_.size(), 2u);
        EXPECT_EQ(TEAction[index]->state, TE_ACTION_RUNNING);
    }
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    EXPECT_EQ(Lines(), Text{});
}

TEST_F(TEActionRunTest, ARunningActionIsNotStartedAgain)
{
    AddAction("CMD", DR_ACTION_TYPE_COMMAND, 30.0);
    AddEntry(0.0, "CMD");
    AddEntry(10.0, "CMD");
    Start();
    StepUntil(9.0);
    StepAt(10.0);
    EXPECT_EQ(conflicts_, Text{"ACTION_RUNNING Action CMD already running"});
    EXPECT_EQ(StartsOf("CMD"), Times{0.0});
    // The refused second call leaves the first run as it was: 30 seconds less the 10 that have
    // passed.
    EXPECT_NEAR(Action("CMD")->remainingDuration, 20.0, 1e-9);
}

// SEQ passes values on to CMD in two ways: GAIN is bound by the call to the caller's SPEED and
// multiplied by the conversion factor, while MODE_ID is a parameter of both actions, so the
// caller's value replaces the one in the call.
TEST_F(TEActionRunTest, CallerValuesAreBoundScaledAndOverrideTheCall)
{
    DRParameter_s* speed = TEDescribeParameter(experiment_, "SPEED");
    speed->rawType = DR_RAW_UINT;
    TEDescribeParameter(experiment_, "GAIN")->rawType = DR_RAW_UINT;
    TEDescribeParameter(experiment_, "MODE_ID")->rawType = DR_RAW_UINT;
    DRAction_t* sequence = AddAction("SEQ", DR_ACTION_TYPE_SEQUENCE);
    TEDescribeActionParam(sequence, "SPEED", TEUnsignedValue(7));
    TEDescribeActionParam(sequence, "MODE_ID", TEUnsignedValue(4));
    DRActionCall_t* call = TEDescribeRunAction(sequence, "CMD");
    DRParamValue_t* bound = TETextValue("SPEED", DR_VALUE_FROM_PARAMETER);
    bound->conversionFactor = 2.0;
    DRAppendToList(&call->parameter, &call->nrOfParameters, TENewParameterCall("GAIN", bound));
    DRAppendToList(&call->parameter, &call->nrOfParameters, TENewParameterCall("MODE_ID", TEUnsignedValue(9)));
    DRAction_t* command = AddAction("CMD");
    TEDescribeActionParam(command, "GAIN");
    TEDescribeActionParam(command, "MODE_ID");
    AddEntry(0.0, "SEQ");
    Start();
    TECurrentDateTime = 0.0;
    TimelineExecutorTimeStepPreReset();
    TimelineExecutorTimeStep();
    // The four changes are the start of SEQ, the start and end of CMD, and the end of SEQ, so
    // index 1 is the start of CMD. Its values stand in the order in which CMD's parameters were
    // described: GAIN, then MODE_ID.
    ASSERT_EQ(TENrOfActionChanges, 4);
    const TEActionChange_t& started = TEActionChange[1];
    EXPECT_STREQ(started.action, "CMD");
    EXPECT_EQ(started.isNested, 1);
    EXPECT_EQ(started.values[0].value.unsignedValue, 14u);  // SPEED 7 scaled by 2
    EXPECT_EQ(started.values[1].value.unsignedValue, 4u);   // the caller's MODE_ID wins over the call's 9
}

TEST_F(TEActionRunTest, NestedSequencesAndCommandsAreCounted)
{
    DRAction_t* outer = AddAction("OUTER", DR_ACTION_TYPE_SEQUENCE);
    TEDescribeRunAction(outer, "INNER");
    DRAction_t* inner = AddAction("INNER", DR_ACTION_TYPE_SEQUENCE);
    TEDescribeRunAction(inner, "CMD");
    AddAction("CMD", DR_ACTION_TYPE_COMMAND, 5.0);
    AddEntry(0.0, "OUTER");
    Start();
    StepAt(0.0);
    EXPECT_EQ(TENrOfRunningSequences[0], 1);  // the inner sequence is not counted
    EXPECT_EQ(TENrOfRunningCommands[0], 1);
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(0), 1u);
    // CMD is called through two sequences, yet its call level is 1, and its action level is the
    // one described for OUTER, the outermost caller.
    EXPECT_EQ(Action("CMD")->callLevel, 1);
    EXPECT_EQ(Action("CMD")->actionLevel, Action("OUTER")->description->level);
    // CMD ends at 5, and both sequences with it, so every counter raised at the start must have
    // been lowered again by 6.
    StepUntil(6.0);
    EXPECT_EQ(TENrOfRunningSequences[0], 0);
    EXPECT_EQ(TENrOfRunningCommands[0], 0);
    EXPECT_EQ(TENrOfNonIdleActions, 0);
}

// VSTP is listed as a start action of the experiment, so the 5 commands of its entry are added to
// the total. Neither sequence calls a command, so nothing else can contribute to it.
TEST_F(TEActionRunTest, AVSTPStartSequenceCountsTheMTLCommandsOfItsEntry)
{
    DRAppendToList(&experiment_->vstpStartAction, &experiment_->nrOfVSTPStartActions, DRDuplicateText("VSTP"));
    AddAction("VSTP", DR_ACTION_TYPE_SEQUENCE);
    AddAction("vstp_other", DR_ACTION_TYPE_SEQUENCE);
    AddEntry(0.0, "VSTP")->nrOfMTLCommands = 5;
    AddEntry(0.0, "vstp_other")->nrOfMTLCommands = 7;  // not listed: its count is not taken
    Start();
    StepAt(0.0);
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(0), 5u);
}

// CMD starts and ends in the step at 0, which would let the block end there too; the minimum
// duration alone holds it until 5.
TEST_F(TEActionRunTest, AMinimumDurationKeepsABlockRunning)
{
    DRAction_t* block = AddAction("BLOCK", DR_ACTION_TYPE_BLOCK);
    block->minimumDuration = 5.0;
    TEDescribeRunAction(block, "CMD");
    AddAction("CMD");
    AddEntry(0.0, "BLOCK");
    Start();
    StepUntil(6.0);
    EXPECT_EQ(changes_, (Text{"0 BLOCK RUNNING", "0 CMD RUNNING", "0 CMD IDLE", "5 BLOCK IDLE"}));
}

// The block does not wait for a background action it has called: it ends at 0 while BG runs on to
// 20. BG also does not count as nested, although a block started it.
TEST_F(TEActionRunTest, BackgroundActionsRunOnTheirOwn)
{
    DRAction_t* block = AddAction("BLOCK", DR_ACTION_TYPE_BLOCK);
    TEDescribeRunAction(block, "BG");
    AddAction("BG", DR_ACTION_TYPE_BACKGROUND, 20.0);
    AddEntry(0.0, "BLOCK");
    Start();
    StepUntil(25.0);
    EXPECT_EQ(changes_, (Text{"0 BLOCK RUNNING", "0 BG RUNNING", "0 BLOCK IDLE", "20 BG IDLE"}));
    EXPECT_EQ(TEAction[TEGetActionID("EXP", "BG")]->isNested, 0);
}

TEST_F(TEActionRunTest, SelfCallingBlockStopsAtTheRecursionLimit)
{
    DRAction_t* outer = AddAction("OUTER", DR_ACTION_TYPE_BLOCK);
    TEDescribeRunAction(outer, "CMD");
    AddAction("CMD");
    Start();
    StepAt(0.0);
    TEAction_t* action = Action("OUTER");
    // The state is set by hand, since no timeline entry calls OUTER, and put back to idle at the
    // end of the test.
    action->state = TE_ACTION_RUNNING;
    // No real nesting is built up: the level is passed in directly as 999, for which the check
    // returns 0 and logs the error together with the action it was working on.
    EXPECT_EQ(TECheckAction(TEGetActionID("EXP", "OUTER"), 999), 0);
    const Text lines = Lines();
    // An assertion that stops the test, because the two lines are indexed next.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "TimelineExecutor: Error: Maximum recursion level exceeded");
    EXPECT_EQ(lines[1], "   Info: While executing experiment EXP action OUTER");
    action->state = TE_ACTION_IDLE;
}

}  // namespace
