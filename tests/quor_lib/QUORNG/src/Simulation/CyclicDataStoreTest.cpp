/*
 * Runs a ring-shaped data store of 10 MB through table-driven scenarios and single-topic tests,
 * driving it through a fake clock. In most tests one call of the clock's step moves time on,
 * writes a volume and takes a volume out, after which the store's getters are compared with
 * hand-worked values. The table checks pointers, levels, fill, losses and data ages after each
 * step, while the later tests look inside blocks and cover initial content, reset, odd capacities
 * and the text rows. A store gets its clock before its first step, because the block times are
 * derived from that clock.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigReader.h"
#include "CyclicDataStore.h"
#include "NonFiniteValues.h"
#include "StoreTestClock.h"

using quorng::CyclicDataStore;

namespace {

const double CYCLIC_CAPACITY = 10.0;
// Returned by the store as the time of its oldest data when it holds none, so it can't be confused
// with the clock times used here, which start at 1000 s.
const double NONE = -1.0;

// One step of a store (length, volume in and out) and the store's state after it.
struct Step {
    // In seconds. A step's data is placed from the clock's new time onwards: the first step of 10
    // s moves the clock to 1010 and its data spans 1010 to 1020. A length of 0 counts as one
    // second for placing the data.
    double dt;
    double in;
    double out;
    // Counts blocks that are still in memory, downlinked or not. Downlinking alone removes none:
    // draining a store of two blocks leaves 2 here with a fill of 0.
    int blocks;
    // Where the next undownlinked data starts. It moves on by downlink, and is pushed on when the
    // writer overwrites data that was not yet downlinked.
    double readPointer;
    // Lap number of the read pointer, which tells a full ring from an empty one when both pointers
    // coincide: pointers 3 and 3 with levels 0 and 1 go with a fill of 10, pointers 5 and 5 with
    // equal levels go with a fill of 0.
    int readLevel;
    // Position within the ring, from 0 up to but not including the capacity: after 12 MB it stands
    // at 2, and after exactly 10 MB it is back at 0.
    double writePointer;
    // Goes up at each pass of the ring end and wraps from 2 to 0, so levels can be compared for
    // being equal but not for being larger. Five steps of 7 MB give 0, 1, 2, 2, 0.
    int writeLevel;
    // Undownlinked volume only, so it can be lower than the volume the blocks still cover.
    double fill;
    // A running total of undownlinked data that was overwritten or never fitted. Writing 6,
    // downlinking 4 and writing 6 again overwrites 2 MB that were already downlinked, so it stays
    // 0. Writing 25 MB onto 3 MB held loses those 3 and the first 15 of the step, which gives 18.
    double lost;
    // Time of the oldest byte still in memory, downlinked or not, interpolated within its block.
    // With 3 MB per 10 s from 1010 on and the first 2 MB overwritten, it is 1010 + 2 / 0.3, about
    // 1016.67.
    double oldest;
    // Parts from the field above once data is downlinked: after 6 MB in and 4 MB out the oldest
    // data is still from 1010, but the oldest undownlinked data is from 1010 + 4 / 0.6.
    double oldestUndownlinked;
};

// The steps build on each other: each expected row holds only after all rows before it have run on
// the same store.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// A 10 MB store on a clock at 1000 s.
class CyclicDataStoreTest : public ::testing::Test {
protected:
    CyclicDataStoreTest() { store.setTimeKeeper(&clock); }

    // Declared before the store, so it is destroyed after it and the pointer the store was given
    // stays valid for the store's whole life.
    StoreTestClock clock;
    CyclicDataStore store{CYCLIC_CAPACITY, "DS_A"};
};

void expectState(CyclicDataStore& store, const Step& expected)
{
    EXPECT_EQ(store.getNrOfStoredBlocks(), expected.blocks);
    // Volumes need this narrow tolerance because some scenarios turn on offsets of 1e-8 to 2e-7
    // MB, which a wider one would hide.
    EXPECT_NEAR(store.getReadPointer(), expected.readPointer, 1e-9);
    EXPECT_EQ(store.getReadPointerLevel(), expected.readLevel);
    EXPECT_NEAR(store.getWritePointer(), expected.writePointer, 1e-9);
    EXPECT_EQ(store.getWritePointerLevel(), expected.writeLevel);
    EXPECT_NEAR(store.getFillState(), expected.fill, 1e-9);
    EXPECT_NEAR(store.getLostData(), expected.lost, 1e-9);
    // Times get a wider tolerance, so an offset such as 1e-8 / 0.4 s in the table is too small to
    // be told apart here. The volume checks above are what pin those cases down.
    EXPECT_NEAR(store.getOldestData(), expected.oldest, 1e-6);
    EXPECT_NEAR(store.getOldestUndownlinkedData(), expected.oldestUndownlinked, 1e-6);
}

// The store's state after every step of each scenario, on a 10 MB ring whose clock starts at
// 1000 s. Each step runs at the clock after it was moved on by the step's length.
const std::vector<Scenario> SCENARIOS = {
    {"constant rate: one block per lap, split at the ring end",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010},
      {10, 3, 0, 1, 0, 0, 6, 0, 6, 0, 1010, 1010},
      {10, 3, 0, 1, 0, 0, 9, 0, 9, 0, 1010, 1010},
      {10, 3, 0, 2, 2, 0, 2, 1, 10, 2, 1010 + 2 / 0.3, 1010 + 2 / 0.3},
      {10, 3, 0, 2, 5, 0, 5, 1, 10, 5, 1010 + 5 / 0.3, 1010 + 5 / 0.3}}},
    {"a rate change starts a block",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010}, {10, 2, 0, 2, 0, 0, 5, 0, 5, 0, 1010, 1010}}},
    {"a rate of 1e-12 changes nothing, a lower one ends the current block",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010},
      {1, 1e-12, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010},
      {10, 3, 0, 1, 0, 0, 6, 0, 6, 0, 1010, 1010},
      {1, 5e-13, 0, 1, 0, 0, 6, 0, 6, 0, 1010, 1010},
      {10, 3, 0, 2, 0, 0, 9, 0, 9, 0, 1010, 1010}}},
    {"a full capacity in one step returns the write pointer one level on",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010}, {10, 10, 0, 2, 3, 0, 3, 1, 10, 3, 1020, 1020}}},
    {"an overflow up to 1.19e-7 trims the block and the next data starts a new one",
     {{10, 4, 0, 1, 0, 0, 4, 0, 4, 0, 1010, 1010},
      {10, 6 + 1e-8, 0, 2, 1e-8, 0, 1e-8, 1, 10, 1e-8, 1010 + 1e-8 / 0.4, 1010 + 1e-8 / 0.4},
      {10, 6 + 1e-8, 0, 2, 6 + 2e-8, 0, 6 + 2e-8, 1, 10, 6 + 2e-8, 1020 + 2 / 0.6, 1020 + 2 / 0.6}}},
    {"levels cycle 0, 1, 2 and a lagging read level under write level 0 becomes 2",
     {{10, 7, 0, 1, 0, 0, 7, 0, 7, 0, 1010, 1010},
      {10, 7, 0, 2, 4, 0, 4, 1, 10, 4, 1010 + 4 / 0.7, 1010 + 4 / 0.7},
      {10, 7, 0, 2, 1, 1, 1, 2, 10, 11, 1010 + 11 / 0.7, 1010 + 11 / 0.7},
      {10, 7, 0, 2, 8, 1, 8, 2, 10, 18, 1010 + 18 / 0.7, 1010 + 18 / 0.7},
      {10, 7, 0, 2, 5, 2, 5, 0, 10, 25, 1010 + 25 / 0.7, 1010 + 25 / 0.7}}},
    {"one lap behind: overwritten up to the write pointer, only undownlinked data lost",
     {{10, 6, 0, 1, 0, 0, 6, 0, 6, 0, 1010, 1010},
      {10, 0, 4, 1, 4, 0, 6, 0, 2, 0, 1010, 1010 + 4 / 0.6},
      {10, 6, 0, 3, 4, 0, 2, 1, 8, 0, 1010 + 2 / 0.6, 1010 + 4 / 0.6},
      {10, 3, 0, 4, 5, 0, 5, 1, 10, 1, 1010 + 5 / 0.6, 1010 + 5 / 0.6}}},
    {"two laps behind: blocks go whole",
     {{10, 8, 0, 1, 0, 0, 8, 0, 8, 0, 1010, 1010},
      {10, 2, 0, 2, 0, 0, 0, 1, 10, 0, 1010, 1010},
      {10, 5, 0, 3, 5, 0, 5, 1, 10, 5, 1010 + 5 / 0.8, 1010 + 5 / 0.8},
      {10, 10, 0, 2, 5, 1, 5, 2, 10, 15, 1040, 1040}}},
    {"downlink oldest first, a negligible rest taken along, the excess dropped",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010},
      {10, 2, 3 - 5e-8, 2, 3, 0, 5, 0, 2 + 5e-8, 0, 1010, 1020},
      {10, 0, 9, 2, 5, 0, 5, 0, 0, 0, 1010, NONE},
      {10, 4, 0, 3, 5, 0, 9, 0, 4, 0, 1010, 1040},
      {10, 0, 1e-7, 3, 5, 0, 9, 0, 4 - 1e-7, 0, 1010, 1040},
      {10, 0, 1e-7, 3, 5 + 2e-7, 0, 9, 0, 4 - 2e-7, 0, 1010, 1040 + 2e-7 / 0.4}}},
    {"a removal from a store without undownlinked data is dropped",
     {{10, 0, 5, 0, 0, 0, 0, 0, 0, 0, NONE, NONE},
      {10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1020, 1020},
      {10, 0, 1, 1, 1, 0, 3, 0, 2, 0, 1020, 1020 + 1 / 0.3}}},
    {"a step without length places its volume over one second, extended by no later step",
     {{0, 2, 0, 1, 0, 0, 2, 0, 2, 0, 1000, 1000}, {1, 2, 0, 2, 0, 0, 4, 0, 4, 0, 1000, 1000}}},
    {"a step above the capacity keeps its last capacity and loses the rest",
     {{10, 3, 0, 1, 0, 0, 3, 0, 3, 0, 1010, 1010},
      {10, 25, 0, 2, 3, 0, 3, 1, 10, 18, 1026, 1026},
      {10, 25, 0, 2, 3, 1, 3, 2, 10, 43, 1036, 1036}}},
    {"volumes that are not positive numbers are nothing",
     {{10, NOT_A_NUMBER, NOT_A_NUMBER, 0, 0, 0, 0, 0, 0, 0, NONE, NONE},
      {10, -5, 0, 0, 0, 0, 0, 0, 0, 0, NONE, NONE},
      {10, 3, -2, 1, 0, 0, 3, 0, 3, 0, 1030, 1030},
      {10, std::numeric_limits<double>::infinity(), 0, 1, 0, 0, 3, 0, 3, 0, 1030, 1030}}},
};

// Has a suite name of its own because GoogleTest doesn't allow TEST and TEST_F to share one, and
// it needs a new store for each scenario rather than one for each test.
TEST(CyclicDataStoreStepsTest, StepsMovePointersLevelsFillAndLostData)
{
    for (const Scenario& scenario : SCENARIOS) {
        SCOPED_TRACE(scenario.name);
        // Made anew for each scenario, so that time restarts at 1000 s and no block, level or loss
        // carries over from the scenario before.
        StoreTestClock clock;
        CyclicDataStore store(CYCLIC_CAPACITY, "DS_A");
        store.setTimeKeeper(&clock);
        for (std::size_t i = 0; i < scenario.steps.size(); i++) {
            // Counted from 1 to match the rows of the table when read from the top.
            SCOPED_TRACE("step " + std::to_string(i + 1));
            const Step& step = scenario.steps[i];
            // Within a step the volume in is stored before the volume out is taken: 3 in and 3 out
            // leave nothing to downlink, whereas a removal that finds the store empty is dropped
            // and not owed later.
            clock.step(store, step.dt, step.in, step.out);
            expectState(store, step);
        }
    }
}

// Four steps of 3 MB write 12 MB at one rate. The block is cut at the ring end, which leaves 8 MB
// from position 2 on level 0 and 2 MB from position 0 on level 1.
TEST_F(CyclicDataStoreTest, BlocksKeepTheirSpansAcrossTheRingEnd)
{
    for (int i = 0; i < 4; i++) {
        clock.step(store, 10, 3);
    }
    // Stops the test here if a block is missing, since the lines below index both.
    ASSERT_EQ(store.getNrOfStoredBlocks(), 2);
    const CyclicDataStore::MemoryBlock& before = store.getStoredBlock(0);
    const CyclicDataStore::MemoryBlock& after = store.getStoredBlock(1);
    EXPECT_NEAR(before.startPosition + before.length, CYCLIC_CAPACITY, 1e-9);
    // The ring end is reached after 10 MB at 0.3 MB/s counted from 1010, thus at about 1043.33, in
    // the middle of the fourth step.
    EXPECT_NEAR(before.endTime, 1010 + 10 / 0.3, 1e-9);
    EXPECT_EQ(before.level, 0);
    EXPECT_EQ(after.level, 1);
    EXPECT_DOUBLE_EQ(after.startPosition, 0.0);
    EXPECT_NEAR(after.length, 2.0, 1e-9);
    // The cut leaves no gap in time: the second block starts when the first ends and runs to the
    // end of the fourth step, 1040 + 10.
    EXPECT_NEAR(after.oldestTime, before.endTime, 1e-9);
    EXPECT_DOUBLE_EQ(after.endTime, 1050.0);
    EXPECT_EQ(store.getNrOfUndownlinkedBlocks(), 2);
}

// A fully downlinked block can still be the one being written. Later data at the same rate extends
// it, so it must return to the undownlinked ones or that data would never be sent.
TEST_F(CyclicDataStoreTest, DownlinkedBlockThatGrowsIsUndownlinkedOnceMore)
{
    clock.step(store, 10, 3, 3);
    EXPECT_EQ(store.getNrOfUndownlinkedBlocks(), 0);
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), -1.0);
    clock.step(store, 10, 3);
    clock.step(store, 10, 3);
    ASSERT_EQ(store.getNrOfStoredBlocks(), 1);
    EXPECT_EQ(store.getNrOfUndownlinkedBlocks(), 1);
    // The block now covers 9 MB, of which the first 3 are downlinked. The oldest of the other 6
    // dates from 1010 + 3 / 0.3 = 1020.
    EXPECT_NEAR(store.getStoredBlock(0).undownlinkedVolume, 6.0, 1e-9);
    EXPECT_NEAR(store.getOldestUndownlinkedData(), 1020.0, 1e-9);
    // Asks for 1 MB more than is held, and the fill stops at 0 instead of going negative.
    clock.step(store, 10, 0, 7);
    EXPECT_EQ(store.getNrOfUndownlinkedBlocks(), 0);
    EXPECT_DOUBLE_EQ(store.getFillState(), 0.0);
}

TEST_F(CyclicDataStoreTest, InitialContentIsCutToTheCapacityAndSpansOneSecond)
{
    CyclicDataStore full(CYCLIC_CAPACITY, "DS_A");
    full.setTimeKeeper(&clock);
    // Of the 25 MB only 10 fit. Placed over one second from 500, they give a rate of 10 MB/s and
    // an end at 501, and as they fill the ring the write pointer is at 0 one level on.
    full.setInitialFillState(25.0, 500.0);
    full.updateStoreState();
    ASSERT_EQ(full.getNrOfStoredBlocks(), 1);
    EXPECT_DOUBLE_EQ(full.getFillState(), CYCLIC_CAPACITY);
    EXPECT_DOUBLE_EQ(full.getStoredBlock(0).length, CYCLIC_CAPACITY);
    EXPECT_DOUBLE_EQ(full.getStoredBlock(0).rate, CYCLIC_CAPACITY);
    EXPECT_DOUBLE_EQ(full.getStoredBlock(0).endTime, 501.0);
    EXPECT_DOUBLE_EQ(full.getWritePointer(), 0.0);
    EXPECT_EQ(full.getWritePointerLevel(), 1);
    EXPECT_DOUBLE_EQ(full.getOldestUndownlinkedData(), 500.0);

    // The next step writes at the initial content's rate, yet starts a block of its own.
    CyclicDataStore partial(CYCLIC_CAPACITY, "DS_B");
    partial.setTimeKeeper(&clock);
    partial.setInitialFillState(4.0, 1000.0);
    // The initial 4 MB span 1000 to 1001 and this step continues at 1001 with the same 4 MB/s.
    // Neither time nor rate separates the two, so the second block shows that initial content is
    // closed to extension.
    clock.step(partial, 1, 4);
    EXPECT_EQ(partial.getNrOfStoredBlocks(), 2);
    EXPECT_DOUBLE_EQ(partial.getFillState(), 8.0);

    CyclicDataStore empty(CYCLIC_CAPACITY, "DS_C");
    // NaN is treated as no content, just like a volume of NaN in a step.
    empty.setInitialFillState(NOT_A_NUMBER, 1000.0);
    EXPECT_EQ(empty.getNrOfStoredBlocks(), 0);
    EXPECT_DOUBLE_EQ(empty.getFillState(), 0.0);
}

TEST_F(CyclicDataStoreTest, NewLatencyPeriodEndsTheCurrentBlock)
{
    clock.step(store, 10, 3);
    // Without this call the second step, which has the same rate, would extend the first block.
    // The block ends even when the new period is null.
    store.newLatencyPeriod(nullptr);
    clock.step(store, 10, 3);
    EXPECT_EQ(store.getNrOfStoredBlocks(), 2);
}

TEST_F(CyclicDataStoreTest, StoreWithoutCapacityLosesEverythingWritten)
{
    // Zero, negative and NaN capacities behave alike: the 5 MB count as lost, the pointers stay at
    // 0 and the removal finds nothing to take.
    for (double capacity : {0.0, -4.0, NOT_A_NUMBER}) {
        SCOPED_TRACE(capacity);
        CyclicDataStore empty(capacity, "DS_EMPTY");
        empty.setTimeKeeper(&clock);
        clock.step(empty, 10, 5, 1);
        EXPECT_EQ(empty.getNrOfStoredBlocks(), 0);
        EXPECT_DOUBLE_EQ(empty.getLostData(), 5.0);
        EXPECT_DOUBLE_EQ(empty.getFillState(), 0.0);
        EXPECT_DOUBLE_EQ(empty.getWritePointer(), 0.0);
        EXPECT_EQ(empty.getWritePointerLevel(), 0);
    }
}

TEST_F(CyclicDataStoreTest, StepLengthThatIsNotANumberPlacesNoNaN)
{
    // Set directly to bring NaN into the store's time arithmetic. The result equals that of a step
    // of length 0: 2 MB spread over one second from 1000 to 1001.
    clock.duration = NOT_A_NUMBER;
    store.addDataToStore(2.0);
    store.updateStoreState();
    ASSERT_EQ(store.getNrOfStoredBlocks(), 1);
    EXPECT_DOUBLE_EQ(store.getStoredBlock(0).length, 2.0);
    EXPECT_DOUBLE_EQ(store.getStoredBlock(0).endTime, 1001.0);
    EXPECT_DOUBLE_EQ(store.getWritePointer(), 2.0);
}

TEST_F(CyclicDataStoreTest, ResetForgetsBlocksAndPointers)
{
    // The two steps write 14 MB and take out 1, which moves both pointers and raises the write
    // level, so the zeros below can only come from the reset.
    clock.step(store, 10, 7);
    clock.step(store, 10, 7, 1);
    store.resetDataStore();
    EXPECT_EQ(store.getNrOfStoredBlocks(), 0);
    EXPECT_EQ(store.getNrOfUndownlinkedBlocks(), 0);
    EXPECT_DOUBLE_EQ(store.getWritePointer(), 0.0);
    EXPECT_EQ(store.getWritePointerLevel(), 0);
    EXPECT_DOUBLE_EQ(store.getReadPointer(), 0.0);
    EXPECT_EQ(store.getReadPointerLevel(), 0);
    EXPECT_DOUBLE_EQ(store.getOldestData(), -1.0);
    // With its blocks gone the store has nothing to transfer and says so by returning false.
    EXPECT_FALSE(store.performBoundTransfer({0.0, 2000.0, 1.0, true}));
}

TEST_F(CyclicDataStoreTest, TakesNameAndCapacityFromTheExecutorRecord)
{
    DRDataStore_t described = {};
    snprintf(described.label, sizeof(described.label), "%s", "SSMM_STORE");
    described.memorySize = 64.0;
    TEDataStore_t record = {};
    record.drDataStore = &described;
    CyclicDataStore fromRecord(&record);
    EXPECT_EQ(fromRecord.getName(), "SSMM_STORE");
    EXPECT_DOUBLE_EQ(fromRecord.getCapacity(), 64.0);
    // The store keeps the record's address and not a copy, so the record has to outlive any use of
    // this pointer.
    EXPECT_EQ(fromRecord.getEngineRecord(), &record);
    fromRecord.setPacketSize(0.5);
    EXPECT_DOUBLE_EQ(fromRecord.getPacketSize(), 0.5);
}

// ---------------------------------------------------------------------------------------------
// Rows of the oldest-data file

std::string storeRowOf(CyclicDataStore& store, int (CyclicDataStore::*write)(std::stringstream&))
{
    std::stringstream stream;
    // Each row writer returns the number of columns it wrote, which has to be the same for header,
    // legend, units and data if the columns are to line up.
    EXPECT_EQ((store.*write)(stream), 4);
    return stream.str();
}

TEST_F(CyclicDataStoreTest, RowsShowOldestDataFillAndLostData)
{
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeRowHeader), "DS_A,DS_A,DS_A,DS_A");
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeRowLegend),
              "Last Data, Last Un-downlinked data, Fill State, Overwritten Data");
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeRowUnits), "[Time},[Time],[Mbytes],[Mbytes]");
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeDataRow), "NO DATA,NO DATA,0000.00,0000.00");

    clock.step(store, 10, 8);
    // Brings the total to 11.6 MB, so 1.6 MB of the first step are overwritten. At 0.8 MB/s the
    // oldest data left is 2 s younger, from 1012 s, which is printed as 12:16:52.
    clock.step(store, 10, 3.6);
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeDataRow),
              "01-Jan-2000_12:16:52,01-Jan-2000_12:16:52,0010.00,0001.60");
    // Everything downlinked: the oldest data stays, the oldest undownlinked data is gone.
    clock.step(store, 10, 0, 20);
    EXPECT_EQ(storeRowOf(store, &CyclicDataStore::writeDataRow),
              "01-Jan-2000_12:16:52,NO DATA,0000.00,0001.60");
}

TEST_F(CyclicDataStoreTest, RowsFollowTheMemoryPrintingRule)
{
    CROutputFormat_t rule = {2, CR_SCOPE_ALL, "", "", "kbytes", 1024.0, CR_FORMAT_EXP_CAP, 12, 3};
    CROutputFormat_t* rules[] = {&rule};
    // These are globals shared by the whole test program, and the replacement points to locals of
    // this test, so they must be put back before it returns.
    CROutputFormat_t** savedRules = CROutputFormat;
    const int savedCount = CRNrOfOutputFormats;
    CROutputFormat = rules;
    CRNrOfOutputFormats = 1;
    CyclicDataStore converted(CYCLIC_CAPACITY, "DS_KB");
    // Restored before any row is written. The rows below still use kbytes, because the store takes
    // the rule over when it is constructed.
    CROutputFormat = savedRules;
    CRNrOfOutputFormats = savedCount;

    converted.setTimeKeeper(&clock);
    // 3 MB times the factor 1024 is 3072, printed as 3.072E+03 with three decimals and filled with
    // zeros to twelve characters.
    clock.step(converted, 10, 3);
    EXPECT_EQ(storeRowOf(converted, &CyclicDataStore::writeRowUnits), "[Time},[Time],[kbytes],[kbytes]");
    EXPECT_EQ(storeRowOf(converted, &CyclicDataStore::writeDataRow),
              "01-Jan-2000_12:16:50,01-Jan-2000_12:16:50,0003.072E+03,0000.000E+00");
}

}  // namespace
