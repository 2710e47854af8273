// Date and time values: parsing of the four input layouts, formatting of dates and relative
// times, the millisecond switches and the conversion from barycentric dynamical time.
#include "QUORTimeUtils.h"

#include "CRDataHandler.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>

// Converts text to seconds counted from noon of 2000-01-01 and back. The parsers walk the text
// with a Scanner, collect calendar and clock fields, and reach a number through dateTimeValue or
// parseRelativeTime. The formatters go the other way: they split the value into parts, check its
// range, and only then append pieces through a TextBuilder. The two millisecond switches and the
// month-name flag are shared state read during each call, so they must be set before the parse or
// format they should affect. The conversion from barycentric dynamical time reuses the same
// calendar functions to place its leap second dates.
int32_t QUOROutputFullJulianDate = 0;

namespace {

// Nonzero lets a parsed fraction count towards the value. While it is zero a fraction is still
// checked for form, then dropped by usedFraction.
int32_t inputMilliseconds = 0;
int32_t outputMilliseconds = 0;

const double SECONDS_PER_DAY = 86400.0;
// The epoch lies at noon: day numbers count from 2000-01-01T00:00:00.
const double SECONDS_FROM_MIDNIGHT_TO_EPOCH = 43200.0;

// Also the first year that ITL dates are written with; the other layouts start at
// FIRST_OUTPUT_YEAR.
const int FIRST_INPUT_YEAR = 1950;
const int LAST_YEAR = 2049;
const int FIRST_OUTPUT_YEAR = 2000;

// Values further than this from the epoch lie centuries outside every layout.
const double LARGEST_DATE_MAGNITUDE = 1e11;

const int NUMBER_OF_DAY_DIGITS_SETTING = 98;
const unsigned DEFAULT_NUMBER_OF_DAY_DIGITS = 3;
// Nine digits keep every day count in an int and every padded text inside the buffer.
const unsigned LARGEST_NUMBER_OF_DAY_DIGITS = 9;

// Names stop at nine letters, so the length test against MONTH_NAMES already refuses longer runs
// well below this limit.
const int MAX_MONTH_LETTERS = 39;
// Three letters are enough to tell all twelve names apart (Jun and Jul, Mar and May), so the first
// match in readMonthName is the only one.
const int MIN_MONTH_LETTERS = 3;

const char* const MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const int DAYS_PER_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char OVERFLOW_TEXT[] = "OVERFLOW";

// ---------------------------------------------------------------------------------------------
// Calendar

bool isLeapYear(int year)
{
    // 2000 is a leap year through the 400 rule, while 1900 and 2100 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    // The month indexes the table, so callers must pass 1 to 12.
    return month == 2 && isLeapYear(year) ? 29 : DAYS_PER_MONTH[month - 1];
}

int daysInYear(int year)
{
    return isLeapYear(year) ? 366 : 365;
}

// Days from 2000-01-01 to the first day of year.
long long daysBeforeYear(int year)
{
    // At most one of the two loops runs: 2001 gives 366 because 2000 is a leap year, 1999 gives
    // -365, and 2000 itself gives 0.
    long long days = 0;
    for (int y = 2000; y < year; ++y) {
        days += daysInYear(y);
    }
    for (int y = year; y < 2000; ++y) {
        days -= daysInYear(y);
    }
    return days;
}

int dayOfYear(int year, int month, int day)
{
    // Counts from 1, so 1 March 2000 is 1 + 31 + 29 = 61.
    int days = day;
    for (int m = 1; m < month; ++m) {
        days += daysInMonth(year, m);
    }
    return days;
}

// Turns a day of year into month and day; false when the day lies outside the year.
bool monthAndDayOfYear(int year, int yearDay, int* month, int* day)
{
    // This test also bounds the loop below: a day within the year is used up by December at the
    // latest, so m never passes 12.
    if (yearDay < 1 || yearDay > daysInYear(year)) {
        return false;
    }
    // Day 61 of 2000 loses 31 for January and 29 for February, which leaves day 1 of month 3.
    int m = 1;
    while (yearDay > daysInMonth(year, m)) {
        yearDay -= daysInMonth(year, m);
        ++m;
    }
    *month = m;
    *day = yearDay;
    return true;
}

bool isValidDate(int year, int month, int day)
{
    // The month is tested before daysInMonth is called, since that function would otherwise index
    // outside its table.
    return year >= FIRST_INPUT_YEAR && year <= LAST_YEAR && month >= 1 && month <= 12 && day >= 1
           && day <= daysInMonth(year, month);
}

long long daysFromEpochDay(int year, int month, int day)
{
    // The day of the year starts at 1, hence the subtraction: 2000-01-01 gives 0 and 1999-12-31
    // gives -365 + 365 - 1 = -1.
    return daysBeforeYear(year) + dayOfYear(year, month, day) - 1;
}

struct CalendarDate {
    int year;
    int month;
    int day;
    int yearDay;
};

CalendarDate dateOfDayNumber(long long dayNumber)
{
    // Moves one year at a time, so the run time grows with the distance from 2000. splitDateValue
    // limits that distance through LARGEST_DATE_MAGNITUDE, to roughly 3200 years.
    CalendarDate date;
    date.year = 2000;
    // Day -1 becomes 1999 with a remainder of 364, which is day 365 of that year, 31 December. The
    // remainder is then already shorter than the year, so the second loop does nothing for dates
    // before 2000.
    while (dayNumber < 0) {
        --date.year;
        dayNumber += daysInYear(date.year);
    }
    while (dayNumber >= daysInYear(date.year)) {
        dayNumber -= daysInYear(date.year);
        ++date.year;
    }
    date.yearDay = static_cast<int>(dayNumber) + 1;
    // The result can be ignored because the loops leave yearDay between 1 and the length of the
    // year.
    monthAndDayOfYear(date.year, date.yearDay, &date.month, &date.day);
    return date;
}

// ---------------------------------------------------------------------------------------------
// Parsing

struct ClockTime {
    int hours;
    int minutes;
    int seconds;
};

double secondsOfClock(const ClockTime& clock)
{
    // The largest clock that readClock accepts, 23:59:59, gives 86399; a leap second written as 60
    // is refused there.
    return clock.hours * 3600.0 + clock.minutes * 60.0 + clock.seconds;
}

// Walks a text from left to right; every read either consumes what it accepts or fails.
class Scanner {
public:
    // Keeps only the pointer, so the text must be null-terminated and outlive the scanner. Copying
    // a Scanner saves its position, which parseRelativeTime relies on to try a reading and back
    // out.
    explicit Scanner(const char* text) : position_(text) {}

