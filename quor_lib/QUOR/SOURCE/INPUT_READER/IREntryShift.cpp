/*
 * Adds a delta to whichever part of a timeline entry holds its time, keeping the separately stored
 * event delta and its flag in step with the sum.
 */
#include "IREntryShift.h"

void IRShiftEntryTime(IRTimelineEntry_t* entry, double delta)
{
    if (delta == 0.0) {
        return;
    }
    if (entry->timeType == IR_TIME_EVENT) {
        IREventEntry_t* event = entry->eventEntry;
        // Without the flag, the stored delta counts as 0.
        event->delta = (event->hasDelta ? event->delta : 0.0) + delta;
        event->hasDelta = event->delta != 0.0;
        if (event->hasExecutionTime) {
            event->executionTime += delta;
        }
        return;
    }
    IRTimeEntry_t* time = entry->timeEntry;
    time->time += delta;
    if (time->hasEventRef) {
        time->eventDelta = (time->hasEventDelta ? time->eventDelta : 0.0) + delta;
        time->hasEventDelta = time->eventDelta != 0.0;
    }
}
