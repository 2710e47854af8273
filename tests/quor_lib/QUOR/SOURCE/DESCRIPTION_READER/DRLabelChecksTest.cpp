/*
 * Tests how repeated labels are found and reported, how call chains are checked for recursion,
 * when two global parameters count as the same definition and when two values are equal. The tests
 * fill a list of labels and pass it to DRCheckLabelReoccurance with a kind, which decides the
 * message texts and how the list is treated: plain labels, pairs of labels, or a chain whose order
 * matters. The global parameter tests build two experiments and run the parameter check on both
 * definitions before they compare them. The fixture keeps the label list between calls and frees
 * it at the end.
 */
#include "DRLabelChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ConfigReader.h"
#include "DRCheckTestSupport.h"
#include "DRParameterChecks.h"
#include "DRSameValueChecks.h"

namespace {

// Holds the label list that Check fills. The list stays in place after a check, so a test can
// still look at it.
class DRLabelChecksTest : public DRCheckTest {
protected:
    void TearDown() override
    {
        // Frees the list of the last Check call before the base class takes down its own set-up.
        DRFreeLabelEntries(&list_, &count_);
        DRCheckTest::TearDown();
    }

    // Tests the labels as a list of the kind; answers the result and takes the messages.
    int Check(const std::vector<std::string> &labels, int kind, const char *text1, const char *text2,
              std::vector<DRMessage> *messages)
    {
        // Tests call Check several times. Labels left from the previous call would count as
        // repeats in the next one.
        DRFreeLabelEntries(&list_, &count_);
        for (const std::string &label : labels) {
            DRAppendLabelEntry(&list_, &count_, label.c_str());
        }
        const int found = DRCheckLabelReoccurance(list_, count_, kind, text1, text2);
        *messages = TakeMessages();
        return found;
    }

    char *list_ = nullptr;
    int count_ = 0;
};

// Goes through the label kinds with and without a repeat. The labels need not be next to each
// other: B, A, B is found as well.
TEST_F(DRLabelChecksTest, EveryRepeatOfASortedListIsReportedWithItsKindsTexts)
{
    // The meaning of text1 and text2 depends on the kind: module states expect experiment and
    // module, while update modules expect the action first and then the experiment. The found
    // value is a flag and not a count, so P, Q, P, P gives 1. Called parameters only return the
    // flag and leave the message to others.
    const struct {
        std::vector<std::string> labels;
        int kind;
        const char *text1;
        const char *text2;
        int found;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{}, DR_LABELS_MODULES, "EXP", "", 0, {}},
        {{"A"}, DR_LABELS_CALLED_PARAMETERS, "", "", 0, {}},
        {{"B", "A", "C"}, DR_LABELS_MODULES, "EXP", "", 0, {}},
        {{"B", "A", "B"}, DR_LABELS_DATA_BUSES, nullptr, nullptr, 1,
         {{DR_ERROR, "Reoccurrance of label B"}, {DR_INFO, "In data bus label at top level"}}},
        {{"ON", "OFF", "ON"}, DR_LABELS_MODULE_STATES, "EXP", "CAM", 1,
         {{DR_ERROR, "Reoccurrance of label ON"}, {DR_INFO, "In MS label in exp EXP module CAM"}}},
        {{"M", "M"}, DR_LABELS_MODULE_STATE_SET, "EXP", "SCIENCE", 1,
         {{DR_ERROR, "State redefinition for module M"}, {DR_INFO, "In module state list in exp EXP mode SCIENCE"}}},
        {{"3", "3"}, DR_LABELS_RAW_VALUES, "EXP", "P", 1,
         {{DR_ERROR, "Reoccurrance of value 3"}, {DR_INFO, "In raw value of parameter P in exp EXP"}}},
        {{"V", "V"}, DR_LABELS_ACTION_VARIABLES, "EXP", "ACT", 1,
         {{DR_ERROR, "Reoccurrance of variable V"}, {DR_INFO, "In variables of action ACT in exp EXP"}}},
        {{"M", "M"}, DR_LABELS_UPDATE_MODULES, "ACT", "EXP", 1,
         {{DR_ERROR, "Reoccurrance of label M"}, {DR_INFO, "In update field of action ACT in exp EXP"}}},
        {{"G", "G"}, DR_LABELS_GLOBAL_ACTIONS, nullptr, nullptr, 1,
         {{DR_ERROR, "Reoccurrance of label G"},
          {DR_INFO, "In global action label"},
          {DR_INFO, "Globals must be unique across experiments"}}},
        {{"VC", "VC"}, DR_LABELS_VIRTUAL_CHANNELS, "DOWN", nullptr, 1,
         {{DR_ERROR, "Reoccurrance of virtual channel VC"}, {DR_INFO, "In virtual channels of experiment DOWN"}}},
        {{"DS", "DS"}, DR_LABELS_VC_FILE_STORES, "VC", "DOWN", 1,
         {{DR_ERROR, "Reoccurrance of VC file store DS"}, {DR_INFO, "In file stores of VC VC in exp DOWN"}}},
        {{"F", "F"}, DR_LABELS_FLOW_DEFINITIONS, "EXP", nullptr, 1,
         {{DR_ERROR, "Reoccurrance of dataflow definition F"}, {DR_INFO, "In dataflow definitions of experiment EXP"}}},
        {{"P", "Q", "P", "P"}, DR_LABELS_CALLED_PARAMETERS, "", "", 1, {}},
    };
    for (const auto &c : cases) {
        std::vector<DRMessage> messages;
        EXPECT_EQ(Check(c.labels, c.kind, c.text1, c.text2, &messages), c.found) << c.kind;
        EXPECT_EQ(messages, c.messages) << c.kind;
    }

