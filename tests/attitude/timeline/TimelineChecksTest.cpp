/*
 * Runs small hand-written timelines through the handler's timing checks and pins the result, the
 * exact report texts and the times left in the entries. Each test appends compact items, calls one
 * check or estimate, then collects the reports, which must match in number and order. The
 * whole-timeline check is tried in strict and lenient mode, since lenient mode may insert slews,
 * snap or fill times, or leave open times to a later resolution. Block timing is checked on single
 * entries without a timeline. Tables reuse one handler, so it has to be emptied before a new row
 * is appended.
 */
#include <stdexcept>

#include "TimelineCheckRig.h"

namespace {

// Adds a shortcut for the timing check of a single block. It works on the entry directly, so
// nothing is appended to the handler and rows using it need no cleanup between them.
class TimelineChecksTest : public TimelineCheckRig {
protected:
    // Runs checkBlockTiming on the entry with the rig's minimum durations.
    bool blockTiming(const Item& item, double durationMin = 120.0)
    {
        // The entry and the call refer to the same definition, which the rig keeps in its map. The
        // kind must be one the rig has defined: looking up an unknown letter in the map adds a
        // null pointer and passes that on.
        const orvo::PointingBlock checked = entry(item);
        return handler->checkBlockTiming(checked, kinds[item.kind].get(), durationMin, 60.0);
    }
};

// Covers which neighbours may follow each other, with or without a slew, and how much time has to
// lie between them. The resolving flag is compared for failing rows too, because a timeline may
// fail and still have been marked as needing resolution.
TEST_F(TimelineChecksTest, EntrySequenceFindingsAndEdits)
{
    // One timeline and its outcome. A row expected to pass with needsResolving set is valid as far
    // as it can be judged, but still holds something the check did not settle, such as an open end
    // before a slew.
    struct Case {
        const char* name;
        std::vector<Item> items;
        bool strict;
        bool defaultBlock;
        bool passes;
        Texts messages;
        bool needsResolving;
    };
    // Expected where a slew stands between two blocks but the second starts exactly when the first
    // ends, leaving 0 s for it. A gap of 0.5 s gets a different first text, so the two rows must
    // stay apart.
    const Texts adjacent = {tag('E', "Pointing block adjacent to previous block"),
                            tag('I', "Time gap between blocks should be at least 60 seconds")};
    // Required gaps add up from the rig's 60 s slew and 120 s block minimum. An open end at 1000
    // needs 120 + 60 = 180 s, so a start at 1150 is too close and 1300 is fine. An open composite
    // start is measured at its reference time: 1400 - 1200 = 200 passes, 1350 - 1200 = 150 fails.
    // An open composite end needs the 100 s raster, 120 s of pointing and a 60 s slew, 280 s from
    // the reference time, while 1400 - 1150 gives 250. The YDir rows fail although their only text
    // is a warning.
    const Case cases[] = {
        {"slew missing in strict mode",
         {{'O', 1000, 1200}, {'O', 1300, 1500}},
         true,
         false,
         false,
         {tag('E', "Slew block missing before pointing block")},
         false},
        {"a slew is complete", {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1300, 1500}}, true, false, true, {}, false},
        {"slews before the first block ignored, a second slew after a block is not",
         {{'S', 0, 0}, {'S', 0, 0}, {'O', 1000, 1200}, {'S', 0, 0}, {'S', 0, 0}, {'O', 1300, 1500}},
         false,
         false,
         false,
         {tag('E', "Duplicated slew block found after pointing block")},
         false},
        {"a block behaving like a slew counts as one",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'L', 1200, 1300}, {'O', 1400, 1600}},
         false,
         false,
         false,
         {tag('E', "Duplicated slew block found after pointing block")},
         false},
        {"two blocks with internal slews",
         {{'I', 1000, 1300}, {'I', 1300, 1600}},
         false,
         false,
         false,
         {tag('E', "Pointing block with internal slews not allowed"),
          tag('I', "Previous block has internal slews as well")},
         false},
        {"two blocks with internal slews and a default block", {{'I', 1000, 1300}, {'I', 1300, 1600}}, false, true,
         true, {}, true},
        {"slew after a block with internal slews, then a gap",
         {{'I', 1000, 1300}, {'S', 0, 0}, {'O', 1400, 1600}},
         false,
         false,
         false,
         {tag('E', "Slew block not allowed after pointing block"), tag('I', "Pointing block has internal slews defined"),
          tag('E', "Block start time after previous block end time"),
          tag('I', "Block must be adjacent to previous block with internal slews")},
         false},
        {"slew before a block with internal slews",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'I', 1200, 1500}},
         false,
         false,
         false,
         {tag('E', "Slew block not allowed before pointing block"), tag('I', "Pointing block has internal slews defined")},
         false},
        {"block with internal slews 2 s after the previous end",
         {{'O', 1000, 1200}, {'I', 1202, 1500}},
         false,
         false,
         false,
         {tag('E', "Block start time after previous block end time"),
          tag('I', "Block with internal slews must be adjacent to previous block")},
         false},
        {"the same gap with a default block", {{'O', 1000, 1200}, {'I', 1202, 1500}}, false, true, true, {}, true},
        {"half a second after a slew",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1200.5, 1400}},
         false,
         false,
         false,
         {tag('E', "Pointing block too close to previous block"),
          tag('I', "Time gap between blocks should be at least 60 seconds")},
         false},
        {"adjacent across a slew", {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1200, 1400}}, false, false, false, adjacent,
         false},
        {"open end followed by open start",
         {{'O', 1000, 0}, {'S', 0, 0}, {'O', 0, 1500}},
         false,
         false,
         false,
         {tag('E', "Pointing block with open start time not allowed"),
          tag('I', "Previous block has already open end time")},
         true},
        {"open end then a given start", {{'O', 1000, 0}, {'S', 0, 0}, {'O', 1300, 1500}}, false, false, true, {}, true},
        {"open end too short for the block",
         {{'O', 1000, 0}, {'S', 0, 0}, {'O', 1150, 1500}},
         false,
         false,
         false,
         {tag('E', "Pointing block too close to previous block"),
          tag('I', "Time gap between blocks should be at least 180 seconds")},
         true},
        {"composite with an open start measured from its reference time",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'C', 0, 1700, 1400}},
         false,
         false,
         true,
         {},
         true},
        {"composite reference time too close to the previous block",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'C', 0, 1700, 1350}},
         false,
         false,
         false,
         {tag('E', "Pointing block too close to previous block"),
          tag('I', "Time gap between blocks should be at least 180 seconds")},
         true},
        {"the next block measured from an open composite end",
         {{'C', 1000, 0, 1150}, {'S', 0, 0}, {'O', 1400, 1600}},
         false,
         false,
         false,
         {tag('E', "Pointing block too close to previous block"),
          tag('I', "Time gap between blocks should be at least 280 seconds")},
         true},
        {"open times in strict mode",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1300, 0}},
         true,
         false,
         false,
         {tag('E', "Block end time not defined")},
         false},
        {"maintenance block without an end outside strict mode",
         {{'O', 1000, 1200}, {'S', 0, 0}, {'M', 1300, 0}},
         false,
         false,
         false,
         {tag('E', "Block end time not defined"), tag('I', "Timing required for maintenance blocks")},
         false},
        {"min_slew_before then min_slew_after", {{'B', 1000, 1200}, {'S', 0, 0}, {'X', 1300, 1500}}, false, false,
         true, {}, false},
        {"max_ptr_duration then an automatic block",
         {{'A', 1000, 1200}, {'S', 0, 0}, {'X', 1300, 1500}},
         false,
         false,
         false,
         {tag('W', "Current block cannot have also YDir computation set to auto.")},
         false},
        {"min_slew_before then max_ptr_duration",
         {{'B', 1000, 1200}, {'S', 0, 0}, {'A', 1300, 1500}},
         false,
         false,
         false,
         {tag('W', "Previous block cannot have also YDir computation set to auto.")},
         false},
        {"min_slew_after then min_slew_before",
         {{'X', 1000, 1200}, {'S', 0, 0}, {'B', 1300, 1500}},
         false,
         false,
         false,
         {tag('W', "Current block cannot have also YDir computation set to auto.")},
         false},
    };
    // A default block turns some failures into passes that need resolving: the same 2 s gap before
    // a block with internal slews is tried both ways. Rows after one with a default block rely on
    // the cleanup dropping it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->cleanup(false, false);
        appendItems(c.items);
        // Without planning metadata a strict row would fail for that reason instead of the one it
        // is meant to show.
        setDayMetadata();
        if (c.defaultBlock) {
            setDefaultBlock();
        }
        // The check has to run before the three getters below, as it produces the reports and sets
        // both flags.
        EXPECT_EQ(handler->checkTimeline(c.strict), c.passes);
        EXPECT_EQ(takeMessages(), c.messages);
        EXPECT_EQ(handler->getTimelineNeedsResolving(), c.needsResolving);
        // The checked flag has to follow the result, so a failing row must not leave it set.
        EXPECT_EQ(handler->getTimelineChecked(), c.passes);
    }
}

