// Shared set-up of the resource baseline tests: described experiments with their data flows and
// the executor's run-time experiments of the same labels, the executor's clock, and a fresh
// resource baseline per test, deleted afterwards with its hooks cleared.
#ifndef RESOURCE_BASELINE_TEST_SUPPORT_H
#define RESOURCE_BASELINE_TEST_SUPPORT_H

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "CGTestSupport.h"
#include "DRDataHandler.h"
#include "DRRecordMemory.h"
#include "DescriptionReader.h"
#include "QUORGlobal.h"
#include "ResourceBaselineReader.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

typedef std::vector<std::pair<double, double>> EnvelopePoints;

inline EnvelopePoints PointsOf(const quorng::ResourceEnvelope* envelope)
{
    EnvelopePoints points;
    for (int i = 0; envelope != nullptr && i < envelope->getCount(); i++) {
        points.push_back({envelope->getTime(i), envelope->getValue(i)});
    }
    return points;
}

inline std::unique_ptr<quorng::ResourceEnvelope> MakeEnvelope(const EnvelopePoints& points, int flow = -1)
{
    std::unique_ptr<quorng::ResourceEnvelope> envelope(new quorng::ResourceEnvelope(flow));
    for (const auto& point : points) {
        envelope->addPoint(point.first, point.second);
    }
    return envelope;
}

class ResourceBaselineTest : public CGTimelineTest {
protected:
    void SetUp() override
    {
        CGTimelineTest::SetUp();
        DRInitialiseSyntaxData();
        savedDateTime_ = TECurrentDateTime;
        savedDeltaTime_ = TEDeltaTime;
        TEDeltaTime = 50.0;
    }

    void TearDown() override
    {
        delete quorng::ResourceBaselineReader::Instance();
        quorngReadResourceBaseline = nullptr;
        quorngUpdateResourceBaseline = nullptr;
        quorngGetExpPowerResource = nullptr;
        quorngGetExpDataRateResource = nullptr;
        quorngGetExpDataVolumeResource = nullptr;
        quorngCheckExpResourceBaseline = nullptr;
        quorngCheckModuleResourceBaseline = nullptr;
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TECurrentDateTime = savedDateTime_;
        TEDeltaTime = savedDeltaTime_;
        DRFreeDescriptionRecords();
        CGTimelineTest::TearDown();
    }

    // A described experiment with those data flows.
    static void Describe(const char* label, const std::vector<const char*>& flows = {})
    {
        DRExperiment_t* experiment = DRAddExperiment(label);
        for (const char* flowLabel : flows) {
            DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
            QUORStringCopy(flow->label, sizeof(flow->label), flowLabel);
            DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
        }
    }

    // The executor's run-time experiments, in that order.
    void RunTime(const std::vector<const char*>& labels)
    {
        for (const char* label : labels) {
            runtime_.emplace_back();
            QUORStringCopy(runtime_.back().label, sizeof(runtime_.back().label), label);
            pointers_.push_back(&runtime_.back());
        }
        TEExperiment = pointers_.data();
        TENrOfExperiments = static_cast<int32_t>(pointers_.size());
    }

    // An observation of the experiment over [start, end] with a power envelope of one point.
    static quorng::ObservationResources* Observation(const char* experiment, const char* name, double start,
                                                     double end, double power)
    {
        auto* observation = new quorng::ObservationResources(name);
        observation->setExperimentLabel(experiment);
        observation->setStartTime(start);
        observation->setEndTime(end);
        observation->addPowerEnvelope(MakeEnvelope({{0.0, power}}));
        return observation;
    }

    // Advances the baseline to dateTime as the executor does at a step.
    static void StepTo(double dateTime)
    {
        TECurrentDateTime = dateTime;
        quorngUpdateResourceBaseline();
    }

private:
    double savedDateTime_ = 0.0;
    double savedDeltaTime_ = 0.0;
    std::deque<TEExperiment_t> runtime_;
    std::vector<TEExperiment_t*> pointers_;
};

#endif
