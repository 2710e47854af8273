/*
 * Checks the quaternion routines against known rotations, against each other and against central
 * differences. Quaternions are stored vector part first and scalar last, and A(q) takes reference
 * vectors into body axes. Fixed cases pin down signs and conventions, while seeded random ones
 * test identities such as round trips. Since q and -q describe the same attitude, tests use
 * expectSameAttitude where the sign may differ and a plain component comparison where it matters.
 */
#include "SlewQuaternions.h"
#include "SlewMatrices.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using slewtest::Quaternion;
using slewtest::Vector;
using slewtest::axisAngle;
using slewtest::dot;
using slewtest::euler132;
using slewtest::expectSameAttitude;
using slewtest::expectVectorNear;
using slewtest::multiply;
using slewtest::rateDerivative;

namespace {

// Four normal deviates divided by their length give a direction evenly spread over the unit
// sphere, so scalar parts of both signs occur. The caller owns the generator, and successive calls
// advance it.
Quaternion randomUnitQuaternion(std::mt19937 &random)
{
    std::normal_distribution<double> normal;
    Quaternion q{normal(random), normal(random), normal(random), normal(random)};
    const double length = std::sqrt(dot(q.data(), q.data()));
    for (double &c : q) {
        c /= length;
    }
    return q;
}

TEST(SlewQuaternions, AttitudeMatrixOfAQuarterTurnAboutZ)
{
    // The quaternion holds the half angle, 45 degrees. Element 01 is then 2 z w = 2 * 0.5 = 1, the
    // positive sign of a frame rotation rather than a vector rotation.
    const double h = std::sin(M_PI / 4);
    const double q[4] = {0, 0, h, std::cos(M_PI / 4)};
    double m[9];
    Slew_QToMatrix(q, m);
    const double expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    expectVectorNear(expected, m, 9, 1e-15, "A(q)");
}

TEST(SlewQuaternions, ProductComposesAttitudeMatricesInReverseOrder)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        const Quaternion p = randomUnitQuaternion(random), q = randomUnitQuaternion(random);
        const Quaternion pq = multiply(p, q);
        double ap[9], aq[9], apq[9], product[9];
        Slew_QToMatrix(p.data(), ap);
        Slew_QToMatrix(q.data(), aq);
        Slew_QToMatrix(pq.data(), apq);
        // The right-hand factor p acts first on a vector, so A(p) stands on the right here
        // although p is on the left in the quaternion product.
        Slew_matmul(aq, ap, product);
        expectVectorNear(product, apq, 9, 1e-14, "A(p q)");
    }
}

TEST(SlewQuaternions, MatrixToQuaternionCases)
{
    // The expected signs are part of the check. For the quarter turn about Y, y = sqrt((1 + 1 - 0
    // - 0) / 4) = h, and w = (M20 - M02) / (4 y) = 2 / (4 h) = h.
    struct Case {
        const char *name;
        double m[9];
        double q[4];
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        // Half turn about X: the sign of x comes from M12 - M21 = 0, which counts as +1.
        {"half turn about X", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},
        {"half turn about Z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},
        // A quarter turn about Y: the pivot y is signed by M20 - M02.
        {"quarter turn about Y", {0, 0, -1, 0, 1, 0, 1, 0, 0}, {0, h, 0, h}},
        // |x| = |y| = |z|: x is the pivot, the other signs follow from it.
        {"equal magnitudes", {0, 1, 0, 0, 0, 1, 1, 0, 0}, {0.5, 0.5, 0.5, 0.5}},
    };
    for (const Case &c : cases) {
        double q[4];
        Slew_MatrixToQ(c.m, q);
        expectVectorNear(c.q, q, 4, 1e-15, c.name);
    }
}

TEST(SlewQuaternions, MatrixToQuaternionInvertsTheAttitudeMatrix)
{
    std::mt19937 random(11);
    for (int trial = 0; trial < 50; ++trial) {
        const Quaternion q = randomUnitQuaternion(random);
        double m[9], back[4];
        Slew_QToMatrix(q.data(), m);
        Slew_MatrixToQ(m, back);
        // The conversion returns the quaternion with a scalar part that is not negative. A random
        // q with w < 0 therefore comes back negated, which the next comparison accepts.
        EXPECT_GE(back[3], 0.0);
        expectSameAttitude(q.data(), back, 1e-14, "round trip");
    }
}

TEST(SlewQuaternions, AxisAndAngle)
{
    // Without a vector part the axis is undefined; X and angle 0 are returned, also for w = -1.
    // Otherwise the angle is 2 acos(w) and is not folded below pi: w = -h gives 2 * 3 pi / 4 = 1.5
    // pi.
    struct Case {
        const char *name;
        double q[4];
        double axis[3];
        double angle;
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {"identity", {0, 0, 0, 1}, {1, 0, 0}, 0},
        {"negated identity", {0, 0, 0, -1}, {1, 0, 0}, 0},
        {"quarter turn about Y", {0, h, 0, h}, {0, 1, 0}, M_PI / 2},
        // w < 0 with a vector part: the angle lies above pi.
        {"three quarter turn about -Z", {0, 0, -h, -h}, {0, 0, -1}, 1.5 * M_PI},
    };
    for (const Case &c : cases) {
        double axis[3], angle = -1;
        Slew_QuaAxA(c.q, axis, &angle);
        expectVectorNear(c.axis, axis, 3, 1e-15, c.name);
        EXPECT_NEAR(c.angle, angle, 1e-15) << c.name;
    }
}

TEST(SlewQuaternions, BodyRateRoundTripAndConjugation)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(-1, 1);
    for (int trial = 0; trial < 20; ++trial) {
        const Quaternion q = randomUnitQuaternion(random);
        const Vector rate{uniform(random), uniform(random), uniform(random)};
        const Quaternion qDot = rateDerivative(q, rate);
        // A unit quaternion keeps its length while turning, so its derivative is at right angles
        // to it.
        EXPECT_NEAR(0.0, dot(q.data(), qDot.data()), 1e-15);
        double back[3], again[4];
        Slew_QuaRat(q.data(), qDot.data(), back);
        expectVectorNear(rate.data(), back, 3, 1e-15, "rate");
        // Going from the recovered rate back to the derivative shows that Slew_dquat uses the same
        // factor 1/2 and the same body axes as Slew_RatQua.
        Slew_dquat(q.data(), back, again);
        expectVectorNear(qDot.data(), again, 4, 1e-15, "derivative");

        // q^-1 (v, 0) q is A(q) v: the reference vector in body axes.
        double m[9], expected[3], conjugated[3];
        Slew_QToMatrix(q.data(), m);
        Slew_MaVe(m, rate.data(), expected);
        Slew_QuaCNJ(q.data(), rate.data(), conjugated);
        expectVectorNear(expected, conjugated, 3, 1e-15, "conjugation");
    }
}

