#ifndef ORVO_TIME_UTILS_H
#define ORVO_TIME_UTILS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvo {

// Conversions between the common time scale and text. An absolute time is a number of
// seconds after 2000-01-01T12:00:00 on a plain calendar of 86400-second days (no leap
// seconds, Gregorian leap years), valid for the years 1950 to 2049; a relative time is a
// number of seconds. Absolute times read and write as YYYY-MM-DDThh:mm:ss[.mmm][Z],
// relative times as [+|-][DDDT][hh:]mm:ss[.mmm].
class TimeUtils {
public:
    // The choices are enumerations over int: a caller may pass another value, which the parsers
    // take for yes, and it must be a value of the type.
    // Whether a parsed text may carry a point and three digits of milliseconds.
    enum parse_msecs_e : int { NO_PARSE_MSECS = 0, PARSE_MSECS = 1 };
    // Whether milliseconds take part in the value (parsing) or in the text (formatting).
    enum use_msecs_e : int { NO_USE_MSECS = 0, USE_MSECS = 1 };
    // Whether a trailing "Z" is accepted (parsing) or written (formatting).
    enum use_zulu_e : int { NO_USE_ZULU = 0, USE_ZULU = 1 };
    // Whether a positive duration is written with "+".
    enum use_sign_e : int { NO_USE_SIGN = 0, USE_SIGN = 1 };
    // Whether the day field of a duration is always written.
    enum use_doy_e : int { NO_USE_DOY = 0, USE_DOY = 1 };

    static const int32_t DAYS_IN_MONTH[12];
    static constexpr double SECONDS_PER_DAY = 86400.0;
    static constexpr int32_t JULIAN_REF_YEAR = 2000;
    static constexpr int32_t MAX_JULIAN_YEAR = 50;

    static bool isDigitInPos(const std::string& text, std::size_t pos);
    static bool isColonInPos(const std::string& text, std::size_t pos);
    static bool isTSepInPos(const std::string& text, std::size_t pos);
    // Raise std::runtime_error when the byte at pos is missing or not of the kind named.
    static void checkDigitInPos(const std::string& text, std::size_t pos);
    static void checkColonInPos(const std::string& text, std::size_t pos);
    static void checkTSepInPos(const std::string& text, std::size_t pos);

    static bool isLeapYear(int year);
    static int32_t secondsInYear(int year);
    static int32_t daysInMonth(int year, int monthIndex);
    // Seconds of 00:00:00 of the given day (month 1-12); false when the date is not valid.
    static bool calendarToJulianDate(int year, int month, int day, double& time);

    static bool parseAbsoluteTime(const std::string& text, double& time, parse_msecs_e parseMsecs,
                                  use_msecs_e useMsecs, use_zulu_e useZulu);
    static bool parseRelativeTime(const std::string& text, double& duration, parse_msecs_e parseMsecs,
                                  use_msecs_e useMsecs);

    static void getAbsTimeComponents(double time, int& day, int& month, int& year, int& hour, int& minute,
                                     int& second, int& millisecond, use_msecs_e useMsecs);
    static void getRelTimeComponents(double duration, bool& negative, int& days, int& hours, int& minutes,
                                     int& seconds, int& milliseconds, use_msecs_e useMsecs);

    static bool formatAbsoluteTime(double time, std::string& text, use_msecs_e useMsecs, use_zulu_e useZulu);
    static bool formatRelativeTime(double duration, std::string& text, use_msecs_e useMsecs, use_sign_e useSign,
                                   use_doy_e useDoy);
    static std::string absoluteTimeToStr(double time);

    static bool getCurrentTime(double& time);
    static bool formatCurrentTime(std::string& text);

private:
    static bool isCharInPos(const std::string& text, std::size_t pos, char wanted);
    static void checkCharInPos(const std::string& text, std::size_t pos, char wanted, const char* message);
    static int readNumber(const std::string& text, std::size_t pos, std::size_t digits, int maximum);
    static bool isYearInRange(int year);
};

} // namespace orvo

#endif
