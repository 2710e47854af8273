/*
 * Tests the records that the timeline executor builds from described experiments, and the
 * functions that look up, time, stop and end actions. A test builds the description in code, hands
 * it over with Describe and usually calls TimelineExecutorInitialise before it reads the global
 * tables. Describe therefore comes after the last change to the description and is repeated when
 * that changes. Tests about ending actions mark them as running by hand instead of stepping a
 * timeline. Indices in the checks follow the built tables, where an experiment's actions stand in
 * label order, not in the order they were added.
 */
#include <string>
#include <vector>

#include "../CONFIG_READER/CRTestSupport.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "TEActionHandler.h"
#include "TEActionTestSupport.h"
#include "TERecordMemory.h"
#include "TETestSupport.h"

namespace {

class TEActionHandlerTest : public TEExecutorTest {
protected:
    void TearDown() override
    {
        TEExecutorTest::TearDown();
        // AddInitSP appends to a global list of the input reader, so its records have to go here
        // or they would reach the next test.
        IRReleaseLists();
    }

    // Marks the action running as an action start does: in its experiment's list, counted.
    static void SetRunning(int32_t index, int32_t state = TE_ACTION_RUNNING)
    {
        TEAction_t* action = TEAction[index];
        // Relies on the built records, so the executor must be initialised before this is called.
        TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
        action->state = state;
        experiment->runningActions[experiment->nrOfRunningActions++] = index;
        // The counts by action type, such as TENrOfRunningCommands, are not raised here. A test
        // that checks them sets them itself.
        TENrOfNonIdleActions++;
    }
};

// Appends an initial setting for a state parameter, in the list the executor reads when it is
// initialised. Call it before that; the order of calls matters, because the last setting for a
// parameter wins.
void AddInitSP(const char* experiment, const char* parameter, DRParamValue_t* value)
{
    IRInitSP_t* record = IRNewRecord<IRInitSP_t>();
    QUORStringCopy(record->experiment, sizeof(record->experiment), experiment);
    QUORStringCopy(record->stateParam, sizeof(record->stateParam), parameter);
    record->value = TENewParameterCall(parameter, value);
    IRAppendToList(&IRInitSP, &IRNrOfInitSP, record);
}

TEST_F(TEActionHandlerTest, RecordsFollowTheExperimentsWithActionsInListOrder)
{
    DRExperiment_t* zeta = DRAddExperiment("ZETA");
    DRAddAction(zeta, "B_ACT");
    DRAddAction(zeta, "A_ACT");
    DRAddExperiment("ALPHA");
    DRAddAction(DRAddExperiment("GAMMA"), "C_ACT");
    Describe();

    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfActions, 3);
    // Each entry is the end of the experiment's range in TEAction, not a count of its own: ZETA
    // has indices 0 and 1, ALPHA an empty range and GAMMA index 2.
    EXPECT_EQ(TENrOfExpActions[0], 2);
    EXPECT_EQ(TENrOfExpActions[1], 2);  // no actions: the previous end
    EXPECT_EQ(TENrOfExpActions[2], 3);
    // A_ACT was added after B_ACT but comes first, while the experiments keep the order in which
    // they were added.
    EXPECT_STREQ(TEAction[0]->actionLabel, "A_ACT");
    EXPECT_STREQ(TEAction[1]->actionLabel, "B_ACT");
    EXPECT_EQ(TEAction[2]->experimentIndex, 2);
    // -2 means that the action has no such parameter; the lookups below use -1 for a label they
    // can't find.
    EXPECT_EQ(TEAction[0]->runStartParamIndex, -2);
    EXPECT_EQ(TEAction[0]->state, TE_ACTION_IDLE);

