/*
 * Checks how resolving a timeline fills the gaps between pointing blocks with slews or default
 * blocks, and how nadir slew events select the type of a slew. Each test appends entries, calls
 * resolve, which first marks the timeline as needing it, and compares the entry kinds, times and
 * messages. Success clears that mark; an error or a stop through the progress handler leaves it
 * set. Settings changed in a test take effect only after loadSettings has run again.
 */
#include <string>
#include <vector>

#include "TimelineInitRig.h"

namespace {

using timeline_init::E;
using timeline_init::HOUR;
using timeline_init::StoppingProgress;
using timeline_init::TimelineInitRig;
using timeline_init::Times;

class TimelineResolutionTest : public TimelineInitRig {};

TEST_F(TimelineResolutionTest, EmptyTimelineReportsEveryEventAndClearsTheFlag)
{
    addEvents({{S + 100.0, "NADIR_SLEW_START"}, {S + 200.0, "NADIR_SLEW_LONG_START"}, {E + 100.0, "NADIR_SLEW_START"}});
    EXPECT_TRUE(resolve());
    EXPECT_FALSE(handler->getTimelineNeedsResolving());
    // The third event lies after the timeline end E and gives no message; the two inside the range
    // are discarded because there is no slew to mark.
    EXPECT_EQ(takeMessages(),
              (Texts{discarded("NADIR_SLEW_START", S + 100.0), discarded("NADIR_SLEW_LONG_START", S + 200.0)}));
}

TEST_F(TimelineResolutionTest, GapsWithoutDefaultBlock)
{
    struct Case {
        const char* name;
        std::vector<Item> items;
        bool passes;
        std::string kinds;
        Texts messages;
    };
    // No default block is set, so a gap can take nothing but a slew. A gap of 90 s is above the 60
    // s minimum and gets one, while 5 s is refused. Touching blocks need one that behaves like a
    // slew, and then no slew may stand between them. In the failing rows the entries stay as they
    // were given.
    const Case cases[] = {
        {"a slew goes between blocks 90 s apart", {{'O', S, S + 500}, {'O', S + 590, S + 900}}, true, "BSB", {}},
        {"an existing slew is kept", {{'O', S, S + 500}, {'S', 0, 0}, {'O', S + 590, S + 900}}, true, "BSB", {}},
        {"gap below the slew minimum",
         {{'O', S, S + 500}, {'O', S + 505, S + 900}},
         false,
         "BB",
         {tag('E', "Invalid gap to fit a slew after block at " + timeText(S + 500)),
          tag('I', "Gap duration 5 [s] below minimum allowed 60 [s] at " + timeText(S + 500))}},
        {"touching blocks without internal slews",
         {{'O', S, S + 500}, {'O', S + 500, S + 900}},
         false,
         "BB",
         {tag('F', "Invalid adjacent blocks without internal slews after block at " + timeText(S + 500))}},
        {"touching blocks, one behaving like a slew", {{'O', S, S + 500}, {'L', S + 500, S + 900}}, true, "BB", {}},
        {"a slew before a touching block",
         {{'O', S, S + 500}, {'S', 0, 0}, {'L', S + 500, S + 900}},
         false,
         "BSB",
         {tag('F', "Invalid slew found before adjacent block at " + timeText(S + 500))}},
        {"a gap next to a block with internal slews",
         {{'O', S, S + 500}, {'I', S + 600, S + 900}},
         false,
         "BB",
         {tag('E', "Invalid gap to fit a slew after block at " + timeText(S + 500)),
          tag('I', "Gap surrounded by blocks with internal slews")}},
        {"two slews in a row",
         {{'O', S, S + 500}, {'S', 0, 0}, {'S', 0, 0}, {'O', S + 600, S + 900}},
         false,
         "BSSB",
         {tag('F', "Invalid slew block sequence in timeline at " + timeText(S + 500)),
          tag('I', "Duplicated slew block found after pointing block")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler is emptied and its settings are loaded again, so the kinds compared below
        // come from this row's items alone.
        handler->cleanup(false, false);
        ASSERT_TRUE(handler->loadSettings());
        appendItems(c.items);
        handler->setTimelineTimeRange(S, E);
        EXPECT_EQ(resolve(), c.passes);
        // The mark must survive a failure, otherwise an unresolved timeline would pass for a
        // resolved one.
        EXPECT_EQ(handler->getTimelineNeedsResolving(), !c.passes);
        EXPECT_EQ(kindsOfEntries(), c.kinds);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

TEST_F(TimelineResolutionTest, LargeGapTakesTheDefaultBlockBetweenTwoSlews)
{
    setDefaultBlock();
    const double end = S + HOUR;
    const double next = end + 3.0 * HOUR;
    // N has the attitude of the default block without being equal to it, so the inserted block
    // stays a separate entry.
    appendItems({{'N', S, end}, {'S', 0, 0}, {'N', next, next + HOUR}});
    ASSERT_TRUE(resolve()) << testing::PrintToString(takeMessages());
    EXPECT_EQ(kindsOfEntries(), "BSDSB");
    // The existing slew serves as the first of the two, and each takes 300 s from the 10800 s gap,
    // leaving a default block of 10200 s.
    EXPECT_EQ(entryTimes(), (Times{{S, end}, {0, 0}, {end + 300, next - 300}, {0, 0}, {next, next + HOUR}}));
    EXPECT_EQ(takeMessages(), Texts{});
}

TEST_F(TimelineResolutionTest, MergingMovesThePreviousEndInsteadOfInserting)
{
    setDefaultBlock();
    setFlags(false, true);
    const double end = S + HOUR;
    const double next = end + 3.0 * HOUR;
    // O matches the default block and can be stretched over the gap; N on the far side does not.
    appendItems({{'O', S, end}, {'N', next, next + HOUR}});
    ASSERT_TRUE(resolve()) << testing::PrintToString(takeMessages());
    EXPECT_EQ(kindsOfEntries(), "BSB");
    // The end of O moves from S + 3600 to S + 14100, which is 300 s before the next block, so a
    // single slew is enough.
    EXPECT_EQ(entryTimes(), (Times{{S, next - 300}, {0, 0}, {next, next + HOUR}}));
}

TEST_F(TimelineResolutionTest, FillingAtBothEndsOfTheTimeline)
{
    setDefaultBlock();
    setFlags(true, false);
    appendItems({{'N', S + HOUR, S + 2 * HOUR}});
    handler->setTimelineTimeRange(S, E);
    ASSERT_TRUE(resolve()) << testing::PrintToString(takeMessages());
    EXPECT_EQ(kindsOfEntries(), "DSBSD");
    // One slew of 300 s is taken from each filled end: the first default block stops at S + 3300
    // and the last starts at S + 7500 and runs to E.
    EXPECT_EQ(entryTimes(),
              (Times{{S, S + HOUR - 300}, {0, 0}, {S + HOUR, S + 2 * HOUR}, {0, 0}, {S + 2 * HOUR + 300, E}}));
}

TEST_F(TimelineResolutionTest, SmallGapsAtTheEndsAreLeftWithAnInfo)
{
    setDefaultBlock();
    setFlags(true, false);
    // With the minimum gap at zero, the 600 s threshold no longer hides the short gaps at the
    // ends. It has to be loaded again because setFlags has already read the old value.
    setDouble(orvo::ConfigDefinitions::PID_AG_GAPDURATIONMIN, 0.0);
    ASSERT_TRUE(handler->loadSettings());
    appendItems({{'O', S + 400, E - 200}});
    handler->setTimelineTimeRange(S, E);
    ASSERT_TRUE(resolve());
    EXPECT_EQ(kindsOfEntries(), "B");
    // Only the 400 s gap at the start gives an info; the 200 s gap at the end is left without a
    // message.
    EXPECT_EQ(takeMessages(),
              Texts{tag('I', "Not enough gap to fit a default block and a slew between timeline start and first block")});
}

TEST_F(TimelineResolutionTest, NadirEventsMarkTheSlewOfTheirGap)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> events;
        std::string kinds;
        Texts messages;
    };
    // The digit in the expected kinds is the slew type: 2 for a short event, 3 for a long one. An
    // event exactly at the end of a block, S + 500, already belongs to the gap. The first event in
    // a gap wins, even when a long one follows a short one, and later ones are discarded.
    const Case cases[] = {
        {"short event in the gap", {{S + 550, "NADIR_SLEW_START"}}, "B2BSB", {}},
        {"long event in the gap", {{S + 500, "NADIR_SLEW_LONG_START"}}, "B3BSB", {}},
        {"short before long in one gap",
         {{S + 520, "NADIR_SLEW_START"}, {S + 530, "NADIR_SLEW_LONG_START"}},
         "B2BSB",
         {discarded("NADIR_SLEW_LONG_START", S + 530)}},
        {"two short events in one gap, the later one discarded",
         {{S + 510, "NADIR_SLEW_START"}, {S + 520, "NADIR_SLEW_START"}},
         "B2BSB",
         {discarded("NADIR_SLEW_START", S + 520)}},
        {"event inside a block", {{S + 100, "NADIR_SLEW_START"}}, "BSBSB", {discarded("NADIR_SLEW_START", S + 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->cleanup(false, false);
        ASSERT_TRUE(handler->loadSettings());
        // Events are held outside the handler, so its cleanup is not relied on to remove those of
        // the previous row.
        ASSERT_TRUE(events.clear());
        addEvents(c.events);
        // The first gap already has a slew and the second, from S + 1500 to S + 1600, has none, so
        // the last S in each expected text is one that resolving adds.
        appendItems({{'O', S, S + 500}, {'S', 0, 0}, {'O', S + 600, S + 1500}, {'O', S + 1600, S + 2000}});
        ASSERT_TRUE(resolve());
        EXPECT_EQ(kindsOfEntries(), c.kinds);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

TEST_F(TimelineResolutionTest, ProgressStopEndsTheResolution)
{
    appendItems({{'O', S, S + 500}, {'O', S + 600, S + 900}});
    StoppingProgress progress;
    EXPECT_FALSE(resolve(&progress));
    EXPECT_TRUE(handler->getTimelineNeedsResolving());
    // The single value shows that resolving asks no further once the progress handler has returned
    // false.
    EXPECT_EQ(progress.seen, std::vector<int>{50});
}

} // namespace
