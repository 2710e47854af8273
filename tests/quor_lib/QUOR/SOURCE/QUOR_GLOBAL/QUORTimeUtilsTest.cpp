/*
 * Checks the conversion between time texts and seconds counted from noon on 1 January 2000, in
 * both directions and for every layout. Parsing recognises type and layout from the text itself or
 * tests one named layout; formatting applies padding, a short form and an overflow text. The time
 * resolution and the full-month switch are settings shared by all calls, so tests change them
 * midway and the fixture puts them back. The last tests cover printing to a stream, splitting into
 * day and time of day, and TDB to UTC.
 */
#include "QUORTimeUtils.h"

#include "CRDataHandler.h"
#include "CapturedStream.h"

#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Seconds after 2000-01-01T12:00:00 of a few instants used below.
const double MAY_2_2020_NOON = 641692800.0;
// The count starts at noon, so midnights lie on half days: this one is 7335.5 days.
const double FEB_1_2020_MIDNIGHT = 633787200.0;
const double JAN_1_1970_MIDNIGHT = -946728000.0;
// The first instant past the range, which runs from the start of 1950 to the end of 2049.
const double JAN_1_2050_MIDNIGHT = 1577880000.0;
const double DAY = 86400.0;

// Gives every test the default configuration, and short wrappers that return the formatted text as
// a string.
class QUORTimeUtilsTest : public ::testing::Test {
protected:
    // Relative times are written with the configured number of day digits: start from the
    // configuration's defaults (three digits).
    void SetUp() override { CRInitialiseSyntaxData(); }

    // The settings outlive a test, so a test that left milliseconds on would change the texts
    // expected by the next.
    void TearDown() override
    {
        QUORSetTimeResolution(0, 0);
        QUORSetOutputFullJulian(0);
    }

    // Formats an absolute time; padded fills the text to the fixed width of its layout, and
    // shortForm leaves out parts that are zero.
    static std::string date(QUORTimeFormat_t format, int padded, int shortForm, double value)
    {
        char buffer[QUOR_TIME_TEXT_SIZE];
        QUORFormatDateValue(format, padded, shortForm, buffer, value);
        return buffer;
    }

    // The same for a relative time, given as a signed number of seconds.
    static std::string time(QUORTimeFormat_t format, int padded, int shortForm, double value)
    {
        char buffer[QUOR_TIME_TEXT_SIZE];
        QUORFormatTimeValue(format, padded, shortForm, buffer, value);
        return buffer;
    }
};

// One text with the type, layout and seconds that recognition must report for it.
struct ParseCase {
    const char *text;
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value;
};

} // namespace

