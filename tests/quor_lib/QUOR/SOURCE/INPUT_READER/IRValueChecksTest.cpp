/*
 * Checks parameter values against a small experiment description and compares the verdict, the
 * messages and the typed result. The fixture loads the description before each test, and its Check
 * looks up the parameter and action by label. RunValueCases walks a table through that function,
 * starting each case from fresh settings and an empty message buffer. The rules depend on the
 * source of a value, so the tables often set a request against a timeline with similar text. The
 * last two tests look at what a successful check writes into the value and at formatting.
 */
#include "IRValueChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DRParameterChecks.h"
#include "IRDescriptionTestSupport.h"

namespace {

using Messages = std::vector<IRMessage>;

// Qualifier codes that end up in the rawEng member; 0 means that the value was written without a
// qualifier.
const int RAW = 1;
const int ENG = 2;
// Codes kept in the radix member, not number bases. Leaving the argument out, or passing 0, means
// that no radix was given.
const int D = 2;
const int O = 3;
const int H = 4;

// Closes the messages of most faults. Faults of the unit rules end the check earlier and come
// without it.
const IRMessage CONTEXT = {QUOR_INFO, 0, "In experiment EXP action SEQ"};

class IRValueChecksTest : public IRDescriptionTest {
protected:
    void SetUp() override
    {
        IRDescriptionTest::SetUp();
        // Each line describes the parameter named last before it, so the order matters. BOTH has a
        // raw and an engineering type, LEVEL only an engineering one, and SIZE is tied to the
        // packet size resource; the cases below rely on these differences.
        Describe({"Experiment: EXP",   "Parameter: COUNT",    "Raw_type: UINT",      "Raw_limits: 0 100",
                  "Parameter: FLAG",   "Raw_type: BOOL",      "Parameter: GAIN",     "Raw_type: REAL",
                  "Unit: W",           "Parameter: NAME",     "Raw_type: STRING",    "Parameter: BLOB",
                  "Raw_type: OCTET",   "Parameter: BOTH",     "Raw_type: UINT",      "Eng_type: REAL",
                  "Unit: W",           "Parameter: LEVEL",    "Eng_type: UINT",      "Parameter: SIZE",
                  "Eng_type: REAL",    "Unit: bytes",         "Resource: DATA_STORE_PACKET_SIZE",
                  "Parameter: LOCKED", "Raw_type: UINT",      "Default_value: 1 [FIXED]",
                  "Parameter: STAMP",  "Raw_type: DATE",      "Parameter: MODE",     "Eng_type: TEXT",
                  "Parameter_value: 4 NORMAL", "Action: SEQ", "Action_type: SEQUENCE"});
        // These four carry raw limits, a resource, a FIXED default or a text value, and go through
        // the description's own check before any value is tested against them.
        for (const char* label : {"COUNT", "LOCKED", "SIZE", "MODE"}) {
            DRCheckParameter(DRGetParameterL("EXP", label, nullptr), "EXP", label);
        }
        // A fatal failure in SetUp skips the test body, so a faulty description does not show up
        // as a series of wrong verdicts.
        ASSERT_EQ(DRNrOfErrorMessages, 0);
    }

