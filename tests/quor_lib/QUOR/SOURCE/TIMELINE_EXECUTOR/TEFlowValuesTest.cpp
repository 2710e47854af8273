/*
 * Checks how a single flow value and the PID totals turn into data rates, flow maps and conflicts.
 * TEComputeFlowValue takes a value along its route, adds to the experiment's rates and creates
 * flow maps; TEComputePIDTotals later reads such maps for the modelled rate of a PID. The helpers
 * Compute and Totals clear the conflict list before each run, while the value or PID keeps what it
 * has already reported, so repeated calls show which conflicts come once and which recover.
 * Experiments, routes and PIDs are fixture members, tied to the executor's global tables where the
 * code needs them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEModelling.h"
#include "TETestSupport.h"

namespace {

using Conflicts = std::vector<std::string>;

// One experiment "EXP" with a value record on a route of its own, and the described enumerations.
class TEFlowValueTest : public TEExecutorTest {
protected:
    // Builds the chain the computation follows: value_ refers to item_ for its numbers, to mode_
    // for the label in the trace, and to route_ for its way. Tests change these members in place
    // after this and the next Compute sees it.
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        // The structure starts zeroed, so the factors are set to 1 to let rates through unscaled,
        // and the parameter indexes to TE_NONE_DEFINED because 0 would be a valid index.
        described_.powerFactor = 1.0;
        described_.dataRateFactor = 1.0;
        described_.powerFactorParamIndex = TE_NONE_DEFINED;
        described_.dataRateFactorParamIndex = TE_NONE_DEFINED;
        experiment_.drExperiment = &described_;
        snprintf(experiment_.label, sizeof(experiment_.label), "EXP");
        item_.flowType = DR_DATAFLOW_TO_LOCAL;
        item_.isValue = 1;
        TEInitFlowValue(&value_, &item_, TE_TRACE_MODE_NOMINAL);
        snprintf(mode_.label, sizeof(mode_.label), "SCIENCE");
        value_.drMode = &mode_;
        TEInitFlowData(&route_);
        value_.sourceFlow.flowData = &route_;
    }

    void TearDown() override
    {
        // The computations create flow maps on experiment_, which is a plain member, so they are
        // released here.
        TEFreeFlowMaps(&experiment_);
        TEResetConflicts();
        TEExecutorTest::TearDown();
    }

    // The order is average, peak, low. value_ keeps its own state, so a conflict reported for the
    // former numbers is still remembered.
    void SetValue(double average, double peak, double low)
    {
        item_.value[0] = average;
        item_.value[1] = peak;
        item_.value[2] = low;
    }

    // Returns the conflicts of this one call as "TYPE text", with a plus sign after the type of a
    // recovered one. Flow maps and experiment rates are not cleared and build up over several
    // calls.
    Conflicts Compute(int32_t flat = 0, TEResourceOverrides* overrides = nullptr)
    {
        TEResetConflicts();
        TEComputeFlowValue(&experiment_, &value_, flat, &sums_, overrides, nullptr);
        Conflicts conflicts;
        for (int32_t i = 0; i < TENrOfConflicts; i++) {
            conflicts.push_back(std::string(TEConflict[i].type) + (TEConflict[i].recovered ? "+ " : " ") +
                                TEConflict[i].text);
        }
        return conflicts;
    }

    DRExperiment_t described_ = {};
    TEExperiment_t experiment_ = {};
    DRFlowValue_t item_ = {};
    DRMode_t mode_ = {};
    TEFlowValue_t value_ = {};
    TEFlowData route_ = {};
    TEModellingSums sums_ = {};
};

// Zero is passed over before the route matters: no conflict and no flow map. A rate of 5 on the
// same route gives a conflict and its trace, and the same call again gives nothing, since the
// value is already marked as reported.
TEST_F(TEFlowValueTest, AZeroValueAddsNothingEvenOnAnUnmappedRoute)
{
    route_.kind = TE_FLOW_UNMAPPED;
    SetValue(0.0, 0.0, 0.0);
    EXPECT_EQ(Compute(), Conflicts{});
    EXPECT_EQ(experiment_.nrOfFlowMaps, 0);
    SetValue(5.0, 5.0, 5.0);
    EXPECT_EQ(Compute(), (Conflicts{"FLOW_UNMAPPED Unmapped data rate in flow TO_LOCAL",
                                    "VALUE_TRACE In mode SCIENCE nominal value"}));
    EXPECT_EQ(Compute(), Conflicts{});
}

TEST_F(TEFlowValueTest, ANegativeValueDrawsFromOwnLocalMemoryAndIsAConflictElsewhere)
{
    // With local memory described, a value of -40 means 40 taken out of it: the map's rate and the
    // download rate hold the magnitude, not the sign.
    described_.localMemory = 10.0;
    SetValue(-40.0, -40.0, -40.0);
    EXPECT_EQ(Compute(), Conflicts{});
    ASSERT_EQ(experiment_.nrOfFlowMaps, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->flowData.kind, TE_FLOW_OUT_OF_LOCAL);
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 40.0);
    EXPECT_EQ(experiment_.flowMaps[0]->savedRate, 40.0);
    EXPECT_EQ(experiment_.downloadRate.average, 40.0);
    EXPECT_EQ(experiment_.downloadRate.peak, 40.0);

    // A positive value on the same route goes the other way, into local memory, and so needs a
    // second map beside the first.
    SetValue(12.0, 15.0, 0.0);
    EXPECT_EQ(Compute(), Conflicts{});
    ASSERT_EQ(experiment_.nrOfFlowMaps, 2);
    EXPECT_EQ(experiment_.flowMaps[1]->flowData.kind, TE_FLOW_INTO_LOCAL);
    EXPECT_EQ(experiment_.dataRate.peak, 15.0);

    // On a direct route there is no memory to draw from, so the same -40 is a conflict.
    route_.kind = TE_FLOW_DIRECT;
    SetValue(-40.0, -40.0, -40.0);
    EXPECT_EQ(Compute(), (Conflicts{"FLOW_NEGATIVE Negative data rate in flow TO_LOCAL",
                                    "VALUE_TRACE In mode SCIENCE nominal value"}));
    EXPECT_EQ(Compute(), Conflicts{});
    // A valid rate ends the conflict: one recovered entry without a trace, and the mark on the
    // value is cleared, so that a later fault would be reported again.
    SetValue(3.0, 3.0, 3.0);
    EXPECT_EQ(Compute(), Conflicts{"FLOW_INVALID+ Invalid data rate in flow TO_LOCAL"});
    EXPECT_EQ(value_.invalid, 0);
}

// The conflict needs the combination set up here: local memory, at least one data store and a
// route of mass memory type. The text names the flow by its type and PID number.
TEST_F(TEFlowValueTest, TheDefaultFlowIntoLocalMemoryOfAStoreExperimentIsAConflict)
{
    described_.localMemory = 10.0;
    experiment_.nrOfDataStores = 1;
    route_.flowType = DR_FLOW_MASS_MEMORY;
    item_.flowType = DR_DATAFLOW_TO_PID;
    item_.pid = 12;
    SetValue(4.0, 4.0, 4.0);
    EXPECT_EQ(Compute(), (Conflicts{"FLOW_DS_MEMORY Invalid data store memory flow TO_PID 12",
                                    "VALUE_TRACE In mode SCIENCE nominal value"}));
    // The count had no stores behind it, so it goes back to 0 before the teardown works on the
    // experiment.
    experiment_.nrOfDataStores = 0;
}

// Upload overrides act on positive values and download overrides on negative ones; a value of the
// other sign passes unchanged, as -6 does under a secondary upload override. The average is what
// is removed, while peak and low go with it only for a secondary override of a flat value.
TEST_F(TEFlowValueTest, OverridesRemoveTheMatchingPartOfAValueOnTheDefaultRoute)
{
    struct Case {
        int32_t primaryUpload, secondaryUpload, primaryDownload, secondaryDownload;
        int32_t flat;
        double average, low;
        double expectAverage, expectLow;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 1, 6.0, 6.0, 0.0, 6.0},    // a primary override leaves peak and low
        {0, 1, 0, 0, 1, 6.0, 6.0, 0.0, 0.0},    // a secondary one clears them too
        {0, 1, 0, 0, 1, -6.0, -6.0, -6.0, -6.0},
        {0, 0, 1, 0, 0, -6.0, -2.0, 0.0, -2.0},
        {0, 0, 0, 1, 0, -6.0, -2.0, 0.0, -2.0},  // not flat: peak and low stay
        {0, 0, 1, 0, 0, 6.0, 6.0, 6.0, 6.0},
    };
    described_.localMemory = 10.0;
    // Marks the route as equal to the default one, the condition under which the overrides apply
    // in this test.
    value_.sourceFlow.sameAsDefault = 1;
    for (const Case& c : cases) {
        TEResourceOverrides overrides = {c.primaryUpload, 1.0, c.secondaryUpload, 1.0,
                                         c.primaryDownload, 1.0, c.secondaryDownload, 1.0};
        SetValue(c.average, c.average, c.low);
        // The sums and rates are added to, so each case starts them from zero.
        sums_.dataRate = 0.0;
        experiment_.dataRate = {};
        experiment_.downloadRate = {};
        Compute(c.flat, &overrides);
        // The modelling sum takes the magnitude: an average of -6 that is kept counts as 6.
        EXPECT_EQ(sums_.dataRate, c.expectAverage < 0.0 ? -c.expectAverage : c.expectAverage);
        // Uploads and downloads are kept apart as positive rates, so their difference gives back
        // the signed low: 0 - 2 = -2 in the fourth case.
        const double low = experiment_.dataRate.low - experiment_.downloadRate.low;
        EXPECT_EQ(low, c.expectLow);
    }
}

// Maps are matched by the content of the route and by the owner, not by the address of the route.
// Three maps arise: the plain route without an owner, the same route with one, and the compressed
// route.
TEST_F(TEFlowValueTest, EqualRoutesOfOneOwnerShareAFlowMap)
{
    TEFlowData first;
    TEInitFlowData(&first);
    first.kind = TE_FLOW_DIRECT;
    first.pidNumber = 4;
    TEFlowData second = first;
    TEDataFlow_t owner = {};
    EXPECT_EQ(TEGetOrCreateFlowMap(&experiment_, &first, nullptr), TEGetOrCreateFlowMap(&experiment_, &second, nullptr));
    EXPECT_NE(TEGetOrCreateFlowMap(&experiment_, &first, &owner), TEGetOrCreateFlowMap(&experiment_, &first, nullptr));
    second.compressed = 1;
    second.compression = 2.0;
    TEGetOrCreateFlowMap(&experiment_, &second, nullptr)->savedRate = 3.0;
    EXPECT_EQ(experiment_.nrOfFlowMaps, 3);
    // This rate has no saved counterpart. TERestoreFlowMap drops the maps whose savedRate is 0 and
    // sets the rate of the others from it, so the compressed map moves to position 0 with a rate
    // of 3.
    experiment_.flowMaps[0]->rate = 7.0;
    TERestoreFlowMap(&experiment_);
    ASSERT_EQ(experiment_.nrOfFlowMaps, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 3.0);
}

// Which fields count for equality depends on the kind. A different target experiment is ignored
// for unmapped routes and routes into local memory, but tells two direct routes apart; compression
// already tells two routes into local memory apart.
TEST(TEFlowDataTest, EqualityAndResolution)
{
    TEFlowData a;
    TEInitFlowData(&a);
    TEFlowData b = a;
    a.kind = b.kind = TE_FLOW_UNMAPPED;
    a.targetExperiment = 3;
    EXPECT_EQ(TECompareFlowData(&a, &b), 1);
    a.kind = b.kind = TE_FLOW_INTO_LOCAL;
    EXPECT_EQ(TECompareFlowData(&a, &b), 1);
    a.compressed = 1;
    EXPECT_EQ(TECompareFlowData(&a, &b), 0);
    a.kind = b.kind = TE_FLOW_DIRECT;
    a.compressed = 0;
    EXPECT_EQ(TECompareFlowData(&a, &b), 0);

    DRExperiment_t described = {};
    TEExperiment_t experiment = {};
    experiment.drExperiment = &described;
    struct Case {
        int32_t kind, flowType, toHK;
        double localMemory;
        int32_t expect;
    };
    // An unresolved route starts in local memory if there is some, and is direct if there is none
    // or if it goes to a data store. A route to an experiment also starts in local memory, unless
    // it ends in an HK store. A route from an experiment keeps its kind.
    const Case cases[] = {
        {TE_FLOW_UNRESOLVED, DR_FLOW_NONE, 0, 1.0, TE_FLOW_OUT_OF_LOCAL},
        {TE_FLOW_UNRESOLVED, DR_FLOW_MASS_MEMORY, 0, 0.0, TE_FLOW_DIRECT},
        {TE_FLOW_UNRESOLVED, DR_FLOW_TO_DS, 0, 1.0, TE_FLOW_DIRECT},
        {TE_FLOW_TO_EXPERIMENT, DR_FLOW_TO_DS, 0, 1.0, TE_FLOW_OUT_OF_LOCAL},
        {TE_FLOW_TO_EXPERIMENT, DR_FLOW_TO_DS, 1, 1.0, TE_FLOW_DIRECT},
        {TE_FLOW_FROM_EXPERIMENT, DR_FLOW_FROM, 0, 1.0, TE_FLOW_FROM_EXPERIMENT},
    };
    for (const Case& c : cases) {
        TEFlowData route;
        TEInitFlowData(&route);
        route.kind = c.kind;
        route.flowType = c.flowType;
        route.toHKStore = c.toHK;
        described.localMemory = c.localMemory;
        TEResolveFlowData(&experiment, &route);
        EXPECT_EQ(route.kind, c.expect);
    }
}

// The position in the expected list is the trace kind. Each value carries all four owners, so the
// text shows that the kind alone picks which of them are named.
TEST(TEFlowValueTraceTest, EachTraceKindNamesItsOwners)
{
    DRMode_t mode = {};
    snprintf(mode.label, sizeof(mode.label), "M");
    DRModule_t module = {};
    snprintf(module.label, sizeof(module.label), "U");
    DRModuleState_t state = {};
    snprintf(state.label, sizeof(state.label), "S");
    DRAction_t action = {};
    snprintf(action.label, sizeof(action.label), "A");
    TEExperiment_t experiment = {};
    const char* expected[] = {
        "In mode M nominal value", "In mode M equivalent value", "In mode M override value",
        "In module U MS S value", "In module U override value", "In action A increase value",
        "In action A increase override value", "In action A volume value", "In action A volume override value",
        "In experiment default upload value", "In experiment default download value",
        "In module U default upload value", "In module U default download value",
        "In action A default upload value", "In action A default download value",
    };
    for (int32_t kind = 0; kind < 15; kind++) {
        TEFlowValue_t value = {};
        value.traceType = kind;
        value.drMode = &mode;
        value.drModule = &module;
        value.drModuleState = &state;
        value.drAction = &action;
        TEReportFlowValueTrace(&experiment, &value);
        // The conflicts are not cleared between kinds, so the new one is at the position of its
        // kind.
        ASSERT_EQ(TENrOfConflicts, kind + 1);
        EXPECT_STREQ(TEConflict[kind].text, expected[kind]);
        EXPECT_STREQ(TEConflict[kind].type, "VALUE_TRACE");
    }
    // No fixture cleans up after this test, and the conflict table is shared with the others.
    TEResetConflicts();
    TEResetConflictSeverity();
}

// Two PIDs of experiment 0 with their routes; the PID table sorted by number.
class TEPIDTotalsTest : public TEFlowValueTest {
protected:
    void SetUp() override
    {
        TEFlowValueTest::SetUp();
        // Both PIDs are enabled, on a direct route, and look for a rate first in the profile and
        // then in the modelling. No limit applies until a test sets one.
        for (TEPID_t* pid : {&first_, &second_}) {
            pid->experimentIndex = 0;
            pid->state = 1;
            TEInitFlowData(&pid->flowData);
            pid->flowData.kind = TE_FLOW_DIRECT;
            pid->sources[0] = TE_SOURCE_PROFILE;
            pid->sources[1] = TE_SOURCE_MODELLING;
            pid->sources[2] = TE_SOURCE_NONE;
            pid->sources[3] = TE_SOURCE_NONE;
            pid->limitSource = TE_SOURCE_NONE;
        }
        // The numbers must rise along pids_, since the lookups search the table by halving it.
        first_.pid = 3;
        second_.pid = 9;
        TEExperiment = experiments_;
        TENrOfExperiments = 1;
        TEPID = pids_;
        TENrOfPIDs = 2;
    }

    void TearDown() override
    {
        // The global tables point at arrays inside this fixture, so they are detached before it
        // goes away.
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TEPID = nullptr;
        TENrOfPIDs = 0;
        TEFlowValueTest::TearDown();
    }

    // Clears the conflicts and the two experiment rates but no state of the PIDs; their marks and
    // maximum values carry over from call to call, which the tests for single reports rely on.
    Conflicts Totals()
    {
        TEResetConflicts();
        experiment_.dataRate = {};
        experiment_.downloadRate = {};
        TEComputePIDTotals(0, 0);
        Conflicts conflicts;
        for (int32_t i = 0; i < TENrOfConflicts; i++) {
            conflicts.push_back(std::string(TEConflict[i].type) + (TEConflict[i].recovered ? "+ " : " ") +
                                TEConflict[i].text);
        }
        return conflicts;
    }

    TEPID_t first_ = {};
    TEPID_t second_ = {};
    TEPID_t* pids_[2] = {&first_, &second_};
    TEExperiment_t* experiments_[1] = {&experiment_};
};

TEST_F(TEPIDTotalsTest, LookupsAreBinarySearchesAndAnEmptyTableFindsNothing)
{
    EXPECT_EQ(TEGetPIDIndex(9), 1);
    EXPECT_EQ(TEGetPID(3), &first_);
    // 4 lies between the two numbers, so the search has to end without a match and not at a
    // neighbour.
    EXPECT_EQ(TEGetPID(4), nullptr);
    TENrOfPIDs = 0;
    EXPECT_EQ(TEGetPIDIndex(3), -1);
    EXPECT_EQ(TEGetPID(3), nullptr);
    TENrOfPIDs = 2;
    // Changes the state and the data store of PID 9 alone; PID 3 keeps its store.
    TEUpdatePIDrouting(0, 9, 0, 17);
    EXPECT_EQ(second_.state, 0);
    EXPECT_EQ(second_.dataStoreID, 17);
    EXPECT_EQ(first_.dataStoreID, 0);
}

TEST_F(TEPIDTotalsTest, TheModelledRateComesFromTheFlowMapsAndADisabledPIDAddsNothing)
{
    TEFlowData route;
    TEInitFlowData(&route);
    route.kind = TE_FLOW_DIRECT;
    route.pidNumber = 3;
    // The map is linked to the PID by its pidNumber. The profile of PID 3 is undefined, so its
    // rate falls through to the modelled 20, while PID 9 has no map and stays undefined.
    TEGetOrCreateFlowMap(&experiment_, &route, nullptr)->rate = 20.0;
    EXPECT_EQ(Totals(), Conflicts{});
    EXPECT_EQ(first_.modelled.value, 20.0);
    EXPECT_EQ(first_.source, TE_SOURCE_MODELLING);
    EXPECT_EQ(second_.modelled.defined, 0);
    EXPECT_EQ(second_.value.defined, 0);
    EXPECT_EQ(experiment_.dataRate.average, 20.0);

    // The value of a disabled PID is still computed; only its share in the experiment's rate is
    // left out.
    first_.state = 0;
    EXPECT_EQ(Totals(), Conflicts{});
    EXPECT_EQ(first_.value.value, 20.0);
    EXPECT_EQ(experiment_.dataRate.average, 0.0);
}

TEST_F(TEPIDTotalsTest, APositiveRateOnAnUnmappedRouteIsAConflictUnlessModelled)
{
    second_.flowData.kind = TE_FLOW_UNMAPPED;
    second_.profile.current = {1, 50.0, 0};
    EXPECT_EQ(Totals(), (Conflicts{"PID_DR_UNMAPPED Unmapped data rate in PID 9",
                                   "RESOURCE_VALUE Using profile resource value"}));
    EXPECT_EQ(Totals(), Conflicts{});
    // Unmapped and negative rates share one mark: while it is set, the change from 50 to -1 is not
    // reported. An undefined rate then clears the mark, after which the same -1 counts as a new
    // conflict.
    second_.profile.current = {1, -1.0, 0};
    EXPECT_EQ(Totals(), Conflicts{});
    second_.profile.current = {0, 0.0, 0};
    second_.modelled = {0, 0.0, 0};
    EXPECT_EQ(Totals(), Conflicts{"PID_DR_INVALID+ Invalid data rate in PID 9"});
    second_.profile.current = {1, -1.0, 0};
    EXPECT_EQ(Totals(), (Conflicts{"PID_DR_NEGATIVE Negative data rate -1 in PID 9",
                                   "RESOURCE_VALUE Using profile resource value"}));
}

TEST_F(TEPIDTotalsTest, ARateAboveItsLimitIsReportedOnceAndRecoveredWithItsMaximum)
{
    // The baseline serves only as the limit here; it is not among the sources for the rate itself.
    second_.limitSource = TE_SOURCE_BASELINE;
    second_.baseline = {1, 10.0, 0};
    second_.profile.current = {1, 20.0, 0};
    EXPECT_EQ(Totals(), (Conflicts{"PID_DR_LIMIT PID 9 data rate profile exceeds baseline",
                                   "LIMIT_VALUE Limit (baseline) value 10 [bits/sec]"}));
    // Still above the limit of 10, so nothing new is reported, but the maximum rises from 20 to 30
    // for the recovery message.
    second_.profile.current.value = 30.0;
    EXPECT_EQ(Totals(), Conflicts{});
    EXPECT_EQ(second_.maxValue, 30.0);
    // Without a profile and without a flow map no rate is left. That ends the excess, and the
    // message names the source as none.
    second_.profile.current.defined = 0;
    EXPECT_EQ(Totals(), (Conflicts{"PID_DR_LIMIT+ PID 9 data rate none exceeds baseline",
                                   "MAXIMUM_VALUE+ Maximum (none) value 30 [bits/sec]"}));
    EXPECT_EQ(second_.limitExceeded, 0);
}

}  // namespace
