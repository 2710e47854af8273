/*
 * Runs the consistency check on small camera descriptions and compares the complete list of
 * messages that variables, updates and conditions give rise to. CheckAction puts the lines of a
 * case behind a fixed set of parameters, a module and a mode, so that a case states only what it
 * adds. Some tests then look the action or parameter up and read what the check stored in it:
 * value types, unit factors and the dataflow switch mark. The last test leaves the check out to
 * show the factor an update starts with.
 */
#include "DRUpdateChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"
#include "DRVariableChecks.h"

namespace {

class DRUpdateChecksTest : public DRConsistencyTest {
protected:
    // Parameters of the camera for the cases: P a UINT parameter of action U, S a state
    // parameter, LEVEL and SRC state parameters in Watts and milliwatts.
    std::vector<DRMessage> CheckAction(const std::vector<std::string> &lines)
    {
        // DET has the states ON and OFF but no STANDBY, which cases use as an unknown state. S is
        // a UINT and LEVEL a REAL, so assigning LEVEL to S is a type fault. The lines of the case
        // follow these, so they can refer to each of these names.
        DRDescriptionCase extra = {{"Parameter: P", "Raw_type: UINT", "Parameter: S", "State_parameter: YES",
                                    "Raw_type: UINT", "Default_value: 0", "Parameter: LEVEL", "State_parameter: YES",
                                    "Raw_type: REAL", "Unit: W", "Default_value: 1", "Parameter: SRC",
                                    "State_parameter: YES", "Raw_type: REAL", "Unit: mW", "Default_value: 1",
                                    "Module: DET", "Module_state: ON", "Module_state: OFF", "Mode: M"}};
        Append(&extra.camera, lines);
        return Check(extra);
    }

    // The context line that closes the messages of a fault in an update list of an action.
    static DRMessage InUpdates(const std::string &action)
    {
        return Info("In update field of action " + action + " in exp CAMERA");
    }
};

TEST_F(DRUpdateChecksTest, VariablesAreTypedOrReported)
{
    // X has no value of its own but is accepted, because the computation sets it; OCT may be used
    // in it as it has a value from the start.
    EXPECT_EQ(CheckAction({"Action: VARS", "Internal_variables: OCT=017 NEG=-3 HALF=2.5 HEX=0x1F X",
                           "Computed_parameters: X ADD OCT 1"}),
              std::vector<DRMessage>{});
    DRParameterCall_t **variables = DRGetActionL("CAMERA", "VARS")->variable;
    EXPECT_EQ(variables[0]->value->type, DR_VALUE_UNSIGNED);
    // The leading zero makes 017 octal: 1 * 8 + 7 = 15. The radix keeps how it was written, 3 for
    // octal and 4 for hexadecimal.
    EXPECT_EQ(variables[0]->value->unsignedValue, 15u);
    EXPECT_EQ(variables[0]->value->radix, 3);
    // Variables have no declared type, so the spelling decides: the minus sign makes an INTEGER
    // and the decimal point a REAL.
    EXPECT_EQ(variables[1]->value->type, DR_VALUE_INTEGER);
    EXPECT_EQ(variables[1]->value->intValue, -3);
    EXPECT_EQ(variables[2]->value->type, DR_VALUE_REAL);
    EXPECT_EQ(variables[2]->value->realValue, 2.5);
    EXPECT_EQ(variables[3]->value->radix, 4);

    // A variable needs a value or a computation before its first use. In the second case Y is
    // computed, but after X has already used it, so the order within the list counts. A variable
    // may also not share its name with a parameter of the action, a state parameter or another
    // variable.
    const struct {
        std::vector<std::string> lines;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{"Internal_variables: V=abc"}, {Error("Invalid value abc for variable V"), InAction("VARS")}},
        {{"Internal_variables: X Y", "Computed_parameters: X ADD Y 1 Y ADD 1 1"},
         {Error("Variable Y is used before being computed"), InAction("VARS")}},
        {{"Internal_variables: V"}, {Error("Variable V is never set or being computed"), InAction("VARS")}},
        {{"Action_parameters: P=1", "Internal_variables: P=1"},
         {Error("Action variable P same as action parameter"), InAction("VARS")}},
        {{"Internal_variables: S=1"}, {Error("Action variable S same as state parameter"), InAction("VARS")}},
        {{"Internal_variables: V=1 V=2"},
         {Error("Reoccurrance of variable V"), Info("In variables of action VARS in exp CAMERA")}},
    };
    for (const auto &testCase : cases) {
        std::vector<std::string> lines = {"Action: VARS"};
        Append(&lines, testCase.lines);
        // The last line of a case is the one at fault or completes the fault, so it serves to name
        // the case in a failure.
        EXPECT_EQ(CheckAction(lines), testCase.messages) << testCase.lines.back();
    }
}

