/*
 * Checks the three-element vector routines: angles, sums, scaling, norms, products and their
 * rates. Fixed values cover edge cases such as zero vectors and an output that is also an input.
 * The rate routines are compared with central differences along two smooth curves, and the
 * normVerDer helper with the routine for the same job.
 */
#include "SlewVectors.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SlewVectors, SeparationAngle)
{
    // A zero vector has no direction, and the angle is then defined as 0 instead of a division by
    // zero.
    struct Case {
        const char *name;
        double a[3];
        double b[3];
        double angle;
    };
    const Case cases[] = {
        {"zero first vector", {0, 0, 0}, {1, 0, 0}, 0},
        {"zero second vector", {1, 2, 3}, {0, 0, 0}, 0},
        {"parallel", {1, 2, 3}, {2, 4, 6}, 0},
        {"opposite", {1, 2, 3}, {-0.5, -1, -1.5}, M_PI},
        {"right angle", {0, 3, 0}, {0, 0, 0.2}, M_PI / 2},
        {"sixty degrees", {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, M_PI / 3},
    };
    for (const Case &c : cases) {
        // The tolerance rules out a plain arc cosine of the normalised dot product: near 0 and pi,
        // a rounding error of 1e-16 in the cosine shifts the angle by about 1e-8.
        EXPECT_NEAR(c.angle, Slew_rvsep(c.a, c.b), 1e-15) << c.name;
    }
}

TEST(SlewVectors, ElementWiseRoutinesMayWriteOverAnInput)
{
    double a[3] = {1, 2, 3};
    const double b[3] = {0.5, -1, 4};
    Slew_AddVec(a, b, a);
    EXPECT_EQ(1.5, a[0]);
    EXPECT_EQ(1, a[1]);
    EXPECT_EQ(7, a[2]);
    Slew_CntVec(a, a, -2);
    EXPECT_EQ(-3, a[0]);
    // In place, the length has to be taken before the first element is overwritten, or the later
    // elements would be divided by a wrong length.
    Slew_Normed(a, a);
    double norm = 0;
    EXPECT_NEAR(1.0, Slew_VeNo(a, &norm), 1e-15);
    // The norm is both returned and stored through the pointer, and the two must be identical.
    EXPECT_EQ(norm, Slew_VeNo(a, &norm));
}

// Normalising does not guard against length 0: the division 0 / 0 gives a value that is not a
// number. A caller that can meet a zero vector has to test for it first.
TEST(SlewVectors, UnitVectorOfZeroIsNotFinite)
{
    const double zero[3] = {0, 0, 0}, rate[3] = {1, 0, 0};
    double unit[3], unitDot[3];
    Slew_Normed(zero, unit);
    EXPECT_FALSE(std::isfinite(unit[0]));
    normVerDer(zero, rate, unit, unitDot);
    EXPECT_FALSE(std::isfinite(unit[0]));
    EXPECT_FALSE(std::isfinite(unitDot[0]));
}

TEST(SlewVectors, RatesMatchCentralDifferences)
{
    // Two vectors moving along curves; every rate routine against a central difference.
    auto first = [](double t, double v[3]) {
        v[0] = std::cos(t);
        v[1] = 2 + t * t;
        v[2] = std::sin(3 * t);
    };
    auto second = [](double t, double v[3]) {
        v[0] = t;
        v[1] = -std::exp(t);
        v[2] = 1 / (2 + t);
    };
    const double t = 0.4, step = 1e-6;
    double a[3], b[3], aDot[3], bDot[3], aMinus[3], aPlus[3], bMinus[3], bPlus[3];
    first(t, a);
    second(t, b);
    first(t - step, aMinus);
    first(t + step, aPlus);
    second(t - step, bMinus);
    second(t + step, bPlus);
    // The input rates are differences too, with rounding errors near 1e-10, well inside the
    // tolerance of 1e-6 used below.
    for (int i = 0; i < 3; ++i) {
        aDot[i] = (aPlus[i] - aMinus[i]) / (2 * step);
        bDot[i] = (bPlus[i] - bMinus[i]) / (2 * step);
    }

    double cross[3], crossDot[3], crossMinus[3], crossPlus[3];
    Slew_VecPrD(a, aDot, b, bDot, cross, crossDot);
    Slew_VecPr(aMinus, bMinus, crossMinus);
    Slew_VecPr(aPlus, bPlus, crossPlus);
    double dotValue, dotRate;
    Slew_EScPrD(a, aDot, b, bDot, &dotValue, &dotRate);
    double norm, normDot;
    Slew_VeNoD(a, aDot, &norm, &normDot);
    double unit[3], unitDot[3], unitMinus[3], unitPlus[3], helperUnit[3], helperUnitDot[3];
    Slew_NormedD(a, aDot, unit, unitDot);
    Slew_Normed(aMinus, unitMinus);
    Slew_Normed(aPlus, unitPlus);
    normVerDer(a, aDot, helperUnit, helperUnitDot);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((crossPlus[i] - crossMinus[i]) / (2 * step), crossDot[i], 1e-6) << "cross " << i;
        EXPECT_NEAR((unitPlus[i] - unitMinus[i]) / (2 * step), unitDot[i], 1e-6) << "unit " << i;
        // Both routines get the same inputs, so they must agree to rounding and not merely to the
        // accuracy of the differences.
        EXPECT_NEAR(unitDot[i], helperUnitDot[i], 1e-15) << "normVerDer " << i;
    }
    EXPECT_NEAR((dotProduct(aPlus, bPlus) - dotProduct(aMinus, bMinus)) / (2 * step), dotRate, 1e-6);
    EXPECT_NEAR((normVector(aPlus) - normVector(aMinus)) / (2 * step), normDot, 1e-6);
    EXPECT_DOUBLE_EQ(dotProduct(a, b), dotValue);
    EXPECT_DOUBLE_EQ(normVector(a), norm);
}

} // namespace
