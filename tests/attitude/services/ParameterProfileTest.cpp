/*
 * Checks a time-ordered series of samples that is interpolated on request. Samples go in with
 * strictly increasing times, and a value can be asked for from the first to the last of them. For
 * a periodic parameter the samples are first unwrapped into a continuous run, then interpolated,
 * and the result is wrapped back into the range from the offset up to, but not including, offset
 * plus period. Unit and periodicity are kept apart from the samples and survive a reset of the
 * profile.
 */
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "NonFiniteValues.h"
#include "ParameterProfile.h"

using orvo::ParameterProfile;

namespace {

// Builds a profile from samples that must already be in strictly increasing time order. A refused
// sample fails the calling test, but the remaining ones are still added.
ParameterProfile profileOf(std::initializer_list<ParameterProfile::ParameterSample_s> samples)
{
    ParameterProfile profile;
    for (const auto& sample : samples) {
        EXPECT_TRUE(profile.addParameterSample(sample));
    }
    return profile;
}

std::string dump(const ParameterProfile& profile, const std::string& prefix)
{
    std::ostringstream text;
    profile.dumpData(text, prefix);
    return text.str();
}

} // namespace

TEST(ParameterProfileTest, SampleTimesMustIncreaseStrictly)
{
    ParameterProfile profile;
    EXPECT_FALSE(profile.getProfileDefined());
    // An empty profile answers 0 for both times, just like one that starts at 0, so
    // getProfileDefined is what tells them apart.
    EXPECT_EQ(profile.getStartTime(), 0.0);
    EXPECT_EQ(profile.getEndTime(), 0.0);
    EXPECT_TRUE(profile.addParameterSample({0.0, 1.0}));
    EXPECT_TRUE(profile.addParameterSample({10.0, 2.0}));
    // Equal, earlier and NaN times are all refused, and the refused samples leave the end time at
    // 10.
    EXPECT_FALSE(profile.addParameterSample({10.0, 3.0}));
    EXPECT_FALSE(profile.addParameterSample({5.0, 3.0}));
    EXPECT_FALSE(profile.addParameterSample({NOT_A_NUMBER, 3.0}));
    EXPECT_TRUE(profile.getProfileDefined());
    EXPECT_EQ(profile.getStartTime(), 0.0);
    EXPECT_EQ(profile.getEndTime(), 10.0);

    profile.setParameterUnit("deg");
    profile.setProfilePeriodic(360.0, 0.0);
    // Only the samples go; the unit and the period set just before are still there afterwards.
    profile.resetProfile();
    EXPECT_FALSE(profile.getProfileDefined());
    std::string unit;
    EXPECT_TRUE(profile.getParameterUnit(unit));
    EXPECT_EQ(unit, "deg");
    EXPECT_NE(dump(profile, "").find("Parameter periodic = TRUE"), std::string::npos);
}

TEST(ParameterProfileTest, ValuesBetweenTheFirstAndLastSample)
{
    ParameterProfile line = profileOf({{0.0, 1.0}, {10.0, 3.0}});
    double value = 0.0;
    for (double t : {-1.0, 11.0, NOT_A_NUMBER}) {
        EXPECT_FALSE(line.getParameterValue(t, value)) << t;
    }
    struct Case {
        double t;
        double value;
    };
    // Two samples give a straight line: at 2.5 a quarter of the rise from 1 to 3 is added, 1 +
    // 0.25 * 2 = 1.5. Both end times belong to the range.
    for (const Case& c : {Case{0.0, 1.0}, Case{2.5, 1.5}, Case{10.0, 3.0}}) {
        ASSERT_TRUE(line.getParameterValue(c.t, value));
        EXPECT_NEAR(value, c.value, 1e-12) << c.t;
    }

    ParameterProfile single = profileOf({{5.0, 42.0}});
    EXPECT_TRUE(single.getParameterValue(5.0, value));
    EXPECT_EQ(value, 42.0);
    // With one sample there is nothing to interpolate, so only its exact time has a value.
    EXPECT_FALSE(single.getParameterValue(5.5, value));
    EXPECT_FALSE(ParameterProfile().getParameterValue(0.0, value));

    // Four samples or more: a cubic through the window around the time.
    ParameterProfile cubic;
    for (int k = 0; k < 8; ++k) {
        // With t = 2k the term 4k is 2t, so the samples lie on t^3 - 2t. A cubic through any four
        // of them is that same curve, whichever window is picked.
        cubic.addParameterSample({k * 2.0, std::pow(k * 2.0, 3) - 4.0 * k});
    }
    // The times reach the first and last intervals, where the window cannot be centred, and then
    // go back, so answers may not depend on rising request times.
    for (double t : {0.5, 7.0, 13.9, 5.0, 1.0}) {
        ASSERT_TRUE(cubic.getParameterValue(t, value));
        EXPECT_NEAR(value, t * t * t - 2.0 * t, 1e-9) << t;
    }
}

