/*
 * Checks the conversion between time texts and seconds counted from 2000-01-01T12:00:00, with days
 * of 86400 seconds and no leap seconds. Parsing and formatting are driven by tables that also
 * state what must happen to the output on failure, and a round trip then joins the two directions.
 * The remaining tests take the parts separately: splitting into components, calendar rules,
 * character checks and the current time. The choices are held as integers in the tables and cast
 * to the enums, which lets rows pass values other than 0 and 1.
 */
#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimeUtils.h"

using orvo::TimeUtils;

namespace {

// No valid row parses to this value, so finding it after a refused text proves that the output was
// left alone.
const double UNTOUCHED = 42.0;

// The seconds are compared only when the row is valid; refused rows carry 0.0 as a filler.
struct AbsoluteTextCase {
    const char* text;
    int parseMsecs;
    int useMsecs;
    int useZulu;
    bool valid;
    double seconds;
};

TEST(TimeUtilsTest, ParsesAbsoluteTimeTexts)
{
    // Midnight texts lie half a day off the noon epoch: 2030-01-01 is 10958 days after 2000-01-01,
    // so 10958 * 86400 - 43200 = 946728000. The accepted years are 1950 to 2049, and both limits
    // are tested from each side. Milliseconds need exactly three digits and the parse choice; with
    // the use choice off they must still be well formed but are dropped, so ".123" adds nothing. A
    // trailing "Z" is refused unless its own choice is set.
    const AbsoluteTextCase cases[] = {
        {"2000-01-01T12:00:00", 0, 0, 0, true, 0.0},
        {"2000-01-01T00:00:00", 0, 0, 0, true, -43200.0},
        {"1950-01-01T00:00:00", 0, 0, 0, true, -1577880000.0},
        {"2049-12-31T23:59:59", 0, 0, 0, true, 1577879999.0},
        {"2024-02-29T00:00:00", 0, 0, 0, true, 762436800.0},
        {"2024-02-29T13:14:15", 0, 0, 0, true, 762484455.0},
        {"1949-12-31T23:59:59", 0, 0, 0, false, 0.0},
        {"2050-01-01T00:00:00", 0, 0, 0, false, 0.0},
        {"2023-02-29T00:00:00", 0, 0, 0, false, 0.0},
        {"2000-13-01T00:00:00", 0, 0, 0, false, 0.0},
        {"2000-00-10T00:00:00", 0, 0, 0, false, 0.0},
        {"2000-01-00T00:00:00", 0, 0, 0, false, 0.0},
        {"2000-04-31T00:00:00", 0, 0, 0, false, 0.0},
        {"2000-01-01T24:00:00", 0, 0, 0, false, 0.0},
        {"2000-01-01T00:60:00", 0, 0, 0, false, 0.0},
        {"2000-01-01T23:59:60", 0, 0, 0, false, 0.0},
        // The trailing "Z" and the milliseconds.
        {"2030-01-01T00:00:00Z", 1, 1, 0, false, 0.0},
        {"2030-01-01T00:00:00Z", 0, 0, 1, true, 946728000.0},
        {"2030-01-01T00:00:00.5", 1, 1, 1, false, 0.0},
        {"2030-01-01T00:00:00.500Z", 1, 1, 1, true, 946728000.5},
        {"2030-01-01T00:00:00.250", 1, 1, 0, true, 946728000.25},
        {"2030-01-01T00:00:00.123", 1, 0, 0, true, 946728000.0},
        {"2030-01-01T00:00:00.123", 0, 1, 1, false, 0.0},
        {"2030-01-01T00:00:00.12a", 1, 1, 1, false, 0.0},
        {"2030-01-01T00:00:00.500Z", 1, 1, 0, false, 0.0},
        {"2030-01-01T00:00:00.500X", 1, 1, 1, false, 0.0},
        {"2030-01-01T00:00:00.500ZZ", 1, 1, 1, false, 0.0},
        {"2030-01-01T00:00:00ZZ", 1, 1, 1, false, 0.0},
        // Any non-zero choice counts as yes when parsing.
        {"2030-01-01T00:00:00.250Z", 2, 2, 2, true, 946728000.25},
        // Layout faults.
        {"2030-01-01T00:00:00 ", 1, 1, 1, false, 0.0},
        {"2030-01-01 00:00:00", 1, 1, 1, false, 0.0},
        {"2030-1-01T00:00:00", 1, 1, 1, false, 0.0},
        {"2030-01-01T00:00", 1, 1, 1, false, 0.0},
        {"2030-01-01", 1, 1, 1, false, 0.0},
        {"2030", 1, 1, 1, false, 0.0},
        {"", 1, 1, 1, false, 0.0},
    };
    for (const AbsoluteTextCase& c : cases) {
        // Set again for each row, so a value parsed by an earlier row cannot pass for an untouched
        // one.
        double seconds = UNTOUCHED;
        const bool parsed = TimeUtils::parseAbsoluteTime(
            c.text, seconds, static_cast<TimeUtils::parse_msecs_e>(c.parseMsecs),
            static_cast<TimeUtils::use_msecs_e>(c.useMsecs), static_cast<TimeUtils::use_zulu_e>(c.useZulu));
        EXPECT_EQ(parsed, c.valid) << c.text;
        EXPECT_DOUBLE_EQ(seconds, c.valid ? c.seconds : UNTOUCHED) << c.text;
    }
}

struct RelativeTextCase {
    const char* text;
    int parseMsecs;
    int useMsecs;
    bool valid;
    double seconds;
};

TEST(TimeUtilsTest, ParsesRelativeTimeTexts)
{
    // Two fields are minutes and seconds, also after a day count: "1T05:30" is 86400 + 330 =
    // 86730. The sign covers the whole value, and the day count has at most three digits. A lone
    // number such as "30" is refused, although formatRelativeTime can write a short time in that
    // form.
    const RelativeTextCase cases[] = {
        {"05:30", 0, 0, true, 330.0},
        {"01:05:30", 0, 0, true, 3930.0},
        {"-1T00:00:00", 0, 0, true, -86400.0},
        {"+01:00:00", 0, 0, true, 3600.0},
        {"-00:00:05", 0, 0, true, -5.0},
        {"1T06:00:00", 0, 0, true, 108000.0},
        {"1T05:30", 0, 0, true, 86730.0},
        {"999T23:59:59", 0, 0, true, 999 * 86400.0 + 86399.0},
        {"001T02:03:04.500", 1, 1, true, 93784.5},
        {"00:00:00.250", 1, 1, true, 0.25},
        {"00:00:00.250", 1, 0, true, 0.0},
        {"00:00:00.250", 0, 1, false, 0.0},
        {"30", 0, 0, false, 0.0},
        {"+45", 0, 0, false, 0.0},
        {"24:00:00", 0, 0, false, 0.0},
        {"00:60:00", 0, 0, false, 0.0},
        {"00:00:60", 0, 0, false, 0.0},
        // Nine bytes are taken as hours and minutes and then refused.
        {"05:30.250", 1, 1, false, 0.0},
        {"00:00:00.25", 1, 1, false, 0.0},
        {"00:00:00.2500", 1, 1, false, 0.0},
        {"00:00:00,250", 1, 1, false, 0.0},
        {"1000T00:00:00", 0, 0, false, 0.0},
        {"aT00:00:00", 0, 0, false, 0.0},
        {"12:3a", 0, 0, false, 0.0},
        {"-", 0, 0, false, 0.0},
        {"", 0, 0, false, 0.0},
    };
    for (const RelativeTextCase& c : cases) {
        double seconds = UNTOUCHED;
        const bool parsed = TimeUtils::parseRelativeTime(c.text, seconds,
                                                         static_cast<TimeUtils::parse_msecs_e>(c.parseMsecs),
                                                         static_cast<TimeUtils::use_msecs_e>(c.useMsecs));
        EXPECT_EQ(parsed, c.valid) << c.text;
        EXPECT_DOUBLE_EQ(seconds, c.valid ? c.seconds : UNTOUCHED) << c.text;
    }
}

struct AbsoluteFormatCase {
    double seconds;
    int useMsecs;
    int useZulu;
    const char* text; // nullptr when formatting fails
};

TEST(TimeUtilsTest, FormatsAbsoluteTimes)
{
    // The value is rounded first and checked against the range afterwards: 1577879999.6 becomes
    // 1577880000, the first second of 2050, and fails. Halves round away from zero, so -0.5
    // becomes -1 and gives 11:59:59. With milliseconds, -1.25 is split into -2 whole seconds plus
    // 750 milliseconds, which keeps the fraction positive and gives 11:59:58.750. NaN and values
    // far beyond any integer must be refused as well.
    const AbsoluteFormatCase cases[] = {
        {0.0, 0, 0, "2000-01-01T12:00:00"},
        {0.0, 0, 1, "2000-01-01T12:00:00Z"},
        {-0.5, 0, 0, "2000-01-01T11:59:59"},
        {0.6, 0, 0, "2000-01-01T12:00:01"},
        {0.4, 0, 0, "2000-01-01T12:00:00"},
        {762484455.0, 0, 0, "2024-02-29T13:14:15"},
        {-1577880000.0, 0, 0, "1950-01-01T00:00:00"},
        {1577879999.0, 0, 1, "2049-12-31T23:59:59Z"},
        {1577879999.6, 0, 0, nullptr},
        {1577880000.0, 0, 0, nullptr},
        {-1577880001.0, 0, 0, nullptr},
        {1.0e300, 0, 0, nullptr},
        {-1.0e300, 1, 0, nullptr},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0, nullptr},
        // The milliseconds choice reaches the components.
        {946728000.25, 1, 1, "2030-01-01T00:00:00.250Z"},
        {0.9996, 1, 0, "2000-01-01T12:00:01.000"},
        // Before the epoch the whole seconds are rounded down.
        {-1.25, 1, 0, "2000-01-01T11:59:58.750"},
        {-0.001, 1, 0, "2000-01-01T11:59:59.999"},
        // Only exactly 1 asks for milliseconds when formatting.
        {0.25, 2, 0, "2000-01-01T12:00:00"},
    };
    for (const AbsoluteFormatCase& c : cases) {
        // A failed call must leave the caller's text as it was, just as the parsers leave their
        // seconds.
        std::string text = "untouched";
        const bool formatted = TimeUtils::formatAbsoluteTime(c.seconds, text,
                                                             static_cast<TimeUtils::use_msecs_e>(c.useMsecs),
                                                             static_cast<TimeUtils::use_zulu_e>(c.useZulu));
        EXPECT_EQ(formatted, c.text != nullptr) << c.seconds;
        EXPECT_EQ(text, c.text != nullptr ? c.text : "untouched") << c.seconds;
    }
}

