// The list of state records: building it from the definitions, preparing, finding, restarting
// and releasing its records, and the records that wait for the next momentary reset.
#include "EHStateHandler.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>

#include "ConfigReader.h"
#include "DescriptionReader.h"
#include "EHDerivedEvents.h"
#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// The list owns its records, and the listIndex of a record is its position here. Other lists in
// this module only point at the same records, so they must be emptied whenever this one is
// released.
EHStateItem_s **EHEventStateList = nullptr;
int EHNrOfEventStates = 0;
EHEventDef_t **EHOutputEventDefList = nullptr;
int EHNrOfOutputEventDefs = 0;
int EHHasOutputEvents = 0;
int EHHasStateChanged = 0;
int EHInputEventIndex = 0;
int EHInitValues = 1;

namespace {

// Per definition position: its first state record and how many it has.
int *EHFirstStateOfDef = nullptr;
// A count of 0 is possible, for instance for an engine event without items; the first position
// then belongs to no record of that definition.
int *EHNrOfStatesOfDef = nullptr;
int EHNrOfDefsWithStates = 0;

// The multi-event records, to find the record that holds a sub-state.
EHStateItem_s **EHMultiStateList = nullptr;
int EHNrOfMultiStates = 0;

// The records waiting for the next momentary reset.
EHStateItem_s **EHStatesForReset = nullptr;
int EHNrOfStatesForReset = 0;

// Group members by POR active label (upper case): the most recent one of each group.
typedef std::unordered_map<std::string, EHStateItem_s *> EHGroupMap_t;

// Restores list order in the waiting list, which fills in the order in which the states were set.
bool EHListOrder(const EHStateItem_s *a, const EHStateItem_s *b)
{
    return a->listIndex < b->listIndex;
}

// The list grows before the state is made, so that a failed allocation leaves nothing out of it.
EHStateItem_s *EHNewState(EHEventDef_t *definition)
{
    EHEventStateList = static_cast<EHStateItem_s **>(
        EHReallocateMemory(EHEventStateList, EHNrOfEventStates, sizeof(EHStateItem_s *), __FILE__, __LINE__));
    EHStateItem_s *stateItem =
        static_cast<EHStateItem_s *>(EHAllocateMemory(sizeof(EHStateItem_s), __FILE__, __LINE__));
    // Zeroing gives the record no sub-states, no index lists and no group links. EHPrepareState
    // and EHFreeState both loop over nrOfSubStates, so it must be valid from the start.
    memset(stateItem, 0, sizeof(*stateItem));
    stateItem->eventDef = definition;
    stateItem->listIndex = EHNrOfEventStates;
    EHEventStateList[EHNrOfEventStates++] = stateItem;
    return stateItem;
}

// A FIXED or GLOBAL state joins the group of the earlier states with its POR active label.
void EHLinkGroup(EHStateItem_s *stateItem, EHGroupMap_t *groups)
{
    char label[EH_LABEL_LENGTH];
    // Works on a copy, because the upper-casing below would otherwise change the definition's
    // label.
    QUORStringCopy(label, sizeof(label), stateItem->eventDef->porActiveLabel);
    if (label[0] == '\0') {
        return;
    }
    QUORChangeCharacterCase(label, 1);
    // A reference into the map: a new label starts as null, and the assignment at the end makes
    // this state the latest of its group. For A, B and C with one label, A points to B and B to C
    // through groupNext, while B and C both have A as groupHead and A itself has none.
    EHStateItem_s *&latest = (*groups)[label];
    if (latest != nullptr) {
        latest->groupNext = stateItem;
        stateItem->groupHead = latest->groupHead != nullptr ? latest->groupHead : latest;
    }
    latest = stateItem;
}

void EHAddMultiState(EHEventDef_t *definition)
{
    int nrOfSubStates = 0;
    // For a multi-event, subEventKey holds the number of sub-states as text: "4" makes four, with
    // indices 0 to 3. Text that is no integer, or a number below 1, is an internal error.
    if (!QUORCheckIfInt(definition->subEventKey, &nrOfSubStates) || nrOfSubStates <= 0) {
        EHReportInternalError(4003);
    }
    EHStateItem_s *stateItem = EHNewState(definition);
    stateItem->isMulti = 1;
    const int32_t size = static_cast<int32_t>(sizeof(EHMultiState_t)) * nrOfSubStates;
    stateItem->subStates = static_cast<EHMultiState_t *>(EHAllocateMemory(size, __FILE__, __LINE__));
    memset(stateItem->subStates, 0, static_cast<size_t>(size));
    // Counted once they exist: a state whose sub-states could not be made is freed without them.
    stateItem->nrOfSubStates = nrOfSubStates;
    // Runs after nrOfSubStates is set, or the sub-states would be left out of the preparation.
    EHPrepareState(stateItem, 1);
    EHMultiStateList = static_cast<EHStateItem_s **>(
        EHReallocateMemory(EHMultiStateList, EHNrOfMultiStates, sizeof(EHStateItem_s *), __FILE__, __LINE__));
    EHMultiStateList[EHNrOfMultiStates++] = stateItem;
}

// One state per item of every described experiment.
void EHAddEngineStates(EHEventDef_t *definition)
{
    // The records of one definition end up next to each other, by experiment and then by item.
    // EHGetEventState relies on this when it searches them.
    for (int e = 0; e < DRGetNrOfExperiments(); e++) {
        const DRExperiment_t *experiment = DRGetExperiment(e);
        if (experiment == nullptr) {
            EHReportInternalError(4002);
        }
        const int nrOfItems = EHGetQUORNrOfItems(definition->eventId, experiment->label);
        // A negative number means that the event is not known, which no other experiment would
        // change, so the loop ends. Zero items simply add no record.
        if (nrOfItems < 0) {
            EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Event %s is not a recognised QUOR event",
                                definition->eventName);
            return;
        }
        for (int i = 0; i < nrOfItems; i++) {
            EHStateItem_s *stateItem = EHNewState(definition);
            QUORStringCopy(stateItem->experimentLabel, sizeof(stateItem->experimentLabel), experiment->label);
            stateItem->itemRecord =
                EHGetQUORItem(definition->eventId, experiment->label, i, stateItem->itemLabel);
            if (stateItem->itemRecord == nullptr) {
                EHReportInternalError(4004);
            }
            EHPrepareState(stateItem, 1);
        }
    }
}

