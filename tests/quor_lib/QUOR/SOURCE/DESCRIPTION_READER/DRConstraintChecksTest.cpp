/*
 * Checks the findings on constraints: each is put into a small consistent description, the alias
 * and consistency checks run, and the messages are compared in full and in order. Besides single
 * faults, the tests cover the conversion of resource limits, expressions that refer to each other
 * in a loop, and value aliases. Each check frees the former description and builds a new one,
 * which then stays loaded, so a test can look up the checked records afterwards. Pointers into an
 * earlier description must not be used after the next check.
 */
#include "DRConstraintChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRConsistencyTestSupport.h"

namespace {

class DRConstraintChecksTest : public DRConsistencyTest {
protected:
    // The camera with a module, a mode, a state parameter and a sun-blind field of view, and the
    // constraint C made of the lines.
    std::vector<DRMessage> CheckConstraint(const std::vector<std::string> &lines)
    {
        // Constraint C comes last in the camera on purpose: the lines of the case follow it
        // directly and so become its members. A case may open another record after them, as the
        // one that adds constraint CAM_OK does.
        DRDescriptionCase extra = {{"Module: DET", "Module_state: ON", "Mode: M", "Parameter: S",
                                    "State_parameter: YES", "Raw_type: UINT", "Default_value: 0", "FOV: WIDE",
                                    "FOV_type: WIDTH_ONLY", "FOV_geometric_angles: 10 [deg]", "Constraint: C"}};
        Append(&extra.camera, lines);
        return Check(extra);
    }
};

// A finding is an error followed by information lines that go from the detail to the place. For
// ACTION IS NOPE in another experiment these are the unknown action, then the experiment searched,
// then the condition of C.
TEST_F(DRConstraintChecksTest, OneFaultPerConstraint)
{
    // The place depends on the part at fault: conditions and expressions name themselves, while
    // faults of resource and parameter limits, or of the constraint as a whole, name just the
    // constraint.
    const DRMessage inC = Info("In constraint C in exp CAMERA");
    const DRMessage inCondition = Info("In condition of constraint C in exp CAMERA");
    const DRMessage inExpression = Info("In expression of constraint C in exp CAMERA");
    // Each case has one fault, and the whole message list is compared, so a second finding caused
    // by the same lines would fail the case too.
    const struct {
        std::vector<std::string> lines;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{}, {Error("No condition or expression defined"), inC}},
        {{"Condition: MODE IS M", "Resource_constraint: POWER LT 20 [W]"},
         {Error("Both condition and resource defined"), inC}},
        {{"Expression: A OR B", "Parameter_constraint: S LE 6"}, {Error("Both expression and parameter defined"), inC}},
        {{"Resource_constraint: POWER LT 20 [W]", "Parameter_constraint: S LE 6"},
         {Error("Both resource and parameter defined"), inC}},
        {{"Condition_experiment: NOPE", "Condition: MODE IS M"}, {Error("Unknown experiment NOPE"), inCondition}},
        {{"Condition: MODE IS NOPE"}, {Error("Unknown mode NOPE"), inCondition}},
        {{"Condition: MS IS DET OFF"}, {Error("Unknown MS OFF in module DET"), inCondition}},
        {{"Condition_experiment: SSMM", "Condition: ACTION IS NOPE"},
         {Error("Unknown action NOPE"), Info("In specific experiment SSMM"), inCondition}},
        {{"Condition: SUN_GEO_ALWAYS IN WIDE"}, {Error("Invalid Sun in FOV WIDE with type WIDTH_ONLY"), inCondition}},
        {{"Condition: SUN_STRAY_ACTIVE NOT_IN NOPE"}, {Error("Unknown FOV NOPE"), inCondition}},
        {{"Expression: NOPE OR NOPE"}, {Error("Constraint NOPE referenced twice"), inExpression}},
        {{"Expression: C OR CAM_OK", "Constraint: CAM_OK", "Condition: MODE IS M"},
         {Error("Constraint C referenced recursively"), inExpression}},
        {{"Resource_constraint: POWER LT 20 [Mbytes]"},
         {Error("Invalid constraint resource value unit Mbytes"), Info("Resource POWER expected unit Watts"), inC}},
        {{"Resource_constraint: MEMORY LT 20 [Mbytes]", "Resource_mass_memory: SSMM"},
         {Error("Mass memory not allowed for resource MEMORY"), inC}},
        {{"Resource_constraint: DS_MEMORY LT 20 [Mbytes]"},
         {Error("No mass memory defined for resource DS_MEMORY"), inC}},
        {{"Resource_constraint: DS_MEMORY LT 20 [Mbytes]", "Resource_mass_memory: SSMM",
          "Resource_data_store: NOPE"},
         {Error("No data store NOPE found in mass memory SSMM"), inC}},
        {{"Parameter_constraint: EXPTIME LE 6"},
         {Error("Invalid constraint parameter EXPTIME"), Info("Parameter shall be a state parameter"), inC}},
        {{"Parameter_constraint: S LE x"}, {Error("Invalid UINT value x for parameter S"), inC}},
    };
    for (const auto &testCase : cases) {
        // The first line of the case identifies it in a failure; the case without lines has none,
        // and reading element 0 of an empty vector would be undefined.
        EXPECT_EQ(CheckConstraint(testCase.lines), testCase.messages)
            << (testCase.lines.empty() ? "" : testCase.lines[0]);
    }
}

