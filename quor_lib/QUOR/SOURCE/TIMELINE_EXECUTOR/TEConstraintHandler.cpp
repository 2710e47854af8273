/*
 * Builds one record per described constraint, finds records by label, and turns a change of
 * violation into a conflict and plug-in calls. TECreateConstraints fills the shared TEConstraint
 * array, whose index serves as the constraint's ID; TEInitialiseConstraints must then resolve the
 * placeholder indices before an evaluation uses them. After an evaluation,
 * TEReportConstraintTransition compares the previous state with the new one. TECleanupConstraints
 * frees the records and resets the evaluation flags.
 */
#include "TEConstraintHandler.h"

#include "DRDataHandler.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"

TEConstraint_t** TEConstraint = nullptr;
int32_t TENrOfConstraints = 0;
int32_t TEConstraintsComputed = 0;
int32_t TETransientConstraints = 0;
double TESunDirection[3] = {0.0, 0.0, 0.0};
double TESunRadius = 0.0;
int32_t TESatInEclipse = 0;

namespace {

void TEFreeConstraint(TEConstraint_t* constraint)
{
    // The conditions go first because their list is reached through the record itself.
    TEFreeList(&constraint->conditions, &constraint->nrOfConditions, TEFreePlainRecord<TEConstraintCondition_t>);
    TEFreeSafeMemory(&constraint);
}

TEConstraint_t* TENewConstraint(const char* experiment, DRConstraint_t* described)
{
    // Until release() the owner holds the half-built record, so leaving early frees it together
    // with the conditions already appended.
    TEOwned<TEConstraint_t> owner(TENewRecord<TEConstraint_t>(), TEFreeConstraint);
    TEConstraint_t* constraint = owner.get();
    QUORStringCopy(constraint->experimentLabel, sizeof(constraint->experimentLabel), experiment);
    QUORStringCopy(constraint->constraintLabel, sizeof(constraint->constraintLabel), described->label);
    constraint->description = described;
    // Index 0 is a valid entry, so zero cannot mark an index that is still unresolved.
    constraint->conditionExperimentIndex = TE_NOT_FOUND;
    constraint->operand1Index = TE_NOT_FOUND;
    constraint->operand2Index = TE_NOT_FOUND;
    constraint->stateParamIndex = TE_NONE_DEFINED;
    constraint->limitListIndex = TE_NOT_FOUND;
    for (int32_t i = 0; i < described->nrOfConditions; i++) {
        TEConstraintCondition_t* condition = TENewRecord<TEConstraintCondition_t>();
        condition->moduleIndex = TE_NONE_DEFINED;
        condition->actionIndex = TE_NONE_DEFINED;
        TEAppendToList(&constraint->conditions, &constraint->nrOfConditions, condition);
        const int type = described->condition[i]->type;
        if (type == DR_CONDITION_EVENT_DT || type == DR_CONDITION_MOMENTARY) {
            // Keeps TECheckIfViolated running for this constraint even while it is inactive, so
            // that its timers go on.
            constraint->hasTimedConditions = 1;
        }
    }
    return owner.release();
}

}  // namespace

void TECreateConstraints(void)
{
    const int32_t count = DRGetNrOfExperiments();
    if (count == 0) {
        return;
    }
    const TEOwned<DRExperiment_t*> ordered = TEInDescriptionOrder(DRExperiment, count, 2001);
    for (int32_t e = 0; e < count; e++) {
        DRExperiment_t* experiment = ordered[e];
        for (int32_t i = 0; i < experiment->nrOfConstraints; i++) {
            TEAppendToList(&TEConstraint, &TENrOfConstraints, TENewConstraint(experiment->label, experiment->constraint[i]),
                           TEFreeConstraint);
        }
    }
}

void TECleanupConstraints(void)
{
    TEFreeList(&TEConstraint, &TENrOfConstraints, TEFreeConstraint);
    TEConstraintsComputed = 0;
    TETransientConstraints = 0;
}

int32_t TEGetConstraintID(const char* experiment, const char* constraint)
{
    for (int32_t i = 0; i < TENrOfConstraints; i++) {
        // The experiment must match too, as two experiments may use the same constraint label; the
        // first match wins.
        if (QUORCompareLabels(TEConstraint[i]->constraintLabel, constraint) &&
            QUORCompareLabels(TEConstraint[i]->experimentLabel, experiment)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

void TEReportConstraintTransition(TEConstraint_t* constraint)
{
    if (constraint->previousViolated == constraint->violated) {
        return;
    }
    const DRConstraint_t* described = constraint->description;
    const char* group = described->hasGroup && described->group != nullptr ? described->group : "CONSTRAINT";
    // The severity is passed one higher than described, so 2 becomes 3; the last argument is 0 for
    // a violation and 1 for a recovery.
    TEReportConflict(constraint->experimentLabel, constraint->constraintLabel, described->description, group,
                     described->severity + 1, constraint->violated ? 0 : 1);
    if (constraint->violated) {
        if (described->violationTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
            QUORNG_PluginAPI(described->violationTriggerId, nullptr);
        }
        return;
    }
    // Recovery can make two plug-in calls, recovery first and then deactivation; an id of 0 or a
    // null callback skips only its own call.
    if (described->recoveryTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
        QUORNG_PluginAPI(described->recoveryTriggerId, nullptr);
    }
    if (described->deactivationTriggerId != 0 && QUORNG_DeactivationPtr != nullptr) {
        QUORNG_DeactivationPtr(described->deactivationTriggerId, nullptr);
    }
}
