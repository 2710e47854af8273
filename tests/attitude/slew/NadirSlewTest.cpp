/*
 * Checks the nadir slew fit and the ground-track and co-rotating frame routines it builds on
 * against closed-form values and central differences. Orbit supplies positions, velocities and
 * accelerations in seconds; NadirSlewFit hands them, negated, to the fit, whose times are in days
 * and whose quaternion rates are per day. The fitted coefficients are then evaluated and
 * recombined with the frame, so an end attitude can be compared with the one the fit was given. A
 * fit's attitude can be evaluated only after its code is 0 and with the segment count it was built
 * with.
 */
#include "NadirSlew.h"
#include "SlewEulerAngles.h"
#include "SlewMatrices.h"
#include "SlewPolynomials.h"
#include "SlewQuaternions.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using slewtest::Quaternion;
using slewtest::UNTOUCHED;
using slewtest::Vector;
using slewtest::axisAngle;
using slewtest::degrees;
using slewtest::euler132;
using slewtest::expectSameAttitude;
using slewtest::expectVectorNear;
using slewtest::multiply;
using slewtest::rateDerivative;
using slewtest::signAgainst;

namespace {

const double RADIUS = 3397.52;
// Converts between the orbit's seconds and the fit's days: times are divided by it, rates are
// multiplied by it.
const double SECONDS_PER_DAY = 86400.0;
const double BODY_RATE[3] = {0, 0, 7.088e-5};

// A circular orbit inclined by 40 degrees: position, velocity and acceleration of the
// spacecraft relative to the body at t seconds.
struct Orbit {
    double radius = 3800.0;
    // Computed from the literal 3800, about 8.83e-4 rad/s, so assigning radius afterwards changes
    // the size of the orbit but not its angular speed. A 600 s slew covers about 0.53 rad of it.
    double meanMotion = std::sqrt(42828.0 / (3800.0 * 3800.0 * 3800.0));

    void state(double t, double r[3], double v[3], double a[3]) const
    {
        const double inclination = degrees(40);
        // p and q are perpendicular unit vectors spanning the orbit plane, which is what keeps |r|
        // equal to radius at any t. Velocity is the exact derivative of position, and acceleration
        // is -meanMotion^2 r, so the three stay consistent for the rate checks.
        const double p[3] = {1, 0, 0};
        const double q[3] = {0, std::cos(inclination), std::sin(inclination)};
        const double c = std::cos(meanMotion * t), s = std::sin(meanMotion * t);
        for (int i = 0; i < 3; ++i) {
            r[i] = radius * (c * p[i] + s * q[i]);
            v[i] = radius * meanMotion * (-s * p[i] + c * q[i]);
            a[i] = -meanMotion * meanMotion * r[i];
        }
    }

    // The body relative to the spacecraft, as the slew takes it.
    void bodyState(double t, double s[9]) const
    {
        // The nine values are laid out as position, velocity, acceleration. Negating all of them
        // swaps the observer, because the relative velocity and acceleration change sign together
        // with the position.
        state(t, s, s + 3, s + 6);
        for (int i = 0; i < 9; ++i) {
            s[i] = -s[i];
        }
    }

    void frame(double t, double m[9], double w[3]) const
    {
        double r[3], v[3], a[3];
        state(t, r, v, a);
        // A fatal assertion leaves only this function, which must return void for it to compile.
        // The calling test carries on with m and w as they are, though it is already marked as
        // failed.
        ASSERT_EQ(0, PCM_corot_frame(r, v, a, BODY_RATE, m, w, RADIUS));
    }
};

TEST(NadirSlew, GroundTrackOfAnEquatorialOrbit)
{
    // r = rho (cos nt, sin nt, 0): g = R (n - Omega) (-sin nt, cos nt, 0).
    const double rho = 4000, n = 1e-3, t = 300;
    const double r[3] = {rho * std::cos(n * t), rho * std::sin(n * t), 0};
    const double v[3] = {-rho * n * std::sin(n * t), rho * n * std::cos(n * t), 0};
    const double a[3] = {-n * n * r[0], -n * n * r[1], 0};
    double g[3], gDot[3];
    ASSERT_EQ(0, pcm_ground_track(r, v, a, BODY_RATE, g, gDot, RADIUS));
    // The sphere turns under the orbit, so only the difference of the angular rates moves the
    // ground point: 3397.52 * (1e-3 - 7.088e-5) is about 3.157. That speed is constant, so g'
    // comes from the turning of the direction at n alone.
    const double speed = RADIUS * (n - BODY_RATE[2]);
    const double expected[3] = {-speed * std::sin(n * t), speed * std::cos(n * t), 0};
    const double expectedDot[3] = {-speed * n * std::cos(n * t), -speed * n * std::sin(n * t), 0};
    expectVectorNear(expected, g, 3, 1e-12, "g");
    expectVectorNear(expectedDot, gDot, 3, 1e-12, "g'");
}

TEST(NadirSlew, GroundTrackRateIsTheDerivativeOfTheGroundTrack)
{
    const Orbit orbit;
    // Evaluates the ground track at any time, so the analytic g' at t can be compared with the
    // central difference of g at t - step and t + step.
    auto groundTrack = [&](double t, double g[3], double gDot[3]) {
        double r[3], v[3], a[3];
        orbit.state(t, r, v, a);
        ASSERT_EQ(0, pcm_ground_track(r, v, a, BODY_RATE, g, gDot, RADIUS));
    };
    const double t = 1234, step = 1e-2;
    double g[3], gDot[3], before[3], after[3], unused[3];
    groundTrack(t, g, gDot);
    groundTrack(t - step, before, unused);
    groundTrack(t + step, after, unused);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((after[i] - before[i]) / (2 * step), gDot[i], 1e-9) << i;
    }
}

