#include <gtest/gtest.h>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "TEErrorHandler.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

// One downlink experiment without modes, with a configured DOWNLINK_RATE.
class TEResourcePhaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        described_.powerFactor = 1.0;
        described_.dataRateFactor = 1.0;
        described_.powerFactorParamIndex = TE_NONE_DEFINED;
        described_.dataRateFactorParamIndex = TE_NONE_DEFINED;
        described_.dataflowType = DR_FLOW_FROM;
        experiment_.drExperiment = &described_;
        experiment_.modeUndefined = 1;
        experiment_.defaultFlowIndex = TE_NOT_FOUND;
        for (int32_t i = 0; i < TE_NR_OF_SOURCES; i++) {
            experiment_.powerSources[i] = i < 2 ? TE_SOURCE_PROFILE + i : TE_SOURCE_NONE;
            experiment_.dataRateSources[i] = experiment_.powerSources[i];
        }
        experiment_.powerLimitSource = TE_SOURCE_NONE;
        experiment_.dataRateLimitSource = TE_SOURCE_NONE;
        TEExperiment = experiments_;
        TENrOfExperiments = 1;
        TEInitialResourcesComputed = 0;
    }

    void TearDown() override
    {
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TEInitialResourcesComputed = 0;
        TEPasses = nullptr;
        TEPassOngoing = 0;
        TEResetConflicts();
    }

    // One step: the resource phase, then the change reset after the step.
    static void Step()
    {
        TEComputeResources();
        TEResetExperimentChanges();
    }

    DRExperiment_t described_ = {};
    TEExperiment_t experiment_ = {};
    TEExperiment_t* experiments_[1] = {&experiment_};
};

TEST_F(TEResourcePhaseTest, OnlyTheChangedPartIsRecomputedAndAnUnchangedExperimentKeepsItsFigures)
{
    Step();
    EXPECT_EQ(TEInitialResourcesComputed, 1);
    EXPECT_EQ(experiment_.modelledPower.defined, 1);
    EXPECT_EQ(experiment_.totalResources.power.average, 0.0);

    experiment_.power.average = 99.0;  // (d): nothing changed
    Step();
    EXPECT_EQ(experiment_.power.average, 99.0);

    experiment_.pidTotalsChanged = 1;  // (c): back to the totals
    experiment_.totalResources.power.average = 7.0;
    Step();
    EXPECT_EQ(experiment_.power.average, 7.0);

    experiment_.totalsChanged = 1;  // (b): back to the modelling, then the totals
    experiment_.modelledResources.power.average = 5.0;
    experiment_.powerProfile.current = {1, 2.0, 0};
    Step();
    EXPECT_EQ(experiment_.power.average, 7.0);
    EXPECT_EQ(experiment_.totalResources.power.average, 7.0);

    experiment_.stateChanged = 1;  // (a): modelled afresh
    Step();
    EXPECT_EQ(experiment_.power.average, 2.0);
    EXPECT_EQ(experiment_.modelledResources.power.average, 0.0);
}

TEST_F(TEResourcePhaseTest, AnOpenPassBooksTheDownlinkCapacityAndUseOfTheStep)
{
    TEPassExperiment_t entries[1] = {};
    TEPass_t passes[1] = {};
    passes[0].experiments = entries;
    passes[0].nrOfExperiments = 1;
    TEPasses = passes;
    TENrOfPasses = 0;
    TEPassOngoing = 1;
    const double savedDelta = TEDeltaTime;
    const double savedBits = TEBitsPerMegaByte;
    TEDeltaTime = 10.0;
    TEBitsPerMegaByte = 8.0;
    experiment_.dataRate.average = 8.0;  // 1 MB a second
    experiment_.accumulatedMemory = 4.0;
    experiment_.previousAccumulatedMemory = 1.0;
    TEComputeResources();
    EXPECT_EQ(entries[0].capacity, 10.0);
    EXPECT_EQ(entries[0].used, 3.0);
    EXPECT_EQ(entries[0].unused, 7.0);
    EXPECT_EQ(experiment_.previousAccumulatedMemory, 4.0);
    TEDeltaTime = savedDelta;
    TEBitsPerMegaByte = savedBits;
}

}  // namespace

namespace {

TEST(TEExpProfilesTest, AMovedProfileMarksTheTotalsOrForAModuleTheModelling)
{
    DRProfileValue_t point = {0.0, 4.0};
    DRProfileValue_t* points[] = {&point};
    TEProfileValue profile = {};
    profile.active = 1;
    profile.nrOfPoints = 1;
    profile.points = points;
    profile.startTime = -1e9;
    TEExperiment_t experiment = {};
    TEModule_t module = {};
    TEModule_t* modules[] = {&module};
    experiment.modules = modules;
    experiment.nrOfModules = 1;
    experiment.hasModuleProfiles = 1;
    module.powerProfile = profile;
    TECheckExpProfiles(&experiment);
    EXPECT_EQ(experiment.modellingChanged, 1);
    EXPECT_EQ(experiment.totalsChanged, 0);
    EXPECT_EQ(module.powerProfile.current.value, 4.0);

    experiment.powerProfile = profile;
    experiment.modellingChanged = 0;
    TECheckExpProfiles(&experiment);
    EXPECT_EQ(experiment.totalsChanged, 1);
    EXPECT_EQ(experiment.modellingChanged, 0);  // a finished profile is not evaluated again

    experiment.powerProfile.active = 0;
    experiment.totalsChanged = 0;
    module.powerProfile = profile;
    CRDetailLevel = 0;
    TECheckExpProfiles(&experiment);
    EXPECT_EQ(experiment.totalsChanged + experiment.modellingChanged, 0);
    CRDetailLevel = 3;
}

}  // namespace
