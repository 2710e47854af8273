/*
 * Checks the observation and pointing-request reports, built from records held in memory and not
 * from a stepped run. The Add methods collect requests, executions and observations in the
 * fixture's vectors. Run then points the global TE and IR lists at them, initialises and finishes
 * the output writer with no time step between, and returns the four written files joined into one
 * text. Records have to be added before Run, and Run fits one call per test because it appends to
 * the pointer lists. The globals point into the fixture until TearDown clears them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OWRunRig.h"
#include "OWTestSupport.h"
#include "PointingHandler.h"
#include "TETimelineHandler.h"

namespace {

// The observation and pointing-request summaries of the rig, without file headers.
class OWSummaryReportsTest : public owtest::OWTest {
protected:
    void SetUp() override
    {
        // The base set-up reloads the configuration defaults, so the choice of files and the
        // switched-off headers have to come after it or they would be overwritten.
        OWTest::SetUp();
        directory_ = owtest::WriteOnlyFiles({OBS_SUMMARY, OBS_DETAILS, PTR_SUMMARY, PTR_DETAILS}, "summaries");
    }

    void TearDown() override
    {
        OutputWriterCleanup();
        rig_.Uninstall();
        // These globals point into vectors of this fixture, which is destroyed after TearDown;
        // left set, they would dangle for the next test that uses the output writer.
        TEObservationID = nullptr;
        TENrOfObservationIDs = 0;
        TEPointingRequest = nullptr;
        TENrOfPointingRequests = 0;
        IRPTRRequest = nullptr;
        IRNrOfPTRRequests = 0;
        IRPointingRequest = nullptr;
        IRNrOfPointingRequests = 0;
        OWTest::TearDown();
    }

    // A merged pointing request of experiment (null: the operations centre) with a group tag
    // (null: none).
    void AddRequest(const char *experiment, const char *groupTag)
    {
        // Each definition has its own heap allocation, so the raw pointers kept in the two lists
        // below stay valid when the vector of owners grows. The reference itself holds only until
        // the next emplace_back on that vector.
        auto &def = definitions_.emplace_back(std::make_unique<IRPointingDef_t>());
        *def = IRPointingDef_t{};
        if (experiment != nullptr) {
            def->hasExperiment = 1;
            // The definition holds just a pointer to its experiment name; labels_ owns the
            // characters and has to live as long as the definition is in use.
            def->experiment = labels_.emplace_back(std::make_unique<char[]>(IR_LABEL_LENGTH)).get();
            QUORStringCopy(def->experiment, IR_LABEL_LENGTH, experiment);
        }
        if (groupTag != nullptr) {
            def->body.ptrRequest.groupTagDefined = 1;
            owtest::Copy(def->body.ptrRequest.groupTag, groupTag);
        }
        auto &entry = entries_.emplace_back(std::make_unique<IRTimelineEntry_t>());
        *entry = IRTimelineEntry_t{};
        entry->requestType = IR_REQUEST_POINTING;
        entry->pointingDef = def.get();
        entryList_.push_back(entry.get());
        requestList_.push_back(&def->body.ptrRequest);
    }

    void AddExecutedRequest(int index, double start, int ended, double duration)
    {
        executed_.push_back(TEPointingRequest_t{index, start, ended, duration});
    }

    void AddObservation(const char *id, double start, int ended, double duration, int experiment, int pointing)
    {
        TEObservationID_t observation{};
        owtest::Copy(observation.observationID, id);
        observation.startTime = start;
        observation.ended = ended;
        observation.duration = duration;
        observation.experimentIndex = experiment;
        // A negative index stands for an observation without pointing: -1 leaves the flag at 0 and
        // is stored in pointingIndex as well.
        observation.pointingDefined = pointing >= 0;
        observation.pointingIndex = pointing;
        observations_.push_back(observation);
    }

    // Three requests (a camera one tagged "Limb", an untagged one of the operations centre, one
    // of the spectrometer tagged "limb"), five executions and five observations.
    void AddRun()
    {
        AddRequest("CAM", "Limb");
        AddRequest(nullptr, nullptr);
        AddRequest("SPEC", "a_very_long_group_tag_name");
        AddExecutedRequest(0, 600.0, 1, 1800.0);
        AddExecutedRequest(1, 3600.0, 0, 0.0);
        AddExecutedRequest(2, 7200.0, 1, 90.0);
        // Index 0 comes a second time, so one request has two executions, of 1800 s and 30 s, 1830
        // s together.
        AddExecutedRequest(0, 9000.0, 1, 30.0);
        AddObservation("obs_b", 600.0, 1, 120.0, owtest::RunRig::kCam, 0);
        AddObservation("OBS_A", 700.0, 1, 3600.0, owtest::RunRig::kSpec, 2);
        AddObservation("obs_b", 800.0, 0, 0.0, owtest::RunRig::kSpec, -1);
        // Differs from "obs_b" only in case, and its start lies past the timeline's end: 90000 s
        // is 86400 + 3600, one day and one hour after the reference date.
        AddObservation("OBS_B", 90000.0, 1, 60.0, owtest::RunRig::kCam, 1);
        AddObservation("Calibration_of_the_detector", 100.0, 1, 5.0, owtest::RunRig::kCam, -1);
    }

    // Installs the records and writes the four files; answers their texts.
    std::string Run()
    {
        rig_.Install();
        // Addresses are taken only here, once the vectors of values are complete. A push_back
        // after this could move the elements and leave the lists pointing at freed memory.
        for (auto &observation : observations_) {
            observationList_.push_back(&observation);
        }
        for (auto &request : executed_) {
            executedList_.push_back(&request);
        }
        TEObservationID = observationList_.data();
        TENrOfObservationIDs = static_cast<int32_t>(observationList_.size());
        TEPointingRequest = executedList_.data();
        TENrOfPointingRequests = static_cast<int32_t>(executedList_.size());
        IRPTRRequest = requestList_.data();
        IRNrOfPTRRequests = static_cast<int32_t>(requestList_.size());
        IRPointingRequest = entryList_.data();
        IRNrOfPointingRequests = static_cast<int32_t>(entryList_.size());
        OutputWriterInitialise();
        OutputWriterFinish();
        // Closes the files, so that buffered text is on disk before they are read back below.
        OutputWriterCleanup();
        std::string text;
        for (const char *name : {"obs_summary.out", "obs_details.out", "PTR_summary.out", "PTR_details.out"}) {
            text += std::string("==== ") + name + "\n" + owtest::ReadFile(directory_ + "/" + name);
        }
        return text;
    }

    owtest::RunRig rig_;
    std::string directory_;
    std::vector<std::unique_ptr<IRPointingDef_t>> definitions_;
    std::vector<std::unique_ptr<char[]>> labels_;
    std::vector<std::unique_ptr<IRTimelineEntry_t>> entries_;
    std::vector<IRTimelineEntry_t *> entryList_;
    std::vector<IRPTRRequest_t *> requestList_;
    std::vector<TEPointingRequest_t> executed_;
    std::vector<TEPointingRequest_t *> executedList_;
    std::vector<TEObservationID_t> observations_;
    std::vector<TEObservationID_t *> observationList_;
};

TEST_F(OWSummaryReportsTest, AbsoluteTimesCountAndSumDurations)
{
    owtest::SetSetting(OBS_ID_USE_ABS_TIME, 1);
    AddRun();
    owtest::ExpectGolden("summaries_absolute.out", Run());
}

TEST_F(OWSummaryReportsTest, WithoutAbsoluteTimesObservationsShowOrbitAndDay)
{
    owtest::SetSetting(OBS_ID_USE_ABS_TIME, 0);
    AddRun();
    owtest::ExpectGolden("summaries_relative.out", Run());
}

TEST_F(OWSummaryReportsTest, NoObservationsWriteTheBareCountHeader)
{
    owtest::SetSetting(OBS_ID_USE_ABS_TIME, 0);
    // With nothing added the lists are empty and their counts are 0.
    const std::string text = Run();
    // The searched text runs on into the "==== " banner of the next file, which proves that no row
    // follows the ruled line.
    EXPECT_NE(text.find("==== obs_summary.out\nObservation ID      Total\n-------------------------\n==== "),
              std::string::npos)
        << text;
}

}  // namespace
