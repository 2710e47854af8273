/*
 * Runs EventHandler over attitude profiles in an analytic scene and checks the event windows,
 * parameter samples, messages and text dump it produces. SetUp places the bodies, sets the two
 * time steps and reads one set of event definitions that the tests share. The tests pick events
 * from it by index or name, build a profile list and call computeEvents. That call fills one
 * result per listed index in the order listed, so an index list and its results belong together up
 * to the dump. Messages gather in the rig until takeMessages hands them over.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "AttitudeProfileList.h"
#include "EventHandlerRig.h"

using orvo::EventHandler;
using Results = std::vector<orvo::EventDefinitions::EventData_s>;

namespace {

using eventtext::definitions;
using eventtext::event;
using eventtext::MARS;

// The spacecraft at rest 1e8 m from the Sun, Mars 1000 m aside and moving away at 1 m/s, so
// that its distance in metres is 1000 plus the time; the target body 1e6 m below.
struct EventWindowTest : EventHandlerRig, ::testing::Test {
    // With the distance at 1000 + t, LATE holds from 55 s on and SHORT from 55 s to 125 s. Both
    // limits lie between the 10 s samples, so a window edge can be told apart from the moment the
    // limit is crossed. AZ has its minimum above its maximum, which makes a range through zero.
    // EVERY_STEP asks for a finer step than the compute step, and MINUTES names none and so gets
    // the configured 60 s.
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp, and GoogleTest then skips the test body, so no test
        // runs on a rig that is not ready or without its definitions.
        ASSERT_TRUE(ready);
        place(AnalyticEnvironment::SUN, 0.0, 0.0, 0.0);
        place(AnalyticEnvironment::SC, 1.0e8, 0.0, 0.0);
        place(AnalyticEnvironment::MARS, 1.0e8, 1000.0, 0.0);
        environment.motions[AnalyticEnvironment::MARS].velocity[1] = 1.0;
        place(AnalyticEnvironment::TARGET, 1.0e8, 0.0, -1.0e6);
        setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, 10.0);
        setStep(orvo::ConfigDefinitions::PID_EW_PROFILETIMESTEP, 60.0);
        ASSERT_TRUE(read(definitions(
            eventtext::phobosSurface("defaultSurface") + event("ALWAYS", "TOTAL_BODY_RATE", "") +
            event("LATE", "DISTANCE_TO_OBJECT", MARS + "<minValue>1055</minValue>") +
            event("SHORT", "DISTANCE_TO_OBJECT", MARS + "<minValue>1055</minValue><maxValue>1125</maxValue>") +
            event("EVERY_STEP", "DISTANCE_TO_OBJECT",
                  MARS + "<getProfile>true</getProfile><timeStep units='sec'>1</timeStep>") +
            event("MINUTES", "DISTANCE_TO_OBJECT", MARS + "<getProfile>true</getProfile>") +
            event("MISSED", "TARGET_PHASE_ANGLE",
                  "<getProfile>true</getProfile>" + eventtext::vector("boresight", "SC", "0 0 1")) +
            event("AZ", "TARGET_AZIMUTH",
                  "<target frame='EME2000'><x>1</x><y>0</y><z>0</z></target><minValue>350</minValue>"
                  "<maxValue>10</maxValue>") +
            event("ECLIPSE", "FULL_ECLIPSE", ""))))
            << ::testing::PrintToString(takeMessages());
    }

    // Both steps are taken up by each computeEvents call, not when the definitions are read, so a
    // test can change them after SetUp.
    void setStep(orvo::ConfigDefinitions::ParameterID_e id, double step)
    {
        const auto record = AttitudeServices::doubleValue(id, step);
        services.config->setParameterValue(&record);
    }

    // Constant attitudes turned about +Z by the angles, one profile of the length each.
    static orvo::AttitudeProfileList profiles(double start, double length, const std::vector<double>& angles)
    {
        orvo::AttitudeProfileList list;
        for (double angle : angles) {
            orvo::AttitudeProfile profile;
            profile.setAttitudeProfile(start, start + length, turnedAttitude(start, angle));
            EXPECT_TRUE(list.append(profile));
            // The next profile starts where this one ends, which keeps the list free of gaps:
            // start 0, length 10 and six angles cover 0 to 60 s.
            start += length;
        }
        return list;
    }

    // The order of the names matters, because results[i] belongs to the i-th index returned here.
    std::vector<int> indices(const std::vector<std::string>& names) const
    {
        std::vector<int> result;
        for (const std::string& name : names) {
            result.push_back(indexOf(name));
        }
        return result;
    }

    // The values of the parameter samples, from the profile's dump.
    static std::vector<double> sampleValues(const orvo::ParameterProfile& profile)
    {
        // The dump is made with an empty indent, so a sample value line starts with exactly the
        // three blanks of the caption below. Under another indent no line would match and the list
        // would come back empty.
        std::ostringstream dump;
        profile.dumpData(dump, "");
        std::istringstream lines(dump.str());
        std::vector<double> values;
        const std::string caption = "   Sample value = ";
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, caption.size(), caption) == 0) {
                values.push_back(std::stod(line.substr(caption.size())));
            }
        }
        return values;
    }

    // From first to last by step, then the end.
    static std::vector<double> series(double first, double last, double step, double end)
    {
        std::vector<double> values;
        // Callers pass whole numbers, which a double holds exactly, so the loop does reach last
        // and EXPECT_EQ can compare without a tolerance. For example 1000 to 1960 by 60 gives 17
        // values, and the end makes 18.
        for (double value = first; value <= last; value += step) {
            values.push_back(value);
        }
        values.push_back(end);
        return values;
    }

    std::string dump(const std::vector<int>& listed, const Results& results) const
    {
        std::ostringstream text;
        handler.dumpEventDataList(text, listed, results);
        return text.str();
    }
};

// The profile list of the cases spans 100 s to 1000 s. A start or end of 0 stands for the bound of
// that range: with start 0 and end 50 only the end is refused, although 0 also lies before 100.
TEST_F(EventWindowTest, RefusalsInTheirOrderLeaveTheResultsAsGiven)
{
    using Setup = std::function<void()>;
    // NaN compares false with every number, so a test for zero does not catch it; it is expected
    // to get the finite-and-advancing message instead.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* const CONTEXT = "I: EventHandler: When computing event windows";
    const struct {
        std::vector<int> listed;
        Setup setup;
        double start;
        double end;
        Texts messages;
    } cases[] = {
        {{}, [] {}, 0.0, 0.0, {"E: EventHandler: No events defined in index list", CONTEXT}},
        {{-1, 0, 99}, [] {}, 0.0, 0.0,
         {"E: EventHandler: Event index -1 out of range", "E: EventHandler: Event index 99 out of range", CONTEXT}},
        {{0}, [] {}, 50.0, 0.0, {"E: EventHandler: Start time before profile time range", CONTEXT}},
        {{0}, [] {}, 2000.0, 0.0, {"E: EventHandler: Start time after profile time range", CONTEXT}},
        {{0}, [] {}, 0.0, 50.0, {"E: EventHandler: End time before profile time range", CONTEXT}},
        {{0}, [] {}, 0.0, 2000.0, {"E: EventHandler: End time after profile time range", CONTEXT}},
        {{0}, [] {}, 600.0, 300.0,
         {"E: EventHandler: Invalid computation time range found", "I: EventHandler: Range end time before start time",
          CONTEXT}},
        {{0}, [] {}, 300.0, 300.0,
         {"E: EventHandler: No computation time range defined", "I: EventHandler: Start time and end time are the same",
          CONTEXT}},
        {{0}, [this] { setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, 0.0); }, 0.0, 0.0,
         {"E: EventHandler: Invalid configuration parameter EW_COMPUTETIMESTEP",
          "I: EventHandler: Zero delta time value not allowed", CONTEXT}},
        {{0}, [this, nan] { setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, nan); }, 0.0, 0.0,
         {"E: EventHandler: Invalid configuration parameter EW_COMPUTETIMESTEP",
          "I: EventHandler: Delta time value must be finite and advance the time", CONTEXT}},
        // Too small to move the end of the range: sampling would never get there.
        {{0}, [this] { setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, 1e-300); }, 0.0, 0.0,
         {"E: EventHandler: Invalid configuration parameter EW_COMPUTETIMESTEP",
          "I: EventHandler: Delta time value must be finite and advance the time", CONTEXT}},
        {{0}, [this, nan] { setStep(orvo::ConfigDefinitions::PID_EW_PROFILETIMESTEP, nan); }, 0.0, 0.0,
         {"E: EventHandler: Invalid configuration parameter EW_PROFILETIMESTEP",
          "I: EventHandler: Delta time value must be finite and advance the time", CONTEXT}},
    };
    for (const auto& c : cases) {
        c.setup();
        orvo::AttitudeProfileList list = profiles(100.0, 900.0, {0.0});
        // Three default results play the part of earlier output; a refused call must not clear or
        // resize them.
        Results results(3);
        EXPECT_FALSE(handler.computeEvents(c.listed, list, c.start, c.end, results));
        EXPECT_EQ(c.messages, takeMessages());
        EXPECT_EQ(3u, results.size());
        // Some cases spoil a step, so both are put back before the next case, which would
        // otherwise be refused for the wrong reason.
        setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, 10.0);
        setStep(orvo::ConfigDefinitions::PID_EW_PROFILETIMESTEP, 60.0);
    }

    Results results;
    orvo::AttitudeProfileList empty;
    EXPECT_FALSE(handler.computeEvents({0}, empty, 0.0, 0.0, results));
    // The list accepts a second profile at 20 s after one that ends at 10 s. It is computeEvents
    // that refuses the hole.
    orvo::AttitudeProfileList gaps = profiles(0.0, 10.0, {0.0});
    orvo::AttitudeProfile later;
    later.setAttitudeProfile(20.0, 30.0, turnedAttitude(20.0, 0.0));
    ASSERT_TRUE(gaps.append(later));
    EXPECT_FALSE(handler.computeEvents({0}, gaps, 0.0, 0.0, results));
    // The messages of both refused calls are taken together, hence the context line appears twice.
    EXPECT_EQ((Texts{"E: EventHandler: Empty attitude profile list provided", CONTEXT,
                     "E: EventHandler: Attitude profile list has gaps", CONTEXT}),
              takeMessages());
}

TEST_F(EventWindowTest, SamplesAtTheComputeStepWithAFinalPassAtTheEnd)
{
    orvo::AttitudeProfileList list = profiles(0.0, 1000.0, {0.0});
    Results results;
    ASSERT_TRUE(handler.computeEvents(indices({"EVERY_STEP", "MINUTES", "MISSED"}), list, 0.0, 0.0, results))
        << ::testing::PrintToString(takeMessages());
    ASSERT_EQ(3u, results.size());
    // Sampled at 0, 10, ..., 990 and at 1000; the distance is 1000 plus the time.
    EXPECT_EQ(series(1000.0, 1990.0, 10.0, 2000.0), sampleValues(results[0].parameterProfile));
    // Samples fall due each 60 s up to 960 s. The end at 1000 s is 40 s further, too far to
    // replace the last one, so both are kept.
    EXPECT_EQ(series(1000.0, 1960.0, 60.0, 2000.0), sampleValues(results[1].parameterProfile));
    // A line of sight that misses the surface gives samples of 0 and no window.
    EXPECT_EQ(std::vector<double>(18, 0.0), sampleValues(results[2].parameterProfile));
    // The boresight points along +Z while the target body lies towards -Z, and turning about +Z
    // cannot change that. The profile still has the same 18 sample times as MINUTES.
    EXPECT_TRUE(results[2].windows.empty());
    std::string unit;
    EXPECT_TRUE(results[1].parameterProfile.getParameterUnit(unit));
    EXPECT_EQ("m", unit);

    // The vector still holds the three results of the call before. The exact comparison below
    // shows that old samples are replaced and not added to.
    ASSERT_TRUE(handler.computeEvents(indices({"EVERY_STEP"}), list, 100.0, 500.0, results));
    EXPECT_EQ(series(1100.0, 1490.0, 10.0, 1500.0), sampleValues(results[0].parameterProfile));

    // A sample falling due within 0.05 steps of the end is taken at the end instead.
    setStep(orvo::ConfigDefinitions::PID_EW_COMPUTETIMESTEP, 1.0);
    // The sample due at 960 s is 2 s before the end, less than 0.05 * 60 = 3 s, so it is dropped
    // in favour of 962 s. The 1 s compute step matters here, since it lets the sampling land that
    // close to the end.
    ASSERT_TRUE(handler.computeEvents(indices({"MINUTES"}), list, 0.0, 962.0, results));
    EXPECT_EQ(series(1000.0, 1900.0, 60.0, 1962.0), sampleValues(results[0].parameterProfile));
}

TEST_F(EventWindowTest, WindowsOpenAtTheFirstTrueSampleAndCloseAtTheFirstFalseOne)
{
    orvo::AttitudeProfileList list = profiles(0.0, 1000.0, {0.0});
    // The event states of the host stay as they are.
    ASSERT_TRUE(handler.initEventStates());
    // This sets the host's own state at 7 s, with ALWAYS true and LATE still false. The checks at
    // the end of the test compare against it after computeEvents has gone through other times.
    ASSERT_TRUE(handler.updateEventStates(7.0, turnedAttitude(7.0, 0.0)));
    bool state = false;
    double value = 0.0;
    ASSERT_TRUE(handler.computeEventState(indexOf("ALWAYS"), 7.0, state, value));

    Results results;
    ASSERT_TRUE(handler.computeEvents(indices({"ALWAYS", "LATE", "SHORT"}), list, 0.0, 0.0, results));
    ASSERT_EQ(1u, results[0].windows.size());
    const orvo::EventDefinitions::EventWindow_s& always = results[0].windows[0];
    EXPECT_EQ(0.0, always.startTime);
    EXPECT_EQ(1000.0, always.endTime);
    EXPECT_TRUE(always.hasValues);
    // The attitudes are constant, so the body rate is 0 at each sample.
    EXPECT_EQ(0.0, always.minimumValue);
    EXPECT_EQ(0.0, always.maximumValue);
    // True from 55 s on: the window opens at the next sample.
    ASSERT_EQ(1u, results[1].windows.size());
    EXPECT_EQ(60.0, results[1].windows[0].startTime);
    EXPECT_EQ(1000.0, results[1].windows[0].endTime);
    EXPECT_NEAR(1060.0, results[1].windows[0].minimumValue, 1e-9);
    // The final pass closes the window without adding its value.
    EXPECT_NEAR(1990.0, results[1].windows[0].maximumValue, 1e-9);
    ASSERT_EQ(1u, results[2].windows.size());
    EXPECT_EQ(60.0, results[2].windows[0].startTime);
    // The limit of 1125 m is crossed at 125 s, but the first false sample is at 130 s and gives
    // the end time. The maximum comes from the last true sample, 1120 m at 120 s.
    EXPECT_EQ(130.0, results[2].windows[0].endTime);
    EXPECT_NEAR(1120.0, results[2].windows[0].maximumValue, 1e-9);
    EXPECT_FALSE(results[0].parameterProfile.getProfileDefined());

    EXPECT_EQ(7.0, handler.lastUpdateTime);
    EXPECT_TRUE(handler.environmentDataValid);
    EXPECT_TRUE(handler.eventDataList[static_cast<std::size_t>(indexOf("ALWAYS"))].currentState);
    // LATE was true in the computed window from 60 s on, and none of that may leak into the host's
    // state.
    EXPECT_FALSE(handler.eventDataList[static_cast<std::size_t>(indexOf("LATE"))].currentState);

    // A failing evaluation ends the computation with the context.
    EXPECT_FALSE(handler.computeEvents(indices({"ALWAYS", "ECLIPSE"}), list, 0.0, 0.0, results));
    // FULL_ECLIPSE is accepted when the definitions are read and fails only when evaluated. One
    // such event fails the whole call, even with a valid one listed before it.
    EXPECT_EQ((Texts{"F: EventHandler: Unsupported event FULL_ECLIPSE",
                     "I: EventHandler: When computing event windows"}),
              takeMessages());
}

TEST_F(EventWindowTest, WindowAcrossProfilesThroughTheCycleStart)
{
    // Ten-second profiles at the azimuths 340, 355, 359, 2, 8 and 20 of the target.
    orvo::AttitudeProfileList list = profiles(0.0, 10.0, {340.0, 355.0, 359.0, 2.0, 8.0, 20.0});
    Results results;
    const std::vector<int> listed = indices({"AZ"});
    ASSERT_TRUE(handler.computeEvents(listed, list, 0.0, 0.0, results)) << ::testing::PrintToString(takeMessages());
    ASSERT_EQ(1u, results[0].windows.size());
    const orvo::EventDefinitions::EventWindow_s& window = results[0].windows[0];
    // The sample at 10 s falls on the border of two profiles and takes the attitude of the later
    // one, 355, so the window opens there. At 50 s the azimuth is 20, outside the range.
    EXPECT_EQ(10.0, window.startTime);
    EXPECT_EQ(50.0, window.endTime);
    // Minimum and maximum follow the cycle from the lower limit of 350. The values 355, 359, 2 and
    // 8 lie 5, 9, 12 and 18 degrees past it, so 355 is the smallest and 8 the largest.
    EXPECT_NEAR(355.0, window.minimumValue, 1e-9);
    EXPECT_NEAR(8.0, window.maximumValue, 1e-9);

    EXPECT_EQ("Computed 1 event\n"
              "Event: 1 (index = 0)\n"
              "   Event name = AZ\n"
              "   Event type = TARGET_AZIMUTH\n"
              "   Found 1 event window\n"
              "   Event window: 1 (index = 0)\n"
              "      Window start time = 2000-01-01T12:00:10\n"
              "      Window end time   = 2000-01-01T12:00:50\n"
              "      Minimum value     = 355\n"
              "      Maximum value     = 8\n"
              "   Parameter profile not defined\n",
              dump(listed, results));
}

TEST_F(EventWindowTest, DumpOfEventsWithAndWithoutWindows)
{
    EXPECT_EQ("No events computed\n", dump({}, {}));
    // This result was never computed. Name and type come from the handler's definitions through
    // the index, and only the windows and the profile come from the result.
    Results results(1);
    EXPECT_EQ("Computed 1 event\n"
              "Event: 1 (index = 0)\n"
              "   Event name = ECLIPSE\n"
              "   Event type = FULL_ECLIPSE\n"
              "   No event windows found\n",
              dump(indices({"ECLIPSE"}), results));

    // At 40 s the distance is only 1040 m, so SHORT never reaches its 1055 m. MINUTES gets its
    // samples at 0 s and at the end, as 60 s lies beyond the range.
    orvo::AttitudeProfileList list = profiles(0.0, 40.0, {0.0});
    ASSERT_TRUE(handler.computeEvents(indices({"SHORT", "MINUTES"}), list, 0.0, 0.0, results));
    // The window maximum is 1030 while the last profile sample is 1040: the final pass at 40 s
    // feeds the profile but not the extremes of the window.
    EXPECT_EQ("Computed 2 events\n"
              "Event: 1 (index = 0)\n"
              "   Event name = SHORT\n"
              "   Event type = DISTANCE_TO_OBJECT\n"
              "   No event windows found\n"
              "   Parameter profile not defined\n"
              "Event: 2 (index = 1)\n"
              "   Event name = MINUTES\n"
              "   Event type = DISTANCE_TO_OBJECT\n"
              "   Found 1 event window\n"
              "   Event window: 1 (index = 0)\n"
              "      Window start time = 2000-01-01T12:00:00\n"
              "      Window end time   = 2000-01-01T12:00:40\n"
              "      Minimum value     = 1000\n"
              "      Maximum value     = 1030\n"
              "   Parameter profile defined\n"
              "      Parameter unit     = m\n"
              "      Profile defined    = TRUE\n"
              "      Profile start time = 2000-01-01T12:00:00\n"
              "      Profile end time   = 2000-01-01T12:00:40\n"
              "      Number of samples  = 2\n"
              "      Parameter sample 1:\n"
              "         Sample time  = 2000-01-01T12:00:00\n"
              "         Sample value = 1000\n"
              "      Parameter sample 2:\n"
              "         Sample time  = 2000-01-01T12:00:40\n"
              "         Sample value = 1040\n"
              "      Parameter periodic = FALSE\n",
              dump(indices({"SHORT", "MINUTES"}), results));
}

} // namespace
