/*
 * Reads keyword lines for an action and checks both the fields they leave in its record and the
 * messages they give. Tests of fields read a whole description with Lines, while tests of faults
 * use MessagesOfActionLine, which starts again from empty records for each line. Both leave their
 * result in the shared experiment records, where Action finds it, so a pointer from Action must
 * not be used after the next restart. Words from a fixed list are kept as number codes, and values
 * with a unit are converted to a base unit before they are stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRKeywordTestSupport.h"
#include "QUORTimeUtils.h"

namespace {

class DRActionKeywordsTest : public DRKeywordTest {
protected:
    // Takes the first experiment without a test, so a description must have been read before.
    // Actions are indexed from 0.
    DRAction_t *Action(int index) { return DRExperiment[0]->action[index]; }

    // The messages of the last line after an experiment and an action.
    std::vector<DRMessage> MessagesOfActionLine(const std::string &line)
    {
        // After the restart Action(0) is the ACT of this call, with nothing left from a line read
        // earlier. This lets a test run a whole table of lines.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        return MessagesOfLast({"Experiment: EXP", "Action: ACT", line});
    }
};

TEST_F(DRActionKeywordsTest, ActionReadsEveryMember)
{
    // All keywords go into one record, so a keyword that wrote to the field of another would show
    // up in the checks below.
    Lines({"Experiment: EXP",
           "Action: SWITCH_ON \"Switch the heater on\"",
           "Action_alias: SW_ON",
           "Action_level: LEVEL2",
           "Action_type: SEQUENCE",
           "Action_subsystem: THERMAL",
           "Action_parameters: LEVEL=2 GAIN[FIXED]",
           "Internal_variables: COUNT=0 FLAG",
           "Computed_parameters: RESULT ADD LEVEL 2.5 MUL SUB GAIN COUNT",
           "Duration: 2 [minutes]",
           "Minimum_duration: 30",
           "Compression: 2.5",
           "Separation: 00:01:00",
           "Action_dataflow: TO EXP2 BUS1",
           "Action_PID: 1200",
           "Power_increase: 1 2 3 [W]",
           "Power_profile: 00:00:00 10 00:00:10 20 [W]",
           "Data_rate_profile: 00:00:00 100 [kbits/sec]",
           "Write_to_Z_record: true",
           "Action_power_check: MANDATORY",
           "Action_data_rate_check: NEVER",
           "Obs_ID: OBS1 OBS2",
           "Action_constraints: C1 C2",
           "Run_type: RELATIVE",
           "Run_start_time: START_PAR",
           "Save_state_at_start: MS HEATER SAVED",
           "Run_actions: 00:00:05 ACT1(X=1) ACT2",
           "Data_rate_increase: 1 2 3 [kbits/sec]",
           "Data_volume: 5 [kbytes]"});
    // Checked before the fields, because a refused value leaves its default and the field checks
    // would then point to the wrong place.
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRAction_t *action = Action(0);
    EXPECT_STREQ(action->label, "SWITCH_ON");
    EXPECT_STREQ(action->description, "Switch the heater on");
    EXPECT_STREQ(action->alias, "SW_ON");
    // LEVEL2 is kept as 1, one below the number in the word.
    EXPECT_EQ(action->level, 1);
    EXPECT_EQ(action->type, 2);
    ASSERT_EQ(action->hasSubsystem, 1);
    EXPECT_STREQ(action->subsystem, "THERMAL");
    ASSERT_EQ(action->nrOfParameters, 2);
    EXPECT_STREQ(action->parameter[0]->value->text, "2");
    // FIXED may stand without a value: GAIN gets only the flag, while LEVEL gets the value text 2.
    EXPECT_EQ(action->parameter[1]->fixed, 1);
    ASSERT_EQ(action->nrOfVariables, 2);
    EXPECT_STREQ(action->variable[1]->name, "FLAG");

    // The list is read in groups of four: result, operator, first operand, second operand. RESULT
    // ADD LEVEL 2.5 is the first group, and MUL SUB GAIN COUNT the second.
    ASSERT_EQ(action->nrOfComputedParams, 2);
    const DRComputedParam_t *first = action->computedParam[0];
    EXPECT_STREQ(first->result, "RESULT");
    EXPECT_EQ(first->resultIsOperator, 0);
    EXPECT_EQ(first->operator_, 0);
    EXPECT_EQ(first->operand1IsNumber, 0);
    EXPECT_EQ(first->operand2IsNumber, 1);
    EXPECT_DOUBLE_EQ(first->operand2Value, 2.5);
    const DRComputedParam_t *second = action->computedParam[1];
    // An operator may stand in place of the result name, here MUL. The codes seen are 0 for ADD, 1
    // for SUB and 2 for MUL, and the flag tells whether the name or the operator code counts.
    EXPECT_EQ(second->resultIsOperator, 1);
    EXPECT_EQ(second->resultOperator, 2);
    EXPECT_EQ(second->operator_, 1);

    // Times are kept in seconds: 2 minutes become 120, a number without unit such as 30 is taken
    // as it is, and 00:01:00 becomes 60.
    EXPECT_DOUBLE_EQ(action->duration, 120.0);
    EXPECT_DOUBLE_EQ(action->minimumDuration, 30.0);
    EXPECT_DOUBLE_EQ(action->compression, 2.5);
    EXPECT_DOUBLE_EQ(action->separation, 60.0);
    EXPECT_EQ(action->dataflowType, 1);
    EXPECT_STREQ(action->dataflowTarget, "EXP2");
    // The bus is optional after the target experiment, so a flag tells whether one was given.
    ASSERT_EQ(action->hasDataBus, 1);
    EXPECT_STREQ(action->dataBus, "BUS1");
    EXPECT_EQ(action->pid, 1200);
    EXPECT_DOUBLE_EQ(action->powerIncrease[2], 3.0);
    // A profile is a list of pairs of time and value, so four items make two entries. The unit at
    // the end of the line applies to the values, not to the times.
    ASSERT_EQ(action->nrOfPowerProfile, 2);
    EXPECT_DOUBLE_EQ(action->powerProfile[1]->deltaTime, 10.0);
    EXPECT_DOUBLE_EQ(action->powerProfile[0]->value, 10.0);
    ASSERT_EQ(action->nrOfDataRateProfile, 1);
    // Data rates use a factor of 1000, so 100 kbits/sec gives 100000. The data volume further down
    // uses 1024, so 5 kbytes gives 5120.
    EXPECT_DOUBLE_EQ(action->dataRateProfile[0]->value, 100000.0);
    EXPECT_EQ(action->writeToZRecord, 1);
    EXPECT_EQ(action->powerCheck, 1);
    EXPECT_EQ(action->dataRateCheck, 3);
    ASSERT_EQ(action->nrOfObsIds, 2);
    EXPECT_STREQ(action->obsId[1], "OBS2");
    ASSERT_EQ(action->nrOfConstraints, 2);
    EXPECT_EQ(action->runType, 2);
    ASSERT_EQ(action->hasRunStartTime, 1);
    EXPECT_STREQ(action->runStartTime, "START_PAR");
    // Code 1 stands for saving at the start. The MS form names a module and then the parameter
    // that takes the state.
    EXPECT_EQ(action->stateOperation, 1);
    EXPECT_STREQ(action->stateModule, "HEATER");
    EXPECT_STREQ(action->stateParameter, "SAVED");

    ASSERT_EQ(action->nrOfRunActions, 2);
    // The time 00:00:05 belongs to ACT1 alone. ACT2 has none of its own, which the flag records,
    // as a time of 0 could also have been written.
    EXPECT_EQ(action->runAction[0]->hasDeltaTime, 1);
    EXPECT_DOUBLE_EQ(action->runAction[0]->deltaTime, 5.0);
    EXPECT_EQ(action->runAction[0]->nrOfParameters, 1);
    EXPECT_STREQ(action->runAction[1]->action, "ACT2");
    EXPECT_EQ(action->runAction[1]->hasDeltaTime, 0);

    // The three numbers of the line form a single entry with three values, not three entries. The
    // value at index 1 is 2 kbits/sec, hence 2000.
    ASSERT_EQ(action->nrOfDataRateIncreases, 1);
    EXPECT_DOUBLE_EQ(action->dataRateIncrease[0]->value[1], 2000.0);
    ASSERT_EQ(action->nrOfDataVolumes, 1);
    EXPECT_DOUBLE_EQ(action->dataVolume[0]->value[0], 5120.0);
}

TEST_F(DRActionKeywordsTest, UpdatesReadConditionsRangesAndEveryType)
{
    // One line may hold several updates, each begun by its type word. A CONDITION applies to the
    // update right after it, so MODE M_ON in front of it has none and MS HEATER WARM carries it.
    Lines({"Experiment: EXP", "Action: ACT",
           "Update_at_start: MODE M_ON CONDITION(P1=1 NOT P2=2) MS HEATER WARM",
           "Update_when_ready: CONDITION(A=1[RANGE_START] B=2[RANGE_END]) SP LEVEL=3 SP LEVEL "
           "SOURCE PID 12 ENABLE MP PAR STATE MSP MOD PAR"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRAction_t *action = Action(0);
    ASSERT_EQ(action->nrOfUpdatesAtStart, 2);
    EXPECT_EQ(action->updateAtStart[0]->hasCondition, 0);
    EXPECT_STREQ(action->updateAtStart[0]->mode, "M_ON");
    const DRUpdate_t *conditional = action->updateAtStart[1];
    ASSERT_EQ(conditional->hasCondition, 1);
    EXPECT_STREQ(conditional->condition->action, "CONDITION");
    // NOT is no parameter of the condition. It marks the one that follows, so there are two
    // entries and only P2 has the mark in callInfo[6].
    ASSERT_EQ(conditional->condition->nrOfParameters, 2);
    EXPECT_STREQ(conditional->condition->parameter[1]->name, "P2");
    EXPECT_EQ(conditional->condition->parameter[0]->callInfo[6], 0);
    EXPECT_EQ(conditional->condition->parameter[1]->callInfo[6], 1);
    EXPECT_STREQ(conditional->module, "HEATER");
    EXPECT_STREQ(conditional->moduleState, "WARM");

    // The five updates are SP LEVEL=3, SP LEVEL SOURCE, PID 12 ENABLE, MP PAR STATE and MSP MOD
    // PAR.
    ASSERT_EQ(action->nrOfUpdatesWhenReady, 5);
    const DRUpdate_t *ranged = action->updateWhenReady[0];
    ASSERT_EQ(ranged->hasCondition, 1);
    for (int i = 0; i < 2; i++) {
        const DRParameterCall_t *bound = ranged->condition->parameter[i];
        // The range mark is 1 for RANGE_START and 2 for RANGE_END. Units are written in the same
        // kind of brackets, so the checks below make sure the range word is not also kept as a
        // unit.
        EXPECT_EQ(bound->callInfo[5], i + 1);
        EXPECT_EQ(bound->value->hasUnit, 0);
        EXPECT_STREQ(bound->value->unit, "");
    }
    // SP has two forms. With a value, as in LEVEL=3, it takes one label; without one, the next
    // label is the parameter to copy from. The flag tells which of the two fields is filled.
    EXPECT_EQ(ranged->valueGiven, 1);
    EXPECT_STREQ(ranged->value.text, "3");
    EXPECT_EQ(action->updateWhenReady[1]->valueGiven, 0);
    EXPECT_STREQ(action->updateWhenReady[1]->sourceParameter, "SOURCE");
    EXPECT_EQ(action->updateWhenReady[2]->pid, 12);
    EXPECT_EQ(action->updateWhenReady[2]->pidState, 1);
    // MP names the parameter first and then the state, while MSP names the module first and then
    // the parameter, so the same position fills different fields.
    EXPECT_STREQ(action->updateWhenReady[3]->parameter, "PAR");
    EXPECT_STREQ(action->updateWhenReady[3]->moduleState, "STATE");
    EXPECT_STREQ(action->updateWhenReady[4]->module, "MOD");
    EXPECT_STREQ(action->updateWhenReady[4]->parameter, "PAR");
}

// An update in error ends the line; the updates read before it stay.
TEST_F(DRActionKeywordsTest, FaultyUpdateKeepsTheEarlierOnes)
{
    EXPECT_EQ(MessagesOfActionLine("Update_at_start: MODE M1 CONDITION(A=1) PID X ENABLE MODE M3"),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid PID number X"}}));
    // Only MODE M1 counts. The condition read for the faulty PID update leaves no entry, and MODE
    // M3 behind it is not reached.
    ASSERT_EQ(Action(0)->nrOfUpdatesAtStart, 1);
    EXPECT_STREQ(Action(0)->updateAtStart[0]->mode, "M1");
}

// Each case: the line after an action and the messages it gives.
TEST_F(DRActionKeywordsTest, FaultyLinesGiveTheirMessages)
{
    // Several cases sit on a limit. Equal profile times are refused just like falling ones, and
    // PID 65536 is one above the highest number allowed. SP without labels asks for 1 or 2, but SP
    // with a bare label asks for 2, since without a value the source is needed. A range left open
    // is reported both when another parameter follows and when it is the last one.
    const struct {
        std::string line;
        // The whole list is compared in order: one error, followed in some cases by an info line
        // that explains the rule.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"Separation: 00:00:00", {{DR_ERROR, "Separation time 00:00:00 shall be a positive value"}}},
        {"Power_profile: 00:00:00 1 00:00:10 2 00:00:10 3",
         {{DR_ERROR, "Invalid power profile delta time 00:00:10"},
          {DR_INFO, "Delta time values should be increasing"}}},
        {"Power_profile: 00:00:00 -1",
         {{DR_ERROR, "Invalid power profile value -1"}, {DR_INFO, "Profile value shall not be negative"}}},
        {"Data_rate_profile: 00:00:05 1 00:00:01 2",
         {{DR_ERROR, "Invalid data rate profile delta time 00:00:01"},
          {DR_INFO, "Delta time values should be increasing"}}},
        {"Data_rate_profile: 00:00:05 -2",
         {{DR_ERROR, "Invalid data rate profile value -2"}, {DR_INFO, "Profile value shall not be negative"}}},
        {"Write_to_Z_record: MAYBE",
         {{DR_ERROR, "Invalid boolean value MAYBE"}, {DR_INFO, "Boolean value should be of: TRUE|FALSE"}}},
        {"Action_dataflow: TO", {{DR_ERROR, "Dataflow SEND needs a target exp"}}},
        {"Action_dataflow: TO EXP2 BUS1 EXTRA", {{DR_ERROR, "Too many identifiers for dataflow SEND"}}},
        {"Action_dataflow: FROM", {{DR_ERROR, "Dataflow RECEIVE needs a source exp"}}},
        {"Action_dataflow: FROM A B C", {{DR_ERROR, "Too many identifiers for dataflow RECEIVE"}}},
        {"Action_dataflow: TO_DS EXP2", {{DR_ERROR, "Flow SEND_DS needs a target exp and DS"}}},
        {"Action_dataflow: FROM_DS EXP2", {{DR_ERROR, "Flow RECEIVE_DS needs a source exp and DS"}}},
        {"Action_dataflow: COMPRESS EXP2", {{DR_ERROR, "Exp not allowed for dataflow COMPRESS"}}},
        {"Action_dataflow: RESET EXP2", {{DR_ERROR, "Exp not allowed for dataflow RESET"}}},
        {"Action_dataflow: COMPRESS_DS", {{DR_ERROR, "Dataflow COMPRESS_DS needs a target exp"}}},
        {"Action_dataflow: COMPRESS_DS EXP2 BUS", {{DR_ERROR, "Data bus not allowed on flow COMPRESS_DS"}}},
        {"Action_dataflow: RESET_DS", {{DR_ERROR, "Dataflow RESET_DS needs a source exp"}}},
        {"Action_dataflow: RESET_DS EXP2 BUS", {{DR_ERROR, "Data bus not allowed on flow RESET_DS"}}},
        {"Action_dataflow: TO_FLOW", {{DR_ERROR, "Dataflow TO_FLOW needs a target flow"}}},
        {"Action_dataflow: TO_FLOW F1 F2", {{DR_ERROR, "Too many identifiers for dataflow TO_FLOW"}}},
        {"Action_dataflow: FROM_FTS EXP2", {{DR_ERROR, "Action dataflow FROM_FTS not allowed"}}},
        {"Update_at_start: CONDITION(NOT NOT A=1) MODE M1",
         {{DR_ERROR, "NOT relation not allowed on NOT label"}}},
        {"Update_at_start: CONDITION(A=1 NOT) MODE M1",
         {{DR_ERROR, "Invalid NOT relation at end of condition"}}},
        {"Update_at_start: CONDITION(A=1[RANGE_START] B=2[RANGE_START]) MODE M1",
         {{DR_ERROR, "Can not define RANGE_START inside range"}}},
        {"Update_at_start: CONDITION(A=1[RANGE_START] B=2) MODE M1",
         {{DR_ERROR, "No RANGE_END found after RANGE_START"}}},
        {"Update_at_start: CONDITION(B=2 A=1[RANGE_START]) MODE M1",
         {{DR_ERROR, "No RANGE_END found after RANGE_START"}}},
        {"Update_at_start: CONDITION(A=1[RANGE_END]) MODE M1",
         {{DR_ERROR, "RANGE_END not allowed outside range"}}},
        {"Update_at_start: CONDITION(NOT A=1[RANGE_START] B=2[RANGE_END]) MODE M1",
         {{DR_ERROR, "NOT relation combined with RANGE invalid"}}},
        {"Update_at_start: MODE M1 CONDITION(A=1)", {{DR_ERROR, "No update type defined after CONDITION"}}},
        {"Update_at_start: MODE", {{DR_ERROR, "Keyword Update_at_start type MODE expects 1 label"}}},
        {"Update_at_start: MODE M1=2", {{DR_ERROR, "No value allowed for item M1"}}},
        {"Update_when_ready: MS HEATER", {{DR_ERROR, "Keyword Update_when_ready type MS expects 2 labels"}}},
        {"Update_when_ready: MP PAR", {{DR_ERROR, "Keyword Update_when_ready type MP expects 2 labels"}}},
        {"Update_when_ready: MSP MOD", {{DR_ERROR, "Keyword Update_when_ready type MSP expects 2 labels"}}},
        {"Update_when_ready: PID 12", {{DR_ERROR, "Keyword Update_when_ready type PID expects 2 values"}}},
        {"Update_when_ready: PID P12 ENABLE", {{DR_ERROR, "Invalid PID number P12"}}},
        {"Update_when_ready: PID 65536 ENABLE",
         {{DR_ERROR, "Invalid PID number 65536"}, {DR_INFO, "PID number must be from 0 to 65535"}}},
        {"Update_when_ready: SP", {{DR_ERROR, "Keyword Update_when_ready type SP expects 1 or 2 labels"}}},
        {"Update_when_ready: SP LEVEL", {{DR_ERROR, "Keyword Update_when_ready type SP expects 2 labels"}}},
        {"Update_when_ready: MODE=3 M1", {{DR_ERROR, "No value allowed for item MODE"}}},
        {"Save_state_at_start: MODE", {{DR_ERROR, "At least 2 values expected for keyword: Save_state_at_start"}}},
        {"Save_state_at_start: MS HEATER",
         {{DR_ERROR, "Wrong values after 'Save_state_at_start: MS ...', expecting module name and state "
                     "parameter label."}}},
        {"Save_state_when_ready: MODE A B",
         {{DR_ERROR, "Too many values after 'Save_state_when_ready: MODE ...', just a state parameter is "
                     "expected."}}},
        {"Save_state_when_ready: PID A B",
         {{DR_ERROR, "Invalid value 'PID' found after 'Save_state_when_ready:', expected MODE or MS."}}},
        {"Load_state_at_start: A B",
         {{DR_ERROR, "Invalid values after keyword: Load_state_at_start , just a state parameter is "
                     "expected."}}},
    };
    for (const auto &testCase : cases) {
        // Puts the line into the failure text, since all cases share one check.
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(MessagesOfActionLine(testCase.line), testCase.messages);
    }
}

// Profile times read to the millisecond: the first may lie 1 ms before the start and each
// later one must follow by at least 1 ms.
TEST_F(DRActionKeywordsTest, ProfileTimesKeepMillisecondSteps)
{
    int inputMillis = 0;
    int outputMillis = 0;
    // The resolution is not part of the records, so the restart in MessagesOfActionLine does not
    // reset it. The old values are read here to be put back at the end, and only the input side is
    // changed to 1 ms.
    QUORGetTimeResolution(&inputMillis, &outputMillis);
    QUORSetTimeResolution(1, outputMillis);
    // In the first case the times -0.001, 0, 0.001 and 10.001 each keep a step of at least 1 ms,
    // so all four stay. A first time of -0.002 is refused and leaves nothing. In the last case 10
    // and 10.001 stay, and the repeated 10.001 is refused.
    const struct {
        std::string line;
        std::vector<DRMessage> messages;
        // Number of pairs kept, including those read before a fault.
        int nrOfValues;
    } cases[] = {
        {"Power_profile: -00:00:00.001 1 00:00:00 2 00:00:00.001 3 00:00:10.001 4", {}, 4},
        {"Power_profile: -00:00:00.002 1",
         {{DR_ERROR, "Invalid power profile delta time -00:00:00.002"},
          {DR_INFO, "First time value should be non-negative"}},
         0},
        {"Data_rate_profile: 00:00:10 1 00:00:10.001 2 00:00:10.001 3",
         {{DR_ERROR, "Invalid data rate profile delta time 00:00:10.001"},
          {DR_INFO, "Delta time values should be increasing"}},
         2},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.line);
        EXPECT_EQ(MessagesOfActionLine(testCase.line), testCase.messages);
        // Each line fills just one of the two profiles, so the sum gives its count whichever
        // keyword was used.
        EXPECT_EQ(Action(0)->nrOfPowerProfile + Action(0)->nrOfDataRateProfile, testCase.nrOfValues);
    }
    ASSERT_EQ(MessagesOfActionLine("Power_profile: -00:00:00.001 1 00:00:00.001 2"),
              std::vector<DRMessage>{});
    // The accepted negative time is stored as it is and not raised to 0.
    EXPECT_DOUBLE_EQ(Action(0)->powerProfile[0]->deltaTime, -0.001);
    QUORSetTimeResolution(inputMillis, outputMillis);
}

TEST_F(DRActionKeywordsTest, RefusedValuesLeaveTheirDefaults)
{
    // Faulty lines follow each other under one action, and the valid last line shows that reading
    // goes on after them.
    Lines({"Experiment: EXP", "Action: ACT", "Separation: 00:00:00",
           "Power_profile: 00:00:00 1 00:00:10 2 00:00:09 3", "Action_dataflow: TO A B C",
           "Update_when_ready: SP A=1 PID 7 ENABLE MODE", "Load_state_when_ready: SAVED"});
    const DRAction_t *action = Action(0);
    EXPECT_DOUBLE_EQ(action->separation, 0.0);
    // A list keeps what came before its fault: the pairs at 0 and 10 seconds stay, and the one
    // that goes back to 9 is dropped.
    EXPECT_EQ(action->nrOfPowerProfile, 2);
    // A dataflow is refused as a whole. With one label too many, neither the type nor the target
    // is set, although TO A B would have been complete.
    EXPECT_EQ(action->dataflowType, 0);
    EXPECT_EQ(action->dataflowTarget, nullptr);
    // SP A=1 and PID 7 ENABLE stay, while the MODE at the end lacks its label and adds nothing.
    EXPECT_EQ(action->nrOfUpdatesWhenReady, 2);
    // Code 4 stands for loading when ready, which names only the parameter that holds the state.
    EXPECT_EQ(action->stateOperation, 4);
    EXPECT_STREQ(action->stateParameter, "SAVED");
}

TEST_F(DRActionKeywordsTest, SecondDataflowReplacesTheFirst)
{
    // The Link_section line names ACT again, and the dataflow after it goes into the same action
    // record, not into a new one.
    Lines({"Experiment: EXP", "Action: ACT", "Action_dataflow: TO_DS EXP2 STORE BUS",
           "Link_section: ACTION ACT", "Action_dataflow: TO_FLOW FLOW1"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRAction_t *action = Action(0);
    // TO_FLOW, code 11, fills only the flow. The target EXP2, the store STORE and the bus BUS of
    // the first dataflow must be cleared, or the record would mix parts of two dataflows.
    EXPECT_EQ(action->dataflowType, 11);
    EXPECT_STREQ(action->dataflowFlow, "FLOW1");
    EXPECT_EQ(action->dataflowTarget, nullptr);
    EXPECT_EQ(action->dataflowStore, nullptr);
    EXPECT_EQ(action->hasDataBus, 0);
}

}  // namespace
