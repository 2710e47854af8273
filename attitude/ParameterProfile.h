#ifndef ORVO_PARAMETER_PROFILE_H
#define ORVO_PARAMETER_PROFILE_H

#include <ostream>
#include <string>
#include <vector>

#include "SampleIntervalCache.h"

namespace orvo {

// One scalar quantity sampled at strictly increasing times, with an optional unit and an
// optional period for angle-like values. Between its first and last sample it answers the
// value of a local polynomial through up to four samples around the time; periodic values
// are unwrapped before the fit and the result is wrapped into [offset, offset + period).
// The profile is defined when it holds at least one sample.
class ParameterProfile {
public:
    struct ParameterSample_s {
        double time;
        double value;
    };

    ParameterProfile() = default;

    // Refused when the new time is not strictly after the last sample's.
    bool addParameterSample(const ParameterSample_s& sample);
    // Removes the samples; unit and periodicity stay.
    void resetProfile();

    bool getProfileDefined() const { return !m_samples.empty(); }
    // 0 without samples.
    double getStartTime() const;
    double getEndTime() const;

    void setParameterUnit(const std::string& unit);
    void resetParameterUnit();
    // Empties the text and answers false when there is no unit.
    bool getParameterUnit(std::string& unit) const;

    // Refused (and the profile left as it was) unless the period is finite and positive.
    bool setProfilePeriodic(double period, double offset);
    // Period and offset stay stored.
    void resetProfilePeriodic() { m_periodic = false; }

    // False without samples or for a time outside them.
    bool getParameterValue(double t, double& value);
    bool interpolateSamplesTable(double t, double& value);

    // The profile as text, each line led by the prefix.
    void dumpData(std::ostream& out, const std::string& prefix) const;

private:
    void fitSampleWindow();
    // The value moved by whole periods to within half a period of the previous one.
    double unwrap(double previous, double value) const;
    // The value moved by whole periods into [offset, offset + period).
    double wrap(double value) const;
    static void dumpTime(std::ostream& out, const std::string& prefix, const char* label, double time);

    bool m_hasUnit = false;
    std::string m_unit;
    std::vector<ParameterSample_s> m_samples;
    SampleIntervalCache m_interval;
    double m_coefficients[4] = {0.0, 0.0, 0.0, 0.0};
    // Time origin, time scale, value offset, value scale of the fit.
    double m_scaling[4] = {0.0, 0.0, 0.0, 0.0};
    bool m_periodic = false;
    double m_period = 0.0;
    double m_offset = 0.0;
};

} // namespace orvo

#endif
