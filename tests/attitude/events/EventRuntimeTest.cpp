/*
 * Checks what the handler derives from the configured events before and while states are computed.
 * initEventStates() turns the configuration into one record per event, with frames, shapes, ranges
 * and bands; updateEventStates() takes the geometry for one time; computeEventState() then answers
 * for that same time. The tests follow this order and also leave out a step or let the environment
 * fail. Others look events up by name and index, or register torque events by the name of their
 * object. The fixture reads no definitions itself, so a test starts without events.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "EventHandlerRig.h"

using orvo::EventHandler;

namespace {

using eventtext::definitions;
using eventtext::event;
using eventtext::vector;

// No boresight is given, so the records below get the default one, +Z of the spacecraft.
const std::string FOV = "<fovType>rectangular</fovType><width units='deg'>2</width><height units='deg'>1</height>";
// A point on the surface of the 11 km sphere, since x is the full 11000 m. It has an origin and an
// offset but no object name of its own, which the torque test relies on.
const std::string LANDMARK = "<object><origin ref='PHOBOS'/><position frame='MARS_FIXED'><x units='m'>11000</x>"
                             "<y units='m'>0</y><z units='m'>0</z></position></object>";

struct EventRuntimeTest : EventHandlerRig, ::testing::Test {
    void SetUp() override { ASSERT_TRUE(ready); }

    // A record has the same index as its event in eventConfigs and is filled by initEventStates(),
    // so call this afterwards. An unknown name makes at() throw.
    const EventHandler::EventData_s& data(const std::string& name) const
    {
        return handler.eventDataList.at(static_cast<std::size_t>(indexOf(name)));
    }
};

TEST_F(EventRuntimeTest, RecordsCarryFramesShapesRangesAndBands)
{
    ASSERT_TRUE(read(definitions(
        eventtext::phobosSurface("defaultSurface") +
        event("FOV", "FULL_OBJ_IN_FOV", FOV + vector("refAxis", "SC", "1 1 0") + "<object ref='MARS'/>") +
        event("ON_TARGET", "OBJECT_ANGULAR_SIZE", "<object ref='PHOBOS'/>") +
        event("ON_MARS", "OBJECT_ANGULAR_SIZE", "<object ref='MARS'/>") +
        event("POINT", "FULL_OBJ_IN_FOV", FOV + LANDMARK) +
        event("AREA", "PARTIAL_OBJ_IN_FOV", FOV + LANDMARK + "<areaRadius units='m'>100</areaRadius>") +
        event("TOWARDS", "FULL_OBJ_IN_FOV", FOV + "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>") +
        event("AZ", "TARGET_AZIMUTH",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><minValue>5</minValue>"
              "<maxValue>90</maxValue><threshold>10</threshold>") +
        event("WRAP", "TARGET_AZIMUTH",
              "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><minValue>300</minValue>"
              "<maxValue>60</maxValue>") +
        event("PANEL", "PANEL_SAA", "<panelType>normal</panelType>" + vector("panelNormal", "SC", "0 1 0")) +
        "<eventAggregate name='AGG' type='FULL_OBJ_IN_FOV'>" + FOV + "<object ref='MARS, EARTH'/></eventAggregate>\n")))
        << ::testing::PrintToString(takeMessages());
    ASSERT_TRUE(handler.initEventStates()) << ::testing::PrintToString(takeMessages());
    // Nine events and one aggregate; the two objects of the aggregate are held inside its record.
    ASSERT_EQ(10u, handler.eventDataList.size());

    // Field of view: X orthogonal to the boresight towards the reference axis, Y = Z x X.
    const EventHandler::EventData_s& fov = data("FOV");
    const double h = std::sqrt(0.5);
    // The axes stand in the columns. The reference axis (1, 1, 0) is already orthogonal to the
    // boresight +Z, so X = (h, h, 0) with h = 1 / sqrt(2), and Y = Z x X = (-h, h, 0).
    const double expectedFov[3][3] = {{h, -h, 0.0}, {h, h, 0.0}, {0.0, 0.0, 1.0}};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(expectedFov[i][j], fov.fovFrame[i][j], 1e-12) << i << j;
        }
    }
    EXPECT_EQ(2, fov.objectShape);
    // The average radius in metres that the environment gives for Mars.
    EXPECT_EQ(1000.0, fov.objectRadius);
    EXPECT_EQ(handler.defaultSurface, fov.activeSurface);

    // The shape codes are 0 for no object, 1 for a point, 2 for a body taken as round by its
    // radius and 3 for an ellipse. PHOBOS, the body of the default surface, gets 3 and MARS gets
    // 2. The landmark goes from 1 to 3 once it has an area radius.
    EXPECT_EQ(3, data("ON_TARGET").objectShape);
    EXPECT_EQ(2, data("ON_MARS").objectShape);
    EXPECT_EQ(1, data("POINT").objectShape);
    EXPECT_EQ(3, data("AREA").objectShape);
    EXPECT_EQ(1, data("TOWARDS").objectShape);
    EXPECT_EQ(0, data("AZ").objectShape);

    const EventHandler::EventData_s& az = data("AZ");
    EXPECT_EQ(360.0, az.period);
    EXPECT_EQ(0.0, az.periodStart);
    EXPECT_EQ(360.0, az.periodEnd);
    EXPECT_TRUE(az.rangeDefined);
    // The minimum 5 is below the maximum 90, so the range does not pass through 0.
    EXPECT_FALSE(az.rangeWraps);
    EXPECT_TRUE(az.minBandDefined && az.minBandWraps);
    // 5 - 10 = -5 is folded to 355, so the band round the minimum runs from 355 through 0 to 15.
    // The band round the maximum, 90 - 10 to 90 + 10, stays within the cycle.
    EXPECT_EQ(355.0, az.minBandLow);
    EXPECT_EQ(15.0, az.minBandHigh);
    EXPECT_TRUE(az.maxBandDefined && !az.maxBandWraps);
    EXPECT_EQ(80.0, az.maxBandLow);
    EXPECT_EQ(100.0, az.maxBandHigh);
    // The default plane: X, Y and their normal.
    EXPECT_EQ(1.0, az.planeFrame[0][0]);
    EXPECT_EQ(1.0, az.planeFrame[1][1]);
    EXPECT_EQ(1.0, az.planeFrame[2][2]);

    const EventHandler::EventData_s& wrap = data("WRAP");
    EXPECT_TRUE(wrap.rangeWraps);
    // The middle of the excluded part, (60 + 300) / 2, as the range itself runs from 300 through 0
    // to 60.
    EXPECT_EQ(180.0, wrap.rangeMid);
    EXPECT_FALSE(wrap.minBandDefined || wrap.maxBandDefined);

    EXPECT_EQ(1.0, data("PANEL").panelNormalDir[1]);

    const EventHandler::EventData_s& aggregate = data("AGG");
    ASSERT_EQ(2u, aggregate.memberData.size());
    EXPECT_EQ(2, aggregate.memberData[0].objectShape);
    EXPECT_EQ(2, aggregate.memberData[1].objectShape);
}

TEST_F(EventRuntimeTest, AnObjectWithoutRadiusFailsTheRecord)
{
    ASSERT_TRUE(read(definitions(event("ON_MARS", "OBJECT_ANGULAR_SIZE", "<object ref='MARS'/>"))));
    // Made to fail after the reading, so that the failure falls to the initialisation, which asks
    // for the radius of the object to build its record.
    environment.failingOperations.insert("getObjectAverageRadius");
    EXPECT_FALSE(handler.initEventStates());
    EXPECT_EQ((Texts{"I: EnvironmentHandler: Getting environment average radius",
                     "E: EventHandler: Invalid environment object parameter"}),
              takeMessages());
    // One failed record leaves the states as a whole uninitialised, and updates and computations
    // are refused in that condition.
    EXPECT_FALSE(handler.statesInitialised);

    // The spacecraft, which the reader refuses as an object, is named as the cause.
    EventHandler::EventConfig_s config = handler.eventConfigs[0];
    orvo::PositionDefinition spacecraft = objectPosition(AnalyticEnvironment::SC);
    // The configuration is a copy that borrows the local position, so the handler's own event
    // keeps MARS. The position has to outlive the call below.
    config.object = &spacecraft;
    EventHandler::EventData_s record;
    EXPECT_FALSE(handler.getEventRuntimeData(config, record));
    EXPECT_EQ((Texts{"E: EnvironmentHandler: Invalid environment object is not celestial body",
                     "E: EventHandler: Invalid environment object parameter",
                     "I: EventHandler: Object SPACECRAFT not allowed here"}),
              takeMessages());
}

TEST_F(EventRuntimeTest, StatesNeedInitialisationAndTheTimeOfTheLastUpdate)
{
    bool state = true;
    double value = 1.0;
    const orvo::AttitudeValue attitude = turnedAttitude(10.0, 0.0);
    EXPECT_FALSE(handler.updateEventStates(10.0, attitude));
    // The lack of an initialisation is reported before the index is looked at, though there is no
    // event 0.
    EXPECT_FALSE(handler.computeEventState(0, 10.0, state, value));
    EXPECT_EQ((Texts{"E: EventHandler: Cannot update event states", "I: EventHandler: Event states not initialised",
                     "E: EventHandler: Cannot compute event state", "I: EventHandler: Event states not initialised"}),
              takeMessages());

    // Without events the Sun and the spacecraft are still needed.
    EXPECT_TRUE(handler.initEventStates());
    EXPECT_TRUE(handler.eventDataList.empty());
    EXPECT_TRUE(handler.updateEventStates(10.0, attitude));
    // The time is checked before the index. At time 10, that of the last update, index 0 is out of
    // range; at time 11 the message is about the time instead.
    EXPECT_FALSE(handler.computeEventState(0, 10.0, state, value));
    EXPECT_FALSE(handler.computeEventState(0, 11.0, state, value));
    EXPECT_EQ((Texts{"E: EventHandler: Event index 0 out of range", "E: EventHandler: Cannot compute event state",
                     "I: EventHandler: Event states not updated at current time"}),
              takeMessages());

    ASSERT_TRUE(read(definitions(event("RATE", "TOTAL_BODY_RATE", ""))));
    ASSERT_TRUE(handler.initEventStates());
    // Back from 10 to 0: an initialisation discards the earlier update, so a new one is needed.
    EXPECT_EQ(0.0, handler.lastUpdateTime);
    // An undefined attitude: the state is false with value 0, and that is no failure.
    EXPECT_TRUE(handler.updateEventStates(20.0, orvo::AttitudeValue()));
    // The update succeeds but marks the geometry as not valid, and the computation then gives
    // false and 0 as a regular result.
    EXPECT_FALSE(handler.environmentDataValid);
    EXPECT_TRUE(handler.computeEventState(0, 20.0, state, value));
    EXPECT_FALSE(state);
    EXPECT_EQ(0.0, value);
    EXPECT_TRUE(handler.updateEventStates(21.0, turnedAttitude(21.0, 0.0)));
    EXPECT_TRUE(handler.computeEventState(0, 21.0, state, value));
    EXPECT_TRUE(state);
    EXPECT_FALSE(handler.computeEventState(1, 21.0, state, value));
    EXPECT_FALSE(handler.computeEventState(-1, 21.0, state, value));
    EXPECT_EQ((Texts{"E: EventHandler: Event index 1 out of range", "E: EventHandler: Event index -1 out of range"}),
              takeMessages());

    environment.failingOperations.insert("getObjectPosition");
    // Unlike an undefined attitude, a position that cannot be obtained makes the update itself
    // fail.
    EXPECT_FALSE(handler.updateEventStates(22.0, turnedAttitude(22.0, 0.0)));
    EXPECT_FALSE(handler.environmentDataValid);
}

TEST_F(EventRuntimeTest, GeometryOfTheUpdateTime)
{
    place(AnalyticEnvironment::SC, 1.0e8, 0.0, 0.0);
    const double rate[3] = {0.0, 0.0, 0.5};
    // No events are configured; the geometry is taken all the same.
    ASSERT_TRUE(handler.initEventStates());
    ASSERT_TRUE(handler.updateEventStates(5.0, turnedAttitude(5.0, 90.0, rate)));
    const EventHandler::EnvironmentData_s& geometry = handler.environmentData;
    EXPECT_EQ(1.0e8, geometry.spacecraftPos[0]);
    EXPECT_EQ(0.0, geometry.sunPos[0]);
    EXPECT_NEAR(-1.0, geometry.sunDirection[0], 1e-12);
    // Turned by 90 degrees, the spacecraft sees the inertial -X direction along its -Y axis.
    EXPECT_NEAR(0.0, geometry.sunDirectionSc[0], 1e-12);
    EXPECT_NEAR(-1.0, geometry.sunDirectionSc[1], 1e-12);
    // The body rate is handed through in degrees per second, as given.
    EXPECT_EQ(0.5, geometry.attitude.getBodyRate()[2]);

    EventHandler::EnvironmentData_s other;
    orvo::PositionDefinition spacecraft = objectPosition(AnalyticEnvironment::SC);
    orvo::PositionDefinition sun = objectPosition(AnalyticEnvironment::SUN);
    orvo::DirectionDefinition toSun(registry());
    toSun.setOriginTarget(spacecraft, sun, false);
    // Asked for directly, the geometry of an undefined attitude is an error with a message,
    // whereas updateEventStates() accepts such an attitude silently.
    EXPECT_FALSE(handler.getEnvironmentData(5.0, orvo::AttitudeValue(), &spacecraft, &sun, &toSun, other));
    EXPECT_EQ((Texts{"E: EventHandler: Spacecraft attitude not defined"}), takeMessages());
}

TEST_F(EventRuntimeTest, LookupsByNameAndIndex)
{
    ASSERT_TRUE(read(definitions(event("DISTANCE", "DISTANCE_TO_OBJECT", "<object ref='MARS'/>") +
                                 event("PANEL", "PANEL_ILLUMINATION", "<panelType>+x</panelType>") +
                                 event("ECLIPSE", "FULL_ECLIPSE", eventtext::phobosSurface()))));
    int index = -1;
    // The event is called DISTANCE, so the lookup does not depend on upper or lower case.
    EXPECT_TRUE(handler.getEventIndex("distance", index));
    EXPECT_EQ(0, index);
    EXPECT_FALSE(handler.getEventIndex("nothing", index));
    std::string name;
    EXPECT_TRUE(handler.getEventName(2, name));
    EXPECT_EQ("ECLIPSE", name);
    EXPECT_FALSE(handler.getEventName(-1, name));
    EXPECT_FALSE(handler.getEventName(3, name));
    EXPECT_EQ((Texts{"E: EventHandler: Cannot get index for event nothing",
                     "E: EventHandler: Event index -1 out of range", "E: EventHandler: Event index 3 out of range"}),
              takeMessages());

    EXPECT_EQ(3, handler.getNrOfConfiguredEvents());
    EXPECT_FALSE(handler.getEventNeedsAttitude(0));
    EXPECT_TRUE(handler.getEventNeedsAttitude(1));
    EXPECT_TRUE(handler.getEventIsParametric(1));
    EXPECT_FALSE(handler.getEventIsParametric(2));
    // For an index out of range these two answer false without a message, unlike getEventName().
    EXPECT_FALSE(handler.getEventNeedsAttitude(-1));
    EXPECT_FALSE(handler.getEventIsParametric(3));
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(EventHandler::isWmmGravityGradientTorqueEvent(EventHandler::WMM_GGT_Y));
    EXPECT_FALSE(EventHandler::isWmmGravityGradientTorqueEvent(EventHandler::PANEL_SAA));
}

TEST_F(EventRuntimeTest, TorqueEventsRegisterTheirObjectByName)
{
    ASSERT_TRUE(read(definitions(event("GGT", "WMM_GGT_X", "<object ref='MARS'/>") +
                                 event("GGT_LANDMARK", "WMM_GGT_Z", LANDMARK) +
                                 event("DISTANCE", "DISTANCE_TO_OBJECT", "<object ref='MARS'/>"))))
        << ::testing::PrintToString(takeMessages());
    // The momentum engines need the wheel configuration, which is not defined here: adding
    // them fails, and the states are built all the same.
    EXPECT_TRUE(handler.initEventStates());
    EXPECT_EQ((Texts{"I: EventHandler: Adding gravity gradient torque target object to initialise environment events",
                     "I: EventHandler: Adding gravity gradient torque target object to initialise environment events"}),
              takeMessages());

    // The first call registers MARS. The landmark has no object name and is reported, while the
    // distance event and index 7, which does not exist, are passed over in silence.
    handler.registerEventIndex(0);
    handler.registerEventIndex(1);
    handler.registerEventIndex(2);
    handler.registerEventIndex(7);
    EXPECT_EQ((std::set<std::string>{"MARS"}), handler.wmmObjectNames);
    EXPECT_EQ((Texts{"E: EventHandler: Cannot get target object name for event GGT_LANDMARK"}), takeMessages());

    // Without an engine the torque is 0; the registered object is fed without a failure.
    bool state = false;
    double value = 1.0;
    ASSERT_TRUE(handler.updateEventStates(3.0, turnedAttitude(3.0, 0.0)));
    EXPECT_TRUE(handler.computeEventState(0, 3.0, state, value));
    EXPECT_EQ(0.0, value);
    EXPECT_TRUE(handler.computeEventState(1, 3.0, state, value));
    EXPECT_EQ(0.0, value);
    EXPECT_EQ(0.0, handler.computeWmmGravityGradientTorque(handler.eventConfigs[0], 3));

    // A new initialisation forgets the registrations.
    ASSERT_TRUE(handler.initEventStates());
    EXPECT_TRUE(handler.wmmObjectNames.empty());
}

} // namespace