TEST_F(DRUpdateChecksTest, OneFaultPerUpdateList)
{
    const DRMessage inU = InUpdates("U");
    // Each faulty list gives one Error, its Info lines and the context line; an empty message list
    // marks an accepted update. Mode changes are counted with the conditions in view:
    // CONDITION(P=1) and CONDITION(P=2) may each change the mode, but an unconditional change
    // together with a conditional one is one too many. Setting the state of DET twice is refused
    // in the same way.
    const struct {
        const char *updates;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"Update_when_ready: MODE M MODE M", {Error("Only one mode change allowed"), inU}},
        {"Update_when_ready: MODE M CONDITION(P=1) MODE M", {Error("Only one mode change allowed"), inU}},
        {"Update_when_ready: CONDITION(P=1) MODE M CONDITION(P=2) MODE M", {}},
        {"Update_when_ready: MODE NOPE", {Error("Unknown mode NOPE"), inU}},
        {"Update_at_start: CONDITION(P=10[RANGE_START] P=5[RANGE_END]) MODE M",
         {Error("Invalid range for parameter P"), Info("Range start 10 greater than end 5"), inU}},
        {"Update_at_start: CONDITION(P=5[RANGE_START] P=10[RANGE_END]) MODE M", {}},
        {"Update_at_start: CONDITION(P=1 NOT P=2) MODE M",
         {Error("Inconsistent NOT relation for parameter P"), Info("Either all or no instances of the same"),
          Info("parameter may have a NOT relation defined"), inU}},
        {"Update_at_start: CONDITION(NOPE=1) MODE M", {Error("Unknown condition parameter NOPE"), inU}},
        {"Update_at_start: CONDITION(EXPTIME=1) MODE M",
         {Error("Invalid condition parameter EXPTIME"), Info("Parameter is not an action parameter"), inU}},
        {"Update_at_start: CONDITION(P=x) MODE M",
         {Error("Invalid parameter value x"), Info("In condition parameter P"), inU}},
        {"Update_at_start: MS NOPE ON", {Error("Unknown module NOPE for MS ON"), inU}},
        {"Update_at_start: MS DET STANDBY", {Error("Unknown MS STANDBY in module DET"), inU}},
        {"Update_at_start: MS DET ON MS DET OFF",
         {Error("Reoccurrance of label DET"), Info("In update field of action U in exp CAMERA")}},
        {"Update_at_start: MS DET ON CONDITION(P=1) MS DET OFF",
         {Error("Reoccurrance of label DET"), Info("In update field of action U in exp CAMERA")}},
        {"Update_at_start: MP NOPE ON", {Error("Unknown parameter NOPE for module state ON"), inU}},
        {"Update_at_start: MP S ON", {Error("Parameter S not defined as action par"), inU}},
        {"Update_at_start: MP MPAR STANDBY",
         {Error("Unknown MS STANDBY in module DET"), Info("Module DET defined in parameter MPAR"), inU}},
        {"Update_when_ready: MSP NOPE P", {Error("Unknown module NOPE for parameter P"), inU}},
        {"Update_when_ready: MSP DET NOPE", {Error("Unknown parameter NOPE for module DET"), inU}},
        {"Update_when_ready: MSP DET MSPAR",
         {Error("Unknown MS STANDBY in module DET"), Info("MS STANDBY defined in parameter MSPAR"), inU}},
        {"Update_at_start: PID 99 ENABLE",
         {Error("Invalid PID number 99"), Info("Experiment CAMERA has no PID definitions"), inU}},
        {"Update_at_start: SP NOPE=1", {Error("Unknown state parameter NOPE"), inU}},
        {"Update_at_start: SP P=1", {Error("Parameter P is not a state parameter"), inU}},
        {"Update_at_start: SP S=x",
         {Error("Invalid UINT value x for parameter S"), inU}},
        {"Update_at_start: SP S NOPE", {Error("Unknown value parameter NOPE"), inU}},
        {"Update_at_start: SP S EXPTIME", {Error("Value parameter EXPTIME not defined in action"), inU}},
        {"Update_at_start: SP S LEVEL",
         {Error("Assignment has incompatible raw types"), Info("Assigning type REAL to type UINT"),
          Info("In assignment of par LEVEL to par S"), inU}},
    };
    for (const auto &testCase : cases) {
        // MPAR names the module DET in its value and MSPAR the state STANDBY. "MP MPAR STANDBY"
        // thus gets its module, and "MSP DET MSPAR" its state, through the definition of the
        // parameter, which is why those faults carry an Info line that says where the name was
        // defined. P, MPAR and MSPAR are given to U so that its updates and conditions can use
        // them.
        const std::vector<std::string> lines = {"Parameter: MPAR", "Raw_type: UINT", "Parameter_value: 1",
                                                "Parameter_uas: MP DET", "Parameter: MSPAR", "Raw_type: UINT",
                                                "Parameter_value: 1", "Parameter_uwr: MSP STANDBY", "Action: U",
                                                "Action_parameters: P=1 MPAR=1 MSPAR=1", testCase.updates};
        // The whole list is compared, so the helper parameters must not add messages of their own.
        EXPECT_EQ(CheckAction(lines), testCase.messages) << testCase.updates;
    }
    // P takes its value from S, so setting S from P would assign S to itself by a detour. The
    // check follows the value of P to find this.
    EXPECT_EQ(CheckAction({"Action: U", "Action_parameters: P=S", "Update_at_start: SP S P"}),
              (std::vector<DRMessage>{Error("Parameter S is used as parameter value"), inU}));
}

