/*
 * Checks the latency report that holds one row per period and five columns per store, by comparing
 * the whole output file with the expected text. Stores are registered first, then the writer is
 * opened, periods are triggered, data is added, downlinked or overwritten as the clock moves, and
 * finalising the writer completes the file. Data counts for the period in which it was written,
 * however late it leaves memory.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CyclicDataStore.h"
#include "DataLatencyModel.h"
#include "FakeDataStore.h"
#include "ExtensionFileText.h"
#include "StoreTestClock.h"
#include "TestFolder.h"

using quorng::DataLatencyModel;
using quorng::DataLatencyPeriod;

namespace {

const char* TITLES = ",first data downlinked (days),last data downlinked (days),% remaining"
                     ",% overwritten,% downlinked";

// The clock and the stores are declared before the model that points to them, so they are
// destroyed after it.
struct LatencyRig {
    StoreTestClock clock;
    FakeDataStore a{"A", 0, 0, nullptr};
    FakeDataStore b{"B", 0, 0, nullptr};
    DataLatencyModel model;

    LatencyRig() { model.setTimeKeeper(&clock); }
    void open()
    {
        model.setEnabled(true);
        model.initialiseWriter(testFolder(), "cyclic_ds_latency.out");
    }
    // Periods are indexed in the order they were triggered. An index past the end throws from
    // at(), which fails the test instead of reading beyond the list.
    DataLatencyPeriod* period(const quorng::AbstractDataStore& store, size_t index)
    {
        std::vector<DataLatencyPeriod*> periods;
        EXPECT_TRUE(model.getLatencyPeriods(&store, periods));
        return periods.at(index);
    }
    std::string file() { return fileContents(testFolder() + "/cyclic_ds_latency.out"); }
};

TEST(DataLatencyModelTest, RowPerPeriodWithEveryStore)
{
    LatencyRig rig;
    rig.model.addDataStore(&rig.a);
    rig.model.addDataStore(&rig.b);
    rig.open();
    double firstPass = rig.clock.now;
    rig.model.triggerNewLatencyPeriod();
    rig.period(rig.a, 0)->addData(4.0);
    // The first 4 MB wait this day and the next 1.5 days, 2.5 in all, which the row shows as 2
    // whole days. Store B's 1 MB is never downlinked, hence its two plus signs and 100% remaining.
    rig.clock.now += DAY;
    double secondPass = rig.clock.now;
    rig.model.triggerNewLatencyPeriod();
    rig.clock.now += 1.5 * DAY;
    // Data of the first pass downlinked in the second still counts for the first.
    rig.period(rig.a, 0)->downlinkData(4.0);
    rig.period(rig.b, 1)->addData(1.0);
    rig.model.finaliseWriter();
    EXPECT_EQ(rig.file(), std::string(",A,A,A,A,A,B,B,B,B,B\nStart Time Of Period") + TITLES +
                              TITLES + "\n" + extensionDateText(firstPass) + ",2,2,0,0,100,-,-,0,0,0\n" +
                              extensionDateText(secondPass) + ",-,-,0,0,0,+,+,100,0,0\n");
}

// A 10 MB cyclic store: the first pass writes 4 MB, the second 8 MB, overwriting 2 MB of the
// first; two days later 5 MB are downlinked, the first pass's 2 MB left and 3 MB of the second.
TEST(DataLatencyModelTest, CyclicStoreReportsToThePeriodItsDataWasWrittenIn)
{
    LatencyRig rig;
    quorng::CyclicDataStore store(10.0, "SSMM");
    store.setTimeKeeper(&rig.clock);
    rig.model.addDataStore(&store);
    rig.open();
    const double firstPass = rig.clock.now;
    rig.model.triggerNewLatencyPeriod();
    // Has to follow the trigger, since the store books these 4 MB to the period open at the time
    // of writing.
    rig.clock.step(store, 100.0, 4.0);
    const double secondPass = rig.clock.now;
    rig.model.triggerNewLatencyPeriod();
    rig.clock.step(store, 100.0, 8.0);
    rig.clock.now += 2 * DAY;
    // Takes the oldest data first. The first period ends with 2 of its 4 MB downlinked and 2
    // overwritten, 50% each. The second has 3 of 8 downlinked, 37.5%, and 5 remaining, 62.5%.
    rig.clock.step(store, 100.0, 0.0, 5.0);
    rig.model.finaliseWriter();
    EXPECT_EQ(rig.file(), std::string(",SSMM,SSMM,SSMM,SSMM,SSMM\nStart Time Of Period") + TITLES + "\n" +
                              extensionDateText(firstPass) + ",2,2,0,50,50\n" + extensionDateText(secondPass) +
                              ",2,2,62.5,0,37.5\n");
}

TEST(DataLatencyModelTest, WithoutStoresOnlyTheHeaderLines)
{
    LatencyRig rig;
    rig.open();
    // A period with no store to report on leaves no row, not even its start time.
    rig.model.triggerNewLatencyPeriod();
    rig.model.finaliseWriter();
    EXPECT_EQ(rig.file(), "\nStart Time Of Period\n");
}

TEST(DataLatencyModelTest, DisabledModelMakesNoPeriods)
{
    LatencyRig rig;
    rig.model.addDataStore(&rig.a);
    rig.model.triggerNewLatencyPeriod();
    std::vector<DataLatencyPeriod*> periods;
    // The return value tells whether the store is registered, not whether it has periods: true
    // with an empty list here, false for the store that was never added.
    EXPECT_TRUE(rig.model.getLatencyPeriods(&rig.a, periods));
    EXPECT_TRUE(periods.empty());
    EXPECT_FALSE(rig.model.getLatencyPeriods(&rig.b, periods));
    // Drops the registered stores too, so the lookup that succeeded before now fails.
    rig.model.resetLatencyModel();
    EXPECT_FALSE(rig.model.getLatencyPeriods(&rig.a, periods));
}

}  // namespace
