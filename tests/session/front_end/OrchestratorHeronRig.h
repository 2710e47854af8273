// The session orchestrator on the Heron kit: the instrument scenario of the session suite moved
// into the kit's span, with the kit's pointing timeline fixtures, and its simulators started.
#ifndef ORCHESTRATOR_HERON_RIG_H
#define ORCHESTRATOR_HERON_RIG_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppConfiguration.h"
#include "DafFile.h"
#include "FileContents.h"
#include "FrontEndData.h"
#include "LoggedLines.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "TestFolder.h"
#include "ToolkitState.h"

const std::string SCENARIO_DIR = std::string(QUOR_TEST_DATA_DIR) + "/session/driver/data/scenario/";

// An instrument timeline from 13:00 to 20:00 of the kit's first day, with no event.
const char HERON_TIMELINE[] = "Version: 1\nRef_date: 2-Mar-2015\nStart_time: 2-Mar-2015_13:00:00\n"
                        "End_time: 2-Mar-2015_20:00:00\n\n2-Mar-2015_13:10:00 CAMERA ON\n"
                        "2-Mar-2015_19:00:00 CAMERA OFF\n";
const char HERON_EVENTS[] = "Ref_date: 2-Mar-2015_12:00:00\nStart_time: 0_00:00:00\nEnd_time: 1_00:00:00\n\n"
                      "0_02:00:00  AOS (COUNT = 1)\n";

// Splits a text into its lines (without their line feeds).
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', from)) {
        lines.push_back(text.substr(from, feed - from));
        from = feed + 1;
    }
    return lines;
}

// Every segment of the attitude kernel holds the spacecraft's frame.
inline void expectSpacecraftFrameKernel(const std::filesystem::path& kernel)
{
    const auto file = spice::DafFile::open(kernel.string());
    ASSERT_NE(file, nullptr) << realkernels::shortMessage();
    ASSERT_FALSE(file->segments().empty());
    for (const spice::DafSegment& segment : file->segments()) {
        ASSERT_FALSE(segment.integers.empty());
        EXPECT_EQ(segment.integers[0], HeronKit::SPACECRAFT_FRAME_ID);
    }
}

// The Heron kit loaded by the attitude front end's configuration, the instrument timeline and
// event file written, and a session configuration on them for an orchestrator to take.
class HeronSessionRig : public ToolkitStateTest {
protected:
    void SetUp() override
    {
        ToolkitStateTest::SetUp();
        HERON_KIT_KERNELS_OR_SKIP(kit);
        folder = std::filesystem::path(testFolder()) / "orchestrator";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "heron.itl") << HERON_TIMELINE;
        std::ofstream(folder / "heron.evf") << HERON_EVENTS;

        const std::string scenario = scenarioDirectory();
        ASSERT_FALSE(scenario.empty());
        configuration = std::make_unique<AppConfiguration>(log);
        configuration->rootPath = scenario;
        ASSERT_EQ(configuration->readFromJsonFile(scenario + "session.json"), 0);
        AppConfiguration::sessionConfiguration_s& session = configuration->sessionConfiguration;
        for (const std::string& kernel : kit) {
            session.atttitudeSimulationConfiguration.kernelsList.fileList.push_back({kernel, ""});
        }
        session.atttitudeSimulationConfiguration.userDefinitionFile = HERON_EXAMPLE_DIR + "definitions.xml";
        session.atttitudeSimulationConfiguration.predefinedBlockFile = HERON_EXAMPLE_DIR + "predefined_blocks.xml";
        session.inputFiles.segmentTimelineFilePath = folder / "heron.itl";
        session.inputFiles.eventTimelineFilePath = folder / "heron.evf";
        session.inputFiles.xmlPtrPath = HERON_EXAMPLE_DIR + "pointing_timeline.xml";
        session.outputFiles.attitudeXmlPtr = folder / "ptr.xml";
        session.outputFiles.ckAttitudeFilePath = folder / "attitude.bc";
    }

    // The folder of the scenario the session reads (ending in a separator): the instrument
    // scenario of the session suite unless a test supplies its own. Called once `folder` holds
    // the instrument timeline and the event file, which a test may change here.
    virtual std::string scenarioDirectory() { return SCENARIO_DIR; }

    ReportHandler log{0};
    std::filesystem::path folder;
    // Until an orchestrator takes it.
    std::unique_ptr<AppConfiguration> configuration;
};

// The session orchestrator of the exported functions on the rig's configuration, its engines
// created and initialised.
class OrchestratorHeronRig : public HeronSessionRig {
protected:
    void SetUp() override
    {
        HeronSessionRig::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        engine = std::make_unique<PlanManagerEngineEx>(&log);
        engine->initConfigInterface(configuration.release());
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

    // Loads, then runs the joint simulation at one step (seconds) for the simulation and the
    // output, writing the simulation data file `dataFile`; the printing of the run.
    std::string executeWithDataFile(double step)
    {
        AppConfiguration::sessionConfiguration_s& session = engine->getAppConfiguration()->sessionConfiguration;
        session.simulationConfiguration.timeStep = step;
        session.simulationConfiguration.outputTimeStep = step;
        dataFile = folder / "simulation.csv";
        session.outputFiles.simDataFilePath = dataFile;
        load();
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(engine->executeTimeline(), 0);
        return ::testing::internal::GetCapturedStdout();
    }

    std::filesystem::path dataFile;
    std::unique_ptr<PlanManagerEngineEx> engine;
    std::string generatorOutput;
};

#endif
