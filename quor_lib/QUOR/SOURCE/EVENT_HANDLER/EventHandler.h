// Public face of the event handler: event definitions, the run-time state of every event and
// the occurrences read from the input event file, as the readers of the engine core use them.
#ifndef EVENT_HANDLER_H
#define EVENT_HANDLER_H

// Event types and state types of a definition.
#define EH_EVENT_FIXED 0
#define EH_EVENT_GLOBAL 1
#define EH_EVENT_PTB 2
#define EH_EVENT_QUOR 3

#define EH_STATE_CONTINUOUS 0
#define EH_STATE_MOMENTARY 1
#define EH_STATE_COMBINED 2

// Property value types and the occurrences a property may be attached to.
#define EH_PROPERTY_NONE 0
#define EH_PROPERTY_VALUE 1
#define EH_PROPERTY_LABEL 2

#define EH_OPTION_NONE 0
#define EH_OPTION_START 1
#define EH_OPTION_END 2
#define EH_OPTION_BOTH 3

// One property of an event definition.
struct EHPropertyDef_t {
    char label[40];
    int type;    // EH_PROPERTY_NONE, EH_PROPERTY_VALUE or EH_PROPERTY_LABEL
    int option;  // EH_OPTION_NONE, EH_OPTION_START, EH_OPTION_END or EH_OPTION_BOTH
};

// One event definition.
struct EHEventDef_t {
    char eventName[40];
    char activeLabel[40];    // empty when the event has no active state label
    char inactiveLabel[40];  // empty when the event has no inactive state label
    int hasSubEvents;
    int eventType;           // EH_EVENT_FIXED to EH_EVENT_QUOR
    int stateType;           // EH_STATE_CONTINUOUS to EH_STATE_COMBINED
    int nrOfProperties;
    EHPropertyDef_t *properties;
};

// The run-time state of one event (for engine events, of one event per experiment and item).
struct EHStateItem_s {
    EHEventDef_t *eventDef;
    char experimentLabel[40];  // engine events only: the experiment; empty otherwise
    char itemLabel[40];        // engine events only: the item (a field of view of the experiment)
    int state;              // 1 active, 0 inactive
    int changed;            // 1 when the state changed in the current step
    int nrOfEventIndices;
    int *eventIndices;      // positions of the event's occurrences in EHInputEventList
    int isMulti;            // 1 for an event with sub-states by count
    int nrOfSubStates;      // number of multi-event instances
};

// One occurrence of an event in the input event file.
struct EHEventItem_t {
    EHStateItem_s *stateItem;
    int hasCount;
    int count;
    int isTimed;            // 1 for an occurrence with a time
    double time;            // seconds after EHEventRefDate
    int state;              // 1 active, 0 inactive
};

// Reference date (absolute date-time) of the input event file.
extern double EHEventRefDate;

// Run-time states of every event in use.
extern EHStateItem_s **EHEventStateList;
extern int EHNrOfEventStates;

// Input event occurrences in time order.
extern EHEventItem_t **EHInputEventList;
extern int EHNrOfInputEvents;

// The definition that owns an event state label, or null when none owns it; writes 1 for an
// active and 0 for an inactive label.
EHEventDef_t *EventHandlerGetEventDef(const char *stateLabel, int *isActive);

// The definition of an event name, or null when the name is unknown.
EHEventDef_t *EventHandlerGetEventLabel(const char *eventName);

// The run-time state of the event that owns a state label (for engine events, of the given
// experiment and item), or null; writes 1 for an active and 0 for an inactive label.
EHStateItem_s *EventHandlerGetEventState(const char *stateLabel, const char *experiment, const char *item,
                                         int *isActive);

#endif
