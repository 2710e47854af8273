// Derived events: events whose state follows at every step from the states of two other events
// by the rule of a configured derived event (an optional NOT, then AND or OR), applied per
// sub-event for a multi-event target. They are bound to the state records when the state list is
// built, ordered so that each is evaluated after those whose targets it reads, and evaluated
// last in every state computation.
#ifndef EH_DERIVED_EVENTS_H
#define EH_DERIVED_EVENTS_H

#include "ConfigReader.h"
#include "EventHandler.h"

// One configured derived event bound to state records.
struct EHDerivedEvent_t {
    EHStateItem_s *stateItem;           // the target
    int isActiveLabel;                  // the configured target label is the target's active label
    EHStateItem_s *leftItem;
    int leftIsActiveLabel;
    EHStateItem_s *rightItem;
    int rightIsActiveLabel;
    CRDerivedEventDef_t *definition;    // the configuration's definition
};

extern EHDerivedEvent_t **EHDerivedEventList;
extern int EHNrOfDerivedEvents;
// 1 when some derived event could not be bound; then none is evaluated.
extern int EHErrorInDerivedEvents;

// Builds EHDerivedEventList from the configuration and orders it.
void EHBindDerivedEvents(void);
// Prepares every bound target for computation: a count and the computed state of its state.
void EHPrepareDerivedTargets(void);
// Sets every target from its operands (the third phase of a state computation).
void EHComputeDerivedEvents(int initial);
// The rule: the state of the target (1 active) from the matches of its two operands.
int EHComputeDerivedEventTotalCriteria(int unaryGiven, int unaryOperator, int binaryOperator, int targetIsActiveLabel,
                                       int leftMatches, int rightMatches);
// 1 while derived events are computed: configured to be, and every one bound.
int EHDerivedEventsComputed(void);
// 1 when derived events are computed and the record is the PTB target of one of them.
int EHIsDerivedTarget(const EHStateItem_s *stateItem);
// Frees every derived event and the list.
void EHCleanupDerivedEvents(void);

#endif
