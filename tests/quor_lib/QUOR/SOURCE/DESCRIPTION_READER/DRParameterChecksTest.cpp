/*
 * Runs the checks on parameter definitions, on the power parameters of modes and module states,
 * and on the computed parameters of actions, and compares their messages. A parameter check can
 * also change the record: it may fill in a type and default, or drop a faulty default, limits or
 * resource, so several tests inspect the record after the messages. CheckP parses a fresh
 * description around a parameter P and checks it; tests that need other records call Describe and
 * the check themselves. Records are looked up after parsing, since a new description replaces
 * them.
 */
#include "DRParameterChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRComputedParameterChecks.h"
#include "DRPowerParameterChecks.h"

namespace {

class DRParameterChecksTest : public DRCheckTest {
protected:
    // Describes the experiment with the lines and checks the parameter P.
    std::vector<DRMessage> CheckP(const std::vector<std::string> &lines)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        // The lines of a case follow directly on the line of P and so describe P, until a line
        // such as "Action: SAVE" opens another item.
        std::vector<std::string> all = {"Experiment: EXP", "Parameter: P"};
        all.insert(all.end(), lines.begin(), lines.end());
        Describe(all);
        DRCheckParameter(Parameter("P"), "EXP", "P");
        return TakeMessages();
    }
};

// This line closes most faults of P. Faulty values in a default or in limits carry a context line
// of their own instead.
const DRMessage DR_CONTEXT = {DR_INFO, "In parameter P in exp EXP"};

TEST_F(DRParameterChecksTest, UntypedParameterStaysOnlyWhenSavedOrTheDataflowSwitch)
{
    // Being named by Load_state_when_ready of an action is enough for P to go without a type. The
    // check then completes the record itself: engineering type TEXT and an empty string as
    // default.
    EXPECT_EQ(CheckP({"Action: SAVE", "Load_state_when_ready: P"}), std::vector<DRMessage>{});
    const DRParameter_s *saved = Parameter("P");
    EXPECT_EQ(saved->engType, DR_ENG_TEXT);
    // The lines below read through defaultValue, so the test must stop here if there is none.
    ASSERT_EQ(saved->hasDefault, 1);
    EXPECT_STREQ(saved->defaultValue->text, "");
    EXPECT_EQ(saved->defaultValue->isString, 1);
    EXPECT_EQ(saved->defaultValue->type, DR_VALUE_TEXT);

    // A default value alone does not excuse the missing type, and the record is left untyped.
    EXPECT_EQ(CheckP({"Default_value: IDLE"}), (std::vector<DRMessage>{{DR_ERROR, "No parameter type defined"}, DR_CONTEXT}));
    EXPECT_EQ(Parameter("P")->engType, DR_ENG_NOT_GIVEN);

    // The experiment's dataflow switch keeps its own default value.
    DRFreeDescriptionRecords();
    // CheckP cannot be used here, since Param_dataflow is a line of the experiment and has to
    // stand before the line of P.
    DRInitialiseSyntaxData();
    Describe({"Experiment: EXP", "Param_dataflow: P", "Parameter: P", "Default_value: IDLE"});
    DRCheckParameter(Parameter("P"), "EXP", "P");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
    EXPECT_STREQ(Parameter("P")->defaultValue->text, "IDLE");
    // The value from the description is kept, but its type has become text, as with the saved
    // parameter.
    EXPECT_EQ(Parameter("P")->defaultValue->type, DR_VALUE_TEXT);
}

