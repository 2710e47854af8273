// The check of an action's internal variables: a variable is neither one of the action's
// parameters nor a state parameter, has a numeric value or is computed before it is used, and
// is listed once. A variable's value is typed on the way.
#ifndef DR_VARIABLE_CHECKS_H
#define DR_VARIABLE_CHECKS_H

#include "DescriptionReader.h"

// The first finding ends the check of the action, with the action's context line.
void DRCheckInternalVariables(DRAction_t *action, const char *experiment, const char *label);

// Types a value written as an integer: a negative one as INTEGER, any other as UNSIGNED with
// the radix it is written in; answers 0 for any other text.
int DRTypeIntegerValue(DRParamValue_t *value);

#endif
