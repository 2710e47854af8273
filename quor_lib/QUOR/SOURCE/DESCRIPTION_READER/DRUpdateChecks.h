// The check of state updates: those of a parameter value (one at start, one when ready) and
// the update lists of an action, whose updates may be grouped by conditions. Each update must
// name what exists (mode, module and state, parameter, PID); condition parameters must be
// usable in a comparison; a group changes the mode once and names a module once; an SP update
// takes a valid value or a parameter whose unit conversion factor it keeps.
#ifndef DR_UPDATE_CHECKS_H
#define DR_UPDATE_CHECKS_H

#include "DescriptionReader.h"

typedef enum {
    DR_UPDATES_OF_VALUE_AT_START = 0,    // Parameter_uas of a parameter value; no action
    DR_UPDATES_OF_VALUE_WHEN_READY = 1,  // Parameter_uwr of a parameter value; no action
    DR_UPDATES_AT_START = 2,             // Update_at_start of an action
    DR_UPDATES_WHEN_READY = 3            // Update_when_ready of an action
} DRUpdateKind_t;

// Checks the updates of the kind; label names the action or the parameter. A finding ends the
// handling of its update, with the context line, and the check goes on with the next one.
void DRCheckUpdateChange(int nrOfUpdates, DRUpdate_t **updates, DRAction_t *action, int kind,
                         const char *experiment, const char *label);

#endif