TEST_F(QUORTimeUtilsTest, EveryLayoutIsRecognisedWithItsTypeFormatAndValue)
{
    // The separators tell the layouts apart, and a POR year may have two or four digits with the
    // same format reported. The value 90061 used below is one day, hour, minute and second: 86400
    // + 3600 + 60 + 1.
    const ParseCase cases[] = {
        // One instant in every date layout.
        {"20-123T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, MAY_2_2020_NOON},
        {"2020-123T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, MAY_2_2020_NOON},
        {"2-MAY-2020_12:00:00", QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, MAY_2_2020_NOON},
        {"02-may-2020_12:00:00", QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, MAY_2_2020_NOON},
        {"2020.123.12.00.00", QUOR_ABSOLUTE_TIME, QUOR_MDB_FORMAT, MAY_2_2020_NOON},
        {"2020-5-2T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, MAY_2_2020_NOON},
        {"2020-05-02T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, MAY_2_2020_NOON},
        // Without milliseconds switched on, a fraction is checked and ignored.
        {"2020-05-02T12:00:00.999Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, MAY_2_2020_NOON},
        // ITL dates: a date alone is midnight; months by any prefix of three letters or more.
        {"1-Feb-2020", QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, FEB_1_2020_MIDNIGHT},
        {"1-FEBRUARY-2020_00:00:00", QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, FEB_1_2020_MIDNIGHT},
        {"1-Janu-1970_00:00:00", QUOR_ABSOLUTE_TIME, QUOR_ITL_FORMAT, JAN_1_1970_MIDNIGHT},
        // Range ends and leap days.
        {"1950-001T00:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, -1577880000.0},
        {"2049-365T23:59:59Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, JAN_1_2050_MIDNIGHT - 1},
        {"2020-366T00:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, 662644800.0},
        {"2000-2-29T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, 59 * DAY},
        {"0-1T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, 0.0},
        // Relative times: the sign and the day separator decide the layout.
        {"12:00:00", QUOR_RELATIVE_TIME, QUOR_POR_FORMAT, 43200.0},
        {"001.00:00:00.5", QUOR_RELATIVE_TIME, QUOR_POR_FORMAT, DAY},
        {"-001.00:00:00", QUOR_RELATIVE_TIME, QUOR_POR_FORMAT, -DAY},
        {"-001_00:00:00", QUOR_RELATIVE_TIME, QUOR_ITL_FORMAT, -DAY},
        {"+001_00:00:00", QUOR_RELATIVE_TIME, QUOR_ITL_FORMAT, DAY},
        {"1_01:01:01", QUOR_RELATIVE_TIME, QUOR_ITL_FORMAT, 90061.0},
        {"+12:00:00", QUOR_RELATIVE_TIME, QUOR_ITL_FORMAT, 43200.0},
        {"+001.01.01.01", QUOR_RELATIVE_TIME, QUOR_MDB_FORMAT, 90061.0},
        {"-01.01.01", QUOR_RELATIVE_TIME, QUOR_MDB_FORMAT, -3661.0},
        {"+001.00:00:00", QUOR_RELATIVE_TIME, QUOR_PTR_FORMAT, DAY},
        {"+1.23:59:59", QUOR_RELATIVE_TIME, QUOR_PTR_FORMAT, 2 * DAY - 1},
    };
    for (const ParseCase &c : cases) {
        QUORTimeType_t type = QUOR_RELATIVE_TIME;
        // No case expects this format or the value -1, so an output left unwritten is noticed.
        QUORTimeFormat_t format = QUOR_POR_YEAR4_FORMAT;
        double value = -1.0;
        ASSERT_EQ(QUORCheckIfDateTime(c.text, &type, &format, &value), 1) << c.text;
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(format, c.format) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST_F(QUORTimeUtilsTest, ImpossibleAndMalformedTextsAreRefusedAndLeaveTheOutputsAlone)
{
    // Each text breaks one rule, such as a range, a digit count or a separator, and must match no
    // layout at all.
    const char *const refused[] = {
        "99-001T00:00:00Z",       // 2099
        "2050-001T00:00:00Z",     // past the range
        "1949-12-31T23:59:59Z",   // before the range
        "2021-366T00:00:00Z",     // not a leap year
        "2020-367T00:00:00Z",
        "2020-000T00:00:00Z",
        "2100-001T00:00:00Z",
        "020-123T12:00:00Z",      // three-digit year
        "2020-2-30T00:00:00Z",    // no 30 February
        "2020-13-1T00:00:00Z",
        "2020-0-1T00:00:00Z",
        "1-Fe-2020",              // month of two letters
        "1-Mayo-2020",            // not a prefix of a month name
        "32-Jan-2020",
        "1-Jan-20",               // ITL year of four digits only
        "1-Jan-2020_",
        "2020.123.12.00.0",       // MDB needs 17 characters
        "2020.123.12.00.00.5",
        "20-123T24:00:00Z",
        "20-123T12:60:00Z",
        "20-123T12:00:60Z",
        "20-123T12:00:00",        // no Z
        "20-123T12:00:00.Z",      // empty fraction
        "20-123T12:00:00.1234Z",  // four fraction digits
        "1:00:00",                // hours need two digits
        "0001.00:00:00",          // four day digits
        "+-12:00:00",
        " 12:00:00",
        "12:00:00 ",
        "",
    };
    for (const char *text : refused) {
        // The outputs hold known values, so a layout tried and given up must not leave a partial
        // result behind.
        QUORTimeType_t type = QUOR_RELATIVE_TIME;
        QUORTimeFormat_t format = QUOR_POR_YEAR4_FORMAT;
        double value = -1.0;
        EXPECT_EQ(QUORCheckIfDateTime(text, &type, &format, &value), 0) << text;
        EXPECT_EQ(value, -1.0) << text;
        EXPECT_EQ(format, QUOR_POR_YEAR4_FORMAT) << text;
    }
    double value = -1.0;
    // A null text is refused like a malformed one.
    EXPECT_EQ(QUORCheckIfPORDate(nullptr, &value), 0);
}

TEST_F(QUORTimeUtilsTest, SingleLayoutConversionAcceptsOnlyItsOwnLayout)
{
    double value = 0.0;
    EXPECT_EQ(QUORConvertDateTime("2020-5-2T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, &value), 1);
    EXPECT_EQ(value, MAY_2_2020_NOON);
    // Here the four-digit year is asked for by its own format, which recognition reports as plain
    // POR.
    EXPECT_EQ(QUORConvertDateTime("2020-123T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_POR_YEAR4_FORMAT, &value), 1);
    EXPECT_EQ(QUORConvertDateTime("2020-123T12:00:00Z", QUOR_ABSOLUTE_TIME, QUOR_PTR_FORMAT, &value), 0);
    // The "." after the days belongs to POR; ITL wants "_". The next text has the right layout but
    // is a relative time, not a date.
    EXPECT_EQ(QUORConvertDateTime("-001.00:00:00", QUOR_RELATIVE_TIME, QUOR_ITL_FORMAT, &value), 0);
    EXPECT_EQ(QUORConvertDateTime("12:00:00", QUOR_ABSOLUTE_TIME, QUOR_POR_FORMAT, &value), 0);
    // POR relative times take no "+"; MDB day parts have exactly three digits.
    EXPECT_EQ(QUORCheckIfPORTime("+001.00:00:00", &value), 0);
    // Two digits cannot be days, so the text reads as 01.01.01 with a fraction of .01, which is
    // ignored while input milliseconds are off: 3600 + 60 + 1 = 3661.
    EXPECT_EQ(QUORCheckIfMDBTime("+01.01.01.01", &value), 1);
    EXPECT_EQ(value, 3661.0);
    // One digit fits neither the three of a day nor the two of an hour.
    EXPECT_EQ(QUORCheckIfMDBTime("+1.01.01.01", &value), 0);
}

TEST_F(QUORTimeUtilsTest, InputFractionsCountOnlyWithInputMilliseconds)
{
    double value = 0.0;
    // The first argument switches milliseconds for reading, the second for writing.
    QUORSetTimeResolution(1, 0);
    EXPECT_EQ(QUORCheckIfPORTime("001.00:00:00.5", &value), 1);
    EXPECT_EQ(value, DAY + 0.5);
    EXPECT_EQ(QUORCheckIfPORTime("00:00:00.05", &value), 1);
    // The digits are a decimal fraction: ".05" is 50 milliseconds, not 5. Unlike 0.5 or 0.125 it
    // has no exact binary form, hence the looser comparison.
    EXPECT_DOUBLE_EQ(value, 0.05);
    EXPECT_EQ(QUORCheckIfITLDate("2-May-2020_12:00:00.125", &value), 1);
    EXPECT_EQ(value, MAY_2_2020_NOON + 0.125);
    EXPECT_EQ(QUORCheckIfPTRTime("-00:00:01.250", &value), 1);
    // The sign covers the fraction too: -(1 + 0.25).
    EXPECT_EQ(value, -1.25);

    // Both start at the opposite of what is expected, so each must be written.
    int input = 0, output = 1;
    QUORGetTimeResolution(&input, &output);
    EXPECT_EQ(input, 1);
    EXPECT_EQ(output, 0);
}

TEST_F(QUORTimeUtilsTest, MinusWithZeroTimeIsNegativeZero)
{
    double value = 1.0;
    ASSERT_EQ(QUORCheckIfITLTime("-00:00:00", &value), 1);
    EXPECT_EQ(value, 0.0);
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(value));
}

TEST_F(QUORTimeUtilsTest, DatesAreWrittenInEveryLayout)
{
    EXPECT_EQ(date(QUOR_POR_FORMAT, 0, 0, 0.0), "00-001T12:00:00Z");
    // 2 May is day 31 + 29 + 31 + 30 + 2 = 123 of the leap year 2020.
    EXPECT_EQ(date(QUOR_POR_YEAR4_FORMAT, 0, 0, MAY_2_2020_NOON), "2020-123T12:00:00Z");
    EXPECT_EQ(date(QUOR_MDB_FORMAT, 0, 0, MAY_2_2020_NOON), "2020.123.12.00.00");
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, MAY_2_2020_NOON), "2020-05-02T12:00:00Z");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 0, 0.0), "1-January-2000_12:00:00");
    // Padding gives a two-digit day and a three-letter month, so that columns line up; unpadded
    // dates spell the month out.
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 0, MAY_2_2020_NOON), "02-May-2020_12:00:00");
    // ITL reaches back to 1950; the other layouts start in 2000.
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 0, JAN_1_1970_MIDNIGHT), "1-January-1970_00:00:00");
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, JAN_1_1970_MIDNIGHT), "OVERFLOW");
    // Seconds round half away from zero.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, 0.5), "2000-01-01T12:00:01Z");
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, -0.5), "2000-01-01T11:59:59Z");
    // Rounding comes before the range check: the half second is carried into 2050, which no layout
    // can write.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, JAN_1_2050_MIDNIGHT - 0.5), "OVERFLOW");

    // The switch leaves padded dates as they are; unpadded ones get a two-digit day before the
    // full month name.
    QUORSetOutputFullJulian(1);
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 0, MAY_2_2020_NOON), "02-May-2020_12:00:00");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 0, FEB_1_2020_MIDNIGHT + 1), "01-February-2020_00:00:01");
}