TEST(ParameterProfileTest, PeriodicValuesAreUnwrappedForTheFitAndWrappedAfterIt)
{
    struct Case {
        double period;
        double offset;
        double firstValue;
        double secondValue;
        double t;
        double expected;
    };
    // In the first three rows -170 is unwrapped to 190, so the line runs from 170 to 190: 175 at
    // 2.5, 180 at 5 and 185 at 7.5, which wraps to -175. In the last row 1 becomes 25, and the
    // midpoint 24 wraps to 0.
    const Case cases[] = {
        // 170 then -170 runs on through 180, which wraps to the lower end -180.
        {360.0, -180.0, 170.0, -170.0, 5.0, -180.0},
        {360.0, -180.0, 170.0, -170.0, 2.5, 175.0},
        {360.0, -180.0, 170.0, -170.0, 7.5, -175.0},
        // 355 then 5 passes 360, answered as 0 and 1, never 360.
        {360.0, 0.0, 355.0, 5.0, 5.0, 0.0},
        {360.0, 0.0, 355.0, 5.0, 6.0, 1.0},
        // Values many periods apart are unwrapped as well.
        {360.0, 0.0, 10.0, 20.0 + 3600.0, 5.0, 15.0},
        {24.0, 0.0, 23.0, 1.0, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ParameterProfile profile = profileOf({{0.0, c.firstValue}, {10.0, c.secondValue}});
        ASSERT_TRUE(profile.setProfilePeriodic(c.period, c.offset));
        double value = 0.0;
        ASSERT_TRUE(profile.getParameterValue(c.t, value));
        EXPECT_NEAR(value, c.expected, 1e-9);
        EXPECT_GE(value, c.offset);
        EXPECT_LT(value, c.offset + c.period);
    }

    // Not periodic any more: the plain line through 170 and -170.
    ParameterProfile profile = profileOf({{0.0, 170.0}, {10.0, -170.0}});
    profile.setProfilePeriodic(360.0, -180.0);
    profile.resetProfilePeriodic();
    double value = 1.0;
    // Halfway between 170 and -170 the plain line is at 0; with the period still set the answer
    // would be -180.
    ASSERT_TRUE(profile.getParameterValue(5.0, value));
    EXPECT_NEAR(value, 0.0, 1e-9);
}

TEST(ParameterProfileTest, APeriodThatCannotWrapIsRefusedAndHugeValuesEndTheWrapping)
{
    ParameterProfile profile = profileOf({{0.0, 170.0}, {10.0, -170.0}});
    for (double period : {0.0, -360.0, NOT_A_NUMBER, INFINITE}) {
        EXPECT_FALSE(profile.setProfilePeriodic(period, -180.0)) << period;
    }
    // A refused period must not switch the periodic state on.
    EXPECT_EQ(dump(profile, "").find("Parameter periodic = TRUE"), std::string::npos);

    // Values too far apart for whole-period steps take the remainder.
    ParameterProfile huge = profileOf({{0.0, 1e300}, {10.0, -1e300}, {20.0, INFINITE}, {30.0, NOT_A_NUMBER}});
    ASSERT_TRUE(huge.setProfilePeriodic(360.0, 0.0));
    double value = 0.0;
    for (double t : {0.0, 5.0, 15.0, 25.0, 30.0}) {
        // The return value is left unchecked because infinite and NaN samples take part; what
        // counts is that a value is either NaN or inside the range.
        huge.getParameterValue(t, value);
        EXPECT_TRUE(std::isnan(value) || (value >= 0.0 && value < 360.0)) << t << ": " << value;
    }
    // Neighbouring doubles near 1e30 are about 1.4e14 apart, so subtracting 360 would change
    // nothing and a loop of single steps would never end. fmod gives the remainder exactly.
    ParameterProfile far = profileOf({{0.0, 1e30}, {10.0, 1e30}});
    ASSERT_TRUE(far.setProfilePeriodic(360.0, 0.0));
    ASSERT_TRUE(far.getParameterValue(5.0, value));
    EXPECT_NEAR(value, std::fmod(1e30, 360.0), 1e-6);
}

TEST(ParameterProfileTest, UnitIsKeptUntilReset)
{
    ParameterProfile profile;
    // The text is filled beforehand to show that a failed request clears it.
    std::string unit = "left over";
    EXPECT_FALSE(profile.getParameterUnit(unit));
    EXPECT_EQ(unit, "");
    profile.setParameterUnit("km");
    EXPECT_TRUE(profile.getParameterUnit(unit));
    EXPECT_EQ(unit, "km");
    profile.resetParameterUnit();
    EXPECT_FALSE(profile.getParameterUnit(unit));
    EXPECT_EQ(unit, "");
}

TEST(ParameterProfileTest, DumpWritesTheProfileLineByLine)
{
    EXPECT_EQ(dump(ParameterProfile(), "> "), "> Profile defined    = FALSE\n"
                                              "> Parameter periodic = FALSE\n");

    // Times are seconds counted from 2000-01-01T12:00:00, so 60 prints as 12:01:00. The time 1.6e9
    // is accepted as a sample but printed as invalid, both in its own entry and as the end time.
    // Unit, time and period lines appear only when there is something to show.
    ParameterProfile profile = profileOf({{0.0, 1.5}, {60.0, -2.0}, {1.6e9, 1e-7}});
    profile.setParameterUnit("deg");
    profile.setProfilePeriodic(360.0, -180.0);
    EXPECT_EQ(dump(profile, "  "), "  Parameter unit     = deg\n"
                                   "  Profile defined    = TRUE\n"
                                   "  Profile start time = 2000-01-01T12:00:00\n"
                                   "  Profile end time   = <invalid>\n"
                                   "  Number of samples  = 3\n"
                                   "  Parameter sample 1:\n"
                                   "     Sample time  = 2000-01-01T12:00:00\n"
                                   "     Sample value = 1.5\n"
                                   "  Parameter sample 2:\n"
                                   "     Sample time  = 2000-01-01T12:01:00\n"
                                   "     Sample value = -2\n"
                                   "  Parameter sample 3:\n"
                                   "     Sample time  = <invalid>\n"
                                   "     Sample value = 1e-07\n"
                                   "  Parameter periodic = TRUE\n"
                                   "  Period value       = 360\n"
                                   "  Offset value       = -180\n");
}
