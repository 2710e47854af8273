// Attitude samples for the profile tests: quaternions of a rotation by an angle (degrees)
// about a fixed unit axis, sampled where the test says.
#ifndef ATTITUDE_SAMPLES_H
#define ATTITUDE_SAMPLES_H

#include <cmath>
#include <functional>
#include <vector>

#include "AttitudeProfile.h"

namespace attitudetest {

const double RADIANS_PER_DEGREE = M_PI / 180.0;
// A unit axis off every coordinate axis.
const double TILTED_AXIS[3] = {1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0};

inline orvo::AttitudeProfile::AttitudeSample_s rotationSample(double time, const double axis[3], double angle)
{
    const double half = angle * RADIANS_PER_DEGREE / 2.0;
    const double s = std::sin(half);
    return {time, {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(half)}};
}

// n samples step seconds apart from start, the angle at each given by angleAt(time).
inline std::vector<orvo::AttitudeProfile::AttitudeSample_s> rotationSamples(int n, double start, double step,
                                                                            const double axis[3],
                                                                            const std::function<double(double)>& angleAt)
{
    std::vector<orvo::AttitudeProfile::AttitudeSample_s> samples;
    for (int k = 0; k < n; ++k) {
        const double time = start + k * step;
        samples.push_back(rotationSample(time, axis, angleAt(time)));
    }
    return samples;
}

} // namespace attitudetest

#endif