    // The value of the parameter, in a call of action SEQ.
    static int32_t Check(DRParamValue_t* value, const char* label, int32_t source)
    {
        // Being static, this function fits the plain function pointer that RunValueCases takes.
        return IRCheckParamValue(value, DRGetParameterL("EXP", label, nullptr), source, label, "EXP", "SEQ",
                                 DRGetActionL("EXP", "SEQ"));
    }
};

// One table row: the value as written, the parameter and source it is checked for, and the
// expected return value with the complete list of messages.
struct IRValueCase {
    const char* name;
    DRParamValue_t value;
    const char* parameter;
    int32_t source;
    std::vector<int> settings;  // switched on for the case
    int32_t valid;
    Messages messages;
};

void RunValueCases(const std::vector<IRValueCase>& cases, int32_t (*check)(DRParamValue_t*, const char*, int32_t))
{
    for (const IRValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the switches are set, so that a setting from one case, such as
        // STRICT_POR_FORMAT, does not carry over into the next.
        CRInitialiseSyntaxData();
        for (int setting : c.settings) {
            CRSetting[setting].value.boolValue = 1;
        }
        IRResetErrorBuffer();
        // The check writes into the value, for example when it converts a unit, so it gets a copy
        // and the table stays as written.
        DRParamValue_t value = c.value;
        EXPECT_EQ(check(&value, c.parameter, c.source), c.valid);
        // The whole list is compared, so an empty list in a valid case also demands that no
        // warning was given.
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
}

// For requests the given radix outweighs the look of the text: 0x1F passes for COUNT with H but
// fails with D. FLAG takes 2 from a request, with or without a radix, while a timeline may only
// write 0 or 1.
TEST_F(IRValueChecksTest, RadixFollowsTheSourceOfTheValue)
{
    // GAIN accepts D but not O. BLOB refuses H from a request, and from the request variant even
    // D. A misplaced radix adds an Info with the value between the Error and the context line.
    RunValueCases(
        {
            {"hexadecimal request number", IRWrittenValue("0x1F", RAW, H), "COUNT", IR_SOURCE_POR, {}, 1, {}},
            {"hexadecimal text read as decimal", IRWrittenValue("0x1F", RAW, D), "COUNT", IR_SOURCE_POR, {}, 0,
             {{QUOR_ERROR, 1, "Invalid UINT value 0x1F for parameter COUNT"}, CONTEXT}},
            {"octal request number", IRWrittenValue("17", RAW, O), "COUNT", IR_SOURCE_POR, {}, 1, {}},
            {"request BOOL beyond 0 and 1", IRWrittenValue("2", RAW, D), "FLAG", IR_SOURCE_POR, {}, 1, {}},
            {"request BOOL without radix", IRWrittenValue("2", RAW), "FLAG", IR_SOURCE_POR, {}, 1, {}},
            {"timeline BOOL", IRWrittenValue("2"), "FLAG", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "Expected 0|1 for BOOL value of parameter FLAG"}, CONTEXT}},
            {"REAL with octal radix", IRWrittenValue("1.5", RAW, O), "GAIN", IR_SOURCE_POR, {}, 0,
             {{QUOR_ERROR, 1, "Non-default radix only allowed on unsigned integer types"},
              {QUOR_INFO, 0, "For value 1.5 of parameter GAIN"},
              CONTEXT}},
            {"REAL with decimal radix", IRWrittenValue("1.5", RAW, D), "GAIN", IR_SOURCE_POR, {}, 1, {}},
            {"OCTET with hexadecimal radix", IRWrittenValue("1F", RAW, H), "BLOB", IR_SOURCE_POR, {}, 0,
             {{QUOR_ERROR, 1, "Non-default radix only allowed on unsigned integer types"},
              {QUOR_INFO, 0, "For value 1F of parameter BLOB"},
              CONTEXT}},
            {"OCTET of the request variant with decimal radix", IRWrittenValue("1F", RAW, D), "BLOB",
             IR_SOURCE_POR_VARIANT, {}, 0,
             {{QUOR_ERROR, 1, "Non-default radix only allowed on unsigned integer types"},
              {QUOR_INFO, 0, "For value 1F of parameter BLOB"},
              CONTEXT}},
            {"engineering value with radix", IRWrittenValue("2", ENG, H), "BOTH", IR_SOURCE_POR, {}, 0,
             {{QUOR_ERROR, 1, "Value radix not allowed on engineering type"},
              {QUOR_INFO, 0, "For value 2 of parameter BOTH"},
              CONTEXT}},
            {"engineering UINT of a request", IRWrittenValue("12", ENG), "LEVEL", IR_SOURCE_POR, {}, 1, {}},
        },
        Check);
}

