// Time strings are cut into numbers, words and separators. A 'T', "::" or "//" separator, or
// the first number followed by ':', starts the time of day; what remains is the date, read by
// the number of its fields, the presence of a month name and the size of its numbers.
#include "TimeStringParser.h"

#include "TextUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace spice {
namespace {

enum class ItemKind { Number, Month, QuotedYear };

struct Item {
    ItemKind kind = ItemKind::Number;
    std::string text;
    std::string separatorBefore; // "", " ", "-", "/", ":", ",", "T", "::", "//"
    int month = 0;
};

const std::array<const char *, 12> monthNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                 "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                 "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Accepts a month name shortened to three letters or more: SEPT gives 9, while MAYO is longer than
// MAY and gives 0. Three letters are enough to tell the twelve names apart; two, as in JU, are
// not.
int monthOf(const std::string &word)
{
    if (word.size() < 3) {
        return 0;
    }
    for (std::size_t i = 0; i < monthNames.size(); ++i) {
        if (std::string(monthNames[i]).compare(0, word.size(), word) == 0) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool toNumber(const std::string &text, double &value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool isInteger(const std::string &text)
{
    return !text.empty() && text.find('.') == std::string::npos;
}

// Needs digits only, as isInteger assures for scanned items. A longer number could make std::stoi
// throw, so more than nine digits give 1000000000, which is too large for the month and day
// checks.
int integerOf(const std::string &text)
{
    return text.size() > 9 ? 1000000000 : std::stoi(text);
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, since it indexes the table.
int daysInMonth(int year, int month)
{
    static const std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

struct Scan {
    std::vector<Item> items;
    bool julianDate = false;
    std::string reason;
};

// Blanks count only when nothing else stands between two items: in 1 - 2 the blank before the dash
// is replaced and the one after it ignored. Other characters are joined, so two colons make "::".
void appendSeparator(std::string &pending, const std::string &separator)
{
    if (separator == " ") {
        if (pending.empty()) {
            pending = " ";
        }
        return;
    }
    if (pending == " ") {
        pending.clear();
    }
    pending += separator; // "::" and "//" are separators; other doubled punctuation is rejected
}

// Words that carry no field, such as UTC, leave pending alone, so the separators around them still
// reach the next item. A Z anywhere but at the end falls through to the month test and is refused.
bool scanWord(const std::string &word, bool atEnd, Scan &scan, std::string &pending)
{
    if (word == "T") {
        appendSeparator(pending, "T");
    } else if (word == "Z" && atEnd) {
        // The ISO designator of UTC.
    } else if (word == "UTC") {
        // The only time system this parser accepts.
    } else if (word == "JD") {
        scan.julianDate = true;
    } else if (const int month = monthOf(word); month != 0) {
        Item item;
        item.kind = ItemKind::Month;
        item.text = word;
        item.month = month;
        item.separatorBefore = pending;
        pending.clear();
        scan.items.push_back(item);
    } else {
        scan.reason = "the word '" + word + "' is not a month, UTC or JD";
        return false;
    }
    return true;
}

// Reads the number (or the quoted two-digit year) that starts at text[at] and moves at past it.
bool scanNumber(const std::string &text, std::size_t &at, Scan &scan, std::string &pending)
{
    Item item;
    item.kind = text[at] == '\'' ? ItemKind::QuotedYear : ItemKind::Number;
    const std::size_t begin = item.kind == ItemKind::QuotedYear ? at + 1 : at;
    std::size_t end = begin;
    while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
        ++end;
    }
    item.text = text.substr(begin, end - begin);
    if (item.kind == ItemKind::QuotedYear && item.text.size() != 2) {
        scan.reason = "an abbreviated year has two digits";
        return false;
    }
    item.separatorBefore = pending;
    pending.clear();
    scan.items.push_back(item);
    at = end;
    return true;
}

bool scanText(const std::string &text, Scan &scan)
{
    std::string pending;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A quote begins a year only with a digit behind it; otherwise it reaches the last branch
        // and is refused.
        if (isDigit(c) || c == '.' || (c == '\'' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            if (!scanNumber(text, i, scan, pending)) {
                return false;
            }
        } else if (isLetter(c)) {
            std::size_t end = i;
            while (end < text.size() && isLetter(text[end])) {
                ++end;
            }
            if (!scanWord(text.substr(i, end - i), end == text.size(), scan, pending)) {
                return false;
            }
            i = end;
        } else if (c == ' ' || c == '\t' || c == '(' || c == ')') {
            appendSeparator(pending, " ");
            ++i;
        } else if (c == '-' || c == '/' || c == ':' || c == ',') {
            appendSeparator(pending, std::string(1, c));
            ++i;
        } else {
            scan.reason = std::string("the character '") + c + "' is not allowed";
            return false;
        }
    }
    return true;
}

bool readJulianDate(const Scan &scan, UtcTime &time, std::string &reason)
{
    if (scan.items.size() != 1 || scan.items[0].kind != ItemKind::Number) {
        reason = "a Julian date needs exactly one number";
        return false;
    }
    const std::string &text = scan.items[0].text;
    const std::size_t point = text.find('.');
    // Cut at the point, so 2451545.25 gives 2451545 and 0.25; a single double would hold a date of
    // this size only to about 40 microseconds. A missing part on either side counts as 0, and a
    // second point makes the fraction unreadable.
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "0" : "0" + text.substr(point);
    if (!toNumber(whole.empty() ? "0" : whole, time.julianDay) ||
        !toNumber(fraction, time.julianFraction)) {
        reason = "the Julian date '" + text + "' is not a number";
        return false;
    }
    time.isJulianDate = true;
    return true;
}

// Index of the first item of the time of day, or the number of items when there is none.
std::size_t timeStart(const std::vector<Item> &items)
{
    // Explicit markers are searched first, since after them the hour may stand alone, as in
    // 2000-01-01T12. Only then does a number followed by a colon count, as the 12 in 1 JAN 2000
    // 12:30.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string &sep = items[i].separatorBefore;
        if (sep == "T" || sep == "::" || sep == "//") {
            return i;
        }
    }
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i].kind == ItemKind::Number && items[i + 1].separatorBefore == ":") {
            return i;
        }
    }
    return items.size();
}

bool readTimeOfDay(const std::vector<Item> &items, std::size_t begin, std::size_t end,
                   UtcTime &time, std::string &reason)
{
    // This limit also keeps the index into fields within its three places.
    if (end - begin > 3) {
        reason = "the time of day has more than three fields";
        return false;
    }
    std::array<double, 3> fields = {0.0, 0.0, 0.0};
    for (std::size_t i = begin; i < end; ++i) {
        const bool last = i + 1 == end;
        // Only the last field may have a fraction: 12.5 and 12:30.5 pass, 12.5:30 does not.
        if (items[i].kind != ItemKind::Number || (!last && !isInteger(items[i].text)) ||
            !toNumber(items[i].text, fields[i - begin])) {
            reason = "the time of day field '" + items[i].text + "' is not valid";
            return false;
        }
        const std::string &sep = items[i].separatorBefore;
        if (i > begin && sep != ":" && sep != " ") {
            reason = "the time of day fields must be separated by ':' or blanks";
            return false;
        }
    }
    // Comes before the casts to int below, which are undefined for values beyond the range of int.
    if (fields[0] >= 24.0 || fields[1] >= 60.0) {
        reason = "the time of day is out of range";
        return false;
    }
    const double hours = fields[0];
    // A fraction runs down into the smaller units: 12.5 gives minute 30 and second 0, and 12:30.25
    // gives second 15.
    const double minutes = fields[1] + 60.0 * (hours - std::floor(hours));
    const double seconds = fields[2] + 60.0 * (minutes - std::floor(minutes));
    time.hour = static_cast<int>(hours);
    time.minute = static_cast<int>(minutes);
    time.second = seconds;
    const bool lastMinute = time.hour == 23 && time.minute == 59;
    // Second 60 is let through at 23:59 only, so 23:59:60.5 passes and 12:00:60 does not. utc2et_c
    // then checks such a second against the leapseconds kernel.
    if (time.hour > 23 || time.minute > 59 || time.second >= (lastMinute ? 61.0 : 60.0)) {
        reason = "the time of day is out of range";
        return false;
    }
    return true;
}

// A quoted year lies in 1969 to 2068: '69 gives 1969 and '68 gives 2068. An unquoted number is
// taken as it stands, so 99 is the year 99.
int yearOf(const Item &item)
{
    const int value = integerOf(item.text);
    if (item.kind == ItemKind::QuotedYear) {
        return value > 68 ? 1900 + value : 2000 + value;
    }
    return value;
}

bool isYearLike(const Item &item)
{
    return item.kind == ItemKind::QuotedYear || integerOf(item.text) >= 1000;
}

bool readDayOfYear(const Item &yearItem, const Item &dayItem, UtcTime &time, std::string &reason)
{
    time.year = yearOf(yearItem);
    int dayOfYear = integerOf(dayItem.text);
    const int daysInYear = isLeapYear(time.year) ? 366 : 365;
    if (dayOfYear < 1 || dayOfYear > daysInYear) {
        reason = "the day of the year is out of range";
        return false;
    }
    time.month = 1;
    // Takes whole months off until the rest fits: day 60 of 2000 leaves 29 in February, while in
    // 2001 it leaves 1 in March. The range test above keeps month from passing 12.
    while (dayOfYear > daysInMonth(time.year, time.month)) {
        dayOfYear -= daysInMonth(time.year, time.month);
        ++time.month;
    }
    time.day = dayOfYear;
    return true;
}

bool readDate(const std::vector<Item> &date, UtcTime &time, std::string &reason)
{
    std::vector<Item> numbers;
    int month = 0;
    for (const Item &item : date) {
        if (item.kind == ItemKind::Month) {
            if (month != 0) {
                reason = "the date names two months";
                return false;
            }
            month = item.month;
        } else if (!isInteger(item.text)) {
            reason = "the date field '" + item.text + "' is not an integer";
            return false;
        } else {
            numbers.push_back(item);
        }
    }
    if (month != 0) {
        if (numbers.size() != 2) {
            reason = "a date with a month name needs a day and a year";
            return false;
        }
        // Both 1 JAN 2000 and 2000 JAN 1 are understood. When both numbers or neither look like a
        // year, the first one is the year.
        const bool secondIsYear = isYearLike(numbers[1]) && !isYearLike(numbers[0]);
        time.year = yearOf(numbers[secondIsYear ? 1 : 0]);
        time.day = integerOf(numbers[secondIsYear ? 0 : 1].text);
        time.month = month;
    } else if (numbers.size() == 2) {
        return readDayOfYear(numbers[0], numbers[1], time, reason);
    } else if (numbers.size() == 3) {
        // 2000-01-02 is year, month, day. With the year last the order is month, day, year, so
        // 1/2/2000 is 2 January.
        const bool yearLast = isYearLike(numbers[2]) && !isYearLike(numbers[0]);
        time.year = yearOf(numbers[yearLast ? 2 : 0]);
        time.month = integerOf(numbers[yearLast ? 0 : 1].text);
        time.day = integerOf(numbers[yearLast ? 1 : 2].text);
    } else {
        reason = "the date has neither a month and day nor a day of the year";
        return false;
    }
    // The month is tested before daysInMonth is called with it.
    if (time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > daysInMonth(time.year, time.month)) {
        reason = "the month or day is out of range";
        return false;
    }
    return true;
}

} // namespace

