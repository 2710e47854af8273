// The check of an action's computed parameters: each result is a non-state parameter of the
// action that no FIXED value holds, or an internal variable; each operand that is not a number
// is a state parameter, a parameter of the action or an internal variable; all of numeric
// types.
#ifndef DR_COMPUTED_PARAMETER_CHECKS_H
#define DR_COMPUTED_PARAMETER_CHECKS_H

#include "DescriptionReader.h"

// The first fault ends the check of the action, with the action's context line.
void DRCheckComputedParameters(DRAction_t *action, const char *experiment, const char *label);

#endif
