/*
 * Stores time-ordered samples and interpolates between them on demand. A query checks the time
 * against the sample span, lets m_interval find the surrounding interval, and fits a polynomial
 * through the neighbouring samples only when the coefficients held are not valid. The coefficients
 * and scaling are shared between the fit and later queries, so a change to the sample table must
 * clear m_interval. Queries therefore write to the object and are not const.
 */
#include "ParameterProfile.h"

#include <algorithm>
#include <cmath>

#include "MathUtils.h"
#include "PolynomialUtils.h"
#include "TimeUtils.h"

namespace orvo {

bool ParameterProfile::addParameterSample(const ParameterSample_s& sample)
{
    // The negated comparison also refuses a NaN time once there is a sample. With a last sample at
    // 10, a new one at 10 is refused and one at 10.5 is accepted.
    if (!m_samples.empty() && !(m_samples.back().time < sample.time)) {
        return false;
    }
    m_samples.push_back(sample);
    // The number of samples steers both the interval search and the choice of window, so what was
    // cached for the shorter table is dropped.
    m_interval.clear();
    return true;
}

void ParameterProfile::resetProfile()
{
    m_samples.clear();
    m_interval.clear();
}

double ParameterProfile::getStartTime() const { return m_samples.empty() ? 0.0 : m_samples.front().time; }

double ParameterProfile::getEndTime() const { return m_samples.empty() ? 0.0 : m_samples.back().time; }

void ParameterProfile::setParameterUnit(const std::string& unit)
{
    m_unit = unit;
    m_hasUnit = true;
}

void ParameterProfile::resetParameterUnit()
{
    m_unit.clear();
    m_hasUnit = false;
}

bool ParameterProfile::getParameterUnit(std::string& unit) const
{
    unit = m_hasUnit ? m_unit : std::string();
    return m_hasUnit;
}

bool ParameterProfile::setProfilePeriodic(double period, double offset)
{
    // A zero period would leave the stepping loops of wrap and unwrap without progress and make
    // their remainders NaN.
    if (!std::isfinite(period) || period <= 0.0) {
        return false;
    }
    m_periodic = true;
    m_period = period;
    m_offset = offset;
    return true;
}

bool ParameterProfile::getParameterValue(double t, double& value)
{
    if (m_samples.empty() || !(getStartTime() <= t && t <= getEndTime())) {
        return false;
    }
    return interpolateSamplesTable(t, value);
}

bool ParameterProfile::interpolateSamplesTable(double t, double& value)
{
    const int n = static_cast<int>(m_samples.size());
    // Checked here as well because this method is public too. A NaN time fails the comparisons and
    // is refused.
    if (n == 0 || !(getStartTime() <= t && t <= getEndTime())) {
        return false;
    }
    // One sample spans no interval to locate, and the range check has already pinned t to its
    // time.
    if (n == 1) {
        value = m_samples.front().value;
        return true;
    }
    if (!m_interval.locate(n, t, [this](int k) { return m_samples[k].time; })) {
        return false;
    }
    if (!m_interval.coefficientsValid()) {
        fitSampleWindow();
    }
    value = PolynomialUtils::computeValue(t, m_scaling[0], m_scaling[1], m_scaling[2], m_scaling[3],
                                          std::min(n, 4), m_coefficients);
    if (m_periodic) {
        value = wrap(value);
    }
    return true;
}

void ParameterProfile::fitSampleWindow()
{
    const int n = static_cast<int>(m_samples.size());
    // Two samples give a line, three a parabola, four or more a cubic; the evaluation must use the
    // same count.
    const int m = std::min(n, 4);
    const int first = m_interval.windowStart(n, m);
    double times[4];
    double values[4];
    for (int k = 0; k < m; ++k) {
        times[k] = m_samples[first + k].time;
        values[k] = m_samples[first + k].value;
        if (m_periodic && k > 0) {
            // Each value is compared with the already unwrapped one before it, so the shifts add
            // up: with a period of 360, the samples 350, 10, 30 become 350, 370, 390 and the fit
            // sees no jump.
            values[k] = unwrap(values[k - 1], values[k]);
        }
    }
    PolynomialUtils::computeCoefficients(m, times, values, m, m_coefficients, m_scaling[0], m_scaling[1], m_scaling[2],
                                         m_scaling[3]);
    m_interval.setCoefficientsValid();
}

double ParameterProfile::unwrap(double previous, double value) const
{
    // A difference of exactly half a period is left alone: with a period of 360, a step of 180
    // stays 180, while 181 becomes -179.
    const double half = m_period * 0.5;
    double difference = value - previous;
    // A few whole periods are stepped exactly; anything farther takes the remainder, so that
    // huge or non-finite values end the loop.
    for (int step = 0; step < MathUtils::FMOD_SUBST_MAX_ITER && difference < -half; ++step) {
        difference += m_period;
    }
    for (int step = 0; step < MathUtils::FMOD_SUBST_MAX_ITER && difference > half; ++step) {
        difference -= m_period;
    }
    if (difference < -half || difference > half) {
        difference = std::remainder(difference, m_period);
    }
    return previous + difference;
}

double ParameterProfile::wrap(double value) const
{
    for (int step = 0; step < MathUtils::FMOD_SUBST_MAX_ITER && value < m_offset; ++step) {
        value += m_period;
    }
    for (int step = 0; step < MathUtils::FMOD_SUBST_MAX_ITER && value >= m_offset + m_period; ++step) {
        value -= m_period;
    }
    if (value < m_offset || value >= m_offset + m_period) {
        // fmod keeps the sign of its first operand, so a value below the offset leaves a negative
        // remainder: with offset 0 and period 360, a remainder of -10 becomes 350 by adding one
        // period.
        value = m_offset + std::fmod(value - m_offset, m_period);
        if (value < m_offset) {
            value += m_period;
        }
        // Adding the period to a tiny negative remainder can round up to the excluded upper end,
        // which stands for the same angle as the offset.
        if (value >= m_offset + m_period) {
            value = m_offset;
        }
    }
    return value;
}

void ParameterProfile::dumpTime(std::ostream& out, const std::string& prefix, const char* label, double time)
{
    std::string text;
    // A time that cannot be formatted still gets its line in the dump.
    if (!TimeUtils::formatAbsoluteTime(time, text, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
        text = "<invalid>";
    }
    out << prefix << label << text << std::endl;
}

void ParameterProfile::dumpData(std::ostream& out, const std::string& prefix) const
{
    if (m_hasUnit) {
        out << prefix << "Parameter unit     = " << m_unit << std::endl;
    }
    out << prefix << "Profile defined    = " << (getProfileDefined() ? "TRUE" : "FALSE") << std::endl;
    if (getProfileDefined()) {
        dumpTime(out, prefix, "Profile start time = ", getStartTime());
        dumpTime(out, prefix, "Profile end time   = ", getEndTime());
        out << prefix << "Number of samples  = " << m_samples.size() << std::endl;
        for (std::size_t k = 0; k < m_samples.size(); ++k) {
            out << prefix << "Parameter sample " << k + 1 << ":" << std::endl;
            dumpTime(out, prefix, "   Sample time  = ", m_samples[k].time);
            out << prefix << "   Sample value = " << m_samples[k].value << std::endl;
        }
    }
    out << prefix << "Parameter periodic = " << (m_periodic ? "TRUE" : "FALSE") << std::endl;
    if (m_periodic) {
        out << prefix << "Period value       = " << m_period << std::endl;
        out << prefix << "Offset value       = " << m_offset << std::endl;
    }
}

} // namespace orvo
