/*
 * Checks the tables that define the configuration language and the item checks that run while
 * lines are being read. One part looks at the tables, the setting defaults and the label lookups
 * directly; another reads fixture files or short texts and compares the messages, found flags and
 * setting values that result. Two parameterised suites cover the lines that must pass and those
 * that must be refused. The tables, flags and settings are global, so the fixture resets the
 * reader before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "CRTestSupport.h"

namespace {

using crtest::Messages;
using crtest::Setting;
using Lines = std::vector<std::string>;

// The parameterised suites derive from this class as well, so each of their cases also starts with
// cleared found flags and default settings.
class CRDataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }
};

TEST_F(CRDataHandlerTest, TablesHoldTheVocabulary)
{
    // The keyword constants are used as indices into the table, so each entry's number must equal
    // its position. An entry inserted in only one of the two places would shift the ones behind
    // it, which this loop shows.
    for (int i = 0; i < CR_NR_OF_KEYWORDS; i++) {
        EXPECT_EQ(CRDataKeyword[i].number, i);
        EXPECT_GE(CRDataKeyword[i].nrOfItemSpecs, 1);
        EXPECT_LE(CRDataKeyword[i].nrOfItemSpecs, CR_MAX_ITEM_SPECS);
    }
    EXPECT_STREQ(CRDataKeyword[CR_KW_RESOURCES_REPORT].label, "Resources_report");
    // The same rule holds within each enumeration: a label's value is its position, so a parsed
    // value can index the table directly.
    for (int group = 0; group < CR_NR_OF_ENUMERATIONS; group++) {
        for (int value = 0; value < CRDataEnumeration[group].nrOfValues; value++) {
            EXPECT_EQ(CRDataEnumeration[group].value[value].value, value);
        }
    }
    // Enumeration 3 holds the setting names and must run parallel to the setting constants. The
    // fixed counts and the labels near the end catch an entry added or lost in the middle:
    // enumeration 4 has 39 values, so ALL at index 38 is its last.
    EXPECT_EQ(CRDataEnumeration[3].nrOfValues, CR_NR_OF_SETTINGS);
    EXPECT_STREQ(CRDataEnumeration[3].value[SET_OCM_GS].label, "SET_OCM_GS");
    EXPECT_EQ(CRDataEnumeration[4].nrOfValues, 39);
    EXPECT_STREQ(CRDataEnumeration[4].value[36].label, "DATA_RATE_PID_OPT");
    EXPECT_STREQ(CRDataEnumeration[4].value[38].label, "ALL");
    EXPECT_EQ(CRDataEnumeration[11].nrOfValues, 26);
    EXPECT_EQ(CRDataEnumeration[23].nrOfValues, 15);
}

TEST_F(CRDataHandlerTest, EverySettingHasItsDefaultAfterTheReset)
{
    // Boolean values are 0 or 1, so their sum is the number of settings that are on by default. A
    // changed default or a new setting that starts as on alters the 39 expected below. The sum
    // does not tell which settings are on; a few are checked by name after it.
    int trueCount = 0;
    for (int i = 0; i < CR_NR_OF_SETTINGS; i++) {
        CRSettingValue_t value = Setting(i);
        if (i == NUMBER_OF_DAY_DIGITS) {
            EXPECT_EQ(value.valueType, CR_VALUE_UNSIGNED);
            EXPECT_EQ(value.uintValue, 3u);
            continue;
        }
        EXPECT_EQ(value.valueType, CR_VALUE_BOOLEAN) << i;
        trueCount += value.boolValue;
    }
    EXPECT_EQ(trueCount, 39);
    EXPECT_EQ(Setting(CHECK_GLOBAL_ACTION).boolValue, 1);
    EXPECT_EQ(Setting(MTL_CMD_IS_GLOBAL).boolValue, 0);
    EXPECT_EQ(Setting(FIRST_PROFILE_VALUE_NEW_LINE).boolValue, 1);
    EXPECT_EQ(CRDetailLevel, 3);
}

TEST_F(CRDataHandlerTest, GetSettingRefusesIndicesOutsideTheTable)
{
    // The two indices lie just outside the valid range, one below 0 and one past the last setting.
    // The value is filled with 7 beforehand, so a call that wrote to it would be seen.
    for (int index : {-1, CR_NR_OF_SETTINGS}) {
        CRSettingValue_t value = {7, 7, 7, 7, 7.0};
        CRGetSetting(index, &value);
        EXPECT_EQ(value.valueType, 7);
        EXPECT_EQ(value.boolValue, 7);
    }
}

TEST_F(CRDataHandlerTest, EnumerationLabels)
{
    // Value indices outside an enumeration, negative ones included, give the label UNKNOWN and not
    // a null pointer. The reverse lookup accepts lower case but needs the whole label: recompute
    // gives 5, while the longer RECOMPUTED gives -1.
    EXPECT_STREQ(CRGetEnumerationLabel(2, 0), "NONE");
    EXPECT_STREQ(CRGetEnumerationLabel(2, 4), "ACTION");
    EXPECT_STREQ(CRGetEnumerationLabel(1, 10), "UNKNOWN");
    EXPECT_STREQ(CRGetEnumerationLabel(1, -1), "UNKNOWN");
    EXPECT_STREQ(CRGetEnumerationLabel(25, 0), "UNDEFINED");
    EXPECT_STREQ(CRGetEnumerationLabel(24, 1), "POWER_TOTAL");
    EXPECT_EQ(CRGetEnumerationValue(17, "recompute"), 5);
    EXPECT_EQ(CRGetEnumerationValue(17, "RECOMPUTED"), -1);
}

TEST_F(CRDataHandlerTest, SettingsAreReadInAnyLetterCase)
{
    crtest::ReadFixture("settings.cfg");
    EXPECT_TRUE(Messages().empty());
    // Each expected value differs from its default (1, 0 and 3 in this order), so it can only have
    // come from the file.
    EXPECT_EQ(Setting(CHECK_GLOBAL_ACTION).boolValue, 0);
    EXPECT_EQ(Setting(COMPUTE_PASSES).boolValue, 1);
    EXPECT_EQ(Setting(NUMBER_OF_DAY_DIGITS).uintValue, 4u);
    EXPECT_EQ(CRSettingFound[COMPUTE_PASSES], 1);
    EXPECT_EQ(CRKeywordFound[CR_KW_SETTING], 1);

    // Initialising the syntax data again restores the defaults and clears the found flags, which
    // would otherwise make the next configuration look as if it repeated its settings.
    CRInitialiseSyntaxData();
    EXPECT_EQ(Setting(CHECK_GLOBAL_ACTION).boolValue, 1);
    EXPECT_EQ(CRSettingFound[COMPUTE_PASSES], 0);
    EXPECT_EQ(CRKeywordFound[CR_KW_SETTING], 0);
}

// A fixture file and the keywords that must be marked as found once it has been read.
struct FamilyFile {
    const char *fileName;
    std::vector<int> keywords;
};

class CRKeywordFamilyTest : public CRDataHandlerTest, public ::testing::WithParamInterface<FamilyFile> {};

TEST_P(CRKeywordFamilyTest, ValidLinesPassTheItemChecks)
{
    // The empty message list shows that no line was refused, and the flags show that the lines
    // were there at all; an empty file would pass the first check alone.
    crtest::ReadFixture(GetParam().fileName);
    EXPECT_EQ(Messages(), Lines{});
    for (int keyword : GetParam().keywords) {
        EXPECT_EQ(CRKeywordFound[keyword], 1) << CRDataKeyword[keyword].label;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, CRKeywordFamilyTest,
    ::testing::Values(
        FamilyFile{"mission_paths.cfg", {CR_KW_MISSION, CR_KW_COMMAND_LINE, CR_KW_DATA_PATH}},
        FamilyFile{"names_events.cfg",
                   {CR_KW_COMMAND_NAME_DEF, CR_KW_SEQUENCE_NAME_DEF, CR_KW_OBCP_NAME_DEF, CR_KW_TELEMETRY_CHECK,
                    CR_KW_RELATED_EVENTS, CR_KW_POINTING_EVENT, CR_KW_RESOLVE_TO_EVENT, CR_KW_DERIVED_EVENT,
                    CR_KW_OUTPUT_EVENTS, CR_KW_EXCLUDE_ACTIONS, CR_KW_DO_NOT_EXPAND_EXPS}},
        FamilyFile{"output.cfg", {CR_KW_OUTPUT_FILES, CR_KW_OUTPUT_FORMAT, CR_KW_OUTPUT_ALIGNMENT}},
        FamilyFile{"periods.cfg", {CR_KW_PLANNING_PERIODS, CR_KW_ORBIT_NUMBERING, CR_KW_ORBIT_NUMBER_EVENT}},
        FamilyFile{"generation.cfg",
                   {CR_KW_FILE_TEMPLATE, CR_KW_GENERATE_FORMAT, CR_KW_REFERENCE_FILE, CR_KW_GENERATE_PROFILE,
                    CR_KW_PTR_RESOLVE, CR_KW_PTR_MTL_COMMANDS, CR_KW_PTR_SOURCE_DESTINATION,
                    CR_KW_POR_WRITE_SOURCE_FILES, CR_KW_XML_WRITER_CONFIG, CR_KW_XML_EVF_WRITER_CONFIG,
                    CR_KW_XML_PROFILE_CONFIG, CR_KW_PORXML_CONFIG_PARAM, CR_KW_PTR_INERTIALISE_EVENT}},
        FamilyFile{"power_resources.cfg",
                   {CR_KW_RESOURCE, CR_KW_LATENCY_EOP_EVENT, CR_KW_LATENCY_METHOD, CR_KW_SOP_EVENT, CR_KW_EOP_EVENT,
                    CR_KW_POWER_ALGORITHM, CR_KW_POWER_MODEL, CR_KW_RESOURCES_REPORT}}));

// A configuration text and the complete list of messages it must cause, in order; an additional
// message fails the case as well.
struct RefusedText {
    const char *text;
    Lines messages;
};

class CRRefusedLineTest : public CRDataHandlerTest, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(CRRefusedLineTest, ReportsItsMessages)
{
    crtest::ReadText(GetParam().text);
    EXPECT_EQ(Messages(), GetParam().messages);
}

// In these usage texts the bar separates the items and square brackets mark optional ones.
// Output_alignment needs an enumeration and three integers, so the case with ITL 30 39 lacks the
// last.
const char *const OUTPUT_ALIGNMENT_USAGE = "Info: enumeration | integer | integer | integer";

// Errors in the form of an item are followed by what the keyword expects, while unknown or
// repeated keywords and the boolean 2 give a single line. A keyword counts as found even without
// items, so the second Mission line is the repeat. Telemetry_check takes one optional integer,
// which leaves the 2 over. Dates and times are not interchangeable: Planning_periods refuses the
// relative 001_00:00:00 as its start, and Orbit_numbering refuses an absolute time.
INSTANTIATE_TEST_SUITE_P(
    Lines, CRRefusedLineTest,
    ::testing::Values(
        RefusedText{"Mission:\nMission: Plover\n", {"Error: Keyword Mission not allowed multiple times"}},
        RefusedText{"Unknown_kw: x\n", {"Error: Unknown keyword Unknown_kw found"}},
        RefusedText{"Mission Plover\n", {"Error: No keyword defined in config line"}},
        RefusedText{"Setting: COMPUTE_PASSES 2\n", {"Error: Invalid boolean value 2"}},
        RefusedText{"Setting: COMPUTE_PASSES MAYBE\n",
                    {"Error: Invalid value MAYBE", "Info: Keyword Setting expects the following data items:",
                     "Info: enumeration | value"}},
        RefusedText{"Output_alignment: ITL 30 39\n",
                    {"Error: Missing mandatory integer item",
                     "Info: Keyword Output_alignment expects the following data items:", OUTPUT_ALIGNMENT_USAGE}},
        RefusedText{"Output_format: POWER TOTAL\n",
                    {"Error: Missing mandatory unit item",
                     "Info: Keyword Output_format expects the following data items:",
                     "Info: enumeration | identifier | unit | [enumeration] | [integer... (maximum 2)]"}},
        RefusedText{"Telemetry_check: TM 1 2\n",
                    {"Error: Too many or invalid items found",
                     "Info: Keyword Telemetry_check expects the following data items:",
                     "Info: identifier | [integer]"}},
        RefusedText{"Resource: TOTAL 5\n",
                    {"Error: Invalid enumeration TOTAL", "Info: Enumeration resource name should be of: ",
                     "Info: TOTAL_POWER|DOWNLINK_RATE|ACQUISITION_RATE|SSMM_DUMP_RATE|MAX_MTL_SIZE|MAX_MTL_RATE...",
                     "Info: Keyword Resource expects the following data items:",
                     "Info: enumeration | [enumeration] | [identifier... (maximum 3)] | [value] | [string] | "
                     "[integer] | [identifier... (maximum 2)]"}},
        RefusedText{"Output_files: ALLX\n",
                    {"Error: Invalid enumeration ALLX", "Info: Enumeration output file should be of: ",
                     "Info: MODE_CHANGES|MS_CHANGES|ACTION_CHANGES|SP_CHANGES|MODE_MS_CHANGES|POWER_AVG|POWER_PEAK...",
                     "Info: Keyword Output_files expects a list of enumerations (maximum 37)"}},
        RefusedText{"Output_events: E1 \"E2\"\n",
                    {"Error: Invalid (non-label) item E2",
                     "Info: Keyword Output_events expects a list of identifiers (no maximum)"}},
        RefusedText{"Pointing_event: A.B\n",
                    {"Error: Invalid identifier A.B", "Info: Keyword Pointing_event expects a single identifier"}},
        RefusedText{"Command_line: abc\n",
                    {"Error: Invalid (non-string) item abc", "Info: Keyword Command_line expects a single string"}},
        RefusedText{"Data_path: EDF_DATA \"dir\" [m]\n",
                    {"Error: No unit allowed for item dir",
                     "Info: Keyword Data_path expects the following data items:", "Info: enumeration | string"}},
        RefusedText{"Planning_periods: tomorrow 028_00:00:00 4\n",
                    {"Error: Invalid time value tomorrow",
                     "Info: Keyword Planning_periods expects the following data items:",
                     "Info: date | time | integer | [string]"}},
        RefusedText{"Planning_periods: 001_00:00:00 028_00:00:00 4\n",
                    {"Error: Invalid absolute time 001_00:00:00",
                     "Info: Keyword Planning_periods expects the following data items:",
                     "Info: date | time | integer | [string]"}},
        RefusedText{"Orbit_numbering: A B 2030-001T00:00:00Z\n",
                    {"Error: Invalid relative time 2030-001T00:00:00Z",
                     "Info: Keyword Orbit_numbering expects the following data items:",
                     "Info: identifier | identifier | [time]"}}));

TEST_F(CRDataHandlerTest, RepeatedSettingKeepsTheFirstValue)
{
    // The second line differs in letter case and in value: it is recognised as the same setting,
    // reported, and its ON is not stored.
    crtest::ReadText("Setting: CHECK_GLOBAL_ACTION OFF\nSetting: check_global_action ON\n");
    EXPECT_EQ(Messages(), Lines{"Error: Setting CHECK_GLOBAL_ACTION defined multiple times"});
    EXPECT_EQ(Setting(CHECK_GLOBAL_ACTION).boolValue, 0);
}

TEST_F(CRDataHandlerTest, WholeNumberWithUnitIsStoredAndReported)
{
    // The unit is reported but the number is still taken over: 4 replaces the default of 3. A
    // refused value, as in the next test, leaves the default in place.
    crtest::ReadText("Setting: NUMBER_OF_DAY_DIGITS 4 [days]\n");
    EXPECT_EQ(Messages(), Lines{"Error: Value 4 shall not have any unit"});
    EXPECT_EQ(Setting(NUMBER_OF_DAY_DIGITS).uintValue, 4u);
}

TEST_F(CRDataHandlerTest, RefusedSettingValueLeavesTheDefault)
{
    crtest::ReadText("Setting: COMPUTE_PASSES 2\n");
    EXPECT_EQ(Setting(COMPUTE_PASSES).boolValue, 0);
}

TEST_F(CRDataHandlerTest, ItemErrorNamesTheItemsOwnLine)
{
    crtest::ReadText("Setting: \\\n  COMPUTE_PASSES \\\n  MAYBE\n");
    ASSERT_FALSE(crtest::FileTraces().empty());
    EXPECT_EQ(crtest::FileTraces()[0], "In file test.cfg at line 3");
}

// One value item of the given text and unit, for the value check.
CRLineItem_t ValueItem(const char *text, const char *unit)
{
    // Starting from zero leaves the other fields defined, and snprintf cuts a long text to the
    // field and terminates it. Numbers get the label kind too, so the value check has to judge
    // them by their text.
    CRLineItem_t item = {};
    item.kind = CR_ITEM_KIND_LABEL;
    snprintf(item.text, sizeof(item.text), "%s", text);
    item.unitFlag = unit[0] != '\0';
    snprintf(item.unit, sizeof(item.unit), "%s", unit);
    return item;
}

TEST_F(CRDataHandlerTest, RealValueCheck)
{
    // The empty unit means that the value takes none, and the final 0 forbids negative numbers;
    // the next test sets it to 1.
    const CRValueDef_t unitless = {CR_VALUE_REAL, "", 0};
    CRSettingValue_t value = {};

    CRLineItem_t plain = ValueItem("1.5e3", "");
    EXPECT_EQ(CRCheckIfConfigValue(&plain, &unitless, &value), 1);
    EXPECT_EQ(value.valueType, CR_VALUE_REAL);
    EXPECT_DOUBLE_EQ(value.realValue, 1500.0);

    CRLineItem_t withUnit = ValueItem("2", "kW");
    // The three refused items share the value filled by the accepted one. It must still be 1500
    // afterwards, so a failed check may not write to its output.
    EXPECT_EQ(CRCheckIfConfigValue(&withUnit, &unitless, &value), 0);
    CRLineItem_t negative = ValueItem("-1", "");
    EXPECT_EQ(CRCheckIfConfigValue(&negative, &unitless, &value), 0);
    CRLineItem_t word = ValueItem("many", "");
    EXPECT_EQ(CRCheckIfConfigValue(&word, &unitless, &value), 0);
    EXPECT_DOUBLE_EQ(value.realValue, 1500.0);

    // Messages add up over the calls: the unwanted unit gives an error and an info line, the
    // negative number and the word one error each.
    EXPECT_EQ(Messages(), (Lines{"Error: Unknown or incompatible unit kW", "Info: Value 2 shall not have any unit",
                                 "Error: Real value -1 not allowed to be negative", "Error: Invalid real value many"}));
}

TEST_F(CRDataHandlerTest, NegativeRealAllowedByItsDefinition)
{
    const CRValueDef_t signedValue = {CR_VALUE_REAL, "", 1};
    CRSettingValue_t value = {};
    CRLineItem_t negative = ValueItem("-2.5", "");
    // Only the last member of the definition differs from the one in the test before, where -1 was
    // refused for its sign.
    EXPECT_EQ(CRCheckIfConfigValue(&negative, &signedValue, &value), 1);
    EXPECT_DOUBLE_EQ(value.realValue, -2.5);
}

}  // namespace
