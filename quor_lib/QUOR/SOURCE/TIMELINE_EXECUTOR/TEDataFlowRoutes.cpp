// The routes of an experiment: the described source flows, the nominal and auxiliary routes
// through packet identifiers, the routes of the value records, the routes of the described data
// flows and of the PIDs, and the re-routing operations that rebuild them.
#include "DRDataHandler.h"
#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TEResourceSelection.h"
#include "TEStateHandler.h"

// A new route owned by the source flow.
static TEFlowData* TEOwnNewFlowData(TESourceFlow* sourceFlow)
{
    TEFlowData* flowData = TENewRecord<TEFlowData>();
    TEInitFlowData(flowData);
    sourceFlow->kind = TE_SOURCE_FLOW_OWN;
    sourceFlow->dataFlowIndex = TE_NOT_FOUND;
    sourceFlow->flowData = flowData;
    sourceFlow->ownsFlowData = 1;
    return flowData;
}

// Frees what the source flow owns and leaves it an own route without flow data.
static void TEResetSourceFlow(TESourceFlow* sourceFlow)
{
    TEExtCleanupSourceFlow(sourceFlow);
    TEInitSourceFlow(sourceFlow);
}

// Takes the route of another source flow without owning it.
static void TEShareSourceFlow(TESourceFlow* sourceFlow, const TESourceFlow* from)
{
    TEResetSourceFlow(sourceFlow);
    *sourceFlow = *from;
    sourceFlow->ownsFlowData = 0;
    sourceFlow->sameAsParent = 0;
    sourceFlow->sameAsDefault = 0;
}

// An owned unmapped route: no target, no store, no PID.
static void TESetUnmappedSourceFlow(TESourceFlow* sourceFlow)
{
    TEResetSourceFlow(sourceFlow);
    TEOwnNewFlowData(sourceFlow)->kind = TE_FLOW_UNMAPPED;
}

// Two source flows take the same route: the same data flow, or equal flow data.
static int32_t TESameRoute(const TESourceFlow* first, const TESourceFlow* second)
{
    if (first == nullptr || second == nullptr || first->kind != second->kind) {
        return 0;
    }
    if (first->kind == TE_SOURCE_FLOW_DATA_FLOW) {
        return first->dataFlowIndex == second->dataFlowIndex;
    }
    if (first->flowData == nullptr || second->flowData == nullptr) {
        return first->flowData == second->flowData;
    }
    return TECompareFlowData(first->flowData, second->flowData);
}

// Marks a built route that equals the parent's or the default one, sharing the equal route.
static void TEShareEqualRoute(TESourceFlow* sourceFlow, const TESourceFlow* parent, const TESourceFlow* defaultFlow)
{
    const int32_t sameAsParent = TESameRoute(sourceFlow, parent);
    const int32_t sameAsDefault = TESameRoute(sourceFlow, defaultFlow);
    if (sameAsParent) {
        TEShareSourceFlow(sourceFlow, parent);
    } else if (sameAsDefault) {
        TEShareSourceFlow(sourceFlow, defaultFlow);
    }
    sourceFlow->sameAsParent = sameAsParent;
    sourceFlow->sameAsDefault = sameAsDefault;
}

// An experiment index by label; a missing one is the internal error.
static int32_t TERequireExperiment(const char* label, int32_t code)
{
    const int32_t index = label != nullptr ? TEGetExperimentID(label) : TE_NOT_FOUND;
    if (index < 0) {
        TEReportInternalError(code);
    }
    return index;
}

// Sets the store of a route and whether it is a housekeeping store.
static void TESetRouteStore(TEFlowData* flowData, int32_t store)
{
    flowData->targetStore = store;
    flowData->toHKStore = 0;
    if (store >= 0) {
        const TEDataStore_t* record = TEExperiment[flowData->targetExperiment]->dataStores[store];
        flowData->toHKStore = record->drDataStore->owner == DR_OWNER_HK;
    }
}

// A store of the route's target by label; a missing one is the internal error.
static void TESetNamedStore(TEFlowData* flowData, const char* label, int32_t code)
{
    const int32_t store = label != nullptr ? TEGetDataStoreByName(flowData->targetExperiment, label) : TE_NOT_FOUND;
    if (store < 0) {
        TEReportInternalError(code);
    }
    TESetRouteStore(flowData, store);
}

