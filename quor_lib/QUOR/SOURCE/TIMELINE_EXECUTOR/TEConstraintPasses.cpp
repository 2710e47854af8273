// The step's evaluation of the constraints: a full pass (which constraints apply at the step, all
// evaluated) after action changes, else a selective pass that keeps the results of the constraints
// that only modes, module states, actions and pointing drive; then the violation and recovery of
// each constraint with its conflicts and plug-in triggers.
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "TEConstraintHandler.h"
#include "TETimelineHandler.h"
#include "TimelineExecutor.h"

namespace {

void TEActivateList(int32_t count, const int32_t* constraintIDs)
{
    for (int32_t i = 0; i < count; i++) {
        TEConstraint[constraintIDs[i]]->active = 1;
    }
}

// The experiment's own constraints, those of its mode, of its modules' states and of its running
// actions.
void TEActivateExperiment(const TEExperiment_t* experiment)
{
    TEActivateList(experiment->nrOfConstraints, experiment->constraintIDs);
    if (!experiment->modeUndefined) {
        TEActivateList(experiment->nrOfModeConstraints, experiment->modeConstraintIDs);
    }
    for (int32_t m = 0; m < experiment->nrOfModules; m++) {
        const TEModule_t* module = experiment->modules[m];
        if (!module->stateUndefined) {
            TEActivateList(module->nrOfStateConstraints, module->stateConstraintIDs);
        }
    }
    for (int32_t i = 0; i < experiment->nrOfRunningActions; i++) {
        const TEAction_t* action = TEAction[experiment->runningActions[i]];
        if (action->state == TE_ACTION_RUNNING) {
            TEActivateList(action->nrOfConstraints, action->constraints);
        }
    }
}

// An action started in the step makes the next pass a full one; with dual passes its event-driven
// constraints apply at once.
void TEMarkStartedActions(const TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfStartedActions; i++) {
        const TEAction_t* action = TEAction[experiment->startedActions[i]];
        if (action->nrOfConstraints == 0) {
            continue;
        }
        TETransientConstraints = 1;
        for (int32_t c = 0; TEProcessDualPass && c < action->nrOfConstraints; c++) {
            TEConstraint_t* constraint = TEConstraint[action->constraints[c]];
            if (constraint->eventDriven) {
                constraint->active = 1;
            }
        }
    }
}

// A constraint on the sun alone applies only with a sun direction and a view of one of its
// conditions that is active and imaging as far as the condition asks.
int32_t TESunMayBeSeen(const TEConstraint_t* constraint)
{
    if (!TESunDirAvailable) {
        return 0;
    }
    for (int32_t i = 0; i < constraint->nrOfConditions; i++) {
        const TEConstraintCondition_t* condition = constraint->conditions[i];
        if ((condition->activeFlag == nullptr || *condition->activeFlag) &&
            (condition->imagingFlag == nullptr || *condition->imagingFlag)) {
            return 1;
        }
    }
    return 0;
}

void TEStartFullPass(void)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint[i]->active = 0;
    }
    for (int32_t e = 0; e < TENrOfExperiments; e++) {
        TEActivateExperiment(TEExperiment[e]);
        TEMarkStartedActions(TEExperiment[e]);
    }
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        if (constraint->active && constraint->geometryDriven && !TESunMayBeSeen(constraint)) {
            constraint->active = 0;
        }
        constraint->evaluated = 0;
    }
}

// Constraints that only modes, module states, actions and pointing drive keep their results
// between action changes, unless they follow the pointing and it changed.
void TEStartSelectivePass(void)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        constraint->evaluated = constraint->stateDriven && !(constraint->pointingDriven && TECurrentPTRChanged);
    }
}

// The new violation state of one constraint; an inactive constraint is not violated, but its
// timers keep running.
void TEUpdateConstraint(TEConstraint_t* constraint)
{
    constraint->previousViolated = constraint->violated;
    if (constraint->active || constraint->hasTimedConditions) {
        TECheckIfViolated(constraint, constraint->description);
    }
    constraint->violated = constraint->active ? constraint->newViolated : 0;
}

}  // namespace

void TECheckConstraints(void)
{
    const int32_t transient = TETransientConstraints;
    TETransientConstraints = 0;
    if (!TEConstraintsComputed || transient || TENrOfActionChanges > 0) {
        TEStartFullPass();
    } else {
        TEStartSelectivePass();
    }
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        if (TEProcessDualPass && constraint->eventDriven) {
            continue;
        }
        TEUpdateConstraint(constraint);
        if (constraint->forced) {
            constraint->violated = constraint->forcedValue;
        }
        TEReportConstraintTransition(constraint);
    }
    TEConstraintsComputed = 1;
}

void TECheckEventConstraints(void)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        TEConstraint_t* constraint = TEConstraint[i];
        if (constraint->eventDriven) {
            TEUpdateConstraint(constraint);
            TEReportConstraintTransition(constraint);
        }
    }
}
