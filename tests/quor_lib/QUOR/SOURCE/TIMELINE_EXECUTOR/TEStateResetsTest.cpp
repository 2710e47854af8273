/*
 * Checks what the executor's resets and its cleanup clear, and which experiments a resource report
 * entry is bound to at initialisation. The fixture describes two experiments; the first two tests
 * then initialise the executor, fill its global step lists by hand and call a reset or the
 * cleanup, after which the same globals must be empty. The lists are filled only after
 * initialisation, because part of the filling goes into the executor's own record of the first
 * experiment. Comparing the change reset with the pre-step reset shows which values have to
 * outlive a step.
 */
#include <vector>

#include "TEActionProfiles.h"
#include "TEActionStart.h"
#include "TEMemoryHandler.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"
#include "TEStateParameters.h"
#include "TETestSupport.h"

namespace {

// A description with a data store, a PID, a mode with a plug-in flow rate left by a plug-in
// output, a module and a data bus: every kind of record that the executor builds and frees.
class TEStateResetsTest : public TEExecutorTest {
protected:
    // The base set-up goes first because it prepares the empty description that the records are
    // added to, and Describe goes last because it numbers and sorts what was added. EXP is
    // described before OTHER, so the tests find them as TEExperiment[0] and TEExperiment[1].
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        experiment_ = DRAddExperiment("EXP");
        TEDescribeDataStore(experiment_, "STORE", 1, 1);
        TEDescribeFTS(experiment_, 1, 4.0);
        TEDescribePID(experiment_, 12);
        mode_ = DRAddMode(experiment_, "MODE");
        DRAddModuleState(DRAddModule(experiment_, "MOD"), "ON");
        DRAddExperiment("OTHER");
        DRAppendToList(&DRDataBus, &DRNrOfDataBuses, DRNewRecord<DRDataBus_t>());
        Describe();
    }

    // Hangs a rate on the described mode itself, not on a record of the executor. The cleanup
    // therefore has to reach into the description to release it, which a check of the TE lists
    // alone would not show.
    void LeavePluginFlowRate()
    {
        DRPluginFlowValue_t* rate = DRNewRecord<DRPluginFlowValue_t>();
        rate->value = 100.0;
        DRAppendToList(&mode_->pluginFlowRate, &mode_->nrOfPluginFlowRates, rate);
    }

    // One record in every change list of a step, and the per-step values set.
    static void FillStepLists()
    {
        TEModeChange = TENewArray<TEModeChange_t>(1);
        TENrOfModeChanges = 1;
        TEModuleStateChange = TENewArray<TEModuleStateChange_t>(1);
        TENrOfModuleStateChanges = 1;
        TEActionChange = TENewArray<TEActionChange_t>(1);
        // The action change and the data store change carry arrays of their own, so releasing
        // these lists means freeing the nested arrays before the records that point to them.
        TEActionChange[0].values = TENewArray<TECallValue_t>(2);
        TEActionChange[0].parameters = TENewArray<DRParameter_s*>(2);
        TENrOfActionChanges = 1;
        TEVirtualChannelCommandsList = TENewArray<TEVirtualChannelCommand_t>(1);
        TENrOfVirtualChannelCommands = 1;
        TEStateParamChange = TENewArray<TEStateParamChange_t>(1);
        TENrOfStateParamChanges = 1;
        TEDataStoreChange = TENewArray<TEDataStoreChange_t>(1);
        TEDataStoreChange[0].values = TENewArray<double>(3);
        TENrOfDataStoreChanges = 1;
        TEDataTransfer = TENewArray<TEDataTransfer_t>(1);
        TENrOfDataTransfers = 1;
        TEDataTransferRequest = TENewArray<TEDataTransferRequest_t>(1);
        TENrOfDataTransferRequests = 1;
        // Valid only after TimelineExecutorInitialise, which builds TEExperiment and the data
        // stores below it.
        TEExperiment_t* experiment = TEExperiment[0];
        experiment->pendingVolumes = TENewArray<TEPendingVolume>(2);
        experiment->nrOfPendingVolumes = 2;
        experiment->dataStores[0]->transferredVolume = 3.0;
        experiment->modeChanged = experiment->stateChanged = experiment->resourcesChanged = 1;
        experiment->modellingChanged = experiment->totalsChanged = experiment->pidTotalsChanged = 1;
        experiment->actionsChanged = experiment->pluginOutputChanged = 1;
        TEAvailablePower = 50.0;
        TEAvailableDownlink = 1000.0;
    }

