/*
 * Checks how an ObservationInstance derives its computed parameters and its power, data rate, data
 * volume and flow profiles, both from the envelopes of its definition and from values already in
 * the timeline entry. The fixture defines one observation with parameters R and P; a test adds
 * envelopes to that definition and then calls Make, which builds the entry, constructs the
 * instance, frees the entry and runs init. Results are read back through the getters and compared
 * as (time, value) pairs or as short texts. The definition has to be filled before Make, as the
 * instance is handed over already initialised.
 */
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DRDataHandler.h"
#include "DRRecordMemory.h"
#include "DRSyntaxAnalyser.h"
#include "DescriptionReader.h"
#include "ObservationInstance.h"
#include "ObservationTestSupport.h"
#include "QUORValue.h"

using quorng::ObservationDefinition;
using quorng::ObservationInstance;
using quorng::ProfileDefinition;
using quorng::ProfilePair;

namespace {

// Operator codes that Step takes as plain numbers, so their values matter and not just their
// names; the "unknown operator" case below passes 9, which lies outside them.
enum { ADD = 0, SUB = 1, MUL = 2, DIV = 3, POW = 4 };

typedef std::vector<std::pair<double, double>> Points;

// Copies a profile into value pairs so that a whole list is compared with one ==, order included.
// With a count of 0 the list pointer is not touched, so it may be null.
Points ProfilePointsOf(DRProfileValue_t** values, int count)
{
    Points points;
    for (int i = 0; i < count; i++) {
        points.push_back({values[i]->deltaTime, values[i]->value});
    }
    return points;
}

// The list and its count go in by address, because appending has to change both.
void AddPoint(DRProfileValue_t*** values, int32_t* count, double time, double value)
{
    IRAppendToList(values, count, IRCreateDataVolumeProfileValue(time, value));
}

// A null flow makes an envelope for the observation's total; a label makes it one for that data
// flow only. The null is turned into "" before it reaches the label.
ProfileDefinition Envelope(std::vector<ProfilePair> points, bool useAverages = false, const char* flow = nullptr)
{
    ProfileDefinition profile;
    profile.useAverages = useAverages;
    profile.flow = flow != nullptr;
    profile.label = flow != nullptr ? flow : "";
    profile.points = std::move(points);
    return profile;
}

// The fourth field marks the value as a literal. Where a test writes ProfilePair with false there,
// the text names a parameter instead, as "P" does in the power test. The factor scales the number:
// "2" with factor 1000 gives 2000.
ProfilePair Literal(double time, const char* value, bool fromEnd = false, double factor = 1.0)
{
    return ProfilePair{time, value, fromEnd, true, factor};
}

class ObservationProfilesTest : public ObservationTest {
protected:
    void SetUp() override
    {
        ObservationTest::SetUp();
        DRInitialiseSyntaxData();
        definition = Define("EXP", "OBS");
        CGSetParameters(*definition, {"R", "P"});
    }

    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the description records go first, then the base
        // fixture.
        DRFreeDescriptionRecords();
        ObservationTest::TearDown();
    }

    // An instance of a 600 s observation whose timeline values are given; the entry is freed.
    std::unique_ptr<ObservationInstance> Make(const std::vector<std::pair<const char*, const char*>>& values = {},
                                              const std::function<void(IRObservationDef_t*)>& give = nullptr)
    {
        IRTimelineEntry_t* entry = ObservationEntry("EXP", "OBS", 0.0, 600.0);
        for (const auto& labelValue : values) {
            IRAppendToList(&entry->observationDef->parameter, &entry->observationDef->nrOfParameters,
                           CGNewCall(labelValue.first, labelValue.second));
        }
        // An empty std::function throws when called, and the default argument leaves it empty,
        // hence the test.
        if (give) {
            give(entry->observationDef);
        }
        // The entry is freed before init runs, so the constructor must have taken over all that
        // init and the getters need from it.
        auto instance = std::make_unique<ObservationInstance>(entry);
        IRFreeTimelineEntry(entry);
        instance->init();
        return instance;
    }

