/*
 * Checks how references to events are replaced by copies that stand at the times of the matching
 * input occurrences. A test records occurrences with Occur, closes them with Complete, places
 * references with AddReference, and then compares the messages from Resolve and the text of a list
 * from Entries. List 0 is the timeline and list 1 holds the pointing requests. Later tests call
 * EHCloneEntry, EHDeleteEntry and EHGetExecutionTime directly. Lists, input events, time ranges
 * and EHExecutionState are globals, so a test that loops over cases has to clear what the last
 * case left before the next one starts.
 */
#include <gtest/gtest.h>

#include "EHEventResolver.h"
#include "EHResolverTestSupport.h"

namespace {

using ehtest::kRefDate;
using ehtest::Lines;

class EHEventResolverTest : public ehtest::EHResolverTest {
protected:
    // Four passes: AOS at 100, 200, 300 and 400 with counts 1 to 4, each LOS 50 s later.
    static void FourPasses()
    {
        // Start and end of a pass carry the same count, so a counted LOS finds the end of the pass
        // that AOS finds with that count: count 4 gives 400 for AOS and 450 for LOS.
        for (int n = 1; n <= 4; n++) {
            Occur("PASS", 100.0 * n, 1, n);
            Occur("PASS", 100.0 * n + 50.0, 0, n);
        }
        Complete();
    }
};

TEST_F(EHEventResolverTest, ReferencesBecomeOneCopyPerMatchingOccurrence)
{
    // A maxNr of 0 sets no upper limit: "window too few" finds four events with maxNr 0 and is
    // told only that there are not enough.
    struct Case {
        const char *name;
        int resolveType;
        int count;
        int minNr;
        int maxNr;
        Lines entries;
        Lines messages;
    };
    // Copies get a "#n" suffix when the reference may stand for several occurrences; a counted
    // reference, or a window with a maximum of one, gives plain labels. A count that matches
    // nothing removes the reference, while a window with the wrong number of events reports the
    // error and still keeps all the copies it made.
    const Case cases[] = {
        {"every occurrence", IR_RESOLVE_PLAIN, 0, 0, 0, {"100 AOS #1", "200 AOS #2", "300 AOS #3", "400 AOS #4"}, {}},
        {"counted", IR_RESOLVE_COUNTED, 3, 0, 0, {"300 AOS"}, {}},
        {"unknown count",
         IR_RESOLVE_COUNTED,
         9,
         0,
         0,
         {},
         {"Error: No matching events found for event AOS", "Info: For event with event count 9",
          "Info: When resolving timeline entry events"}},
        {"window with numbers",
         IR_RESOLVE_WINDOW,
         0,
         2,
         3,
         {"100 AOS #1", "200 AOS #2", "300 AOS #3", "400 AOS #4"},
         {"Error: Too many events found for event AOS", "Info: Expected 3 events but got 4 events",
          "Info: When resolving timeline entry events"}},
        {"window too few",
         IR_RESOLVE_WINDOW,
         0,
         5,
         0,
         {"100 AOS #1", "200 AOS #2", "300 AOS #3", "400 AOS #4"},
         {"Error: Not enough events found for event AOS", "Info: Expected 5 events but got only 4 events",
          "Info: When resolving timeline entry events"}},
        {"single window", IR_RESOLVE_WINDOW, 0, 1, 1, {"100 AOS", "200 AOS", "300 AOS", "400 AOS"},
         {"Error: Too many events found for event AOS", "Info: Expected a single event but got 4 events",
          "Info: When resolving timeline entry events"}},
    };
    for (const Case &c : cases) {
        FourPasses();
        IRTimelineEntry_t *entry = AddReference("AOS", c.resolveType, c.count);
        // The window spans all four passes, so in the window cases only minNr and maxNr decide
        // which message appears.
        entry->eventEntry->earliest = 0.0;
        entry->eventEntry->latest = 10000.0;
        entry->eventEntry->minNr = c.minNr;
        entry->eventEntry->maxNr = c.maxNr;
        EXPECT_EQ(Resolve(), c.messages) << c.name;
        EXPECT_EQ(Entries(), c.entries) << c.name;
        // Without these resets the next case would add its passes to those already loaded and find
        // the copies of this case still in the list. The execution state is cleared too, because a
        // case that expects errors must not pass its state on.
        IRReleaseLists();
        EHReleaseInputEvents();
        EventHandlerResetStates();
        EHExecutionState = 0;
    }
}

TEST_F(EHEventResolverTest, WindowReferencesKeepTheirEarliestAndLatest)
{
    // LOS falls at 150, 250, 350 and 450, and only 250 and 350 lie between 200 and 360. The
    // numbering counts the copies within the window, so the end of the second pass becomes #1.
    FourPasses();
    IRTimelineEntry_t *entry = AddReference("LOS", IR_RESOLVE_WINDOW);
    entry->eventEntry->earliest = 200.0;
    entry->eventEntry->latest = 360.0;
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(Entries(), (Lines{"250 LOS #1", "350 LOS #2"}));
}

TEST_F(EHEventResolverTest, OccurrencesJustBeforeTheTimelineStartAreClamped)
{
    // The range runs from 1000 to 10000 here. AOS at 999.7 is 0.3 s early and is moved to 1000,
    // and 10000.4 is 0.4 s late and shows as 10000. LOS at 999.3 is 0.7 s early, so it gives no
    // copy, and its reference disappears without a message.
    IRTimelineStartTime = 1000.0;
    Occur("PASS", 999.7, 1, 1);
    Occur("PASS", 999.3, 0, 1);
    Occur("PASS", 10000.4, 1, 2);
    Complete();
    AddReference("AOS");
    AddReference("LOS");
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(Entries(), (Lines{"1000 AOS #1", "10000 AOS #2"}));
}

TEST_F(EHEventResolverTest, PropagationDelayShiftsTheCopyAndItsDelta)
{
    FourPasses();
    // The delay counts only together with EHPropDelayDefined; the next test leaves the delay
    // undefined and gets an error.
    EHPropagationDelay = 600.0;
    EHPropDelayDefined = 1;
    IREventEntry_t *event = AddReference("AOS", IR_RESOLVE_COUNTED, 1)->eventEntry;
    // Twice the delay is added to the delta, and the copy moves by the new delta: 10 + 2 * 600 =
    // 1210, and 100 + 1210 = 1310.
    event->timeRef = IR_TIME_REF_UTC_PLUS_2PD;
    event->hasDelta = 1;
    event->delta = 10.0;
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(Entries(), (Lines{"1310 AOS d1210"}));
}

TEST_F(EHEventResolverTest, PropagationDelayWithoutOneInTheEventFileLeavesTheListsUnresolved)
{
    FourPasses();
    AddReference("AOS", IR_RESOLVE_COUNTED, 1);
    // Only this reference needs a propagation delay, but the error keeps the other two from being
    // resolved as well, including the one in list 1. A partly resolved set of lists is therefore
    // not left behind.
    AddReference("LOS", IR_RESOLVE_COUNTED, 1)->eventEntry->timeRef = IR_TIME_REF_UTC_MINUS_PD;
    AddReference("AOS", IR_RESOLVE_COUNTED, 2, 1);
    EXPECT_EQ(Resolve(), (Lines{"Error: Invalid use of +PD/-PD in time reference",
                                "Info: In resolving input timeline events",
                                "Info: Propagation delay should be defined in EVF"}));
    EXPECT_EQ(Entries(), (Lines{"event AOS 1", "event LOS 1"}));
    EXPECT_EQ(Entries(1), (Lines{"event AOS 2"}));
    // The error is also kept in the global state, which is why tests that go on after an error set
    // it back to 0.
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
}

TEST_F(EHEventResolverTest, ListsOutsideTheInputEventsAreRefused)
{
    FourPasses();
    AddReference("AOS");
    // Event times are relative to kRefDate. The resolver starts at 0, so an event file that starts
    // at 10 does not cover its first ten seconds.
    EHEventStartTime = 10.0;
    EXPECT_EQ(Resolve(), (Lines{"Error: Resolver start time before event start time",
                                "Info: In resolving input timeline events",
                                "Info: Resolver start time " + ehtest::DateText(kRefDate),
                                "Info: Event input file start time " + ehtest::DateText(kRefDate + 10.0)}));
    // Moving the start well before the resolver's start lets that check pass, so that the end is
    // the only thing at fault: the events stop at 9000 and the resolver's range runs to 10000.
    EHEventStartTime = -5000.0;
    EHEventEndTime = 9000.0;
    EXPECT_EQ(Resolve(), (Lines{"Error: Resolver end time after event end time",
                                "Info: In resolving input timeline events",
                                "Info: Resolver end time " + ehtest::DateText(kRefDate + 10000.0),
                                "Info: Event input file end time " + ehtest::DateText(kRefDate + 9000.0)}));
    // Both refusals leave the reference as it was, so a later call with a fitting range could
    // still resolve it.
    EXPECT_EQ(Entries(), Lines{"event AOS 0"});
}

TEST_F(EHEventResolverTest, WithoutAnInputSourceOnlyTheFlightDynamicsEventsAreTried)
{
    // With all four sources at 0 no input file counts as loaded. The reference then stays in the
    // list, unlike a reference to an unknown state, which is removed.
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 0;
    AddReference("AOS");
    EXPECT_EQ(Resolve(), (Lines{"Error: Could not resolve events", "Info: No event input file has been loaded"}));
    EXPECT_EQ(Entries(), Lines{"event AOS 0"});
}

TEST_F(EHEventResolverTest, UnknownStatesAreRemovedWithAnError)
{
    FourPasses();
    // The unknown reference is dropped from the list, and the valid one behind it is still
    // resolved, so one bad label does not stop the rest.
    AddReference("NO_SUCH");
    AddReference("AOS", IR_RESOLVE_COUNTED, 2);
    EXPECT_EQ(Resolve(), (Lines{"Error: Unknown event state NO_SUCH", "Info: When resolving timeline entry events"}));
    EXPECT_EQ(Entries(), Lines{"200 AOS"});
}

TEST_F(EHEventResolverTest, MultiEventCountsSelectTheirSubEvent)
{
    // The thousands of a multi-event count select the sub-event and the remainder its occurrence:
    // 3002 is occurrence 2 of sub-event 3.
    Occur("OBS", 100.0, 1, 3001);
    Occur("OBS", 200.0, 1, 3002);
    Occur("OBS", 300.0, 1, 2001);
    Complete();
    struct Case {
        int count;
        Lines entries;
        Lines messages;
    };
    // A remainder of 0 selects every occurrence of the sub-event, so 3000 gives both 3001 and
    // 3002. 4001 asks for sub-event 4 where the maximum is 3, and 999 asks for sub-event 0. These
    // invalid counts leave the reference in the list, unlike a valid count that matches nothing.
    const Case cases[] = {
        {3000, {"100 OBS_ON", "200 OBS_ON"}, {}},
        {3002, {"200 OBS_ON"}, {}},
        {4001,
         {"event OBS_ON 4001"},
         {"Error: Invalid event count 4001 for multi-event OBS", "Info: Event ID in count number has maximum 3",
          "Info: When resolving timeline entry events"}},
        {999,
         {"event OBS_ON 999"},
         {"Error: Invalid event count 999 for multi-event OBS", "Info: Event ID in count number shall be at least 1",
          "Info: When resolving timeline entry events"}},
    };
    for (const Case &c : cases) {
        AddReference("OBS_ON", IR_RESOLVE_COUNTED, c.count);
        EXPECT_EQ(Resolve(), c.messages) << c.count;
        EXPECT_EQ(Entries(), c.entries) << c.count;
        // Only the references are released here; the three occurrences are loaded once and serve
        // all the cases as well as the check after the loop.
        IRReleaseLists();
        EHExecutionState = 0;
    }
    // A plain reference has no count from which to choose a sub-event, so it is an error for a
    // multi-event.
    AddReference("OBS_ON");
    EXPECT_EQ(Resolve(), (Lines{"Error: No count defined for multi-event OBS", "Info: When resolving timeline entry events"}));
}

TEST_F(EHEventResolverTest, GroupMembersShareOneCountNumbering)
{
    // The two sub-events use counts from one series: ECLIPSE_AB has 1 and 3, and ECLIPSE_CD has 2.
    Occur("ECLIPSE_AB", 100.0, 1, 1);
    Occur("ECLIPSE_AB", 300.0, 1, 3);
    Occur("ECLIPSE_CD", 200.0, 1, 2);
    Complete();
    AddReference("ECL_ON", IR_RESOLVE_COUNTED, 2);
    AddReference("AB_ON");
    EXPECT_EQ(Resolve(), Lines{});
    // ECL_ON with count 2 finds the occurrence of ECLIPSE_CD at 200. AB_ON numbers its own copies,
    // so its occurrence with count 3 becomes #2. The copies stand in time order, not in the order
    // in which the references were added.
    EXPECT_EQ(Entries(), (Lines{"100 AB_ON #1", "200 ECL_ON", "300 AB_ON #2"}));
    IRReleaseLists();
    // Count 2 exists in the group but belongs to the other sub-event. That is reported with the
    // name of its owner, and the reference stays in the list.
    AddReference("AB_ON", IR_RESOLVE_COUNTED, 2);
    EXPECT_EQ(Resolve(), (Lines{"Error: Invalid event count 2 on sub-event ECLIPSE_AB",
                                "Info: Event count 2 is defined for sub-event ECLIPSE_CD",
                                "Info: When resolving timeline entry events"}));
    EXPECT_EQ(Entries(), Lines{"event AB_ON 2"});
}

int gResolverHookCalls = 0;
// The hook returns this value to the resolver. The test sets it to 0, and the references of list 1
// then stay unresolved.
int gHookAnswer = 1;

int ResolveObservations()
{
    gResolverHookCalls++;
    return gHookAnswer;
}

TEST_F(EHEventResolverTest, UnexpandedObservationsAreLeftToTheHook)
{
    FourPasses();
    // The entry and its observation definition are cleared before use, so the only thing set is
    // the label AOS. The entry therefore looks like a reference that could be resolved, and the
    // test shows that it is left alone.
    IRTimelineEntry_t *observation = IRAddTimelineEntry(IR_TIME_EVENT, IR_REQUEST_OBSERVATION);
    *observation->eventEntry = IREventEntry_t{};
    QUORStringCopy(observation->eventEntry->eventLabel, IR_LABEL_LENGTH, "AOS");
    *observation->observationDef = IRObservationDef_t{};
    AddReference("AOS", IR_RESOLVE_COUNTED, 1);
    AddReference("LOS", IR_RESOLVE_COUNTED, 1, 1);
    // The hook has to be in place before Resolve, which calls it once. By the time the lists are
    // compared, the counted AOS in list 0 has its copy, while LOS in list 1 is still a reference.
    quorngResolveEventBasedObs = ResolveObservations;
    gHookAnswer = 0;
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(gResolverHookCalls, 1);
    EXPECT_EQ(Entries(), (Lines{"event AOS 0", "100 AOS"}));  // the copy stands after the others
    EXPECT_EQ(Entries(1), Lines{"event LOS 1"});
}

TEST_F(EHEventResolverTest, PointingRequestsResolveAgainstThePointingList)
{
    FourPasses();
    // Times in list 1 count from the pointing reference date, which lies 100 s after kRefDate
    // here. The second LOS is at 250 from kRefDate and so at 150 in this list.
    IRPointingRefDate = kRefDate + 100.0;
    IRPointingEndTime = 1000.0;
    AddReference("LOS", IR_RESOLVE_COUNTED, 2, 1);
    EXPECT_EQ(Resolve(), Lines{});
    EXPECT_EQ(Entries(1), Lines{"150 LOS"});
}

TEST_F(EHEventResolverTest, CopiesOwnTheirInfoMessagesAndLeaveThePairing)
{
    // No occurrences are loaded, since cloning and deleting work on the entries alone.
    IRTimelineEntry_t *start = AddReference("AOS", IR_RESOLVE_COUNTED, 1, 1);
    IRTimelineEntry_t *end = AddReference("LOS", IR_RESOLVE_COUNTED, 1, 1);
    // The two requests point at each other, and the end also points at the event of the start.
    // These are the links that a copy must not take over and that a deletion must clear.
    start->pointingDef->body.pairedPointing = end->pointingDef;
    end->pointingDef->body.pairedPointing = start->pointingDef;
    end->pointingDef->body.pairedEvent = start->eventEntry;
    IRInfoMessage_t *message = IRNewRecord<IRInfoMessage_t>();
    QUORStringCopy(message->text, sizeof(message->text), "note");
    message->nrOfStepNumbers = 1;
    // The step numbers are an allocation of their own inside the message, so the copy has to
    // duplicate two levels, not just the list of messages.
    message->stepNumber = static_cast<int32_t *>(IRAllocateMemory(sizeof(int32_t), __FILE__, __LINE__));
    message->stepNumber[0] = 7;
    IRAppendToList(&start->infoMessage, &start->nrOfInfoMessages, message);
    IRTimelineEntry_t *copy = nullptr;
    // The two references take places 0 and 1 of list 1, so the copy is at place 2.
    EXPECT_EQ(EHCloneEntry(start, 1, &copy), 2);
    ASSERT_EQ(copy->nrOfInfoMessages, 1);
    EXPECT_NE(copy->infoMessage[0], message);
    EXPECT_EQ(copy->infoMessage[0]->stepNumber[0], 7);
    // A copy that kept these links would claim a partner that does not point back to it.
    EXPECT_EQ(copy->pointingDef->body.pairedPointing, nullptr);
    EXPECT_EQ(copy->pointingDef->body.pairedEvent, nullptr);
    // Deleting the start leaves an empty place in the list and clears both links in its partner,
    // which would otherwise point at a released entry.
    EHDeleteEntry(0, 1);
    EXPECT_EQ(IRPointingRequest[0], nullptr);
    EXPECT_EQ(end->pointingDef->body.pairedPointing, nullptr);
    EXPECT_EQ(end->pointingDef->body.pairedEvent, nullptr);
    // The empty place is closed only by this call: three places with one empty become two, the end
    // and the copy.
    EHCompactList(1);
    EXPECT_EQ(IRNrOfPointingRequests, 2);
}

TEST_F(EHEventResolverTest, ExecutionTimesOfCountedReferences)
{
    FourPasses();
    // More occurrences are added after FourPasses has already called Complete, so Complete is
    // called again to take them in.
    Occur("OBS", 700.0, 1, 2001);
    Occur("ECLIPSE_CD", 800.0, 1, 5);
    Complete();
    struct Case {
        const char *label;
        int resolveType;
        int count;
        int found;
        double time;
    };
    // Each time includes the delta of 10 s: the third AOS at 300 gives 310. LOSS is another label
    // for the end of a pass. A plain reference gives no time even with a count set, because it
    // does not name one occurrence.
    const Case cases[] = {
        {"AOS", IR_RESOLVE_COUNTED, 3, 1, 310.0}, {"LOSS", IR_RESOLVE_COUNTED, 4, 1, 460.0},
        {"AOS", IR_RESOLVE_COUNTED, 9, 0, 0.0},   {"AOS", IR_RESOLVE_PLAIN, 3, 0, 0.0},
        {"OBS_ON", IR_RESOLVE_COUNTED, 2001, 1, 710.0}, {"OBS_ON", IR_RESOLVE_COUNTED, 7001, 0, 0.0},
        {"ECL_ON", IR_RESOLVE_COUNTED, 5, 1, 810.0},    {"NO_SUCH", IR_RESOLVE_COUNTED, 1, 0, 0.0},
    };
    for (const Case &c : cases) {
        IREventEntry_t event = {};
        QUORStringCopy(event.eventLabel, sizeof(event.eventLabel), c.label);
        event.resolveType = c.resolveType;
        event.count = c.count;
        event.hasDelta = 1;
        event.delta = 10.0;
        // The start value shows whether the function writes on failure: when nothing is found,
        // time must still be -1.
        double time = -1.0;
        EXPECT_EQ(EHGetExecutionTime(&event, &time), c.found) << c.label << " " << c.count;
        EXPECT_DOUBLE_EQ(time, c.found ? kRefDate + c.time : -1.0) << c.label << " " << c.count;
    }
    IREventEntry_t resolved = {};
    QUORStringCopy(resolved.eventLabel, sizeof(resolved.eventLabel), "AOS");
    resolved.resolveType = IR_RESOLVE_COUNTED;
    resolved.count = 1;
    // Count 1 exists, so the result of 0 comes from this flag alone: an event marked as having an
    // execution time is not looked up again.
    resolved.hasExecutionTime = 1;
    double time = 0.0;
    EXPECT_EQ(EHGetExecutionTime(&resolved, &time), 0);
}

// Counts at both ends of the int range, in references and in occurrences, of a continuous and a
// momentary event: a count that names no occurrence is not found, however far it lies from the
// count of the first occurrence.
TEST_F(EHEventResolverTest, CountsAtTheEndsOfTheIntRange)
{
    // Subtracting counts of opposite sign at these limits gives 4294967294, which does not fit in
    // a 32-bit int. A lookup that works from the distance to the first count would overflow there.
    const int kMax = 2147483647;
    struct Case {
        const char *label;
        int occurrenceCount;
        int count;
        double time;  // 0: not found
    };
    const Case cases[] = {
        {"AOS", 1, kMax, 0.0},     {"AOS", 1, -kMax, 0.0},     {"LOS", 1, kMax, 0.0},
        {"AOS", kMax, 1, 0.0},     {"LOS", kMax, -kMax, 0.0},  {"AOS", kMax, kMax, 100.0},
        {"LOS", kMax, kMax, 150.0}, {"NEAR", 5, -kMax, 0.0},   {"NEAR", -kMax, kMax, 0.0},
        {"NEAR", kMax, kMax, 100.0},
    };
    for (const Case &c : cases) {
        const std::string name = std::string(c.label) + " " + std::to_string(c.count) + " on " +
                                 std::to_string(c.occurrenceCount);
        // NEAR is momentary and has a single occurrence, while PASS needs a start and an end with
        // the same count.
        if (std::string(c.label) == "NEAR") {
            Occur("NEAR", 100.0, 1, c.occurrenceCount);
        } else {
            Occur("PASS", 100.0, 1, c.occurrenceCount);
            Occur("PASS", 150.0, 0, c.occurrenceCount);
        }
        Complete();
        IREventEntry_t event = {};
        QUORStringCopy(event.eventLabel, sizeof(event.eventLabel), c.label);
        event.resolveType = IR_RESOLVE_COUNTED;
        event.count = c.count;
        // Starting from 0 lets the same field serve both outcomes, as a failed lookup must leave
        // the time untouched.
        double time = 0.0;
        EXPECT_EQ(EHGetExecutionTime(&event, &time), c.time > 0.0) << name;
        EXPECT_DOUBLE_EQ(time, c.time > 0.0 ? kRefDate + c.time : 0.0) << name;

        // The same count now goes through the list, so that both ways of looking up an occurrence
        // agree. When it is not found, the reference is removed and the list ends up empty.
        AddReference(c.label, IR_RESOLVE_COUNTED, c.count);
        const Lines notFound = {std::string("Error: No matching events found for event ") + c.label,
                                "Info: For event with event count " + std::to_string(c.count),
                                "Info: When resolving timeline entry events"};
        EXPECT_EQ(Resolve(), c.time > 0.0 ? Lines{} : notFound) << name;
        const Lines copies = {std::to_string(static_cast<int>(c.time)) + " " + c.label};
        EXPECT_EQ(Entries(), c.time > 0.0 ? copies : Lines{}) << name;
        IRReleaseLists();
        EHReleaseInputEvents();
        EventHandlerResetStates();
        EHExecutionState = 0;
    }
}

TEST_F(EHEventResolverTest, EventBasedHeaderAndFlightDynamicsTimes)
{
    FourPasses();
    IRHasRelativeTimeRange = IRUseRelativeTimeRange = 1;
    IRNoPointingHeader = 1;
    QUORStringCopy(IRStartEventLabel, IR_LABEL_LENGTH, "ACQS");
    IRStartEventCount = 1;
    // The start event is at 100 and the delta is -100, so the timeline starts at 0. The fourth
    // LOSS at 450 ends it, and since there is no pointing header the pointing end time becomes 450
    // as well.
    IRStartEventDeltaTime = -100.0;
    QUORStringCopy(IREndEventLabel, IR_LABEL_LENGTH, "LOSS");
    IREndEventCount = 4;
    IRZEMBLAFDStartDefined = IRZEMBLAFDStartHasEvent = 1;
    QUORStringCopy(IRZEMBLAFDStartEvent, IR_LABEL_LENGTH, "AOS");
    // Start count 2 lies at 200 and end count 1 at 100, so both events resolve and the error comes
    // from their order.
    IRZEMBLAFDStartCount = 2;
    IRZEMBLAFDEndDefined = IRZEMBLAFDEndHasEvent = 1;
    QUORStringCopy(IRZEMBLAFDEndEvent, IR_LABEL_LENGTH, "AOS");
    IRZEMBLAFDEndCount = 1;
    EXPECT_EQ(Resolve(), Lines{"Error: ZEMBLA FD start time after ZEMBLA FD end time"});
    EXPECT_EQ(IRTimelineStartTime, 0.0);
    EXPECT_EQ(IRTimelineEndTime, 450.0);
    EXPECT_EQ(IRPointingEndTime, 450.0);
    // Once the range has been worked out the flag is cleared, so later calls of Resolve keep the
    // times that are set by then.
    EXPECT_EQ(IRUseRelativeTimeRange, 0);
    EXPECT_EQ(IRZEMBLAFDStartTime, 200.0);
    EXPECT_EQ(IRZEMBLAFDEndIsResolved, 1);
    // Times marked as resolved are not looked up again, so the marks are cleared to make the new
    // start count take effect.
    IRZEMBLAFDStartIsResolved = IRZEMBLAFDEndIsResolved = 0;
    IRZEMBLAFDStartCount = 9;
    EXPECT_EQ(Resolve(), (Lines{"Error: Can not resolve ZEMBLA FD start event AOS",
                                "Info: For event with count number 9"}));
    IRZEMBLAFDStartCount = 4;
    // The fourth AOS is also at 400, so a start equal to the pointing end is refused just like a
    // later one.
    IRPointingEndTime = 400.0;
    EXPECT_EQ(Resolve(), Lines{"Error: ZEMBLA FD start time after pointing end time"});
    // These globals belong to the header and not to the lists, so they are put back here to keep
    // them out of the tests that follow.
    IRHasRelativeTimeRange = IRUseRelativeTimeRange = IRNoPointingHeader = 0;
    IRZEMBLAFDStartDefined = IRZEMBLAFDStartHasEvent = IRZEMBLAFDStartIsResolved = 0;
    IRZEMBLAFDEndDefined = IRZEMBLAFDEndHasEvent = IRZEMBLAFDEndIsResolved = 0;
}

}  // namespace
