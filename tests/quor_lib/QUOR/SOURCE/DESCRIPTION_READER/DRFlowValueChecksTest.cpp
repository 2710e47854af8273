/*
 * Runs the flow value checks on lists of a module state, a mode and an action, and also tests the
 * search for negative data rates and the list of virtual channel commands. Flow tests rebuild one
 * small description with Redescribe, change a record where a case needs it, run the check and
 * compare the messages it leaves. DRCheckFlowValueList can merge entries and lower the count, so a
 * list that was checked is no longer the one described. A new description comes before each new
 * set of mode lines for that reason.
 */
#include "DRFlowValueChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRVirtualChannelCommands.h"

namespace {

// Builds the description the flow tests share. The parameters each serve a purpose: RATE fits a
// data rate, NAME is a string, PLAIN is not a state parameter, WATTS has the wrong unit and LABEL
// has a text type. The module state gets five data-rate lines for the merge test.
std::vector<std::string> DRFlowDescription(const std::vector<std::string> &modeLines)
{
    std::vector<std::string> lines = {
        "Experiment: EXP", "Dataflow: TO SSMM", "Local_memory: 10 [Mbytes]", "PID: 12 ENABLE 3",
        "Dataflow_definition: FLOCAL TO_LOCAL", "Dataflow_definition: F1 TO_DS DS1", "Parameter: RATE",
        "State_parameter: YES", "Raw_type: REAL", "Unit: bits/sec", "Default_value: 0", "Parameter: NAME",
        "State_parameter: YES", "Raw_type: STRING", "Default_value: \"A\"", "Parameter: PLAIN", "Raw_type: REAL",
        "Parameter: WATTS", "State_parameter: YES", "Raw_type: REAL", "Unit: W", "Default_value: 0",
        "Parameter: LABEL", "State_parameter: YES", "Eng_type: TEXT", "Default_value: A", "Module: CAM",
        "Module_state: ON", "MS_data_rate: 1", "MS_data_rate: 2 TO_LOCAL", "MS_data_rate_parameter: RATE",
        "MS_aux_data_rate: 3", "MS_data_rate_parameter: RATE TO_LOCAL", "Action: SNAP", "Data_volume: 5",
        "Mode: SCIENCE"};
    // The mode lines must follow directly on Mode: SCIENCE, the last fixed line, to end up in that
    // mode. Experiment SSMM comes after them, because it opens a new experiment.
    lines.insert(lines.end(), modeLines.begin(), modeLines.end());
    lines.insert(lines.end(), {"Experiment: SSMM", "Data_store: EXP 10 [Mbytes] 0 [bytes] 16 3"});
    return lines;
}

class DRFlowValueChecksTest : public DRCheckTest {
protected:
    // Replaces the whole description, so records fetched before the call must be looked up again.
    void Redescribe(const std::vector<std::string> &modeLines)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        Describe(DRFlowDescription(modeLines));
    }

    // Checks the nominal rates of mode SCIENCE and hands back the messages. The count is passed by
    // address because merging can lower it. Module, module state and action are null, as the list
    // belongs to a mode.
    std::vector<DRMessage> CheckNominal()
    {
        DRMode_t *mode = DRGetModeL("EXP", "SCIENCE");
        DRCheckFlowValueList(&mode->nrOfNominalDataRates, mode->nominalDataRate, DR_FLOW_LIST_MODE_NOMINAL,
                             DRGetExperimentL("EXP"), nullptr, nullptr, nullptr, "EXP", "SCIENCE", "");
        return TakeMessages();
    }
};

