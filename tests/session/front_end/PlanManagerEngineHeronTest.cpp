// The single-configuration orchestrator on the Heron kit: the pointing timeline decision, the
// attitude outputs with the caller's kernel parameters, the simulated period and the joint run
// with the attitude at both ends of its timeline.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OrchestratorHeronRig.h"
#include "PlanManagerEngine.h"

namespace {

// The kit's pointing timeline runs from 14:00 to 20:00, inside the instrument timeline's
// 13:00 to 20:00.
const char ATTITUDE_START[] = "2015-03-02T14:00:00";

class PlanManagerEngineHeronTest : public HeronSessionRig {
protected:
    void SetUp() override
    {
        HeronSessionRig::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        engine = std::make_unique<PlanManagerEngine>(log);
        engine->initConfigInterface(configuration.release());
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->initSimulator("TilletIF"), 0);
        ::testing::internal::GetCapturedStdout();
        takeModuleLines(log, "SKIFF");
    }

    AppConfiguration::sessionConfiguration_s& session()
    {
        return engine->getAppConfiguration()->sessionConfiguration;
    }

    // Loads with the generator's printing captured; the orchestrator's lines.
    LogLines load()
    {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->loadTimelines(nullptr), 0);
        generatorOutput = ::testing::internal::GetCapturedStdout();
        return takeModuleLines(log, "SKIFF");
    }

    // Runs the joint simulation at half-hour steps into the simulation data file; its rows.
    std::vector<std::string> execute()
    {
        session().simulationConfiguration.timeStep = 1800.0;
        session().simulationConfiguration.outputTimeStep = 1800.0;
        session().outputFiles.simDataFilePath = folder / "simulation.csv";
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->executeTimeline(), 0);
        ::testing::internal::GetCapturedStdout();
        std::vector<std::string> rows = linesOf(fileContents(folder / "simulation.csv"));
        if (!rows.empty()) {
            rows.erase(rows.begin());
        }
        return rows;
    }

    static AbsTime timeOf(const std::string& text)
    {
        AbsTime time;
        EXPECT_TRUE(time.setFromText(text)) << text;
        return time;
    }

    std::unique_ptr<PlanManagerEngine> engine;
    std::string generatorOutput;
};

