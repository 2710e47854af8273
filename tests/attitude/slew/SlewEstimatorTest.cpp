/*
 * Tests the slew estimator, from the checks on the gap between two pointing blocks to the attitude
 * profile fitted across it, and its helpers for Sun direction, end attitudes, central body state
 * and nadir samples. The fixture supplies two inertial block definitions a quarter turn apart, and
 * the rig supplies the configuration, an analytic environment and the message log. Tests change a
 * configuration value before the call that reads it and then compare the log, which is emptied
 * each time it is taken.
 */
#include <cmath>
#include <vector>

#include "../timeline/AttitudeHandlerRig.h"
#include "MathUtils.h"

using orvo::BlockReference;
using orvo::ConfigDefinitions::PT_SLEWFIT;
using orvo::ConfigDefinitions::PT_SLEWPATH;

namespace {

class SlewEstimatorTest : public AttitudeHandlerRig {
protected:
    // Two fixed attitudes give a slew whose end points are known at any time, so the tests can
    // move the gap freely.
    SlewEstimatorTest() : first(inertialBlock(1.0, 0.0, 0.0)), second(inertialBlock(0.0, 1.0, 0.0)) {}

    // Builds the text as the log holds it, for example "E: SlewEstimator: ..." for severity E.
    static std::string tag(char severity, const std::string& text)
    {
        return std::string(1, severity) + ": SlewEstimator: " + text;
    }

    // Estimates the slew from an entry ending at slewStart to one starting at slewEnd.
    bool estimate(double slewStart, double slewEnd, orvo::AttitudeProfile& profile,
                  BlockReference::SlewType_e kind = BlockReference::NORMAL_SLEW)
    {
        // Only the end of the first block and the start of the second bound the slew; the 100 s on
        // the outer sides just give each block a valid length. Both blocks receive raw pointers to
        // definitions that the fixture owns.
        const orvo::PointingBlock before(first.get(), slewStart - 100.0, slewStart, nullptr);
        const orvo::PointingBlock after(second.get(), slewEnd, slewEnd + 100.0, nullptr);
        return estimator->estimateSlew(before, after, profile, kind);
    }

    std::unique_ptr<orvo::BlockDefinition> first;
    std::unique_ptr<orvo::BlockDefinition> second;
};

TEST_F(SlewEstimatorTest, DurationOutsideTheLimitsIsRefused)
{
    // The upper limit is lowered so that 200.5 s exceeds it, while 10 s falls below the 30 s
    // minimum already in the configuration.
    setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMAX, 100.0);
    struct Case {
        double duration;
        const char* error;
    };
    const Case cases[] = {
        {10.0, "Invalid slew duration 10 [s] below minimum allowed 30 [s]"},
        {200.5, "Invalid slew duration 200.5 [s] above maximum allowed 100 [s]"},
    };
    for (const Case& c : cases) {
        // Built with times and a value rather than empty, so the last check covers what a refused
        // estimate leaves in a profile that had been given content.
        orvo::AttitudeProfile profile(1.0, 2.0, orvo::AttitudeValue());
        EXPECT_FALSE(estimate(5000.0, 5000.0 + c.duration, profile));
        EXPECT_EQ(takeMessages(), Texts{tag('E', c.error)});
        EXPECT_FALSE(profile.getProfileDefined());
    }
    // A maximum of 0 switches the upper limit off: a slew of 100000 s is then accepted.
    setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMAX, 0.0);
    orvo::AttitudeProfile profile;
    EXPECT_TRUE(estimate(5000.0, 5000.0 + 1e5, profile));
}

TEST_F(SlewEstimatorTest, UndefinedBoundsAreRefused)
{
    orvo::AttitudeProfile profile;
    // Start and end both at 0 count as undefined times. Used as the earlier block it lacks an end,
    // and used as the later one it lacks a start, which gives the two messages in that order.
    const orvo::PointingBlock open(first.get(), 0.0, 0.0, nullptr);
    const orvo::PointingBlock closed(second.get(), 5000.0, 5100.0, nullptr);
    EXPECT_FALSE(estimator->estimateSlew(open, closed, profile, BlockReference::NORMAL_SLEW));
    EXPECT_FALSE(estimator->estimateSlew(closed, open, profile, BlockReference::NORMAL_SLEW));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Undefined end time for pointing block before"),
                                     tag('E', "Undefined start time for pointing block after")}));
}

