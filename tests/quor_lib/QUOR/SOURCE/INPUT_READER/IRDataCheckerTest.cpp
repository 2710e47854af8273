/*
 * Tests the sorting of the timeline, the moving of early profile points to a preceding action, and
 * the checks on the finished lists. Entries are either built field by field or processed from
 * input lines, and in both cases they land in the global IRTimelineEntry array, which IRSortLists
 * reorders in place. Sorting also redistributes profiles, so the redistribution tests simply sort
 * and then compare points and messages. The list checks work on further globals, such as the
 * timeline range and the flight-dynamics times, which the tests set directly.
 */
#include "IRDataChecker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTestSupport.h"
#include "IRRecordMemory.h"

namespace {

using Messages = std::vector<IRMessage>;
using Summary = std::vector<std::string>;
using Points = std::vector<std::pair<double, double>>;

// Entries built field by field, named by their action so that the sorted order can be read.
class IRSortTest : public IREntryTest {
protected:
    // Gives the entry an action call that carries the name. Call it once per entry, since each
    // call allocates a new action call and overwrites the pointer to the one before.
    static IRTimelineEntry_t* Named(IRTimelineEntry_t* entry, const char* name)
    {
        IRActionDef_t* action = entry->actionDef;
        QUORStringCopy(action->experiment, sizeof(action->experiment), "EXP");
        action->hasActionCall = 1;
        action->actionCall = IRNewRecord<IRActionCall_t>();
        QUORStringCopy(action->actionCall->action, sizeof(action->actionCall->action), name);
        return entry;
    }

    static IRTimelineEntry_t* Timed(const char* name, double time)
    {
        IRTimelineEntry_t* entry = Named(IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION), name);
        entry->timeEntry->time = time;
        return entry;
    }

    // Returns the event part instead of the entry, so that a test can set the sort keys on it
    // directly. Without an execution time the event counts as unresolved.
    static IREventEntry_t* Event(const char* name, const char* label)
    {
        IRTimelineEntry_t* entry = Named(IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_ACTION), name);
        QUORStringCopy(entry->eventEntry->eventLabel, IR_LABEL_LENGTH, label);
        return entry->eventEntry;
    }

    // The entry is created as a plain one and only then marked as tagged, so it has a time entry,
    // in which the delta is stored.
    static IRTimelineEntry_t* Tagged(const char* name, double delta)
    {
        IRTimelineEntry_t* entry = Named(IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION), name);
        entry->timeType = IR_TIME_TAGGED;
        entry->timeEntry->time = delta;
        return entry;
    }

    // Reads the names in the present order of the array. Every entry needs an action call, so this
    // suits only timelines built with the helpers above.
    static std::vector<std::string> Order()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            names.push_back(IRTimelineEntry[i]->actionDef->actionCall->action);
        }
        return names;
    }
};

// An unresolved event comes before all timed entries, and a resolved one is placed by its
// execution time, here 200 between 100 and 300. The two entries at 100 stay in the order they were
// read.
TEST_F(IRSortTest, TimesThenReadingOrder)
{
    Timed("T300", 300.0);
    Timed("T100a", 100.0);
    Event("E200", "AOS")->hasExecutionTime = 1;
    // Before the sort the array is still in reading order, so index 2 is the event just added.
    IRTimelineEntry[2]->eventEntry->executionTime = 200.0;
    Timed("T100b", 100.0);
    Event("UNRESOLVED", "LOS");
    IRSortLists(0, 0);
    EXPECT_EQ(Order(), (Summary{"UNRESOLVED", "T100a", "T100b", "E200", "T300"}));
    EXPECT_TRUE(TakeMessages().empty());
}