bool parseUtcString(const std::string &text, UtcTime &time, std::string &reason)
{
    // Clears what the caller passed in; after a failure time may hold some fields already read.
    time = UtcTime();
    Scan scan;
    if (!scanText(upperTrimmed(text), scan)) {
        reason = scan.reason;
        return false;
    }
    if (scan.julianDate) {
        return readJulianDate(scan, time, reason);
    }
    const std::vector<Item> &items = scan.items;
    if (!items.empty() && !items[0].separatorBefore.empty() && items[0].separatorBefore != " ") {
        reason = "the text starts with a separator";
        return false;
    }
    for (const Item &item : items) {
        const std::string &sep = item.separatorBefore;
        if (sep.size() > 1 && sep != "::" && sep != "//") {
            reason = "the separator '" + sep + "' is not valid";
            return false;
        }
    }
    const std::size_t start = timeStart(items);
    // The fields of the time of day follow one another with ':', or with blanks after "//".
    const bool blankSeparated = start < items.size() && items[start].separatorBefore == "//";
    std::size_t end = start;
    // Gathers the numbers of the time of day. In 12:30 1 JAN 2000 the blank ends it and leaves the
    // 1 for the date, whereas after "//" blanks join the fields, as in 2000-01-01 // 12 30 15.
    while (end < items.size() && items[end].kind == ItemKind::Number &&
           (end == start || items[end].separatorBefore == ":" ||
            (blankSeparated && items[end].separatorBefore == " "))) {
        ++end;
    }
    if (start < items.size() && !readTimeOfDay(items, start, end, time, reason)) {
        return false;
    }
    // The date is what stands before and after the time, so the time may come first.
    std::vector<Item> date(items.begin(), items.begin() + static_cast<long>(start));
    date.insert(date.end(), items.begin() + static_cast<long>(end), items.end());
    return readDate(date, time, reason);
}

