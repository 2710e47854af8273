// The checks of loaded event definitions: the rules of each event type, distinct state labels
// within a definition, and unique IDs, names and engine state labels across definitions.
#ifndef EH_EVENT_DEF_CHECKS_H
#define EH_EVENT_DEF_CHECKS_H

#include "EventHandler.h"

// Checks the definitions in table order; the first violation is a direct Error and the
// answer is 0, else 1.
int EHCheckEventDefs(EHEventDef_t *const *definitions, int count);

#endif
