/*
 * Reads description files from disk through the file reader and checks the records, the list of
 * loaded files and the traces in the messages. The fixture points the base directory at the test
 * data, and Read processes one top file with its includes and then completes the description. The
 * error buffer, the loaded files and the base directory are global, so a test that reads a second
 * file resets what it is going to count or compare.
 */
#include "DRFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DRKeywordTestSupport.h"
#include "TestFolder.h"

namespace {

class DRDescriptionFileTest : public DRKeywordTest {
protected:
    void SetUp() override
    {
        DRKeywordTest::SetUp();
        // File names are looked up from here, which lets the tests give bare names. The macro has
        // to expand to a string literal, since it is joined to the path at compile time.
        DRSetBaseDirectory(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/DESCRIPTION_READER/data");
    }

    void TearDown() override
    {
        // Both settings outlive the fixture object; left alone, they would change the file counts
        // and the lookup of the next test.
        DRResetLoadedFiles();
        DRSetBaseDirectory("");
        DRKeywordTest::TearDown();
    }

    // Reads a description file and completes the description.
    int Read(const char *fileName)
    {
        // The result tells whether the top file could be read, not whether it was free of faults:
        // a file with faulty lines still gives 1, a missing one gives 0.
        int read = DRFileReaderProcessFile(fileName);
        DRCompleteSyntaxData();
        return read;
    }
};

TEST_F(DRDescriptionFileTest, ThreeExperimentsAcrossAnIncludedFile)
{
    ASSERT_EQ(Read("mission.edf"), 1);
    EXPECT_EQ(DRBufferedMessages(), std::vector<DRMessage>{});
    ASSERT_EQ(DRGetNrOfLoadedFiles(), 2);
    EXPECT_STREQ(DRGetLoadedFile(1)->fileName, "mass_memory.edf");
    // The level counts the top file as well, so a file included directly by it is at 2.
    EXPECT_EQ(DRGetLoadedFile(1)->includeLevel, 2);

    EXPECT_STREQ(DRMDBVersion.version, "01022020");
    ASSERT_EQ(DRNrOfDataBuses, 1);
    EXPECT_EQ(DRDataBus[0]->rateLimit, 200e6);

    ASSERT_EQ(DRNrOfExperiments, 3);
    DRExperiment_t *camera = DRGetExperimentL("CAMERA");
    DRExperiment_t *ssmm = DRGetExperimentL("SSMM");
    DRExperiment_t *downlink = DRGetExperimentL("DOWNLINK");
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(ssmm, nullptr);
    ASSERT_NE(downlink, nullptr);
    // The index is not the alphabetical position, which would put DOWNLINK at 1 and SSMM at 2.
    EXPECT_EQ(camera->index, 0);
    EXPECT_EQ(ssmm->index, 1);
    EXPECT_EQ(downlink->index, 2);

    // The instrument, its power factor set through the link at the end of the file.
    EXPECT_EQ(camera->localMemory, 64.0);
    EXPECT_EQ(camera->dataflowType, 3);
    EXPECT_STREQ(camera->dataflowStore, "DS_CAM");
    EXPECT_STREQ(camera->dataBus, "SPW");
    EXPECT_EQ(camera->dataflowPID, 1200);
    EXPECT_STREQ(camera->hkDataVolumeId2, "HK_END");
    EXPECT_EQ(camera->powerFactor, 1.5);
    const DRFOV_t *fov = DRGetFOVL("CAMERA", "CAM_FOV");
    ASSERT_NE(fov, nullptr);
    EXPECT_EQ(fov->geometricAngle[1], 1.0);
    EXPECT_EQ(fov->rightEdge.value, 1024.0);  // the pixel unit of the continued line's last value
    EXPECT_STREQ(fov->leftEdge.unit, "pixels");
    EXPECT_EQ(fov->topEdge.value, 512.0);
    ASSERT_EQ(fov->nrOfActiveStates, 1);
    const DRModuleState_t *on = DRGetModuleStateL("CAMERA", "DETECTOR", "ON");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->power[1], 15.0);
    ASSERT_EQ(on->nrOfDataRates, 1);
    EXPECT_EQ(on->dataRate[0]->value[0], 2e6);
    EXPECT_EQ(on->dataRate[0]->pid, 1200);
    const DRMode_t *imaging = DRGetModeL("CAMERA", "IMAGING");
    ASSERT_NE(imaging, nullptr);
    EXPECT_EQ(imaging->modeClass, 3);
    EXPECT_EQ(imaging->nominalDataRate[0]->value[0], 10000.0);
    EXPECT_EQ(DRGetModeL("CAMERA", "STANDBY")->modeClass, 2);
    EXPECT_EQ(camera->moduleStateSetKind, 1);

