/*
 * Checks a table of timed events that is kept in a database and asked by state name. Rows go in
 * between the start and the stop of a bulk insertion, which insertEvents wraps, and come out as
 * the nearest event, the time of a numbered occurrence or the times inside a window. The fixture
 * fills a new table with three rows for each test, and expectInstance compares the events found.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExtEventTimeline.h"

using orvo::ExtEventTimeline;

namespace {

// One row of the table. It can be found by state or by quorState, and count is the occurrence
// number that getEventTime looks for.
struct Event {
    double time;
    std::string state;
    std::string quorState;
    int count;
};

// Adds rows to those already present. A failed ASSERT leaves only this helper, so the calling test
// is marked as failed but runs on.
void insertEvents(ExtEventTimeline& table, std::vector<Event> events)
{
    ASSERT_TRUE(table.startBulkEventInsertion());
    for (Event& event : events) {
        ASSERT_TRUE(table.inserBulktEvent(event.time, event.state, event.quorState, event.count));
    }
    ASSERT_TRUE(table.stopBulkEventInsertion());
}

// Reads the time by both accessors, getElements and getEventTime, so that they are also checked
// against each other.
void expectInstance(const ExtEventInstance& instance, double time, const std::string& label, int count)
{
    double foundTime = 0.0;
    std::string foundLabel;
    int foundCount = 0;
    instance.getElements(foundTime, foundLabel, foundCount);
    EXPECT_EQ(foundTime, time);
    EXPECT_EQ(foundLabel, label);
    EXPECT_EQ(foundCount, count);
    EXPECT_EQ(instance.getEventTime(), time);
}

// Two occurrences of state "A" (planning-engine state "QA") and one of "C".
class ExtEventTimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        insertEvents(table, {{100.0, "A", "QA", 1}, {300.0, "A", "QA", 2}, {500.0, "C", "QC", 1}});
    }

    ExtEventTimeline table;
};

// At 190 the events of "A" are 90 and 110 away, so the one at 100 is taken; at 210 the distances
// are reversed. At 1000 the event at 500 is nearer but belongs to "C", so 300 is answered.
TEST_F(ExtEventTimelineTest, ClosestEventIsTheNearestOccurrenceOfTheState)
{
    ExtEventInstance instance;
    ASSERT_TRUE(table.getClosestEvent(190.0, "A", instance));
    expectInstance(instance, 100.0, "A", 1);
    ASSERT_TRUE(table.getClosestEvent(210.0, "A", instance));
    expectInstance(instance, 300.0, "A", 2);
    ASSERT_TRUE(table.getClosestEvent(1000.0, "A", instance));
    expectInstance(instance, 300.0, "A", 2);

    // A state without events leaves the instance as it was, and the next call works.
    EXPECT_FALSE(table.getClosestEvent(190.0, "B", instance));
    expectInstance(instance, 300.0, "A", 2);
    ASSERT_TRUE(table.getClosestEvent(-50.0, "A", instance));
    expectInstance(instance, 100.0, "A", 1);
}

TEST_F(ExtEventTimelineTest, ClosestEventByPlanningEngineStateIsLabelledWithThatState)
{
    ExtEventInstance instance(7.0, "unchanged", 9);
    // "A" is a state but not a planning-engine state of any row, so nothing is found and the
    // instance keeps its values.
    EXPECT_FALSE(table.getClosestEventByQuorState(190.0, "A", instance));
    expectInstance(instance, 7.0, "unchanged", 9);
    ASSERT_TRUE(table.getClosestEventByQuorState(190.0, "QA", instance));
    expectInstance(instance, 100.0, "QA", 1);
    ASSERT_TRUE(table.getClosestEventByQuorState(450.0, "QC", instance));
    expectInstance(instance, 500.0, "QC", 1);
}

TEST_F(ExtEventTimelineTest, EventTimeOfAnOccurrenceAndItsRepeatedAnswer)
{
    double time = 0.0;
    ASSERT_TRUE(table.getEventTime("A", 2, time));
    EXPECT_EQ(time, 300.0);

    // Emptying the table behind the last answer shows that a repeated question is not
    // asked of the database again.
    ASSERT_TRUE(table.clearDbTableEventTimeline());
    // Set back to zero so that the 300 below can only come from the repeated call.
    time = 0.0;
    ASSERT_TRUE(table.getEventTime("A", 2, time));
    EXPECT_EQ(time, 300.0);

    // clear forgets it.
    ASSERT_TRUE(table.clear());
    EXPECT_FALSE(table.getEventTime("A", 2, time));
    EXPECT_EQ(time, -1.0);
}

TEST_F(ExtEventTimelineTest, MissingOccurrenceAnswersMinusOne)
{
    double time = 0.0;
    // Only occurrences 1 and 2 of "A" exist.
    EXPECT_FALSE(table.getEventTime("A", 3, time));
    EXPECT_EQ(time, -1.0);

    // Nothing was answered yet, so the empty question is asked of the database too.
    time = 0.0;
    EXPECT_FALSE(table.getEventTime("", -1, time));
    EXPECT_EQ(time, -1.0);
}

TEST_F(ExtEventTimelineTest, TimeWindowIsOpenAtBothEnds)
{
    std::vector<double> times = {42.0};
    // Both events of "A" lie exactly on the bounds, so neither counts and the vector keeps its old
    // content.
    EXPECT_FALSE(table.getEventsTimeWindow("A", 100.0, 300.0, times, false));
    EXPECT_EQ(times, std::vector<double>{42.0});

    // With the last argument true the times are relative to the start of the window: 100 - 50 = 50
    // and 300 - 50 = 250. They replace the 42 instead of following it.
    ASSERT_TRUE(table.getEventsTimeWindow("A", 50.0, 350.0, times, true));
    EXPECT_EQ(times, (std::vector<double>{50.0, 250.0}));
    ASSERT_TRUE(table.getEventsTimeWindow("A", 50.0, 350.0, times, false));
    EXPECT_EQ(times, (std::vector<double>{100.0, 300.0}));
}

TEST_F(ExtEventTimelineTest, TimeWindowFindsAnEventByEitherName)
{
    // The new row has "B" only as its planning-engine state, yet the window search finds it under
    // "A" as well as "B". The times come back in ascending order although this row was inserted
    // last.
    insertEvents(table, {{200.0, "A", "B", 3}});
    std::vector<double> times;
    ASSERT_TRUE(table.getEventsTimeWindow("B", 0.0, 1000.0, times, false));
    EXPECT_EQ(times, std::vector<double>{200.0});
    ASSERT_TRUE(table.getEventsTimeWindow("A", 0.0, 1000.0, times, false));
    EXPECT_EQ(times, (std::vector<double>{100.0, 200.0, 300.0}));

    ExtEventInstance instance;
    ASSERT_TRUE(table.getClosestEventByQuorState(0.0, "B", instance));
    expectInstance(instance, 200.0, "B", 3);
}

TEST_F(ExtEventTimelineTest, ClearedTableIsFilledAgain)
{
    ASSERT_TRUE(table.clear());
    std::vector<double> times;
    EXPECT_FALSE(table.getEventsTimeWindow("A", 0.0, 1000.0, times, false));

    insertEvents(table, {{700.0, "A", "QA", 2}});
    double time = 0.0;
    // The only row left is the first one in the table but carries the count 2, so the stored
    // number decides and not the position.
    ASSERT_TRUE(table.getEventTime("A", 2, time));
    EXPECT_EQ(time, 700.0);
}

// Quotes and SQL words in a name must be matched as plain text. Read as part of a query, the first
// name would also match the fixture's rows, and the answer would not be 900 alone.
TEST_F(ExtEventTimelineTest, NamesAreValuesNotSql)
{
    const std::string quoted = "A' OR '1'='1";
    insertEvents(table, {{900.0, quoted, "Q'; DROP TABLE eventTimeline; --", 1}});

    std::vector<double> times;
    ASSERT_TRUE(table.getEventsTimeWindow(quoted, 0.0, 1000.0, times, false));
    EXPECT_EQ(times, std::vector<double>{900.0});
    ExtEventInstance instance;
    ASSERT_TRUE(table.getClosestEventByQuorState(0.0, "Q'; DROP TABLE eventTimeline; --", instance));
    expectInstance(instance, 900.0, "Q'; DROP TABLE eventTimeline; --", 1);
    EXPECT_FALSE(table.getClosestEvent(0.0, "x' OR 1=1 --", instance));
    // An event of the fixture is still found, so the table outlived the name that contains a DROP
    // statement.
    ASSERT_TRUE(table.getClosestEvent(0.0, "C", instance));
}

// Rows are accepted only between start and stop: the first call comes before any start, the second
// after the stop inside insertEvents.
TEST(ExtEventTimelineInsertionTest, InsertionOutsideABulkInsertionIsRefused)
{
    ExtEventTimeline table;
    std::string state = "A";
    EXPECT_FALSE(table.inserBulktEvent(100.0, state, state, 1));
    insertEvents(table, {{100.0, "A", "A", 1}});
    EXPECT_FALSE(table.inserBulktEvent(200.0, state, state, 2));

    // A bulk insertion never stopped is released with the table.
    ASSERT_TRUE(table.startBulkEventInsertion());
    EXPECT_TRUE(table.inserBulktEvent(200.0, state, state, 2));
    // Starting again while an insertion is open succeeds, and rows are still accepted afterwards.
    ASSERT_TRUE(table.startBulkEventInsertion());
    EXPECT_TRUE(table.inserBulktEvent(300.0, state, state, 3));
}

// The default values are time 0, an empty label and count 0, and setElements replaces all three.
TEST(ExtEventInstanceTest, DefaultInstanceIsEmpty)
{
    expectInstance(ExtEventInstance(), 0.0, "", 0);
    ExtEventInstance instance;
    instance.setElements(12.5, "S", 4);
    expectInstance(instance, 12.5, "S", 4);
}

} // namespace