// A zero position has no nadir direction and gives -1. A distance up to and including the radius
// gives -2, so the limit itself is refused. The frame routine passes on the same codes as the
// ground track.
TEST(NadirSlew, NoGroundTrackAtTheCentreOrOnTheSphere)
{
    struct Case {
        const char *name;
        double r[3];
        int code;
    };
    const Case cases[] = {
        {"at the centre", {0, 0, 0}, -1},
        {"on the sphere", {0, RADIUS, 0}, -2},
        {"inside the sphere", {100, 0, 0}, -2},
    };
    const double v[3] = {1, 0, 0}, a[3] = {0, 0, 0};
    for (const Case &c : cases) {
        // The initialiser sets just element 0 to the marker and the others to zero, which is why
        // the checks below look at index 0 only.
        double g[3] = {UNTOUCHED}, gDot[3] = {UNTOUCHED}, m[9] = {UNTOUCHED}, w[3] = {UNTOUCHED};
        EXPECT_EQ(c.code, pcm_ground_track(c.r, v, a, BODY_RATE, g, gDot, RADIUS)) << c.name;
        EXPECT_EQ(c.code, PCM_corot_frame(c.r, v, a, BODY_RATE, m, w, RADIUS)) << c.name;
        EXPECT_EQ(UNTOUCHED, g[0]) << c.name;
        EXPECT_EQ(UNTOUCHED, gDot[0]) << c.name;
        EXPECT_EQ(UNTOUCHED, m[0]) << c.name;
        EXPECT_EQ(UNTOUCHED, w[0]) << c.name;
    }
}

TEST(NadirSlew, CoRotatingFrameAndItsRate)
{
    const Orbit orbit;
    const double t = 800, step = 1e-2;
    double m[9], w[3], before[9], after[9], unused[3], r[3], v[3], a[3];
    orbit.frame(t, m, w);
    orbit.frame(t - step, before, unused);
    orbit.frame(t + step, after, unused);
    orbit.state(t, r, v, a);
    // Rows: nadir, then a unit ground-track direction normal to it, then their cross product.
    const double rho = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    // Orthonormality alone would hold for a frame pointing anywhere, so the first row is also tied
    // to the direction from the spacecraft to the body.
    const double nadir[3] = {-r[0] / rho, -r[1] / rho, -r[2] / rho};
    expectVectorNear(nadir, m, 3, 1e-15, "nadir row");
    double product[9], transpose[9];
    Slew_MATTR(m, transpose);
    Slew_matmul(m, transpose, product);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    expectVectorNear(identity, product, 9, 1e-15, "orthonormal");
    // M' = -[w x] M: compare w with the skew part of the differenced M' M^T.
    double mDot[9], p[9];
    for (int i = 0; i < 9; ++i) {
        mDot[i] = (after[i] - before[i]) / (2 * step);
    }
    Slew_matmul(mDot, transpose, p);
    // With M' M^T = -[w x] stored by rows, element 1 is +w3, element 5 is +w1 and element 6 is
    // +w2. Taking the mirrored elements 3, 7 and 2 would flip the sign of the rate.
    const double numeric[3] = {p[5], p[6], p[1]};
    expectVectorNear(numeric, w, 3, 1e-10, "frame rate");
}

// Attitude of a nadir slew at t seconds: qM(t) * QB * qE(t).
struct NadirSlewFit {
    // The switch times start at the marker, so a test that finds them between 0 and t1Days knows
    // that the fit wrote them.
    double qa[4], qb[4], coefficients[3][8], ts1 = UNTOUCHED, ts2 = UNTOUCHED;
    double t1Days;
    int code;

