// The parameters of an action call written in a timeline line: the repetition (REPEAT and
// SEPARATION), the resource profiles of the action, of its modules, flows and packet
// identifiers, the observation identifiers, and every other parameter as a parameter call.
#ifndef IR_ACTION_PARAMETERS_H
#define IR_ACTION_PARAMETERS_H

#include <cstdint>

#include "IRSyntaxAnalyser.h"

// Reads the parameters of the action call items[callIndex] into the action part, whose
// experiment and action call (label) are set. Answers 1 when all were accepted, 0 after the
// Error and the Info naming the parameter.
int32_t IRReadActionParameters(IRLineItem_t** items, int32_t callIndex, IRActionDef_t* action);

#endif
