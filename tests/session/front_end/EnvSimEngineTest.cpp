/*
 * Checks the Sun position, direction, distance and solar flux that EnvSimEngine answers, using
 * SPICE kernels of the Heron kit loaded into the process-wide toolkit. Expected values come from
 * direct toolkit calls combined with the kit's analytic orbit, or from a small kernel written for
 * the test. The fixture hands its log to the engine, so each test can compare both the answers and
 * the messages. Failure tests cover the return codes, the zeroed outputs and how a run of failures
 * is condensed in the log.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnvSimEngine.h"
#include "ReportHandler.h"
#include "TestFolder.h"
#include "ToolkitState.h"

namespace {

// The constant is the length of one kilometre in astronomical units, so its reciprocal is about
// 149,597,870.7 km.
const double KM_PER_AU = 1.0 / 6.6845871226706e-9;

class EnvSimEngineTest : public ToolkitStateTest {
protected:
    EnvSimEngineTest() : log(0), engine(&log) {}

    // The tests call this only once the kit is loaded; the one that queries without kernels builds
    // its AbsTime directly from seconds.
    static AbsTime atEphemerisTime(double et)
    {
        AbsTime time;
        time.fromTimeStampET(et);
        return time;
    }

    // The texts of the logged messages, each led by its severity and time; the log emptied.
    std::vector<std::string> loggedMessages()
    {
        std::vector<std::string> messages;
        for (const auto& entry : log.getErrorJson()) {
            // No separator goes between time and text, so the space after the Z in the expected
            // strings comes from the entry itself.
            messages.push_back(entry["severity"].get<std::string>() + " " + entry["time"].get<std::string>() +
                               entry["text"].get<std::string>());
        }
        return messages;
    }

    // Declared before the engine, which gets its address: members are built in this order and
    // destroyed in reverse, so the log outlives the engine.
    ReportHandler log;
    EnvSimEngine engine;
};

TEST_F(EnvSimEngineTest, SunIsSeenFromTheSpacecraftInJ2000)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    for (double offset : {0.0, 5000.0, 90000.0}) {
        const double et = HeronKit::START_ET + 600.0 + offset;
        double sunFromJupiter[6];
        double lightTime = 0.0;
        spkezr_c("SUN", et, "J2000", "NONE", "JUPITER", sunFromJupiter, &lightTime);
        ASSERT_FALSE(failed_c()) << realkernels::shortMessage();
        double orbit[3];
        HeronKit::orbitPosition(et, orbit);
        // Both vectors start at Jupiter, so subtracting the spacecraft's position from the Sun's
        // leaves the Sun as seen from the spacecraft.
        const double expected[3] = {sunFromJupiter[0] - orbit[0], sunFromJupiter[1] - orbit[1],
                                    sunFromJupiter[2] - orbit[2]};

        double state[6];
        const AbsTime time = atEphemerisTime(et);
        ASSERT_EQ(engine.getSunPosition(time, state), 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(state[i], expected[i], 1e-3) << offset;
        }
        // On the circular orbit the spacecraft moves at (-rate * y, rate * x); subtracting that
        // from the Sun's velocity gives the plus sign in x and the minus sign in y.
        const double rate = 2.0 * M_PI / HeronKit::ORBIT_PERIOD_S;
        EXPECT_NEAR(state[3], sunFromJupiter[3] + rate * orbit[1], 1e-6);
        EXPECT_NEAR(state[4], sunFromJupiter[4] - rate * orbit[0], 1e-6);

        const double distance = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] + expected[2] * expected[2]);
        EXPECT_NEAR(engine.getSunDistance(time), distance, 1e-3);
        const double au = distance / KM_PER_AU;
        EXPECT_NEAR(engine.getSolarFluxAtSpc(time), 1366.0 / (au * au), 1e-9);
    }
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{});
}

TEST_F(EnvSimEngineTest, FluxFallsWithTheSquareOfTheDistanceInAstronomicalUnits)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    // HERON placed at 1 AU and at 5.2 AU from the Sun for two stretches of the span.
    const double start = HeronKit::START_ET;
    const std::string path = testFolder() + "/heron_at_known_distances.bsp";
    {
        auto writer = spice::DafWriter::create(path, "SPK", 2, 6, "FLUX TEST", 0);
        ASSERT_NE(writer, nullptr);
        // The integers are target, centre (10, the Sun), frame (1, J2000) and segment type 8; the
        // Sun as centre makes the fixed position's length the Sun distance itself.
        ASSERT_TRUE(writer->addArray({start, start + 1000.0}, {HeronKit::SPACECRAFT_ID, 10, 1, 8}, "ONE AU",
                                     HeronKit::fixedSegment(KM_PER_AU, 0.0, 0.0, start, start + 1000.0)));
        ASSERT_TRUE(writer->addArray({start + 2000.0, start + 3000.0}, {HeronKit::SPACECRAFT_ID, 10, 1, 8}, "5.2 AU",
                                     HeronKit::fixedSegment(0.0, 5.2 * KM_PER_AU, 0.0, start + 2000.0, start + 3000.0)));
        ASSERT_TRUE(writer->close());
    }
    // Loaded after the kit, this file takes precedence over the kit's own orbit wherever its two
    // segments cover the requested time.
    furnsh_c(path.c_str());

    EXPECT_NEAR(engine.getSunDistance(atEphemerisTime(start + 500.0)), KM_PER_AU, 1e-6);
    EXPECT_NEAR(engine.getSolarFluxAtSpc(atEphemerisTime(start + 500.0)), 1366.0, 1e-9);
    // 5.2 squared is 27.04, so the flux drops from 1366 to about 50.5.
    EXPECT_NEAR(engine.getSolarFluxAtSpc(atEphemerisTime(start + 2500.0)), 1366.0 / 27.04, 1e-9);
    unload_c(path.c_str());
}

TEST_F(EnvSimEngineTest, SunDirectionIsAUnitVectorInTheSpacecraftFrame)
{
    LOAD_HERON_KIT_OR_SKIP(true);
    const AbsTime time = atEphemerisTime(HeronKit::START_ET + 7200.0);
    double state[6];
    ASSERT_EQ(engine.getSunPosition(time, state), 0);
    const double length = std::sqrt(state[0] * state[0] + state[1] * state[1] + state[2] * state[2]);

    double direction[3];
    ASSERT_EQ(engine.getSunPosSpcFrame(time, direction), 0);
    // The spacecraft frame is J2000 turned by 90 degrees about z.
    EXPECT_NEAR(direction[0], state[1] / length, 1e-12);
    // A Sun along +x of J2000, (1, 0, 0), thus reads (0, -1, 0) in the spacecraft frame.
    EXPECT_NEAR(direction[1], -state[0] / length, 1e-12);
    EXPECT_NEAR(direction[2], state[2] / length, 1e-12);
}

TEST_F(EnvSimEngineTest, FailingQueriesAreLoggedOnceAndAnswerZeros)
{
    char action[] = "ABORT";
    erract_c("SET", sizeof action, action);
    // Built after ABORT is set, because constructing the engine is what switches the toolkit to
    // RETURN; under ABORT the first failing query would end the test process.
    EnvSimEngine fresh(&log);
    char actionNow[16] = "";
    erract_c("GET", sizeof actionNow, actionNow);
    EXPECT_STREQ(actionNow, "RETURN");

    // Nothing loaded: not even the leapseconds for the ephemeris time.
    const AbsTime time(478573200.0);
    // Ones rather than zeros, so that the zeros checked later prove the failing queries wrote to
    // the arrays.
    double state[6] = {1, 1, 1, 1, 1, 1};
    double direction[3] = {1, 1, 1};
    EXPECT_EQ(fresh.getSunPosition(time, state), -1);
    EXPECT_EQ(fresh.getSunPosSpcFrame(time, direction), -1);
    EXPECT_EQ(fresh.getSunDistance(time), 0.0);
    EXPECT_EQ(fresh.getSolarFluxAtSpc(time), 0.0);
    EXPECT_EQ(std::vector<double>(state, state + 6), std::vector<double>(6, 0.0));
    EXPECT_EQ(std::vector<double>(direction, direction + 3), std::vector<double>(3, 0.0));
    // The engine has to clear the toolkit's error status itself, or later toolkit calls in RETURN
    // mode would return without doing their work.
    EXPECT_FALSE(failed_c());

    const std::vector<std::string> messages = loggedMessages();
    // Four failed queries leave one ERROR and one INFO entry; the INFO text only has to be
    // non-empty.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].rfind("ERROR 2015-03-02T13:00:00Z SPICE error in Sun geometry: SPICE(", 0), 0u)
        << messages[0];
    EXPECT_EQ(messages[1].rfind("INFO 2015-03-02T13:00:00Z ", 0), 0u) << messages[1];
    EXPECT_GT(messages[1].size(), std::string("INFO 2015-03-02T13:00:00Z ").size());

    // A success ends the run of failures: the next failure is logged again.
    LOAD_HERON_KIT_OR_SKIP(true);
    EXPECT_GT(fresh.getSolarFluxAtSpc(atEphemerisTime(HeronKit::START_ET + 60.0)), 0.0);
    // One hour past the kit's span there is no ephemeris data, which starts a new run of failures
    // with its own pair of entries.
    EXPECT_EQ(fresh.getSolarFluxAtSpc(atEphemerisTime(HeronKit::END_ET + 3600.0)), 0.0);
    const std::vector<std::string> later = loggedMessages();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NE(later[0].find("SPICE error in Sun geometry: SPICE(SPKINSUFFDATA)"), std::string::npos) << later[0];
}

TEST_F(EnvSimEngineTest, MissingAttitudeFailsOnlyTheSpacecraftFrameDirection)
{
    // With false the kit comes without attitude, so positions resolve but the turn into the
    // spacecraft frame cannot.
    LOAD_HERON_KIT_OR_SKIP(false);
    const AbsTime time = atEphemerisTime(HeronKit::START_ET + 600.0);
    double direction[3] = {1, 1, 1};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(engine.getSunPosSpcFrame(time, direction), -1);
    }
    EXPECT_EQ(std::vector<double>(direction, direction + 3), std::vector<double>(3, 0.0));
    const std::vector<std::string> messages = loggedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("SPICE error in Sun geometry: SPICE("), std::string::npos) << messages[0];

    double state[6];
    EXPECT_EQ(engine.getSunPosition(time, state), 0);
    EXPECT_GT(engine.getSolarFluxAtSpc(time), 0.0);
    // The earlier read emptied the log, so this covers just the two queries that need no attitude.
    EXPECT_EQ(loggedMessages(), std::vector<std::string>{});
}

} // namespace