// Unresolved events go by resolve kind, label, EXP/ITEM, count, time reference, delta and window.
TEST_F(IRSortTest, UnresolvedEventsByTheirKeys)
{
    // Each event differs from the plain UTC one in few keys, and the reading order is deliberately
    // not the expected one. The label "aos" also shows that case is ignored: COUNT1 is compared
    // with COUNT2 by count, 1 before 2, and not by spelling.
    IREventEntry_t* e = Event("COUNT2", "AOS");
    e->resolveType = IR_RESOLVE_COUNTED;
    e->count = 2;
    e = Event("COUNT1", "aos");
    e->resolveType = IR_RESOLVE_COUNTED;
    e->count = 1;
    Event("PLUS_PD", "AOS")->timeRef = IR_TIME_REF_UTC_PLUS_PD;
    Event("UTC", "AOS");
    Event("MINUS_PD", "AOS")->timeRef = IR_TIME_REF_UTC_MINUS_PD;
    e = Event("DELTA", "AOS");
    e->hasDelta = 1;
    e->delta = -10.0;
    e = Event("EXP_ITEM", "AOS");
    e->hasExpItem = 1;
    e->experiment = IRNewText("EXP", IR_LABEL_LENGTH);
    e->item = IRNewText("FOV", IR_LABEL_LENGTH);
    Event("BEFORE", "ANX");
    e = Event("WINDOW_LATE", "AOS");
    e->resolveType = IR_RESOLVE_WINDOW;
    e->earliest = 50.0;
    e = Event("WINDOW_EARLY", "AOS");
    e->resolveType = IR_RESOLVE_WINDOW;
    e->earliest = 20.0;
    IRSortLists(0, 0);
    // ANX comes before AOS by label. Among the AOS events, a delta of -10 goes before no delta at
    // the same time reference, and an event with EXP/ITEM goes after those without. Counted events
    // follow as a group, and windows come last, by earliest time 20 and then 50.
    EXPECT_EQ(Order(), (Summary{"BEFORE", "MINUS_PD", "DELTA", "UTC", "PLUS_PD", "EXP_ITEM", "COUNT1", "COUNT2",
                                "WINDOW_EARLY", "WINDOW_LATE"}));
}

// Entries tagged to an observation have no time the sort knows: they go first, in reading order.
TEST_F(IRSortTest, TaggedEntriesGoFirstInReadingOrder)
{
    Timed("T10", 10.0);
    Event("EVENT", "AOS");
    // The larger delta is read first and must stay first, which shows that deltas take no part in
    // the order.
    Tagged("TAG_LATE", 500.0);
    Tagged("TAG_EARLY", 5.0);
    IRSortLists(0, 0);
    EXPECT_EQ(Order(), (Summary{"TAG_LATE", "TAG_EARLY", "EVENT", "T10"}));
}

// A resort keeps the numbers of the first sort, so equal entries keep their first reading order;
// the comparison is a strict order that answers 0 only for an entry against itself.
TEST_F(IRSortTest, ResortKeepsTheFirstReadingOrder)
{
    Timed("A", 100.0);
    Timed("B", 100.0);
    IRSortLists(0, 0);
    // Puts B in front, so that a resort which numbered the entries afresh would leave B first. The
    // 1 passed next marks the sort as a repeat, and A returns to the front.
    std::swap(IRTimelineEntry[0], IRTimelineEntry[1]);
    IRSortLists(1, 0);
    EXPECT_EQ(Order(), (Summary{"A", "B"}));
    EXPECT_LT(IRTimelineCompareFunction(IRTimelineEntry[0], IRTimelineEntry[1]), 0);
    EXPECT_GT(IRTimelineCompareFunction(IRTimelineEntry[1], IRTimelineEntry[0]), 0);
    EXPECT_EQ(IRTimelineCompareFunction(IRTimelineEntry[0], IRTimelineEntry[0]), 0);
}

