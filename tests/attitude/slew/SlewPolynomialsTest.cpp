/*
 * Checks the fit and evaluation of slew polynomials with one cubic segment or three segments
 * (parabola, line, parabola). A fit takes {value, rate} at both ends and fills the coefficients,
 * which the matching evaluation turns into value, rate and acceleration at a time. Coefficients
 * belong to the scaled time tau = (t - t0) / (t1 - t0), so rates and accelerations are divided by
 * the duration and its square.
 */
#include "SlewPolynomials.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using slewtest::expectVectorNear;

namespace {

TEST(SlewPolynomials, OneSegmentSmoothStep)
{
    // With zero end rates the duration of 4 drops out of the coefficients. The cubic gives 3 - 2 =
    // 1 at tau = 1, and its slope 6 tau - 6 tau^2 vanishes at both ends.
    const double start[2] = {0, 0}, end[2] = {1, 0};
    double c[4];
    int error = -1;
    pcm_slew_s1fit(start, end, c, &error, 10, 14);
    EXPECT_EQ(0, error);
    const double expected[4] = {0, 0, 3, -2};
    expectVectorNear(expected, c, 4, 1e-15, "3 tau^2 - 2 tau^3");
}

TEST(SlewPolynomials, OneSegmentMeetsBothEndsWithRates)
{
    const double t0 = 2, t1 = 5;
    const double start[2] = {0.3, -0.2}, end[2] = {-1.1, 0.7};
    double c[4];
    int error = -1;
    pcm_slew_s1fit(start, end, c, &error, t0, t1);
    ASSERT_EQ(0, error);
    double value, rate, acceleration;
    pcm_slew_s1eval(c, &value, &rate, &acceleration, t0, t0, t1);
    EXPECT_NEAR(start[0], value, 1e-15);
    EXPECT_NEAR(start[1], rate, 1e-15);
    pcm_slew_s1eval(c, &value, &rate, &acceleration, t1, t0, t1);
    EXPECT_NEAR(end[0], value, 1e-14);
    EXPECT_NEAR(end[1], rate, 1e-14);
    // The acceleration of a cubic changes linearly: central differences are exact.
    double before, after, unused;
    // The differenced values are rates, taken from the second output, so this ties the
    // acceleration to the rate and not to the value.
    const double t = 3.1, step = 1e-4;
    pcm_slew_s1eval(c, &unused, &before, &unused, t - step, t0, t1);
    pcm_slew_s1eval(c, &unused, &after, &unused, t + step, t0, t1);
    pcm_slew_s1eval(c, &value, &rate, &acceleration, t, t0, t1);
    EXPECT_NEAR((after - before) / (2 * step), acceleration, 1e-9);
}

TEST(SlewPolynomials, ThreeSegmentsWithAConstantMiddleRate)
{
    const double start[2] = {0, 0}, end[2] = {1, 0};
    double c[8];
    int error = -1;
    // The switches lie at tau = 0.25 and 0.75. Rest to rest, the rate profile is a trapezoid of
    // area 0.75 r = 1, hence r = 4/3, reached with acceleration (4/3) / 0.25 = 16/3.
    pcm_slew_s3fit(start, end, c, &error, 0, 8, 2, 6);
    ASSERT_EQ(0, error);
    EXPECT_NEAR(0, c[0], 1e-15);
    EXPECT_NEAR(0, c[1], 1e-15);
    EXPECT_NEAR(16.0 / 3, 2 * c[2], 1e-14);
    EXPECT_NEAR(4.0 / 3, c[4], 1e-14);
    EXPECT_NEAR(-16.0 / 3, 2 * c[7], 1e-14);
    // Continuous in value and rate at both switch times, and at the end values.
    const double t0 = 0, t1 = 8, ts1 = 2, ts2 = 6;
    for (double ts : {ts1, ts2}) {
        double v1, r1, a1, v2, r2, a2;
        // Small enough that the value moves far less than 1e-11 across the switch. The
        // accelerations a1 and a2 are not compared, because they jump there.
        const double eps = 1e-12;
        pcm_slew_s3eval(c, &v1, &r1, &a1, ts - eps, t0, t1, ts1, ts2);
        pcm_slew_s3eval(c, &v2, &r2, &a2, ts + eps, t0, t1, ts1, ts2);
        EXPECT_NEAR(v1, v2, 1e-11) << ts;
        EXPECT_NEAR(r1, r2, 1e-11) << ts;
    }
    double value, rate, acceleration;
    pcm_slew_s3eval(c, &value, &rate, &acceleration, t1, t0, t1, ts1, ts2);
    EXPECT_NEAR(1, value, 1e-14);
    EXPECT_NEAR(0, rate, 1e-14);
}

TEST(SlewPolynomials, ThreeSegmentsWithTheFirstSwitchAtTheStartAreSingular)
{
    const double start[2] = {0.5, 0.1}, end[2] = {1, 0};
    double c[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    int error = -1;
    // Both switches at the start leave the first two segments without length, so the fit reports
    // error 1.
    pcm_slew_s3fit(start, end, c, &error, 0, 1, 0, 0);
    EXPECT_EQ(1, error);
    // c0 and c1 are written at once, the rest stays.
    EXPECT_EQ(0.5, c[0]);
    EXPECT_EQ(0.1, c[1]);
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(9, c[i]) << i;
    }
}

TEST(SlewPolynomials, ThreeSegmentPiecesAreChosenByTheSwitchTimes)
{
    // Each piece distinguishable: the first 1 + tau^2, the line 10 + 2 tau, the last 100 + tau + 3 tau^2.
    const double c[8] = {1, 0, 1, 10, 2, 100, 1, 3};
    // A time equal to a switch belongs to the middle line: at t = 0.5, tau is 0.25 and the value
    // 10 + 2 * 0.25 = 10.5. The acceleration is the second derivative over 2^2, so the first piece
    // gives 2 / 4 = 0.5 and the last 6 / 4 = 1.5.
    struct Case {
        double t;
        double value;
        double acceleration;
    };
    // t0 = 0, t1 = 2, ts1 = 0.5, ts2 = 1.5; tau = t / 2.
    const Case cases[] = {
        {0.25, 1 + 0.125 * 0.125, 0.5},
        {0.5, 10 + 0.5, 0},
        {1.5, 10 + 1.5, 0},
        {1.75, 100 + 0.875 + 3 * 0.875 * 0.875, 1.5},
    };
    for (const Case &k : cases) {
        double value, rate, acceleration;
        pcm_slew_s3eval(c, &value, &rate, &acceleration, k.t, 0, 2, 0.5, 1.5);
        EXPECT_DOUBLE_EQ(k.value, value) << k.t;
        EXPECT_DOUBLE_EQ(k.acceleration, acceleration) << k.t;
    }
    double value, rate, acceleration;
    // A time that is not a number must come out as such, whichever piece the comparisons select.
    pcm_slew_s3eval(c, &value, &rate, &acceleration, NAN, 0, 2, 0.5, 1.5);
    EXPECT_TRUE(std::isnan(value));
}

} // namespace