TEST(TimeUtilsTest, AbsoluteTextWithMillisecondsReadsBackToTheSameValue)
{
    // The values are whole milliseconds, so formatting loses nothing. They include both ends of
    // the accepted range and both sides of the epoch, where rounding down matters.
    const double times[] = {-1577879999.999, -43200.001, -1.25, -0.5, 0.0, 0.001, 12345.678, 1577879999.999};
    for (double time : times) {
        std::string text;
        ASSERT_TRUE(TimeUtils::formatAbsoluteTime(time, text, TimeUtils::USE_MSECS, TimeUtils::USE_ZULU)) << time;
        double parsed = 0.0;
        ASSERT_TRUE(TimeUtils::parseAbsoluteTime(text, parsed, TimeUtils::PARSE_MSECS, TimeUtils::USE_MSECS,
                                                 TimeUtils::USE_ZULU))
            << text;
        // Near the ends of the range neighbouring doubles are about 2.4e-7 apart, so exact
        // equality would ask too much. The tolerance is still far below one millisecond, and a
        // wrong last digit would fail.
        EXPECT_NEAR(parsed, time, 1e-6) << text;
    }
}

// The sign choice concerns only the plus; a minus is written whether or not it is set.
struct RelativeFormatCase {
    double seconds;
    int useMsecs;
    int useSign;
    int useDoy;
    const char* text; // nullptr when formatting fails
};

