#include "EHRelatedEvents.h"

#include "ConfigReader.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHStateHandler.h"
#include "QUORMemoryUtils.h"

namespace {

#define EH_NO_POSITION (-1)

// What a contained event did in the current base interval, with the positions of the
// occurrences that did it.
struct EHTracker_t {
    EHStateItem_s *state;
    int active;
    int activePos;
    int inactive;
    int inactivePos;
};

// The walk over the input list for one related-events entry.
struct EHRelatedWalk_t {
    const EHEventDef_t *base;
    int baseActive;
    int baseStart;
    EHTracker_t *tracker;
    int nrOfTrackers;
    int nextSequence;       // sequence number of the next inserted occurrence
};

int EHIsRelatable(const EHEventDef_t *definition)
{
    return definition != nullptr && definition->eventType != EH_EVENT_QUOR &&
           definition->stateType != EH_STATE_MOMENTARY && !definition->hasSubEvents;
}

EHTracker_t *EHFindTracker(const EHRelatedWalk_t *walk, const EHStateItem_s *state)
{
    for (int i = 0; i < walk->nrOfTrackers; i++) {
        if (walk->tracker[i].state == state) {
            return &walk->tracker[i];
        }
    }
    return nullptr;
}

// One tracker per contained event that may be related and has a state.
void EHAddTrackers(const CRRelatedEventDef_t *entry, EHRelatedWalk_t *walk)
{
    walk->tracker = static_cast<EHTracker_t *>(
        EHAllocateMemory(static_cast<int32_t>(sizeof(EHTracker_t)) * (entry->nrOfEvents + 1), __FILE__, __LINE__));
    for (int i = 0; i < entry->nrOfEvents; i++) {
        const int definitionIndex = EHGetEventDefIndexByLabel(entry->relatedEvent[i]);
        int nrOfStates = 0;
        EHStateItem_s *state = EHGetFirstStateOfDef(definitionIndex, &nrOfStates);
        if (!EHIsRelatable(EHGetEventDefByIndex(definitionIndex)) || state == nullptr) {
            continue;
        }
        const int active = state->eventDef->defaultState == 1;
        walk->tracker[walk->nrOfTrackers++] = {state, active, EH_NO_POSITION, !active, EH_NO_POSITION};
    }
}

void EHShiftPosition(int *position, int inserted)
{
    if (*position != EH_NO_POSITION && *position >= inserted) {
        (*position)++;
    }
}

// Inserts an occurrence of a contained event at a position; the positions held by the
// trackers and by *follower move with the occurrences after it.
void EHInsertRelated(EHRelatedWalk_t *walk, const EHTracker_t *tracker, int state, const EHEventItem_t *timeFrom,
                     const EHEventItem_t *countFrom, int position, int *follower)
{
    EHEventItem_t *event = EHCreateEventItem();
    event->stateItem = tracker->state;
    event->isTimed = 1;
    event->time = timeFrom->time;
    event->state = state;
    event->hasCount = countFrom != nullptr;
    event->count = countFrom != nullptr ? countFrom->count : 0;
    event->sequence = walk->nextSequence++;
    EHAppendEventIndex(&tracker->state->eventIndices, &tracker->state->nrOfEventIndices, event->sequence);
    EHInsertInputEvent(event, position);
    for (int i = 0; i < walk->nrOfTrackers; i++) {
        EHShiftPosition(&walk->tracker[i].activePos, position);
        EHShiftPosition(&walk->tracker[i].inactivePos, position);
    }
    if (follower != nullptr) {
        EHShiftPosition(follower, position);
    }
}

// The occurrence whose count an inserted occurrence takes: the one at the position when it is
// asked for and carries a count, else the base occurrence when that carries one, else none.
const EHEventItem_t *EHCountSource(int usePosition, int position, const EHEventItem_t *base)
{
    if (usePosition && position != EH_NO_POSITION && EHInputEventList[position]->hasCount) {
        return EHInputEventList[position];
    }
    return base->hasCount ? base : nullptr;
}

// The base deactivation at *end closes an interval: contained events not activated in it
// become active at its start, those not deactivated after their activation inactive at its
// end. *end follows the base deactivation; answers the number of occurrences inserted after it.
int EHCloseBaseInterval(EHRelatedWalk_t *walk, int *end)
{
    if (walk->baseStart != EH_NO_POSITION && EHInputEventList[walk->baseStart]->isTimed) {
        const EHEventItem_t *activation = EHInputEventList[walk->baseStart];
        int insertAt = walk->baseStart;
        for (int i = 0; i < walk->nrOfTrackers; i++) {
            const EHTracker_t *tracker = &walk->tracker[i];
            if (tracker->active) {
                continue;
            }
            const EHEventItem_t *counted = EHCountSource(tracker->inactive, tracker->inactivePos, activation);
            EHInsertRelated(walk, tracker, 1, activation, counted, insertAt++, end);
        }
    }
    const EHEventItem_t *deactivation = EHInputEventList[*end];
    int insertedAfter = 0;
    for (int i = walk->nrOfTrackers - 1; i >= 0; i--) {
        const EHTracker_t *tracker = &walk->tracker[i];
        if (tracker->inactive) {
            continue;
        }
        const EHEventItem_t *counted = EHCountSource(tracker->active, tracker->activePos, deactivation);
        EHInsertRelated(walk, tracker, 0, deactivation, counted, *end + 1 + insertedAfter, nullptr);
        insertedAfter++;
    }
    return insertedAfter;
}

void EHApplyInitialValue(EHRelatedWalk_t *walk, const EHEventItem_t *event, int position)
{
    if (event->stateItem->eventDef == walk->base) {
        walk->baseActive = event->state == 1;
        walk->baseStart = walk->baseActive ? position : walk->baseStart;
        return;
    }
    EHTracker_t *tracker = EHFindTracker(walk, event->stateItem);
    if (tracker != nullptr) {
        const int active = event->state == 1;
        *tracker = {tracker->state, active, active ? position : EH_NO_POSITION, !active,
                    active ? EH_NO_POSITION : position};
    }
}

void EHApplyContainedEvent(EHTracker_t *tracker, const EHEventItem_t *event, int position)
{
    if (event->state == 1) {
        if (tracker->active || !tracker->inactive) {
            tracker->active = 1;
            tracker->activePos = position;
        }
        tracker->inactive = 0;
    } else if (!tracker->inactive) {
        tracker->inactive = 1;
        if (tracker->inactivePos == EH_NO_POSITION) {
            tracker->inactivePos = position;
        }
    }
}

// Handles the timed occurrence at *position; moves *position past what it inserted.
void EHApplyTimedEvent(EHRelatedWalk_t *walk, int *position)
{
    const EHEventItem_t *event = EHInputEventList[*position];
    if (event->stateItem == nullptr) {
        return;
    }
    if (event->stateItem->eventDef != walk->base) {
        EHTracker_t *tracker = EHFindTracker(walk, event->stateItem);
        if (tracker != nullptr) {
            EHApplyContainedEvent(tracker, event, *position);
        }
        return;
    }
    if (event->state == 1) {
        for (int i = 0; i < walk->nrOfTrackers; i++) {
            walk->tracker[i] = {walk->tracker[i].state, 0, walk->tracker[i].activePos, 0, EH_NO_POSITION};
        }
        walk->baseStart = *position;
        walk->baseActive = 1;
    } else if (walk->baseActive) {
        *position += EHCloseBaseInterval(walk, position);
        walk->baseActive = 0;
    }
}

void EHCorrectRelatedEntry(const CRRelatedEventDef_t *entry, int *nextSequence)
{
    const EHEventDef_t *base = EHGetEventDefByLabel(entry->event);
    if (!EHIsRelatable(base)) {
        return;
    }
    EHRelatedWalk_t walk = {base, base->defaultState == 1, EH_NO_POSITION, nullptr, 0, *nextSequence};
    EHAddTrackers(entry, &walk);
    if (walk.nrOfTrackers > 0) {
        int position = 0;
        for (; position < EHNrOfInputEvents && EHInputEventList[position]->isTimed == 0; position++) {
            if (EHInputEventList[position]->stateItem != nullptr) {
                EHApplyInitialValue(&walk, EHInputEventList[position], position);
            }
        }
        for (; position < EHNrOfInputEvents; position++) {
            EHApplyTimedEvent(&walk, &position);
        }
    }
    EHFreeMemory(walk.tracker);
    *nextSequence = walk.nextSequence;
}

}  // namespace

void EHCorrectRelatedEvents(void)
{
    const int nrOfEntries = CRGetNrOfRelatedEvents();
    if (nrOfEntries == 0) {
        return;
    }
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        EHInputEventList[i]->sequence = i;
    }
    int nextSequence = EHNrOfInputEvents;
    for (int i = 0; i < nrOfEntries; i++) {
        EHCorrectRelatedEntry(CRGetRelatedEvent(i), &nextSequence);
    }
    EHUpdateReferences();
}
