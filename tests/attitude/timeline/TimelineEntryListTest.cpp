/*
 * Checks how a timeline handler keeps its ordered list of entries: appending, cutting to a time
 * range, inserting into gaps, adding slews and deleting kinds of entries. Tests build a list from
 * pairs of start and end times, call one operation, then compare the remaining times, the timeline
 * range and the reported messages. A time of 0.0 means undefined, and the pair {0.0, 0.0} stands
 * for a slew. Messages pile up until they are taken, so tests take them between steps to keep one
 * step's messages out of the next comparison.
 */
#include "TimelineRig.h"

using Times = std::vector<std::pair<double, double>>;

namespace {

class TimelineEntryListTest : public TimelineRig {
protected:
    // Starts from -1 so that an output left untouched can't be mistaken for 0, which means
    // undefined. The returned flag is dropped, and a message about an undefined range stays queued
    // for the caller to take.
    std::pair<double, double> range() const
    {
        double start = -1.0;
        double end = -1.0;
        handler->getTimelineTimeRange(start, end);
        return {start, end};
    }

    // Gives the block handler a complete predefined block of that name.
    void predefine(const std::string& name)
    {
        auto definition = block();
        definition->setCurrentName(name);
        blockHandler->addItem(std::move(definition));
    }
};

TEST_F(TimelineEntryListTest, AppendRules)
{
    struct Case {
        const char* name;
        Times before;
        double start;
        double end;
        bool accepted;
        std::pair<double, double> range;
        Texts messages;
    };
    // Refusals for a bad time range share one error line and differ only in the information line
    // that gives the reason.
    const auto refusal = [](const char* info) {
        return Texts{tag('E', "Invalid pointing block time range"), tag('I', info)};
    };
    // New times are compared with the timeline end if it is defined, and otherwise with its start.
    // For example, an end of 150 against {100, 200} is before the end, while an end of 50 against
    // {100, undefined} is before the start. An accepted entry with an open end moves the timeline
    // end to its own start, so 300 with no end gives the range {100, 300}.
    const Case cases[] = {
        {"empty takes the range", {}, 100.0, 0.0, true, {100.0, 0.0}, {}},
        {"open end moves the end to the start", {{100.0, 200.0}}, 300.0, 0.0, true, {100.0, 300.0}, {}},
        {"after the end", {{100.0, 200.0}}, 300.0, 400.0, true, {100.0, 400.0}, {}},
        {"starts before the end", {{100.0, 200.0}}, 150.0, 400.0, false, {100.0, 200.0},
         refusal("Start time before timeline end time")},
        {"starts before the start", {{100.0, 200.0}}, 50.0, 400.0, false, {100.0, 200.0},
         refusal("Start time before timeline start time")},
        {"ends before the end", {{100.0, 200.0}}, 0.0, 150.0, false, {100.0, 200.0},
         refusal("End time before timeline end time")},
        {"ends before the start, end undefined", {{100.0, 0.0}}, 0.0, 50.0, false, {100.0, 0.0},
         refusal("End time before timeline start time")},
        {"reversed", {}, 200.0, 100.0, false, {0.0, 0.0}, refusal("End time before start time")},
        {"zero length", {}, 200.0, 200.0, false, {0.0, 0.0}, refusal("End time the same as start time")},
    };
    for (const Case& c : cases) {
        // Clears the list and the time range. Without it the reversed case, which expects {0, 0},
        // would still see the range of the case before.
        handler->cleanup(false, false);
        appendEntries(c.before);
        orvo::PointingBlock entry("OBS", c.start, c.end, nullptr);
        EXPECT_EQ(handler->appendPointingBlock(entry), c.accepted) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
        double start = -1.0;
        double end = -1.0;
        handler->getTimelineTimeRange(start, end);
        // Reading a range with an undefined end queues messages of its own, which must not reach
        // the next case.
        takeMessages();
        EXPECT_EQ(std::make_pair(start, end), c.range) << c.name;
        // A refused entry must leave the count as it was, not only return false.
        EXPECT_EQ(handler->getNrOfPointingBlocks(), static_cast<int>(c.before.size()) + (c.accepted ? 1 : 0))
            << c.name;
    }
}

TEST_F(TimelineEntryListTest, UndefinedRangeIsReported)
{
    appendEntries({{100.0, 0.0}});
    double start = 0.0;
    double end = -1.0;
    // The call fails because the end is undefined, yet it still fills in both outputs: the known
    // start of 100 and 0 for the end.
    EXPECT_FALSE(handler->getTimelineTimeRange(start, end));
    EXPECT_EQ(start, 100.0);
    EXPECT_EQ(end, 0.0);
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Invalid timeline time range"), tag('I', "Timeline end time is undefined")}));
}

TEST_F(TimelineEntryListTest, TimeRangeCutsTheEntries)
{
    // Pointing entries alternate with slews, so the cases also show what happens to a slew next to
    // a cut.
    const Times timeline{{100.0, 200.0}, {0.0, 0.0}, {300.0, 400.0}, {0.0, 0.0}, {500.0, 600.0}};
    struct Case {
        const char* name;
        double start;
        double end;
        Times kept;
    };
    // The two ends are cut differently. A start of 350 shortens {300, 400} to {350, 400} and drops
    // what comes before it, but a start of 150 inside the very first entry leaves that entry
    // whole. An end of 550 drops {500, 600} altogether instead of shortening it and keeps the slew
    // in front of it. An end of 0 sets no upper limit.
    const Case cases[] = {
        {"start inside the second entry", 350.0, 700.0, {{350.0, 400.0}, {0.0, 0.0}, {500.0, 600.0}}},
        {"start inside the first entry", 150.0, 700.0, timeline},
        {"end inside an entry", 50.0, 550.0, {{100.0, 200.0}, {0.0, 0.0}, {300.0, 400.0}, {0.0, 0.0}}},
        {"start at the end", 600.0, 900.0, {}},
        {"end at the start", 10.0, 100.0, {}},
        {"no entry inside", 410.0, 450.0, {}},
        {"open end keeps the rest", 250.0, 0.0, {{300.0, 400.0}, {0.0, 0.0}, {500.0, 600.0}}},
    };
    for (const Case& c : cases) {
        handler->cleanup(false, false);
        appendEntries(timeline);
        handler->setTimelineTimeRange(c.start, c.end);
        EXPECT_EQ(entryTimes(), c.kept) << c.name;
        // The range becomes the requested one even when no entry is left or the end is open; it is
        // not narrowed to the remaining entries.
        EXPECT_EQ(range(), std::make_pair(c.start, c.end)) << c.name;
        takeMessages();
    }
}

TEST_F(TimelineEntryListTest, InsertRules)
{
    struct Case {
        const char* name;
        Times before;
        double start;
        double end;
        bool accepted;
        int index;
        Texts messages;
    };
    // A block fits only into a gap free of slews, as a slew there has no times to compare with. A
    // slew at the end of the list does not block, and the new entry goes behind it at index 2. The
    // limits are those of the timeline range, so a start of 1000 already counts as after the end.
    // The index -1 marks refused cases and is never looked up.
    const Case cases[] = {
        {"into an empty list", {}, 150.0, 160.0, true, 0, {}},
        {"into a gap", {{100.0, 200.0}, {300.0, 400.0}}, 220.0, 280.0, true, 1, {}},
        {"single time into a gap", {{100.0, 200.0}, {300.0, 400.0}}, 250.0, 0.0, true, 1, {}},
        {"after a trailing slew", {{100.0, 200.0}, {0.0, 0.0}}, 300.0, 400.0, true, 2, {}},
        {"gap with a slew", {{100.0, 200.0}, {0.0, 0.0}, {300.0, 400.0}}, 220.0, 280.0, false, -1,
         {tag('E', "Impossible to insert the block in the timeline"),
          tag('I', "Gap already includes block(s) with undefined time range")}},
        {"before the timeline", {{100.0, 200.0}}, 50.0, 150.0, false, -1,
         {tag('E', "Block start before timeline start time")}},
        {"after the timeline", {{100.0, 200.0}}, 1000.0, 0.0, false, -1,
         {tag('E', "Block is after timeline end time")}},
        {"end after the timeline", {{100.0, 200.0}}, 0.0, 1001.0, false, -1,
         {tag('E', "Block end after timeline end time")}},
        {"no times", {{100.0, 200.0}}, 0.0, 0.0, false, -1,
         {tag('E', "Unsupported block due to start and end times undefined")}},
    };
    for (const Case& c : cases) {
        handler->cleanup(false, false);
        appendEntries(c.before);
        // Widens the timeline past the last entry. Appending alone would end it at 200 or 400,
        // leaving no room for blocks behind the list.
        handler->setTimelineTimeRange(100.0, 1000.0);
        orvo::PointingBlock entry("NEW", c.start, c.end, nullptr);
        EXPECT_EQ(handler->insertPointingBlock(entry), c.accepted) << c.name;
        EXPECT_EQ(takeMessages(), c.messages) << c.name;
        EXPECT_EQ(handler->getNrOfPointingBlocks(), static_cast<int>(c.before.size()) + (c.accepted ? 1 : 0))
            << c.name;
        if (c.accepted) {
            EXPECT_STREQ(handler->getPointingBlock(c.index).getReferenceBlockName(), "NEW") << c.name;
        }
    }
}

TEST_F(TimelineEntryListTest, OverlapNamesBothBlocksRelativeToTheirEvent)
{
    addEvents({{100.0, "AOS"}});
    auto existing = block();
    // The values are instrument, observation, file and event name. Only this block names an event,
    // so only its times are reported relative to one.
    existing->setMetaData({"INST", "OBS1", "a.xml", "AOS"});
    auto inserted = block();
    inserted->setMetaData({"CAM", "OBS2", "b.xml", ""});
    orvo::PointingBlock first(existing.get(), 160.0, 220.0, nullptr);
    ASSERT_TRUE(handler->appendPointingBlock(first));
    handler->setTimelineTimeRange(100.0, 1000.0);
    takeMessages();
    // Overlaps the existing block from 200 to 220.
    orvo::PointingBlock entry(inserted.get(), 200.0, 250.0, nullptr);
    EXPECT_FALSE(handler->insertPointingBlock(entry));
    const std::string mode = inserted->getMissionPointingModeAsStr();
    // The existing block runs from 160 to 220 and its event is at 100, which gives offsets of 60 s
    // and 120 s, written as 00:01:00 and 00:02:00. The new block has no event and is shown in
    // absolute time.
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Block overlapping with already existing block(s)."),
                     tag('I', "Block to insert: " + mode + " [" + handler->formatBlockInAbsTime(200.0) + " - " +
                                  handler->formatBlockInAbsTime(250.0) + "]"),
                     tag('I', "For obs 'OBS2' in instrument 'CAM'. File: b.xml"),
                     tag('I', "Existing block: " + mode + " [AOS(000T00:01:00) - AOS(000T00:02:00)]"),
                     tag('I', "For obs 'OBS1' in instrument 'INST'. File: a.xml")}));
    EXPECT_EQ(handler->getNrOfPointingBlocks(), 1);
}

