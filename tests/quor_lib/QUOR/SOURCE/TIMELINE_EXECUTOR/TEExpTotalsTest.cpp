/*
 * Checks how an experiment's power and data rate totals are formed: a source is chosen by order,
 * the value is validated, scaled, compared with a limit and booked on its route. The fixture
 * builds the experiment by hand and calls TEComputeExpTotals() directly, with no executor running.
 * Step() clears the totals and conflicts but keeps the experiment's flags, so successive steps
 * show a conflict being reported once, staying silent while it lasts and being recovered once.
 * Several tests therefore depend on the order of their steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DescriptionReader.h"
#include "TEErrorHandler.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"

namespace {

// An experiment without local memory, factors 1, and the source order profile, modelling.
class TEExpTotalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        described_.powerFactor = 1.0;
        described_.dataRateFactor = 1.0;
        described_.powerFactorParamIndex = -2;
        described_.dataRateFactorParamIndex = -2;
        experiment_.drExperiment = &described_;
        snprintf(experiment_.label, sizeof(experiment_.label), "EXP");
        SetOrder(TE_SOURCE_PROFILE, TE_SOURCE_MODELLING, TE_SOURCE_NONE, TE_SOURCE_NONE);
        // Without a limit source no limit is checked; tests that need one set it themselves.
        experiment_.powerLimitSource = TE_SOURCE_NONE;
        experiment_.dataRateLimitSource = TE_SOURCE_NONE;
        // No data flow is the default one, so the default rate follows defaultFlowData until a
        // test sets an index.
        experiment_.defaultFlowIndex = -1;
        experiment_.defaultFlowData.pidNumber = -1;
        experiment_.defaultFlowData.kind = TE_FLOW_DIRECT;
    }

    void TearDown() override
    {
        // The totals leave flow maps on the experiment, which have to be freed before the
        // fixture's members go away.
        TEFreeFlowMaps(&experiment_);
        TEResetConflicts();
        TEResetConflictSeverity();
    }

    // Sets one order for power and data rate alike; unused places are filled with TE_SOURCE_NONE.
    void SetOrder(int32_t a, int32_t b, int32_t c, int32_t d)
    {
        const int32_t order[TE_NR_OF_SOURCES] = {a, b, c, d};
        for (int32_t i = 0; i < TE_NR_OF_SOURCES; i++) {
            experiment_.powerSources[i] = order[i];
            experiment_.dataRateSources[i] = order[i];
        }
    }

    // Makes flow_ ("SCI", on a route of the kind, no limit, the experiment's source order) the
    // experiment's one data flow.
    TEDataFlow_t& AddFlow(int32_t kind)
    {
        snprintf(drFlow_.label, sizeof(drFlow_.label), "SCI");
        flow_.drFlow = &drFlow_;
        // Initialises the route before the kind is set, so that the kind is not overwritten.
        TEInitFlowData(&flow_.flowData);
        flow_.flowData.kind = kind;
        flow_.limitSource = TE_SOURCE_NONE;
        for (int32_t i = 0; i < TE_NR_OF_SOURCES; i++) {
            // Copies the order in force now, so a later SetOrder() does not reach the flow.
            flow_.sources[i] = experiment_.powerSources[i];
        }
        // The list is a fixture member and needs no freeing.
        experiment_.dataFlows = flows_;
        experiment_.nrOfDataFlows = 1;
        return flow_;
    }

    // One step of totals after a modelling that left the figures at 0.
    std::vector<std::string> Step()
    {
        // Only the conflicts of this step are returned, while the invalid and exceeded flags in
        // experiment_ live on from step to step.
        TEResetConflicts();
        experiment_.power = {};
        experiment_.dataRate = {};
        experiment_.downloadRate = {};
        TEComputeExpTotals(&experiment_, 0);
        std::vector<std::string> conflicts;
        for (int32_t i = 0; i < TENrOfConflicts; i++) {
            // A conflict reads as its type and text, with a plus sign after the type when it is a
            // recovery.
            conflicts.push_back(std::string(TEConflict[i].type) + (TEConflict[i].recovered ? "+ " : " ") +
                                TEConflict[i].text);
        }
        return conflicts;
    }

    // Zero initialisation leaves every source undefined until a test gives it a value.
    DRExperiment_t described_ = {};
    TEExperiment_t experiment_ = {};
    DRFlowDefinition_t drFlow_ = {};
    TEDataFlow_t flow_ = {};
    TEDataFlow_t* flows_[1] = {&flow_};
};

using Conflicts = std::vector<std::string>;

TEST_F(TEExpTotalsTest, TheFirstDefinedSourceInTheOrderSuppliesThePower)
{
    // The three flags tell which sources are defined; their values are fixed at 10, 20 and 30, so
    // the average reveals which one was taken.
    struct Case {
        int32_t withBaselines;
        int32_t envelope, profile, modelled;
        int32_t source;
        double average;
    };
    const Case cases[] = {
        {0, 1, 1, 1, TE_SOURCE_PROFILE, 20.0},    // envelopes are not in the order
        {0, 1, 0, 1, TE_SOURCE_MODELLING, 30.0},  // no profile: the modelling
        {0, 0, 0, 0, TE_SOURCE_NONE, 0.0},
        {1, 1, 1, 1, TE_SOURCE_ENVELOPE, 10.0},  // a defined envelope wins
        {1, 0, 0, 1, TE_SOURCE_MODELLING, 30.0},
    };
    // In the last case, for example, the envelope is undefined, no baseline was ever set and the
    // profile is undefined, so the search runs on to the modelling and yields 30.
    for (const Case& c : cases) {
        if (c.withBaselines) {
            SetOrder(TE_SOURCE_ENVELOPE, TE_SOURCE_BASELINE, TE_SOURCE_PROFILE, TE_SOURCE_MODELLING);
        } else {
            SetOrder(TE_SOURCE_PROFILE, TE_SOURCE_MODELLING, TE_SOURCE_NONE, TE_SOURCE_NONE);
        }
        experiment_.powerEnvelope = {c.envelope, 10.0, 0};
        experiment_.powerProfile.current = {c.profile, 20.0, 0};
        experiment_.modelledPower = {c.modelled, 30.0, 0};
        // Finding no source at all is not a conflict: the power is then just 0 and undefined.
        EXPECT_EQ(Step(), Conflicts{});
        EXPECT_EQ(experiment_.powerSource, c.source);
        EXPECT_EQ(experiment_.power.average, c.average);
        EXPECT_EQ(experiment_.powerValue.defined, c.source != TE_SOURCE_NONE);
    }
}

TEST_F(TEExpTotalsTest, ANegativePowerIsReportedOnceAndRecoveredOnce)
{
    experiment_.modelledPower = {1, -2.5, 0};
    EXPECT_EQ(Step(), (Conflicts{"DEF_PW_NEGATIVE Negative power value -2.5",
                                 "RESOURCE_VALUE Using modelling resource value"}));
    EXPECT_EQ(experiment_.power.average, 0.0);
    EXPECT_EQ(experiment_.powerValue.defined, 0);
    // The same negative value again gives no new report, because the experiment remembers that its
    // power is invalid.
    EXPECT_EQ(Step(), Conflicts{});
    // The first valid value ends the invalid state with one recovery, and the step after it is
    // silent again.
    experiment_.modelledPower = {1, 4.0, 0};
    EXPECT_EQ(Step(), Conflicts{"DEF_PW_INVALID+ Invalid power value"});
    EXPECT_EQ(experiment_.power.average, 4.0);
    EXPECT_EQ(Step(), Conflicts{});
}

TEST_F(TEExpTotalsTest, FactorsScaleTheAveragesOnlyAndTheRestoreStartsFromTheModelledFigures)
{
    described_.powerFactor = 2.0;
    described_.dataRateFactor = 3.0;
    experiment_.modelledPower = {1, 5.0, 0};
    experiment_.modelledDataRate = {1, 100.0, 0};
    experiment_.modelledResources.power = {1.0, 7.0, 0.5};
    // These leftovers must not reach the result, since a restore replaces them with the modelled
    // figures.
    experiment_.power = {99.0, 99.0, 99.0};
    experiment_.memory = 42.0;
    TEComputeExpTotals(&experiment_, 1);
    // The modelled average 1 plus the source value 5 times the factor 2 gives 11; peak and low are
    // taken over without the factor, and powerValue keeps the unscaled 5.
    EXPECT_EQ(experiment_.power.average, 11.0);
    EXPECT_EQ(experiment_.power.peak, 7.0);
    EXPECT_EQ(experiment_.power.low, 0.5);
    EXPECT_EQ(experiment_.powerValue.value, 5.0);
    EXPECT_EQ(experiment_.dataRate.average, 300.0);
    // The memory is left out of the restore: it stays 42 although the modelled figures hold 0.
    EXPECT_EQ(experiment_.memory, 42.0);
    EXPECT_EQ(experiment_.totalResources.power.average, 11.0);
    EXPECT_EQ(experiment_.pidTotalsChanged, 1);
}

TEST_F(TEExpTotalsTest, APowerLimitKeepsTheLargestValueUntilItsRecovery)
{
    experiment_.powerLimitSource = TE_SOURCE_MODELLING;
    experiment_.modelledPower = {1, 10.0, 0};
    // 5 mW above the limit of 10 W are tolerated, while the 10 mW of the next step are reported.
    experiment_.powerProfile.current = {1, 10.005, 0};
    EXPECT_EQ(Step(), Conflicts{});
    experiment_.powerProfile.current.value = 10.01;
    EXPECT_EQ(Step(), (Conflicts{"POWER_LIMIT Power profile exceeds modelling",
                                 "LIMIT_VALUE Limit (modelling) value 10 [Watts]"}));
    experiment_.powerProfile.current.value = 12.0;
    // While the limit stays exceeded nothing more is reported, but the maximum is followed: it
    // rises to 12 and does not fall back with the 11.
    EXPECT_EQ(Step(), Conflicts{});
    experiment_.powerProfile.current.value = 11.0;
    EXPECT_EQ(Step(), Conflicts{});
    EXPECT_EQ(experiment_.powerMaxValue, 12.0);
    // Without the profile the modelling supplies the power and is also the limit, so 10 against 10
    // ends the excess. The recovery names the source now in use, and its maximum is the 12 reached
    // earlier.
    experiment_.powerProfile.current.defined = 0;
    EXPECT_EQ(Step(), (Conflicts{"POWER_LIMIT+ Power modelling exceeds modelling",
                                 "MAXIMUM_VALUE+ Maximum (modelling) value 12 [Watts]"}));
    EXPECT_EQ(experiment_.powerLimitExceeded, 0);
}

TEST_F(TEExpTotalsTest, ARateMustExceedItsLimitByHalfABitAndByTheRelativeMargin)
{
    struct Case {
        double limit;
        double rate;
        int32_t exceeded;
    };
    // At a limit of 10 the half bit decides: 10.5 passes and 10.6 does not. At 1e6 an excess of 5
    // is far above half a bit yet still within the relative margin, and 5.5 is beyond it.
    const Case cases[] = {
        {10.0, 10.5, 0}, {10.0, 10.6, 1}, {1e6, 1e6 + 5.0, 0}, {1e6, 1e6 + 5.5, 1},
    };
    experiment_.dataRateLimitSource = TE_SOURCE_MODELLING;
    for (const Case& c : cases) {
        experiment_.modelledDataRate = {1, c.limit, 0};
        experiment_.dataRateProfile.current = {1, c.rate, 0};
        // Clears the flag left by the case before; otherwise an excess would go unreported or a
        // recovery would be added to the count.
        experiment_.dataRateLimitExceeded = 0;
        const Conflicts conflicts = Step();
        EXPECT_EQ(experiment_.dataRateLimitExceeded, c.exceeded) << c.rate;
        EXPECT_EQ(conflicts.size(), c.exceeded ? 2u : 0u);
    }
}

TEST_F(TEExpTotalsTest, TheDefaultRateIsCheckedAndBookedByItsRoute)
{
    experiment_.defaultFlowData.kind = TE_FLOW_UNMAPPED;
    experiment_.modelledDataRate = {1, 8.0, 0};
    EXPECT_EQ(Step(), (Conflicts{"DEF_DR_UNMAPPED Unmapped data rate in default flow",
                                 "RESOURCE_VALUE Using modelling resource value"}));
    // A rate of 0 needs no route, so it is valid even while the flow is unmapped and brings the
    // recovery.
    experiment_.modelledDataRate = {1, 0.0, 0};
    EXPECT_EQ(Step(), Conflicts{"DEF_DR_INVALID+ Invalid data rate in default flow"});
    EXPECT_EQ(experiment_.dataRateValue.defined, 1);
    // The flow is still unmapped, but the negative sign is what gets reported.
    experiment_.modelledDataRate = {1, -1.0, 0};
    EXPECT_EQ(Step(), (Conflicts{"DEF_DR_NEGATIVE Negative data rate -1 in default flow",
                                 "RESOURCE_VALUE Using modelling resource value"}));

    experiment_.defaultFlowData.kind = TE_FLOW_DIRECT;
    experiment_.modelledDataRate = {1, 8.0, 0};
    Step();
    EXPECT_EQ(experiment_.dataRate.average, 8.0);
    // With local memory the same rate of 8 is booked as download rate instead of data rate.
    described_.localMemory = 5.0;
    Step();
    EXPECT_EQ(experiment_.downloadRate.average, 8.0);
    EXPECT_EQ(experiment_.dataRate.average, 0.0);
    experiment_.defaultFlowData.pidNumber = 7;  // the PID totals book it
    Step();
    EXPECT_EQ(experiment_.downloadRate.average, 0.0);
}

TEST_F(TEExpTotalsTest, AFlowRateOnTheDefaultDataFlowAndItsOwnConflicts)
{
    TEDataFlow_t& flow = AddFlow(TE_FLOW_UNMAPPED);
    // Makes SCI the default flow, so the experiment's own rate and the flow's rate meet in one
    // place.
    experiment_.defaultFlowIndex = 0;
    flow.modelled = {1, -3.0, 0};
    EXPECT_EQ(Step(), (Conflicts{"FLOW_DR_NEGATIVE Negative data rate -3 in flow SCI",
                                 "RESOURCE_VALUE Using modelling resource value"}));
    experiment_.modelledDataRate = {1, 6.0, 0};
    // The flow has no rate of its own now, so the default rate of 6 falls to it; being unmapped,
    // it stays invalid.
    flow.modelled = {0, 0.0, 0};
    EXPECT_EQ(Step(), Conflicts{});  // still invalid: reported once
    EXPECT_EQ(flow.value.defined, 0);
    // A direct route makes the 6 valid, which gives the recovery.
    flow.flowData.kind = TE_FLOW_DIRECT;
    flow.modelled = {0, 0.0, 0};
    EXPECT_EQ(Step(), Conflicts{"FLOW_DR_INVALID+ Invalid data rate in flow SCI"});
    EXPECT_EQ(flow.value.value, 6.0);
    // The default rate is booked once, as the default data flow's.
    ASSERT_EQ(experiment_.nrOfFlowMaps, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->owner, &flow);
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 6.0);
    EXPECT_EQ(experiment_.dataRate.average, 6.0);
    // A restore books it once again, not on top of the last totals.
    TEComputeExpTotals(&experiment_, 1);
    ASSERT_EQ(experiment_.nrOfFlowMaps, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 6.0);
    // The restore leaves the flow's own modelled rate undefined, although the default rate was
    // booked on it.
    EXPECT_EQ(flow.modelled.defined, 0);
    flow.flowData.kind = TE_FLOW_UNMAPPED;
    flow.modelled = {0, 0.0, 0};
    EXPECT_EQ(Step(), (Conflicts{"FLOW_DR_UNMAPPED Unmapped data rate in flow SCI",
                                 "RESOURCE_VALUE Using modelling resource value"}));
}

TEST_F(TEExpTotalsTest, AModelledFlowRateSplitsOffItsAuxiliaryPartAndChecksItsLimit)
{
    TEDataFlow_t& flow = AddFlow(TE_FLOW_DIRECT);
    flow.hasAux = 1;
    TEInitFlowData(&flow.auxFlowData);
    flow.auxFlowData.kind = TE_FLOW_OUT_OF_LOCAL;
    // The baseline serves only as the limit here, since the source order copied by AddFlow() does
    // not contain it.
    flow.limitSource = TE_SOURCE_BASELINE;
    described_.dataRateFactor = 2.0;
    flow.baseline = {1, 10.0, 0};
    flow.modelled = {1, 6.0, 0};
    flow.auxModelled = {1, 2.0, 0};
    // The factor is applied before the comparison: 6 * 2 = 12 exceeds the limit of 10, which is
    // not scaled itself.
    EXPECT_EQ(Step(), (Conflicts{"FLOW_DR_LIMIT Flow SCI data rate modelling exceeds baseline",
                                 "LIMIT_VALUE Limit (baseline) value 10 [bits/sec]"}));
    EXPECT_EQ(flow.auxSplit, 1);
    ASSERT_EQ(experiment_.nrOfFlowMaps, 2);
    // The modelled rate includes the auxiliary part: of the scaled 12, the auxiliary route takes 2
    // * 2 = 4 and the flow's own route the remaining 8, so the total is still 12.
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 8.0);
    EXPECT_EQ(experiment_.flowMaps[1]->rate, 4.0);
    EXPECT_EQ(experiment_.dataRate.average, 12.0);
    // The profile comes first in the order and gives 4 * 2 = 8, which is below the limit and ends
    // the excess; the maximum reported is the scaled 12 of the step before.
    flow.profile.current = {1, 4.0, 0};  // a profile rate is not split
    EXPECT_EQ(Step(), (Conflicts{"FLOW_DR_LIMIT+ Flow SCI data rate profile exceeds baseline",
                                 "MAXIMUM_VALUE+ Maximum (profile) value 12 [bits/sec]"}));
    EXPECT_EQ(flow.auxSplit, 0);
    EXPECT_EQ(experiment_.dataRate.average, 8.0);
}

}  // namespace
