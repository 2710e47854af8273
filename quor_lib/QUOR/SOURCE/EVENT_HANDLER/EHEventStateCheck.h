// The check of an event state item of an event file line (an event line or Init_value): its
// label names a state of a definition read from the input event file, its parameters EXP,
// ITEM and COUNT are valid for the event's type, a state record exists for it, and the count
// of a multi-event selects one of its sub-events.
#ifndef EH_EVENT_STATE_CHECK_H
#define EH_EVENT_STATE_CHECK_H

#include "EHSyntaxAnalyser.h"
#include "EventHandler.h"

typedef struct EHEventStateValue_t {
    EHStateItem_s *stateItem;
    int state;  // 1 for an active label, 0 for an inactive one
    int hasCount;
    int count;
} EHEventStateValue_t;

// items[0] is the state label, followed by its parameters. Answers 1 with the value, or 0 when
// the line is to be dropped (after its Error, or silently when the event's type takes its
// states from elsewhere than the input event file).
int EHCheckEventState(EHLineItem_t *const *items, EHEventStateValue_t *value);

// The position in the sub-states of a multi-event that a count number selects (from 0).
int EHGetSubStateIndex(const EHStateItem_s *stateItem, int count);

#endif
