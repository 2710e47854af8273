#include "TEActionHandler.h"

#include "QUORMemoryUtils.h"
#include "TEActionProfiles.h"
#include "TEActionStart.h"

TEAction_t** TEAction = nullptr;
int32_t TENrOfActions = 0;
int32_t* TENrOfExpActions = nullptr;
TEStateParam_t** TEStateParam = nullptr;
int32_t TENrOfStateParams = 0;
TESubSystem_t** TESubSystemList = nullptr;
int32_t TENrOfSubSystems = 0;
int32_t* TENrOfRunningSequences = nullptr;
int32_t* TENrOfExecutedSequences = nullptr;
int32_t* TENrOfRunningCommands = nullptr;
int32_t* TENrOfExecutedCommands = nullptr;
int32_t* TENrOfRunningModelling = nullptr;
int32_t* TENrOfExecutedModelling = nullptr;
int32_t TENrOfNonIdleActions = 0;
int32_t TENrOfRunningOBCPs = 0;
int32_t* TEActionUpdateList = nullptr;
int32_t TENrOfUpdateActions = 0;
int32_t TEUpdateActionIndex = 0;

// Not complete yet: no action record is built.
void TECreateActions(void)
{
}

// Not complete yet: nothing is resolved.
void TEInitialiseActions(void)
{
}

// Not complete yet: no action record is built, so none is freed.
void TECleanupActions(void)
{
}

// Not complete yet: the action is left as it is.
void TEDeleteAction(int32_t)
{
}

// Not complete yet: the action is left as it is.
void TECancelAction(int32_t, int32_t)
{
}

// Not complete yet: the action is left as it is.
void TEStopAction(int32_t)
{
}

// Not complete yet: no counter is reset.
void TEResetActionTimeStep(void)
{
}

// Profile generation is never switched on: nothing to do.
void TEUpdateProfiles(void)
{
}

void TEResetActionChanges(void)
{
    for (int32_t i = 0; i < TENrOfActionChanges; i++) {
        TEFreeSafeMemory(&TEActionChange[i].values);
        TEFreeSafeMemory(&TEActionChange[i].parameters);
    }
    TEFreeSafeMemory(&TEActionChange);
    TENrOfActionChanges = 0;
    TEFreeSafeMemory(&TEVirtualChannelCommandsList);
    TENrOfVirtualChannelCommands = 0;
}

void TEResetStateParamChanges(void)
{
    TEFreeSafeMemory(&TEStateParamChange);
    TENrOfStateParamChanges = 0;
}

// Not complete yet: no action is found.
int32_t TEGetActionID(const char*, const char*)
{
    return TE_NOT_FOUND;
}

// Not complete yet: no state parameter is found.
int32_t TEGetStateParamID(const char*, const char*)
{
    return TE_NOT_FOUND;
}

// Not complete yet: no duration is summed.
double TEGetNestedSeqDuration(const char*, DRAction_t*, int32_t)
{
    return 0.0;
}