    // Three equal labels, whatever their letter case, give two reports.
    std::vector<DRMessage> messages;
    // Three equal labels give two reports of an error and an info line, hence four messages.
    // Either spelling is accepted in the text, because the order among labels that compare as
    // equal is not fixed.
    EXPECT_EQ(Check({"A", "a", "A"}, DR_LABELS_MODULES, "EXP", nullptr, &messages), 1);
    ASSERT_EQ(messages.size(), 4u);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_TRUE(messages[i] == (DRMessage{DR_ERROR, "Reoccurrance of label A"}) ||
                    messages[i] == (DRMessage{DR_ERROR, "Reoccurrance of label a"}));
        EXPECT_EQ(messages[i + 1], (DRMessage{DR_INFO, "In module label in exp EXP"}));
    }
}

// For bound parameters an entry is a pair, and it repeats only if both labels match, whatever
// their letter case. P with X and P with Y may stand side by side.
TEST_F(DRLabelChecksTest, BoundParametersRepeatOnlyWithTheirAction)
{
    // The pairs P Y, P X, P Y, P X hold two different pairs, each given twice, and therefore give
    // two reports.
    const struct {
        std::vector<std::pair<std::string, std::string>> pairs;
        int reports;
    } cases[] = {
        {{{"P", "X"}, {"P", "Y"}}, 0},
        {{{"P", "X"}, {"Q", "Y"}, {"p", "x"}}, 1},
        {{{"P", "Y"}, {"P", "X"}, {"P", "Y"}, {"P", "X"}}, 2},
    };
    for (const auto &c : cases) {
        char *pairs = nullptr;
        int count = 0;
        for (const auto &pair : c.pairs) {
            DRAppendLabelPairEntry(&pairs, &count, pair.first.c_str(), pair.second.c_str());
        }
        EXPECT_EQ(DRCheckLabelReoccurance(pairs, count, DR_LABELS_BOUND_PARAMETERS, "EXP", nullptr), c.reports > 0);
        std::vector<DRMessage> messages = TakeMessages();
        // A report is one error followed by one info line, so the loop below looks at the odd
        // indexes to find the info lines.
        EXPECT_EQ(messages.size(), static_cast<size_t>(2 * c.reports));
        for (size_t i = 1; i < messages.size(); i += 2) {
            EXPECT_EQ(messages[i], (DRMessage{DR_INFO, "In parameter or alias label in exp EXP"}));
        }
        DRFreeLabelEntries(&pairs, &count);
        // The flag stays set after a check of pairs. The compare function reads it, which the next
        // part relies on.
        EXPECT_EQ(DRListContainsTwoLabels, 1);
    }

    // The second label orders equal first labels only while the flag is set.
    const char first[DR_LABEL_PAIR_LENGTH] = "P\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0B";
    const char second[DR_LABEL_PAIR_LENGTH] = "p\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0A";
    // P and p are equal without regard to case, so the second labels decide, and B comes after A.
    EXPECT_GT(DRLabelCompareFunction(first, second), 0);
    std::vector<DRMessage> messages;
    // This call is made for its side effect: checking a list of single labels clears the flag. The
    // same two entries then compare as equal, because their second labels are ignored.
    Check({"A", "B"}, DR_LABELS_MODULES, "EXP", nullptr, &messages);
    EXPECT_EQ(DRListContainsTwoLabels, 0);
    EXPECT_EQ(DRLabelCompareFunction(first, second), 0);
}

