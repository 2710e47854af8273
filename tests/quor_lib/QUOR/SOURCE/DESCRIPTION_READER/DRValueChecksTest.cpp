/*
 * Checks values as a user writes them against the definition of their parameter. A test describes
 * an experiment, makes an untyped value with DRWrittenValue and hands it to DRCheckParamValue,
 * which types and converts it in place and returns 1 or 0; TakeMessages then gives the messages.
 * Messages that are not taken would show up in the next comparison of the same test, so each check
 * that reports something is followed by a call to it. Limits are compared only after
 * CheckDefinition has typed them. The last tests cover writing a value back as text and finding
 * the number behind a status text.
 */
#include "DRValueChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRCheckTestSupport.h"
#include "DRParameterChecks.h"

namespace {

// The values of rawEng in a checked value; 0 means that neither was decided.
const int DR_RAW = 1;
const int DR_ENG = 2;

class DRValueChecksTest : public DRCheckTest {
protected:
    // A value of parameter label in the action-parameter context of action SEQ.
    int CheckInAction(DRParamValue_t *value, const char *label, int checkLimits = 0)
    {
        // The last three labels say where the value stands, and their meaning depends on the
        // context. For an action parameter they are the action and the parameter, which end up in
        // the two closing Info lines.
        return DRCheckParamValue(value, Parameter(label), DR_VALUE_ACTION_PARAMETER, checkLimits, label, "EXP", "SEQ",
                                 label, "");
    }

    int CheckAsDefault(DRParamValue_t *value, const char *label)
    {
        // For a default value the parameter itself takes the first place and the other two stay
        // empty.
        return DRCheckParamValue(value, Parameter(label), DR_VALUE_DEFAULT, 0, label, "EXP", label, "", "");
    }

    // Types the default value and limits of the parameter as the consistency check does.
    void CheckDefinition(const char *label)
    {
        // Limits and defaults are read as written and get their type and unit here. A test that
        // compares against them must call this first.
        DRCheckParameter(Parameter(label), "EXP", label);
        // A failing ASSERT leaves just this helper, not the test that called it, so the test would
        // go on with untyped limits.
        ASSERT_EQ(TakeMessages(), std::vector<DRMessage>{});
    }
};

TEST_F(DRValueChecksTest, RealValueIsConvertedIntoTheParameterUnit)
{
    // POWER has a unit and LEVEL has none, for the two ways a written unit is treated.
    Describe({"Experiment: EXP", "Parameter: POWER", "Raw_type: REAL", "Unit: W", "Parameter: LEVEL",
              "Raw_type: REAL", "Action: SEQ", "Action_type: SEQUENCE", "Action_parameters: POWER LEVEL"});
    // The value is converted in place: 1500 mW * 0.001 = 1.5, and the unit becomes that of the
    // parameter.
    DRParamValue_t value = DRWrittenValue("1500", "mW");
    EXPECT_EQ(CheckInAction(&value, "POWER"), 1);
    EXPECT_EQ(value.type, DR_VALUE_REAL);
    EXPECT_EQ(value.rawEng, DR_RAW);
    EXPECT_DOUBLE_EQ(value.realValue, 1.5);
    EXPECT_STREQ(value.unit, "W");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});

    DRParamValue_t plain = DRWrittenValue("2");
    EXPECT_EQ(CheckInAction(&plain, "POWER"), 1);
    // A value written without a unit is taken to be in the parameter's unit and carries it after
    // the check.
    EXPECT_EQ(plain.hasUnit, 1);
    EXPECT_STREQ(plain.unit, "W");

    // A parameter without unit takes no unit on its raw values.
    DRParamValue_t withUnit = DRWrittenValue("3", "W");
    EXPECT_EQ(CheckInAction(&withUnit, "LEVEL"), 0);
    // The order is fixed: the Error, its details, then the two lines that tell where the value
    // stands.
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Unknown or incompatible unit W"},
                                                      {DR_INFO, "For value 3 of parameter LEVEL"},
                                                      {DR_INFO, "No RAW parameter unit has been defined"},
                                                      {DR_INFO, "In value of parameter LEVEL"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
}

