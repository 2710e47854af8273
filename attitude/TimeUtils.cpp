/*
 * Converts between text and seconds counted from noon of 2000-01-01, and does the same for signed
 * durations. Parsing walks the text by position with small readers that throw std::runtime_error,
 * which the two parse functions catch and turn into false. Formatting first splits the number into
 * integer components and then prints them, refusing values outside the valid years or above 999
 * days. Each day counts 86400 seconds, so leap seconds do not exist on this scale. The functions
 * share constants but no changing state, so they can be called in any order.
 */
#include "TimeUtils.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

namespace orvo {

namespace {

// Being 64 bits wide, it makes the products below 64-bit as well: 146097 * 86400 = 12622780800
// does not fit in 32 bits.
const int64_t SECONDS_PER_DAY_INT = 86400;
// The time scale starts at noon of 2000-01-01.
const int64_t NOON_OFFSET = 43200;
// Any 400 consecutive Gregorian years hold the same number of days.
const int64_t SECONDS_PER_400_YEARS = 146097 * SECONDS_PER_DAY_INT;
// The largest day count that fits the three-digit day field of a duration.
const int32_t MAX_RELATIVE_DAYS = 999;
// Times beyond about 300000 years are held at that bound before they are split into
// integers, so that no conversion overflows; such times lie far outside the valid years.
const double SECONDS_LIMIT = 1.0e13;

// NaN needs its own branch because std::clamp would pass it through, and converting NaN to an
// integer is undefined. It becomes the lower bound, while infinities are caught by the clamp. As a
// duration, the bound is over 115 million days, so formatting refuses it.
double clampSeconds(double seconds)
{
    if (std::isnan(seconds)) {
        return -SECONDS_LIMIT;
    }
    return std::clamp(seconds, -SECONDS_LIMIT, SECONDS_LIMIT);
}

// Nearest integer, halves away from zero.
int64_t roundHalfAway(double seconds)
{
    // The cast cuts towards zero, so the half is added on the side of the sign: -2.5 becomes -3.0
    // and gives -3, while 2.4 becomes 2.9 and gives 2.
    return static_cast<int64_t>(seconds < 0.0 ? seconds - 0.5 : seconds + 0.5);
}

// Integer division in C++ truncates towards zero, so a negative remainder means the quotient is
// one too high: -1 / 86400 is 0 with remainder -1, which gives -1. The divisor must be positive.
int64_t floorDivide(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return (value % divisor < 0) ? quotient - 1 : quotient;
}

} // namespace

// Lengths for a common year, with January at index 0. Go through daysInMonth, which handles
// February in leap years.
const int32_t TimeUtils::DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A position past the end is simply no match, which lets the parsers probe for optional parts
// without a length check first.
bool TimeUtils::isCharInPos(const std::string& text, std::size_t pos, char wanted)
{
    return pos < text.size() && text[pos] == wanted;
}

// The throwing counterpart of isCharInPos, for characters that must be there.
void TimeUtils::checkCharInPos(const std::string& text, std::size_t pos, char wanted, const char* message)
{
    if (pos >= text.size()) {
        throw std::runtime_error("Index out of bound");
    }
    if (text[pos] != wanted) {
        throw std::runtime_error(message);
    }
}

bool TimeUtils::isDigitInPos(const std::string& text, std::size_t pos)
{
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

bool TimeUtils::isColonInPos(const std::string& text, std::size_t pos)
{
    return isCharInPos(text, pos, ':');
}

bool TimeUtils::isTSepInPos(const std::string& text, std::size_t pos)
{
    return isCharInPos(text, pos, 'T');
}

void TimeUtils::checkDigitInPos(const std::string& text, std::size_t pos)
{
    if (pos >= text.size()) {
        throw std::runtime_error("Index out of bound");
    }
    if (!isDigitInPos(text, pos)) {
        throw std::runtime_error("Is not a digit");
    }
}

void TimeUtils::checkColonInPos(const std::string& text, std::size_t pos)
{
    checkCharInPos(text, pos, ':', "Is not a colon");
}

void TimeUtils::checkTSepInPos(const std::string& text, std::size_t pos)
{
    checkCharInPos(text, pos, 'T', "Is not a T separator");
}

// Reads a field of fixed width: each position must hold a digit, so signs, blanks and short fields
// throw. Keep digits at nine or fewer, since the value is built up in an int before it is compared
// with the maximum.
int TimeUtils::readNumber(const std::string& text, std::size_t pos, std::size_t digits, int maximum)
{
    int value = 0;
    for (std::size_t index = pos; index < pos + digits; ++index) {
        checkDigitInPos(text, index);
        value = value * 10 + (text[index] - '0');
    }
    if (value > maximum) {
        throw std::runtime_error("Value out of range");
    }
    return value;
}

// By the Gregorian rule 2000 and 2024 are leap years, while 1900 is not.
bool TimeUtils::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t TimeUtils::secondsInYear(int year)
{
    return isLeapYear(year) ? 31622400 : 31536000;
}

// The month index runs from 0 to 11 and is not checked here, so callers must validate it first.
int32_t TimeUtils::daysInMonth(int year, int monthIndex)
{
    if (monthIndex == 1) {
        return isLeapYear(year) ? 29 : 28;
    }
    return DAYS_IN_MONTH[monthIndex];
}

// The range is half open: JULIAN_REF_YEAR + MAX_JULIAN_YEAR itself is already outside. Parsing and
// formatting apply the same test.
bool TimeUtils::isYearInRange(int year)
{
    return year >= JULIAN_REF_YEAR - MAX_JULIAN_YEAR && year <= JULIAN_REF_YEAR + MAX_JULIAN_YEAR - 1;
}

// Gives midnight at the start of the day. As the scale counts from noon, 2000-01-01 yields -43200
// and 2000-01-02 yields 43200. The output is untouched when the date is invalid.
bool TimeUtils::calendarToJulianDate(int year, int month, int day, double& time)
{
    // The order matters: the month has to pass before it is used as an index into the month
    // lengths.
    if (!isYearInRange(year) || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month - 1)) {
        return false;
    }
    int64_t dayOffset = day - 1;
    for (int monthIndex = 0; monthIndex < month - 1; ++monthIndex) {
        dayOffset += daysInMonth(year, monthIndex);
    }
    int64_t seconds = dayOffset * SECONDS_PER_DAY_INT;
    // At most one of the two loops runs. For 1999-12-31 the day offset is 364 days, and the second
    // loop takes off the 365 days of 1999, leaving -86400 before the noon shift.
    for (int before = JULIAN_REF_YEAR; before < year; ++before) {
        seconds += secondsInYear(before);
    }
    for (int after = year; after < JULIAN_REF_YEAR; ++after) {
        seconds -= secondsInYear(after);
    }
    time = static_cast<double>(seconds - NOON_OFFSET);
    return true;
}

// Takes yyyy-mm-ddThh:mm:ss, optionally followed by a point with exactly three digits and, if
// allowed, a Z. The time is written on success alone.
bool TimeUtils::parseAbsoluteTime(const std::string& text, double& time, parse_msecs_e parseMsecs,
                                  use_msecs_e useMsecs, use_zulu_e useZulu)
{
    try {
        const int year = readNumber(text, 0, 4, 9999);
        checkCharInPos(text, 4, '-', "Is not a dash");
        // The limit of 99 is just the width of the field; calendarToJulianDate rejects impossible
        // months and days later. Hours, minutes and seconds get their real limits here, so a
        // second of 60 is refused.
        const int month = readNumber(text, 5, 2, 99);
        checkCharInPos(text, 7, '-', "Is not a dash");
        const int day = readNumber(text, 8, 2, 99);
        checkTSepInPos(text, 10);
        const int hour = readNumber(text, 11, 2, 23);
        checkColonInPos(text, 13);
        const int minute = readNumber(text, 14, 2, 59);
        checkColonInPos(text, 16);
        const int second = readNumber(text, 17, 2, 59);

        int millisecond = 0;
        // Nineteen characters end exactly after the seconds. Anything longer must be a fraction, a
        // Z or both, with nothing behind.
        if (text.size() != 19) {
            if (isCharInPos(text, 19, '.')) {
                if (parseMsecs == NO_PARSE_MSECS) {
                    return false;
                }
                millisecond = readNumber(text, 20, 3, 999);
                if (text.size() > 23 && (!isCharInPos(text, 23, 'Z') || useZulu == NO_USE_ZULU || text.size() != 24)) {
                    return false;
                }
            } else if (!isCharInPos(text, 19, 'Z') || useZulu == NO_USE_ZULU || text.size() != 20) {
                return false;
            }
        }

        double dayStart = 0.0;
        if (!calendarToJulianDate(year, month, day, dayStart)) {
            return false;
        }
        // Accepting a fraction and using it are separate choices: with NO_USE_MSECS the digits are
        // still validated but do not count.
        const double fraction = (useMsecs != NO_USE_MSECS) ? millisecond * 0.001 : 0.0;
        time = dayStart + hour * 3600.0 + minute * 60.0 + second + fraction;
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Reads the fields from left to right, with pos moving past each one, and applies the sign to the
// finished sum. For "-1T02:03:04" that is 86400 + 7200 + 180 + 4 = 93784, returned as -93784.
bool TimeUtils::parseRelativeTime(const std::string& text, double& duration, parse_msecs_e parseMsecs,
                                  use_msecs_e useMsecs)
{
    const std::size_t length = text.size();
    if (length == 0) {
        return false;
    }
    try {
        const bool negative = text[0] == '-';
        std::size_t pos = (text[0] == '-' || text[0] == '+') ? 1 : 0;

        int days = 0;
        // The day field has one to three digits, so the T is looked for at just those three
        // distances. Without one there, days stay 0 and pos does not move.
        if (length > pos + 3) {
            for (std::size_t digits = 1; digits <= 3; ++digits) {
                if (isTSepInPos(text, pos + digits)) {
                    days = readNumber(text, pos, digits, 999);
                    pos += digits + 1;
                    break;
                }
            }
        }

        int hours = 0;
        if (length > pos + 5 && (isColonInPos(text, pos + 2) || isColonInPos(text, pos + 5))) {
            hours = readNumber(text, pos, 2, 23);
            checkColonInPos(text, pos + 2);
            pos += 3;
        }

        int minutes = 0;
        if (length >= pos + 2) {
            checkColonInPos(text, pos + 2);
            minutes = readNumber(text, pos, 2, 59);
            pos += 3;
        }

        const int seconds = readNumber(text, pos, 2, 59);

        int milliseconds = 0;
        // Whatever follows the seconds must be a point and three digits, which end the text
        // exactly at pos + 6.
        if (length > pos + 2) {
            checkCharInPos(text, pos + 2, '.', "Is not a point");
            if (parseMsecs == NO_PARSE_MSECS) {
                return false;
            }
            milliseconds = readNumber(text, pos + 3, 3, 999);
            if (length != pos + 6) {
                return false;
            }
        }

        const double fraction = (useMsecs != NO_USE_MSECS) ? milliseconds * 0.001 : 0.0;
        const double magnitude = days * SECONDS_PER_DAY + hours * 3600.0 + minutes * 60.0 + seconds + fraction;
        duration = negative ? -magnitude : magnitude;
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Splits a time into calendar fields without checking the year, which the caller must do. Time 0
// gives 2000-01-01 12:00:00.
void TimeUtils::getAbsTimeComponents(double time, int& day, int& month, int& year, int& hour, int& minute,
                                     int& second, int& millisecond, use_msecs_e useMsecs)
{
    const double clamped = clampSeconds(time);
    int64_t seconds = 0;
    millisecond = 0;
    if (useMsecs == USE_MSECS) {
        // Whole seconds rounded down, so that times before the epoch recompose as well.
        const double whole = std::floor(clamped);
        seconds = static_cast<int64_t>(whole);
        // The remainder is never negative after rounding down: -0.25 becomes second -1 plus 750
        // ms. A remainder such as 0.9996 rounds to 1000 ms and is carried into the seconds.
        millisecond = static_cast<int>((clamped - whole) * 1000.0 + 0.5);
        if (millisecond >= 1000) {
            millisecond = 0;
            ++seconds;
        }
    } else {
        seconds = roundHalfAway(clamped);
    }

    // Moves the origin from noon to midnight, so that the divisions below cut at day boundaries.
    seconds += NOON_OFFSET;
    // Taking out whole 400-year cycles leaves a non-negative remainder, so the year loop just
    // counts forward and makes fewer than 400 steps. One second before 2000 gives cycle -1, starts
    // at 1600 and ends in 1999.
    const int64_t cycles = floorDivide(seconds, SECONDS_PER_400_YEARS);
    seconds -= cycles * SECONDS_PER_400_YEARS;
    year = JULIAN_REF_YEAR + static_cast<int>(cycles * 400);
    while (seconds >= secondsInYear(year)) {
        seconds -= secondsInYear(year);
        ++year;
    }

    second = static_cast<int>(seconds % 60);
    minute = static_cast<int>(seconds / 60 % 60);
    hour = static_cast<int>(seconds / 3600 % 24);
    int dayOfYear = static_cast<int>(seconds / SECONDS_PER_DAY_INT);
    int monthIndex = 0;
    // The day index is below the length of the year, so the loop stops by December. In 2000, index
    // 60 loses 31 and 29, leaving 0 in March: the first of March.
    while (dayOfYear >= daysInMonth(year, monthIndex)) {
        dayOfYear -= daysInMonth(year, monthIndex);
        ++monthIndex;
    }
    month = monthIndex + 1;
    day = dayOfYear + 1;
}

// Truncates towards zero, unlike the absolute split, because the sign is returned separately:
// -1.25 gives negative, 1 second and 250 ms.
void TimeUtils::getRelTimeComponents(double duration, bool& negative, int& days, int& hours, int& minutes,
                                     int& seconds, int& milliseconds, use_msecs_e useMsecs)
{
    const double clamped = clampSeconds(duration);
    int64_t whole = 0;
    milliseconds = 0;
    if (useMsecs == USE_MSECS) {
        const double truncated = std::trunc(clamped);
        whole = static_cast<int64_t>(truncated);
        milliseconds = static_cast<int>(std::fabs(clamped - truncated) * 1000.0 + 0.5);
        if (milliseconds >= 1000) {
            milliseconds = 0;
            // The carry goes away from zero, so -1.9996 becomes -2 seconds and 0 ms.
            whole += (clamped < 0.0) ? -1 : 1;
        }
    } else {
        whole = roundHalfAway(clamped);
    }

    // The sign is judged after rounding, so -0.3 without milliseconds is a plain zero and never
    // prints as "-00".
    negative = clamped < 0.0 && (whole != 0 || milliseconds != 0);
    const int64_t magnitude = whole < 0 ? -whole : whole;
    seconds = static_cast<int>(magnitude % 60);
    minutes = static_cast<int>(magnitude / 60 % 60);
    hours = static_cast<int>(magnitude / 3600 % 24);
    days = static_cast<int>(magnitude / SECONDS_PER_DAY_INT);
}

bool TimeUtils::formatAbsoluteTime(double time, std::string& text, use_msecs_e useMsecs, use_zulu_e useZulu)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    getAbsTimeComponents(time, day, month, year, hour, minute, second, millisecond, useMsecs);
    // Checked after the split, since rounding to whole seconds can push a time into the next year.
    // The text is untouched on refusal.
    if (!isYearInRange(year)) {
        return false;
    }
    std::string result = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, month, day, hour, minute, second);
    if (useMsecs == USE_MSECS) {
        result += fmt::format(".{:03}", millisecond);
    }
    if (useZulu != NO_USE_ZULU) {
        result += 'Z';
    }
    text = result;
    return true;
}

// Leading zero fields are dropped, but once a field is printed the ones to its right follow: 90
// seconds give "01:30" and 3600 give "01:00:00". USE_DOY forces all fields, as in "000T00:01:30".
bool TimeUtils::formatRelativeTime(double duration, std::string& text, use_msecs_e useMsecs, use_sign_e useSign,
                                   use_doy_e useDoy)
{
    bool negative = false;
    int days = 0, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    getRelTimeComponents(duration, negative, days, hours, minutes, seconds, milliseconds, useMsecs);
    if (days > MAX_RELATIVE_DAYS) {
        return false;
    }
    const bool allFields = useDoy == USE_DOY;
    const bool nonZero = days != 0 || hours != 0 || minutes != 0 || seconds != 0
                         || (milliseconds != 0 && useMsecs == USE_MSECS);

    std::string result;
    if (negative) {
        result += '-';
    } else if (useSign != NO_USE_SIGN && nonZero) {
        // A plus appears just when requested and when some field is non-zero, so zero carries no
        // sign.
        result += '+';
    }
    if (days > 0 || allFields) {
        result += fmt::format("{:03}T", days);
    }
    if (days > 0 || hours > 0 || allFields) {
        result += fmt::format("{:02}:", hours);
    }
    if (days > 0 || hours > 0 || minutes > 0 || allFields) {
        result += fmt::format("{:02}:", minutes);
    }
    result += fmt::format("{:02}", seconds);
    if (useMsecs == USE_MSECS) {
        result += fmt::format(".{:03}", milliseconds);
    }
    text = result;
    return true;
}

// The result of the formatting is ignored, so a time outside the valid years comes back as an
// empty string.
std::string TimeUtils::absoluteTimeToStr(double time)
{
    std::string text;
    formatAbsoluteTime(time, text, NO_USE_MSECS, NO_USE_ZULU);
    return text;
}

// Shifts the system clock from the Unix epoch, which lies at -946728000 on this scale, 10957 days
// and 12 hours before the origin. The resolution is one second.
bool TimeUtils::getCurrentTime(double& time)
{
    double unixEpoch = 0.0;
    const bool parsed = parseAbsoluteTime("1970-01-01T00:00:00", unixEpoch, PARSE_MSECS, NO_USE_MSECS, NO_USE_ZULU);
    time = static_cast<double>(std::time(nullptr)) + unixEpoch;
    return parsed;
}

bool TimeUtils::formatCurrentTime(std::string& text)
{
    double now = 0.0;
    if (!getCurrentTime(now)) {
        return false;
    }
    return formatAbsoluteTime(now, text, NO_USE_MSECS, NO_USE_ZULU);
}

} // namespace orvo
