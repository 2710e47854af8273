#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IRDescriptionTestSupport.h"
#include "IRKeywordProcessing.h"

namespace {

using Messages = std::vector<IRMessage>;

struct IRLineCase {
    const char* line;
    Messages messages;
};

class IRInitialStateKeywordsTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        Describe({"Experiment: EXP", "Local_memory: 8 [Mbytes]", "PID: 1200 ENABLE 1", "Module: CAM",
                  "Module_state: OFF", "Module_state: ON", "Mode: OFF", "Mode: SCIENCE", "Parameter: LEVEL",
                  "State_parameter: YES", "Raw_type: UINT", "Parameter: RATE", "State_parameter: YES",
                  "Raw_type: UINT", "Action: PING", "Experiment: SSMM",
                  "Data_store: DS_CAM 1024 [Mbytes] 4096 [bytes] 2 1", "Experiment: BARE"});
        OpenFile(IR_FILE_ITL);
    }

    // Processes the lines in order; each must give its messages.
    static void ProcessCases(const std::vector<IRLineCase>& cases)
    {
        for (const IRLineCase& c : cases) {
            SCOPED_TRACE(c.line);
            Process(c.line);
            EXPECT_EQ(TakeMessages(), c.messages);
        }
    }
};

TEST_F(IRInitialStateKeywordsTest, ModesAndModuleStatesKeepTheFirstValue)
{
    ProcessCases({
        {"Init_mode: EXP OFF", {}},
        {"Init_mode: EXP OFF", {IRWarning("Redundant initial mode OFF for exp EXP")}},
        {"Init_mode: exp SCIENCE",
         {IRError("Redefinition of initial mode for exp exp"), IRInfo("Mode SCIENCE incompatible with previous mode OFF")}},
        {"Init_mode: EXP STANDBY", {IRError("Undefined mode STANDBY for experiment EXP")}},
        {"Init_MS: EXP CAM ON", {}},
        {"Init_MS: EXP CAM ON", {IRWarning("Redundant initial module state ON"), IRInfo("for experiment EXP module CAM")}},
        {"Init_MS: EXP CAM OFF",
         {IRError("Redefinition of initial module state"), IRInfo("for experiment EXP module CAM"),
          IRInfo("State OFF incompatible with previous state ON")}},
        {"Init_MS: EXP CAM HOT", {IRError("Undefined module state HOT"), IRInfo("In experiment EXP module CAM")}},
    });
    ASSERT_EQ(IRGetNrOfInitModes(), 1);
    EXPECT_STREQ(IRGetInitMode(0)->mode, "OFF");
    ASSERT_EQ(IRGetNrOfInitMSs(), 1);
    EXPECT_STREQ(IRGetInitMS(0)->moduleState, "ON");
}

TEST_F(IRInitialStateKeywordsTest, StateParametersAreCheckedValues)
{
    ProcessCases({
        {"Init_SP: EXP LEVEL=4", {}},
        {"Init_SP: EXP level=5 CAM", {IRWarning("Redundant initial state parameter level for exp EXP")}},
        {"Init_SP: EXP RATE=X", {IRError("Invalid UINT value X for parameter RATE"), IRInfo("In experiment EXP")}},
        {"Init_SP: EXP GAIN=1", {IRError("Undefined state parameter GAIN")}},
    });
    ASSERT_EQ(IRGetNrOfInitSP(), 1);
    const IRInitSP_t* record = IRGetInitSP(0);
    EXPECT_STREQ(record->stateParam, "LEVEL");
    EXPECT_STREQ(record->value->name, "LEVEL");
    EXPECT_EQ(record->value->value->unsignedValue, 4u);
}

