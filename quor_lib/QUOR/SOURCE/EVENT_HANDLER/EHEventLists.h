// The event handler's occurrence lists: the input events (read from event files or added from
// outside), the output events (to be written to the output event file) and the pointing events
// recorded by the pointing request handler. Every state record keeps the positions of its input
// events; whatever reorders the input list renumbers those positions.
#ifndef EH_EVENT_LISTS_H
#define EH_EVENT_LISTS_H

#include "EventHandler.h"

// Appends a new occurrence with no properties to the input list and records its position with
// the state record (of a multi-event, with its sub-state subIndex, counted from 0).
EHEventItem_t *EHAddInputEvent(EHStateItem_s *stateItem, int subIndex);
// A timed occurrence at time 0 with the given state, no count and no properties.
EHEventItem_t *EHCreateTimeEvent(EHStateItem_s *stateItem, int state);
// A timed occurrence of a single-state record with a count and no properties.
EHEventItem_t *EHAddCountedInputEvent(EHStateItem_s *stateItem, int count, double time, int state);
// Inserts an occurrence at a position of the input list, moving the later ones up by one.
void EHInsertInputEvent(EHEventItem_t *event, int position);
// Completes the input list after outside additions.
void EHResortRecords(void);
// Adds the recorded pointing events, numbers and sorts the input list and renumbers positions.
void EHCompleteSyntaxData(void);
// Replaces every recorded position through the sequence numbers of the occurrences.
void EHUpdateReferences(void);
// Order of occurrences: untimed first, then by time, ties by sequence (for qsort).
int EHEventCompareFunction(const void *first, const void *second);

EHEventItem_t *EHAddOutputEvent(void);
// Numbers the output events and sorts them with the event order.
void EHSortOutputEvents(void);

// Records a pointing event (absolute start) when the configuration names a pointing event.
void EHAddPTREvent(int count, double start, double duration);
void EHResetPTREvents(void);

// A new occurrence, zeroed, in no list.
EHEventItem_t *EHCreateEventItem(void);
// Appends a position to an index list.
void EHAppendEventIndex(int **indices, int *count, int position);
void EHFreeEventItem(EHEventItem_t *event);
void EHReleaseInputEvents(void);
void EHReleaseOutputEvents(void);

#endif
