/*
 * Checks the bookkeeping of downlink passes, of full periods of a data store and of data latency.
 * The tests set the global clock TECurrentDateTime, call the start, end and update functions in
 * time order, and then read the global pass array or the store. For latency, stored data is kept
 * as blocks with a volume and a time; output takes volume from them, and the age of what leaves
 * leads to the period's figure. Clock and latency method are global, so they are put back to 0
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigReader.h"
#include "TEMemoryTestSupport.h"

namespace {

class TEPassesTest : public TEMemoryTest {
protected:
    // A has index 0 and no downlink flow type; D1 and D2, at 1 and 2, are the two that a pass
    // takes in.
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        AddExperiment("A");
        AddExperiment("D1", 0.0, DR_FLOW_FROM);
        AddExperiment("D2", 0.0, DR_FLOW_FROM_FTS);
    }

    // Gives the newest direct message, or an empty text when there is none.
    std::string LastMessage() const { return TENrOfDirectErrors > 0 ? TEDirectError[TENrOfDirectErrors - 1].text : ""; }
};

TEST_F(TEPassesTest, ASecondStartRestartsTheOpenPassWithAWarning)
{
    TECurrentDateTime = 100.0;
    TEStartOfPass();
    // The open pass already occupies slot 0, but TENrOfPasses counts it only once it has ended.
    ASSERT_EQ(TEPassOngoing, 1);
    ASSERT_EQ(TEPasses[0].nrOfExperiments, 2);
    EXPECT_EQ(TEPasses[0].experiments[1].experimentIndex, 2);
    // A planted figure that the restart has to clear.
    TEPasses[0].experiments[0].capacity = 5.0;
    const int32_t messages = TENrOfDirectErrors;
    TECurrentDateTime = 200.0;
    TEStartOfPass();
    EXPECT_EQ(TENrOfDirectErrors, messages + 1);
    // rfind with position 0 matches only at the beginning, so the rest of the message is left
    // open.
    EXPECT_EQ(LastMessage().rfind("Discard on-going pass. Start of Pass detected before End of Pass at ", 0), 0U);
    EXPECT_DOUBLE_EQ(TEPasses[0].startDateTime, 200.0);
    EXPECT_DOUBLE_EQ(TEPasses[0].experiments[0].capacity, 0.0);
    TECurrentDateTime = 300.0;
    TEEndOfPass();
    EXPECT_EQ(TENrOfPasses, 1);
    EXPECT_EQ(TEPassOngoing, 0);
    EXPECT_DOUBLE_EQ(TEPasses[0].endDateTime, 300.0);
    TECurrentDateTime = 0.0;
}

// The stray end adds no pass. The pass opened afterwards never gets an end of its own:
// TECompletePasses closes it at the current clock of 50 s.
TEST_F(TEPassesTest, AnEndWithoutAnOpenPassIsAWarningAndAnOpenPassIsCompletedAtTheEnd)
{
    TEEndOfPass();
    EXPECT_EQ(LastMessage().rfind("Discarding on-going pass. End of Pass found before Start of Pass at ", 0), 0U);
    EXPECT_EQ(TENrOfPasses, 0);
    TEStartOfPass();
    TECurrentDateTime = 50.0;
    TECompletePasses();
    EXPECT_EQ(TENrOfPasses, 1);
    EXPECT_DOUBLE_EQ(TEPasses[0].endDateTime, 50.0);
    TECurrentDateTime = 0.0;
}

TEST_F(TEPassesTest, OpenFullPeriodsOfMassMemoriesAreClosedAtTheEnd)
{
    // The set-up has used indices 0 to 2, so M is experiment 3.
    AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
    TEDataStore_t* store = AddStore(3, "S");
    // An open full period occupies the slot at nrOfFullPeriods without being counted. Closing it
    // enters the end time and the store's lost volume and raises the count to 1.
    store->fullPeriods = TENewArray<TEFullPeriod_t>(1);
    store->fullPeriods[0].startDateTime = 10.0;
    store->inFullPeriod = 1;
    store->lostVolume = 2.5;
    TECurrentDateTime = 40.0;
    TECompleteOverflows();
    EXPECT_EQ(store->inFullPeriod, 0);
    ASSERT_EQ(store->nrOfFullPeriods, 1);
    EXPECT_DOUBLE_EQ(store->fullPeriods[0].endDateTime, 40.0);
    EXPECT_DOUBLE_EQ(store->fullPeriods[0].lostVolume, 2.5);
    TECurrentDateTime = 0.0;
}

// One store fed at a constant rate of 1 MB per 10 s step from t = 0 to 90 s, in period 0; the
// step at 90 s brings the tenth MB.
class TELatencyTest : public TEMemoryTest {
protected:
    void SetUp() override
    {
        TEMemoryTest::SetUp();
        AddExperiment("M", 0.0, DR_FLOW_MASS_MEMORY);
        store_ = AddStore(0, "S");
        // TENewLatencyPeriod advances the index, so starting from -1 makes the first period number
        // 0.
        TELatencyPeriodIndex = -1;
        TEDeltaTime = 10.0;
        TENewLatencyPeriod();
        for (int32_t step = 0; step < 9; step++) {
            Update(10.0 * step, 1.0, 0.0);
        }
    }

    void TearDown() override
    {
        TECurrentDateTime = 0.0;
        TEMemoryTest::TearDown();
    }

    // A step at the time with the input and output volumes (MB).
    void Update(double time, double input, double output)
    {
        // TEUpdateDSLatency gets no volumes as arguments, so the clock and the three fills have to
        // be set before the call. With 9 MB stored, 1 MB in and 4 MB out, the fills are 9, 10 and
        // 6.
        TECurrentDateTime = time;
        store_->fillAtStart = store_->fill;
        store_->fillAfterInput = store_->fill + input;
        store_->fill = store_->fillAfterInput - output;
        TEUpdateDSLatency(store_, 0);
    }

    // Skips empty slots and the period markers, which share the array with the data.
    int32_t DataBlocks() const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < store_->nrOfDataBlocks; i++) {
            count += store_->dataBlocks[i] != nullptr && !store_->dataBlocks[i]->marker;
        }
        return count;
    }

    TEDataStore_t* store_ = nullptr;
};

// Removing 4 of 10 MB that arrived over 100 s uses up the first 40 s of arrival, so the remaining
// 6 MB date from 40 s. The period is complete only after those have left as well, at 140 s.
TEST_F(TELatencyTest, AConstantRateFormsOneBlockAndPartOfItMovesItsTime)
{
    EXPECT_EQ(DataBlocks(), 1);
    Update(90.0, 1.0, 4.0);  // 4 of the 10 MB that arrived evenly from 0 to 100 s
    ASSERT_EQ(DataBlocks(), 1);
    const TEDataBlock_t* block = store_->dataBlocks[store_->currentBlock];
    EXPECT_DOUBLE_EQ(block->volume, 6.0);
    EXPECT_DOUBLE_EQ(block->time, 40.0);
    EXPECT_EQ(store_->latencyPeriods[0].markerReached, 1);
    EXPECT_DOUBLE_EQ(store_->latencyPeriods[0].markerLatency, 90.0);

    TECompleteLatencyPeriods();
    EXPECT_EQ(store_->latencyPeriods[0].complete, 0);
    Update(140.0, 0.0, 6.0);
    TECompleteLatencyPeriods();
    EXPECT_EQ(store_->latencyPeriods[0].complete, 1);
}

// Going from 1 to 2 MB a step opens the second block; the tiny deviation in the next step still
// joins it.
TEST_F(TELatencyTest, AChangedRateOpensANewBlock)
{
    Update(100.0, 2.0, 0.0);
    Update(110.0, 2.0 + 1e-7, 0.0);  // within 1e-6 bits/s of the last rate
    EXPECT_EQ(DataBlocks(), 2);
}

struct MethodCase {
    int32_t method;
    double latency;
};

class TELatencyMethodTest : public TELatencyTest, public ::testing::WithParamInterface<MethodCase> {};

// 4 MB leave at age 90 and 6 MB at age 100. The expected figures are 90, the age at the first
// output; 100, the age at the last; 140, the time from 0 s to the last output; and (4 x 90 + 6 x
// 100) / 10 = 96, the mean weighted by volume.
TEST_P(TELatencyMethodTest, TheMethodGivesThePeriodsFigure)
{
    CRLatencyMethod = GetParam().method;
    Update(90.0, 1.0, 4.0);   // age 90
    Update(140.0, 0.0, 6.0);  // age 100 from the moved time of 40 s
    EXPECT_EQ(store_->latencyPeriods[0].measured, 1);
    EXPECT_DOUBLE_EQ(store_->latencyPeriods[0].latency, GetParam().latency);
    CRLatencyMethod = 0;
}

INSTANTIATE_TEST_SUITE_P(Methods, TELatencyMethodTest,
                         ::testing::Values(MethodCase{0, 90.0}, MethodCase{1, 100.0}, MethodCase{2, 140.0},
                                           MethodCase{3, 96.0}));

TEST_F(TELatencyTest, ANewPeriodCompactsTheConsumedBlocks)
{
    // Takes out all 9 MB, so nothing of the old period is left to keep when the next one starts.
    Update(100.0, 0.0, 9.0);
    TENewLatencyPeriod();
    EXPECT_EQ(TELatencyPeriodIndex, 1);
    EXPECT_EQ(TEGetNrOfLatencyPeriods(), 2);
    EXPECT_DOUBLE_EQ(TEGetLatencyPeriodTime(1), 100.0);
    EXPECT_EQ(store_->nrOfDataBlocks, 1);  // the new period's marker
    EXPECT_EQ(store_->dataBlocks[0]->marker, 1);
    EXPECT_EQ(store_->currentBlock, -1);
}

}  // namespace