TEST_F(DRParameterChecksTest, DefinitionFaultsAreReportedWithTheParameter)
{
    // Each faulty case breaks one rule and is otherwise valid, so that a single fault is expected.
    // That is why action ACT is defined where an action on a state parameter is refused, and why
    // the state parameters there have defaults. A default outside the limits adds a line with the
    // range: 5 against 0 to 1.
    const struct {
        std::vector<std::string> lines;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Parameter_action: NOPE", "Raw_type: UINT"}, {{DR_ERROR, "Invalid parameter action NOPE"}, DR_CONTEXT}},
        {{"State_parameter: YES", "Raw_type: UINT"}, {{DR_ERROR, "State parameter must have default value"}, DR_CONTEXT}},
        {{"State_parameter: YES", "Raw_type: UINT", "Default_value: 1 [FIXED]"},
         {{DR_ERROR, "FIXED state param default value not allowed"}, DR_CONTEXT}},
        {{"State_parameter: YES", "Raw_type: UINT", "Default_value: 1", "Parameter_action: ACT", "Action: ACT"},
         {{DR_ERROR, "Action not allowed on state parameter"}, DR_CONTEXT}},
        {{"Raw_type: OCTET", "Raw_limits: 0 1"}, {{DR_ERROR, "Raw limits not allowed on raw OCTET type"}, DR_CONTEXT}},
        {{"Raw_type: STRING", "Raw_limits: 0 1"}, {{DR_ERROR, "Raw limits not allowed on raw STRING type"}, DR_CONTEXT}},
        {{"Eng_type: INT", "Raw_limits: 0 1"}, {{DR_ERROR, "Raw limits not allowed on engineering type"}, DR_CONTEXT}},
        {{"Raw_type: INT", "Eng_limits: 0 1"}, {{DR_ERROR, "Engineering limits not allowed on raw type"}, DR_CONTEXT}},
        {{"Eng_type: INT", "Eng_limits: 3 -3"}, {{DR_ERROR, "Eng limit min 3 greater than max -3"}, DR_CONTEXT}},
        {{"Eng_type: REAL", "Default_value: 5", "Eng_limits: 0 1"},
         {{DR_ERROR, "Default engineering value 5 out of limits"},
          {DR_INFO, "Engineering limits minimum 0 maximum 1"},
          DR_CONTEXT}},
        // TEXT limits are not compared with each other here.
        {{"Eng_type: TEXT", "Parameter_value: 0 OFF", "Parameter_value: 1 ON", "Eng_limits: ON OFF"}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CheckP(c.lines), c.messages) << c.lines[0];
    }
}

TEST_F(DRParameterChecksTest, FaultyDefaultAndLimitsAreDropped)
{
    // ABC cannot be read as UINT, so the default goes: the flag is cleared and the pointer is
    // null, and the two must agree.
    EXPECT_EQ(CheckP({"Raw_type: UINT", "Default_value: ABC"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid UINT value ABC for parameter P"},
                                      {DR_INFO, "In default value of par P in exp EXP"}}));
    EXPECT_EQ(Parameter("P")->hasDefault, 0);
    EXPECT_EQ(Parameter("P")->defaultValue, nullptr);

    // Limits 10 to 5 go, and the default is then not compared with them.
    EXPECT_EQ(CheckP({"Raw_type: UINT", "Default_value: 20", "Raw_limits: 10 5"}),
              (std::vector<DRMessage>{{DR_ERROR, "Raw limit min 10 greater than max 5"}, DR_CONTEXT}));
    // The limits are judged before the default. Since 10 is greater than 5 they are dropped, and
    // 20, which lies outside either way, stays as default without a second fault.
    EXPECT_EQ(Parameter("P")->hasRawLimits, 0);
    EXPECT_EQ(Parameter("P")->rawMin, nullptr);
    EXPECT_EQ(Parameter("P")->hasDefault, 1);

    EXPECT_EQ(CheckP({"Raw_type: UINT", "Default_value: 9", "Raw_limits: 1 8"}),
              (std::vector<DRMessage>{{DR_ERROR, "Default raw value 9 out of limits"},
                                      {DR_INFO, "Raw limits minimum 1 maximum 8"},
                                      DR_CONTEXT}));
    // With valid limits it is the default that gives way: 9 is above 8, so it is dropped and the
    // range 1 to 8 remains.
    EXPECT_EQ(Parameter("P")->hasDefault, 0);
    EXPECT_EQ(Parameter("P")->hasRawLimits, 1);

    EXPECT_EQ(CheckP({"Raw_type: UINT", "Raw_limits: 1 X"}),
              (std::vector<DRMessage>{{DR_ERROR, "Invalid UINT value X for parameter P"},
                                      {DR_INFO, "In raw limits of par P in exp EXP"}}));
    // One unreadable limit is enough to drop both, even though the minimum 1 was valid.
    EXPECT_EQ(Parameter("P")->hasRawLimits, 0);

    // Limits of a dual parameter are each taken for their side.
    EXPECT_EQ(CheckP({"Raw_type: UINT", "Eng_type: REAL", "Raw_limits: 0 10", "Eng_limits: 0 1.5"}),
              std::vector<DRMessage>{});
    // The member that holds the value follows the type of the side: unsigned for raw UINT, real
    // for engineering REAL.
    EXPECT_EQ(Parameter("P")->rawMax->unsignedValue, 10u);
    EXPECT_DOUBLE_EQ(Parameter("P")->engMax->realValue, 1.5);
}