// Of two pointing requests at one time the END request goes first, whatever their reading order.
TEST_F(IRSortTest, PointingEndRequestFirst)
{
    IRTimelineEntry_t* start = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    IRTimelineEntry_t* end = IRAddPointingRequest(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    end->pointingDef->isEndRequest = 1;
    // The reading numbers are set by hand because the comparison is called here without a sort.
    // They favour the start request, so only the END rule can put the other one first.
    start->readOrder = 0;
    end->readOrder = 1;
    EXPECT_GT(IRTimelineCompareFunction(start, end), 0);
    EXPECT_LT(IRTimelineCompareFunction(end, start), 0);
    // The END rule holds only at equal times: once the end request is later, the start request
    // goes first.
    end->timeEntry->time = 1.0;
    EXPECT_LT(IRTimelineCompareFunction(start, end), 0);
}

// Pairs of time and value, with the times counted from the start of the action that holds the
// profile.
Points PowerOf(const IRTimelineEntry_t* entry)
{
    return IRProfilePoints(entry->actionDef->powerValues, entry->actionDef->nrOfPowerValues);
}

// Power points before an action's start go to the action of the experiment before it.
class IRRedistributionTest : public IREntryTest {
protected:
    void SetUp() override
    {
        IREntryTest::SetUp();
        // The profiles below have points at negative times such as -00:00:30, so the setting that
        // allows them is turned on before any line is processed.
        CRSetting[PROF_ALLOW_NEG_TIME].value.boolValue = 1;
    }
};

// A2 starts at 100 s, so its point at -30 s falls at 70 s on the timeline. A1 of the same
// experiment starts at 50 s and receives it at 20 s. B1 starts at 60 s and is nearer, but belongs
// to OTHER and is passed over.
TEST_F(IRRedistributionTest, EarlyPointsMoveToTheActionBefore)
{
    Process("+00:00:50 EXP * A1(POWER_PROFILE=00:00:00 2)");
    Process("+00:01:00 OTHER * B1(POWER_PROFILE=00:00:00 9)");
    Process("+00:01:40 EXP * A2(POWER_PROFILE=-00:00:30 5 00:00:10 7)");
    IRSortLists(0, 0);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(PowerOf(IRTimelineEntry[0]), (Points{{0.0, 2.0}, {20.0, 5.0}}));
    EXPECT_EQ(PowerOf(IRTimelineEntry[1]), (Points{{0.0, 9.0}}));
    EXPECT_EQ(PowerOf(IRTimelineEntry[2]), (Points{{10.0, 7.0}}));
    // Redistributed profiles stay so: a second sort changes nothing.
    IRSortLists(1, 0);
    EXPECT_EQ(PowerOf(IRTimelineEntry[0]), (Points{{0.0, 2.0}, {20.0, 5.0}}));
}

TEST_F(IRRedistributionTest, Failures)
{
    // A1 has its own point at 50 + 40 = 90 s, later than the 70 s of A2's early point. Appending
    // it would put the profile out of time order, so the move is refused and A1 keeps its single
    // point.
    Process("+00:00:50 EXP * A1(POWER_PROFILE=00:00:40 2)");
    Process("+00:01:40 EXP * A2(POWER_PROFILE=-00:00:30 5 00:00:10 7)");
    IRSortLists(0, 0);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Error redistributing power profile"},
                                        IRInfo("Time value before previous profile time value"),
                                        IRInfo("In action A2 of experiment EXP"),
                                        IRInfo("Incompatible profile found at action A1")}));
    EXPECT_EQ(PowerOf(IRTimelineEntry[0]), (Points{{40.0, 2.0}}));
    // The next lines start again at +00:00:50, earlier than the last line, so both the entries and
    // the remembered previous time are dropped first.
    IRReleaseLists();
    level_->hasPreviousTime = 0;
    Process("+00:00:50 EXP * A1(POWER_PROFILE=00:00:20 2)");
    // The point falls at 100 - 60 = 40 s, before A1 starts at 50 s, so the earlier action cannot
    // take it. The message names the kind of profile concerned, here the data rate.
    Process("+00:01:40 EXP * A2(DATA_RATE_PROFILE=-00:01:00 5)");
    IRSortLists(0, 0);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Error redistributing data rate profile"},
                                        IRInfo("Profile value before first timeline entry"),
                                        IRInfo("In action A2 of experiment EXP")}));
    IRReleaseLists();
    level_->hasPreviousTime = 0;
    Process("+00:01:40 EXP * A1(POWER_PROFILE=-00:00:30 5 -00:00:10 6)");
    IRSortLists(0, 0);
    EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "Error redistributing power profile"},
                                        IRInfo("Profile value before first timeline entry"),
                                        IRInfo("In action A1 of experiment EXP")}));
    // There is no action before A1 to take the points at -30 and -10. The last early value, 6,
    // remains as the value at the start of the action.
    EXPECT_EQ(PowerOf(IRTimelineEntry[0]), (Points{{0.0, 6.0}}));
}

