/*
 * Checks whether the value of one parameter may be assigned to another, by unit, type, limits and
 * value definitions. Most tests are tables of AssignmentCase: Run passes each to Assign, which
 * describes SRC, DST and CALLER, types the parameters, applies the settings and calls
 * DRCheckParamAssignment. Run then compares the return value, the conversion factor stored in the
 * value and the messages. The last test covers refusals that come before these comparisons, partly
 * with hand-made records.
 */
#include "DRAssignmentChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRParameterChecks.h"

namespace {

// One assignment of SRC to DST with its expected outcome. The tables fill it by position, so a new
// or moved member affects every row.
struct AssignmentCase {
    const char *name;
    std::vector<std::string> source;  // lines of parameter SRC
    std::vector<std::string> target;  // lines of parameter DST
    const char *callerType;           // of the action CALLER, which has SRC as its parameter
    // One of the DR_ASSIGN_ constants. It tells what makes the assignment, such as a state update
    // or a run action, and some unit rules depend on it.
    int kind;
    // Passed on as the last argument. In the unit and value cases it asks for a stricter match,
    // partly subject to settings.
    int exact;
    // Switched to 1 just before the assignment is checked; the next list is switched to 0 after
    // it.
    std::vector<int> settingsOn;
    std::vector<int> settingsOff;
    // The expected return value, 1 for accepted and 0 for refused.
    int allowed;
    // Expected in the value after the call. It is 1.0 where nothing is converted, including
    // refused assignments.
    double factor;
    std::vector<DRMessage> messages;
};

// Turns a case into records and a call. Assign only prepares and calls, leaving the comparisons to
// its users, so the last test can reuse it with values of its own.
class DRAssignmentChecksTest : public DRCheckTest {
protected:
    // Describes SRC, DST and CALLER, types their definitions and checks the assignment of the
    // value SRC to DST.
    int Assign(const AssignmentCase &c, DRParamValue_t *value)
    {
        std::vector<std::string> lines = {"Experiment: EXP", "Parameter: SRC"};
        lines.insert(lines.end(), c.source.begin(), c.source.end());
        lines.push_back("Parameter: DST");
        lines.insert(lines.end(), c.target.begin(), c.target.end());
        lines.insert(lines.end(), {"Action: CALLER", std::string("Action_type: ") + c.callerType,
                                   "Action_parameters: SRC"});
        Describe(lines);
        // The assignment check compares typed definitions, so both parameters have to pass through
        // DRCheckParameter first.
        for (const char *label : {"SRC", "DST"}) {
            DRCheckParameter(Parameter(label), "EXP", label);
        }
        // Shows that the definitions themselves are valid and empties the list, so later messages
        // come from the assignment alone.
        EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{}) << c.name;
        // Settings are changed only now, so they cannot influence the check of the definitions
        // above.
        for (int setting : c.settingsOn) {
            SetSetting(setting, 1);
        }
        for (int setting : c.settingsOff) {
            SetSetting(setting, 0);
        }
        // The target comes before the source in the arguments, the reverse of their order in
        // AssignmentCase.
        return DRCheckParamAssignment(value, Parameter("DST"), Parameter("SRC"), DRGetActionL("EXP", "CALLER"), c.kind,
                                      "EXP", c.exact);
    }

    void Run(const std::vector<AssignmentCase> &cases)
    {
        for (const AssignmentCase &c : cases) {
            // A fresh value for each case, because the check writes the conversion factor into it.
            DRParamValue_t value = DRWrittenValue("SRC");
            EXPECT_EQ(Assign(c, &value), c.allowed) << c.name;
            EXPECT_DOUBLE_EQ(value.conversionFactor, c.factor) << c.name;
            EXPECT_EQ(TakeMessages(), c.messages) << c.name;
            // The next case describes EXP with the same labels again. Settings must be back at
            // their defaults by then too: "exact units without the setting" has empty lists and
            // directly follows a case that switched SEQ_CMD_EXACT_UNITS on.
            DRFreeDescriptionRecords();
            DRInitialiseSyntaxData();
            CRInitialiseSyntaxData();
        }
    }
};

// From mW to W the factor is 0.001. Watts and W are two spellings of one unit, with factor 1.0, so
// they differ only when exact texts are demanded.
const std::vector<std::string> UINT_MW = {"Raw_type: UINT", "Unit: mW"};
const std::vector<std::string> UINT_W = {"Raw_type: UINT", "Unit: W"};
const std::vector<std::string> UINT_WATTS = {"Raw_type: UINT", "Unit: Watts"};
const std::vector<std::string> UINT_PLAIN = {"Raw_type: UINT"};

