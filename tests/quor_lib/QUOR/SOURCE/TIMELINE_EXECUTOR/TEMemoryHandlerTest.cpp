/*
 * Checks how data volumes move between local memory, mass memory stores and the downlink. A step
 * works in three passes: 0 fills or compresses local memory, 1 sends to the stores and 2 takes
 * data from them for the downlink, and a route acts only in its own pass. Most tests hand a volume
 * and its rate straight to TEUpdateMemoryResources; others queue a volume or attach a flow map and
 * run TEComputeMemoryPass for all passes. Further tests cover the change records, initial values
 * and fill snapshots that accompany a step. Volumes are in MB and rates in bits/s, with 8 bits to
 * a MB in these fixtures.
 */
#include <gtest/gtest.h>

#include "ConfigReader.h"
#include "QUORAbortedCall.h"
#include "QUORMemoryUtils.h"
#include "TEMemoryTestSupport.h"

namespace {

// An instrument A (local memory) sending to a mass memory M.
class TEMemoryMoveTest : public TEMemoryTest {
protected:
    // The order fixes the indexes the routes use: A is experiment 0, M is experiment 1, and the
    // store labelled A is store 0 of M.
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        instrument_ = AddExperiment("A", 50.0);
        massMemory_ = AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
        store_ = AddStore(1, "A");
    }

    TEExperiment_t* instrument_ = nullptr;
    TEExperiment_t* massMemory_ = nullptr;
    TEDataStore_t* store_ = nullptr;
};

// Of the 5 MB asked for only the 3 in memory move, and the store, the sent total and both volume
// counters all take the 3. The input rate is cut in the same proportion: 40 x 3 / 5 = 24.
TEST_F(TEMemoryMoveTest, ARouteOutOfLocalMemoryMovesAtMostTheMemory)
{
    TEFlowData route = Route(TE_FLOW_OUT_OF_LOCAL, DR_FLOW_TO_DS, 1, 0);
    double pidVolume = 0.0;
    double flowVolume = 0.0;
    instrument_->memory = 3.0;
    TEUpdateMemoryResources(instrument_, &route, 1, &pidVolume, &flowVolume, 5.0, 40.0);
    EXPECT_DOUBLE_EQ(instrument_->memory, 0.0);
    EXPECT_DOUBLE_EQ(store_->fill, 3.0);
    EXPECT_DOUBLE_EQ(instrument_->accumulatedMemory, 3.0);
    EXPECT_DOUBLE_EQ(pidVolume, 3.0);
    EXPECT_DOUBLE_EQ(flowVolume, 3.0);
    EXPECT_DOUBLE_EQ(store_->inputRate, 24.0);  // 3 of 5 MB at 40 bits/s

    // The memory is now empty, so nothing moves and the input rate stays. The volume counters are
    // optional and may be null.
    TEUpdateMemoryResources(instrument_, &route, 1, nullptr, nullptr, 5.0, 40.0);
    EXPECT_DOUBLE_EQ(store_->fill, 3.0);
    EXPECT_DOUBLE_EQ(store_->inputRate, 24.0);
}

TEST_F(TEMemoryMoveTest, CompressionShrinksTheMemoryAndDeliversAFraction)
{
    TEFlowData compress = Route(TE_FLOW_COMPRESS, DR_FLOW_COMPRESS, 0, -1, 4.0);
    instrument_->memory = 10.0;
    TEUpdateMemoryResources(instrument_, &compress, 0, nullptr, nullptr, 8.0, 64.0);
    EXPECT_DOUBLE_EQ(instrument_->memory, 4.0);  // (1 - 1/4) x 8 = 6

    // Compression divides what arrives: 8 MB at a factor of 2 put 4 MB in the store, and the rate
    // drops from 64 to 32.
    TEFlowData direct = Route(TE_FLOW_DIRECT, DR_FLOW_TO_DS, 1, 0, 2.0);
    TEUpdateMemoryResources(instrument_, &direct, 1, nullptr, nullptr, 8.0, 64.0);
    EXPECT_DOUBLE_EQ(store_->fill, 4.0);
    EXPECT_DOUBLE_EQ(store_->inputRate, 32.0);

    // A direct route without a target store has nothing to fill but still counts as sent, in pass
    // 0: 4 MB here on top of the 4 from the route before. The compression step added nothing to
    // that total.
    TEFlowData own = Route(TE_FLOW_DIRECT, DR_FLOW_NONE, -1, -1, 2.0);
    TEUpdateMemoryResources(instrument_, &own, 0, nullptr, nullptr, 8.0, 64.0);
    EXPECT_DOUBLE_EQ(instrument_->accumulatedMemory, 4.0 + 4.0);
}

