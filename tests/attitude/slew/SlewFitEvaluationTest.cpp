// Slews fitted on every path and evaluated back from their coefficients.
#include "SlewCoefficientAttitude.h"
#include "SlewFit.h"
#include "SlewVectors.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using slewtest::IDENTITY;
using slewtest::Quaternion;
using slewtest::Vector;
using slewtest::axisAngle;
using slewtest::degrees;
using slewtest::dot;
using slewtest::euler132;
using slewtest::expectSameAttitude;
using slewtest::expectVectorNear;
using slewtest::inverse;
using slewtest::multiply;
using slewtest::rateDerivative;
using slewtest::signAgainst;

namespace {

// A third of a turn that permutes the axes: it puts body Y on the X axis of the frame, body Z on
// its Y and body X on its Z. Path 3 can so keep body Y on the Sun while its angles still turn
// about frame X.
const Quaternion XY_BODY_SIDE{-0.5, -0.5, -0.5, 0.5};

// The start is not 0, the length is not 1 and the three segments last 0.4, 0.5 and 0.6, so a lost
// time shift or scale would show. The order T0 < TS1 < TS2 < T1 must be kept.
const double T0 = 0.5, T1 = 2.0, TS1 = 0.9, TS2 = 1.4;

// A fitted slew and its evaluation.
struct Slew {
    int segments;
    double qa[4], qb[4], coefficients[3][8];
    int flags[2], applied = 0, error = -1;

    // Fits at once, with direction code 2, the short way round in phi. Callers must check error
    // before they evaluate, since the evaluation works from the coefficients stored here.
    Slew(const double s[3], int path, const Quaternion &q0, const Quaternion &q0Dot, const Quaternion &q1,
         const Quaternion &q1Dot, int segmentCount)
        : segments(segmentCount)
    {
        pcm_slew_calc(s, 2, path, q0.data(), q0Dot.data(), q1.data(), q1Dot.data(), segments, qa, qb,
                      coefficients[0], coefficients[1], coefficients[2], flags, &applied, &error, T0, T1, TS1, TS2);
    }

    // q, q' and q'' at t, signed like the previous quaternion.
    void at(double t, const Quaternion &previous, Quaternion &q, Quaternion &qDot, Quaternion &qDdot) const
    {
        int evaluationError = -1;
        // The segment count and the four times must be those of the fit, because the coefficients
        // only have a meaning together with them.
        pcm_slew_t_coeftoqqd(segments, qa, qb, coefficients[0], coefficients[1], coefficients[2], previous.data(),
                             q.data(), qDot.data(), qDdot.data(), &evaluationError, t, T0, T1, TS1, TS2);
        EXPECT_EQ(0, evaluationError);
    }

    Quaternion attitude(double t, const Quaternion &previous) const
    {
        Quaternion q, qDot, qDdot;
        at(t, previous, q, qDot, qDdot);
        return q;
    }
};

// How a Sun-line path lies in its frame: X along +s or -s, and the body-side quaternion.
struct PathLayout {
    int path;
    double sunSign;
    Quaternion bodySide;
};
// Path 2 is missing because it takes its frame from the eigen axis between the two attitudes, not
// from the Sun line.
const PathLayout SUN_LINE_PATHS[] = {{0, -1, IDENTITY}, {1, 1, IDENTITY}, {3, 1, XY_BODY_SIDE}};

// Attitudes and rates of a seeded table: a random frame F, with the attitudes
// F * E(phi, theta, psi) * QB for |theta| < 60 degrees.
struct SlewCase {
    double s[3];
    Quaternion q0, q0Dot, q1, q1Dot;
};

// Each draw advances the one generator, so adding, removing or reordering draws changes the cases
// that follow.
class CaseTable {
public:
    explicit CaseTable(unsigned seed) : random(seed) {}

    SlewCase next(const PathLayout &layout)
    {
        const Quaternion frame = euler132(angle(M_PI), angle(M_PI / 2), angle(M_PI));
        SlewCase c;
        double m[9];
        Slew_QToMatrix(frame.data(), m);
        for (int i = 0; i < 3; ++i) {
            // Row 0 of the matrix is the frame's X axis in reference coordinates. The factor 3
            // makes s a vector that is not of unit length, so the fit has to normalise it.
            c.s[i] = layout.sunSign * m[i] * 3.0;
        }
        // Limiting theta to 60 degrees stays clear of the quarter turn, where the angles become
        // singular and the fit would return an error.
        c.q0 = multiply(multiply(frame, euler132(angle(M_PI), angle(degrees(60)), angle(M_PI))), layout.bodySide);
        c.q1 = multiply(multiply(frame, euler132(angle(M_PI), angle(degrees(60)), angle(M_PI))), layout.bodySide);
        c.q0Dot = rateDerivative(c.q0, {angle(0.5), angle(0.5), angle(0.5)});
        c.q1Dot = rateDerivative(c.q1, {angle(0.5), angle(0.5), angle(0.5)});
        return c;
    }

private:
    double angle(double limit) { return std::uniform_real_distribution<double>(-limit, limit)(random); }