TEST_F(DRParameterChecksTest, UnitOnRawValuesFollowsTheSetting)
{
    const std::vector<std::string> lines = {"Raw_type: UINT", "Unit: W"};
    // The unit passes at first because the fixture's setting allows it. Switching the setting to 0
    // makes the same lines a fault.
    EXPECT_EQ(CheckP(lines), std::vector<DRMessage>{});
    SetSetting(ALLOW_RAW_VAL_UNITS, 0);
    EXPECT_EQ(CheckP(lines), (std::vector<DRMessage>{{DR_ERROR, "Unit not allowed on raw parameter value"}, DR_CONTEXT}));
    // A parameter not for command use is exempt from the rule. The flag is set on the record and
    // the check called directly, because CheckP would parse again and lose it.
    Parameter("P")->noCommandUse = 1;
    DRCheckParameter(Parameter("P"), "EXP", "P");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
}

TEST_F(DRParameterChecksTest, ResourceMustFitTheTypesAndUnit)
{
    // A resource that does not fit is removed from the record. DURATION takes seconds and
    // MIN_DURATION minutes, but W fits neither kind of time. Parameters with both a raw and an
    // engineering type are refused for PID_MODULE and COMPRESSION, whereas TARGET_STORE accepts
    // UINT with TEXT if every value has a raw number: "1 SSMM" passes, and adding LOCAL without a
    // number makes it fail.
    const struct {
        std::vector<std::string> lines;
        int resourceKept;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Eng_type: REAL", "Unit: seconds", "Resource: DURATION"}, 1, {}},
        {{"Eng_type: REAL", "Unit: minutes", "Resource: MIN_DURATION"}, 1, {}},
        {{"Eng_type: REAL", "Unit: W", "Resource: DURATION"},
         0,
         {{DR_ERROR, "Unknown or incompatible parameter unit W"},
          DR_CONTEXT,
          {DR_INFO, "Resource DURATION implies unit seconds"}}},
        {{"Raw_type: TIME", "Unit: seconds", "Resource: SEPARATION"},
         0,
         {{DR_ERROR, "Unknown or incompatible parameter unit seconds"},
          DR_CONTEXT,
          {DR_INFO, "Resource SEPARATION implies no parameter unit"}}},
        {{"Raw_type: STRING", "Eng_type: TEXT", "Resource: PID_MODULE"},
         0,
         {{DR_ERROR, "Resources not allowed on dual raw|eng type"}, DR_CONTEXT}},
        {{"Raw_type: STRING", "Resource: PID_MODULE"}, 1, {}},
        {{"Raw_type: UINT", "Resource: PID_ACTION"},
         0,
         {{DR_ERROR, "Resource PID_ACTION needs raw STRING or eng TEXT par"}, DR_CONTEXT}},
        {{"Raw_type: REAL", "Resource: REPEAT"}, 0, {{DR_ERROR, "Resource REPEAT needs raw UINT|INT param"}, DR_CONTEXT}},
        {{"Raw_type: DATE", "Resource: START_TIME"}, 1, {}},
        {{"Raw_type: BOOL", "Resource: VC_PRIORITY"},
         0,
         {{DR_ERROR, "Resource VC_PRIORITY needs raw ENUM|UINT param"}, DR_CONTEXT}},
        {{"Raw_type: INT", "Resource: FTS_ENABLE_FLAG"},
         0,
         {{DR_ERROR, "Resource FTS_ENABLE_FLAG needs raw BOOL|ENUM|UINT param"},
          {DR_INFO, "Optional engineering TEXT param allowed"},
          DR_CONTEXT}},
        {{"Raw_type: UINT", "Resource: COMPRESSION"},
         0,
         {{DR_ERROR, "Resource COMPRESSION not allowed on raw type"}, DR_CONTEXT}},
        {{"Eng_type: INT", "Resource: COMPRESSION"},
         0,
         {{DR_ERROR, "Resource COMPRESSION only allowed on REAL type"}, DR_CONTEXT}},
        {{"Raw_type: UINT", "Eng_type: REAL", "Resource: COMPRESSION"},
         0,
         {{DR_ERROR, "Resources not allowed on dual raw|eng type"}, DR_CONTEXT}},
        {{"State_parameter: YES", "Eng_type: REAL", "Default_value: 1", "Resource: COMPRESSION"},
         0,
         {{DR_ERROR, "Resources not allowed on state parameter"}, DR_CONTEXT}},
        {{"Raw_type: UINT", "Eng_type: TEXT", "Resource: DATA_STORE"},
         0,
         {{DR_ERROR, "Explicit parameter values shall be defined"},
          {DR_INFO, "For DATA_STORE param with TEXT type defined"},
          DR_CONTEXT}},
        {{"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 1 SSMM", "Parameter_value: LOCAL",
          "Resource: TARGET_STORE"},
         0,
         {{DR_ERROR, "Parameter eng value LOCAL has no raw value"},
          {DR_INFO, "Raw value required for TARGET_STORE parameter"},
          DR_CONTEXT}},
        {{"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 1 SSMM", "Resource: TARGET_STORE"}, 1, {}},
    };
    for (const auto &c : cases) {
        // The last line of a case is its Resource line, which tells the cases apart when one
        // fails.
        EXPECT_EQ(CheckP(c.lines), c.messages) << c.lines.back();
        // A resource of 0 means that none is set, so the comparison shows whether the check
        // removed it.
        EXPECT_EQ(Parameter("P")->resource != 0, c.resourceKept) << c.lines.back();
    }
}

