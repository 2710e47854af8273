#include <string>
#include <vector>

#include "TEActionRun.h"
#include "TEActionRunFixture.h"
#include "TEModeHandler.h"
#include "TEStateParameters.h"
#include "TETimelineHandler.h"

namespace {

using Text = std::vector<std::string>;

// A change record with every field a reader can see: labels, state, source, nesting, call level,
// background flag, and each value as "<parameter>=<text>/<number>" (or "<parameter> unset").
std::string RestartRecordText(const TEActionChange_t& change)
{
    std::string text = std::string(change.experiment) + " " + change.action + " mode=" + change.mode +
                       (change.state ? " RUNNING" : " IDLE") + (change.isRepeating ? " REPEATING" : " TIMELINE") +
                       " nested=" + std::to_string(change.isNested) + " level=" + std::to_string(change.callLevel) +
                       " background=" + std::to_string(change.isBackground);
    for (int32_t i = 0; i < change.nrOfValues; i++) {
        const TECallValue_t& slot = change.values[i];
        text += std::string(" ") + change.parameters[i]->label;
        text += slot.valueSet ? "=" + std::string(slot.value.text) + "/" + std::to_string(slot.value.unsignedValue)
                              : " unset";
    }
    if (change.eventResolved) {
        text += std::string(" event=") + change.eventLabel;
    }
    return text;
}

std::vector<std::string> RestartStepRecords()
{
    std::vector<std::string> records;
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        records.push_back(RestartRecordText(TEActionChange[i]));
    }
    return records;
}

std::vector<std::string> RestartStateParamChanges()
{
    std::vector<std::string> changes;
    for (int32_t i = 0; i < TENrOfStateParamChanges; i++) {
        const TEStateParamChange_t& change = TEStateParamChange[i];
        changes.push_back(std::string(change.parameter) + "=" + change.value.text + "/" +
                          std::to_string(change.value.unsignedValue));
    }
    return changes;
}

std::vector<int32_t> RestartRunningList()
{
    const TEExperiment_t* experiment = TEExperiment[0];
    return std::vector<int32_t>(experiment->runningActions, experiment->runningActions + experiment->nrOfRunningActions);
}

DRUpdate_t* RestartSPUpdate(const char* parameter)
{
    DRUpdate_t* update = TENewUpdate(DR_UPDATE_SP);
    QUORStringCopy(update->parameter, sizeof(update->parameter), parameter);
    update->conversionFactor = 1.0;
    return update;
}

// The module-state action HK (one second) with the parameters GAIN (default 1), OUT, computed
// as GAIN times the state parameter STATE_GAIN (2 at first), and LINKED, taken from STATE_GAIN at
// a start without its value; its start sets LEVEL to OUT, its end sets STATE_GAIN to 3. OTHER runs
// from the timeline beside it. Each step of a second ends HK and starts it again with the values
// its run ended with. HK is a command, which a restart counts again, or an internal action, which
// restarts in place (TERestartsInPlace), or else through the general end and start as a command.
struct RestartCase {
    int type;
    bool inPlace;
};

class TEActionRestartTest : public TEActionRunTest, public ::testing::WithParamInterface<RestartCase> {
protected:
    void SetUp() override
    {
        TEActionRunTest::SetUp();
        DRAddMode(experiment_, "NOMINAL");
        TEDescribeRestartingModule(experiment_, "MOD", "HK");
        TEDescribeParameter(experiment_, "STATE_GAIN", TEUnsignedValue(2));
        TEDescribeParameter(experiment_, "LEVEL", TEUnsignedValue(0));
        DRParameter_s* gain = TEDescribeParameter(experiment_, "GAIN");
        gain->hasDefault = 1;
        gain->defaultValue = TEUnsignedValue(1);
        TEDescribeParameter(experiment_, "OUT")->rawType = DR_RAW_UINT;
        TEDescribeParameter(experiment_, "LINKED");
        DRAction_t* hk = AddAction("HK", GetParam().type, 1.0);
        TEDescribeActionParam(hk, "GAIN");
        TEDescribeActionParam(hk, "OUT");
        TEDescribeActionParam(hk, "LINKED", TETextValue("STATE_GAIN", DR_VALUE_FROM_PARAMETER));
        DRComputedParam_t* computed = DRNewRecord<DRComputedParam_t>();
        QUORStringCopy(computed->result, sizeof(computed->result), "OUT");
        QUORStringCopy(computed->operand1, sizeof(computed->operand1), "GAIN");
        QUORStringCopy(computed->operand2, sizeof(computed->operand2), "STATE_GAIN");
        computed->operator_ = 2;  // MUL
        DRAppendToList(&hk->computedParam, &hk->nrOfComputedParams, computed);
        DRUpdate_t* atStart = RestartSPUpdate("LEVEL");
        QUORStringCopy(atStart->sourceParameter, sizeof(atStart->sourceParameter), "OUT");
        DRAppendToList(&hk->updateAtStart, &hk->nrOfUpdatesAtStart, atStart);
        DRUpdate_t* whenReady = RestartSPUpdate("STATE_GAIN");
        whenReady->valueGiven = 1;
        whenReady->value.type = DR_VALUE_UNSIGNED;
        whenReady->value.unsignedValue = 3;
        whenReady->value.radix = DR_RADIX_DECIMAL;
        QUORStringCopy(whenReady->value.text, sizeof(whenReady->value.text), "3");
        DRAppendToList(&hk->updateWhenReady, &hk->nrOfUpdatesWhenReady, whenReady);
        AddAction("OTHER", DR_ACTION_TYPE_INTERNAL, 100.0);
        AddEntry(0.0, "OTHER");
        Start();
        if (!GetParam().inPlace) {
            TEAction[TEGetActionID("EXP", "HK")]->mayKeepModelling = 0;
        }
        TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
        TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION);
    }

    // One step at the date, its action and state-parameter changes kept before they are reset.
    void RestartStepAt(double dateTime)
    {
        TECurrentDateTime = dateTime;
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        records_ = RestartStepRecords();
        stateChanges_ = RestartStateParamChanges();
        conflicts_ = TEConflictTexts();
        TimelineExecutorTimeStepResetChanges();
    }

    Text records_;
    Text stateChanges_;
};