void EHAddStatesOfDef(EHEventDef_t *definition, EHGroupMap_t *groups)
{
    // FIXED and GLOBAL events share one group map, so a group can hold both types. PTB events keep
    // their sub-events inside one record, and engine events get a record per item.
    switch (definition->eventType) {
    case EH_EVENT_FIXED:
    case EH_EVENT_GLOBAL: {
        EHStateItem_s *stateItem = EHNewState(definition);
        EHPrepareState(stateItem, 1);
        EHLinkGroup(stateItem, groups);
        break;
    }
    case EH_EVENT_PTB:
        if (definition->hasSubEvents) {
            EHAddMultiState(definition);
        } else {
            EHPrepareState(EHNewState(definition), 1);
        }
        break;
    case EH_EVENT_QUOR:
        EHAddEngineStates(definition);
        break;
    default:
        EHReportInternalError(4005);
    }
}

void EHBuildOutputEventDefs(void)
{
    // Without a configured list the array stays empty, and EHCheckOutputEvents goes by the targets
    // of the event types.
    if (!CRHasOutputEvents()) {
        return;
    }
    const int count = CRGetNrOfOutputEvents();
    for (int i = 0; i < count; i++) {
        EHOutputEventDefList = static_cast<EHEventDef_t **>(EHReallocateMemory(
            EHOutputEventDefList, EHNrOfOutputEventDefs, sizeof(EHEventDef_t *), __FILE__, __LINE__));
        EHOutputEventDefList[EHNrOfOutputEventDefs++] = EventHandlerGetEventLabel(CRGetOutputEvent(i));
    }
}

void EHFreeIndexList(int **indices, int *count)
{
    EHFreeMemory(*indices);
    *indices = nullptr;
    *count = 0;
}

