/*
 * Checks the calls that change a configured event after its definition text has been read: the
 * profile flag, the time step, the limits and the surface. The fixture reads six events and a
 * default surface; the tests then call the handler by event index and compare the configuration
 * fields and the messages. A refused call returns false and says why. An accepted change lands in
 * the configuration at once, but the computed states take it over at the next initEventStates(),
 * which must be followed by updateEventStates() for the time asked.
 */
#include <functional>

#include <gtest/gtest.h>

#include "EventHandlerRig.h"

using orvo::EventHandler;

namespace {

using eventtext::CIRCLE;
using eventtext::definitions;
using eventtext::event;
using eventtext::MARS;

const std::string TARGET = "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target>";

// The events get the indices DIST 0, AZ 1, ECLIPSE 2, PHASE 3, FOV_MARS 4 and FOV_TARGET 5, so 6
// is the first index out of range. The default surface is no event and takes no index.
struct EventOverrideTest : EventHandlerRig, ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(ready);
        ASSERT_TRUE(read(definitions(
            eventtext::phobosSurface("defaultSurface") + event("DIST", "DISTANCE_TO_OBJECT", MARS) +
            event("AZ", "TARGET_AZIMUTH", TARGET) + event("ECLIPSE", "FULL_ECLIPSE", "") +
            event("PHASE", "SUB_SC_PHASE_ANGLE", eventtext::phobosSurface()) +
            event("FOV_MARS", "FULL_OBJ_IN_FOV", CIRCLE + MARS) +
            event("FOV_TARGET", "FULL_OBJ_IN_FOV", CIRCLE + "<object ref='PHOBOS'/>"))))
            << ::testing::PrintToString(takeMessages());
    }

    // An unknown name makes at() throw, as the -1 of indexOf() becomes a huge size. The reference
    // points into eventConfigs, so take it anew after another read().
    EventHandler::EventConfig_s& config(const std::string& name)
    {
        return handler.eventConfigs.at(static_cast<std::size_t>(indexOf(name)));
    }
};

TEST_F(EventOverrideTest, ParameterSettingsChangeTheConfiguration)
{
    const int dist = indexOf("DIST");
    const int az = indexOf("AZ");
    EXPECT_TRUE(handler.setParameterProfile(dist, true));
    EXPECT_TRUE(config("DIST").getProfile);
    EXPECT_TRUE(handler.resetParameterProfile(dist));
    EXPECT_FALSE(config("DIST").getProfile);
    EXPECT_TRUE(handler.setParameterTimeStep(dist, 30.0));
    EXPECT_TRUE(config("DIST").hasTimeStep);
    EXPECT_EQ(30.0, config("DIST").timeStep);
    EXPECT_TRUE(handler.resetParameterTimeStep(dist));
    EXPECT_FALSE(config("DIST").hasTimeStep);
    EXPECT_EQ(0.0, config("DIST").timeStep);

    // Limits of a periodic type are folded into the cycle; the other types keep them.
    const struct {
        // The limit given, then the limit kept: -10 + 360 = 350, 720 - 2 * 360 = 0, and -1e6 +
        // 2778 * 360 = 80.
        double value;
        double stored;
    } limits[] = {{-10.0, 350.0}, {720.0, 0.0}, {359.5, 359.5}, {-1e6, 80.0}};
    for (const auto& limit : limits) {
        EXPECT_TRUE(handler.setEventMinValue(az, limit.value));
        EXPECT_TRUE(config("AZ").hasMinValue);
        EXPECT_NEAR(limit.stored, config("AZ").minValue, 1e-9) << limit.value;
        EXPECT_TRUE(handler.setEventMaxValue(az, limit.value));
        EXPECT_NEAR(limit.stored, config("AZ").maxValue, 1e-9) << limit.value;
    }
    EXPECT_TRUE(handler.setEventMinValue(dist, -10.0));
    EXPECT_EQ(-10.0, config("DIST").minValue);
    EXPECT_TRUE(handler.resetEventMinValue(az));
    EXPECT_TRUE(handler.resetEventMaxValue(az));
    EXPECT_FALSE(config("AZ").hasMinValue || config("AZ").hasMaxValue);
    EXPECT_EQ(0.0, config("AZ").minValue);
    EXPECT_TRUE(takeMessages().empty());
}