// Nothing moves while some action waits for its event, or stands tagged to an observation.
TEST_F(IRRedistributionTest, UnresolvedOrTaggedActionsStopIt)
{
    // The first line waits for an unresolved event; the second is tagged to an observation start.
    for (const char* line : {"AOS(COUNT=1) EXP * A0", "START +00:00:10 EXP * A0"}) {
        SCOPED_TRACE(line);
        level_->hasPreviousTime = 0;
        Process("+00:00:50 EXP * A1(POWER_PROFILE=00:00:00 2)");
        Process("+00:01:40 EXP * A2(POWER_PROFILE=-00:00:30 5)");
        Process(line);
        IRSortLists(0, 0);
        EXPECT_TRUE(TakeMessages().empty());
        // A0 is processed last but sorts to the front, which leaves A2 at index 2. Its point is
        // still at -30; had it moved, A1 would hold it at 20.
        EXPECT_EQ(PowerOf(IRTimelineEntry[2]), (Points{{-30.0, 5.0}}));
        IRReleaseLists();
    }
}

class IRListChecksTest : public IREntryTest {};

// An input without header takes its range from its entries and is rebased on the first.
TEST_F(IRListChecksTest, HeaderlessTimelineIsRebasedOnItsFirstEntry)
{
    IRNoTimelineHeader = 1;
    // Kept aside because the check overwrites the global reference date.
    const double refDate = IRTimelineRefDate;
    // The later entry is added first, so the rebasing has to look for the smallest time, 3600, and
    // cannot rely on the first element. All plain times and window bounds then drop by 3600: 7200
    // becomes 3600, and the window from 4000 to 5000 becomes 400 to 1400.
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT)->timeEntry->time = 7200.0;
    IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT)->timeEntry->time = 3600.0;
    IREventEntry_t* window = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_COMMENT)->eventEntry;
    window->resolveType = IR_RESOLVE_WINDOW;
    window->earliest = 4000.0;
    window->latest = 5000.0;
    // A tagged time counts from an observation and not from the reference date. It must neither
    // become the start, although 10 is the smallest number, nor be shifted.
    IRTimelineEntry_t* tagged = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT);
    tagged->timeType = IR_TIME_TAGGED;
    tagged->timeEntry->time = 10.0;
    IRIncludeDef_t* include = IRNewRecord<IRIncludeDef_t>();
    IRAppendToList(&IRTimelineInclude, &IRNrOfTimelineIncludes, include);
    IRCheckLists();
    EXPECT_DOUBLE_EQ(IRTimelineRefDate, refDate + 3600.0);
    EXPECT_DOUBLE_EQ(IRTimelineStartTime, 0.0);
    EXPECT_DOUBLE_EQ(IRTimelineEndTime, 3600.0);
    EXPECT_DOUBLE_EQ(IRTimelineEntry[0]->timeEntry->time, 3600.0);
    EXPECT_DOUBLE_EQ(IRTimelineEntry[1]->timeEntry->time, 0.0);
    EXPECT_DOUBLE_EQ(window->earliest, 400.0);
    EXPECT_DOUBLE_EQ(window->latest, 1400.0);
    EXPECT_DOUBLE_EQ(tagged->timeEntry->time, 10.0);
    EXPECT_EQ(include->hasTimeOffset, 1);
    // The include records the same shift as a negative offset, so that its times can follow the
    // new reference date.
    EXPECT_DOUBLE_EQ(include->timeOffset, -3600.0);
    // Starting at 0 now, a second check changes nothing.
    IRCheckLists();
    EXPECT_DOUBLE_EQ(IRTimelineRefDate, refDate + 3600.0);
    // The flag is a global, so it is cleared again at the end of the test.
    IRNoTimelineHeader = 0;
}

