/*
 * Checks a cyclic store whose blocks can carry holes: stretches of data already sent by a transfer
 * and so no longer waiting for the normal downlink. Transfers mark holes by time window; the tests
 * then read them back from the blocks as pairs of times and ring positions. Later writes and
 * downlinks cut holes down, and the totals for lost and undownlinked data must leave the hole
 * volume out. StoreTestClock drives the writes, so a time keeper has to be set before the first
 * step.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SelectiveCyclicStore.h"
#include "StoreTestClock.h"

using quorng::AbstractDataStore;
using quorng::SelectiveCyclicStore;
using Block = SelectiveCyclicStore::SelectiveBlock;
using Hole = Block::FreeBlock_t;

namespace {

const double SELECTIVE_CAPACITY = 10.0;

// A 10 MB selective store whose clock stands at 1000 s after a first block of 6 MB written at
// 0.1 MB/s from 1000 to 1060 s (ring positions 0 to 6).
class SelectiveCyclicStoreTest : public ::testing::Test {
protected:
    SelectiveCyclicStoreTest() : store(SELECTIVE_CAPACITY, "DS_SEL")
    {
        store.setTimeKeeper(&clock);
        // The step moves the clock 60 s on to 1000, and the block it writes covers the 60 s that
        // follow. Hence the start at 940 for data that begins at 1000.
        clock.now = 940.0;
        clock.step(store, 60, 6);
    }

    // The cast to a reference throws std::bad_cast if the store holds a block of another type, so
    // a wrong block type fails the test at once.
    const Block& block(int index) const { return dynamic_cast<const Block&>(store.getStoredBlock(index)); }

    // With bound set, the amount limits how much of the window is taken; without it the window
    // alone decides, and the tests pass 0 as the amount.
    void transfer(double start, double end, double amount, bool bound)
    {
        EXPECT_TRUE(store.performBoundTransfer({start, end, amount, bound}));
    }

    // The store keeps the address of the clock, so the clock is declared first and is destroyed
    // after the store.
    StoreTestClock clock;
    SelectiveCyclicStore store;
};

// Compares the holes in order, so the expected list has to be sorted by time and hold joined holes
// as one.
void expectHoles(const Block& block, const std::vector<Hole>& expected)
{
    const std::vector<Hole>& holes = block.getHoles();
    // A different count leaves the helper here, which keeps the index below within both vectors.
    ASSERT_EQ(holes.size(), expected.size());
    EXPECT_EQ(block.hasHoles(), !expected.empty());
    for (std::size_t i = 0; i < holes.size(); i++) {
        SCOPED_TRACE("hole " + std::to_string(i));
        EXPECT_NEAR(holes[i].startTime, expected[i].startTime, 1e-9);
        EXPECT_NEAR(holes[i].endTime, expected[i].endTime, 1e-9);
        EXPECT_NEAR(holes[i].startPosition, expected[i].startPosition, 1e-9);
        EXPECT_NEAR(holes[i].endPosition, expected[i].endPosition, 1e-9);
    }
}

// A block as the fixture's first (6 MB at 0.1 MB/s from 1000 to 1060 s, positions 0 to 6),
// with holes at positions 1 to 2 and 3 to 4.
Block blockWithTwoHoles()
{
    Block block;
    block.rate = 0.1;
    // The first undownlinked time equals the oldest time, and below the undownlinked volume equals
    // the length: nothing of this block has been downlinked yet.
    block.oldestTime = block.firstUndownlinkedTime = 1000.0;
    block.endTime = 1060.0;
    block.length = block.undownlinkedVolume = 6.0;
    Hole first = {1010, 1020, 1, 2};
    Hole second = {1030, 1040, 3, 4};
    block.insertFreeBlock(first);
    block.insertFreeBlock(second);
    return block;
}

struct HoleCase {
    const char* name;
    double downlinked;  // taken out before the transfers
    // Applied in this order, so that a case can show that joining holes does not depend on which
    // window comes first.
    std::vector<AbstractDataStore::DataTransfer_t> transfers;
    std::vector<Hole> holes;
};

// At 0.1 MB/s from 1000 s, a position is (time - 1000) * 0.1. A bound 0.5 MB from 1010 s therefore
// lasts 5 s and gives the hole 1010 to 1015, positions 1 to 1.5. An amount is counted from the
// window's start even where data is already downlinked: with 1.5 MB downlinked, a bound 1 MB from
// 1010 s covers positions 1 to 2, and just 1.5 to 2 becomes a hole.
const std::vector<HoleCase> HOLE_CASES = {
    {"unbound window", 0, {{1010, 1020, 0, false}}, {{1010, 1020, 1, 2}}},
    {"bound: the amount used up in the block", 0, {{1010, 1050, 0.5, true}}, {{1010, 1015, 1, 1.5}}},
    {"bound: an amount above the block takes the window", 0, {{1010, 1050, 9, true}}, {{1010, 1050, 1, 5}}},
    {"window over all data", 0, {{0, 2000, 0, false}}, {{1000, 1060, 0, 6}}},
    {"window in downlinked data", 3, {{1010, 1020, 0, false}}, {}},
    {"hole from the downlink position on", 3, {{1020, 1050, 0, false}}, {{1030, 1050, 3, 5}}},
    {"bound, front in downlinked data", 1.5, {{1010, 1050, 1, true}}, {{1015, 1020, 1.5, 2}}},
    {"bound, amount used up in downlinked data", 3, {{1000, 1060, 2, true}}, {}},
    {"bound without amount", 0, {{1010, 1050, 0, true}}, {}},
    {"window before the data", 0, {{900, 990, 0, false}}, {}},
    {"window after the data", 0, {{1100, 1200, 0, false}}, {}},
    {"inverted window", 0, {{1040, 1010, 0, false}}, {}},
    {"overlapping windows, later one second",
     0,
     {{1010, 1030, 0, false}, {1020, 1040, 0, false}},
     {{1010, 1040, 1, 4}}},
    {"overlapping windows, earlier one second",
     0,
     {{1020, 1040, 0, false}, {1010, 1030, 0, false}},
     {{1010, 1040, 1, 4}}},
    {"a window inside a hole", 0, {{1010, 1040, 0, false}, {1020, 1030, 0, false}}, {{1010, 1040, 1, 4}}},
    {"a window bridging two holes",
     0,
     {{1010, 1020, 0, false}, {1030, 1040, 0, false}, {1015, 1035, 0, false}},
     {{1010, 1040, 1, 4}}},
    {"adjoining windows", 0, {{1010, 1020, 0, false}, {1020, 1030, 0, false}}, {{1010, 1030, 1, 3}}},
    {"separate windows",
     0,
     {{1030, 1040, 0, false}, {1010, 1020, 0, false}},
     {{1010, 1020, 1, 2}, {1030, 1040, 3, 4}}},
};

TEST_F(SelectiveCyclicStoreTest, TransfersMarkHoles)
{
    for (const HoleCase& hole : HOLE_CASES) {
        SCOPED_TRACE(hole.name);
        // Holes stay in a block, so a case needs a clock and a store of its own.
        StoreTestClock caseClock;
        SelectiveCyclicStore caseStore(SELECTIVE_CAPACITY, "DS_SEL");
        caseStore.setTimeKeeper(&caseClock);
        caseClock.now = 940.0;
        caseClock.step(caseStore, 60, 6, hole.downlinked);
        for (const AbstractDataStore::DataTransfer_t& transfer : hole.transfers) {
            // The transfer is expected to succeed even where it marks nothing, as with an inverted
            // window or one outside the data.
            EXPECT_TRUE(caseStore.performBoundTransfer(transfer));
        }
        expectHoles(dynamic_cast<const Block&>(caseStore.getStoredBlock(0)), hole.holes);
    }
}

// A window across a block border leaves one hole in each block, cut at the border. In the second
// block 30 s at 1/30 MB/s are 1 MB, so the hole ends at position 7.
TEST_F(SelectiveCyclicStoreTest, TransfersSpanBlocks)
{
    clock.step(store, 60, 2);  // 1060 to 1120 s at 1/30 MB/s, positions 6 to 8
    ASSERT_EQ(store.getNrOfStoredBlocks(), 2);
    transfer(1030, 1090, 0, false);
    expectHoles(block(0), {{1030, 1060, 3, 6}});
    expectHoles(block(1), {{1060, 1090, 6, 7}});

    SelectiveCyclicStore bound(SELECTIVE_CAPACITY, "DS_BOUND");
    bound.setTimeKeeper(&clock);
    // The fixture's steps have moved the shared clock on to 1060 s; setting it back gives this
    // store the same block times.
    clock.now = 940.0;
    clock.step(bound, 60, 6);
    clock.step(bound, 60, 2);
    // Of the 7 MB the first block takes its whole 6; the remaining 1 MB takes 30 s at the second
    // block's rate and ends at 1090 s.
    EXPECT_TRUE(bound.performBoundTransfer({1000, 1120, 7, true}));
    expectHoles(dynamic_cast<const Block&>(bound.getStoredBlock(0)), {{1000, 1060, 0, 6}});
    expectHoles(dynamic_cast<const Block&>(bound.getStoredBlock(1)), {{1060, 1090, 6, 7}});
}

// Blocks arise in several ways: from the initial fill, from a write, and from a split at the ring
// end. If one of these made a plain block, the casts in the other tests would fail.
TEST_F(SelectiveCyclicStoreTest, EveryBlockIsSelective)
{
    SelectiveCyclicStore wrapped(SELECTIVE_CAPACITY, "DS_WRAP");
    wrapped.setTimeKeeper(&clock);
    wrapped.setInitialFillState(3.0, 1000.0);
    ASSERT_EQ(wrapped.getNrOfStoredBlocks(), 1);
    EXPECT_NE(dynamic_cast<const Block*>(&wrapped.getStoredBlock(0)), nullptr);
    clock.step(wrapped, 60, 6);
    clock.step(wrapped, 60, 6);  // extended and split at the ring end
    // 3 + 6 + 6 MB make 15 in a ring of 10. The last 5 MB land on positions 0 to 5, over the
    // initial 3 MB, and form the block of level 1.
    ASSERT_EQ(wrapped.getNrOfStoredBlocks(), 2);
    EXPECT_EQ(wrapped.getStoredBlock(1).level, 1);
    for (int i = 0; i < wrapped.getNrOfStoredBlocks(); i++) {
        EXPECT_NE(dynamic_cast<const Block*>(&wrapped.getStoredBlock(i)), nullptr) << i;
    }
}

// The oldest undownlinked time moves past a hole just when the hole touches the downlink position;
// the one at 1020 s changes nothing as long as data before it is waiting.
TEST_F(SelectiveCyclicStoreTest, OldestUndownlinkedDataSkipsLeadingHoles)
{
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1000.0);
    transfer(1020, 1030, 0, false);
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1000.0);
    transfer(1000, 1010, 0, false);
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1010.0);
    store.removeDataFromStore(1.0);  // up to 1010 s
    transfer(1010, 1020, 0, false);  // joins the hole up to 1030 s
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1030.0);

    std::stringstream row;
    store.writeDataRow(row);
    // Two dates of 20 characters and a comma make 41. The first column still shows 1000 s, as
    // downlinked data stays stored; the second shows the 1030 s found above.
    EXPECT_EQ(row.str().substr(0, 41), "01-Jan-2000_12:16:40,01-Jan-2000_12:17:10");

    SelectiveCyclicStore empty(SELECTIVE_CAPACITY, "DS_EMPTY");
    // Without any block the answer is -1, not a time.
    EXPECT_DOUBLE_EQ(empty.getOldestUndownlinkedData(), -1.0);
}

// The method subtracts the holes, 6 - 1 - 1 = 4, while the field of similar name keeps the full 6.
// Code that needs the volume still to be sent has to call the method.
TEST(SelectiveBlockTest, HolesAreNotUndownlinkedVolume)
{
    Block standalone = blockWithTwoHoles();
    EXPECT_DOUBLE_EQ(standalone.getUndownlinkedVolume(), 4.0);
    EXPECT_DOUBLE_EQ(standalone.undownlinkedVolume, 6.0);
}

TEST_F(SelectiveCyclicStoreTest, OverwritingAHoleLosesNothing)
{
    transfer(1010, 1030, 0, false);  // positions 1 to 3
    clock.step(store, 10, 4);        // up to the ring end
    clock.step(store, 10, 2);        // overwrites up to position 2, half of it a hole
    // Positions 0 to 2 were overwritten; 1 to 2 had been sent as part of the hole, so just 1 MB
    // counts as lost.
    EXPECT_NEAR(store.getLostData(), 1.0, 1e-9);
    expectHoles(block(0), {{1020, 1030, 2, 3}});
    clock.step(store, 10, 3);  // up to position 5: the rest of the hole goes
    // The lost amount adds up: positions 2 to 5 hold 3 MB, less the 1 MB left of the hole, which
    // gives 2 more.
    EXPECT_NEAR(store.getLostData(), 3.0, 1e-9);
    expectHoles(block(0), {});
}

// The normal downlink does not jump over a hole. Removing 2 MB moves the position from 0 to 2,
// into the hole, whose front is cut off there. The oldest undownlinked time is then the hole's
// end, 1030 s.
TEST_F(SelectiveCyclicStoreTest, DownlinkWalksThroughHolesAndTrimsThem)
{
    transfer(1010, 1030, 0, false);  // positions 1 to 3
    store.removeDataFromStore(2.0);
    EXPECT_DOUBLE_EQ(block(0).downlinkPosition, 2.0);
    expectHoles(block(0), {{1020, 1030, 2, 3}});
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1030.0);
    store.removeDataFromStore(2.0);
    expectHoles(block(0), {});
    EXPECT_DOUBLE_EQ(store.getOldestUndownlinkedData(), 1040.0);
}

// The argument of overwrite is a ring position, not an amount, so the second call with 10 lies
// past the block's end at 6 and takes all that is left. The result is the volume lost, without the
// holes.
TEST(SelectiveBlockTest, HoleOverlappingTheOverwritePositionKeepsItsRest)
{
    Block standalone = blockWithTwoHoles();
    // Positions 0 to 3.5 go: 3.5 undownlinked, of which 1 and 0.5 were holes.
    EXPECT_NEAR(standalone.overwrite(3.5), 2.0, 1e-9);
    expectHoles(standalone, {{1035, 1040, 3.5, 4}});
    // The whole block goes: its undownlinked 2.5 less the hole's 0.5.
    EXPECT_NEAR(standalone.overwrite(SELECTIVE_CAPACITY), 2.0, 1e-9);
    expectHoles(standalone, {});
}

}  // namespace