    NadirSlewFit(const Orbit &orbit, const Quaternion &q0, const Quaternion &q0Dot, const Quaternion &q1,
                 const Quaternion &q1Dot, double duration, int direction, int segments, int frameMode,
                 const Vector &bodyAxis = {0, -1, 0}, int defaultSwitch = 0)
        : t1Days(duration / SECONDS_PER_DAY)
    {
        // The states are sampled at 0 and duration seconds, while the fit is told the same two
        // instants as 0 and t1Days. Both pairs must describe the same moments.
        double s0[9], s1[9];
        orbit.bodyState(0, s0);
        orbit.bodyState(duration, s1);
        // The default switch times are in days like the end time: 1/864 is 100 s and 1/216 is 400
        // s, both inside the 600 s slews used here. The return code is kept rather than asserted,
        // because some tests expect a failure.
        code = pcm_nadir_slew_calc(q0.data(), q0Dot.data(), q1.data(), q1Dot.data(), direction, segments,
                                   bodyAxis.data(), 0, BODY_RATE, frameMode, defaultSwitch, s0, s1, qa, qb,
                                   coefficients[0], coefficients[1], coefficients[2], &ts1, &ts2, 0, t1Days,
                                   1.0 / 864, 1.0 / 216, RADIUS, 1e-5, 30);
    }

    // Rebuilds the attitude from its three factors: the co-rotating frame at that time, the
    // constant qb and the rotation given by the three fitted angles. The overall sign of the
    // result carries no meaning, so callers align it before comparing components.
    Quaternion attitude(const Orbit &orbit, double seconds, int segments) const
    {
        double m[9], w[3], qm[4];
        orbit.frame(seconds, m, w);
        Slew_MatrixToQ(m, qm);
        const double t = seconds / SECONDS_PER_DAY;
        double angles[3], rate, acceleration;
        for (int i = 0; i < 3; ++i) {
            if (segments == 1) {
                pcm_slew_s1eval(coefficients[i], &angles[i], &rate, &acceleration, t, 0, t1Days);
            } else {
                // The three-segment evaluation needs the switch times from the same fit as the
                // coefficients, since they decide which piece applies at t.
                pcm_slew_s3eval(coefficients[i], &angles[i], &rate, &acceleration, t, 0, t1Days, ts1, ts2);
            }
        }
        const double previous[4] = {0, 0, 0, 1};
        Quaternion qe, step, q;
        pcm_slew_e132toq(previous, qe.data(), angles[0], angles[1], angles[2]);
        Slew_QuaMul(qm, qb, step.data());
        Slew_QuaMul(step.data(), qe.data(), q.data());
        return q;
    }
};

// An attitude with body -Y tilted from nadir about the co-rotating Z axis and turned about
// the vertical, with a body rate (rad/s); the derivative is per day.
void nadirAttitude(const Orbit &orbit, double t, double turn, double tilt, const Vector &rate, Quaternion &q,
                   Quaternion &qDot)
{
    double m[9], w[3];
    orbit.frame(t, m, w);
    // Relative to the co-rotating frame: A = R3(90 deg) R1(turn) R3(tilt), whose body Y row
    // is (-cos tilt, -sin tilt, 0).
    const Quaternion relative =
        multiply(axisAngle({0, 0, 1}, tilt), multiply(axisAngle({1, 0, 0}, turn), euler132(0, degrees(90), 0)));
    double c[9], attitude[9];
    Slew_QToMatrix(relative.data(), c);
    // m takes inertial axes to the co-rotating frame and c takes those to the body, hence c on the
    // left.
    Slew_matmul(c, m, attitude);
    Slew_MatrixToQ(attitude, q.data());
    // The quaternion derivative must be per day to match the fit's times: 1e-4 rad/s becomes 8.64
    // rad per day.
    const Vector perDay{rate[0] * SECONDS_PER_DAY, rate[1] * SECONDS_PER_DAY, rate[2] * SECONDS_PER_DAY};
    qDot = rateDerivative(q, perDay);
}