TEST_F(SlewEstimatorTest, EstimateIsAPolynomialProfileOverTheGapWhateverTheKind)
{
    orvo::AttitudeProfile normal;
    ASSERT_TRUE(estimate(5000.0, 5300.0, normal));
    EXPECT_TRUE(normal.getProfileDefined());
    EXPECT_EQ(normal.getProfileType(), orvo::AttitudeProfile::POLYNOMIAL_COEFFICIENTS);
    EXPECT_EQ(normal.getStartTime(), 5000.0);
    EXPECT_EQ(normal.getEndTime(), 5300.0);
    orvo::AttitudeProfile nadir;
    // Asking for a nadir slew must give the same estimate as a normal one, so the quaternions are
    // compared exactly at both ends and in the middle.
    ASSERT_TRUE(estimate(5000.0, 5300.0, nadir, BlockReference::NADIR_SLEW_LONG));
    for (double t : {5000.0, 5150.0, 5300.0}) {
        const orvo::AttitudeValue a = normal.getAttitudeValue(t, orvo::AttitudeProfile::ATTITUDE_ONLY);
        const orvo::AttitudeValue b = nadir.getAttitudeValue(t, orvo::AttitudeProfile::ATTITUDE_ONLY);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(a.getQuaternion()[i], b.getQuaternion()[i]);
        }
    }
    // The ends hold the attitudes of the two entries: a quarter turn about the X axis.
    double q0[4];
    double q1[4];
    ASSERT_TRUE(first->getAttitudeInert(5000.0, q0, {}, {}));
    ASSERT_TRUE(second->getAttitudeInert(5300.0, q1, {}, {}));
    const orvo::AttitudeValue start = normal.getAttitudeValue(5000.0, orvo::AttitudeProfile::ATTITUDE_ONLY);
    const orvo::AttitudeValue end = normal.getAttitudeValue(5300.0, orvo::AttitudeProfile::ATTITUDE_ONLY);
    // The absolute value makes q and -q count as the same attitude. The dot product of two unit
    // quaternions is the cosine of half the angle between them, so the 90 degrees between the
    // entries give cos 45 degrees = 0.707 below.
    EXPECT_NEAR(std::fabs(orvo::MathUtils::dotProduct4(start.getQuaternion(), q0)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(orvo::MathUtils::dotProduct4(end.getQuaternion(), q1)), 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(orvo::MathUtils::dotProduct4(q0, q1)), std::cos(M_PI / 4.0), 1e-9);
}

TEST_F(SlewEstimatorTest, SunDirectionIsTakenAtTheConfiguredShareOfTheSlew)
{
    for (double percent : {0.0, 50.0, 100.0}) {
        setDouble(orvo::ConfigDefinitions::PID_SE_SUNREFPERCENT, percent);
        // The environment records the time of each position request. Clearing the list keeps
        // requests from the previous pass out of the check.
        environment.positionTimes.clear();
        orvo::AttitudeProfile profile;
        ASSERT_TRUE(estimate(5000.0, 5300.0, profile));
        // The spacecraft and the Sun, both at the reference time.
        ASSERT_GE(environment.positionTimes.size(), 2u);
        // The gap is 300 s, so one percent is 3 s and 50 percent gives 5150. Only the last two
        // requests are compared, which leaves room for earlier ones made while the estimate is
        // prepared.
        const double expected = 5000.0 + 3.0 * percent;
        EXPECT_EQ(environment.positionTimes.back(), expected) << percent;
        EXPECT_EQ(environment.positionTimes[environment.positionTimes.size() - 2], expected) << percent;
    }
    double s[3];
    ASSERT_TRUE(estimator->computeReferenceSunDir(5000.0, s));
    double spacecraft[3];
    environment.positionOf(5000.0, AnalyticEnvironment::SC, spacecraft);
    // For a unit vector s, a projection of minus the full distance is reached only when s points
    // from the spacecraft back to the origin of the positions. The tolerance is in position units.
    EXPECT_NEAR(orvo::MathUtils::dotProduct(s, spacecraft), -orvo::MathUtils::normVector(spacecraft), 1.0);
}