    EXPECT_EQ(TEGetActionID("zeta", "b_act"), 1);
    EXPECT_EQ(TEGetActionID("ZETA", "A_ACT"), 0);
    // The search stays within the named experiment: C_ACT exists, but under GAMMA. Labels match in
    // any letter case.
    EXPECT_EQ(TEGetActionID("ZETA", "C_ACT"), -1);
    EXPECT_EQ(TEGetActionID("ALPHA", "A_ACT"), -1);
    EXPECT_EQ(TEGetActionID("GAMMA", "C_ACT"), 2);
    EXPECT_EQ(TEGetActionID("NONE", "C_ACT"), -1);

    // The experiments' own subsystems come first, at the experiments' indices.
    ASSERT_EQ(TENrOfSubSystems, 3);
    EXPECT_STREQ(TESubSystemList[1]->experimentLabel, "ALPHA");
    EXPECT_EQ(TESubSystemList[1]->isExperiment, 1);
}

TEST_F(TEActionHandlerTest, ParametersRunActionsAndBindingsAreBound)
{
    // The unit table has to be loaded before the executor is initialised, which works out
    // P_VOLUME's factor for megabytes from it.
    QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/TIMELINE_EXECUTOR/data");
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRParameter_s* delay = TEDescribeParameter(experiment, "P_DELAY");
    DRParameter_s* volume = TEDescribeParameter(experiment, "P_VOLUME");
    volume->resource = DR_RESOURCE_AVG_DATA_VOLUME;
    volume->hasUnit = 1;
    volume->unit = DRDuplicateText("megabytes");
    DRParameter_s* child = TEDescribeParameter(experiment, "P_CHILD");
    TEDescribeParameter(experiment, "P_MODE", TETextValue("NOMINAL"));

    DRAction_t* sequence = DRAddAction(experiment, "SEQ");
    sequence->type = DR_ACTION_TYPE_SEQUENCE;
    TEDescribeActionParam(sequence, "P_DELAY", TEUnsignedValue(5));
    TEDescribeActionParam(sequence, "P_VOLUME");
    // The default names another parameter instead of giving a value. P_MODE has a default of its
    // own and so becomes a state parameter that this one can point to.
    TEDescribeActionParam(sequence, "P_CHILD", TETextValue("P_MODE", DR_VALUE_FROM_PARAMETER));
    sequence->hasRunStartTime = 1;
    // Written in lower case on purpose: it still has to find P_DELAY, the parameter at index 0.
    sequence->runStartTime = DRDuplicateText("p_delay");
    DRActionCall_t* call = TEDescribeRunAction(sequence, "CHILD");
    // The call gives CHILD's parameter P_CHILD the value of the caller's P_VOLUME. This one line
    // leads to the binding and to the mark that P_VOLUME is passed on.
    DRAppendToList(&call->parameter, &call->nrOfParameters,
                   TENewParameterCall("P_CHILD", TETextValue("P_VOLUME", DR_VALUE_FROM_PARAMETER)));
    DRAction_t* called = DRAddAction(experiment, "CHILD");
    TEDescribeActionParam(called, "P_CHILD");
    Describe();

    TimelineExecutorInitialise();
    const TEAction_t* action = TEAction[TEGetActionID("EXP", "SEQ")];
    ASSERT_EQ(action->nrOfParams, 3);
    EXPECT_EQ(action->runStartParamIndex, 0);
    EXPECT_EQ(action->params[0]->description, delay);
    EXPECT_EQ(action->params[0]->defaultGiven, 1);
    EXPECT_EQ(action->params[0]->defaultValue.unsignedValue, 5u);
    // P_DELAY is neither named by the call nor a parameter of CHILD, so it is not passed on.
    EXPECT_EQ(action->params[0]->passedToRunAction, 0);
    // Without a unit the factor is 1, so the value is taken as it stands.
    EXPECT_EQ(action->params[0]->unitFactor, 1.0);
    EXPECT_EQ(action->params[1]->defaultGiven, 0);
    EXPECT_EQ(action->params[1]->passedToRunAction, 1);  // named by the call's value
    EXPECT_EQ(action->params[1]->unitFactor, 1000000.0);
    EXPECT_EQ(action->params[2]->passedToRunAction, 1);  // a parameter of the called action
    EXPECT_EQ(action->params[2]->stateParamIndex, TEGetStateParamID("EXP", "P_MODE"));
    EXPECT_EQ(action->params[1]->stateParamIndex, -2);

    ASSERT_EQ(action->nrOfRunActions, 1);
    EXPECT_EQ(action->runActions[0]->actionIndex, TEGetActionID("EXP", "CHILD"));
    ASSERT_EQ(action->runActions[0]->nrOfBindings, 1);
    // The description is that of the parameter being set in the called action, while
    // callerParamIndex counts within the caller: 1 is P_VOLUME in SEQ.
    EXPECT_EQ(action->runActions[0]->bindings[0]->description, child);
    EXPECT_EQ(action->runActions[0]->bindings[0]->boundToCaller, 1);
    EXPECT_EQ(action->runActions[0]->bindings[0]->callerParamIndex, 1);
}