static void TESetRouteBus(TEFlowData* flowData, int32_t viaBus, const char* bus)
{
    if (!viaBus) {
        return;
    }
    flowData->viaBus = 1;
    flowData->busIndex = bus != nullptr ? TEGetDataBusID(bus) : TE_NOT_FOUND;
    if (flowData->busIndex < 0) {
        TEReportInternalError(2122);
    }
}

// The route of a described flow to or from another experiment, or a compression of a memory.
static void TEBuildDescribedRoute(TEFlowData* flowData, int32_t flowType, const char* targetExperiment,
                                  const char* targetStore, TEExperiment_t* experiment)
{
    switch (flowType) {
    case DR_FLOW_TO:
    case DR_FLOW_TO_DS:
        flowData->kind = TE_FLOW_TO_EXPERIMENT;
        flowData->targetExperiment = TERequireExperiment(targetExperiment, 2120);
        if (flowType == DR_FLOW_TO_DS) {
            TESetNamedStore(flowData, targetStore, 2121);
        } else if (TEExperiment[flowData->targetExperiment]->nrOfDataStores > 0) {
            flowData->flowType = DR_FLOW_TO_DS;
            TESetRouteStore(flowData, TEGetDataStoreByName(flowData->targetExperiment, experiment->label));
        }
        break;
    case DR_FLOW_FROM:
    case DR_FLOW_FROM_DS:
    case DR_FLOW_FROM_FTS:
        flowData->kind = TE_FLOW_FROM_EXPERIMENT;
        flowData->targetExperiment = TERequireExperiment(targetExperiment, 2120);
        if (flowType == DR_FLOW_FROM_DS) {
            TESetNamedStore(flowData, targetStore, 2121);
        }
        break;
    case DR_FLOW_COMPRESS_DS:
    case DR_FLOW_RESET_DS:
        flowData->kind = TE_FLOW_COMPRESS;
        if (experiment->nrOfDataStores > 0) {
            flowData->targetExperiment = TEGetExperimentIndex(experiment);
            TESetNamedStore(flowData, targetStore, 2124);
        } else {
            flowData->targetExperiment = TERequireExperiment(targetExperiment, 2123);
            TESetNamedStore(flowData, experiment->label, 2124);
        }
        break;
    case DR_FLOW_COMPRESS:
    case DR_FLOW_RESET:
        flowData->kind = TE_FLOW_COMPRESS;
        flowData->targetExperiment = TEGetExperimentIndex(experiment);
        break;
    default:
        break;
    }
}

void TESetupSourceFlow(TESourceFlow* sourceFlow, int32_t flowType, const char* targetExperiment,
                       const char* targetStore, const char* targetFlow, int32_t viaBus, const char* bus,
                       int32_t unmapped, TESourceFlow* parent, TEExperiment_t* experiment)
{
    TEResetSourceFlow(sourceFlow);
    if (flowType == DR_FLOW_NONE && parent != nullptr) {
        TEShareSourceFlow(sourceFlow, parent);
        return;
    }
    if (flowType == DR_FLOW_TO_FLOW) {
        sourceFlow->kind = TE_SOURCE_FLOW_DATA_FLOW;
        sourceFlow->dataFlowIndex = targetFlow != nullptr ? TEGetDataFlowDefIndex(experiment, targetFlow) : TE_NOT_FOUND;
        if (sourceFlow->dataFlowIndex < 0) {
            TEReportInternalError(2119);
        }
    } else {
        TEFlowData* flowData = TEOwnNewFlowData(sourceFlow);
        flowData->flowType = flowType;
        if (unmapped) {
            flowData->kind = TE_FLOW_UNMAPPED;
            if (flowType >= DR_FLOW_TO && flowType <= DR_FLOW_FROM_FTS) {
                flowData->targetExperiment = TERequireExperiment(targetExperiment, 2134);
            }
        } else {
            TEBuildDescribedRoute(flowData, flowType, targetExperiment, targetStore, experiment);
            TESetRouteBus(flowData, viaBus, bus);
        }
    }
    if (parent != nullptr && TESameRoute(sourceFlow, parent)) {
        TEShareSourceFlow(sourceFlow, parent);
    }
}

