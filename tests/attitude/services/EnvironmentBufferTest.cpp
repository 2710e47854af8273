/*
 * Tests how the environment handler answers time-dependent requests from its buffer, from its
 * cache or by a direct read. The set-up chooses which elements are buffered, configuration flags
 * switch cache and buffer, and initialise checks all of this before sampling the buffered elements
 * over the time range. The fake environment records the times at which it is read, so the tests
 * can tell a stored answer from a new read. A set-up must be given and initialise must succeed
 * before the getters answer. Message texts begin with a severity letter, and their order is
 * compared too.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentRig.h"

using orvo::EnvironmentHandler;
using orvo::EnvironmentIF;
using orvo::ConfigDefinitions::PID_ED_NOTINBUFFERERROR;
using orvo::ConfigDefinitions::PID_ED_USEBUFFER;
using orvo::ConfigDefinitions::PID_ED_USECACHE;
using Texts = EnvironmentRig::Texts;
using Times = std::vector<double>;

namespace {

// Inheriting from the rig gives each test its own handler and fake to use directly. Tests that
// compare several configurations create further rigs, which share no state with this one.
class EnvironmentBufferTest : public ::testing::Test, protected EnvironmentRig {
protected:
    // The spacecraft's position buffered every 60 s and its velocity every 120 s, Jupiter's
    // body-fixed frame buffered every 60 s.
    static EnvironmentIF::EnvironmentSetup_s bufferedSetup()
    {
        // Position and velocity get different steps so that their sampling times can be told apart
        // in the fake's records.
        auto setup = standardSetup();
        setup.objects[SC].positionBuffered = true;
        setup.objects[SC].positionTimeStep = 60.0;
        setup.objects[SC].velocityBuffered = true;
        setup.objects[SC].velocityTimeStep = 120.0;
        setup.frames[IAU_JUPITER].buffered = true;
        setup.frames[IAU_JUPITER].timeStep = 60.0;
        return setup;
    }
};

// One way for initialise to fail: prepare runs after the set-up has been accepted and before
// initialise is called with start and end.
struct InitialiseCase {
    const char* name;
    std::function<void(EnvironmentRig&)> prepare;
    double start;
    double end;
    Texts messages;
};

// Each case satisfies the checks that come before the one it aims at, so its message shows the
// order: implementation, cache and buffer flags, time range, then the settings that are needed
// with buffering on. "no buffer setting", for example, sets the cache flag and nothing else.
TEST_F(EnvironmentBufferTest, InitialiseChecksItsInputsInOrder)
{
    // The inner function captures by value because it runs after this call has returned, when the
    // two parameters no longer exist.
    const auto flags = [](bool useCache, bool useBuffer) {
        return [=](EnvironmentRig& rig) {
            rig.setFlag(PID_ED_USECACHE, useCache);
            rig.setFlag(PID_ED_USEBUFFER, useBuffer);
        };
    };
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // A time of 0 counts as undefined, which gives separate messages for a range lacking both
    // ends, its start or its end. The smallest grid step fails through rounding: doubles near
    // 5.0e8 are about 6e-8 apart, so adding 1e-9 gives the same time again and a grid built that
    // way would never reach its end.
    const std::vector<InitialiseCase> cases = {
        {"no implementation",
         [](EnvironmentRig& rig) { rig.handler.setEnvironmentImpl(nullptr); },
         100.0,
         200.0,
         {"E: " + PREFIX + "Environment interface implementation missing"}},
        {"implementation refuses",
         [](EnvironmentRig& rig) { rig.fake.initialiseResult = false; },
         100.0,
         200.0,
         {"I: " + PREFIX + "During environment implementation initialisation"}},
        {"no cache setting",
         [](EnvironmentRig&) {},
         100.0,
         200.0,
         {"E: " + PREFIX + "Undefined configuration parameter ED_USECACHE"}},
        {"no buffer setting",
         [](EnvironmentRig& rig) { rig.setFlag(PID_ED_USECACHE, true); },
         100.0,
         200.0,
         {"E: " + PREFIX + "Undefined configuration parameter ED_USEBUFFER"}},
        {"no time range", flags(true, false), 0.0, 0.0, {"E: " + PREFIX + "Undefined environment time range"}},
        {"no start time", flags(true, false), 0.0, 1000.0, {"E: " + PREFIX + "Undefined environment start time"}},
        {"no end time", flags(true, false), 500.0, 0.0, {"E: " + PREFIX + "Undefined environment end time"}},
        {"end before start",
         flags(true, false),
         600.0,
         500.0,
         {"E: " + PREFIX + "Invalid environment time range", "I: " + PREFIX + "End time before start time"}},
        {"end equal to start",
         flags(true, false),
         500.0,
         500.0,
         {"E: " + PREFIX + "Invalid environment time range", "I: " + PREFIX + "End time equal to start time"}},
        {"start not a number",
         flags(true, false),
         notANumber,
         500.0,
         {"E: " + PREFIX + "Invalid environment time range"}},
        {"no not-in-buffer setting",
         flags(true, true),
         100.0,
         200.0,
         {"E: " + PREFIX + "Undefined configuration parameter ED_NOTINBUFFERERROR"}},
        {"no grid step",
         [&](EnvironmentRig& rig) {
             // Builds on the flags helper and calls the result at once. With the not-in-buffer
             // setting also defined, the next setting to be asked for is the grid step.
             flags(true, true)(rig);
             rig.setFlag(PID_ED_NOTINBUFFERERROR, false);
         },
         100.0,
         200.0,
         {"E: " + PREFIX + "Undefined configuration parameter ED_GENERATETIMESTEP"}},
        {"zero grid step",
         [](EnvironmentRig& rig) { rig.configure(true, true, false, 0.0); },
         100.0,
         200.0,
         {"E: " + PREFIX + "Invalid configuration parameter ED_GENERATETIMESTEP",
          "I: " + PREFIX + "Time step must be a positive non zero value"}},
        {"grid step too small to advance the time",
         [](EnvironmentRig& rig) { rig.configure(true, true, false, 1e-9); },
         5.0e8,
         5.0e8 + 100.0,
         {"E: " + PREFIX + "Invalid configuration parameter ED_GENERATETIMESTEP",
          "I: " + PREFIX + "Time step must be a positive non zero value"}},
    };
    for (const InitialiseCase& initialiseCase : cases) {
        // A new rig for each case keeps settings and messages of earlier cases out.
        EnvironmentRig rig;
        ASSERT_TRUE(rig.handler.setEnvironmentSetup(bufferedSetup(), &rig.fake));
        initialiseCase.prepare(rig);
        EXPECT_FALSE(rig.handler.initialise(initialiseCase.start, initialiseCase.end)) << initialiseCase.name;
        EXPECT_EQ(rig.takeMessages(), initialiseCase.messages) << initialiseCase.name;
        // Not initialised: every time-dependent getter refuses.
        double position[3];
        // 150 lies inside the time range of many cases, so the refusal is due to the failed
        // initialisation and not to the time.
        EXPECT_FALSE(rig.handler.getObjectPosition(150.0, SC, position)) << initialiseCase.name;
        EXPECT_EQ(rig.takeMessages(), Texts{"E: " + PREFIX + "Environment data not initialised"});
    }
}

TEST_F(EnvironmentBufferTest, BufferedElementsAreSampledOnTheGridAndAlwaysAtTheEnd)
{
    ASSERT_TRUE(start(false, true, 100.0, 350.0, bufferedSetup()));
    // Steps of 60 s from 100 lead to 280. The next would be 340, but the end of the range is
    // sampled in its place, which leaves a last interval of 70 s. In the same way velocity goes
    // from 220 straight to 350.
    EXPECT_EQ(fake.positionTimes, (Times{100.0, 160.0, 220.0, 280.0, 350.0}));
    EXPECT_EQ(fake.velocityTimes, (Times{100.0, 220.0, 350.0}));
    // The two non-dynamic frames read once at time 0, then Jupiter's frame on the grid.
    EXPECT_EQ(fake.attitudeTimes, (Times{0.0, 0.0, 100.0, 160.0, 220.0, 280.0, 350.0}));

    // Interpolated between the samples, without a new read.
    double position[3];
    double expected[3];
    // The two ends of the range, the middle of the first interval, and a point inside the longer
    // last one.
    for (const double time : {100.0, 130.0, 301.5, 350.0}) {
        ASSERT_TRUE(handler.getObjectPosition(time, SC, position));
        FakeEnvironment::positionAt(time, SC, expected);
        for (int i = 0; i < 3; i++) {
            // Not an exact comparison, because the value is interpolated between samples.
            EXPECT_NEAR(position[i], expected[i], 1e-6) << time;
        }
    }
    double velocity[3];
    ASSERT_TRUE(handler.getObjectVelocity(300.0, SC, velocity));
    EXPECT_NEAR(velocity[1], 150.0, 1e-9);
    double matrix[3][3];
    double expectedMatrix[3][3];
    // Halfway between the samples at 220 and 280, so the attitude has to be interpolated as well.
    ASSERT_TRUE(handler.getFrameAttitude(250.0, IAU_JUPITER, matrix));
    fake.attitudeAt(250.0, IAU_JUPITER, expectedMatrix);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // The matrix-to-quaternion conversion leaves components of the order of the
            // square root of the rounding error.
            EXPECT_NEAR(matrix[i][j], expectedMatrix[i][j], 1e-7);
        }
    }
    // The counts are the same as after initialisation, which proves that the requests above were
    // served from the buffer.
    EXPECT_EQ(fake.positionTimes.size(), 5u);
    EXPECT_EQ(fake.velocityTimes.size(), 3u);
    EXPECT_EQ(fake.attitudeTimes.size(), 7u);

    // Outside the sampled span a buffered element fails; it never falls back to a read.
    EXPECT_FALSE(handler.getObjectPosition(99.0, SC, position));
    EXPECT_FALSE(handler.getFrameAttitude(351.0, IAU_JUPITER, matrix));
    EXPECT_EQ(fake.positionTimes.size(), 5u);
    EXPECT_EQ(takeMessages(), (Texts{"E: " + PREFIX + "Undefined position for object SC in buffer",
                                     "I: " + PREFIX + "Getting object position value from environment",
                                     "E: " + PREFIX + "Undefined attitude for frame IAU_JUPITER in buffer",
                                     "I: " + PREFIX + "Getting frame attitude value from environment"}));
}

TEST_F(EnvironmentBufferTest, ElementsNotBufferedAreReadDirectlyUnlessThatIsAnError)
{
    ASSERT_TRUE(start(false, true, 100.0, 350.0, bufferedSetup()));
    double velocity[3];
    // The set-up buffers the velocity of SC but not of SUN, so this request is read from the fake
    // at exactly the requested time.
    ASSERT_TRUE(handler.getObjectVelocity(200.0, SUN, velocity));
    EXPECT_EQ(fake.velocityTimes.back(), 200.0);

    EnvironmentRig strict;
    // The third argument turns on the setting that makes a request for an element outside the
    // buffer an error.
    strict.configure(false, true, true);
    ASSERT_TRUE(strict.handler.setEnvironmentSetup(bufferedSetup(), &strict.fake));
    ASSERT_TRUE(strict.handler.initialise(100.0, 350.0));
    EXPECT_FALSE(strict.handler.getObjectVelocity(200.0, SUN, velocity));
    EXPECT_EQ(strict.takeMessages(), (Texts{"E: " + PREFIX + "velocity for object SUN not in environment data buffer",
                                            "I: " + PREFIX + "Getting object velocity value from environment"}));
    // These are the reads that filled the buffer for SC; the refused request added none.
    EXPECT_EQ(strict.fake.velocityTimes, (Times{100.0, 220.0, 350.0}));

    // With buffering off nothing is buffered, whatever the set-up asks.
    EnvironmentRig unbuffered;
    ASSERT_TRUE(unbuffered.start(false, false, 100.0, 350.0, bufferedSetup()));
    EXPECT_TRUE(unbuffered.fake.positionTimes.empty());
    double position[3];
    // 99 is before the start of the range. The buffered handler refused that time, while a direct
    // read answers it.
    ASSERT_TRUE(unbuffered.handler.getObjectPosition(99.0, SC, position));
    EXPECT_EQ(unbuffered.fake.positionTimes, Times{99.0});
}

// With the cache on, the request times 150, 150, 151, 150 cause three reads: the second is
// answered from the cache, 151 replaces the stored value, and the last 150 has to be read again.
// Without the cache there are four.
TEST_F(EnvironmentBufferTest, TheCacheHoldsOneValueAtOneExactTime)
{
    for (const bool useCache : {true, false}) {
        EnvironmentRig rig;
        ASSERT_TRUE(rig.start(useCache, false));
        double position[3];
        for (const double time : {150.0, 150.0, 151.0, 150.0}) {
            ASSERT_TRUE(rig.handler.getObjectPosition(time, EARTH, position));
        }
        EXPECT_EQ(rig.fake.positionTimes,
                  useCache ? (Times{150.0, 151.0, 150.0}) : (Times{150.0, 150.0, 151.0, 150.0}));

        // A rotation rate is constant: read once with the cache, at every request without.
        double rate[3];
        for (const double time : {150.0, 200.0, 250.0}) {
            ASSERT_TRUE(rig.handler.getObjectRotationRate(time, JUPITER, rate));
        }
        // One read for three different times shows that the cached rate is not tied to the time of
        // the request.
        EXPECT_EQ(rig.fake.callCount("getObjectRotationRate"), useCache ? 1 : 3);
        EXPECT_EQ(rate[2], 1.0e-3);

        // A non-dynamic frame was read at initialisation and answers at every time.
        double matrix[3][3];
        ASSERT_TRUE(rig.handler.getFrameAttitude(300.0, SC_FRAME, matrix));
        // The two reads at time 0 come from initialisation; the request at 300 added none, with or
        // without the cache.
        EXPECT_EQ(rig.fake.attitudeTimes, (Times{0.0, 0.0}));
        // The sine of 20 degrees is about 0.342, so the sign of this element also fixes the
        // direction of the rotation.
        EXPECT_NEAR(matrix[0][1], -std::sin(20.0 * M_PI / 180.0), 1e-15);
    }
}

TEST_F(EnvironmentBufferTest, GettersCheckTheirArgumentsAndAddContextToFailures)
{
    ASSERT_TRUE(start(true, false));
    double vector[3];
    double matrix[3][3];
    // Bad arguments are refused before the fake is called and leave one message each. SC is a
    // valid object but not a celestial body, so it has no rotation rate.
    EXPECT_FALSE(handler.getObjectPosition(150.0, 4, vector));
    EXPECT_FALSE(handler.getObjectVelocity(150.0, -1, vector));
    EXPECT_FALSE(handler.getObjectRotationRate(150.0, SC, vector));
    EXPECT_FALSE(handler.getFrameAttitude(150.0, 4, matrix));
    // From here the fake itself fails. Each refusal then leaves two messages: an error naming the
    // element and an information line naming the request.
    fake.failingOperations = {"getObjectPosition", "getObjectRotationRate", "getFrameAttitude"};
    EXPECT_FALSE(handler.getObjectPosition(150.0, SUN, vector));
    EXPECT_FALSE(handler.getObjectRotationRate(150.0, SUN, vector));
    EXPECT_FALSE(handler.getFrameAttitude(150.0, INSTRUMENT, matrix));
    EXPECT_EQ(takeMessages(),
              (Texts{"E: " + PREFIX + "Invalid environment object", "E: " + PREFIX + "Invalid environment object",
                     "E: " + PREFIX + "Invalid environment object is not celestial body",
                     "E: " + PREFIX + "Invalid environment frame",
                     "E: " + PREFIX + "Getting environment position for object SUN",
                     "I: " + PREFIX + "Getting object position value from environment",
                     "E: " + PREFIX + "Getting environment rotation rate for object SUN",
                     "I: " + PREFIX + "Getting object rotation rate value from environment",
                     "E: " + PREFIX + "Getting environment attitude for frame INSTRUMENT",
                     "I: " + PREFIX + "Getting frame attitude value from environment"}));

    // An element type that is not one.
    EXPECT_FALSE(handler.getElementValue(150.0, static_cast<EnvironmentHandler::ElementType_e>(4), 0, vector));
    EXPECT_EQ(takeMessages(), Texts{"F: " + PREFIX + "Unsupported element type in environment cache/buffer"});

    // A new set-up needs a new initialisation.
    ASSERT_TRUE(handler.setEnvironmentSetup(standardSetup(), nullptr));
    EXPECT_FALSE(handler.getObjectRotationRate(150.0, SUN, vector));
    EXPECT_EQ(takeMessages(), Texts{"E: " + PREFIX + "Environment data not initialised"});
}

TEST_F(EnvironmentBufferTest, AFailedReadEndsTheInitialisation)
{
    // Time 220 is on the sampling grids of position, velocity and frame, yet the position is
    // reported: it is sampled first and its failure stops the rest.
    fake.failingTimes = {220.0};
    configure(false, true);
    ASSERT_TRUE(handler.setEnvironmentSetup(bufferedSetup(), &fake));
    EXPECT_FALSE(handler.initialise(100.0, 350.0));
    EXPECT_EQ(takeMessages(), (Texts{"I: " + PREFIX + "Getting environment position for object SC",
                                     "I: " + PREFIX + "While creating the environment data buffer"}));

    // No object is buffered in this set-up, so the failure at 220 is met while sampling the frame.
    auto setup = standardSetup();
    setup.frames[IAU_JUPITER].buffered = true;
    setup.frames[IAU_JUPITER].timeStep = 60.0;
    // Passing no implementation keeps the fake given earlier, as its failure in the next call
    // shows.
    ASSERT_TRUE(handler.setEnvironmentSetup(setup, nullptr));
    EXPECT_FALSE(handler.initialise(100.0, 350.0));
    EXPECT_EQ(takeMessages(), (Texts{"I: " + PREFIX + "Getting environment attitude for frame IAU_JUPITER",
                                     "I: " + PREFIX + "While creating the environment data buffer"}));

    // Non-dynamic frames are read at time 0, before any buffer is filled. The failure therefore
    // comes without the line about creating the buffer.
    fake.failingTimes = {0.0};
    EXPECT_FALSE(handler.initialise(100.0, 350.0));
    EXPECT_EQ(takeMessages(), Texts{"I: " + PREFIX + "Getting environment attitude for non-dynamic frame J2000"});
    double position[3];
    // The handler stays uninitialised after the failure, even for an object that is not buffered.
    EXPECT_FALSE(handler.getObjectPosition(150.0, SC, position));
}

} // namespace