// Under the strict setting the calibration is asked for first, and the check stops at the first
// fault: the request for BOTH lacks calibration and radix, yet reports only the calibration. A
// timeline value with neither still passes under the same setting.
TEST_F(IRValueChecksTest, StrictRequestFormatAsksForCalibrationRadixAndUnits)
{
    // The last two cases need no setting. BOTH cannot tell which of its types a bare 2 belongs to,
    // and LEVEL has no raw type for a RAW value to use.
    RunValueCases(
        {
            {"request without calibration", IRWrittenValue("5", 0, D), "COUNT", IR_SOURCE_POR, {STRICT_POR_FORMAT}, 0,
             {{QUOR_ERROR, 1, "No calibration type defined for parameter COUNT"}, CONTEXT}},
            {"timeline without calibration", IRWrittenValue("5"), "COUNT", IR_SOURCE_TIMELINE, {STRICT_POR_FORMAT}, 1,
             {}},
            {"request without radix", IRWrittenValue("5", RAW), "COUNT", IR_SOURCE_POR, {STRICT_POR_FORMAT}, 0,
             {{QUOR_ERROR, 1, "No radix defined for value 5 parameter COUNT"}, CONTEXT}},
            {"request with unit but no calibration", IRWrittenValue("5", 0, 0, "W"), "BOTH", IR_SOURCE_POR,
             {STRICT_POR_FORMAT}, 0, {{QUOR_ERROR, 1, "No calibration type defined for parameter BOTH"}, CONTEXT}},
            // A fault of the unit rules ends the check without context lines.
            {"request without unit", IRWrittenValue("2", RAW, D), "GAIN", IR_SOURCE_POR, {STRICT_POR_FORMAT}, 0,
             {{QUOR_ERROR, 1, "Explicit unit expected on value"},
              {QUOR_INFO, 0, "For value 2 of parameter GAIN"},
              {QUOR_INFO, 0, "Expected parameter unit W"}}},
            {"both types, no qualifier, no unit", IRWrittenValue("2"), "BOTH", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "No type defined for value of parameter BOTH"},
              {QUOR_INFO, 0, "RAW|ENG needed if both types defined"},
              CONTEXT}},
            {"RAW without raw type", IRWrittenValue("2", RAW), "LEVEL", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "RAW type not defined for parameter LEVEL"}, CONTEXT}},
        },
        Check);
}

// With SEQ_CMD_EXACT_UNITS on, a timeline may still write 1500 mW for a parameter in W, but a
// request may not. The refusal quotes 1.5, so the value has already been converted when the rule
// is applied.
TEST_F(IRValueChecksTest, UnitsOfRequestsAndTimelines)
{
    RunValueCases(
        {
            {"converted in a timeline", IRWrittenValue("1500", 0, 0, "mW"), "GAIN", IR_SOURCE_TIMELINE,
             {SEQ_CMD_EXACT_UNITS}, 1, {}},
            {"exact in a request", IRWrittenValue("1500", RAW, D, "mW"), "GAIN", IR_SOURCE_POR, {SEQ_CMD_EXACT_UNITS},
             0,
             {{QUOR_ERROR, 1, "Unknown or incompatible unit mW"},
              {QUOR_INFO, 0, "For value 1.5 of parameter GAIN"},
              {QUOR_INFO, 0, "Expected parameter unit W"},
              {QUOR_INFO, 0, "Unit conversion not allowed here"}}},
            {"explicit in a timeline", IRWrittenValue("2"), "GAIN", IR_SOURCE_TIMELINE, {CHECK_UNITS_DEFINED}, 0,
             {{QUOR_ERROR, 1, "Explicit unit expected on value"},
              {QUOR_INFO, 0, "For value 2 of parameter GAIN"},
              {QUOR_INFO, 0, "Expected parameter unit W"}}},
            // A packet size skips the unit rules after its conversion and is tested for its sign.
            {"negative packet size", IRWrittenValue("-1", ENG), "SIZE", IR_SOURCE_TIMELINE, {CHECK_UNITS_DEFINED}, 0,
             {{QUOR_ERROR, 1, "Packet size shall not be a negative value. Invalid value -1 for paramet er SIZE"},
              CONTEXT}},
            {"packet size", IRWrittenValue("1", ENG), "SIZE", IR_SOURCE_TIMELINE, {CHECK_UNITS_DEFINED}, 1, {}},
        },
        Check);
}