// Routes a flow data through the PID to the target's store with the PID's data-store ID; 0 when
// the PID or the store does not exist.
static int32_t TERouteThroughPID(TEFlowData* flowData, int32_t pidNumber)
{
    const int32_t pidIndex = TEGetPIDIndex(pidNumber);
    if (pidIndex < 0 || flowData->targetExperiment < 0) {
        return 0;
    }
    const int32_t store = TEGetDataStoreByID(flowData->targetExperiment, TEPID[pidIndex]->dataStoreID);
    if (store < 0) {
        return 0;
    }
    if (flowData->kind == TE_FLOW_UNMAPPED) {
        flowData->kind = TE_FLOW_TO_EXPERIMENT;
        flowData->flowType = DR_FLOW_TO_DS;
    }
    flowData->pidNumber = pidNumber;
    flowData->pidIndex = pidIndex;
    TESetRouteStore(flowData, store);
    return 1;
}

// The flow data a source flow stands for: its data flow's main route or its own.
static const TEFlowData* TESourceFlowData(const TEExperiment_t* experiment, const TESourceFlow* sourceFlow)
{
    if (sourceFlow->kind == TE_SOURCE_FLOW_DATA_FLOW) {
        const int32_t index = sourceFlow->dataFlowIndex;
        return index >= 0 && index < experiment->nrOfDataFlows ? &experiment->dataFlows[index]->flowData : nullptr;
    }
    return sourceFlow->flowData;
}

// An owned copy of the route through the PID; 0 when it cannot be routed.
static int32_t TEOwnRouteThroughPID(TESourceFlow* sourceFlow, const TESourceFlow* from, int32_t pidNumber,
                                    TEExperiment_t* experiment)
{
    const TEFlowData* base = TESourceFlowData(experiment, from);
    TEResetSourceFlow(sourceFlow);
    TEFlowData* flowData = TEOwnNewFlowData(sourceFlow);
    if (base != nullptr) {
        *flowData = *base;
    }
    return TERouteThroughPID(flowData, pidNumber);
}

int32_t TESetNomAuxSourceFlow(TESourceFlow* sourceFlow, TESourceFlow* described, int32_t pidNumber,
                              TESourceFlow* parent, TESourceFlow* defaultFlow, TEExperiment_t* experiment)
{
    if (pidNumber >= 0) {
        if (!TEOwnRouteThroughPID(sourceFlow, described, pidNumber, experiment)) {
            TEResetSourceFlow(sourceFlow);
            return 0;
        }
    } else {
        TEShareSourceFlow(sourceFlow, described);
    }
    TEShareEqualRoute(sourceFlow, parent, defaultFlow);
    return 1;
}

int32_t TESetValueSourceFlow(TESourceFlow* sourceFlow, TESourceFlow* nominal, TESourceFlow* auxiliary,
                             DRFlowValue_t* value, TESourceFlow* defaultFlow, TEExperiment_t* experiment)
{
    TEResetSourceFlow(sourceFlow);
    switch (value->flowType) {
    case DR_DATAFLOW_DEFAULT:
        TEShareSourceFlow(sourceFlow, nominal);
        break;
    case DR_DATAFLOW_AUXILIARY:
        if (auxiliary == nullptr) {
            TEReportInternalError(2130);
        }
        TEShareSourceFlow(sourceFlow, auxiliary);
        break;
    case DR_DATAFLOW_LOCAL_TO_FLOW:
    case DR_DATAFLOW_TO_FLOW:
        sourceFlow->kind = TE_SOURCE_FLOW_DATA_FLOW;
        sourceFlow->dataFlowIndex = value->flow != nullptr ? TEGetDataFlowDefIndex(experiment, value->flow) : -1;
        if (sourceFlow->dataFlowIndex < 0) {
            return 0;
        }
        break;
    case DR_DATAFLOW_TO_LOCAL:
        TEOwnNewFlowData(sourceFlow);
        break;
    case DR_DATAFLOW_LOCAL_TO_PID:
    case DR_DATAFLOW_TO_PID:
        if (!TEOwnRouteThroughPID(sourceFlow, nominal, value->pid, experiment)) {
            TEResetSourceFlow(sourceFlow);
            return 0;
        }
        break;
    default:
        TEReportInternalError(2125);
    }
    TEShareEqualRoute(sourceFlow, nominal, defaultFlow);
    return 1;
}