TEST_F(TimelineEntryListTest, PartialRangeNeedsACheckedTimeline)
{
    appendEntries({{100.0, 200.0}});
    EXPECT_FALSE(handler->setPartialTimelineTimeRange(100.0, 200.0));
    EXPECT_EQ(takeMessages(),
              (Texts{tag('E', "Cannot split timeline"), tag('I', "Timeline has not been checked yet")}));
    // The refused call must not leave partial writing switched on.
    EXPECT_FALSE(handler->isPartialWrite());
}

TEST_F(TimelineEntryListTest, SlewsAreInsertedBetweenPointingEntries)
{
    predefine("OBS");
    appendEntries({{100.0, 200.0}, {300.0, 400.0}, {0.0, 0.0}, {500.0, 600.0}});
    EXPECT_TRUE(handler->updateTimelineBlocks());
    // One slew is added between the first two pointing entries. The gap before 500 already has its
    // slew and gets no second one.
    EXPECT_EQ(entryTimes(), (Times{{100.0, 200.0}, {0.0, 0.0}, {300.0, 400.0}, {0.0, 0.0}, {500.0, 600.0}}));
    EXPECT_EQ(handler->getPointingBlock(1).getSlewType(), orvo::BlockReference::NORMAL_SLEW);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(TimelineEntryListTest, SlewsAreInsertedBeforeEveryFollowingPointingEntry)
{
    predefine("OBS");
    // Begins with a slew and has another before 700, so seven entries need three more: before 300,
    // before 500 and before 900.
    appendEntries({{0.0, 0.0}, {100.0, 200.0}, {300.0, 400.0}, {500.0, 600.0}, {0.0, 0.0}, {700.0, 800.0},
                   {900.0, 1000.0}});
    EXPECT_TRUE(handler->updateTimelineBlocks());
    EXPECT_EQ(entryTimes(), (Times{{0.0, 0.0},
                                   {100.0, 200.0},
                                   {0.0, 0.0},
                                   {300.0, 400.0},
                                   {0.0, 0.0},
                                   {500.0, 600.0},
                                   {0.0, 0.0},
                                   {700.0, 800.0},
                                   {0.0, 0.0},
                                   {900.0, 1000.0}}));
    // These are the positions of the added slews; index 6 holds the one that was already in the
    // list.
    for (int i : {2, 4, 8}) {
        EXPECT_EQ(handler->getPointingBlock(i).getBlockReference(), orvo::BlockReference::SLEW) << i;
    }
    // An entry moved back by the insertions still keeps its reference name.
    EXPECT_EQ(handler->getPointingBlock(7).getReferenceBlockName(), std::string("OBS"));
}

TEST_F(TimelineEntryListTest, UnresolvedEntryLeavesTheListUnchanged)
{
    predefine("OBS");
    appendEntries({{100.0, 200.0}});
    orvo::PointingBlock unknown("UNKNOWN", 300.0, 400.0, nullptr);
    ASSERT_TRUE(handler->appendPointingBlock(unknown));
    takeMessages();
    EXPECT_FALSE(handler->updateTimelineBlocks());
    const Texts messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), tag('I', "When resolving current pointing block"));
    // A slew between the two entries would make the count three, so two shows that the failed
    // update added nothing.
    EXPECT_EQ(handler->getNrOfPointingBlocks(), 2);
}

