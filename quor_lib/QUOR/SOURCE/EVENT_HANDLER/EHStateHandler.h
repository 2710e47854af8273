// The event state handler: one run-time state record per event (per experiment and item for
// engine events), built from the definitions; setting states with their plug-in triggers and
// group parents; the initial values of the input event file; the output event list; the next
// date at which an input event falls due; the restart of a run.
//
// Every record whose state was set since the last momentary reset waits in a list for the next
// reset, so that the reset and the output of a step cost in proportion to the states that
// changed, not to all states.
#ifndef EH_STATE_HANDLER_H
#define EH_STATE_HANDLER_H

#include "EventHandler.h"

// Times within this many seconds are equal.
#define EH_TIME_TOLERANCE 1.0e-6

// Change modes of EHSetEventState: 0 clears the changed flag, 1 sets it and fires the plug-in
// triggers, 2 leaves it (a silent change at initialisation).
#define EH_CHANGE_CLEAR 0
#define EH_CHANGE_REPORT 1
#define EH_CHANGE_SILENT 2

// Builds the state list, binds the derived events and builds the output event definitions.
void EHInitStateList(void);
// Frees the derived events and the output event definitions.
void EHCleanupStateList(void);
// Frees every state record with its index lists and sub-states; the list becomes empty.
void EHReleaseStateList(void);
// Restarts the states for a new pass over the same input events.
void EHResetStateList(void);
void EHCheckOutputEvents(void);

void EHSetEventState(EHStateItem_s *stateItem, int state, int mode);
void EHSetMultiState(EHMultiState_t *subState, int state, int mode);
// key is passed on to the definition lookup (it may be null).
EHStateItem_s *EHGetEventState(const char *stateLabel, char *key, const char *experiment, const char *item,
                               int *isActive);
// The first state record of the definition at a table position and the number of records it
// has (0 and null when none).
EHStateItem_s *EHGetFirstStateOfDef(int definitionIndex, int *nrOfStates);
void EHUpdateEventProperties(EHEventItem_t *event);

void EHProcessInitValues(void);
// Applies the initial values and computes the states of the initial pass (at EHEventRefDate +
// EHEventStartTime when EHInitTimeType is 1); 0 when that put the module in error.
int EHStartStates(void);
// Starts the output event list with the initial values and the changes of the initial pass; the
// module is then initialised unless it is in error.
void EHStartOutputEvents(void);
void EHInitOutputEvents(void);
void EHSetOutputEvents(void);
double EHGetNextEventDate(double date, double step, double limit);
void EHReportSameEventStateError(EHStateItem_s *stateItem, int state, double date);

// The records waiting for the next momentary reset. A record is added when it is set, when
// one of its sub-states changes, or when it is a group parent set by a member.
void EHMarkStateForReset(EHStateItem_s *stateItem);
// The same for the record that holds a sub-state.
void EHMarkSubStateForReset(const EHMultiState_t *subState);
// The waiting records in list order; valid until the next record is added.
EHStateItem_s *const *EHGetStatesForReset(int *count);
// Hands the waiting records over in list order (the caller frees the array with EHFreeMemory)
// and starts an empty list; their marks are cleared.
EHStateItem_s **EHTakeStatesForReset(int *count);

// The source of a definition's event type (EH_SOURCE_INPUT_FILE, EH_SOURCE_COMPUTED or other).
int EHGetEventSource(const EHEventDef_t *definition);
// 1 when any of the four event types takes its states from the given source.
int EHAnySourceIs(int source);
// Prepares a record as at its creation: no count, the default state, not changed, no
// properties, the computed state of its event type's source (for engine events at the
// creation the engine source with a count, afterwards the PTB source without one).
void EHPrepareState(EHStateItem_s *stateItem, int atCreation);

// The momentary reset at the start of a step and the three phases that advance every state to
// EHCurrentDateTime (initial 1 at initialisation, 0 in a step).
void EHResetEventStates(void);
void EHComputeEventStates(int initial);
// A computed state (of a computation or a derived-event rule) applied to a record, or to one
// of its sub-states, with the count and the count overflow warning.
void EHApplyComputedState(EHStateItem_s *stateItem, int initial);
void EHApplyComputedSubState(EHStateItem_s *stateItem, int subIndex, int initial);

#endif
