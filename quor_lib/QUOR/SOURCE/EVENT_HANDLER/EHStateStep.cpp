// One step of the event states: the momentary reset, then the input events that fall due, the
// computed events and the derived events.
#include "EHStateHandler.h"

#include <cmath>

#include "EHComputedEvents.h"
#include "EHDerivedEvents.h"
#include "EHErrorHandler.h"
#include "QUORMemoryUtils.h"
#include "QUOROwned.h"

namespace {

// Where an input event stands against the current step.
struct EHEventTiming_t {
    double time;              // absolute date-time of the event
    int inCurrentSecond;      // it lies in the second of EHCurrentDateTime
};

void EHResetMultiState(EHStateItem_s *stateItem)
{
    const int momentary = stateItem->eventDef->stateType == EH_STATE_MOMENTARY;
    for (int j = 0; j < stateItem->nrOfSubStates; j++) {
        EHMultiState_t *subState = &stateItem->subStates[j];
        // Ends the report of the last step. A momentary sub-state still at 1 then goes to 0, which
        // is a new change, so its record joins the list again; at the following reset just the
        // flag is cleared.
        subState->changed = 0;
        if (momentary && subState->state == 1) {
            subState->state = 0;
            subState->changed = 1;
            EHHasStateChanged = 1;
            EHMarkStateForReset(stateItem);
        }
    }
}

void EHResetSingleState(EHStateItem_s *stateItem)
{
    stateItem->changed = 0;
    if (stateItem->eventDef->stateType == EH_STATE_MOMENTARY && stateItem->state == 1) {
        // Setting the state this way fires the triggers, updates a group parent and puts the
        // record on the new waiting list.
        EHSetEventState(stateItem, 0, EH_CHANGE_REPORT);
    }
}

int EHSubStateIndex(const EHEventItem_t *event, int noCountError, int rangeError)
{
    const EHStateItem_s *stateItem = event->stateItem;
    if (!event->hasCount) {
        EHReportInternalError(noCountError);
    }
    const int offset = stateItem->eventDef->subEventOffset;
    // The division drops the occurrence: 307 at an offset of 100 gives 307 / 100 - 1 = 2, the
    // third sub-state.
    const int subIndex = offset > 0 ? event->count / offset - 1 : -1;
    if (subIndex < 0 || subIndex >= stateItem->nrOfSubStates) {
        EHReportInternalError(rangeError);
    }
    return subIndex;
}

void EHApplyInputToSingle(EHEventItem_t *event, const EHEventTiming_t *timing, int initial)
{
    EHStateItem_s *stateItem = event->stateItem;
    const int momentary = stateItem->eventDef->stateType == EH_STATE_MOMENTARY;
    // A repeated state is reported and the event dropped, count and properties included. A
    // momentary event may occur again while it is at 1.
    if (event->state == stateItem->state && !momentary) {
        EHReportSameEventStateError(stateItem, event->state,
                                    timing->inCurrentSecond ? EHCurrentDateTime : timing->time);
        return;
    }
    // Without a count in the event the old number stays in the record, and hasCount tells that it
    // does not apply.
    stateItem->hasCount = event->hasCount;
    if (event->hasCount) {
        stateItem->count = event->count;
    }
    if (momentary) {
        // In the initial pass, a momentary event from before the current second is over and leaves
        // the state alone.
        if (!initial || timing->inCurrentSecond) {
            EHUpdateEventProperties(event);
            EHSetEventState(stateItem, event->state, EH_CHANGE_REPORT);
        }
        return;
    }
    // A second change of the state within one step cancels the first one.
    int mode = stateItem->changed ? EH_CHANGE_CLEAR : EH_CHANGE_REPORT;
    // An older event in the initial pass only brings the state up to date, without a report or
    // triggers. At a current time of 100.3, an event at 99.4 is silent and one at 99.6 is
    // reported.
    if (initial && !timing->inCurrentSecond) {
        mode = EH_CHANGE_SILENT;
    }
    // Done before the state is set, so that a trigger that receives the record finds the
    // properties of this event.
    EHUpdateEventProperties(event);
    EHSetEventState(stateItem, event->state, mode);
}

void EHApplyInputToMulti(EHEventItem_t *event, const EHEventTiming_t *timing, int initial)
{
    EHStateItem_s *stateItem = event->stateItem;
    const int subIndex = EHSubStateIndex(event, 4010, 4011);
    EHMultiState_t *subState = &stateItem->subStates[subIndex];
    const int momentary = stateItem->eventDef->stateType == EH_STATE_MOMENTARY;
    if (event->state == subState->state && !momentary) {
        EHReportSameEventStateError(stateItem, event->state,
                                    timing->inCurrentSecond ? EHCurrentDateTime : timing->time);
        return;
    }
    // The remainder is the occurrence: 307 % 100 is 7, while 300 gives 0 and so no count.
    const int occurrence = event->count % stateItem->eventDef->subEventOffset;
    subState->hasCount = occurrence != 0;
    subState->count = occurrence;
    const int reported = !initial || timing->inCurrentSecond;
    if (momentary) {
        if (reported) {
            subState->state = event->state;
            subState->changed = 1;
            EHHasStateChanged = 1;
        }
    } else {
        subState->state = event->state;
        if (reported) {
            // Toggling follows the rule for single states: a second change within the step takes
            // back the first, and nothing is left to report.
            subState->changed = !subState->changed;
            EHHasStateChanged = EHHasStateChanged || subState->changed;
        }
    }
    EHMarkStateForReset(stateItem);
}

// Phase 1: every input event up to the current date-time.
void EHApplyInputEvents(int initial)
{
    // The current second starts half a second before the rounded time: 100.3 gives 99.5 and 100.7
    // gives 100.5.
    const double currentSecond = std::round(EHCurrentDateTime);
    while (EHInputEventIndex < EHNrOfInputEvents) {
        EHEventItem_t *event = EHInputEventList[EHInputEventIndex];
        const EHEventTiming_t timing = {EHEventRefDate + event->time, 0};
        // The list must be in order of time, as the loop stops at the first event that is not yet
        // due.
        if (timing.time > EHCurrentDateTime + EH_TIME_TOLERANCE) {
            break;
        }
        // Moved on before the checks, so that a skipped event is not met again in the next step.
        EHInputEventIndex++;
        if (event->isTimed != 1) {
            EHReportInternalError(4008);
        }
        if (EHIsDerivedTarget(event->stateItem)) {
            continue;
        }
        const EHEventTiming_t placed = {timing.time, timing.time >= currentSecond - 0.5};
        if (event->stateItem->isMulti) {
            EHApplyInputToMulti(event, &placed, initial);
        } else {
            EHApplyInputToSingle(event, &placed, initial);
        }
    }
}

// The registered computation of a record of a computed event, or null when it takes its state
// from elsewhere.
EHComputeFunction_t EHComputationOf(const EHStateItem_s *stateItem)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    // A group parent without sub-states of its own follows its members and is not computed.
    if ((definition->hasSubEvents && !stateItem->isMulti) || EHGetEventSource(definition) != EH_SOURCE_COMPUTED ||
        EHIsDerivedTarget(stateItem)) {
        return nullptr;
    }
    switch (definition->eventType) {
    case EH_EVENT_GLOBAL:
        return EHGetComputeGlobalEvent() != nullptr ? EHGetComputeGlobalEvent() : EHComputeGlobalEvent;
    case EH_EVENT_PTB:
        return EHGetComputePTBEvent() != nullptr ? EHGetComputePTBEvent() : EHComputePTBEvent;
    case EH_EVENT_QUOR:
        return EHGetComputeQUOREvent() != nullptr ? EHGetComputeQUOREvent() : EHComputeQUOREvent;
    default:
        return nullptr;
    }
}

