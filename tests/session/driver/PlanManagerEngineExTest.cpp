#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "EventHandler.h"
#include "InputReader.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "SessionEngine.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

// The orchestrator on a read session configuration of the scenario, with its simulator.
class PlanManagerEngineExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = openEngine(log, scenario);
        log.getErrorJson();
    }

    std::vector<std::string> logged() { return takeLogged(log); }

    static double seconds(const std::string& text)
    {
        AbsTime time;
        time.setFromText(text);
        return time.getSeconds();
    }

    SessionScenario scenario;
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngineEx> engine;
};

// Empty and short arguments load the configured files; the log names them without directories.
TEST_F(PlanManagerEngineExTest, LoadsTheConfiguredFiles)
{
    EXPECT_EQ(engine->loadInstrumentTimelines("", "ab"), 0);
    EXPECT_EQ(logged(), (std::vector<std::string>{"SKIFF INFO Load Event File: \"input_events.evf\"",
                                                  "SKIFF INFO Load Timeline File: \"segment.itl\""}));
    QuorInstSimulator* simulator = engine->getInstSimulator();
    EXPECT_EQ(simulator->getOpsTimelineStartTime(), seconds("2030-01-01T00:00:00"));
    EXPECT_EQ(simulator->getOpsTimelineEndTime(), seconds("2030-01-01T12:00:00"));
    EXPECT_EQ(simulator->getEvtTimelineStartTime(), seconds("2029-12-31T12:00:00"));
    EXPECT_EQ(simulator->getEvtTimelineEndTime(), seconds("2030-01-01T12:00:00"));
    EXPECT_EQ(IRNrOfTimelineEntries, 12);
    EXPECT_EQ(EHExecutionState, EH_STATE_INITIALISED);
    EXPECT_EQ(simulator->getSegments().size(), 2u);  // the timeline's two observations
}

// An event file given as argument is used; when it cannot be read the timeline is not loaded
// and the event handler's messages are in the log.
TEST_F(PlanManagerEngineExTest, UnreadableEventFileStopsTheLoading)
{
    scenario.write("TIMELINE/broken.evf", "Ref_date: 1-Jan-2030_00:00:00\nStart_time: 0_00:00:00\n"
                                          "End_time: 1_00:00:00\n0_01:00:00 NO_SUCH_STATE (COUNT = 1)\n");
    EXPECT_EQ(engine->loadInstrumentTimelines(scenario.path("TIMELINE/broken.evf"), ""), -1);
    const std::vector<std::string> texts = logged();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "SKIFF INFO Load Event File: \"broken.evf\"");
    EXPECT_EQ(texts[1].rfind("ISE ERROR ", 0), 0u) << texts[1];
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
}

// A timeline with errors is loaded all the same; the event handler is stopped.
TEST_F(PlanManagerEngineExTest, TimelineWithErrorsStopsTheEventHandler)
{
    scenario.write("TIMELINE/errors.itl", "Version: 1\nRef_date: 1-Jan-2030\nStart_time: 1-Jan-2030_00:00:00\n"
                                          "End_time: 1-Jan-2030_12:00:00\n"
                                          "1-Jan-2030_00:10:00 CAMERA ON\n1-Jan-2030_00:20:00 NOBODY ON\n");
    EXPECT_EQ(engine->loadInstrumentTimelines("", scenario.path("TIMELINE/errors.itl")), 0);
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
    bool errorLogged = false;
    for (const std::string& text : logged()) {
        errorLogged = errorLogged || text.rfind("ISE ERROR ", 0) == 0;
    }
    EXPECT_TRUE(errorLogged);
}

// Reading a configuration by path keeps an empty scenario root and does not pass the reading
// result on; the simulator follows a replaced configuration.
TEST_F(PlanManagerEngineExTest, ConfigurationByPath)
{
    EXPECT_EQ(engine->initConfigInterface(scenario.path("missing.json")), 0);
    EXPECT_TRUE(engine->getAppConfiguration()->rootPath.empty());
    EXPECT_EQ(logged(), (std::vector<std::string>{"APPCONFIG ERROR Configuration JSON file does't exist",
                                                  "APPCONFIG INFO Cannot locate path: " +
                                                      scenario.path("missing.json")}));
    EXPECT_EQ(engine->loadInstrumentTimelines("", ""), -1);
}

// The joint simulation's engines exist after initSimulator even when the scenario configures
// no attitude generator: the front end's failure is logged and not passed on.
TEST_F(PlanManagerEngineExTest, InitSimulatorCreatesTheThreeEngines)
{
    EXPECT_EQ(engine->getAttGenEngine(), nullptr);
    EXPECT_EQ(engine->getEnvSimEngine(), nullptr);
    EXPECT_EQ(engine->initSimulator(), 0);
    EXPECT_NE(engine->getAttGenEngine(), nullptr);
    EXPECT_NE(engine->getEnvSimEngine(), nullptr);
    EXPECT_NE(engine->getInstSimulator(), nullptr);
    const std::vector<std::string> texts = logged();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "AGE INFO Attitude Generation Module initialization started");
    // A second call replaces the engines without leaking the first ones.
    EXPECT_EQ(engine->initSimulator(), 0);
}

