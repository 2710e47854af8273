/*
 * Checks the solver that splits a rotation about one axis into acceleration, coast and
 * deceleration. From the end rates, end angles, duration, acceleration limit and shortest phase it
 * finds both phase lengths, the coast rate and both accelerations. Results go through solve into a
 * Timing, and expectConsistent integrates the phases again to see that they meet the request.
 * Failures are told apart by negative codes and must leave the outputs alone.
 */
#include "ThreePhaseRotation.h"
#include "SlewTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using slewtest::UNTOUCHED;

namespace {

// The fields start with a marker value, so an output that the solver skipped can be recognised.
// The initial code 1 is neither success (0) nor one of the failure codes.
struct Timing {
    double t1 = UNTOUCHED, t2 = UNTOUCHED, rate = UNTOUCHED;
    double accelerations[2] = {UNTOUCHED, UNTOUCHED};
    int code = 1;
};

struct Rotation {
    double w0, w1, alpha0, alpha1, duration, aMax, tMin;
};

// In mode 0 the solver chooses the phase lengths and the given values stay 0; in mode 1 they are
// the two phase lengths to use.
Timing solve(const Rotation &r, int mode = 0, double given1 = 0, double given2 = 0)
{
    Timing out;
    const double given[2] = {given1, given2};
    out.code = pcm_slew_3seg_poidir(given, mode, &out.t1, &out.t2, &out.rate, out.accelerations, r.w0, r.w1,
                                    r.alpha0, r.alpha1, r.duration, r.aMax, r.tMin);
    return out;
}

// The phases join up: the rates at both switches and the angle covered agree.
void expectConsistent(const Rotation &r, const Timing &out)
{
    // A fatal failure leaves only this helper; the calling test goes on with its own checks.
    ASSERT_EQ(0, out.code);
    EXPECT_NEAR(out.rate, r.w0 + out.accelerations[0] * out.t1, 1e-12);
    EXPECT_NEAR(r.w1, out.rate + out.accelerations[1] * out.t2, 1e-12);
    // The angle is the area under the rate: a trapezoid for each ramp and a rectangle for the
    // coast.
    const double covered = 0.5 * (r.w0 + out.rate) * out.t1 + out.rate * (r.duration - out.t1 - out.t2) +
                           0.5 * (out.rate + r.w1) * out.t2;
    EXPECT_NEAR(r.alpha1 - r.alpha0, covered, 1e-10);
    EXPECT_LE(out.t1 + out.t2, r.duration);
}

TEST(ThreePhaseRotation, RestToRestAtFullAcceleration)
{
    const Rotation r{0, 0, 0.5, 1.5, 300, 1e-4, 30};
    const Timing out = solve(r);
    expectConsistent(r, out);
    // The smaller root of -1e4 x^2 + 300 x - 1 = 0.
    const double rate = (300 - std::sqrt(50000.0)) / 2e4;
    EXPECT_NEAR(rate, out.rate, 1e-15);
    EXPECT_NEAR(0.0038197, out.rate, 1e-7);
    EXPECT_NEAR(38.197, out.t1, 1e-3);
    EXPECT_NEAR(out.t1, out.t2, 1e-9);
    EXPECT_DOUBLE_EQ(1e-4, out.accelerations[0]);
    EXPECT_DOUBLE_EQ(-1e-4, out.accelerations[1]);
}

TEST(ThreePhaseRotation, ShortPhasesAreLengthenedToTheMinimum)
{
    // At full acceleration the ramps would last 38.2 s, below the minimum of 40. With both fixed
    // at 40 s the angle is 260 x = 1, and the acceleration falls to about 9.6e-5, within the
    // limit.
    const Rotation both{0, 0, 0, 1, 300, 1e-4, 40};
    const Timing out = solve(both);
    expectConsistent(both, out);
    EXPECT_EQ(40, out.t1);
    EXPECT_EQ(40, out.t2);
    EXPECT_NEAR(1.0 / 260, out.rate, 1e-15);
    EXPECT_NEAR(out.rate / 40, out.accelerations[0], 1e-15);
    EXPECT_NEAR(-out.rate / 40, out.accelerations[1], 1e-15);

    // Starting near the coast rate, only the first phase is short.
    const Rotation first{0.003, 0, 0, 1, 300, 1e-4, 30};
    const Timing firstOut = solve(first);
    expectConsistent(first, firstOut);
    EXPECT_EQ(30, firstOut.t1);
    EXPECT_GE(firstOut.t2, 30);

    // Ending near the coast rate, only the last phase is short.
    const Rotation last{0, 0.003, 0, 1, 300, 1e-4, 30};
    const Timing lastOut = solve(last);
    expectConsistent(last, lastOut);
    EXPECT_EQ(30, lastOut.t2);
    EXPECT_GE(lastOut.t1, 30);
}

TEST(ThreePhaseRotation, GivenDurations)
{
    // The angle condition is linear in the coast rate x once the lengths are fixed: 340 x - 0.045
    // = 0.8, so x is about 0.0024853. The rate changes sign during the last phase.
    const Rotation r{0.001, -0.002, 0, 0.8, 400, 1e-4, 30};
    const Timing out = solve(r, 1, 50, 70);
    expectConsistent(r, out);
    EXPECT_EQ(50, out.t1);
    EXPECT_EQ(70, out.t2);
}

TEST(ThreePhaseRotation, FailuresWriteNothing)
{
    // Code -2: reaching 0.05 at 1e-4 takes 500 s of the 300. Code -3: from rest to rest the
    // largest angle is 1e-4 * 300^2 / 4 = 2.25, less than 10. Code -5 covers phases that do not
    // fit (200 + 150 > 300, 2 * 30 > 50) as well as an unknown mode.
    struct Case {
        const char *name;
        Rotation r;
        int mode;
        double given1, given2;
        int code;
    };
    const Case cases[] = {
        {"acceleration limit too low", {0, 0, 0, 1, 300, 1e-11, 30}, 0, 0, 0, -1},
        {"end rate out of reach", {0, 0.05, 0, 1, 300, 1e-4, 30}, 0, 0, 0, -2},
        {"negative given duration", {0, 0, 0, 1, 300, 1e-4, 30}, 1, -1, 50, -4},
        {"given durations longer than the rotation", {0, 0, 0, 1, 300, 1e-4, 30}, 1, 200, 150, -5},
        {"unknown mode", {0, 0, 0, 1, 300, 1e-4, 30}, 2, 0, 0, -5},
        {"two minimum phases longer than the rotation", {0, 0, 0, 1e-4, 50, 1e-4, 30}, 0, 0, 0, -5},
        {"no real coast rate", {0, 0, 0, 10, 300, 1e-4, 30}, 0, 0, 0, -3},
    };
    for (const Case &c : cases) {
        const Timing out = solve(c.r, c.mode, c.given1, c.given2);
        EXPECT_EQ(c.code, out.code) << c.name;
        EXPECT_EQ(UNTOUCHED, out.t1) << c.name;
        EXPECT_EQ(UNTOUCHED, out.rate) << c.name;
        EXPECT_EQ(UNTOUCHED, out.accelerations[1]) << c.name;
    }
}

} // namespace