TEST_F(QUORTimeUtilsTest, ShortDatesLeaveOutZeroTimeOfDayAndMilliseconds)
{
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT), "1-February-2020");
    // Blanks replace the nine characters of "_00:00:00", so the padded width stays at 20.
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 1, FEB_1_2020_MIDNIGHT), "01-Feb-2020         ");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 1, FEB_1_2020_MIDNIGHT + 1), "01-Feb-2020_00:00:01");
    // Only ITL leaves out a midnight; PTR keeps its time of day.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT), "2020-02-01T00:00:00Z");

    QUORSetTimeResolution(0, 1);
    // With milliseconds on, the column is four wider, the length of ".000".
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 1, FEB_1_2020_MIDNIGHT), "01-Feb-2020             ");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 1, 1, FEB_1_2020_MIDNIGHT + 1), "01-Feb-2020_00:00:01    ");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT + 1), "1-February-2020_00:00:01");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT + 1.25), "1-February-2020_00:00:01.250");
    EXPECT_EQ(date(QUOR_POR_FORMAT, 0, 1, 0.0), "00-001T12:00:00Z");
    // The "Z" moves up to the seconds and the four blanks follow it; without the short form ".000"
    // is written out.
    EXPECT_EQ(date(QUOR_POR_FORMAT, 1, 1, 0.0), "00-001T12:00:00Z    ");
    EXPECT_EQ(date(QUOR_POR_FORMAT, 1, 0, 0.0), "00-001T12:00:00.000Z");

    // Full month names keep the blanks of the fixed columns even when not padded.
    QUORSetOutputFullJulian(1);
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT), "01-February-2020             ");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 1, FEB_1_2020_MIDNIGHT + 1), "01-February-2020_00:00:01    ");
}

