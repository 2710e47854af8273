/*
 * Converts an absolute time between text, stored UTC seconds and ephemeris time; both ephemeris
 * conversions need a leapseconds kernel loaded in SPICE beforehand.
 */
#include "AbsTime.h"

#include "SpiceUsr.h"
#include "TimeUtils.h"

AbsTime::AbsTime(const AbsTime& other) = default;

AbsTime::~AbsTime() = default;

bool AbsTime::setFromText(const std::string& text)
{
    double seconds = 0.0;
    if (!orvo::TimeUtils::parseAbsoluteTime(text, seconds, orvo::TimeUtils::PARSE_MSECS,
                                            orvo::TimeUtils::USE_MSECS, orvo::TimeUtils::USE_ZULU)) {
        m_invalid = true;
        return false;
    }
    setSeconds(seconds);
    // Must follow setSeconds, which clears the text when the value changes.
    m_text = text;
    // Needed because setSeconds leaves the flag alone for an equal value.
    m_invalid = false;
    return true;
}

std::string AbsTime::toDisplayText() const
{
    if (!m_text.empty()) {
        return m_text;
    }
    std::string formatted;
    orvo::TimeUtils::formatAbsoluteTime(m_seconds, formatted, orvo::TimeUtils::NO_USE_MSECS,
                                        orvo::TimeUtils::USE_ZULU);
    return formatted;
}

double AbsTime::et() const
{
    SpiceDouble delta = 0.0;
    deltet_c(m_seconds, "UTC", &delta);
    return m_seconds + delta;
}

bool AbsTime::fromTimeStampET(double ephemerisTime)
{
    SpiceDouble delta = 0.0;
    deltet_c(ephemerisTime, "ET", &delta);
    // delta is ET minus UTC: an ephemeris time of 64.184 gives about 0 stored seconds.
    setSeconds(ephemerisTime - delta);
    return true;
}