static int32_t TEIsExpFlowDefinition(int32_t type)
{
    return type == DR_FLOWDEF_LOCAL_TO_EXP_DS || type == DR_FLOWDEF_LOCAL_TO_EXP_PID ||
           type == DR_FLOWDEF_TO_EXP_DS || type == DR_FLOWDEF_TO_EXP_PID;
}

// The experiment's own described target: the experiment named by its described data flow, which
// must be of an "_EXP_" definition (else the first code); none is the second code.
static int32_t TEDescribedTarget(const TEExperiment_t* experiment, int32_t notExpCode, int32_t noneCode)
{
    const TESourceFlow* described = &experiment->sourceFlow;
    if (described->kind != TE_SOURCE_FLOW_DATA_FLOW || described->dataFlowIndex < 0 ||
        described->dataFlowIndex >= experiment->nrOfDataFlows) {
        TEReportInternalError(noneCode);
    }
    const DRFlowDefinition_t* definition = experiment->dataFlows[described->dataFlowIndex]->drFlow;
    if (!TEIsExpFlowDefinition(definition->type)) {
        TEReportInternalError(notExpCode);
    }
    return TERequireExperiment(definition->experiment, noneCode);
}

// Rebuilds a data flow's main and auxiliary routes from its definition; 0 when a PID of the
// definition has no store to lead to.
static int32_t TEBuildDataFlowRoute(TEExperiment_t* experiment, TEDataFlow_t* flow)
{
    const DRFlowDefinition_t* definition = flow->drFlow;
    TEFlowData* route = &flow->flowData;
    TEInitFlowData(route);
    flow->hasAux = 0;
    switch (definition->type) {
    case DR_FLOWDEF_TO_LOCAL:
        route->kind = TE_FLOW_INTO_LOCAL;
        return 1;
    case DR_FLOWDEF_LOCAL_TO_DS:
    case DR_FLOWDEF_LOCAL_TO_EXP_DS:
    case DR_FLOWDEF_LOCAL_TO_PID:
    case DR_FLOWDEF_LOCAL_TO_EXP_PID:
        route->kind = TE_FLOW_OUT_OF_LOCAL;
        break;
    case DR_FLOWDEF_TO_DS:
    case DR_FLOWDEF_TO_EXP_DS:
    case DR_FLOWDEF_TO_PID:
    case DR_FLOWDEF_TO_EXP_PID:
        route->kind = TE_FLOW_DIRECT;
        break;
    default:
        // A definition the description reader rejected: the run is aborted, the flow unmapped.
        TEReportInputInternalError(2114);
        route->kind = TE_FLOW_UNMAPPED;
        return 1;
    }
    route->flowType = DR_FLOW_TO_DS;
    route->targetExperiment = TEIsExpFlowDefinition(definition->type)
                                  ? TERequireExperiment(definition->experiment, 2116)
                                  : TEDescribedTarget(experiment, 2115, 2116);
    const int32_t throughPID = definition->type == DR_FLOWDEF_LOCAL_TO_PID ||
                               definition->type == DR_FLOWDEF_LOCAL_TO_EXP_PID ||
                               definition->type == DR_FLOWDEF_TO_PID || definition->type == DR_FLOWDEF_TO_EXP_PID;
    if (throughPID) {
        if (!TERouteThroughPID(route, definition->pid)) {
            return 0;
        }
    } else {
        TESetNamedStore(route, definition->dataStore, 2117);
    }
    const DRExperiment_t* described = experiment->drExperiment;
    TESetRouteBus(route, described->hasDataBus, described->dataBus);
    if (route->kind == TE_FLOW_DIRECT && TEHasLocalMemory(experiment) && !route->toHKStore) {
        flow->hasAux = 1;
        flow->auxFlowData = *route;
        flow->auxFlowData.kind = TE_FLOW_OUT_OF_LOCAL;
    }
    return 1;
}

// A default value record takes its owner's nominal route.
static void TEShareDefaultValueRoute(TEFlowValue_t* value, const TESourceFlow* nominal, int32_t sameAsDefault)
{
    TEShareSourceFlow(&value->sourceFlow, nominal);
    value->sourceFlow.sameAsParent = 1;
    value->sourceFlow.sameAsDefault = sameAsDefault;
}