    bool atEnd() const { return *position_ == '\0'; }
    char peek() const { return *position_; }

    bool accept(char c)
    {
        // A mismatch leaves the position alone, so an optional character can be tested without
        // harm. At the end of the text the terminator differs from any separator, and the scanner
        // does not run past it.
        if (*position_ != c) {
            return false;
        }
        ++position_;
        return true;
    }

    // Length of the run of decimal digits at the current position.
    int digitRun() const
    {
        int count = 0;
        // The cast is needed because isdigit is undefined for negative char values. The terminator
        // is not a digit and ends the run.
        while (std::isdigit(static_cast<unsigned char>(position_[count]))) {
            ++count;
        }
        return count;
    }

    // Reads a run of minDigits to maxDigits decimal digits (maxDigits at most 9).
    bool readNumber(int minDigits, int maxDigits, int* value)
    {
        // Measures the whole run first, so four digits where three are allowed are refused instead
        // of being cut after the third. On failure neither the position nor the output changes.
        const int count = digitRun();
        if (count < minDigits || count > maxDigits) {
            return false;
        }
        int number = 0;
        for (int i = 0; i < count; ++i) {
            // Nine digits reach at most 999999999, which fits an int; a larger maxDigits could
            // overflow here.
            number = number * 10 + (position_[i] - '0');
        }
        position_ += count;
        *value = number;
        return true;
    }

    // Reads hh, mm and ss of two digits each with the given separator.
    bool readClock(char separator, ClockTime* clock)
    {
        // Each range test sits directly after its read, and the chain stops at the first failure.
        // By then the position may have moved and some fields may be set, so a caller must discard
        // both when this returns false.
        return readNumber(2, 2, &clock->hours) && clock->hours <= 23 && accept(separator)
               && readNumber(2, 2, &clock->minutes) && clock->minutes <= 59 && accept(separator)
               && readNumber(2, 2, &clock->seconds) && clock->seconds <= 59;
    }

    // Reads an optional fraction of one to three digits after a "."; the first digit counts
    // hundreds of milliseconds. Fails only for a "." without a valid digit group.
    bool readOptionalFraction(double* fraction)
    {
        *fraction = 0.0;
        if (!accept('.')) {
            return true;
        }
        // The count must be taken before readNumber moves the position, because the number alone
        // cannot tell "5" from "05".
        const int count = digitRun();
        int digits = 0;
        if (!readNumber(1, 3, &digits)) {
            return false;
        }
        // Scales to milliseconds: ".5" becomes 5, 50, 500 and so 0.5 s, while ".05" has two digits
        // and becomes 5, 50 and so 0.05 s.
        for (int i = count; i < 3; ++i) {
            digits *= 10;
        }
        *fraction = digits / 1000.0;
        return true;
    }

    // Reads the letters of a month name: at least three letters that begin its English name.
    bool readMonthName(int* month)
    {
        int count = 0;
        while (std::isalpha(static_cast<unsigned char>(position_[count]))) {
            ++count;
        }
        // All letters up to the next other character are judged together, so "Sept" passes as
        // September but "Mayo" fails against every name.
        if (count < MIN_MONTH_LETTERS || count > MAX_MONTH_LETTERS) {
            return false;
        }
        for (int m = 0; m < 12; ++m) {
            // The length test comes first so that the prefix comparison never reads beyond the end
            // of a shorter name.
            if (static_cast<int>(std::strlen(MONTH_NAMES[m])) >= count && isPrefixOfName(count, MONTH_NAMES[m])) {
                position_ += count;
                *month = m + 1;
                return true;
            }
        }
        return false;
    }

private:
    bool isPrefixOfName(int count, const char* name) const
    {
        for (int i = 0; i < count; ++i) {
            // Both sides are raised to upper case, so "JAN", "jan" and "Jan" are all accepted.
            if (std::toupper(static_cast<unsigned char>(position_[i])) != std::toupper(static_cast<unsigned char>(name[i]))) {
                return false;
            }
        }
        return true;
    }

