/*
 * Tests how timeline entries and event occurrences are converted into one another, over a fixture
 * with four passes at known times. Each test adds occurrences or entries, calls one resolving
 * function and compares the resulting entries, counts, deltas and buffered messages. The
 * occurrences, the timeline and the configuration are shared global state. Occurrences added by a
 * test are followed by Complete() before anything is resolved against them.
 */
#include <gtest/gtest.h>

#include "EHEventResolver.h"
#include "EHResolverTestSupport.h"

namespace {

using ehtest::Lines;

class EHClosestEventTest : public ehtest::EHResolverTest {
protected:
    void SetUp() override
    {
        EHResolverTest::SetUp();
        // Pass n is active from 100n to 100n + 50 and carries count n at both ends, so AOS lies at
        // 100, 200, 300, 400 and LOS at 150, 250, 350, 450. The expected counts and deltas below
        // follow from these times.
        for (int n = 1; n <= 4; n++) {
            Occur("PASS", 100.0 * n, 1, n);
            Occur("PASS", 100.0 * n + 50.0, 0, n);
        }
        Complete();
    }

    static IRTimelineEntry_t *AddTimed(double time)
    {
        // The time and action parts are overwritten through their pointers, so this entry type
        // must come with both already allocated.
        IRTimelineEntry_t *entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_ACTION);
        *entry->timeEntry = IRTimeEntry_t{};
        *entry->actionDef = IRActionDef_t{};
        entry->timeEntry->time = time;
        return entry;
    }

    // The event parts of the timeline as "label count delta exec".
    static Lines References()
    {
        Lines lines;
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            // Needs an event part in each entry, so it can be called only after a resolve that
            // succeeded. The casts drop fractions; the times used here are whole.
            const IREventEntry_t *event = IRTimelineEntry[i]->eventEntry;
            lines.push_back(std::string(event->eventLabel) + " " + std::to_string(event->count) + " " +
                            std::to_string(static_cast<int>(event->delta)) + " " +
                            std::to_string(static_cast<int>(event->executionTime)));
        }
        return lines;
    }
};

TEST_F(EHClosestEventTest, CountedReferencesToPOREvents)
{
    Occur("ECLIPSE_AB", 500.0, 1, 7);
    Occur("OBS", 600.0, 1, 3001);
    Complete();
    AddReference("AOS");
    AddReference("AB_ON", IR_RESOLVE_COUNTED, 7);
    AddReference("OBS_ON", IR_RESOLVE_COUNTED, 3001);
    IREventEntry_t *window = AddReference("LOSS", IR_RESOLVE_WINDOW)->eventEntry;
    // The window from 220 to 360 holds the LOS times 250 and 350, so this one reference becomes
    // two entries, with counts 2 and 3.
    window->earliest = 220.0;
    window->latest = 360.0;
    EHResolveEvents(0, 0);
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
    EXPECT_EQ(Entries(), (Lines{"event ACQS 0", "event LOSS 2", "event LOSS 3", "event UMBS 7", "600 OBS_ON"}));
}

TEST_F(EHClosestEventTest, TimesBecomeReferencesToTheClosestOccurrence)
{
    Configure("Resolve_to_event: AOS\n");
    AddTimed(120.0);
    AddTimed(150.0);  // as far from the first pass as from the second: the earlier one
    AddTimed(390.0);
    // 305 is also closest to pass 3 with delta 5, so label, count and delta would be the same
    // without the original reference. The resolve mode checked at the end tells the two cases
    // apart.
    IRTimeEntry_t *original = AddTimed(305.0)->timeEntry;
    original->hasEventRef = 1;
    QUORStringCopy(original->eventLabel, IR_LABEL_LENGTH, "AOS");
    original->eventCount = 3;
    original->eventResolve = IR_RESOLVE_ORIGINAL;
    original->hasEventDelta = 1;
    original->eventDelta = 5.0;
    EXPECT_EQ(EHResolveToClosestEvent(0, 0), 1);
    EXPECT_EQ(References(), (Lines{"ACQS 1 20 120", "ACQS 1 50 150", "ACQS 4 -10 390", "ACQS 3 5 305"}));
    EXPECT_EQ(IRTimelineEntry[3]->eventEntry->resolve, IR_RESOLVE_ORIGINAL);
}

