/*
 * Describes small experiments in the description reader's records, runs TimelineExecutorInitialise
 * on them and compares the records the executor builds with what was described. A test adds its
 * records, calls Describe and then initialises; the results are read from globals such as
 * TEExperiment, TEPID and TEExecutionState. A test that initialises more than once first calls
 * TimelineExecutorCleanup, or TearDown and SetUp when it also needs a new description. Faults in
 * the description are checked through the aborted state and the error lines, or through
 * ExpectInternalError with the expected code.
 */
#include <string>
#include <vector>

#include "../CONFIG_READER/CREventTestSupport.h"
#include "QUORMemoryUtils.h"
#include "TEActionHandler.h"
#include "TEActionTestSupport.h"
#include "TETestSupport.h"

namespace {

using Text = std::vector<std::string>;

// The lines of an internal error that aborts the run.
Text InputInternalErrorLines(int code)
{
    // Only the code differs between errors. The tests compare this list with the whole of Lines(),
    // so one extra or missing line of output fails them as well.
    return {"TimelineExecutor: Error: An internal error [code " + std::to_string(code) + "] has occurred",
            "   Info: This is caused by internal data inconsistency",
            "   Info: Please forward this error and all related info",
            "   Info: to the QUOR software maintenance team", "TimelineExecutor: Error: Internal error found"};
}

// Gives the numbers in the order of TEPID, so that one comparison checks the sorting, the count
// and the absence of duplicates.
std::vector<int> PIDNumbers()
{
    std::vector<int> numbers;
    for (int i = 0; i < TENrOfPIDs; i++) {
        numbers.push_back(TEPID[i]->pid);
    }
    return numbers;
}

using TEStateHandlerTest = TEExecutorTest;

// The reader and the executor number the experiments differently: ZETA, described first, is index
// 0 for the executor, while ALPHA is index 0 for the reader. An index of one must not be used in
// the table of the other; TEGetExpTEfromExpDR goes from the reader's record to the executor's.
TEST_F(TEStateHandlerTest, RecordsFollowTheDescriptionOrderNotTheLabelOrder)
{
    DRAddExperiment("ZETA");
    DRAddExperiment("ALPHA");
    Describe();
    // Makes sure the reader really has the other order. Without this the checks below could pass
    // although the executor had simply copied the reader's order.
    ASSERT_STREQ(DRGetExperiment(0)->label, "ALPHA");

    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfExperiments, 2);
    EXPECT_STREQ(TEExperiment[0]->label, "ZETA");
    EXPECT_EQ(TEExperiment[0]->drExperiment, DRGetExperimentL("ZETA"));
    EXPECT_STREQ(TEExperiment[1]->label, "ALPHA");
    // Labels are found whatever their case, the result is the executor's index, and a label that
    // is not described gives -1.
    EXPECT_EQ(TEGetExperimentID("alpha"), 1);
    EXPECT_EQ(TEGetExperimentID("ZETA"), 0);
    EXPECT_EQ(TEGetExperimentID("BETA"), -1);
    EXPECT_EQ(TEGetExpTEfromExpDR(DRGetExperimentL("ALPHA")), TEExperiment[1]);
    EXPECT_EQ(TEGetExpTEfromExpDR(nullptr), nullptr);
}