TEST(SlewQuaternions, DerivativesMatchCentralDifferences)
{
    // q(t) = q0 * exp(t rate / 2): a unit quaternion turning at a constant body rate.
    const Quaternion q0 = euler132(0.3, -0.4, 1.2);
    const Vector rate{0.2, -0.5, 0.3};
    const double rateNorm = std::sqrt(0.2 * 0.2 + 0.5 * 0.5 + 0.3 * 0.3);
    const Vector axis{rate[0] / rateNorm, rate[1] / rateNorm, rate[2] / rateNorm};
    // The growing turn is the right-hand factor, so it is applied after q0, about axes fixed in
    // the body. With the factors exchanged, rate would be a rate in reference axes and the
    // comparison with rateDerivative would fail.
    auto at = [&](double t) { return multiply(q0, axisAngle(axis, rateNorm * t)); };
    // The step balances two errors: truncation shrinks with its square, about 1e-10, while
    // rounding grows as it shrinks, about 1e-16 / 1e-5 = 1e-11. Both stay below the tolerance of
    // 1e-9.
    const double t = 0.7, step = 1e-5;
    const Quaternion q = at(t), before = at(t - step), after = at(t + step);
    const Quaternion qDot = rateDerivative(q, rate);
    Quaternion numeric;
    for (int i = 0; i < 4; ++i) {
        numeric[i] = (after[i] - before[i]) / (2 * step);
    }
    expectVectorNear(numeric.data(), qDot.data(), 4, 1e-9, "quaternion rate");

    double mDot[9], mBefore[9], mAfter[9];
    Slew_QToMatrixD(q.data(), qDot.data(), mDot);
    Slew_QToMatrix(before.data(), mBefore);
    Slew_QToMatrix(after.data(), mAfter);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR((mAfter[i] - mBefore[i]) / (2 * step), mDot[i], 1e-9) << "A' element " << i;
    }

    const double v[3] = {0.4, 1.0, -2.0};
    // Slew_QuaCNJD takes the quaternion and its derivative in one array, in elements 0 to 3 and 4
    // to 7. The vector v is constant, so the rate comes from the attitude alone.
    double packed[8], cnjDot[3], cBefore[3], cAfter[3];
    for (int i = 0; i < 4; ++i) {
        packed[i] = q[i];
        packed[4 + i] = qDot[i];
    }
    Slew_QuaCNJD(packed, v, cnjDot);
    Slew_QuaCNJ(before.data(), v, cBefore);
    Slew_QuaCNJ(after.data(), v, cAfter);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((cAfter[i] - cBefore[i]) / (2 * step), cnjDot[i], 1e-9) << "conjugation rate " << i;
    }
}

} // namespace