TEST(TimeUtilsTest, FormatsRelativeTimes)
{
    // The sign is decided after rounding: -0.3 becomes zero in whole seconds and carries no minus,
    // but keeps it when milliseconds are written. Zero gets no plus either, as 0.25 shows without
    // milliseconds. Three digits hold the days, so 1000 days fail in both directions. Without the
    // day choice, 300 seconds shrink to "05:00", while 90000 seconds still show their day. A day
    // choice of 2 counts as no, unlike the parsers, where any non-zero choice is a yes.
    const RelativeFormatCase cases[] = {
        {3723.0, 0, 0, 1, "000T01:02:03"},
        {3723.0, 0, 1, 1, "+000T01:02:03"},
        {0.0, 0, 1, 1, "000T00:00:00"},
        {-5.0, 0, 0, 1, "-000T00:00:05"},
        {93784.5, 1, 0, 1, "001T02:03:04.500"},
        {999 * 86400.0 + 86399.0, 0, 0, 1, "999T23:59:59"},
        {1000 * 86400.0, 0, 0, 1, nullptr},
        {-1000 * 86400.0, 0, 0, 1, nullptr},
        {1.0e300, 0, 0, 1, nullptr},
        // Rounding and the sign of values that round to zero.
        {0.5, 0, 0, 1, "000T00:00:01"},
        {-0.5, 0, 0, 1, "-000T00:00:01"},
        {-0.3, 0, 0, 1, "000T00:00:00"},
        {-0.3, 1, 0, 1, "-000T00:00:00.300"},
        {0.9996, 1, 0, 1, "000T00:00:01.000"},
        {0.25, 1, 1, 1, "+000T00:00:00.250"},
        {0.25, 0, 1, 1, "000T00:00:00"},
        // Without the day choice leading zero fields are dropped.
        {45.0, 0, 0, 0, "45"},
        {300.0, 0, 0, 0, "05:00"},
        {3600.0, 0, 0, 0, "01:00:00"},
        {90000.0, 0, 0, 0, "001T01:00:00"},
        {45.0, 0, 0, 2, "45"},
    };
    for (const RelativeFormatCase& c : cases) {
        std::string text = "untouched";
        const bool formatted = TimeUtils::formatRelativeTime(
            c.seconds, text, static_cast<TimeUtils::use_msecs_e>(c.useMsecs),
            static_cast<TimeUtils::use_sign_e>(c.useSign), static_cast<TimeUtils::use_doy_e>(c.useDoy));
        EXPECT_EQ(formatted, c.text != nullptr) << c.seconds;
        EXPECT_EQ(text, c.text != nullptr ? c.text : "untouched") << c.seconds;
    }
}

