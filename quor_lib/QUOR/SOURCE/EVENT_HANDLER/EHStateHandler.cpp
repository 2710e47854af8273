// Setting states, the initial values of the input event file, the output events and the next
// date at which an input event falls due.
#include "EHStateHandler.h"

#include <cmath>
#include <utility>

#include "ConfigReader.h"
#include "EHDerivedEvents.h"
#include "EHErrorHandler.h"
#include "EHEventLists.h"
#include "EHProperties.h"
#include "QUORMemoryUtils.h"
#include "QUORTimeUtils.h"

namespace {

// An ID of 0 means that no trigger is set. That and a null hook are passed over here, so
// EHFireTriggers can hand in its IDs unchecked.
void EHCallTriggerHook(QUORNGTriggerHook_t hook, unsigned int triggerId, void *record)
{
    if (hook != nullptr && triggerId != 0) {
        hook(triggerId, record);
    }
}

// A state that becomes active deactivates its inactive triggers and fires its active ones
// (those of the record, then those of the definition); becoming inactive, the other way round.
void EHFireTriggers(EHStateItem_s *stateItem, int state)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    // Slot 0 is the record's own trigger and slot 1 the definition's, which fixes the order of the
    // calls. The arrays are filled for a state that becomes active; state 0 exchanges them.
    unsigned int fired[2] = {stateItem->activationTriggerId, definition->activationTriggerId};
    unsigned int deactivated[2] = {stateItem->deactivationTriggerId, definition->deactivationTriggerId};
    if (state == 0) {
        std::swap(fired, deactivated);
    } else if (state != 1) {
        // A state other than 0 or 1 is still stored by EHSetEventState, but no hook runs for it.
        return;
    }
    // The opposite triggers are deactivated before the new ones fire. A fired trigger gets the
    // record, a deactivated one gets null.
    for (unsigned int triggerId : deactivated) {
        EHCallTriggerHook(QUORNG_DeactivationPtr, triggerId, nullptr);
    }
    for (unsigned int triggerId : fired) {
        EHCallTriggerHook(QUORNG_PluginAPI, triggerId, stateItem);
    }
}

// The parent of a FIXED or GLOBAL sub-event's group is active while another member is. A
// sub-event first in its group walks the group from itself.
void EHUpdateGroupParent(EHStateItem_s *stateItem, int mode)
{
    // groupHead is null in the first member, as EHLinkGroup sets it from the second member on; the
    // record itself is then the head.
    EHStateItem_s *head = stateItem->groupHead != nullptr ? stateItem->groupHead : stateItem;
    EHStateItem_s *parent = nullptr;
    int anyActive = 0;
    for (EHStateItem_s *member = head; member != nullptr; member = member->groupNext) {
        // The member whose definition has sub-events is the parent. Its own state is not looked
        // at, or a parent once active would keep itself active. With sub-events at 0, 1 and 0 the
        // parent becomes 1; when the middle one goes back to 0, so does the parent.
        if (member->eventDef->hasSubEvents) {
            parent = member;
        } else if (member->state == 1) {
            anyActive = 1;
        }
    }
    if (parent == nullptr) {
        EHReportInternalError(4009);
    }
    // Written directly and not through EHSetEventState, so the parent's triggers do not fire and
    // the group is not walked again.
    parent->state = anyActive;
    if (mode == EH_CHANGE_REPORT) {
        parent->changed = 1;
        EHMarkStateForReset(parent);
    } else if (mode == EH_CHANGE_CLEAR) {
        parent->changed = 0;
    }
}

const char *EHStateLabelOf(const EHStateItem_s *stateItem, int state)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    const char *label = state == 1 ? definition->activeLabel : definition->inactiveLabel;
    const char *porLabel = state == 1 ? definition->porActiveLabel : definition->porInactiveLabel;
    // The definition's own label comes first, then its POR label, then a fixed text, so a message
    // has something to print even when both are empty. A state other than 1 takes the inactive
    // labels.
    return label[0] != '\0' ? label : (porLabel[0] != '\0' ? porLabel : "UNKNOWN");
}