TEST_F(TEMemoryMoveTest, LocalMemoryGrowsInTheFirstPassOnlyAndARouteToAnHKStoreIsNotCountedAsSent)
{
    TEFlowData into = Route(TE_FLOW_INTO_LOCAL, DR_FLOW_NONE);
    double flowVolume = 0.0;
    // All three passes are run with the same route, but memory and flow volume grow by 2 just
    // once; counted in each pass they would reach 6.
    for (int32_t pass = 0; pass < 3; pass++) {
        TEUpdateMemoryResources(instrument_, &into, pass, nullptr, &flowVolume, 2.0, 16.0);
    }
    EXPECT_DOUBLE_EQ(instrument_->memory, 2.0);
    EXPECT_DOUBLE_EQ(flowVolume, 2.0);

    TEFlowData hk = Route(TE_FLOW_DIRECT, DR_FLOW_TO_DS, 1, 0);
    // The store is filled as usual, but the HK mark keeps the volume out of the experiment's sent
    // total.
    hk.toHKStore = 1;
    TEUpdateMemoryResources(instrument_, &hk, 1, nullptr, nullptr, 1.0, 8.0);
    EXPECT_DOUBLE_EQ(store_->fill, 1.0);
    EXPECT_DOUBLE_EQ(instrument_->accumulatedMemory, 0.0);
}

// A downlink experiment D on a mass memory M.
class TEDownlinkTest : public TEMemoryTest {
protected:
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        downlink_ = AddExperiment("D", 0.0, DR_FLOW_FROM);
        massMemory_ = AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
    }

    // One step of the downlink route at the rate (bits/s; 8 bits a MB).
    void Downlink(double rate, int32_t flowType = DR_FLOW_FROM, int32_t store = -1)
    {
        TEFlowData route = Route(TE_FLOW_FROM_EXPERIMENT, flowType, 1, store);
        TEUpdateMemoryResources(downlink_, &route, 2, nullptr, nullptr, rate / 8.0, rate);
    }

    TEExperiment_t* downlink_ = nullptr;
    TEExperiment_t* massMemory_ = nullptr;
};

// The frame overhead is taken off the volume before anything else. A step below it sends nothing,
// though the available downlink still shows the full 8 bits/s. Neither overhead nor housekeeping
// counts in the accumulated volume, which ends at the 2 MB of data.
TEST_F(TEDownlinkTest, FrameOverheadComesFirstThenHousekeeping)
{
    TEDataStore_t* store = AddStore(1, "S");
    store->fill = 10.0;
    downlink_->hkDownlinkVolume = 1.0;
    experiments_[0].described.tmFrameOverhead = 16.0;  // 2 MB a step
    Downlink(8.0);                                      // 1 MB: below the overhead
    EXPECT_DOUBLE_EQ(store->fill, 10.0);
    EXPECT_DOUBLE_EQ(downlink_->hkDownlinkVolume, 1.0);
    EXPECT_DOUBLE_EQ(TEAvailableDownlink, 8.0);

    Downlink(40.0);  // 5 MB: 2 overhead, 1 housekeeping, 2 data
    EXPECT_DOUBLE_EQ(downlink_->hkDownlinkVolume, 0.0);
    EXPECT_DOUBLE_EQ(store->fill, 8.0);
    EXPECT_DOUBLE_EQ(store->accumulated, 2.0);
    EXPECT_DOUBLE_EQ(downlink_->accumulatedMemory, 2.0);
}