TEST_P(TEActionRestartTest, EachRestartEndsTheRunAndStartsTheNextWithTheValuesTheRunEndedWith)
{
    const int32_t hk = TEGetActionID("EXP", "HK");
    const uint32_t commands = GetParam().type == DR_ACTION_TYPE_COMMAND ? 1 : 0;
    EXPECT_EQ(TERestartsInPlace(TEAction[hk]), GetParam().inPlace);
    const int32_t other = TEGetActionID("EXP", "OTHER");
    const int32_t subSystem = TEAction[hk]->subSystemIndex;
    const std::string started = "EXP HK mode=NOMINAL RUNNING REPEATING nested=0 level=0 background=0 GAIN=1/1";
    const std::string ended = "EXP HK mode=NOMINAL IDLE REPEATING nested=0 level=0 background=0";

    // The first start, from the module state: OUT computed from STATE_GAIN 2, LEVEL set from it.
    RestartStepAt(0.0);
    EXPECT_EQ(records_, (Text{started + " OUT=2/2 LINKED=2/2",
                              "EXP OTHER mode=NOMINAL RUNNING TIMELINE nested=0 level=0 background=0"}));
    EXPECT_EQ(stateChanges_, Text{"LEVEL=2/2"});
    EXPECT_EQ(RestartRunningList(), (std::vector<int32_t>{hk, other}));

    // A plug-in figure of the run ends with it.
    TEAction[hk]->pluginPowerSet = 1;
    TEAction[hk]->pluginPower = 5.0;
    // The end sets STATE_GAIN to 3. The restart keeps OUT's value and only recomputes its number
    // (3), the text staying "2"; LEVEL takes that value and changes by its number. LINKED keeps
    // the value of the run that ended instead of taking STATE_GAIN again.
    RestartStepAt(1.0);
    EXPECT_EQ(records_, (Text{ended, started + " OUT=2/3 LINKED=2/2"}));
    EXPECT_EQ(stateChanges_, (Text{"STATE_GAIN=3/3", "LEVEL=2/3"}));
    EXPECT_EQ(TEAction[hk]->pluginPowerSet, 0);
    EXPECT_EQ(TEAction[hk]->pluginPower, 0.0);
    EXPECT_EQ(TEAction[hk]->startTime, 1.0);
    EXPECT_EQ(TEAction[hk]->previousStartTime, 0.0);

    // Later restarts change nothing but the records, and the restarted action runs behind OTHER.
    for (double t = 2.0; t <= 4.0; t += 1.0) {
        SCOPED_TRACE(t);
        RestartStepAt(t);
        EXPECT_EQ(records_, (Text{ended, started + " OUT=2/3 LINKED=2/2"}));
        EXPECT_EQ(stateChanges_, Text{});
        EXPECT_EQ(RestartRunningList(), (std::vector<int32_t>{other, hk}));
        EXPECT_EQ(TENrOfNonIdleActions, 2);
        EXPECT_EQ(TENrOfRunningCommands[subSystem], static_cast<int32_t>(commands));
        EXPECT_EQ(TENrOfExecutedCommands[subSystem], static_cast<int32_t>(commands));
        EXPECT_EQ(TEExperiment[0]->nrOfStartedActions, 1);
        EXPECT_EQ(TEStateParam[TEGetStateParamID("EXP", "LEVEL")]->value.unsignedValue, 3u);
        EXPECT_NEAR(TEAction[hk]->remainingDuration, 1.0, 1e-9);
        EXPECT_EQ(TEAction[hk]->startTime, t);
        EXPECT_EQ(TEAction[hk]->previousStartTime, t - 1.0);
        EXPECT_EQ(conflicts_, Text{});
    }
    // One command per restart of the command; the first start came before the first step, which
    // begins the count.
    EXPECT_EQ(TETimelineGetMTLCmdsTotal(0), 4 * commands);
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
}