// A label is enough for a STRING in a request, whereas a timeline needs quotes. A quoted 5 is
// refused for a number, and the message then shows the quotes.
TEST_F(IRValueChecksTest, StringsLimitsDefaultsAndWarnings)
{
    // The FIXED default of LOCKED is 1, and even writing that same 1 is refused. The octal case
    // returns 1 although it has messages: a warning comes with its context lines but does not make
    // the value invalid.
    RunValueCases(
        {
            {"label for a STRING in a timeline", IRWrittenValue("ABC"), "NAME", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "String value expected"}, {QUOR_INFO, 0, "For value ABC of parameter NAME"}, CONTEXT}},
            {"label for a STRING in a request", IRWrittenValue("ABC", RAW, D), "NAME", IR_SOURCE_POR, {}, 1, {}},
            {"string for a number", IRWrittenValue("5", 0, 0, nullptr, 1), "COUNT", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "No string value expected"}, {QUOR_INFO, 0, "For value \"5\" of parameter COUNT"},
              CONTEXT}},
            {"raw limits in every call", IRWrittenValue("200"), "COUNT", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "Raw value 200 for par COUNT out of limits"},
              {QUOR_INFO, 0, "Raw limits minimum 0 maximum 100"},
              CONTEXT}},
            {"FIXED default", IRWrittenValue("1"), "LOCKED", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "Value 1 for par LOCKED overwriting default"},
              {QUOR_INFO, 0, "Default value of parameter LOCKED is FIXED"},
              CONTEXT}},
            {"octal warning keeps the value", IRWrittenValue("017"), "COUNT", IR_SOURCE_TIMELINE, {WARN_OCTAL_VALUES},
             1,
             {{QUOR_WARNING, 1, "Octal value 017 not allowed for parameter COUNT"},
              {QUOR_INFO, 0, "Octal value not allowed on any type"},
              CONTEXT}},
            {"relative time for a DATE", IRWrittenValue("12:00:00"), "STAMP", IR_SOURCE_TIMELINE, {}, 0,
             {{QUOR_ERROR, 1, "Invalid DATE value 12:00:00 for parameter STAMP"},
              {QUOR_INFO, 0, "Type DATE expects an absolute date value"},
              CONTEXT}},
        },
        Check);
}

TEST_F(IRValueChecksTest, ValidValuesAreTyped)
{
    DRParamValue_t hex = IRWrittenValue("0x1F", RAW, H);
    // Fatal, because the typed members are worth comparing only after a successful check.
    ASSERT_EQ(Check(&hex, "COUNT", IR_SOURCE_POR), 1);
    EXPECT_EQ(hex.type, DR_VALUE_UNSIGNED);
    EXPECT_EQ(hex.unsignedValue, 31u);
    EXPECT_EQ(hex.radix, H);
    EXPECT_EQ(hex.rawEng, RAW);
    // The radix kept in the value steers the output: 31 comes back in hexadecimal with lower-case
    // digits, not as the text originally written.
    EXPECT_STREQ(IRFormatParamValue(&hex), "0x1f");

    DRParamValue_t power = IRWrittenValue("1500", 0, 0, "mW");
    ASSERT_EQ(Check(&power, "GAIN", IR_SOURCE_TIMELINE), 1);
    EXPECT_EQ(power.type, DR_VALUE_REAL);
    // 1500 mW becomes 1.5, and the unit member changes to the parameter's W along with it, so
    // number and unit stay a matching pair.
    EXPECT_DOUBLE_EQ(power.realValue, 1.5);
    EXPECT_STREQ(power.unit, "W");

    // A timeline value has no radix: it takes the default, and a number its own radix.
    DRParamValue_t octal = IRWrittenValue("017");
    // The leading zero makes the number octal: 1 * 8 + 7 = 15, with the radix set to match.
    ASSERT_EQ(Check(&octal, "COUNT", IR_SOURCE_TIMELINE), 1);
    EXPECT_EQ(octal.unsignedValue, 15u);
    EXPECT_EQ(octal.radix, O);
    // The buffer was not emptied in between, so this covers all three checks above.
    EXPECT_EQ(IRBufferedMessages(), Messages{});
}

TEST_F(IRValueChecksTest, FormattingAndTextNumbers)
{
    DRParamValue_t value = IRWrittenValue("NAME");
    // The type is forced by a cast to values the formatter does not write out. It must answer
    // INVALID instead of falling back on the text NAME; the type is streamed to identify a failing
    // round.
    for (int type : {static_cast<int>(DR_VALUE_FROM_PARAMETER), 12, 15}) {
        value.type = static_cast<DRValueType_t>(type);
        EXPECT_STREQ(IRFormatParamValue(&value), "INVALID") << type;
    }
    // Only the type selects the member to format: the same record, still holding the text NAME,
    // now prints its intValue.
    value.type = DR_VALUE_INTEGER;
    value.intValue = -4;
    EXPECT_STREQ(IRFormatParamValue(&value), "-4");

    int64_t number = 0;
    const DRParameter_s* mode = DRGetParameterL("EXP", "MODE", nullptr);
    // The description has "4 NORMAL", so the lower-case text finds it regardless of case and 4 is
    // stored through the pointer.
    EXPECT_EQ(IRGetTextRawValue(mode, "normal", &number), 1);
    EXPECT_EQ(number, 4);
    // An unknown text is reported by the return value alone; a caller has to test that before
    // using the number.
    EXPECT_EQ(IRGetTextRawValue(mode, "OTHER", &number), 0);
}

}  // namespace