TEST(NadirSlew, FittedSlewMeetsBothEndsWithTheirRates)
{
    const Orbit orbit;
    const double duration = 600;
    Quaternion q0, q0Dot, q1, q1Dot;
    nadirAttitude(orbit, 0, 0.2, 0.05, {1e-4, -3e-4, 5e-4}, q0, q0Dot);
    nadirAttitude(orbit, duration, 1.4, -0.1, {-2e-4, 6e-4, 1e-4}, q1, q1Dot);
    for (int frameMode : {0, 1}) {
        for (int segments : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "frame mode " << frameMode << " segments " << segments);
            const NadirSlewFit fit(orbit, q0, q0Dot, q1, q1Dot, duration, 0, segments, frameMode);
            ASSERT_EQ(0, fit.code);
            // Holds for one segment as well, so the fit has to return ordered switch times
            // strictly inside the slew in both cases.
            EXPECT_LT(0, fit.ts1);
            EXPECT_LE(fit.ts1, fit.ts2);
            EXPECT_LT(fit.ts2, fit.t1Days);
            const struct {
                double t;
                const Quaternion &q, &qDot;
            } ends[] = {{0, q0, q0Dot}, {duration, q1, q1Dot}};
            for (const auto &end : ends) {
                const Quaternion q = fit.attitude(orbit, end.t, segments);
                expectSameAttitude(end.q.data(), q.data(), 1e-11, "attitude");
                // Body rate from central differences of the evaluated attitude, per day. The
                // frame quaternions carry rounding of about 1e-16 / |component| in their small
                // components, so the step is not taken shorter.
                const double step = 0.1;
                // At the first end this evaluates at -0.1 s and at the last at 600.1 s. The check
                // therefore relies on the polynomials continuing past the slew; a time held at the
                // end would halve the measured rate.
                Quaternion before = fit.attitude(orbit, end.t - step, segments);
                Quaternion after = fit.attitude(orbit, end.t + step, segments);
                const double sign = signAgainst(end.q.data(), q.data());
                Quaternion qDot;
                for (int i = 0; i < 4; ++i) {
                    // q and -q are the same attitude, so both neighbours are first brought to the
                    // sign of q. Without that, a flip between them would appear as a huge rate.
                    // The factor sign then matches the result to the prescribed quaternion.
                    const double b = signAgainst(q.data(), before.data()) * before[i];
                    const double a = signAgainst(q.data(), after.data()) * after[i];
                    qDot[i] = sign * (a - b) / (2 * step / SECONDS_PER_DAY);
                }
                double expected[3], numeric[3];
                Slew_QuaRat(end.q.data(), end.qDot.data(), expected);
                Slew_QuaRat(end.q.data(), qDot.data(), numeric);
                // The tolerance is 8.64e-5 rad per day, which is 1e-9 rad/s.
                expectVectorNear(expected, numeric, 3, 1e-6 * SECONDS_PER_DAY * 1e-3, "body rate");
            }
        }
    }
}

TEST(NadirSlew, FailureCodes)
{
    const Orbit orbit;
    const double duration = 600;
    Quaternion q0, q0Dot, q1, q1Dot;
    nadirAttitude(orbit, 0, 0.2, 0.05, {0, 0, 0}, q0, q0Dot);
    nadirAttitude(orbit, duration, 1.4, -0.1, {0, 0, 0}, q1, q1Dot);
    struct Case {
        const char *name;
        int direction, segments, frameMode;
        Vector bodyAxis;
        int code;
    };
    // Starting from a valid set of arguments, each failing row alters one of them. The last row
    // takes the long way round and must succeed, which shows that direction 1 is accepted while 2
    // is not.
    const Case cases[] = {
        {"direction neither short nor long", 2, 3, 0, {0, -1, 0}, -1},
        {"unknown frame mode", 0, 3, 2, {0, -1, 0}, -1},
        {"body axis away from nadir", 0, 3, 0, {0, 1, 0}, -2},
        {"two segments", 0, 2, 0, {0, -1, 0}, -6},
        {"long way", 1, 3, 0, {0, -1, 0}, 0},
    };
    for (const Case &c : cases) {
        const NadirSlewFit fit(orbit, q0, q0Dot, q1, q1Dot, duration, c.direction, c.segments, c.frameMode,
                               c.bodyAxis);
        EXPECT_EQ(c.code, fit.code) << c.name;
    }

    // The spacecraft below the reference sphere has no co-rotating frame.
    Orbit low;
    // Below RADIUS the frame routine fails, and the fit reports that as -1, not as the -2 the
    // frame routine itself returns. From the fit, -2 stands for a body axis pointing away from
    // nadir.
    low.radius = 3000;
    const NadirSlewFit below(low, q0, q0Dot, q1, q1Dot, duration, 0, 3, 0);
    EXPECT_EQ(-1, below.code);

    // With the default flag the switch times are the defaults.
    const NadirSlewFit defaults(orbit, q0, q0Dot, q1, q1Dot, duration, 0, 3, 0, {0, -1, 0}, 1);
    EXPECT_EQ(0, defaults.code);
    // Exact equality is intended: the defaults must come back unchanged, not as the result of a
    // search that happens to end near them.
    EXPECT_EQ(1.0 / 864, defaults.ts1);
    EXPECT_EQ(1.0 / 216, defaults.ts2);
}

} // namespace
