/*
 * Checks the SPICE-backed environment twice: against a recording fake, for its set-up checks, its
 * messages and the arguments it hands to the toolkit, and against the real toolkit with kernels,
 * for its values. In the fake tests SetupCall holds a valid set-up that a test alters and passes
 * to setUp; queries then go by object and frame index. Queries that take a time convert it to
 * ephemeris time first, and kilometres from the toolkit come out as metres. Messages go through
 * the reporter into a buffer that takeMessages reads and empties. Toolkit errors stay pending
 * until the test itself clears them.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "EnvironmentRecords.h"
#include "MessageHandlerIF.h"
#include "RealKernels.h"
#include "SPICEEnvironment.h"
#include "SPICEWrapper.h"
#include "SpiceUsr.h"
#include "TimeUtils.h"

using environmenttest::frame;
using environmenttest::object;
using orvo::EnvironmentIF;
using orvo::SPICEEnvironment;

namespace {

using EnvironmentSetup = EnvironmentIF::EnvironmentSetup_s;
using Texts = std::vector<std::string>;

// The fake bindings, recording the names handed to the toolkit and failing one body
// constant on request.
class ArgumentRecordingSPICEWrapper : public FakeSPICEWrapper {
public:
    // Body and constant name joined, as in JUPITER/RADII, in the order asked.
    std::vector<std::string> bodyItems;
    // Empty by default, which matches no constant name, so nothing fails unless a test sets it.
    std::string failingBodyItem;
    // Target, frame, correction and observer of the last state, and its ephemeris time.
    std::vector<std::string> stateArguments;
    double stateTime = 0.0;
    // From-frame and to-frame of the last rotation, and its ephemeris time.
    std::vector<std::string> rotationArguments;
    double rotationTime = 0.0;

    // The fake answers first and the failure is raised afterwards, for the chosen constant alone.
    // Failing the whole operation by failOn could not tell one constant from another.
    void spice_bodvrd(const char* bodyName, const char* itemName, int64_t maxNrOfValues, int64_t* nrOfValues,
                      double* values) override
    {
        bodyItems.push_back(std::string(bodyName) + "/" + itemName);
        FakeSPICEWrapper::spice_bodvrd(bodyName, itemName, maxNrOfValues, nrOfValues, values);
        if (failingBodyItem == itemName) {
            failed = true;
        }
    }
    // The arguments are assigned, not appended, so after several queries those of the last one are
    // left.
    void spice_spkezr(const char* target, double ephemerisTime, const char* frame, const char* correction,
                      const char* observer, double stateOut[6], double* lightTimeOut) override
    {
        stateArguments = {target, frame, correction, observer};
        stateTime = ephemerisTime;
        FakeSPICEWrapper::spice_spkezr(target, ephemerisTime, frame, correction, observer, stateOut, lightTimeOut);
    }
    void spice_pxform(const char* fromFrame, const char* toFrame, double ephemerisTime,
                      double rotationOut[3][3]) override
    {
        rotationArguments = {fromFrame, toFrame};
        rotationTime = ephemerisTime;
        FakeSPICEWrapper::spice_pxform(fromFrame, toFrame, ephemerisTime, rotationOut);
    }
};

// Objects Sun, Jupiter, spacecraft; frames J2000, IAU_JUPITER (dynamic), spacecraft frame,
// instrument frame on the spacecraft.
EnvironmentSetup validSetup()
{
    EnvironmentSetup setup;
    // The position in the list is the identifier, so the order has to agree with the indices below
    // and with the name lists of SetupCall.
    setup.objects = {object("SUN", true), object("JUPITER", true), object("SC", false)};
    setup.sunObjectId = 0;
    setup.targetObjectId = 1;
    setup.spacecraftObjectId = 2;
    // Being dynamic, frame 1 cannot serve as the reference frame, but its attitude can be asked.
    setup.frames = {frame("J2000", EnvironmentIF::INERTIAL, false), frame("IAU_JUPITER", EnvironmentIF::INERTIAL, true),
                    frame("SC_FRAME", EnvironmentIF::SPACECRAFT, false),
                    frame("INSTRUMENT", EnvironmentIF::SPACECRAFT, false)};
    setup.targetFrameId = 1;
    setup.spacecraftFrameId = 2;
    return setup;
}

// The arguments of one setEnvironmentSetup call, valid as they stand. The toolkit names are
// matched to the set-up by index. Those of the spacecraft and of frames 2 and 3 differ from the
// names inside the set-up, so a test can tell which of the two reached the toolkit.
struct SetupCall {
    EnvironmentSetup setup = validSetup();
    Texts objectNames = {"SUN", "JUPITER", "-999"};
    Texts frameNames = {"J2000", "IAU_JUPITER", "SC_SPICE_FRAME", "INSTRUMENT_SPICE_FRAME"};
    // The Sun and J2000, to which positions and attitudes of inertial frames are referred.
    int referenceObjectId = 0;
    int referenceFrameId = 0;
};

class SPICEEnvironmentTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration below. registryWith thus finds
    // services and spice already built, and registers the wrapper before the reporter receives the
    // registry.
    SPICEEnvironmentTest() : reporter(registryWith(services, spice)), environment(&spice, &reporter) {}

    // The registry of the services with the recording wrapper in place of theirs, so that
    // the toolkit's messages are read from it.
    static const orvo::ModuleRegistryIF* registryWith(AttitudeServices& services, FakeSPICEWrapper& wrapper)
    {
        services.registry.registerUnit(&wrapper);
        return &services.registry;
    }

    // An ordinary helper that the tests call themselves; the hook that GoogleTest calls is SetUp,
    // with a capital letter.
    bool setUp(const SetupCall& call)
    {
        return environment.setEnvironmentSetup(call.setup, call.objectNames, call.frameNames, call.referenceObjectId,
                                               call.referenceFrameId);
    }

    // The tagged messages, the buffer then emptied.
    Texts takeMessages()
    {
        // Each text starts with a severity letter, such as E or I. Emptying the buffer keeps the
        // messages of one call out of the next comparison.
        const Texts texts = services.taggedTexts();
        services.messages->resetMessageBuffer();
        return texts;
    }

    // The constructor needs this order of declaration. At the end it runs in reverse, so the
    // environment goes before the reporter and the wrapper it points to.
    AttitudeServices services;
    ArgumentRecordingSPICEWrapper spice;
    orvo::MessageHandlerIF reporter;
    SPICEEnvironment environment;
};

// A change applied to a fresh valid call, with the complete list of messages expected from it, in
// order.
struct SPICESetupCase {
    const char* name;
    std::function<void(SetupCall&)> change;
    Texts messages;
};

// The checks do not stop at the first fault, so one call can collect several messages. A refused
// set-up leaves the accepted one in use.
TEST_F(SPICEEnvironmentTest, SetupChecksReportEveryFaultAndKeepThePreviousSetup)
{
    const std::vector<SPICESetupCase> cases = {
        {"name lists one short",
         [](SetupCall& call) {
             // With two object names left, spacecraft object 2 is out of range. Taking away one
             // frame name would leave three, with spacecraft frame 2 still inside, hence the
             // second removal below.
             call.objectNames.pop_back();
             call.frameNames.pop_back();
             call.frameNames.pop_back();
         },
         {"E: SPICEEnvironment: Invalid list of SPICE identifiers for objects",
          "I: SPICEEnvironment: Number of identifiers must match number of objects",
          "E: SPICEEnvironment: Invalid list of SPICE identifiers for frames",
          "I: SPICEEnvironment: Number of identifiers must match number of frames",
          "E: SPICEEnvironment: Invalid environment spacecraft object in setup",
          "I: SPICEEnvironment: Invalid environment spacecraft frame in setup"}},
        {"name lists longer than the set-up, indices past its lists",
         [](SetupCall& call) {
             // Four object names and five frame names make the indices 3 and 4 valid by the name
             // lists, yet the set-up has no such entries. The call has to end with the count
             // messages, without complaints about the kind of entries that do not exist.
             call.objectNames.push_back("EXTRA");
             call.frameNames.push_back("EXTRA");
             call.referenceObjectId = 3;
             call.referenceFrameId = 4;
             call.setup.spacecraftObjectId = 3;
             call.setup.spacecraftFrameId = 4;
         },
         {"E: SPICEEnvironment: Invalid list of SPICE identifiers for objects",
          "I: SPICEEnvironment: Number of identifiers must match number of objects",
          "E: SPICEEnvironment: Invalid list of SPICE identifiers for frames",
          "I: SPICEEnvironment: Number of identifiers must match number of frames"}},
        {"empty names",
         [](SetupCall& call) {
             // Neither index is the reference or the spacecraft, so the empty name is the one
             // fault of each list. The messages count from 0.
             call.objectNames[1].clear();
             call.frameNames[3].clear();
         },
         {"E: SPICEEnvironment: Undefined SPICE identifier for object number 1",
          "E: SPICEEnvironment: Undefined SPICE identifier for frame number 3"}},
        {"reference indices outside the lists",
         [](SetupCall& call) {
             // One below the first object, and one past the last of the four frames.
             call.referenceObjectId = -1;
             call.referenceFrameId = 4;
         },
         {"E: SPICEEnvironment: Invalid environment reference object for data computation",
          "E: SPICEEnvironment: Invalid environment reference frame for data computation"}},
        {"reference object and frame of the wrong kinds",
         [](SetupCall& call) {
             // Object 2 is the spacecraft. Frame 3 is relative to the spacecraft frame and is made
             // dynamic as well, so it draws two messages. Naming Jupiter as the spacecraft adds
             // the fourth.
             call.referenceObjectId = 2;
             call.referenceFrameId = 3;
             call.setup.frames[3].isDynamic = true;
             call.setup.spacecraftObjectId = 1;
         },
         {"E: SPICEEnvironment: Environment reference object must be a celestial body",
          "E: SPICEEnvironment: Environment reference frame must be relative to INERTIAL frame",
          "E: SPICEEnvironment: Environment reference frame cannot be dynamic (must be inertial)",
          "E: SPICEEnvironment: Environment spacecraft object cannot be a celestial body"}},
        {"no spacecraft frame",
         [](SetupCall& call) { call.setup.spacecraftFrameId = -1; },
         {"I: SPICEEnvironment: Invalid environment spacecraft frame in setup"}},
        {"spacecraft frame relative to the inertial frame",
         [](SetupCall& call) { call.setup.frames[2].referenceFrame = EnvironmentIF::INERTIAL; },
         {"E: SPICEEnvironment: Environment spacecraft frame must be relative to SPACECRAFT frame"}},
        {"dynamic spacecraft frame",
         [](SetupCall& call) {
             // Both properties are wrong and each has its own message. The information line behind
             // them did not appear for the frame that was not dynamic.
             call.setup.frames[2].referenceFrame = EnvironmentIF::INERTIAL;
             call.setup.frames[2].isDynamic = true;
         },
         {"E: SPICEEnvironment: Environment spacecraft frame must be relative to SPACECRAFT frame",
          "E: SPICEEnvironment: Environment spacecraft frame cannot be dynamic",
          "I: SPICEEnvironment: Spacecraft frame must be the same as its reference frame"}},
    };
    // Accepted without messages; the queries after the loop rely on this set-up.
    ASSERT_TRUE(setUp(SetupCall()));
    EXPECT_TRUE(takeMessages().empty());
    for (const SPICESetupCase& setupCase : cases) {
        SetupCall call;
        setupCase.change(call);
        // The case with spacecraft frame -1 brings just an information message and is refused all
        // the same.
        EXPECT_FALSE(setUp(call)) << setupCase.name;
        EXPECT_EQ(takeMessages(), setupCase.messages) << setupCase.name;
    }
    // The first set-up is still the one in use.
    EXPECT_TRUE(environment.isEnvObjectValid(2));
    // Index 3 had an object name only in the refused longer list, while frame 3 belongs to the
    // first set-up.
    EXPECT_FALSE(environment.isEnvObjectValid(3));
    EXPECT_TRUE(environment.isEnvFrameValid(3));
    spice.state[0] = 1.0;
    double position[3];
    ASSERT_TRUE(environment.getObjectPosition(0.0, 1, position));
    // The cases moved the reference indices to -1, 2, 3 and 4; the query still goes by 0 and 0,
    // the Sun and J2000.
    EXPECT_EQ(spice.stateArguments, (Texts{"JUPITER", "J2000", "NONE", "SUN"}));
}

// Takes an index of two digits, so that a number cut to one digit would show.
TEST_F(SPICEEnvironmentTest, AnEmptyNameIsReportedWithItsIndex)
{
    SetupCall call;
    // Indices 3 to 12 bring the set-up to 13 objects, of which the last has no name.
    for (int i = 3; i <= 12; i++) {
        call.setup.objects.push_back(object("BODY", true));
        call.objectNames.push_back(i == 12 ? "" : "BODY");
    }
    EXPECT_FALSE(setUp(call));
    EXPECT_EQ(takeMessages(), Texts{"E: SPICEEnvironment: Undefined SPICE identifier for object number 12"});
}

// initialise stores a time range but defines no objects or frames, so even index 0 is invalid.
TEST_F(SPICEEnvironmentTest, QueriesBeforeASetupFindNoObjectOrFrame)
{
    double radius = 0.0;
    double vector[3];
    double matrix[3][3];
    EXPECT_TRUE(environment.initialise(100.0, 200.0));
    EXPECT_FALSE(environment.getObjectAverageRadius(0, radius));
    EXPECT_FALSE(environment.getObjectPosition(0.0, 0, vector));
    EXPECT_FALSE(environment.getFrameAttitude(0.0, 0, matrix));
    EXPECT_EQ(takeMessages(), (Texts{"E: SPICEEnvironment: Invalid environment object",
                                     "E: SPICEEnvironment: Invalid environment object",
                                     "E: SPICEEnvironment: Invalid environment frame"}));
    double start = 0.0;
    double end = 0.0;
    environment.getTimeRange(start, end);
    EXPECT_EQ(start, 100.0);
    EXPECT_EQ(end, 200.0);
}

// The three radii come in kilometres. They are squared, averaged, and the root is scaled to
// metres.
TEST_F(SPICEEnvironmentTest, AverageRadiusIsTheRootMeanSquareOfTheRadiiInMetres)
{
    ASSERT_TRUE(setUp(SetupCall()));
    spice.bodyValues["JUPITER/RADII"] = {1.0, 2.0, 3.0};
    double radius = 0.0;
    ASSERT_TRUE(environment.getObjectAverageRadius(1, radius));
    // sqrt((1 + 4 + 9) / 3) = 2.1602469 km, times 1000. The plain mean would give 2000.
    EXPECT_NEAR(radius, 2160.2469, 1e-4);
    // No time to convert.
    EXPECT_EQ(spice.callCount("spice_deltet"), 0);

    // A body needs three radii; two are refused rather than averaged.
    spice.bodyValues["JUPITER/RADII"] = {1.0, 2.0};
    radius = -1.0;
    EXPECT_FALSE(environment.getObjectAverageRadius(1, radius));
    EXPECT_FALSE(environment.getObjectAverageRadius(2, radius));
    // A failed query leaves the caller's variable as it was.
    EXPECT_EQ(radius, -1.0);
    EXPECT_EQ(takeMessages(), (Texts{"E: SPICEEnvironment: Invalid object radii values retrieved from SPICE",
                                     "E: SPICEEnvironment: Object is not a celestial body"}));
}

struct ToolkitFailureCase {
    // The operation made to fail; empty for a pending error under the return action.
    const char* operation;
    std::function<bool(SPICEEnvironment&)> query;
    const char* message;
};

// Each failure brings two messages: the error of the environment, then the text of the toolkit at
// debug level.
TEST_F(SPICEEnvironmentTest, ToolkitFailuresAreFollowedByTheToolkitMessages)
{
    ASSERT_TRUE(setUp(SetupCall()));
    spice.setMessages("SPICE(FAKE)", "what went wrong");
    double vector[3];
    double radius = 0.0;
    // Serves two cases: the error already pending, and the time conversion that a position needs.
    const auto position = [&](SPICEEnvironment& queried) { return queried.getObjectPosition(0.0, 1, vector); };
    const std::vector<ToolkitFailureCase> cases = {
        {"", position, "Invalid SPICE status requires to stop"},
        {"spice_bodvrd", [&](SPICEEnvironment& queried) { return queried.getObjectAverageRadius(1, radius); },
         "Problem while retrieving object radii from SPICE"},
        {"spice_spkezr", [&](SPICEEnvironment& queried) { return queried.getObjectVelocity(0.0, 1, vector); },
         "Problem while retrieving state vector from SPICE"},
        {"spice_deltet", position, "Problem converting current time to SPICE ephemeris time"},
    };
    for (const ToolkitFailureCase& failure : cases) {
        // An empty operation stands for an error raised earlier: the status query then says to
        // stop, and no operation has to be made to fail.
        spice.returnAtOnce = std::string(failure.operation).empty();
        if (!spice.returnAtOnce) {
            spice.failOn(failure.operation);
        }
        EXPECT_FALSE(failure.query(environment)) << failure.message;
        EXPECT_EQ(takeMessages(), (Texts{std::string("E: SPICEEnvironment: ") + failure.message,
                                         "D: SPICEEnvironment: SPICE(FAKE): what went wrong"}));
        // The environment never clears the toolkit's error status itself.
        EXPECT_EQ(spice.callCount("spice_reset"), 0);
        // Cleared by the test, since the environment leaves the failure in place and the next case
        // would start with it.
        spice.failingOperations.clear();
        spice.failed = false;
    }
}

// No set-up has been made either, so object 0 is invalid too, but the missing wrapper is what gets
// reported.
TEST_F(SPICEEnvironmentTest, AMissingWrapperIsReportedFirst)
{
    SPICEEnvironment withoutWrapper(nullptr, &reporter);
    double radius = 0.0;
    EXPECT_FALSE(withoutWrapper.getObjectAverageRadius(0, radius));
    EXPECT_EQ(takeMessages(), Texts{"E: SPICEEnvironment: SPICE wrapper interface implementation missing"});

    // Without a reporting object the results stay the same, silently.
    SPICEEnvironment silent(&spice, nullptr);
    // This one has a wrapper and fails for want of a set-up; with no reporter the reason is not
    // told.
    EXPECT_FALSE(silent.getObjectAverageRadius(0, radius));
    EXPECT_TRUE(takeMessages().empty());
}

// The rate is built in steps: the direction of the pole in J2000 from right ascension and
// declination, its turn into the reference frame, and its scaling by the rate of the prime
// meridian, from degrees per day to degrees per second.
TEST_F(SPICEEnvironmentTest, RotationRateIsThePrimeMeridianRateAlongThePoleInTheReferenceFrame)
{
    SetupCall call;
    // A reference frame other than J2000, so that the turn asked of the toolkit can be seen in its
    // arguments.
    call.frameNames[0] = "ECLIPJ2000";
    ASSERT_TRUE(setUp(call));
    // Right ascension 90 and declination 0 point the pole along +y. The second coefficients, 5.0,
    // have no part in the result: even the small drift they describe would exceed the tolerance of
    // 1e-15.
    spice.bodyValues["JUPITER/POLE_RA"] = {90.0, 5.0};
    spice.bodyValues["JUPITER/POLE_DEC"] = {0.0, 5.0};
    // 864 / 86400 = 0.01 degrees per second. The angle of 10.0 does not enter a rate.
    spice.bodyValues["JUPITER/PM"] = {10.0, 864.0};
    // J2000 to the reference frame: x -> y, y -> -x.
    const double turn[3][3] = {{0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}};
    std::memcpy(spice.rotation, turn, sizeof turn);
    // Time 1000 becomes the ephemeris time 1000 + 69 = 1069, at which the rotation has to be
    // asked.
    spice.deltaValue = 69.0;

    double rate[3];
    ASSERT_TRUE(environment.getObjectRotationRate(1000.0, 1, rate));
    // The pole (0, 1, 0) turned into (-1, 0, 0), times 864 degrees a day.
    EXPECT_NEAR(rate[0], -0.01, 1e-15);
    // Near zero rather than equal, since the cosine of 90 degrees comes out as about 6e-17 in
    // doubles.
    EXPECT_NEAR(rate[1], 0.0, 1e-15);
    EXPECT_NEAR(rate[2], 0.0, 1e-15);
    EXPECT_EQ(spice.bodyItems, (Texts{"JUPITER/POLE_RA", "JUPITER/POLE_DEC", "JUPITER/PM"}));
    EXPECT_EQ(spice.rotationArguments, (Texts{"J2000", "ECLIPJ2000"}));
    EXPECT_EQ(spice.rotationTime, 1069.0);

    // Values the toolkit does not deliver count as 0.
    spice.bodyValues["JUPITER/PM"] = {10.0};
    // The query still succeeds, unlike the one for the radii, where a short answer is refused.
    // With a rate of 0 the whole vector vanishes.
    ASSERT_TRUE(environment.getObjectRotationRate(1000.0, 1, rate));
    EXPECT_EQ(rate[0], 0.0);
    EXPECT_EQ(rate[1], 0.0);
    EXPECT_EQ(rate[2], 0.0);
}

// Failing one constant at a time shows which message belongs to which. The turn into the reference
// frame comes after them and is failed separately.
TEST_F(SPICEEnvironmentTest, RotationRateNamesTheBodyConstantThatFailed)
{
    ASSERT_TRUE(setUp(SetupCall()));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"POLE_RA", "Problem while retrieving rotation pole RA from SPICE"},
        {"POLE_DEC", "Problem while retrieving rotation pole REC from SPICE"},
        {"PM", "Problem while retrieving rotation law from SPICE"},
    };
    // Marker values that show whether a failed query wrote to the output.
    double rate[3] = {7.0, 7.0, 7.0};
    for (const auto& [item, text] : cases) {
        spice.failingBodyItem = item;
        EXPECT_FALSE(environment.getObjectRotationRate(0.0, 1, rate)) << item;
        // The debug line ends in two empty texts because this test gives the fake no toolkit
        // messages.
        EXPECT_EQ(takeMessages(), (Texts{"E: SPICEEnvironment: " + text, "D: SPICEEnvironment: : "})) << item;
        // The test resets the fake itself; otherwise the error raised for one constant would still
        // be there for the next.
        spice.spice_reset();
    }
    spice.failingBodyItem.clear();
    spice.failOn("spice_pxform");
    EXPECT_FALSE(environment.getObjectRotationRate(0.0, 1, rate));
    EXPECT_EQ(takeMessages()[0], "E: SPICEEnvironment: Problem while retrieving J2000 in reference frame from SPICE");
    EXPECT_EQ(rate[0], 7.0);
    spice.failingOperations.clear();
    spice.spice_reset();
    // Object 2 is the spacecraft, for which no rotation is defined.
    EXPECT_FALSE(environment.getObjectRotationRate(0.0, 2, rate));
    EXPECT_EQ(takeMessages(), Texts{"E: SPICEEnvironment: Object is not a celestial body"});
}

// Each query asks for a state of its own and takes half of it: the first three values are the
// position in kilometres, the last three the velocity in kilometres per second. Six different
// numbers make a swap or a shift visible.
TEST_F(SPICEEnvironmentTest, PositionAndVelocityComeFromOneStateInMetres)
{
    ASSERT_TRUE(setUp(SetupCall()));
    const double state[6] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    std::copy(state, state + 6, spice.state);
    // The state has to be asked at 500 + 68.184 = 568.184.
    spice.deltaValue = 68.184;
    double position[3];
    double velocity[3];
    ASSERT_TRUE(environment.getObjectPosition(500.0, 2, position));
    ASSERT_TRUE(environment.getObjectVelocity(500.0, 2, velocity));
    EXPECT_EQ(spice.callCount("spice_spkezr"), 2);
    // Object 2 goes to the toolkit by its identifier -999, not by its name SC.
    EXPECT_EQ(spice.stateArguments, (Texts{"-999", "J2000", "NONE", "SUN"}));
    EXPECT_EQ(spice.stateTime, 568.184);
    EXPECT_EQ(position[0], 1000.0);
    EXPECT_EQ(position[2], 3000.0);
    EXPECT_EQ(velocity[0], 4000.0);
    EXPECT_EQ(velocity[2], 6000.0);
}

// The target of the turn depends on the kind of frame: an inertial one goes to the reference
// frame, one on the spacecraft goes to the spacecraft frame, and the spacecraft frame itself needs
// no turn.
TEST_F(SPICEEnvironmentTest, FrameAttitudeTurnsTheFrameIntoItsReferenceFrame)
{
    SetupCall call;
    // A kind that the environment does not support. The set-up accepts it, as frame 4 is neither
    // the reference nor the spacecraft frame, so the fault shows at the query.
    call.setup.frames.push_back(frame("ODD", static_cast<EnvironmentIF::ReferenceFrame_e>(3), false));
    call.frameNames.push_back("ODD_SPICE_FRAME");
    ASSERT_TRUE(setUp(call));
    double matrix[3][3];

    // The spacecraft frame is the identity, with no rotation asked of the toolkit.
    spice.rotation[0][1] = 0.5;
    ASSERT_TRUE(environment.getFrameAttitude(0.0, 2, matrix));
    // The 0.5 planted in the fake's rotation would appear here had the toolkit's matrix been used.
    EXPECT_EQ(matrix[0][1], 0.0);
    EXPECT_EQ(matrix[1][1], 1.0);
    EXPECT_EQ(spice.callCount("spice_pxform"), 0);
    // The time is converted all the same, although the identity does not depend on it.
    EXPECT_EQ(spice.callCount("spice_deltet"), 1);

    ASSERT_TRUE(environment.getFrameAttitude(0.0, 1, matrix));
    EXPECT_EQ(spice.rotationArguments, (Texts{"IAU_JUPITER", "J2000"}));
    EXPECT_EQ(matrix[0][1], 0.5);
    ASSERT_TRUE(environment.getFrameAttitude(0.0, 3, matrix));
    EXPECT_EQ(spice.rotationArguments, (Texts{"INSTRUMENT_SPICE_FRAME", "SC_SPICE_FRAME"}));

    EXPECT_FALSE(environment.getFrameAttitude(0.0, 4, matrix));
    // The set-up has frames 0 to 4, so 5 is the first index out of range.
    EXPECT_FALSE(environment.getFrameAttitude(0.0, 5, matrix));
    spice.failOn("spice_pxform");
    EXPECT_FALSE(environment.getFrameAttitude(0.0, 1, matrix));
    EXPECT_EQ(takeMessages(), (Texts{"F: SPICEEnvironment: Unsupported reference frame type",
                                     "E: SPICEEnvironment: Invalid environment frame",
                                     "E: SPICEEnvironment: Problem while retrieving rotation matrix from SPICE",
                                     "D: SPICEEnvironment: : "}));
}

// The real toolkit with real kernels.
class SPICEEnvironmentKernelTest : public ::testing::Test {
protected:
    // Shared by SetUp and TearDown, so that the same files are loaded and unloaded.
    static std::vector<std::string> kernels()
    {
        return realkernels::paths({"naif0012.tls", "pck00010.tpc", "de430-2015-03-02.bsp", "jup310-2015-03-02.bsp"});
    }

    void SetUp() override
    {
        // Comes first, so that missing kernels skip the test before anything is built on them.
        LOAD_REAL_KERNELS_OR_SKIP(kernels());
        services.registry.registerUnit(&wrapper);
        reporter = std::make_unique<orvo::MessageHandlerIF>(&services.registry);
        environment = std::make_unique<SPICEEnvironment>(&wrapper, reporter.get());

        EnvironmentSetup setup;
        setup.objects = {object("EARTH", true), object("JUPITER", true), object("SC", false)};
        setup.spacecraftObjectId = 2;
        setup.frames = {frame("J2000", EnvironmentIF::INERTIAL, false),
                        frame("IAU_JUPITER", EnvironmentIF::INERTIAL, true),
                        frame("SC_FRAME", EnvironmentIF::SPACECRAFT, false)};
        setup.spacecraftFrameId = 2;
        // NO_SUCH_BODY is accepted here, as the set-up does not ask the toolkit whether it knows a
        // name. The failure comes with the first state query.
        ASSERT_TRUE(environment->setEnvironmentSetup(setup, {"EARTH", "JUPITER", "NO_SUCH_BODY"},
                                                     {"J2000", "IAU_JUPITER", "SC_FRAME"}, 0, 0));
        ASSERT_TRUE(orvo::TimeUtils::parseAbsoluteTime("2015-03-02T12:00:00", time, orvo::TimeUtils::NO_PARSE_MSECS,
                                                       orvo::TimeUtils::NO_USE_MSECS, orvo::TimeUtils::NO_USE_ZULU));
        double delta = 0.0;
        // deltet_c takes UTC seconds past J2000 and gives the offset to ephemeris time. In March
        // 2015 that is 35 s between UTC and atomic time plus 32.184 s, about 67.18 s.
        deltet_c(time, "UTC", &delta);
        ephemerisTime = time + delta;
    }

    // GoogleTest calls this after a skipped SetUp too. The toolkit keeps loaded kernels for the
    // whole process, so later tests would otherwise see them.
    void TearDown() override { realkernels::unload(kernels()); }

    AttitudeServices services;
    // Declared before the reporter and the environment, and so destroyed after them.
    orvo::SPICEWrapper wrapper;
    std::unique_ptr<orvo::MessageHandlerIF> reporter;
    std::unique_ptr<SPICEEnvironment> environment;
    double time = 0.0;
    double ephemerisTime = 0.0;
};

// The expected values come from direct toolkit calls at the converted time. What is tested is the
// environment's time conversion, its units and its choice of names, not the contents of the
// kernels.
TEST_F(SPICEEnvironmentKernelTest, ValuesAreTheToolkitsAtTheConvertedTime)
{
    // Leap seconds and the TDB offset: a little over a minute.
    EXPECT_NEAR(ephemerisTime - time, 67.18, 0.01);

    double radius = 0.0;
    ASSERT_TRUE(environment->getObjectAverageRadius(1, radius));
    SpiceInt count = 0;
    double radii[3];
    bodvrd_c("JUPITER", "RADII", 3, &count, radii);
    EXPECT_NEAR(radius, 1000.0 * std::sqrt((radii[0] * radii[0] + radii[1] * radii[1] + radii[2] * radii[2]) / 3.0),
                1e-6);
    // Does not repeat the formula: the radius of Jupiter is about 70000 km, so a result left in
    // kilometres would fail here.
    EXPECT_NEAR(radius, 7.0e7, 1.0e6);

    double rate[3];
    ASSERT_TRUE(environment->getObjectRotationRate(time, 1, rate));
    double pm[3];
    bodvrd_c("JUPITER", "PM", 3, &count, pm);
    // Compares the length alone, which turning the pole does not change. pm[1] is in degrees per
    // day, hence the division.
    EXPECT_NEAR(std::sqrt(rate[0] * rate[0] + rate[1] * rate[1] + rate[2] * rate[2]), pm[1] / 86400.0, 1e-15);

    double position[3];
    double velocity[3];
    ASSERT_TRUE(environment->getObjectPosition(time, 1, position));
    ASSERT_TRUE(environment->getObjectVelocity(time, 1, velocity));
    double state[6];
    double lightTime = 0.0;
    // Seen from Earth in J2000, the reference object and frame chosen in SetUp.
    spkezr_c("JUPITER", ephemerisTime, "J2000", "NONE", "EARTH", state, &lightTime);
    ASSERT_FALSE(failed_c());
    for (int i = 0; i < 3; i++) {
        // Exact equality can be asked because both sides scale the same toolkit value by 1000.
        EXPECT_EQ(position[i], 1000.0 * state[i]);
        EXPECT_EQ(velocity[i], 1000.0 * state[i + 3]);
    }

    double attitude[3][3];
    ASSERT_TRUE(environment->getFrameAttitude(time, 1, attitude));
    double expected[3][3];
    // The direction is from the frame into the reference frame; the opposite one would give the
    // transpose.
    pxform_c("IAU_JUPITER", "J2000", ephemerisTime, expected);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_EQ(attitude[i][j], expected[i][j]);
        }
    }
    EXPECT_TRUE(services.taggedTexts().empty());
}

// A name unknown to the toolkit leaves it in error, and the next query stops at the status check
// although its object is valid.
TEST_F(SPICEEnvironmentKernelTest, AToolkitFailureStopsEveryQueryUntilReset)
{
    double position[3];
    EXPECT_FALSE(environment->getObjectPosition(time, 2, position));
    EXPECT_FALSE(environment->getObjectPosition(time, 1, position));
    const Texts texts = services.taggedTexts();
    // Two messages for each failed query; a wrong count stops the test before the lines below
    // index the list.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "E: SPICEEnvironment: Problem while retrieving state vector from SPICE");
    EXPECT_EQ(texts[1].rfind("D: SPICEEnvironment: SPICE(", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2], "E: SPICEEnvironment: Invalid SPICE status requires to stop");
    // The first error is still the pending one, so its text is told again.
    EXPECT_EQ(texts[3], texts[1]);

    // The error status belongs to the toolkit, not to the environment, and would outlast this test
    // without a reset.
    reset_c();
    EXPECT_TRUE(environment->getObjectPosition(time, 1, position));
}

} // namespace
