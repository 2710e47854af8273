/*
 * Keeps the input and output occurrences as growing arrays of owned pointers and buffers recorded
 * pointing events in three parallel arrays. Adding an input occurrence also stores its list
 * position with its state record or sub-state, so a position works as a reference and goes stale
 * once the list is reordered. Completing the list merges the pointing buffer, stamps each
 * occurrence with its position as sequence number, sorts, and maps the stored positions through
 * those numbers. The stamping has to come before the sort, because the sequence is the only link
 * between old and new positions.
 */
#include "EHEventLists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ConfigReader.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHProperties.h"
#include "EHStateHandler.h"
#include "QUORMemoryUtils.h"
#include "QUOROwned.h"

EHEventItem_t **EHInputEventList = nullptr;
int EHNrOfInputEvents = 0;
EHEventItem_t **EHOutputEventList = nullptr;
int EHNrOfOutputEvents = 0;

// Three parallel arrays under one index and one length. Start times stay absolute here; the
// reference date is subtracted when they are merged into the input list.
int *EHPTREventCount = nullptr;
double *EHPTREventStartTime = nullptr;
double *EHPTREventDuration = nullptr;
int EHNrOfPTREvents = 0;

namespace {

void EHAppendEvent(EHEventItem_t ***list, int *count, EHEventItem_t *event)
{
    *list = static_cast<EHEventItem_t **>(EHReallocateMemory(*list, *count, sizeof(EHEventItem_t *), __FILE__, __LINE__));
    (*list)[(*count)++] = event;
}

void EHNumberEvents(EHEventItem_t **list, int count)
{
    for (int i = 0; i < count; i++) {
        list[i]->sequence = i;
    }
}

void EHReleaseEvents(EHEventItem_t ***list, int *count)
{
    for (int i = 0; i < *count; i++) {
        EHFreeEventItem((*list)[i]);
    }
    EHFreeMemory(*list);
    *list = nullptr;
    *count = 0;
}

// Replaces the positions of one index list through the map from sequence number to position
// (sequences below limit).
void EHRenumberIndexList(int *indices, int count, const int *newPosition, int limit)
{
    for (int i = 0; i < count; i++) {
        const int entry = indices[i];
        // A position outside the map, or one whose occurrence is no longer in the list (-1), is
        // left as it is.
        if (entry >= 0 && entry < limit && newPosition[entry] >= 0) {
            indices[i] = newPosition[entry];
        }
    }
    // The input list is in time order, so ascending positions are the occurrences' time order.
    std::sort(indices, indices + count);
}

// Renumbers every index list from the sequence numbers of the input events, which lie below limit.
void EHRenumberBySequence(int limit)
{
    // The extra element keeps the request above zero bytes when limit is 0.
    int *newPosition =
        static_cast<int *>(EHAllocateMemory(static_cast<int32_t>(sizeof(int)) * (limit + 1), __FILE__, __LINE__));
    std::fill(newPosition, newPosition + limit + 1, -1);
    // Inverts the list: if the sequences now read 2, 0, 1, the map becomes 1, 2, 0, and an index
    // list holding 0 and 2 turns into 1 and 0, sorted to 0 and 1.
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        const int sequence = EHInputEventList[i]->sequence;
        if (sequence >= 0 && sequence < limit) {
            newPosition[sequence] = i;
        }
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *state = EHEventStateList[i];
        EHRenumberIndexList(state->eventIndices, state->nrOfEventIndices, newPosition, limit);
        for (int j = 0; j < state->nrOfSubStates; j++) {
            EHMultiState_t *subState = &state->subStates[j];
            EHRenumberIndexList(subState->eventIndices, subState->nrOfEventIndices, newPosition, limit);
        }
    }
    EHFreeMemory(newPosition);
}

// Removes every input event of a state record from the input list and forgets their positions.
void EHRemoveInputEventsOf(EHStateItem_s *stateItem)
{
    // The sequences must equal the positions the index lists still hold, so the numbering comes
    // before the list is compacted.
    EHNumberEvents(EHInputEventList, EHNrOfInputEvents);
    const int previousCount = EHNrOfInputEvents;
    int kept = 0;
    for (int i = 0; i < previousCount; i++) {
        EHEventItem_t *event = EHInputEventList[i];
        if (event->stateItem == stateItem) {
            EHFreeEventItem(event);
        } else {
            // Compacts in place: kept never runs ahead of i, so no unread pointer is overwritten
            // and the order survives.
            EHInputEventList[kept++] = event;
        }
    }
    EHNrOfInputEvents = kept;
    // Dropped before the renumbering, as these positions belong to freed occurrences and the map
    // has no new value for them.
    EHFreeMemory(stateItem->eventIndices);
    stateItem->eventIndices = nullptr;
    stateItem->nrOfEventIndices = 0;
    // The old count is the limit, since the stored positions date from before the list shrank.
    EHRenumberBySequence(previousCount);
}