    // Checks both the pointer and the count of each list, since a count left above a null list
    // would send the next loop into it. Data transfers are left out on purpose: the change reset
    // keeps them, so each test checks them itself.
    static void ExpectStepChangesEmpty()
    {
        EXPECT_EQ(TEModeChange, nullptr);
        EXPECT_EQ(TENrOfModeChanges, 0);
        EXPECT_EQ(TEModuleStateChange, nullptr);
        EXPECT_EQ(TENrOfModuleStateChanges, 0);
        EXPECT_EQ(TEActionChange, nullptr);
        EXPECT_EQ(TENrOfActionChanges, 0);
        EXPECT_EQ(TEVirtualChannelCommandsList, nullptr);
        EXPECT_EQ(TENrOfVirtualChannelCommands, 0);
        EXPECT_EQ(TEStateParamChange, nullptr);
        EXPECT_EQ(TENrOfStateParamChanges, 0);
        EXPECT_EQ(TEDataStoreChange, nullptr);
        EXPECT_EQ(TENrOfDataStoreChanges, 0);
    }

    DRExperiment_t* experiment_ = nullptr;
    // Still readable after the executor's cleanup, because the record belongs to the description,
    // which the base tear-down frees later.
    DRMode_t* mode_ = nullptr;
};

TEST_F(TEStateResetsTest, TheChangeResetKeepsTransfersAndAvailableResourcesUntilThePreStepReset)
{
    TimelineExecutorInitialise();
    FillStepLists();
    TimelineExecutorTimeStepResetChanges();
    ExpectStepChangesEmpty();
    const TEExperiment_t* experiment = TEExperiment[0];
    // Each of the eight flags was filled with 1, so the sum falls from 8 to 0 only if the reset
    // clears them all.
    EXPECT_EQ(experiment->modeChanged + experiment->stateChanged + experiment->resourcesChanged +
                  experiment->modellingChanged + experiment->totalsChanged + experiment->pidTotalsChanged +
                  experiment->actionsChanged + experiment->pluginOutputChanged,
              0);
    // Transfers, pending volumes and available resources are not changes of the step: they stay
    // readable after the change reset and go with the pre-step reset below.
    EXPECT_EQ(TENrOfDataTransfers, 1);
    EXPECT_EQ(experiment->nrOfPendingVolumes, 2);
    EXPECT_EQ(TEAvailablePower, 50.0);

    TimelineExecutorTimeStepPreReset();
    EXPECT_EQ(TEDataTransfer, nullptr);
    EXPECT_EQ(TENrOfDataTransfers, 0);
    EXPECT_EQ(TEDataTransferRequest, nullptr);
    EXPECT_EQ(TENrOfDataTransferRequests, 0);
    EXPECT_EQ(experiment->pendingVolumes, nullptr);
    EXPECT_EQ(experiment->nrOfPendingVolumes, 0);
    EXPECT_EQ(experiment->dataStores[0]->transferredVolume, 0.0);
    EXPECT_EQ(TEAvailablePower, 0.0);
    EXPECT_EQ(TEAvailableDownlink, 0.0);

    // A store's transferred volume is cleared also in a step without transfer records.
    experiment->dataStores[0]->transferredVolume = 2.0;
    TimelineExecutorTimeStepPreReset();
    EXPECT_EQ(experiment->dataStores[0]->transferredVolume, 0.0);
}

