/*
 * Exercises the step from fitted slew coefficients to a quaternion with its first and second
 * derivatives, and the matrix-to-quaternion conversion on its own. The cases use inputs whose
 * results are exact or simple, then inputs that must be refused. Error flags and marker values
 * show which outputs a failed call writes: the conversion may leave NaN in the quaternion, while
 * the full evaluation leaves its outputs alone.
 */
#include "SlewCoefficientAttitude.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using slewtest::IDENTITY;
using slewtest::UNTOUCHED;
using slewtest::expectVectorNear;

namespace {

TEST(SlewCoefficientAttitude, ZeroCoefficientsBetweenIdentityFramesGiveTheIdentity)
{
    const double zero[8] = {};
    for (int segments : {1, 3}) {
        double q[4], qDot[4], qDdot[4];
        // Starts at a value that is neither success nor failure, so a 0 afterwards must have been
        // written by the call.
        int error = -1;
        // Time 0.3 lies between the switch times 0.25 and 0.75, so the three-segment pass
        // evaluates the middle piece. Zero angles between identity frames involve no rounding,
        // hence the tolerance of 0.
        pcm_slew_t_coeftoqqd(segments, IDENTITY.data(), IDENTITY.data(), zero, zero, zero, IDENTITY.data(), q, qDot,
                             qDdot, &error, 0.3, 0, 1, 0.25, 0.75);
        EXPECT_EQ(0, error);
        const double none[4] = {};
        expectVectorNear(IDENTITY.data(), q, 4, 0, "q");
        expectVectorNear(none, qDot, 4, 0, "q'");
        expectVectorNear(none, qDdot, 4, 0, "q''");
    }
}

TEST(SlewCoefficientAttitude, SegmentCountOtherThanOneOrThreeWritesNothing)
{
    const double zero[8] = {};
    // 2 is included because it lies between the two supported counts: a plain range check from 1
    // to 3 would let it through.
    for (int segments : {0, 2, 4}) {
        double q[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED}, qDot[4] = {UNTOUCHED}, qDdot[4] = {UNTOUCHED};
        int error = -1;
        pcm_slew_t_coeftoqqd(segments, IDENTITY.data(), IDENTITY.data(), zero, zero, zero, IDENTITY.data(), q, qDot,
                             qDdot, &error, 0.3, 0, 1, 0.25, 0.75);
        EXPECT_EQ(1, error) << segments;
        EXPECT_EQ(UNTOUCHED, q[0]);
        EXPECT_EQ(UNTOUCHED, q[3]);
        EXPECT_EQ(UNTOUCHED, qDot[0]);
        EXPECT_EQ(UNTOUCHED, qDdot[0]);
    }
}

// The conversion tries x, y, z, w in turn and divides by the first component of at least 0.5,
// which keeps the divisor away from zero. For the quarter turn x and y come out as 0, z =
// sqrt(2)/2 is taken, and w = (1 + 1) / (4z) = 0.707.
TEST(SlewCoefficientAttitude, MatrixToQuaternionPivots)
{
    const double none[9] = {};
    struct Case {
        const char *name;
        double a[9];
        double q[4];
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        // |x| = |y| = |z| = |w| = 1/2: exactly 0.5 qualifies, and x comes first.
        {"zero matrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0.5, 0, 0, 0}},
        {"half turn about X", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"half turn about Y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},
        {"half turn about Z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        // A quarter turn about Z: |z| = |w| = 0.707, z is found before w.
        {"quarter turn about Z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0, 0, h, h}},
    };
    for (const Case &c : cases) {
        for (double sign : {1.0, -1.0}) {
            // The reference decides the sign.
            const double qr[4] = {sign * c.q[0], sign * c.q[1], sign * c.q[2], sign * (c.q[3] + 0.1)};
            double q[4], qDot[4], qDdot[4];
            int error = -1;
            pcm_slew_t_atoqd(qr, c.a, none, none, q, qDot, qDdot, &error);
            EXPECT_EQ(0, error) << c.name;
            const double expected[4] = {sign * c.q[0], sign * c.q[1], sign * c.q[2], sign * c.q[3]};
            expectVectorNear(expected, q, 4, 1e-15, c.name);
        }
    }
}

TEST(SlewCoefficientAttitude, MatrixWithoutPivotLeavesTheDerivatives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a NaN diagonal makes each candidate component fail the
    // 0.5 test and no pivot is found.
    const double a[9] = {nan, 0, 0, 0, nan, 0, 0, 0, nan}, none[9] = {};
    double q[4], qDot[4] = {UNTOUCHED}, qDdot[4] = {UNTOUCHED};
    int error = 0;
    pcm_slew_t_atoqd(IDENTITY.data(), a, none, none, q, qDot, qDdot, &error);
    EXPECT_EQ(1, error);
    EXPECT_TRUE(std::isnan(q[0]));
    EXPECT_EQ(UNTOUCHED, qDot[0]);
    EXPECT_EQ(UNTOUCHED, qDdot[0]);

    // Through the evaluation: non-finite coefficients leave the outputs as they were.
    const double coefficients[8] = {nan}, zero[8] = {};
    double out[4] = {UNTOUCHED}, outDot[4] = {UNTOUCHED}, outDdot[4] = {UNTOUCHED};
    pcm_slew_t_coeftoqqd(1, IDENTITY.data(), IDENTITY.data(), coefficients, zero, zero, IDENTITY.data(), out, outDot,
                         outDdot, &error, 0.5, 0, 1, 0, 0);
    EXPECT_EQ(1, error);
    EXPECT_EQ(UNTOUCHED, out[0]);
    EXPECT_EQ(UNTOUCHED, outDot[0]);
}

} // namespace
