/*
 * Checks how position errors are looked up, interpolated and added to the positions the handler
 * gives out. A profile lists errors along-track, cross-track and radial at a series of epochs, and
 * an error case supplies a factor for each of the three. A request for a position finds the period
 * of its time, blends the errors between the neighbouring epochs, applies the factors of the
 * current case and adds the result in directions derived from the object's position and the
 * spacecraft's motion. Without cases, positions stay as the environment gives them.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentRig.h"
#include "MathUtils.h"

using orvo::MathUtils;
using orvo::TimelineDefinitions::PositionError_s;
using orvo::TimelineDefinitions::PositionErrorCase_s;
using Texts = EnvironmentRig::Texts;

namespace {

class PositionErrorTest : public ::testing::Test, protected EnvironmentRig {
protected:
    // Profile entries at the given epochs, with errors that tell them apart.
    static std::vector<PositionError_s> profile(const std::vector<double>& epochs)
    {
        std::vector<PositionError_s> entries;
        for (const double epoch : epochs) {
            // The first error equals the epoch and the others are 0.
            entries.push_back({epoch, epoch, 0.0, 0.0});
        }
        return entries;
    }
};

struct PeriodCase {
    double time;
    int period;
};

TEST_F(PositionErrorTest, PeriodsAreFoundByScanOrBisectionInAnyOrderOfRequests)
{
    // The lists run from three to nine epochs to cover both ways of searching. The last one
    // repeats 100, which makes a period of no length.
    const std::vector<std::vector<double>> epochLists = {
        {0.0, 100.0, 200.0},
        {0.0, 100.0, 200.0, 300.0, 400.0},
        {0.0, 100.0, 200.0, 300.0, 400.0, 500.0},
        {0.0, 100.0, 100.0, 300.0, 400.0, 500.0, 600.0, 700.0, 800.0},
    };
    for (const std::vector<double>& epochs : epochLists) {
        handler.setPositionMetadata(profile(epochs));
        const int n = static_cast<int>(epochs.size());
        // Before the first epoch the period is -1. From the last epoch on it is the last index,
        // with no upper end.
        std::vector<PeriodCase> cases = {{-1.0, -1}, {epochs.back(), n - 1}, {1.0e9, n - 1}};
        for (int k = 0; k + 1 < n; k++) {
            // A period of no length can never be the answer, so it is skipped: in the list with
            // 100 twice, time 100 belongs to period 2 and the time just below it to period 0.
            if (epochs[k] < epochs[k + 1]) {
                cases.push_back({epochs[k], k});
                cases.push_back({0.5 * (epochs[k] + epochs[k + 1]), k});
                // The largest double below the next epoch still belongs to this period, so each
                // period includes its start and excludes its end.
                cases.push_back({std::nextafter(epochs[k + 1], 0.0), k});
            }
        }
        // Forwards, backwards and from each request's answer to the next.
        for (int pass = 0; pass < 2; pass++) {
            for (const PeriodCase& periodCase : cases) {
                EXPECT_EQ(handler.getPositionErrorPeriod(periodCase.time), periodCase.period)
                    << n << " epochs, time " << periodCase.time;
            }
            // The second pass asks in the opposite order, so an answer that leans on the previous
            // request's period must also be right when time goes backwards.
            std::reverse(cases.begin(), cases.end());
        }
    }
}

TEST_F(PositionErrorTest, EpochsOutOfOrderStillGiveAPeriodOfTheList)
{
    for (const std::vector<double>& epochs :
         {std::vector<double>{0.0, 500.0, 100.0, 400.0, 200.0, 600.0}, std::vector<double>{0.0, 300.0, 100.0, 600.0},
          std::vector<double>{0.0, NAN, 100.0, NAN, 200.0, 300.0, 400.0}}) {
        handler.setPositionMetadata(profile(epochs));
        const int n = static_cast<int>(epochs.size());
        for (double time = -50.0; time <= 650.0; time += 25.0) {
            const int period = handler.getPositionErrorPeriod(time);
            // With epochs out of order or NaN no particular period is the right one; the index
            // only has to be -1 or lie inside the list.
            EXPECT_GE(period, -1);
            EXPECT_LE(period, n - 1);
            double error[3];
            handler.getPositionError(time, error);
            // NaN is tolerated here, since some epochs and their errors are NaN themselves;
            // infinity is not.
            EXPECT_FALSE(std::isinf(error[0])) << time;
        }
    }
}

TEST_F(PositionErrorTest, ErrorsFollowASmoothCubicBetweenEpochs)
{
    // The array starts at 1 so that the zeros expected without a profile must have been written.
    double error[3] = {1.0, 1.0, 1.0};
    handler.getPositionError(50.0, error);
    EXPECT_EQ(error[0], 0.0);
    EXPECT_EQ(error[2], 0.0);

    // Between epochs the error is e0 + (e1 - e0)(3x^2 - 2x^3), with x the fraction of the period.
    // At 25, x = 0.25 gives 0.15625 and so 10 + 10 * 0.15625 = 11.5625. Before the first and after
    // the last epoch the nearest entry's errors hold.
    handler.setPositionMetadata({{0.0, 10.0, -4.0, 1.0}, {100.0, 20.0, 4.0, 1.0}, {200.0, 20.0, 0.0, 3.0}});
    const std::vector<std::pair<double, double>> alongTrack = {
        {25.0, 11.5625}, {50.0, 15.0}, {-5.0, 10.0}, {0.0, 10.0}, {100.0, 20.0}, {150.0, 20.0}, {250.0, 20.0}};
    for (const auto& [time, expected] : alongTrack) {
        handler.getPositionError(time, error);
        EXPECT_NEAR(error[0], expected, 1e-12) << time;
    }
    handler.getPositionError(50.0, error);
    EXPECT_NEAR(error[1], 0.0, 1e-12);
    EXPECT_NEAR(error[2], 1.0, 1e-12);
    handler.getPositionError(175.0, error);
    // At 175, x = 0.75 and the blend is 0.84375, so the second error is 0.625 and the third
    // 2.6875.
    EXPECT_NEAR(error[1], 4.0 - 4.0 * (3.0 * 0.5625 - 2.0 * 0.421875), 1e-12);
    EXPECT_NEAR(error[2], 1.0 + 2.0 * (3.0 * 0.5625 - 2.0 * 0.421875), 1e-12);
    EXPECT_EQ(handler.getPositionMetadata().size(), 3u);
    handler.resetPositionMetadata();
    EXPECT_TRUE(handler.getPositionMetadata().empty());
}

TEST_F(PositionErrorTest, CasesSelectTheDefaultAndTheCurrentFactors)
{
    // In an empty list even index 0 is out of range.
    EXPECT_FALSE(handler.setPositionErrorCases({}, 0));
    EXPECT_EQ(takeMessages(), Texts{"E: " + PREFIX + "Default case for position error out of range"});
    // As long as there are no cases, any number is accepted without a message; the same call with
    // 7 fails below once cases exist.
    EXPECT_TRUE(handler.setCurrentPosErrCaseIfNeeded(7));

    const std::vector<PositionErrorCase_s> cases = {
        {"low", 1.0, 0.0, 0.0}, {"nominal", 0.0, 1.0, 0.0}, {"high", 0.0, 0.0, 1.0}};
    // Valid indices are 0 to 2. The refused default rejects the whole list, so the count stays 0.
    EXPECT_FALSE(handler.setPositionErrorCases(cases, 3));
    EXPECT_EQ(handler.getNrOfPositionErrorCases(), 0);
    ASSERT_TRUE(handler.setPositionErrorCases(cases, 1));
    EXPECT_EQ(handler.getNrOfPositionErrorCases(), 3);
    EXPECT_TRUE(handler.setCurrentPosErrCase(2));
    EXPECT_FALSE(handler.setCurrentPosErrCase(3));
    EXPECT_FALSE(handler.setDefaultPosErrCase(-1));
    EXPECT_FALSE(handler.setCurrentPosErrCaseIfNeeded(7));
    // One message for each of the four failed calls, in calling order; the successful ones add
    // none.
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Default case for position error out of range",
                                     "E: " + PREFIX + "Current case for position error out of range",
                                     "E: " + PREFIX + "Default case for position error out of range",
                                     "E: " + PREFIX + "Current case for position error out of range"}));
    handler.resetPositionErrorCases();
    EXPECT_EQ(handler.getNrOfPositionErrorCases(), 0);
}

// The offset added to a position: its size and direction.
struct Offset {
    // The two components are signed, so an offset perpendicular to a direction shows as about 0
    // there, and a forward one as positive.
    double size;
    double alongPosition;
    double alongMotion;
};

TEST_F(PositionErrorTest, TheCurrentCaseMovesEveryPositionHandedOut)
{
    ASSERT_TRUE(start(true, false));
    // A single entry holds at all times, so the errors at 150 are exactly 30, 40 and 50.
    handler.setPositionMetadata({{0.0, 30.0, 40.0, 50.0}});
    const double time = 150.0;
    double motion[3];
    // The spacecraft's direction of motion serves as reference for every object, the Sun included.
    FakeEnvironment::velocityAt(time, SC, motion);
    MathUtils::normaliseVector(motion);

    // Without cases no offset, even with a profile.
    double position[3];
    double expected[3];
    ASSERT_TRUE(handler.getObjectPosition(time, SUN, position));
    FakeEnvironment::positionAt(time, SUN, expected);
    EXPECT_EQ(position[0], expected[0]);

    // The last argument makes "along" the default case. Each of the first three cases lets one
    // error through with factor 1 and blocks the other two.
    ASSERT_TRUE(handler.setPositionErrorCases(
        {{"along", 1.0, 0.0, 0.0}, {"cross", 0.0, 1.0, 0.0}, {"radial", 0.0, 0.0, 1.0}, {"none", 0.0, 0.0, 0.0}}, 0));
    // Takes the handler's position and the undisturbed one from the fake environment, and splits
    // their difference into its length and its components along position and motion.
    const auto offsetOf = [&](int object) {
        double moved[3];
        EXPECT_TRUE(handler.getObjectPosition(time, object, moved));
        double plain[3];
        FakeEnvironment::positionAt(time, object, plain);
        double offset[3];
        MathUtils::vecDiff(plain, moved, offset);
        double radial[3];
        MathUtils::directionVector(plain, radial);
        return Offset{MathUtils::normVector(offset), MathUtils::dotProduct(offset, radial),
                      MathUtils::dotProduct(offset, motion)};
    };
    for (const int object : {SUN, SC}) {
        // Along-track: normal to the position, in the plane of position and motion, forward.
        Offset offset = offsetOf(object);
        EXPECT_NEAR(offset.size, 30.0, 1e-6);
        EXPECT_NEAR(offset.alongPosition, 0.0, 1e-6);
        EXPECT_GT(offset.alongMotion, 0.0);
        // Cross-track: normal to both.
        ASSERT_TRUE(handler.setCurrentPosErrCase(1));
        offset = offsetOf(object);
        EXPECT_NEAR(offset.size, 40.0, 1e-6);
        EXPECT_NEAR(offset.alongPosition, 0.0, 1e-6);
        EXPECT_NEAR(offset.alongMotion, 0.0, 1e-6);
        // Radial: along the position.
        ASSERT_TRUE(handler.setCurrentPosErrCase(2));
        offset = offsetOf(object);
        EXPECT_NEAR(offset.alongPosition, 50.0, 1e-6);
        // Asked again at the same time, from the cache: the offset is not added twice.
        offset = offsetOf(object);
        EXPECT_NEAR(offset.alongPosition, 50.0, 1e-6);
        // Going back to the default, "along", is needed for the next object, whose first check
        // expects that case.
        handler.resetCurrentPosErrCase();
    }
    // Velocities carry no error.
    double velocity[3];
    ASSERT_TRUE(handler.getObjectVelocity(time, SC, velocity));
    FakeEnvironment::velocityAt(time, SC, expected);
    EXPECT_EQ(velocity[0], expected[0]);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PositionErrorTest, APositionThatNeedsAnErrorFailsWithoutTheSpacecraft)
{
    auto setup = standardSetup();
    // The spacecraft is left out of the setup. Starting still succeeds, because its absence
    // matters only once an error has to be computed.
    setup.spacecraftObjectId = -1;
    ASSERT_TRUE(start(false, false, 100.0, 350.0, setup));
    ASSERT_TRUE(handler.setPositionErrorCases({{"nominal", 1.0, 1.0, 1.0}}, 0));
    double position[3];
    // No profile is loaded in this test, so the errors would be 0, but with a case set the
    // spacecraft is needed all the same.
    EXPECT_FALSE(handler.getObjectPosition(150.0, EARTH, position));
    // The cause comes first as an error, followed by information lines from the calls around it,
    // innermost first.
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Environment setup missing spacecraft object ID",
                                     "I: " + PREFIX + "Getting Spacecraft object for position error computation",
                                     "I: " + PREFIX + "Getting object position value from environment"}));

    ASSERT_TRUE(start(false, false));
    // The Earth's position itself can be had; the request fails because the error directions need
    // the spacecraft's velocity.
    fake.failingOperations = {"getObjectVelocity"};
    EXPECT_FALSE(handler.getObjectPosition(150.0, EARTH, position));
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Getting environment velocity for object SC",
                                     "I: " + PREFIX + "Getting object velocity value from environment",
                                     "I: " + PREFIX + "Getting object position value from environment"}));
}

} // namespace
