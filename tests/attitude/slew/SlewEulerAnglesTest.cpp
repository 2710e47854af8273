/*
 * Checks the conversion of an attitude quaternion and its time derivatives into the angles phi,
 * theta and psi, and the way back from angles to a quaternion or a matrix. Angle values are
 * compared with known attitudes. Derivatives are checked as a chain, in which order n must match
 * the central difference of order n - 1, so an error in a low order also shows in the next. The
 * singular attitude must give an error code, and the way back must pick between q and -q.
 */
#include "SlewEulerAngles.h"
#include "SlewQuaternions.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using slewtest::Quaternion;
using slewtest::Vector;
using slewtest::axisAngle;
using slewtest::euler132;
using slewtest::expectVectorNear;
using slewtest::multiply;
using slewtest::rateDerivative;

namespace {

TEST(SlewEulerAngles, AnglesOfKnownAttitudes)
{
    struct Case {
        double phi, theta, psi;
    };
    // phi and psi stay within a half turn and theta within a quarter turn (1.5 is just below pi /
    // 2 = 1.571), so the angles come back as given and need no whole turns taken off before the
    // comparison.
    const Case cases[] = {
        {0, 0, 0}, {0.3, -0.4, 1.2}, {-2.9, 1.2, -3.0}, {3.0, -1.5, 0.1}, {0, 0, 2.5},
    };
    for (const Case &c : cases) {
        const Quaternion q = euler132(c.phi, c.theta, c.psi);
        const double zero[4] = {0, 0, 0, 0};
        double phi[4], theta[4], psi[4];
        int error = -1;
        // Order 1 needs q and q' only, so the two higher derivatives may be null.
        pcm_slew_fnda(1, q.data(), zero, nullptr, nullptr, phi, theta, psi, &error);
        EXPECT_EQ(0, error);
        EXPECT_NEAR(c.phi, phi[0], 1e-13);
        EXPECT_NEAR(c.theta, theta[0], 1e-13);
        EXPECT_NEAR(c.psi, psi[0], 1e-13);
        // Entry 0 is copied from the result, so the zero tolerance bears on entries 1 to 3: they
        // must be exactly 0, even those above the requested order.
        const double expectedPhi[4] = {phi[0], 0, 0, 0};
        expectVectorNear(expectedPhi, phi, 4, 0, "no rates");
    }
}

TEST(SlewEulerAngles, BodyYAlongFrameXIsSingular)
{
    const double h = std::sqrt(0.5);
    // A quarter turn about Z: body Y on frame +X, so A11 = A12 = 0 exactly.
    const double q[4] = {0, 0, -h, h}, rate[4] = {0.1, 0, 0, 0};
    for (int order : {0, 1}) {
        double phi[4], theta[4], psi[4];
        // Starts at 0 so that the expected 1 has to come from the call.
        int error = 0;
        pcm_slew_fnda(order, q, rate, nullptr, nullptr, phi, theta, psi, &error);
        EXPECT_EQ(1, error) << order;
    }
}

TEST(SlewEulerAngles, RatesOfEveryOrderMatchCentralDifferences)
{
    // q(t) = q0 * exp(t (rate, 0) / 2): q' = q (rate, 0) / 2, q'' = -|rate|^2 q / 4 and
    // q''' = -|rate|^2 q' / 4.
    const Quaternion q0 = euler132(0.4, 0.3, -0.8);
    const Vector rate{0.3, -0.7, 0.5};
    const double rateSquared = 0.3 * 0.3 + 0.7 * 0.7 + 0.5 * 0.5;
    const double rateNorm = std::sqrt(rateSquared);
    const Vector axis{rate[0] / rateNorm, rate[1] / rateNorm, rate[2] / rateNorm};
    // angles[i][n] holds the n-th time derivative of angle i, with n = 0 for the angle itself.
    struct Records {
        double angles[3][4];
    };
    auto recordsAt = [&](double t, int order) {
        const Quaternion q = multiply(q0, axisAngle(axis, rateNorm * t));
        const Quaternion qDot = rateDerivative(q, rate);
        Quaternion qDdot, qDddot;
        for (int i = 0; i < 4; ++i) {
            // With the rate above, |rate|^2 = 0.09 + 0.49 + 0.25 = 0.83, so q'' = -0.2075 q.
            qDdot[i] = -rateSquared / 4 * q[i];
            qDddot[i] = -rateSquared / 4 * qDot[i];
        }
        Records r;
        int error = -1;
        pcm_slew_fnda(order, q.data(), qDot.data(), qDdot.data(), qDddot.data(), r.angles[0], r.angles[1],
                      r.angles[2], &error);
        EXPECT_EQ(0, error);
        return r;
    };
    const double t = 0.25, step = 1e-5;
    const Records at = recordsAt(t, 3);
    for (int order = 1; order <= 3; ++order) {
        // Entry n at t is compared with the slope of entry n - 1 between t - step and t + step.
        // Asking for order n - 1 here also runs the lower orders, down to 0.
        const Records before = recordsAt(t - step, order - 1), after = recordsAt(t + step, order - 1);
        for (int angle = 0; angle < 3; ++angle) {
            const double numeric =
                (after.angles[angle][order - 1] - before.angles[angle][order - 1]) / (2 * step);
            // The tolerance is absolute for small derivatives and relative for large ones.
            EXPECT_NEAR(numeric, at.angles[angle][order], 1e-7 * (1 + std::fabs(numeric)))
                << "angle " << angle << " order " << order;
        }
    }
}

TEST(SlewEulerAngles, QuaternionOfAnglesKeepsThePreviousSign)
{
    const Quaternion expected = euler132(0.5, -0.2, 2.0);
    const Quaternion negated{-expected[0], -expected[1], -expected[2], -expected[3]};
    // q and -q are the same attitude, so the angles alone leave the sign open; the result must
    // follow whichever sign the previous quaternion has.
    for (const Quaternion &previous : {expected, negated}) {
        double q[4];
        pcm_slew_e132toq(previous.data(), q, 0.5, -0.2, 2.0);
        expectVectorNear(previous.data(), q, 4, 1e-15, "signed like the previous");
    }
}

TEST(SlewEulerAngles, EulerMatrixAndItsDerivatives)
{
    // Angles moving along quadratics: phi = 0.2 + 0.5 t - 0.3 t^2, theta = -0.4 + 0.2 t + 0.1 t^2,
    // psi = 1.1 - 0.7 t + 0.4 t^2.
    const double c[3][3] = {{0.2, 0.5, -0.3}, {-0.4, 0.2, 0.1}, {1.1, -0.7, 0.4}};
    auto matrices = [&](double t, double e[9], double eDot[9], double eDdot[9]) {
        double angle[3], rate[3], acceleration[3];
        for (int i = 0; i < 3; ++i) {
            angle[i] = c[i][0] + c[i][1] * t + c[i][2] * t * t;
            rate[i] = c[i][1] + 2 * c[i][2] * t;
            acceleration[i] = 2 * c[i][2];
        }
        pcm_slew_t_calcaad(e, eDot, eDdot, angle[0], angle[1], angle[2], rate[0], rate[1], rate[2],
                           acceleration[0], acceleration[1], acceleration[2]);
    };
    const double t = 0.6, step = 1e-5;
    // In before and after, index 0 is E, 1 is E' and 2 is E''.
    double e[9], eDot[9], eDdot[9], before[3][9], after[3][9];
    matrices(t, e, eDot, eDdot);
    matrices(t - step, before[0], before[1], before[2]);
    matrices(t + step, after[0], after[1], after[2]);

    double angles[3];
    for (int i = 0; i < 3; ++i) {
        angles[i] = c[i][0] + c[i][1] * t + c[i][2] * t * t;
    }
    double expected[9];
    const Quaternion q = euler132(angles[0], angles[1], angles[2]);
    // Going through the quaternion of the same angles gives E by a second route, which fixes its
    // element order and signs before the differences below rely on it.
    Slew_QToMatrix(q.data(), expected);
    expectVectorNear(expected, e, 9, 1e-15, "E");
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR((after[0][i] - before[0][i]) / (2 * step), eDot[i], 1e-9) << "E' " << i;
        EXPECT_NEAR((after[1][i] - before[1][i]) / (2 * step), eDdot[i], 1e-9) << "E'' " << i;
    }
}

} // namespace
