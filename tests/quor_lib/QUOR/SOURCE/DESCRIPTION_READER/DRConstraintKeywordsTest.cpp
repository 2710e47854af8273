/*
 * Feeds description lines to the keyword reader and examines the constraint records and messages
 * they produce, before any consistency check has run. Values are therefore expected as written,
 * and references such as C2 or SSMM need not exist. The condition tests are tables: every case is
 * read into a fresh description, then its messages and the conditions kept are compared.
 * Conditions are turned into short texts so that a whole list can be compared at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRKeywordTestSupport.h"

namespace {

class DRConstraintKeywordsTest : public DRKeywordTest {
protected:
    // Reads the global experiment table directly and checks neither index. The pointer is good
    // until the records are freed, so fetch it again after each MessagesOfCondition.
    DRConstraint_t *Constraint(int index) { return DRExperiment[0]->constraint[index]; }

    // The messages of a Condition line in a new constraint.
    std::vector<DRMessage> MessagesOfCondition(const std::string &conditions)
    {
        // Starting afresh makes EXP experiment 0 and C1 constraint 0 in each case, with no
        // conditions left from the case before; Constraint(0) relies on this.
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        return MessagesOfLast({"Experiment: EXP", "Constraint: C1", "Condition: " + conditions});
    }
};

// The fields of a condition that the tests compare, in one text: type relation labels time.
std::string Describe(const DRCondition_t *condition)
{
    // Type and relation appear as their numbers. EVENT IS E1 E2 gives "0 0 E1 E2", and EVENT_DT IS
    // E1 00:01:00 gives "1 0 E1 t=60".
    std::string text = std::to_string(condition->type) + " " + std::to_string(condition->relation);
    for (const char *label : {condition->event, condition->event2, condition->mode, condition->module,
                              condition->moduleState, condition->action, condition->pointing,
                              condition->fov, condition->area}) {
        // Empty labels are skipped, so the text shows which labels were read, in a fixed order of
        // fields, but not which field holds each one.
        if (label[0] != '\0') {
            text += std::string(" ") + label;
        }
    }
    // A time of zero is left out, which makes it look the same as no time. Other times are cut to
    // whole seconds.
    if (condition->time != 0.0) {
        text += " t=" + std::to_string(static_cast<int>(condition->time));
    }
    return text;
}

TEST_F(DRConstraintKeywordsTest, ConstraintReadsEveryMember)
{
    // The lines set the members of C1; C2 is opened last and left empty to show the defaults.
    Lines({"Experiment: EXP", "Constraint: C1 \"Heater limits\"", "Constraint_type: PARAMETRIC",
           "Severity: ERROR", "Constraint_group: THERMAL", "Condition_experiment: EXP2",
           "Expression: NOT C2 OR C3", "Resource_constraint: POWER LT 20[W]",
           "Resource_mass_memory: SSMM", "Resource_data_store: DS1",
           "Parameter_constraint: LEVEL GE \"HIGH\"", "Condition: MODE IS M1", "Constraint: C2"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRConstraint_t *constraint = Constraint(0);
    EXPECT_STREQ(constraint->label, "C1");
    EXPECT_STREQ(constraint->description, "Heater limits");
    EXPECT_EQ(constraint->type, 2);
    EXPECT_EQ(constraint->severity, 2);
    EXPECT_STREQ(constraint->group, "THERMAL");
    ASSERT_EQ(constraint->hasConditionExperiment, 1);
    EXPECT_STREQ(constraint->conditionExperiment, "EXP2");
    ASSERT_EQ(constraint->hasExpression, 1);
    // The leading NOT is stored as a relation of the expression, apart from the OR between C2 and
    // C3, which goes into operator_.
    EXPECT_EQ(constraint->expression->hasRelation, 1);
    EXPECT_EQ(constraint->expression->relation, 1);
    EXPECT_STREQ(constraint->expression->first, "C2");
    EXPECT_EQ(constraint->expression->operator_, 1);
    EXPECT_STREQ(constraint->expression->second, "C3");
    EXPECT_EQ(constraint->resourceType, 1);
    EXPECT_EQ(constraint->resourceRelation, 2);
    // Text and unit are split even without a blank, as in 20[W]. The unit remains W here, since
    // conversion to the unit of the resource belongs to the later check.
    EXPECT_STREQ(constraint->resourceLimit->text, "20");
    EXPECT_STREQ(constraint->resourceLimit->unit, "W");
    EXPECT_STREQ(constraint->massMemory, "SSMM");
    EXPECT_STREQ(constraint->dataStore, "DS1");
    ASSERT_EQ(constraint->hasParameterConstraint, 1);
    EXPECT_STREQ(constraint->constraintParameter, "LEVEL");
    EXPECT_EQ(constraint->parameterRelation, 5);
    // The quotes around HIGH mark the limit as a string and not a label.
    EXPECT_EQ(constraint->parameterLimit->isString, 1);
    EXPECT_EQ(constraint->nrOfConditions, 1);

    // Without lines of its own a constraint gets type 0 and severity 1, unlike the 2 and 2 read
    // for C1.
    const DRConstraint_t *plain = Constraint(1);
    EXPECT_EQ(plain->type, 0);
    EXPECT_EQ(plain->severity, 1);
}

TEST_F(DRConstraintKeywordsTest, LaterLinesReplaceEarlierOnes)
{
    // Link_section goes back to C1, so the second set of lines meets members that are already
    // filled.
    Lines({"Experiment: EXP", "Constraint: C1", "Parameter_constraint: LEVEL GE 3",
           "Expression: C2 AND C3", "Resource_constraint: MEMORY GT 5", "Condition: MODE IS M1",
           "Link_section: CONSTRAINT C1", "Parameter_constraint: GAIN LT 4",
           "Expression: C4 OR C5", "Resource_constraint: POWER LT 7", "Condition: ACTION NOT A1"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRConstraint_t *constraint = Constraint(0);
    EXPECT_STREQ(constraint->constraintParameter, "GAIN");
    EXPECT_STREQ(constraint->parameterLimit->text, "4");
    EXPECT_EQ(constraint->expression->hasRelation, 0);
    EXPECT_STREQ(constraint->expression->first, "C4");
    EXPECT_EQ(constraint->resourceType, 1);
    EXPECT_STREQ(constraint->resourceLimit->text, "7");
    // A second Condition line replaces the list rather than adding to it: MODE IS M1 is gone and
    // one condition remains, of type 5 (ACTION) with relation 1 (NOT).
    ASSERT_EQ(constraint->nrOfConditions, 1);
    EXPECT_EQ(Describe(constraint->condition[0]), "5 1 A1");
}

// Each case: the items of a Condition line and the conditions read from it.
TEST_F(DRConstraintKeywordsTest, ConditionListsFollowTheirGrammar)
{
    // Type and relation hold for the labels that follow until a new type begins, so MODE IS M1 M2
    // gives two conditions. EVENT takes labels in pairs: E1 may stand alone before the next type,
    // and DUMMY fills the second place, so E1 DUMMY E3 gives E1 and E3 separately. The time of
    // MOMENTARY may be left out at the end of the line. SLEW accepts ANY in either case and stores
    // no label.
    const struct {
        std::string conditions;
        std::vector<std::string> read;
    } cases[] = {
        {"EVENT IS E1 E2 MODE IS M1", {"0 0 E1 E2", "3 0 M1"}},
        {"EVENT IS E1 MODE IS M1", {"0 0 E1", "3 0 M1"}},
        {"EVENT NOT E1 DUMMY E3", {"0 1 E1", "0 1 E3"}},
        {"MODE IS M1 M2", {"3 0 M1", "3 0 M2"}},
        {"MS NOT HEATER WARM HEATER COLD", {"4 1 HEATER WARM", "4 1 HEATER COLD"}},
        {"EVENT_DT IS E1 00:01:00", {"1 0 E1 t=60"}},
        {"MOMENTARY IS E1", {"2 0 E1"}},
        {"MOMENTARY IS E1 00:00:30 ACTION IS A1", {"2 0 E1 t=30", "5 0 A1"}},
        {"POINTING IS P1 SLEW NOT any", {"6 0 P1", "7 1"}},
        {"SUN_GEO_ACTIVE IN F1 SUN_STRAY_IMAGING NOT_IN F2", {"9 2 F1", "13 3 F2"}},
        {"SUN_AREA NOT_ON AR1", {"14 5 AR1"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.conditions);
        EXPECT_EQ(MessagesOfCondition(testCase.conditions), std::vector<DRMessage>{});
        std::vector<std::string> read;
        for (int i = 0; i < Constraint(0)->nrOfConditions; i++) {
            read.push_back(Describe(Constraint(0)->condition[i]));
        }
        EXPECT_EQ(read, testCase.read);
    }
}

// Each case: the items of a Condition line, its messages and how many conditions stay.
TEST_F(DRConstraintKeywordsTest, FaultyConditionsEndTheLine)
{
    // Reading stops at the first fault, and the conditions completed before it stay: MODE IS M1
    // SUN_AREA IN AR1 keeps the mode. The time of EVENT_DT is required and must be above zero,
    // while MOMENTARY refuses negative times. An item after the MOMENTARY label is read as a time,
    // so a following MODE is an invalid time and not a new type.
    const struct {
        std::string conditions;
        std::vector<DRMessage> messages;
        int kept;
    } cases[] = {
        {"SUN_GEO_ACTIVE IS F1", {{DR_ERROR, "Relation IS invalid for condition type SUN_GEO_ACTIVE"}}, 0},
        {"MODE IS M1 SUN_AREA IN AR1", {{DR_ERROR, "Relation IN invalid for condition type SUN_AREA"}}, 1},
        {"MODE IN M1", {{DR_ERROR, "Relation IN invalid for condition type MODE"}}, 0},
        {"EVENT_DT IS E1 00:00:00", {{DR_ERROR, "Condition time 00:00:00 shall be a positive value"}}, 0},
        {"EVENT_DT IS E1", {{DR_ERROR, "Keyword Condition type EVENT_DT expects 2 labels"}}, 0},
        {"EVENT_DT IS E1 SOON", {{DR_ERROR, "Invalid time value SOON"}}, 0},
        {"MOMENTARY IS E1 -00:00:10",
         {{DR_ERROR, "Condition time -00:00:10 shall not be a negative value"}}, 0},
        {"MOMENTARY IS E1 MODE IS M1", {{DR_ERROR, "Invalid time value MODE"}}, 0},
        {"MODE IS M1 EVENT IS", {{DR_ERROR, "No items defined for condition type EVENT"}}, 1},
        {"MODE IS M1 EVENT", {{DR_ERROR, "No relation defined for condition type EVENT"}}, 1},
        {"MS IS HEATER", {{DR_ERROR, "Keyword Condition type MS expects 2 labels"}}, 0},
        {"SLEW IS ALL", {{DR_ERROR, "Invalid SLEW parameter ALL, expected ANY"}}, 0},
        {"M1 IS MODE",
         {{DR_ERROR, "Invalid enumeration M1"},
          {DR_INFO, "Enumeration condition type should be of: "},
          {DR_INFO, "EVENT|EVENT_DT|MOMENTARY|MODE|MS|ACTION|POINTING|SLEW|SUN_GEO_ALWAYS|SUN_GEO_ACTIVE..."}},
         0},
        {"MODE IS M1 M-2", {{DR_ERROR, "Invalid identifier M-2"}}, 1},
        {"MODE ARE M1",
         {{DR_ERROR, "Invalid enumeration ARE"},
          {DR_INFO, "Enumeration relation should be of: "},
          {DR_INFO, "IS|NOT|IN|NOT_IN|ON|NOT_ON"}},
         0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.conditions);
        // This call must come before the count is read, since it frees the old records and reads
        // the new line.
        EXPECT_EQ(MessagesOfCondition(testCase.conditions), testCase.messages);
        EXPECT_EQ(Constraint(0)->nrOfConditions, testCase.kept);
    }
}

}  // namespace
