/*
 * Checks polynomial fits made in scaled coordinates. Computing the coefficients also yields a time
 * offset and scale and a value offset and scale, and the evaluators need these same numbers to
 * turn a time into a value, slope or curvature. As many coefficients as samples interpolate, fewer
 * give a least squares fit, and degenerate or invalid input gives zero coefficients. Several
 * series over the same times can be fitted in one call, with results identical to separate fits.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "PolynomialUtils.h"

using orvo::PolynomialUtils;

namespace {

const double POLYNOMIAL_TOLERANCE = 1e-9;

// A fit with its scaling, evaluated through the three evaluators.
struct Fit {
    // The vector is sized with the count clamped to 0, while the call gets the raw count, so
    // negative counts can be tried. Coefficients and scaling start at -1 to reveal entries that
    // were never written; the member initialisers run before this body, so they do not overwrite
    // the results.
    Fit(const std::vector<double>& times, const std::vector<double>& values, int nrOfCoefficients)
        : coefficients(std::max(nrOfCoefficients, 0), -1.0), nrOfCoefficients(nrOfCoefficients)
    {
        PolynomialUtils::computeCoefficients(static_cast<int>(times.size()), times.data(), values.data(),
                                             nrOfCoefficients, coefficients.data(), t0, ts, vo, vs);
    }

    int size() const { return nrOfCoefficients; }
    double value(double t) const { return PolynomialUtils::computeValue(t, t0, ts, vo, vs, size(), coefficients.data()); }
    // The derivatives take no value offset, because a constant drops out when differentiating; the
    // two scales still matter.
    double slope(double t) const
    {
        return PolynomialUtils::compute1stDerivative(t, t0, ts, vs, size(), coefficients.data());
    }
    double curvature(double t) const
    {
        return PolynomialUtils::compute2ndDerivative(t, t0, ts, vs, size(), coefficients.data());
    }

    std::vector<double> coefficients;
    int nrOfCoefficients;
    double t0 = -1.0;
    double ts = -1.0;
    double vo = -1.0;
    double vs = -1.0;
};

TEST(PolynomialUtilsTest, CubicThroughTwoValuesAndSlopes)
{
    double c[4];
    // The arguments are start value, start slope, end value and end slope over the interval 0 to
    // 1. Here the result is 3x^2 - 2x^3, which leaves 0 and arrives at 1 with no slope.
    PolynomialUtils::compute3rdOrderCoefficients(0, 0, 1, 0, c);
    EXPECT_EQ(std::vector<double>(c, c + 4), std::vector<double>({0, 0, 3, -2}));

    PolynomialUtils::compute3rdOrderCoefficients(2, -1, 5, 4, c);
    // At x = 1 the value is the sum of the coefficients and the slope is c1 + 2 c2 + 3 c3. For
    // these arguments the coefficients are 2, -1, 7, -3, giving 5 and 4.
    EXPECT_DOUBLE_EQ(c[0] + c[1] + c[2] + c[3], 5.0);
    EXPECT_DOUBLE_EQ(c[1] + 2 * c[2] + 3 * c[3], 4.0);
    EXPECT_DOUBLE_EQ(c[0], 2.0);
    EXPECT_DOUBLE_EQ(c[1], -1.0);
}

TEST(PolynomialUtilsTest, InterpolatesALineInScaledTimeAndValue)
{
    // Scaled, the samples become (0, 0), (0.5, 0.5) and (1, 1), hence the coefficients 0, 1, 0. At
    // 1.5 the scaled time is 0.75 and the value 1 + 4 * 0.75 = 4; the slope is 1 * 4 / 2 = 2.
    const Fit fit({0, 1, 2}, {1, 3, 5}, 3);
    EXPECT_EQ(fit.t0, 0.0);
    EXPECT_EQ(fit.ts, 2.0);
    EXPECT_EQ(fit.vo, 1.0);
    EXPECT_EQ(fit.vs, 4.0);
    EXPECT_NEAR(fit.coefficients[0], 0.0, 1e-12);
    EXPECT_NEAR(fit.coefficients[1], 1.0, 1e-12);
    EXPECT_NEAR(fit.coefficients[2], 0.0, 1e-12);
    EXPECT_NEAR(fit.value(1.5), 4.0, POLYNOMIAL_TOLERANCE);
    for (double t : {-1.0, 0.0, 0.7, 2.0, 3.5}) {
        EXPECT_NEAR(fit.slope(t), 2.0, POLYNOMIAL_TOLERANCE) << t;
        EXPECT_NEAR(fit.curvature(t), 0.0, POLYNOMIAL_TOLERANCE) << t;
    }
}

TEST(PolynomialUtilsTest, InterpolatesACubicOverUnevenTimes)
{
    const auto cubic = [](double t) { return 2.0 - 3.0 * t + 0.5 * t * t + 0.25 * t * t * t; };
    const std::vector<double> times = {100.0, 101.0, 103.5, 104.0};
    std::vector<double> values;
    for (double t : times) {
        values.push_back(cubic(t));
    }
    const Fit fit(times, values, 4);
    for (double t : {100.0, 102.0, 103.25, 104.0}) {
        // Values near t = 100 are about 250000, so the tolerances grow with the size of the result
        // instead of being fixed.
        EXPECT_NEAR(fit.value(t), cubic(t), 1e-6 * std::fabs(cubic(t))) << t;
        EXPECT_NEAR(fit.slope(t), -3.0 + t + 0.75 * t * t, 1e-6 * t * t) << t;
        EXPECT_NEAR(fit.curvature(t), 1.0 + 1.5 * t, 1e-5 * t) << t;
    }
}

TEST(PolynomialUtilsTest, FitsByLeastSquaresWithFewerCoefficients)
{
    // The mean is 0.5 at time 1.5 and the best slope is -0.2, so the line runs from 0.8 at 0 to
    // 0.2 at 3. Two coefficients have no quadratic term, which makes the curvature exactly 0.
    const Fit line({0, 1, 2, 3}, {1, 0, 1, 0}, 2);
    EXPECT_NEAR(line.value(0.0), 0.8, POLYNOMIAL_TOLERANCE);
    EXPECT_NEAR(line.value(3.0), 0.2, POLYNOMIAL_TOLERANCE);
    EXPECT_NEAR(line.slope(1.0), -0.2, POLYNOMIAL_TOLERANCE);
    EXPECT_EQ(line.curvature(1.0), 0.0);

    // A single coefficient fits the mean, here 1/3, at every time.
    const Fit mean({0, 1, 2}, {0, 1, 0}, 1);
    EXPECT_NEAR(mean.value(5.0), 1.0 / 3.0, POLYNOMIAL_TOLERANCE);

    // The samples lie on 3t - 1, so the least squares line has to meet them with no residual.
    const Fit exact({-2, -1, 0, 1, 2}, {-7, -4, -1, 2, 5}, 2);
    EXPECT_NEAR(exact.value(0.5), 0.5, POLYNOMIAL_TOLERANCE);
}

TEST(PolynomialUtilsTest, DegenerateSamplesGiveFlatFits)
{
    // Equal values have a value scale of 0. The coefficients become 0 and the evaluator answers
    // the value offset, 7, at any time.
    const Fit equal({0, 1, 2}, {7, 7, 7}, 3);
    EXPECT_EQ(equal.vs, 0.0);
    EXPECT_EQ(equal.coefficients, std::vector<double>({0, 0, 0}));
    EXPECT_EQ(equal.value(-10.0), 7.0);
    EXPECT_EQ(equal.value(1.3), 7.0);

    // One sample has a time span of 0, so the evaluators must cope with a zero time scale and
    // still give finite results.
    const Fit single({5}, {42}, 1);
    EXPECT_EQ(single.ts, 0.0);
    EXPECT_EQ(single.coefficients, std::vector<double>({0}));
    EXPECT_EQ(single.value(5.0), 42.0);
    EXPECT_EQ(single.value(9.0), 42.0);
    EXPECT_EQ(single.slope(9.0), 0.0);
    EXPECT_EQ(single.curvature(9.0), 0.0);

    // Two samples at one time leave the quadratic column undetermined: its coefficient is 0.
    const Fit dependent({0, 1, 1}, {0, 2, 2}, 3);
    EXPECT_EQ(dependent.coefficients[0], 0.0);
    EXPECT_EQ(dependent.coefficients[2], 0.0);
    EXPECT_TRUE(std::isfinite(dependent.coefficients[1]));
}

TEST(PolynomialUtilsTest, InvalidCountsGiveZeroCoefficientsWithoutReadingPastTheArrays)
{
    // Two samples cannot determine three coefficients, so all are set to 0, yet the scaling is
    // still computed from the samples.
    const Fit tooMany({0, 1}, {3, 4}, 3);
    EXPECT_EQ(tooMany.coefficients, std::vector<double>({0, 0, 0}));
    EXPECT_EQ(tooMany.t0, 0.0);
    EXPECT_EQ(tooMany.ts, 1.0);
    EXPECT_EQ(tooMany.vo, 3.0);
    EXPECT_EQ(tooMany.vs, 1.0);

    // With no samples the scaling is written as 0 too, not left at its starting -1.
    const Fit noSamples({}, {}, 2);
    EXPECT_EQ(noSamples.coefficients, std::vector<double>({0, 0}));
    EXPECT_EQ(noSamples.t0, 0.0);
    EXPECT_EQ(noSamples.ts, 0.0);
    EXPECT_EQ(noSamples.vo, 0.0);
    EXPECT_EQ(noSamples.vs, 0.0);

    const Fit noCoefficients({0, 1}, {3, 4}, 0);
    EXPECT_EQ(noCoefficients.vs, 1.0);
    // Without any coefficients the value falls back to the value offset, 3.
    const Fit negative({0, 1}, {3, 4}, -2);
    EXPECT_EQ(negative.value(0.5), 3.0);
}

TEST(PolynomialUtilsTest, NonFiniteSamplesGiveNonFiniteValues)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // A NaN among the samples must show in the result and not be hidden by a plausible number.
    const Fit withNaN({0, 1, 2, 3}, {0, notANumber, 2, 1}, 4);
    EXPECT_FALSE(std::isfinite(withNaN.value(1.0)));
}

// Series fitted together must give, bit for bit, what each gives fitted alone: the attitude
// profiles fit their four quaternion components together.
TEST(PolynomialUtilsTest, SeriesFittedTogetherMatchTheirSingleFitsExactly)
{
    struct Case {
        const char* name;
        std::vector<double> times;
        int nrOfCoefficients;
    };
    const Case cases[] = {
        {"interpolation", {10.0, 11.5, 12.25, 14.0}, 4},
        {"least squares", {0.0, 0.3, 1.1, 1.9, 3.0}, 3},
        {"repeated time", {0.0, 1.0, 1.0}, 3},
        {"more coefficients than samples", {0.0, 1.0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.times.size());
        // The four series differ in shape and size, from a constant to values around 1e6, so a
        // scale or solution leaking from one series into another would show.
        std::vector<std::vector<double>> values(4);
        for (int k = 0; k < n; ++k) {
            values[0].push_back(std::sin(0.7 * k + 0.1));
            values[1].push_back(0.25);  // constant: no value scale
            values[2].push_back(-1e-3 * k * k + 0.5);
            values[3].push_back(std::cos(1.3 * k) * 1e6);
        }
        std::vector<std::vector<double>> together(4, std::vector<double>(c.nrOfCoefficients, -1.0));
        const double* series[4];
        double* solutions[4];
        for (int s = 0; s < 4; ++s) {
            series[s] = values[s].data();
            solutions[s] = together[s].data();
        }
        double t0 = -1.0, ts = -1.0, vo[4], vs[4];
        // The time scaling is shared by all series, while each has its own value offset and scale.
        PolynomialUtils::computeSeriesCoefficients(n, c.times.data(), 4, series, c.nrOfCoefficients, solutions, t0,
                                                   ts, vo, vs);
        for (int s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            const Fit alone(c.times, values[s], c.nrOfCoefficients);
            // Compared without tolerance: the joint fit has to do the same arithmetic in the same
            // order as the single one.
            EXPECT_EQ(together[s], alone.coefficients);
            EXPECT_EQ(t0, alone.t0);
            EXPECT_EQ(ts, alone.ts);
            EXPECT_EQ(vo[s], alone.vo);
            EXPECT_EQ(vs[s], alone.vs);
        }
    }
}

} // namespace