    const char* position_;
};

double usedFraction(double fraction)
{
    return inputMilliseconds ? fraction : 0.0;
}

// Answers the date-time of a checked calendar date and clock; false for an impossible date.
bool dateTimeValue(int year, int month, int day, const ClockTime& clock, double fraction, double* value)
{
    // Nothing is written to value for an impossible date. For a valid one the day count is taken
    // from midnight and then shifted to the noon epoch: 2000-01-01 at 00:00:00 gives 0 - 43200 =
    // -43200, and the same day at 12:00:00 gives 0.
    if (!isValidDate(year, month, day)) {
        return false;
    }
    *value = static_cast<double>(daysFromEpochDay(year, month, day)) * SECONDS_PER_DAY + secondsOfClock(clock)
             - SECONDS_FROM_MIDNIGHT_TO_EPOCH + usedFraction(fraction);
    return true;
}

bool dayOfYearDateTimeValue(int year, int yearDay, const ClockTime& clock, double fraction, double* value)
{
    int month = 0;
    int day = 0;
    // The year is checked here because monthAndDayOfYear only tests the day against the year's
    // length: day 366 passes for 2000 and fails for 2001. The day is turned into month and day so
    // that both kinds of date share dateTimeValue.
    if (year < FIRST_INPUT_YEAR || year > LAST_YEAR || !monthAndDayOfYear(year, yearDay, &month, &day)) {
        return false;
    }
    return dateTimeValue(year, month, day, clock, fraction, value);
}

// How one relative-time layout writes its sign, day part and clock.
struct RelativeLayout {
    bool plusAllowed;
    char daySeparator;
    // Matters where the day and clock separators are the same character: the number of digits is
    // then what marks a day part.
    int minDayDigits;
    char clockSeparator;
};

const int MAX_INPUT_DAY_DIGITS = 3;

bool parseRelativeTime(const char* text, const RelativeLayout& layout, double* value)
{
    Scanner scanner(text);
    bool negative = false;
    if (scanner.accept('-')) {
        negative = true;
    } else if (layout.plusAllowed) {
        // The result is ignored because the plus sign is optional and changes nothing.
        scanner.accept('+');
    }
    int days = 0;
    // The day part is tried on a copy. In "12:30:00" the 12 could be days, but the day separator
    // does not follow, so the original scanner still stands before the 12 and reads it as hours.
    Scanner afterDays = scanner;
    if (afterDays.readNumber(layout.minDayDigits, MAX_INPUT_DAY_DIGITS, &days) && afterDays.accept(layout.daySeparator)) {
        scanner = afterDays;
    } else {
        // readNumber may have stored the hours here before the separator failed to match, so the
        // count has to be cleared again.
        days = 0;
    }
    ClockTime clock;
    double fraction = 0.0;
    if (!scanner.readClock(layout.clockSeparator, &clock) || !scanner.readOptionalFraction(&fraction)
        || !scanner.atEnd()) {
        return false;
    }
    // The sign applies to the sum of all parts, not to the days alone: "-1.12:00:00" gives -(86400
    // + 43200) = -129600.
    const double magnitude = days * SECONDS_PER_DAY + secondsOfClock(clock) + usedFraction(fraction);
    *value = negative ? -magnitude : magnitude;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Formatting

// Appends printf-formatted text to a buffer of QUOR_TIME_TEXT_SIZE characters, never beyond it.
class TextBuilder {
public:
    // Writes an empty string at once, so the buffer is terminated even if nothing is appended. The
    // buffer belongs to the caller.
    explicit TextBuilder(char* buffer) : buffer_(buffer), used_(0) { buffer_[0] = '\0'; }

    // The indices in the attribute count the implicit this as argument 1, which makes the format
    // string argument 2.
    __attribute__((format(printf, 2, 3))) void append(const char* format, ...)
    {
        if (used_ >= QUOR_TIME_TEXT_SIZE - 1) {
            return;
        }
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(buffer_ + used_, QUOR_TIME_TEXT_SIZE - used_, format, arguments);
        va_end(arguments);
        if (written > 0) {
            used_ += static_cast<size_t>(written);
            // vsnprintf returns the length the full text would have had, not what it stored.
            // Without this limit a cut text would push used_ past the buffer, and the size
            // computed for the next append would wrap around.
            if (used_ > QUOR_TIME_TEXT_SIZE - 1) {
                used_ = QUOR_TIME_TEXT_SIZE - 1;
            }
        }
    }

private:
    char* buffer_;
    size_t used_;
};

// As wide as ".mmm", so columns stay aligned where the milliseconds are left out.
const char MILLISECOND_BLANKS[] = "    ";

void writeOverflow(char* buffer, int32_t padded, int width)
{
    TextBuilder text(buffer);
    // A width of 0 writes the bare word; a larger one right-aligns it in the column that a normal
    // value would fill.
    text.append("%*s", padded ? width : 0, OVERFLOW_TEXT);
}

// A value split into whole seconds and milliseconds, rounded as the output resolution asks.
struct SplitSeconds {
    double wholeSeconds;
    int milliseconds;
};

SplitSeconds splitSeconds(double value)
{
    SplitSeconds split;
    if (!outputMilliseconds) {
        split.wholeSeconds = std::round(value);
        split.milliseconds = 0;
        return split;
    }
    // Rounding down keeps the milliseconds from being negative for values before the epoch: -0.25
    // splits into -1 whole second and 750 milliseconds.
    split.wholeSeconds = std::floor(value);
    split.milliseconds = static_cast<int>(std::round((value - split.wholeSeconds) * 1000.0));
    // Rounding can reach a full second: 59.9996 gives 59 and 1000, which must carry to 60 and 0,
    // or four digits would be printed after the point.
    if (split.milliseconds == 1000) {
        split.wholeSeconds += 1.0;
        split.milliseconds = 0;
    }
    return split;
}

struct ClockParts {
    int hours;
    int minutes;
    int seconds;
};

ClockParts clockOfSeconds(double secondsOfDay)
{
    // Expects 0 up to 86399. For 45296 the parts are 12 hours, 754 % 60 = 34 minutes and 56
    // seconds.
    const int seconds = static_cast<int>(secondsOfDay);
    ClockParts clock;
    clock.hours = seconds / 3600;
    clock.minutes = seconds / 60 % 60;
    clock.seconds = seconds % 60;
    return clock;
}

struct DateParts {
    CalendarDate date;
    ClockParts clock;
    int milliseconds;
};

// Splits an absolute date-time into calendar parts; false when it lies far outside any layout.
bool splitDateValue(double value, DateParts* parts)
{
    // Must come first: it stops NaN and infinity before the cast to an integer, and it bounds the
    // year loops in dateOfDayNumber.
    if (!std::isfinite(value) || std::fabs(value) > LARGEST_DATE_MAGNITUDE) {
        return false;
    }
    // Rounding happens before the split into day and clock, so 23:59:59.7 without milliseconds
    // moves on to 00:00:00 of the next day and never shows 60 seconds.
    const SplitSeconds split = splitSeconds(value);
    const double fromMidnight = split.wholeSeconds + SECONDS_FROM_MIDNIGHT_TO_EPOCH;
    // Rounding down keeps the time of day positive before 2000: -43201 is -1 second from midnight,
    // so the day is -1 and the clock gets 86399, which is 1999-12-31 23:59:59.
    const double dayNumber = std::floor(fromMidnight / SECONDS_PER_DAY);
    parts->date = dateOfDayNumber(static_cast<long long>(dayNumber));
    parts->clock = clockOfSeconds(fromMidnight - dayNumber * SECONDS_PER_DAY);
    parts->milliseconds = split.milliseconds;
    return true;
}

int dateOverflowWidth(QUORTimeFormat_t format)
{
    // The widths are the lengths of the padded texts, with four more for ".mmm". A POR date, for
    // example, is 2 + 1 + 3 + 1 + 8 + 1 = 16 characters from the year to the Z. A change to a
    // layout has to be repeated here.
    const int millisecondWidth = outputMilliseconds ? 4 : 0;
    switch (format) {
    case QUOR_POR_FORMAT:
        return 16 + millisecondWidth;
    case QUOR_POR_YEAR4_FORMAT:
        return 18 + millisecondWidth;
    case QUOR_MDB_FORMAT:
        return 17;
    case QUOR_PTR_FORMAT:
    case QUOR_ITL_FORMAT:
        return 20 + millisecondWidth;
    }
    return 0;
}

// The ".mmm" of a POR or PTR date: always with output milliseconds, but in the short form only
// when not zero (four blanks in its place when padded, written after the whole text).
void appendDateMilliseconds(TextBuilder* text, int32_t shortForm, int milliseconds)
{
    if (outputMilliseconds && !(shortForm && milliseconds == 0)) {
        text->append(".%03d", milliseconds);
    }
}

void appendDateMillisecondBlanks(TextBuilder* text, int32_t padded, int32_t shortForm, int milliseconds)
{
    if (outputMilliseconds && shortForm && milliseconds == 0 && padded) {
        text->append("%s", MILLISECOND_BLANKS);
    }
}

void formatPORDate(TextBuilder* text, bool fourDigitYear, int32_t padded, int32_t shortForm, const DateParts& parts)
{
    if (fourDigitYear) {
        text->append("%04d", parts.date.year);
    } else {
        // Relies on the year being 2000 to 2049, which QUORFormatDateValue checks for this layout;
        // an earlier year would print a minus sign.
        text->append("%02d", parts.date.year - 2000);
    }
    text->append("-%03d%c%02d:%02d:%02d", parts.date.yearDay, 'T', parts.clock.hours, parts.clock.minutes,
                 parts.clock.seconds);
    appendDateMilliseconds(text, shortForm, parts.milliseconds);
    text->append("%c", 'Z');
    appendDateMillisecondBlanks(text, padded, shortForm, parts.milliseconds);
}

void formatPTRDate(TextBuilder* text, int32_t padded, int32_t shortForm, const DateParts& parts)
{
    text->append("%04d-%02d-%02d%c%02d:%02d:%02d", parts.date.year, parts.date.month, parts.date.day, 'T',
                 parts.clock.hours, parts.clock.minutes, parts.clock.seconds);
    appendDateMilliseconds(text, shortForm, parts.milliseconds);
    text->append("%c", 'Z');
    appendDateMillisecondBlanks(text, padded, shortForm, parts.milliseconds);
}

void formatMDBDate(TextBuilder* text, const DateParts& parts)
{
    // This layout has no place for milliseconds, so its overflow width stays 17 whatever the
    // output switch says.
    text->append("%04d.%03d.%02d.%02d.%02d", parts.date.year, parts.date.yearDay, parts.clock.hours,
                 parts.clock.minutes, parts.clock.seconds);
}

bool isMidnight(const DateParts& parts)
{
    // Milliseconds count too, so 00:00:00.250 keeps its clock in the short form. With output
    // milliseconds off, splitSeconds has already set them to 0.
    return parts.clock.hours == 0 && parts.clock.minutes == 0 && parts.clock.seconds == 0 && parts.milliseconds == 0;
}

void appendITLClock(TextBuilder* text, const DateParts& parts)
{
    text->append("_%02d:%02d:%02d", parts.clock.hours, parts.clock.minutes, parts.clock.seconds);
}

// Full month names or padded three-letter names: fixed columns, blanks for omitted parts.
void formatColumnITLDate(TextBuilder* text, int32_t shortForm, const DateParts& parts)
{
    const char* month = MONTH_NAMES[parts.date.month - 1];
    if (QUOROutputFullJulianDate) {
        text->append("%02d-%s-%d", parts.date.day, month, parts.date.year);
    } else {
        // The precision cuts the name to three letters, so "January" is written "Jan".
        text->append("%02d-%3.3s-%d", parts.date.day, month, parts.date.year);
    }
    if (shortForm && isMidnight(parts)) {
        // Nine blanks replace "_hh:mm:ss" and thirteen replace "_hh:mm:ss.mmm", which keeps the
        // text as long as one with a clock.
        text->append("%*s", outputMilliseconds ? 13 : 9, "");
        return;
    }
    appendITLClock(text, parts);
    if (!outputMilliseconds) {
        return;
    }
    if (shortForm && parts.milliseconds == 0) {
        text->append("%s", MILLISECOND_BLANKS);
    } else {
        text->append(".%03d", parts.milliseconds);
    }
}

void formatPlainITLDate(TextBuilder* text, int32_t shortForm, const DateParts& parts)
{
    // The day has no leading zero and the month is written in full, as in 5-March-2001.
    text->append("%d-%s-%d", parts.date.day, MONTH_NAMES[parts.date.month - 1], parts.date.year);
    if (shortForm && isMidnight(parts)) {
        return;
    }
    appendITLClock(text, parts);
    if (outputMilliseconds && !(shortForm && parts.milliseconds == 0)) {
        text->append(".%03d", parts.milliseconds);
    }
}

// ---------------------------------------------------------------------------------------------
// Relative times

unsigned numberOfDayDigits()
{
    CRSettingValue_t setting;
    setting.valueType = 1;
    // The default is stored before the call, so the field has a defined value even if CRGetSetting
    // leaves it unchanged.
    setting.uintValue = DEFAULT_NUMBER_OF_DAY_DIGITS;
    CRGetSetting(NUMBER_OF_DAY_DIGITS_SETTING, &setting);
    return setting.uintValue > LARGEST_NUMBER_OF_DAY_DIGITS ? LARGEST_NUMBER_OF_DAY_DIGITS : setting.uintValue;
}

double largestDayCount(unsigned digits)
{
    // Zero and one digit both allow 9 days, since a number takes at least one digit; 3 digits
    // allow 999. At the cap of 9 digits the result still fits the int in RelativeParts.
    return digits <= 1 ? 9.0 : std::pow(10.0, digits) - 1.0;
}

struct RelativeParts {
    // Days, clock and milliseconds hold the magnitude; the sign exists only in this flag.
    bool negative;
    int days;
    ClockParts clock;
    int milliseconds;
};

bool isPORLikeFormat(QUORTimeFormat_t format)
{
    return format == QUOR_POR_FORMAT || format == QUOR_POR_YEAR4_FORMAT || format == QUOR_MDB_FORMAT
           || format == QUOR_PTR_FORMAT;
}

int timeOverflowWidth(QUORTimeFormat_t format, unsigned digits)
{
    // An ITL time needs its day digits plus nine characters for "_hh:mm:ss". The others need 13: a
    // sign, three day digits, a point and an eight-character clock.
    const int millisecondWidth = outputMilliseconds ? 4 : 0;
    if (format == QUOR_ITL_FORMAT) {
        return static_cast<int>(digits) + 9 + millisecondWidth;
    }
    return 13 + millisecondWidth;
}

// Splits a relative time by magnitude; false when its days pass the layout's limit.
bool splitTimeValue(QUORTimeFormat_t format, unsigned digits, double value, RelativeParts* parts)
{
    if (!std::isfinite(value)) {
        return false;
    }
    parts->negative = value < 0.0;
    // Splitting the magnitude keeps the parts readable: -90061 becomes 1 day and 01:01:01 with a
    // minus sign, whereas rounding the signed value down would give -2 days.
    const SplitSeconds split = splitSeconds(std::fabs(value));
    const double days = std::floor(split.wholeSeconds / SECONDS_PER_DAY);
    // In an ITL time the minus sign takes one of the day columns. With 3 digits, positive times
    // reach 999 days but negative ones only 99, to match the narrower field in formatITLTime.
    const unsigned limitDigits = format == QUOR_ITL_FORMAT && parts->negative && digits > 1 ? digits - 1 : digits;
    // Compared as a double before the cast below, because a huge value would not fit an int.
    if (days > largestDayCount(limitDigits)) {
        return false;
    }
    parts->days = static_cast<int>(days);
    parts->clock = clockOfSeconds(split.wholeSeconds - days * SECONDS_PER_DAY);
    parts->milliseconds = split.milliseconds;
    return true;
}

// The sign of a POR, MDB or PTR time: "-", "+" for a positive PTR time, else nothing or a blank.
const char* porSignText(QUORTimeFormat_t format, int32_t padded, bool negative, double value)
{
    if (negative) {
        return "-";
    }
    // The value itself is needed here, as the negative flag cannot tell zero from a positive time;
    // zero gets no plus sign.
    if (format == QUOR_PTR_FORMAT && value > 0.0) {
        return "+";
    }
    return padded ? " " : "";
}

// The ".mmm" after a relative time; zero milliseconds in the short form are left out, and
// padded they are four blanks.
void appendTimeMilliseconds(TextBuilder* text, int32_t padded, int32_t shortForm, int milliseconds)
{
    if (!outputMilliseconds) {
        return;
    }
    if (!shortForm || milliseconds != 0) {
        text->append(".%03d", milliseconds);
    } else if (padded) {
        text->append("%s", MILLISECOND_BLANKS);
    }
}

void formatPORTime(TextBuilder* text, QUORTimeFormat_t format, int32_t padded, int32_t shortForm, double value,
                   const RelativeParts& parts)
{
    const char separator = format == QUOR_MDB_FORMAT ? '.' : ':';
    const char* sign = porSignText(format, padded, parts.negative, value);
    // In the short form a zero day part disappears. When padded, four blanks stand for its three
    // digits and the point, and the sign follows them directly before the hours.
    if (shortForm && parts.days == 0) {
        text->append("%s%s%02d%c%02d%c%02d", padded ? "    " : "", sign, parts.clock.hours, separator,
                     parts.clock.minutes, separator, parts.clock.seconds);
    } else {
        // Three digits are a minimum, so a larger day digit setting lets the text grow wider than
        // the usual column.
        text->append("%s%03d.%02d%c%02d%c%02d", sign, parts.days, parts.clock.hours, separator, parts.clock.minutes,
                     separator, parts.clock.seconds);
    }
    appendTimeMilliseconds(text, padded, shortForm, parts.milliseconds);
}

void formatITLTime(TextBuilder* text, unsigned digits, int32_t padded, int32_t shortForm, const RelativeParts& parts)
{
    const char* sign = parts.negative ? "-" : "";
    if (shortForm && parts.days == 0) {
        // The padded blanks contain the minus sign already, placed next to the hours, so sign is
        // used only for the unpadded text.
        text->append("%s%02d:%02d:%02d", padded ? (parts.negative ? "   -" : "    ") : sign, parts.clock.hours,
                     parts.clock.minutes, parts.clock.seconds);
    } else if (padded) {
        // The sign and digits share one column: with 3 digits, 5 days give "005" and -5 days give
        // "-05". The test for zero digits avoids a negative width, which printf would take as a
        // request to align left.
        const int width = parts.negative && digits > 0 ? static_cast<int>(digits) - 1 : static_cast<int>(digits);
        text->append("%s%0*d_%02d:%02d:%02d", sign, width, parts.days, parts.clock.hours, parts.clock.minutes,
                     parts.clock.seconds);
    } else {
        text->append("%s%d_%02d:%02d:%02d", sign, parts.days, parts.clock.hours, parts.clock.minutes,
                     parts.clock.seconds);
    }
    appendTimeMilliseconds(text, padded, shortForm, parts.milliseconds);
}

// ---------------------------------------------------------------------------------------------
// Barycentric dynamical time

// The dates at which the difference between atomic time and UTC changed, newest first.
struct LeapSecondDate {
    int year;
    int month;
};

// The order matters, because QUORDateTimeTDBToUTC stops at the first date that is not later than
// its value. Each entry stands for one second, so a new entry at the front also needs
// LATEST_LEAP_SECONDS raised by one.
const LeapSecondDate LEAP_SECOND_DATES[] = {
    {2017, 1}, {2015, 7}, {2012, 7}, {2009, 1}, {2006, 1}, {1999, 1}, {1997, 7}, {1996, 1}, {1994, 7}, {1993, 7},
    {1992, 7}, {1991, 1}, {1990, 1}, {1988, 1}, {1985, 7}, {1983, 7}, {1982, 7}, {1981, 7}, {1980, 1}, {1979, 1},
    {1978, 1}, {1977, 1}, {1976, 1}, {1975, 1}, {1974, 1}, {1973, 1}, {1972, 7}, {1972, 1}};

// The difference between atomic time and UTC after the newest table date.
const double LATEST_LEAP_SECONDS = 37.0;
// The fixed offset in seconds by which terrestrial time runs ahead of atomic time.
const double TT_MINUS_TAI = 32.184;

} // namespace

// ---------------------------------------------------------------------------------------------
// Parsers

int32_t QUORCheckIfPORDate(const char* text, double* value)
{
    if (text == nullptr) {
        return 0;
    }
    Scanner scanner(text);
    // The digits are counted before they are read because the number alone loses its length: "24"
    // means 2024, while "0024" stays 24 and fails the year range.
    const int yearDigits = scanner.digitRun();
    int year = 0;
    int yearDay = 0;
    ClockTime clock;
    double fraction = 0.0;
    if (yearDigits == 3 || !scanner.readNumber(1, 4, &year) || !scanner.accept('-')
        || !scanner.readNumber(1, 3, &yearDay) || !scanner.accept('T') || !scanner.readClock(':', &clock)
        || !scanner.readOptionalFraction(&fraction) || !scanner.accept('Z') || !scanner.atEnd()) {
        return 0;
    }
    if (yearDigits <= 2) {
        // Short years always fall in 2000 to 2099, so dates from 1950 to 1999 need all four
        // digits. "24-061T00:00:00Z" is day 61 of 2024, 1 March.
        year += 2000;
    }
    return dayOfYearDateTimeValue(year, yearDay, clock, fraction, value) ? 1 : 0;
}

int32_t QUORCheckIfITLDate(const char* text, double* value)
{
    if (text == nullptr) {
        return 0;
    }
    Scanner scanner(text);
    int day = 0;
    int month = 0;
    int year = 0;
    if (!scanner.readNumber(1, 2, &day) || !scanner.accept('-') || !scanner.readMonthName(&month)
        || !scanner.accept('-') || !scanner.readNumber(4, 4, &year)) {
        return 0;
    }
    // The clock is optional in this layout, so a bare date such as "5-Mar-2001" means 00:00:00 of
    // that day.
    ClockTime clock = {0, 0, 0};
    double fraction = 0.0;
    // Once the underscore is there, a complete clock must follow; a date ending in "_" is refused.
    if (scanner.accept('_') && (!scanner.readClock(':', &clock) || !scanner.readOptionalFraction(&fraction))) {
        return 0;
    }
    if (!scanner.atEnd()) {
        return 0;
    }
    return dateTimeValue(year, month, day, clock, fraction, value) ? 1 : 0;
}

int32_t QUORCheckIfMDBDate(const char* text, double* value)
{
    // The length of "yyyy.ddd.hh.mm.ss"; every field has a fixed width and no fraction is allowed.
    const size_t MDB_DATE_LENGTH = 17;
    if (text == nullptr || std::strlen(text) != MDB_DATE_LENGTH) {
        return 0;
    }
    Scanner scanner(text);
    int year = 0;
    int yearDay = 0;
    ClockTime clock;
    if (!scanner.readNumber(4, 4, &year) || !scanner.accept('.') || !scanner.readNumber(3, 3, &yearDay)
        || !scanner.accept('.') || !scanner.readClock('.', &clock) || !scanner.atEnd()) {
        return 0;
    }
    return dayOfYearDateTimeValue(year, yearDay, clock, 0.0, value) ? 1 : 0;
}

int32_t QUORCheckIfPTRDate(const char* text, double* value)
{
    if (text == nullptr) {
        return 0;
    }
    Scanner scanner(text);
    int year = 0;
    int month = 0;
    int day = 0;
    ClockTime clock;
    double fraction = 0.0;
    if (!scanner.readNumber(4, 4, &year) || !scanner.accept('-') || !scanner.readNumber(1, 2, &month)
        || !scanner.accept('-') || !scanner.readNumber(1, 2, &day) || !scanner.accept('T')
        || !scanner.readClock(':', &clock) || !scanner.readOptionalFraction(&fraction) || !scanner.accept('Z')
        || !scanner.atEnd()) {
        return 0;
    }
    // The scan only limits the number of digits; month 13 or 30 February is refused in
    // dateTimeValue.
    return dateTimeValue(year, month, day, clock, fraction, value) ? 1 : 0;
}

int32_t QUORCheckIfPORTime(const char* text, double* value)
{
    const RelativeLayout layout = {false, '.', 1, ':'};
    return text != nullptr && parseRelativeTime(text, layout, value) ? 1 : 0;
}

int32_t QUORCheckIfITLTime(const char* text, double* value)
{
    const RelativeLayout layout = {true, '_', 1, ':'};
    return text != nullptr && parseRelativeTime(text, layout, value) ? 1 : 0;
}

int32_t QUORCheckIfMDBTime(const char* text, double* value)
{
    const RelativeLayout layout = {true, '.', 3, '.'};
    return text != nullptr && parseRelativeTime(text, layout, value) ? 1 : 0;
}

int32_t QUORCheckIfPTRTime(const char* text, double* value)
{
    // Differs from the POR layout only in allowing a plus sign, so every text QUORCheckIfPORTime
    // accepts is accepted here too.
    const RelativeLayout layout = {true, '.', 1, ':'};
    return text != nullptr && parseRelativeTime(text, layout, value) ? 1 : 0;
}

int32_t QUORConvertDateTime(const char* text, QUORTimeType_t type, QUORTimeFormat_t format, double* value)
{
    // Any type other than QUOR_ABSOLUTE_TIME is read as a relative time.
    const bool isDate = type == QUOR_ABSOLUTE_TIME;
    switch (format) {
    case QUOR_POR_FORMAT:
    case QUOR_POR_YEAR4_FORMAT:
        return isDate ? QUORCheckIfPORDate(text, value) : QUORCheckIfPORTime(text, value);
    case QUOR_ITL_FORMAT:
        return isDate ? QUORCheckIfITLDate(text, value) : QUORCheckIfITLTime(text, value);
    case QUOR_MDB_FORMAT:
        return isDate ? QUORCheckIfMDBDate(text, value) : QUORCheckIfMDBTime(text, value);
    case QUOR_PTR_FORMAT:
        return isDate ? QUORCheckIfPTRDate(text, value) : QUORCheckIfPTRTime(text, value);
    }
    return 0;
}

int32_t QUORCheckIfDateTime(const char* text, QUORTimeType_t* type, QUORTimeFormat_t* format, double* value)
{
    const QUORTimeType_t types[2] = {QUOR_ABSOLUTE_TIME, QUOR_RELATIVE_TIME};
    // The order settles texts that fit several layouts: "1.02:03:04" is reported as POR although
    // PTR reads it too, while "+1.02:03:04" is left to PTR.
    const QUORTimeFormat_t formats[4] = {QUOR_POR_FORMAT, QUOR_ITL_FORMAT, QUOR_MDB_FORMAT, QUOR_PTR_FORMAT};
    for (QUORTimeType_t candidateType : types) {
        for (QUORTimeFormat_t candidateFormat : formats) {
            // Parsing into a local keeps the caller's value unchanged until a layout has accepted
            // the text.
            double parsed = 0.0;
            if (QUORConvertDateTime(text, candidateType, candidateFormat, &parsed)) {
                *type = candidateType;
                *format = candidateFormat;
                *value = parsed;
                return 1;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Formatters

void QUORFormatDateValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, char* buffer, double value)
{
    DateParts parts;
    const int firstYear = format == QUOR_ITL_FORMAT ? FIRST_INPUT_YEAR : FIRST_OUTPUT_YEAR;
    // The split must succeed before the year is looked at, since parts is not filled otherwise.
    // The year is the one after rounding, so a value that rounds up into 2050 is written as
    // overflow.
    if (!splitDateValue(value, &parts) || parts.date.year < firstYear || parts.date.year > LAST_YEAR) {
        writeOverflow(buffer, padded, dateOverflowWidth(format));
        return;
    }
    TextBuilder text(buffer);
    switch (format) {
    case QUOR_POR_FORMAT:
        formatPORDate(&text, false, padded, shortForm, parts);
        break;
    case QUOR_POR_YEAR4_FORMAT:
        formatPORDate(&text, true, padded, shortForm, parts);
        break;
    case QUOR_MDB_FORMAT:
        formatMDBDate(&text, parts);
        break;
    case QUOR_PTR_FORMAT:
        formatPTRDate(&text, padded, shortForm, parts);
        break;
    case QUOR_ITL_FORMAT:
        // The month-name flag selects the column layout even without padding.
        if (QUOROutputFullJulianDate || padded) {
            formatColumnITLDate(&text, shortForm, parts);
        } else {
            formatPlainITLDate(&text, shortForm, parts);
        }
        break;
    }
}

void QUORFormatTimeValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, char* buffer, double value)
{
    // Read once and passed on, so the day limit, the overflow width and the printed field all use
    // the same digit count.
    const unsigned digits = numberOfDayDigits();
    RelativeParts parts;
    if (!splitTimeValue(format, digits, value, &parts)) {
        writeOverflow(buffer, padded, timeOverflowWidth(format, digits));
        return;
    }
    TextBuilder text(buffer);
    // A format outside the enum matches neither branch and leaves the empty string that
    // TextBuilder wrote.
    if (format == QUOR_ITL_FORMAT) {
        formatITLTime(&text, digits, padded, shortForm, parts);
    } else if (isPORLikeFormat(format)) {
        formatPORTime(&text, format, padded, shortForm, value, parts);
    }
}

void QUORPrintDateValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, FILE* stream, double value)
{
    // The formatters assume at least this size, as TextBuilder takes its limit from the constant
    // and not from the buffer. No line break is added to the output.
    char buffer[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(format, padded, shortForm, buffer, value);
    std::fputs(buffer, stream);
}

void QUORPrintTimeValue(QUORTimeFormat_t format, int32_t padded, int32_t shortForm, FILE* stream, double value)
{
    char buffer[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(format, padded, shortForm, buffer, value);
    std::fputs(buffer, stream);
}

// ---------------------------------------------------------------------------------------------
// Switches and conversions

void QUORSetTimeResolution(int32_t inputMillis, int32_t outputMillis)
{
    inputMilliseconds = inputMillis;
    outputMilliseconds = outputMillis;
}

void QUORGetTimeResolution(int32_t* inputMillis, int32_t* outputMillis)
{
    *inputMillis = inputMilliseconds;
    *outputMillis = outputMilliseconds;
}

void QUORSetOutputFullJulian(int32_t flag)
{
    QUOROutputFullJulianDate = flag;
}

void QUORSplitDateTime(double* day, double* timeOfDay, double value)
{
    // Rounds to whole seconds whatever the millisecond switches say. A value of 0 gives day 0, so
    // its midnight is -43200 and the time of day 43200. Rounding the day down keeps the time of
    // day from 0 to 86399 before the epoch as well.
    const double rounded = std::round(value);
    const double dayNumber = std::floor((rounded + SECONDS_FROM_MIDNIGHT_TO_EPOCH) / SECONDS_PER_DAY);
    *day = dayNumber * SECONDS_PER_DAY - SECONDS_FROM_MIDNIGHT_TO_EPOCH;
    *timeOfDay = rounded - *day;
}

double QUORDateTimeTDBToUTC(double value)
{
    // Adding half a day moves the count from noon to midnight. The result is an angle in radians
    // that completes a turn in about 365.26 days.
    const double meanAnomaly = (value / SECONDS_PER_DAY + 0.5) * 0.01720197 + 6.231435;
    const double eccentricAnomaly =
        meanAnomaly + 0.01671 * (std::sin(meanAnomaly) + 0.008355 * std::sin(2.0 * meanAnomaly));
    // Takes off the periodic term, which stays below 2 milliseconds, then the offset to atomic
    // time and the newest leap second count. The result is in days from midnight of 2000-01-01,
    // the same scale as daysFromEpochDay.
    double days = (value - 0.0016567 * std::sin(eccentricAnomaly) - TT_MINUS_TAI) / SECONDS_PER_DAY + 0.5
                  - LATEST_LEAP_SECONDS / SECONDS_PER_DAY;
    // Starts from the newest offset and gives one second back for each table date still ahead. A
    // moment in 2016 lies before 2017-01 but after 2015-07, so one step leaves an offset of 36.
    // Before 1972 all 28 steps run and 9 seconds remain.
    for (const LeapSecondDate& leap : LEAP_SECOND_DATES) {
        const double leapDay = static_cast<double>(daysFromEpochDay(leap.year, leap.month, 1));
        if (days >= leapDay) {
            break;
        }
        days += 1.0 / SECONDS_PER_DAY;
    }
    // Removes the half day again, so the result counts seconds from noon like every other
    // date-time here.
    return (days - 0.5) * SECONDS_PER_DAY;
}
