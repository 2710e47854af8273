#include "EventHandler.h"

#include <cstddef>

#include "QUORStringUtils.h"

double EHEventRefDate = 0.0;
EHStateItem_s **EHEventStateList = nullptr;
int EHNrOfEventStates = 0;
EHEventItem_t **EHInputEventList = nullptr;
int EHNrOfInputEvents = 0;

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

// Not complete yet: the state label is looked for among the event states in use; the states
// of engine events, which exist per experiment and item, are not kept yet and never found.
EHStateItem_s *EventHandlerGetEventState(const char *stateLabel, const char *experiment, const char *item,
                                         int *isActive)
{
    (void)experiment;
    (void)item;
    if (stateLabel == nullptr || stateLabel[0] == '\0') {
        return nullptr;
    }
    for (int i = 0; i < EHNrOfEventStates; i++) {
        EHStateItem_s *stateItem = EHEventStateList[i];
        const EHEventDef_t *definition = stateItem->eventDef;
        if (definition == nullptr || definition->eventType == EH_EVENT_QUOR) {
            continue;
        }
        int active = QUORCompareLabels(definition->activeLabel, stateLabel);
        if (active || QUORCompareLabels(definition->inactiveLabel, stateLabel)) {
            if (isActive != nullptr) {
                *isActive = active;
            }
            return stateItem;
        }
    }
    return nullptr;
}
