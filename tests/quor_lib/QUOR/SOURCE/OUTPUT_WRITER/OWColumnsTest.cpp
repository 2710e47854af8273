/*
 * Checks the text pieces that the report columns are built from: formatted values, centred texts,
 * line breaks, time labels, cells and printed labels. The first tests call formatting functions
 * directly and need no writer. The OWTimeColumnTest cases mostly go through the full cycle: set
 * the time type, format or CSV setting, call OutputWriterInitialise, form the step's time texts,
 * look at the result, and call OutputWriterCleanup. Labels, column width and time texts are
 * globals, so each round has to set them up anew.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "CapturedStream.h"
#include "OWColumns.h"
#include "OWTestSupport.h"
#include "QUORStringUtils.h"

namespace {

using owtest::OWTest;
using owtest::SetSetting;

TEST(OWColumnsTest, ValuesFollowTheLayoutWidthAndPrecision)
{
    // Layouts 0 to 4 give fixed, small and capital exponent, and small and capital shortest form;
    // other numbers give an empty text. A negative precision means the usual six decimals. 12345
    // with 3 decimals lies exactly between 1.234e+04 and 1.235e+04 and goes to the even digit.
    struct Case {
        int layout;
        int width;
        int precision;
        double value;
        const char *text;
    } cases[] = {
        {0, 8, 2, 2.5, "    2.50"},     {0, 0, 3, -1.0, "-1.000"},  {1, 12, 3, 12345.0, "   1.234e+04"},
        {2, 0, 2, 0.00125, "1.25E-03"}, {3, 0, 4, 1e-7, "1e-07"},   {3, 6, 6, 100.0, "   100"},
        {4, 0, 3, 2.5e10, "2.5E+10"},   {0, 0, -1, 1.5, "1.500000"}, {5, 8, 2, 1.0, ""},
        {-1, 8, 2, 1.0, ""},
    };
    for (const Case &c : cases) {
        // The old content shows that an unknown layout empties the text instead of leaving it as
        // it was.
        char text[OW_VALUE_TEXT_LENGTH] = "left over";
        OWFormatValueWithParams(c.layout, c.width, c.precision, text, c.value);
        EXPECT_STREQ(text, c.text) << c.layout << " " << c.value;
    }
    // The largest value in fixed layout with the largest precision fits.
    char text[OW_VALUE_TEXT_LENGTH];
    // A precision of 500 is cut to OW_MAX_PRECISION. The length is the sign, 309 digits, the point
    // and the decimals; the width of 30 has no effect on a text that is already longer.
    OWFormatValueWithParams(0, 30, 500, text, -1.7e308);
    EXPECT_EQ(strlen(text), 1 + 309 + 1 + static_cast<size_t>(OW_MAX_PRECISION));
}

TEST(OWColumnsTest, ValuesIgnoreTheProcessLocale)
{
    // Copied into a string, because later setlocale calls may overwrite the text that the returned
    // pointer refers to.
    const std::string previous = setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale unchanged, so the skip needs no restoring.
    if (setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    char text[OW_VALUE_TEXT_LENGTH];
    OWFormatValueWithParams(0, 0, 2, text, 2.5);
    // The locale belongs to the whole process and is put back before the check, so that other
    // tests do not run with a decimal comma.
    setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_STREQ(text, "2.50");
}

TEST(OWColumnsTest, CentringPadsWithDotsAndKeepsLongTexts)
{
    // An odd number of dots is not always split the same way: ab in 7 gets 2 before and 3 after,
    // abc in 8 gets 3 before and 2 after.
    struct Case {
        const char *text;
        int width;
        const char *centred;
    } cases[] = {{"ab", 7, "..ab..."}, {"abcdefgh", 4, "abcdefgh"}, {"abc", 3, "abc"}, {"", 3, "..."}, {"abc", 8, "...abc.."}};
    for (const Case &c : cases) {
        char text[32];
        // Centring works in place, so the constant text needs a writable copy with room for the
        // width.
        strcpy(text, c.text);
        OWCentreText(text, c.width);
        EXPECT_STREQ(text, c.centred) << c.text << " in " << c.width;
    }
}

TEST(OWColumnsTest, AdvancingPadsBreaksOrWrites)
{
    // The continuation break ends with OWNewLine. This test does not initialise the writer, so it
    // sets the line end itself.
    OWNewLine[0] = '\n';
    OWNewLine[1] = '\0';
    // The text is measured to decide on a break: from position 10 three characters end at 13,
    // before column 15, but from 14 they end at 17. It is written just in the case without a
    // break, and the position then moves on by its length.
    struct Case {
        int column;
        int breakLine;
        int position;
        const char *text;
        const char *written;
        int after;
    } cases[] = {
        {15, 1, 10, "abc", "     ", 15},         // fits: blanks up to the column
        {15, 1, 14, "abc", " \\\n" "               ", 15},  // continues under the column
        {0, 1, 3, "abc", " \\\n", 0},            // a column below 1 indents nothing
        {15, 0, 14, "abc", "abc", 17},           // without a break the text is written
    };
    for (const Case &c : cases) {
        CapturedStream stream;
        int position = c.position;
        OWAdvancePosition(stream.file(), c.column, c.breakLine, &position, c.text);
        EXPECT_EQ(stream.text(), c.written) << c.column << " " << c.position;
        EXPECT_EQ(position, c.after);
    }
}

// Initialising the writer creates the report files, in the test's folder rather than in the
// folder that the tests run in.
class OWTimeColumnTest : public OWTest {
protected:
    void SetUp() override
    {
        OWTest::SetUp();
        OutputWriterSetOutputDir(testFolder().c_str());
    }
};

TEST_F(OWTimeColumnTest, LabelsWidthAndStepTextsFollowTheTimeKind)
{
    // Type 1 is elapsed and type 0 is absolute time. A null time skips the check of the step texts
    // for that row.
    struct Case {
        int type;
        int format;
        const char *label1;
        const char *label2;
        const char *time;
        const char *other;
    } cases[] = {
        {1, 0, "Elapsed time", "sddd_hh:mm:ss", nullptr, nullptr},
        {1, 1, "Elapsed time", "sddd_hh:mm:ss", nullptr, nullptr},
        {1, 2, "Elapsed time", "ddd_hh:mm:ss", "000_08:30:00", "01-Mar-2025_08:30:00"},
        {0, 0, "Current time", "yy.dddThh:mm:ssZ", nullptr, nullptr},
        {0, 1, "Current time", "yyyy.doyThh:mm:ssZ", nullptr, nullptr},
        {0, 2, "Current time", "dd-mmm-yyyy_hh:mm:ss", "01-Mar-2025_08:30:00", "02:00:00"},
    };
    for (const Case &c : cases) {
        // Type and format must be set before OutputWriterInitialise, which derives the labels and
        // the column width from them.
        OWSetTimeType(c.type);
        OWSetTimeFormat(c.format);
        OutputWriterInitialise();
        EXPECT_STREQ(OWTimeLabel1, c.label1);
        EXPECT_STREQ(OWTimeLabel2, c.label2);
        char zero[QUOR_TIME_TEXT_SIZE];
        // The width must equal the length of a time of zero in the same format, so that the step
        // texts fill the column exactly.
        if (c.type == 1) {
            QUORFormatTimeValue(static_cast<QUORTimeFormat_t>(c.format), 1, 0, zero, 0.0);
        } else {
            QUORFormatDateValue(static_cast<QUORTimeFormat_t>(c.format), 1, 0, zero, 0.0);
        }
        EXPECT_EQ(OWTimeColumnWidth, static_cast<int>(strlen(zero)));
        if (c.time != nullptr) {
            TECurrentTime = 7200.0;  // the reference date is aligned to its day: 06:30 + 2 h
            OWFormatStepTimes();
            EXPECT_STREQ(OWTimeText, c.time);
            EXPECT_STREQ(OWOtherTimeText, c.other);
            EXPECT_EQ(strlen(OWTimeText), strlen(zero));
        }
        OutputWriterCleanup();
    }
}

TEST_F(OWTimeColumnTest, CellsInBothLayouts)
{
    // The factor is applied before printing, so 0.0125 appears as 12.50 with two decimals.
    CROutputFormat_t format = {};
    QUORStringCopy(format.unit, sizeof(format.unit), "Watts");
    format.factor = 1000.0;
    format.formatType = CR_FORMAT_FP;
    format.fieldWidth = 7;
    format.accuracy = 2;
    for (int csv : {0, 1}) {
        SetSetting(OUTPUT_CSV_FORMAT, csv);
        OutputWriterInitialise();
        // OWWriteRowStart prints the time text formed here.
        OWFormatStepTimes();
        CapturedStream stream;
        OWWriteTimeLabel(stream.file(), 1);
        OWWriteNameCell(stream.file(), OW_TOTAL_LEAD, "Total", OWColumnWidth(&format, 10));
        OWWriteUnitCell(stream.file(), OW_ITEM_LEAD, "Watts", 6);
        OWWriteUnitCell(stream.file(), OW_ITEM_LEAD, "W", 6);
        fputs("|", stream.file());
        OWWriteRowStart(stream.file());
        OWWriteValueCell(stream.file(), OW_ITEM_LEAD, &format, 10, 0.0125);
        OWWriteValueCell(stream.file(), OW_ITEM_LEAD, &format, 10, 1e-24);
        // A tiny negative value must print as 0.00, without a minus sign.
        OWWriteValueCell(stream.file(), OW_ITEM_LEAD, &format, 10, -1e-24);
        OWWriteRule(stream.file(), 5);
        // CSV keeps the whole unit and has neither padding nor rule. In the fixed layout a unit
        // cell of 6 characters cuts (Watts) to (Watt), and the cells are aligned to the right
        // behind their lead.
        if (csv) {
            EXPECT_EQ(stream.text(), "Elapsed time,Total,(Watts),(W)|000_06:30:00,12.50,0.00,0.00");
        } else {
            EXPECT_EQ(stream.text(), "Elapsed time        Total (Watt)    (W)|000_06:30:00         12.50"
                                     "       0.00       0.00-----\n");
        }
        OutputWriterCleanup();
    }
}

TEST_F(OWTimeColumnTest, LabelPolicyUsesTheDescriptionWhenLabelsAreNotKept)
{
    DRParameter_s parameter = {};
    QUORStringCopy(parameter.label, sizeof(parameter.label), "P_GAIN");
    // Keeping wins over forcing and prints the timeline's own label. Otherwise the description's
    // label is used, or its alias if forced and not empty.
    struct Case {
        int keep;
        int force;
        const char *alias;
        const char *printed;
    } cases[] = {
        {1, 1, "GAIN_ALIAS", "p_gain"}, {0, 0, "GAIN_ALIAS", "P_GAIN"}, {0, 1, "GAIN_ALIAS", "GAIN_ALIAS"}, {0, 1, "", "P_GAIN"},
    };
    for (const Case &c : cases) {
        OWSetLabelPolicy(c.keep, c.force);
        QUORStringCopy(parameter.alias, sizeof(parameter.alias), c.alias);
        EXPECT_STREQ(OWGetParameterLabel(&parameter, "p_gain"), c.printed);
    }
    // An action that the description does not know keeps the timeline's label.
    OWSetLabelPolicy(0, 1);
    EXPECT_STREQ(OWGetActionLabel("CAM", "unknown_action"), "unknown_action");
    // Without a parameter description there is nothing to take a label from, so the given one is
    // printed.
    EXPECT_STREQ(OWGetParameterLabel(nullptr, "p_gain"), "p_gain");
}

}  // namespace