// Both pointing timeline files given: the error is logged and the XML one is loaded (the JSON
// segment timeline lies on the kit's second day). No attitude output is written on loading.
TEST_F(PlanManagerEngineHeronTest, BothPointingTimelinesLoadTheXmlOne)
{
    session().inputFiles.jsonSegmentFilePath = DATA_DIR + "heron_segments.json";
    EXPECT_EQ(load(), (LogLines{{"ERROR", "XML PTR and JSON timeline cannot be provided at the same time"},
                                {"INFO", "Please specify only one input timeline"},
                                {"WARNING", "Attitude Timeline starts after Operations Timeline"}}))
        << generatorOutput;
    EXPECT_EQ(engine->getAttGenEngine()->getTimelineStartTime(), timeOf(ATTITUDE_START));
    EXPECT_FALSE(std::filesystem::exists(folder / "ptr.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder / "attitude.bc"));
}

// The kernel gets the caller's frame; a frame the kernel writer refuses is reported as not
// generated.
TEST_F(PlanManagerEngineHeronTest, AttitudeFilesTakeTheCallersKernelParameters)
{
    load();
    const std::string xml = (folder / "ptr.xml").string();
    const std::string kernel = (folder / "attitude.bc").string();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(engine->writeAttittudeFiles({HeronKit::SPACECRAFT_FRAME_ID, 60}), 0);
    expectSpacecraftFrameKernel(kernel);
    EXPECT_EQ(engine->writeAttittudeFiles({300, 1}), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(takeModuleLines(log, "SKIFF"), (LogLines{{"INFO", "XML PTR file: \"" + xml + "\" generated"},
                                                       {"INFO", "CK file: \"" + kernel + "\" generated"},
                                                       {"INFO", "XML PTR file: \"" + xml + "\" generated"},
                                                       {"ERROR", "CK file: \"" + kernel + "\" not generated"}}));
    EXPECT_NE(fileContents(xml).find("GSEP_POLE"), std::string::npos);
}

// The simulated period is the operations timeline narrowed to the attitude timeline; the
// user's limits only narrow it further, and limits that are not valid times are ignored.
TEST_F(PlanManagerEngineHeronTest, SimulationBoundaryTimes)
{
    load();
    AbsTime unreadable = timeOf("2015-03-02T15:00:00");
    EXPECT_FALSE(unreadable.setFromText("not a time"));
    const struct {
        AbsTime start;
        AbsTime end;
        const char* period;
    } cases[] = {
        {AbsTime(), AbsTime(), "2015-03-02T14:00:00Z - 2015-03-02T20:00:00Z"},
        {timeOf("2015-03-02T12:00:00"), timeOf("2015-03-02T21:00:00"), "2015-03-02T14:00:00Z - 2015-03-02T20:00:00Z"},
        {timeOf("2015-03-02T15:00:00.250"), timeOf("2015-03-02T18:00:00"),
         "2015-03-02T15:00:00Z - 2015-03-02T18:00:00Z"},
        {unreadable, timeOf("2015-03-02T18:00:00"), "2015-03-02T14:00:00Z - 2015-03-02T18:00:00Z"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(engine->setSimulationBoundaryTime(testCase.start, testCase.end), 0);
        EXPECT_EQ(takeModuleLines(log, "SKIFF"),
                  (LogLines{{"INFO", std::string("Simulation Timeline Time Period ") + testCase.period}}));
    }
    EXPECT_EQ(engine->getSimulationStart(), timeOf(ATTITUDE_START));
    EXPECT_EQ(engine->getSimulationEnd(), timeOf("2015-03-02T18:00:00"));
}

// Over the attitude timeline, both its ends included, the steps carry the attitude: the first
// and last rows hold a unit quaternion, unlike the session orchestrator's run.
TEST_F(PlanManagerEngineHeronTest, ExecuteTimelineIncludesTheAttitudeTimelineEnds)
{
    load();
    const std::vector<std::string> rows = execute();
    ASSERT_EQ(rows.size(), 13u);
    for (const std::string& row : {rows.front(), rows.back()}) {
        EXPECT_EQ(row.find(",FALSE,FALSE,0,0,0,0,0,"), std::string::npos) << row;
        EXPECT_NE(row.find(",FALSE,TRUE,"), std::string::npos) << row;
    }
    EXPECT_EQ(rows.front().substr(0, 20), "2015-03-02T14:00:00,");
    EXPECT_EQ(rows.back().substr(0, 20), "2015-03-02T20:00:00,");
}

// The run opens with its banner and the three periods, then runs the narrowed period.
TEST_F(PlanManagerEngineHeronTest, ExecuteTimelineRunsTheUsersPeriod)
{
    load();
    session().simulationConfiguration.filterStartTime = timeOf("2015-03-02T15:00:00");
    session().simulationConfiguration.filterEndTime = timeOf("2015-03-02T18:00:00Z");
    const std::vector<std::string> rows = execute();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows.front().substr(0, 20), "2015-03-02T15:00:00,");
    EXPECT_EQ(rows.back().substr(0, 20), "2015-03-02T18:00:00,");
    LogLines lines = takeModuleLines(log, "SKIFF");
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines.back(), (std::pair<std::string, std::string>{"INFO", "Simulation Finished"}));
    lines.resize(10);
    EXPECT_EQ(lines, (LogLines{{"INFO", std::string(60, '*')},
                               {"INFO", "*                  STARTING SIMULATION                     *"},
                               {"INFO", std::string(60, '*')},
                               {"INFO", "Experiment Timeline Time Period 2015-03-02T13:00:00 - 2015-03-02T20:00:00"},
                               {"INFO", "Attitude Timeline Time Period 2015-03-02T14:00:00Z - 2015-03-02T20:00:00Z"},
                               {"INFO", "User Defined Time Period 2015-03-02T15:00:00Z - 2015-03-02T18:00:00Z"},
                               {"INFO", "Simulation Timeline Time Period 2015-03-02T15:00:00Z - 2015-03-02T18:00:00Z"},
                               {"INFO", "Simulation Time Step 1800s"},
                               {"INFO", "Simulation Output Time Step 1800s"},
                               {"INFO", "Simulation time 2015-03-02T15:30:00 at 16 %"}}));
}

}  // namespace
