#include "TEConstraintHandler.h"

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
