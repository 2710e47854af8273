/*
 * Checks the bookkeeping of a single latency period, which turns volumes added, downlinked and
 * overwritten into a five-column text row. The clock is moved by hand between calls, because the
 * period reads it to date its first data and its downlinks.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "DataLatencyPeriod.h"
#include "StoreTestClock.h"

using quorng::DataLatencyPeriod;

namespace {

std::string periodRowOf(DataLatencyPeriod& period)
{
    std::stringstream row;
    EXPECT_EQ(period.writeDataRow(row), 5);
    return row.str();
}

TEST(DataLatencyPeriodTest, RowGivesWholeDaysAndShares)
{
    StoreTestClock clock;
    DataLatencyPeriod period(clock.now, &clock);
    period.addData(10.0);
    double added = clock.now;
    // Days are cut, not rounded: 1.5 prints as 1, and the last downlink at 1.5 + 1.7 = 3.2 as 3.
    clock.now += 1.5 * DAY;
    period.downlinkData(4.0);
    clock.now += 1.7 * DAY;
    period.downlinkData(1.0);
    period.overwriteData(2.0);
    EXPECT_EQ(periodRowOf(period), ",1,3,30,20,50");
    EXPECT_DOUBLE_EQ(period.getTimeFirstDataAdded(), added);
    EXPECT_DOUBLE_EQ(period.getTimeFirstDataDownlinked(), added + 1.5 * DAY);
    EXPECT_DOUBLE_EQ(period.getRemainingData(), 3.0);
}

TEST(DataLatencyPeriodTest, RowsWithoutDownlinkOrWithoutData)
{
    StoreTestClock clock;
    DataLatencyPeriod empty(clock.now, &clock);
    // Minus signs stand for a period without data, plus signs for data of which nothing was
    // downlinked yet.
    EXPECT_EQ(periodRowOf(empty), ",-,-,0,0,0");

    DataLatencyPeriod waiting(clock.now, &clock);
    waiting.addData(2.0);
    EXPECT_EQ(periodRowOf(waiting), ",+,+,100,0,0");

    DataLatencyPeriod quick(clock.now, &clock);
    quick.addData(2.0);
    clock.now += 0.9 * DAY;
    // Downlinking 2.5 of 2 MB gives 125%, while the remaining share stops at 0.
    quick.downlinkData(2.5);
    EXPECT_EQ(periodRowOf(quick), ",0,0,0,0,125");
}

TEST(DataLatencyPeriodTest, HeaderNamesFiveColumns)
{
    StoreTestClock clock;
    DataLatencyPeriod period(clock.now, &clock);
    std::stringstream header, legend, units;
    EXPECT_EQ(period.writeRowHeader(header), 5);
    EXPECT_EQ(header.str(), ",first data downlinked (days),last data downlinked (days),% remaining"
                            ",% overwritten,% downlinked");
    EXPECT_EQ(period.writeRowLegend(legend) + period.writeRowUnits(units), 0);
    EXPECT_EQ(legend.str() + units.str(), "");
}

}  // namespace
