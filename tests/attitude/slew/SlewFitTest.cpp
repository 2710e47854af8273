/*
 * Runs the slew fit on small cases whose frames, coefficients and codes can be worked out by hand,
 * and checks what it leaves alone when it fails. Outputs are first filled with sentinels, so a
 * test can tell a value written by the call from one never touched. The helper fits with zero end
 * rates over the time 0 to 1, where each angle of a single-segment slew follows the smooth step 3
 * tau^2 - 2 tau^3 scaled by its change. The direction codes are also tested directly on a pair of
 * angles.
 */
#include "SlewFit.h"
#include "SlewPaths.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using slewtest::IDENTITY;
using slewtest::Quaternion;
using slewtest::UNTOUCHED;
using slewtest::axisAngle;
using slewtest::degrees;
using slewtest::expectVectorNear;

namespace {

// Lies outside the codes and flags expected in these tests, which run from -3 to 5.
const int UNTOUCHED_CODE = 99;
const Quaternion NO_RATE{0, 0, 0, 0};

// Everything pcm_slew_calc writes, filled with sentinels.
struct FitOutputs {
    double qa[4], qb[4], coefficients[3][8];
    int flags[2] = {UNTOUCHED_CODE, UNTOUCHED_CODE};
    int applied = UNTOUCHED_CODE;
    int error = UNTOUCHED_CODE;

    FitOutputs()
    {
        for (int i = 0; i < 4; ++i) {
            qa[i] = qb[i] = UNTOUCHED;
        }
        for (auto &block : coefficients) {
            for (double &c : block) {
                c = UNTOUCHED;
            }
        }
    }

    // Leaves out error, the one output a failed call is expected to set. The comparison is exact,
    // so the sentinel must be a value that equals itself, which rules out a NaN.
    void expectUntouched(const char *what) const
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(UNTOUCHED, qa[i]) << what;
            EXPECT_EQ(UNTOUCHED, qb[i]) << what;
        }
        for (const auto &block : coefficients) {
            for (double c : block) {
                EXPECT_EQ(UNTOUCHED, c) << what;
            }
        }
        EXPECT_EQ(UNTOUCHED_CODE, flags[0]) << what;
        EXPECT_EQ(UNTOUCHED_CODE, flags[1]) << what;
        EXPECT_EQ(UNTOUCHED_CODE, applied) << what;
    }
};

// The default times make tau equal to t for a single segment, so expected coefficients can be
// written down without scaling. The switch times matter only for three segments.
FitOutputs fit(const double s[3], int direction, int path, const Quaternion &q0, const Quaternion &q1, int segments,
               double t0 = 0, double t1 = 1, double ts1 = 0.25, double ts2 = 0.75)
{
    FitOutputs out;
    pcm_slew_calc(s, direction, path, q0.data(), NO_RATE.data(), q1.data(), NO_RATE.data(), segments, out.qa, out.qb,
                  out.coefficients[0], out.coefficients[1], out.coefficients[2], out.flags, &out.applied, &out.error,
                  t0, t1, ts1, ts2);
    return out;
}

