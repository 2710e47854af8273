// The single-configuration orchestrator on the hand-written session scenario, without kernels:
// its set-up, checks, loading decisions, skipped run and wheel-momentum file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AppConfiguration.h"
#include "EHErrorHandler.h"
#include "FileContents.h"
#include "InputReader.h"
#include "PlanManagerEngine.h"
#include "QUORGlobal.h"
#include "ReportHandler.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using Texts = std::vector<std::string>;

// The orchestrator on the scenario's configuration read by path, its engines created.
class PlanManagerEngineTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    void open()
    {
        engine = std::make_unique<PlanManagerEngine>(log);
        auto* configuration = new AppConfiguration(log);
        configuration->rootPath = scenario.root();
        ASSERT_EQ(configuration->readFromJsonFile(scenario.path("session.json")), 0);
        engine->initConfigInterface(configuration);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->initSimulator("TilletIF"), 0);
        ::testing::internal::GetCapturedStdout();
        takeLogged(log);
    }

    AppConfiguration::sessionConfiguration_s& session()
    {
        return engine->getAppConfiguration()->sessionConfiguration;
    }

    // The orchestrator's own lines since the last call.
    Texts logged()
    {
        Texts own;
        for (const std::string& text : takeLogged(log)) {
            if (text.rfind("SKIFF ", 0) == 0) {
                own.push_back(text);
            }
        }
        return own;
    }

    SessionScenario scenario;
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngine> engine;
};

// Without a session configuration nothing is set up; every operation of the orchestrator then
// logs an error and answers -1 instead of reaching for engines it does not have, and the
// wheel-momentum file is not made.
TEST(PlanManagerEngineUninitialisedTest, OperationsNeedInitSimulator)
{
    ReportHandler log{0};
    PlanManagerEngine engine(log);
    EXPECT_EQ(engine.initSimulator("TilletIF"), 0);
    EXPECT_EQ(engine.validateConfiguration(), -1);
    EXPECT_EQ(takeLogged(log), (Texts{"SKIFF ERROR Session configuration not initialised",
                                      "SKIFF ERROR Session configuration not initialised"}));
    EXPECT_EQ(engine.getInstSimulator(), nullptr);
    const std::vector<std::function<int()>> operations = {
        [&] { return engine.initAttGenEngine("TilletIF"); },
        [&] { return engine.initInstSimulator(); },
        [&] { return engine.loadTimelines(nullptr); },
        [&] { return engine.writeAttittudeFiles({-960000, 1}); },
        [&] { return engine.setSimulationBoundaryTime(AbsTime(0.0), AbsTime(60.0)); },
        [&] { return engine.executeTimeline(); },
        [&] { return engine.executePTR(); },
    };
    for (std::size_t index = 0; index < operations.size(); index++) {
        EXPECT_EQ(operations[index](), -1) << index;
        EXPECT_EQ(takeLogged(log), (Texts{"SKIFF ERROR Simulator not initialised"})) << index;
    }
    engine.createDynamicOutputfile();
    engine.writeDynamicOutputfile("2030-01-01T00:00:00", orvo::TimelineDefinitions::AttitudeData_s());
    EXPECT_TRUE(takeLogged(log).empty());
}

// A time step up to the output time step is valid; a bigger one, or one that is not a number,
// is refused with the two steps logged (their blanks kept).
TEST_F(PlanManagerEngineTest, ValidateConfigurationComparesTheTimeSteps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double timeStep;
        double outputTimeStep;
        int answer;
        const char* shownTimeStep;
    } cases[] = {{60.0, 60.0, 0, ""}, {30.0, 60.0, 0, ""}, {60.001, 60.0, -1, "60.001"}, {nan, 60.0, -1, "nan"}};
    for (const auto& testCase : cases) {
        session().simulationConfiguration.timeStep = testCase.timeStep;
        session().simulationConfiguration.outputTimeStep = testCase.outputTimeStep;
        EXPECT_EQ(engine->validateConfiguration(), testCase.answer) << testCase.timeStep;
        const Texts expected =
            testCase.answer == 0
                ? Texts{}
                : Texts{"SKIFF ERROR  \"simulationConfiguration.timeStep\" cannot be bigger than "
                        "\"simulationConfiguration.outputTimeStep\" ",
                        std::string("SKIFF INFO  \"simulationConfiguration.timeStep\" = ") + testCase.shownTimeStep +
                            "s",
                        "SKIFF INFO  \"simulationConfiguration.outputTimeStep\" = 60s"};
        EXPECT_EQ(logged(), expected) << testCase.timeStep;
    }
}