TEST_F(TEDownlinkTest, TheLowestPrioritySharesEquallyAndOthersWait)
{
    TEDataStore_t* first = AddStore(1, "S1", 100.0, 1);
    TEDataStore_t* second = AddStore(1, "S2", 100.0, 1);
    TEDataStore_t* later = AddStore(1, "S3", 100.0, 2);
    TEDataStore_t* never = AddStore(1, "S4", 100.0, 99);
    // Its priority of 0 would put S5 ahead of the others; it stays untouched because it is
    // selective and this downlink names no store.
    TEDataStore_t* selective = AddStore(1, "S5", 100.0, 0);
    stores_[4].described.selective = 1;
    first->fill = 1.0;
    second->fill = 10.0;
    later->fill = 10.0;
    never->fill = 10.0;
    selective->fill = 10.0;

    // Equal shares would be 4 MB each. S1 holds only 1, so the 3 it cannot use pass to S2, which
    // sends 7 and keeps 3. S3 waits because S2 is not yet empty.
    Downlink(64.0);  // 8 MB: 1 and 7 from the first priority
    EXPECT_DOUBLE_EQ(first->fill, 0.0);
    EXPECT_DOUBLE_EQ(second->fill, 3.0);
    EXPECT_DOUBLE_EQ(later->fill, 10.0);

    // Once the stores of the first priority run empty, the rest of the step goes on to the next: 8
    // - 3 = 5 MB from S3.
    Downlink(64.0);  // 3 from S2, then 5 from S3
    EXPECT_DOUBLE_EQ(second->fill, 0.0);
    EXPECT_DOUBLE_EQ(later->fill, 5.0);
    EXPECT_DOUBLE_EQ(never->fill, 10.0);
    EXPECT_DOUBLE_EQ(selective->fill, 10.0);
    EXPECT_DOUBLE_EQ(downlink_->accumulatedMemory, 16.0);
}

// The whole packet of 4 leaves the store when it starts, while the downlink pays for it over as
// many steps as it takes. The mass memory keeps the open packet and its remainder between steps.
TEST_F(TEDownlinkTest, PacketsSpanStepsAndAlternateBetweenStoresOfOnePriority)
{
    TEDataStore_t* first = AddStore(1, "S1", 100.0, 0, 4.0);
    TEDataStore_t* second = AddStore(1, "S2", 100.0, 0, 4.0);
    first->fill = 8.0;
    second->fill = 8.0;
    Downlink(24.0);  // 3 bytes: a packet of S1 starts and leaves the store at once
    EXPECT_DOUBLE_EQ(first->fill, 4.0);
    EXPECT_EQ(massMemory_->packetInProgress, 1);
    EXPECT_DOUBLE_EQ(massMemory_->packetRemaining, 1.0);

    Downlink(24.0);  // 1 byte ends it, 2 bytes go into a packet of S2
    // The entry for priority 0 holds store 0, whose packet has just ended; the turn therefore
    // passes to S2.
    EXPECT_EQ(massMemory_->lastServed[0], 0);
    EXPECT_DOUBLE_EQ(second->fill, 4.0);
    EXPECT_DOUBLE_EQ(massMemory_->packetRemaining, 2.0);

    // Of 6 bytes 2 end the packet of S2 and 4 carry a full packet of S1, which empties that store.
    Downlink(48.0);  // S2's packet ends; the next wraps to S1
    EXPECT_DOUBLE_EQ(first->fill, 0.0);
    EXPECT_EQ(massMemory_->packetStore, 0);
}

// One setting of DUMP_ENTIRE_PACKETS with the fill and the emptied flag expected after the
// downlink.
struct PartialPacketCase {
    int32_t dumpEntirePackets;
    double fillLeft;
    int32_t emptied;
};

class TEPartialPacketTest : public TEDownlinkTest, public ::testing::WithParamInterface<PartialPacketCase> {};

// The store holds 3 with packets of 4. Dumped whole, no packet can be formed and the 3 stay;
// otherwise they are sent. The store counts as emptied in both cases, so a remainder below one
// packet does not hold the flag back.
TEST_P(TEPartialPacketTest, ALessThanPacketFillIsSentOnlyWhenPacketsAreNotDumpedWhole)
{
    CRSetting[DUMP_ENTIRE_PACKETS].value.boolValue = GetParam().dumpEntirePackets;
    TEDataStore_t* store = AddStore(1, "S", 100.0, 0, 4.0);
    store->fill = 3.0;
    store->hasNewData = 1;
    Downlink(80.0);
    EXPECT_DOUBLE_EQ(store->fill, GetParam().fillLeft);
    EXPECT_EQ(store->emptied, GetParam().emptied);
}

INSTANTIATE_TEST_SUITE_P(Packets, TEPartialPacketTest,
                         ::testing::Values(PartialPacketCase{1, 3.0, 1}, PartialPacketCase{0, 0.0, 1}));

