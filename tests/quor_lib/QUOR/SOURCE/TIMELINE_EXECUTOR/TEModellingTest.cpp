/*
 * Checks how TEComputeExpModelling turns the state of one experiment into modelled power and data
 * rate, and into the values of its default upload and download. The fixture builds the experiment
 * and its one action by hand and passes them to the executor through global arrays, which are
 * cleared again after each test. A test sets the inputs, calls the modelling and reads the results
 * from the same structs; where it models several times, whatever one call left is still there for
 * the next. A derived fixture adds three modules to cover the detail level and the precedence of
 * power figures.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TEModelling.h"
#include "TEStateHandler.h"

namespace {

// One experiment "EXP" with a local memory, whose default values and the default values of its
// one action share the default route into its own memory.
class TEModellingTest : public ::testing::Test {
protected:
    // The members start zeroed and get what the modelling needs. Factors of 1.0 with no parameter
    // behind them leave the figures unscaled, so the tests can expect plain sums. The route is
    // initialised before the four flow values are pointed at it.
    void SetUp() override
    {
        described_.powerFactor = 1.0;
        described_.dataRateFactor = 1.0;
        described_.powerFactorParamIndex = TE_NONE_DEFINED;
        described_.dataRateFactorParamIndex = TE_NONE_DEFINED;
        described_.localMemory = 100.0;
        experiment_.drExperiment = &described_;
        snprintf(experiment_.label, sizeof(experiment_.label), "EXP");
        experiment_.modeUndefined = 1;
        experiment_.modePowerParamID = TE_NONE_DEFINED;
        experiment_.modePowerFactor = 1.0;
        TEInitFlowData(&defaultRoute_);
        OnDefaultRoute(&experiment_.uploadItem, &experiment_.uploadValue, TE_TRACE_EXPERIMENT_UPLOAD);
        OnDefaultRoute(&experiment_.downloadItem, &experiment_.downloadValue, TE_TRACE_EXPERIMENT_DOWNLOAD);
        OnDefaultRoute(&action_.uploadItem, &action_.uploadValue, TE_TRACE_ACTION_UPLOAD);
        OnDefaultRoute(&action_.downloadItem, &action_.downloadValue, TE_TRACE_ACTION_DOWNLOAD);
        action_.state = TE_ACTION_RUNNING;
        action_.hasResourceFigures = 1;
        action_.compression = 1.0;
        TEExperiment = experiments_;
        TENrOfExperiments = 1;
        TEAction = actions_;
        TENrOfActions = 1;
    }

    // Frees the flow maps that modelling may have added to experiment_, then takes the fixture's
    // members out of the globals before they die with the test. The detail level goes back to 3
    // because some tests lower it.
    void TearDown() override
    {
        TEFreeFlowMaps(&experiment_);
        TEExperiment = nullptr;
        TENrOfExperiments = 0;
        TEAction = nullptr;
        TENrOfActions = 0;
        CRDetailLevel = 3;
        TEResetConflicts();
        TEResetConflictSeverity();
    }

    // Shares defaultRoute_ by pointer and flags the value as following both its parent's and the
    // default route. This comes after TEInitDefaultValue, so that the initialisation cannot
    // replace these settings.
    void OnDefaultRoute(DRFlowValue_t* item, TEFlowValue_t* value, int32_t traceType)
    {
        TEInitDefaultValue(item, value, traceType);
        value->sourceFlow.flowData = &defaultRoute_;
        value->sourceFlow.sameAsParent = 1;
        value->sourceFlow.sameAsDefault = 1;
    }

    // running_ holds index 0 into TEAction, which is action_. Without this call the experiment has
    // no running action.
    void RunAction()
    {
        experiment_.runningActions = running_;
        experiment_.nrOfRunningActions = 1;
    }

    DRExperiment_t described_ = {};
    TEExperiment_t experiment_ = {};
    TEAction_t action_ = {};
    TEFlowData defaultRoute_ = {};
    DRMode_t mode_ = {};
    int32_t running_[1] = {0};
    TEExperiment_t* experiments_[1] = {&experiment_};
    TEAction_t* actions_[1] = {&action_};
};

TEST_F(TEModellingTest, AnIdleExperimentModelsToDefinedZeros)
{
    // Stale figures, as if from an earlier step: the modelling has to overwrite them, which the
    // peak of 0 shows.
    experiment_.power = {4.0, 4.0, 4.0};
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.defined, 1);
    EXPECT_EQ(experiment_.modelledPower.value, 0.0);
    EXPECT_EQ(experiment_.modelledDataRate.defined, 1);
    EXPECT_EQ(experiment_.modelledDataRate.value, 0.0);
    EXPECT_EQ(experiment_.power.peak, 0.0);
    EXPECT_EQ(experiment_.uploadItem.value[0], 0.0);
    EXPECT_EQ(experiment_.totalsChanged, 1);
    EXPECT_EQ(TENrOfConflicts, 0);
}

TEST_F(TEModellingTest, TheModesPluginFiguresReplaceTheAverageAndDriveTheDefaultDownload)
{
    // The nominal 10 W remains as peak and low, while the plugin's 25 W becomes the average.
    mode_.nominalPower = 10.0;
    mode_.hasPluginPower = 1;
    mode_.pluginPower = 25.0;
    mode_.hasPluginDataRate = 1;
    // The negative rate reaches the download value with its sign, but counts as +5000 in the
    // modelled rate.
    mode_.pluginDataRate = -5000.0;
    experiment_.drMode = &mode_;
    experiment_.modeUndefined = 0;
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 25.0);
    EXPECT_EQ(experiment_.power.peak, 10.0);
    EXPECT_EQ(experiment_.power.low, 10.0);
    EXPECT_EQ(experiment_.downloadItem.value[0], -5000.0);
    // Out of the local memory on the default route: the modelled default rate.
    EXPECT_EQ(experiment_.modelledDataRate.value, 5000.0);
    EXPECT_EQ(experiment_.uploadItem.value[0], 0.0);

    // At detail level 0 the power comes from equivalentPower, index 0 being the average and index
    // 1 the peak. The plugin power is switched off so that its 25 W cannot stand in for the
    // average of 3 W.
    CRDetailLevel = 0;
    mode_.hasPluginPower = 0;
    mode_.equivalentPower[0] = 3.0;
    mode_.equivalentPower[1] = 6.0;
    mode_.equivalentPower[2] = 1.0;
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 3.0);
    EXPECT_EQ(experiment_.power.peak, 6.0);
}

// An override replaces the figure of one direction only. With a dump rate of 300 the download
// becomes -300 and the upload stays at the increase of 100, so the modelled rate is 100 + 300 =
// 400. With a downlink rate of 70 the upload turns from 100 into 70 and the download stays 0.
TEST_F(TEModellingTest, AnActionsRateIncreaseDrivesTheDefaultsWhereNoOverrideIsInForce)
{
    struct Case {
        const char* name;
        int32_t downlink, dump;
        double expectUpload, expectDownload, expectRate;
    };
    const Case cases[] = {
        {"increase both ways", 0, 0, 100.0, 0.0, 100.0},
        {"dump rate: the download is configured", 0, 1, 100.0, -300.0, 400.0},
        {"downlink rate: the upload is configured", 1, 0, 70.0, 0.0, 70.0},
    };
    RunAction();
    action_.dataRateIncrease = {100.0, 200.0, -50.0};
    action_.powerIncrease = {2.0, 3.0, 1.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        action_.hasDataRateResource = c.downlink || c.dump;
        action_.hasDownlinkRateResource = c.downlink;
        action_.hasDumpRateResource = c.dump;
        // The numbers 70 and 300 are present in every case; the first member decides whether they
        // count as defined.
        action_.downlinkRateValue = {c.downlink, 70.0, 0};
        action_.dumpRateValue = {c.dump, 300.0, 0};
        // Removes the -300 that the dump case leaves behind, so that the downlink case starts from
        // a download of 0.
        action_.downloadItem.value[0] = 0.0;
        TEComputeExpModelling(&experiment_);
        EXPECT_EQ(action_.uploadItem.value[0], c.expectUpload);
        EXPECT_EQ(action_.downloadItem.value[0], c.expectDownload);
        EXPECT_EQ(experiment_.modelledDataRate.value, c.expectRate);
        EXPECT_EQ(experiment_.modelledPower.value, 2.0);
        EXPECT_EQ(experiment_.power.peak, 3.0);
    }
    // Without overrides: upload (a, p, 0) and download (0, 0, l), peak and low set back after.
    action_.hasDataRateResource = 0;
    // Only hasDataRateResource has been cleared; hasDownlinkRateResource and its 70 are still set
    // from the last case. The low of -50 is expected as a positive 50 in the download rate.
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.dataRate.peak, 200.0);
    EXPECT_EQ(experiment_.downloadRate.low, 50.0);
    EXPECT_EQ(action_.uploadItem.value[1], 0.0);
    EXPECT_EQ(action_.downloadItem.value[2], 0.0);
}

// The parent's own 500 W and the pending 50 W have to stay out, which leaves the 5 W of the
// started sub-action.
TEST_F(TEModellingTest, AnActionWithSubActionsContributesOnlyThroughTheStartedOnes)
{
    // hasResourceFigures stays 0 here, unlike in action_, and the started sub-action is still
    // expected to count.
    TEAction_t sub = {};
    sub.compression = 1.0;
    sub.powerIncrease = {5.0, 5.0, 5.0};
    TEAction_t pending = sub;
    pending.powerIncrease = {50.0, 50.0, 50.0};
    TEAction_t* actions[] = {&action_, &sub, &pending};
    TEAction = actions;
    TENrOfActions = 3;
    TESubAction_t subActions[2] = {};
    // actionIndex refers to TEAction, so these numbers follow the order of the actions array
    // above.
    subActions[0].actionIndex = 1;
    subActions[0].started = 1;
    subActions[1].actionIndex = 2;
    action_.hasSubActions = 1;
    action_.subActions = subActions;
    action_.nrOfSubActions = 2;
    action_.powerIncrease = {500.0, 500.0, 500.0};
    RunAction();
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 5.0);
    // The sub-action array is local to this test while action_ lives until the fixture is
    // destroyed, so the pointer is dropped here.
    action_.subActions = nullptr;
    action_.nrOfSubActions = 0;
}

// With a factor of 1 the value stays on the shared default route and no flow map is made. With a
// factor of 2 the same 10 moves to a flow map of its own that carries the compression, and the
// modelled rate drops to 0. The shared route must stay as it was, because the default upload and
// download values point at it too.
TEST_F(TEModellingTest, AnActionsCompressionAppliesToItsOwnRoutesOnACopy)
{
    DRFlowValue_t item = {};
    item.flowType = DR_DATAFLOW_TO_LOCAL;
    item.isValue = 1;
    item.value[0] = 10.0;
    TEFlowValue_t value;
    TEInitFlowValue(&value, &item, TE_TRACE_ACTION_INCREASE);
    value.sourceFlow.flowData = &defaultRoute_;
    value.sourceFlow.sameAsDefault = 1;
    TEFlowValue_t* values[] = {&value};
    action_.dataRateValues = values;
    action_.nrOfDataRateValues = 1;
    RunAction();
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledDataRate.value, 10.0);  // on the default route
    EXPECT_EQ(experiment_.nrOfFlowMaps, 0);

    action_.compression = 2.0;
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledDataRate.value, 0.0);
    ASSERT_EQ(experiment_.nrOfFlowMaps, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->flowData.compressed, 1);
    EXPECT_EQ(experiment_.flowMaps[0]->flowData.compression, 2.0);
    // The map holds the rate before compression: the factor 2 is stored beside the 10 and not
    // applied to it.
    EXPECT_EQ(experiment_.flowMaps[0]->rate, 10.0);
    EXPECT_EQ(value.sourceFlow.flowData, &defaultRoute_);
    EXPECT_EQ(value.sourceFlow.sameAsDefault, 1);
    action_.dataRateValues = nullptr;
    action_.nrOfDataRateValues = 0;
}

// A top module of level LEVEL1 (0) with two sub-modules; each module's state draws 1 W.
class TEModuleModellingTest : public TEModellingTest {
protected:
    // The base set-up runs first; the modules are then attached to its experiment.
    void SetUp() override
    {
        TEModellingTest::SetUp();
        for (int32_t i = 0; i < 3; i++) {
            // Modules 0, 1 and 2 draw 1, 2 and 3 W, so a total tells who was counted: 1 is the top
            // module alone, 5 its two sub-modules without it.
            state_[i].power[0] = 1.0 + i;
            drModules_[i].noParent = i == 0;
            modules_[i].drModule = &drModules_[i];
            modules_[i].drModuleState = &state_[i];
            modules_[i].powerParamID = TE_NONE_DEFINED;
            modules_[i].hasResourceFigures = 1;
            modulePointers_[i] = &modules_[i];
        }
        // Linked IDs are indices into the experiment's module array.
        linked_[0] = 1;
        linked_[1] = 2;
        modules_[0].linkedModuleIDs = linked_;
        modules_[0].nrOfLinkedModules = 2;
        experiment_.modules = modulePointers_;
        experiment_.nrOfModules = 3;
    }

    DRModule_t drModules_[3] = {};
    DRModuleState_t state_[3] = {};
    TEModule_t modules_[3] = {};
    TEModule_t* modulePointers_[3] = {};
    int32_t linked_[2] = {};
};

// Below detail level 3 the sub-modules count only if none is deeper than the detail allows: level
// value 1 at detail 2, value 0 at detail 1. A single deeper one is enough to make the top module's
// own 1 W count instead.
TEST_F(TEModuleModellingTest, TheDetailLevelDecidesWhetherSubModulesAreModelled)
{
    struct Case {
        int32_t detail;
        int32_t subLevel;  // LEVEL1 0, LEVEL2 1, LEVEL3 2
        double power;
    };
    const Case cases[] = {
        {3, 2, 5.0},  // always through the sub-modules: 2 + 3
        {2, 1, 5.0},  // LEVEL2 sub-modules of a LEVEL1 module
        {2, 2, 1.0},  // one LEVEL3 sub-module: the module as a whole
        {1, 0, 5.0},
        {1, 1, 1.0},
    };
    for (const Case& c : cases) {
        CRDetailLevel = c.detail;
        // Module 1 stays at LEVEL1, so module 2 alone decides the outcome.
        drModules_[1].level = 0;
        drModules_[2].level = c.subLevel;
        TEComputeExpModelling(&experiment_);
        EXPECT_EQ(experiment_.modelledPower.value, c.power) << c.detail << " " << c.subLevel;
    }
    // At detail level 0 the modules add nothing, and the experiment has no mode that could supply
    // power instead.
    CRDetailLevel = 0;
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 0.0);
}

// Three averages compete for one module: 1 W from its state, 40 W from the plugin and 7 W from the
// profile. The plugin beats the state, and the profile wins although pluginPowerSet is still on.
// The peak of 9 W is still the state's.
TEST_F(TEModuleModellingTest, APowerProfileReplacesTheStatePowerButNotItsPeak)
{
    // Without sub-modules the top module is modelled from its own state.
    modules_[0].nrOfLinkedModules = 0;
    state_[0].power[1] = 9.0;
    modules_[0].pluginPowerSet = 1;
    modules_[0].pluginPower = 40.0;
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 40.0);
    modules_[0].powerProfile.active = 1;
    modules_[0].powerProfile.current = {1, 7.0, 0};
    TEComputeExpModelling(&experiment_);
    EXPECT_EQ(experiment_.modelledPower.value, 7.0);
    EXPECT_EQ(experiment_.power.peak, 9.0);
}

}  // namespace