TEST_F(SlewEstimatorTest, ConstantAttitudeGivesItsConjugateAndNoRate)
{
    const orvo::PointingBlock entry(first.get(), 5000.0, 5100.0, nullptr);
    double q[4];
    double qd[4];
    double attitude[4];
    ASSERT_TRUE(first->getAttitudeInert(5050.0, attitude, {}, {}));
    // The rate comes from a one-sided difference, taken before or after the time. A constant
    // attitude must give exactly zero either way, and the quaternion handed to the fit is the
    // conjugate of the one the block definition returns.
    for (auto side : {orvo::SlewEstimator::DT_BACKWARD, orvo::SlewEstimator::DT_FORWARD}) {
        ASSERT_TRUE(estimator->computeReferenceAttitude(5050.0, entry, side, q, qd));
        double conjugate[4];
        orvo::MathUtils::conjugateQ(attitude, conjugate);
        for (int i = 0; i < 4; i++) {
            EXPECT_DOUBLE_EQ(q[i], conjugate[i]);
            EXPECT_EQ(qd[i], 0.0);
        }
    }
    // A value outside the two sides is refused with a message instead of being treated as one of
    // them.
    EXPECT_FALSE(estimator->computeReferenceAttitude(
        5050.0, entry, static_cast<orvo::SlewEstimator::DerivativeType_e>(2), q, qd));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Unsupported finite differences option for attitude calculation")});
    // A block whose definition cannot be found leaves the identity and a zero rate in the outputs,
    // so a caller sees defined values even though the call returns false. Only the last message is
    // compared, as others may precede it.
    const orvo::PointingBlock unknown("NO_SUCH_BLOCK", 5000.0, 5100.0, nullptr);
    EXPECT_FALSE(estimator->computeReferenceAttitude(5050.0, unknown, orvo::SlewEstimator::DT_FORWARD, q, qd));
    EXPECT_EQ(std::vector<double>(q, q + 4), (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(std::vector<double>(qd, qd + 4), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(takeMessages().back(), tag('I', "Retriving block definition from pointing block"));
}

TEST_F(SlewEstimatorTest, TurningAttitudeGivesItsRatePerFitTimeUnit)
{
    // A target body passing close by: the rate of the tracking attitude is the same whether it
    // is taken before or after the time.
    auto tracking = inertialBlock(1.0, 0.0, 0.0);
    ASSERT_TRUE(tracking->setTrackPointing(objectPosition(AnalyticEnvironment::TARGET)));
    // The block runs from 5000 to 6000 and the rate is taken at 5500, so the samples on either
    // side of it stay well within the block.
    const orvo::PointingBlock entry(tracking.get(), 5000.0, 6000.0, nullptr);
    double q[4];
    double backward[4];
    double forward[4];
    ASSERT_TRUE(estimator->computeReferenceAttitude(5500.0, entry, orvo::SlewEstimator::DT_BACKWARD, q, backward));
    ASSERT_TRUE(estimator->computeReferenceAttitude(5500.0, entry, orvo::SlewEstimator::DT_FORWARD, q, forward));
    // Checked first because the tolerance below scales with this norm: two zero rates would agree
    // without showing anything.
    EXPECT_GT(orvo::MathUtils::normQuaternion(forward), 0.0);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(backward[i], forward[i], 1e-3 * orvo::MathUtils::normQuaternion(forward));
    }
}

TEST_F(SlewEstimatorTest, FitFailuresAreReportedWithTheirReason)
{
    const double q[4] = {0.0, 0.0, 0.0, 1.0};
    // A turn of 1 rad about X, since the components hold the sine and cosine of half the angle.
    // With zero end rates this is a plain slew that the first case must fit without a message.
    const double q1[4] = {std::sin(0.5), 0.0, 0.0, std::cos(0.5)};
    const double zero[4] = {0.0, 0.0, 0.0, 0.0};
    const double sun[3] = {1.0, 0.0, 0.0};
    const double noSun[3] = {0.0, 0.0, 0.0};
    const std::string failed = tag('E', "Error during execution of the Zembla FD slew checker");
    struct Case {
        int segments;
        int path;
        const double* sunDir;
        Texts messages;
    };
    // The second case fails because this call supplies no switch times for three segments, the
    // third because a path that depends on the Sun gets a direction of zero length. The expected
    // result is success exactly when no message is listed.
    const Case cases[] = {
        {1, orvo::ConfigDefinitions::SP_EIGEN_AXIS, sun, {}},
        {3, orvo::ConfigDefinitions::SP_EIGEN_AXIS, sun,
         {failed, tag('I', "Error during slew attitude fitting"),
          tag('I', "Three-segment slews need switch times, none are defined")}},
        {1, orvo::ConfigDefinitions::SP_SUN_LINE_MX, noSun, {failed, tag('I', "Invalid spacecraft to Sun direction")}},
    };
    for (const Case& c : cases) {
        setCode(orvo::ConfigDefinitions::PID_SE_SLEWNROFSEG, PT_SLEWFIT, c.segments);
        setCode(orvo::ConfigDefinitions::PID_SE_SLEWPATH, PT_SLEWPATH, c.path);
        orvo::AttitudeProfile::AttitudePolyCoef_s coef{};
        // A leftover value that must be cleared in each case, failed fits included. The segment
        // count is likewise stored even when the fit fails.
        coef.segmentTime1 = 7.0;
        EXPECT_EQ(estimator->computeSlewFD(300.0, q, zero, q1, zero, c.sunDir, coef), c.messages.empty());
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(coef.nrOfSegments, c.segments);
        EXPECT_EQ(coef.segmentTime1, 0.0);
    }
    // With the path parameter missing the call must stop with a message naming it rather than
    // assume a path.
    undefine(orvo::ConfigDefinitions::PID_SE_SLEWPATH);
    orvo::AttitudeProfile::AttitudePolyCoef_s coef{};
    EXPECT_FALSE(estimator->computeSlewFD(300.0, q, zero, q1, zero, sun, coef));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Cannot get configuration parameter SE_SLEWPATH")});
}

TEST_F(SlewEstimatorTest, CentralBodyStateIsRelativeToTheSpacecraft)
{
    double spacecraft[6];
    ASSERT_TRUE(estimator->getSpacecraftState(100.0, spacecraft));
    double state[9];
    // The nine values are position, velocity and acceleration, each taken as body minus
    // spacecraft. Swapping the operands would flip the sign of the position and velocity checked
    // below.
    ASSERT_TRUE(estimator->computeCentralBodyState(100.0, state));
    double target[3];
    environment.positionOf(100.0, AnalyticEnvironment::TARGET, target);
    for (int i = 0; i < 3; i++) {
        EXPECT_DOUBLE_EQ(state[i], target[i] - spacecraft[i]);
        EXPECT_DOUBLE_EQ(state[3 + i], environment.motions[AnalyticEnvironment::TARGET].velocity[i] -
                                           environment.motions[AnalyticEnvironment::SC].velocity[i]);
        // Both move uniformly.
        EXPECT_NEAR(state[6 + i], 0.0, 1e-6);
    }
}

TEST_F(SlewEstimatorTest, NadirProfileSamplesEveryStepAndRefusesOtherSegmentCounts)
{
    orvo::AttitudeProfile::AttitudePolyCoef_s coef{};
    // The remaining coefficients are zero, but an all-zero quaternion is not a rotation. Both
    // frames are set to the identity so that the samples can have unit norm.
    coef.frameQuaternion1[3] = 1.0;
    coef.frameQuaternion2[3] = 1.0;
    const double rate[3] = {0.0, 0.0, 7e-5};
    std::vector<orvo::AttitudeProfile::AttitudeSample_s> samples;
    coef.nrOfSegments = 2;
    // Two segments are refused before a sample is added, so the list stays empty for the valid
    // call that follows.
    EXPECT_FALSE(estimator->computeNadirSlewProfile(1000.0, 1100.0, 25.0, rate, coef, samples));
    EXPECT_TRUE(samples.empty());
    coef.nrOfSegments = 1;
    ASSERT_TRUE(estimator->computeNadirSlewProfile(1000.0, 1100.0, 25.0, rate, coef, samples));
    // 100 s in steps of 25 s gives four intervals and five samples, at 1000, 1025, 1050, 1075 and
    // 1100: both ends are included.
    ASSERT_EQ(samples.size(), 5u);
    for (size_t i = 0; i < samples.size(); i++) {
        EXPECT_EQ(samples[i].time, 1000.0 + 25.0 * i);
        EXPECT_NEAR(orvo::MathUtils::normQuaternion(samples[i].quaternion), 1.0, 1e-9);
    }
}

} // namespace
