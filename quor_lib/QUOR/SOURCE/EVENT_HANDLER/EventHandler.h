// Public face of the event handler: its records (event definitions, the run-time state of
// every event, event occurrences and their property values), its module-wide globals, and the
// lifecycle, settings and event-list functions that the session driver, the other readers of
// the engine core and the extension layer call. The definition table, the state handler, the
// derived events and the messages have headers of their own in this folder.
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

// Execution states of the module.
#define EH_STATE_UNDEFINED 0
#define EH_STATE_INITIALISED 1
#define EH_STATE_IN_ERROR 2

// Where events of a type take their states from (source), and whether they are written (target).
#define EH_SOURCE_INPUT_FILE 1
#define EH_SOURCE_COMPUTED 2

#define EH_LABEL_LENGTH 40

// One property value: of an occurrence, or the default value of a property definition.
struct EHPropertyValue_t {
    char label[EH_LABEL_LENGTH];
    int isReal;           // 1: the value is realValue; 0: the value is textValue
    double realValue;
    char *textValue;      // heap text owned by the record, null when none
};

// One property of an event definition.
struct EHPropertyDef_t {
    char label[EH_LABEL_LENGTH];
    int type;                        // EH_PROPERTY_NONE, EH_PROPERTY_VALUE or EH_PROPERTY_LABEL
    int leftAligned;                 // the field width was written with a leading "-"
    int zeroPadded;                  // the field width was written with a leading "0"
    int width;                       // 0 to 999
    int precision;                   // 0 to 99
    EHPropertyValue_t *defaultValue; // owned; no value is isReal 0 with no text
    int option;                      // EH_OPTION_NONE to EH_OPTION_BOTH
};

// One event definition, owned by the definition table.
struct EHEventDef_t {
    int eventId;
    char eventName[EH_LABEL_LENGTH];
    char activeLabel[EH_LABEL_LENGTH];      // empty when the event has no active state label
    char inactiveLabel[EH_LABEL_LENGTH];    // empty when the event has no inactive state label
    char porActiveLabel[EH_LABEL_LENGTH];   // at most 4 characters, empty when none
    char porInactiveLabel[EH_LABEL_LENGTH];
    int hasSubEvents;
    // A FIXED or GLOBAL sub-event: the key that selects it in a flight-dynamics description,
    // found at subEventOffset. A PTB multi-event: the number of multi-events as integer text,
    // with subEventOffset the multi-event count (count numbers spanned by each sub-event).
    char subEventKey[EH_LABEL_LENGTH];
    int subEventOffset;
    int eventType;                          // EH_EVENT_FIXED to EH_EVENT_QUOR
    int stateType;                          // EH_STATE_CONTINUOUS to EH_STATE_COMBINED
    int defaultState;                       // 1 active, 0 inactive
    int countFromDescription;               // the orbit-numbering event with numbers in descriptions
    int descriptionOffset;
    int hasExtraLabels;
    char extraLabel[EH_LABEL_LENGTH];
    int hasSecondExtraLabel;
    char secondExtraLabel[EH_LABEL_LENGTH];
    int nrOfProperties;
    EHPropertyDef_t *properties;            // owned array, null when there are none
    unsigned int activationTriggerId;       // plug-in triggers, 0 when none
    unsigned int deactivationTriggerId;
    unsigned int cyclicTriggerId;
};

// One sub-state of a multi-event, held by value by its state record.
struct EHMultiState_t {
    int hasCount;
    int count;               // occurrence within the sub-event
    int state;               // 1 active, 0 inactive
    int computedState;
    int changed;
    int nrOfEventIndices;
    int *eventIndices;       // positions in EHInputEventList, in time order (owned)
};

// The run-time state of one event (of an engine event, for one experiment and item).
struct EHStateItem_s {
    EHEventDef_t *eventDef;
    char experimentLabel[EH_LABEL_LENGTH];  // engine events only
    char itemLabel[EH_LABEL_LENGTH];        // engine events only: a field of view of the experiment
    void *itemRecord;                       // engine events only: the described field of view
    int hasCount;
    int count;
    int state;                              // 1 active, 0 inactive
    int computedState;
    int changed;                            // 1 when the state changed in the current step
    int nrOfProperties;
    EHPropertyValue_t **properties;         // borrowed from the occurrence that set the state
    int nrOfEventIndices;
    int *eventIndices;                      // positions in EHInputEventList, in time order (owned)
    int isMulti;                            // a PTB event with sub-events: its state is in subStates
    int nrOfSubStates;
    EHMultiState_t *subStates;              // owned
    int isOutput;                           // changes are written to the output event file
    EHStateItem_s *groupHead;               // first state of the group sharing the POR active label
    EHStateItem_s *groupNext;
    unsigned int activationTriggerId;       // plug-in triggers, 0 when none
    unsigned int deactivationTriggerId;
    unsigned int cyclicTriggerId;
    // Bookkeeping of the state handler, not read elsewhere: the position in EHEventStateList
    // and whether the record waits for the reset at the start of the next step.
    int listIndex;
    int awaitsReset;
};

// One event occurrence, owned by the list that holds it.
struct EHEventItem_t {
    EHStateItem_s *stateItem;
    int hasCount;
    int count;                          // a multi-event's count encodes its sub-event
    int isTimed;                        // 1 timed; 0 an initial value
    double time;                        // seconds after EHEventRefDate (output: EHOutputRefDate)
    int state;                          // 1 active, 0 inactive
    int nrOfProperties;
    EHPropertyValue_t **properties;     // owned
    int sequence;                       // position before the latest sort; breaks ties
};

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

extern int EHExecutionState;
// 1 when the handler is in its error state (EH_STATE_IN_ERROR).
int EHInError(void);