    std::mt19937 random;
};

double norm4(const Quaternion &q)
{
    return std::sqrt(dot(q.data(), q.data()));
}

// The fitted slew meets both ends with their rates, is continuous at the switch times and
// its derivatives match central differences.
void checkSlew(const SlewCase &c, int path, int segments)
{
    const Slew slew(c.s, path, c.q0, c.q0Dot, c.q1, c.q1Dot, segments);
    // A fatal failure leaves this helper only; the loops of the calling test go on with their next
    // case.
    ASSERT_EQ(0, slew.error);
    Quaternion q, qDot, qDdot;
    const struct {
        double t;
        const Quaternion &q, &qDot;
    } ends[] = {{T0, c.q0, c.q0Dot}, {T1, c.q1, c.q1Dot}};
    for (const auto &end : ends) {
        // The sign follows QA^-1 * previous, which need not be the sign of the end itself.
        slew.at(end.t, end.q, q, qDot, qDdot);
        // The rate takes the same sign as the attitude, because the derivative of -q is -q'.
        const double sign = signAgainst(end.q.data(), q.data());
        Quaternion expected, expectedDot;
        for (int i = 0; i < 4; ++i) {
            expected[i] = sign * end.q[i];
            expectedDot[i] = sign * end.qDot[i];
        }
        expectVectorNear(expected.data(), q.data(), 4, 1e-12, "attitude at an end");
        expectVectorNear(expectedDot.data(), qDot.data(), 4, 1e-9 * norm4(end.qDot), "rate at an end");
    }
    if (segments == 3) {
        // nextafter gives the closest double on each side of the switch, so the two evaluations
        // use different segments at practically the same time, and a difference above the
        // tolerance is a jump in the fit. Both take the attitude at the switch as their previous
        // quaternion, which keeps a sign change from looking like a jump. q'' is not compared
        // here.
        for (double ts : {TS1, TS2}) {
            Quaternion before, beforeDot, after, afterDot;
            const Quaternion reference = slew.attitude(ts, c.q0);
            slew.at(std::nextafter(ts, 0.0), reference, before, beforeDot, qDdot);
            slew.at(std::nextafter(ts, 10.0), reference, after, afterDot, qDdot);
            expectVectorNear(before.data(), after.data(), 4, 1e-12, "attitude at a switch");
            expectVectorNear(beforeDot.data(), afterDot.data(), 4, 1e-12, "rate at a switch");
        }
    }
    const double step = 1e-5;
    // With three segments, one time lies inside each, at least 0.2 from a switch, so t - step and
    // t + step fall in the same segment and the difference does not straddle a change of
    // polynomial.
    for (double t : {0.7, 1.2, 1.8}) {
        const Quaternion reference = slew.attitude(t, c.q0);
        Quaternion before, beforeDot, after, afterDot;
        slew.at(t, reference, q, qDot, qDdot);
        slew.at(t - step, reference, before, beforeDot, qDdot);
        slew.at(t + step, reference, after, afterDot, qDdot);
        Quaternion centreDdot;
        // The calls at t - step and t + step have overwritten qDdot, so the centre is evaluated
        // again into its own variable.
        slew.at(t, reference, q, qDot, centreDdot);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR((after[i] - before[i]) / (2 * step), qDot[i], 1e-6) << "q' at " << t;
            EXPECT_NEAR((afterDot[i] - beforeDot[i]) / (2 * step), centreDdot[i], 1e-6) << "q'' at " << t;
        }
    }
}

TEST(SlewFitEvaluation, SunLinePathsMeetTheirEnds)
{
    // The fixed seed makes a failure repeatable. One table serves the whole test, so each trial
    // gets new attitudes and rates.
    CaseTable table(20240601);
    for (const PathLayout &layout : SUN_LINE_PATHS) {
        for (int segments : {1, 3}) {
            for (int trial = 0; trial < 8; ++trial) {
                SCOPED_TRACE(testing::Message() << "path " << layout.path << " segments " << segments << " trial "
                                                << trial);
                checkSlew(table.next(layout), layout.path, segments);
            }
        }
    }
}

