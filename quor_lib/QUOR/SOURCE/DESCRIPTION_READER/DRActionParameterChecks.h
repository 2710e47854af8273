// The check of an action's parameter list: every entry names a usable described parameter with
// a valid value, FIXED entries without value can get one, the resource parameters of the action
// form complete sets (packet identifiers, file-transfer stores, virtual-channel commands, data
// transfers), and a SEQUENCE hands its parameters to the commands it runs as the settings ask.
#ifndef DR_ACTION_PARAMETER_CHECKS_H
#define DR_ACTION_PARAMETER_CHECKS_H

#include "DescriptionReader.h"

// Reports at most one finding of its own; the check of the action ends with it.
void DRCheckActionParameters(DRAction_t *action, const char *experiment, const char *label);

#endif