TEST_F(IRInitialStateKeywordsTest, MemoriesDataStoresAndPowerModel)
{
    ProcessCases({
        {"Init_memory: EXP 2048 [kbytes]", {}},
        {"Init_memory: EXP 3 1", {IRError("Redefinition of initial memory state"), IRInfo("for mass memory experiment EXP")}},
        {"Init_memory: EXP 10", {IRError("Local memory value 10 exceeds maximum")}},
        {"Init_memory: SSMM 0",
         {IRError("Initialisation of memory not allowed"), IRInfo("Experiment SSMM has data stores defined")}},
        {"Init_data_store: SSMM DS_CAM 100", {}},
        {"Init_data_store: SSMM ds_cam 10 2",
         {IRError("Redefinition of initial memory state"), IRInfo("for data store ds_cam in mass memory SSMM")}},
        {"Init_ds_priority: SSMM DS_CAM",
         {IRError("Missing integer item in dataset"), IRInfo("Keyword Init_ds_priority expects the following data items:"),
          IRInfo("identifier | identifier | [integer]")}},
        {"Init_ds_priority: SSMM DS_CAM 2", {}},
        {"Init_ds_priority: SSMM DS_CAM 3",
         {IRError("Redefinition of initial memory priority"), IRInfo("for data store DS_CAM in mass memory SSMM")}},
        {"Init_FTS_datavolume: 9 -5", {IRError("No FTS found for data store id 9")}},
        {"Init_FTS_datavolume: 1 5", {}},
        {"Init_FTS_datavolume: 1 6", {IRError("Redefinition of initial FTS data volume"), IRInfo("for data store id 1")}},
        {"Init_PM: VOLTAGE 1",
         {IRError("Invalid power model initial parameter"), IRInfo("for power model initial param VOLTAGE")}},
        {"Init_PM: BATTERY_DOD 120",
         {IRError("Wrong value in power model initial parameter"),
          IRInfo("for power model initial param BATTERY_DOD, value: 120, expected: 0..100")}},
        {"Init_PM: BATTERY_DOD 50", {}},
        {"Init_PM: battery_dod 60",
         {IRError("Redefinition of power model initial parameter"), IRInfo("for power model initial param battery_dod")}},
    });
    ASSERT_EQ(IRGetNrOfInitMemories(), 1);
    EXPECT_DOUBLE_EQ(IRGetInitMemory(0)->memoryValue, 2.0);
    EXPECT_DOUBLE_EQ(IRGetInitMemory(0)->accumulatedValue, 0.0);
    ASSERT_EQ(IRGetNrOfInitDataStores(), 1);
    EXPECT_DOUBLE_EQ(IRGetInitDataStore(0)->memoryValue, 100.0);
    ASSERT_EQ(IRGetNrOfInitDSpriorities(), 1);
    EXPECT_EQ(IRGetInitDSpriority(0)->priority, 2);
    ASSERT_EQ(IRGetNrOfInitFTSdatavolumes(), 1);
    EXPECT_DOUBLE_EQ(IRGetInitFTSdatavolume(0)->volume, 5.0);
    ASSERT_NE(IRGetInitPowerModelParamByParamId(1), nullptr);
    EXPECT_DOUBLE_EQ(IRGetInitPowerModelParamByParamId(1)->value, 50.0);
}

TEST_F(IRInitialStateKeywordsTest, PacketIdentifiersAndRoutings)
{
    ProcessCases({
        {"Init_exp_pid: EXP 1200", {}},
        {"Init_exp_pid: EXP 1200", {IRError("Redefinition of initial memory state"), IRInfo("for experiment PID dataflow EXP")}},
        {"Init_module_pid: EXP CAM 1200", {}},
        {"Init_module_pid: EXP CAM 1200", {IRError("Redefinition of initial memory state"), IRInfo("for module PID dataflow CAM")}},
        {"Init_module_pid: EXP LENS 1200", {IRError("Undefined module LENS for experiment EXP")}},
        {"Init_action_pid: EXP PING 1200", {}},
        {"Init_action_pid: EXP PING 1200", {IRError("Redefinition of initial memory state"), IRInfo("for action PID dataflow PING")}},
        {"Init_pid_routing: EXP 1200 ENABLE 3", {}},
        {"Init_pid_routing: EXP 1200 DISABLE 3", {IRError("Redefinition of initial pid routing"), IRInfo("for PID routing 1200")}},
        {"Init_pid_routing: EXP 1200 ON 3", {IRError("Invalid pid state in routing"), IRInfo("for PID routing 1200")}},
        {"Init_pid_routing: EXP 1200 ENABLE X", {IRError("Data store X out of range")}},
        {"Init_pid_routing: EXP 1300 ENABLE 1",
         {IRError("Invalid PID number 1300"), IRInfo("PID definition not found in experiment EXP")}},
    });
    EXPECT_EQ(IRGetNrOfInitExpPID(), 1);
    EXPECT_EQ(IRGetNrOfInitModulePID(), 1);
    EXPECT_STREQ(IRGetInitModulePID(0)->module, "CAM");
    ASSERT_EQ(IRGetNrOfInitActionPID(), 1);
    EXPECT_STREQ(IRGetInitActionPID(0)->module, "PING");
    ASSERT_EQ(IRGetNrOfInitPIDrouting(), 1);
    EXPECT_EQ(IRGetInitPIDrouting(0)->state, 1);
    EXPECT_EQ(IRGetInitPIDrouting(0)->dataStore, 3);
}

TEST_F(IRInitialStateKeywordsTest, UndescribedAndExcludedExperiments)
{
    IRSetCrossChecking(0);
    ProcessCases({{"Init_mode: NONE ANY", {}}});
    IRSetCrossChecking(1);
    ASSERT_EQ(CRGetInclExclExps("-EXP"), 1);
    ProcessCases({{"Init_mode: EXP OFF", {}}, {"Init_mode: NONE ANY", {IRError("Undefined experiment NONE")}}});
    ASSERT_EQ(IRGetNrOfInitModes(), 1);
    EXPECT_STREQ(IRGetInitMode(0)->experiment, "NONE");
}

TEST_F(IRInitialStateKeywordsTest, PointingFilesTakeNoFirstInitialStates)
{
    IRFileLevel_t* level = OpenFile(IR_FILE_PTR);
    ProcessCases({{"Init_exp_pid: EXP 1200", {}},
                  {"Init_mode: EXP OFF", {IRError("Keyword Init_mode not allowed in PTR file")}},
                  {"Init_exp_pid: EXP 1200", {}}});
    EXPECT_EQ(level->inError, 1);
    EXPECT_EQ(IRGetNrOfInitModes(), 0);
    EXPECT_EQ(IRGetNrOfInitExpPID(), 1);
}

}  // namespace
