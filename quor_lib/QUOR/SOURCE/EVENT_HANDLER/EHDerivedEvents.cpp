/*
 * Sets the state of target events from the states of two operand events, following the configured
 * rules. EHBindDerivedEvents looks up the state records, fills the shared list and orders it;
 * EHComputeDerivedEvents then walks that list at each step. One failed binding sets a shared flag
 * that turns the whole feature off in EHDerivedEventsComputed. Binding appends to the list, so
 * EHCleanupDerivedEvents has to run before binding again.
 */
#include "EHDerivedEvents.h"

#include <cstring>
#include <utility>

#include "EHStateHandler.h"
#include "QUORMemoryUtils.h"

EHDerivedEvent_t **EHDerivedEventList = nullptr;
int EHNrOfDerivedEvents = 0;
int EHErrorInDerivedEvents = 0;

namespace {

// OR and NOT can share the value 1 because they are compared with different fields: AND and OR
// with the definition's expression, NOT with its relation.
#define EH_OPERATOR_AND 0
#define EH_OPERATOR_OR 1
#define EH_OPERATOR_NOT 1

// Binds one derived event; 0 when a label is unknown or an operand does not fit the target.
int EHBindDerivedEvent(EHDerivedEvent_t *derived, CRDerivedEventDef_t *definition)
{
    derived->stateItem = EventHandlerGetEventState(definition->derivedEvent, "", "", &derived->isActiveLabel);
    if (derived->stateItem == nullptr) {
        return 0;
    }
    derived->leftItem = EventHandlerGetEventState(definition->leftEvent, "", "", &derived->leftIsActiveLabel);
    derived->rightItem = EventHandlerGetEventState(definition->rightEvent, "", "", &derived->rightIsActiveLabel);
    if (derived->leftItem == nullptr || derived->rightItem == nullptr) {
        return 0;
    }
    // A single target takes single operands; a multi-event target also multi-event operands
    // with at least as many sub-states.
    const EHStateItem_s *target = derived->stateItem;
    for (const EHStateItem_s *operand : {derived->leftItem, derived->rightItem}) {
        // Evaluation reads the operand at the target's sub-index, so a multi-event operand with 3
        // sub-states cannot serve a target with 4: index 3 would lie outside it. A single operand
        // fits any target.
        if (operand->isMulti && (!target->isMulti || operand->nrOfSubStates < target->nrOfSubStates)) {
            return 0;
        }
    }
    derived->definition = definition;
    return 1;
}

// Starting from the current state matters for sub-events outside a configured ID range: evaluation
// skips them, and they keep this value.
void EHPrepareDerivedTarget(EHStateItem_s *target)
{
    target->hasCount = 1;
    target->computedState = target->state;
    for (int j = 0; j < target->nrOfSubStates; j++) {
        target->subStates[j].hasCount = 1;
        target->subStates[j].computedState = target->subStates[j].state;
    }
}

int EHReadsTargetOf(const EHDerivedEvent_t *reader, const EHDerivedEvent_t *writer)
{
    return writer->stateItem == reader->leftItem || writer->stateItem == reader->rightItem;
}

// Each derived event after those whose targets it reads. A position takes at most as many
// swaps as there are entries after it, so that a ring of derived events ends the ordering.
void EHOrderDerivedEvents(void)
{
    // With A reading the target of C in the list A, B, C, position 0 first passes B, then swaps to
    // C, B, A.
    for (int p = 0; p < EHNrOfDerivedEvents; p++) {
        int swaps = 0;
        const int maximumSwaps = EHNrOfDerivedEvents - p - 1;
        for (int q = p + 1; q < EHNrOfDerivedEvents && swaps < maximumSwaps; q++) {
            if (EHReadsTargetOf(EHDerivedEventList[p], EHDerivedEventList[q])) {
                std::swap(EHDerivedEventList[p], EHDerivedEventList[q]);
                swaps++;
                // The loop's increment makes this p + 1, so the entry just moved to position p is
                // compared with all those after it.
                q = p;
            }
        }
    }
}

// A single operand ignores the index and gives the same state to every sub-event of the target.
int EHOperandState(const EHStateItem_s *operand, int subIndex)
{
    return operand->isMulti ? operand->subStates[subIndex].state : operand->state;
}

int EHDerivedResult(const EHDerivedEvent_t *derived, int subIndex)
{
    const CRDerivedEventDef_t *definition = derived->definition;
    // An operand matches when its state equals the configured label's, so a label for the inactive
    // state matches at state 0.
    const int leftMatches = EHOperandState(derived->leftItem, subIndex) == derived->leftIsActiveLabel;
    const int rightMatches = EHOperandState(derived->rightItem, subIndex) == derived->rightIsActiveLabel;
    return EHComputeDerivedEventTotalCriteria(definition->relationGiven, definition->relation, definition->expression,
                                              derived->isActiveLabel, leftMatches, rightMatches);
}

void EHEvaluateDerivedEvent(const EHDerivedEvent_t *derived, int initial)
{
    EHStateItem_s *target = derived->stateItem;
    if (!target->isMulti) {
        target->computedState = EHDerivedResult(derived, 0);
        // Applied at once, because later entries in the list read an operand's state, not its
        // computedState.
        EHApplyComputedState(target, initial);
        return;
    }
    const CRDerivedEventDef_t *definition = derived->definition;
    for (int j = 0; j < target->nrOfSubStates; j++) {
        // Configured IDs count from 1 and the index from 0: a range of 2 to 3 evaluates indices 1
        // and 2.
        if (definition->idRangeGiven && (j + 1 < definition->firstId || j + 1 > definition->lastId)) {
            continue;
        }
        target->subStates[j].computedState = EHDerivedResult(derived, j);
        EHApplyComputedSubState(target, j, initial);
    }
}

}  // namespace