TEST_F(TEActionHandlerTest, SubsystemsAreExclusiveWithinOneExperimentOnly)
{
    DRExperiment_t* first = DRAddExperiment("EXP1");
    DRAppendToList(&first->exclusiveSubsystem, &first->nrOfExclusiveSubsystems, DRDuplicateText("SUB_A"));
    DRExperiment_t* second = DRAddExperiment("EXP2");
    // sub_a differs from SUB_A only in letter case, so A3 has to share A1's entry instead of
    // getting a new one.
    const char* subsystems[][2] = {{"A1", "SUB_A"}, {"A2", "SUB_B"}, {"A3", "sub_a"}};
    for (const auto& entry : subsystems) {
        DRAction_t* action = DRAddAction(first, entry[0]);
        action->hasSubsystem = 1;
        action->subsystem = DRDuplicateText(entry[1]);
    }
    // The same label in another experiment gets an entry of its own, and it is not exclusive,
    // because only EXP1 lists SUB_A as such.
    DRAction_t* other = DRAddAction(second, "B1");
    other->hasSubsystem = 1;
    other->subsystem = DRDuplicateText("SUB_A");
    Describe();

    TimelineExecutorInitialise();
    // Own entries 0 and 1, then SUB_A and SUB_B of EXP1, SUB_A of EXP2.
    ASSERT_EQ(TENrOfSubSystems, 5);
    EXPECT_EQ(TEAction[0]->subSystemIndex, 2);
    EXPECT_EQ(TEAction[1]->subSystemIndex, 3);
    EXPECT_EQ(TEAction[2]->subSystemIndex, 2);
    EXPECT_EQ(TEAction[3]->subSystemIndex, 4);
    EXPECT_EQ(TESubSystemList[2]->exclusive, 1);
    EXPECT_EQ(TESubSystemList[3]->exclusive, 0);
    EXPECT_EQ(TESubSystemList[4]->exclusive, 0);
    // SUB_A with the experiment's own entry and SUB_B; SUB_B only with SUB_A.
    ASSERT_EQ(TESubSystemList[2]->nrOfExclusive, 2);
    EXPECT_EQ(TESubSystemList[2]->exclusiveWith[0], 0);
    EXPECT_EQ(TESubSystemList[2]->exclusiveWith[1], 3);
    // The relation is stored from both sides: entry 2 lists 3, and entry 3 lists 2. SUB_B is not
    // exclusive itself, so the experiment's own entry 0 is not among its partners.
    ASSERT_EQ(TESubSystemList[3]->nrOfExclusive, 1);
    EXPECT_EQ(TESubSystemList[3]->exclusiveWith[0], 2);
    EXPECT_EQ(TESubSystemList[4]->nrOfExclusive, 0);
    EXPECT_EQ(TESubSystemList[1]->nrOfExclusive, 0);
}

