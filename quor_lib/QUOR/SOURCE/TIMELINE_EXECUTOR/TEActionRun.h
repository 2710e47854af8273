// Action run: scheduling and starting the sub-actions of a running action with their timing,
// counting its duration down step by step, ending and repeating it.
#ifndef TE_ACTION_RUN_H
#define TE_ACTION_RUN_H

#include <cstdint>

// 0 when processing must stop (internal error or recursion), else 1.
int32_t TECheckAction(int32_t actionIndex, int32_t depth);
int32_t TEUpdateAction(int32_t actionIndex, int32_t depth);
void TEUpdateAllActions(void);
// 1 repeated, 0 refused.
int32_t TERepeatAction(int32_t actionIndex);
// Tolerance of the step: a time still to wait is due when the tolerance exceeds it (actions and
// constraint timers).
double TEStepTolerance(void);
// Forgets which module-state actions restarted in the current step (as at load).
void TEResetRestartedActions(void);

#endif
