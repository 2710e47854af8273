// Parser of UTC time strings in the toolkit's forms: ISO calendar and day-of-year texts,
// calendar dates with month names, numeric calendar dates, day-of-year dates and Julian dates.
// Also used for the @dates of text kernels.
#ifndef SPICE_TIME_STRING_PARSER_H
#define SPICE_TIME_STRING_PARSER_H

#include <string>

namespace spice {

struct UtcTime {
    bool isJulianDate = false;
    double julianDay = 0.0;      // UTC Julian date, when isJulianDate: whole days
    double julianFraction = 0.0; // and the fraction of the day, kept apart for precision
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    double second = 0.0;     // may reach 60 or more in the last minute of a day (leap second)
};

// Parses text; on failure answers false and says why in reason.
bool parseUtcString(const std::string &text, UtcTime &time, std::string &reason);

// Days from 2000-01-01 to the given date of the Gregorian calendar (used for all dates).
long daysSinceJ2000Date(int year, int month, int day);

// Seconds past J2000 (2000-01-01T12:00:00) of 00:00 of the date, on 86400-second days.
double dayStartSecondsPastJ2000(const UtcTime &time);

// Seconds past J2000 of a Julian date, on 86400-second days.
double julianDateSecondsPastJ2000(const UtcTime &time);

// Seconds of the day: hour * 3600 + minute * 60 + second.
double secondsOfDay(const UtcTime &time);

} // namespace spice

#endif