TEST_F(DRValueChecksTest, ExactAndExplicitUnitsRefuseConversionsAndMissingUnits)
{
    Describe({"Experiment: EXP", "Parameter: POWER", "Raw_type: REAL", "Unit: W", "Action: SEQ",
              "Action_type: SEQUENCE", "Action_parameters: POWER"});
    // With this setting a value in a SEQUENCE action must be in the parameter's own unit, so mW is
    // refused although it can be converted to W.
    SetSetting(SEQ_CMD_EXACT_UNITS, 1);
    DRParamValue_t converted = DRWrittenValue("1500", "mW");
    EXPECT_EQ(CheckInAction(&converted, "POWER"), 0);
    // The conversion has already taken place when the unit is refused, so the Info line shows 1.5
    // instead of the written 1500.
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Unknown or incompatible unit mW"},
                                                      {DR_INFO, "For value 1.5 of parameter POWER"},
                                                      {DR_INFO, "Expected parameter unit W"},
                                                      {DR_INFO, "Unit conversion not allowed here"},
                                                      {DR_INFO, "In value of parameter POWER"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
    // The setting does not stand in the way of a value that is already in W.
    DRParamValue_t exact = DRWrittenValue("2", "W");
    EXPECT_EQ(CheckInAction(&exact, "POWER"), 1);

    // The first setting is switched off again so that the next refusal can come from the missing
    // unit alone.
    SetSetting(SEQ_CMD_EXACT_UNITS, 0);
    SetSetting(CHECK_UNITS_DEFINED, 1);
    // The same kind of value passed in the first test and got the unit W; with CHECK_UNITS_DEFINED
    // on, the unit must be written out.
    DRParamValue_t missing = DRWrittenValue("2");
    EXPECT_EQ(CheckAsDefault(&missing, "POWER"), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Explicit unit expected on value"},
                                                      {DR_INFO, "For value 2 of parameter POWER"},
                                                      {DR_INFO, "Expected parameter unit W"},
                                                      {DR_INFO, "In default value of par POWER in exp EXP"}}));
    // Limits take no unit strictness.
    DRParamValue_t limit = DRWrittenValue("2");
    // The setting is still on, yet the value without unit passes in the context of a raw limit.
    EXPECT_EQ(DRCheckParamValue(&limit, Parameter("POWER"), DR_VALUE_RAW_LIMIT, 0, "POWER", "EXP", "POWER", "", ""),
              1);
}

