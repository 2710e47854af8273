/*
 * Checks the attitude value and the four representations of an attitude profile: an instant, a
 * constant over a span, a slew fit and a table of samples. The tests build a profile, ask it for
 * the attitude at a time, and compare quaternion, body rate and body acceleration with closed
 * formulas or with a second profile of the same motion. Quaternions carry their scalar in the last
 * component, and body rates are in degrees per second with the sign opposite to the rotation. A
 * table keeps the interval it last used, so earlier queries can change the answer at a sample
 * time.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeProfile.h"
#include "AttitudeSamples.h"
#include "AttitudeValue.h"
#include "MathUtils.h"
#include "NonFiniteValues.h"

using orvo::AttitudeProfile;
using orvo::AttitudeValue;
using orvo::WMMReset_s;
using Sample = AttitudeProfile::AttitudeSample_s;

namespace {

const double Z_AXIS[3] = {0.0, 0.0, 1.0};
using attitudetest::TILTED_AXIS;

// A tolerance of 0 asks for equality, for values that are handed back without arithmetic. The
// pointer must lead to four components; it is not checked for null.
void expectQuaternionWithin(const double* actual, const double expected[4], double tolerance)
{
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "component " << c;
    }
}

void expectVectorWithin(const double* actual, const double expected[3], double tolerance)
{
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(actual[j], expected[j], tolerance) << "component " << j;
    }
}

// Turns an axis and the derivative of an angle into the expected rate or acceleration vector.
void scaled(const double axis[3], double factor, double out[3])
{
    orvo::MathUtils::scaleVector(axis, factor, out);
}

// The braces initialise the coefficients and frame quaternions too, so that no stray values
// remain. Such a fit serves the rules on spans and segment times; a test that evaluates one must
// set the frame quaternions first.
AttitudeProfile::AttitudePolyCoef_s polyCoef(double segmentTime1, double segmentTime2)
{
    AttitudeProfile::AttitudePolyCoef_s coef{};
    coef.nrOfSegments = 1;
    coef.segmentTime1 = segmentTime1;
    coef.segmentTime2 = segmentTime2;
    return coef;
}

// The quaternion has unit length, as 0.36 + 0.64 = 1. The rates and accelerations are all non-zero
// and different, so a dropped or swapped component shows.
AttitudeValue someValue(double time)
{
    const double q[4] = {0.6, 0.0, 0.0, 0.8};
    const double rate[3] = {1.0, 2.0, 3.0};
    const double accel[3] = {0.1, 0.2, 0.3};
    return AttitudeValue(time, q, rate, accel);
}

} // namespace

TEST(AttitudeValueTest, StoresTheQuaternionAndZeroesMissingRates)
{
    const AttitudeValue initial;
    EXPECT_FALSE(initial.getValueDefined());
    EXPECT_EQ(initial.getAttitudeTime(), 0.0);

    const double q[4] = {0.0, 0.6, 0.0, 0.8};
    const double rate[3] = {1.0, 2.0, 3.0};
    AttitudeValue value(12.5, q, rate, nullptr);
    EXPECT_TRUE(value.getValueDefined());
    EXPECT_EQ(value.getAttitudeTime(), 12.5);
    expectQuaternionWithin(value.getQuaternion(), q, 0.0);
    expectVectorWithin(value.getBodyRate(), rate, 0.0);
    const double zero[3] = {0.0, 0.0, 0.0};
    expectVectorWithin(value.getBodyAccel(), zero, 0.0);

    // The same object now gets an acceleration but no rate: the earlier rate {1, 2, 3} has to
    // become zero and must not linger.
    value.setAttitudeValue(3.0, q, nullptr, rate);
    expectVectorWithin(value.getBodyRate(), zero, 0.0);
    expectVectorWithin(value.getBodyAccel(), rate, 0.0);
    value.resetBodyAccel();
    expectVectorWithin(value.getBodyAccel(), zero, 0.0);
}

TEST(AttitudeProfileTest, EachRepresentationIsDefinedByItsOwnRules)
{
    const AttitudeValue defined = someValue(5.0);
    const std::vector<Sample> increasing = {{0.0, {0, 0, 0, 1}}, {10.0, {0, 0, 0, 1}}, {20.0, {0, 0, 0, 1}}};
    // Table times must strictly increase, so 10 after 10 makes the table undefined.
    const std::vector<Sample> repeated = {{0.0, {0, 0, 0, 1}}, {10.0, {0, 0, 0, 1}}, {10.0, {0, 0, 0, 1}}};
    // Not a number compares false with everything, so a rule that only looked for a time not above
    // its predecessor would let this table pass.
    const std::vector<Sample> notANumber = {{0.0, {0, 0, 0, 1}}, {NOT_A_NUMBER, {0, 0, 0, 1}}};
    struct Case {
        const char* name;
        AttitudeProfile profile;
        int type;
        bool defined;
        int nrOfSamples;
    };
    // The type follows the constructor even when the profile is undefined: 0 for an instant or a
    // default, 1 for a constant, 2 for a fit, 3 for a table. An empty span is allowed, a reversed
    // one is not. Segment times may both be 0, but must be neither negative nor descending. A
    // table with bad times keeps its samples, whereas a single sample or a null pointer stores
    // none and gives a count of 0.
    const Case cases[] = {
        {"default", AttitudeProfile(), 0, false, 0},
        {"instant", AttitudeProfile(defined), 0, true, 0},
        {"instant of an undefined value", AttitudeProfile(AttitudeValue()), 0, false, 0},
        {"single value", AttitudeProfile(0.0, 10.0, defined), 1, true, 0},
        {"single value, empty span", AttitudeProfile(10.0, 10.0, defined), 1, true, 0},
        {"single value, span reversed", AttitudeProfile(10.0, 0.0, defined), 1, false, 0},
        {"single value, span not a number", AttitudeProfile(NOT_A_NUMBER, 10.0, defined), 1, false, 0},
        {"single undefined value", AttitudeProfile(0.0, 10.0, AttitudeValue()), 1, false, 0},
        {"fit", AttitudeProfile(0.0, 10.0, polyCoef(0.0, 0.0)), 2, true, 0},
        {"fit, segment times in order", AttitudeProfile(0.0, 10.0, polyCoef(2.0, 5.0)), 2, true, 0},
        {"fit, segment times reversed", AttitudeProfile(0.0, 10.0, polyCoef(10.0, 5.0)), 2, false, 0},
        {"fit, negative segment time", AttitudeProfile(0.0, 10.0, polyCoef(-1.0, 0.0)), 2, false, 0},
        {"fit, span reversed", AttitudeProfile(10.0, 0.0, polyCoef(0.0, 0.0)), 2, false, 0},
        {"table", AttitudeProfile(0.0, 20.0, 3, increasing.data()), 3, true, 3},
        {"table, span wider than the samples", AttitudeProfile(-5.0, 25.0, 3, increasing.data()), 3, true, 3},
        {"table, repeated time", AttitudeProfile(0.0, 10.0, 3, repeated.data()), 3, false, 3},
        {"table, time not a number", AttitudeProfile(0.0, 10.0, 2, notANumber.data()), 3, false, 2},
        {"table, span reversed", AttitudeProfile(20.0, 0.0, 3, increasing.data()), 3, false, 3},
        {"table of one sample", AttitudeProfile(0.0, 10.0, 1, increasing.data()), 3, false, 0},
        {"table without samples", AttitudeProfile(0.0, 10.0, 5, nullptr), 3, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.getProfileType(), c.type);
        EXPECT_EQ(c.profile.getProfileDefined(), c.defined);
        EXPECT_EQ(c.profile.getNrOfTableSamples(), c.nrOfSamples);
        // The table pointer is null exactly when no samples are stored.
        EXPECT_EQ(c.profile.getSamplesTable() != nullptr, c.nrOfSamples > 0);
    }
}

TEST(AttitudeProfileTest, ConstantValuesAnswerInsideTheirSpanWithTheRequestedTime)
{
    AttitudeProfile single(100.0, 200.0, someValue(5.0));
    // The value came with time 5, outside the span, and is stored with the start of the span
    // instead.
    EXPECT_EQ(single.getSingleValue().getAttitudeTime(), 100.0);
    const double zero[3] = {0.0, 0.0, 0.0};
    for (double t : {100.0, 150.0, 200.0}) {
        const AttitudeValue value = single.getAttitudeValue(t, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        ASSERT_TRUE(value.getValueDefined());
        EXPECT_EQ(value.getAttitudeTime(), t);
        // Only the time depends on the argument of someValue, so any argument serves for the
        // quaternion. The temporary lives until the end of the statement, so its pointer may be
        // used here but not kept.
        expectQuaternionWithin(value.getQuaternion(), someValue(0.0).getQuaternion(), 0.0);
        // The value's own rate {1, 2, 3} is dropped although rates are requested, because an
        // attitude held over a span does not move.
        expectVectorWithin(value.getBodyRate(), zero, 0.0);
        expectVectorWithin(value.getBodyAccel(), zero, 0.0);
    }
    // Just before, just after, and not a number: all are outside, and the answer has time 0, not
    // the requested one.
    for (double t : {99.9, 200.1, NOT_A_NUMBER}) {
        const AttitudeValue outside = single.getAttitudeValue(t, AttitudeProfile::ATTITUDE_ONLY);
        EXPECT_FALSE(outside.getValueDefined());
        EXPECT_EQ(outside.getAttitudeTime(), 0.0);
    }

    // An instant keeps the value's rates, and answers only at its own time.
    AttitudeProfile instant(someValue(7.0));
    EXPECT_EQ(instant.getStartTime(), 7.0);
    EXPECT_EQ(instant.getEndTime(), 7.0);
    const AttitudeValue value = instant.getAttitudeValue(7.0, AttitudeProfile::ATTITUDE_ONLY);
    ASSERT_TRUE(value.getValueDefined());
    // The rates come back although only the attitude was requested: an instant hands out its value
    // unreduced.
    expectVectorWithin(value.getBodyRate(), someValue(0.0).getBodyRate(), 0.0);
    EXPECT_FALSE(instant.getAttitudeValue(7.5, AttitudeProfile::ATTITUDE_ONLY).getValueDefined());
}

TEST(AttitudeProfileTest, ResetValuesApplyInsideTheirWindowAndSurviveAssignmentsWithoutAny)
{
    WMMReset_s wheels[4] = {{false, 1.0}, {false, 2.0}, {true, 3.5}, {false, 4.0}};
    AttitudeProfile profile(0.0, 100.0, someValue(0.0));
    // One set wheel, here the third, is enough for the values to be accepted.
    EXPECT_TRUE(profile.setResetWheelMomentumValues(wheels, true, 10.0, 20.0));
    EXPECT_TRUE(profile.getResetRwAccMomIsAssMomentum());
    // Both ends of the window, 10 and 20, belong to it.
    for (double t : {10.0, 15.0, 20.0}) {
        EXPECT_TRUE(profile.hasResetWheelMomentumValues(t)) << t;
    }
    for (double t : {9.9, 20.1, NOT_A_NUMBER}) {
        EXPECT_FALSE(profile.hasResetWheelMomentumValues(t)) << t;
    }
    WMMReset_s stored[4];
    profile.getResetWheelMomentumValues(stored);
    EXPECT_FALSE(stored[0].set);
    // Wheel 0 came with a momentum of 1 but was not set, so 0 is stored in its place.
    EXPECT_EQ(stored[0].momentum, 0.0);
    EXPECT_TRUE(stored[2].set);
    EXPECT_EQ(stored[2].momentum, 3.5);

    // Assigning a profile without reset values keeps them; one with reset values replaces them.
    profile = AttitudeProfile(0.0, 50.0, someValue(0.0));
    EXPECT_EQ(profile.getEndTime(), 50.0);
    EXPECT_TRUE(profile.hasResetWheelMomentumValues(15.0));
    // Assigning a bare value replaces the representation, yet the reset values stay here too.
    profile = someValue(3.0);
    EXPECT_TRUE(profile.hasResetWheelMomentumValues(15.0));
    AttitudeProfile copy(profile);
    EXPECT_TRUE(copy.hasResetWheelMomentumValues(15.0));

    WMMReset_s other[4] = {{true, -1.0}, {false, 0.0}, {false, 0.0}, {false, 0.0}};
    AttitudeProfile source(0.0, 10.0, someValue(0.0));
    source.setResetWheelMomentumValues(other, false, 30.0, 40.0);
    profile = source;
    // The new window, 30 to 40, replaces the old one of 10 to 20; the two are not merged.
    EXPECT_FALSE(profile.hasResetWheelMomentumValues(15.0));
    EXPECT_TRUE(profile.hasResetWheelMomentumValues(35.0));
    EXPECT_FALSE(profile.getResetRwAccMomIsAssMomentum());

    // No wheel set: no reset values, the window and flag cleared.
    WMMReset_s none[4] = {{false, 1.0}, {false, 1.0}, {false, 1.0}, {false, 1.0}};
    EXPECT_FALSE(profile.setResetWheelMomentumValues(none, true, 0.0, 100.0));
    // Time 0 lies in the window just passed, 0 to 100, so this shows that a refused call does not
    // take over its window.
    EXPECT_FALSE(profile.hasResetWheelMomentumValues(0.0));
    EXPECT_FALSE(profile.getResetRwAccMomIsAssMomentum());
    // A null array counts as no wheel set.
    EXPECT_FALSE(profile.setResetWheelMomentumValues(nullptr, true, 0.0, 100.0));
}

TEST(AttitudeProfileTest, TablesFitAPolynomialOfOneDegreeLessThanTheirWindow)
{
    // One component follows a polynomial of degree m - 1 through the samples; the fit of a
    // window of m samples reproduces it between them.
    struct Case {
        int nrOfSamples;
        double (*x)(double);
    };
    // Two samples carry a straight line, three a parabola and four a cubic. With seven samples the
    // window stays at four, so the last case is again a cubic and must be met wherever the window
    // lies.
    const Case cases[] = {
        {2, [](double t) { return 0.02 * t; }},
        {3, [](double t) { return 0.001 * t * t; }},
        {4, [](double t) { return 1e-5 * t * t * t - 0.002 * t; }},
        {7, [](double t) { return 1e-6 * t * t * t; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nrOfSamples);
        std::vector<Sample> samples;
        for (int k = 0; k < c.nrOfSamples; ++k) {
            const double t = 10.0 * k;
            // The samples are deliberately not of unit length: in the first case t = 10 gives
            // {0.2, 0, 0, 1}. Normalising them here would turn the components into something other
            // than polynomials, and the fit would no longer be exact.
            samples.push_back({t, {c.x(t), 0.0, 0.0, 1.0}});
        }
        AttitudeProfile profile(0.0, 10.0 * (c.nrOfSamples - 1), c.nrOfSamples, samples.data());
        // A sample time, a time inside the first interval and one inside the last; for seven
        // samples the last is 60 - 4 = 56.
        for (double t : {0.0, 3.0, 10.0 * (c.nrOfSamples - 1) - 4.0}) {
            double expected[4] = {c.x(t), 0.0, 0.0, 1.0};
            // The fit works on the components and the answer has unit length, so the expected
            // value is normalised only after the polynomial is evaluated.
            orvo::MathUtils::normaliseQuaternion(expected);
            const AttitudeValue value = profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_ONLY);
            ASSERT_TRUE(value.getValueDefined());
            expectQuaternionWithin(value.getQuaternion(), expected, 1e-12);
        }
    }
}

TEST(AttitudeProfileTest, TablesFollowARotationWithItsRateAndAccelerationInDegrees)
{
    // The angle grows as 0.01 t^2 degrees about a tilted axis: rate 0.02 t, acceleration 0.02.
    const auto angle = [](double t) { return 0.01 * t * t; };
    // 23 samples, 5 s apart, end at 22 * 5 = 110, the end of the profile's span.
    const std::vector<Sample> samples = attitudetest::rotationSamples(23, 0.0, 5.0, TILTED_AXIS, angle);
    AttitudeProfile profile(0.0, 110.0, 23, samples.data());
    // After 0, no multiple of 3.7 up to 110 is a sample time, so the checks fall at varying places
    // between the samples.
    for (double t = 0.0; t <= 110.0; t += 3.7) {
        SCOPED_TRACE(t);
        const AttitudeValue value = profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        ASSERT_TRUE(value.getValueDefined());
        EXPECT_EQ(value.getAttitudeTime(), t);
        expectQuaternionWithin(value.getQuaternion(), attitudetest::rotationSample(t, TILTED_AXIS, angle(t)).quaternion,
                               1e-5);
        // The body rate is minus the angular velocity: -2 (dq * conjugate(q)).
        double rate[3], accel[3];
        // The derivative of 0.01 t^2 is 0.02 t: at t = 50 the body turns at 1 degree per second,
        // and the expected rate is minus the axis.
        scaled(TILTED_AXIS, -0.02 * t, rate);
        scaled(TILTED_AXIS, -0.02, accel);
        // A cubic through four samples gives the rate to 1e-3 and the acceleration to a tenth.
        expectVectorWithin(value.getBodyRate(), rate, 1e-3);
        expectVectorWithin(value.getBodyAccel(), accel, 2e-3);
    }

    // Parts not asked for are zero.
    const double zero[3] = {0.0, 0.0, 0.0};
    const AttitudeValue attitudeOnly = profile.getAttitudeValue(50.0, AttitudeProfile::ATTITUDE_ONLY);
    expectVectorWithin(attitudeOnly.getBodyRate(), zero, 0.0);
    const AttitudeValue withRate = profile.getAttitudeValue(50.0, AttitudeProfile::ATTITUDE_AND_RATE);
    // The expected rate at 50 is minus the axis, so this check needs an axis with an x component.
    EXPECT_NE(withRate.getBodyRate()[0], 0.0);
    expectVectorWithin(withRate.getBodyAccel(), zero, 0.0);
}

TEST(AttitudeProfileTest, OppositeSignsOfOneRotationInterpolateToTheFirstSample)
{
    // A quaternion and its negative describe one rotation. Taken component by component, these two
    // would meet at zero halfway, at t = 5, where no direction is left. The second sample
    // therefore has to take the sign of the first before the fit.
    const Sample samples[2] = {{0.0, {0.6, 0.0, 0.0, 0.8}}, {10.0, {-0.6, 0.0, 0.0, -0.8}}};
    AttitudeProfile profile(0.0, 10.0, 2, samples);
    for (double t : {0.0, 2.5, 5.0, 10.0}) {
        const AttitudeValue value = profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_AND_RATE);
        ASSERT_TRUE(value.getValueDefined());
        // Even at t = 10, the time of the second sample, the answer has the sign of the first.
        expectQuaternionWithin(value.getQuaternion(), samples[0].quaternion, 1e-12);
        const double zero[3] = {0.0, 0.0, 0.0};
        expectVectorWithin(value.getBodyRate(), zero, 1e-12);
    }
}

TEST(AttitudeProfileTest, RatesDoNotDependOnTheSignOfTheSamples)
{
    // Negated samples fit a quaternion with a negative scalar, answered with a positive one;
    // the rate stays that of the rotation.
    const auto angle = [](double t) { return 0.5 * t; };
    // The angle reaches 25 degrees at t = 50, half of which enters the quaternion, so the scalar
    // of the original samples stays positive throughout.
    std::vector<Sample> samples = attitudetest::rotationSamples(6, 0.0, 10.0, Z_AXIS, angle);
    std::vector<Sample> negated = samples;
    for (Sample& sample : negated) {
        // All four components change sign together; negating only some would give another
        // rotation.
        for (double& component : sample.quaternion) {
            component = -component;
        }
    }
    AttitudeProfile profile(0.0, 50.0, 6, samples.data());
    AttitudeProfile negatedProfile(0.0, 50.0, 6, negated.data());
    const double rate[3] = {0.0, 0.0, -0.5};
    // One time each in the first, a middle and the last interval, so that the sign is handled in
    // different windows.
    for (double t : {5.0, 22.0, 47.0}) {
        const AttitudeValue value = profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_AND_RATE);
        const AttitudeValue negatedValue = negatedProfile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_AND_RATE);
        expectQuaternionWithin(negatedValue.getQuaternion(), value.getQuaternion(), 1e-12);
        EXPECT_GE(negatedValue.getQuaternion()[3], 0.0);
        expectVectorWithin(value.getBodyRate(), rate, 1e-6);
        expectVectorWithin(negatedValue.getBodyRate(), rate, 1e-6);
    }
}

TEST(AttitudeProfileTest, AnInnerSampleTimeStaysInTheCachedInterval)
{
    // Six samples of an accelerating rotation. At the inner sample time T2 the interval
    // [T1, T2] fits the window of samples 0 to 3 and the interval [T2, T3] that of samples 1
    // to 4: their rates differ there, which shows the interval used.
    const auto angle = [](double t) { return 0.002 * t * t * t; };
    const std::vector<Sample> samples = attitudetest::rotationSamples(6, 0.0, 10.0, TILTED_AXIS, angle);
    // The profile is passed by reference and not const, so that the interval cached by one call is
    // there for the next; a copy would hide what this test looks at.
    const auto rateAt = [](AttitudeProfile& profile, double t) {
        return profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_AND_RATE).getBodyRate()[0];
    };
    // With only four samples there is a single window, whichever interval is used. These two
    // profiles thus give the reference rates at 20: samples 0 to 3 cover 0 to 30, samples 1 to 4
    // cover 10 to 40.
    AttitudeProfile firstWindow(0.0, 30.0, 4, samples.data());
    AttitudeProfile secondWindow(10.0, 40.0, 4, samples.data() + 1);
    const double rateOfFirst = rateAt(firstWindow, 20.0);
    const double rateOfSecond = rateAt(secondWindow, 20.0);
    // If the two rates agreed, the comparisons below could not tell the intervals apart.
    ASSERT_GT(std::fabs(rateOfFirst - rateOfSecond), 1e-6);

    AttitudeProfile sweep(0.0, 50.0, 6, samples.data());
    // This query caches the interval from 10 to 20. The next time, 20, is its end and still counts
    // as inside, so the first window answers.
    rateAt(sweep, 15.0);
    EXPECT_DOUBLE_EQ(rateAt(sweep, 20.0), rateOfFirst);
    // Just past 20 the cached interval no longer holds the time and the next one takes over. The
    // tolerance allows for the slightly later time.
    EXPECT_NEAR(rateAt(sweep, 20.0 + 1e-9), rateOfSecond, 1e-8);

    // Without a cached interval the bisection meets [T2, T3] first.
    AttitudeProfile fresh(0.0, 50.0, 6, samples.data());
    EXPECT_DOUBLE_EQ(rateAt(fresh, 20.0), rateOfSecond);
    // A jump back searches again.
    rateAt(fresh, 45.0);
    // From 45 back to 15 the cached interval is of no use; the search must arrive at 10 to 20 and
    // so at the window of samples 0 to 3.
    EXPECT_DOUBLE_EQ(rateAt(fresh, 15.0), rateAt(firstWindow, 15.0));
}

TEST(AttitudeProfileTest, TimesOutsideTheSamplesGiveUndefinedValuesWithTheTime)
{
    const std::vector<Sample> samples = attitudetest::rotationSamples(3, 0.0, 10.0, Z_AXIS, [](double t) { return t; });
    // The span reaches 10 s beyond the samples on both sides, as they run from 0 to 20. The times
    // below pass the check of the span and fail only in the table, which is why the undefined
    // value carries the requested time here.
    AttitudeProfile profile(-10.0, 30.0, 3, samples.data());
    for (double t : {-10.0, -0.5, 20.5, 30.0}) {
        const AttitudeValue value = profile.getAttitudeValue(t, AttitudeProfile::ATTITUDE_ONLY);
        EXPECT_FALSE(value.getValueDefined()) << t;
        EXPECT_EQ(value.getAttitudeTime(), t);
    }
    // Calls the interpolation directly, without the span check of getAttitudeValue in front of it.
    EXPECT_FALSE(profile.interpolateSamplesTable(NOT_A_NUMBER, AttitudeProfile::ATTITUDE_ONLY).getValueDefined());
    // The time of the last sample still belongs to the table.
    EXPECT_TRUE(profile.getAttitudeValue(20.0, AttitudeProfile::ATTITUDE_ONLY).getValueDefined());

    // A profile without a table has nothing to interpolate.
    AttitudeProfile single(0.0, 10.0, someValue(0.0));
    EXPECT_FALSE(single.interpolateSamplesTable(5.0, AttitudeProfile::ATTITUDE_ONLY).getValueDefined());
}

TEST(AttitudeProfileTest, AssignmentsReplaceTheRepresentation)
{
    const std::vector<Sample> samples = attitudetest::rotationSamples(5, 0.0, 10.0, Z_AXIS, [](double t) { return t; });
    AttitudeProfile table(0.0, 40.0, 5, samples.data());
    AttitudeProfile copy(table);
    EXPECT_EQ(copy.getNrOfTableSamples(), 5);
    // The copy has its own samples, so replacing one table cannot disturb the other.
    EXPECT_NE(copy.getSamplesTable(), table.getSamplesTable());
    EXPECT_EQ(copy.getSamplesTable()[4].time, 40.0);
    // Leaves the source with the interval from 30 to 40 in use before it is assigned. The copy is
    // then asked at 5, where that interval must not be used.
    table.getAttitudeValue(35.0, AttitudeProfile::ATTITUDE_ONLY);
    copy = table;
    const AttitudeValue fromCopy = copy.getAttitudeValue(5.0, AttitudeProfile::ATTITUDE_ONLY);
    expectQuaternionWithin(fromCopy.getQuaternion(),
                           table.getAttitudeValue(5.0, AttitudeProfile::ATTITUDE_ONLY).getQuaternion(), 0.0);

    copy.setAttitudeProfile(0.0, 10.0, polyCoef(1.0, 2.0));
    // Setting a fit discards the table and the single value, so nothing of the old representation
    // can be read afterwards.
    EXPECT_EQ(copy.getNrOfTableSamples(), 0);
    EXPECT_EQ(copy.getSamplesTable(), nullptr);
    EXPECT_EQ(copy.getPolyCoef().segmentTime2, 2.0);
    EXPECT_FALSE(copy.getSingleValue().getValueDefined());
    copy = someValue(4.0);
    EXPECT_EQ(copy.getProfileType(), 0);
    // Assigning a value returns the coefficients to zero as well.
    EXPECT_EQ(copy.getPolyCoef().segmentTime2, 0.0);
}

namespace {

// A one-segment slew fit over [1000, 1600] s between two frame rotations.
AttitudeProfile::AttitudePolyCoef_s slewFit()
{
    AttitudeProfile::AttitudePolyCoef_s coef = polyCoef(0.0, 0.0);
    // Only the first four numbers of each row are given; the other four are zero.
    const double angles[3][8] = {{0.1, 0.5, 0.3, -0.2}, {0.0, 0.2, 0.0, 0.0}, {0.05, 0.0, -0.1, 0.0}};
    // Copies 3 * 8 = 24 numbers as one run, which relies on the coefficients having the same
    // layout of rows as this array.
    std::copy(&angles[0][0], &angles[0][0] + 24, &coef.coefficients[0][0]);
    const double first[4] = {0.1, -0.2, 0.3, 0.927};
    const double second[4] = {0.0, 0.6, 0.0, 0.8};
    orvo::MathUtils::copyVect4(first, coef.frameQuaternion1);
    // The squares of the first quaternion add up to 0.999329, so it needs normalising. Those of
    // the second, 0.36 and 0.64, add up to 1.
    orvo::MathUtils::normaliseQuaternion(coef.frameQuaternion1);
    orvo::MathUtils::copyVect4(second, coef.frameQuaternion2);
    return coef;
}

} // namespace

TEST(AttitudeProfileTest, SlewFitsAgreeWithATableOfTheirOwnSamples)
{
    // The fit and a table sampled from it every 5 s describe one motion: the attitude, the
    // rate (from derivatives per day) and the acceleration (per day squared) agree.
    AttitudeProfile fit(1000.0, 1600.0, slewFit());
    ASSERT_TRUE(fit.getProfileDefined());
    std::vector<Sample> samples;
    // The step of 5 is exact in floating point, so the loop reaches 1600 and collects 121 samples
    // over the whole span.
    for (double t = 1000.0; t <= 1600.0; t += 5.0) {
        const AttitudeValue value = fit.getAttitudeValue(t, AttitudeProfile::ATTITUDE_ONLY);
        ASSERT_TRUE(value.getValueDefined()) << t;
        Sample sample{t, {}};
        orvo::MathUtils::copyVect4(value.getQuaternion(), sample.quaternion);
        samples.push_back(sample);
    }
    AttitudeProfile table(1000.0, 1600.0, static_cast<int>(samples.size()), samples.data());
    double largestRate = 0.0;
    // Runs from 1010 to 1582 and so stays away from the outermost intervals, where a window of
    // four samples cannot lie evenly around the time.
    for (double t = 1010.0; t <= 1590.0; t += 13.0) {
        SCOPED_TRACE(t);
        const AttitudeValue fromFit = fit.getAttitudeValue(t, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        const AttitudeValue fromTable = table.getAttitudeValue(t, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        ASSERT_TRUE(fromFit.getValueDefined());
        EXPECT_EQ(fromFit.getAttitudeTime(), t);
        EXPECT_NEAR(orvo::MathUtils::normQuaternion(fromFit.getQuaternion()), 1.0, 1e-12);
        EXPECT_GE(fromFit.getQuaternion()[3], 0.0);
        expectQuaternionWithin(fromFit.getQuaternion(), fromTable.getQuaternion(), 1e-9);
        // A day has 86400 s, so a missing conversion would put the rate off by that factor and the
        // acceleration by its square, far beyond these tolerances.
        expectVectorWithin(fromFit.getBodyRate(), fromTable.getBodyRate(), 1e-7);
        expectVectorWithin(fromFit.getBodyAccel(), fromTable.getBodyAccel(), 1e-7);
        largestRate = std::max(largestRate, std::fabs(fromFit.getBodyRate()[0]));
    }
    // Makes sure that the slew really turns: rates near zero would agree within 1e-7 whatever the
    // evaluation did.
    EXPECT_GT(largestRate, 1e-3);
}

TEST(AttitudeProfileTest, AFitWithoutMotionAnswersTheConjugateOfItsFrameRotations)
{
    AttitudeProfile::AttitudePolyCoef_s coef = polyCoef(0.0, 0.0);
    const double frame[4] = {0.0, 0.6, 0.0, 0.8};
    // With one frame rotation the identity and no motion from the coefficients, only the second
    // frame rotation is left. The answer is its conjugate, with the vector part negated: {0, 0.6,
    // 0, 0.8} gives {0, -0.6, 0, 0.8}.
    orvo::MathUtils::identityQuat(coef.frameQuaternion1);
    orvo::MathUtils::copyVect4(frame, coef.frameQuaternion2);
    // One and three segments can be evaluated. The count is set before each profile is built.
    for (int segments : {1, 3}) {
        coef.nrOfSegments = segments;
        AttitudeProfile profile(0.0, 100.0, coef);
        const AttitudeValue value = profile.interpolatePolyCoef(40.0, AttitudeProfile::ATTITUDE_RATE_AND_ACCEL);
        ASSERT_TRUE(value.getValueDefined()) << segments;
        const double expected[4] = {0.0, -0.6, 0.0, 0.8};
        const double zero[3] = {0.0, 0.0, 0.0};
        expectQuaternionWithin(value.getQuaternion(), expected, 1e-15);
        expectVectorWithin(value.getBodyRate(), zero, 0.0);
        expectVectorWithin(value.getBodyAccel(), zero, 0.0);
    }

    // A segment count the evaluation refuses, or a time outside the span: undefined.
    coef.nrOfSegments = 2;
    AttitudeProfile refused(0.0, 100.0, coef);
    // The segment count plays no part in whether a profile is defined. A count of 2 passes here
    // and shows only on evaluation, as an undefined value with the requested time.
    ASSERT_TRUE(refused.getProfileDefined());
    const AttitudeValue value = refused.getAttitudeValue(40.0, AttitudeProfile::ATTITUDE_ONLY);
    EXPECT_FALSE(value.getValueDefined());
    EXPECT_EQ(value.getAttitudeTime(), 40.0);
    coef.nrOfSegments = 1;
    AttitudeProfile fit(0.0, 100.0, coef);
    // Called directly, the fit checks the span itself: 100.5 is past the end at 100.
    EXPECT_FALSE(fit.interpolatePolyCoef(100.5, AttitudeProfile::ATTITUDE_ONLY).getValueDefined());
}
