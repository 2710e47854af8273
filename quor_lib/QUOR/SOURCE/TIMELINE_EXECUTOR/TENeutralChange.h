// Starts, repetitions, ends and restarts of actions that leave the experiment's modelled figures
// as they were. An action adds nothing to the modelling when it has no resources, plug-in
// figures, profiles, observations, triggers, counted type, saved state or sub-actions, and its
// updates set state parameters only (no parameter value matches a value entry, whose updates may
// be of any kind). When such an action starts, repeats, ends or restarts and none of its updates
// gives a state parameter a new value, the modelling would sum the same figures in the same order
// (the action is not among the summed ones, so its arrival in or departure from the running list
// keeps the order of the others). An experiment whose state had not changed yet in the step is
// then not marked changed (stateChanged), so that its figures are not computed again for nothing,
// but marked keptModelling for the envelope hooks and the fields of view, which still take the
// change as a change of state.
#ifndef TE_NEUTRAL_CHANGE_H
#define TE_NEUTRAL_CHANGE_H

#include <cstdint>

#include "TEActionHandler.h"

// What a start, repetition or end knows before it runs: whether the action may leave the
// modelling as it was, its experiment's state not changed yet in the step, and the count of
// state-parameter changes.
typedef struct TENeutralChangeMark {
    int32_t candidate;
    int32_t stateParamChanges;
} TENeutralChangeMark;

// 1 when the described action may start, end or restart without changing the modelling: an
// action of no type, internal or background, without save or load of state, data-store reset,
// plug-in triggers, observations, run actions or resource parameters, whose updates set state
// parameters only. Kept by the action when it is created.
int32_t TEMayKeepModelling(const TEAction_t* action);
// Taken before the start, repetition or end of the action.
TENeutralChangeMark TEMarkNeutralChange(const TEAction_t* action);
// After it: clears the experiment's stateChanged again and sets its keptModelling, when the
// change marked the state changed but changed nothing the modelling reads.
void TEKeepNeutralChange(const TEAction_t* action, const TENeutralChangeMark* mark);

#endif