void EHReportDate(int severity, const char *format, double date)
{
    char text[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, text, date);
    EHReportErrorString(1, severity, QUOR_TRACE_NONE, format, text);
}

// An initial value of the input event file applied to its state.
void EHApplyInitValue(const EHEventItem_t *event)
{
    EHStateItem_s *stateItem = event->stateItem;
    const EHEventDef_t *definition = stateItem->eventDef;
    if (definition->stateType == EH_STATE_MOMENTARY) {
        EHReportErrorString(1, QUOR_WARNING, QUOR_TRACE_NONE, "Initial value for event %s ignored", definition->eventName);
        return;
    }
    // A derived target is passed over without a message, as EHApplyInputEvents does for timed
    // events.
    if (EHIsDerivedTarget(stateItem)) {
        return;
    }
    if (!stateItem->isMulti) {
        stateItem->hasCount = 0;
        // EH_CHANGE_CLEAR keeps an initial value from firing triggers or counting as a change,
        // while a group parent still follows its member.
        EHSetEventState(stateItem, event->state, EH_CHANGE_CLEAR);
        return;
    }
    if (!event->hasCount) {
        EHReportInternalError(4006);
    }
    // The count holds the sub-event number, from 1, times the offset. With an offset of 100, a
    // count of 300 gives 300 / 100 - 1 = 2, the third sub-state; a count of 50 gives -1 and is out
    // of range. An offset of 0 or less gives -1 without dividing.
    const int subIndex = definition->subEventOffset > 0 ? event->count / definition->subEventOffset - 1 : -1;
    if (subIndex < 0 || subIndex >= stateItem->nrOfSubStates) {
        EHReportInternalError(4007);
    }
    stateItem->subStates[subIndex].hasCount = 0;
    stateItem->subStates[subIndex].state = event->state;
}

// Whether the initial values select a state (or sub-state) for the output event file.
int EHIsInitialOutput(int state, int changed, int defaultState)
{
    // A value of 2 selects every state. A value of 1 selects those that differ from the default
    // and did not change in the initial pass, because EHSetOutputEvents writes the changed ones as
    // timed events.
    return EHInitValues == 2 || (EHInitValues == 1 && state != defaultState && !changed);
}

EHEventItem_t *EHAddStateOutputEvent(EHStateItem_s *stateItem, int isTimed, int state, int hasCount, int count)
{
    EHEventItem_t *event = EHAddOutputEvent();
    event->stateItem = stateItem;
    event->isTimed = isTimed;
    // Output times count from EHOutputRefDate, so EHInitOutputEvents must have set that date
    // before a timed event is added.
    event->time = isTimed ? EHCurrentDateTime - EHOutputRefDate : 0.0;
    event->state = state;
    event->hasCount = hasCount;
    event->count = hasCount ? count : 0;
    return event;
}

// The output event gets its own copies, since the record merely points at the property array of an
// input event (see EHUpdateEventProperties).
void EHCopyStateProperties(const EHStateItem_s *stateItem, EHEventItem_t *event)
{
    if (stateItem->nrOfProperties <= 0 || stateItem->properties == nullptr) {
        return;
    }
    const int n = stateItem->nrOfProperties;
    event->properties = static_cast<EHPropertyValue_t **>(
        EHAllocateMemory(static_cast<int32_t>(sizeof(EHPropertyValue_t *)) * n, __FILE__, __LINE__));
    for (int i = 0; i < n; i++) {
        event->properties[i] = EHCopyPropertyValue(stateItem->properties[i]);
    }
    event->nrOfProperties = n;
}

int EHIsMomentaryReturn(const EHEventDef_t *definition, int state)
{
    return definition->stateType == EH_STATE_MOMENTARY && state == 0;
}