// In a chain the second text names the base, the label the chain started from. Coming back to it
// is reported as recursion.
TEST_F(DRLabelChecksTest, ChainsReportOnlyARepeatOfTheBase)
{
    std::vector<DRMessage> messages;
    EXPECT_EQ(Check({"A", "B", "C"}, DR_LABELS_SUB_MODULE_CHAIN, "EXP", "A", &messages), 0);
    // The last label a matches the base A despite its letter case, and the message shows it as
    // written in the chain.
    EXPECT_EQ(Check({"A", "B", "a"}, DR_LABELS_SUB_MODULE_CHAIN, "EXP", "A", &messages), 1);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "Recursive sub-module a"},
                                                {DR_INFO, "In module hierarchy in exp EXP"}}));
    // B repeats but is not the base. The result is still 1, only without a message, so a caller
    // cannot take silence for a chain without repeats.
    EXPECT_EQ(Check({"A", "B", "C", "B"}, DR_LABELS_SUB_MODULE_CHAIN, "EXP", "A", &messages), 1);
    EXPECT_EQ(messages, std::vector<DRMessage>{});
    EXPECT_EQ(Check({"RUN", "STEP", "RUN"}, DR_LABELS_ACTION_CALL_CHAIN, nullptr, "RUN", &messages), 1);
    EXPECT_EQ(messages, (std::vector<DRMessage>{{DR_ERROR, "Recursive action call RUN"}}));
    // The chain keeps its order.
    EXPECT_STREQ(list_, "RUN");
}

// Adds a comparison of one global parameter defined in two experiments, using the list and Check
// of the base fixture.
class DRGlobalParameterTest : public DRLabelChecksTest {
protected:
    // Experiments A and B both define the global parameter G; B's definition gets the lines.
    std::vector<DRMessage> CheckGlobal(const std::vector<std::string> &first, const std::vector<std::string> &second)
    {
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        std::vector<std::string> lines = {"Experiment: A", "Parameter: G"};
        lines.insert(lines.end(), first.begin(), first.end());
        lines.insert(lines.end(), {"Experiment: B", "Parameter: G"});
        lines.insert(lines.end(), second.begin(), second.end());
        Describe(lines);
        // Both definitions go through the normal parameter check before the comparison.
        DRCheckParameter(DRGetParameterL("A", "G", nullptr), "A", "G");
        DRCheckParameter(DRGetParameterL("B", "G", nullptr), "B", "G");
        // Neither definition may be faulty by itself. Taking the messages here also means that
        // those returned later come from the comparison alone.
        EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});
        char *experiments = nullptr;
        int nrOfExperiments = 0;
        // For global parameters text1 is not a name but a second label list with the experiment of
        // each label: A for the first G and B for the second. It must live until Check has
        // returned.
        DRAppendLabelEntry(&experiments, &nrOfExperiments, "A");
        DRAppendLabelEntry(&experiments, &nrOfExperiments, "B");
        std::vector<DRMessage> messages;
        Check({"G", "G"}, DR_LABELS_GLOBAL_PARAMETERS, experiments, nullptr, &messages);
        DRFreeLabelEntries(&experiments, &nrOfExperiments);
        return messages;
    }
};