    // The mass memory with its stores and packet identifiers.
    ASSERT_EQ(ssmm->nrOfDataStores, 2);
    EXPECT_EQ(ssmm->dataStore[0]->priority, 2);
    // Store ids start at 1 while the array starts at 0.
    EXPECT_EQ(ssmm->dataStore[0]->id, 1);
    EXPECT_EQ(ssmm->dataStore[1]->owner, 3);
    EXPECT_EQ(ssmm->dataStore[1]->cyclic, 1);
    EXPECT_EQ(ssmm->dataStore[1]->priority, 16);
    ASSERT_EQ(ssmm->nrOfFlowDefinitions, 1);
    EXPECT_STREQ(ssmm->flowDefinition[0]->dataStore, "DS_CAM");
    ASSERT_EQ(ssmm->nrOfPIDs, 2);
    EXPECT_EQ(ssmm->pidDefinition[1]->number, 1201);
    EXPECT_EQ(ssmm->pidDefinition[1]->dataStoreId, 2);

    // The downlink with its virtual channel.
    ASSERT_EQ(downlink->nrOfVirtualChannels, 1);
    ASSERT_EQ(downlink->virtualChannel[0]->nrOfDataStores, 2);
    EXPECT_STREQ(downlink->virtualChannel[0]->store[1], "DS_HK");
    // The downlink keeps 1.0, so the factor of 1.5 linked to the camera has not reached it.
    EXPECT_EQ(downlink->powerFactor, 1.0);
}

TEST_F(DRDescriptionFileTest, MessagesOfAnIncludedFileNameTheIncludingFile)
{
    ASSERT_EQ(Read("faulty_top.edf"), 1);
    ASSERT_EQ(DRNrOfErrorMessages, 4);
    EXPECT_STREQ(DRErrorMessage[0].text, "Too many items found");
    EXPECT_STREQ(DRErrorMessage[0].fileTrace, "In file faulty_inner.edf at line 3");
    // The file trace gives the place of the fault inside the included file; this one gives the
    // line of the include in the file above it.
    EXPECT_STREQ(DRErrorMessage[0].hierarchyTrace, "Called from line 3 of file faulty_top.edf");
    EXPECT_STREQ(DRErrorMessage[2].text, "Unknown or incompatible unit W");
    EXPECT_STREQ(DRErrorMessage[2].fileTrace, "In file faulty_top.edf at line 4");
    EXPECT_EQ(DRErrorMessage[2].traceKind, 1);
}

TEST_F(DRDescriptionFileTest, FileReaderRefusesRecursiveIncludesAndMissingFiles)
{
    // The refused include is an error message, not a failed read: the top file itself still gives
    // 1 and stays the single loaded file.
    ASSERT_EQ(Read("recursive.edf"), 1);
    EXPECT_EQ(DRBufferedMessages(),
              (std::vector<DRMessage>{{DR_ERROR, "Recursive include of file recursive.edf"}}));
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 1);

    // Without this the recursion error would still stand first in the buffer, and the comparisons
    // below look at the whole list and at entry 0.
    DRResetErrorBuffer();
    EXPECT_EQ(DRFileReaderProcessFile("missing.edf"), 0);
    EXPECT_EQ(DRBufferedMessages(),
              (std::vector<DRMessage>{{DR_ERROR, "Can not open description file missing.edf"}}));
    // No file was open when the error arose, so the trace has neither a file name nor a line to
    // give.
    EXPECT_STREQ(DRErrorMessage[0].fileTrace, "At top level file");

    DRSetBaseDirectory("");
    // An empty directory reads back as the current one, and a name that is too long is cut: of 500
    // characters 479 remain.
    EXPECT_STREQ(DRGetBaseDirectory(), ".");
    DRSetBaseDirectory(std::string(500, 'd').c_str());
    EXPECT_EQ(std::string(DRGetBaseDirectory()), std::string(479, 'd'));
}

// Included files are known by their canonical paths, and nest at most QUOR_MAX_OPEN_FILES deep: a
// file included again under another name is a recursive include, and a chain of distinct files
// stops at the first file too deep.
TEST_F(DRDescriptionFileTest, IncludesAreFoundByTheirPathsAndNestAtMostSixtyFourDeep)
{
    const std::filesystem::path folder = testFolder();
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before it is read.
    std::ofstream(folder / "self.edf") << "Data_bus: BUS\nInclude_file: \"./self.edf\"\n";
    // Writes level0 to level69, each including the next. The last one names a level70 that is not
    // written, but the depth limit stops the chain well before it.
    for (int i = 0; i < 70; i++) {
        std::ofstream(folder / ("level" + std::to_string(i) + ".edf"))
            << "Include_file: \"level" << i + 1 << ".edf\"\n";
    }
    DRSetBaseDirectory(folder.c_str());

    ASSERT_EQ(Read("self.edf"), 1);
    EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{{DR_ERROR, "Recursive include of file ./self.edf"}}));
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 1);

    DRResetErrorBuffer();
    // Drops self.edf from the list, so that the count below covers the chain alone.
    DRResetLoadedFiles();
    ASSERT_EQ(Read("level0.edf"), 1);
    EXPECT_EQ(DRBufferedMessages(), (std::vector<DRMessage>{{DR_ERROR, "Too many include levels for file level64.edf"},
                                                            {DR_INFO, "Include files can be nested at most 64 deep"}}));
    // level0 to level63 make 64 files; level64 would be the 65th and is refused before it is
    // added.
    EXPECT_EQ(DRGetNrOfLoadedFiles(), 64);
}

}  // namespace