    // Set anew by SetUp for each test; the fixture only points to it and does not delete it.
    ObservationDefinition* definition = nullptr;
};

// Each step computes "first operand, operator, second operand". A step with an empty result name
// continues the one before it, joining its own result to the running value with the operator given
// last.
TEST_F(ObservationProfilesTest, ComputedStepsWriteTheirResultTextIntoTheTarget)
{
    struct Case {
        const char* name;
        std::vector<DRComputedParam_t> steps;
        const char* pValue;
        const char* expected;
    };
    // Continuing subtraction: 10 + 0 = 10, then 1 + 2 = 3, and 10 - 3 = 7. Continuing division:
    // 12, then 3 * 2 = 6, and 12 / 6 = 2. A zero divisor and an unknown operator both yield 0, an
    // operand that is missing or not numeric counts as 0, and "  2.5x" is read as 2.5. When the
    // result parameter does not exist, the continuing step after it has no target either, so R
    // keeps its default.
    const std::vector<Case> cases = {
        {"division by zero", {Step("R", DIV, "5", "0")}, "1", "0"},
        {"continuing subtraction", {Step("R", ADD, "10", "0"), Step("", ADD, "1", "2", SUB)}, "1", "7"},
        {"continuing division", {Step("R", ADD, "12", "0"), Step("", MUL, "P", "2", DIV)}, "3", "2"},
        {"continuing division by zero", {Step("R", ADD, "12", "0"), Step("", ADD, "0", "0", DIV)}, "3", "0"},
        {"six significant digits", {Step("R", DIV, "1", "3")}, "1", "0.333333"},
        {"power of a parameter", {Step("R", POW, "P", "10")}, "2", "1024"},
        {"text without number", {Step("R", ADD, "P", "1")}, "abc", "1"},
        {"blanks before the number", {Step("R", MUL, "P", "2")}, "  2.5x", "5"},
        {"unknown operator", {Step("R", 9, "1", "1")}, "1", "0"},
        {"missing operand", {Step("R", ADD, "MISSING", "4")}, "1", "4"},
        {"continuing first is skipped", {Step("", ADD, "1", "1", ADD), Step("R", ADD, "P", "1")}, "1", "2"},
        {"missing result is skipped", {Step("NONE", ADD, "1", "1"), Step("", ADD, "1", "1", ADD)}, "1", "default R"},
    };
    for (const Case& c : cases) {
        // Every case gets a definition under its own name, so that steps of earlier cases do not
        // add up.
        ObservationDefinition* caseDefinition = Define("EXP", c.name);
        CGSetParameters(*caseDefinition, {"R", "P"});
        for (const DRComputedParam_t& step : c.steps) {
            caseDefinition->addComputedParameter(step);
        }
        IRTimelineEntry_t* entry = ObservationEntry("EXP", c.name, 0.0, 600.0);
        IRAppendToList(&entry->observationDef->parameter, &entry->observationDef->nrOfParameters,
                       CGNewCall("P", c.pValue));
        ObservationInstance instance(entry);
        IRFreeTimelineEntry(entry);
        instance.init();
        const DRParameterCall_t* result = instance.getInstanceParameter("R");
        EXPECT_STREQ(result->value->text, c.expected) << c.name;
        EXPECT_STREQ(instance.getParameter("R")->getString(), c.expected) << c.name;
        // The computed mark is set only when a step really wrote R; the skipped steps of the last
        // case must leave it at 0.
        EXPECT_EQ(result->callInfo[DR_CALL_INFO_COMPUTED], std::string(c.expected) == "default R" ? 0 : 1) << c.name;
    }
}

