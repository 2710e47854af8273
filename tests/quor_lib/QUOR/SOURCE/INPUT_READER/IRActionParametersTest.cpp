/*
 * Sends timeline lines through the reader and looks at the action part of the resulting entries.
 * Parameters such as POWER_PROFILE, OBS_ID and REPEAT are taken out of the call into fields of
 * their own, whereas other names stay call parameters. The first fixture reads one line at a time
 * with cross-checking off, to test values and refusals. The second describes two actions that
 * differ in run type, to test when a repeat becomes several entries. The entry lists are shared,
 * so they are released wherever earlier lines must not count.
 */
#include "IRActionParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTestSupport.h"

namespace {

using Messages = std::vector<IRMessage>;
using Points = std::vector<std::pair<double, double>>;

// Lets tests write just the action call, since the time and the experiment are the same for each
// line read.
class IRActionParametersTest : public IRDescribedEntryTest {
protected:
    void SetUp() override
    {
        IRDescribedEntryTest::SetUp();
        // Lines can then name ACT and any parameter without a description of them. It follows the
        // base SetUp so that nothing done there can undo it.
        IRSetCrossChecking(0);
    }

    // The action part of the line "+00:10:00 EXP * <call>", or null when it was refused.
    static IRActionDef_t* Read(const std::string& call)
    {
        // Emptying the lists first makes the count below speak for this line alone. It also means
        // that a pointer from an earlier Read must not be used any more.
        IRReleaseLists();
        // Drops the time remembered from the line before, so one case cannot influence the next.
        IRGetCurrentFileLevel()->hasPreviousTime = 0;
        Process(("+00:10:00 EXP * " + call).c_str());
        return IRNrOfTimelineEntries == 1 ? IRTimelineEntry[0]->actionDef : nullptr;
    }
};

TEST_F(IRActionParametersTest, RefusedParameters)
{
    // Profiles are pairs of time and value, so a last time without a value is incomplete. Their
    // times count from the action and not from the previous point: +00:00:10 after 00:00:10 is the
    // same moment and is refused as not increasing. REPEAT and SEPARATION need each other. MOD and
    // mod are the same module, and a second profile for it is refused even if it is only a RESET.
    const struct {
        const char* call;
        Messages messages;
    } cases[] = {
        {"ACT(POWER_PROFILE=00:00:00 5 +00:00:10)",
         {IRError("Incomplete power profile resource value"), IRInfo("A resource profile shall consist of pairs"),
          IRInfo("of delta time values and real values"), IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(DATA_RATE_PROFILE=00:00:00 x)",
         {IRError("Incomplete data rate profile resource value"), IRInfo("A resource profile shall consist of pairs"),
          IRInfo("of delta time values and real values"), IRInfo("In parameter DATA_RATE_PROFILE of action ACT")}},
        {"ACT(POWER_PROFILE=-00:00:10 5)",
         {IRError("Invalid power profile delta time -00:00:10"), IRInfo("First time value should be non-negative"),
          IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(POWER_PROFILE=00:00:10 5 +00:00:10 6)",
         {IRError("Invalid power profile delta time +00:00:10"), IRInfo("Delta time values should be increasing"),
          IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(POWER_PROFILE=1-Jan-2025 5)",
         {IRError("Invalid relative time 1-Jan-2025"), IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(POWER_PROFILE=soon 5)",
         {IRError("Invalid time value soon"), IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(POWER_PROFILE=00:00:00 -5)",
         {IRError("Negative power value -5 not allowed"), IRInfo("In parameter POWER_PROFILE of action ACT")}},
        {"ACT(REPEAT=3)",
         {IRError("No separation defined for action ACT"), IRInfo("Separation must be defined if repeat defined")}},
        {"ACT(SEPARATION=00:00:10)",
         {IRError("No repeat defined for action ACT"), IRInfo("Repeat must be defined if separation defined")}},
        {"ACT(REPEAT=0 SEPARATION=00:00:10)",
         {IRError("Parameter value 0 out of range"), IRInfo("In parameter REPEAT of action ACT")}},
        {"ACT(REPEAT=x SEPARATION=00:00:10)",
         {IRError("Parameter value x not an integer"), IRInfo("In parameter REPEAT of action ACT")}},
        {"ACT(REPEAT=2 SEPARATION=-00:00:10)",
         {IRError("Time value -00:00:10 not a positive delta time"), IRInfo("In parameter SEPARATION of action ACT")}},
        {"ACT(REPEAT=2 REPEAT=3)",
         {IRError("Parameter REPEAT multiple defined for action ACT"), IRInfo("In parameter REPEAT of action ACT")}},
        {"ACT(MODULE_POWER=MOD 00:00:00 5 MODULE_POWER=mod RESET)",
         {IRError("Power profile for module mod already defined"), IRInfo("In parameter MODULE_POWER of action ACT")}},
        {"ACT(MODULE_DATA_RATE=MOD P=1)",
         {IRError("No values defined for profile of module MOD"),
          IRInfo("In parameter MODULE_DATA_RATE of action ACT")}},
        {"ACT(FLOW_DATA_RATE=F-1 00:00:00 5)",
         {IRError("Invalid flow name F-1 in data rate profile"), IRInfo("In parameter FLOW_DATA_RATE of action ACT")}},
        {"ACT(FLOW_DATA_RATE=F)",
         {IRError("No values defined for profile of flow F"), IRInfo("In parameter FLOW_DATA_RATE of action ACT")}},
        {"ACT(PID_DATA_RATE=-1 00:00:00 5)",
         {IRError("Invalid PID number -1 in data rate profile"), IRInfo("PID number -1 (no PID) not allowed here"),
          IRInfo("In parameter PID_DATA_RATE of action ACT")}},
        {"ACT(PID_DATA_RATE=65536 00:00:00 5)",
         {IRError("Invalid PID number 65536 in data rate profile"), IRInfo("PID number must be from 0 to 65535"),
          IRInfo("In parameter PID_DATA_RATE of action ACT")}},
        {"ACT(PID_DATA_RATE=12)",
         {IRError("No values defined for profile of PID 12"), IRInfo("In parameter PID_DATA_RATE of action ACT")}},
        {"ACT(PID_DATA_RATE=12 RESET PID_DATA_RATE=12 RESET)",
         {IRError("DR profile for PID 12 already defined"), IRInfo("In parameter PID_DATA_RATE of action ACT")}},
        {"ACT(OBS_ID=O-1)", {IRError("Invalid identifier value O-1"), IRInfo("In parameter OBS_ID of action ACT")}},
        {"ACT(P-1=3)", {IRError("Invalid identifier P-1"), IRInfo("In parameter P-1 of action ACT")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // A refused parameter refuses the whole line, so no entry is made. TakeMessages also
        // empties the buffer for the next row.
        EXPECT_EQ(Read(c.call), nullptr);
        EXPECT_EQ(TakeMessages(), c.messages);
    }
}

TEST_F(IRActionParametersTest, ProfilesAndParametersAreKept)
{
    // P and Q stand between the reserved parameters to show that a profile ends where the next
    // parameter name begins, and that ordinary parameters keep their order once the others are
    // taken out.
    const IRActionDef_t* action =
        Read("ACT(POWER_PROFILE=00:00:00 5 00:00:10 7 P=3 DATA_RATE_PROFILE=00:00:05 2000 "
             "Q MODULE_POWER=MOD RESET MODULE_DATA_RATE=MOD 00:00:00 1 FLOW_DATA_RATE=F 00:00:00 8 "
             "PID_DATA_RATE=7 00:00:01 9 OBS_ID=O_1 O_2 O_3 REPEAT=2 SEPARATION=00:01:00)");
    // Stops the test here, as the lines below read through the pointer.
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    // Points hold the time in seconds and then the value, so "00:00:10 7" is expected as {10.0,
    // 7.0}.
    EXPECT_EQ(IRProfilePoints(action->powerValues, action->nrOfPowerValues), (Points{{0.0, 5.0}, {10.0, 7.0}}));
    EXPECT_EQ(IRProfilePoints(action->dataRateValues, action->nrOfDataRateValues), (Points{{5.0, 2000.0}}));
    ASSERT_EQ(action->actionCall->nrOfParameters, 2);
    EXPECT_STREQ(action->actionCall->parameter[0]->name, "P");
    EXPECT_STREQ(action->actionCall->parameter[1]->name, "Q");
    ASSERT_EQ(action->nrOfModulePowers, 1);
    // A profile can be given as RESET in place of points.
    EXPECT_EQ(action->modulePower[0]->reset, 1);
    ASSERT_EQ(action->nrOfModuleDataRates, 1);
    EXPECT_EQ(IRProfilePoints(action->moduleDataRate[0]->values, action->moduleDataRate[0]->nrOfValues),
              (Points{{0.0, 1.0}}));
    ASSERT_EQ(action->nrOfFlowDataRates, 1);
    EXPECT_STREQ(action->flowDataRate[0]->label, "F");
    ASSERT_EQ(action->nrOfPIDDataRates, 1);
    EXPECT_EQ(action->pidDataRate[0]->pid, 7);
    // One OBS_ID takes all the labels up to the next parameter name, here three.
    ASSERT_EQ(action->nrOfObsIds, 3);
    EXPECT_STREQ(action->obsId[2], "O_3");
    EXPECT_EQ(action->hasRepeat, 1);
    EXPECT_EQ(action->repeatCount, 2);
    EXPECT_DOUBLE_EQ(action->separation, 60.0);
    EXPECT_EQ(action->source, IR_SOURCE_TIMELINE);
}

// PROF_ALLOW_NEG_TIME lets the action's own profiles start before it; those of modules, flows
// and PIDs never.
TEST_F(IRActionParametersTest, EarlyProfilesNeedTheSetting)
{
    SetSetting(PROF_ALLOW_NEG_TIME, 1);
    const IRActionDef_t* action = Read("ACT(POWER_PROFILE=-00:00:30 5 00:00:10 7)");
    ASSERT_NE(action, nullptr);
    // This has to come before the next Read, which releases the entry that the action belongs to.
    EXPECT_EQ(IRProfilePoints(action->powerValues, action->nrOfPowerValues), (Points{{-30.0, 5.0}, {10.0, 7.0}}));
    // The setting is still on, so this refusal shows that it does not reach module profiles.
    EXPECT_EQ(Read("ACT(MODULE_POWER=MOD -00:00:30 5)"), nullptr);
    EXPECT_EQ(TakeMessages(),
              (Messages{IRError("Invalid power profile delta time -00:00:30"),
                        IRInfo("First time value should be non-negative"),
                        IRInfo("In parameter MODULE_POWER of action ACT")}));
}

// Describes SEQ and PAR alike except for their run type, so any difference in how repeats are
// handled comes from that.
class IRRepeatActionTest : public IRDescribedEntryTest {
protected:
    void SetUp() override
    {
        IRDescribedEntryTest::SetUp();
        Describe({"Experiment: EXP", "Global_actions: SEQ PAR", "Action: SEQ", "Run_type: SEQUENTIAL", "Action: PAR",
                  "Run_type: PARALLEL"});
        MarkGlobal("EXP", {"SEQ", "PAR"});
    }
};

TEST_F(IRRepeatActionTest, RepetitionsAreExpandedUnlessTheActionRunsThemItself)
{
    // As long as the setting has not been switched on, even the parallel action stays one entry
    // and keeps its repeat.
    Process("+00:01:00 EXP * PAR(REPEAT=3 SEPARATION=00:00:10)");
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 1);
    EXPECT_EQ(IRGetTimelineEntry(0)->actionDef->hasRepeat, 1);
    // Removes the entry of the first part, which would otherwise show up in the summary below.
    IRReleaseLists();
    SetSetting(RESOLVE_REPEAT_SEQS, 1);
    // PAR starts at 120 seconds and is expanded with a step of 10 to 120, 130 and 140. SEQ is
    // sequential and stays a single entry at 180.
    Process("+00:02:00 EXP * PAR(REPEAT=3 SEPARATION=00:00:10)");
    Process("+00:03:00 EXP * SEQ(REPEAT=3 SEPARATION=00:00:10)");
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(IRTimelineSummary(),
              (std::vector<std::string>{"t=120 EXP * PAR", "t=130 EXP * PAR", "t=140 EXP * PAR", "t=180 EXP * SEQ"}));
    for (int32_t i = 0; i < 3; i++) {
        // The expanded entries must lose their repeat, or each of them would stand for three runs
        // again.
        EXPECT_EQ(IRGetTimelineEntry(i)->actionDef->hasRepeat, 0);
    }
    EXPECT_EQ(IRGetTimelineEntry(3)->actionDef->hasRepeat, 1);
}

// An event-based repeated action is repeated in its delta.
TEST_F(IRRepeatActionTest, EventBasedRepetitionsShiftTheDelta)
{
    // Here the variable is set directly and not through SetSetting.
    CRResolveRepeatActions = 1;
    Process("AOS(COUNT=1) EXP * PAR(REPEAT=2 SEPARATION=00:00:10)");
    // Both entries keep the event and its count, and only the delta grows by the separation, from
    // 0 to 10 seconds.
    EXPECT_EQ(IRTimelineSummary(), (std::vector<std::string>{"AOS#1 d=0 EXP * PAR", "AOS#1 d=10 EXP * PAR"}));
}

}  // namespace