TEST_F(TEActionHandlerTest, StateParametersTakeTheLastInitialSetting)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    TEDescribeParameter(experiment, "LEVEL", TEUnsignedValue(1));
    DRParameter_s* aliased = TEDescribeParameter(experiment, "GAIN", TESignedValue(-4));
    QUORStringCopy(aliased->alias, sizeof(aliased->alias), "AMPLIFICATION");
    // No default value, so PLAIN does not become a state parameter. That leaves two, GAIN and
    // LEVEL.
    TEDescribeParameter(experiment, "PLAIN");
    DRAddExperiment("OTHER");
    Describe();
    // LEVEL starts from its default 1, is set to 2 and then to 3, since exp and level match in any
    // letter case. The 7 is meant for OTHER, which has no such parameter, and changes nothing.
    AddInitSP("EXP", "LEVEL", TEUnsignedValue(2));
    AddInitSP("OTHER", "LEVEL", TEUnsignedValue(7));
    AddInitSP("exp", "level", TEUnsignedValue(3));

    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfStateParams, 2);
    EXPECT_STREQ(TEStateParam[0]->parameterLabel, "GAIN");
    // No setting names GAIN, so it keeps its default. It stands before LEVEL because of its label,
    // though it was added later.
    EXPECT_EQ(TEStateParam[0]->value.intValue, -4);
    EXPECT_STREQ(TEStateParam[1]->parameterLabel, "LEVEL");
    EXPECT_EQ(TEStateParam[1]->value.unsignedValue, 3u);
    EXPECT_EQ(TEGetStateParamID("EXP", "level"), 1);
    EXPECT_EQ(TEGetStateParamID("EXP", "AMPLIFICATION"), 0);
    // PLAIN is described but is no state parameter, which gives the same answer as a label that
    // does not exist.
    EXPECT_EQ(TEGetStateParamID("EXP", "PLAIN"), -1);
    EXPECT_EQ(TEGetStateParamID("OTHER", "LEVEL"), -1);
}

// The lookups of a run answer from indexes and keep the answers found: asked again, by label,
// alias or in another letter case, and for experiments with equal parameter labels, they answer
// as the first lookups did.
TEST_F(TEActionHandlerTest, RepeatedStateParameterLookupsKeepTheirAnswers)
{
    // Both experiments have the same labels and aliases, so an answer kept by parameter label
    // alone would be wrong for one of them: FIRST has indices 0 and 1, SECOND 2 and 3.
    for (const char* label : {"FIRST", "SECOND"}) {
        DRExperiment_t* experiment = DRAddExperiment(label);
        TEDescribeParameter(experiment, "LEVEL", TEUnsignedValue(1));
        DRParameter_s* aliased = TEDescribeParameter(experiment, "GAIN", TESignedValue(-4));
        QUORStringCopy(aliased->alias, sizeof(aliased->alias), "AMPLIFICATION");
        TEDescribeParameter(experiment, "PLAIN");
    }
    Describe();
    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfStateParams, 4);

    const struct {
        const char* experiment;
        const char* parameter;
        int32_t index;
    } cases[] = {{"FIRST", "GAIN", 0},          {"first", "amplification", 0}, {"FIRST", "Level", 1},
                 {"SECOND", "AMPLIFICATION", 2}, {"SECOND", "LEVEL", 3},        {"SECOND", "PLAIN", -1},
                 {"THIRD", "LEVEL", -1},         {"FIRST", "UNKNOWN", -1}};
    // The second round asks everything again, misses included, so a stored answer must be as good
    // as a fresh one and a miss must stay -1.
    for (int32_t round = 0; round < 2; round++) {
        for (const auto& c : cases) {
            EXPECT_EQ(TEGetStateParamID(c.experiment, c.parameter), c.index)
                << c.experiment << " " << c.parameter << " round " << round;
        }
    }
}