TEST_F(TEStateResetsTest, CleanupReleasesEverythingAndRestoresTheLoadState)
{
    // Left before initialisation, so the rate is present during the whole run and the cleanup is
    // what removes it.
    LeavePluginFlowRate();
    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfExperiments, 2);
    ASSERT_EQ(TENrOfPIDs, 1);
    ASSERT_EQ(TENrOfDataBuses, 1);
    FillStepLists();
    // Gives the conflict list a record, as FillStepLists does not touch it; otherwise the null
    // check after the cleanup would prove nothing.
    TEReportConflict("EXP", "TYPE", "text", "GROUP", TE_CONFLICT_INFO, 0);

    TimelineExecutorCleanup();
    ExpectStepChangesEmpty();
    EXPECT_EQ(TEExperiment, nullptr);
    EXPECT_EQ(TENrOfExperiments, 0);
    EXPECT_EQ(TEPID, nullptr);
    EXPECT_EQ(TENrOfPIDs, 0);
    EXPECT_EQ(TEDataBus, nullptr);
    EXPECT_EQ(TENrOfDataBuses, 0);
    EXPECT_EQ(TEConflict, nullptr);
    EXPECT_EQ(TENrOfConflicts, 0);
    EXPECT_EQ(TEDataTransfer, nullptr);
    EXPECT_EQ(TEReportResources.entries, nullptr);
    EXPECT_EQ(TEReportResources.count, 0);
    // The load value is -1 and not 0, since 0 would be a valid index.
    EXPECT_EQ(TELatencyPeriodIndex, -1);
    EXPECT_EQ(TELatencyPeriodTime, nullptr);
    EXPECT_EQ(TEPasses, nullptr);
    EXPECT_EQ(TEPassOngoing, 0);
    EXPECT_EQ(TEErrorFileDefined, 0);
    // The plug-in flow rates that plug-in outputs left in the described mode are released.
    EXPECT_EQ(mode_->pluginFlowRate, nullptr);
    EXPECT_EQ(mode_->nrOfPluginFlowRates, 0);

    // A second run starts from the same state.
    TESetErrorFile(stream_->file());
    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    EXPECT_EQ(TENrOfExperiments, 2);
    EXPECT_EQ(TENrOfPIDs, 1);
}

TEST_F(TEStateResetsTest, ResourceReportEntriesBindTheExperimentsOfTheirDefinitions)
{
    // The labels are neither in the order of the description nor all known. The entry must keep
    // the order of its definition, with a null pointer in the place of UNKNOWN, so that position i
    // still belongs to label i: OTHER gives TEExperiment[1], then null, then EXP gives
    // TEExperiment[0].
    CRLabel_t available[] = {"OTHER", "UNKNOWN", "EXP"};
    CRResourcesReportDef_t availableDef = {0, "AVAILABLE", 3, available, nullptr};
    CRResourcesReportDef_t totalDef = {1, "TOTAL", 0, nullptr, nullptr};
    CRResourcesReportDef_t* definitions[] = {&availableDef, &totalDef};
    CRResourceReportList = definitions;
    CRNrOfResourcesReportDef = 2;

    TimelineExecutorInitialise();
    ASSERT_EQ(TEReportResources.count, 2);
    const TEReportResource_t& first = TEReportResources.entries[0];
    EXPECT_EQ(first.definition, &availableDef);
    EXPECT_EQ(first.compute, TEUpdateRepAlgPowerAvailble);
    EXPECT_EQ(first.value, 0.0);
    ASSERT_EQ(first.nrOfExperiments, 3);
    EXPECT_EQ(first.experiments[0], TEExperiment[1]);
    EXPECT_EQ(first.experiments[1], nullptr);
    EXPECT_EQ(first.experiments[2], TEExperiment[0]);
    const TEReportResource_t& second = TEReportResources.entries[1];
    EXPECT_EQ(second.compute, TEUpdateRepAlgPowerTotal);
    EXPECT_EQ(second.nrOfExperiments, 0);
    // A definition without labels gets no array at all, so the count has to be checked before the
    // pointer is used.
    EXPECT_EQ(second.experiments, nullptr);

    TimelineExecutorCleanup();
    EXPECT_EQ(TEReportResources.count, 0);
    // The list points to local variables of this test, so it is detached before they go out of
    // scope and before the tear-down cleans up the configuration.
    CRResourceReportList = nullptr;
    CRNrOfResourcesReportDef = 0;
}

}  // namespace
