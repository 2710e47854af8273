#include "EventHandler.h"

#include <cstddef>

#include "QUORStringUtils.h"

double EHEventRefDate = 0.0;
EHStateItem_s **EHEventStateList = nullptr;
int EHNrOfEventStates = 0;
EHEventItem_t **EHInputEventList = nullptr;
int EHNrOfInputEvents = 0;

namespace {

// 1 when the label is the definition's active state label, 0 when it is its inactive one,
// -1 when the definition does not own it.
int EHStateOfLabel(const EHEventDef_t *definition, const char *stateLabel)
{
    if (QUORCompareLabels(definition->activeLabel, stateLabel)) {
        return 1;
    }
    return QUORCompareLabels(definition->inactiveLabel, stateLabel) ? 0 : -1;
}

int EHIsGiven(const char *label)
{
    return label != nullptr && label[0] != '\0';
}

// Engine events have one state per experiment and item; the other events have one state.
int EHStateBelongsTo(const EHStateItem_s *stateItem, const char *experiment, const char *item)
{
    if (stateItem->eventDef->eventType != EH_EVENT_QUOR) {
        return 1;
    }
    return EHIsGiven(experiment) && EHIsGiven(item) &&
           QUORCompareLabels(stateItem->experimentLabel, experiment) &&
           QUORCompareLabels(stateItem->itemLabel, item);
}

}  // namespace

// Not complete yet: without the definition table the label is looked for among the
// definitions of the event states in use; none are in use until events are loaded.
EHEventDef_t *EventHandlerGetEventDef(const char *stateLabel, int *isActive)
{
    if (!EHIsGiven(stateLabel)) {
        return nullptr;
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHEventDef_t *definition = EHEventStateList[i]->eventDef;
        int state = definition != nullptr ? EHStateOfLabel(definition, stateLabel) : -1;
        if (state >= 0) {
            if (isActive != nullptr) {
                *isActive = state;
            }
            return definition;
        }
    }
    return nullptr;
}

// Not complete yet: without the definition table the name is looked for among the
// definitions of the event states in use; none are in use until events are loaded.
EHEventDef_t *EventHandlerGetEventLabel(const char *eventName)
{
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHEventDef_t *definition = EHEventStateList[i]->eventDef;
        if (definition != nullptr && QUORCompareLabels(definition->eventName, eventName)) {
            return definition;
        }
    }
    return nullptr;
}

// Not complete yet: the state label is looked for among the event states in use, in list
// order.
EHStateItem_s *EventHandlerGetEventState(const char *stateLabel, const char *experiment, const char *item,
                                         int *isActive)
{
    if (!EHIsGiven(stateLabel)) {
        return nullptr;
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        const EHEventDef_t *definition = stateItem->eventDef;
        int state = definition != nullptr ? EHStateOfLabel(definition, stateLabel) : -1;
        if (state >= 0 && EHStateBelongsTo(stateItem, experiment, item)) {
            if (isActive != nullptr) {
                *isActive = state;
            }
            return stateItem;
        }
    }
    return nullptr;
}
