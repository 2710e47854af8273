/*
 * Checks the step-shaped resource envelopes and the power, data rate and data volume that an
 * ObservationResources answers from them. The first tests query envelopes directly by elapsed
 * time. The later ones fill a timeline entry, turn it into an ObservationInstance and build the
 * resources from that, or add envelopes by hand. Resource queries take no time argument: they
 * depend on the global TECurrentDateTime, which has to be set before the call and is measured
 * against the start time of the observation.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ObservationInstance.h"
#include "ObservationResources.h"
#include "ResourceBaselineTestSupport.h"

using quorng::ObservationInstance;
using quorng::ObservationResources;
using quorng::ResourceEnvelope;

namespace {

// A value holds from its own point until the next: 59.9 still gives 5, and 60.0 already gives 7.
// Before the first point, or without any points, the value is 0.
TEST(ResourceEnvelopeTest, ValueInForceIsThatOfTheLastPointNotAfterTheElapsedTime)
{
    struct Case {
        EnvelopePoints points;
        double elapsed;
        double expected;
    };
    const Case cases[] = {
        {{{0.0, 5.0}, {60.0, 7.0}}, 0.0, 5.0},   {{{0.0, 5.0}, {60.0, 7.0}}, 59.9, 5.0},
        {{{0.0, 5.0}, {60.0, 7.0}}, 60.0, 7.0},  {{{0.0, 5.0}, {60.0, 7.0}}, 1e6, 7.0},
        {{{10.0, 5.0}}, 0.0, 0.0},               {{{10.0, 5.0}}, 9.99, 0.0},
        {{{10.0, 5.0}}, 10.0, 5.0},              {{}, 10.0, 0.0},
        {{{0.0, 5.0}, {60.0, 7.0}}, -1.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeEnvelope(c.points)->getValueAt(c.elapsed), c.expected) << c.elapsed;
    }
}

// Every point in (elapsed - step, elapsed] is reached, also off the step grid; equality only for
// a step that is not positive.
TEST(ResourceEnvelopeTest, PointsReachedInTheStepAreSummed)
{
    struct Case {
        double elapsed;
        double step;
        bool reached;
        double sum;
    };
    // The window is open at its start: (0, 10] leaves out the point at 0 and sums to 2, while (20,
    // 30] holds the points at 22 and 25 and gives 3 + 4 = 7. (10, 15] holds none. With step 0 or
    // -1 only a point exactly at the elapsed time counts, so 22 is reached and 24 is not.
    const Case cases[] = {
        {0.0, 10.0, true, 1.0},   {15.0, 5.0, false, -1.0}, {10.0, 10.0, true, 2.0},
        {30.0, 10.0, true, 7.0},  {40.0, 10.0, false, -1.0}, {24.0, 0.0, false, -1.0},
        {22.0, 0.0, true, 3.0},   {22.0, -1.0, true, 3.0},
    };
    std::unique_ptr<ResourceEnvelope> envelope = MakeEnvelope({{0.0, 1.0}, {10.0, 2.0}, {22.0, 3.0}, {25.0, 4.0}});
    for (const Case& c : cases) {
        // The start value of -1 shows that the sum is left untouched when no point is reached.
        double sum = -1.0;
        EXPECT_EQ(envelope->getPointsReached(c.elapsed, c.step, &sum), c.reached) << c.elapsed << " " << c.step;
        EXPECT_EQ(sum, c.sum) << c.elapsed << " " << c.step;
    }
}

// Points at one time all count, the last one being in force; points out of time order (as a
// hand-written baseline file may hold) are walked from the first: the value is that of the point
// before the first later one.
TEST(ResourceEnvelopeTest, TiedAndOutOfOrderPointsAreTakenInTheOrderAdded)
{
    struct Case {
        EnvelopePoints points;
        double elapsed;
        double step;
        double value;
        double sum;
    };
    // Tied points at 10 s: the value is the later one, 3, and the sum is 2 + 3 = 5. Out of order
    // at 20 s: the walk stops at the point at 30, so the value is still 1, yet the sum looks at
    // all points and finds the one at 10 in (5, 20], giving 3. At 35 s the walk gets as far as the
    // point at 10, giving 3, and (5, 35] sums to 2 + 3 = 5.
    const Case cases[] = {
        {{{0.0, 1.0}, {10.0, 2.0}, {10.0, 3.0}, {20.0, 4.0}}, 10.0, 5.0, 3.0, 5.0},
        {{{0.0, 1.0}, {10.0, 2.0}, {10.0, 3.0}, {20.0, 4.0}}, 10.0, 0.0, 3.0, 5.0},
        {{{0.0, 1.0}, {10.0, 2.0}, {10.0, 3.0}, {20.0, 4.0}}, 15.0, 10.0, 3.0, 5.0},
        {{{0.0, 1.0}, {30.0, 2.0}, {10.0, 3.0}, {40.0, 4.0}}, 20.0, 15.0, 1.0, 3.0},
        {{{0.0, 1.0}, {30.0, 2.0}, {10.0, 3.0}, {40.0, 4.0}}, 35.0, 30.0, 3.0, 5.0},
        {{{0.0, 1.0}, {30.0, 2.0}, {10.0, 3.0}, {40.0, 4.0}}, 10.0, 0.0, 1.0, 3.0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ResourceEnvelope> envelope = MakeEnvelope(c.points);
        double sum = -1.0;
        EXPECT_EQ(envelope->getValueAt(c.elapsed), c.value) << c.elapsed;
        EXPECT_TRUE(envelope->getPointsReached(c.elapsed, c.step, &sum)) << c.elapsed << " " << c.step;
        EXPECT_EQ(sum, c.sum) << c.elapsed << " " << c.step;
    }
}

// Labels of 45 characters are cut to 39, both in the constructor and in the setter. Setting a
// module label is what makes the observation have a module.
TEST(ObservationResourcesTest, NamedObservationStartsUndefinedAndCutsLongLabels)
{
    const std::string longLabel(45, 'L');
    ObservationResources observation(longLabel.c_str());
    EXPECT_STREQ(observation.getExperimentLabel(), "UNDEFINED");
    EXPECT_STREQ(observation.getModuleLabel(), "UNDEFINED");
    EXPECT_FALSE(observation.getHasModule());
    EXPECT_EQ(observation.getObservationName(), std::string(39, 'L'));
    observation.setExperimentLabel(longLabel.c_str());
    observation.setModuleLabel("MOD");
    EXPECT_EQ(observation.getExperimentLabel(), std::string(39, 'L'));
    EXPECT_TRUE(observation.getHasModule());
    observation.setEnded(true);
    // Setting an end time takes back the ended mark, so code that wants an ended observation has
    // to call setEnded last.
    observation.setEndTime(20.0);
    EXPECT_FALSE(observation.getEnded());
}

// Builds resources the way a timeline does: Entry makes the request, the test fills its
// observation part through the Add helpers, and Build uses it up.
class ObservationResourcesFromInstanceTest : public ResourceBaselineTest {
protected:
    // An OBS_START at 100 s after the reference date lasting 30 s; the caller fills its part.
    IRTimelineEntry_t* Entry()
    {
        IRTimelineEntry_t* entry = CGNewEntry(IR_TIME_PLAIN, IR_REQUEST_OBSERVATION, 100.0);
        IRObservationDef_t* part = entry->observationDef;
        QUORStringCopy(part->experiment, sizeof(part->experiment), "EXP");
        QUORStringCopy(part->obsId, sizeof(part->obsId), "OBS");
        part->duration = 30.0;
        return entry;
    }

    static void AddPoints(DRProfileValue_t*** values, int32_t* count, const EnvelopePoints& points)
    {
        for (const auto& point : points) {
            IRAppendToList(values, count, IRCreateDataVolumeProfileValue(point.first, point.second));
        }
    }

    // The average mark decides how a volume profile is treated later: averaged volumes are turned
    // into rates, plain ones stay volumes.
    static void AddFlow(IRFlowProfile_t*** profiles, int32_t* count, const char* flow, const EnvelopePoints& points,
                        bool average = false)
    {
        IRFlowProfile_t* profile = IRCreateDataFlowProfile(flow);
        AddPoints(&profile->values, &profile->nrOfValues, points);
        profile->isAverage = average ? 1 : 0;
        IRAppendToList(profiles, count, profile);
    }

    // Takes over the entry and frees it, so the caller must not use the entry or its part
    // afterwards. The instance is gone on return as well, which means that the resources cannot
    // lean on either of them.
    static std::unique_ptr<ObservationResources> Build(IRTimelineEntry_t* entry)
    {
        ObservationInstance instance(entry);
        IRFreeTimelineEntry(entry);
        return std::unique_ptr<ObservationResources>(new ObservationResources(&instance));
    }
};

TEST_F(ObservationResourcesFromInstanceTest, EnvelopesFollowTheInstanceInOrder)
{
    // The order of the labels fixes the flow index used in the queries below: SCI is 0 and HK is
    // 1.
    Describe("EXP", {"SCI", "HK"});
    IRTimelineEntry_t* entry = Entry();
    IRObservationDef_t* part = entry->observationDef;
    part->hasModule = 1;
    QUORStringCopy(part->module, sizeof(part->module), "MOD");
    AddPoints(&part->dataRateValues, &part->nrOfDataRateValues, {{0.0, 100.0}});
    AddPoints(&part->powerValues, &part->nrOfPowerValues, {{0.0, 3.0}, {20.0, 4.0}});
    AddPoints(&part->dataVolumeValues, &part->nrOfDataVolumes, {{0.0, 1.0}, {10.0, 2.0}});
    part->dvUseAverage = 1;
    AddFlow(&part->flowDataRate, &part->nrOfFlowDataRates, "hk", {{0.0, 5.0}});
    // A flow that the experiment does not describe; it has no index to be asked for.
    AddFlow(&part->flowDataRate, &part->nrOfFlowDataRates, "NONE", {{0.0, 6.0}});
    AddFlow(&part->flowDataVolume, &part->nrOfFlowDataVolumes, "SCI", {{0.0, 7.0}});
    AddFlow(&part->flowDataVolume, &part->nrOfFlowDataVolumes, "HK", {{0.0, 30.0}}, true);
    std::unique_ptr<ObservationResources> observation = Build(entry);

    EXPECT_STREQ(observation->getObservationName(), "OBS");
    EXPECT_STREQ(observation->getExperimentLabel(), "EXP");
    EXPECT_STREQ(observation->getModuleLabel(), "MOD");
    EXPECT_EQ(observation->getStartTime(), REFERENCE_DATE + 100.0);
    EXPECT_EQ(observation->getEndTime(), REFERENCE_DATE + 130.0);
    EXPECT_EQ(PointsOf(observation->getDataRateEnvelope()), (EnvelopePoints{{0.0, 100.0}}));
    EXPECT_EQ(PointsOf(observation->getPowerEnvelope()), (EnvelopePoints{{0.0, 3.0}, {20.0, 4.0}}));
    // Averaged volumes do not become a volume envelope. As a total rate was given too, that rate
    // also stays as it is, with its single point of 100.
    EXPECT_EQ(observation->getDataVolumeEnvelope(), nullptr);

    // The averaged total follows the timeline's total rate; the flows keep their data-flow index.
    TECurrentDateTime = REFERENCE_DATE + 105.0;
    struct Expected {
        int flow;
        bool hasRate;
        double rate;
        bool hasVolume;
        double volume;
    };
    // Flow -1 asks for the total. At 5 s into the observation SCI has only its plain volume of 7.
    // HK answers with its given rate of 5, found through "hk", and its averaged volume of 30
    // neither replaces that rate nor shows up as a volume.
    const Expected expected[] = {{-1, true, 100.0, false, 0.0}, {0, false, 0.0, true, 7.0}, {1, true, 5.0, false, 0.0}};
    for (const Expected& e : expected) {
        // Both start at 0, which is also the expected number where the resource does not exist.
        double rate = 0.0;
        double volume = 0.0;
        QUORBool_t reached = 0;
        double pointValue = 0.0;
        EXPECT_EQ(observation->getDataRateResource(&rate, e.flow), e.hasRate) << e.flow;
        EXPECT_EQ(rate, e.rate) << e.flow;
        EXPECT_EQ(observation->getDataVolumeResource(&volume, e.flow, &reached, &pointValue), e.hasVolume) << e.flow;
        EXPECT_EQ(volume, e.volume) << e.flow;
    }
}

// An averaged volume is spread over the time up to the next point, or up to the end of the
// observation for the last one, and multiplied by 8.
TEST_F(ObservationResourcesFromInstanceTest, AveragedVolumesBecomeRatesOverTheirIntervals)
{
    Describe("EXP", {"SCI"});
    struct Case {
        EnvelopePoints volumes;
        EnvelopePoints rates;
    };
    // First case: 8 * 1 / 10 = 0.8, and for the last point 8 * 2 / (30 - 10) = 0.8. In the other
    // two an interval of only 0.0005 s yields no rate point: in the second case the one after the
    // first point, in the third the one between 29.9995 and the end at 30.
    const Case cases[] = {
        {{{0.0, 1.0}, {10.0, 2.0}}, {{0.0, 0.8}, {10.0, 0.8}}},
        {{{0.0, 1.0}, {0.0005, 4.0}, {10.0, 2.0}}, {{0.0005, 8.0 * 4.0 / (10.0 - 0.0005)}, {10.0, 0.8}}},
        {{{0.0, 1.0}, {29.9995, 2.0}}, {{0.0, 8.0 / 29.9995}}},
    };
    for (const Case& c : cases) {
        IRTimelineEntry_t* entry = Entry();
        IRObservationDef_t* part = entry->observationDef;
        AddPoints(&part->dataVolumeValues, &part->nrOfDataVolumes, c.volumes);
        part->dvUseAverage = 1;
        AddFlow(&part->flowDataVolume, &part->nrOfFlowDataVolumes, "SCI", c.volumes, true);
        std::unique_ptr<ObservationResources> observation = Build(entry);
        EXPECT_EQ(PointsOf(observation->getDataRateEnvelope()), c.rates);
        // The flow's averaged envelope is built alike.
        TECurrentDateTime = observation->getStartTime() + 15.0;
        // Asked halfway through the 30 s, the total and flow 0 were built from the same volumes
        // and must agree exactly.
        double total = 0.0;
        double flow = 0.0;
        EXPECT_TRUE(observation->getDataRateResource(&total, -1));
        EXPECT_TRUE(observation->getDataRateResource(&flow, 0));
        EXPECT_EQ(flow, total);
    }
}

// Once ended, power and rate return false and leave the caller's variable alone, so the -1
// survives. The volume is still answered.
TEST_F(ObservationResourcesFromInstanceTest, EndedObservationAnswersOnlyItsDataVolume)
{
    ObservationResources observation("OBS");
    observation.setStartTime(100.0);
    observation.setEndTime(200.0);
    observation.addPowerEnvelope(MakeEnvelope({{0.0, 3.0}}));
    observation.addDataRateEnvelope(MakeEnvelope({{0.0, 4.0}}));
    observation.addDataVolumeEnvelope(MakeEnvelope({{0.0, 5.0}, {100.0, 9.0}}));
    // 200 - 100 = 100 s elapsed falls right on the second volume point, so the value is 9 and that
    // point is reported as reached with 9. The ended mark is set after the end time, which would
    // clear it.
    TECurrentDateTime = 200.0;
    observation.setEnded(true);
    double power = -1.0;
    double rate = -1.0;
    double volume = -1.0;
    QUORBool_t reached = 0;
    double pointValue = 0.0;
    EXPECT_FALSE(observation.getPowerResource(&power));
    EXPECT_FALSE(observation.getDataRateResource(&rate, -1));
    EXPECT_EQ(power, -1.0);
    EXPECT_EQ(rate, -1.0);
    EXPECT_TRUE(observation.getDataVolumeResource(&volume, -1, &reached, &pointValue));
    EXPECT_EQ(volume, 9.0);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(pointValue, 9.0);
}

}  // namespace