// Years are counted from March, which puts the leap day last, and grouped in eras of 400 years
// with 146097 days each. From 0000-03-01 to 1970-01-01 there are 719468 days, and 10957 more to
// 2000-01-01. For that date y is 1999, era 4, yearOfEra 399, dayOfYear 306 and dayOfEra 146037, so
// daysSince1970 is 10957 and the result 0.
long daysSinceJ2000Date(int year, int month, int day)
{
    // Days from the civil date, on the proleptic Gregorian calendar.
    const long y = month <= 2 ? year - 1 : year;
    // Integer division rounds towards zero, so 399 is subtracted first when y is negative: -1
    // gives era -1 and yearOfEra 399, not a negative remainder.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    // March counts as 0 and February as 11; the quotient is the number of days before the month,
    // for instance 31 for April.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long daysSince1970 = era * 146097 + dayOfEra - 719468;
    return daysSince1970 - 10957;
}

double dayStartSecondsPastJ2000(const UtcTime &time)
{
    // J2000 is at noon, 43200 seconds after its day starts, so 2000-01-01 gives -43200.
    return static_cast<double>(daysSinceJ2000Date(time.year, time.month, time.day)) * 86400.0 -
           43200.0;
}

double julianDateSecondsPastJ2000(const UtcTime &time)
{
    // 2451545 is the Julian date of J2000. It is taken from the whole days before the fraction is
    // added, which keeps the fraction's precision: 2451545.25 gives 21600.
    return ((time.julianDay - 2451545.0) + time.julianFraction) * 86400.0;
}

// A leap second counts on past the usual length of the day: 23:59:60 gives 86400.
double secondsOfDay(const UtcTime &time)
{
    return time.hour * 3600.0 + time.minute * 60.0 + time.second;
}

} // namespace spice
