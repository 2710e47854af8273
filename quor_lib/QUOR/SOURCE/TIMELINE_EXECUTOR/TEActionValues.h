// Values of a starting action: the current value of each parameter (from the action definition,
// a state parameter, the call or the described default), the internal variables, the computed
// parameters, the value entry that each value matches (with the actions that a value starts),
// and the delay before the first sub-action from the action's run start time.
#ifndef TE_ACTION_VALUES_H
#define TE_ACTION_VALUES_H

#include <cstdint>

#include "TEActionStart.h"

// r + 0.5 truncated, 0 for a negative r; r rounded half away from zero. Both are kept within
// the range of their type.
unsigned int TERoundToUnsigned(double r);
int TERoundToSigned(double r);
// The number of a value read by its type: unsigned (1 to 3), signed (4), else the real field.
double TEParamValueNumber(const DRParamValue_t* value);
// The number a value of a numeric type holds; a value of another type is the internal error
// typeCode.
double TENumericParamValue(const DRParamValue_t* value, int32_t typeCode);
// Sets every parameter's current value; a set slot of values (null: none) overrides.
void TESetActionParamValues(TEAction_t* action, const TECallValue_t* values);
// The same for a start with the values the parameters hold: a parameter with a value keeps it.
void TEKeepActionParamValues(TEAction_t* action);
void TESetActionVariables(TEAction_t* action);
void TEComputeActionParams(TEAction_t* action);
// Finds the parameter's value entry for its current value and, when the entry names an action,
// appends it to the action's value actions.
void TEMatchValueEntry(TEAction_t* action, TEActionParam_t* param);
// runStartDelay from the current value of the Run_start_time parameter.
void TEComputeRunStartDelay(TEAction_t* action);

#endif