TEST_F(TEActionHandlerTest, NestedRelativeSequencesSumTheirDelays)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRAction_t* outer = DRAddAction(experiment, "OUTER");
    outer->type = DR_ACTION_TYPE_SEQUENCE;
    outer->runType = DR_RUN_RELATIVE;
    TEDescribeRunAction(outer, "CMD", 1, 10.0);
    TEDescribeRunAction(outer, "INNER", 1, 5.0);
    TEDescribeRunAction(outer, "BLOCK", 1, 100.0);  // not counted
    DRAction_t* inner = DRAddAction(experiment, "INNER");
    inner->type = DR_ACTION_TYPE_SEQUENCE;
    inner->runType = DR_RUN_ABSOLUTE;
    TEDescribeRunAction(inner, "CMD", 1, 3.0);
    TEDescribeRunAction(inner, "CMD", 1, 2.0);
    TEDescribeRunAction(inner, "CMD");
    DRAddAction(experiment, "CMD")->type = DR_ACTION_TYPE_COMMAND;
    DRAddAction(experiment, "BLOCK")->type = DR_ACTION_TYPE_BLOCK;
    DRAction_t* parallel = DRAddAction(experiment, "PARALLEL");
    parallel->type = DR_ACTION_TYPE_SEQUENCE;
    parallel->runType = DR_RUN_PARALLEL;
    TEDescribeRunAction(parallel, "CMD", 1, 3.0);
    Describe();

    TimelineExecutorInitialise();
    // INNER's delays are 3, 2 and none. The last call has none, so the result is 0, neither the
    // largest delay nor the sum of 5.
    EXPECT_EQ(TEGetNestedSeqDuration("EXP", inner, 0), 0.0);  // ABSOLUTE: the last delay
    // CMD adds 10, the call of INNER adds its delay of 5 and INNER's own duration of 0: 15. With
    // BLOCK's delay it would be 115.
    EXPECT_EQ(TEGetNestedSeqDuration("EXP", outer, 0), 15.0);
    // A parallel sequence does not add up its delays, so the 3 s of its call leave no trace.
    EXPECT_EQ(TEGetNestedSeqDuration("EXP", parallel, 0), 0.0);
}

TEST_F(TEActionHandlerTest, SelfCallingSequenceStopsAtTheRecursionLimit)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRAction_t* loop = DRAddAction(experiment, "LOOP");
    loop->type = DR_ACTION_TYPE_SEQUENCE;
    loop->runType = DR_RUN_RELATIVE;
    TEDescribeRunAction(loop, "LOOP", 1, 1.0);
    Describe();

    // Each level adds the 1 s delay and calls the sequence again, so only the limit ends the sum,
    // at 999 * 1.0. The error is reported but the sum gathered so far is still returned. The
    // description is enough for this function; the executor's tables are not built here.
    EXPECT_EQ(TEGetNestedSeqDuration("EXP", loop, 0), 999.0);
    const std::vector<std::string> expected = {"TimelineExecutor: Error: Maximum recursion level exceeded",
                                               "   Info: Either an internal error occurred, or the",
                                               "   Info: action hierarchy complexity is too high",
                                               "   Info: TE_MAX_RECURSION_LEVEL might need updating"};
    EXPECT_EQ(Lines(), expected);
}