TEST_F(DRValueChecksTest, OctalNumbersFollowTheSettings)
{
    Describe({"Experiment: EXP", "Parameter: COUNT", "Raw_type: UINT", "Parameter: OFFSET", "Raw_type: INT",
              "Action: SEQ", "Action_parameters: COUNT OFFSET"});
    DRParamValue_t value = DRWrittenValue("017");
    EXPECT_EQ(CheckInAction(&value, "COUNT"), 1);
    // Radix 3 marks an octal number: 017 is 1 * 8 + 7 = 15. Because the radix is kept, the value
    // is written back as 017 and not as 15.
    EXPECT_EQ(value.radix, 3);
    EXPECT_EQ(value.unsignedValue, 15u);
    EXPECT_STREQ(DRFormatParamValue(&value), "017");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});

    const std::vector<DRMessage> octalWarning = {{DR_WARNING, "Octal value 017 not allowed for parameter COUNT"},
                                                 {DR_INFO, "Octal value not allowed on any type"},
                                                 {DR_INFO, "In value of parameter COUNT"},
                                                 {DR_INFO, "In action SEQ in exp EXP"}};
    SetSetting(WARN_OCTAL_VALUES, 1);
    // A Warning leaves the value valid, so the result is still 1. The value was typed before, and
    // checking it again reports it as written.
    EXPECT_EQ(CheckInAction(&value, "COUNT"), 1);
    EXPECT_EQ(TakeMessages(), octalWarning);
    // The Warning setting is still on. With both on there is one report, with the severity of the
    // Error, and the value fails.
    SetSetting(ERROR_OCTAL_VALUES, 1);
    EXPECT_EQ(CheckInAction(&value, "COUNT"), 0);
    // The two reports differ in the severity of the first line and in nothing else.
    std::vector<DRMessage> octalError = octalWarning;
    octalError[0].severity = DR_ERROR;
    EXPECT_EQ(TakeMessages(), octalError);
    SetSetting(WARN_OCTAL_VALUES, 0);
    SetSetting(ERROR_OCTAL_VALUES, 0);

    // A digit 8 or 9 reads the number as decimal; the setting on by default warns of it.
    DRParamValue_t invalid = DRWrittenValue("019");
    EXPECT_EQ(CheckInAction(&invalid, "COUNT"), 1);
    EXPECT_EQ(invalid.unsignedValue, 19u);
    // Radix 2 stands for decimal, so the leading zero is gone from the number; the message too
    // shows 19 and not 019.
    EXPECT_EQ(invalid.radix, 2);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_WARNING, "Invalid octal value 19 for parameter COUNT"},
                                                      {DR_INFO, "Value parsed as unsigned integer value"},
                                                      {DR_INFO, "In value of parameter COUNT"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
    // The same number is now refused instead of warned about. The setting stays on for the INT
    // values below.
    SetSetting(ERROR_INVALID_OCTAL, 1);
    EXPECT_EQ(CheckInAction(&invalid, "COUNT"), 0);
    // These messages are dropped on purpose, so that they do not appear in the comparison for
    // OFFSET.
    TakeMessages();

    // An INT never reads octal: a leading zero is refused under ERROR_INVALID_OCTAL.
    DRParamValue_t integer = DRWrittenValue("-017");
    // Behind a minus sign the zero is accepted even with the setting on, and the digits are read
    // as decimal: -17, not -15.
    EXPECT_EQ(CheckInAction(&integer, "OFFSET"), 1);
    EXPECT_EQ(integer.intValue, -17);
    DRParamValue_t leadingZero = DRWrittenValue("017");
    EXPECT_EQ(CheckInAction(&leadingZero, "OFFSET"), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Octal value 17 not allowed for parameter OFFSET"},
                                                      {DR_INFO, "Octal value never allowed on INT type"},
                                                      {DR_INFO, "Value parsed as integer value"},
                                                      {DR_INFO, "In value of parameter OFFSET"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
}

TEST_F(DRValueChecksTest, QualifierAndTypesDecideRawOrEngineering)
{
    // DUAL has both a raw and an engineering type, RAW has just the one and ENG just the other.
    // Two of the names equal the qualifiers, but here they are plain parameter labels.
    Describe({"Experiment: EXP", "Parameter: DUAL", "Raw_type: UINT", "Eng_type: REAL", "Unit: W", "Parameter: RAW",
              "Raw_type: UINT", "Parameter: ENG", "Eng_type: REAL", "Action: SEQ", "Action_parameters: DUAL RAW ENG"});
    // An explicit qualifier decides, else the kind of limit, else a unit that fits, else the one
    // type the parameter has. A bare 5 for DUAL meets none of these, so it fails with rawEng 0. A
    // null error means that no message is expected.
    const struct {
        const char *parameter;
        DRParamValue_t value;
        int context;
        int valid;
        int rawEng;
        const char *error;
    } cases[] = {
        {"DUAL", DRWrittenValue("5"), DR_VALUE_ACTION_PARAMETER, 0, 0, "No type defined for value of parameter DUAL"},
        {"DUAL", DRWrittenValue("5"), DR_VALUE_RAW_LIMIT, 1, DR_RAW, nullptr},
        {"DUAL", DRWrittenValue("5"), DR_VALUE_ENG_LIMIT, 1, DR_ENG, nullptr},
        {"DUAL", DRWrittenValue("5", "W"), DR_VALUE_ACTION_PARAMETER, 1, DR_ENG, nullptr},
        {"DUAL", DRWrittenValue("5", nullptr, DR_RAW), DR_VALUE_ACTION_PARAMETER, 1, DR_RAW, nullptr},
        {"RAW", DRWrittenValue("5"), DR_VALUE_ACTION_PARAMETER, 1, DR_RAW, nullptr},
        {"RAW", DRWrittenValue("5", nullptr, DR_ENG), DR_VALUE_ACTION_PARAMETER, 0, DR_ENG,
         "ENG type not defined for parameter RAW"},
        {"ENG", DRWrittenValue("5"), DR_VALUE_ACTION_PARAMETER, 1, DR_ENG, nullptr},
        {"ENG", DRWrittenValue("5", nullptr, DR_RAW), DR_VALUE_ACTION_PARAMETER, 0, DR_RAW,
         "RAW type not defined for parameter ENG"},
    };
    for (const auto &c : cases) {
        // The check writes into the value, so each case works on a copy of the table entry.
        DRParamValue_t value = c.value;
        EXPECT_EQ(DRCheckParamValue(&value, Parameter(c.parameter), c.context, 0, c.parameter, "EXP", "SEQ",
                                    c.parameter, ""),
                  c.valid)
            << c.parameter << " " << c.context;
        // This holds for refused values too: a qualifier that does not fit the parameter is still
        // kept in the value.
        EXPECT_EQ(value.rawEng, c.rawEng) << c.parameter << " " << c.context;
        const std::vector<DRMessage> messages = TakeMessages();
        if (c.error != nullptr) {
            ASSERT_FALSE(messages.empty());
            // The context lines are covered by other tests, so the first message is enough here.
            EXPECT_EQ(messages[0], (DRMessage{DR_ERROR, c.error}));
        } else {
            EXPECT_EQ(messages, std::vector<DRMessage>{}) << c.parameter << " " << c.context;
        }
    }
}

TEST_F(DRValueChecksTest, ValuesAreParsedByType)
{
    Describe({"Experiment: EXP", "Parameter: FLAG", "Raw_type: BOOL", "Parameter: NAME", "Raw_type: STRING",
              "Parameter: DATA", "Raw_type: OCTET", "Parameter: WHEN", "Raw_type: DATE", "Parameter: DELAY",
              "Raw_type: TIME", "Parameter: SWITCH", "Eng_type: TEXT", "Parameter_value: OFF", "Parameter_value: ON",
              "Parameter: GAIN", "Raw_type: UINT", "Action: SEQ",
              "Action_parameters: FLAG NAME DATA WHEN DELAY SWITCH GAIN"});
    // A value that cannot be parsed stays UNTYPED. HALF is the exception: it is refused, but as a
    // well-formed text without a definition it keeps the type TEXT. Status texts match in any
    // case, so "on" finds ON. A STRING or OCTET value must be quoted, while a number must not be,
    // and the bytes of an OCTET value may be set apart by blanks.
    const struct {
        const char *parameter;
        DRParamValue_t value;
        int valid;
        DRValueType_t type;
        std::vector<DRMessage> faults;  // without the two context lines
    } cases[] = {
        {"FLAG", DRWrittenValue("1"), 1, DR_VALUE_BOOLEAN, {}},
        {"FLAG", DRWrittenValue("2"), 0, DR_VALUE_UNTYPED, {{DR_ERROR, "Expected 0|1 for BOOL value of parameter FLAG"}}},
        {"FLAG", DRWrittenValue("yes"), 0, DR_VALUE_UNTYPED, {{DR_ERROR, "Invalid BOOL value yes for parameter FLAG"}}},
        {"NAME", DRWrittenValue("abc", nullptr, 0, 1), 1, DR_VALUE_STRING, {}},
        {"NAME", DRWrittenValue("abc"), 0, DR_VALUE_UNTYPED,
         {{DR_ERROR, "String value expected"}, {DR_INFO, "For value abc of parameter NAME"}}},
        {"DATA", DRWrittenValue("0a ff", nullptr, 0, 1), 1, DR_VALUE_OCTET_STRING, {}},
        {"DATA", DRWrittenValue("0g", nullptr, 0, 1), 0, DR_VALUE_UNTYPED,
         {{DR_ERROR, "Invalid OCTET value \"0g\" for parameter DATA"}}},
        {"WHEN", DRWrittenValue("1-Feb-2020"), 1, DR_VALUE_DATE, {}},
        {"WHEN", DRWrittenValue("12:00:00"), 0, DR_VALUE_UNTYPED,
         {{DR_ERROR, "Invalid DATE value 12:00:00 for parameter WHEN"},
          {DR_INFO, "Type DATE expects an absolute date value"}}},
        {"DELAY", DRWrittenValue("1-Feb-2020"), 0, DR_VALUE_UNTYPED,
         {{DR_ERROR, "Invalid TIME value 1-Feb-2020 for parameter DELAY"},
          {DR_INFO, "Type TIME expects a relative time value"}}},
        {"DELAY", DRWrittenValue("soon"), 0, DR_VALUE_UNTYPED, {{DR_ERROR, "Invalid TIME value soon for parameter DELAY"}}},
        {"SWITCH", DRWrittenValue("on"), 1, DR_VALUE_TEXT, {}},
        {"SWITCH", DRWrittenValue("HALF"), 0, DR_VALUE_TEXT,
         {{DR_ERROR, "TEXT value HALF not defined for parameter SWITCH"}}},
        {"GAIN", DRWrittenValue("5", nullptr, 0, 1), 0, DR_VALUE_UNTYPED,
         {{DR_ERROR, "No string value expected"}, {DR_INFO, "For value \"5\" of parameter GAIN"}}},
        // User text is only ever an argument of a message.
        {"GAIN", DRWrittenValue("%s%n"), 0, DR_VALUE_UNTYPED, {{DR_ERROR, "Invalid UINT value %s%n for parameter GAIN"}}},
    };
    for (const auto &c : cases) {
        DRParamValue_t value = c.value;
        EXPECT_EQ(CheckInAction(&value, c.parameter), c.valid) << c.parameter << " " << c.value.text;
        EXPECT_EQ(value.type, c.type) << c.parameter << " " << c.value.text;
        std::vector<DRMessage> expected = c.faults;
        // Accepted values must leave no messages at all, so the two context lines are expected for
        // the refused ones only.
        if (!c.valid) {
            expected.push_back({DR_INFO, std::string("In value of parameter ") + c.parameter});
            expected.push_back({DR_INFO, "In action SEQ in exp EXP"});
        }
        EXPECT_EQ(TakeMessages(), expected) << c.parameter << " " << c.value.text;
    }
}

TEST_F(DRValueChecksTest, LongStringsAreRefusedWhereOneLabelIsExpected)
{
    Describe({"Experiment: EXP", "Parameter: NAME", "Raw_type: STRING", "Parameter: SWITCH", "Eng_type: TEXT",
              "Action: SEQ", "Action_parameters: NAME SWITCH"});
    // The text field holds a shortened form, and the full text hangs on longText. That pointer
    // refers to this array, so the array must live as long as the values that use it.
    char longText[] = "a string much longer than the field of a value holds";
    // One parameter takes free strings and the other status texts; the long form is refused for
    // both.
    for (const char *parameter : {"NAME", "SWITCH"}) {
        DRParamValue_t value = DRWrittenValue("a string much longer than the fie...", nullptr, 0, 1);
        value.hasLongText = 1;
        value.longText = longText;
        EXPECT_EQ(CheckInAction(&value, parameter), 0);
        const std::vector<DRMessage> messages = TakeMessages();
        // The Error must be followed by at least one more line. Being an ASSERT, it also guards
        // the access to the first message.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages[0], (DRMessage{DR_ERROR, "Multi-string or long value not allowed"}));
    }
}

TEST_F(DRValueChecksTest, RawNumbersMustBeDefinedWhenTheSettingAsksForIt)
{
    // The raw values 1 and 2 are defined and 3 is not.
    Describe({"Experiment: EXP", "Parameter: MODE", "Raw_type: UINT", "Parameter_value: 1 LOW", "Parameter_value: 2 HIGH",
              "Action: SEQ", "Action_parameters: MODE"});
    DRParamValue_t defined = DRWrittenValue("2");
    EXPECT_EQ(CheckInAction(&defined, "MODE"), 1);
    // 3 is a valid UINT, so the missing definition is the one reason to refuse it.
    DRParamValue_t undefined = DRWrittenValue("3");
    EXPECT_EQ(CheckInAction(&undefined, "MODE"), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Raw value 3 not defined for parameter MODE"},
                                                      {DR_INFO, "In value of parameter MODE"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
    // The setting is on without the test asking for it. Once it is off, the same value passes.
    SetSetting(CHECK_RAW_PAR_VALUE, 0);
    EXPECT_EQ(CheckInAction(&undefined, "MODE"), 1);
}

TEST_F(DRValueChecksTest, LimitsAndFixedDefaultsAreCheckedOnlyWhenAsked)
{
    // Each parameter has one kind of bound: raw limits, engineering limits with a unit, limits
    // given as status texts, and a fixed default.
    Describe({"Experiment: EXP", "Parameter: GAIN", "Raw_type: UINT", "Raw_limits: 1 8", "Parameter: LEVEL",
              "Eng_type: REAL", "Unit: W", "Eng_limits: 0.5 2 [W]", "Parameter: STATE", "Eng_type: TEXT",
              "Parameter_value: 0 OFF", "Parameter_value: 1 ON", "Parameter_value: 2 BOOST", "Eng_limits: OFF ON",
              "Parameter: FIXED", "Raw_type: UINT", "Default_value: 3 [FIXED]", "Action: SEQ",
              "Action_parameters: GAIN LEVEL STATE FIXED"});
    // Without this step the limits and the fixed default would still be untyped text when the
    // values are compared with them.
    for (const char *label : {"GAIN", "LEVEL", "STATE", "FIXED"}) {
        CheckDefinition(label);
    }
    DRParamValue_t high = DRWrittenValue("9");
    // 9 is above the raw maximum of 8, but limits play no part unless the caller asks for them.
    EXPECT_EQ(CheckInAction(&high, "GAIN"), 1);
    EXPECT_EQ(CheckInAction(&high, "GAIN", 1), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Raw value 9 for par GAIN out of limits"},
                                                      {DR_INFO, "Raw limits minimum 1 maximum 8"},
                                                      {DR_INFO, "In value of parameter GAIN"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
    // Limits are compared after conversion: 2500 mW becomes 2.5 W, which is above the maximum of
    // 2, while 1500 mW below becomes 1.5 and passes.
    DRParamValue_t power = DRWrittenValue("2500", "mW");
    EXPECT_EQ(CheckInAction(&power, "LEVEL", 1), 0);
    EXPECT_EQ(TakeMessages()[1], (DRMessage{DR_INFO, "Engineering limits minimum 0.5 maximum 2"}));
    DRParamValue_t inside = DRWrittenValue("1500", "mW");
    EXPECT_EQ(CheckInAction(&inside, "LEVEL", 1), 1);

    // Limits can also be status texts. BOOST is defined as 2 and lies outside the range from OFF,
    // 0, to ON, 1.
    DRParamValue_t boost = DRWrittenValue("BOOST");
    EXPECT_EQ(CheckInAction(&boost, "STATE", 1), 0);
    EXPECT_EQ(TakeMessages()[0], (DRMessage{DR_ERROR, "Eng value BOOST for par STATE out of limits"}));
    // ON is itself the upper limit, so the limits belong to the allowed range.
    DRParamValue_t on = DRWrittenValue("ON");
    EXPECT_EQ(CheckInAction(&on, "STATE", 1), 1);

    // The fixed default is 3. Overwriting it with 4 is refused under the same flag as the limits,
    // and accepted without it.
    DRParamValue_t overwrite = DRWrittenValue("4");
    EXPECT_EQ(CheckInAction(&overwrite, "FIXED"), 1);
    EXPECT_EQ(CheckInAction(&overwrite, "FIXED", 1), 0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Value 4 for par FIXED overwriting default"},
                                                      {DR_INFO, "Default value of parameter FIXED is FIXED"},
                                                      {DR_INFO, "In value of parameter FIXED"},
                                                      {DR_INFO, "In action SEQ in exp EXP"}}));
}

TEST_F(DRValueChecksTest, NegativePacketSizeIsRefused)
{
    // The Resource line makes SIZE the packet size, which is what brings in the rule against
    // negative values.
    Describe({"Experiment: EXP", "Parameter: SIZE", "Eng_type: REAL", "Unit: bytes",
              "Resource: DATA_STORE_PACKET_SIZE", "Action: SEQ", "Action_parameters: SIZE"});
    // The sign is judged after conversion into bytes, so the message shows -1 * 1024 = -1024.
    DRParamValue_t negative = DRWrittenValue("-1", "kbytes");
    EXPECT_EQ(CheckInAction(&negative, "SIZE"), 0);
    EXPECT_EQ(TakeMessages()[0],
              (DRMessage{DR_ERROR, "Packet size shall not be a negative value. Invalid value -1024 for parameter SIZE"}));
    // The same amount with a positive sign is accepted, so the unit is not what was refused.
    DRParamValue_t positive = DRWrittenValue("1", "kbytes");
    EXPECT_EQ(CheckInAction(&positive, "SIZE"), 1);
}

class DRValueAssignmentTest : public DRValueChecksTest {
protected:
    // OUTER runs INNER; OUTER has the parameters POWER (mW) and MODE, INNER has LEVEL (W) and
    // SWITCH, whose status texts are OFF and MODE; STATE is a state parameter in W.
    void DescribeCalls(const std::vector<std::string> &more = {})
    {
        std::vector<std::string> lines = {"Experiment: EXP",
                                          "Parameter: POWER", "Raw_type: REAL", "Unit: mW",
                                          "Parameter: LEVEL", "Raw_type: REAL", "Unit: W",
                                          "Parameter: MODE", "Eng_type: TEXT",
                                          "Parameter: SWITCH", "Eng_type: TEXT", "Parameter_value: OFF",
                                          "Parameter_value: MODE",
                                          "Parameter: STATE", "State_parameter: YES", "Raw_type: REAL", "Unit: W",
                                          "Default_value: 0",
                                          "Action: OUTER", "Action_type: BLOCK", "Action_parameters: POWER MODE",
                                          "Action: INNER", "Action_type: INTERNAL", "Action_parameters: LEVEL SWITCH"};
        // The extra lines come last, so a test can add parameters and actions without disturbing
        // the fixed ones.
        lines.insert(lines.end(), more.begin(), more.end());
        Describe(lines);
    }

    int CheckInRun(DRParamValue_t *value, const char *label)
    {
        // In this context OUTER is the calling action, whose parameters may be named as values,
        // and INNER the action that is run. The label is a parameter of INNER.
        return DRCheckParamValue(value, Parameter(label), DR_VALUE_RUN_ACTION, 0, label, "EXP", "OUTER", "INNER", "");
    }
};

TEST_F(DRValueAssignmentTest, ValueNamingACallingParameterBecomesAnAssignment)
{
    DescribeCalls();
    // An unquoted word is compared with the parameters of the calling action before it is read as
    // a number, so POWER becomes a reference and not an invalid REAL.
    DRParamValue_t value = DRWrittenValue("POWER");
    EXPECT_EQ(CheckInRun(&value, "LEVEL"), 1);
    EXPECT_EQ(value.type, DR_VALUE_FROM_PARAMETER);
    // POWER is in mW and LEVEL in W, so the factor is 0.001: 1500 in POWER arrives as 1.5 in
    // LEVEL.
    EXPECT_DOUBLE_EQ(value.conversionFactor, 0.001);
    // An assignment is written back as the bare parameter name.
    EXPECT_STREQ(DRFormatParamValue(&value), "POWER");
    EXPECT_EQ(TakeMessages(), std::vector<DRMessage>{});

    // The same name as a string is a plain (invalid) value.
    DRParamValue_t text = DRWrittenValue("POWER", nullptr, 0, 1);
    EXPECT_EQ(CheckInRun(&text, "LEVEL"), 0);
    EXPECT_EQ(TakeMessages()[0], (DRMessage{DR_ERROR, "No string value expected"}));
}

TEST_F(DRValueAssignmentTest, RefusedAssignmentFailsTheValue)
{
    DescribeCalls();
    // MODE is a parameter of OUTER, so it is taken as an assignment, but it has a TEXT type and no
    // raw type that could fit the REAL of LEVEL.
    DRParamValue_t value = DRWrittenValue("MODE");
    EXPECT_EQ(CheckInRun(&value, "LEVEL"), 0);
    // A refused assignment must not stay behind as a reference. It is not tried again as a plain
    // value either, since no second Error follows.
    EXPECT_EQ(value.type, DR_VALUE_UNTYPED);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Assignment has incompatible raw types"},
                                                      {DR_INFO, "Assigning type NONE to type REAL"},
                                                      {DR_INFO, "In assignment of par MODE to par LEVEL"},
                                                      {DR_INFO, "In run action INNER"},
                                                      {DR_INFO, "In action OUTER in exp EXP"}}));
}

TEST_F(DRValueAssignmentTest, HiddenStatusTextReadsAsThatText)
{
    DescribeCalls();
    // MODE is both a parameter of OUTER and a status text of SWITCH.
    DRParamValue_t value = DRWrittenValue("MODE");
    EXPECT_EQ(CheckInRun(&value, "SWITCH"), 1);
    // The text wins and the value stays valid, with a Warning about the clash. An SP update
    // differs here: it keeps the assignment after the same Warning.
    EXPECT_EQ(value.type, DR_VALUE_TEXT);
    EXPECT_EQ(value.rawEng, DR_ENG);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_WARNING, "Assignment hides parameter status text MODE"},
                                                      {DR_INFO, "In assignment of par MODE to par SWITCH"},
                                                      {DR_INFO, "In run action INNER"},
                                                      {DR_INFO, "In action OUTER in exp EXP"}}));
}