// Checking does not use up the open observations, so the second round gives the same messages. A
// start at an unresolved event is named by its label and a timed one by its date, and here the LOS
// start is reported first although it was read second.
TEST_F(IRListChecksTest, OpenObservationIsReportedAtEveryCheck)
{
    Process("+01:00:00 EXP OBS_START OBS_A");
    Process("LOS(COUNT=1) EXP OBS_START OBS_B(OBS_MODULE=M)");
    // Discards whatever processing the lines reported, so that only messages of the checks are
    // compared.
    TakeMessages();
    for (int i = 0; i < 2; i++) {
        IRCheckLists();
        EXPECT_EQ(TakeMessages(), (Messages{{QUOR_ERROR, 0, "OBS started at LOS has no OBS_END marker"},
                                            IRInfo("In observation OBS_B of experiment EXP"),
                                            {QUOR_ERROR, 0, "OBS started at 1-January-2025_01:00:00 has no OBS_END marker"},
                                            IRInfo("In observation OBS_A of experiment EXP")}));
    }
    // Once both observations have an end marker the next check is silent. OBS_B may be closed at a
    // fixed time although its start waits for an event.
    Process("+02:00:00 EXP OBS_END OBS_A");
    Process("+02:00:00 EXP OBS_END OBS_B");
    IRCheckLists();
    EXPECT_TRUE(TakeMessages().empty());
}

// The flight-dynamics start and end against the pointing window and each other.
TEST_F(IRListChecksTest, FlightDynamicsTimes)
{
    // With this window the start may be 100 but not 200, and the end may be 200 but not 100. The
    // start must also be strictly before the end, so 150 for both is an error. A time whose
    // defined flag is 0 is not examined: its 0.0 lies before the window and still gives no
    // message.
    IRPointingStartTime = 100.0;
    IRPointingEndTime = 200.0;
    const struct {
        int32_t startDefined;
        double start;
        int32_t endDefined;
        double end;
        std::vector<std::string> errors;
    } cases[] = {
        {1, 100.0, 1, 200.0, {}},
        {1, 50.0, 0, 0.0, {"ZEMBLA FD start time before pointing start time"}},
        {1, 200.0, 0, 0.0, {"ZEMBLA FD start time after pointing end time"}},
        {0, 0.0, 1, 100.0, {"ZEMBLA FD end time before pointing start time"}},
        {0, 0.0, 1, 250.0, {"ZEMBLA FD end time after pointing end time"}},
        {1, 150.0, 1, 150.0, {"ZEMBLA FD start time after ZEMBLA FD end time"}},
    };
    for (const auto& c : cases) {
        // All four globals are set in every round, so no case inherits a time from the one before.
        IRZEMBLAFDStartDefined = c.startDefined;
        IRZEMBLAFDStartTime = c.start;
        IRZEMBLAFDEndDefined = c.endDefined;
        IRZEMBLAFDEndTime = c.end;
        IRCompleteSyntaxData();
        Messages expected;
        for (const std::string& error : c.errors) {
            expected.push_back({QUOR_ERROR, 0, error});
        }
        EXPECT_EQ(TakeMessages(), expected) << c.start << " " << c.end;
    }
    // With both flags cleared the times left over from the last case are no longer examined.
    IRZEMBLAFDStartDefined = 0;
    IRZEMBLAFDEndDefined = 0;
}

}  // namespace
