/*
 * Checks how much of an experiment's resource figures is worked out again in a step, and what
 * raises the flags that decide it. TEComputeResources redoes the modelling, only the totals or
 * only the last stage depending on the flag, and leaves the figures alone when none is set.
 * TECheckExpProfiles and TECheckExpResources raise such flags when a profile value or a configured
 * rate has moved. The tests plant recognisable numbers in the intermediate results and see which
 * survive. The data hangs on globals that point to fixture members or locals, so these are reset
 * at the end.
 */
#include <gtest/gtest.h>

#include "CRResources.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "TEActionHandler.h"
#include "TEErrorHandler.h"
#include "TEResourceHandler.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

// One downlink experiment without modes, with a configured DOWNLINK_RATE.
class TEResourcePhaseTest : public ::testing::Test {
protected:
    // Unit factors without parameters keep the figures unscaled, so the expected values are plain
    // sums.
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
            // The first two slots hold TE_SOURCE_PROFILE and the value after it, the others no
            // source; the data rate uses the same order as the power.
            experiment_.powerSources[i] = i < 2 ? TE_SOURCE_PROFILE + i : TE_SOURCE_NONE;
            experiment_.dataRateSources[i] = experiment_.powerSources[i];
        }
        experiment_.powerLimitSource = TE_SOURCE_NONE;
        experiment_.dataRateLimitSource = TE_SOURCE_NONE;
        TEExperiment = experiments_;
        TENrOfExperiments = 1;
        // A value of 0 makes the first step compute everything, whatever the change flags say.
        TEInitialResourcesComputed = 0;
    }

    // A test may have pointed TEPasses at an array of its own, which no longer exists by now.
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
        // The reset comes second, so a flag raised by a test acts in exactly one step and cannot
        // reach the next.
        TEComputeResources();
        TEResetExperimentChanges();
    }

    DRExperiment_t described_ = {};
    TEExperiment_t experiment_ = {};
    TEExperiment_t* experiments_[1] = {&experiment_};
};

// Each block raises one flag and plants a number in the stage before the part to be redone. The
// result then shows where the recomputation started.
TEST_F(TEResourcePhaseTest, OnlyTheChangedPartIsRecomputedAndAnUnchangedExperimentKeepsItsFigures)
{
    Step();
    EXPECT_EQ(TEInitialResourcesComputed, 1);
    EXPECT_EQ(experiment_.modelledPower.defined, 1);
    EXPECT_EQ(experiment_.totalResources.power.average, 0.0);

    // An impossible average that any recomputation would wipe out; it has to survive the step.
    experiment_.power.average = 99.0;  // (d): nothing changed
    Step();
    EXPECT_EQ(experiment_.power.average, 99.0);

    experiment_.pidTotalsChanged = 1;  // (c): back to the totals
    // The power is taken from this planted total and not summed again, so 7 replaces the 99.
    experiment_.totalResources.power.average = 7.0;
    Step();
    EXPECT_EQ(experiment_.power.average, 7.0);

    experiment_.totalsChanged = 1;  // (b): back to the modelling, then the totals
    // The sum starts from the planted modelling result: 5 plus the profile's 2 gives 7, both as
    // the total and as the final power.
    experiment_.modelledResources.power.average = 5.0;
    experiment_.powerProfile.current = {1, 2.0, 0};
    Step();
    EXPECT_EQ(experiment_.power.average, 7.0);
    EXPECT_EQ(experiment_.totalResources.power.average, 7.0);

    // Without a mode, modules or running actions the modelling gives 0 and overwrites the planted
    // 5, so the profile's 2 is all that remains.
    experiment_.stateChanged = 1;  // (a): modelled afresh
    Step();
    EXPECT_EQ(experiment_.power.average, 2.0);
    EXPECT_EQ(experiment_.modelledResources.power.average, 0.0);
}

// Capacity is rate times step length: 8 bits/s over 10 s at 8 bits per MB is 10 MB. Use is the
// growth of the accumulated memory, 4 - 1 = 3, which leaves 7 unused. The previous value then
// moves up to 4, so the next step would book only new volume.
TEST_F(TEResourcePhaseTest, AnOpenPassBooksTheDownlinkCapacityAndUseOfTheStep)
{
    TEPassExperiment_t entries[1] = {};
    TEPass_t passes[1] = {};
    passes[0].experiments = entries;
    passes[0].nrOfExperiments = 1;
    TEPasses = passes;
    // The open pass is the one at index TENrOfPasses, hence 0 together with TEPassOngoing 1. Its
    // zeroed entry refers to experiment 0.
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

// A module's power is part of the modelling, so its profile marks modellingChanged, while the
// experiment's own profile is added later and marks only totalsChanged.
TEST(TEExpProfilesTest, AMovedProfileMarksTheTotalsOrForAModuleTheModelling)
{
    DRProfileValue_t point = {0.0, 4.0};
    DRProfileValue_t* points[] = {&point};
    TEProfileValue profile = {};
    profile.active = 1;
    profile.nrOfPoints = 1;
    profile.points = points;
    // A start far in the past puts the clock beyond the single point, so the profile yields 4 at
    // once and is then finished.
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

    // The template was copied into the module and is itself still unevaluated, so the experiment's
    // profile moves from 0 to 4 here.
    experiment.powerProfile = profile;
    experiment.modellingChanged = 0;
    TECheckExpProfiles(&experiment);
    EXPECT_EQ(experiment.totalsChanged, 1);
    EXPECT_EQ(experiment.modellingChanged, 0);  // a finished profile is not evaluated again

    // With the experiment's profile off and the module's set back to its start, only the module
    // could raise a flag; at detail level 0 it is not looked at.
    experiment.powerProfile.active = 0;
    experiment.totalsChanged = 0;
    module.powerProfile = profile;
    CRDetailLevel = 0;
    TECheckExpProfiles(&experiment);
    EXPECT_EQ(experiment.totalsChanged + experiment.modellingChanged, 0);
    CRDetailLevel = 3;
}

}  // namespace