// The first mode and the first module state described become the initial ones, although their
// labels sort last: ZULU is taken before ALPHA, and Z_ON before A_OFF.
TEST_F(TEStateHandlerTest, InitialModeAndModuleStatesAreThoseOfDescriptionIndexZero)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    DRMode_t* zulu = DRAddMode(described, "ZULU");
    zulu->internalClock = 2;
    DRAddMode(described, "ALPHA");
    DRModule_t* second = DRAddModule(described, "M2");
    DRModuleState_t* on = DRAddModuleState(second, "Z_ON");
    on->pid = 5;
    // This power figure is what the test gives Z_ON to make hasResourceFigures 1 for M2 below; M1,
    // which has no state, reports 0.
    on->power[0] = 3.0;
    DRAddModuleState(second, "A_OFF");
    DRAddModule(described, "M1");
    DRAddExperiment("PLAIN");
    Describe();

    TimelineExecutorInitialise();
    const TEExperiment_t* experiment = TEExperiment[0];
    EXPECT_EQ(experiment->modeUndefined, 0);
    EXPECT_STREQ(experiment->modeLabel, "ZULU");
    EXPECT_EQ(experiment->drMode, zulu);
    EXPECT_EQ(experiment->clockState, 2);
    EXPECT_EQ(experiment->modePowerParamID, -2);

    // Modules in the description reader's order.
    ASSERT_EQ(experiment->nrOfModules, 2);
    // M2 was described first, yet M1 is index 0: modules do not keep the description order as the
    // executor's experiments do.
    EXPECT_STREQ(experiment->modules[0]->label, "M1");
    EXPECT_EQ(experiment->modules[0]->stateUndefined, 1);
    EXPECT_EQ(experiment->modules[0]->hasResourceFigures, 0);
    const TEModule_t* module = experiment->modules[1];
    EXPECT_EQ(module->stateUndefined, 0);
    EXPECT_STREQ(module->stateLabel, "Z_ON");
    EXPECT_EQ(module->drModuleState, on);
    EXPECT_EQ(module->statePID, 5);
    EXPECT_EQ(module->hasResourceFigures, 1);
    EXPECT_EQ(module->stateActionID, -2);
    EXPECT_EQ(module->uploadValue.traceType, TE_TRACE_MODULE_UPLOAD);
    // The value points to an item inside the same module record. A plain copy of the record would
    // therefore still point into the old one.
    EXPECT_EQ(module->uploadValue.item, &module->uploadItem);
    EXPECT_EQ(module->uploadItem.flowType, DR_DATAFLOW_DEFAULT);

    EXPECT_EQ(TEGetModuleID("exp", "m2"), 1);
    EXPECT_EQ(TEGetModuleID("EXP", "M3"), -1);
    EXPECT_EQ(TEGetModuleID("NONE", "M1"), -1);

    // PLAIN has no mode, so the undefined flag is set and the label is empty instead of naming a
    // default mode.
    EXPECT_EQ(TEExperiment[1]->modeUndefined, 1);
    EXPECT_STREQ(TEExperiment[1]->modeLabel, "");
    EXPECT_EQ(TEExperiment[1]->uploadValue.traceType, TE_TRACE_EXPERIMENT_UPLOAD);
    EXPECT_EQ(TEExperiment[1]->downloadValue.traceType, TE_TRACE_EXPERIMENT_DOWNLOAD);
}