TEST(TimeUtilsTest, SplitsTimesIntoComponents)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    // The outputs are passed as day, month, year, while the vectors below list the year first. All
    // are plain integers, so a swapped pair would compile and show up only in the values.
    TimeUtils::getAbsTimeComponents(762484455.678, day, month, year, hour, minute, second, millisecond,
                                    TimeUtils::USE_MSECS);
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second, millisecond}),
              (std::vector<int>{2024, 2, 29, 13, 14, 15, 678}));
    // A day and a half before the noon epoch is midnight on 1999-12-31. The 678 milliseconds left
    // by the call above must be overwritten with 0 even though milliseconds are not wanted.
    TimeUtils::getAbsTimeComponents(-43200.0 - 86400.0, day, month, year, hour, minute, second, millisecond,
                                    TimeUtils::NO_USE_MSECS);
    EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second, millisecond}),
              (std::vector<int>{1999, 12, 31, 0, 0, 0, 0}));

    bool negative = false;
    int days = 0, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    // Here the sign is split off and the parts describe the magnitude: 90061.5 is 86400 + 3600 +
    // 60 + 1 + 0.5. This differs from absolute times, where negative values are rounded down.
    TimeUtils::getRelTimeComponents(-90061.5, negative, days, hours, minutes, seconds, milliseconds,
                                    TimeUtils::USE_MSECS);
    EXPECT_TRUE(negative);
    EXPECT_EQ((std::vector<int>{days, hours, minutes, seconds, milliseconds}), (std::vector<int>{1, 1, 1, 1, 500}));
}