TEST_F(QUORTimeUtilsTest, OutputMillisecondsRoundAndCarry)
{
    QUORSetTimeResolution(0, 1);
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, 0.5), "2000-01-01T12:00:00.500Z");
    // Rounds to 60.000 seconds, which must carry into the minute instead of showing as 60.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, 59.9996), "2000-01-01T12:01:00.000Z");
    // Before the epoch the milliseconds count forward from the whole second.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, -0.25), "2000-01-01T11:59:59.750Z");
    // MDB dates have no milliseconds, so the half second is dropped here, not rounded up.
    EXPECT_EQ(date(QUOR_MDB_FORMAT, 0, 0, 0.5), "2000.001.12.00.00");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 0, 0.5), "1-January-2000_12:00:00.500");
    // Relative times are split by magnitude.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, -1.25), "-000.00:00:01.250");
}

TEST_F(QUORTimeUtilsTest, DatesOutsideTheLayoutsAreOverflow)
{
    // The overflow text of a layout, right-aligned to the width of its padded dates, without and
    // with output milliseconds.
    struct OverflowCase {
        QUORTimeFormat_t format;
        const char *padded;
        const char *paddedWithMilliseconds;
    };
    // A POR date has 16 characters, so 8 blanks precede the 8 of OVERFLOW. Milliseconds add four,
    // except for MDB, which does not write them in dates.
    const OverflowCase cases[] = {
        {QUOR_POR_FORMAT, "        OVERFLOW", "            OVERFLOW"},
        {QUOR_POR_YEAR4_FORMAT, "          OVERFLOW", "              OVERFLOW"},
        {QUOR_ITL_FORMAT, "            OVERFLOW", "                OVERFLOW"},
        {QUOR_MDB_FORMAT, "         OVERFLOW", "         OVERFLOW"},
        {QUOR_PTR_FORMAT, "            OVERFLOW", "                OVERFLOW"},
    };
    for (const OverflowCase &c : cases) {
        QUORSetTimeResolution(0, 0);
        EXPECT_EQ(date(c.format, 0, 0, JAN_1_2050_MIDNIGHT), "OVERFLOW") << c.format;
        EXPECT_EQ(date(c.format, 1, 0, JAN_1_2050_MIDNIGHT), c.padded) << c.format;
        // The value lies before 1950, and the short form makes no difference to an overflow.
        EXPECT_EQ(date(c.format, 1, 1, -2e9), c.padded) << c.format;
        QUORSetTimeResolution(0, 1);
        EXPECT_EQ(date(c.format, 1, 0, JAN_1_2050_MIDNIGHT), c.paddedWithMilliseconds) << c.format;
    }
    // Neither value can become a whole number of seconds, so both must be caught as well.
    EXPECT_EQ(date(QUOR_PTR_FORMAT, 0, 0, NAN), "OVERFLOW");
    EXPECT_EQ(date(QUOR_ITL_FORMAT, 0, 0, 1e300), "OVERFLOW");
}

