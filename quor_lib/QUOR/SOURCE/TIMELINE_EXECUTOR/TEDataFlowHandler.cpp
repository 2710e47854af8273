/*
 * Supplies the shared groundwork for routing data rates: blank routes, PID lookups, route
 * comparison and the per-route flow maps of an experiment. Route builders start from the init
 * functions, fill in targets, and use the comparison to decide whether two routes may be treated
 * as one. The same comparison lets rates on an equal route with the same owner share one flow map
 * in the experiment's list. PID lookups work on the global table TEPID, which must already be
 * sorted by PID number.
 */
#include "TEDataFlowHandler.h"

#include <cstring>

#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "DRDataHandler.h"
#include "TERecordMemory.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"

int32_t TEHasActivePIDProfiles = 0;

void TEInitFlowData(TEFlowData* flowData)
{
    *flowData = TEFlowData{};
    // Zero is a valid index, so the zeroed index fields must be set to "not found" explicitly.
    flowData->targetExperiment = TE_NOT_FOUND;
    flowData->targetStore = TE_NOT_FOUND;
    flowData->busIndex = TE_NOT_FOUND;
    flowData->pidNumber = TE_NOT_FOUND;
    flowData->pidIndex = TE_NOT_FOUND;
    flowData->compression = 1.0;
}

// Overwrites the flow data pointer without freeing it, so a source flow that owns its route must
// go through TEExtCleanupSourceFlow first.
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
    // An empty table gives high = -1, so the loop is skipped and the result is "not found".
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
    // Subtracting the two comparisons yields 1, 0 or -1 without the overflow that a - b could
    // cause; 7 against 3 gives 1 - 0 = 1.
    return (a > b) - (a < b);
}

// The label buffer must hold TE_LABEL_LENGTH characters; it is left untouched when the result is
// 0.
int32_t TEGetPIDStateLabel(int32_t state, char* label)
{
    const char* text = DRGetEnumerationLabel(DR_ENUM_PID_STATE, state);
    if (strcmp(text, "UNKNOWN") == 0 || strcmp(text, "NONE") == 0) {
        return 0;
    }
    QUORStringCopy(label, TE_LABEL_LENGTH, text);
    return 1;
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
// PID routing

void TEUpdatePIDrouting(int32_t experimentIndex, int32_t pidNumber, int32_t state, int32_t dataStoreID)
{
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEPID_t* pid = TEPID[i];
        if (pid->experimentIndex == experimentIndex && pid->pid == pidNumber) {
            pid->state = state;
            pid->dataStoreID = dataStoreID;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Routes

int32_t TEFlowLeadsToOwnMemory(const TEFlowData* flowData)
{
    return (flowData->kind == TE_FLOW_UNRESOLVED &&
            (flowData->flowType == DR_FLOW_NONE || flowData->flowType == DR_FLOW_MASS_MEMORY)) ||
           (flowData->kind == TE_FLOW_TO_EXPERIMENT && !flowData->toHKStore);
}

// Settles only the unresolved and to-experiment kinds, so resolving a route twice changes nothing.
// A route to a housekeeping store becomes direct even when the experiment has local memory.
void TEResolveFlowData(TEExperiment_t* experiment, TEFlowData* flowData)
{
    if (TEFlowLeadsToOwnMemory(flowData)) {
        flowData->kind = TEHasLocalMemory(experiment) ? TE_FLOW_OUT_OF_LOCAL : TE_FLOW_DIRECT;
    } else if (flowData->kind == TE_FLOW_UNRESOLVED || flowData->kind == TE_FLOW_TO_EXPERIMENT) {
        flowData->kind = TE_FLOW_DIRECT;
    }
}

int32_t TECompareFlowData(const TEFlowData* first, const TEFlowData* second)
{
    if (first->kind != second->kind) {
        return 0;
    }
    // Unmapped routes count as equal whatever target they name.
    if (first->kind == TE_FLOW_UNMAPPED) {
        return 1;
    }
    // For routes into local memory, target, bus and PID are irrelevant, leaving only compression
    // to compare.
    if (first->kind != TE_FLOW_INTO_LOCAL &&
        (first->flowType != second->flowType || first->targetExperiment != second->targetExperiment ||
         first->targetStore != second->targetStore || first->toHKStore != second->toHKStore ||
         first->viaBus != second->viaBus || first->busIndex != second->busIndex ||
         first->pidNumber != second->pidNumber)) {
        return 0;
    }
    // The factor matters only when both routes are compressed, and is then compared exactly.
    return first->compressed == second->compressed &&
           (!first->compressed || first->compression == second->compression);
}

void TEExtCleanupSourceFlow(TESourceFlow* sourceFlow)
{
    // A shared source flow points at another one's route, so freeing it here would leave the owner
    // with a dangling pointer.
    if (sourceFlow->kind == TE_SOURCE_FLOW_OWN && sourceFlow->ownsFlowData) {
        TEFreeSafeMemory(&sourceFlow->flowData);
    }
    sourceFlow->ownsFlowData = 0;
}

// ---------------------------------------------------------------------------------------------
// Flow maps

TEFlowMap* TEGetOrCreateFlowMap(TEExperiment_t* experiment, TEFlowData* flowData, TEDataFlow_t* owner)
{
    for (int32_t i = 0; i < experiment->nrOfFlowMaps; i++) {
        TEFlowMap* map = experiment->flowMaps[i];
        // Owners are compared by address, so equal routes of two data flows keep separate maps.
        if (map->owner == owner && TECompareFlowData(&map->flowData, flowData)) {
            return map;
        }
    }
    TEFlowMap* map = TENewRecord<TEFlowMap>();
    map->flowData = *flowData;
    map->owner = owner;
    TEAppendToList(&experiment->flowMaps, &experiment->nrOfFlowMaps, map);
    return map;
}

// Pointers to maps obtained earlier may be invalid afterwards, since maps without a positive saved
// rate are freed.
void TERestoreFlowMap(TEExperiment_t* experiment)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < experiment->nrOfFlowMaps; i++) {
        TEFlowMap* map = experiment->flowMaps[i];
        if (map->savedRate > 0.0) {
            map->rate = map->savedRate;
            // Compacts in place: kept never passes i, so no unread entry is overwritten. Saved
            // rates 5, 0, 3 leave the first and third maps in slots 0 and 1.
            experiment->flowMaps[kept++] = map;
        } else {
            TEFreeSafeMemory(&map);
        }
    }
    experiment->nrOfFlowMaps = kept;
    if (kept == 0) {
        TEFreeSafeMemory(&experiment->flowMaps);
    }
}

void TEFreeFlowMaps(TEExperiment_t* experiment)
{
    TEFreeList(&experiment->flowMaps, &experiment->nrOfFlowMaps, TEFreePlainRecord<TEFlowMap>);
}