TEST_F(DRFlowValueChecksTest, EntriesOfOneFlowMergeAndTheOthersCloseUpInOrder)
{
    Redescribe({});
    DRModule_t *module = DRGetModuleL("EXP", "CAM");
    DRModuleState_t *state = module->moduleState[0];
    DRCheckFlowValueList(&state->nrOfDataRates, state->dataRate, DR_FLOW_LIST_MODULE_STATE, DRGetExperimentL("EXP"),
                         module, state, nullptr, "EXP", "CAM", "ON");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
    // Five entries become three. Value 1 and parameter RATE share the default flow and merge into
    // entry 0, value 2 and RATE TO_LOCAL merge into entry 1, and the auxiliary rate moves up to
    // entry 2.
    ASSERT_EQ(state->nrOfDataRates, 3);
    const DRFlowValue_t *merged = state->dataRate[0];
    EXPECT_EQ(merged->flowType, DR_DATAFLOW_DEFAULT);
    EXPECT_EQ(merged->isValue, 1);
    EXPECT_EQ(merged->value[0], 1.0);
    EXPECT_EQ(merged->isParameter, 1);
    EXPECT_STREQ(merged->parameter, "RATE");
    EXPECT_EQ(state->dataRate[1]->flowType, DR_DATAFLOW_TO_LOCAL);
    EXPECT_EQ(state->dataRate[1]->value[0], 2.0);
    EXPECT_EQ(state->dataRate[1]->isParameter, 1);
    EXPECT_EQ(state->dataRate[2]->flowType, DR_DATAFLOW_AUXILIARY);

    // Two values of one flow stay apart after the Error.
    Redescribe({"Nominal_data_rate: 1 TO_PID 12", "Nominal_data_rate: 2 TO_PID 12", "Nominal_data_rate: 3 TO_PID 12",
                "Data_rate_parameter: RATE TO_FLOW F1", "Data_rate_parameter: RATE TO_FLOW f1"});
    // The first entry of a flow is accepted and each later one is reported, so three values for
    // PID 12 give two errors. F1 and f1 count as the same flow. The two lines naming the list and
    // the mode come once, after the last error.
    EXPECT_EQ(CheckNominal(), (std::vector<DRMessage>{{DR_ERROR, "Redefinition of values for dataflow TO_PID"},
                                                      {DR_INFO, "For flow with PID number 12"},
                                                      {DR_ERROR, "Redefinition of values for dataflow TO_PID"},
                                                      {DR_INFO, "For flow with PID number 12"},
                                                      {DR_ERROR, "Redefinition of parameters for dataflow TO_FLOW"},
                                                      {DR_INFO, "For flow with flow name f1"},
                                                      {DR_INFO, "In mode nominal data rate values"},
                                                      {DR_INFO, "In mode SCIENCE in exp EXP"}}));
    EXPECT_EQ(DRGetModeL("EXP", "SCIENCE")->nrOfNominalDataRates, 5);
}