// The requests are served in table order, 2 from S1 and 3 from S2, and the other 5 MB of the step
// stay unused. The transfers are then disabled on the mass memory, so the next downlink finds
// nothing to do.
TEST_F(TEDownlinkTest, SingleShotFileTransfersStopAfterTheLastEntry)
{
    CRSetting[SINGLE_SHOT_FTS].value.boolValue = 1;
    TEDataStore_t* first = AddStore(1, "S1");
    TEDataStore_t* second = AddStore(1, "S2");
    first->fill = 10.0;
    second->fill = 10.0;
    AddFTS(1, 0, 2.0);
    AddFTS(1, 1, 3.0);
    Downlink(80.0, DR_FLOW_FROM_FTS);  // 10 MB for requests of 2 and 3
    EXPECT_DOUBLE_EQ(first->fill, 8.0);
    EXPECT_DOUBLE_EQ(second->fill, 7.0);
    EXPECT_EQ(massMemory_->ftsEnabled, 0);

    Downlink(80.0, DR_FLOW_FROM_FTS);
    EXPECT_DOUBLE_EQ(first->fill, 8.0);
}

// After the last entry the table starts again within the same step: five rounds of 2 MB use up the
// 10 MB and empty the store. The transfers stay enabled.
TEST_F(TEDownlinkTest, FileTransfersWrapWithoutSingleShot)
{
    TEDataStore_t* store = AddStore(1, "S1");
    store->fill = 10.0;
    AddFTS(1, 0, 2.0);
    Downlink(80.0, DR_FLOW_FROM_FTS);
    EXPECT_DOUBLE_EQ(store->fill, 0.0);  // the entry is served again and again
    EXPECT_EQ(massMemory_->ftsEnabled, 1);
}

TEST_F(TEDownlinkTest, ASingleShotRequestAboveTheFillIsAnUnderflowCutToTheFill)
{
    CRSetting[SINGLE_SHOT_FTS].value.boolValue = 1;
    TEDataStore_t* store = AddStore(1, "S1");
    store->fill = 1.5;
    TEFTS_t* entry = AddFTS(1, 0, 4.0);
    TECheckFTSDataVolumes(massMemory_);
    // The entry itself is changed, from 4 to the 1.5 in the store, so later use of the table sees
    // the smaller request.
    EXPECT_DOUBLE_EQ(entry->requestVolume, 1.5);
    ASSERT_EQ(TENrOfConflicts, 1);
    EXPECT_STREQ(TEConflict[0].type, "FTS UNDERFLOW");
    EXPECT_STREQ(TEConflict[0].group, "FTS");
    EXPECT_EQ(TEConflict[0].severity, 3);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the text and leaves the rest open.
    EXPECT_EQ(std::string(TEConflict[0].text).rfind("Data store S1: not enough data to fulfill FTS request: ", 0), 0U);
}

// The rate would allow 5 MB but S1 holds 2; what counts as downlinked is the 2 that left, and the
// store is marked as emptied.
TEST_F(TEDownlinkTest, DownlinkFromANamedStoreTakesAtMostItsFill)
{
    TEDataStore_t* store = AddStore(1, "S1");
    store->fill = 2.0;
    store->hasNewData = 1;
    Downlink(40.0, DR_FLOW_FROM_DS, 0);
    EXPECT_DOUBLE_EQ(store->fill, 0.0);
    EXPECT_DOUBLE_EQ(store->accumulated, 2.0);
    EXPECT_EQ(store->emptied, 1);
}

class TEOneOffVolumeTest : public TEMemoryTest {
protected:
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        AddExperiment("A", 50.0);
        QUORStringCopy(described_.label, sizeof(described_.label), "F1");
        // The link to the description supplies the label F1 that the conflict texts name.
        flow_.drFlow = &described_;
    }

    DRFlowDefinition_t described_ = {};
    TEDataFlow_t flow_ = {};
};