// The planning engine is loaded and expanded whatever pointing timelines are given; both or
// neither given is an error. Without kernels the front end cannot load a pointing timeline,
// and its negative answer is passed on before any coverage warning; the segment timeline's
// own error is logged by the front end.
TEST_F(PlanManagerEngineTest, LoadTimelinesDecidesOnThePointingTimelineFiles)
{
    scenario.write("TIMELINE/pointing.ptx", "<prm/>");
    scenario.write("TIMELINE/segments.json", "{}");
    const std::string both = "SKIFF ERROR XML PTR and JSON timeline cannot be provided at the same time";
    const std::string neither = "SKIFF ERROR Either XML PTR or JSON timeline is allowed";
    const std::string onlyOne = "SKIFF INFO Please specify only one input timeline";
    const struct {
        bool xml;
        bool json;
        int answer;
        Texts lines;
    } cases[] = {
        {false, false, 0, {neither, onlyOne, "SKIFF WARNING Attitude Timeline ends before Operations Timeline"}},
        {true, true, -1, {both, onlyOne}},
        {true, false, -1, {}},
        {false, true, -1, {"SKIFF ERROR Trajectory field not found"}},
    };
    for (const auto& testCase : cases) {
        open();
        session().inputFiles.xmlPtrPath = scenario.path(testCase.xml ? "TIMELINE/pointing.ptx" : "TIMELINE/none.ptx");
        session().inputFiles.jsonSegmentFilePath =
            testCase.json ? scenario.path("TIMELINE/segments.json") : std::string();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->loadTimelines(nullptr), testCase.answer) << testCase.xml << testCase.json;
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(logged(), testCase.lines) << testCase.xml << testCase.json;
        EXPECT_EQ(IRNrOfTimelineEntries, 12);
    }
}

int inconsistentEventHook()
{
    EHReportInternalError(3003);
}

// An internal error of the event handler met by the initialisation or by the loading aborts that
// call: its error reaches the log, the simulator releases the engine and the host goes on.
TEST_F(PlanManagerEngineTest, AnInternalErrorAbortsTheInitialisationOrTheLoading)
{
    const std::string aborted = "ISE ERROR An internal error [code 3003] has occurred";
    ::testing::internal::CaptureStdout();
    quorngGenerateExternalEventDefs = inconsistentEventHook;
    EXPECT_EQ(engine->initInstSimulator(), 0);
    quorngGenerateExternalEventDefs = nullptr;
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeLogged(log).back(), aborted);
    EXPECT_FALSE(engine->getInstSimulator()->isEngineInitialised());

    open();
    ::testing::internal::CaptureStdout();
    quorngGenerateExternalEvents = inconsistentEventHook;
    EXPECT_EQ(engine->loadTimelines(nullptr), -1);
    quorngGenerateExternalEvents = nullptr;
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeLogged(log).back(), aborted);
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
    // The run that such a host may still ask for finds the engine released.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine->executeTimeline(), 0);
    ::testing::internal::GetCapturedStdout();
    for (const std::string& line : takeLogged(log)) {
        EXPECT_EQ(line.find("internal error"), std::string::npos) << line;
    }
}

// A replaced session configuration is the one the engines read from then on.
TEST_F(PlanManagerEngineTest, EnginesFollowAReplacedConfiguration)
{
    auto* replacement = new AppConfiguration(log);
    replacement->rootPath = scenario.root();
    ASSERT_EQ(replacement->readFromJsonFile(scenario.path("session.json")), 0);
    replacement->sessionConfiguration.simulationConfiguration.timeStep = 120.0;
    engine->initConfigInterface(replacement);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine->initAttGenEngine("TilletIF"), 0);
    EXPECT_EQ(engine->initInstSimulator(), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->validateConfiguration(), -1);
    EXPECT_EQ(logged().at(1), "SKIFF INFO  \"simulationConfiguration.timeStep\" = 120s");
}

// A period limit that the formatter refuses is marked invalid and shows as the empty text.
TEST_F(PlanManagerEngineTest, UnprintablePeriodLimitIsMarkedInvalid)
{
    EXPECT_EQ(engine->setSimulationBoundaryTime(AbsTime(1.0e12), AbsTime()), 0);
    EXPECT_EQ(logged(), (Texts{"SKIFF INFO Simulation Timeline Time Period  - 2000-01-01T12:00:00Z"}));
    EXPECT_TRUE(engine->getSimulationStart().isInvalid());
    EXPECT_FALSE(engine->getSimulationEnd().isInvalid());
}