TEST_F(EHClosestEventTest, ClosestEventPassNeedsCountedEvents)
{
    AddTimed(120.0);
    EXPECT_EQ(EHResolveToClosestEvent(0, 0), 0);
    Configure("Resolve_to_event: FLIP_ON\n");
    // FLIP occurs without a count, so a reference to it could not say which occurrence is meant.
    Occur("FLIP", 10.0, 1);
    Complete();
    EXPECT_EQ(EHResolveToClosestEvent(0, 0), 0);
    EXPECT_EQ(ehtest::BufferedMessages(),
              (Lines{"Error: No event defined for resolving entries", "Info: Resolve_to_event shall be defined in CFG",
                     "Error: No event count defined for input event(s)",
                     "Info: When resolving events to external event FLIP_ON"}));
    EXPECT_EQ(IRTimelineEntry[0]->timeType, IR_TIME_PLAIN);
}

TEST_F(EHClosestEventTest, TimeRangeByEvents)
{
    Configure("Resolve_to_event: AOS\nSetting: POR_HEADER_USE_HTR TRUE\nSetting: REPORT_NO_HTR_ERROR TRUE\n");
    AddTimed(120.0);
    EHResolveToRelHeader(0);
    EXPECT_EQ(ehtest::BufferedMessages(),
              (Lines{"Error: Could not resolve POR HTR header", "Info: Timeline contains unsupported entries",
                     "Info: Only simple counted event entries allowed"}));
    EXPECT_EQ(IRHasRelativeTimeRange, 0);
    // The plain time entry is what made the first attempt fail; it has to go before a counted
    // reference is tried.
    IRReleaseLists();
    EHResetErrorBuffer();
    AddReference("ACQS", IR_RESOLVE_COUNTED, 2);
    IRTimelineStartTime = 90.0;
    IRTimelineEndTime = 460.0;
    EHResolveToRelHeader(0);
    EXPECT_EQ(ehtest::BufferedMessages(), Lines{});
    EXPECT_EQ(IRHasRelativeTimeRange, 1);
    EXPECT_EQ(IRUseRelativeTimeRange, 1);
    EXPECT_STREQ(IRStartEventLabel, "ACQS");
    EXPECT_EQ(IRStartEventCount, 1);
    // Start 90 is 10 before pass 1 at 100, and end 460 is 60 after pass 4 at 400.
    EXPECT_EQ(IRStartEventDeltaTime, -10.0);
    EXPECT_EQ(IREndEventCount, 4);
    EXPECT_EQ(IREndEventDeltaTime, 60.0);
    IRHasRelativeTimeRange = IRUseRelativeTimeRange = 0;
}

TEST_F(EHClosestEventTest, NormalisedReferencesMoveToTheNearestOccurrence)
{
    struct Case {
        const char *label;
        int count;
        double delta;
        int changed;
        int newCount;
        double newDelta;
    };
    // Count 1 with delta 190 means time 290, which is nearest to pass 3 at 300, hence 3 and -10.
    // Delta 50 is a tie between passes 1 and 2 and stays put. Unknown counts and labels return 0
    // with both values untouched.
    const Case cases[] = {
        {"AOS", 1, 190.0, 1, 3, -10.0}, {"AOS", 1, 50.0, 0, 1, 50.0},  {"ACQS", 4, -290.0, 1, 1, 10.0},
        {"AOS", 9, 0.0, 0, 9, 0.0},     {"NO_SUCH", 1, 0.0, 0, 1, 0.0}, {"LOS", 2, 0.0, 0, 2, 0.0},
    };
    for (const Case &c : cases) {
        int count = c.count;
        double delta = c.delta;
        EXPECT_EQ(EHNormaliseEvent(c.label, &count, &delta), c.changed) << c.label << " " << c.count;
        EXPECT_EQ(count, c.newCount) << c.label << " " << c.count;
        EXPECT_DOUBLE_EQ(delta, c.newDelta) << c.label << " " << c.count;
    }
}

}  // namespace