TEST(SlewFit, FramesAndBodySideQuaternionsOfEachPath)
{
    const double alongX[3] = {1, 0, 0}, alongY[3] = {0, 1, 0};
    // Path 2 turns a quarter about -Y, so the frame takes Z as its second vector.
    const Quaternion quarterAboutMinusY = axisAngle({0, -1, 0}, M_PI / 2);
    struct Case {
        const char *name;
        int path;
        const double *s;
        Quaternion q1;
        Quaternion qa, qb;
    };
    // The start attitude is the identity, so a slew that begins with zero angles needs qb to be
    // the inverse of qa, as in the last two cases. The signs of the quaternions are compared too,
    // not just the attitudes.
    const Case cases[] = {
        {"Sun line -X: a half turn about Y", 0, alongX, IDENTITY, {0, 1, 0, 0}, IDENTITY},
        {"Sun line +X: the reference frame", 1, alongX, IDENTITY, IDENTITY, IDENTITY},
        {"Sun line +Y: frame rows Y, Z, X", 3, alongY, IDENTITY, {0.5, 0.5, 0.5, 0.5}, {-0.5, -0.5, -0.5, 0.5}},
        {"eigen axis -Y: frame rows -Y, Z, -X", 2, alongX, quarterAboutMinusY, {0.5, -0.5, -0.5, 0.5},
         {-0.5, 0.5, 0.5, 0.5}},
    };
    for (const Case &c : cases) {
        const FitOutputs out = fit(c.s, 2, c.path, IDENTITY, c.q1, 1);
        ASSERT_EQ(0, out.error) << c.name;
        expectVectorNear(c.qa.data(), out.qa, 4, 1e-15, c.name);
        expectVectorNear(c.qb.data(), out.qb, 4, 1e-15, c.name);
    }
    // The eigen-axis slew turns phi by a quarter along the smooth step; theta and psi stay 0.
    const FitOutputs eigen = fit(alongX, 2, 2, IDENTITY, quarterAboutMinusY, 1);
    // A change of pi / 2 along 3 tau^2 - 2 tau^3 gives 3 pi / 2 for tau^2 and -pi for tau^3, which
    // add up to pi / 2 at tau = 1. The last four entries stay 0 with one segment.
    const double phi[8] = {0, 0, 3 * M_PI / 2, -M_PI, 0, 0, 0, 0}, zero[8] = {};
    expectVectorNear(phi, eigen.coefficients[0], 8, 1e-14, "phi");
    expectVectorNear(zero, eigen.coefficients[1], 8, 1e-15, "theta");
    expectVectorNear(zero, eigen.coefficients[2], 8, 1e-15, "psi");
}

TEST(SlewFit, SunDirectionWithoutAFrameWritesNothing)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        int path;
        double s[3];
    };
    // With the identity start attitude body Y is (0, 1, 0) and body Z (0, 0, 1).
    const Case cases[] = {
        {"zero", 1, {0, 0, 0}},
        {"not a number", 0, {1, nan, 0}},
        {"infinite", 3, {inf, 0, 0}},
        {"along body Y, path 0", 0, {0, -2, 0}},
        {"along body Y, path 1", 1, {0, 1e-12, 0}},
        {"nearly along body Y", 1, {1e-10, 1, 0}},
        {"along body Z, path 3", 3, {0, 0, 5}},
    };
    for (const Case &c : cases) {
        // The end attitude is valid and differs from the start, so the failure can only come from
        // s.
        const FitOutputs out = fit(c.s, 2, c.path, IDENTITY, axisAngle({1, 0, 0}, 0.3), 1);
        EXPECT_EQ(1, out.error) << c.name;
        out.expectUntouched(c.name);
    }
    // Body Y along s is fine for path 3, which uses body Z.
    const double alongY[3] = {0, 1, 0};
    EXPECT_EQ(0, fit(alongY, 2, 3, IDENTITY, IDENTITY, 1).error);
}

TEST(SlewFit, PathCodeOutsideTheFourWritesNothing)
{
    const double s[3] = {1, 0, 0};
    // The values next to the valid range 0 to 3 on either side.
    for (int path : {-1, 4}) {
        const FitOutputs out = fit(s, 2, path, IDENTITY, IDENTITY, 1);
        EXPECT_EQ(5, out.error) << path;
        out.expectUntouched("unknown path");
    }
}

TEST(SlewFit, SingularEulerConversionFailsThePath)
{
    const double h = std::sqrt(0.5);
    const double s[3] = {1, 0, 0};
    // The end attitude turns body Y onto the Sun line: theta = 90 degrees.
    const Quaternion bodyYOnSun{0, 0, -h, h};
    const FitOutputs out = fit(s, 2, 1, IDENTITY, bodyYOnSun, 1);
    EXPECT_EQ(5, out.error);
    // Code 5 is also the code of an unknown path, but here only the coefficients are required to
    // be untouched; nothing is claimed about qa and qb.
    for (const auto &block : out.coefficients) {
        EXPECT_EQ(UNTOUCHED, block[0]);
    }
}

