// The per-step computations of computed events (GLOBAL, PTB and engine events whose source is
// 2): registered by other code, or the defaults, which report the event as not handled.
#ifndef EH_COMPUTED_EVENTS_H
#define EH_COMPUTED_EVENTS_H

#include "EventHandler.h"

// Fills the computed state of the record (or of its sub-states); 0 ends the step's computation.
typedef int (*EHComputeFunction_t)(EHStateItem_s *stateItem);

void EHRegisterComputeGlobal(EHComputeFunction_t function);
void EHRegisterComputePTB(EHComputeFunction_t function);
void EHRegisterComputeQUOR(EHComputeFunction_t function);
EHComputeFunction_t EHGetComputeGlobalEvent(void);
EHComputeFunction_t EHGetComputePTBEvent(void);
EHComputeFunction_t EHGetComputeQUOREvent(void);
// Installs the defaults for every computation that is not registered.
void EHInitialiseComputeEvents(void);
// Forgets every registration (the state at load).
void EHResetComputeEvents(void);

int EHComputeGlobalEvent(EHStateItem_s *stateItem);
int EHComputePTBEvent(EHStateItem_s *stateItem);
int EHComputeQUOREvent(EHStateItem_s *stateItem);

#endif