TEST_F(QUORTimeUtilsTest, RelativeTimesAreWrittenWithSignAndDays)
{
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, 90061), "001.01:01:01");
    // Padding keeps a column for the sign, blank where POR writes none for a positive time.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 0, 90061), " 001.01:01:01");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, -90061), "-001.01:01:01");
    // PTR marks positive times with "+", but zero has no sign.
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 0, 0, 90061), "+001.01:01:01");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 0, 0, 0), "000.00:00:00");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 1, 0, 0), " 000.00:00:00");
    EXPECT_EQ(time(QUOR_MDB_FORMAT, 0, 0, 90061), "001.01.01.01");
    // Unpadded ITL days take only the digits they need.
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 0, 0, 90061), "1_01:01:01");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 0, 0, -90061), "-1_01:01:01");
    // Padded ITL days take the configured digits, one fewer after a "-".
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 0, 90061), "001_01:01:01");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 0, -90061), "-01_01:01:01");
}

TEST_F(QUORTimeUtilsTest, ShortRelativeTimesLeaveOutAZeroDayPart)
{
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 1, 3661), "01:01:01");
    // The sign column and "000." become five blanks, which keeps the seconds aligned; a sign moves
    // next to the hours.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 1, 3661), "     01:01:01");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 1, -3661), "    -01:01:01");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 0, 1, 3661), "+01:01:01");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 1, 1, 3661), "    +01:01:01");
    EXPECT_EQ(time(QUOR_MDB_FORMAT, 0, 1, -3661), "-01.01.01");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 0, 1, -3661), "-01:01:01");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 1, 3661), "    01:01:01");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 1, -3661), "   -01:01:01");
    // A day part that is not zero stays, even if the rest is zero.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 1, DAY), "001.00:00:00");

    QUORSetTimeResolution(0, 1);
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, 3661), "000.01:01:01.000");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 1, 3661), "01:01:01");
    // Only milliseconds that are zero are left out; in a padded text four blanks take their place.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 1, 3661.5), "01:01:01.500");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 1, 3661), "     01:01:01    ");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 1, DAY), " 001.00:00:00    ");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 1, -DAY - 0.5), "-01_00:00:00.500");
}