// Takes one mode line at a time through the rules for its flow type, its target and its parameter.
TEST_F(DRFlowValueChecksTest, EachFlowIsCheckedForItsKind)
{
    // Negative values pass on the default flow but not on TO_LOCAL, TO_PID or LOCAL_TO_FLOW, and
    // one negative among three is enough, as in 1 -2 0. A line can break two rules: -5 on FLOCAL
    // is reported for the wrong kind of definition and for its sign. PID 12 is declared in the
    // description and 13 is not.
    const struct {
        std::vector<std::string> modeLines;
        std::vector<DRMessage> messages;  // without the list context
    } cases[] = {
        {{"Nominal_data_rate: -5"}, {}},
        {{"Nominal_data_rate: -5 TO_LOCAL"},
         {{DR_ERROR, "Negative values not allowed on dataflow TO_LOCAL"}}},
        {{"Equivalent_data_rate: 1 -2 0 TO_PID 12"},
         {{DR_ERROR, "Negative values not allowed on dataflow TO_PID"}, {DR_INFO, "For flow with PID number 12"}}},
        {{"Nominal_data_rate: 5 TO_FLOW NOPE"}, {{DR_ERROR, "Dataflow definition NOPE for TO_FLOW not found"}}},
        {{"Nominal_data_rate: -5 LOCAL_TO_FLOW FLOCAL"},
         {{DR_ERROR, "Inconsistent TO_LOCAL dataflow FLOCAL for LOCAL_TO_FLOW"},
          {DR_ERROR, "Negative values not allowed on dataflow LOCAL_TO_FLOW"},
          {DR_INFO, "For flow with flow name FLOCAL"}}},
        {{"Nominal_data_rate: 5 TO_PID 12"}, {}},
        {{"Nominal_data_rate: 5 TO_PID 13"},
         {{DR_ERROR, "Invalid routing of PID 13"},
          {DR_INFO, "PID definition not found in experiment EXP"},
          {DR_INFO, "In dataflow TO_PID with PID number 13"}}},
        {{"Data_rate_parameter: PLAIN"},
         {{DR_ERROR, "Flow value par PLAIN shall be a state param"}, {DR_INFO, "In dataflow DEFAULT"}}},
        {{"Data_rate_parameter: NAME TO_FLOW F1"},
         {{DR_ERROR, "Flow value par NAME has invalid raw type STRING"},
          {DR_INFO, "In dataflow TO_FLOW with flow name F1"}}},
        {{"Data_rate_parameter: LABEL TO_PID 12"},
         {{DR_ERROR, "Flow value par LABEL has invalid eng type TEXT"}, {DR_INFO, "In dataflow TO_PID with PID number 12"}}},
        {{"Data_rate_parameter: WATTS"},
         {{DR_ERROR, "Flow value par WATTS has an incompatible unit"},
          {DR_INFO, "Found unit W expected unit bits/sec"},
          {DR_INFO, "In dataflow DEFAULT"}}},
        {{"Data_rate_parameter: NONE"}, {{DR_ERROR, "Invalid flow value parameter NONE"}, {DR_INFO, "In dataflow DEFAULT"}}},
    };
    for (const auto &c : cases) {
        Redescribe(c.modeLines);
        std::vector<DRMessage> expected = c.messages;
        // The context lines are expected only after an error, so an accepted case must leave no
        // messages at all.
        if (!expected.empty()) {
            expected.push_back({DR_INFO, "In mode nominal data rate values"});
            expected.push_back({DR_INFO, "In mode SCIENCE in exp EXP"});
        }
        // rfind with position 0 tests whether the line starts with Equivalent. Those rates are in
        // a separate list that CheckNominal does not look at.
        if (c.modeLines[0].rfind("Equivalent", 0) == 0) {
            DRMode_t *mode = DRGetModeL("EXP", "SCIENCE");
            DRCheckFlowValueList(&mode->nrOfEquivalentDataRates, mode->equivalentDataRate, DR_FLOW_LIST_MODE_EQUIVALENT,
                                 DRGetExperimentL("EXP"), nullptr, nullptr, nullptr, "EXP", "SCIENCE", "");
            if (!expected.empty()) {
                // Only the name of the list differs for equivalent rates. It is the last but one
                // message, and the line with the mode stays the same.
                expected[expected.size() - 2] = {DR_INFO, "In mode equivalent data rate values"};
            }
            EXPECT_EQ(TakeMessages(), expected) << c.modeLines[0];
        } else {
            EXPECT_EQ(CheckNominal(), expected) << c.modeLines[0];
        }
    }
}