TEST(SlewFit, SegmentCountsAndFailedFits)
{
    const double s[3] = {1, 0, 0};
    const Quaternion q1 = axisAngle({1, 0, 0}, 0.5);
    const FitOutputs two = fit(s, 2, 1, IDENTITY, q1, 2);
    // An unsupported segment count is found after the path has been set up: the coefficients are
    // cleared to exactly 0, yet qa already holds the frame. Callers must go by the error code, as
    // zero coefficients look like a valid slew at rest.
    EXPECT_EQ(2, two.error);
    for (const auto &block : two.coefficients) {
        for (double c : block) {
            EXPECT_EQ(0.0, c);
        }
    }
    expectVectorNear(IDENTITY.data(), two.qa, 4, 0, "frame set by the path");

    // Three segments with the first switch at the start: the system is singular.
    const FitOutputs singular = fit(s, 2, 1, IDENTITY, q1, 3, 0, 1, 0, 0);
    EXPECT_EQ(4, singular.error);

    const FitOutputs three = fit(s, 2, 1, IDENTITY, q1, 3);
    EXPECT_EQ(0, three.error);
    // The rate ramps up over 0.25, holds over 0.5 and ramps down over 0.25, which covers 0.125 +
    // 0.5 + 0.125 = 0.75 times the held rate. A turn of 0.5 therefore needs a held rate of 0.5 * 4
    // / 3 = 0.667, the entry checked here.
    EXPECT_NEAR(0.5 * 4 / 3, three.coefficients[0][4], 1e-14);
}

TEST(SlewFit, DirectionCodes)
{
    const double turn = 2 * M_PI;
    struct Case {
        const char *name;
        int direction;
        double start, end;
        double expectedEnd;
        int applied;
    };
    // Codes 2 and 3 choose the short and the long way, whatever their sign on input; the sign of
    // the applied code tells which way phi then moves. From 170 to -170 degrees the raw change is
    // -340, so a turn is added and the end becomes 190, a rise of 20 with code 2. Codes 1 and -1
    // force a rise or a fall, leave equal angles alone in the negative case, and do not write the
    // applied code.
    const Case cases[] = {
        {"short way across the half turn", 2, degrees(170), degrees(-170), degrees(190), 2},
        {"short way already", -2, 0.1, -0.5, -0.5, -2},
        {"short way downwards", 2, degrees(-170), degrees(170), degrees(-190), -2},
        {"long way on equal angles", 3, 0.4, 0.4, 0.4 - turn, -3},
        {"long way upwards", -3, 0.5, 0.1, 0.1 + turn, 3},
        {"long way already", 3, degrees(-100), degrees(100), degrees(100), 3},
        {"positive code adds a turn", 1, 0.5, 0.2, 0.2 + turn, UNTOUCHED_CODE},
        {"positive code already rising", 1, 0.2, 0.5, 0.5, UNTOUCHED_CODE},
        {"negative code takes a turn off", -1, 0.2, 0.5, 0.5 - turn, UNTOUCHED_CODE},
        {"negative code on equal angles", -1, 0.2, 0.2, 0.2, UNTOUCHED_CODE},
        {"unknown code", 0, 0.2, 3.0, 3.0, UNTOUCHED_CODE},
    };
    for (const Case &c : cases) {
        // The call changes the end angle in place, so it works on a copy.
        double end = c.end;
        int applied = UNTOUCHED_CODE;
        pcm_slew_apply_direction(c.direction, c.start, &end, &applied);
        EXPECT_NEAR(c.expectedEnd, end, 1e-15) << c.name;
        EXPECT_EQ(c.applied, applied) << c.name;
    }
}