void EHFreeState(EHStateItem_s *stateItem)
{
    // The index lists and sub-states belong to the record. Its properties are not freed here,
    // because they are the array of an input event.
    EHFreeMemory(stateItem->eventIndices);
    for (int i = 0; i < stateItem->nrOfSubStates; i++) {
        EHFreeMemory(stateItem->subStates[i].eventIndices);
    }
    EHFreeMemory(stateItem->subStates);
    EHFreeMemory(stateItem);
}

void EHForgetStatesForReset(void)
{
    for (int i = 0; i < EHNrOfStatesForReset; i++) {
        // The marks are cleared along with the list. A record still marked but no longer listed
        // would be turned away by EHMarkStateForReset and miss every later reset.
        EHStatesForReset[i]->awaitsReset = 0;
    }
    EHFreeMemory(EHStatesForReset);
    EHStatesForReset = nullptr;
    EHNrOfStatesForReset = 0;
}

// Restarted states keep their input events; the rest is as at their creation.
void EHRestartStates(void)
{
    EHForgetStatesForReset();
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHPrepareState(EHEventStateList[i], 0);
    }
    // Comes after the loop, since EHPrepareState would overwrite what this call sets in the same
    // fields of a record.
    EHPrepareDerivedTargets();
    EHHasStateChanged = 0;
}

}  // namespace

int EHGetEventSource(const EHEventDef_t *definition)
{
    switch (definition->eventType) {
    case EH_EVENT_FIXED:
        return EHFixedEventSource;
    case EH_EVENT_GLOBAL:
        return EHGlobalEventSource;
    case EH_EVENT_PTB:
        return EHPTBEventSource;
    // Engine events and any other type share this branch, so the function has no error case.
    default:
        return EHQUOREventSource;
    }
}

int EHAnySourceIs(int source)
{
    return EHFixedEventSource == source || EHGlobalEventSource == source || EHPTBEventSource == source ||
           EHQUOREventSource == source;
}

void EHPrepareState(EHStateItem_s *stateItem, int atCreation)
{
    const EHEventDef_t *definition = stateItem->eventDef;
    const int defaultState = definition->defaultState;
    stateItem->hasCount = 0;
    stateItem->count = 0;
    stateItem->state = defaultState;
    stateItem->changed = 0;
    stateItem->nrOfProperties = 0;
    // The pointer is dropped and not freed, as the array belongs to an input event.
    stateItem->properties = nullptr;
    const int ptbComputed = EHPTBEventSource == EH_SOURCE_COMPUTED;
    // Sub-states are counted only when PTB events are computed. Their computed state then starts
    // at the default, so that nothing changes until a computation sets another value.
    for (int i = 0; i < stateItem->nrOfSubStates; i++) {
        EHMultiState_t *subState = &stateItem->subStates[i];
        subState->hasCount = ptbComputed;
        subState->count = 0;
        subState->state = defaultState;
        subState->changed = 0;
        subState->computedState = ptbComputed ? defaultState : subState->computedState;
    }
    int computed = 0;
    int counted = 0;
    // A FIXED event matches none of the branches, so it starts without a count. A computed GLOBAL
    // event gets a computed state but no count.
    if (definition->eventType == EH_EVENT_GLOBAL) {
        computed = EHGlobalEventSource == EH_SOURCE_COMPUTED;
    } else if (definition->eventType == EH_EVENT_PTB) {
        computed = counted = ptbComputed;
    } else if (definition->eventType == EH_EVENT_QUOR) {
        computed = atCreation ? EHQUOREventSource == EH_SOURCE_COMPUTED : ptbComputed;
        counted = atCreation && computed;
    }
    if (computed) {
        // Equal to the current state, so EHApplyComputedState finds no change until a computation
        // writes a new value.
        stateItem->computedState = defaultState;
    }
    stateItem->hasCount = counted;
}