void EHAddChangeOutputEvents(EHStateItem_s *stateItem)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    if (!stateItem->isMulti) {
        // A group parent is left out, as its state follows from its members, and so is the return
        // of a momentary state to 0.
        if (stateItem->changed && !definition->hasSubEvents && !EHIsMomentaryReturn(definition, stateItem->state)) {
            EHEventItem_t *event = EHAddStateOutputEvent(stateItem, 1, stateItem->state, stateItem->hasCount,
                                                         stateItem->count);
            EHCopyStateProperties(stateItem, event);
        }
        return;
    }
    for (int j = 0; j < stateItem->nrOfSubStates; j++) {
        const EHMultiState_t *subState = &stateItem->subStates[j];
        if (subState->changed && !EHIsMomentaryReturn(definition, subState->state)) {
            // Puts together the count that EHApplyInputToMulti takes apart: with an offset of 100,
            // the third sub-state (j = 2) at occurrence 7 gives 3 * 100 + 7 = 307, and 300 when it
            // has no occurrence.
            const int count = (j + 1) * definition->subEventOffset + (subState->hasCount ? subState->count : 0);
            EHEventItem_t *event = EHAddStateOutputEvent(stateItem, 1, subState->state, 1, count);
            EHCopyStateProperties(stateItem, event);
        }
    }
}

}  // namespace

void EHSetEventState(EHStateItem_s *stateItem, int state, int mode)
{
    stateItem->state = state;
    if (mode == EH_CHANGE_REPORT) {
        stateItem->changed = 1;
        // EHSetOutputEvents and EHResetEventStates return at once while this flag is 0.
        EHHasStateChanged = 1;
        EHFireTriggers(stateItem, state);
    } else if (mode == EH_CHANGE_CLEAR) {
        stateItem->changed = 0;
    }
    // Marked in every mode, so that a momentary state set silently is also in the list when the
    // next reset runs.
    EHMarkStateForReset(stateItem);
    // The new state must be stored before this call, because the parent is worked out from the
    // current states of the members.
    if (!stateItem->isMulti && stateItem->eventDef->subEventKey[0] != '\0') {
        EHUpdateGroupParent(stateItem, mode);
    }
}

void EHSetMultiState(EHMultiState_t *subState, int state, int mode)
{
    subState->state = state;
    if (mode == EH_CHANGE_REPORT) {
        subState->changed = 1;
        EHHasStateChanged = 1;
    } else if (mode == EH_CHANGE_CLEAR) {
        subState->changed = 0;
    }
    // A sub-state holds no link to its record, so the record is looked up by address.
    EHMarkSubStateForReset(subState);
}

void EHUpdateEventProperties(EHEventItem_t *event)
{
    // The record shares the event's array and does not own it: EHFreeState leaves it alone, and
    // the input event must outlive its use in the record.
    event->stateItem->nrOfProperties = event->nrOfProperties;
    event->stateItem->properties = event->properties;
}

void EHReportSameEventStateError(EHStateItem_s *stateItem, int state, double date)
{
    EHReportErrorString(1, QUOR_WARNING, QUOR_TRACE_NONE, "Input event set to same state %s",
                        EHStateLabelOf(stateItem, state));
    EHReportDate(QUOR_INFO, "At event time %s", date);
}

void EHProcessInitValues(void)
{
    if (!EHAnySourceIs(EH_SOURCE_INPUT_FILE)) {
        return;
    }
    const double fileStart = EHEventRefDate + EHEventStartTime;
    // A run that starts before the file by more than the tolerance gets no initial values at all.
    // The caller learns of it through EHInError, as EHStartStates does.
    if (fileStart > EHCurrentDateTime + EH_TIME_TOLERANCE) {
        EHReportError(1, QUOR_ERROR, QUOR_TRACE_NONE, "Start time before event file start time");
        EHReportDate(QUOR_INFO, "Simulation start time %s", EHCurrentDateTime);
        EHReportDate(QUOR_INFO, "Event file start time %s", fileStart);
        return;
    }
    EHInputEventIndex = 0;
    // Untimed events must stand first in the list. The loop leaves EHInputEventIndex at the first
    // timed one, where EHApplyInputEvents goes on.
    while (EHInputEventIndex < EHNrOfInputEvents && EHInputEventList[EHInputEventIndex]->isTimed == 0) {
        EHApplyInitValue(EHInputEventList[EHInputEventIndex++]);
    }
}