TEST_F(DRAssignmentChecksTest, UnitsGiveTheFactorOrRefuse)
{
    const DRMessage incompatible = {DR_ERROR, "Assignment has incompatible units"};
    // Follows only where the units could be converted but the rules forbid it. For mW to bytes
    // there is no conversion to refuse, so the line is absent.
    const DRMessage notHere = {DR_INFO, "Unit conversion not allowed here"};
    // A SEQUENCE running an action may not convert mW to W unless CHECK_SEQ_UNIT_CONV is off,
    // while the state update in a BLOCK may. A missing unit is not symmetric: a source without one
    // passes unless exactness or a setting objects, but a source with a unit is refused by a
    // target that has none.
    Run({
        {"factor stored", UINT_MW, UINT_W, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 1, 0.001, {}},
        {"conversion in a sequence run", UINT_MW, UINT_W, "SEQUENCE", DR_ASSIGN_RUN_ACTION, 0, {}, {}, 0, 1.0,
         {incompatible, {DR_INFO, "Assigning unit mW to unit W"}, notHere}},
        {"conversion allowed without the setting", UINT_MW, UINT_W, "SEQUENCE", DR_ASSIGN_RUN_ACTION, 0, {},
         {CHECK_SEQ_UNIT_CONV}, 1, 0.001, {}},
        {"other unit set", UINT_MW, {"Raw_type: UINT", "Unit: bytes"}, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0,
         1.0, {incompatible, {DR_INFO, "Assigning unit mW to unit bytes"}}},
        {"exact units need equal texts", UINT_WATTS, UINT_W, "BLOCK", DR_ASSIGN_STATE_UPDATE, 1,
         {SEQ_CMD_EXACT_UNITS}, {}, 0, 1.0, {incompatible, {DR_INFO, "Assigning unit Watts to unit W"}, notHere}},
        {"exact units without the setting", UINT_WATTS, UINT_W, "BLOCK", DR_ASSIGN_STATE_UPDATE, 1, {}, {}, 1, 1.0, {}},
        {"source without unit, exact", UINT_PLAIN, UINT_W, "BLOCK", DR_ASSIGN_STATE_UPDATE, 1, {SEQ_CMD_EXACT_UNITS},
         {}, 0, 1.0, {incompatible, {DR_INFO, "Assigning parameter without unit to unit W"}}},
        {"source without unit, exact, command units refused", UINT_PLAIN, UINT_W, "BLOCK", DR_ASSIGN_STATE_UPDATE, 1,
         {}, {ALLOW_CMD_SEQ_UNIT}, 0, 1.0, {incompatible, {DR_INFO, "Assigning parameter without unit to unit W"}}},
        {"source without unit in a run, units defined", UINT_PLAIN, UINT_W, "BLOCK", DR_ASSIGN_RUN_ACTION, 0,
         {CHECK_UNITS_DEFINED}, {}, 0, 1.0, {incompatible, {DR_INFO, "Assigning parameter without unit to unit W"}}},
        {"source without unit", UINT_PLAIN, UINT_W, "BLOCK", DR_ASSIGN_RUN_ACTION, 0, {}, {}, 1, 1.0, {}},
        {"target without unit", UINT_W, UINT_PLAIN, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {incompatible, {DR_INFO, "Assigning unit W to parameter without unit"}}},
    });
}

TEST_F(DRAssignmentChecksTest, ValueTypesAndLimitsMustFit)
{
    // Limits are compared after conversion: 0 to 5000 mW times 0.001 is 0 to 5 W and just fits,
    // although 5000 exceeds 5 as a plain number. A source without limits is refused when the
    // target has them, since its values could lie outside.
    Run({
        {"types differ", {"Raw_type: INT"}, UINT_PLAIN, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible raw types"}, {DR_INFO, "Assigning type INT to type UINT"}}},
        {"engineering types differ", {"Eng_type: INT"}, {"Eng_type: REAL"}, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {},
         0, 1.0, {{DR_ERROR, "Assignment has incompatible eng types"}, {DR_INFO, "Assigning type INT to type REAL"}}},
        {"source limits outside", {"Raw_type: UINT", "Raw_limits: 0 10"}, {"Raw_type: UINT", "Raw_limits: 0 5"},
         "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible raw limits"}, {DR_INFO, "Limits of parameter SRC outside range"}}},
        {"source limits scaled inside", {"Raw_type: UINT", "Unit: mW", "Raw_limits: 0 5000"},
         {"Raw_type: UINT", "Unit: W", "Raw_limits: 0 5"}, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 1, 0.001, {}},
        {"source without limits", UINT_PLAIN, {"Raw_type: UINT", "Raw_limits: 0 5"}, "BLOCK", DR_ASSIGN_STATE_UPDATE,
         0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible raw limits"}, {DR_INFO, "No limits defined for parameter SRC"}}},
        {"engineering limits outside", {"Eng_type: REAL", "Eng_limits: -1 1"}, {"Eng_type: REAL", "Eng_limits: 0 1"},
         "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible eng limits"}, {DR_INFO, "Limits of parameter SRC outside range"}}},
    });
}

