#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppConfiguration.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "DescriptionReader.h"
#include "EventHandler.h"
#include "FakeObservation.h"
#include "InputReader.h"
#include "InputReaderExt.h"
#include "MHErrorHandler.h"
#include "QuorInstSimulator.h"
#include "ReportHandler.h"
#include "ResourceBaselineReader.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

class QuorInstSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configuration.rootPath = scenario.root();
        ASSERT_EQ(configuration.readFromJsonFile(scenario.path("session.json")), 0);
        simulator = std::make_unique<QuorInstSimulator>(&log);
        simulator->setAppConfiguration(&configuration);
    }

    std::vector<std::string> logged() { return takeLogged(log); }

    SessionScenario scenario;
    ReportHandler log{0};
    AppConfiguration configuration{log};
    std::unique_ptr<QuorInstSimulator> simulator;
};

// Observation definitions are read only for a directory and a name of more than two characters;
// reading them sets up the process-wide command-generation object.
TEST_F(QuorInstSimulatorTest, ObservationDefinitionsNeedLongerPaths)
{
    scenario.write("CONFIG/obs.def", "# no definitions\n");
    configuration.sessionConfiguration.instumentSimulationConfiguration.observationDefFileName =
        scenario.path("CONFIG/ab");
    EXPECT_EQ(simulator->initSim(), 0);
    EXPECT_EQ(quorng::InputReaderExt::Instance()->expansionLevel, 0);
    delete quorng::InputReaderExt::Instance();

    configuration.sessionConfiguration.instumentSimulationConfiguration.observationDefFileName =
        scenario.path("CONFIG/obs.def");
    EXPECT_EQ(simulator->initSim(), 0);
    quorng::InputReaderExt* commandGeneration = quorng::InputReaderExt::Instance();
    EXPECT_EQ(commandGeneration->definitionDirectory, scenario.path("CONFIG"));
    EXPECT_EQ(commandGeneration->definitionFileName, "obs.def");
    EXPECT_EQ(commandGeneration->expansionLevel, 3);
    EXPECT_TRUE(commandGeneration->getEnablePlugins());
    EXPECT_FALSE(commandGeneration->getAllowEventGeneration());
    EXPECT_FALSE(commandGeneration->getAllowEventDefGeneration());

    // The simulator releases the object it took; the next use gets a fresh one.
    simulator.reset();
    EXPECT_EQ(quorng::InputReaderExt::Instance()->expansionLevel, 0);
    delete quorng::InputReaderExt::Instance();
}

// Without a runtime error file the engine core's messages go to standard output.
TEST_F(QuorInstSimulatorTest, MessageStreamFallsBackOnStandardOutput)
{
    EXPECT_EQ(simulator->initFileCfgPath(), 0);
    EXPECT_NE(simulator->getMessageStream(), stdout);
    EXPECT_EQ(simulator->getOutputDirectory(), scenario.path("OUTPUT/."));
    configuration.sessionConfiguration.outputFiles.runtimeErrorFilePath = scenario.path("NO_DIR/errors.log");
    EXPECT_EQ(simulator->initFileCfgPath(), 0);
    EXPECT_EQ(simulator->getMessageStream(), stdout);
}

// A full buffer is announced before its stored messages, every one copied as ERROR; the
// executor adds nothing, the mission-database reader only its notice.
TEST_F(QuorInstSimulatorTest, BufferedMessagesAreCopiedAsErrors)
{
    for (int index = 0; index < 101; ++index) {
        CRAddErrorMessage(QUOR_INFO, 0, ("message " + std::to_string(index)).c_str());
    }
    ASSERT_NE(CRErrorBufferOverflow, 0);
    EXPECT_EQ(simulator->reportQUORerror(QuorInstSimulator::CONFIG_READER), 0);
    std::vector<std::string> expected{"ISE ERROR Maximum number of Errors reached"};
    for (int index = 0; index < 100; ++index) {
        expected.push_back("ISE ERROR message " + std::to_string(index));
    }
    EXPECT_EQ(logged(), expected);
    CRResetErrorBuffer();

    simulator->reportQUORerror(QuorInstSimulator::TIMELINE_EXECUTOR);
    EXPECT_TRUE(logged().empty());
    MHErrorBufferOverflow = 1;
    simulator->reportQUORerror(QuorInstSimulator::MDB_READER);
    MHErrorBufferOverflow = 0;
    EXPECT_EQ(logged(), std::vector<std::string>{"ISE ERROR Maximum number of Errors reached"});
}