TEST_F(TEActionHandlerTest, EndingAnActionUpdatesCountersAndLists)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRAddAction(experiment, "CMD")->type = DR_ACTION_TYPE_COMMAND;
    DRAddAction(experiment, "OBCP")->type = DR_ACTION_TYPE_OBCP;
    DRAddAction(experiment, "WAIT")->type = DR_ACTION_TYPE_SEQUENCE;
    Describe();
    TimelineExecutorInitialise();
    SetRunning(0);
    SetRunning(1);
    SetRunning(2, TE_ACTION_WAITING);
    // Set by hand to match the two running actions. Commands are counted for each experiment,
    // OBCPs in one count for all, and the waiting sequence is in neither.
    TENrOfRunningCommands[0] = 1;
    TENrOfRunningOBCPs = 1;
    // Power set on an action has to be cleared when it ends, both flag and value, or it would
    // carry over to the next start.
    TEAction[0]->pluginPowerSet = 1;
    TEAction[0]->pluginPower = 3.0;

    TEDeleteAction(0);
    EXPECT_EQ(TEAction[0]->state, TE_ACTION_IDLE);
    EXPECT_EQ(TEAction[0]->pluginPowerSet, 0);
    EXPECT_EQ(TEAction[0]->pluginPower, 0.0);
    EXPECT_EQ(TENrOfRunningCommands[0], 0);
    EXPECT_EQ(TEExperiment[0]->actionsChanged, 1);
    EXPECT_EQ(TEExperiment[0]->nrOfRunningActions, 2);
    // The list held 0, 1 and 2; with 0 gone the others move up and keep their order.
    EXPECT_EQ(TEExperiment[0]->runningActions[0], 1);
    TEDeleteAction(2);  // waiting: only leaves the list
    EXPECT_EQ(TEAction[2]->state, TE_ACTION_IDLE);
    // Waiting counts as non-idle too, so the count goes from 3 to 1 after two deletions, although
    // no count by type changes for the sequence.
    EXPECT_EQ(TENrOfNonIdleActions, 1);
    TEDeleteAction(1);
    EXPECT_EQ(TENrOfRunningOBCPs, 0);
    EXPECT_EQ(TENrOfNonIdleActions, 0);
    EXPECT_EQ(TEExperiment[0]->nrOfRunningActions, 0);
    EXPECT_EQ(TENrOfConflicts, 0);  // no MAX_OBCP_EXEC resource
}

TEST_F(TEActionHandlerTest, StoppingDropsTheActionFromTheUnprocessedTailOnly)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRAddAction(experiment, "A");
    DRAddAction(experiment, "B");
    DRAddAction(experiment, "C");
    DRAddAction(experiment, "D");
    Describe();
    TimelineExecutorInitialise();
    SetRunning(0);
    // Action 0 is in the list twice, on either side of the current position 1. Only the later one
    // is dropped and 2 moves up, which gives 0, 1, 2. Removing the first one as well would shift
    // the entries under TEUpdateActionIndex.
    const int32_t list[] = {0, 1, 0, 2};
    for (int32_t index : list) {
        TEActionUpdateList[TENrOfUpdateActions++] = index;
    }
    TEUpdateActionIndex = 1;

    TEStopAction(0);
    EXPECT_EQ(TEAction[0]->state, TE_ACTION_IDLE);
    ASSERT_EQ(TENrOfUpdateActions, 3);
    EXPECT_EQ(std::vector<int32_t>(TEActionUpdateList, TEActionUpdateList + 3), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(TEActionHandlerTest, StepResetClearsTheStartedListsAndExecutedCounts)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRAddAction(experiment, "A");
    Describe();
    TimelineExecutorInitialise();
    // An action counts as started in this step when its mark equals the current TEActionStep.
    TEAction[0]->startedStep = TEActionStep;
    TEExperiment[0]->startedActions[TEExperiment[0]->nrOfStartedActions++] = 0;
    TENrOfExecutedCommands[0] = 2;
    TENrOfRunningCommands[0] = 1;

    // Checked before the reset as well, so that the false answer afterwards is known to come from
    // the reset.
    ASSERT_TRUE(TEStartedThisStep(TEAction[0]));
    TEResetActionTimeStep();
    EXPECT_FALSE(TEStartedThisStep(TEAction[0]));
    EXPECT_EQ(TEExperiment[0]->nrOfStartedActions, 0);
    // Executed commands are counted for one step only. The running count spans steps and has to
    // survive, as the command has not ended.
    EXPECT_EQ(TENrOfExecutedCommands[0], 0);
    EXPECT_EQ(TENrOfRunningCommands[0], 1);
}