// The first check that fails decides the message. Index 99 with step -1 reports just the index,
// and a zero step for ECLIPSE reports the step although that type is not parametric.
TEST_F(EventOverrideTest, RefusalsCheckTheIndexThenTheStepThenTheType)
{
    const int eclipse = indexOf("ECLIPSE");
    using Override = std::function<bool()>;
    const struct {
        // Held as a function so that the call runs inside the loop, where takeMessages() returns
        // the messages of this one call.
        Override call;
        Texts messages;
    } cases[] = {
        {[&] { return handler.setParameterTimeStep(99, -1.0); }, {"E: EventHandler: Event index 99 out of range"}},
        {[&] { return handler.setEventMinValue(-1, 5.0); }, {"E: EventHandler: Event index -1 out of range"}},
        {[&] { return handler.resetSurfaceDefinition(6); }, {"E: EventHandler: Event index 6 out of range"}},
        {[&] { return handler.setParameterTimeStep(eclipse, 0.0); }, {"E: EventHandler: Zero time step not allowed"}},
        {[&] { return handler.setParameterTimeStep(0, -2.5); },
         {"E: EventHandler: Negative time step -2.5 not allowed"}},
        {[&] { return handler.setEventMaxValue(eclipse, 1.0); },
         {"E: EventHandler: Cannot set the maximum value for event ECLIPSE",
          "I: EventHandler: Event type FULL_ECLIPSE is not parametric"}},
        {[&] { return handler.setParameterProfile(eclipse, true); },
         {"E: EventHandler: Cannot set the get profile flag for event ECLIPSE",
          "I: EventHandler: Event type FULL_ECLIPSE is not parametric"}},
        {[&] { return handler.resetParameterTimeStep(eclipse); },
         {"E: EventHandler: Cannot reset the time step for event ECLIPSE",
          "I: EventHandler: Event type FULL_ECLIPSE is not parametric"}},
        {[&] { return handler.resetEventMinValue(eclipse); },
         {"E: EventHandler: Cannot reset the minimum value for event ECLIPSE",
          "I: EventHandler: Event type FULL_ECLIPSE is not parametric"}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.call());
        EXPECT_EQ(c.messages, takeMessages());
    }
    EXPECT_FALSE(config("ECLIPSE").getProfile || config("ECLIPSE").hasMaxValue);
}

// Whether a surface is taken depends on the event type and, for the field of view events, also on
// the object, which must be PHOBOS. So FOV_MARS is refused and FOV_TARGET accepted, though both
// have the same type.
TEST_F(EventOverrideTest, SurfacesOnlyWhereTheTypeTakesOne)
{
    const orvo::SurfaceDefinition other = sphere(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, 20000.0);
    EXPECT_FALSE(handler.setSurfaceDefinition(indexOf("DIST"), other));
    EXPECT_FALSE(handler.setSurfaceDefinition(indexOf("FOV_MARS"), other));
    EXPECT_EQ((Texts{"E: EventHandler: Cannot set the surface definition for event DIST",
                     "I: EventHandler: Event type DISTANCE_TO_OBJECT does not require a surface",
                     "E: EventHandler: Cannot set the surface definition for event FOV_MARS",
                     "I: EventHandler: Event object parameter not set to PHOBOS"}),
              takeMessages());
    EXPECT_EQ(nullptr, config("DIST").surface);

    EXPECT_TRUE(handler.setSurfaceDefinition(indexOf("FOV_TARGET"), other));
    ASSERT_NE(nullptr, config("FOV_TARGET").surface);
    double semiAxis[3];
    ASSERT_TRUE(config("FOV_TARGET").surface->getSemiAxis(semiAxis));
    // The surfaces in the definitions have 11000 m, so 20000 shows that the new one is in place.
    EXPECT_EQ(20000.0, semiAxis[0]);

    // A copy that cannot be resolved stays set.
    EXPECT_FALSE(handler.setSurfaceDefinition(indexOf("PHASE"), reference<orvo::SurfaceDefinition>("NO_SUCH")));
    EXPECT_NE(nullptr, config("PHASE").surface);
    EXPECT_EQ("I: EventHandler: When resolving event surface definition", takeMessages().back());

    EXPECT_TRUE(handler.resetSurfaceDefinition(indexOf("PHASE")));
    EXPECT_EQ(nullptr, config("PHASE").surface);
    orvo::SurfaceDefinition* kept = config("FOV_TARGET").surface;
    // The pointer is set to null right after the delete, since the handler would otherwise keep a
    // dangling one. Without a default there is nothing to fall back to, so the reset is refused
    // and the event keeps its surface.
    delete handler.defaultSurface;
    handler.defaultSurface = nullptr;
    EXPECT_FALSE(handler.resetSurfaceDefinition(indexOf("FOV_TARGET")));
    EXPECT_EQ(kept, config("FOV_TARGET").surface);
    EXPECT_EQ((Texts{"E: EventHandler: Cannot reset the surface definition for event FOV_TARGET",
                     "I: EventHandler: No default surface definition available"}),
              takeMessages());
}