TEST_F(DRAssignmentChecksTest, ValueDefinitionsMustCorrespond)
{
    // The raw values 0 and 3 leave a gap, so a value's number cannot be mistaken for its position
    // in the list.
    const std::vector<std::string> onOff = {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF",
                                            "Parameter_value: 3 ON"};
    // Values find their partner by number or by text. 3 ON meets 3 HIGH by number and fails on the
    // text; it meets ON without a number by text and fails on the number. With neither there is no
    // partner. An exact match with MATCH_SEQ_CMD_VALS also looks from target to source. In the
    // last case src matches the label SRC despite its case, and the assignment is refused although
    // the message is only a warning.
    Run({
        {"same definitions", onOff, onOff, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 1, 1.0, {}},
        {"texts differ", onOff, {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF", "Parameter_value: 3 HIGH"},
         "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible text par values"},
          {DR_INFO, "Assigning text value ON to text value HIGH"},
          {DR_INFO, "In assignment of raw value 3"}}},
        {"texts differ without the setting", onOff,
         {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF", "Parameter_value: 3 HIGH"}, "BLOCK",
         DR_ASSIGN_STATE_UPDATE, 0, {}, {CHECK_PAR_ENUM_VALS}, 1, 1.0, {}},
        {"number missing in the target", onOff,
         {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF", "Parameter_value: ON"}, "BLOCK",
         DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible raw par values"},
          {DR_INFO, "Assigning raw value 3 to no raw value"},
          {DR_INFO, "In assignment of text value ON"}}},
        {"no partner", onOff, {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF"}, "BLOCK",
         DR_ASSIGN_STATE_UPDATE, 0, {}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible parameter values"},
          {DR_INFO, "Raw value 3 not defined in assigned par"}}},
        {"target value missing in the source, exact", {"Raw_type: UINT", "Eng_type: TEXT", "Parameter_value: 0 OFF"},
         onOff, "BLOCK", DR_ASSIGN_STATE_UPDATE, 1, {MATCH_SEQ_CMD_VALS}, {}, 0, 1.0,
         {{DR_ERROR, "Assignment has incompatible parameter values"}, {DR_INFO, "Raw value 3 not defined in value par"}}},
        {"target without values, exact", onOff, {"Raw_type: UINT", "Eng_type: TEXT"}, "BLOCK", DR_ASSIGN_STATE_UPDATE,
         1, {MATCH_SEQ_CMD_VALS}, {CHECK_PAR_ENUM_VALS}, 1, 1.0, {}},
        {"status text names the source", {"Eng_type: TEXT"},
         {"Eng_type: TEXT", "Parameter_value: IDLE", "Parameter_value: src"}, "BLOCK", DR_ASSIGN_STATE_UPDATE, 0, {},
         {}, 0, 1.0, {{DR_WARNING, "Assignment hides parameter status text src"}}},
    });
}

TEST_F(DRAssignmentChecksTest, ValueAndParametersAreRefusedFirst)
{
    // A qualifier or a unit on the value is refused before the types are compared.
    const AssignmentCase differentTypes = {"", {"Raw_type: INT"}, UINT_PLAIN, "BLOCK", DR_ASSIGN_RUN_ACTION, 0, {}, {},
                                           0, 1.0, {}};
    // The number given to DRWrittenValue selects the qualifier: 1 gives RAW and 2 gives ENG.
    const struct {
        DRParamValue_t value;
        const char *error;
    } values[] = {{DRWrittenValue("SRC", nullptr, 1), "RAW not allowed in parameter assignment"},
                  {DRWrittenValue("SRC", nullptr, 2), "ENG not allowed in parameter assignment"},
                  {DRWrittenValue("SRC", "W"), "Unit not allowed in parameter assignment"}};
    for (const auto &v : values) {
        // Assign needs a value it can change, and the table is constant.
        DRParamValue_t value = v.value;
        EXPECT_EQ(Assign(differentTypes, &value), 0);
        EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, v.error}}));
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
    }

    Describe({"Experiment: EXP", "Parameter: SRC", "Raw_type: UINT", "Action: CALLER", "Action_parameters: SRC"});
    DRParamValue_t value = DRWrittenValue("SRC");
    // The same record is passed as target and source. No calling action is needed to detect this.
    EXPECT_EQ(DRCheckParamAssignment(&value, Parameter("SRC"), Parameter("SRC"), nullptr, DR_ASSIGN_SP_UPDATE, "EXP", 0),
              0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Parameter is assigned to itself"}}));
    DRParamValue_t other = DRWrittenValue("X");
    // X is added directly to the records, without a description. Its raw type is set by hand to
    // that of SRC, so a type difference cannot be the cause of the refusal.
    DRParameter_s *target = DRAddParameter(DRGetExperimentL("EXP"), "X");
    target->rawType = DR_RAW_UINT;
    // The roles are turned round: SRC receives the value and X supplies it. SRC is a parameter of
    // CALLER, which is why it cannot be assigned to.
    EXPECT_EQ(DRCheckParamAssignment(&other, Parameter("SRC"), target, DRGetActionL("EXP", "CALLER"),
                                     DR_ASSIGN_RUN_ACTION, "EXP", 0),
              0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Invalid assignment of parameter SRC"},
                                                      {DR_INFO, "Parameter is defined as action parameter"}}));
}

}  // namespace