// The test below replaces or removes lines of this list by index, for example 0 for the raw type
// and 4 for the raw limits. Moving a line means changing those indexes too.
const std::vector<std::string> DR_GLOBAL_DEFINITION = {
    "Raw_type: UINT", "Eng_type: TEXT", "Unit: W", "Default_value: 1 [RAW]", "Raw_limits: 0 1",
    "Parameter_value: 0 OFF", "Parameter_value: 1 ON", "Parameter_value: 2 BOOST"};

// With the setting on, the same global parameter may be defined twice if the definitions agree.
// Each difference in turn must bring the error back.
TEST_F(DRGlobalParameterTest, EqualDefinitionsAreAcceptedWhenTheSettingAllows)
{
    const std::vector<DRMessage> incompatible = {{DR_ERROR, "Reoccurrance of label G"},
                                                 {DR_INFO, "In global parameter label"},
                                                 {DR_INFO, "Duplicate global parameters not ignored"},
                                                 {DR_INFO, "Parameter definitions are not compatible"}};
    EXPECT_EQ(CheckGlobal(DR_GLOBAL_DEFINITION, DR_GLOBAL_DEFINITION), std::vector<DRMessage>{});
    // A difference in how the default is written is enough. ON is the text of raw value 1, so ON
    // [ENG] and 1 [RAW] mean the same state, yet the definitions do not count as compatible.
    const struct {
        const char *name;
        size_t line;  // replaced in B's definition
        const char *replacement;
    } differences[] = {
        {"raw type", 0, "Raw_type: INT"},
        {"unit", 2, "Unit: mW"},
        {"default", 3, "Default_value: 0 [RAW]"},
        {"default as engineering value", 3, "Default_value: ON [ENG]"},
        {"raw limits", 4, "Raw_limits: 1 1"},
        {"value number", 7, "Parameter_value: 3 BOOST"},
        {"value text", 6, "Parameter_value: 1 OPEN"},
    };
    for (const auto &d : differences) {
        // Works on a copy, so a case differs from the shared definition in one line only.
        std::vector<std::string> second = DR_GLOBAL_DEFINITION;
        second[d.line] = d.replacement;
        EXPECT_EQ(CheckGlobal(DR_GLOBAL_DEFINITION, second), incompatible) << d.name;
    }
    std::vector<std::string> withoutLimits = DR_GLOBAL_DEFINITION;
    // Index 4 is the Raw_limits line. Limits on one side only count as a difference, just like
    // different limits.
    withoutLimits.erase(withoutLimits.begin() + 4);
    EXPECT_EQ(CheckGlobal(DR_GLOBAL_DEFINITION, withoutLimits), incompatible);

    // With the setting off, even equal definitions are refused, and the last message asks for
    // unique names instead of speaking of compatibility.
    SetSetting(IGNORE_SAME_PARAM, 0);
    EXPECT_EQ(CheckGlobal(DR_GLOBAL_DEFINITION, DR_GLOBAL_DEFINITION),
              (std::vector<DRMessage>{{DR_ERROR, "Reoccurrance of label G"},
                                      {DR_INFO, "In global parameter label"},
                                      {DR_INFO, "Globals must be unique across experiments"}}));
}