extern int EHFixedEventSource;
extern int EHGlobalEventSource;
extern int EHPTBEventSource;
extern int EHQUOREventSource;
extern int EHFixedEventTarget;
extern int EHGlobalEventTarget;
extern int EHPTBEventTarget;
extern int EHQUOREventTarget;

// Reference date (absolute date-time) of the input event data and its window after it.
extern double EHEventRefDate;
extern double EHEventStartTime;
extern double EHEventEndTime;
extern double EHPropagationDelay;
extern int EHPropDelayDefined;
extern double EHCurrentDateTime;
extern int EHInitTimeType;
extern double EHOutputRefDate;
extern double EHOutputStartTime;
extern double EHOutputEndTime;

// Input event occurrences, in time order once completed; output occurrences.
extern EHEventItem_t **EHInputEventList;
extern int EHNrOfInputEvents;
extern EHEventItem_t **EHOutputEventList;
extern int EHNrOfOutputEvents;

// Pointing events recorded by the pointing request handler (absolute start date-times).
extern int *EHPTREventCount;
extern double *EHPTREventStartTime;
extern double *EHPTREventDuration;
extern int EHNrOfPTREvents;

extern unsigned int EHReportingLevel;
extern unsigned int EHExecutionLevel;

// Run-time states of every event, in creation order.
extern EHStateItem_s **EHEventStateList;
extern int EHNrOfEventStates;
extern EHEventDef_t **EHOutputEventDefList;
extern int EHNrOfOutputEventDefs;
extern int EHHasOutputEvents;
extern int EHHasStateChanged;
extern int EHInputEventIndex;
extern int EHInitValues;

// ---------------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------------

void EventHandlerInitialise(void);
void EventHandlerInitDefinitions(void);
void EventHandlerInitEvents(void);
void EventHandlerTimeStep(void);
void EventHandlerCleanup(void);
// Forgets the events read, keeping the definitions for another event file; definitions that
// met an Error keep the module stopped until EventHandlerCleanup.
void EventHandlerEventsCleanup(void);
void EventHandlerDefinitionsCleanup(void);
void EventHandlerResetStates(void);
void EventHandlerReset(void);
double EventHandlerGetNextDate(double date, double step, double limit);
void EventHandlerWriteEventFile(void);

// ---------------------------------------------------------------------------------------------
// Settings. A refused name or directory is a direct Error and leaves the setting unchanged.
// ---------------------------------------------------------------------------------------------

void EventHandlerSetResolution(int inputMilliSecs, int outputMilliSecs);
void EventHandlerSetInFileName(const char *name);
// The text lives in a module buffer that the next call overwrites.
const char *EventHandlerGetInFileName(int useDefault);
void EventHandlerSetOutFileName(const char *name);
const char *EventHandlerGetOutFileName(int useDefault);
void EventHandlerSetBaseDir(const char *directory);
const char *EventHandlerGetBaseDir(void);
void EventHandlerSetDefDir(const char *directory);
void EventHandlerSetDefFileName(const char *name);
// The directory named by an environment variable, "." when it is not set, null after the direct
// Error of a value of 480 characters or more.
const char *EHGetEnvironmentDirectory(const char *variable);
void EHSetInBaseDirectory(const char *directory);
const char *EHGetInBaseDirectory(void);
void EHSetOutBaseDirectory(const char *directory);
const char *EHGetOutBaseDirectory(void);

// ---------------------------------------------------------------------------------------------
// Events and states
// ---------------------------------------------------------------------------------------------

// The definition that owns an engine or POR state label; 1 in isActive for an active label.
EHEventDef_t *EventHandlerGetEventDef(const char *stateLabel, int *isActive);
// The definition of an event name, or null.
EHEventDef_t *EventHandlerGetEventLabel(const char *eventName);
// The run-time state of a state label (for engine events, of the experiment and item), or null.
EHStateItem_s *EventHandlerGetEventState(const char *stateLabel, const char *experiment, const char *item,
                                         int *isActive);
void EventHandlerSetEventState(EHStateItem_s *stateItem, int state);
void EventHandlerSetMultiState(EHMultiState_t *subState, int state);

// ---------------------------------------------------------------------------------------------
// Event-based timeline entries
// ---------------------------------------------------------------------------------------------

struct IREventEntry_t;
// Resolves every event-relative entry, pointing request, file time range and custom attitude
// record of the read timelines against the input events (toTimes 1: into absolute times, else
// into counted POR references), then the flight-dynamics events, the pointing flags, the
// inertialise events and the attitude-file checks; toClosest 1 re-expresses the times by their
// closest configured event afterwards. At the execution level the module goes into error.
void EHResolveEvents(int toTimes, int toClosest);
// For a counted event reference of a timeline entry that is not resolved yet: 1 with the
// absolute time (seconds) of the counted occurrence of its event state plus the entry's delta
// in *time; 0 (time untouched) otherwise.
int EHGetExecutionTime(IREventEntry_t *eventEntry, double *time);
// Resolves an event-based time range of the timeline header into times.
void EHResolveToAbsHeader(void);
// Re-expresses the timeline's time range by events (reportOnly 1 publishes its messages at once).
void EHResolveToRelHeader(int reportOnly);
// Moves a counted reference (state label, count, delta) to the occurrence nearest to its time;
// 1 when the count or the delta changed.
int EHNormaliseEvent(const char *stateLabel, int *count, double *delta);
// Gives every pointing request that asks to be inertialised at an event the time of its
// object's configured event.
void EHResolveInertialiseEvents(void);

// Resolves the event-based records of the custom attitude blocks against the loaded events and
// validates the blocks and the custom requests; 1 when the highest severity stayed below the
// execution level, else 0 with the module in error.
int EHCheckCustomData(void);
// The same without resolving the records.
int EHCheckGSEPData(void);

#endif