TEST_F(TEActionHandlerTest, OBCPCountRecoversOnlyAtTheMaximum)
{
    crtest::ResetReader();
    crtest::ReadText("Resource: MAX_OBCP_EXEC 1\n");
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    for (const char* label : {"O1", "O2", "O3"}) {
        DRAddAction(experiment, label)->type = DR_ACTION_TYPE_OBCP;
    }
    Describe();
    TimelineExecutorInitialise();
    for (int32_t i = 0; i < 3; i++) {
        SetRunning(i);
    }
    // Two above the maximum of 1, so that the count passes both a value still above it and the
    // maximum itself on the way down.
    TENrOfRunningOBCPs = 3;

    TEDeleteAction(0);  // 2 running: still above the maximum
    EXPECT_EQ(TENrOfConflicts, 0);
    TEDeleteAction(1);  // 1 running: recovered
    ASSERT_EQ(TENrOfConflicts, 1);
    EXPECT_STREQ(TEConflict[0].type, "MAX_OBCP_COUNT");
    // The text is that of the exceeded maximum even though the actual count no longer exceeds it;
    // severity 1 and the recovered flag mark it as the end of the conflict.
    EXPECT_STREQ(TEConflict[0].text, "Exceeded maximum 1 OBCPs (actual 1)");
    EXPECT_STREQ(TEConflict[0].group, "ACTION");
    EXPECT_EQ(TEConflict[0].severity, 1);
    EXPECT_EQ(TEConflict[0].recovered, 1);
    // Goes from 1 to 0, below the maximum. The recovery is raised only when the count reaches the
    // maximum, so there is no second one.
    TEDeleteAction(2);
    EXPECT_EQ(TENrOfConflicts, 1);
}

TEST_F(TEActionHandlerTest, CancellingEndsStartedSubActionsFirst)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    for (const char* label : {"CHILD", "PARENT", "PENDING"}) {
        DRAddAction(experiment, label)->type = DR_ACTION_TYPE_SEQUENCE;
    }
    Describe();
    TimelineExecutorInitialise();
    const int32_t child = TEGetActionID("EXP", "CHILD");
    const int32_t parent = TEGetActionID("EXP", "PARENT");
    const int32_t pending = TEGetActionID("EXP", "PENDING");
    SetRunning(parent);
    SetRunning(child);
    // One, although two sequences run: only PARENT is counted, since CHILD is marked as nested
    // below.
    TENrOfRunningSequences[0] = 1;
    TEAction[child]->isNested = 1;
    // Child and parent refer to each other, here by index and in the parent's list of sub-actions.
    // Both sides are needed for the stop to reach the child and to leave the running count alone
    // for it.
    TEAction[child]->parentIndex = parent;
    TEAction_t* action = TEAction[parent];
    action->hasSubActions = 1;
    action->nrOfSubActions = 2;
    action->subActions = TENewArray<TESubAction_t>(2);
    // PENDING comes first in the list but has not been started and was not set running. Ending it
    // too would take the non-idle count, which is 2 here, below 0.
    action->subActions[0] = TESubAction_t{pending, 1, 5.0, 0, nullptr, nullptr};
    action->subActions[1] = TESubAction_t{child, 0, 0.0, 1, nullptr, nullptr};

    TEStopAction(parent);
    EXPECT_EQ(TEAction[child]->state, TE_ACTION_IDLE);
    EXPECT_EQ(TEAction[parent]->state, TE_ACTION_IDLE);
    EXPECT_EQ(TEAction[pending]->state, TE_ACTION_IDLE);
    EXPECT_EQ(TENrOfNonIdleActions, 0);
    // A sequence called by a sequence is not counted among the running sequences.
    EXPECT_EQ(TENrOfRunningSequences[0], 0);
}

