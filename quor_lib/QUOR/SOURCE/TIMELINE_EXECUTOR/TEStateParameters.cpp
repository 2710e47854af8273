#include "TEStateParameters.h"

TEStateParamChange_t* TEStateParamChange = nullptr;
int32_t TENrOfStateParamChanges = 0;

// Not complete yet: no entry is enabled.
void TECheckUpdateConditions(TEAction_t*, int32_t)
{
}

// Not complete yet: no update is applied.
void TEUpdateConditions(TEAction_t*, int32_t)
{
}

// Not complete yet: no condition holds.
int32_t TECheckParCondition(TEConditionItem_t*, int32_t, int32_t)
{
    return 0;
}

// Not complete yet: no two values compare equal.
int32_t TECompareParamValues(DRParamValue_t*, DRParamValue_t*)
{
    return 0;
}

// Not complete yet: nothing is saved.
void TESaveState(TEAction_t*, TEExperiment_t*)
{
}

// Not complete yet: nothing is loaded.
void TELoadState(TEAction_t*)
{
}

// Not complete yet: no change record is made.
void TEUpdateStateParamChange(const char*, const char*, DRParamValue_t)
{
}