// The routes of a list of value records; 0 at the first that cannot be built, or, with
// unmappedOnFailure, an owned unmapped route for it.
static int32_t TESetValueRoutes(TEFlowValue_t** values, int32_t count, TESourceFlow* nominal,
                                TESourceFlow* auxiliary, TESourceFlow* defaultFlow, TEExperiment_t* experiment,
                                int32_t unmappedOnFailure)
{
    for (int32_t i = 0; i < count; i++) {
        TEFlowValue_t* value = values[i];
        if (!TESetValueSourceFlow(&value->sourceFlow, nominal, auxiliary, value->item, defaultFlow, experiment)) {
            if (!unmappedOnFailure) {
                return 0;
            }
            TESetUnmappedSourceFlow(&value->sourceFlow);
        }
    }
    return 1;
}

// The experiment's nominal and auxiliary routes, its default values and its default flow data.
static int32_t TEBuildExperimentRoutes(TEExperiment_t* experiment)
{
    const int32_t auxPID = experiment->dataflowAuxPID >= 0 ? experiment->dataflowAuxPID : experiment->dataflowPID;
    if (!TESetNomAuxSourceFlow(&experiment->nominalSourceFlow, &experiment->sourceFlow, experiment->dataflowPID,
                               nullptr, nullptr, experiment) ||
        !TESetNomAuxSourceFlow(&experiment->auxSourceFlow, &experiment->sourceFlow, auxPID,
                               &experiment->nominalSourceFlow, &experiment->nominalSourceFlow, experiment)) {
        return 0;
    }
    TESourceFlow* nominal = &experiment->nominalSourceFlow;
    TEShareDefaultValueRoute(&experiment->uploadValue, nominal, 1);
    TEShareDefaultValueRoute(&experiment->downloadValue, nominal, 1);
    TEInitFlowData(&experiment->defaultFlowData);
    if (nominal->kind == TE_SOURCE_FLOW_DATA_FLOW) {
        experiment->defaultFlowIndex = nominal->dataFlowIndex;
        experiment->defaultToHKStore = experiment->dataFlows[nominal->dataFlowIndex]->flowData.toHKStore;
    } else {
        if (nominal->flowData != nullptr) {
            experiment->defaultFlowData = *nominal->flowData;
        }
        TEResolveFlowData(experiment, &experiment->defaultFlowData);
        experiment->defaultFlowIndex = TE_NOT_FOUND;
        experiment->defaultToHKStore = experiment->defaultFlowData.toHKStore;
    }
    return TESetValueRoutes(experiment->modeValues, experiment->nrOfModeValues, nominal,
                            &experiment->auxSourceFlow, nominal, experiment, 0) &&
           TESetValueRoutes(experiment->modeEquivalentValues, experiment->nrOfModeEquivalentValues, nominal,
                            &experiment->auxSourceFlow, nominal, experiment, 0);
}

// A module's routes: those of the experiment while it follows the experiment's route and has
// no PID of its own, else its own; a route that cannot be built is unmapped.
static void TEBuildModuleRoutes(TEExperiment_t* experiment, TEModule_t* module)
{
    TESourceFlow* expNominal = &experiment->nominalSourceFlow;
    const int32_t nominalPID = module->statePID >= 0 ? module->statePID : module->modulePID;
    const int32_t auxPID = module->stateAuxPID >= 0 ? module->stateAuxPID : module->moduleAuxPID;
    const int32_t follows = TESameRoute(&module->sourceFlow, &experiment->sourceFlow);
    if (follows && nominalPID < 0) {
        TEShareSourceFlow(&module->nominalSourceFlow, expNominal);
        module->nominalSourceFlow.sameAsDefault = 1;
    } else if (!TESetNomAuxSourceFlow(&module->nominalSourceFlow, &module->sourceFlow, nominalPID, nullptr,
                                      expNominal, experiment)) {
        TESetUnmappedSourceFlow(&module->nominalSourceFlow);
    }
    if (follows && auxPID < 0) {
        TEShareSourceFlow(&module->auxSourceFlow, &experiment->auxSourceFlow);
    } else if (!TESetNomAuxSourceFlow(&module->auxSourceFlow, &module->sourceFlow, auxPID,
                                      &module->nominalSourceFlow, expNominal, experiment)) {
        TESetUnmappedSourceFlow(&module->auxSourceFlow);
    }
    TESourceFlow* nominal = &module->nominalSourceFlow;
    TEShareDefaultValueRoute(&module->uploadValue, nominal, nominal->sameAsDefault);
    TEShareDefaultValueRoute(&module->downloadValue, nominal, nominal->sameAsDefault);
    TESetValueRoutes(module->stateValues, module->nrOfStateValues, nominal, &module->auxSourceFlow, expNominal,
                     experiment, 1);
}