// A run disabled by the configuration logs only that it was skipped.
TEST_F(PlanManagerEngineTest, DisabledRunIsSkipped)
{
    session().simulationConfiguration.simulateTimeline = false;
    session().outputFiles.simDataFilePath = scenario.path("OUTPUT/sim.csv");
    EXPECT_EQ(engine->executeTimeline(), 0);
    EXPECT_EQ(logged(), (Texts{"SKIFF INFO Simulation skipped because disabled by the user"}));
    EXPECT_FALSE(std::filesystem::exists(scenario.path("OUTPUT/sim.csv")));
}

// The run opens with its banner and the timelines' periods; the user's period is logged only
// when both its limits are valid. Without an attitude timeline the simulated period is empty.
TEST_F(PlanManagerEngineTest, ExecuteTimelineLogsTheBannerAndThePeriods)
{
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(engine->loadTimelines(nullptr), 0);
    ::testing::internal::GetCapturedStdout();
    AppConfiguration::simulationConfiguration_s& settings = session().simulationConfiguration;
    ASSERT_TRUE(settings.filterStartTime.setFromText("2030-01-01T01:00:00Z"));
    ASSERT_TRUE(settings.filterEndTime.setFromText("2030-01-01T02:00:00Z"));
    settings.timeStep = 3600.0;
    logged();
    EXPECT_EQ(engine->executeTimeline(), 0);
    Texts lines = logged();
    ASSERT_GE(lines.size(), 7u);
    lines.resize(7);
    EXPECT_EQ(lines, (Texts{"SKIFF INFO " + std::string(60, '*'),
                            "SKIFF INFO *                  STARTING SIMULATION                     *",
                            "SKIFF INFO " + std::string(60, '*'),
                            "SKIFF INFO Experiment Timeline Time Period 2030-01-01T00:00:00 - 2030-01-01T12:00:00",
                            "SKIFF INFO Attitude Timeline Time Period 2000-01-01T12:00:00Z - 2000-01-01T12:00:00Z",
                            "SKIFF INFO User Defined Time Period 2030-01-01T01:00:00Z - 2030-01-01T02:00:00Z",
                            "SKIFF INFO Simulation Timeline Time Period 2030-01-01T01:00:00Z - 2000-01-01T12:00:00Z"}));

    settings.filterStartTime = AbsTime();
    logged();
    EXPECT_EQ(engine->executeTimeline(), 0);
    lines = logged();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[5], "SKIFF INFO Simulation Timeline Time Period 2030-01-01T00:00:00Z - 2000-01-01T12:00:00Z");
    EXPECT_EQ(lines.back(), "SKIFF INFO Simulation Finished");
}

// The wheel-momentum file goes to the simulation output folder: twelve headers each followed
// by a comma, rows of the record's wheel values; without an output folder nothing is written.
TEST_F(PlanManagerEngineTest, WheelMomentumFile)
{
    orvo::TimelineDefinitions::AttitudeData_s record;
    for (int index = 0; index < 4; index++) {
        record.wheelAngMom[index] = 10.0 + index;
        record.wmmWheelTorque[index] = 0.25 * index;
    }
    record.wmmAssemblyMomentum[0] = -1.5;
    record.wmmAssemblyMomentum[2] = 1e-9;
    engine->createDynamicOutputfile();
    engine->writeDynamicOutputfile("2030-01-01T00:00:00", record);
    engine->writeDynamicOutputfile("2030-01-01T00:01:00", orvo::TimelineDefinitions::AttitudeData_s());
    const std::string path = scenario.path("OUTPUT/wheel_momentum.csv");
    engine.reset();
    EXPECT_EQ(fileContents(path),
              "time,wmmAssemblyMomentum_1,wmmAssemblyMomentum_2,wmmAssemblyMomentum_3,wheelAngMom_1,"
              "wheelAngMom_2,wheelAngMom_3,wheelAngMom_4,wmmWheelTorque_1,wmmWheelTorque_2,wmmWheelTorque_3,"
              "wmmWheelTorque_4,\n"
              "2030-01-01T00:00:00,-1.5,0,1e-09,10,11,12,13,0,0.25,0.5,0.75 \n"
              "2030-01-01T00:01:00,0,0,0,0,0,0,0,0,0,0,0 \n");
}

TEST_F(PlanManagerEngineTest, WheelMomentumFileNeedsAnOutputFolder)
{
    session().outputFiles.simOutputFilesPath.clear();
    std::filesystem::remove_all(scenario.path("OUTPUT"));
    engine->createDynamicOutputfile();
    engine->writeDynamicOutputfile("2030-01-01T00:00:00", orvo::TimelineDefinitions::AttitudeData_s());
    EXPECT_FALSE(std::filesystem::exists(scenario.path("OUTPUT")));
    EXPECT_FALSE(std::filesystem::exists("wheel_momentum.csv"));
}

}  // namespace