// Only the 100 s gap between the first two blocks gets a slew, so four entries become five. The
// other two boundaries, at 1500 and 1800, touch a block with internal slews and stay as they are.
TEST_F(TimelineChecksTest, MissingSlewsAreInsertedOutsideStrictMode)
{
    // Blocks with internal slews take no slew entry next to them.
    appendItems({{'O', 1000, 1200}, {'O', 1300, 1500}, {'I', 1500, 1800}, {'O', 1800, 2000}});
    EXPECT_TRUE(handler->checkTimeline(false));
    EXPECT_TRUE(takeMessages().empty());
    // Comparing the flags as a vector checks both the position of the inserted slew and the number
    // of entries, since an extra entry would change the length.
    std::vector<bool> slews;
    for (int i = 0; i < handler->getNrOfPointingBlocks(); i++) {
        slews.push_back(handler->getPointingBlock(i).getBlockReference() == orvo::BlockReference::SLEW);
    }
    EXPECT_EQ(slews, (std::vector<bool>{false, true, false, false, false}));
}

// Differences well below a millisecond count as the same instant, and the check rewrites one of
// the two times so that both become identical.
TEST_F(TimelineChecksTest, NearlyEqualTimesAreSnapped)
{
    // Both sides of the boundary are expected at the snapped value. With 1200.0002 and 1200.0006
    // neither is a whole second, so the end moves to 1200.0006; with 1200.0 and 1200.0004 the
    // start moves back to 1200.0 instead.
    struct Case {
        double previousEnd;
        double start;
        double snapped;
    };
    // The previous end moves to the start, unless only the previous end lies on a second.
    const Case cases[] = {{1200.0, 1200.0004, 1200.0}, {1200.0002, 1200.0006, 1200.0006}, {1199.9997, 1200.0, 1200.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        handler->cleanup(false, false);
        // The first block has internal slews so that the lenient check inserts no slew at the
        // boundary. Its 300 s also exceed the 240 s such a block needs, so the snapping is the
        // only thing at work.
        appendItems({{'I', 900, c.previousEnd}, {'O', c.start, 1400}});
        EXPECT_TRUE(handler->checkTimeline(false));
        EXPECT_EQ(takeMessages(), Texts{});
        // The pairs are compared exactly, without a tolerance, so the two times must be equal and
        // not just close.
        EXPECT_EQ(entryTimes(), (std::vector<std::pair<double, double>>{{900, c.snapped}, {c.snapped, 1400}}));
    }
}

// Both open times here touch a neighbour directly and can be filled at once: the first block ends
// at 1400, where the next starts, and the last starts at 1900, where the one before ends. Their
// lengths, 400 s each, stay above the 240 s needed with internal slews.
TEST_F(TimelineChecksTest, OpenTimesAreSetOrLeftToTheResolution)
{
    // Without a slew between them an open start follows the previous end; an open previous end
    // is closed by the next start.
    appendItems({{'I', 1000, 0}, {'O', 1400, 1600}, {'S', 0, 0}, {'O', 1700, 1900}, {'I', 0, 2300}});
    EXPECT_TRUE(handler->checkTimeline(false));
    EXPECT_EQ(takeMessages(), Texts{});
    EXPECT_EQ(entryTimes(), (std::vector<std::pair<double, double>>{
                                {1000, 1400}, {1400, 1600}, {0, 0}, {1700, 1900}, {1900, 2300}}));
    // Nothing is left open, in contrast to an open time beside a slew, which the check leaves for
    // the resolution.
    EXPECT_FALSE(handler->getTimelineNeedsResolving());
}

// Follows the checked flag through a sequence of calls on one handler. The steps build on each
// other: the timeline appended here is used to the end, and a later failure has to clear what an
// earlier pass set.
TEST_F(TimelineChecksTest, CheckTimelineSetsItsFlags)
{
    // No time range: false and no flag.
    EXPECT_FALSE(handler->checkTimeline(false));
    EXPECT_THROW(handler->checkTimelineIsValid(), std::runtime_error);

    // The gap is 80 s, enough for the 60 s the sequence check wants but below the 100 s slew
    // minimum set further down. That difference is what separates lenient from strict mode at the
    // end.
    appendItems({{'O', 1000, 1200}, {'S', 0, 0}, {'O', 1280, 1500}});
    EXPECT_TRUE(handler->checkTimeline(false));
    EXPECT_NO_THROW(handler->checkTimelineIsValid());

    // Strict mode wants planning metadata.
    EXPECT_FALSE(handler->checkTimeline(true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Undefined timeline MTP/VSTP metadata"),
                                     tag('I', "This information is mandatory in strict mode")}));
    // The lenient call before had set the flag, so this shows that a failed check takes it back
    // and does not merely leave it alone.
    EXPECT_FALSE(handler->getTimelineChecked());
    EXPECT_THROW(handler->checkTimelineIsValid(), std::runtime_error);

    // and checks the block constraints now.
    setDayMetadata();
    // Changing the setting is followed by loading it into the handler before the next check; the
    // two steps belong together.
    setDouble(orvo::ConfigDefinitions::PID_AC_SLEWDURATIONMIN, 100.0);
    ASSERT_TRUE(handler->loadSettings());
    // The 80 s slew breaks the 100 s minimum, yet the lenient call passes. The reports are
    // collected only after both calls, so the exact match below also proves that this one reported
    // nothing.
    EXPECT_TRUE(handler->checkTimeline(false));
    EXPECT_FALSE(handler->checkTimeline(true));
    EXPECT_EQ(takeMessages(), (Texts{tag('E', "Invalid slew duration before current pointing block"),
                                     tag('I', "Slew duration should be at least 100 seconds")}));
}