void EHCheckOutputEvents(void)
{
    EHHasOutputEvents = 0;
    const int listed = CRHasOutputEvents();
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        const EHEventDef_t *definition = stateItem->eventDef;
        int isOutput = 0;
        if (listed) {
            // With a configured list, a record is output when its definition is in that list,
            // compared by pointer; the targets of the event types then play no part.
            for (int j = 0; j < EHNrOfOutputEventDefs && !isOutput; j++) {
                isOutput = EHOutputEventDefList[j] == definition;
            }
        } else {
            // eventType is the index here, so the order of the targets must match the numeric
            // values of the four event types.
            const int targets[4] = {EHFixedEventTarget, EHGlobalEventTarget, EHPTBEventTarget, EHQUOREventTarget};
            isOutput = definition->eventType >= 0 && definition->eventType < 4 && targets[definition->eventType] == 1;
        }
        stateItem->isOutput = isOutput;
        EHHasOutputEvents = EHHasOutputEvents || isOutput;
    }
}

void EHInitOutputEvents(void)
{
    EHOutputRefDate = EHCurrentDateTime;
    EHOutputStartTime = 0.0;
    if (!EHHasOutputEvents) {
        return;
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        const EHEventDef_t *definition = stateItem->eventDef;
        if (!stateItem->isOutput || definition->stateType == EH_STATE_MOMENTARY) {
            continue;
        }
        if (!stateItem->isMulti) {
            if (!definition->hasSubEvents &&
                EHIsInitialOutput(stateItem->state, stateItem->changed, definition->defaultState)) {
                EHAddStateOutputEvent(stateItem, 0, stateItem->state, 0, 0);
            }
            continue;
        }
        for (int j = 0; j < stateItem->nrOfSubStates; j++) {
            const EHMultiState_t *subState = &stateItem->subStates[j];
            if (EHIsInitialOutput(subState->state, subState->changed, definition->defaultState)) {
                // An initial value carries the bare sub-event number without an occurrence, the
                // form that EHApplyInitValue reads: 300 for the third sub-state at an offset of
                // 100.
                EHAddStateOutputEvent(stateItem, 0, subState->state, 1, (j + 1) * definition->subEventOffset);
            }
        }
    }
}

void EHSetOutputEvents(void)
{
    if (!EHHasOutputEvents || !EHHasStateChanged) {
        return;
    }
    // Every record changed since the last momentary reset waits for the next one.
    int count = 0;
    // The list also holds records that were set silently, so the changed flags are tested again
    // for each one. Its order is that of the state list, whatever the order in which the states
    // changed.
    EHStateItem_s *const *changed = EHGetStatesForReset(&count);
    for (int i = 0; i < count; i++) {
        if (changed[i]->isOutput) {
            EHAddChangeOutputEvents(changed[i]);
        }
    }
}

double EHGetNextEventDate(double date, double step, double limit)
{
    const double next = date + step;
    // Without a positive step there is no grid to divide by, so the plain sum is returned.
    if (step <= 0.0) {
        return next;
    }
    if (EHAnySourceIs(EH_SOURCE_INPUT_FILE) && EHInputEventIndex < EHNrOfInputEvents) {
        const EHEventItem_t *event = EHInputEventList[EHInputEventIndex];
        if (event->isTimed != 1) {
            EHReportInternalError(4012);
        }
        // A pending input event replaces the limit passed in, which counts only when no input
        // event is left or no event type reads the file.
        limit = EHEventRefDate + event->time;
    }
    if (limit > next + EH_TIME_TOLERANCE) {
        // Jumps over whole steps to the last one that is not after the limit. With date 10, step
        // 0.5 and limit 12.2, next is 10.5, 1.7 / 0.5 is cut to 3 and the result is 12.0. The
        // tolerance keeps a limit that lies on a step from being cut to the step before it.
        return next + std::trunc((limit - next + EH_TIME_TOLERANCE) / step) * step;
    }
    return next;
}