// An action's routes; 0 when one cannot be built.
static int32_t TEBuildActionRoutes(TEExperiment_t* experiment, TEAction_t* action)
{
    TESourceFlow* expNominal = &experiment->nominalSourceFlow;
    if (action->actionPID < 0 && TESameRoute(&action->sourceFlow, &experiment->sourceFlow)) {
        TEShareSourceFlow(&action->nominalSourceFlow, expNominal);
        action->nominalSourceFlow.sameAsDefault = 1;
    } else if (!TESetNomAuxSourceFlow(&action->nominalSourceFlow, &action->sourceFlow, action->actionPID, nullptr,
                                      expNominal, experiment)) {
        return 0;
    }
    TESourceFlow* nominal = &action->nominalSourceFlow;
    TEShareDefaultValueRoute(&action->uploadValue, nominal, nominal->sameAsDefault);
    TEShareDefaultValueRoute(&action->downloadValue, nominal, nominal->sameAsDefault);
    return TESetValueRoutes(action->dataRateValues, action->nrOfDataRateValues, nominal, nullptr, expNominal,
                            experiment, 0) &&
           TESetValueRoutes(action->dataVolumeValues, action->nrOfDataVolumeValues, nominal, nullptr, expNominal,
                            experiment, 0);
}

// A described action of the experiment.
static int32_t TEIsActionOf(const TEAction_t* action, int32_t experimentIndex)
{
    return action->experimentIndex == experimentIndex && action->description != nullptr;
}

// Forgets every route shared from the experiment's, so that a rebuild that stops half-way
// leaves no route pointing at a freed one.
static void TEClearValueRoutes(TEFlowValue_t** values, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        TEResetSourceFlow(&values[i]->sourceFlow);
    }
}

static void TEClearExperimentRoutes(int32_t experimentIndex)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEClearValueRoutes(experiment->modeValues, experiment->nrOfModeValues);
    TEClearValueRoutes(experiment->modeEquivalentValues, experiment->nrOfModeEquivalentValues);
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        TEResetSourceFlow(&module->uploadValue.sourceFlow);
        TEResetSourceFlow(&module->downloadValue.sourceFlow);
        TEClearValueRoutes(module->stateValues, module->nrOfStateValues);
        TEResetSourceFlow(&module->auxSourceFlow);
        TEResetSourceFlow(&module->nominalSourceFlow);
    }
    for (int32_t i = 0; i < TENrOfActions; i++) {
        TEAction_t* action = TEAction[i];
        if (TEIsActionOf(action, experimentIndex)) {
            TEResetSourceFlow(&action->uploadValue.sourceFlow);
            TEResetSourceFlow(&action->downloadValue.sourceFlow);
            TEClearValueRoutes(action->dataRateValues, action->nrOfDataRateValues);
            TEClearValueRoutes(action->dataVolumeValues, action->nrOfDataVolumeValues);
            TEResetSourceFlow(&action->nominalSourceFlow);
        }
    }
    TEResetSourceFlow(&experiment->uploadValue.sourceFlow);
    TEResetSourceFlow(&experiment->downloadValue.sourceFlow);
    TEResetSourceFlow(&experiment->auxSourceFlow);
    TEResetSourceFlow(&experiment->nominalSourceFlow);
}

int32_t TEUpdateExpFlowData(int32_t experimentIndex)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEClearExperimentRoutes(experimentIndex);
    for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
        if (!TEBuildDataFlowRoute(experiment, experiment->dataFlows[i])) {
            return 0;
        }
    }
    if (!TEBuildExperimentRoutes(experiment)) {
        return 0;
    }
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEBuildModuleRoutes(experiment, experiment->modules[i]);
    }
    for (int32_t i = 0; i < TENrOfActions; i++) {
        if (TEIsActionOf(TEAction[i], experimentIndex) && !TEBuildActionRoutes(experiment, TEAction[i])) {
            return 0;
        }
    }
    experiment->stateChanged = 1;
    return 1;
}

