/*
 * Feeds parameter description lines to the reader and compares the records and messages that come
 * out. Lines reads a whole description and the test then inspects the first experiment through
 * Parameter; MessagesOfLast gives the messages of the final line, which the table-driven tests
 * compare with their expected list. Records, settings and buffered messages are global state, so
 * the loops free the records and initialise the syntax data again before reading each description.
 * A test that changes a setting has to have it put back before other descriptions are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRDataHandler.h"
#include "DRKeywordTestSupport.h"

namespace {

class DRParameterKeywordsTest : public DRKeywordTest {
protected:
    // The base fixture is torn down first, then the settings go back to their initial state,
    // because a setting switched on by one test would otherwise change the messages seen by the
    // next.
    void TearDown() override
    {
        DRKeywordTest::TearDown();
        CRInitialiseSyntaxData();
    }

    // Writes straight into the global settings table, so the change lasts until
    // CRInitialiseSyntaxData runs again.
    static void SetSetting(int setting, int on) { CRSetting[setting].value.boolValue = on; }

    // Looks in the first experiment without any range check, so call it after a description that
    // has created at least index + 1 parameters.
    DRParameter_s *Parameter(int index) { return DRExperiment[0]->parameter[index]; }
};

TEST_F(DRParameterKeywordsTest, ParameterReadsEveryMember)
{
    // All lines after the second fill members of the same parameter, which stays the open section
    // until the end of the input.
    Lines({"Experiment: EXP",
           "Parameter: HEATER \"Heater mode\"",
           "Parameter_alias: HTR_MODE",
           "Parameter_action: SWITCH",
           "State_parameter: YES",
           "Raw_type: UINT",
           "Eng_type: TEXT",
           "Resource: DURATION",
           "Unit: W",
           "Default_value: \"OFF\"",
           "Raw_limits: 0 0x10",
           "Eng_limits: 1 5[W]",
           "Value_alias: 0 OFF 1 ON -1 FAIL"});
    // Asserted rather than expected: a refused line could leave members unset, and the checks
    // below follow pointers such as defaultValue and rawMin.
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRParameter_s *parameter = Parameter(0);
    EXPECT_STREQ(parameter->label, "HEATER");
    EXPECT_STREQ(parameter->description, "Heater mode");
    EXPECT_STREQ(parameter->alias, "HTR_MODE");
    EXPECT_EQ(parameter->hasAction, 1);
    EXPECT_STREQ(parameter->action, "SWITCH");
    EXPECT_EQ(parameter->stateParameter, 1);
    EXPECT_EQ(parameter->rawType, DR_RAW_UINT);
    EXPECT_EQ(parameter->engType, DR_ENG_TEXT);
    EXPECT_EQ(parameter->resource, 1);
    ASSERT_EQ(parameter->hasUnit, 1);
    EXPECT_STREQ(parameter->unit, "W");
    ASSERT_EQ(parameter->hasDefault, 1);
    EXPECT_STREQ(parameter->defaultValue->text, "OFF");
    EXPECT_EQ(parameter->defaultValue->isString, 1);
    ASSERT_EQ(parameter->hasRawLimits, 1);
    // Limits keep their spelling as text, so 0x10 is compared as written and not as 16.
    EXPECT_STREQ(parameter->rawMin->text, "0");
    EXPECT_EQ(parameter->rawMin->isString, 0);
    EXPECT_STREQ(parameter->rawMax->text, "0x10");
    ASSERT_EQ(parameter->hasEngLimits, 1);
    // The input gives the unit on the maximum only (1 5[W]), yet the minimum must carry W as well:
    // one unit serves both limits.
    EXPECT_EQ(parameter->engMin->hasUnit, 1);
    EXPECT_STREQ(parameter->engMin->unit, "W");
    EXPECT_STREQ(parameter->engMax->unit, "W");
    // Aliases are read as pairs of number and text, so the six items 0 OFF 1 ON -1 FAIL make three
    // aliases.
    ASSERT_EQ(parameter->nrOfValueAliases, 3);
    EXPECT_STREQ(parameter->valueAlias[1]->text, "ON");
    EXPECT_EQ(parameter->valueAlias[1]->number, 1u);
    EXPECT_EQ(parameter->valueAlias[1]->radix, DR_RADIX_DECIMAL);
    // The sign of -1 is held in its own flag beside the number.
    EXPECT_EQ(parameter->valueAlias[2]->isNegative, 1);
}

TEST_F(DRParameterKeywordsTest, ParameterValuesReadNumbersTextsUpdatesAndRuns)
{
    // Updates and runs belong to the latest Parameter_value line. The order of these lines
    // therefore decides which of the four values gets which update, and moving one changes the
    // expectations below.
    Lines({"Experiment: EXP", "Parameter: P1", "Parameter_value: 0x1F ON",
           "Parameter_uas: MODE M_ON", "Parameter_run: SWITCH_ON(LEVEL=2 GAIN)",
           "Parameter_value: STANDBY", "Parameter_update: MS HEATER WARM",
           "Parameter_value: 3", "Parameter_uas: SP LEVEL=3[RAW]",
           "Parameter_uwr: SP LEVEL SOURCE", "Parameter_value: 4",
           "Parameter_uas: PID 1200 ENABLE", "Parameter_uwr: MSP COLD"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRParameter_s *parameter = Parameter(0);
    ASSERT_EQ(parameter->nrOfValues, 4);

    const DRParamValueDef_t *hex = parameter->value[0];
    EXPECT_EQ(hex->hasNumber, 1);
    // 0x1F is 1 * 16 + 15 = 31; the radix is stored separately, so the hex notation is not lost.
    EXPECT_EQ(hex->number, 31u);
    EXPECT_EQ(hex->radix, DR_RADIX_HEX);
    ASSERT_EQ(hex->hasText, 1);
    EXPECT_STREQ(hex->text, "ON");
    ASSERT_EQ(hex->hasUAS, 1);
    EXPECT_EQ(hex->uas->type, DR_UPDATE_MODE);
    EXPECT_STREQ(hex->uas->mode, "M_ON");
    ASSERT_EQ(hex->hasRun, 1);
    EXPECT_STREQ(hex->run->action, "SWITCH_ON");
    ASSERT_EQ(hex->run->nrOfParameters, 2);
    EXPECT_STREQ(hex->run->parameter[0]->value->text, "2");
    // GAIN stands in the call without a value, which is accepted and recorded as hasValue 0,
    // unlike LEVEL=2 before it.
    EXPECT_EQ(hex->run->parameter[1]->hasValue, 0);

    const DRParamValueDef_t *text = parameter->value[1];
    // A lone label is taken as the text of the value and leaves it without a number.
    EXPECT_EQ(text->hasNumber, 0);
    EXPECT_STREQ(text->text, "STANDBY");
    // The line was written as Parameter_update, which is another spelling of Parameter_uwr and so
    // fills uwr.
    ASSERT_EQ(text->hasUWR, 1);
    EXPECT_EQ(text->uwr->type, DR_UPDATE_MS);
    EXPECT_STREQ(text->uwr->module, "HEATER");
    EXPECT_STREQ(text->uwr->moduleState, "WARM");

    const DRParamValueDef_t *number = parameter->value[2];
    EXPECT_EQ(number->number, 3u);
    EXPECT_EQ(number->hasText, 0);
    // A value without text has a null pointer here, not an empty string, so hasText must be looked
    // at before text is used.
    EXPECT_EQ(number->text, nullptr);
    // The two SP forms differ here: LEVEL=3[RAW] gives the value directly and sets rawEng, while
    // LEVEL SOURCE names a second parameter as the source and leaves valueGiven at 0.
    EXPECT_EQ(number->uas->valueGiven, 1);
    EXPECT_STREQ(number->uas->parameter, "LEVEL");
    EXPECT_STREQ(number->uas->value.text, "3");
    EXPECT_EQ(number->uas->value.rawEng, 1);
    EXPECT_EQ(number->uwr->valueGiven, 0);
    EXPECT_STREQ(number->uwr->sourceParameter, "SOURCE");

    const DRParamValueDef_t *pid = parameter->value[3];
    EXPECT_EQ(pid->uas->type, DR_UPDATE_PID);
    EXPECT_EQ(pid->uas->pid, 1200);
    // ENABLE is stored as the enumeration value 1.
    EXPECT_EQ(pid->uas->pidState, 1);
    EXPECT_STREQ(pid->uwr->moduleState, "COLD");
}

TEST_F(DRParameterKeywordsTest, LaterLinesReplaceEarlierValues)
{
    // Link_section reopens the parameter, and then its value 1, so that the same keywords can be
    // given a second time. Without the links the repeated lines would still belong to the section
    // already open.
    Lines({"Experiment: EXP", "Parameter: P1", "Default_value: A", "Unit: W", "Value_alias: 1 ONE",
           "Parameter_value: 1", "Parameter_uas: MODE M1", "Parameter_run: ACT1",
           "Link_section: PARAMETER P1", "Default_value: B", "Unit: mW", "Value_alias: 2 TWO 3 THREE",
           "Link_section: PARAM_VALUE 1", "Parameter_uas: MODE M2", "Parameter_run: ACT2"});
    ASSERT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    const DRParameter_s *parameter = Parameter(0);
    EXPECT_STREQ(parameter->defaultValue->text, "B");
    EXPECT_STREQ(parameter->unit, "mW");
    // The new alias list replaces the old one as a whole: one alias before and two after make 2,
    // not 3, and TWO takes index 0.
    ASSERT_EQ(parameter->nrOfValueAliases, 2);
    EXPECT_STREQ(parameter->valueAlias[0]->text, "TWO");
    EXPECT_STREQ(parameter->value[0]->uas->mode, "M2");
    EXPECT_STREQ(parameter->value[0]->run->action, "ACT2");
}

TEST_F(DRParameterKeywordsTest, LongDefaultStringIsKeptWhole)
{
    // 60 characters are more than the short text field shows, so the value must also carry a long
    // text.
    const std::string text(60, 'x');
    Lines({"Experiment: EXP", "Parameter: P1", "Default_value: \"" + text + "\""});
    const DRParamValue_t *value = Parameter(0)->defaultValue;
    ASSERT_EQ(value->hasLongText, 1);
    EXPECT_EQ(std::string(value->longText), text);
    // The short form is cut to 36 characters plus three dots, 39 in all, while longText keeps all
    // 60.
    EXPECT_EQ(std::string(value->text), std::string(36, 'x') + "...");
}

// Each case: the settings switched on, the number, its radix and the messages.
TEST_F(DRParameterKeywordsTest, RadixOfNumbersFollowsTheSettings)
{
    // A leading zero makes a number octal, but 09 holds a digit that octal lacks and is read as
    // decimal. The radix check refuses 010 and 0x1F yet lets 09 pass; the two octal settings
    // report 010 and 09 but leave hex alone. In each case the number is still stored with its
    // radix, even after an error.
    const struct {
        std::vector<int> settings;
        std::string number;
        int radix;
        std::vector<DRMessage> messages;
    } cases[] = {
        {{}, "010", DR_RADIX_OCTAL, {}},
        {{CHECK_PAR_VAL_RADIX}, "010", DR_RADIX_OCTAL,
         {{DR_ERROR, "Octal value 010 not allowed as raw value"}}},
        {{ERROR_OCTAL_VALUES}, "010", DR_RADIX_OCTAL,
         {{DR_ERROR, "Octal value 010 not allowed as raw value"}}},
        {{WARN_OCTAL_VALUES}, "010", DR_RADIX_OCTAL,
         {{DR_WARNING, "Octal value 010 not allowed as raw value"}}},
        {{}, "09", DR_RADIX_DECIMAL, {}},
        {{ERROR_OCTAL_VALUES}, "09", DR_RADIX_DECIMAL,
         {{DR_ERROR, "Invalid octal value 09 used as raw value"}}},
        {{WARN_OCTAL_VALUES}, "09", DR_RADIX_DECIMAL,
         {{DR_WARNING, "Invalid octal value 09 used as raw value"}}},
        {{CHECK_PAR_VAL_RADIX}, "09", DR_RADIX_DECIMAL, {}},
        {{CHECK_PAR_VAL_RADIX}, "0x1F", DR_RADIX_HEX,
         {{DR_ERROR, "Hex value 0x1F not allowed as raw value"}}},
        {{WARN_OCTAL_VALUES}, "0x1F", DR_RADIX_HEX, {}},
        {{CHECK_PAR_VAL_RADIX}, "12", DR_RADIX_DECIMAL, {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.number);
        for (int setting : testCase.settings) {
            SetSetting(setting, 1);
        }
        // Both keywords must apply the same rules with the same wording, so each number is read
        // once as an alias and once as a value.
        for (const std::string keyword : {"Value_alias: ", "Parameter_value: "}) {
            // Starts from an empty description, so that parameter 0 is the one read in this round
            // and a second Experiment line does not add to the first.
            DRFreeDescriptionRecords();
            DRInitialiseSyntaxData();
            EXPECT_EQ(MessagesOfLast({"Experiment: EXP", "Parameter: P1",
                                      keyword + testCase.number + " TEXT"}),
                      testCase.messages);
            const DRParameter_s *parameter = Parameter(0);
            // Only one of the two lists is filled in a round; a parameter without values must have
            // got its number through the alias line.
            int radix = parameter->nrOfValues > 0 ? parameter->value[0]->radix
                                                  : parameter->valueAlias[0]->radix;
            EXPECT_EQ(radix, testCase.radix);
        }
        // The loop only switches settings on, so they are reset here. Otherwise
        // CHECK_PAR_VAL_RADIX would still be on for the later 0x1F case, which expects no message.
        CRInitialiseSyntaxData();
    }
}

// Each case: the update line after a parameter value and the messages it gives.
TEST_F(DRParameterKeywordsTest, FaultyUpdatesGiveTheirMessages)
{
    // The messages name Parameter_uwr even where the line says Parameter_update, since both
    // spellings lead to one table entry. A PID number must fit 0 to 65535: 70000 is a number but
    // too large and gets an extra hint, while X12 is no number and gets the error alone.
    const struct {
        std::string line;
        std::vector<DRMessage> messages;
    } cases[] = {
        {"Parameter_uwr: MS HEATER", {{DR_ERROR, "Keyword Parameter_uwr type MS expects 2 labels"}}},
        {"Parameter_update: MS HEATER", {{DR_ERROR, "Keyword Parameter_uwr type MS expects 2 labels"}}},
        {"Parameter_uas: MS HEATER=2 WARM", {{DR_ERROR, "No value allowed for item HEATER"}}},
        {"Parameter_uas: MODE M1 M2", {{DR_ERROR, "Keyword Parameter_uas type MODE expects 1 label"}}},
        {"Parameter_uas: MP MOD1 MOD2", {{DR_ERROR, "Keyword Parameter_uas type MP expects 1 label"}}},
        {"Parameter_uas: MSP S1 S2", {{DR_ERROR, "Keyword Parameter_uas type MSP expects 1 label"}}},
        {"Parameter_uas: MODE M1=3", {{DR_ERROR, "No value allowed for item M1"}}},
        {"Parameter_uas: MODE M1[FIXED]", {{DR_ERROR, "FIXED not allowed for item M1"}}},
        {"Parameter_uas: PID 12", {{DR_ERROR, "Keyword Parameter_uas type PID expects 2 values"}}},
        {"Parameter_uas: PID X12 ENABLE", {{DR_ERROR, "Invalid PID number X12"}}},
        {"Parameter_uas: PID 70000 ENABLE",
         {{DR_ERROR, "Invalid PID number 70000"}, {DR_INFO, "PID number must be from 0 to 65535"}}},
        {"Parameter_uas: PID 12 ON",
         {{DR_ERROR, "Invalid enumeration ON"},
          {DR_INFO, "Enumeration PID state should be of: "},
          {DR_INFO, "DISABLE|ENABLE"}}},
        {"Parameter_uas: SP LEVEL=1 OTHER", {{DR_ERROR, "Keyword Parameter_uas type SP expects 1 label"}}},
        {"Parameter_uwr: SP LEVEL", {{DR_ERROR, "Keyword Parameter_uwr type SP expects 2 labels"}}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.line);
        DRFreeDescriptionRecords();
        DRInitialiseSyntaxData();
        EXPECT_EQ(MessagesOfLast({"Experiment: EXP", "Parameter: P1", "Parameter_value: 1 ONE",
                                  testCase.line}),
                  testCase.messages);
        // The value line before the faulty one is correct, so value 0 exists whatever happens to
        // the update.
        const DRParamValueDef_t *value = Parameter(0)->value[0];
        // A faulty update is still attached to its value. Each case gives one line, either uas or
        // uwr, so the sum of both flags must be 1 whichever keyword was used.
        EXPECT_EQ(value->hasUAS + value->hasUWR, 1) << "the update stays with what was read";
    }
}

}  // namespace