TEST_F(DRParameterChecksTest, PowerParametersAreStateParametersInWatts)
{
    // The parameters differ in the one point that is tested. POWER has no unit and MILLI has mW,
    // and both are accepted; PLAIN is valid except that it is no state parameter; NAME is a state
    // parameter but wrong in raw type, engineering type and unit. OFF and IDLE name no power
    // parameter, and NONE is not defined.
    Describe({"Experiment: EXP", "Parameter: POWER", "State_parameter: YES", "Raw_type: REAL", "Default_value: 1",
              "Parameter: MILLI", "State_parameter: YES", "Raw_type: REAL", "Unit: mW", "Default_value: 1",
              "Parameter: PLAIN", "Raw_type: REAL", "Parameter: NAME", "State_parameter: YES", "Raw_type: STRING",
              "Eng_type: TEXT", "Unit: bytes", "Default_value: \"A\"", "Module: M", "Module_state: ON",
              "MS_power_parameter: POWER", "Module_state: HALF", "MS_power_parameter: MILLI", "Module_state: OFF",
              "Mode: RUN", "Power_parameter: NAME", "Mode: SAFE", "Power_parameter: PLAIN", "Mode: LOST",
              "Power_parameter: NONE", "Mode: IDLE"});
    for (const char *state : {"ON", "HALF", "OFF"}) {
        DRCheckMSParameters(DRGetModuleStateL("EXP", "M", state), "EXP", "M", state);
    }
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
    const DRMessage run = {DR_INFO, "In mode RUN in exp EXP"};
    DRCheckModeParameters(DRGetModeL("EXP", "RUN"), "EXP", "RUN");
    // The power check goes on after a fault, so NAME gives three, each followed by the line of the
    // mode.
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Power par NAME has invalid raw type STRING"},
                                                      run,
                                                      {DR_ERROR, "Power par NAME has invalid eng type TEXT"},
                                                      run,
                                                      {DR_ERROR, "Power par NAME has an incompatible unit"},
                                                      {DR_INFO, "Found unit bytes expected unit Watts"},
                                                      run}));
    // The messages of the three modes are taken together. IDLE adds none, since naming no power
    // parameter is allowed.
    DRCheckModeParameters(DRGetModeL("EXP", "SAFE"), "EXP", "SAFE");
    DRCheckModeParameters(DRGetModeL("EXP", "LOST"), "EXP", "LOST");
    DRCheckModeParameters(DRGetModeL("EXP", "IDLE"), "EXP", "IDLE");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Power par PLAIN shall be a state parameter"},
                                                      {DR_INFO, "In mode SAFE in exp EXP"},
                                                      {DR_ERROR, "Invalid power parameter NONE"},
                                                      {DR_INFO, "In mode LOST in exp EXP"}}));

    DRModuleState_t *off = DRGetModuleStateL("EXP", "M", "OFF");
    // OFF passed above without a parameter. Writing the name into its record brings out the same
    // fault as for mode SAFE, now with the module state as context.
    snprintf(off->powerParameter, sizeof(off->powerParameter), "%s", "PLAIN");
    DRCheckMSParameters(off, "EXP", "M", "OFF");
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Power par PLAIN shall be a state parameter"},
                                                      {DR_INFO, "In MS OFF in module M in exp EXP"}}));
}