// A restart is the end and the start that the general path makes: the same records as stopping
// the module state's action and starting it again as a module-state action with the values its run
// ended with, and the same state afterwards.
TEST_P(TEActionRestartTest, ARestartEqualsAnEndAndAStartWithTheEndedValues)
{
    const int32_t hk = TEGetActionID("EXP", "HK");
    RestartStepAt(0.0);
    RestartStepAt(1.0);
    RestartStepAt(2.0);
    const Text restarted = records_;
    const double remaining = TEAction[hk]->remainingDuration;
    const int32_t running = TENrOfRunningCommands[TEAction[hk]->subSystemIndex];

    // The same step through the general path: HK no longer restarts by itself (not repeating), is
    // stopped at its end and started again by a call with its values.
    TEAction[hk]->isRepeating = 0;
    TECurrentDateTime = 3.0;
    TimelineExecutorTimeStepPreReset();
    TimelineExecutorTimeStep();
    ASSERT_EQ(TEAction[hk]->state, TE_ACTION_IDLE);
    DRParameterCall_t* gain = TENewParameterCall("GAIN", TEUnsignedValue(1));
    DRParameterCall_t* out = TENewParameterCall("OUT", TEUnsignedValue(3));
    QUORStringCopy(out->value->text, sizeof(out->value->text), "2");
    DRParameterCall_t* linked = TENewParameterCall("LINKED", TEUnsignedValue(2));
    DRParameterCall_t* calls[] = {gain, out, linked};
    TEStartAction(hk, 3, calls, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                  nullptr, 0, nullptr);
    Text general = RestartStepRecords();
    TimelineExecutorTimeStepResetChanges();
    // The general end is recorded as a timeline action's end; the rest is the same.
    ASSERT_EQ(general.size(), 2u);
    EXPECT_EQ(general[0], "EXP HK mode=NOMINAL IDLE TIMELINE nested=0 level=0 background=0");
    EXPECT_EQ(general[1], restarted[1]);
    EXPECT_NEAR(TEAction[hk]->remainingDuration, remaining, 1e-9);
    EXPECT_EQ(TENrOfRunningCommands[TEAction[hk]->subSystemIndex], running);
    for (DRParameterCall_t* call : calls) {
        DRFreeMemory(call->value);
        DRFreeMemory(call);
    }
}

INSTANTIATE_TEST_SUITE_P(GeneralAndInPlace, TEActionRestartTest,
                         ::testing::Values(RestartCase{DR_ACTION_TYPE_COMMAND, false},
                                           RestartCase{DR_ACTION_TYPE_INTERNAL, true},
                                           RestartCase{DR_ACTION_TYPE_INTERNAL, false}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) {
                             return std::string(info.param.type == DR_ACTION_TYPE_COMMAND ? "Command" : "Internal") +
                                    (info.param.inPlace ? "InPlace" : "General");
                         });

using TEInPlaceRestartTest = TEActionRunTest;

// The module-state action CYCLE runs SUB (one second) through the value entry of its parameter
// CHOICE and ends after its minimum duration of three seconds, when SUB has long ended. Its restart
// in place starts SUB again in the same step, as the start from the module state did.
TEST_F(TEInPlaceRestartTest, ARestartInPlaceStartsItsSubActionsInItsStep)
{
    DRAddMode(experiment_, "NOMINAL");
    TEDescribeRestartingModule(experiment_, "MOD", "CYCLE");
    DRAction_t* cycle = AddAction("CYCLE", DR_ACTION_TYPE_INTERNAL);
    cycle->minimumDuration = 3.0;
    AddAction("SUB", DR_ACTION_TYPE_INTERNAL, 1.0);
    DRParamValueDef_t* entry = TEDescribeOnChoice(experiment_, "CHOICE");
    entry->hasRun = 1;
    entry->run = TENewActionCall("SUB");
    TEDescribeActionParam(cycle, "CHOICE");
    Start();
    TEUpdateMode("EXP", "NOMINAL", "Direct MODE", TE_SET_BY_ACTION);
    TEUpdateModuleState("EXP", "MOD", "ON", "Direct MS", TE_SET_BY_ACTION);
    ASSERT_TRUE(TERestartsInPlace(Action("CYCLE")));

    StepUntil(6.0);
    EXPECT_EQ(changes_, (Text{"0 CYCLE RUNNING", "0 SUB RUNNING", "1 SUB IDLE", "3 CYCLE IDLE", "3 CYCLE RUNNING",
                              "3 SUB RUNNING", "4 SUB IDLE", "6 CYCLE IDLE", "6 CYCLE RUNNING", "6 SUB RUNNING"}));
    EXPECT_EQ(conflicts_, Text{});
}

}  // namespace