// Each fault has two conflict types: one that names the flow, and one for a null flow, which
// stands for the default flow. A volume with a conflict is not queued, as the count of pending
// volumes shows at the end.
TEST_F(TEOneOffVolumeTest, NegativeAndUnmappedVolumesAreConflicts)
{
    struct Case {
        double volume;
        int32_t unmapped;
        int32_t withFlow;
        const char* expected;
    };
    const Case cases[] = {
        {-2.0, 0, 1, "FLOW_DV_NEGATIVE Negative data volume -2 in flow F1"},
        {-2.0, 0, 0, "DEF_DV_NEGATIVE Negative data volume -2 in default flow"},
        {3.0, 1, 1, "FLOW_DV_UNMAPPED Unmapped data volume in flow F1"},
        {3.0, 1, 0, "DEF_DV_UNMAPPED Unmapped data volume in default flow"},
    };
    for (const Case& entry : cases) {
        TEResetConflicts();
        TEFlowData route = Route(entry.unmapped ? TE_FLOW_UNMAPPED : TE_FLOW_DIRECT, DR_FLOW_NONE);
        TEAddFlowDataVolume(0, &route, entry.withFlow ? &flow_ : nullptr, 0, entry.volume, 0.0);
        EXPECT_EQ(TEConflictTexts(), std::vector<std::string>{entry.expected});
        EXPECT_EQ(TEConflict[0].severity, 3);
        EXPECT_STREQ(TEConflict[0].group, "DATA_FLOW");
    }
    EXPECT_EQ(TEExperiment[0]->nrOfPendingVolumes, 0);
}

TEST_F(TEOneOffVolumeTest, AQueuedVolumeMovesInThePassesAndCountsForItsFlow)
{
    TEFlowData route = Route(TE_FLOW_INTO_LOCAL, DR_FLOW_NONE);
    // A volume of 0 is neither a conflict nor queued, so only the second call leaves a pending
    // entry.
    TEAddFlowDataVolume(0, &route, &flow_, 0, 0.0, 0.0);
    TEAddFlowDataVolume(0, &route, &flow_, 1, 6.0, 3.0);
    ASSERT_EQ(TEExperiment[0]->nrOfPendingVolumes, 1);
    EXPECT_EQ(TEExperiment[0]->pendingVolumes[0].flowData.compressed, 1);
    // The queued 6 MB enter local memory once over the three passes. They are marked as compressed
    // with a factor of 3, yet arrive undivided, in the memory as well as in the volume of the
    // flow.
    for (int32_t pass = 0; pass < 3; pass++) {
        TEComputeMemoryPass(pass);
    }
    EXPECT_DOUBLE_EQ(TEExperiment[0]->memory, 6.0);
    EXPECT_DOUBLE_EQ(flow_.volume, 6.0);
}

TEST_F(TEMemoryMoveTest, RatesMoveThroughThePassesAndAChangedInputRateLeavesOneRecord)
{
    // A direct flow map to store 0 of M at 16 bits/s, with no owner and no saved rate. One step
    // brings 16 / 8 = 2 MB.
    TEFlowMap map = {Route(TE_FLOW_DIRECT, DR_FLOW_TO_DS, 1, 0), nullptr, 16.0, 0.0};
    TEFlowMap* maps[1] = {&map};
    instrument_->flowMaps = maps;
    instrument_->nrOfFlowMaps = 1;
    TECurrentTime = 30.0;
    for (int32_t pass = 0; pass < 3; pass++) {
        TEComputeMemoryPass(pass);
    }
    // Runs after the passes, since it compares the input rates they produced with the previous
    // ones. The record holds one value per store, here 16 at time 30.
    TEUpdateDataStoreChange();
    EXPECT_DOUBLE_EQ(store_->fill, 2.0);
    ASSERT_EQ(TENrOfDataStoreChanges, 1);
    EXPECT_DOUBLE_EQ(TEDataStoreChange[0].time, 30.0);
    ASSERT_EQ(TEDataStoreChange[0].nrOfValues, 1);
    EXPECT_DOUBLE_EQ(TEDataStoreChange[0].values[0], 16.0);

    TEResetDataStoreChanges();
    // Once the previous rate equals the current one there is no change to record.
    store_->previousInputRate = store_->inputRate;
    TEUpdateDataStoreChange();
    EXPECT_EQ(TENrOfDataStoreChanges, 0);
    // The map and its list live on this function's stack, so the experiment has to let go of them
    // before the fixture is torn down.
    instrument_->flowMaps = nullptr;
    instrument_->nrOfFlowMaps = 0;
    TECurrentTime = 0.0;
}

