/*
 * Checks which observations go into a resource baseline file, the exact text written and what is
 * reported when writing fails. The fixture prepares a file template, the modelling switch and two
 * described experiments; the tests add observations to the shared reader, call the generator and
 * compare the file, the returned records and the error buffer. A return of 1 means no error, even
 * with nothing written, and 0 comes with a message. The last test reads a written file back.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigReader.h"
#include "ExperimentResources.h"
#include "ExtensionFileText.h"
#include "InputReaderExt.h"
#include "MHErrorHandler.h"
#include "QUORMemoryUtils.h"
#include "ResourceBaselineGenerator.h"
#include "ResourceBaselineTestSupport.h"
#include "TestFolder.h"

using quorng::ObservationResources;
using quorng::ResourceBaselineFile_t;
using quorng::ResourceBaselineGenerator;
using quorng::ResourceBaselineReader;

namespace {

// Index in CRFileTemplate of the entry that the error messages call CP_EXP_RBF.
const int RBF_TEMPLATE = 13;

// Undoes its changes to the global template and modelling switch and frees the returned file
// records after each test.
class ResourceBaselineGeneratorTest : public ResourceBaselineTest {
protected:
    void SetUp() override
    {
        ResourceBaselineTest::SetUp();
        // Described before the first Add, since the reader makes its experiments at the first
        // observation and deletes an observation of an unknown one. EXP comes first and so gets
        // index 0.
        Describe("EXP");
        Describe("OTHER");
        savedTemplate_ = CRFileTemplate[RBF_TEMPLATE];
        CRFileTemplate[RBF_TEMPLATE].defined = 1;
        // The numbers passed by Write fill the brackets with three digits each: 7 and 12 give
        // RBF_007_012.rbf.
        QUORStringCopy(CRFileTemplate[RBF_TEMPLATE].text, sizeof(CRFileTemplate[RBF_TEMPLATE].text),
                       "RBF_[yyy]_[zzz].rbf");
        CRGenerateModelling = 1;
        MHResetErrorBuffer();
        directory = testFolder() + "/baseline";
        subDirectory = "cp";
        mkdir(directory.c_str(), 0755);
        mkdir((directory + "/cp").c_str(), 0755);
        reader = ResourceBaselineReader::Instance();
    }

    void TearDown() override
    {
        for (int i = 0; i < nrOfFiles; i++) {
            MHFreeMemory(files[i]->experiment);
            MHFreeMemory(files[i]->fileName);
            MHFreeMemory(files[i]);
        }
        MHFreeMemory(files);
        MHResetErrorBuffer();
        delete quorng::InputReaderExt::Instance();
        CRGenerateModelling = 0;
        CRFileTemplate[RBF_TEMPLATE] = savedTemplate_;
        ResourceBaselineTest::TearDown();
    }

    // Writes the files of the window [100, 400] after the reference date (for experiment when
    // it is not null).
    int Write(const char* experiment)
    {
        return ResourceBaselineGenerator::writeBaselineFile(
            &directory[0], &subDirectory[0], 7, 12, 0, 0, REFERENCE_DATE + 100.0, REFERENCE_DATE + 400.0, 1, 'V',
            'P', 1, 1, 'U', const_cast<char*>(experiment), &files, &nrOfFiles);
    }

    // An observation over [start, end] after the reference date.
    ObservationResources* Add(const char* experiment, const char* name, double start, double end)
    {
        ObservationResources* observation = new ObservationResources(name);
        observation->setExperimentLabel(experiment);
        observation->setStartTime(REFERENCE_DATE + start);
        observation->setEndTime(REFERENCE_DATE + end);
        // The reader takes ownership here. The returned pointer is usable only while the reader
        // keeps the observation, so the experiment must be one that SetUp described.
        reader->addConsumer(observation);
        return observation;
    }

    std::string FilePath() const
    {
        return directory + "/cp/RBF_007_012.rbf";
    }

    std::vector<std::string> Messages() const
    {
        // Copies the texts without clearing the buffer, so the messages of several calls in one
        // test add up in order.
        std::vector<std::string> texts;
        for (int i = 0; i < MHNrOfErrorMessages; i++) {
            texts.push_back(MHErrorMessage[i].text);
        }
        return texts;
    }

    ResourceBaselineReader* reader = nullptr;
    std::string directory;
    std::string subDirectory;
    ResourceBaselineFile_t** files = nullptr;
    int nrOfFiles = 0;

private:
    CRFileTemplate_t savedTemplate_ = {};
};

// The window holds its bounds; only the total envelopes are written, at most one of each kind.
// Times are fixed-width ITL times whose zero day part is left blank.
TEST_F(ResourceBaselineGeneratorTest, FileHoldsTheObservationsOfTheWindowByteForByte)
{
    // FULL touches both bounds of the window. The file gives its times relative to Ref_date, so
    // 100 s becomes 00:01:40 and 400 s becomes 00:06:40.
    ObservationResources* full = Add("EXP", "FULL", 100.0, 400.0);
    full->addPowerEnvelope(MakeEnvelope({{0.0, 5.0}, {60.0, 7.25}}));
    full->addPowerEnvelope(MakeEnvelope({{0.0, 1.0}}));
    // Flow 0 makes this the envelope of a single data flow, which is passed over; the next one has
    // the default flow -1 and is the total that gets written.
    full->addDataRateEnvelope(MakeEnvelope({{0.0, 3.0}}, 0));
    full->addDataRateEnvelope(MakeEnvelope({{10.0, 0.5}}));
    full->addDataVolumeEnvelope(MakeEnvelope({{3600.0, 1e6}}));
    // An observation must lie wholly in the window: EARLY starts one second too soon and LATE ends
    // one second too late.
    Add("EXP", "EARLY", 99.0, 200.0);
    Add("EXP", "LATE", 200.0, 401.0);
    // An envelope without points still gets its keyword, with no value after it.
    Add("EXP", "BARE", 150.0, 160.0)->addPowerEnvelope(MakeEnvelope({}));
    Add("OTHER", "ELSEWHERE", 150.0, 160.0);

    EXPECT_EQ(Write("EXP"), 1);
    EXPECT_EQ(fileContents(FilePath()),
              "Ref_date: 01-Jan-2000_12:16:40\n"
              "Observation_Name: FULL\n"
              "Observation_Experiment: EXP\n"
              "Observation_Start:     00:01:40\n"
              "Observation_DataRate:     00:00:10 0.5000000000\n"
              "Observation_DataVolume:     01:00:00 1000000.0000000000\n"
              "Observation_Power:     00:00:00 5.0000000000 \\\n"
              "    00:01:00 7.2500000000\n"
              "Observation_End:     00:06:40\n"
              "\n"
              "Observation_Name: BARE\n"
              "Observation_Experiment: EXP\n"
              "Observation_Start:     00:02:30\n"
              "Observation_Power: \n"
              "Observation_End:     00:02:40\n"
              "\n");
    ASSERT_EQ(nrOfFiles, 1);
    EXPECT_EQ(files[0]->flag, 1);
    EXPECT_STREQ(files[0]->experiment, "EXP");
    EXPECT_STREQ(files[0]->fileName, "cp/RBF_007_012.rbf");
    EXPECT_EQ(files[0]->number, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ResourceBaselineGeneratorTest, NothingIsWrittenWithoutModellingMatchOrObservation)
{
    EXPECT_EQ(Write(nullptr), 1);  // no observation at all
    Add("EXP", "OBS", 150.0, 160.0);
    Add("OTHER", "OUTSIDE", 0.0, 160.0);
    EXPECT_EQ(Write("exp"), 1);  // letter case counts
    EXPECT_EQ(Write("NONE"), 1);
    // With modelling off even OBS, which lies in the window and matches a null experiment, is not
    // written.
    CRGenerateModelling = 0;
    EXPECT_EQ(Write(nullptr), 1);
    CRGenerateModelling = 1;
    EXPECT_EQ(Write("OTHER"), 1);  // its only observation lies outside the window
    EXPECT_EQ(nrOfFiles, 0);
    EXPECT_FALSE(std::ifstream(FilePath()).good());
    EXPECT_TRUE(Messages().empty());
}

// Each call gets one stage further than the one before: no template, a template that does not
// convert, a file that cannot be created.
TEST_F(ResourceBaselineGeneratorTest, ErrorsEndTheCall)
{
    Add("EXP", "OBS", 150.0, 160.0);
    Add("OTHER", "OBS", 150.0, 160.0);
    CRFileTemplate[RBF_TEMPLATE].defined = 0;
    EXPECT_EQ(Write(nullptr), 0);
    CRFileTemplate[RBF_TEMPLATE].defined = 1;
    QUORStringCopy(CRFileTemplate[RBF_TEMPLATE].text, sizeof(CRFileTemplate[RBF_TEMPLATE].text), "RBF_[q].rbf");
    EXPECT_EQ(ResourceBaselineGenerator::writeBaselineFile(&directory[0], nullptr, 0, 0, 0, 0, 0.0, 1e9, 0, 'V', 'P',
                                                           12, 0, 'U', nullptr, &files, &nrOfFiles),
              0);
    directory += "/missing";
    QUORStringCopy(CRFileTemplate[RBF_TEMPLATE].text, sizeof(CRFileTemplate[RBF_TEMPLATE].text), "RBF_[yyy].rbf");
    EXPECT_EQ(Write(nullptr), 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"File template CP_EXP_RBF not defined in CFG file",
                                                    "Could not convert file template CP_EXP_RBF (RBF_?.rbf)",
                                                    "Could not create file " + directory + "/cp/RBF_007.rbf"}));
    EXPECT_EQ(nrOfFiles, 0);
}

// A file that cannot take what is written (a full disk) is an Error that names it with the reason.
TEST_F(ResourceBaselineGeneratorTest, AFileThatCannotBeWrittenWholeEndsTheCall)
{
    Add("EXP", "FULL", 100.0, 400.0)->addPowerEnvelope(MakeEnvelope({{0.0, 5.0}}));
    // Opening the link succeeds, but Linux answers writes to /dev/full with ENOSPC, which supplies
    // the reason in the message.
    ASSERT_EQ(symlink("/dev/full", FilePath().c_str()), 0);
    EXPECT_EQ(Write("EXP"), 0);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Cannot write report file " + FilePath() + ": No space left on device"});
    EXPECT_EQ(nrOfFiles, 0);
}

// A written file reads back into the same observations.
TEST_F(ResourceBaselineGeneratorTest, WrittenFileReadsBack)
{
    ObservationResources* written = Add("EXP", "OBS", 100.0, 400.0);
    written->addPowerEnvelope(MakeEnvelope({{0.0, 5.0}, {61.0, 7.25}}));
    written->addDataRateEnvelope(MakeEnvelope({{0.0, 3.0}}));
    written->addDataVolumeEnvelope(MakeEnvelope({{0.0, 0.125}, {299.0, 2.5}}));
    ASSERT_EQ(Write("EXP"), 1);
    // Drops the written observation but keeps the experiments, so the one consumer found below can
    // only come from the file. The pointer written must not be used after this.
    reader->reset();

    FILE* file = fopen(FilePath().c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ResourceBaselineReader::readResourceBaselineFile(file);
    fclose(file);
    ASSERT_EQ(reader->getExperimentResources()[0]->getConsumers().size(), 1u);
    const ObservationResources* read = reader->getExperimentResources()[0]->getConsumers()[0].get();
    EXPECT_STREQ(read->getObservationName(), "OBS");
    EXPECT_EQ(read->getStartTime(), REFERENCE_DATE + 100.0);
    EXPECT_EQ(read->getEndTime(), REFERENCE_DATE + 400.0);
    // Exact comparison works because the times are whole seconds and values such as 7.25 are exact
    // in binary and fit the ten decimals written.
    EXPECT_EQ(PointsOf(read->getPowerEnvelope()), (EnvelopePoints{{0.0, 5.0}, {61.0, 7.25}}));
    EXPECT_EQ(PointsOf(read->getDataRateEnvelope()), (EnvelopePoints{{0.0, 3.0}}));
    EXPECT_EQ(PointsOf(read->getDataVolumeEnvelope()), (EnvelopePoints{{0.0, 0.125}, {299.0, 2.5}}));
    // One entry for the start and one for the end, both from the reading; Add itself makes none.
    EXPECT_EQ(IRNrOfTimelineEntries, 2);
}

}  // namespace