// A volume names its store by identifier, and initialisation turns this into an index on each
// side. The volume for 12 comes first and belongs to the second store, so fts[0] links to store 1
// and store 1 links back to volume 0.
TEST_F(TEStateHandlerTest, DataStoresAndFileTransferVolumesAreLinkedBothWays)
{
    DRExperiment_t* described = DRAddExperiment("SSMM");
    DRDataStore_t* first = TEDescribeDataStore(described, "FIRST", 1, 11);
    first->priority = 3;
    first->packetSize = 512.0;
    TEDescribeDataStore(described, "SECOND", 1, 12);
    TEDescribeDataStore(described, "PLAIN");
    // The volumes are added in the opposite order to their stores, so a link that merely took
    // equal positions would give wrong indices below.
    TEDescribeFTS(described, 12, 5.0);
    TEDescribeFTS(described, 11, 2.5, 0);
    Describe();

    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    const TEExperiment_t* experiment = TEExperiment[0];
    ASSERT_EQ(experiment->nrOfDataStores, 3);
    EXPECT_EQ(experiment->dataStores[0]->drDataStore, first);
    EXPECT_EQ(experiment->dataStores[0]->priority, 3);
    EXPECT_EQ(experiment->dataStores[0]->packetSize, 512.0);
    EXPECT_EQ(experiment->dataStores[0]->currentBlock, -1);
    EXPECT_EQ(experiment->dataStores[0]->ftsIndex, 1);
    EXPECT_EQ(experiment->dataStores[1]->ftsIndex, 0);
    // PLAIN has no volume, which is marked by -1, since 0 is a valid volume index.
    EXPECT_EQ(experiment->dataStores[2]->ftsIndex, -1);
    ASSERT_EQ(experiment->nrOfFTS, 2);
    EXPECT_EQ(experiment->fts[0]->dataStoreIndex, 1);
    EXPECT_EQ(experiment->fts[0]->enabled, 1);
    EXPECT_EQ(experiment->fts[0]->volume, 5.0);
    // The requested volume begins equal to the described one.
    EXPECT_EQ(experiment->fts[0]->requestVolume, 5.0);
    EXPECT_EQ(experiment->fts[1]->dataStoreIndex, 0);
    EXPECT_EQ(experiment->fts[1]->enabled, 0);
    // The second volume is disabled on its own; the experiment's flag is separate and stays 1.
    EXPECT_EQ(experiment->ftsEnabled, 1);

    EXPECT_EQ(TEGetDataStoreByName(0, "second"), 1);
    EXPECT_EQ(TEGetDataStoreByName(0, "NONE"), -1);
    EXPECT_EQ(TEGetDataStoreByID(0, 11), 0);
    EXPECT_EQ(TEGetDataStoreByID(0, 13), -1);
    // Only experiment 0 exists, so the indices 1 here and -1 in the next check are out of range.
    // The lookups answer -1 for them, as they do for an unknown store.
    EXPECT_EQ(TEGetDataStoreByID(1, 11), -1);
    EXPECT_EQ(TEGetDataStoreByName(-1, "FIRST"), -1);
}

TEST_F(TEStateHandlerTest, SingleShotTransfersStartDisabled)
{
    DRAddExperiment("SSMM");
    Describe();
    // The setting has to be in place before the initialisation, which derives ftsEnabled from it.
    // The value is 0 here, while the test above finds 1.
    CRSetting[SINGLE_SHOT_FTS].value.boolValue = 1;
    TimelineExecutorInitialise();
    EXPECT_EQ(TEExperiment[0]->ftsEnabled, 0);
}

