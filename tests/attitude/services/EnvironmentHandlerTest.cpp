/*
 * Drives the environment handler over a fake environment and checks both the values it returns and
 * the messages it logs. A test hands over a set-up with an implementation, sets the configuration
 * and calls initialise, and then puts its queries; start does these steps in one call and empties
 * the message buffer. The handler, the fake and the message buffer are shared through the rig, so
 * the fake's call counts show which answers needed a new read. Since takeMessages empties the
 * buffer, each comparison covers just what was logged since the last one.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvironmentRig.h"

using environmenttest::object;
using orvo::EnvironmentHandler;
using orvo::EnvironmentIF;
using Texts = EnvironmentRig::Texts;

namespace {

// GoogleTest builds a new fixture for each test, so handler, fake and messages start fresh.
// Inheriting the rig lets the tests use its members and the indices such as SUN and SC_FRAME
// without a prefix.
class EnvironmentHandlerTest : public ::testing::Test, protected EnvironmentRig {};

// One faulty set-up: change edits a copy of the standard set-up, and messages is the complete log
// expected, in order. An extra, missing or swapped message fails the comparison.
struct SetupCase {
    const char* name;
    std::function<void(EnvironmentIF::EnvironmentSetup_s&)> change;
    Texts messages;
};

TEST_F(EnvironmentHandlerTest, SetupFaultsAreAllReportedInOrderAndThePreviousSetupStays)
{
    // All expected texts carry this prefix behind a tag, "E: " for the fault itself and "I: " for
    // the explanation that follows it.
    const std::string prefix = "EnvironmentHandler: ";
    // Most cases hold several faults at once, which shows that the check goes on after the first
    // fault and fixes the order in which faults are found.
    const std::vector<SetupCase> cases = {
        {"unnamed object with a zero position step",
         [](EnvironmentIF::EnvironmentSetup_s& setup) {
             // Without a name the messages can only identify the object by its index, hence
             // "object number 2" in both errors.
             setup.objects[2].name.clear();
             setup.objects[2].positionBuffered = true;
         },
         {"E: " + prefix + "Undefined name for object number 2",
          "E: " + prefix + "Invalid position buffer time step for object number 2",
          "I: " + prefix + "Time step must be a positive non zero value"}},
        {"special objects of the wrong kinds, negative velocity step",
         [](EnvironmentIF::EnvironmentSetup_s& setup) {
             // All four special objects get the wrong kind. They are reported in the order Sun,
             // Earth, target, spacecraft, and the buffer step of an object comes after them.
             setup.objects[SUN].isBody = false;
             setup.objects[EARTH].isBody = false;
             setup.objects[JUPITER].isBody = false;
             setup.objects[SC].isBody = true;
             setup.objects[SC].velocityBuffered = true;
             // The object still has its name here, so the message says "object SC" and not "object
             // number 3".
             setup.objects[SC].velocityTimeStep = -1.0;
         },
         {"E: " + prefix + "Sun object must be a celestial body",
          "E: " + prefix + "Earth object must be a celestial body",
          "E: " + prefix + "Target object must be a celestial body",
          "E: " + prefix + "Spacecraft object cannot be a celestial body",
          "E: " + prefix + "Invalid velocity buffer time step for object SC",
          "I: " + prefix + "Time step must be a positive non zero value"}},
        {"unnamed frame of no known reference, target frame on the spacecraft",
         [](EnvironmentIF::EnvironmentSetup_s& setup) {
             setup.frames[0].name.clear();
             // The value 0 stands for neither of the two accepted references, so the frame is
             // refused with the hint that names them.
             setup.frames[0].referenceFrame = static_cast<EnvironmentIF::ReferenceFrame_e>(0);
             // IAU_JUPITER is the target frame of the standard set-up. SPACECRAFT is a valid
             // reference in itself, so only the rule for the target frame is broken.
             setup.frames[IAU_JUPITER].referenceFrame = EnvironmentIF::SPACECRAFT;
         },
         {"E: " + prefix + "Undefined name for frame number 0",
          "E: " + prefix + "Invalid reference frame for frame number 0",
          "I: " + prefix + "Reference frame must be INERTIAL or SPACECRAFT",
          "E: " + prefix + "Target frame must be relative to INERTIAL frame"}},
        {"dynamic, buffered spacecraft frame relative to the inertial frame",
         [](EnvironmentIF::EnvironmentSetup_s& setup) {
             // Three separate rules for the spacecraft frame are broken together: its reference,
             // its being dynamic and its being buffered.
             setup.frames[SC_FRAME].referenceFrame = EnvironmentIF::INERTIAL;
             setup.frames[SC_FRAME].isDynamic = true;
             setup.frames[SC_FRAME].buffered = true;
             // A positive step keeps the complaint about the time step out of the expected
             // messages.
             setup.frames[SC_FRAME].timeStep = 10.0;
         },
         {"E: " + prefix + "Spacecraft frame must be relative to SPACECRAFT frame",
          "E: " + prefix + "Spacecraft frame cannot be dynamic",
          "I: " + prefix + "Spacecraft frame is the same as its reference frame",
          "E: " + prefix + "Spacecraft frame cannot be buffered",
          "I: " + prefix + "Spacecraft frame is the same as its reference frame"}},
        {"buffered non-dynamic frame without a step",
         [](EnvironmentIF::EnvironmentSetup_s& setup) { setup.frames[J2000].buffered = true; },
         {"E: " + prefix + "Invalid attitude buffer time step for frame J2000",
          "I: " + prefix + "Time step cannot be negative nor zero",
          "E: " + prefix + "Inconsistent setup for non-dynamic frame J2000",
          "I: " + prefix + "Non-dynamic frames are never buffered"}},
    };
    // This accepted set-up is the one that has to survive all the refused ones below.
    ASSERT_TRUE(handler.setEnvironmentSetup(standardSetup(), &fake));
    // A second fake is offered with each refused set-up, so that the call counts at the end tell
    // which of the two the handler kept.
    FakeEnvironment otherImplementation;
    for (const SetupCase& setupCase : cases) {
        // Each case starts from a new standard set-up, so its faults do not carry over into the
        // next one.
        auto setup = standardSetup();
        setupCase.change(setup);
        EXPECT_FALSE(handler.setEnvironmentSetup(setup, &otherImplementation)) << setupCase.name;
        EXPECT_EQ(takeMessages(), setupCase.messages) << setupCase.name;
    }
    // The first set-up and its implementation are still in use.
    std::string name;
    ASSERT_TRUE(handler.getEnvObjectName(2, name));
    EXPECT_EQ(name, "JUPITER");
    configure(false, false);
    ASSERT_TRUE(handler.initialise(100.0, 200.0));
    // The one call goes to the first fake. A handler that took over the implementation before it
    // checked the set-up would have called the other.
    EXPECT_EQ(fake.callCount("initialise"), 1);
    EXPECT_EQ(otherImplementation.callCount("initialise"), 0);
}

// The lists hold indices 0 to 3, so -1 and 4 both count as undefined. Such a set-up is still
// accepted; the fault shows only when the identifier is asked for.
TEST_F(EnvironmentHandlerTest, SpecialIdentifiersAreDefinedOnlyForIndicesInTheLists)
{
    auto setup = standardSetup();
    setup.sunObjectId = -1;
    setup.targetFrameId = 4;
    // No implementation is needed for this test, as the identifiers come from the set-up alone.
    ASSERT_TRUE(handler.setEnvironmentSetup(setup, nullptr));
    // The value 99 is no index of the set-up. Finding it again after the two refused calls shows
    // that a failure leaves the output argument alone.
    int id = 99;
    EXPECT_FALSE(handler.getSunObjectId(id));
    EXPECT_FALSE(handler.getTargetFrameId(id));
    EXPECT_EQ(id, 99);
    EXPECT_TRUE(handler.getEarthObjectId(id));
    EXPECT_EQ(id, EARTH);
    EXPECT_TRUE(handler.getTargetObjectId(id));
    EXPECT_EQ(id, JUPITER);
    EXPECT_TRUE(handler.getSpacecraftObjectId(id));
    EXPECT_EQ(id, SC);
    EXPECT_TRUE(handler.getSpacecraftFrameId(id));
    EXPECT_EQ(id, SC_FRAME);
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Environment setup missing Sun object ID",
                                     "E: EnvironmentHandler: Environment setup missing target body frame ID"}));

    // Identifiers that were answered a moment ago are now missing, each with its own message.
    handler.resetEnvironmentSetup();
    EXPECT_FALSE(handler.getEarthObjectId(id));
    EXPECT_FALSE(handler.getTargetObjectId(id));
    EXPECT_FALSE(handler.getSpacecraftObjectId(id));
    EXPECT_FALSE(handler.getSpacecraftFrameId(id));
    EXPECT_EQ(takeMessages(),
              (Texts{"E: EnvironmentHandler: Environment setup missing Earth object ID",
                     "E: EnvironmentHandler: Environment setup missing target body object ID",
                     "E: EnvironmentHandler: Environment setup missing spacecraft object ID",
                     "E: EnvironmentHandler: Environment setup missing reference spacecraft frame ID"}));
}

// Names are compared without regard to case until setCaseSensitive(true) is called. A failed
// search by name logs nothing, whereas an index outside the lists logs an error.
TEST_F(EnvironmentHandlerTest, NamesAreLookedUpUnderTheCaseRule)
{
    auto setup = standardSetup();
    // The new object gets index 4 and differs from JUPITER at index 2 only in case.
    setup.objects.push_back(object("Jupiter", true));
    ASSERT_TRUE(handler.setEnvironmentSetup(setup, &fake));
    int id = -1;
    // Both objects match "jupiter" here and the lower index, 2, is answered.
    ASSERT_TRUE(handler.getEnvObjectId("jupiter", id));
    EXPECT_EQ(id, JUPITER);
    ASSERT_TRUE(handler.getEnvFrameId("iau_jupiter", id));
    EXPECT_EQ(id, IAU_JUPITER);
    handler.setCaseSensitive(true);
    // With case taken into account "jupiter" matches neither object, while "Jupiter" matches only
    // the one at index 4.
    EXPECT_FALSE(handler.getEnvObjectId("jupiter", id));
    ASSERT_TRUE(handler.getEnvObjectId("Jupiter", id));
    EXPECT_EQ(id, 4);
    handler.resetCaseSensitive();
    id = -1;
    // An empty name and an unknown one fail in the same quiet way, and the id stays at -1.
    EXPECT_FALSE(handler.getEnvObjectId("", id));
    EXPECT_FALSE(handler.getEnvFrameId("", id));
    EXPECT_FALSE(handler.getEnvFrameId("MOON_ME", id));
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(takeMessages().empty());

    bool flag = false;
    EnvironmentIF::ReferenceFrame_e reference = EnvironmentIF::INERTIAL;
    std::string name;
    EXPECT_TRUE(handler.getEnvObjectIsBody(SUN, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(handler.getEnvFrameName(INSTRUMENT, name));
    EXPECT_EQ(name, "INSTRUMENT");
    EXPECT_TRUE(handler.getEnvFrameRefFrame(INSTRUMENT, reference));
    EXPECT_EQ(reference, EnvironmentIF::SPACECRAFT);
    EXPECT_TRUE(handler.getEnvFrameIsDynamic(INSTRUMENT, flag));
    EXPECT_TRUE(flag);
    // This set-up has five objects and four frames, so 5 and 4 are the first indices past the end
    // of their lists.
    EXPECT_FALSE(handler.getEnvObjectName(5, name));
    EXPECT_FALSE(handler.getEnvObjectIsBody(-1, flag));
    EXPECT_FALSE(handler.getEnvFrameName(4, name));
    EXPECT_FALSE(handler.getEnvFrameRefFrame(4, reference));
    EXPECT_FALSE(handler.getEnvFrameIsDynamic(4, flag));
    EXPECT_EQ(
        takeMessages(),
        (Texts{"E: EnvironmentHandler: Invalid environment object", "E: EnvironmentHandler: Invalid environment object",
               "E: EnvironmentHandler: Invalid environment frame", "E: EnvironmentHandler: Invalid environment frame",
               "E: EnvironmentHandler: Invalid environment frame"}));
}

// Gravity and radius need three things: initialised data, an index in the list and an object that
// is a celestial body. Each refusal has its own message.
TEST_F(EnvironmentHandlerTest, BodyDataNeedAnInitialisedValidBody)
{
    ASSERT_TRUE(handler.setEnvironmentSetup(standardSetup(), &fake));
    double value = -1.0;
    EXPECT_FALSE(handler.getObjectGravity(JUPITER, value));
    EXPECT_FALSE(handler.getObjectAverageRadius(JUPITER, value));
    double start = -1.0;
    double end = -1.0;
    // Before initialise the range is answered as 0 to 0, which overwrites the -1.0 put there
    // above.
    handler.getTimeRange(start, end);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
    configure(true, false);
    ASSERT_TRUE(handler.initialise(100.0, 200.0));
    handler.getTimeRange(start, end);
    EXPECT_EQ(start, 100.0);
    EXPECT_EQ(end, 200.0);
    // Index 4 is outside the list, while SC is inside it but is not a body, so the two calls fail
    // for different reasons.
    EXPECT_FALSE(handler.getObjectGravity(4, value));
    EXPECT_FALSE(handler.getObjectAverageRadius(SC, value));
    // Four refused calls have left the value as it was.
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Environment data not initialised",
                                     "E: EnvironmentHandler: Environment data not initialised",
                                     "E: EnvironmentHandler: Invalid environment object",
                                     "E: EnvironmentHandler: Invalid environment object is not celestial body"}));
    ASSERT_TRUE(handler.getObjectGravity(JUPITER, value));
    // This is the gravity that standardSetup gives to Jupiter.
    EXPECT_EQ(value, 1.26687e17);
}

// The fake's radius is changed between two equal questions. With the cache the second answer is
// still 1000 after one call to the fake; without it the answer is 2000 after two calls.
TEST_F(EnvironmentHandlerTest, RadiiAreCachedOnlyWhenCachingIsOn)
{
    for (const bool useCache : {true, false}) {
        // A rig of its own for each pass keeps the cache and the call count of the first pass out
        // of the second.
        EnvironmentRig rig;
        ASSERT_TRUE(rig.start(useCache, false));
        double radius = 0.0;
        ASSERT_TRUE(rig.handler.getObjectAverageRadius(JUPITER, radius));
        rig.fake.radius = 2000.0;
        ASSERT_TRUE(rig.handler.getObjectAverageRadius(JUPITER, radius));
        EXPECT_EQ(rig.fake.callCount("getObjectAverageRadius"), useCache ? 1 : 2);
        EXPECT_EQ(radius, useCache ? 1000.0 : 2000.0);
    }

    ASSERT_TRUE(start(true, false));
    // A negative radius from the environment is refused. The next question, with the operation set
    // to fail, gets the failure message, so the refused value was not kept in the cache.
    fake.radius = -5.0;
    double radius = 0.0;
    EXPECT_FALSE(handler.getObjectAverageRadius(SUN, radius));
    fake.failingOperations.insert("getObjectAverageRadius");
    EXPECT_FALSE(handler.getObjectAverageRadius(SUN, radius));
    EXPECT_EQ(takeMessages(), (Texts{"I: EnvironmentHandler: Invalid environment object average radius is negative",
                                     "I: EnvironmentHandler: Getting environment average radius"}));
    // A new initialisation empties the cache.
    fake.failingOperations.clear();
    fake.radius = 3000.0;
    ASSERT_TRUE(handler.getObjectAverageRadius(SUN, radius));
    // Without a new initialisation the cached 3000 would be answered. After it the fake is asked
    // again and gives 4000.
    fake.radius = 4000.0;
    ASSERT_TRUE(handler.initialise(100.0, 350.0));
    ASSERT_TRUE(handler.getObjectAverageRadius(SUN, radius));
    EXPECT_EQ(radius, 4000.0);
}

// Without a time only a frame that does not move has a definite attitude, so a dynamic frame is
// refused. The three refusals below are for a missing implementation, a bad index and a dynamic
// frame.
TEST_F(EnvironmentHandlerTest, TimeLessFrameAttitudeIsThatOfAFrameThatDoesNotMove)
{
    double matrix[3][3];
    EXPECT_FALSE(handler.getFrameAttitude(J2000, matrix));
    ASSERT_TRUE(handler.setEnvironmentSetup(standardSetup(), &fake));
    EXPECT_FALSE(handler.getFrameAttitude(4, matrix));
    EXPECT_FALSE(handler.getFrameAttitude(IAU_JUPITER, matrix));
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Environment interface implementation missing",
                                     "E: EnvironmentHandler: Invalid environment frame",
                                     "E: EnvironmentHandler: Invalid environment frame is dynamic"}));
    // This works before initialise: the attitude is read from the implementation directly, at time
    // 0.
    ASSERT_TRUE(handler.getFrameAttitude(SC_FRAME, matrix));
    EXPECT_EQ(fake.attitudeTimes, std::vector<double>{0.0});
    // The sine of 20 degrees, about 0.342, is expected at this place of the matrix.
    EXPECT_NEAR(matrix[1][0], std::sin(20.0 * M_PI / 180.0), 1e-15);

    // Once initialised, the value read then (at time 0) is answered without a new read.
    configure(false, false);
    // Cache and buffer are both switched off, so the answer without a new read does not depend on
    // either setting.
    ASSERT_TRUE(handler.initialise(100.0, 350.0));
    // Counted after initialise, because that call reads attitudes itself.
    const std::size_t reads = fake.attitudeTimes.size();
    ASSERT_TRUE(handler.getFrameAttitude(SC_FRAME, matrix));
    EXPECT_EQ(fake.attitudeTimes.size(), reads);
    EXPECT_NEAR(matrix[1][0], std::sin(20.0 * M_PI / 180.0), 1e-15);
}

// One conversion from an input object and frame to an output object and frame, all given as
// indices. The velocity flag selects convertVelocity instead of convertPosition.
struct ConversionCase {
    const char* name;
    bool velocity;
    int inputObject;
    int inputFrame;
    int outputObject;
    int outputFrame;
    double expected[3];
};

// A conversion turns the vector into the output frame and adds the offset between the two objects,
// itself expressed in that frame.
TEST_F(EnvironmentHandlerTest, ConversionsMoveTheOriginAndTurnIntoTheOutputFrame)
{
    // The end time is raised to 10000 so that the 8000 s used below lies inside the initialised
    // range.
    ASSERT_TRUE(start(false, false, 100.0, 10000.0));
    // At 8000 s Jupiter's fake body-fixed frame is turned by 90 degrees about z. The
    // spacecraft is 1e6 m from Jupiter along x, and 1 m/s faster along x.
    const double time = 8000.0;
    const double input[3] = {1.0, 2.0, 3.0};
    // Turned by 90 degrees, body-fixed (1, 2, 3) is (-2, 1, 3) in the inertial frame; adding 1e6
    // along x gives (1e6 - 2, 1, 3). The other way round, the inertial offset along x points along
    // -y in the body-fixed frame, which gives (1, 2 - 1e6, 3). Velocities follow the same pattern
    // with an offset of 1 m/s: (-2 + 1, 1, 3) and (1, 2 - 1, 3).
    const std::vector<ConversionCase> cases = {
        {"same object, same frame", false, SC, IAU_JUPITER, SC, IAU_JUPITER, {1.0, 2.0, 3.0}},
        {"same frame", false, SC, IAU_JUPITER, JUPITER, IAU_JUPITER, {1.0, 2.0 - 1.0e6, 3.0}},
        {"body-fixed into inertial", false, SC, IAU_JUPITER, JUPITER, J2000, {1.0e6 - 2.0, 1.0, 3.0}},
        {"velocity in the same frame", true, SC, IAU_JUPITER, JUPITER, IAU_JUPITER, {1.0, 1.0, 3.0}},
        {"velocity into inertial", true, SC, IAU_JUPITER, JUPITER, J2000, {-1.0, 1.0, 3.0}},
    };
    for (const ConversionCase& conversion : cases) {
        double output[3];
        ASSERT_TRUE(conversion.velocity
                        ? handler.convertVelocity(time, conversion.inputObject, conversion.inputFrame, input,
                                                  conversion.outputObject, conversion.outputFrame, output)
                        : handler.convertPosition(time, conversion.inputObject, conversion.inputFrame, input,
                                                  conversion.outputObject, conversion.outputFrame, output))
            << conversion.name;
        for (int i = 0; i < 3; i++) {
            // The cosine of 90 degrees is not exactly zero in double precision, and multiplied by
            // 1e6 it leaves a tiny remainder, so the components are compared within a tolerance.
            EXPECT_NEAR(output[i], conversion.expected[i], 1e-6) << conversion.name << " component " << i;
        }
    }
    EXPECT_TRUE(takeMessages().empty());
}

// Only the first bad argument is reported. Each call below corrects one more argument than the one
// before, which brings the next check into view.
TEST_F(EnvironmentHandlerTest, ConversionsCheckTheirArgumentsInOrder)
{
    const double input[3] = {1.0, 2.0, 3.0};
    double output[3];
    const std::string prefix = "E: EnvironmentHandler: ";
    EXPECT_FALSE(handler.convertPosition(0.0, SC, J2000, input, SUN, J2000, output));
    EXPECT_EQ(takeMessages(), Texts{prefix + "Environment data not initialised"});
    ASSERT_TRUE(start(false, false));
    // All four indices are bad, yet just the input object is named.
    EXPECT_FALSE(handler.convertPosition(200.0, 4, 4, input, 4, 4, output));
    EXPECT_FALSE(handler.convertPosition(200.0, SC, 4, input, 4, 4, output));
    EXPECT_FALSE(handler.convertPosition(200.0, SC, J2000, input, 4, 4, output));
    EXPECT_FALSE(handler.convertPosition(200.0, SC, J2000, input, SUN, -1, output));
    // Neither frame is relative to the inertial one; the input frame is reported first, and the
    // next call corrects it to reach the output frame.
    EXPECT_FALSE(handler.convertVelocity(200.0, SC, INSTRUMENT, input, SUN, SC_FRAME, output));
    EXPECT_FALSE(handler.convertVelocity(200.0, SC, J2000, input, SUN, SC_FRAME, output));
    EXPECT_EQ(takeMessages(),
              (Texts{prefix + "Invalid input environment object", prefix + "Invalid input environment frame",
                     prefix + "Invalid output environment object", prefix + "Invalid output environment frame",
                     prefix + "Input frame is not relative to the reference inertial frame",
                     prefix + "Output frame is not relative to the reference inertial frame"}));

    // A failure in the environment leaves one message per level, from the failed read outwards to
    // the conversion that needed it.
    fake.failingOperations.insert("getObjectVelocity");
    EXPECT_FALSE(handler.convertVelocity(200.0, SC, J2000, input, SUN, J2000, output));
    EXPECT_EQ(takeMessages(), (Texts{"E: EnvironmentHandler: Getting environment velocity for object SC",
                                     "I: EnvironmentHandler: Getting object velocity value from environment",
                                     "I: EnvironmentHandler: Getting input object velocity"}));
    // The assignment replaces the whole set, so velocities can be read again and only attitudes
    // fail.
    fake.failingOperations = {"getFrameAttitude"};
    // The moving frame is the one whose attitude has to be read, first as output and then as
    // input. Only the last message, that of the outermost level, is compared.
    EXPECT_FALSE(handler.convertPosition(200.0, SC, J2000, input, SUN, IAU_JUPITER, output));
    EXPECT_EQ(takeMessages().back(),
              "I: EnvironmentHandler: Getting output frame attitude in the reference inertial frame");
    EXPECT_FALSE(handler.convertPosition(200.0, SC, IAU_JUPITER, input, SUN, J2000, output));
    EXPECT_EQ(takeMessages().back(),
              "I: EnvironmentHandler: Getting input frame attitude in the reference inertial frame");
}

// These helpers return their result directly and throw std::runtime_error where the other methods
// return false. The text names the identifier or name that was asked for, if there was one.
TEST_F(EnvironmentHandlerTest, RaisingHelpersNameWhatTheyCouldNotGet)
{
    // Returns the text of the error, or a fixed text if the call went through. An exception of
    // another type is not caught here and fails the test.
    const auto raised = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("nothing raised");
    };
    auto setup = standardSetup();
    // Only the special identifiers are taken away; the objects stay in the list and can still be
    // addressed by index.
    setup.targetObjectId = -1;
    setup.spacecraftObjectId = -1;
    ASSERT_TRUE(handler.setEnvironmentSetup(setup, &fake));
    double position[3];
    EXPECT_EQ(raised([&] { handler.getTargetObjectId(); }), "Could not get target object id");
    EXPECT_EQ(raised([&] { handler.getSpacecraftId(); }), "Could not get spacecraft id");
    EXPECT_EQ(raised([&] { handler.getTargetObjectId("IO"); }), "Could not get target object id for target object IO");
    EXPECT_EQ(raised([&] { handler.getTargetObjectName(-7); }), "Could not get target object name for target id -7");
    // Index 2 is a valid body, but initialise has not been called yet, so its gravity cannot be
    // had.
    EXPECT_EQ(raised([&] { handler.getTargetObjectGravity(2); }),
              "Could not get target object gravity for target object id 2");
    EXPECT_EQ(raised([&] { handler.getSpacecraftPosition(0.0, SC, position); }), "Could not get spacecraft position");
    EXPECT_EQ(raised([&] { handler.getTargetObjectPosition(0.0, 2, position); }),
              "Could not get target object position for target object id 2");

    configure(false, false);
    ASSERT_TRUE(handler.initialise(100.0, 200.0));
    EXPECT_EQ(handler.getTargetObjectId("jupiter"), JUPITER);
    // Despite its name the helper takes any object of the list, here the spacecraft.
    EXPECT_EQ(handler.getTargetObjectName(SC), "SC");
    EXPECT_EQ(handler.getTargetObjectGravity(JUPITER), 1.26687e17);
    handler.getTargetObjectPosition(150.0, JUPITER, position);
    EXPECT_EQ(position[0], 3.0e6 + 1500.0);
    EXPECT_EQ(EnvironmentHandler::int2str(-42), "-42");
}

// Set-up, metadata, error cases and initialised data are all dropped. The implementation and the
// case rule are seen to remain by what the handler does with the next set-up.
TEST_F(EnvironmentHandlerTest, CleanupKeepsOnlyTheImplementationAndTheCaseRule)
{
    ASSERT_TRUE(start(true, false));
    handler.setCaseSensitive(true);
    handler.setPositionMetadata({{0.0, 1.0, 2.0, 3.0}});
    ASSERT_TRUE(handler.setPositionErrorCases({{"nominal", 1.0, 1.0, 1.0}}, 0));
    handler.cleanup();
    int id = -1;
    EXPECT_FALSE(handler.isEnvObjectValid(0));
    EXPECT_TRUE(handler.getPositionMetadata().empty());
    EXPECT_EQ(handler.getNrOfPositionErrorCases(), 0);
    double position[3];
    EXPECT_FALSE(handler.getObjectPosition(150.0, 0, position));

    // The implementation stays: a new set-up without one can be initialised.
    auto setup = standardSetup();
    // With the case rule still on, "SUN" does not find "Sun"; under the default rule it would.
    setup.objects[SUN].name = "Sun";
    ASSERT_TRUE(handler.setEnvironmentSetup(setup, nullptr));
    EXPECT_FALSE(handler.getEnvObjectId("SUN", id));
    ASSERT_TRUE(handler.initialise(100.0, 200.0));
    // One call came from start and one from the initialise after the cleanup, although the second
    // set-up brought no implementation.
    EXPECT_EQ(fake.callCount("initialise"), 2);
}

} // namespace
