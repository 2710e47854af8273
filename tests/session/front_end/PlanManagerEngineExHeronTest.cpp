// The session orchestrator's joint road on the Heron kit: the instrument scenario of the
// session suite moved into the kit's span, with the kit's pointing timeline fixtures.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "OrchestratorHeronRig.h"

namespace fs = std::filesystem;

namespace {

class PlanManagerEngineExHeronTest : public OrchestratorHeronRig {};

// The XML pointing timeline is loaded and written back as XML and as a kernel of the
// spacecraft's frame; it ends before the instrument timeline.
TEST_F(PlanManagerEngineExHeronTest, LoadsTheXmlPointingTimelineAndWritesItsOutputs)
{
    const std::string kernel = (folder / "attitude.bc").string();
    EXPECT_EQ(load(), (LogLines{{"INFO", "XML PTR file: \"" + (folder / "ptr.xml").string() + "\" generated"},
                                {"INFO", "CK file: \"" + kernel + "\" generated"},
                                {"WARNING", "Attitude Timeline starts after Operations Timeline"}}))
        << generatorOutput;
    EXPECT_NE(fileContents(folder / "ptr.xml").find("GSEP_POLE"), std::string::npos);
    ASSERT_TRUE(fs::is_regular_file(kernel));
    expectSpacecraftFrameKernel(kernel);
}

// Outputs that cannot be written are reported as not generated; outputs without a file name
// are not attempted.
TEST_F(PlanManagerEngineExHeronTest, UnwritableOutputsAreReportedAsNotGenerated)
{
    AppConfiguration::outputFiles_s& outputs = engine->getAppConfiguration()->sessionConfiguration.outputFiles;
    outputs.attitudeXmlPtr = folder / "missing" / "ptr.xml";
    outputs.ckAttitudeFilePath = folder / "missing" / "attitude.bc";
    const LogLines lines = load();
    EXPECT_EQ(lines, (LogLines{{"ERROR", "XML PTR file: \"" + outputs.attitudeXmlPtr.string() + "\" not generated"},
                               {"ERROR", "CK file: \"" + outputs.ckAttitudeFilePath.string() + "\" not generated"},
                               {"WARNING", "Attitude Timeline starts after Operations Timeline"}}))
        << generatorOutput;

    outputs.attitudeXmlPtr = folder / "";
    outputs.ckAttitudeFilePath.clear();
    EXPECT_EQ(load(), (LogLines{{"WARNING", "Attitude Timeline starts after Operations Timeline"}}));
}

// A broken pointing timeline is reported by the front end; the loading goes on and answers 0,
// and no attitude output is written.
TEST_F(PlanManagerEngineExHeronTest, BrokenPointingTimelineLeavesTheRunWithoutAttitude)
{
    std::ofstream(folder / "broken.ptx") << "<prm><body>not a timeline";
    engine->getAppConfiguration()->sessionConfiguration.inputFiles.xmlPtrPath = folder / "broken.ptx";
    EXPECT_EQ(load(), (LogLines{{"WARNING", "Attitude Timeline ends before Operations Timeline"}}));
    EXPECT_NE(generatorOutput.find("PTR parse error"), std::string::npos) << generatorOutput;
    EXPECT_FALSE(fs::exists(folder / "ptr.xml"));
    EXPECT_FALSE(fs::exists(folder / "attitude.bc"));
}

// The joint run covers the overlap 14:00 to 20:00; the steps at the attitude timeline's ends
// get no attitude, those inside a unit quaternion.
TEST_F(PlanManagerEngineExHeronTest, ExecuteTimelineWritesTheSimulationDataFile)
{
    const std::string printed = executeWithDataFile(1800.0);
    const LogLines lines = takeModuleLines(log, "SKIFF");
    ASSERT_EQ(lines.size(), 18u) << printed;
    EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"INFO", "Simulation Start Time 2015-03-02T14:00:00"}));
    EXPECT_EQ(lines[2], (std::pair<std::string, std::string>{"INFO", "Simulation End Time 2015-03-02T20:00:00"}));
    EXPECT_EQ(lines[3], (std::pair<std::string, std::string>{"INFO", "Simulation Time Step 1800s"}));
    EXPECT_EQ(lines[5], (std::pair<std::string, std::string>{"INFO", "Simulation time 2015-03-02T14:30:00 at 8 %"}));
    EXPECT_EQ(lines[16], (std::pair<std::string, std::string>{"INFO", "Simulation time 2015-03-02T20:00:00 at 100 %"}));
    EXPECT_EQ(lines[17], (std::pair<std::string, std::string>{"INFO", "Simulation Finished"}));

    const std::vector<std::string> rows = linesOf(fileContents(dataFile));
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], "time,solarFluxAtSpc,isSArotFixed[bool],isSAOptRotValid[bool],saFixRotAngle[deg],"
                       "saOptRotAngle[deg],saRotAngle[deg],saSunOptAngle[deg],saSunAngle[deg],"
                       "solarPanelsGeneratedPower[w],quorAvailablePower[w],qs,qx,qy,qz");
    for (const std::size_t index : {std::size_t(1), std::size_t(13)}) {
        const std::string& row = rows[index];
        const std::size_t flux = row.find(',', 20);
        EXPECT_EQ(row.substr(0, 20), index == 1 ? "2015-03-02T14:00:00," : "2015-03-02T20:00:00,");
        EXPECT_EQ(row.substr(flux), ",FALSE,FALSE,0,0,0,0,0,0,0,0,0,0,0 ") << row;
    }
    // Inside the timeline the optimal rotation is valid; whole angles print without decimals.
    EXPECT_NE(rows[7].find("2015-03-02T17:00:00,"), std::string::npos);
    EXPECT_NE(rows[7].find(",FALSE,TRUE,0,"), std::string::npos) << rows[7];
    EXPECT_NE(rows[7].find(",90,90,"), std::string::npos) << rows[7];
}

}  // namespace