// Only the first power envelope counts, so 99 never shows up, and points given in the timeline
// keep both envelopes out.
TEST_F(ObservationProfilesTest, PowerPointsAreBuiltFromTheFirstEnvelopeOrFixedWhenGiven)
{
    definition->addPowerProfileDefinition(
        Envelope({Literal(0.0, "12.5"), Literal(0.0, "2", true, 1000.0), ProfilePair{10.0, "P", false, false, 2.0},
                  ProfilePair{20.0, "MISSING", false, false, 1.0}}));
    definition->addPowerProfileDefinition(Envelope({Literal(0.0, "99")}));
    std::unique_ptr<ObservationInstance> built = Make({{"P", "3"}});
    // The points stay in the order of the envelope, not of time. The second is counted from the
    // end: 600 + 0 = 600 s, with 2 * 1000 = 2000. The third is P * 2 = 6, and the missing
    // parameter gives 0.
    const Points expected = {{0.0, 12.5}, {600.0, 2000.0}, {10.0, 6.0}, {20.0, 0.0}};
    EXPECT_EQ(ProfilePointsOf(built->getPowerValues(), built->getNrOfPowerValues()), expected);

    // A copy fixes the points it copied and builds none again.
    ObservationInstance copy(*built);
    EXPECT_EQ(ProfilePointsOf(copy.getPowerValues(), copy.getNrOfPowerValues()), expected);

    std::unique_ptr<ObservationInstance> given = Make({}, [](IRObservationDef_t* part) {
        AddPoint(&part->powerValues, &part->nrOfPowerValues, -1.0, 4.0);
        AddPoint(&part->powerValues, &part->nrOfPowerValues, -0.5, 5.0);
        AddPoint(&part->powerValues, &part->nrOfPowerValues, -2.0, 6.0);
    });
    // Given times of -1 or less count back from the end, with -1 being the end itself: -1 becomes
    // 600 and -2 becomes 599. The -0.5 lies above -1 and is kept as it is.
    EXPECT_EQ(ProfilePointsOf(given->getPowerValues(), given->getNrOfPowerValues()),
              (Points{{600.0, 4.0}, {-0.5, 5.0}, {599.0, 6.0}}));

    given->resetObsInstanceProfiles();
    EXPECT_EQ(given->getNrOfPowerValues(), 0);
    EXPECT_EQ(given->getPowerValues(), nullptr);
}

// The total rate skips the envelope made for a flow and takes the next one, giving 8 and not 1.
TEST_F(ObservationProfilesTest, RateAndVolumeEnvelopesGiveWayToGivenValues)
{
    definition->addDataRateProfileDefinition(Envelope({Literal(0.0, "1")}, false, "FLOWONLY"));
    definition->addDataRateProfileDefinition(Envelope({Literal(0.0, "8")}));
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "100"), Literal(0.0, "1", true)}, true));

    std::unique_ptr<ObservationInstance> fromDefinition = Make();
    EXPECT_EQ(ProfilePointsOf(fromDefinition->getDataRateValues(), fromDefinition->getNrOfDataRateValues()),
              (Points{{0.0, 8.0}}));
    // Averaged volumes are not built over a rate built just before.
    EXPECT_EQ(fromDefinition->getNrOfDataVolumes(), 0);

    std::unique_ptr<ObservationInstance> averagedGiven = Make({}, [](IRObservationDef_t* part) {
        AddPoint(&part->dataVolumeValues, &part->nrOfDataVolumes, -1.0, 50.0);
        part->dvUseAverage = 1;
    });
    // Averaged volumes from the timeline stop the rate envelope from being built.
    EXPECT_EQ(averagedGiven->getNrOfDataRateValues(), 0);
    EXPECT_EQ(ProfilePointsOf(averagedGiven->getDataVolumeValues(), averagedGiven->getNrOfDataVolumes()),
              (Points{{600.0, 50.0}}));
    EXPECT_TRUE(averagedGiven->getDVUseAverageValues());

    std::unique_ptr<ObservationInstance> plainGiven = Make({}, [](IRObservationDef_t* part) {
        AddPoint(&part->dataVolumeValues, &part->nrOfDataVolumes, 0.0, 50.0);
    });
    // Plain volumes do not stop it, so the one rate point of the definition is there, and the
    // average mark follows the given values rather than the averaged envelope of the definition.
    EXPECT_EQ(plainGiven->getNrOfDataRateValues(), 1);
    EXPECT_FALSE(plainGiven->getDVUseAverageValues());
}