TEST(SlewFit, DirectionCodeThreeWithEqualEndsMakesAFullNegativeTurn)
{
    const double s[3] = {1, 0, 0};
    const Quaternion q = axisAngle({0, 0, 1}, 0.2);
    const FitOutputs out = fit(s, 3, 1, q, q, 1);
    ASSERT_EQ(0, out.error);
    // With equal ends the long way could go either way round; the rule is the negative one.
    EXPECT_EQ(-3, out.applied);
    // phi from 0 to -2 pi along 3 tau^2 - 2 tau^3; theta and psi stay.
    const double phi[4] = {0, 0, -6 * M_PI, 4 * M_PI};
    expectVectorNear(phi, out.coefficients[0], 4, 1e-13, "phi");
    // The turn of 0.2 about Z appears as theta, which must stay constant while phi makes its full
    // turn.
    EXPECT_NEAR(0.2, out.coefficients[1][0], 1e-15);
    EXPECT_NEAR(0.0, out.coefficients[1][2], 1e-15);

    // The same ends with the short way give no motion at all, and the applied code is then
    // positive. Entry 0 is skipped in the loop because it holds the start angle, not a change.
    const FitOutputs same = fit(s, 2, 1, q, q, 1);
    EXPECT_EQ(2, same.applied);
    for (int i = 1; i < 8; ++i) {
        EXPECT_NEAR(0.0, same.coefficients[0][i], 1e-15) << i;
    }
}

TEST(SlewFit, FlagsMarkPsiBeyondAQuarterTurn)
{
    const double s[3] = {1, 0, 0};
    struct Case {
        double startPsi, endPsi;
        int flags[2];
    };
    // Each flag looks at its own end and at the size of psi only: -95 degrees sets the second flag
    // just as 120 sets the first, while 80 sets none.
    const Case cases[] = {
        {degrees(120), degrees(30), {1, 0}},
        {degrees(-30), degrees(-95), {0, 1}},
        {degrees(170), degrees(-170), {1, 1}},
        {0, degrees(80), {0, 0}},
    };
    for (const Case &c : cases) {
        // Turns about Y keep body Y on frame Y: the frame is the reference frame.
        const FitOutputs out =
            fit(s, 2, 1, axisAngle({0, 1, 0}, c.startPsi), axisAngle({0, 1, 0}, c.endPsi), 1);
        ASSERT_EQ(0, out.error);
        EXPECT_EQ(c.flags[0], out.flags[0]) << c.startPsi;
        EXPECT_EQ(c.flags[1], out.flags[1]) << c.endPsi;
        // The start psi is stored as it is, also beyond a quarter turn; the flag reports it and
        // does not fold it back.
        EXPECT_NEAR(c.startPsi, out.coefficients[2][0], 1e-14);
    }
    // The eigen-axis path has no flags.
    const FitOutputs eigen = fit(s, 2, 2, axisAngle({0, 1, 0}, degrees(120)), IDENTITY, 1);
    EXPECT_EQ(0, eigen.flags[0]);
    EXPECT_EQ(0, eigen.flags[1]);
}

TEST(SlewFit, NonFiniteAttitudesGiveCodesOrNonFiniteCoefficients)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double s[3] = {1, 0, 0};
    const Quaternion broken{nan, 0, 0, 1};
    // A NaN at the start can reach the choice of the frame, one at the end only what depends on
    // the end attitude, so both are tried on each path and segment count. Either outcome is
    // accepted as long as the caller can notice it: an error code, or at least one coefficient
    // that is not finite. Success with 24 finite coefficients would hide the bad input.
    for (int path = 0; path < 4; ++path) {
        for (int segments : {1, 3}) {
            const FitOutputs start = fit(s, 2, path, broken, IDENTITY, segments);
            const FitOutputs end = fit(s, 2, path, IDENTITY, broken, segments);
            for (const FitOutputs *out : {&start, &end}) {
                if (out->error == 0) {
                    bool anyNonFinite = false;
                    for (const auto &block : out->coefficients) {
                        for (double c : block) {
                            anyNonFinite = anyNonFinite || !std::isfinite(c);
                        }
                    }
                    EXPECT_TRUE(anyNonFinite) << "path " << path << " segments " << segments;
                }
            }
        }
    }
}

} // namespace
