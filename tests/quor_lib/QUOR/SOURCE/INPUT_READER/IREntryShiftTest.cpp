/*
 * Shifts the time of a ready-made entry several times in a row and checks that the stored time,
 * the event delta and its flag stay in step.
 */
#include <gtest/gtest.h>

#include "IREntryShift.h"
#include "IRTestEntries.h"

namespace {

TEST(IREntryShiftTest, PlainAndTaggedTimesMoveWithTheirKeptEventDelta)
{
    IRTimelineEntry_t* entry = IRTestFullEntry(IR_TIME_TAGGED, IR_REQUEST_ACTION);
    IRTimeEntry_t* time = entry->timeEntry;
    IRShiftEntryTime(entry, 25.0);
    EXPECT_EQ(time->time, 125.0);
    EXPECT_EQ(time->hasEventDelta, 0);
    // With an event reference the shift is also summed in eventDelta; back at zero, the flag is
    // cleared.
    time->hasEventRef = 1;
    IRShiftEntryTime(entry, 5.0);
    EXPECT_EQ(time->time, 130.0);
    EXPECT_EQ(time->hasEventDelta, 1);
    EXPECT_EQ(time->eventDelta, 5.0);
    IRShiftEntryTime(entry, -5.0);
    EXPECT_EQ(time->hasEventDelta, 0);
    IRFreeTimelineEntry(entry);
}

TEST(IREntryShiftTest, EventTimesMoveTheirDeltaAndResolvedTime)
{
    IRTimelineEntry_t* entry = IRTestFullEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
    IREventEntry_t* event = entry->eventEntry;
    IRShiftEntryTime(entry, -60.0);
    // The entry starts with a delta of 60, which this shift cancels.
    EXPECT_EQ(event->hasDelta, 0);
    EXPECT_EQ(event->delta, 0.0);
    // Once resolved, the execution time moves along with the delta.
    event->hasExecutionTime = 1;
    event->executionTime = 500.0;
    IRShiftEntryTime(entry, 10.0);
    EXPECT_EQ(event->hasDelta, 1);
    EXPECT_EQ(event->delta, 10.0);
    EXPECT_EQ(event->executionTime, 510.0);
    IRShiftEntryTime(entry, 0.0);
    EXPECT_EQ(event->executionTime, 510.0);
    IRFreeTimelineEntry(entry);
}

}  // namespace
