/*
 * Checks the environment that VeldConfig describes for the attitude generator: objects, reference
 * frames, their SPICE names and the reference indexes. One object index ties the data together,
 * being the position in both setup.objects and spiceObjects and the number that getCentralBody()
 * returns. The tests go from the key that selects a body, through the contents of the setup, to
 * its acceptance by SPICEEnvironment and EnvironmentHandler. The last test asks the toolkit, with
 * the Heron kit loaded, for data on the named objects and frames.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AttitudeServices.h"
#include "EnvironmentHandler.h"
#include "SPICEEnvironment.h"
#include "ToolkitState.h"
#include "VeldConfig.h"

namespace {

using EnvironmentSetup = orvo::EnvironmentIF::EnvironmentSetup_s;

struct EnvironmentOutputs {
    EnvironmentSetup setup;
    std::vector<std::string> spiceObjects;
    std::vector<std::string> spiceFrames;
    // Both indexes start at -1 because 0 is a real answer, the spacecraft among the objects and
    // EME2000 among the frames.
    int referenceObject = -1;
    int referenceFrame = -1;
};

// Takes the outputs by value, so a caller can hand in a filled set to see it replaced while its
// own copy stays unchanged.
EnvironmentOutputs environmentOf(const VeldConfig& config, EnvironmentOutputs outputs = {})
{
    EXPECT_EQ(config.getEnvironmentSetup(outputs.setup, outputs.spiceObjects, outputs.spiceFrames,
                                         outputs.referenceObject, outputs.referenceFrame),
              0);
    return outputs;
}

TEST(VeldEnvironmentTest, CentralBodyKeysGiveTheirObjectIndex)
{
    // Keys are not always the SPICE names: SATURNBARYCENTER, without a blank, selects object 7,
    // while the spelling with a blank is refused below.
    const std::vector<std::pair<std::string, int>> keys = {
        {"HERON", 0},  {"SUN", 1},          {"EARTH", 4},         {"SATURNBARYCENTER", 7}, {"PLUTOBARYCENTER", 10},
        {"JUPITER", 11}, {"EUROPA", 13},    {"ADRASTEA", 15},     {"S2003_J2", 61},        {"S2017_J9", 83},
        {"VALETUDO", 91}};
    for (const auto& [key, index] : keys) {
        VeldConfig config;
        EXPECT_EQ(config.setCentralBody(key), 0) << key;
        EXPECT_EQ(config.getCentralBody(), index) << key;
        EXPECT_EQ(environmentOf(config).referenceObject, index) << key;
    }

    ::testing::internal::CaptureStdout();
    // None of these is a key: one has a blank inside, one differs in case, one has a trailing
    // blank, one is a frame name and one is empty. A single capture spans all five, hence the five
    // equal lines expected.
    for (const std::string key : {"SATURN BARYCENTER", "Jupiter", "JUPITER ", "IAU_JUPITER", ""}) {
        VeldConfig config("Heron", key, "TilletIF");
        EXPECT_FALSE(config.isValid()) << key;
    }
    std::string expected;
    for (int i = 0; i < 5; i++) {
        expected += "ERROR - Unknown Reference Body\n";
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), expected);
}

TEST(VeldEnvironmentTest, SetupReplacesEveryOutputWithTheFixedEnvironment)
{
    // Filled with fewer objects and more frames than the setup has, so both appending and failing
    // to shrink would show. Appending would give 3 + 92 = 95 objects and 9 + 6 = 15 frames.
    EnvironmentOutputs stale;
    stale.setup.objects.resize(3);
    stale.setup.frames.resize(9);
    stale.spiceObjects = {"X"};
    stale.spiceFrames = {"Y", "Z"};
    const VeldConfig config("Heron", "JUPITER", "TilletIF");
    const EnvironmentOutputs outputs = environmentOf(config, stale);
    const EnvironmentSetup& setup = outputs.setup;

    // The sizes are asserted first because the checks below index into these lists.
    ASSERT_EQ(setup.objects.size(), 92u);
    ASSERT_EQ(outputs.spiceObjects.size(), 92u);
    ASSERT_EQ(setup.frames.size(), 6u);
    ASSERT_EQ(outputs.spiceFrames.size(), 6u);
    EXPECT_EQ(setup.sunObjectId, 1);
    EXPECT_EQ(setup.earthObjectId, 4);
    EXPECT_EQ(setup.targetObjectId, 11);
    EXPECT_EQ(setup.spacecraftObjectId, 0);
    EXPECT_EQ(setup.targetFrameId, 1);
    EXPECT_EQ(setup.spacecraftFrameId, 2);
    EXPECT_EQ(outputs.referenceObject, 11);
    EXPECT_EQ(outputs.referenceFrame, 0);

    struct ObjectCase {
        int index;
        std::string name;
        std::string spiceName;
        bool isBody;
        bool positionBuffered;
        double positionStep;
        bool velocityBuffered;
        double velocityStep;
        double gravity;
    };
    // A sample of the 92 objects, picked by index. Neptune has a position step of 600 and a
    // velocity step of 1200, so mixing up the two fields would be noticed.
    const std::vector<ObjectCase> objects = {
        {0, "SC", "HERON", false, true, 60, true, 60, 0},
        {1, "Sun", "SUN", true, true, 60, true, 60, 1.327124e20},
        {2, "Mercury", "MERCURY", true, false, 300, false, 300, 0},
        {3, "Venus", "VENUS", true, true, 300, true, 300, 3.248588e14},
        {5, "Moon", "MOON", true, false, 300, false, 300, 0},
        {6, "Mars", "MARS", true, false, 300, false, 300, 4.28283722e13},
        {9, "Neptune", "NEPTUNE BARYCENTER", true, false, 600, false, 1200, 0},
        {11, "Jupiter", "JUPITER", true, true, 60, true, 60, 1.2668653499e17},
        {14, "Ganymede", "GANYMEDE", true, true, 60, true, 60, 9.88783e12},
        {15, "Adrastea", "ADRASTEA", true, true, 60, true, 60, 0},
        {60, "Praxidike", "PRAXIDIKE", true, true, 60, true, 60, 0},
        {65, "S2003_J12", "S2003_J12", true, true, 60, true, 60, 0},
        {91, "Valetudo", "VALETUDO", true, true, 60, true, 60, 0},
    };
    for (const ObjectCase& c : objects) {
        const auto& object = setup.objects[c.index];
        EXPECT_EQ(object.name, c.name) << c.index;
        EXPECT_EQ(outputs.spiceObjects[c.index], c.spiceName) << c.index;
        EXPECT_EQ(object.isBody, c.isBody) << c.index;
        EXPECT_EQ(object.positionBuffered, c.positionBuffered) << c.index;
        EXPECT_EQ(object.positionTimeStep, c.positionStep) << c.index;
        EXPECT_EQ(object.velocityBuffered, c.velocityBuffered) << c.index;
        EXPECT_EQ(object.velocityTimeStep, c.velocityStep) << c.index;
        EXPECT_EQ(object.gravity, c.gravity) << c.index;
    }
    // The totals also cover the objects outside the sample. Everything but the spacecraft is a
    // body, 92 - 1 = 91, and five of the eight objects with gravity appear in the sample.
    int bodies = 0;
    int withGravity = 0;
    for (const auto& object : setup.objects) {
        bodies += object.isBody ? 1 : 0;
        withGravity += object.gravity != 0.0 ? 1 : 0;
    }
    EXPECT_EQ(bodies, 91);
    EXPECT_EQ(withGravity, 8);

    struct FrameCase {
        std::string name;
        std::string spiceName;
        orvo::EnvironmentIF::ReferenceFrame_e reference;
        bool isDynamic;
        bool buffered;
        double step;
    };
    // The order is part of the contract, since the identifiers checked above are positions in this
    // list: 0 is the reference frame, 1 the target frame and 2 the spacecraft frame.
    const std::vector<FrameCase> frames = {
        {"EME2000", "J2000", orvo::EnvironmentIF::INERTIAL, false, false, 0},
        {"JUPITER", "IAU_JUPITER", orvo::EnvironmentIF::INERTIAL, true, true, 120},
        {"SC", "HERON", orvo::EnvironmentIF::SPACECRAFT, false, false, 0},
        {"EUROPA", "IAU_EUROPA", orvo::EnvironmentIF::INERTIAL, true, false, 0},
        {"GANYMEDE", "IAU_GANYMEDE", orvo::EnvironmentIF::INERTIAL, true, false, 0},
        {"CALLISTO", "IAU_CALLISTO", orvo::EnvironmentIF::INERTIAL, true, false, 0},
    };
    for (std::size_t i = 0; i < frames.size(); i++) {
        const auto& frame = setup.frames[i];
        EXPECT_EQ(frame.name, frames[i].name);
        EXPECT_EQ(outputs.spiceFrames[i], frames[i].spiceName);
        EXPECT_EQ(frame.auxiliaryName, "");
        EXPECT_EQ(frame.referenceFrame, frames[i].reference);
        EXPECT_EQ(frame.isDynamic, frames[i].isDynamic);
        EXPECT_EQ(frame.buffered, frames[i].buffered);
        EXPECT_EQ(frame.timeStep, frames[i].step);
    }

    // A second call gives the same.
    const EnvironmentOutputs again = environmentOf(config, outputs);
    // The call was given lists that were already full, so appending would show up as 184 object
    // names instead of 92.
    EXPECT_EQ(again.spiceObjects, outputs.spiceObjects);
    EXPECT_EQ(again.spiceFrames, outputs.spiceFrames);
    EXPECT_EQ(again.setup.objects.size(), 92u);
    EXPECT_EQ(again.setup.frames.size(), 6u);
}

TEST(VeldEnvironmentTest, GeneratorEnvironmentAcceptsTheSetupAroundACelestialBody)
{
    for (const std::string body : {"JUPITER", "EUROPA", "SUN"}) {
        // Declared before the objects that use its registry, so it is destroyed after them. Being
        // new for each body, it also starts without earlier messages.
        AttitudeServices services;
        orvo::MessageHandlerIF reporter(&services.registry);
        orvo::SPICEEnvironment environment(nullptr, &reporter);
        orvo::EnvironmentHandler handler(&services.registry);
        const EnvironmentOutputs outputs = environmentOf(VeldConfig("Heron", body, "TilletIF"));
        EXPECT_TRUE(environment.setEnvironmentSetup(outputs.setup, outputs.spiceObjects, outputs.spiceFrames,
                                                    outputs.referenceObject, outputs.referenceFrame));
        // The handler receives the environment only after that has accepted the same setup.
        EXPECT_TRUE(handler.setEnvironmentSetup(outputs.setup, &environment));
        EXPECT_EQ(services.texts(), std::vector<std::string>{}) << body;
    }

    // The spacecraft is a valid key but not a body to compute the environment from.
    AttitudeServices services;
    orvo::MessageHandlerIF reporter(&services.registry);
    orvo::SPICEEnvironment environment(nullptr, &reporter);
    const EnvironmentOutputs outputs = environmentOf(VeldConfig("Heron", "HERON", "TilletIF"));
    // HERON gives reference object 0, whose isBody is false, so the setup is refused with exactly
    // one message.
    EXPECT_FALSE(environment.setEnvironmentSetup(outputs.setup, outputs.spiceObjects, outputs.spiceFrames,
                                                 outputs.referenceObject, outputs.referenceFrame));
    EXPECT_EQ(services.texts(),
              std::vector<std::string>{"SPICEEnvironment: Environment reference object must be a celestial body"});
}

using VeldEnvironmentKitTest = ToolkitStateTest;

TEST_F(VeldEnvironmentKitTest, EverySpiceNameOfTheSetupHasDataInTheHeronKit)
{
    // Has to stand in the test body itself, because skipping and failed assertions return from the
    // function they are written in.
    LOAD_HERON_KIT_OR_SKIP(true);
    const EnvironmentOutputs outputs = environmentOf(VeldConfig("Heron", "JUPITER", "TilletIF"));
    // One hour after the start of the kit, as ephemeris time counts in seconds.
    const double et = HeronKit::START_ET + 3600.0;
    for (const std::string& name : outputs.spiceObjects) {
        SpiceInt code = 0;
        SpiceBoolean found = SPICEFALSE;
        bodn2c_c(name.c_str(), &code, &found);
        EXPECT_TRUE(found) << name;
        double state[6];
        double lightTime = 0.0;
        // The plain geometric state relative to the Sun, which needs position data linking each
        // object to the Sun at this time. The Sun itself is asked for as well and gives a zero
        // state.
        spkezr_c(name.c_str(), et, "J2000", "NONE", "SUN", state, &lightTime);
        EXPECT_FALSE(failed_c()) << name << ": " << realkernels::shortMessage();
        // Clears the error before the next name; otherwise one object without data would make the
        // following ones fail too.
        reset_c();
    }
    // Written out by hand and not taken from outputs.spiceFrames, where the spacecraft's entry is
    // HERON. A frame added to the setup must be added here to be covered.
    for (const char* frame : {"J2000", "IAU_JUPITER", "IAU_EUROPA", "IAU_GANYMEDE", "IAU_CALLISTO",
                                     "HERON_SPACECRAFT"}) {
        double rotation[3][3];
        pxform_c("J2000", frame, et, rotation);
        EXPECT_FALSE(failed_c()) << frame << ": " << realkernels::shortMessage();
        reset_c();
    }
}

} // namespace