// Two values are the same only if their type, unit and fixed flag agree. What is compared beyond
// that depends on the type.
TEST_F(DRLabelChecksTest, SameValuesByType)
{
    // Both experiments define SRC, so the values taken from a parameter name one that exists on
    // either side.
    Describe({"Experiment: A", "Parameter: SRC", "Raw_type: UINT", "Experiment: B", "Parameter: SRC", "Raw_type: UINT"});
    // Builds a value from its text and sets the type by hand. The number fields are filled in
    // separately below where a case needs them.
    const auto typed = [](const char *text, DRValueType_t type) {
        DRParamValue_t value = DRWrittenValue(text);
        value.type = type;
        return value;
    };
    // Octet strings are compared by their digits: spaces and letter case do not matter, so 0A 0b
    // equals 0a0B.
    DRParamValue_t octet1 = typed("0A 0b", DR_VALUE_OCTET_STRING);
    DRParamValue_t octet2 = typed("0a0B", DR_VALUE_OCTET_STRING);
    EXPECT_EQ(DRCheckIfSameValue(&octet1, &octet2, "A", "B"), 1);
    DRParamValue_t text1 = typed("open", DR_VALUE_TEXT);
    DRParamValue_t text2 = typed("OPEN", DR_VALUE_TEXT);
    EXPECT_EQ(DRCheckIfSameValue(&text1, &text2, "A", "B"), 1);
    DRParamValue_t source1 = typed("src", DR_VALUE_FROM_PARAMETER);
    DRParamValue_t source2 = typed("SRC", DR_VALUE_FROM_PARAMETER);
    EXPECT_EQ(DRCheckIfSameValue(&source1, &source2, "A", "B"), 1);
    DRParamValue_t real1 = typed("1.0", DR_VALUE_REAL);
    DRParamValue_t real2 = typed("1", DR_VALUE_REAL);
    // The texts 1.0 and 1 differ, but reals are compared by number, so both get the same one.
    real1.realValue = real2.realValue = 1.0;
    EXPECT_EQ(DRCheckIfSameValue(&real1, &real2, "A", "B"), 1);
    // A unit on one side only makes equal numbers different.
    real2.hasUnit = 1;
    EXPECT_EQ(DRCheckIfSameValue(&real1, &real2, "A", "B"), 0);
    DRParamValue_t unsigned1 = typed("1", DR_VALUE_UNSIGNED);
    unsigned1.unsignedValue = 1;
    DRParamValue_t integer = typed("1", DR_VALUE_INTEGER);
    integer.intValue = 1;
    // Both hold the number 1, but unsigned and integer are different types and are not converted.
    EXPECT_EQ(DRCheckIfSameValue(&unsigned1, &integer, "A", "B"), 0);
    DRParamValue_t unsigned2 = unsigned1;
    // The copy is equal in everything but the fixed flag, which alone is enough to tell the two
    // apart.
    unsigned2.fixed = 1;
    EXPECT_EQ(DRCheckIfSameValue(&unsigned1, &unsigned2, "A", "B"), 0);

    // Long strings are compared whole, not by their cut texts.
    char long1[] = "a string that is longer than the label field, ending in one";
    char long2[] = "a string that is longer than the label field, ending in two";
    DRParamValue_t string1 = typed("a string that is longer than the lab...", DR_VALUE_STRING);
    // The copy gives both values the same cut text. Only the long texts, which differ in their
    // last word, can tell them apart.
    DRParamValue_t string2 = string1;
    string1.hasLongText = string2.hasLongText = 1;
    string1.longText = long1;
    string2.longText = long2;
    EXPECT_EQ(DRCheckIfSameValue(&string1, &string2, "A", "B"), 0);
    string2.longText = long1;
    EXPECT_EQ(DRCheckIfSameValue(&string1, &string2, "A", "B"), 1);
}

}  // namespace
