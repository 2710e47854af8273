#include "TEConstraintHandler.h"

#include "QUORGlobal.h"
#include "TEErrorHandler.h"

TEConstraint_t** TEConstraint = nullptr;
int32_t TENrOfConstraints = 0;
int32_t TEConstraintsComputed = 0;
int32_t TETransientConstraints = 0;
double TESunDirection[3] = {0.0, 0.0, 0.0};
double TESunRadius = 0.0;
int32_t TESatInEclipse = 0;

// Not complete yet: no constraint record is built.
void TECreateConstraints(void)
{
}

// Not complete yet: nothing is resolved.
void TEInitialiseConstraints(void)
{
}

// Not complete yet: no constraint record is built, so none is freed.
void TECleanupConstraints(void)
{
}

// Not complete yet: no constraint is found.
int32_t TEGetConstraintID(const char*, const char*)
{
    return TE_NOT_FOUND;
}

// Not complete yet: the constraint is not evaluated.
void TECheckIfViolated(TEConstraint_t*, DRConstraint_t*)
{
}

void TEReportConstraintTransition(TEConstraint_t* constraint)
{
    if (constraint->previousViolated == constraint->violated) {
        return;
    }
    const DRConstraint_t* described = constraint->description;
    const char* group = described->hasGroup && described->group != nullptr ? described->group : "CONSTRAINT";
    TEReportConflict(constraint->experimentLabel, constraint->constraintLabel, described->description, group,
                     described->severity + 1, constraint->violated ? 0 : 1);
    if (constraint->violated) {
        if (described->violationTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
            QUORNG_PluginAPI(described->violationTriggerId, nullptr);
        }
        return;
    }
    if (described->recoveryTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
        QUORNG_PluginAPI(described->recoveryTriggerId, nullptr);
    }
    if (described->deactivationTriggerId != 0 && QUORNG_DeactivationPtr != nullptr) {
        QUORNG_DeactivationPtr(described->deactivationTriggerId, nullptr);
    }
}

// Not complete yet: no constraint is evaluated.
void TECheckConstraints(void)
{
}

// Not complete yet: no constraint is evaluated.
void TECheckEventConstraints(void)
{
}

// Not complete yet: the flags are left as they are.
void TECheckExpressionFlags(int32_t, int32_t*, int32_t*, int32_t*, int32_t*)
{
}

// Not complete yet: the matrix is left as it is.
void DRSetupFOVMatrix(DRFOV_t*, double[3][3])
{
}
