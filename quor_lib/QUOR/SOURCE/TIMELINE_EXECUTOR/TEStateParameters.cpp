#include "TEStateParameters.h"

#include <cstring>

#include "TERecordMemory.h"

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

void TECopyParamValue(DRParamValue_t* target, const DRParamValue_t* source)
{
    if (target == source) {
        return;
    }
    TEFreeParamValueText(target);
    *target = *source;
    target->longText = nullptr;
    if (source->longText != nullptr) {
        const size_t length = strlen(source->longText);
        target->longText = TENewArray<char>(static_cast<int32_t>(length + 1));
        memcpy(target->longText, source->longText, length);
    }
}

void TEFreeParamValueText(DRParamValue_t* value)
{
    TEFreeSafeMemory(&value->longText);
}