// The recorded pointing events become occurrences of the configured pointing event, when
// exactly one single state record belongs to it.
void EHAddPointingEvents(void)
{
    const int definitionIndex = EHGetEventDefIndexByLabel(CRPointingEventLabel);
    int nrOfStates = 0;
    EHStateItem_s *stateItem = EHGetFirstStateOfDef(definitionIndex, &nrOfStates);
    if (stateItem == nullptr || nrOfStates != 1 || stateItem->isMulti) {
        return;
    }
    // Removal precedes the additions below, which would otherwise be deleted with the old
    // occurrences; without the flag the recorded events join those already there.
    if (CRComputePointingEvents) {
        EHRemoveInputEventsOf(stateItem);
    }
    const int continuous = stateItem->eventDef->stateType == EH_STATE_CONTINUOUS;
    for (int i = 0; i < EHNrOfPTREvents; i++) {
        // A continuous state would switch on and off at the same instant, so a zero duration adds
        // nothing.
        if (EHPTREventDuration[i] == 0.0 && continuous) {
            continue;
        }
        // With reference date 100, start 102.5 and duration 3, a continuous event gets state 1 at
        // 2.5 and state 0 at 5.5; other types get only the first.
        const double start = EHPTREventStartTime[i] - EHEventRefDate;
        EHAddCountedInputEvent(stateItem, EHPTREventCount[i], start, 1);
        if (continuous) {
            EHAddCountedInputEvent(stateItem, EHPTREventCount[i], start + EHPTREventDuration[i], 0);
        }
    }
}

}  // namespace

EHEventItem_t *EHCreateEventItem(void)
{
    EHEventItem_t *event = static_cast<EHEventItem_t *>(EHAllocateMemory(sizeof(EHEventItem_t), __FILE__, __LINE__));
    memset(event, 0, sizeof(*event));
    return event;
}

void EHAppendEventIndex(int **indices, int *count, int position)
{
    *indices = static_cast<int *>(EHReallocateMemory(*indices, *count, sizeof(int), __FILE__, __LINE__));
    (*indices)[(*count)++] = position;
}

EHEventItem_t *EHAddInputEvent(EHStateItem_s *stateItem, int subIndex)
{
    // The guard holds the occurrence until the list has taken the pointer; from then on the list
    // owns it.
    QUOROwned<EHEventItem_t> owner(EHCreateEventItem(), EHFreeEventItem);
    EHEventItem_t *event = owner.get();
    event->stateItem = stateItem;
    // Read before the append, which raises the count.
    const int position = EHNrOfInputEvents;
    EHAppendEvent(&EHInputEventList, &EHNrOfInputEvents, event);
    owner.release();
    // Without a state record the occurrence is in the list but no index refers to it.
    if (stateItem == nullptr) {
        return event;
    }
    if (!stateItem->isMulti) {
        EHAppendEventIndex(&stateItem->eventIndices, &stateItem->nrOfEventIndices, position);
        return event;
    }
    if (subIndex < 0 || subIndex >= stateItem->nrOfSubStates) {
        EHReportInternalError(4011);
    }
    EHMultiState_t *subState = &stateItem->subStates[subIndex];
    EHAppendEventIndex(&subState->eventIndices, &subState->nrOfEventIndices, position);
    return event;
}

EHEventItem_t *EHCreateTimeEvent(EHStateItem_s *stateItem, int state)
{
    EHEventItem_t *event = EHAddInputEvent(stateItem, 0);
    event->isTimed = 1;
    event->time = 0.0;
    event->state = state;
    return event;
}

EHEventItem_t *EHAddCountedInputEvent(EHStateItem_s *stateItem, int count, double time, int state)
{
    EHEventItem_t *event = EHAddInputEvent(stateItem, 0);
    event->hasCount = 1;
    event->count = count;
    event->isTimed = 1;
    event->time = time;
    event->state = state;
    return event;
}