TEST_F(DRUpdateChecksTest, ConditionGroupsAndEmptyConditions)
{
    // The conditions are read from the items; an empty one has no parameters.
    EXPECT_EQ(CheckAction({"Action: U", "Action_parameters: P=1",
                           "Update_at_start: CONDITION(P=1) MODE M CONDITION MS DET ON"}),
              std::vector<DRMessage>{});
    // An empty CONDITION is accepted beside one with parameters, as in the case above, but not as
    // the only one in the list.
    EXPECT_EQ(CheckAction({"Action: U", "Update_at_start: CONDITION MODE M"}),
              (std::vector<DRMessage>{Error("Single empty CONDITION not allowed"), InUpdates("U")}));
    // A second empty CONDITION is refused even though a condition with parameters is present.
    EXPECT_EQ(CheckAction({"Action: U", "Action_parameters: P=1",
                           "Update_at_start: CONDITION(P=1) MODE M CONDITION MS DET ON CONDITION MS DET OFF"}),
              (std::vector<DRMessage>{Error("Only one empty CONDITION allowed"), InUpdates("U")}));
}

TEST_F(DRUpdateChecksTest, ParameterValueUpdates)
{
    // Updates can also hang on a parameter value. They meet the same kinds of check, but the
    // context line names the parameter instead of an action. MP names just the module here, and
    // the source of an SP update must be a state parameter other than the target.
    const struct {
        const char *update;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"Parameter_uas: MODE NOPE", {Error("Unknown mode NOPE"), Info("In update field of parameter SW in exp CAMERA")}},
        {"Parameter_uwr: MP NOPE", {Error("Unknown module NOPE"), Info("In update field of parameter SW in exp CAMERA")}},
        {"Parameter_uwr: SP S P",
         {Error("Value parameter P is not a state parameter"), Info("In update field of parameter SW in exp CAMERA")}},
        {"Parameter_uwr: SP S S",
         {Error("Parameter is assigned to itself"), Info("In assignment of par S to par S"),
          Info("In update field of parameter SW in exp CAMERA")}},
    };
    for (const auto &testCase : cases) {
        // SW has one value and the update belongs to it, so the update line must come after
        // Parameter_value.
        EXPECT_EQ(CheckAction({"Parameter: SW", "Raw_type: UINT", "Parameter_value: 1", testCase.update}),
                  testCase.messages)
            << testCase.update;
    }
}