// Only "SCI_SEGMENT" observations become segments, in order, with their values as text;
// segments are appended to those held.
TEST_F(QuorInstSimulatorTest, SegmentsOfScienceObservations)
{
    FakeObservation first("SCI_SEGMENT", "SEG_A", 1000.0, 600.0);
    first.addParameter("POLICY", "KEEP_BLOCK");
    first.addParameter("TARGET", "MOON");
    FakeObservation other("CAMERA", "IMG", 1200.0, 60.0);
    FakeObservation second("SCI_SEGMENT", "SEG_B", 2000.0, 0.0);
    simulator->appendSegments({&first, &other, &second});
    simulator->appendSegments({&second});

    const std::vector<QuorInstSimulator::timelineInstance_s>& segments = simulator->getSegments();
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].start.getSeconds(), 1000.0);
    EXPECT_EQ(segments[0].end.getSeconds(), 1600.0);
    EXPECT_EQ(segments[0].experimentLabel, "SCI_SEGMENT");
    EXPECT_EQ(segments[0].instanceLabel, "SEG_A");
    EXPECT_EQ(segments[0].parameters,
              (std::map<std::string, std::string>{{"POLICY", "KEEP_BLOCK"}, {"TARGET", "MOON"}}));
    EXPECT_EQ(segments[1].instanceLabel, "SEG_B");
    EXPECT_TRUE(segments[1].parameters.empty());
    EXPECT_EQ(segments[2].end.getSeconds(), 2000.0);
}

// Destroying the simulator returns every engine-core module it loaded to its state at load.
TEST_F(QuorInstSimulatorTest, DestructionReleasesTheEngine)
{
    ASSERT_EQ(simulator->initSim(), 0);
    AppConfiguration::inputFiles_s& inputs = configuration.sessionConfiguration.inputFiles;
    ASSERT_EQ(simulator->loadEventsFile(inputs.eventTimelineFilePath.parent_path().string(),
                                        inputs.eventTimelineFilePath.filename().string()),
              0);
    ASSERT_EQ(simulator->loadInputTimelineFile(inputs.segmentTimelineFilePath.parent_path().string(),
                                               inputs.segmentTimelineFilePath.filename().string()),
              0);
    EXPECT_EQ(CRConfigFileLoaded, 1);
    EXPECT_EQ(DRNrOfExperiments, 7);
    EXPECT_GT(IRNrOfTimelineEntries, 0);
    simulator.reset();
    EXPECT_EQ(CRConfigFileLoaded, 0);
    EXPECT_EQ(DRNrOfExperiments, 0);
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
    EXPECT_EQ(EHExecutionState, EH_STATE_UNDEFINED);
    EXPECT_EQ(EHNrOfEventStates, 0);
}

// The expansion of the command-generation timeline fills the resource baseline with this
// session's experiments before a run takes it: a call aborted in between leaves none of them to
// the next session, whose description may differ.
TEST_F(QuorInstSimulatorTest, AnAbortedCallLeavesNoResourceBaselineBehind)
{
    ASSERT_EQ(simulator->initSim(), 0);
    quorng::ResourceBaselineReader::Instance()->addConsumer(new quorng::ObservationResources("OBS"));
    ASSERT_EQ(quorng::ResourceBaselineReader::Instance()->getExperimentResources().size(), 7u);
    simulator->releaseAfterAbort();
    EXPECT_TRUE(quorng::ResourceBaselineReader::Instance()->getExperimentResources().empty());
    quorng::ResourceBaselineReader::deleteInstance();
}

}  // namespace