TEST_F(TEActionHandlerTest, ComputedParametersReachTheirOperands)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    TEDescribeParameter(experiment, "RESULT");
    TEDescribeParameter(experiment, "INPUT");
    // GAIN has a default and is not a parameter of ACT, so as an operand it can only be found
    // among the state parameters.
    TEDescribeParameter(experiment, "GAIN", TEUnsignedValue(2));
    DRAction_t* described = DRAddAction(experiment, "ACT");
    TEDescribeActionParam(described, "RESULT");
    TEDescribeActionParam(described, "INPUT");
    TEDescribeVariable(described, "TEMP");
    // The entries cover a variable as result, a parameter as result with a number as second
    // operand, and an operator word in the place of the result.
    const struct {
        const char* result;
        int resultIsOperator;
        const char* operand1;
        const char* operand2;
        int operand2IsNumber;
    } entries[] = {{"TEMP", 0, "INPUT", "GAIN", 0}, {"RESULT", 0, "TEMP", "3", 1}, {"MAX", 1, "INPUT", "TEMP", 0}};
    for (const auto& entry : entries) {
        DRComputedParam_t* computed = DRNewRecord<DRComputedParam_t>();
        QUORStringCopy(computed->result, sizeof(computed->result), entry.result);
        computed->resultIsOperator = entry.resultIsOperator;
        QUORStringCopy(computed->operand1, sizeof(computed->operand1), entry.operand1);
        QUORStringCopy(computed->operand2, sizeof(computed->operand2), entry.operand2);
        computed->operand2IsNumber = entry.operand2IsNumber;
        DRAppendToList(&described->computedParam, &described->nrOfComputedParams, computed);
    }
    Describe();
    TimelineExecutorInitialise();
    TEAction_t* action = TEAction[0];
    ASSERT_EQ(action->nrOfComputedParams, 3);
    const TEComputedParam_t* toVariable = action->computedParams[0];
    // A variable has no described parameter, so result stays null and the flag tells that the
    // value goes to a variable.
    EXPECT_EQ(toVariable->result, nullptr);
    EXPECT_EQ(toVariable->resultIsVariable, 1);
    // The record points at the variable's own value instead of holding a copy, so a later
    // computation sees the new value. The variables and parameters must therefore stay where they
    // are as long as the computed parameters are used.
    EXPECT_EQ(toVariable->resultValue, &action->variables[0]->value);
    EXPECT_EQ(toVariable->operand1Set, &action->params[1]->valueSet);
    // A state parameter always has a value, so its set flag points at a constant 1 inside the
    // record itself. All operands with a record can then be tested in the same way.
    EXPECT_EQ(toVariable->operand2Set, &toVariable->constantOne2);
    EXPECT_EQ(*toVariable->operand2Set, 1);
    EXPECT_EQ(toVariable->operand2Value, &TEStateParam[TEGetStateParamID("EXP", "GAIN")]->value);
    const TEComputedParam_t* toParam = action->computedParams[1];
    EXPECT_EQ(toParam->result, action->params[0]->description);
    // RESULT is marked because an entry computes it; INPUT is only read and stays unmarked.
    EXPECT_EQ(action->params[0]->computed, 1);
    EXPECT_EQ(action->params[1]->computed, 0);
    EXPECT_EQ(toParam->operand1Value, &action->variables[0]->value);
    // The operand is the number 3, which has no value record to point at.
    EXPECT_EQ(toParam->operand2Value, nullptr);
    // An operator word has no record of its own.
    EXPECT_EQ(action->computedParams[2]->result, nullptr);
    EXPECT_EQ(action->computedParams[2]->resultSet, nullptr);
}

TEST_F(TEActionHandlerTest, InconsistentDescriptionsAreInternalErrors)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    DRParameter_s* parameter = TEDescribeParameter(experiment, "NO_DEFAULT");
    // Declared a state parameter but given no default value, so there is nothing to start it from.
    parameter->stateParameter = DR_STATE_PARAM_YES;
    Describe();
    ExpectInternalError(3011, TimelineExecutorInitialise);
    // The initialise stopped part way, so what it had built is cleared before the next one.
    TimelineExecutorCleanup();

    // Takes back the first fault; otherwise the second initialise would meet it again and not
    // reach the error expected below.
    parameter->stateParameter = DR_STATE_PARAM_NO;
    DRAction_t* action = DRAddAction(experiment, "ACT");
    action->hasRunStartTime = 1;
    // Names a parameter that the action does not have, so no index can be found for its run start
    // time.
    action->runStartTime = DRDuplicateText("MISSING");
    Describe();
    ExpectInternalError(3006, TimelineExecutorInitialise);
}

}  // namespace