// The joint road's operations before initSimulator log an error and answer -1.
TEST_F(PlanManagerEngineExTest, JointOperationsNeedInitSimulator)
{
    const std::vector<std::function<int()>> operations = {
        [&] { return engine->loadTimelines(nullptr); },
        [&] { return engine->executeTimeline(); },
        [&] { return engine->executePTR(); },
    };
    for (std::size_t index = 0; index < operations.size(); index++) {
        EXPECT_EQ(operations[index](), -1) << index;
        EXPECT_EQ(logged(), (std::vector<std::string>{"SKIFF ERROR Simulator not initialised"})) << index;
    }
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
}

// Without pointing timeline files the planning engine is loaded all the same, nothing is
// written and the missing attitude timeline is reported.
TEST_F(PlanManagerEngineExTest, LoadTimelinesWithoutPointingTimeline)
{
    ASSERT_EQ(engine->initSimulator(), 0);
    logged();
    EXPECT_EQ(engine->loadTimelines(nullptr), 0);
    EXPECT_EQ(logged(), (std::vector<std::string>{"SKIFF WARNING Attitude Timeline ends before Operations Timeline"}));
    EXPECT_EQ(IRNrOfTimelineEntries, 12);
    EXPECT_EQ(engine->getInstSimulator()->getOpsTimelineEndTime(), seconds("2030-01-01T12:00:00"));
}

// executePTR runs the whole operations timeline; its progress is that of the next step time,
// so the last step reports beyond 100 %. Without kernels the Sun geometry fails once, logged
// by its engine, and the run goes on.
TEST_F(PlanManagerEngineExTest, ExecutePtrRunsTheOperationsTimeline)
{
    ASSERT_EQ(engine->initSimulator(), 0);
    engine->getAppConfiguration()->sessionConfiguration.simulationConfiguration.timeStep = 14400.0;
    ASSERT_EQ(engine->loadTimelines(nullptr), 0);
    logged();
    EXPECT_EQ(engine->executePTR(), 0);
    EXPECT_EQ(logged(), (std::vector<std::string>{"SKIFF INFO Starting Simulation",
                                                  "SKIFF INFO Simulation Time Step 14400s",
                                                  "SKIFF INFO Simulation Output Time Step 60s",
                                                  "SKIFF INFO Simulation Start Time 2030-01-01T00:00:00",
                                                  "SKIFF INFO Simulation End Time 2030-01-01T12:00:00",
                                                  "SKIFF ERROR SPICE error in Sun geometry: SPICE(KERNELVARNOTFOUND)",
                                                  "SKIFF INFO The leapseconds variables DELTET/DELTA_T_A, DELTET/K, "
                                                  "DELTET/EB, DELTET/M, DELTET/DELTA_AT could not be found in the "
                                                  "kernel pool.",
                                                  "SKIFF INFO Simulation time 2030-01-01T00:00:00 at 33 %",
                                                  "SKIFF INFO Simulation time 2030-01-01T04:00:00 at 66 %",
                                                  "SKIFF INFO Simulation time 2030-01-01T08:00:00 at 100 %",
                                                  "SKIFF INFO Simulation time 2030-01-01T12:00:00 at 133 %",
                                                  "SKIFF INFO Simulation Finished"}));
}

// Without an attitude timeline the overlap is empty: the run makes no step and the data file
// holds its header only.
TEST_F(PlanManagerEngineExTest, ExecuteTimelineWithoutOverlapWritesTheHeaderOnly)
{
    ASSERT_EQ(engine->initSimulator(), 0);
    engine->getAppConfiguration()->sessionConfiguration.outputFiles.simDataFilePath = scenario.path("OUTPUT/sim.csv");
    ASSERT_EQ(engine->loadTimelines(nullptr), 0);
    logged();
    EXPECT_EQ(engine->executeTimeline(), 0);
    const std::vector<std::string> texts = logged();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "SKIFF INFO Starting Simulation");
    EXPECT_EQ(texts.back(), "SKIFF INFO Simulation Finished");
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("Simulation time "), std::string::npos) << text;
    }
    std::ifstream file(scenario.path("OUTPUT/sim.csv"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "time,solarFluxAtSpc,isSArotFixed[bool],isSAOptRotValid[bool],saFixRotAngle[deg],"
                       "saOptRotAngle[deg],saRotAngle[deg],saSunOptAngle[deg],saSunAngle[deg],"
                       "solarPanelsGeneratedPower[w],quorAvailablePower[w],qs,qx,qy,qz\n");
}

// A time step that would never reach the end stops both joint runs before they start.
TEST_F(PlanManagerEngineExTest, UnusableTimeStepStopsTheJointRuns)
{
    ASSERT_EQ(engine->initSimulator(), 0);
    ASSERT_EQ(engine->loadTimelines(nullptr), 0);
    for (const double step : {0.0, -60.0, std::nan("")}) {
        engine->getAppConfiguration()->sessionConfiguration.simulationConfiguration.timeStep = step;
        logged();
        EXPECT_EQ(engine->executeTimeline(), 0) << step;
        EXPECT_EQ(logged().back(), "SKIFF ERROR timeStep missing or not positive") << step;
        EXPECT_EQ(engine->executePTR(), 0) << step;
        EXPECT_EQ(logged().back(), "SKIFF ERROR timeStep missing or not positive") << step;
    }
}

}  // namespace