TEST_F(DRParameterChecksTest, ComputedParametersAreCheckedUpToTheFirstFault)
{
    // These parameters are shared by the cases, and an action makes use of them by listing them.
    // STATE is the only state parameter, LOCKED has a FIXED default, and NAME and WHEN have raw
    // types that computations restrict.
    const std::vector<std::string> definitions = {
        "Experiment: EXP",  "Parameter: OUT",   "Raw_type: REAL",       "Parameter: IN",     "Raw_type: INT",
        "Parameter: STATE", "State_parameter: YES", "Raw_type: REAL",  "Default_value: 0",  "Parameter: NAME",
        "Raw_type: STRING", "Parameter: LOCKED", "Raw_type: REAL",     "Default_value: 1 [FIXED]",
        "Parameter: WHEN",  "Raw_type: DATE"};
    // Outputs are held to stricter rules than inputs. STATE is refused as output but accepted as
    // input, and DATE and TIME are ruled out for outputs, while the message for inputs names just
    // OCTET and STRING. TMP is valid in the first case because Internal_variables declares it, and
    // refused where that line is absent. The last case has a valid first operation, so the fault
    // in NOWHERE shows that later operations are checked too.
    const struct {
        std::vector<std::string> action;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Action_parameters: OUT IN", "Internal_variables: TMP",
          "Computed_parameters: OUT ADD STATE 1 MUL SUB TMP IN"},
         {}},
        {{"Action_parameters: IN", "Computed_parameters: OUT ADD IN 1"},
         {{DR_ERROR, "Invalid computed parameter OUT"}, {DR_INFO, "Parameter is not an action parameter"}}},
        {{"Action_parameters: OUT=2[FIXED]", "Computed_parameters: OUT ADD 1 1"},
         {{DR_ERROR, "Parameter OUT of action ACT has FIXED value"}, {DR_INFO, "Value overwritten by computed parameter"}}},
        {{"Action_parameters: LOCKED", "Computed_parameters: LOCKED ADD 1 1"},
         {{DR_ERROR, "Parameter LOCKED has FIXED default value"}, {DR_INFO, "Value overwritten by computed parameter"}}},
        {{"Computed_parameters: STATE ADD 1 1"},
         {{DR_ERROR, "Invalid computed parameter STATE"}, {DR_INFO, "State parameters are not allowed here"}}},
        {{"Action_parameters: WHEN", "Computed_parameters: WHEN ADD 1 1"},
         {{DR_ERROR, "Invalid computed parameter WHEN"},
          {DR_INFO, "Parameter has invalid raw type DATE"},
          {DR_INFO, "Raw type must not be OCTET|STRING|DATE|TIME"}}},
        {{"Computed_parameters: TMP ADD 1 1"}, {{DR_ERROR, "Invalid computed parameter TMP"}}},
        {{"Action_parameters: OUT", "Computed_parameters: OUT ADD IN 1"},
         {{DR_ERROR, "Invalid computation input parameter IN"},
          {DR_INFO, "Parameter is not an action parameter"},
          {DR_INFO, "State parameters are allowed here"}}},
        {{"Action_parameters: OUT NAME", "Computed_parameters: OUT ADD NAME 1"},
         {{DR_ERROR, "Invalid computation input parameter NAME"},
          {DR_INFO, "Parameter has invalid raw type STRING"},
          {DR_INFO, "Raw type must not be OCTET|STRING"}}},
        {{"Action_parameters: OUT", "Computed_parameters: OUT ADD 1 1 MUL SUB NOWHERE 2"},
         {{DR_ERROR, "Invalid computation input parameter NOWHERE"}}},
    };
    for (const auto &c : cases) {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        std::vector<std::string> lines = definitions;
        // The action comes after the definitions, so the lines of the case that follow belong to
        // ACT and not to the last parameter.
        lines.push_back("Action: ACT");
        lines.insert(lines.end(), c.action.begin(), c.action.end());
        Describe(lines);
        DRCheckComputedParameters(DRGetActionL("EXP", "ACT"), "EXP", "ACT");
        std::vector<DRMessage> expected = c.messages;
        // The check ends a fault with the line of the action, whatever the fault was. It is added
        // here rather than repeated in the table, and a case without faults must stay without it.
        if (!expected.empty()) {
            expected.push_back({DR_INFO, "In action ACT in exp EXP"});
        }
        EXPECT_EQ(TakeMessages(), expected) << c.action.back();
    }
}

}  // namespace