// A change of the input rates whose record cannot get its values aborts the step with nothing of
// the record counted, whichever of its two allocations fails: the release after the abort frees
// only the values of records that hold them.
TEST_F(TEMemoryMoveTest, AChangeRecordThatCannotBeMadeIsNotCounted)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "the library is built without its test hooks (QUOR_TEST_HOOKS)";
#else
    store_->inputRate = 16.0;
    // Each round lets one allocation fail, first the first and then the second, and switches the
    // hook off again before anything else is checked.
    for (int64_t failing = 1; failing <= 2; failing++) {
        QUORFailAllocations(failing, 1);
        EXPECT_THROW(TEUpdateDataStoreChange(), QUORAbortedCall) << "allocation " << failing;
        QUORFailAllocations(0, 0);
        EXPECT_EQ(TENrOfDataStoreChanges, 0) << "allocation " << failing;
        TEResetDataStoreChanges();
    }
    // With allocations working, the same pending change makes its record: the failed attempts did
    // not use it up.
    TEUpdateDataStoreChange();
    ASSERT_EQ(TENrOfDataStoreChanges, 1);
    EXPECT_DOUBLE_EQ(TEDataStoreChange[0].values[0], 16.0);
#endif
}

// The fill is held between 0 and the store size: 25 becomes 10 and -40 becomes 0. The accumulated
// volume has only the lower bound tested here, -3 becoming 0. The store is found by the labels of
// its mass memory and of itself.
TEST_F(TEMemoryMoveTest, InitialValuesAreClampedToTheStore)
{
    stores_[0].described.memorySize = 10.0;
    TEUpdateDataStore(25.0, "M", "A", -3.0);
    EXPECT_DOUBLE_EQ(store_->fill, 10.0);
    EXPECT_DOUBLE_EQ(store_->accumulated, 0.0);
    TEUpdateDataStore(-40.0, "M", "A", 2.0);
    EXPECT_DOUBLE_EQ(store_->fill, 0.0);
    EXPECT_DOUBLE_EQ(store_->accumulated, 2.0);
    TEUpdateDataStorePriority("M", "A", 7);
    EXPECT_EQ(store_->priority, 7);
    TEUpdateMemory("A", 4.0, 5.0);
    EXPECT_DOUBLE_EQ(instrument_->memory, 4.0);
    EXPECT_DOUBLE_EQ(instrument_->accumulatedMemory, 5.0);
}

// The first argument picks the moment: 0 at the start, 1 after the input, 2 at the end of the
// step. With the setting off, the first call leaves the snapshot at 0.
TEST_F(TEMemoryMoveTest, SnapshotsFollowTheFillsOnlyWhileLatencyIsComputed)
{
    store_->fill = 5.0;
    TEUpdateDataValues(0, 0);
    EXPECT_DOUBLE_EQ(store_->fillAtStart, 0.0);

    CRSetting[COMPUTE_DS_LATENCY].value.boolValue = 1;
    TELatencyPeriodIndex = -1;
    TEUpdateDataValues(0, 0);
    EXPECT_DOUBLE_EQ(store_->fillAtStart, 5.0);
    store_->fill = 8.0;
    store_->emptied = 1;
    // The fill grew from 5 to 8, so the store is marked as holding new data and its emptied mark
    // is taken back.
    TEUpdateDataValues(1, 0);
    EXPECT_DOUBLE_EQ(store_->fillAfterInput, 8.0);
    EXPECT_EQ(store_->hasNewData, 1);
    EXPECT_EQ(store_->emptied, 0);
    store_->fill = 6.0;
    TEUpdateDataValues(2, 0);
    EXPECT_DOUBLE_EQ(store_->fillAtEnd, 6.0);
    // The 3 MB that came in form a block, of which the 2 MB that left are consumed.
    ASSERT_EQ(store_->nrOfDataBlocks, 1);
    EXPECT_DOUBLE_EQ(store_->dataBlocks[0]->volume, 1.0);
}

// The extension layer's cyclic stores read the snapshots whether latency is computed or not;
// the latency bookkeeping stays with the setting.
TEST_F(TEMemoryMoveTest, ACyclicStoreGetsItsSnapshotsWithoutLatencyBookkeeping)
{
    store_->drDataStore->cyclic = 1;
    store_->fill = 5.0;
    store_->emptied = 1;
    TEUpdateDataValues(0, 0);
    store_->fill = 8.0;
    TEUpdateDataValues(1, 0);
    store_->fill = 6.0;
    TEUpdateDataValues(2, 0);
    EXPECT_DOUBLE_EQ(store_->fillAtStart, 5.0);
    EXPECT_DOUBLE_EQ(store_->fillAfterInput, 8.0);
    EXPECT_DOUBLE_EQ(store_->fillAtEnd, 6.0);
    EXPECT_EQ(store_->hasNewData, 0);
    EXPECT_EQ(store_->emptied, 1);
    EXPECT_EQ(store_->nrOfDataBlocks, 0);
}

}  // namespace