TEST_F(TimelineEntryListTest, DeleteSlewAndObservationEntries)
{
    auto unnamed = block();
    auto named = block();
    named->setCurrentName("NAMED");
    // This entry object is gone after the statement, yet the checks below still expect its times
    // in the list.
    handler->appendPointingBlock(*std::make_unique<orvo::PointingBlock>("OBS", 100.0, 200.0, nullptr));
    orvo::PointingBlock slew(0.0, 0.0);
    handler->appendPointingBlock(slew);
    orvo::PointingBlock byIndex(3, 300.0, 400.0, nullptr);
    handler->appendPointingBlock(byIndex);
    orvo::PointingBlock ownUnnamed(unnamed.get(), 500.0, 600.0, nullptr);
    handler->appendPointingBlock(ownUnnamed);
    orvo::PointingBlock ownNamed(named.get(), 700.0, 800.0, nullptr);
    handler->appendPointingBlock(ownNamed);
    // The cast selects the constructor that takes a block definition, as a plain null pointer
    // doesn't say which type is meant.
    orvo::PointingBlock missing(static_cast<orvo::BlockDefinition*>(nullptr), 900.0, 1000.0, nullptr);
    handler->appendPointingBlock(missing);
    takeMessages();

    // The entry without a definition makes the result false, but the others are still handled. The
    // entry by index and the one with an unnamed definition are removed, while entries with a
    // name, the slew and the faulty entry stay.
    EXPECT_FALSE(handler->deleteObservationBlocks());
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Impossible to identify pointining block type"),
                                     tag('I', "Block definition is missing in the pointing block")}));
    EXPECT_EQ(entryTimes(), (Times{{100.0, 200.0}, {0.0, 0.0}, {700.0, 800.0}, {900.0, 1000.0}}));
    EXPECT_TRUE(handler->deleteSlewBlocks());
    EXPECT_EQ(entryTimes(), (Times{{100.0, 200.0}, {700.0, 800.0}, {900.0, 1000.0}}));

    handler->cleanup(false, false);
    // An empty list counts as success.
    EXPECT_TRUE(handler->deleteObservationBlocks());
}

} // namespace
