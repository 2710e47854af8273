#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "ExperimentResources.h"
#include "ExtensionFileText.h"
#include "OpeningFailures.h"
#include "ResourceBaselineTestSupport.h"
#include "TestFolder.h"

using quorng::ExperimentResources;
using quorng::ObservationResources;
using quorng::ResourceBaselineReader;

namespace {

std::string EntryText(double time, const std::string& labels, int isEnd, double duration)
{
    std::ostringstream text;
    text << time << " " << labels << " " << isEnd << " " << duration;
    return text.str();
}

std::string FixturePath(const char* name)
{
    return std::string(QUOR_TEST_DATA_DIR) + "/quor_lib/QUORNG/src/CommandGeneration/data/" + name;
}

// The observation entries of the engine core's timeline as "time experiment/observation end
// duration", each checked for the fields that every baseline entry has.
std::vector<std::string> TimelineTexts()
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
        const IRTimelineEntry_t* entry = IRTimelineEntry[i];
        const IRObservationDef_t* part = entry->observationDef;
        EXPECT_EQ(entry->timeType, IR_TIME_PLAIN);
        EXPECT_EQ(entry->requestType, IR_REQUEST_OBSERVATION);
        EXPECT_EQ(entry->nrOfInfoMessages, 0);
        EXPECT_EQ(entry->eventEntry, nullptr);
        EXPECT_EQ(part->expanded, 1);
        EXPECT_EQ(part->isPrime + part->isRider + part->hasModule + part->nrOfPowerValues, 0);
        texts.push_back(EntryText(entry->timeEntry->time, std::string(part->experiment) + "/" + part->obsId,
                                  part->isEnd, part->duration));
    }
    return texts;
}

class ResourceBaselineReaderTest : public ResourceBaselineTest {
protected:
    void SetUp() override
    {
        ResourceBaselineTest::SetUp();
        Describe("OTHER");
        Describe("EXP");
        RunTime({"EXP", "OTHER"});
        reader = ResourceBaselineReader::Instance();
    }

    // Reads the file through the input timeline reader's hook, as an include file.
    static void ReadThroughHook(const std::string& path)
    {
        FILE* file = fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        quorngReadResourceBaseline(file, 4);
        fclose(file);
    }

    ExperimentResources* Resources(size_t index)
    {
        return reader->getExperimentResources().at(index).get();
    }

    ResourceBaselineReader* reader = nullptr;
};

TEST_F(ResourceBaselineReaderTest, InstanceInstallsTheSevenHooks)
{
    EXPECT_NE(quorngReadResourceBaseline, nullptr);
    EXPECT_EQ(quorngUpdateResourceBaseline, &ResourceBaselineReader::updateResourceBaseline);
    EXPECT_EQ(quorngGetExpPowerResource, &ResourceBaselineReader::getExperimentPowerResource);
    EXPECT_EQ(quorngGetExpDataRateResource, &ResourceBaselineReader::getExperimentDataRateResource);
    EXPECT_EQ(quorngGetExpDataVolumeResource, &ResourceBaselineReader::getExperimentDataVolumeResource);
    EXPECT_EQ(quorngCheckExpResourceBaseline, &ResourceBaselineReader::checkExperimentResourceBaseline);
    EXPECT_EQ(quorngCheckModuleResourceBaseline, &ResourceBaselineReader::checkModuleResourceBaseline);
}