// Takes over the occurrence. The position must lie between 0 and the current count, and the
// positions kept by the state records are not adjusted here.
void EHInsertInputEvent(EHEventItem_t *event, int position)
{
    EHAppendEvent(&EHInputEventList, &EHNrOfInputEvents, event);
    EHEventItem_t **slot = EHInputEventList + position;
    // The append made room at the end. With 3 occurrences and position 1, the count is now 4 and 4
    // - 1 - 1 = 2 pointers move up.
    memmove(slot + 1, slot, static_cast<size_t>(EHNrOfInputEvents - 1 - position) * sizeof(EHEventItem_t *));
    *slot = event;
}

int EHEventCompareFunction(const void *first, const void *second)
{
    const EHEventItem_t *a = *static_cast<EHEventItem_t *const *>(first);
    const EHEventItem_t *b = *static_cast<EHEventItem_t *const *>(second);
    const int aTimed = a->isTimed != 0;
    const int bTimed = b->isTimed != 0;
    if (aTimed != bTimed) {
        return aTimed - bTimed;
    }
    if (aTimed && a->time != b->time) {
        return a->time < b->time ? -1 : 1;
    }
    // qsort is not stable, so the sequence decides ties and keeps equal times in their earlier
    // order.
    return a->sequence < b->sequence ? -1 : (a->sequence > b->sequence ? 1 : 0);
}

void EHUpdateReferences(void)
{
    EHRenumberBySequence(EHNrOfInputEvents);
}

void EHCompleteSyntaxData(void)
{
    // Merged before the numbering, so that the added occurrences get sequence numbers and take
    // part in the sort.
    if (EHNrOfPTREvents > 0 && CRPointingEventDefined) {
        EHAddPointingEvents();
    }
    // Emptied even when nothing was merged, so a later completion cannot add the same events
    // twice.
    EHResetPTREvents();
    EHNumberEvents(EHInputEventList, EHNrOfInputEvents);
    if (EHNrOfInputEvents > 1) {
        qsort(EHInputEventList, static_cast<size_t>(EHNrOfInputEvents), sizeof(EHEventItem_t *),
              EHEventCompareFunction);
    }
    EHUpdateReferences();
}

void EHResortRecords(void)
{
    EHCompleteSyntaxData();
}

EHEventItem_t *EHAddOutputEvent(void)
{
    EHEventItem_t *event = EHCreateEventItem();
    EHAppendEvent(&EHOutputEventList, &EHNrOfOutputEvents, event);
    return event;
}

void EHSortOutputEvents(void)
{
    // Numbering makes ties keep the order of addition. No state record indexes the output list, so
    // no renumbering follows.
    EHNumberEvents(EHOutputEventList, EHNrOfOutputEvents);
    if (EHNrOfOutputEvents > 1) {
        qsort(EHOutputEventList, static_cast<size_t>(EHNrOfOutputEvents), sizeof(EHEventItem_t *),
              EHEventCompareFunction);
    }
}

void EHAddPTREvent(int count, double start, double duration)
{
    if (!CRPointingEventDefined) {
        return;
    }
    // All three arrays grow and are filled at this index before the count rises, which keeps them
    // equally long.
    const int n = EHNrOfPTREvents;
    EHPTREventCount = static_cast<int *>(EHReallocateMemory(EHPTREventCount, n, sizeof(int), __FILE__, __LINE__));
    EHPTREventStartTime =
        static_cast<double *>(EHReallocateMemory(EHPTREventStartTime, n, sizeof(double), __FILE__, __LINE__));
    EHPTREventDuration =
        static_cast<double *>(EHReallocateMemory(EHPTREventDuration, n, sizeof(double), __FILE__, __LINE__));
    EHPTREventCount[n] = count;
    EHPTREventStartTime[n] = start;
    EHPTREventDuration[n] = duration;
    EHNrOfPTREvents++;
}

void EHResetPTREvents(void)
{
    EHFreeMemory(EHPTREventCount);
    EHFreeMemory(EHPTREventStartTime);
    EHFreeMemory(EHPTREventDuration);
    EHPTREventCount = nullptr;
    EHPTREventStartTime = nullptr;
    EHPTREventDuration = nullptr;
    EHNrOfPTREvents = 0;
}

// Frees the property values and the occurrence itself; the state record it points to is not owned
// and stays. Null is accepted.
void EHFreeEventItem(EHEventItem_t *event)
{
    if (event == nullptr) {
        return;
    }
    EHFreePropertyValues(event->properties, event->nrOfProperties);
    EHFreeMemory(event);
}

void EHReleaseInputEvents(void)
{
    EHReleaseEvents(&EHInputEventList, &EHNrOfInputEvents);
}

void EHReleaseOutputEvents(void)
{
    EHReleaseEvents(&EHOutputEventList, &EHNrOfOutputEvents);
}