// With no rate in the way the averaged volumes are built. An offset from the end is added to the
// duration: 600 - 10 = 590.
TEST_F(ObservationProfilesTest, AveragedVolumeEnvelopeIsBuiltWithoutRateEnvelope)
{
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "100"), Literal(-10.0, "1", true)}, true));
    std::unique_ptr<ObservationInstance> instance = Make();
    EXPECT_EQ(ProfilePointsOf(instance->getDataVolumeValues(), instance->getNrOfDataVolumes()),
              (Points{{0.0, 100.0}, {590.0, 1.0}}));
    EXPECT_TRUE(instance->getDVUseAverageValues());
}

// Flow labels match whatever their case: "sci" ends up under the described label "SCI", while the
// profile given as "aux" keeps its own spelling and still blocks the AUX volume envelope.
TEST_F(ObservationProfilesTest, FlowProfilesFollowTheDescribedFlows)
{
    DRExperiment_t* experiment = DRAddExperiment("EXP");
    for (const char* label : {"SCI", "HK", "AUX"}) {
        DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
        QUORStringCopy(flow->label, sizeof(flow->label), label);
        DRAppendToList(&experiment->flowDefinition, &experiment->nrOfFlowDefinitions, flow);
    }
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "10")}, true, "sci"));
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "20")}, false, "SCI"));
    definition->addDataRateProfileDefinition(Envelope({Literal(0.0, "30")}, false, "HK"));
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "40")}, true, "HK"));
    definition->addDataVolumeProfileDefinition(Envelope({Literal(0.0, "50")}, true, "AUX"));

    // A rate built for HK keeps its averaged volume envelope in use; AUX has a rate from the
    // timeline: its averaged volume envelope stays unused.: its averaged volume envelope stays unused.
    std::unique_ptr<ObservationInstance> instance = Make({}, [](IRObservationDef_t* part) {
        IRFlowProfile_t* rate = IRCreateDataFlowProfile("aux");
        AddPoint(&rate->values, &rate->nrOfValues, -1.0, 5.0);
        IRAppendToList(&part->flowDataRate, &part->nrOfFlowDataRates, rate);
    });

    std::vector<std::string> rates;
    for (int i = 0; i < instance->getNrOfFlowDataRates(); i++) {
        const IRFlowProfile_t* rate = instance->getFlowDataRateList()[i];
        // The first point is read unchecked, so each listed profile must hold at least one.
        // std::to_string writes six decimals, hence "600.000000" for the given time of -1.
        rates.push_back(std::string(rate->label) + " " + std::to_string(rate->values[0]->deltaTime) + " " +
                        std::to_string(rate->values[0]->value));
    }
    EXPECT_EQ(rates, (std::vector<std::string>{"aux 600.000000 5.000000", "HK 0.000000 30.000000"}));
    std::vector<std::string> volumes;
    for (int i = 0; i < instance->getNrOfFlowDataVolumes(); i++) {
        const IRFlowProfile_t* volume = instance->getFlowDataVolumeList()[i];
        volumes.push_back(std::string(volume->label) + (volume->isAverage ? " average " : " plain ") +
                          std::to_string(volume->values[0]->value));
    }
    // One flow may have an averaged and a plain volume profile side by side, as SCI does here.
    EXPECT_EQ(volumes, (std::vector<std::string>{"SCI average 10.000000", "SCI plain 20.000000",
                                                   "HK average 40.000000"}));
}

}  // namespace