TEST_F(DRValueAssignmentTest, ActionValueTakesAStateParameter)
{
    // TARGET and LOCKED have the same type and unit as STATE, so that the fixed default of LOCKED
    // is the one difference between the two checks.
    DescribeCalls({"Parameter: TARGET", "Raw_type: REAL", "Unit: W", "Parameter: LOCKED", "Raw_type: REAL",
                   "Unit: W", "Default_value: 1 [FIXED]", "Action: SET", "Action_parameters: TARGET LOCKED"});
    DRParamValue_t value = DRWrittenValue("STATE");
    EXPECT_EQ(DRCheckParamValue(&value, Parameter("TARGET"), DR_VALUE_ACTION_PARAMETER, 0, "TARGET", "EXP", "SET",
                                "TARGET", ""),
              1);
    EXPECT_EQ(value.type, DR_VALUE_FROM_PARAMETER);
    // Both sides are in W, so nothing is scaled.
    EXPECT_DOUBLE_EQ(value.conversionFactor, 1.0);

    // Limits are not asked for in this call, and still the assignment is refused. A fixed default
    // thus bars a parameter reference in any case, whereas a literal value is stopped only when
    // the flag is set.
    DRParamValue_t locked = DRWrittenValue("STATE");
    EXPECT_EQ(DRCheckParamValue(&locked, Parameter("LOCKED"), DR_VALUE_ACTION_PARAMETER, 0, "LOCKED", "EXP", "SET",
                                "LOCKED", ""),
              0);
    EXPECT_EQ(TakeMessages(), (std::vector<DRMessage>{{DR_ERROR, "Parameter LOCKED has FIXED default value"},
                                                      {DR_INFO, "Value overwritten from assigned parameter"},
                                                      {DR_INFO, "In value of parameter LOCKED"},
                                                      {DR_INFO, "In action SET in exp EXP"}}));
}

