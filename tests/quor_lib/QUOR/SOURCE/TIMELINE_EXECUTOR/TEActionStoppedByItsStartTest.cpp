#include <string>
#include <vector>

#include "TEActionRun.h"
#include "TEActionRunFixture.h"
#include "TEModeHandler.h"

namespace {

using Text = std::vector<std::string>;

// The module MOD runs HEAT in its state ON; an update of HEAT's start turns MOD OFF. A module-state
// change stops the module's state action, so the start of HEAT while HEAT is that action stops HEAT
// itself: its run has ended in the step of its start, and the run goes on.
class TEActionStoppedByItsStartTest : public TEActionRunTest {
protected:
    void SetUp() override
    {
        TEActionRunTest::SetUp();
        DRAddMode(experiment_, "NOMINAL");
        TEDescribeRestartingModule(experiment_, "MOD", "HEAT");
    }

    // HEAT, whose start turns MOD OFF (only while the state parameter LEVEL is 1, when the condition
    // is given).
    DRAction_t* AddHeat(int type, bool onLevelOne = false)
    {
        DRAction_t* heat = AddAction("HEAT", type, 10.0);
        DRUpdate_t* off = TENewUpdate(DR_UPDATE_MS);
        QUORStringCopy(off->module, sizeof(off->module), "MOD");
        QUORStringCopy(off->moduleState, sizeof(off->moduleState), "OFF");
        if (onLevelOne) {
            TEAddConditionItem(TEAddCondition(off), "LEVEL", TEUnsignedValue(1));
        }
        DRAppendToList(&heat->updateAtStart, &heat->nrOfUpdatesAtStart, off);
        return heat;
    }

    static void StartRun()
    {
        Start();
        TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
    }

    static void TurnOn() { TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION); }

    // MOD ended OFF, HEAT idle, and the run goes on without a message.
    void ExpectStoppedAndRunning() const
    {
        EXPECT_STREQ(TEExperiment[0]->modules[0]->stateLabel, "OFF");
        EXPECT_EQ(Action("HEAT")->state, TE_ACTION_IDLE);
        EXPECT_EQ(TENrOfNonIdleActions, 0);
        EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
        EXPECT_EQ(Lines(), Text{});
    }
};

// HEAT runs from the timeline (its first start turns MOD OFF, which stops nothing) when MOD turns
// ON: HEAT's start as MOD's state action is refused, and MOD keeps it as its state action. HEAT's
// next start, from the timeline, from a block that calls it in the background or as its repetition,
// turns MOD OFF and stops HEAT.
TEST_F(TEActionStoppedByItsStartTest, AStartThatStopsItsActionEndsItsRunInItsStep)
{
    const struct {
        const char* name;
        Text changes;  // from the step after MOD turned ON
    } cases[] = {
        {"timeline", {"10 HEAT IDLE", "20 HEAT RUNNING", "20 HEAT IDLE"}},
        {"background", {"10 HEAT IDLE", "20 BLOCK RUNNING", "20 HEAT RUNNING", "20 HEAT IDLE", "20 BLOCK IDLE"}},
        {"repetition", {"10 HEAT IDLE", "30 HEAT RUNNING", "30 HEAT IDLE"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TearDown();
        SetUp();
        DRAction_t* heat = AddHeat(DR_ACTION_TYPE_BACKGROUND);
        const std::string name = testCase.name;
        if (name == "repetition") {
            heat->runType = DR_RUN_PARALLEL;
            AddRepeatedEntry(0.0, "HEAT", 2, 30.0);
        } else {
            AddEntry(0.0, "HEAT");
            if (name == "background") {
                TEDescribeRunAction(AddAction("BLOCK", DR_ACTION_TYPE_BLOCK), "HEAT");
            }
            AddEntry(20.0, name == "background" ? "BLOCK" : "HEAT");
        }
        StartRun();
        StepUntil(4.0);
        TurnOn();
        ASSERT_EQ(TEConflictTexts(), Text{"ACTION_RUNNING Action HEAT already running"});
        changes_.clear();
        for (double t = 5.0; t <= 40.0; t += 1.0) {
            StepAt(t);
        }
        EXPECT_EQ(changes_, testCase.changes);
        ExpectStoppedAndRunning();
    }
}

// HEAT runs as MOD's state action; its end sets LEVEL to 1, so that its restart turns MOD OFF and
// stops it. (An action whose updates change a module state never restarts in place.)
TEST_F(TEActionStoppedByItsStartTest, ARestartThatStopsItsActionEndsItsRunInItsStep)
{
    TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(0));
    DRAction_t* heat = AddHeat(DR_ACTION_TYPE_INTERNAL, true);
    DRAppendToList(&heat->updateWhenReady, &heat->nrOfUpdatesWhenReady, TENewStateParameterUpdate("LEVEL", 1));
    StartRun();
    ASSERT_FALSE(TERestartsInPlace(Action("HEAT")));
    TurnOn();
    StepUntil(20.0);
    EXPECT_EQ(changes_, (Text{"0 HEAT RUNNING", "10 HEAT IDLE", "10 HEAT RUNNING", "10 HEAT IDLE"}));
    ExpectStoppedAndRunning();
}

// HEAT, MOD's state action, runs SUB; turning MOD OFF stops HEAT, which cancels SUB. With LEVEL set
// to 1, turning MOD ON starts HEAT, whose start turns MOD OFF, ON (HEAT's start as the state
// action is refused, HEAT running) and OFF again, which stops HEAT before the start has set up its
// new run: that stop finds no sub-action of the run before it to cancel again.
TEST_F(TEActionStoppedByItsStartTest, AStartThatStopsItsActionCancelsNothingOfItsRunBefore)
{
    TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(0));
    DRAction_t* heat = AddAction("HEAT", DR_ACTION_TYPE_INTERNAL, 10.0);
    for (const char* state : {"OFF", "ON", "OFF"}) {
        DRUpdate_t* update = TENewUpdate(DR_UPDATE_MS);
        QUORStringCopy(update->module, sizeof(update->module), "MOD");
        QUORStringCopy(update->moduleState, sizeof(update->moduleState), state);
        TEAddConditionItem(TEAddCondition(update), "LEVEL", TEUnsignedValue(1));
        DRAppendToList(&heat->updateAtStart, &heat->nrOfUpdatesAtStart, update);
    }
    heat->runType = DR_RUN_PARALLEL;
    AddAction("SUB", DR_ACTION_TYPE_INTERNAL, 5.0);
    TEDescribeRunAction(heat, "SUB");
    StartRun();
    TurnOn();
    StepUntil(2.0);
    TEUpdateModuleState("EXP", "MOD", "OFF", "Direct MS", TE_SET_BY_ACTION);
    TEStateParam[TEGetStateParamID("EXP", "LEVEL")]->value.unsignedValue = 1;
    TurnOn();
    EXPECT_EQ(TEConflictTexts(), Text{"ACTION_RUNNING Action HEAT already running"});
    StepAt(3.0);
    EXPECT_EQ(changes_, (Text{"0 HEAT RUNNING", "0 SUB RUNNING", "3 SUB IDLE", "3 HEAT IDLE", "3 HEAT RUNNING",
                              "3 HEAT IDLE"}));
    ExpectStoppedAndRunning();
}

}  // namespace