TEST_F(QUORTimeUtilsTest, TooManyDaysAreOverflow)
{
    // The largest time that fits three day digits; one second more overflows.
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, 999 * DAY + 86399), "999.23:59:59");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 0, 0, 1000 * DAY), "OVERFLOW");
    EXPECT_EQ(time(QUOR_POR_FORMAT, 1, 0, -1000 * DAY), "     OVERFLOW");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 0, 1000 * DAY), "    OVERFLOW");
    // A negative ITL time has one day digit fewer.
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 0, 0, -99 * DAY), "-99_00:00:00");
    // The minus takes one of the three digits, so 100 days fit as a positive time but not as a
    // negative one.
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 0, 0, -100 * DAY), "OVERFLOW");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 0, 0, NAN), "OVERFLOW");
    EXPECT_EQ(time(QUOR_PTR_FORMAT, 0, 0, -1e300), "OVERFLOW");

    QUORSetTimeResolution(0, 1);
    // Unlike MDB dates, MDB relative times do widen with milliseconds: 13 + 4 = 17 characters.
    EXPECT_EQ(time(QUOR_MDB_FORMAT, 1, 0, 1000 * DAY), "         OVERFLOW");
    EXPECT_EQ(time(QUOR_ITL_FORMAT, 1, 0, 1000 * DAY), "        OVERFLOW");
}

TEST_F(QUORTimeUtilsTest, PrintWritesTheFormattedTextToTheStream)
{
    CapturedStream stream;
    QUORPrintDateValue(QUOR_PTR_FORMAT, 0, 0, stream.file(), MAY_2_2020_NOON);
    // The separator shows that neither print adds a line break or blank of its own.
    std::fputc('|', stream.file());
    QUORPrintTimeValue(QUOR_PTR_FORMAT, 0, 1, stream.file(), 3661);
    EXPECT_EQ(stream.text(), "2020-05-02T12:00:00Z|+01:01:01");
}

TEST_F(QUORTimeUtilsTest, SplitGivesTheStartOfTheDayAndTheTimeOfDay)
{
    double day = 0.0, timeOfDay = 0.0;
    // The time is rounded to whole seconds first, so the 0.4 vanishes; the day is given as its
    // midnight, 43200 seconds before noon.
    QUORSplitDateTime(&day, &timeOfDay, MAY_2_2020_NOON + 0.4);
    EXPECT_EQ(day, MAY_2_2020_NOON - 43200);
    EXPECT_EQ(timeOfDay, 43200);

    // Midnight of 1 January 2000 is -43200, so this instant belongs to the day before, which
    // starts at -129600. The time of day counts forward from there: -129600 + 79600 = -50000.
    QUORSplitDateTime(&day, &timeOfDay, -50000.0);
    EXPECT_EQ(day, -129600.0);
    EXPECT_EQ(timeOfDay, 79600.0);

    // 23:59:59.6 rounds into the next day.
    QUORSplitDateTime(&day, &timeOfDay, FEB_1_2020_MIDNIGHT - 0.4);
    EXPECT_EQ(day, FEB_1_2020_MIDNIGHT);
    EXPECT_EQ(timeOfDay, 0.0);
}

TEST_F(QUORTimeUtilsTest, BarycentricTimesConvertToUTCAcrossLeapSeconds)
{
    std::ifstream reference(std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUOR/SOURCE/QUOR_GLOBAL/data/tdb_to_utc.txt");
    ASSERT_TRUE(reference.is_open());
    std::string comment;
    // The first line of the data is a heading; number pairs follow, TDB before UTC.
    std::getline(reference, comment);
    double tdb = 0.0, utc = 0.0;
    int rows = 0;
    while (reference >> tdb >> utc) {
        // Agreement to a millisecond is enough, while a leap second counted wrongly would be a
        // full second off.
        EXPECT_NEAR(QUORDateTimeTDBToUTC(tdb), utc, 1e-3) << "TDB " << tdb;
        ++rows;
    }
    // Without this, a file with no readable rows would pass with nothing compared.
    EXPECT_GT(rows, 0);
}