TEST_F(DRValueChecksTest, ContextLinesNameWhereTheValueStands)
{
    Describe({"Experiment: EXP", "Parameter: FLAG", "Raw_type: BOOL"});
    // The same faulty value is checked in each context, and L1, L2 and L3 show which argument ends
    // up at which place in the lines. The last two contexts add no lines, so the Error stands
    // alone and the place has to be named by the caller.
    const struct {
        int context;
        std::vector<DRMessage> lines;
    } cases[] = {
        {DR_VALUE_REPEAT_ACTION, {{DR_INFO, "In repeat action L3 of MS L2"}, {DR_INFO, "In module L1 in exp EXP"}}},
        {DR_VALUE_DEFAULT, {{DR_INFO, "In default value of par L1 in exp EXP"}}},
        {DR_VALUE_RAW_LIMIT, {{DR_INFO, "In raw limits of par L1 in exp EXP"}}},
        {DR_VALUE_ENG_LIMIT, {{DR_INFO, "In eng limits of par L1 in exp EXP"}}},
        {DR_VALUE_PARAM_VALUE_RUN, {{DR_INFO, "In run action L2 of parameter value"}, {DR_INFO, "In parameter L1 in exp EXP"}}},
        {DR_VALUE_STATE_UPDATE, {}},
        {DR_VALUE_CONDITION_LIMIT, {}},
    };
    for (const auto &c : cases) {
        // 7 is a number but neither 0 nor 1, which gives a single Error without further details.
        DRParamValue_t value = DRWrittenValue("7");
        EXPECT_EQ(DRCheckParamValue(&value, Parameter("FLAG"), c.context, 0, "FLAG", "EXP", "L1", "L2", "L3"), 0);
        std::vector<DRMessage> expected = {{DR_ERROR, "Expected 0|1 for BOOL value of parameter FLAG"}};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(TakeMessages(), expected) << c.context;
    }
}