// Two faults are told apart by code: 2047 for a volume whose store 21 is not described, and 2046
// for a second volume on store 11, which already has one. The refused volume keeps its record,
// with -1 as its store index.
TEST_F(TEStateHandlerTest, AFileTransferVolumeWithoutItsOwnStoreAbortsTheRun)
{
    struct Case {
        std::vector<int> volumeStores;
        int code;
        std::vector<int> links;  // dataStoreIndex of each volume
    };
    const std::vector<Case> cases = {
        {{21}, 2047, {-1}},
        {{11, 11}, 2046, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The framework sets the fixture up once for the whole test, so each case renews it by
        // hand. Otherwise the experiment, the error lines and the aborted state of the case before
        // would still be there.
        TearDown();
        SetUp();
        DRExperiment_t* described = DRAddExperiment("SSMM");
        TEDescribeDataStore(described, "STORE", 1, 11);
        for (int store : c.volumeStores) {
            TEDescribeFTS(described, store, 1.0);
        }
        Describe();

        TimelineExecutorInitialise();
        EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
        EXPECT_EQ(Lines(), InputInternalErrorLines(c.code));
        std::vector<int> links;
        for (int i = 0; i < TEExperiment[0]->nrOfFTS; i++) {
            links.push_back(TEExperiment[0]->fts[i]->dataStoreIndex);
        }
        EXPECT_EQ(links, c.links);
        // In the second case the store keeps its link to the first volume, index 0; the refused
        // second volume does not replace it. In the first case no volume reaches the store, which
        // stays at -1.
        EXPECT_EQ(TEExperiment[0]->dataStores[0]->ftsIndex, c.links[0] == 0 ? 0 : -1);
    }
}

// An internal error met while an experiment is being made (here by its modules, after its data
// stores and flows) frees what was made of it: nothing of the executor stays allocated once the
// aborted initialisation is cleaned up. The allocator's debug mode counts the executor's blocks.
TEST_F(TEStateHandlerTest, AnExperimentWhoseMakingIsAbortedLeavesNothingAllocated)
{
    DRExperiment_t* described = DRAddExperiment("CAM");
    TEDescribeDataStore(described, "STORE");
    DRAddModule(described, "DETECTOR");
    Describe();
    DRModule_t* module = described->module[0];
    // The slot is emptied while the number of modules stays 1, so initialisation meets a null
    // module after it has made the data store. The pointer is kept so that the description can be
    // made whole again below.
    described->module[0] = nullptr;
    // Counting is switched on only after the description has been made, so that its records cannot
    // enter the count.
    QUORMemoryUtilsInitialise(1, 0, 0);
    ExpectInternalError(2003, [] { TimelineExecutorInitialise(); });
    TimelineExecutorCleanup();
    // The count is taken before the debug mode is switched off. The expectation comes last, when
    // the allocator and the description are back as they were.
    const int32_t leftBlocks = QUORNrOfMemoryBlocks;
    QUORMemoryUtilsInitialise(0, 0, 0);
    described->module[0] = module;
    EXPECT_EQ(leftBlocks, 0);
}

// HK_START and HK_END are two states of the one event HK_PASS. Both pointers are therefore equal
// and only the state numbers tell start from end: 1 for the start, 0 for the end.
TEST_F(TEStateHandlerTest, HousekeepingVolumesAreBoundToTheirEventStates)
{
    crtest::EventList events;
    events.AddEvent("HK_PASS", "HK_START", "HK_END");
    DRExperiment_t* described = DRAddExperiment("EXP");
    described->hkDataVolume = 2.0;
    QUORStringCopy(described->hkDataVolumeId, sizeof(described->hkDataVolumeId), "HK_START");
    QUORStringCopy(described->hkDataVolumeId2, sizeof(described->hkDataVolumeId2), "HK_END");
    Describe();
    // Marks the events as loaded. It has to come before initialisation, which treats a missing
    // event differently in this state, as the next test shows.
    EHExecutionState = EH_STATE_INITIALISED;

    TimelineExecutorInitialise();
    const TEExperiment_t* experiment = TEExperiment[0];
    EXPECT_EQ(experiment->hasHKEvents, 1);
    EXPECT_EQ(experiment->hkStartEvent, events.State("HK_PASS"));
    EXPECT_EQ(experiment->hkStartState, 1);
    EXPECT_EQ(experiment->hkEndEvent, events.State("HK_PASS"));
    EXPECT_EQ(experiment->hkEndState, 0);
    EXPECT_EQ(experiment->latencyComputed, 1);
}

// The same description is initialised twice, without and with loaded events. Only the second run
// treats the unknown label NO_START as an inconsistency, with code 2081.
TEST_F(TEStateHandlerTest, AMissingHousekeepingEventIsAnInternalErrorOnlyWhileEventsAreLoaded)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    described->hkDataVolume = 2.0;
    QUORStringCopy(described->hkDataVolumeId, sizeof(described->hkDataVolumeId), "NO_START");
    Describe();

    TimelineExecutorInitialise();
    // The flag follows the description and not the result of the search: it is 1 although the
    // event pointer is null. Code that follows the pointer cannot rely on the flag alone.
    EXPECT_EQ(TEExperiment[0]->hasHKEvents, 1);
    EXPECT_EQ(TEExperiment[0]->hkStartEvent, nullptr);
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    // Undoes the first initialisation, so that the second one starts afresh from the unchanged
    // description.
    TimelineExecutorCleanup();

    EHExecutionState = EH_STATE_INITIALISED;
    ExpectInternalError(2081, TimelineExecutorInitialise);
}

