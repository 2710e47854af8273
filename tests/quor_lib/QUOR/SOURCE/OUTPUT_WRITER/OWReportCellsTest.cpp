/*
 * Checks the small pieces from which the report lines are built: parameter values and their unit
 * qualifiers, column headings and action lines. The value tests need no run and compare formatted
 * strings from tables of cases. The others use the in-memory rig: they switch on the files they
 * need, install the rig, run the writers for one step and read the first line after the file
 * header. The action-line test writes to a captured stream instead of a report file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CapturedStream.h"
#include "OWActionLines.h"
#include "OWParamValues.h"
#include "OWRunRig.h"
#include "OWTestSupport.h"

namespace {

struct ValueCase {
    const char *name;
    DRParamValue_t value;
    int timeFormat;
    std::string expected;
};

// Replaces the type and keeps the rest of the value. The cast from int also admits a number such
// as 12, which the formatter prints as INVALID.
DRParamValue_t WithType(DRParamValue_t value, int type)
{
    value.type = static_cast<DRValueType_t>(type);
    return value;
}

TEST(OWParamValuesTest, ValuesPrintByTheirType)
{
    DRParamValue_t date{};
    date.type = DR_VALUE_DATE;
    date.realValue = owtest::Date("02-Mar-2025_06:00:00");
    DRParamValue_t time{};
    time.type = DR_VALUE_TIME;
    // 90061 s is one day of 86400 s plus 1 h 1 min 1 s, which prints as 1_01:01:01.
    time.realValue = 90061.0;
    DRParamValue_t integer{};
    integer.type = DR_VALUE_INTEGER;
    integer.intValue = -42;
    // The second argument of UnsignedValue() is a radix code: 3 prints 8 as 010, 4 prints 255 as
    // 0xff and 0 prints decimal digits. In these rows untyped text is quoted by its flag, while
    // the text and string types are quoted without it.
    const ValueCase cases[] = {
        {"plain text", owtest::TextValue(DR_VALUE_UNTYPED, "NAV"), 2, "NAV"},
        {"quoted text", owtest::TextValue(DR_VALUE_UNTYPED, "NAV", 1), 2, "\"NAV\""},
        {"boolean", owtest::UnsignedValue(1, 0), 2, "1"},
        {"octal", owtest::UnsignedValue(8, 3), 2, "010"},
        {"hexadecimal", owtest::UnsignedValue(255, 4), 2, "0xff"},
        {"enumeration", WithType(owtest::UnsignedValue(7, 0), DR_VALUE_ENUMERATION), 2, "7"},
        {"integer", integer, 2, "-42"},
        {"real", owtest::RealValue(1234567.0), 2, "1.23457e+06"},
        {"octet string of label characters", owtest::TextValue(DR_VALUE_OCTET_STRING, "A1B2"), 2, "A1B2"},
        {"text with a blank", owtest::TextValue(DR_VALUE_TEXT, "two words"), 2, "\"two words\""},
        {"string", owtest::TextValue(DR_VALUE_STRING, "X"), 2, "\"X\""},
        {"date in ITL", date, 2, "2-March-2025_06:00:00"},
        {"date in the other layout asked for", date, 0, "25-061T06:00:00Z"},
        {"time", time, 2, "1_01:01:01"},
        {"from a parameter", owtest::TextValue(DR_VALUE_FROM_PARAMETER, "OTHER"), 2, "OTHER"},
        {"type above 11", WithType(owtest::RealValue(1.0), 12), 2, "INVALID"},
    };
    for (const ValueCase &c : cases) {
        // Starts non-empty to show that the formatter replaces the text instead of appending to
        // it.
        std::string text = "kept";
        OWFormatParamValue(&text, &c.value, c.timeFormat);
        EXPECT_EQ(text, c.expected) << c.name;
    }
    // A null value leaves the text as it was.
    std::string text = "kept";
    OWFormatParamValue(&text, nullptr, 2);
    EXPECT_EQ(text, "kept");
    DRParamValue_t longText = owtest::TextValue(DR_VALUE_STRING, "cut...");
    // With this flag set the long text is printed in place of the shortened copy in the label
    // field.
    longText.hasLongText = 1;
    longText.longText = const_cast<char *>("a text longer than the forty characters of a label");
    OWFormatParamValue(&text, &longText, 2);
    EXPECT_EQ(text, "\"a text longer than the forty characters of a label\"");
}

TEST(OWParamValuesTest, QualifiersShowUnitAndRepresentation)
{
    // With rawAndEng 1, a rawEng of 1 adds RAW after any unit, while 2 adds ENG when there is no
    // unit to show. With rawAndEng 0 the unit stands alone. A unit with a blank in it is quoted.
    struct Case {
        const char *unit;  // null: none
        int rawEng;
        int rawAndEng;
        const char *expected;
    } cases[] = {
        {"V", 1, 1, " [V RAW]"},   {nullptr, 1, 1, " [RAW]"}, {nullptr, 2, 1, " [ENG]"},
        {"V", 2, 1, " [V]"},       {"V", 1, 0, " [V]"},       {"deg C", 0, 0, " [\"deg C\"]"},
        {nullptr, 0, 1, " []"},
    };
    for (const Case &c : cases) {
        DRParamValue_t value = owtest::RealValue(1.0);
        value.rawEng = c.rawEng;
        value.hasUnit = c.unit != nullptr;
        owtest::Copy(value.unit, c.unit != nullptr ? c.unit : "");
        std::string text;
        OWAddQualifier(&text, &value, c.rawAndEng);
        EXPECT_EQ(text, c.expected) << (c.unit != nullptr ? c.unit : "-") << " " << c.rawEng;
    }
}

class OWReportCellsTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        // The loop variable is a reference, so this clears the flags themselves; each test then
        // turns on the files it reads.
        for (int &written : CRWriteOutputFile) {
            written = 0;
        }
        OutputWriterSetOutputDir(testFolder().c_str());
    }

    void TearDown() override
    {
        // The cleanup comes first, while the rig's records are still in the globals.
        OutputWriterCleanup();
        rig_.Uninstall();
        quorng_PowerModel_isAvailable = nullptr;
        quorng_PowerModel_hasBattery = nullptr;
        OWTest::TearDown();
    }

    // The first line after the file header of a report file.
    static std::string FirstLine(const char *fileName)
    {
        const std::string text = owtest::ReadFile(testFolder() + "/" + fileName);
        // The search takes the last blank line as the end of the header, so the report body must
        // hold no blank line of its own.
        const size_t start = text.rfind("\n\n") + 2;
        return text.substr(start, text.find('\n', start) - start);
    }

    owtest::RunRig rig_;
};

using owtest::No;
using owtest::Yes;

TEST_F(OWReportCellsTest, BatteryColumnOnlyWhenBothHooksAnswerOne)
{
    CRWriteOutputFile[POWER_AVG] = 1;
    rig_.Install();
    // A null hook counts like one that answers no, so the column shows in the first case alone.
    struct Case {
        QUORPowerModelFlagHook_t available;
        QUORPowerModelFlagHook_t battery;
        bool shown;
    } cases[] = {{Yes, Yes, true}, {Yes, No, false}, {No, Yes, false}, {nullptr, Yes, false}, {Yes, nullptr, false}};
    for (const Case &c : cases) {
        quorng_PowerModel_isAvailable = c.available;
        quorng_PowerModel_hasBattery = c.battery;
        // The writers start anew for each case, so that the heading is built from the hooks just
        // set.
        OutputWriterInitialise();
        OutputWriterTimeStep();  // the depth-of-discharge hook is not installed: 0
        OutputWriterCleanup();
        EXPECT_EQ(FirstLine("power_avg.out").find("Batt. DoD") != std::string::npos, c.shown);
    }
}

TEST_F(OWReportCellsTest, WithoutMassMemoryTheDataRateFilesHaveATotalGroup)
{
    CRWriteOutputFile[DATA_RATE_AVG] = 1;
    CRWriteOutputFile[DATA_RATE_PEAK] = 1;
    // Type 0 in place of 6 makes the writers treat the mass memory as an ordinary experiment: it
    // gets a group as wide as that of CAM, which also has type 0, next to the total.
    rig_.Experiment(owtest::RunRig::kMassMemory)->drExperiment->dataflowType = 0;
    rig_.Install();
    OutputWriterInitialise();
    OutputWriterTimeStep();
    OutputWriterCleanup();
    EXPECT_EQ(FirstLine("data_rate_avg.out"), std::string(12, ' ') + "   <Total........................>   "
                                                                       "<CAM..........................>   "
                                                                       "<SPEC.........>   <MM...........................>");
    EXPECT_EQ(FirstLine("data_rate_peak.out"), std::string(12, ' ') + "             Total               CAM"
                                                                        "           SPEC                MM");
}

TEST_F(OWReportCellsTest, ActionLinesUseAliasesAndKeepTheirSeparations)
{
    OWSetLabelPolicy(0, 1);
    OutputWriterInitialise();
    // The reference stays valid because parameters, but no further action changes, are added
    // before its use.
    TEActionChange_t &change = rig_.AddActionChange("CAM", "UNDESCRIBED", "MODE_WITH_A_LONG_LABEL", 3);
    const DRParamValue_t value = owtest::RealValue(2.0);
    // The alias GAIN is printed for this label, while OFFSET, which has an empty alias, keeps its
    // own.
    rig_.AddParameter("GAIN_LEVEL", &value, 0, "GAIN");
    rig_.AddParameter("OFFSET", &value);
    CapturedStream out;
    // The line is written straight from the record, so the rig serves as a builder here and is not
    // installed.
    OWWriteActionChange(out.file(), "000_00:00:00", &change, 0);
    TEActionChange_t anonymous{};
    // A value-initialised record has null label pointers, so they are set to empty strings; the
    // empty experiment and action print as UNKNOWN.
    anonymous.experiment = "";
    anonymous.action = "";
    anonymous.mode = "";
    OWWriteActionChange(out.file(), "01-Mar-2025_06:30:00.000", &anonymous, 1);
    const std::string indent(51, ' ');
    EXPECT_EQ(out.text(), "000_00:00:00   CAM         MODE_WITH_A_LONG_LABEL UNDESCRIBED ( \\\n" + indent +
                              "GAIN = 2 \\\n" + indent + "OFFSET = 2)\n"
                              "01-Mar-2025_06:30:00.000   UNKNOWN *\n");
}

}  // namespace