// Two records, a comment between keyword lines, a value on the next line, a continued envelope
// with a point whose time does not read.
TEST_F(ResourceBaselineReaderTest, FileObservationsBecomeEntriesAndJoinTheirExperiment)
{
    ReadThroughHook(FixturePath("RBF_two_records.rbf"));
    const double date = IRTestTime("01-Jan-2025_00:00:00");
    const double start = date - REFERENCE_DATE;
    EXPECT_EQ(TimelineTexts(), (std::vector<std::string>{EntryText(start + 600.0, "EXP/OBS_A", 0, 600.0),
                                                         EntryText(start + 1200.0, "EXP/OBS_A", 1, 0.0),
                                                         EntryText(start + 3600.0, "exp/OBS_B", 0, 600.0),
                                                         EntryText(start + 4200.0, "exp/OBS_B", 1, 0.0)}));

    ExperimentResources* experiment = Resources(1);
    EXPECT_EQ(experiment->getExperimentLabel(), "EXP");
    EXPECT_TRUE(Resources(0)->getConsumers().empty());
    ASSERT_EQ(experiment->getConsumers().size(), 2u);
    const ObservationResources* first = experiment->getConsumers()[0].get();
    const ObservationResources* second = experiment->getConsumers()[1].get();
    EXPECT_EQ(first->getStartTime(), date + 600.0);
    EXPECT_EQ(first->getEndTime(), date + 1200.0);
    EXPECT_EQ(PointsOf(first->getPowerEnvelope()), (EnvelopePoints{{0.0, 5.0}, {60.0, 7.5}}));
    EXPECT_EQ(PointsOf(first->getDataRateEnvelope()), (EnvelopePoints{{0.0, 100.0}}));
    EXPECT_STREQ(second->getModuleLabel(), "MOD");
    EXPECT_EQ(second->getStartTime(), date + 3600.0);
    EXPECT_EQ(PointsOf(second->getDataVolumeEnvelope()), (EnvelopePoints{{0.0, 1.0}, {300.0, 3.0}}));
    EXPECT_EQ(second->getPowerEnvelope(), nullptr);

    // The envelopes reach the executor's getters.
    StepTo(date + 660.0);
    double power = 0.0;
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 1);
    EXPECT_EQ(power, 7.5);
}

// A file that another process appends to while it is read is read up to the end it had when the
// reading started: here the second record came after the reader took the file's size.
TEST_F(ResourceBaselineReaderTest, AFileIsReadUpToTheEndItHadWhenTheReadingStarted)
{
    const std::string text = fileContents(FixturePath("RBF_two_records.rbf"));
    const std::string path = testFolder() + "/growing.rbf";
    std::ofstream(path, std::ios::binary) << text;
    static off_t sizeAtStart;
    sizeAtStart = static_cast<off_t>(text.find("Observation_Name: OBS_B"));
    countDescriptorCallsOf(DescriptorCall::fstat, std::filesystem::canonical(path).c_str(), 0, 0);
    runAtCountedStatus([](struct stat* status) { status->st_size = sizeAtStart; });
    ReadThroughHook(path);
    runAtCountedStatus(nullptr);
    stopCountingDescriptorCalls();
    const double start = IRTestTime("01-Jan-2025_00:00:00") - REFERENCE_DATE;
    EXPECT_EQ(TimelineTexts(), (std::vector<std::string>{EntryText(start + 600.0, "EXP/OBS_A", 0, 600.0),
                                                         EntryText(start + 1200.0, "EXP/OBS_A", 1, 0.0)}));
}

// Line ends of any kind split the text alike.
TEST_F(ResourceBaselineReaderTest, CarriageReturnsEndLinesToo)
{
    const std::string text = fileContents(FixturePath("RBF_two_records.rbf"));
    for (const std::string& lineEnd : {std::string("\r\n"), std::string("\r")}) {
        std::string converted;
        for (char c : text) {
            converted += c == '\n' ? lineEnd : std::string(1, c);
        }
        const std::string path = testFolder() + "/RBF_lines.rbf";
        std::ofstream(path, std::ios::binary) << converted;
        ReadThroughHook(path);
    }
    ASSERT_EQ(Resources(1)->getConsumers().size(), 4u);
    for (const auto& observation : Resources(1)->getConsumers()) {
        EXPECT_NE(observation->getEndTime(), 0.0);
    }
    EXPECT_EQ(PointsOf(Resources(1)->getConsumers()[2]->getPowerEnvelope()), (EnvelopePoints{{0.0, 5.0}, {60.0, 7.5}}));
    EXPECT_EQ(PointsOf(Resources(1)->getConsumers()[3]->getDataVolumeEnvelope()),
              (EnvelopePoints{{0.0, 1.0}, {300.0, 3.0}}));
    EXPECT_EQ(IRNrOfTimelineEntries, 8);
}

// Without Ref_date times count from 0; a keyword before any observation is skipped with its
// value; an unread start counts as 0; a name over 39 characters is cut; an observation of an
// unknown experiment leaves only its entries; a continuation at the end of the file ends there.
TEST_F(ResourceBaselineReaderTest, FileWithoutReferenceDateOrKnownExperiment)
{
    ReadThroughHook(FixturePath("RBF_no_ref_date.rbf"));
    const char* cutName = "UNKNOWN/AN_OBSERVATION_NAME_OF_FORTY_FOUR_CHARA";
    EXPECT_EQ(TimelineTexts(), (std::vector<std::string>{EntryText(-REFERENCE_DATE, "EXP/FIRST", 0, 300.0),
                                                         EntryText(60.0 - REFERENCE_DATE, cutName, 0, 60.0),
                                                         EntryText(120.0 - REFERENCE_DATE, cutName, 1, 0.0),
                                                         EntryText(300.0 - REFERENCE_DATE, "EXP/FIRST", 1, 0.0)}));
    ASSERT_EQ(Resources(1)->getConsumers().size(), 1u);
    const ObservationResources* first = Resources(1)->getConsumers()[0].get();
    EXPECT_EQ(first->getStartTime(), 0.0);
    EXPECT_EQ(first->getPowerEnvelope(), nullptr);
}

