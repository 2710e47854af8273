#ifndef ABS_TIME_H
#define ABS_TIME_H

#include <string>

// One absolute time of the top layer: seconds after 2000-01-01T12:00:00 on the plain
// calendar of the attitude time utilities, with the text the time was read from.
// A time of 0 seconds stands for "no time" in the session log.
class AbsTime {
public:
    // A time without a value: 0 seconds, no text, unset and invalid.
    AbsTime() : m_seconds(0.0), m_unset(true), m_invalid(true) {}
    explicit AbsTime(double seconds) : m_seconds(seconds), m_unset(false), m_invalid(false) {}
    AbsTime(const AbsTime& other);
    AbsTime& operator=(const AbsTime& other) = default;
    ~AbsTime();

    double getSeconds() const { return m_seconds; }
    const std::string& getText() const { return m_text; }
    bool isUnset() const { return m_unset; }
    bool isInvalid() const { return m_invalid; }

    // A different value forgets the text and clears both flags; an equal value changes nothing.
    void setSeconds(double seconds)
    {
        if (seconds != m_seconds) {
            m_text.clear();
            m_unset = false;
            m_invalid = false;
            m_seconds = seconds;
        }
    }

    // Marks the time as not valid, its value kept.
    void markInvalid() { m_invalid = true; }

    // Reads YYYY-MM-DDThh:mm:ss[.mmm][Z] and keeps the text; a text that cannot be read
    // only sets the invalid flag, so the previous value and text stay.
    bool setFromText(const std::string& text);

    // The text the time was set from, else the seconds as YYYY-MM-DDThh:mm:ssZ (empty for a
    // time outside the valid years).
    std::string toDisplayText() const;

    // Ephemeris time of the stored seconds, from the toolkit's ET - UTC difference.
    double et() const;
    // Sets the time from an ephemeris time.
    bool fromTimeStampET(double ephemerisTime);

    bool operator==(const AbsTime& other) const { return m_seconds == other.m_seconds; }
    bool operator!=(const AbsTime& other) const { return m_seconds != other.m_seconds; }
    bool operator<(const AbsTime& other) const { return m_seconds < other.m_seconds; }
    bool operator<=(const AbsTime& other) const { return m_seconds <= other.m_seconds; }
    bool operator>(const AbsTime& other) const { return m_seconds > other.m_seconds; }
    bool operator>=(const AbsTime& other) const { return m_seconds >= other.m_seconds; }

private:
    double m_seconds;
    std::string m_text;
    bool m_unset;
    bool m_invalid;
};

#endif