// An SP update that takes its value from a parameter keeps the factor between their units; one
// that switches a dataflow state parameter marks it.
TEST_F(DRUpdateChecksTest, StateParameterUpdatesKeepFactorsAndMarkSwitches)
{
    EXPECT_EQ(CheckAction({"Action: U", "Update_when_ready: SP LEVEL SRC SP S=3"}), std::vector<DRMessage>{});
    DRUpdate_t **updates = DRGetActionL("CAMERA", "U")->updateWhenReady;
    // SRC is in mW and LEVEL in W, so a source value is multiplied by 0.001: 1500 from SRC means
    // 1.5 in LEVEL.
    EXPECT_DOUBLE_EQ(updates[0]->conversionFactor, 0.001);
    // A literal value has no source parameter whose unit could differ, so the factor stays 1.
    EXPECT_EQ(updates[1]->conversionFactor, 1.0);
    // The literal 3 got its type from S, which is a UINT.
    EXPECT_EQ(updates[1]->value.type, DR_VALUE_UNSIGNED);

    // A source whose label is a status text of the target is kept after the Warning.
    const std::vector<std::string> textual = {"State_parameter: YES", "Raw_type: UINT", "Eng_type: TEXT",
                                              "Default_value: 1 [RAW]", "Parameter_value: 1 SOURCE"};
    // Both parameters have the status text SOURCE, which is also the name of the first one. In "SP
    // TARGET SOURCE" the word could therefore mean the text or the parameter; the assignment from
    // the parameter wins, and the Warning tells the user that the text is hidden.
    std::vector<std::string> lines = {"Parameter: SOURCE"};
    Append(&lines, textual);
    Append(&lines, {"Parameter: TARGET"});
    Append(&lines, textual);
    Append(&lines, {"Action: U", "Update_when_ready: SP TARGET SOURCE"});
    EXPECT_EQ(CheckAction(lines), (std::vector<DRMessage>{{DR_WARNING, "Assignment hides parameter status text SOURCE"},
                                                          Info("In assignment of par SOURCE to par TARGET"),
                                                          InUpdates("U")}));
    // The update is still in place after the Warning, with factor 1 as neither parameter has a
    // unit.
    EXPECT_EQ(DRGetActionL("CAMERA", "U")->updateWhenReady[0]->conversionFactor, 1.0);

    // Param_dataflow names SWITCH as the parameter that selects the dataflow, and F1 is the one
    // dataflow defined here. Its values are therefore dataflow names, and F9 is unknown.
    const std::vector<std::string> dataflow = {"Param_dataflow: SWITCH", "Dataflow_definition: F1 TO_DS CAMERA",
                                               "Parameter: SWITCH", "State_parameter: YES", "Eng_type: TEXT",
                                               "Default_value: F1"};
    lines = dataflow;
    Append(&lines, {"Action: U", "Update_when_ready: SP SWITCH=F1"});
    EXPECT_EQ(CheckAction(lines), std::vector<DRMessage>{});
    // The mark is set by the check of an update that gives SWITCH a known dataflow.
    EXPECT_EQ(DRGetParameterL("CAMERA", "SWITCH", nullptr)->isDataflowSwitch, 1);
    lines = dataflow;
    Append(&lines, {"Action: U", "Update_when_ready: SP SWITCH=F9"});
    EXPECT_EQ(CheckAction(lines), (std::vector<DRMessage>{Error("Unknown Dataflow Id F9, for update condition"),
                                                          InUpdates("U")}));
    // A refused update must leave the mark unset.
    EXPECT_EQ(DRGetParameterL("CAMERA", "SWITCH", nullptr)->isDataflowSwitch, 0);
}

// Without the check an update keeps the factor 1, so that it does not scale anything.
TEST_F(DRUpdateChecksTest, UnitFactorIsOneUntilChecked)
{
    // Describe reads the lines without the consistency check. A and B are not defined, which does
    // not matter as just the initial factor is read, once for an action and once for a parameter
    // value.
    Describe({"Experiment: EXP", "Parameter: SW", "Raw_type: UINT", "Parameter_value: 1", "Parameter_uas: SP A B",
              "Action: U", "Update_at_start: SP A B"});
    EXPECT_EQ(DRGetActionL("EXP", "U")->updateAtStart[0]->conversionFactor, 1.0);
    EXPECT_EQ(DRGetParameterL("EXP", "SW", nullptr)->value[0]->uas->conversionFactor, 1.0);
}

}  // namespace