TEST_F(DRFlowValueChecksTest, LocalFlowsNeedLocalMemoryAndVolumesAreInBytes)
{
    Redescribe({"Nominal_data_rate: 5 LOCAL_TO_PID 12"});
    // The description gives EXP 10 Mbytes of local memory. Setting it to 0 here makes the memory
    // rule the only one that this otherwise valid flow breaks.
    DRGetExperimentL("EXP")->localMemory = 0.0;
    EXPECT_EQ(CheckNominal(), (std::vector<DRMessage>{{DR_ERROR, "Dataflow LOCAL_TO_PID requires local memory"},
                                                      {DR_INFO, "For flow with PID number 12"},
                                                      {DR_INFO, "In mode nominal data rate values"},
                                                      {DR_INFO, "In mode SCIENCE in exp EXP"}}));

    DRAction_t *action = DRGetActionL("EXP", "SNAP");
    DRFlowValue_t *volume = action->dataVolume[0];
    // The parameter is written straight into the record. RATE passes as a data rate because its
    // unit is bits/sec, but a data volume expects bytes, so the same parameter now fails.
    volume->isParameter = 1;
    snprintf(volume->parameter, sizeof(volume->parameter), "%s", "RATE");
    DRCheckFlowValueList(&action->nrOfDataVolumes, action->dataVolume, DR_FLOW_LIST_ACTION_VOLUME,
                         DRGetExperimentL("EXP"), nullptr, nullptr, action, "EXP", "SNAP", "");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Flow value par RATE has an incompatible unit"},
                                                      {DR_INFO, "Found unit bits/sec expected unit bytes"},
                                                      {DR_INFO, "In dataflow DEFAULT"},
                                                      {DR_INFO, "In action data volume values"},
                                                      {DR_INFO, "In action SNAP in exp EXP"}}));
}

// The steps build on each other: first an action gets a negative value, then it is taken out of
// the experiment's scope, then a module state gets one.
TEST_F(DRFlowValueChecksTest, NegativeDataRatesByScope)
{
    Redescribe({"Nominal_data_rate: 1"});
    DRExperiment_t *experiment = DRGetExperimentL("EXP");
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_EXPERIMENT, ""), 0);
    // Only the third of the three values is negative, and that is enough.
    DRGetActionL("EXP", "SNAP")->dataVolume[0]->value[2] = -1.0;
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_ACTION, "SNAP"), 1);
    // A negative value in an action does not count for a module, though it does for the whole
    // experiment.
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_MODULE, "CAM"), 0);
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_EXPERIMENT, ""), 1);
    // An action with a data flow of its own does not count for the experiment.
    DRGetActionL("EXP", "SNAP")->dataflowType = 1;
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_EXPERIMENT, ""), 0);
    DRGetModuleL("EXP", "CAM")->moduleState[0]->dataRate[0]->value[1] = -1.0;
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_MODULE, "CAM"), 1);
    // The action is still left out at this point, so the result 1 comes from the module state.
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_EXPERIMENT, ""), 1);
    // A module name that does not exist gives 0, not an error value.
    EXPECT_EQ(DRHasNegativeDatarate(experiment, DR_NEGATIVE_IN_MODULE, "NONE"), 0);
}

// Covers appending, freeing and starting again. The list and its count are global, so the test
// ends with a free that leaves them empty.
TEST_F(DRFlowValueChecksTest, VirtualChannelCommandsAreAppendedCleared)
{
    // Entry i exists only after the call in the same pass. The list is read through the global
    // pointer each time, which stays right even if growing the list moves it.
    for (int i = 0; i < 20; i++) {
        DRCreateNewVirtualChannelCommand();
        DRVirtualChannelCommandList[i].hasPriority = 1;
    }
    EXPECT_EQ(DRNrOfVirtualChannelCommands, 20);
    EXPECT_EQ(DRVirtualChannelCommandList[19].hasPriority, 1);
    DRFreeVirtualChannelCommands();
    EXPECT_EQ(DRNrOfVirtualChannelCommands, 0);
    EXPECT_EQ(DRVirtualChannelCommandList, nullptr);
    DRCreateNewVirtualChannelCommand();
    // Entry 0 had its priority set before the free. A 0 here shows that a new entry does not take
    // over old contents.
    EXPECT_EQ(DRVirtualChannelCommandList[0].hasPriority, 0);
    EXPECT_EQ(DRVirtualChannelCommandList[0].hasDataVolume, 0);
    DRFreeVirtualChannelCommands();
}

}  // namespace
