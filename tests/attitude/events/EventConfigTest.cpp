/*
 * Checks the event type table, the life cycle of an event configuration and the text dump of
 * configured events. Configurations are filled in by hand and pushed straight into
 * handler.eventConfigs, so no definition text is parsed here. A configuration holds raw pointers
 * to its direction definitions, so the life cycle tests follow a fixed order: set a definition,
 * inspect it, then release it through cleanupEventConfig() or handler.cleanup(). The handler and
 * takeMessages() come from EventHandlerRig, and failures are judged by the message texts.
 */
#include <sstream>

#include <gtest/gtest.h>

#include "EventHandlerRig.h"

using orvo::EventHandler;

namespace {

struct EventConfigTest : EventHandlerRig, ::testing::Test {
    // The static direction of a definition.
    static std::vector<double> directionOf(orvo::DirectionDefinition* definition)
    {
        // A failing EXPECT_TRUE does not leave the function, so the zeros give the caller a
        // defined value to compare if getDirection() writes nothing.
        double direction[3] = {0.0, 0.0, 0.0};
        EXPECT_TRUE(definition->getDirection(direction));
        return {direction[0], direction[1], direction[2]};
    }
};

// The consistency rules run over the whole table, so a new row is covered without a change here,
// except for the count of periodic types. The checks after the loop pin single rows, which catches
// a table whose order no longer matches the enum.
TEST(EventTypeTableTest, RowsCarryTheTypeNeeds)
{
    // Row 0 is a blank entry that belongs to no event type, which is why the loop below starts at
    // 1.
    const EventHandler::EventDef_s& empty = EventHandler::eventDefList[0];
    EXPECT_EQ("", empty.name);
    EXPECT_FALSE(empty.isParametric || empty.needsAttitude || empty.usesFov || empty.usesSurface || empty.isPeriodic);

    int periodic = 0;
    for (int type = 1; type < EventHandler::NR_OF_EVENT_TYPES; type++) {
        const EventHandler::EventDef_s& row = EventHandler::eventDefList[type];
        // The comparison works both ways: a parametric row must have a unit, and a row that is not
        // parametric must have none.
        EXPECT_EQ(row.isParametric, !row.unit.empty()) << row.name;
        EXPECT_EQ(row.isPeriodic, row.periodicRange != 0.0) << row.name;
        EXPECT_EQ(0.0, row.periodicStart) << row.name;
        periodic += row.isPeriodic ? 1 : 0;
    }
    // The four are target azimuth, limb rotation and the two local time types. Adding a periodic
    // type means raising this number.
    EXPECT_EQ(4, periodic);
    EXPECT_EQ(360.0, EventHandler::eventDefList[EventHandler::TARGET_AZIMUTH].periodicRange);
    EXPECT_EQ(360.0, EventHandler::eventDefList[EventHandler::LIMB_ROTATION].periodicRange);
    EXPECT_EQ("hour", EventHandler::eventDefList[EventHandler::SUB_SC_LOCAL_TIME].unit);
    EXPECT_EQ(24.0, EventHandler::eventDefList[EventHandler::TARGET_LOCAL_TIME].periodicRange);
    EXPECT_EQ("WMM_GGT_Z", EventHandler::eventDefList[EventHandler::WMM_GGT_Z].name);
    EXPECT_EQ(EventHandler::UT_TORQUE, EventHandler::eventDefList[EventHandler::WMM_GGT_X].unitType);
    const EventHandler::EventDef_s& fov = EventHandler::eventDefList[EventHandler::PARTIAL_OBJ_IN_FOV];
    EXPECT_TRUE(fov.usesFov && fov.usesSurface && fov.needsAttitude && !fov.isParametric);
    EXPECT_EQ("deg/sec", EventHandler::eventDefList[EventHandler::TARGET_BODY_ANG_VEL].unit);
}

// Initialising and cleaning up differ in ownership. Initialising resets the fields and forgets the
// pointers without deleting what they point to, while cleanup releases the definitions and leaves
// plain fields such as the name alone. Calling initialise on a configuration that still owns
// definitions therefore loses them unless the caller kept the pointers.
TEST_F(EventConfigTest, InitialiseKeepsDefinitionsAndCleanupDeletesThem)
{
    EventHandler::EventConfig_s config;
    config.name = "A";
    config.hasMinValue = true;
    config.fovXPoints = {1.0};
    ASSERT_TRUE(handler.setDefaultBoresight(config));
    // This copy is the sole way back to the definition once initialiseEventConfig() has set the
    // member to null.
    orvo::DirectionDefinition* boresight = config.boresight;

    EventHandler::initialiseEventConfig(config);
    EXPECT_EQ("", config.name);
    EXPECT_FALSE(config.hasMinValue);
    EXPECT_TRUE(config.fovXPoints.empty());
    EXPECT_EQ(nullptr, config.boresight);

    // Putting the pointer back is valid because initialising did not delete the definition. The
    // cleanup below then releases it.
    config.boresight = boresight;
    config.name = "kept";
    EventHandler::cleanupEventConfig(config);
    EXPECT_EQ(nullptr, config.boresight);
    EXPECT_EQ("kept", config.name);
}

// The default boresight is +Z, the reference axis and plane X axis are both +X, and the plane Y
// axis is +Y.
TEST_F(EventConfigTest, DefaultDirectionsAreInTheSpacecraftFrame)
{
    EventHandler::EventConfig_s config;
    ASSERT_TRUE(handler.setDefaultBoresight(config));
    ASSERT_TRUE(handler.setDefaultRefAxis(config));
    ASSERT_TRUE(handler.setDefaultPlaneX(config));
    ASSERT_TRUE(handler.setDefaultPlaneY(config));
    EXPECT_EQ((std::vector<double>{0, 0, 1}), directionOf(config.boresight));
    EXPECT_EQ((std::vector<double>{1, 0, 0}), directionOf(config.refAxis));
    EXPECT_EQ((std::vector<double>{1, 0, 0}), directionOf(config.planeX));
    EXPECT_EQ((std::vector<double>{0, 1, 0}), directionOf(config.planeY));
    // Starting from INERTIAL proves that getReferenceFrame() really wrote the result, since the
    // expected value is a different one.
    orvo::EnvironmentIF::ReferenceFrame_e frame = orvo::EnvironmentIF::INERTIAL;
    ASSERT_TRUE(config.boresight->getReferenceFrame(frame));
    EXPECT_EQ(orvo::EnvironmentIF::SPACECRAFT, frame);
    // Setting one again replaces it.
    ASSERT_TRUE(handler.setDefaultBoresight(config));
    EventHandler::cleanupEventConfig(config);
    EXPECT_TRUE(takeMessages().empty());
}

// setRefAxis() stores the definition it is given even when it returns false. The caller must not
// delete it after a failure, because the configuration still points to it and cleanupEventConfig()
// releases it.
TEST_F(EventConfigTest, SetRefAxisKeepsAFailingDefinition)
{
    EventHandler::EventConfig_s config;
    auto* good = new orvo::DirectionDefinition(cartesian(0.0, -1.0, 0.0, AnalyticEnvironment::SC_FRAME));
    ASSERT_TRUE(handler.setRefAxis(config, good));
    EXPECT_EQ((std::vector<double>{0, -1, 0}), directionOf(config.refAxis));

    // The definition can be constructed with an unknown name; the failure shows up when
    // setRefAxis() resolves it.
    auto* unknown = new orvo::DirectionDefinition(reference<orvo::DirectionDefinition>("NO_SUCH_AXIS"));
    EXPECT_FALSE(handler.setRefAxis(config, unknown));
    EXPECT_EQ(unknown, config.refAxis);
    const Texts messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ("I: EventHandler: When resolving reference axis direction", messages.back());
    EventHandler::cleanupEventConfig(config);
}

// One cleanup has to reach three places: the configured events, the members inside the aggregates
// and the default surface. Each of them is given a definition here.
TEST_F(EventConfigTest, CleanupForgetsEverythingAndRepeats)
{
    handler.cleanup();
    EventHandler::EventConfig_s config;
    ASSERT_TRUE(handler.setDefaultBoresight(config));
    // From here on the release is left to handler.cleanup(). The test does not clean the local
    // config or member itself, which would release the same definitions again.
    handler.eventConfigs.push_back(config);
    EventHandler::EventAggregate_s aggregate;
    EventHandler::EventConfig_s member;
    ASSERT_TRUE(handler.setDefaultRefAxis(member));
    aggregate.events.push_back(member);
    handler.eventAggregates.push_back(aggregate);
    handler.defaultSurface = new orvo::SurfaceDefinition(sphere(AnalyticEnvironment::MARS, 2, 3.0e6));

    handler.cleanup();
    EXPECT_EQ(0, handler.getNrOfConfiguredEvents());
    EXPECT_TRUE(handler.eventAggregates.empty());
    EXPECT_EQ(nullptr, handler.defaultSurface);
    // The second call meets empty lists and a null surface, and must cope with both.
    handler.cleanup();
}

// The dump of one event of every optional line, and of the count line.
TEST_F(EventConfigTest, DumpWritesTheConditionalLines)
{
    // With nothing configured the dump still writes two lines, one for the missing surface and one
    // for the missing events.
    std::ostringstream empty;
    handler.dumpEventConfig(empty);
    EXPECT_EQ("No default surface defined\nNo event definitions found\n", empty.str());

    EventHandler::EventConfig_s custom;
    custom.name = "CUSTOM_FOV";
    custom.type = EventHandler::PARTIAL_OBJ_IN_FOV;
    custom.fovType = EventHandler::FOV_CUSTOM;
    // Ten points are needed to reach a two-digit index, where the label padding changes.
    for (int k = 1; k <= 10; k++) {
        custom.fovXPoints.push_back(k);
    }
    // One Y-point against ten X-points would be refused when read from text. The dump prints each
    // list with its own count and does not compare them.
    custom.fovYPoints = {0.5};
    custom.areaType = EventHandler::AREA_RADIUS;
    custom.areaRadius = 1500.0;
    // The value 9 has no name of its own, so the dump prints UNDEFINED.
    custom.panelType = 9;
    handler.eventConfigs.push_back(custom);

    std::ostringstream one;
    handler.dumpEventConfig(one);
    // The whole text is compared, so this also proves which lines are left out. No minimum,
    // threshold or time step is set, so those lines are missing, and this type gets no "Get
    // profile" line, unlike the azimuth event below. Events are numbered from 1, with the
    // zero-based index beside it.
    std::string expected = "No default surface defined\n"
                           "Found 1 event definition\n"
                           "Event: 1 (index = 0)\n"
                           "   Name             = CUSTOM_FOV\n"
                           "   Type             = PARTIAL_OBJ_IN_FOV\n"
                           "   Aggregate        = FALSE\n"
                           "   Inverted         = FALSE\n"
                           "   FOV type         = CUSTOM\n"
                           "   Number of X-points = 10\n";
    // Indices 1 to 9 are followed by six spaces and index 10 by five, so the equals signs stay in
    // one column.
    for (int k = 1; k <= 9; k++) {
        expected += "      X-point [" + std::to_string(k) + "]      = " + std::to_string(k) + " (degrees)\n";
    }
    expected += "      X-point [10]     = 10 (degrees)\n"
                "   Number of Y-points = 1\n"
                "      Y-point [1]      = 0.5 (degrees)\n"
                "   Area type        = RADIUS\n"
                "   Area radius      = 1500 (meters)\n"
                "   Panel type       = UNDEFINED\n";
    EXPECT_EQ(expected, one.str());

    // The second event covers the lines for numeric settings. No maximum value is set, so the
    // threshold follows the minimum directly. The Sun angles 350 and 10 form a range through zero
    // and are printed as stored.
    EventHandler::EventConfig_s azimuth;
    azimuth.name = "AZ";
    azimuth.type = EventHandler::TARGET_AZIMUTH;
    azimuth.hasOutputUnit = true;
    azimuth.outputUnit = "rad";
    azimuth.hasMinValue = true;
    azimuth.minValue = 0.25;
    azimuth.hasThreshold = true;
    azimuth.threshold = 0.125;
    azimuth.hasTimeStep = true;
    azimuth.timeStep = 60.0;
    azimuth.inverted = true;
    azimuth.thermalType = EventHandler::THERMAL_ZX;
    azimuth.minSunAngle = 350.0;
    azimuth.maxSunAngle = 10.0;
    azimuth.maxInclusive = true;
    handler.eventConfigs.push_back(azimuth);

    std::ostringstream two;
    handler.dumpEventConfig(two);
    const std::string text = two.str();
    EXPECT_NE(std::string::npos, text.find("Found 2 event definitions\n"));
    EXPECT_NE(std::string::npos, text.find("Event: 2 (index = 1)\n"
                                           "   Name             = AZ\n"
                                           "   Type             = TARGET_AZIMUTH\n"
                                           "   Aggregate        = FALSE\n"
                                           "   Output unit      = rad\n"
                                           "   Minimum value    = 0.25\n"
                                           "   Threshold        = 0.125\n"
                                           "   Inverted         = TRUE\n"
                                           "   Get profile      = FALSE\n"
                                           "   Time step        = 60 (seconds)\n"
                                           "   Thermal type     = ZX\n"
                                           "   Minimum Sun angle   = 350 (degrees)\n"
                                           "   Minimum inclusive   = FALSE\n"
                                           "   Maximum Sun angle   = 10 (degrees)\n"
                                           "   Maximum inclusive   = TRUE\n"))
        << text;
    // Neither event was given a direction or surface definition, so emptying the list leaves
    // nothing to release.
    handler.eventConfigs.clear();
}

TEST_F(EventConfigTest, DumpNestsDefinitionsUnderTheirCaptions)
{
    handler.defaultSurface = new orvo::SurfaceDefinition(sphere(AnalyticEnvironment::MARS, 2, 3.0e6));
    EventHandler::EventConfig_s config;
    config.name = "LIMB";
    config.type = EventHandler::LIMB_ROTATION;
    ASSERT_TRUE(handler.setDefaultBoresight(config));
    handler.eventConfigs.push_back(config);

    // The expected text is taken from the definitions' own dumpData(), so this test checks
    // captions, nesting and indentation, not how a surface or direction is printed. A change of
    // that format does not break it.
    std::ostringstream surfaceDump;
    handler.defaultSurface->dumpData(surfaceDump, "   ");
    std::ostringstream boresightDump;
    // The boresight caption is indented by three spaces, and the definition below it by six.
    config.boresight->dumpData(boresightDump, "      ");

    std::ostringstream out;
    handler.dumpEventConfig(out);
    // Position 0 means that the surface block opens the dump, and the concatenation proves that
    // the event count follows it with nothing between.
    EXPECT_EQ(0u, out.str().find("Default surface:\n" + surfaceDump.str() + "Found 1 event definition\n"));
    EXPECT_NE(std::string::npos, out.str().find("   Boresight:\n" + boresightDump.str()));
}

} // namespace