TEST_F(DRConstraintChecksTest, ResourceLimitInTheUnitOfItsResource)
{
    // The limit is converted to the unit of the resource: 1500 mW becomes 1.5 Watts, and both
    // value and unit in the record are replaced.
    EXPECT_EQ(CheckConstraint({"Resource_constraint: POWER LT 1500 [mW]"}), std::vector<DRMessage>{});
    const DRParamValue_t *limit = DRGetConstraintL("CAMERA", "C")->resourceLimit;
    EXPECT_EQ(limit->type, DR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(limit->realValue, 1.5);
    EXPECT_STREQ(limit->unit, "Watts");

    // A data-store resource without store label looks for the store of its own experiment.
    EXPECT_EQ(CheckConstraint({"Resource_constraint: DS_MEMORY LT 20 [Mbytes]", "Resource_mass_memory: SSMM"}),
              std::vector<DRMessage>{});
    // A parameter limit is looked up in the experiment of the conditions.
    EXPECT_EQ(CheckConstraint({"Condition_experiment: SSMM", "Parameter_constraint: S LE 1"}),
              (std::vector<DRMessage>{Error("Invalid constraint parameter S"), Info("In constraint C in exp CAMERA")}));
}

// A loop of expressions is reported by each of its constraints and ends the test of others.
TEST_F(DRConstraintChecksTest, RecursiveExpressions)
{
    // A refers to B and B back to A, so each reports the other. OUTSIDE refers to A and thus leads
    // into the loop, but nothing leads back to OUTSIDE, so it gets no message. OK has a plain
    // condition and ends its branch.
    EXPECT_EQ(CheckLines({"Experiment: EXP", "Mode: M", "Constraint: A", "Expression: B OR OK", "Constraint: B",
                          "Expression: A OR OK", "Constraint: OK", "Condition: MODE IS M", "Constraint: OUTSIDE",
                          "Expression: A OR OK"}),
              (std::vector<DRMessage>{Error("Constraint B referenced recursively"),
                                      Info("In expression of constraint A in exp EXP"),
                                      Error("Constraint A referenced recursively"),
                                      Info("In expression of constraint B in exp EXP")}));
    // The answer tells whether the first constraint is met when the expressions are followed from
    // the second. From A the search goes to B and back to A without meeting OUTSIDE, so it gives
    // 0, and it must also come to an end although the loop does not.
    EXPECT_EQ(DRIsRecursiveConstraint("EXP", "OUTSIDE", "A"), 0);
    EXPECT_EQ(DRIsRecursiveConstraint("EXP", "A", "B"), 1);
    // Labels match whatever their case, so "a" is found as A.
    EXPECT_EQ(DRIsRecursiveConstraint("EXP", "A", "a"), 1);
    // A label without a constraint gives 0 rather than a message or a failure.
    EXPECT_EQ(DRIsRecursiveConstraint("EXP", "A", "NOPE"), 0);
}

TEST_F(DRConstraintChecksTest, ValueAliasesGiveTheirTexts)
{
    // The alias findings come first because CheckLines runs the alias check before the consistency
    // check. Alias 3 OPEN fills the text that value 3 lacks; -1 SHUT is refused because that value
    // already has the text CLOSED; 017 has no matching raw value. The last error is the
    // consistency check refusing -1 for a UINT.
    EXPECT_EQ(CheckLines({"Experiment: EXP", "Parameter: VALVE", "Raw_type: UINT", "Default_value: 3",
                          "Value_alias: 3 OPEN -1 SHUT 017 NONE", "Parameter_value: 3", "Parameter_value: -1 CLOSED"}),
              (std::vector<DRMessage>{Error("Can not define alias label SHUT"),
                                      Info("Eng value CLOSED already defined for value -1"),
                                      Info("In parameter VALVE in exp EXP"),
                                      Error("Undefined raw value 017 for alias label NONE"),
                                      Info("In parameter VALVE in exp EXP"),
                                      Error("Invalid ENUM|UINT value -1, less than 0"),
                                      Info("In parameter VALVE in exp EXP")}));
    const DRParameter_s *valve = DRGetParameterL("EXP", "VALVE", nullptr);
    EXPECT_STREQ(valve->value[0]->text, "OPEN");
    EXPECT_EQ(valve->value[0]->textFromAlias, 1);
    // The second value keeps the text CLOSED written with it, so it is not marked as coming from
    // an alias.
    EXPECT_EQ(valve->value[1]->textFromAlias, 0);
    EXPECT_EQ(valve->engType, DR_ENG_TEXT);
    EXPECT_EQ(valve->defaultValue->rawEng, 1) << "a default without RAW or ENG becomes RAW";
}

}  // namespace
