// The session orchestrator's joint road on the Heron kit: the instrument scenario of the
// session suite moved into the kit's span, with the kit's pointing timeline fixtures.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppConfiguration.h"
#include "DafFile.h"
#include "LoggedLines.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "ToolkitState.h"

namespace fs = std::filesystem;

namespace {

const std::string DATA_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/front_end/data/";
const std::string SCENARIO_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/driver/data/scenario/";

// An instrument timeline from 13:00 to 20:00 of the kit's first day, with no event.
const char TIMELINE[] = "Version: 1\nRef_date: 2-Mar-2015\nStart_time: 2-Mar-2015_13:00:00\n"
                        "End_time: 2-Mar-2015_20:00:00\n\n2-Mar-2015_13:10:00 CAMERA ON\n"
                        "2-Mar-2015_19:00:00 CAMERA OFF\n";
const char EVENTS[] = "Ref_date: 2-Mar-2015_12:00:00\nStart_time: 0_00:00:00\nEnd_time: 1_00:00:00\n\n"
                      "0_02:00:00  AOS (COUNT = 1)\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PlanManagerEngineExHeronTest : public ToolkitStateTest {
protected:
    void SetUp() override
    {
        ToolkitStateTest::SetUp();
        if (!HeronKit::available()) {
            GTEST_SKIP() << "the Heron kit needs the real kernels in " << QUOR_KERNELS_DIR;
        }
        const std::vector<std::string> kit = HeronKit::kernels(false);
        ASSERT_FALSE(kit.empty()) << realkernels::shortMessage();
        folder = fs::path(HeronKit::folder()) / "orchestrator";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "heron.itl") << TIMELINE;
        std::ofstream(folder / "heron.evf") << EVENTS;

        auto* configuration = new AppConfiguration(log);
        configuration->rootPath = SCENARIO_DIR;
        ASSERT_EQ(configuration->readFromJsonFile(SCENARIO_DIR + "session.json"), 0);
        AppConfiguration::sessionConfiguration_s& session = configuration->sessionConfiguration;
        for (const std::string& kernel : kit) {
            session.atttitudeSimulationConfiguration.kernelsList.fileList.push_back({kernel, ""});
        }
        session.atttitudeSimulationConfiguration.userDefinitionFile = DATA_DIR + "heron_definitions.xml";
        session.atttitudeSimulationConfiguration.predefinedBlockFile = DATA_DIR + "heron_predefined.xml";
        session.inputFiles.segmentTimelineFilePath = folder / "heron.itl";
        session.inputFiles.eventTimelineFilePath = folder / "heron.evf";
        session.inputFiles.xmlPtrPath = DATA_DIR + "heron_three_blocks.ptx";
        session.outputFiles.attitudeXmlPtr = folder / "ptr.xml";
        session.outputFiles.ckAttitudeFilePath = folder / "attitude.bc";

        engine = std::make_unique<PlanManagerEngineEx>(&log);
        engine->initConfigInterface(configuration);
        ::testing::internal::CaptureStdout();
        const int answer = engine->initSimulator();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(answer, 0) << printed;
        takeModuleLines(log, "SKIFF");
    }

    // Loads with the generator's printing captured; the orchestrator's lines.
    LogLines load()
    {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->loadTimelines(nullptr), 0);
        generatorOutput = ::testing::internal::GetCapturedStdout();
        return takeModuleLines(log, "SKIFF");
    }

    ReportHandler log{0};
    fs::path folder;
    std::unique_ptr<PlanManagerEngineEx> engine;
    std::string generatorOutput;
};

// The XML pointing timeline is loaded and written back as XML and as a kernel of the
// spacecraft's frame; it ends before the instrument timeline.
TEST_F(PlanManagerEngineExHeronTest, LoadsTheXmlPointingTimelineAndWritesItsOutputs)
{
    const std::string kernel = (folder / "attitude.bc").string();
    EXPECT_EQ(load(), (LogLines{{"INFO", "XML PTR file: \"" + (folder / "ptr.xml").string() + "\" generated"},
                                {"INFO", "CK file: \"" + kernel + "\" generated"},
                                {"WARNING", "Attitude Timeline starts after Operations Timeline"}}))
        << generatorOutput;
    EXPECT_NE(readFile(folder / "ptr.xml").find("GSEP_POLE"), std::string::npos);
    ASSERT_TRUE(fs::is_regular_file(kernel));
    const auto file = spice::DafFile::open(kernel);
    ASSERT_NE(file, nullptr) << realkernels::shortMessage();
    ASSERT_FALSE(file->segments().empty());
    for (const spice::DafSegment& segment : file->segments()) {
        ASSERT_FALSE(segment.integers.empty());
        EXPECT_EQ(segment.integers[0], HeronKit::SPACECRAFT_FRAME_ID);
    }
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

}  // namespace
