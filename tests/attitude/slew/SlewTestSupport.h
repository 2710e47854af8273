// Helpers of the slew maths tests: quaternions built from axes and angles, and comparisons
// of quaternions that are equal up to sign.
#ifndef SLEW_TEST_SUPPORT_H
#define SLEW_TEST_SUPPORT_H

#include "SlewQuaternions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace slewtest {

using Quaternion = std::array<double, 4>;
using Vector = std::array<double, 3>;

// The identity attitude, and the value that outputs a failed call must leave alone start with.
const Quaternion IDENTITY{0, 0, 0, 1};
const double UNTOUCHED = 42.0;

inline double degrees(double value)
{
    return value * M_PI / 180.0;
}

// The quaternion whose attitude matrix is the frame rotation by the angle about the unit
// axis (A = R1(angle) for the axis (1, 0, 0)).
inline Quaternion axisAngle(const Vector &axis, double angle)
{
    const double s = std::sin(angle / 2.0);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2.0)};
}

inline Quaternion multiply(const Quaternion &p, const Quaternion &q)
{
    Quaternion r;
    Slew_QuaMul(p.data(), q.data(), r.data());
    return r;
}

inline Quaternion inverse(const Quaternion &q)
{
    return {-q[0], -q[1], -q[2], q[3]};
}

// The quaternion of E(phi, theta, psi) = R2(psi) R3(theta) R1(phi), built from the three
// elementary rotations (A(p * q) = A(q) A(p)).
inline Quaternion euler132(double phi, double theta, double psi)
{
    return multiply(multiply(axisAngle({1, 0, 0}, phi), axisAngle({0, 0, 1}, theta)), axisAngle({0, 1, 0}, psi));
}

// q' = q (rate, 0) / 2 for a body rate.
inline Quaternion rateDerivative(const Quaternion &q, const Vector &rate)
{
    Quaternion qDot;
    Slew_RatQua(q.data(), rate.data(), qDot.data());
    return qDot;
}

inline double dot(const double *a, const double *b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// -1 when the actual quaternion is the negated expected one, else +1.
inline double signAgainst(const double *expected, const double *actual)
{
    return dot(expected, actual) < 0.0 ? -1.0 : 1.0;
}

inline void expectVectorNear(const double *expected, const double *actual, int size, double tolerance,
                             const char *what)
{
    for (int i = 0; i < size; ++i) {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " component " << i;
    }
}

// actual = sign * expected for the sign that makes them agree.
inline void expectSameAttitude(const double *expected, const double *actual, double tolerance, const char *what)
{
    const double sign = signAgainst(expected, actual);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sign * expected[i], actual[i], tolerance) << what << " component " << i;
    }
}

} // namespace slewtest

#endif