// Phase 2: the computed events; 0 when a computation ended the step's computation.
int EHApplyComputedEvents(int initial)
{
    if (EHGlobalEventSource != EH_SOURCE_COMPUTED && EHPTBEventSource != EH_SOURCE_COMPUTED &&
        EHQUOREventSource != EH_SOURCE_COMPUTED) {
        return 1;
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        const EHComputeFunction_t compute = EHComputationOf(stateItem);
        if (compute == nullptr) {
            continue;
        }
        // The records before this one keep what was applied to them, those after it are not
        // computed in this step, and EHComputeEventStates leaves out the derived events.
        if (!compute(stateItem)) {
            return 0;
        }
        if (!stateItem->isMulti) {
            EHApplyComputedState(stateItem, initial);
            continue;
        }
        // One call computes the whole multi record; its sub-states are then applied one by one.
        for (int j = 0; j < stateItem->nrOfSubStates; j++) {
            EHApplyComputedSubState(stateItem, j, initial);
        }
    }
    return 1;
}

}  // namespace

void EHResetEventStates(void)
{
    if (!EHHasStateChanged) {
        return;
    }
    // Cleared before the loop, because a momentary state that returns to 0 sets it again, and that
    // change must be seen by the output and by the next reset.
    EHHasStateChanged = 0;
    int count = 0;
    // The list is taken over first, since resetting a state adds to the waiting list. The array is
    // freed when states goes out of scope.
    const QUOROwned states(EHTakeStatesForReset(&count), EHFreeMemory);
    for (int i = 0; i < count; i++) {
        if (states[i]->isMulti) {
            EHResetMultiState(states[i]);
        } else {
            EHResetSingleState(states[i]);
        }
    }
}

void EHComputeEventStates(int initial)
{
    if (EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        EHApplyInputEvents(initial);
    }
    if (!EHApplyComputedEvents(initial)) {
        return;
    }
    // Derived events come last, after the input and computed states of this step are in place.
    if (EHDerivedEventsComputed()) {
        EHComputeDerivedEvents(initial);
    }
}

void EHApplyComputedState(EHStateItem_s *stateItem, int initial)
{
    if (stateItem->computedState == stateItem->state) {
        return;
    }
    EHSetEventState(stateItem, stateItem->computedState, initial ? EH_CHANGE_SILENT : EH_CHANGE_REPORT);
    // The start and end of an occurrence share one number: from 0, becoming active gives 1,
    // becoming inactive keeps 1 and the next activation gives 2. A state that starts out active
    // has count 0 when it first ends, and is then counted as 1.
    if (stateItem->changed && stateItem->hasCount && (stateItem->state == 1 || stateItem->count == 0)) {
        stateItem->count++;
    }
}

void EHApplyComputedSubState(EHStateItem_s *stateItem, int subIndex, int initial)
{
    EHMultiState_t *subState = &stateItem->subStates[subIndex];
    if (subState->computedState == subState->state) {
        return;
    }
    subState->state = subState->computedState;
    if (!initial) {
        subState->changed = 1;
        EHHasStateChanged = 1;
    }
    EHMarkStateForReset(stateItem);
    if ((!initial || subState->changed) && subState->hasCount && (subState->state == 1 || subState->count == 0)) {
        subState->count++;
        // A count that reaches the offset would run into the next sub-event's numbers: at an
        // offset of 100, sub-event 3 with count 100 would read as 400. Clearing changed keeps it
        // out of the output, though the new state stays.
        if (subState->count >= stateItem->eventDef->subEventOffset) {
            EHReportErrorString(1, QUOR_WARNING, QUOR_TRACE_NONE, "Event count overflow for event %s",
                                stateItem->eventDef->eventName);
            subState->changed = 0;
        }
    }
}
