/*
 * Checks the states and values the handler computes against a geometry whose distances and angles
 * can be worked out by hand. configure() reads definitions and initialises, updateEventStates()
 * sets the time and attitude, and stateOf() asks for an event by name at that same time. At angle
 * 0 the spacecraft axes are the inertial ones, so positions, targets and boresights compare
 * directly. Some tests go below this path and pass copied or hand-made configurations and records
 * to the processing methods. Latches persist between computations, so the order of steps matters
 * in the hysteresis test.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "EventHandlerRig.h"

using orvo::EventHandler;

namespace {

using eventtext::CIRCLE;
using eventtext::definitions;
using eventtext::event;
using eventtext::MARS;
using eventtext::vector;

const double DEG = 180.0 / M_PI;
// Seen from the spacecraft, DOWN meets the target body, UP points away from it and ALONG_Y points
// at Mars.
const std::string DOWN = vector("boresight", "SC", "0 0 -1");
const std::string UP = vector("boresight", "SC", "0 0 1");
const std::string ALONG_Y = vector("boresight", "SC", "0 1 0");

std::string target(const std::string& xyz) { return vector("target", "EME2000", xyz); }

// The Sun at the origin; the spacecraft 1e8 m out along +X, with Mars 1e7 m aside along +Y,
// the target body (an 11 km sphere) 1e6 m below it and the Earth far behind the target body.
struct EventStateTest : EventHandlerRig, ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        place(AnalyticEnvironment::SUN, 0.0, 0.0, 0.0);
        place(AnalyticEnvironment::SC, 1.0e8, 0.0, 0.0);
        place(AnalyticEnvironment::MARS, 1.0e8, 1.0e7, 0.0);
        place(AnalyticEnvironment::TARGET, 1.0e8, 0.0, -1.0e6);
        place(AnalyticEnvironment::EARTH, 1.0e8, 0.0, -5.0e7);
    }

    // Reads the definitions (with the target body as the default surface) and initialises.
    bool configure(const std::string& events)
    {
        // Initialisation is tried only after a successful reading. The function returns a value,
        // so gtest's ASSERT macros cannot be used in it; the failure is recorded here and the
        // callers stop with ASSERT_TRUE.
        if (!read(definitions(eventtext::phobosSurface("defaultSurface") + events)) || !handler.initEventStates()) {
            ADD_FAILURE() << ::testing::PrintToString(takeMessages());
            return false;
        }
        return true;
    }

    // The state of the named event at the update time; the value in value.
    bool stateOf(const std::string& name, double time, double& value)
    {
        // A failed computation is recorded as a test failure, so a plain false means that the
        // condition does not hold. Computing also moves the hysteresis latches, so ask once per
        // update where a threshold is set.
        bool state = false;
        EXPECT_TRUE(handler.computeEventState(indexOf(name), time, state, value))
            << name << ::testing::PrintToString(takeMessages());
        return state;
    }
};

TEST_F(EventStateTest, ParametersOfEveryComputedType)
{
    // The total is sqrt(3 * 3 + 4 * 4) = 5 degrees per second. Without the part about X, the axis
    // on which the Sun and the spacecraft lie, 4 remain, which is the value of SWEEP.
    const double rate[3] = {3.0, 4.0, 0.0};
    // Set after place(), which zeroes the velocity. It points straight away from the Sun, so it
    // must add nothing to SWEEP.
    environment.motions[AnalyticEnvironment::SC].velocity[0] = 500.0;
    ASSERT_TRUE(configure(event("DIST", "DISTANCE_TO_OBJECT", MARS) + event("LIGHT", "OBJECT_ONEWAY_LIGHTTIME", MARS) +
              event("SIZE", "OBJECT_ANGULAR_SIZE", MARS) + event("ANGLE", "ANGULAR_DISTANCE", target("0 1 0")) +
              event("AZ", "TARGET_AZIMUTH", target("0.8660254037844386 -0.5 0")) +
              event("EL", "TARGET_ELEVATION", target("1 0 1")) + event("SUB_PHASE", "SUB_SC_PHASE_ANGLE", "") +
              event("TARGET_PHASE", "TARGET_PHASE_ANGLE", DOWN) + event("SUB_ELEV", "SUB_SC_SUN_ELEVATION", "") +
              event("TARGET_ELEV", "TARGET_SUN_ELEVATION", DOWN) + event("SUB_TIME", "SUB_SC_LOCAL_TIME", "") +
              event("TARGET_TIME", "TARGET_LOCAL_TIME", DOWN) + event("RATE", "TOTAL_BODY_RATE", "") +
              event("SWEEP", "TARGET_BODY_ANG_VEL", "") +
              event("LIT", "PANEL_ILLUMINATION", "<panelType>+x</panelType>") +
              event("SAA", "PANEL_SAA", "<panelType>-x</panelType>") + event("GGT", "WMM_GGT_Y", MARS)));
    ASSERT_TRUE(handler.updateEventStates(0.0, turnedAttitude(0.0, 0.0, rate)));

    double hours = 0.0;
    const double spacecraft[3] = {1.0e8, 0.0, 0.0};
    // The expected local time comes from the surface itself: the two rows check that the handler
    // hands over time and position, not the formula. One value serves both, as DOWN meets the
    // surface at the point below the spacecraft.
    ASSERT_TRUE(handler.defaultSurface->getSubSCLocalTime(0.0, spacecraft, hours));
    // The point below the spacecraft is 1e6 - 11000 = 989000 m away and has its normal along +Z.
    // From there the Sun is 1e8 m across the normal and 989000 m along it, which gives a phase
    // angle of 89.43 degrees and a Sun elevation of 0.57.
    const double phase = std::atan2(1.0e8, 989000.0) * DEG;
    // AZ is atan2(-0.5, 0.866) = -30, folded to 330. Mars, with a radius of 1000 m at 1e7 m, spans
    // 0.0115 degrees. The Sun stands along -X, straight behind the +x panel (-90) and straight
    // ahead of the -x panel (0).
    const struct {
        const char* name;
        double value;
    } cases[] = {
        {"DIST", 1.0e7},
        {"LIGHT", 1.0e7 / 299792458.0},
        {"SIZE", 2.0 * std::asin(1000.0 / 1.0e7) * DEG},
        {"ANGLE", 90.0},
        {"AZ", 330.0},
        {"EL", 45.0},
        {"SUB_PHASE", phase},
        {"TARGET_PHASE", phase},
        {"SUB_ELEV", 90.0 - phase},
        {"TARGET_ELEV", 90.0 - phase},
        {"SUB_TIME", hours},
        {"TARGET_TIME", hours},
        {"RATE", 5.0},
        // The rate across the line of sight (4 of 5 deg/s); the radial velocity does not count.
        {"SWEEP", 4.0},
        {"LIT", -90.0},
        {"SAA", 0.0},
        {"GGT", 0.0},
    };
    for (const auto& c : cases) {
        double value = -1.0;
        // Without limits every value is in the region.
        EXPECT_TRUE(stateOf(c.name, 0.0, value)) << c.name;
        // The tolerance grows with the value: 1e-9 up to a value of 1, but 0.01 m for the distance
        // of 1e7 m.
        EXPECT_NEAR(c.value, value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.name;
    }
}

TEST_F(EventStateTest, ConditionsOfTheNonParametricTypes)
{
    // EARTH lies exactly behind the target body on the -Z line, MARS at right angles to that line.
    // ECLIPSE can be configured although its state cannot be computed, which the end of the test
    // shows.
    ASSERT_TRUE(configure(event("HIDDEN", "OBJECT_OCCULTATION", "<object ref='EARTH'/>") +
              event("NOT_HIDDEN", "OBJECT_OCCULTATION", "<inverted>true</inverted><object ref='EARTH'/>") +
              event("VISIBLE", "OBJECT_OCCULTATION", MARS) + event("MISSED", "TARGET_PHASE_ANGLE", UP) +
              event("ECLIPSE", "FULL_ECLIPSE", "") + event("IN_VIEW", "FULL_OBJ_IN_FOV", CIRCLE + ALONG_Y + MARS)));
    ASSERT_TRUE(handler.updateEventStates(0.0, turnedAttitude(0.0, 0.0)));
    double value = -1.0;
    EXPECT_TRUE(stateOf("HIDDEN", 0.0, value));
    EXPECT_EQ(0.0, value);
    EXPECT_FALSE(stateOf("NOT_HIDDEN", 0.0, value));
    EXPECT_FALSE(stateOf("VISIBLE", 0.0, value));
    EXPECT_TRUE(stateOf("IN_VIEW", 0.0, value));
    // A line of sight that misses the surface has no parameter: false with value 0.
    EXPECT_FALSE(stateOf("MISSED", 0.0, value));
    EXPECT_EQ(0.0, value);
    EXPECT_TRUE(takeMessages().empty());

    // Starts true, so the false below shows that the failing computation has written it.
    bool state = true;
    EXPECT_FALSE(handler.computeEventState(indexOf("ECLIPSE"), 0.0, state, value));
    EXPECT_FALSE(state);
    EXPECT_FALSE(handler.eventDataList[static_cast<std::size_t>(indexOf("ECLIPSE"))].currentState);
    EXPECT_EQ((Texts{"F: EventHandler: Unsupported event FULL_ECLIPSE"}), takeMessages());
}

TEST_F(EventStateTest, ObjectInsideRectangularAndCircularFields)
{
    // Mars is seen along +Y with an apparent radius of 0.0057 degrees; each boresight is
    // turned from +Y by the angle about +Z, and the fields are 2 degrees wide.
    const double angles[] = {0.9, 1.0, 1.01};
    // The offset of Mars has to fall along the width: the height reaches just 0.5 degrees to
    // either side, so at 0.9 Mars would already be outside.
    const std::string rectangle = "<fovType>rectangular</fovType><width units='deg'>2</width>"
                                  "<height units='deg'>1</height>";
    std::string events;
    for (double angle : angles) {
        const std::string name = std::to_string(angle);
        // Six decimals leave an error of about 0.00003 degrees, far below the 0.004 degrees by
        // which Mars clears the edge at 1.01.
        const std::string boresight = "<boresight frame='SC'><x>" + std::to_string(std::sin(angle / DEG)) +
                                      "</x><y>" + std::to_string(std::cos(angle / DEG)) + "</y><z>0</z></boresight>";
        events += event("FULL_C" + name, "FULL_OBJ_IN_FOV", CIRCLE + boresight + MARS) +
                  event("PART_C" + name, "PARTIAL_OBJ_IN_FOV", CIRCLE + boresight + MARS) +
                  event("FULL_R" + name, "FULL_OBJ_IN_FOV", rectangle + boresight + MARS) +
                  event("PART_R" + name, "PARTIAL_OBJ_IN_FOV", rectangle + boresight + MARS);
    }
    ASSERT_TRUE(configure(events));
    ASSERT_TRUE(handler.updateEventStates(0.0, turnedAttitude(0.0, 0.0)));
    // The edge lies 1 degree from the boresight. Mars reaches from 0.894 to 0.906 in the first
    // case (inside), from 0.994 to 1.006 in the second (across the edge) and from 1.004 to 1.016
    // in the third (outside).
    const struct {
        double angle;
        bool full;
        bool partial;
    } cases[] = {{0.9, true, true}, {1.0, false, true}, {1.01, false, false}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.angle);
        double value = 0.0;
        EXPECT_EQ(c.full, stateOf("FULL_C" + name, 0.0, value)) << name;
        EXPECT_EQ(c.partial, stateOf("PART_C" + name, 0.0, value)) << name;
        EXPECT_EQ(c.full, stateOf("FULL_R" + name, 0.0, value)) << name;
        EXPECT_EQ(c.partial, stateOf("PART_R" + name, 0.0, value)) << name;
    }
}

TEST_F(EventStateTest, ThermalRangeOfTheSunInTheZXPlane)
{
    // Both ranges pass through 0, since the minimum exceeds the maximum: 300 to 60 and 270 to 90.
    // They differ in which end belongs to the range, and the cases that lie on a limit tell this
    // apart.
    ASSERT_TRUE(configure(event("THERMAL", "THERMAL_CONSTRAINT",
                    "<thermalType>ZX</thermalType><minSunAngle units='deg'>300</minSunAngle>"
                    "<minInclusive>true</minInclusive><maxSunAngle units='deg'>60</maxSunAngle>"
                    "<maxInclusive>false</maxInclusive>") +
              event("QUADRANT", "THERMAL_CONSTRAINT",
                    "<thermalType>ZX</thermalType><minSunAngle units='deg'>270</minSunAngle>"
                    "<minInclusive>false</minInclusive><maxSunAngle units='deg'>90</maxSunAngle>"
                    "<maxInclusive>true</maxInclusive>")));
    const EventHandler::EventConfig_s& thermal = handler.eventConfigs[0];
    const EventHandler::EventConfig_s& quadrant = handler.eventConfigs[1];
    const EventHandler::EventDef_s& row = EventHandler::eventDefList[EventHandler::THERMAL_CONSTRAINT];
    // Sun directions (x, z) whose angle from +Z towards +X is the one named, to the last bit.
    const struct {
        double x;
        double z;
        bool thermal;
        bool quadrant;
    } cases[] = {
        {-0.8660254037844386, 0.5, true, true},               // 300
        {std::sin(10.0 / DEG), std::cos(10.0 / DEG), true, true}, // 10
        {0.8660254037844387, 0.5, false, true},               // 60
        {std::sin(200.0 / DEG), std::cos(200.0 / DEG), false, false},
        {1.0, 0.0, false, true},  // 90: the maximum of QUADRANT is inclusive
        {-1.0, 0.0, false, false}, // 270: its minimum is not
    };
    // Filled by hand instead of by updateEventStates(), because a direction turned by an attitude
    // could miss a limit by a rounding error. The angle lies in the ZX plane, so x and z are
    // enough.
    EventHandler::EnvironmentData_s geometry;
    EventHandler::EventData_s data;
    for (const auto& c : cases) {
        geometry.sunDirectionSc[0] = c.x;
        geometry.sunDirectionSc[2] = c.z;
        bool state = false;
        ASSERT_TRUE(handler.processEventStateNonParametric(0.0, geometry, thermal, row, data, state));
        EXPECT_EQ(c.thermal, state) << c.x << " " << c.z;
        state = false;
        ASSERT_TRUE(handler.processEventStateNonParametric(0.0, geometry, quadrant, row, data, state));
        EXPECT_EQ(c.quadrant, state) << c.x << " " << c.z;
    }
}

TEST_F(EventStateTest, HysteresisHoldsAChangeNearALimit)
{
    // The band round the minimum runs from 10 - 2 = 8 to 10 + 2 = 12. Inside it one change is
    // accepted, and a change back is then held until the distance has left the band.
    ASSERT_TRUE(
        configure(event("DIST", "DISTANCE_TO_OBJECT", MARS + "<minValue>10</minValue><threshold>2</threshold>")));
    const struct {
        double distance;
        bool state;
        double value;
    } steps[] = {
        {9.0, false, 9.0},   // inside the band, no change
        {10.5, true, 10.5},  // the first change is taken and latches the minimum
        {9.5, true, 10.0},   // refused while inside the band: the minimum is reported
        {11.9, true, 11.9},  // no change
        {7.0, false, 7.0},   // outside the band: taken, the latch opens
        {9.0, false, 9.0},   // inside the band, no change
        {10.5, true, 10.5},  // a change inside the band is taken again
        {13.0, true, 13.0},  // leaving the band opens the latch
        {9.5, false, 9.5},   // so the change back is taken at once
    };
    // The time moves on with every step, as a state is computed for the time of the last update.
    // State and latch carry over from one step to the next, so the steps cannot be reordered.
    double time = 1.0;
    for (const auto& step : steps) {
        place(AnalyticEnvironment::MARS, 1.0e8, step.distance, 0.0);
        ASSERT_TRUE(handler.updateEventStates(time, turnedAttitude(time, 0.0)));
        double value = 0.0;
        EXPECT_EQ(step.state, stateOf("DIST", time, value)) << step.distance;
        EXPECT_NEAR(step.value, value, 1e-9) << step.distance;
        time += 1.0;
    }
    // Without geometry the state is false and the latches are cleared.
    ASSERT_TRUE(handler.updateEventStates(time, orvo::AttitudeValue()));
    double value = 0.0;
    EXPECT_FALSE(stateOf("DIST", time, value));
    EXPECT_FALSE(handler.eventDataList[0].minHold);
}

TEST_F(EventStateTest, AggregateJoinsItsMembersBeforeTheInversion)
{
    // MARS is in view along +Y and EARTH, on the -Z line, is not, so the members disagree at
    // first.
    ASSERT_TRUE(configure("<eventAggregate name='AGG' type='FULL_OBJ_IN_FOV'>" + CIRCLE + ALONG_Y +
              "<object ref='MARS, EARTH'/></eventAggregate>\n"));
    // The inversion applies to the joined state: true only when no member is.
    const auto stateAt = [this](double time, bool inverted) {
        // Changed in the configuration and then initialised again, because the states pick up
        // changes at an initialisation.
        handler.eventConfigs[0].inverted = inverted;
        EXPECT_TRUE(handler.initEventStates());
        EXPECT_TRUE(handler.updateEventStates(time, turnedAttitude(time, 0.0)));
        double value = 0.0;
        return stateOf("AGG", time, value);
    };
    EXPECT_TRUE(stateAt(1.0, false));
    EXPECT_FALSE(stateAt(1.0, true));
    place(AnalyticEnvironment::MARS, 1.0e8, 0.0, 1.0e7);
    EXPECT_FALSE(stateAt(2.0, false));
    EXPECT_TRUE(stateAt(2.0, true));

    // A member that fails fails the aggregate.
    handler.eventAggregates[0].events[1].fovType = EventHandler::FOV_CUSTOM;
    bool state = false;
    double value = 0.0;
    // There is no initialisation in between: the changed field type of the member acts on this
    // very computation. The message of the member comes first, that of the aggregate after it.
    EXPECT_FALSE(handler.computeEventState(0, 2.0, state, value));
    EXPECT_EQ((Texts{"F: EventHandler: Unsupported event FULL_OBJ_IN_FOV with CUSTOM FoV",
                     "I: EventHandler: Processing events state of an aggregated event"}),
              takeMessages());
}

TEST_F(EventStateTest, UnsupportedCombinationsAreFatal)
{
    ASSERT_TRUE(configure(event("SIZE", "OBJECT_ANGULAR_SIZE", MARS) + event("FOV", "FULL_OBJ_IN_FOV", CIRCLE + MARS) +
              event("SAA", "PANEL_SAA", "<panelType>+z</panelType>")));
    ASSERT_TRUE(handler.updateEventStates(0.0, turnedAttitude(0.0, 0.0)));
    using Change = std::function<void(EventHandler::EventConfig_s&, EventHandler::EventData_s&)>;
    orvo::DirectionDefinition direction = cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000);
    // A configured event, a change to copies of its configuration and record, and the fatal
    // message expected. The events start out valid, so the change alone causes the failure. Shape
    // 1 is refused for OBJECT_ANGULAR_SIZE and PARTIAL_OBJ_IN_FOV, as a point has no extent.
    const struct {
        const char* event;
        Change change;
        const char* fatal;
    } cases[] = {
        {"FOV", [](auto& c, auto&) { c.type = EventHandler::FULL_ECLIPSE; }, "Unsupported event FULL_ECLIPSE"},
        {"FOV", [](auto& c, auto&) { c.type = EventHandler::PARTIAL_ECLIPSE; }, "Unsupported event PARTIAL_ECLIPSE"},
        {"SIZE", [](auto& c, auto&) { c.type = EventHandler::LIMB_ANG_DIST; }, "Unsupported event LIMB_ANG_DIST"},
        {"SIZE", [](auto& c, auto&) { c.type = EventHandler::LIMB_ROTATION; }, "Unsupported event LIMB_ROTATION"},
        {"SIZE", [](auto&, auto& d) { d.objectShape = 3; },
         "Unsupported event OBJECT_ANGULAR_SIZE with object shape ELLIPSE"},
        {"SIZE", [](auto&, auto& d) { d.objectShape = 1; }, "Invalid object shape for event OBJECT_ANGULAR_SIZE"},
        {"FOV", [](auto& c, auto&) { c.fovType = EventHandler::FOV_CUSTOM; },
         "Unsupported event FULL_OBJ_IN_FOV with CUSTOM FoV"},
        {"FOV", [](auto& c, auto&) { c.fovType = EventHandler::FOV_NONE; }, "Undefined FOV type"},
        {"FOV", [](auto&, auto& d) { d.objectShape = 3; },
         "Unsupported event FULL_OBJ_IN_FOV with CIRCULAR FoV and object shape ELLIPSE"},
        {"FOV", [](auto&, auto& d) { d.objectShape = 0; }, "Undefined object shape"},
        {"FOV", [&direction](auto& c, auto&) { c.target = &direction; },
         "Unsupported event FULL_OBJ_IN_FOV with TARGET direction instead of object"},
        {"FOV", [](auto& c, auto& d) { c.type = EventHandler::PARTIAL_OBJ_IN_FOV, d.objectShape = 1; },
         "Undefined or invalid object shape"},
        {"FOV",
         [](auto& c, auto& d) {
             c.type = EventHandler::PARTIAL_OBJ_IN_FOV;
             c.fovType = EventHandler::FOV_RECTANGULAR;
             d.objectShape = 3;
         },
         "Unsupported event PARTIAL_OBJ_IN_FOV with RECTANGULAR FoV and object shape ELLIPSE"},
        {"SAA", [](auto& c, auto&) { c.panelType = EventHandler::PANEL_NONE; },
         "Invalid panel type for event PANEL_SAA"},
        {"SAA", [](auto& c, auto&) { c.type = EventHandler::UNDEFINED_EVENT; }, "Unhandled non-parametric event type "},
    };
    for (const auto& c : cases) {
        const int index = indexOf(c.event);
        // Copies: the definitions stay with the handler's records.
        EventHandler::EventConfig_s config = handler.eventConfigs[static_cast<std::size_t>(index)];
        EventHandler::EventData_s data = handler.eventDataList[static_cast<std::size_t>(index)];
        c.change(config, data);
        bool state = false;
        double value = 0.0;
        // The table row is looked up after the change, so it matches the type the case has set.
        EXPECT_FALSE(handler.processEventState(0.0, handler.environmentData, config,
                                               EventHandler::eventDefList[config.type], data, state, value))
            << c.fatal;
        EXPECT_EQ((Texts{std::string("F: EventHandler: ") + c.fatal}), takeMessages());
    }
}

TEST_F(EventStateTest, RegionOfAValueAgainstLimitsCyclesAndBands)
{
    // The limits are in output units, while the value goes in unscaled: 15000 * 0.001 = 15 is
    // compared with 10 to 20. The folded field is what the value must become after scaling and
    // folding into the cycle.
    struct Case {
        int type;
        bool hasMin;
        double min;
        bool hasMax;
        double max;
        double threshold;
        double scale;
        double value;
        double folded;
        bool inRegion;
        bool nearMin;
        bool nearMax;
    };
    const int DIST = EventHandler::DISTANCE_TO_OBJECT;
    const int AZ = EventHandler::TARGET_AZIMUTH;
    // The limits belong to the region (20 in 10 to 20, and 370 folded to 10). From 350 to 10 the
    // range passes through 0, so 355 and 5 are in and -30, folded to 330, is out. One limit bounds
    // a distance but not a cycle: 200 is in with a maximum of 10. With threshold 10, the value 358
    // is near the minimum 5, whose band runs from 355 to 15, and 16 is just past it.
    const Case cases[] = {
        {DIST, true, 10, true, 20, 0, 1, 15, 15, true, false, false},
        {DIST, true, 10, true, 20, 0, 1, 20, 20, true, false, false},
        {DIST, true, 10, true, 20, 0, 1, 9.99, 9.99, false, false, false},
        {DIST, true, 10, false, 0, 0, 1, 1e9, 1e9, true, false, false},
        {DIST, true, 10, true, 20, 0, 0.001, 15000, 15, true, false, false},
        {DIST, true, 10, true, 20, 1, 1, 20.5, 20.5, false, false, true},
        {AZ, true, 350, true, 10, 0, 1, 355, 355, true, false, false},
        {AZ, true, 350, true, 10, 0, 1, 5, 5, true, false, false},
        {AZ, true, 350, true, 10, 0, 1, 180, 180, false, false, false},
        {AZ, true, 350, true, 10, 0, 1, -30, 330, false, false, false},
        {AZ, true, 350, true, 10, 0, 1, 370, 10, true, false, false},
        {AZ, true, 10, true, 350, 0, 1, 355, 355, false, false, false},
        {AZ, false, 0, true, 10, 0, 1, 200, 200, true, false, false},
        {AZ, false, 0, false, 0, 0, 1, 123, 123, true, false, false},
        {AZ, true, 5, true, 90, 10, 1, 358, 358, false, true, false},
        {AZ, true, 5, true, 90, 10, 1, 16, 16, true, false, false},
        {AZ, true, 5, true, 90, 10, 1, 95, 95, false, false, true},
    };
    for (const Case& c : cases) {
        EventHandler::EventConfig_s config;
        config.type = static_cast<EventHandler::EventType_e>(c.type);
        config.tableUnitScale = 1.0;
        config.outputUnitScale = c.scale;
        config.hasMinValue = c.hasMin;
        config.minValue = c.min;
        config.hasMaxValue = c.hasMax;
        config.maxValue = c.max;
        config.hasThreshold = c.threshold > 0.0;
        config.threshold = c.threshold;
        EventHandler::EventData_s data;
        // Derives the period, the range and the bands from the configuration. The region test gets
        // them through the record, so this has to come first.
        ASSERT_TRUE(handler.getEventRuntimeData(config, data));
        // A copy, because the region test rewrites the value it is given.
        double value = c.value;
        bool inRegion = false;
        bool nearMin = false;
        bool nearMax = false;
        EventHandler::isParamValueInRegion(config, EventHandler::eventDefList[c.type], data, value, inRegion, nearMin,
                                           nearMax);
        const std::string label = std::to_string(c.type) + " " + std::to_string(c.value);
        EXPECT_NEAR(c.folded, value, 1e-12) << label;
        EXPECT_EQ(c.inRegion, inRegion) << label;
        EXPECT_EQ(c.nearMin, nearMin) << label;
        EXPECT_EQ(c.nearMax, nearMax) << label;
    }
}

} // namespace
