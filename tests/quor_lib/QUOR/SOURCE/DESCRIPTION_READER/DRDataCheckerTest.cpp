/*
 * Runs the consistency check on variations of one small camera description and compares all
 * messages it gives. A table holds the single faults, each made by a few added lines; other tests
 * cover timings that pass, the trace carried by messages, and the settings that decide which
 * actions are global and whether their labels are compared. The checks also write results into the
 * records, such as data flow types, memory sums and global marks, which the tests look up
 * afterwards. Settings are global too: the fixture sets them up again around each test, but within
 * a test they stay as last set.
 */
#include "DRDataChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"

namespace {

class DRDataCheckerTest : public DRConsistencyTest {};

TEST_F(DRDataCheckerTest, ConsistentDescriptionGivesNoMessage)
{
    EXPECT_EQ(Check(DRDescriptionCase{}), std::vector<DRMessage>{});
    // The camera's data flow to SSMM gives that experiment type 6, and its single store of 100
    // Mbytes makes the sum 100.0.
    EXPECT_EQ(DRGetExperimentL("SSMM")->dataflowType, 6);
    EXPECT_EQ(DRGetExperimentL("SSMM")->localMemory, 100.0);

    // The stores of a mass memory checked before the experiment whose data flow makes it one
    // are still summed: the data handling records are checked after every experiment.
    EXPECT_EQ(CheckLines({"Experiment: AMM", "Data_store: ZCAM 30 [Mbytes] 0 [bytes]", "Experiment: ZCAM",
                          "Dataflow: TO AMM"}),
              std::vector<DRMessage>{});
    // AMM is read first and has no data flow of its own; the line TO AMM in ZCAM gives it type 6,
    // and its store gives the 30.0.
    EXPECT_EQ(DRGetExperimentL("AMM")->dataflowType, 6);
    EXPECT_EQ(DRGetExperimentL("AMM")->localMemory, 30.0);
}

// Each case adds a few lines to the consistent description and gives one finding.
TEST_F(DRDataCheckerTest, OneFaultPerCase)
{
    const struct {
        const char *name;
        // The braces fill camera, more and top in that order, not in the order of the resulting
        // lines. A data bus therefore stands in the third list, which is placed before the
        // experiments, and a further experiment in the second, after the mass memory.
        DRDescriptionCase extra;
        // The full list in order. Many findings end with the action, parameter or experiment
        // concerned, so a change in that context fails the case as well as a change in the error.
        std::vector<DRMessage> messages;
    } cases[] = {
        {"bus limit below its warning level",
         {{}, {}, {"Data_bus: B1", "Data_bus_rate_warning: 10 [bits/sec]", "Data_bus_rate_limit: 5 [bits/sec]"}},
         {Error("Bus rate limit 5 below warning level 10"), Info("In data bus B1")}},
        {"negative bus warning level",
         {{}, {}, {"Data_bus: B1", "Data_bus_rate_warning: -1 [bits/sec]"}},
         {Error("Invalid data bus rate warning level -1"), Info("In data bus B1")}},
        {"reserved experiment name",
         {{}, {"Experiment: hk"}},
         {Error("Experiment hk matching a reserved name")}},
        {"command parameter of 9 characters",
         {{"Parameter: CMD_PARAM", "Raw_type: UINT", "Action: SET_MORE", "Action_type: COMMAND",
           "Action_parameters: CMD_PARAM"}},
         {Error("Invalid global parameter CMD_PARAM in exp CAMERA"), Info("Global identifiers have limited length")}},
        {"global parameter with a long unit",
         {{"Parameter: LEVEL", "Raw_type: REAL", "Unit: Watts", "Action: SET_LVL", "Action_type: COMMAND",
           "Action_parameters: LEVEL"}},
         {Error("Invalid global unit Watts"), Info("In parameter LEVEL in exp CAMERA"),
          Info("Global identifiers have limited length")}},
        {"command of 9 characters",
         {{"Action: SET_LENGTH", "Action_type: COMMAND"}},
         {Error("Invalid global action SET_LENGTH in exp CAMERA"), Info("Global identifiers have limited length")}},
        {"parallel runs going back in time",
         {{"Action: QUICK", "Action: PAR", "Run_type: PARALLEL", "Run_actions: 00:00:10 QUICK 00:00:05 QUICK"}},
         {Error("Delta time 00:00:05 before previous time 00:00:10"), Info("In run action QUICK"), InAction("PAR")}},
        {"unknown global constraint",
         {{"Global_constraints: NOPE"}},
         {Error("Unknown constraint NOPE"), Info("Referenced by exp CAMERA global constraint")}},
        {"unknown dataflow state parameter",
         {{"Param_dataflow: NOPE"}},
         {Error("Cannot find dataflow state parameter: NOPE for experiment: CAMERA")}},
        {"sub-system named as its experiment",
         {{"Action: QUICK", "Action_subsystem: CAMERA"}},
         {Error("Sub-system CAMERA same as parent experiment"), InAction("QUICK")}},
        {"power profile on an internal action",
         {{"Action: QUICK", "Action_type: INTERNAL", "Power_profile: 00:00:00 2 [W]"}},
         {Error("Power profile not allowed on action QUICK"), Info("Profiles only allowed on global actions,"),
          Info("or on actions of type BLOCK or SEQUENCE"), Info("In action of experiment CAMERA")}},
        {"observation identifier on an internal action",
         {{"Action: QUICK", "Action_type: INTERNAL", "Obs_ID: OBS_1"}},
         {Error("Observation ID not allowed on action QUICK"), Info("Observation IDs only allowed on actions"),
          Info("of type BLOCK, SEQUENCE or COMMAND"), Info("In action of experiment CAMERA")}},
        {"run start time parameter with a power unit",
         {{"Parameter: START", "Raw_type: REAL", "Unit: Watts", "Action: TIMED", "Action_parameters: START=1",
           "Run_start_time: START"}},
         {Error("Invalid run start time parameter START"), Info("Parameter has invalid unit Watts"),
          InAction("TIMED")}},
        {"run start time parameter of type ENUM",
         {{"Parameter: START", "Raw_type: ENUM", "Action: TIMED", "Action_parameters: START=1",
           "Run_start_time: START"}},
         {Error("Invalid run start time parameter START"), Info("Parameter has invalid raw type ENUM"),
          Info("Raw type must be UINT|INT|REAL|DATE|TIME"), InAction("TIMED")}},
        {"factor parameter that is not REAL",
         {{"Exp_power_factor_param: FACTOR", "Parameter: FACTOR", "State_parameter: YES", "Raw_type: UINT",
           "Default_value: 1"}},
         {Error("Power factor state parameter FACTOR, should have Eng_type: REAL. For experiment: CAMERA")}},
    };
    for (const auto &testCase : cases) {
        // Every case is checked in a newly built description, and EXPECT lets the loop go on, so
        // one run shows all failing cases by name.
        EXPECT_EQ(Check(testCase.extra), testCase.messages) << testCase.name;
    }
}

// The counterpart of the timing faults above. The same times, 10 and then 5 seconds, are refused
// in a PARALLEL run but pass here in a SEQUENTIAL one. START has no unit and LATER is in minutes;
// both are accepted, whereas Watts is not.
TEST_F(DRDataCheckerTest, RunTimingAndStartTimeThatPass)
{
    // Sequential runs only need times that are not negative; a REAL start time without unit,
    // or in seconds, is a time.
    EXPECT_EQ(Check(DRDescriptionCase{{"Action: QUICK", "Action: SEQ", "Run_type: SEQUENTIAL",
                      "Run_actions: 00:00:10 QUICK 00:00:05 QUICK", "Parameter: START", "Raw_type: REAL",
                      "Action: TIMED", "Action_parameters: START=1", "Run_start_time: START", "Parameter: LATER",
                      "Raw_type: REAL", "Unit: minutes", "Action: LATE", "Action_parameters: LATER=1",
                      "Run_start_time: LATER"}}),
              std::vector<DRMessage>{});
}

// Only the messages named to carry it have the reader's trace.
TEST_F(DRDataCheckerTest, TraceOnlyWhereNamed)
{
    Describe({"Experiment: CAMERA", "Param_dataflow: NOPE", "Exp_datarate_factor_param: NONE", "Action: QUICK",
              "Action_subsystem: CAMERA"});
    // The check is called directly because CheckLines empties the message buffer, and the trace
    // kinds must be read from DRErrorMessage before that happens.
    DRCheckDataConsistency();
    // Asserted and not just expected, since the lines below index the buffer up to element 3.
    ASSERT_EQ(DRNrOfErrorMessages, 4);
    EXPECT_EQ(DRErrorMessage[0].traceKind, QUOR_TRACE_NONE) << DRErrorMessage[0].text;
    EXPECT_NE(DRErrorMessage[2].traceKind, QUOR_TRACE_NONE) << DRErrorMessage[2].text;
    EXPECT_NE(DRErrorMessage[3].traceKind, QUOR_TRACE_NONE) << DRErrorMessage[3].text;
}

TEST_F(DRDataCheckerTest, SettingsOfGlobalMarking)
{
    // Neither SEQ_TWO nor BLK is named in Global_actions, so under the default settings their type
    // alone does not make them global. BLK runs SET_TIME with a constant, so it needs no parameter
    // of its own.
    const std::vector<std::string> unnamed = {"Action: SEQ_TWO", "Action_type: SEQUENCE", "Action: BLK",
                                              "Action_type: BLOCK", "Run_actions: SET_TIME(CMDTIME=1)"};
    EXPECT_EQ(Check(DRDescriptionCase{unnamed}), std::vector<DRMessage>{});
    EXPECT_EQ(DRGetActionL("CAMERA", "TAKE_IMG")->isGlobal, 1) << "named in Global_actions";
    EXPECT_EQ(DRGetActionL("CAMERA", "SEQ_TWO")->isGlobal, 0);
    EXPECT_EQ(DRGetActionL("CAMERA", "SET_TIME")->isGlobal, 0);
    EXPECT_EQ(DRGetActionL("CAMERA", "BLK")->isGlobal, 0);

    // The marks are made during the check, so the same lines have to be checked again after a
    // setting changes.
    SetSetting(SEQUENCE_IS_GLOBAL, 1);
    SetSetting(MTL_CMD_IS_GLOBAL, 1);
    EXPECT_EQ(Check(DRDescriptionCase{unnamed}), std::vector<DRMessage>{});
    EXPECT_EQ(DRGetActionL("CAMERA", "SEQ_TWO")->isGlobal, 1);
    EXPECT_EQ(DRGetActionL("CAMERA", "SET_TIME")->isGlobal, 1);
    EXPECT_EQ(DRGetActionL("CAMERA", "BLK")->isGlobal, 1);
    // The mark reaches the parameter as well: CMDTIME belongs to SET_TIME, which has now become
    // global.
    EXPECT_EQ(DRGetParameterL("CAMERA", "CMDTIME", nullptr)->isGlobal, 1);

    // Settings read at each use count only when exactly 1.
    SetSetting(CHECK_GLOBAL_ACTION, 2);
    // SET_LENGTH is reported under the default setting, as the table of faults shows. The value 2
    // is not exactly 1 and so turns that check off instead of on.
    EXPECT_EQ(Check(DRDescriptionCase{{"Action: SET_LENGTH", "Action_type: COMMAND"}}), std::vector<DRMessage>{});
}

TEST_F(DRDataCheckerTest, GlobalLabelsUniqueAcrossExperiments)
{
    // OTHER is a separate experiment after the mass memory and names its own TAKE_IMG as global,
    // the label that the camera already uses.
    const DRDescriptionCase twice = {{}, {"Experiment: OTHER", "Global_actions: TAKE_IMG", "Action: TAKE_IMG",
                                          "Action_type: SEQUENCE"}};
    // The pair is reported once, with the label but without the experiments concerned.
    EXPECT_EQ(Check(twice), (std::vector<DRMessage>{Error("Reoccurrance of label TAKE_IMG"),
                                                    Info("In global action label"),
                                                    Info("Globals must be unique across experiments")}));
    // With the list check off the same description passes, so the finding comes from the
    // comparison across experiments alone.
    SetSetting(CHECK_GLOBAL_LIST, 0);
    EXPECT_EQ(Check(twice), std::vector<DRMessage>{});
}

}  // namespace