// Each case adds a single reason for computing the latency to an otherwise bare experiment, and
// kNone adds nothing. A reason that stopped working therefore fails its own case and is not hidden
// by another.
TEST_F(TEStateHandlerTest, LatencyIsComputedForHousekeepingFrameOverheadOrVirtualChannels)
{
    enum Kind { kNone, kHousekeeping, kFrameOverhead, kVirtualChannel, kOtherHKStore };
    struct Case {
        Kind kind;
        int latencyComputed;
        int hasVirtualChannels;
    };
    const std::vector<Case> cases = {
        {kNone, 0, 0}, {kHousekeeping, 1, 0}, {kFrameOverhead, 1, 0}, {kVirtualChannel, 1, 1}, {kOtherHKStore, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        DRExperiment_t* described = DRAddExperiment("EXP");
        // Added after EXP, so that EXP remains the executor's index 0, which is the record checked
        // below.
        DRExperiment_t* other = DRAddExperiment("OTHER");
        switch (c.kind) {
        case kHousekeeping:
            described->hkDataVolume = 1.0;
            break;
        case kFrameOverhead:
            described->tmFrameOverhead = 100.0;
            break;
        case kVirtualChannel:
            DRAppendToList(&described->virtualChannel, &described->nrOfVirtualChannels,
                           DRNewRecord<DRVirtualChannel_t>());
            break;
        case kOtherHKStore:
            // The housekeeping store belongs to OTHER, yet the check is made on EXP: such a store
            // in one experiment makes the latency computed for another as well.
            TEDescribeDataStore(other, "HK")->owner = DR_OWNER_HK;
            break;
        case kNone:
            break;
        }
        Describe();
        TimelineExecutorInitialise();
        const TEExperiment_t* experiment = TEExperiment[0];
        EXPECT_EQ(experiment->latencyComputed, c.latencyComputed);
        EXPECT_EQ(experiment->hasVirtualChannels, c.hasVirtualChannels);
        EXPECT_EQ(experiment->latencyVolume, 0.0);
        // The array exists in every case, even for kNone where no latency is computed. The
        // assertion stops the test before the loop would read through a null pointer.
        ASSERT_NE(experiment->lastServed, nullptr);
        for (int i = 0; i < TE_NR_OF_DOWNLINK_PRIORITIES; i++) {
            EXPECT_EQ(experiment->lastServed[i], -1) << i;
        }
    }
}

// The packet identifiers of all experiments share one table sorted by number. FIRST describes 30
// and 10 and SECOND describes 20, which gives 10, 20, 30.
TEST_F(TEStateHandlerTest, PacketIdentifiersAreSortedByNumberAndTakeTheModeFlags)
{
    DRExperiment_t* first = DRAddExperiment("FIRST");
    TEDescribePID(first, 30, 1, 4);
    TEDescribePID(first, 10);
    DRMode_t* mode = DRAddMode(first, "MODE");
    DRPIDFlag_t* flag = DRNewRecord<DRPIDFlag_t>();
    flag->pid = 30;
    flag->state = 0;
    DRAppendToList(&mode->pidFlag, &mode->nrOfPIDFlags, flag);
    TEDescribePID(DRAddExperiment("SECOND"), 20, 0);
    Describe();
    // Before initialisation the table has no entry, and the lookups answer with null and -1.
    EXPECT_EQ(TEGetPID(10), nullptr);
    EXPECT_EQ(TEGetPIDIndex(10), -1);

    TimelineExecutorInitialise();
    EXPECT_EQ(PIDNumbers(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(TEGetPIDIndex(20), 1);
    // The number 25 lies between two entries, so the search must report a miss and not the
    // position of a neighbour.
    EXPECT_EQ(TEGetPIDIndex(25), -1);
    ASSERT_NE(TEGetPID(20), nullptr);
    // The experiment index goes along with its identifier when the table is sorted: 20 is at
    // position 1 and belongs to SECOND, index 1.
    EXPECT_EQ(TEGetPID(20)->experimentIndex, 1);
    EXPECT_EQ(TEGetPID(20)->state, 0);
    EXPECT_EQ(TEGetPID(10)->state, 1);
    // The mode's flag overrides the description's enable flag.
    EXPECT_EQ(TEGetPID(30)->state, 0);
    EXPECT_EQ(TEGetPID(30)->dataStoreID, 4);
    // FIRST names no target experiment: its PIDs lead nowhere.
    EXPECT_EQ(TEGetPID(30)->flowData.pidNumber, 30);
    EXPECT_EQ(TEGetPID(30)->flowData.kind, TE_FLOW_UNMAPPED);
    // Each PID's route names the PID itself, described in whatever order.
    for (int number : {10, 20, 30}) {
        // The route stores a table index, which is right only if it fits the sorted order.
        // Identifier 30 is described first but ends at index 2, so an index taken before sorting
        // would name another identifier.
        const int32_t index = TEGetPID(number)->flowData.pidIndex;
        ASSERT_TRUE(index >= 0 && index < TENrOfPIDs) << number;
        EXPECT_EQ(TEPID[index], TEGetPID(number)) << number;
    }
}

// Code 2069 stands for a number repeated within one experiment and 2068 for one repeated in
// another. In both cases the first description stays and the run is aborted.
TEST_F(TEStateHandlerTest, ADuplicatePacketIdentifierAbortsTheRunWithoutASecondRecord)
{
    struct Case {
        bool sameExperiment;
        int code;
    };
    for (const Case& c : {Case{true, 2069}, Case{false, 2068}}) {
        SCOPED_TRACE(c.code);
        TearDown();
        SetUp();
        DRExperiment_t* first = DRAddExperiment("FIRST");
        DRExperiment_t* second = DRAddExperiment("SECOND");
        TEDescribePID(first, 7);
        TEDescribePID(c.sameExperiment ? first : second, 7);
        // Described after the duplicate, and still expected in the table: the fault does not end
        // the collection of identifiers.
        TEDescribePID(second, 8);
        Describe();

        TimelineExecutorInitialise();
        EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
        EXPECT_EQ(Lines(), InputInternalErrorLines(c.code));
        EXPECT_EQ(PIDNumbers(), (std::vector<int>{7, 8}));
        EXPECT_EQ(TEGetPID(7)->experimentIndex, 0);
    }
}

// The heater of EXP starts in HEAT, whose repeat action WARM_UP disables the PID, sets the mode
// and lights the lamp at its start. It starts while the run is set up, on the PID record and on
// action records whose routes the mode and module-state changes rebuild.
TEST_F(TEStateHandlerTest, TheRepeatActionOfAnInitialStateUpdatesTheStatesTheRunBeginsWith)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    TEDescribePID(described, 7);
    // OFF is described first and would be the initial mode, just as DARK would be the lamp's
    // initial state. Finding ON and LIT afterwards shows that the updates of WARM_UP took effect.
    DRAddMode(described, "OFF");
    DRAddMode(described, "ON");
    DRModuleState_t* heat = DRAddModuleState(DRAddModule(described, "HEATER"), "HEAT");
    heat->hasRepeatAction = 1;
    heat->repeatAction = TENewActionCall("WARM_UP");
    DRModule_t* lamp = DRAddModule(described, "LAMP");
    DRAddModuleState(lamp, "DARK");
    DRAddModuleState(lamp, "LIT");
    DRAction_t* warmUp = DRAddAction(described, "WARM_UP");
    warmUp->duration = 600.0;
    DRUpdate_t* disable = TENewUpdate(DR_UPDATE_PID);
    disable->pid = 7;
    disable->pidState = 0;
    DRUpdate_t* mode = TENewUpdate(DR_UPDATE_MODE);
    QUORStringCopy(mode->mode, sizeof(mode->mode), "ON");
    DRUpdate_t* light = TENewUpdate(DR_UPDATE_MS);
    QUORStringCopy(light->module, sizeof(light->module), "LAMP");
    QUORStringCopy(light->moduleState, sizeof(light->moduleState), "LIT");
    // The list keeps this order, so the identifier is switched off before the mode and the lamp
    // change. The later changes rebuild routes and must leave its state at 0.
    for (DRUpdate_t* update : {disable, mode, light}) {
        DRAppendToList(&warmUp->updateAtStart, &warmUp->nrOfUpdatesAtStart, update);
    }
    Describe();

    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    EXPECT_EQ(Lines(), Text{});
    const int32_t actionIndex = TEGetActionID("EXP", "WARM_UP");
    EXPECT_EQ(TEAction[actionIndex]->state, TE_ACTION_RUNNING);
    const TEExperiment_t* experiment = TEExperiment[0];
    // The module remembers which action its state started, by the index in TEAction. A state
    // without a repeat action has -2 here, as an earlier test shows.
    EXPECT_EQ(experiment->modules[TEGetModuleID("EXP", "HEATER")]->stateActionID, actionIndex);
    ASSERT_NE(TEGetPID(7), nullptr);
    EXPECT_EQ(TEGetPID(7)->state, 0);
    EXPECT_STREQ(experiment->modeLabel, "ON");
    EXPECT_STREQ(experiment->modules[TEGetModuleID("EXP", "LAMP")]->stateLabel, "LIT");
}

// ZBUS is described first and stays index 0, so the buses are not sorted by label. The lookup
// ignores case and gives -1 for an unknown bus.
TEST_F(TEStateHandlerTest, DataBusesFollowTheDescriptionOrder)
{
    for (const char* label : {"ZBUS", "ABUS"}) {
        DRDataBus_t* bus = DRNewRecord<DRDataBus_t>();
        QUORStringCopy(bus->label, sizeof(bus->label), label);
        DRAppendToList(&DRDataBus, &DRNrOfDataBuses, bus);
    }
    Describe();
    TimelineExecutorInitialise();
    ASSERT_EQ(TENrOfDataBuses, 2);
    EXPECT_STREQ(TEDataBus[0]->label, "ZBUS");
    EXPECT_EQ(TEDataBus[0]->drDataBus, DRGetDataBusL("ZBUS"));
    EXPECT_EQ(TEGetDataBusID("abus"), 1);
    EXPECT_EQ(TEGetDataBusID("NONE"), -1);
}

TEST_F(TEStateHandlerTest, MegabyteSizesComeFromTheUnitsTable)
{
    // Without the units table the binary sizes hold: 1024 x 1024 = 1048576 bytes, times 8 =
    // 8388608 bits.
    TESetMegaByteSizes();
    EXPECT_EQ(TEBitsPerMegaByte, 8388608.0);
    EXPECT_EQ(TEBytesPerMegaByte, 1048576.0);

    // The directory must be set before the units are read from it. The table there makes a
    // megabyte 1000000 bytes, so 8000000 bits, and initialisation takes these sizes over.
    QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/TIMELINE_EXECUTOR/data");
    ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    TimelineExecutorInitialise();
    EXPECT_EQ(TEBitsPerMegaByte, 8000000.0);
    EXPECT_EQ(TEBytesPerMegaByte, 1000000.0);
    // The cleanup gives back the sizes of the load state.
    TimelineExecutorCleanup();
    EXPECT_EQ(TEBitsPerMegaByte, 8388608.0);
    EXPECT_EQ(TEBytesPerMegaByte, 1048576.0);
}

TEST_F(TEStateHandlerTest, SourceOrdersAndLimitSourcesFollowTheConfiguration)
{
    DRExperiment_t* described = DRAddExperiment("EXP");
    DRFlowDefinition_t* flow = DRNewRecord<DRFlowDefinition_t>();
    DRAppendToList(&described->flowDefinition, &described->nrOfFlowDefinitions, flow);
    TEDescribePID(described, 3);
    Describe();
    CRGenerateProfileDef_t correct = {3, 0, "EXP", 6};  // EXEC, POWER, CORRECT
    CRGenerateProfileDef_t* generate[] = {&correct};
    // The global points to an array on this test's stack, so it is valid only until the test
    // returns and is cleared at the end.
    CRGenerateProfile = generate;
    CRNrOfGenerateProfiles = 1;

    const std::vector<int> withoutBaselines = {TE_SOURCE_PROFILE, TE_SOURCE_MODELLING, TE_SOURCE_NONE, TE_SOURCE_NONE};
    const std::vector<int> withBaselines = {TE_SOURCE_ENVELOPE, TE_SOURCE_BASELINE, TE_SOURCE_PROFILE,
                                            TE_SOURCE_MODELLING};
    // The sources are tried with the observation profiles off and on. Off leaves two sources and
    // fills the other places with TE_SOURCE_NONE; on puts envelope and baseline in front of the
    // same two.
    for (int use : {0, 1}) {
        SCOPED_TRACE(use);
        TESetUseObservationProfiles(use);
        TimelineExecutorInitialise();
        const TEExperiment_t* experiment = TEExperiment[0];
        const std::vector<int>& expected = use ? withBaselines : withoutBaselines;
        EXPECT_EQ(std::vector<int>(experiment->powerSources, experiment->powerSources + 4), expected);
        EXPECT_EQ(std::vector<int>(experiment->dataRateSources, experiment->dataRateSources + 4), expected);
        EXPECT_EQ(std::vector<int>(experiment->dataFlows[0]->sources, experiment->dataFlows[0]->sources + 4), expected);
        EXPECT_EQ(std::vector<int>(TEPID[0]->sources, TEPID[0]->sources + 4), expected);
        EXPECT_EQ(experiment->powerProfileGen, TE_GEN_CORRECT);
        EXPECT_EQ(experiment->powerLimitSource, TE_SOURCE_MODELLING);
        // The one configured entry concerns power, so the data rate and the data flow keep no
        // generation and no limit source.
        EXPECT_EQ(experiment->dataRateProfileGen, TE_GEN_NONE);
        EXPECT_EQ(experiment->dataRateLimitSource, TE_SOURCE_NONE);
        EXPECT_EQ(experiment->dataFlows[0]->limitSource, TE_SOURCE_NONE);
        EXPECT_EQ(experiment->dataFlows[0]->drFlow, flow);
        TimelineExecutorCleanup();
    }
    // Takes away the pointer to the local array before that array goes out of scope.
    CRGenerateProfile = nullptr;
    CRNrOfGenerateProfiles = 0;
}

TEST_F(TEStateHandlerTest, TheBatteryOverdrawSeverityComesFromThePowerModelParameter)
{
    DRAddExperiment("EXP");
    Describe();
    // A negative level gives the severity 3. Otherwise the fraction is dropped: 2.7 becomes 2,
    // where rounding would give 3, and 0.0 stays 0.
    const std::vector<std::pair<double, int>> cases = {{-1.0, 3}, {2.7, 2}, {0.0, 0}};
    for (const auto& [level, severity] : cases) {
        SCOPED_TRACE(level);
        CRPowerModelParamerList[9] = level;
        // Set to 1 beforehand so that the check for 0 proves initialisation resets it.
        TEPreviousBattDodSoftLimit = 1;
        TimelineExecutorInitialise();
        EXPECT_EQ(TEPPowerFromBattOverdrawConflictSeverity, severity);
        EXPECT_EQ(TEPreviousBattDodSoftLimit, 0);
        TimelineExecutorCleanup();
    }
}

}  // namespace