// The experiment named by the experiment's described data flow when that is of an "_EXP_"
// definition; -1 when the experiment describes no data flow as its target, and the input
// internal error with the code when its data flow names no other experiment.
static int32_t TEPIDTarget(const TEExperiment_t* experiment, int32_t code)
{
    const TESourceFlow* described = &experiment->sourceFlow;
    if (described->kind != TE_SOURCE_FLOW_DATA_FLOW || described->dataFlowIndex < 0 ||
        described->dataFlowIndex >= experiment->nrOfDataFlows) {
        return TE_NOT_FOUND;
    }
    const DRFlowDefinition_t* definition = experiment->dataFlows[described->dataFlowIndex]->drFlow;
    const int32_t target = definition->experiment != nullptr ? TEGetExperimentID(definition->experiment) : -1;
    if (!TEIsExpFlowDefinition(definition->type) || target < 0) {
        TEReportInputInternalError(code);
        return TE_NOT_FOUND;
    }
    return target;
}

void TEUpdatePIDFlowData(TEPID_t* pid)
{
    TEExperiment_t* experiment = TEExperiment[pid->experimentIndex];
    TEFlowData* route = &pid->flowData;
    TEInitFlowData(route);
    route->kind = TE_FLOW_TO_EXPERIMENT;
    route->flowType = DR_FLOW_TO_DS;
    route->targetExperiment = TEPIDTarget(experiment, 2127);
    route->pidNumber = pid->pid;
    route->pidIndex = TEGetPIDIndex(pid->pid);
    const int32_t store = TEGetDataStoreByID(route->targetExperiment, pid->dataStoreID);
    if (store < 0) {
        route->kind = TE_FLOW_UNMAPPED;
    } else {
        TESetRouteStore(route, store);
    }
    TEResolveFlowData(experiment, route);
}

// Applies a new setting through set(value) and rebuilds the experiment's routes; when they cannot
// be built the old setting is put back and the routes rebuilt with it (a failure then is the
// internal error). Answers 1 only when the new setting is in force.
static int32_t TEApplyRouting(int32_t experimentIndex, int32_t* setting, int32_t value, int32_t code)
{
    const int32_t old = *setting;
    *setting = value;
    if (TEUpdateExpFlowData(experimentIndex)) {
        return 1;
    }
    *setting = old;
    if (!TEUpdateExpFlowData(experimentIndex)) {
        TEReportInternalError(code);
    }
    return 0;
}

int32_t TEUpdatePIDDataStore(int32_t pidNumber, int32_t dataStoreID)
{
    TEPID_t* pid = TEGetPID(pidNumber);
    if (pid == nullptr) {
        return 0;
    }
    const int32_t old = pid->dataStoreID;
    pid->dataStoreID = dataStoreID;
    TEUpdatePIDFlowData(pid);
    if (TEUpdateExpFlowData(pid->experimentIndex)) {
        return 1;
    }
    pid->dataStoreID = old;
    TEUpdatePIDFlowData(pid);
    if (!TEUpdateExpFlowData(pid->experimentIndex)) {
        TEReportInternalError(2032);
    }
    return 0;
}

int32_t TEUpdateExpPID(int32_t experimentIndex, int32_t pidNumber)
{
    return TEApplyRouting(experimentIndex, &TEExperiment[experimentIndex]->dataflowPID, pidNumber, 2033);
}

int32_t TEUpdateModulePID(int32_t experimentIndex, int32_t moduleIndex, int32_t pidNumber)
{
    TEModule_t* module = TEExperiment[experimentIndex]->modules[moduleIndex];
    return TEApplyRouting(experimentIndex, &module->modulePID, pidNumber, 2034);
}

int32_t TEUpdateActionPID(int32_t actionIndex, int32_t pidNumber)
{
    TEAction_t* action = TEAction[actionIndex];
    return TEApplyRouting(action->experimentIndex, &action->actionPID, pidNumber, 2035);
}