TEST_F(ResourceBaselineReaderTest, GettersAnswerNothingOutsideTheExperimentMap)
{
    double power = 5.0;
    double rate = 5.0;
    double volume = 5.0;
    QUORBool_t reached = 0;
    double pointValue = 5.0;
    StepTo(10.0);  // no observation yet: no map, and the next step tries again
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 0);
    reader->addConsumer(Observation("EXP", "A", 0.0, 100.0, 3.0));
    EXPECT_EQ(reader->addConsumer(Observation("exp", "B", 0.0, 100.0, 4.0)), 1);
    EXPECT_EQ(reader->addConsumer(Observation("NONE", "C", 0.0, 100.0, 4.0)), 0);  // deleted
    reader->sortLists();
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 0);
    StepTo(20.0);
    for (int experiment : {-1, 2, 100}) {
        EXPECT_EQ(quorngGetExpPowerResource(experiment, &power), 0) << experiment;
        EXPECT_EQ(quorngGetExpDataRateResource(experiment, &rate, -1), 0) << experiment;
        EXPECT_EQ(quorngGetExpDataVolumeResource(experiment, &volume, -1, &reached, &pointValue), 0) << experiment;
    }
    EXPECT_EQ(power + rate + volume + pointValue, 20.0);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 1);
    EXPECT_EQ(power, 12.0);
    EXPECT_EQ(quorngGetExpPowerResource(1, &power), 0);
    EXPECT_EQ(quorngGetExpDataRateResource(0, &rate, -1), 0);
}

// After the reader is deleted the installed hooks meet a fresh, empty one.
TEST_F(ResourceBaselineReaderTest, HooksReachAFreshReaderAfterDeletion)
{
    reader->addConsumer(Observation("EXP", "A", 0.0, 100.0, 3.0));
    reader->sortLists();
    StepTo(10.0);
    delete reader;
    double power = 0.0;
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 0);
    EXPECT_NE(ResourceBaselineReader::Instance(), nullptr);
    EXPECT_TRUE(ResourceBaselineReader::Instance()->getExperimentResources().empty());
}

TEST_F(ResourceBaselineReaderTest, ResetKeepsTheExperimentsAndTheirMap)
{
    reader->addConsumer(Observation("EXP", "A", 0.0, 100.0, 3.0));
    reader->sortLists();
    StepTo(10.0);
    reader->reset();
    EXPECT_EQ(reader->getExperimentResources().size(), 2u);
    reader->addConsumer(Observation("EXP", "B", 0.0, 100.0, 4.0));
    reader->sortLists();
    StepTo(20.0);
    double power = 0.0;
    EXPECT_EQ(quorngGetExpPowerResource(0, &power), 1);
    EXPECT_EQ(power, 4.0);
}

// Memory that runs out while the first observation makes the experiments leaves the reader
// with none of them, not a part: the next observation makes them all, as a fresh reader's
// first one does. Memory that runs out once they are made leaves them whole.
TEST_F(ResourceBaselineReaderTest, ExperimentsThatCannotAllBeMadeAreNotKept)
{
    bool failed = true;
    for (long failing = 1; failed; failing++) {
        ResourceBaselineReader::deleteInstance();
        reader = ResourceBaselineReader::Instance();
        ObservationResources* first = Observation("EXP", "A", 0.0, 100.0, 3.0);
        failHeapAllocation(failing);
        try {
            failed = false;
            reader->addConsumer(first);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        failHeapAllocation(0);
        const size_t made = reader->getExperimentResources().size();
        EXPECT_TRUE(made == 0 || made == 2) << "allocation " << failing << ": " << made << " experiments";
        EXPECT_EQ(reader->addConsumer(Observation("EXP", "B", 0.0, 100.0, 4.0)), 1) << "allocation " << failing;
        EXPECT_EQ(reader->getExperimentResources().size(), 2u) << "allocation " << failing;
    }
}

}  // namespace