void EHInitStateList(void)
{
    // A list built before is replaced, not leaked.
    EHReleaseStateList();
    EHCleanupStateList();
    const int nrOfDefinitions = EHGetNrOfEventDefs();
    // The extra element keeps the size above zero when there are no definitions.
    const int32_t size = static_cast<int32_t>(sizeof(int)) * (nrOfDefinitions + 1);
    EHFirstStateOfDef = static_cast<int *>(EHAllocateMemory(size, __FILE__, __LINE__));
    EHNrOfStatesOfDef = static_cast<int *>(EHAllocateMemory(size, __FILE__, __LINE__));
    EHNrOfDefsWithStates = nrOfDefinitions;
    EHGroupMap_t groups;
    for (int i = 0; i < nrOfDefinitions; i++) {
        EHEventDef_t *definition = EHGetEventDefByIndex(i);
        if (definition == nullptr) {
            EHReportInternalError(4001);
        }
        // The position is taken before the records are added and the number is the growth of the
        // list. If the list holds 5 records and the definition adds 3, the entry is first 5,
        // number 3.
        EHFirstStateOfDef[i] = EHNrOfEventStates;
        EHAddStatesOfDef(definition, &groups);
        EHNrOfStatesOfDef[i] = EHNrOfEventStates - EHFirstStateOfDef[i];
    }
    // Runs when every record exists, so that the binding can refer to any of them.
    EHBindDerivedEvents();
    EHBuildOutputEventDefs();
    EHHasStateChanged = 0;
    // Must follow EHBuildOutputEventDefs, whose list decides which records are output.
    EHCheckOutputEvents();
}

void EHCleanupStateList(void)
{
    // The state records stay in place. Their isOutput marks are worked out again by the next
    // EHCheckOutputEvents.
    EHCleanupDerivedEvents();
    EHFreeMemory(EHOutputEventDefList);
    EHOutputEventDefList = nullptr;
    EHNrOfOutputEventDefs = 0;
    EHHasOutputEvents = 0;
}

void EHReleaseStateList(void)
{
    // Must come first, because it clears the marks inside records that are freed below.
    EHForgetStatesForReset();
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHFreeState(EHEventStateList[i]);
    }
    EHFreeMemory(EHEventStateList);
    EHEventStateList = nullptr;
    EHNrOfEventStates = 0;
    EHFreeMemory(EHMultiStateList);
    EHMultiStateList = nullptr;
    EHNrOfMultiStates = 0;
    EHFreeMemory(EHFirstStateOfDef);
    EHFreeMemory(EHNrOfStatesOfDef);
    EHFirstStateOfDef = nullptr;
    EHNrOfStatesOfDef = nullptr;
    EHNrOfDefsWithStates = 0;
    EHHasStateChanged = 0;
    EHInputEventIndex = 0;
}

EHStateItem_s *EHGetFirstStateOfDef(int definitionIndex, int *nrOfStates)
{
    *nrOfStates = 0;
    // The range test also takes in a negative index from a failed lookup. The number is tested
    // before the position is used, since the position of a definition without records may be that
    // of another definition's record or lie past the end.
    if (definitionIndex < 0 || definitionIndex >= EHNrOfDefsWithStates || EHNrOfStatesOfDef[definitionIndex] == 0) {
        return nullptr;
    }
    *nrOfStates = EHNrOfStatesOfDef[definitionIndex];
    return EHEventStateList[EHFirstStateOfDef[definitionIndex]];
}

EHStateItem_s *EHGetEventState(const char *stateLabel, char *key, const char *experiment, const char *item,
                               int *isActive)
{
    const int definitionIndex = EHGetEventDefIndexByState(stateLabel, nullptr, isActive, key);
    int nrOfStates = 0;
    EHStateItem_s *first = EHGetFirstStateOfDef(definitionIndex, &nrOfStates);
    // The other event types have a single record per definition, so experiment and item are
    // ignored for them. An engine event needs both labels to pick a record, and gives null when
    // either is missing.
    if (first == nullptr || first->eventDef->eventType != EH_EVENT_QUOR) {
        return first;
    }
    if (experiment == nullptr || experiment[0] == '\0' || item == nullptr || item[0] == '\0') {
        return nullptr;
    }
    for (int i = 0; i < nrOfStates; i++) {
        // first->listIndex plus i reaches exactly the records of this definition, as they were
        // added one after another.
        EHStateItem_s *stateItem = EHEventStateList[first->listIndex + i];
        if (QUORCompareLabels(stateItem->experimentLabel, experiment) && QUORCompareLabels(stateItem->itemLabel, item)) {
            return stateItem;
        }
    }
    return nullptr;
}