void EHBindDerivedEvents(void)
{
    EHErrorInDerivedEvents = 0;
    const int count = CRGetNrOfDerivedEvents();
    for (int i = 0; i < count; i++) {
        EHDerivedEvent_t *derived =
            static_cast<EHDerivedEvent_t *>(EHAllocateMemory(sizeof(EHDerivedEvent_t), __FILE__, __LINE__));
        memset(derived, 0, sizeof(*derived));
        EHDerivedEventList = static_cast<EHDerivedEvent_t **>(
            EHReallocateMemory(EHDerivedEventList, EHNrOfDerivedEvents, sizeof(EHDerivedEvent_t *), __FILE__, __LINE__));
        // Listed before binding is tried, so cleanup also frees an entry that fails to bind. The
        // zeroed memory makes the null test on its stateItem below valid.
        EHDerivedEventList[EHNrOfDerivedEvents++] = derived;
        CRDerivedEventDef_t *definition = CRGetDerivedEvent(i);
        if (!EHBindDerivedEvent(derived, definition)) {
            EHErrorInDerivedEvents = 1;
        }
        if (derived->stateItem != nullptr) {
            EHPrepareDerivedTarget(derived->stateItem);
        }
    }
    // After a failed binding the order is irrelevant, since derived events are then not computed.
    if (!EHErrorInDerivedEvents && EHNrOfDerivedEvents > 1) {
        EHOrderDerivedEvents();
    }
}

void EHPrepareDerivedTargets(void)
{
    for (int i = 0; i < EHNrOfDerivedEvents; i++) {
        if (EHDerivedEventList[i]->stateItem != nullptr) {
            EHPrepareDerivedTarget(EHDerivedEventList[i]->stateItem);
        }
    }
}

// Requires every entry to be bound, as operands and definition are read without a null test;
// EHDerivedEventsComputed tells whether that holds.
void EHComputeDerivedEvents(int initial)
{
    for (int i = 0; i < EHNrOfDerivedEvents; i++) {
        EHEvaluateDerivedEvent(EHDerivedEventList[i], initial);
    }
}

int EHComputeDerivedEventTotalCriteria(int unaryGiven, int unaryOperator, int binaryOperator, int targetIsActiveLabel,
                                       int leftMatches, int rightMatches)
{
    int criteria = 0;
    if (binaryOperator == EH_OPERATOR_AND) {
        criteria = leftMatches && rightMatches;
    } else if (binaryOperator == EH_OPERATOR_OR) {
        criteria = leftMatches || rightMatches;
    }
    // NOT acts on the combined result, not on one operand. For OR with matches 1 and 0 the
    // criteria is 1, and NOT makes it 0.
    if (unaryGiven && unaryOperator == EH_OPERATOR_NOT) {
        criteria = !criteria;
    }
    // The label decides which state a fulfilled rule produces: criteria 1 gives state 1 for an
    // active label and 0 for an inactive one.
    return targetIsActiveLabel ? criteria : !criteria;
}

int EHDerivedEventsComputed(void)
{
    return CRComputeDerivedEvents && !EHErrorInDerivedEvents && EHNrOfDerivedEvents > 0;
}

int EHIsDerivedTarget(const EHStateItem_s *stateItem)
{
    if (stateItem->eventDef->eventType != EH_EVENT_PTB || !EHDerivedEventsComputed()) {
        return 0;
    }
    for (int i = 0; i < EHNrOfDerivedEvents; i++) {
        if (EHDerivedEventList[i]->stateItem == stateItem) {
            return 1;
        }
    }
    return 0;
}

// Frees the bindings only; the state records and definitions they point to are left alone.
void EHCleanupDerivedEvents(void)
{
    for (int i = 0; i < EHNrOfDerivedEvents; i++) {
        EHFreeMemory(EHDerivedEventList[i]);
    }
    EHFreeMemory(EHDerivedEventList);
    EHDerivedEventList = nullptr;
    EHNrOfDerivedEvents = 0;
    EHErrorInDerivedEvents = 0;
}
