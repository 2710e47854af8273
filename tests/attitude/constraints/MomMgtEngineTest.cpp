/*
 * Checks the momentum engine against closed-form values, with small turns about +Z as the attitude
 * input. A test fills a WheelSetup, pushes it into an engine, feeds samples with feedTurns and
 * reads the state back through a Snapshot. The order matters because the engine works on
 * differences between samples: the first gives no rate, the second gives a rate, and the third
 * gives an acceleration and the first momentum step. The calc functions are also called directly,
 * without an engine object.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "MathUtils.h"
#include "MomMgtEngine.h"

namespace {

// Three different moments make a mix-up of axes visible. Turns about z involve only the last one,
// which is the factor 3.0 in the expected momenta.
const double DIAGONAL_INERTIA[3][3] = {{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 3.0}};
// Serves as the expected zero vector and also as the position fed to the engine. A zero distance
// gives no gravity gradient torque, so the momenta below come from the motion alone.
const double ORIGIN[3] = {0.0, 0.0, 0.0};
const double NO_TORQUES[4] = {0.0, 0.0, 0.0, 0.0};

// Wheel rows: the three body axes and a skewed fourth wheel.
const double WHEEL_ROWS[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.577, 0.577, 0.577}};

// Holds the per-wheel arrays for one engine configuration. Tests change single entries and then
// call configure; a change made later needs another configure call to take part.
struct WheelSetup {
    double enabled[4] = {1.0, 1.0, 1.0, 0.0};
    // A wheel takes part only if it is enabled and its minimum and maximum differ, so the defaults
    // give each wheel a usable range.
    double momentumMin[4] = {-10.0, -10.0, -10.0, -10.0};
    double momentumMax[4] = {10.0, 10.0, 10.0, 10.0};
    double torqueMin[4] = {-0.2, -0.2, -0.2, -0.2};
    double torqueMax[4] = {0.2, 0.2, 0.2, 0.2};
    double rows[4][3];

    WheelSetup()
    {
        for (int i = 0; i < 4; i++) {
            orvo::MathUtils::copyVect(WHEEL_ROWS[i], rows[i]);
        }
    }

    void configure(MomMgtEngine& engine, const double inertia[3][3] = DIAGONAL_INERTIA) const
    {
        // The 12.0 is the assembly maximum that the last test reads back with
        // getMaxAssemblyMomentum.
        engine.initFullConfiguration(momentumMin, momentumMax, 12.0, torqueMin, torqueMax, enabled, rows, inertia,
                                     false);
    }
};

// The scalar-first quaternion of a turn about +Z by the angle in radians.
void turnAboutZ(double angle, double q[4])
{
    // Half angles are what make the expected rates take the form 2 sin(angle / 2) / dt. A turn of
    // 0.01 rad gives (cos 0.005, 0, 0, sin 0.005).
    q[0] = std::cos(angle / 2.0);
    q[1] = 0.0;
    q[2] = 0.0;
    q[3] = std::sin(angle / 2.0);
}

void expectVector(const double* expected, const double* actual, int n, double tolerance)
{
    // EXPECT rather than ASSERT lets the remaining components be reported after a mismatch. A
    // tolerance of 0.0 demands equal values. Both arrays must hold at least n entries.
    for (int i = 0; i < n; i++) {
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
    }
}

// Reads the engine state once, at construction, so a snapshot taken before a step can be compared
// with one taken after it.
struct Snapshot {
    double rate[3];
    double acc[3];
    double momentum[3];
    // Four entries even when the engine has three wheels; the unused fourth is then expected to be
    // 0.
    double wheels[4];
    double torques[4];

    explicit Snapshot(const MomMgtEngine& engine)
    {
        engine.getBodyRatesValue(rate);
        engine.getBodyAccValue(acc);
        engine.getAssemblyMomentum(momentum);
        engine.getWheelAccMom(wheels);
        engine.getWheelTorque(torques);
    }
};

// Feeds turns about +Z by the angles (radians) at the times.
void feedTurns(MomMgtEngine& engine, const std::vector<double>& times, const std::vector<double>& angles)
{
    // The loop runs over the times, so angles must have at least as many entries.
    for (size_t i = 0; i < times.size(); i++) {
        double q[4];
        turnAboutZ(angles[i], q);
        engine.update(times[i], ORIGIN, q);
    }
}

} // namespace

// The rate comes from the relative turn as 2 sin(theta / 2) / dt, not theta / dt: 0.3 rad over 4 s
// gives about 0.07472 and not 0.075. Starting at 0.2 rad shows that the common offset drops out.
TEST(MomMgtEngineTest, BodyRateOfATurnAboutZ)
{
    const double theta = 0.3;
    const double dt = 4.0;
    double qa[4];
    double qb[4];
    double rate[3];
    turnAboutZ(0.2, qa);
    turnAboutZ(0.2 + theta, qb);
    MomMgtEngine::calcBodyRate(dt, qa, qb, rate);
    const double expected[3] = {0.0, 0.0, 2.0 * std::sin(theta / 2.0) / dt};
    expectVector(expected, rate, 3, 1e-15);

    // An interval this small counts as zero. The result is then exactly zero instead of a huge
    // quotient.
    MomMgtEngine::calcBodyRate(1e-16, qa, qb, rate);
    expectVector(ORIGIN, rate, 3, 0.0);
}

// With u the unit position, the z torque is 3 mu / d^3 * ux * uy * (Iy - Ix). At 45 degrees
// between x and y, ux * uy is 0.5 and the moments differ by 1, which leaves 1.5 mu / d^3, here
// about 9.19e-7.
TEST(MomMgtEngineTest, GravityGradientTorque)
{
    const double mu = 4.9e12;
    const double d = 2.0e6;
    const double identity[4] = {1.0, 0.0, 0.0, 0.0};
    const double position[3] = {d / std::sqrt(2.0), d / std::sqrt(2.0), 0.0};
    double torque[3];
    MomMgtEngine::calcGravityGradientTorque(mu, DIAGONAL_INERTIA, identity, position, torque);
    const double expected[3] = {0.0, 0.0, 1.5 * mu / (d * d * d)};
    expectVector(expected, torque, 3, 1e-18);

    // The sign of the position does not matter; a zero distance gives no torque.
    const double opposite[3] = {-position[0], -position[1], 0.0};
    // The direction enters the product twice, so its sign cancels.
    MomMgtEngine::calcGravityGradientTorque(mu, DIAGONAL_INERTIA, identity, opposite, torque);
    expectVector(expected, torque, 3, 1e-18);
    MomMgtEngine::calcGravityGradientTorque(mu, DIAGONAL_INERTIA, identity, ORIGIN, torque);
    expectVector(ORIGIN, torque, 3, 0.0);
}

// All four quaternion parts differ, so a swapped or wrongly signed one would show. Their squares
// 0.01, 0.16, 0.09 and 0.74 add up to 1, as a rotation needs.
TEST(MomMgtEngineTest, BodyFrameRotationIsThatOfTheTimelineQuaternion)
{
    // The engine takes the timeline quaternion (x, y, z, s) as (s, -x, -y, -z); the matrix of
    // the timeline quaternion has the spacecraft axes as columns.
    const double timeline[4] = {0.1, -0.4, 0.3, 0.86023252670426};
    const double engineQ[4] = {timeline[3], -timeline[0], -timeline[1], -timeline[2]};
    const double inertial[3] = {3.0, -1.0, 2.0};
    double matrix[3][3];
    double expected[3];
    double body[3];
    orvo::MathUtils::qToMatrix(timeline, matrix);
    // With the axes as columns, multiplying by the transpose projects the vector on each axis and
    // so gives its body components.
    orvo::MathUtils::multiplyMTV(matrix, inertial, expected);
    MomMgtEngine::rotationToBodyFrame(engineQ, inertial, body);
    expectVector(expected, body, 3, 1e-12);
}

TEST(MomMgtEngineTest, SampleRuleAndEulerStepWithThreeWheels)
{
    MomMgtEngine engine;
    WheelSetup().configure(engine);
    ASSERT_EQ(3, engine.getNumOfRW());

    // There is no earlier attitude to compare with, so rate and momentum stay zero.
    feedTurns(engine, {10.0}, {0.0});
    Snapshot first(engine);
    expectVector(ORIGIN, first.rate, 3, 0.0);
    expectVector(ORIGIN, first.momentum, 3, 0.0);

    // Two attitudes give one rate, but an acceleration needs two rates. Momentum is not integrated
    // until there is one.
    feedTurns(engine, {20.0}, {0.01});
    Snapshot second(engine);
    const double rate2 = 2.0 * std::sin(0.005) / 10.0;
    EXPECT_NEAR(rate2, second.rate[2], 1e-15);
    expectVector(ORIGIN, second.acc, 3, 0.0);
    expectVector(ORIGIN, second.momentum, 3, 0.0);

    // The step grows from 0.01 to 0.02 rad, so the rate goes from about 0.001 to 0.002 and the
    // acceleration is about 1e-4. The momentum is then about -10 * 3 * 1e-4 = -0.003.
    feedTurns(engine, {30.0}, {0.03});
    Snapshot third(engine);
    const double rate3 = 2.0 * std::sin(0.01) / 10.0;
    const double acc3 = (rate3 - rate2) / 10.0;
    EXPECT_NEAR(acc3, third.acc[2], 1e-15);
    // h = dt (T - I a - w x I w - w x h_prev) with T = 0, w along z and h_prev = 0.
    const double momentum[3] = {0.0, 0.0, -10.0 * 3.0 * acc3};
    expectVector(momentum, third.momentum, 3, 1e-15);
    // The body axes as wheels: wheel momenta are the components, the fourth is 0.
    const double wheels[4] = {0.0, 0.0, momentum[2], 0.0};
    expectVector(wheels, third.wheels, 4, 1e-15);
    // A wheel's torque is the change of its momentum since the last sample over dt, here from 0 to
    // about -0.003 in 10 s.
    const double torques[4] = {0.0, 0.0, momentum[2] / 10.0, 0.0};
    expectVector(torques, third.torques, 4, 1e-15);
}

// Four wheels have no unique split of a three-component momentum. The engine assigns the norm to
// each of them, whatever their axes.
TEST(MomMgtEngineTest, FourWheelsAllCarryTheAssemblyMomentumNorm)
{
    MomMgtEngine engine;
    WheelSetup setup;
    setup.enabled[3] = 1.0;
    setup.configure(engine);
    ASSERT_EQ(4, engine.getNumOfRW());
    feedTurns(engine, {10.0, 20.0, 30.0, 40.0}, {0.0, 0.01, 0.03, 0.07});
    Snapshot state(engine);
    const double norm = orvo::MathUtils::normVector(state.momentum);
    // Without this guard a zero momentum would match four zero wheel values and prove nothing.
    ASSERT_GT(norm, 0.0);
    const double wheels[4] = {norm, norm, norm, norm};
    expectVector(wheels, state.wheels, 4, 1e-15);

    feedTurns(engine, {50.0}, {0.12});
    Snapshot next(engine);
    const double later = orvo::MathUtils::normVector(next.momentum);
    // The wheel momenta are norms, so each torque is the change of the norm over the 10 s step.
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR((later - norm) / 10.0, next.torques[i], 1e-15);
    }
}

TEST(MomMgtEngineTest, SamplesAtOneTimeGiveZerosWithTheirFlagsSet)
{
    MomMgtEngine engine;
    WheelSetup().configure(engine);
    // The second sample has dt 0: its rate is zero but counts, so the third sample already
    // has an acceleration and integrates momentum.
    feedTurns(engine, {10.0, 10.0}, {0.0, 0.02});
    Snapshot second(engine);
    expectVector(ORIGIN, second.rate, 3, 0.0);
    // The turn of 0.02 rad in 10 s gives a rate of about 0.002. The previous rate counts as 0, so
    // the acceleration is about 2e-4 and the momentum about -0.006.
    feedTurns(engine, {20.0}, {0.04});
    Snapshot third(engine);
    const double rate = 2.0 * std::sin(0.01) / 10.0;
    EXPECT_NEAR(rate / 10.0, third.acc[2], 1e-15);
    EXPECT_NEAR(-10.0 * 3.0 * rate / 10.0, third.momentum[2], 1e-15);
}

// A quaternion and its negative stand for the same attitude. The rate must come from the 0.02 rad
// between 0.5 and 0.52, not from a nearly full turn.
TEST(MomMgtEngineTest, QuaternionSignFlipIsNoTurn)
{
    MomMgtEngine engine;
    WheelSetup().configure(engine);
    double q[4];
    turnAboutZ(0.5, q);
    engine.update(10.0, ORIGIN, q);
    double flipped[4];
    turnAboutZ(0.52, flipped);
    for (double& component : flipped) {
        component = -component;
    }
    engine.update(20.0, ORIGIN, flipped);
    Snapshot state(engine);
    const double expected[3] = {0.0, 0.0, 2.0 * std::sin(0.01) / 10.0};
    expectVector(expected, state.rate, 3, 1e-15);
}

TEST(MomMgtEngineTest, ConfigurationSelectsWheelsAndTorqueRanges)
{
    MomMgtEngine engine;
    WheelSetup setup;
    setup.enabled[1] = 0.0;
    setup.enabled[3] = 2.0;
    // Wheel 3 has no torque range (min equal to max); wheel 4 has no momentum range but is
    // enabled: it is left out whatever its enable value.
    setup.torqueMin[2] = 0.5;
    setup.torqueMax[2] = 0.5;
    setup.configure(engine);
    EXPECT_TRUE(engine.getContraintsDefined());
    // Wheels 1, 3 and 4 take part; the enable value 2.0 selects wheel 4 just as 1.0 selects the
    // others.
    ASSERT_EQ(3, engine.getNumOfRW());
    // The argument is the zero-based place in the engine's list and the answer is the wheel number
    // from 1.
    EXPECT_EQ(1, engine.getRwWheelNumber(0));
    EXPECT_EQ(3, engine.getRwWheelNumber(1));
    EXPECT_EQ(4, engine.getRwWheelNumber(2));
    // Here the index is the wheel's own, counted from zero, not its place in the list: 2 is wheel
    // 3 and 3 is wheel 4.
    EXPECT_FALSE(engine.isRWTorqueEnabled(2));
    // A torque range without width is reported as 0 to 0, not as the 0.5 that was set.
    EXPECT_EQ(0.0, engine.getMinRwTorque(2));
    EXPECT_EQ(0.0, engine.getMaxRwTorque(2));
    EXPECT_TRUE(engine.isRWTorqueEnabled(3));
    EXPECT_TRUE(engine.getTorqueContraintsDefined());

    // Wheel 1 is still enabled but loses its momentum range, and the others are off, so no wheel
    // is left.
    setup.momentumMax[0] = setup.momentumMin[0];
    setup.enabled[2] = 0.0;
    setup.enabled[3] = 0.0;
    setup.configure(engine);
    EXPECT_FALSE(engine.getContraintsDefined());
    EXPECT_EQ(0, engine.getNumOfRW());
}

TEST(MomMgtEngineTest, ThreeWheelSplitInvertsTheAxisMatrix)
{
    std::vector<MomMgtEngine::rwConf_s> wheels = {{{1.0, 0.0, 0.0}, 1}, {{0.6, 0.8, 0.0}, 2}, {{0.0, 0.6, 0.8}, 3}};
    const double expected[4] = {2.0, -1.0, 3.0, 0.0};
    double momentum[3];
    MomMgtEngine::calcAssemblyMomentum(wheels, expected, momentum);
    // Each wheel adds its momentum times its axis: x is 2 - 0.6 = 1.4, y is -0.8 + 1.8 = 1.0 and z
    // is 3 * 0.8 = 2.4.
    const double sum[3] = {2.0 - 0.6, -0.8 + 1.8, 2.4};
    expectVector(sum, momentum, 3, 1e-15);
    // Starting from 9.0 shows that the fourth entry is written as 0 and not just left alone.
    double split[4] = {9.0, 9.0, 9.0, 9.0};
    // Solved by hand from z upwards: 2.4 / 0.8 = 3, then (1.0 - 1.8) / 0.8 = -1, then 1.4 + 0.6 =
    // 2.
    MomMgtEngine::calcWheelsAccMomentum(wheels, momentum, split);
    expectVector(expected, split, 4, 1e-14);

    // Two wheels: neither direction is defined and nothing changes.
    wheels.pop_back();
    double unchanged[3] = {7.0, 7.0, 7.0};
    MomMgtEngine::calcAssemblyMomentum(wheels, expected, unchanged);
    EXPECT_EQ(7.0, unchanged[0]);
}

TEST(MomMgtEngineTest, DependentWheelAxesAreFound)
{
    MomMgtEngine engine;
    WheelSetup setup;
    setup.configure(engine);
    EXPECT_FALSE(engine.hasDependentWheelAxes());
    // This axis is 0.6 times the first plus 0.8 times the second. The three axes then lie in one
    // plane and their matrix has no inverse.
    const double dependent[3] = {0.6, 0.8, 0.0};
    orvo::MathUtils::copyVect(dependent, setup.rows[2]);
    setup.configure(engine);
    EXPECT_TRUE(engine.hasDependentWheelAxes());
    // With four wheels the split uses the norm and needs no inverse; the same three rows are no
    // longer reported.
    setup.enabled[3] = 1.0;
    setup.configure(engine);
    EXPECT_FALSE(engine.hasDependentWheelAxes());
}

TEST(MomMgtEngineTest, ResetValuesReplaceTheSetEntriesAndRestartTheSamples)
{
    MomMgtEngine engine;
    WheelSetup().configure(engine);
    feedTurns(engine, {10.0, 20.0, 30.0}, {0.0, 0.01, 0.03});
    Snapshot before(engine);

    const bool none[4] = {false, false, false, false};
    const double values[4] = {4.0, 5.0, 6.0, 7.0};
    // With no flag set the call leaves momenta and torques exactly as they were.
    engine.setResetValues(none, values, true);
    Snapshot untouched(engine);
    expectVector(before.momentum, untouched.momentum, 3, 0.0);
    expectVector(before.torques, untouched.torques, 4, 0.0);

    const bool xAndFourth[4] = {true, false, false, true};
    // The last argument true means that the values are assembly components. There are only three
    // of these, so the fourth flag has no effect.
    engine.setResetValues(xAndFourth, values, true);
    Snapshot reset(engine);
    const double momentum[3] = {4.0, before.momentum[1], before.momentum[2]};
    expectVector(momentum, reset.momentum, 3, 0.0);
    const double wheels[4] = {4.0, before.momentum[1], before.momentum[2], 0.0};
    expectVector(wheels, reset.wheels, 4, 1e-15);
    // Torques are cleared, so the jump to the reset values does not appear as a wheel torque.
    expectVector(NO_TORQUES, reset.torques, 4, 0.0);

    // The next sample has no earlier attitude: no rate, and the momentum stays.
    feedTurns(engine, {40.0}, {0.07});
    Snapshot after(engine);
    expectVector(ORIGIN, after.rate, 3, 0.0);
    expectVector(momentum, after.momentum, 3, 0.0);

    // Wheel momenta given: the assembly momentum follows from them.
    const bool firstTwo[4] = {true, true, false, false};
    // Wheels 1 and 2 are set to 4 and 5 while wheel 3 keeps its momentum. Along the body axes
    // these are the assembly components directly.
    engine.setResetValues(firstTwo, values, false);
    Snapshot wheelReset(engine);
    const double assembly[3] = {4.0, 5.0, before.momentum[2]};
    expectVector(assembly, wheelReset.momentum, 3, 1e-15);
}

TEST(MomMgtEngineTest, ResetsClearTheStateButNotTheConfiguration)
{
    MomMgtEngine engine;
    WheelSetup().configure(engine);
    feedTurns(engine, {10.0, 20.0, 30.0}, {0.0, 0.01, 0.03});
    // Clears only the accumulated momentum; the rate of the last sample survives.
    engine.resetAccMomentum();
    Snapshot accReset(engine);
    EXPECT_NE(0.0, accReset.rate[2]);
    expectVector(ORIGIN, accReset.momentum, 3, 0.0);

    // Clears the rate as well, but the wheel list and the assembly maximum remain, so no new
    // configuration is needed.
    engine.reset();
    Snapshot cleared(engine);
    expectVector(ORIGIN, cleared.rate, 3, 0.0);
    EXPECT_EQ(3, engine.getNumOfRW());
    EXPECT_EQ(12.0, engine.getMaxAssemblyMomentum());
    // The time of the last sample stays: the gap to it is the first step after two samples.
    feedTurns(engine, {40.0, 50.0}, {0.0, 0.01});
    Snapshot next(engine);
    // The rate rests on the samples at 40 and 50 s alone: 0.01 rad in 10 s. The attitude fed
    // before the reset plays no part.
    EXPECT_NEAR(2.0 * std::sin(0.005) / 10.0, next.rate[2], 1e-15);
}