TEST(TimeUtilsTest, CalendarRules)
{
    EXPECT_TRUE(TimeUtils::isLeapYear(2000));
    EXPECT_TRUE(TimeUtils::isLeapYear(2024));
    // Divisible by 100 but not by 400, so not a leap year; 2000 is divisible by 400 and is one.
    EXPECT_FALSE(TimeUtils::isLeapYear(1900));
    EXPECT_FALSE(TimeUtils::isLeapYear(2023));
    EXPECT_EQ(TimeUtils::secondsInYear(2024), 31622400);
    EXPECT_EQ(TimeUtils::secondsInYear(2023), 31536000);
    // Months count from 0 here, so 1 is February and 11 is December. calendarToJulianDate below
    // counts them from 1 and refuses 0.
    EXPECT_EQ(TimeUtils::daysInMonth(2024, 1), 29);
    EXPECT_EQ(TimeUtils::daysInMonth(2023, 1), 28);
    EXPECT_EQ(TimeUtils::daysInMonth(2023, 11), 31);

    double seconds = UNTOUCHED;
    EXPECT_TRUE(TimeUtils::calendarToJulianDate(2000, 1, 2, seconds));
    // The result is in seconds from the noon epoch, not in days: midnight on 2 January comes
    // twelve hours after it.
    EXPECT_DOUBLE_EQ(seconds, 43200.0);
    seconds = UNTOUCHED;
    EXPECT_FALSE(TimeUtils::calendarToJulianDate(2023, 2, 29, seconds));
    EXPECT_FALSE(TimeUtils::calendarToJulianDate(2000, 0, 1, seconds));
    EXPECT_FALSE(TimeUtils::calendarToJulianDate(2050, 1, 1, seconds));
    // One check serves the three refused dates above, since any of them writing a result would
    // have replaced the marker.
    EXPECT_DOUBLE_EQ(seconds, UNTOUCHED);
}

TEST(TimeUtilsTest, PositionChecks)
{
    // Valid positions are 0 to 3. Beyond them the is-functions answer false, while the
    // check-functions throw, with a message of its own for a position out of range.
    const std::string text = "12:T";
    EXPECT_TRUE(TimeUtils::isDigitInPos(text, 1));
    EXPECT_TRUE(TimeUtils::isColonInPos(text, 2));
    EXPECT_TRUE(TimeUtils::isTSepInPos(text, 3));
    EXPECT_FALSE(TimeUtils::isDigitInPos(text, 2));
    EXPECT_FALSE(TimeUtils::isTSepInPos(text, 4));

    struct CheckCase {
        // The checks are static members, so a plain function pointer can hold them and one loop
        // serves all three.
        void (*check)(const std::string&, std::size_t);
        std::size_t pos;
        const char* message;
    };
    const CheckCase cases[] = {
        {&TimeUtils::checkDigitInPos, 4, "Index out of bound"},
        {&TimeUtils::checkDigitInPos, 2, "Is not a digit"},
        {&TimeUtils::checkColonInPos, 0, "Is not a colon"},
        {&TimeUtils::checkTSepInPos, 1, "Is not a T separator"},
        {&TimeUtils::checkTSepInPos, 9, "Index out of bound"},
    };
    for (const CheckCase& c : cases) {
        try {
            c.check(text, c.pos);
            // Reached only when the check did not throw; without it, a check that accepts
            // everything would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_NO_THROW(TimeUtils::checkDigitInPos(text, 0));
    EXPECT_NO_THROW(TimeUtils::checkColonInPos(text, 2));
}

TEST(TimeUtilsTest, CurrentTimeAndShortText)
{
    // 2000-01-01T12:00:00 is 946728000 seconds after 1970-01-01T00:00:00.
    const double before = static_cast<double>(std::time(nullptr)) - 946728000.0;
    // The reference time has to be taken before this call, or the lower bound could fail when a
    // second passes in between. The five seconds above it leave room for a slow machine.
    double now = 0.0;
    ASSERT_TRUE(TimeUtils::getCurrentTime(now));
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5.0);

    std::string text;
    ASSERT_TRUE(TimeUtils::formatCurrentTime(text));
    double parsed = 0.0;
    // The choices must match the text, which has neither milliseconds nor "Z". A text in local
    // time would miss the tolerance below by the offset of its zone.
    ASSERT_TRUE(TimeUtils::parseAbsoluteTime(text, parsed, TimeUtils::NO_PARSE_MSECS, TimeUtils::NO_USE_MSECS,
                                             TimeUtils::NO_USE_ZULU))
        << text;
    EXPECT_NEAR(parsed, now, 5.0);

    EXPECT_EQ(TimeUtils::absoluteTimeToStr(0.4), "2000-01-01T12:00:00");
    // With no flag to return, this form reports a time out of range as an empty text.
    EXPECT_EQ(TimeUtils::absoluteTimeToStr(1577880000.0), "");
}

} // namespace