TEST(DRFormatParamValueTest, ValuesAreWrittenByType)
{
    // Builds a value in which the text and all the number fields are filled differently, so that
    // the output shows which field the type selects.
    const auto typed = [](DRValueType_t type, int radix, double real = 2.5) {
        DRParamValue_t value = DRWrittenValue("a b");
        value.type = type;
        value.radix = radix;
        value.unsignedValue = 31;
        value.intValue = -4;
        value.realValue = real;
        return value;
    };
    // For unsigned numbers the radix picks the form: 31 is 3 * 8 + 7, so 037 in octal, and 0x1f in
    // hexadecimal. A TIME is in seconds: 90061 is one day of 86400 and 3661 more, written
    // 1_01:01:01. A type number the formatter does not know gives INVALID.
    const struct {
        DRParamValue_t value;
        const char *text;
    } cases[] = {
        {DRWrittenValue("label"), "label"},
        {DRWrittenValue("text", nullptr, 0, 1), "\"text\""},
        {typed(DR_VALUE_FROM_PARAMETER, 0), "a b"},
        {typed(DR_VALUE_UNSIGNED, 3), "037"},
        {typed(DR_VALUE_ENUMERATION, 4), "0x1f"},
        {typed(DR_VALUE_BOOLEAN, 2), "31"},
        {typed(DR_VALUE_INTEGER, 1), "-4"},
        {typed(DR_VALUE_REAL, 1), "2.5"},
        {typed(DR_VALUE_TEXT, 0), "\"a b\""},
        {typed(DR_VALUE_OCTET_STRING, 0), "\"a b\""},
        {typed(DR_VALUE_STRING, 0), "\"a b\""},
        {typed(DR_VALUE_TIME, 0, 90061.0), "1_01:01:01"},
        {typed(DR_VALUE_DATE, 0, 633787200.0), "1-February-2020"},
        {typed(static_cast<DRValueType_t>(12), 0), "INVALID"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(DRFormatParamValue(&c.value), c.text) << c.text;
    }
    // A TEXT value that reads as one label is written bare. The text "a b" in the table has a
    // blank and therefore gets quotes.
    DRParamValue_t label = typed(DR_VALUE_TEXT, 0);
    snprintf(label.text, sizeof(label.text), "%s", "ON_1");
    EXPECT_STREQ(DRFormatParamValue(&label), "ON_1");
}

TEST_F(DRValueChecksTest, TextRawValueIsTheNumberOfTheFirstDefinitionOfTheText)
{
    // LOW is defined twice in different case, with -2 and with 5, and MID has no number.
    Describe({"Experiment: EXP", "Parameter: P", "Raw_type: INT", "Eng_type: TEXT", "Parameter_value: -2 LOW",
              "Parameter_value: MID", "Parameter_value: 5 low"});
    int64_t number = 0;
    // The text is matched in any case and the first match counts, so "low" gives the -2 of LOW
    // although the later entry is spelled exactly the same.
    EXPECT_EQ(DRGetTextRawValue(Parameter("P"), "low", &number), 1);
    EXPECT_EQ(number, -2);
    // MID is a known text but has no raw number, which gives 0 just as the unknown HIGH does. The
    // result does not tell the two apart, and number may be used only after a 1.
    EXPECT_EQ(DRGetTextRawValue(Parameter("P"), "MID", &number), 0);
    EXPECT_EQ(DRGetTextRawValue(Parameter("P"), "HIGH", &number), 0);
}

}  // namespace