namespace {

// Configured data-rate resources of an experiment, its mode, a module's state and a running
// action, read from definitions as the configuration reader keeps them.
TEST(TEConfiguredResourcesTest, OnlyRealValuesCountAndAChangeMarksTheModelling)
{
    DRExperiment_t drExperiment = {};
    DRMode_t drMode = {};
    DRModuleState_t drState = {};
    DRAction_t drAction = {};
    const void* items[] = {&drExperiment, &drMode, &drState, &drAction};
    const int resources[] = {DOWNLINK_RATE, ACQUISITION_RATE, SSMM_DUMP_RATE, DOWNLINK_RATE};
    CRResource_t definitions[4] = {};
    CRResource_t* pointers[4] = {};
    for (int i = 0; i < 4; i++) {
        definitions[i].resource = resources[i];
        // Relies on the item types for experiment, mode, module state and action following each
        // other in the order of the items array.
        definitions[i].itemType = CR_RES_ITEM_EXP + i;
        definitions[i].itemRecord = const_cast<void*>(items[i]);
        definitions[i].valueSet = 1;
        definitions[i].currentValue.valueType = CR_VALUE_REAL;
        definitions[i].currentValue.realValue = 100.0 * (i + 1);
        pointers[i] = &definitions[i];
    }
    CRResource = pointers;
    CRNrOfResources = 4;

    TEExperiment_t experiment = {};
    experiment.drExperiment = &drExperiment;
    // The flags that say which rates are configured are set by hand at each level, in step with
    // the definitions above.
    experiment.hasDataRateResource = experiment.downlinkRateResource = 1;
    experiment.drMode = &drMode;
    experiment.modeHasDataRateResource = experiment.modeAcquisitionRateResource = 1;
    TEModule_t module = {};
    module.drModuleState = &drState;
    module.hasDataRateResource = module.dumpRateResource = 1;
    TEModule_t* modules[] = {&module};
    experiment.modules = modules;
    experiment.nrOfModules = 1;
    experiment.anyModuleHasDataRateResource = 1;
    TEAction_t action = {};
    action.description = &drAction;
    action.hasDataRateResource = action.hasDownlinkRateResource = 1;
    TEAction_t* actions[] = {&action};
    TEAction = actions;
    TENrOfActions = 1;
    int32_t running[] = {0};
    experiment.runningActions = running;
    experiment.nrOfRunningActions = 1;
    experiment.anyActionHasDataRateResource = 1;

    TECheckExpResources(&experiment);
    EXPECT_EQ(experiment.downlinkRateValue.value, 100.0);
    EXPECT_EQ(experiment.modeAcquisitionRateValue.value, 200.0);
    EXPECT_EQ(module.dumpRateValue.value, 300.0);
    EXPECT_EQ(action.downlinkRateValue.value, 400.0);
    EXPECT_EQ(experiment.modellingChanged, 1);

    // The same values read a second time are no change, so the flag has to stay down.
    experiment.modellingChanged = 0;
    TECheckExpResources(&experiment);
    EXPECT_EQ(experiment.modellingChanged, 0);

    // Entry 2 is the module state's dump rate. At detail level 0 its loss goes unnoticed and the
    // old value stays defined; back at level 3 the value becomes undefined, which counts as a
    // change.
    definitions[2].currentValue.valueType = CR_VALUE_NONE;  // "no value"
    CRDetailLevel = 0;  // module states and actions are not looked at
    TECheckExpResources(&experiment);
    EXPECT_EQ(module.dumpRateValue.defined, 1);
    CRDetailLevel = 3;
    TECheckExpResources(&experiment);
    EXPECT_EQ(module.dumpRateValue.defined, 0);
    EXPECT_EQ(experiment.modellingChanged, 1);

    // The definitions and the action are locals of this test, so the globals must not keep
    // pointing at them.
    CRResource = nullptr;
    CRNrOfResources = 0;
    TEAction = nullptr;
    TENrOfActions = 0;
}

}  // namespace