TEST(SlewFitEvaluation, EigenAxisPathMeetsItsEnds)
{
    CaseTable table(77);
    for (int segments : {1, 3}) {
        for (int trial = 0; trial < 8; ++trial) {
            SCOPED_TRACE(testing::Message() << "segments " << segments << " trial " << trial);
            // The layout only shapes the attitudes drawn; the path fitted is 2, the eigen axis,
            // and the nonzero end rates need not lie along that axis.
            checkSlew(table.next(SUN_LINE_PATHS[1]), 2, segments);
        }
    }
}

TEST(SlewFitEvaluation, SunLinePathsKeepTheirBodyAxisOnTheSun)
{
    const Quaternion noRate{0, 0, 0, 0};
    const Quaternion frame = euler132(0.7, -0.3, 2.1);
    double m[9];
    Slew_QToMatrix(frame.data(), m);
    struct Case {
        int path;
        double sunSign;
        Quaternion bodySide;
        int bodyAxis;  // row of A(q) of the axis that looks along s
        double axisSign;
    };
    // On path 0 the frame's X axis points away from the Sun, so body X must equal -s; on path 1
    // body X equals s, and on path 3 body Y does.
    const Case cases[] = {{0, -1, IDENTITY, 0, -1}, {1, 1, IDENTITY, 0, 1}, {3, 1, XY_BODY_SIDE, 1, 1}};
    for (const Case &c : cases) {
        // s keeps unit length here because it is compared directly with a row of the attitude
        // matrix below.
        const double s[3] = {c.sunSign * m[0], c.sunSign * m[1], c.sunSign * m[2]};
        // Start and end differ by a turn about the Sun line only.
        const Quaternion q0 = multiply(multiply(frame, euler132(0.4, 0, 0)), c.bodySide);
        // phi runs from 0.4 to -1.9, a turn of 2.3 rad and so below pi. theta and psi are 0 at
        // both ends and the rates are 0, which leaves the Sun line fixed throughout.
        const Quaternion q1 = multiply(multiply(frame, euler132(-1.9, 0, 0)), c.bodySide);
        for (int segments : {1, 3}) {
            const Slew slew(s, c.path, q0, noRate, q1, noRate, segments);
            ASSERT_EQ(0, slew.error);
            // 0.125 is exact in binary, so the thirteenth sample falls exactly on T1 and the end
            // is covered.
            for (double t = T0; t <= T1; t += 0.125) {
                double a[9];
                Slew_QToMatrix(slew.attitude(t, q0).data(), a);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_NEAR(s[i], c.axisSign * a[3 * c.bodyAxis + i], 1e-12)
                        << "path " << c.path << " at " << t;
                }
            }
        }
    }
}

TEST(SlewFitEvaluation, EigenAxisPathTurnsAboutTheEigenAxis)
{
    const Quaternion noRate{0, 0, 0, 0};
    const Quaternion q0 = euler132(0.3, 0.5, -1.0);
    const double unused[3] = {1, 0, 0};
    // All are unit vectors, as the half turn below needs. The two along Y cover the case in which
    // the frame has to take another second vector, since Y is then parallel to the turn axis.
    const Vector axes[] = {{0, 0.6, 0.8}, {0, -1, 0}, {0, 1, 0}, {0.48, 0.6, -0.64}, {-1, 0, 0}};
    // Must stay below 180 degrees: beyond that the short way would turn in the other sense and the
    // expected half turn would be wrong.
    const double angle = degrees(130);
    for (const Vector &axis : axes) {
        // q1 = (e sin, cos) * q0: the turn about e in reference axes.
        const Quaternion q1 = multiply(axisAngle(axis, angle), q0);
        const Slew slew(unused, 2, q0, noRate, q1, noRate, 1);
        ASSERT_EQ(0, slew.error);
        // Halfway along the smooth step the turn is half done.
        const Quaternion turn = multiply(slew.attitude((T0 + T1) / 2, q0), inverse(q0));
        // At tau = 0.5 the smooth step 3 tau^2 - 2 tau^3 is 0.75 - 0.25 = 0.5, so 65 of the 130
        // degrees are done.
        const Quaternion half = axisAngle(axis, angle / 2);
        expectSameAttitude(half.data(), turn.data(), 1e-12, "half turn");
        for (double t = T0; t <= T1; t += 0.25) {
            const Quaternion along = multiply(slew.attitude(t, q0), inverse(q0));
            // A zero cross product shows that the vector part is parallel to the axis, but not how
            // far the turn has gone; the halfway check above covers the amount.
            double cross[3];
            Slew_VecPr(along.data(), axis.data(), cross);
            expectVectorNear(Vector{0, 0, 0}.data(), cross, 3, 1e-12, "vector part along the axis");
        }
    }
}

} // namespace