// Takes each entry alone, with no neighbours. Open times are accepted for a plain block but not
// for a maintenance block, and a composite is checked on both sides of its reference time.
TEST_F(TimelineChecksTest, BlockTimingFindings)
{
    struct Case {
        const char* name;
        Item item;
        double durationMin;
        bool passes;
        Texts messages;
    };
    // An end 0.0005 s after the start counts as the same time, while 0.2 s is merely too short for
    // a minimum of 0.25. Internal slews add two slews to the block: 120 + 2 * 60 = 240. For flips
    // the end of the last one counts, 160 + 50 = 210, above the 200 s given. A composite needs 120
    // s up to its reference time and 220 s from it, the 100 s raster plus 120: with a reference of
    // 1200 only 200 s remain. A missing reference is 0 and so also lies before the start.
    const Case cases[] = {
        {"plain block", {'O', 1000, 1200}, 120.0, true, {}},
        {"end at the start",
         {'O', 1000, 1000.0005},
         120.0,
         false,
         {tag('E', "Invalid block end time"), tag('I', "Block end time same as block start time"),
          tag('I', "Block duration should be at least 120 seconds")}},
        {"end before the start",
         {'O', 1000, 900},
         120.0,
         false,
         {tag('E', "Invalid block end time"), tag('I', "Block end time before block start time")}},
        {"too short",
         {'O', 1000, 1000.2},
         0.25,
         false,
         {tag('E', "Invalid block end time"), tag('I', "Block duration should be at least 0.25 seconds")}},
        {"internal slews lengthen the minimum",
         {'I', 1000, 1200},
         120.0,
         false,
         {tag('E', "Invalid block end time"), tag('I', "Block duration should be at least 240 seconds")}},
        {"the last flip end is the minimum",
         {'F', 1000, 1200},
         120.0,
         false,
         {tag('E', "Invalid block end time"), tag('I', "Block duration should be at least 210 seconds")}},
        {"composite reference time not allowed",
         {'O', 1000, 1200, 1100},
         120.0,
         false,
         {tag('F', "Composite reference time not allowed in block")}},
        {"maintenance block without times",
         {'M', 0, 0},
         120.0,
         false,
         {tag('E', "Block time range not defined"), tag('I', "Timing required for maintenance blocks")}},
        {"open start of a plain block", {'O', 0, 1200}, 120.0, true, {}},
        {"composite", {'C', 1000, 1400, 1150}, 120.0, true, {}},
        {"composite reference time at the start",
         {'C', 1000, 1400, 1000},
         120.0,
         false,
         {tag('E', "Invalid composite block reference time"), tag('I', "Reference time same as block start time"),
          tag('I', "Delta time from start should be at least 120 seconds")}},
        {"composite reference time too early",
         {'C', 1000, 1400, 1100},
         120.0,
         false,
         {tag('E', "Invalid composite block reference time"),
          tag('I', "Delta time from start should be at least 120 seconds")}},
        {"composite reference time missing",
         {'C', 1000, 1400},
         120.0,
         false,
         {tag('E', "Block composite reference time not defined"), tag('E', "Invalid composite block reference time"),
          tag('I', "Reference time before block start time")}},
        {"composite end too close to its reference time",
         {'C', 1000, 1400, 1200},
         120.0,
         false,
         {tag('E', "Invalid composite block end time"),
          tag('I', "Delta time from reference should be at least 220 seconds")}},
        {"composite end before its reference time",
         {'C', 1000, 1400, 1500},
         120.0,
         false,
         {tag('E', "Invalid composite block end time"), tag('I', "Block end time before reference time")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blockTiming(c.item, c.durationMin), c.passes);
        EXPECT_EQ(takeMessages(), c.messages);
    }
}

// The longer form of the call also hands back the figures behind its verdict, which are checked
// here against the same minimums of 120 s and 60 s.
TEST_F(TimelineChecksTest, BlockTimingGivesTheFiguresOfTheBlock)
{
    // These are shared by both calls on purpose: the second call has to overwrite what the first
    // one left in them.
    bool hasInternalSlews = false;
    bool isComposite = false;
    double minDuration = 0.0;
    double before = 0.0;
    double after = 0.0;
    const orvo::PointingBlock composite = entry({'C', 1000, 1400, 1150});
    ASSERT_TRUE(handler->checkBlockTiming(composite, kinds['C'].get(), 120.0, 60.0, hasInternalSlews, isComposite,
                                          minDuration, before, after));
    EXPECT_FALSE(hasInternalSlews);
    EXPECT_TRUE(isComposite);
    EXPECT_EQ(before, 120.0);
    EXPECT_EQ(after, 220.0);
    // The minimum of a composite is the sum of its two sides, 120 + 220 = 340, which the 400 s
    // block satisfies.
    EXPECT_EQ(minDuration, 340.0);

    const orvo::PointingBlock internal = entry({'I', 1000, 1300});
    ASSERT_TRUE(handler->checkBlockTiming(internal, kinds['I'].get(), 120.0, 60.0, hasInternalSlews, isComposite,
                                          minDuration, before, after));
    EXPECT_TRUE(hasInternalSlews);
    EXPECT_EQ(minDuration, 240.0);
    // Zero is expected although the composite left 120 and 220 here, so the call has to reset both
    // for a block that is not composite.
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(after, 0.0);
}

// An estimate takes the known time of the block and moves by the 120 s minimum: 1500 - 120 = 1380
// for a start, 2000 + 120 = 2120 for an end.
TEST_F(TimelineChecksTest, OpenTimesAreEstimated)
{
    appendItems({{'O', 0, 1500}, {'S', 0, 0}, {'O', 2000, 0}, {'S', 0, 0}, {'O', 0, 0}, {'S', 0, 0}, {'O', 3000, 3200}});
    double time = 0.0;
    EXPECT_TRUE(handler->setEstimatedBlockStartTime(0, -1, &time, nullptr));
    EXPECT_EQ(time, 1380.0);
    EXPECT_TRUE(handler->setEstimatedBlockEndTime(2, &time, nullptr));
    EXPECT_EQ(time, 2120.0);
    // Both open: the block ends a slew before the next block starts.
    EXPECT_TRUE(handler->setEstimatedBlockStartTime(4, 2, &time, nullptr));
    EXPECT_EQ(time, 3000.0 - 60.0 - 120.0);
    // The estimate is stored in the entry as well as returned. Only the start is filled; the end
    // stays open at 0.
    EXPECT_EQ(entryTimes()[4], (std::pair<double, double>{2820.0, 0.0}));
    EXPECT_TRUE(takeMessages().empty());

    // There are seven entries, so index 7 is the first one past the end.
    EXPECT_FALSE(handler->setEstimatedBlockStartTime(7, -1, &time, nullptr));
    EXPECT_EQ(takeMessages(), Texts{tag('F', "Invalid block index while estimating block start time.")});
}

// With both times open, the start can only be counted back from a later block, so the entry must
// be followed by a slew and then by a block with a known start. Each row breaks one part of that.
TEST_F(TimelineChecksTest, EstimatingTheStartOfAnOpenBlockNeedsABlockAfterTheSlew)
{
    struct Case {
        const char* name;
        std::vector<Item> items;
        const char* fatal;
    };
    const Case cases[] = {
        {"last entry", {{'O', 1000, 1200}, {'S', 0, 0}, {'O', 0, 0}}, "Missing pointing block after block with open end time"},
        {"a slew two places after", {{'O', 0, 0}, {'S', 0, 0}, {'S', 0, 0}}, "Missing pointing block after block with open end time"},
        {"no slew after", {{'O', 0, 0}, {'O', 1300, 1500}, {'O', 1600, 1800}}, "Missing slew block after block with open end time"},
        {"open start after the slew", {{'O', 0, 0}, {'S', 0, 0}, {'O', 0, 1800}}, "Undefined timing found after block with open end time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler->cleanup(false, false);
        appendItems(c.items);
        // The open block is the first entry, except in the row that begins with a timed block and
        // a slew, where it is entry 2.
        const int index = c.items[0].start == 0.0 ? 0 : 2;
        // A value no estimate would give, to show that a failed call leaves the caller's time
        // untouched.
        double time = -1.0;
        EXPECT_FALSE(handler->setEstimatedBlockStartTime(index, -1, &time, nullptr));
        EXPECT_EQ(takeMessages(), Texts{tag('F', c.fatal)});
        EXPECT_EQ(time, -1.0);
    }
}

// The first block of a run has no slew before it and the last has none after it, so a direction
// computed from that missing slew becomes fixed. The maximum duration type is turned towards the
// slew that does exist.
TEST_F(TimelineChecksTest, YDirectionTypesAtTheEndsOfARun)
{
    using Type = Block::YDirComputationType_e;
    struct Case {
        Type type;
        Type first;
        Type last;
    };
    // Columns are the type set, then the type expected at the start and at the end of a run. The
    // two slew types mirror each other: each survives at one end and becomes fixed at the other.
    const Case cases[] = {{Block::YDIR_MAX_PTR_DURATION, Block::YDIR_MIN_SLEW_AFTER, Block::YDIR_MIN_SLEW_BEFORE},
                          {Block::YDIR_MIN_SLEW_BEFORE, Block::YDIR_FIXED, Block::YDIR_MIN_SLEW_BEFORE},
                          {Block::YDIR_MIN_SLEW_AFTER, Block::YDIR_MIN_SLEW_AFTER, Block::YDIR_FIXED},
                          {Block::YDIR_FIXED, Block::YDIR_FIXED, Block::YDIR_FIXED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Type type = Block::YDIR_FIXED;
        // The fix changes the definition in place, so each end gets a fresh block; reusing the
        // first would test an already altered type.
        auto first = block();
        first->setYDirComputationType(c.type);
        ASSERT_TRUE(handler->fixFirstBlockYDirComputationType(first.get()));
        ASSERT_TRUE(first->getYDirComputationType(type));
        EXPECT_EQ(type, c.first);
        auto last = block();
        last->setYDirComputationType(c.type);
        ASSERT_TRUE(handler->fixLastBlockYDirComputationType(last.get()));
        ASSERT_TRUE(last->getYDirComputationType(type));
        EXPECT_EQ(type, c.last);
    }
}

} // namespace