void EHMarkStateForReset(EHStateItem_s *stateItem)
{
    // The mark keeps each record in the list once, however often its state is set within a step.
    if (stateItem->awaitsReset) {
        return;
    }
    stateItem->awaitsReset = 1;
    EHStatesForReset = static_cast<EHStateItem_s **>(
        EHReallocateMemory(EHStatesForReset, EHNrOfStatesForReset, sizeof(EHStateItem_s *), __FILE__, __LINE__));
    EHStatesForReset[EHNrOfStatesForReset++] = stateItem;
}

void EHMarkSubStateForReset(const EHMultiState_t *subState)
{
    // std::less orders any two pointers, while a plain < between addresses of different arrays has
    // no specified result.
    const std::less<const EHMultiState_t *> before;
    for (int i = 0; i < EHNrOfMultiStates; i++) {
        EHStateItem_s *stateItem = EHMultiStateList[i];
        const EHMultiState_t *first = stateItem->subStates;
        // The sub-state belongs to the record whose array spans its address. One past the last
        // element is excluded, as that address may be the start of another array.
        if (!before(subState, first) && before(subState, first + stateItem->nrOfSubStates)) {
            EHMarkStateForReset(stateItem);
            return;
        }
    }
}

EHStateItem_s *const *EHGetStatesForReset(int *count)
{
    // Sorts the waiting list in place; the records stay in it and keep their marks.
    std::sort(EHStatesForReset, EHStatesForReset + EHNrOfStatesForReset, EHListOrder);
    *count = EHNrOfStatesForReset;
    return EHStatesForReset;
}

EHStateItem_s **EHTakeStatesForReset(int *count)
{
    int nrOfStates = 0;
    EHGetStatesForReset(&nrOfStates);
    EHStateItem_s **states = EHStatesForReset;
    for (int i = 0; i < nrOfStates; i++) {
        // With the mark cleared, a record can join the new list while the caller is still working
        // through the old one. EHResetEventStates depends on this.
        states[i]->awaitsReset = 0;
    }
    *count = nrOfStates;
    EHStatesForReset = nullptr;
    EHNrOfStatesForReset = 0;
    return states;
}

int EHStartStates(void)
{
    if (EHInitTimeType == 1) {
        EHCurrentDateTime = EHEventRefDate + EHEventStartTime;
    }
    EHProcessInitValues();
    // An error among the initial values ends the start before any state is computed.
    if (EHInError()) {
        return 0;
    }
    EHComputeEventStates(1);
    return !EHInError();
}

void EHStartOutputEvents(void)
{
    // Must run before EHSetOutputEvents, because it sets the reference date from which the timed
    // events count.
    EHInitOutputEvents();
    EHSetOutputEvents();
    if (!EHInError()) {
        EHExecutionState = EH_STATE_INITIALISED;
    }
}

void EHResetStateList(void)
{
    // The module stays undefined if the restart fails; EHStartOutputEvents sets it to initialised
    // at the end.
    EHExecutionState = EH_STATE_UNDEFINED;
    EHRestartStates();
    if (!EHStartStates()) {
        return;
    }
    EHCheckOutputEvents();
    // The output events of the previous pass are dropped before the new pass adds its own.
    EHReleaseOutputEvents();
    EHStartOutputEvents();
}

void EventHandlerResetStates(void)
{
    EHForgetStatesForReset();
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        EHPrepareState(stateItem, 0);
        // Unlike EHRestartStates, this also drops the links to the input events, both of the
        // record and of its sub-states.
        EHFreeIndexList(&stateItem->eventIndices, &stateItem->nrOfEventIndices);
        for (int j = 0; j < stateItem->nrOfSubStates; j++) {
            EHMultiState_t *subState = &stateItem->subStates[j];
            EHFreeIndexList(&subState->eventIndices, &subState->nrOfEventIndices);
        }
    }
    EHHasStateChanged = 0;
}
