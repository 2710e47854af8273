// Restarts of repeating module-state actions that leave the experiment's modelled figures as
// they were. Such an action ends and starts again in the same step. When it adds nothing to the
// modelling (no resources, plug-in figures, profiles, observations, triggers, counted type or
// saved state), its updates set state parameters only (no parameter value matches a value entry,
// whose updates may be of any kind) and none of them takes a new value, the modelling would sum
// the same figures in the same order (the action is not among the summed ones, so its move to
// the end of the running list keeps the order of the others). An experiment whose state had not
// changed yet in the step is then not marked changed (stateChanged), so that its figures are not
// computed again for nothing, but marked restartKeptModelling for the envelope hooks and the
// fields of view, which still take the restart as a change of state.
#ifndef TE_NEUTRAL_RESTART_H
#define TE_NEUTRAL_RESTART_H

#include <cstdint>

#include "TEActionHandler.h"

// What the end of a repeating action knows before it runs: whether the action may restart
// without changing the modelling, its experiment's state not changed yet in the step, and the
// count of state-parameter changes.
typedef struct TENeutralRestartMark {
    int32_t candidate;
    int32_t stateParamChanges;
} TENeutralRestartMark;

// 1 when the described action may restart without changing the modelling: an action of no
// type, internal or background, without save or load of state, data-store reset, plug-in triggers,
// observations, run actions or resource parameters, whose updates set state parameters only.
// Kept by the action when it is created.
int32_t TERestartMayKeepModelling(const TEAction_t* action);
// Taken before the end of the action.
TENeutralRestartMark TEMarkNeutralRestart(const TEAction_t* action);
// After the restart: clears the experiment's stateChanged again and sets its
// restartKeptModelling, when the restart changed nothing the modelling reads.
void TEKeepNeutralRestart(const TEAction_t* action, const TENeutralRestartMark* mark);

#endif
