#include "TEDataFlowHandler.h"

#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "TEStateHandler.h"

int32_t TEHasActivePIDProfiles = 0;

void TEInitFlowData(TEFlowData* flowData)
{
    *flowData = TEFlowData{};
    flowData->targetExperiment = TE_NOT_FOUND;
    flowData->targetStore = TE_NOT_FOUND;
    flowData->busIndex = TE_NOT_FOUND;
    flowData->pidNumber = TE_NOT_FOUND;
    flowData->pidIndex = TE_NOT_FOUND;
    flowData->compression = 1.0;
}

void TEInitSourceFlow(TESourceFlow* sourceFlow)
{
    *sourceFlow = TESourceFlow{};
    sourceFlow->kind = TE_SOURCE_FLOW_OWN;
    sourceFlow->dataFlowIndex = TE_NOT_FOUND;
}

// ---------------------------------------------------------------------------------------------
// PID lookups

int32_t TEGetPIDIndex(int32_t pidNumber)
{
    int32_t low = 0;
    int32_t high = TENrOfPIDs - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const int32_t number = TEPID[middle]->pid;
        if (number == pidNumber) {
            return middle;
        }
        if (number < pidNumber) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return TE_NOT_FOUND;
}

TEPID_t* TEGetPID(int32_t pidNumber)
{
    const int32_t index = TEGetPIDIndex(pidNumber);
    return index == TE_NOT_FOUND ? nullptr : TEPID[index];
}

int TEPIDCompareFunction(const void* first, const void* second)
{
    const int32_t a = (*static_cast<TEPID_t* const*>(first))->pid;
    const int32_t b = (*static_cast<TEPID_t* const*>(second))->pid;
    return (a > b) - (a < b);
}

// Not complete yet: no label is known.
int32_t TEGetPIDStateLabel(int32_t, char*)
{
    return 0;
}

int32_t TEGetDataFlowDefIndex(TEExperiment_t* experiment, const char* flowLabel)
{
    for (int32_t i = 0; experiment != nullptr && i < experiment->nrOfDataFlows; i++) {
        if (QUORCompareLabels(experiment->dataFlows[i]->drFlow->label, flowLabel)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

// ---------------------------------------------------------------------------------------------
// Re-routing

// Not complete yet: no PID record changes.
void TEUpdatePIDrouting(int32_t, int32_t, int32_t, int32_t)
{
}

// Not complete yet: the PID keeps its route.
void TEUpdatePIDFlowData(TEPID_t*)
{
}

// Not complete yet: the PID keeps its data store.
int32_t TEUpdatePIDDataStore(int32_t, int32_t)
{
    return 1;
}

// Not complete yet: the experiment keeps its PID.
int32_t TEUpdateExpPID(int32_t, int32_t)
{
    return 1;
}

// Not complete yet: the module keeps its PID.
int32_t TEUpdateModulePID(int32_t, int32_t, int32_t)
{
    return 1;
}

// Not complete yet: the action keeps its PID.
int32_t TEUpdateActionPID(int32_t, int32_t)
{
    return 1;
}

// Not complete yet: the routes are not rebuilt.
int32_t TEUpdateExpFlowData(int32_t)
{
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Routes

// Not complete yet: the route is left as it is.
void TEResolveFlowData(TEExperiment_t*, TEFlowData*)
{
}

// Not complete yet: no two routes compare equal.
int32_t TECompareFlowData(const TEFlowData*, const TEFlowData*)
{
    return 0;
}

// Not complete yet: the source flow is left as it is.
void TESetupSourceFlow(TESourceFlow*, int32_t, const char*, const char*, const char*, int32_t, const char*, int32_t,
                       TESourceFlow*, TEExperiment_t*)
{
}

// Not complete yet: the source flow is left as it is.
int32_t TESetNomAuxSourceFlow(TESourceFlow*, TESourceFlow*, int32_t, TESourceFlow*, TESourceFlow*, TEExperiment_t*)
{
    return 1;
}

// Not complete yet: the source flow is left as it is.
int32_t TESetValueSourceFlow(TESourceFlow*, TESourceFlow*, TESourceFlow*, DRFlowValue_t*, TESourceFlow*,
                             TEExperiment_t*)
{
    return 1;
}

void TEExtCleanupSourceFlow(TESourceFlow* sourceFlow)
{
    if (sourceFlow->kind == TE_SOURCE_FLOW_OWN && sourceFlow->ownsFlowData) {
        TEFreeSafeMemory(&sourceFlow->flowData);
    }
    sourceFlow->ownsFlowData = 0;
}

// ---------------------------------------------------------------------------------------------
// Flow maps, values and PID totals

// Not complete yet: no flow map is kept.
TEFlowMap* TEGetOrCreateFlowMap(TEExperiment_t*, TEFlowData*, TEDataFlow_t*)
{
    return nullptr;
}

// Not complete yet: the flow maps are left as they are.
void TERestoreFlowMap(TEExperiment_t*)
{
}

// Not complete yet: the value adds nothing.
void TEComputeFlowValue(TEExperiment_t*, TEFlowValue_t*, int32_t, TEModellingSums*, TEResourceOverrides*,
                        TEResourceOverrides*)
{
}

// Not complete yet: no trace is reported.
void TEReportFlowValueTrace(TEExperiment_t*, TEFlowValue_t*)
{
}

// Not complete yet: the PID figures are left as they are.
void TEComputePIDTotals(int32_t, int32_t)
{
}