TEST_F(EventOverrideTest, ChangesReachTheStatesAtTheNextInitialisation)
{
    // DIST is 1e7 m here. The 11 km sphere puts the surface point below the spacecraft 989 km
    // away, a 500 km sphere puts it 500 km away, and that changes the phase angle.
    place(AnalyticEnvironment::SC, 1.0e8, 0.0, 0.0);
    place(AnalyticEnvironment::MARS, 1.0e8, 1.0e7, 0.0);
    place(AnalyticEnvironment::TARGET, 1.0e8, 0.0, -1.0e6);
    const int dist = indexOf("DIST");
    const int phase = indexOf("PHASE");
    ASSERT_TRUE(handler.initEventStates());
    bool state = false;
    double value = 0.0;
    double phaseBefore = 0.0;
    ASSERT_TRUE(handler.updateEventStates(1.0, turnedAttitude(1.0, 0.0)));
    ASSERT_TRUE(handler.computeEventState(phase, 1.0, state, phaseBefore));

    // The new minimum and the new surface wait for the next initialisation; the surface the
    // states still use stays alive until then.
    EXPECT_TRUE(handler.setEventMinValue(dist, 2.0e7));
    EXPECT_TRUE(handler.setSurfaceDefinition(
        phase, sphere(AnalyticEnvironment::TARGET, AnalyticEnvironment::MARS_FIXED, 500000.0)));
    // This is still the update of time 1. The distance 1e7 is below the new minimum 2e7, yet the
    // state stays true, because the states work with what the last initialisation took over.
    ASSERT_TRUE(handler.computeEventState(dist, 1.0, state, value));
    EXPECT_TRUE(state);
    ASSERT_TRUE(handler.computeEventState(phase, 1.0, state, value));
    EXPECT_EQ(phaseBefore, value);

    // Initialising also sets the last update time back to 0, so an update has to follow before
    // states are asked for again.
    ASSERT_TRUE(handler.initEventStates());
    ASSERT_TRUE(handler.updateEventStates(2.0, turnedAttitude(2.0, 0.0)));
    ASSERT_TRUE(handler.computeEventState(dist, 2.0, state, value));
    EXPECT_FALSE(state);
    ASSERT_TRUE(handler.computeEventState(phase, 2.0, state, value));
    EXPECT_NE(phaseBefore, value);

    // A default surface read later does not pull the old one from under the states.
    const std::string more = definitions(eventtext::phobosSurface("defaultSurface"));
    EXPECT_TRUE(handler.resetSurfaceDefinition(phase));
    ASSERT_TRUE(handler.initEventStates());
    ASSERT_TRUE(handler.updateEventStates(3.0, turnedAttitude(3.0, 0.0)));
    // Parsed directly, as read() would replace the whole configuration. PHASE has lost its own
    // surface, so its state at time 3 rests on the default surface known at the last
    // initialisation.
    EXPECT_TRUE(handler.parseEventDefinitions(more.c_str()));
    EXPECT_TRUE(handler.computeEventState(phase, 3.0, state, value));
}

} // namespace
