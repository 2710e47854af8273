/*
 * Works out the modelled power and data rates of an experiment from its mode, modules and running
 * actions. TEComputeExpModelling clears the old results, lets the contributors add to one shared
 * set of sums and peak and low powers, applies the upload and download overrides as default
 * values, and stores the sums. Configured resources, plug-in rates and profiles compete through
 * override records with a primary and a secondary pair, the primary winning. Overrides are kept as
 * positive amounts, and a download is negated when it is computed. At detail level 0 modules and
 * actions are left out and the mode uses its equivalent figures.
 */
#include "TEModelling.h"

#include <algorithm>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "TEActionHandler.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TEResourceSelection.h"

// A configured data-rate resource counts when the holder has it and its value is defined.
static int32_t TECounts(int32_t hasResource, const TEStateValue* value)
{
    return hasResource && value->defined;
}

// The configured resources of a holder set one pair of overrides: DOWNLINK_RATE, then
// ACQUISITION_RATE, the upload; SSMM_DUMP_RATE the download.
static void TESetConfiguredOverrides(int32_t* uploadSet, double* upload, int32_t* downloadSet, double* download,
                                     const int32_t has[3], const TEStateValue* downlink,
                                     const TEStateValue* acquisition, const TEStateValue* dump)
{
    // The order gives ACQUISITION_RATE the last word on the upload: a downlink of 100, an
    // acquisition of 40 and a dump of 25 give an upload of 40 and a download of 25. A resource
    // that is missing or undefined leaves the pair as it was.
    if (TECounts(has[0], downlink)) {
        *uploadSet = 1;
        *upload = downlink->value;
    }
    if (TECounts(has[1], acquisition)) {
        *uploadSet = 1;
        *upload = acquisition->value;
    }
    if (TECounts(has[2], dump)) {
        *downloadSet = 1;
        *download = dump->value;
    }
}

// A plug-in data rate fills the secondary pair where it is still unset (negative: download).
static void TESetPluginRateOverride(TEResourceOverrides* overrides, int32_t set, double rate)
{
    // Has to run after the configured resources, since it fills just what they left unset. A rate
    // of -500 becomes a download of 500; a rate of 0 counts as an upload and sets an upload
    // override of 0.
    if (!set) {
        return;
    }
    if (rate < 0.0 && !overrides->secondaryDownloadSet) {
        overrides->secondaryDownloadSet = 1;
        overrides->secondaryDownload = -rate;
    } else if (rate >= 0.0 && !overrides->secondaryUploadSet) {
        overrides->secondaryUploadSet = 1;
        overrides->secondaryUpload = rate;
    }
}

// The upload or download override in force: the primary when set, else the secondary.
static int32_t TEUploadOverride(const TEResourceOverrides* overrides, double* value)
{
    *value = overrides->primaryUploadSet ? overrides->primaryUpload : overrides->secondaryUpload;
    // The value is written even when neither pair is set, so callers have to go by this result and
    // not by the number.
    return overrides->primaryUploadSet || overrides->secondaryUploadSet;
}

static int32_t TEDownloadOverride(const TEResourceOverrides* overrides, double* value)
{
    *value = overrides->primaryDownloadSet ? overrides->primaryDownload : overrides->secondaryDownload;
    return overrides->primaryDownloadSet || overrides->secondaryDownloadSet;
}

static int32_t TEProfileDefined(const TEProfileValue* profile)
{
    // An active profile without a defined current value counts as no profile, and the module falls
    // back on the figures of its state.
    return profile->active && profile->current.defined;
}

// The owner of plug-in flow rates: its described owners for the traces, its nominal route, the
// trace kind of its override values and the internal error of a route that cannot be set up.
typedef struct TEPluginOwner {
    // The owners built below set one of these three pointers and leave the other two null,
    // depending on whether a mode, a module or an action holds the rates.
    DRMode_t* drMode;
    DRModule_t* drModule;
    DRAction_t* drAction;
    TESourceFlow* nominal;
    int32_t traceType;
    int32_t errorCode;
} TEPluginOwner;

// Computes one plug-in flow rate as a temporary value on its data flow and keeps its invalid mark.
static void TEComputePluginFlowRate(TEExperiment_t* experiment, const TEPluginOwner* owner, int32_t flowIndex,
                                    double rate, int32_t* invalid, int32_t flat, TEModellingSums* sums,
                                    TEResourceOverrides* overrides, TEResourceOverrides* ownOverrides)
{
    // The index comes from the plug-in's record and is used right below to read the experiment's
    // array of data flows, so it is checked against the array's bounds first.
    if (flowIndex < 0 || flowIndex >= experiment->nrOfDataFlows) {
        TEReportInternalError(owner->errorCode);
    }
    // The item and the value exist for this one call. The rate goes in as the average, with peak
    // and low left at 0, and the item names its data flow by label.
    DRFlowValue_t item = {};
    item.flowType = DR_DATAFLOW_TO_FLOW;
    item.flow = experiment->dataFlows[flowIndex]->drFlow->label;
    item.isValue = 1;
    item.value[0] = rate;
    TEFlowValue_t value;
    TEInitFlowValue(&value, &item, owner->traceType);
    // The invalid mark is taken from the owner's record and written back after the computation,
    // because the temporary value that carries it is gone when the call ends.
    value.invalid = *invalid;
    value.drMode = owner->drMode;
    value.drModule = owner->drModule;
    value.drAction = owner->drAction;
    if (!TESetValueSourceFlow(&value.sourceFlow, owner->nominal, nullptr, &item, &experiment->nominalSourceFlow,
                              experiment)) {
        TEReportInternalError(owner->errorCode);
    }
    TEComputeFlowValue(experiment, &value, flat, sums, overrides, ownOverrides);
    *invalid = value.invalid;
    // The route was set up for the temporary value, so what it holds has to be released before the
    // value goes out of scope.
    TEExtCleanupSourceFlow(&value.sourceFlow);
}

// The data flow of a value's route, or -1 when its route is not one of the data flows.
static int32_t TEValueDataFlow(const TEFlowValue_t* value)
{
    return value->sourceFlow.kind == TE_SOURCE_FLOW_DATA_FLOW ? value->sourceFlow.dataFlowIndex : TE_NOT_FOUND;
}

// A value is replaced when its owner has a plug-in flow rate for its data flow.
static int32_t TEModeReplaces(const DRMode_t* mode, const TEFlowValue_t* value)
{
    const int32_t flow = TEValueDataFlow(value);
    // A value whose route is not a single data flow has flow -1, which keeps the loop from
    // starting, so such a value is not replaced.
    for (int32_t i = 0; flow >= 0 && i < mode->nrOfPluginFlowRates; i++) {
        if (mode->pluginFlowRate[i]->flowIndex == flow) {
            return 1;
        }
    }
    return 0;
}

// The same test as TEModeReplaces for modules and actions, whose plug-in rates are kept in a
// different record type.
static int32_t TEPluginReplaces(TEPluginFlowValue_t* const* rates, int32_t count, const TEFlowValue_t* value)
{
    const int32_t flow = TEValueDataFlow(value);
    for (int32_t i = 0; flow >= 0 && i < count; i++) {
        if (rates[i]->flowIndex == flow) {
            return 1;
        }
    }
    return 0;
}

// The mode's power and values at the detail level, with its plug-in figures.
static void TEAddModeResources(TEExperiment_t* experiment, TEModellingSums* sums, TEResourceOverrides* overrides)
{
    DRMode_t* mode = experiment->drMode;
    const int32_t detailed = CRDetailLevel != 0;
    double power = 0.0;
    // At a non-zero detail level the mode has a single power, so the same number goes to average,
    // peak and low: 500 W raises the peak and the low by 500 each. The equivalent power used at
    // level 0 has separate entries for the three.
    if (detailed) {
        power = experiment->modePowerParamID == TE_NONE_DEFINED
                    ? mode->nominalPower
                    : TEStateParamNumber(experiment->modePowerParamID, 2110) * experiment->modePowerFactor;
        experiment->power.peak += power;
        experiment->power.low += power;
    } else {
        power = mode->equivalentPower[0];
        experiment->power.peak += mode->equivalentPower[1];
        experiment->power.low += mode->equivalentPower[2];
    }
    // A plug-in power replaces the average alone; the peak and low added above keep the described
    // figures.
    sums->power += mode->hasPluginPower ? mode->pluginPower : power;
    TEFlowValue_t** values = detailed ? experiment->modeValues : experiment->modeEquivalentValues;
    const int32_t count = detailed ? experiment->nrOfModeValues : experiment->nrOfModeEquivalentValues;
    for (int32_t i = 0; i < count; i++) {
        // A value that a plug-in rate replaces is skipped here, and the rate itself is computed in
        // the loop further down, so the data flow does not receive both.
        if (!TEModeReplaces(mode, values[i])) {
            TEComputeFlowValue(experiment, values[i], detailed, sums, overrides, nullptr);
        }
    }
    const TEPluginOwner owner = {mode, nullptr, nullptr, &experiment->nominalSourceFlow, TE_TRACE_MODE_OVERRIDE,
                                 detailed ? 2138 : 2137};
    for (int32_t i = 0; i < mode->nrOfPluginFlowRates; i++) {
        DRPluginFlowValue_t* rate = mode->pluginFlowRate[i];
        TEComputePluginFlowRate(experiment, &owner, rate->flowIndex, rate->value, &rate->invalid, detailed, sums,
                                overrides, nullptr);
    }
}

// A default value computed with the override in force as its average (download negated).
static void TEComputeDefaultValue(TEExperiment_t* experiment, TEFlowValue_t* value, double average, int32_t flat,
                                  TEModellingSums* sums, TEResourceOverrides* overrides)
{
    // Overwrites the average in the value's own item, where it stays until the next write; peak
    // and low are left as they stand.
    value->item->value[0] = average;
    TEComputeFlowValue(experiment, value, flat, sums, overrides, nullptr);
}

// The modelled figures from the sums, and the copy the totals restore from.
static void TEStoreModelledFigures(TEExperiment_t* experiment, const TEModellingSums* sums)
{
    TECheckStateValue(&experiment->modelledPower, 1, sums->power);
    TECheckStateValue(&experiment->modelledDataRate, 1, sums->dataRate);
    for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
        TEDataFlow_t* flow = experiment->dataFlows[i];
        TECheckStateValue(&flow->modelled, 1, sums->flowRates[i]);
        if (flow->hasAux) {
            TECheckStateValue(&flow->auxModelled, 1, sums->auxFlowRates[i]);
        }
    }
    // The copy is taken after the figures above are stored; taken earlier, it would hold those of
    // the previous computation.
    TESaveExpResources(experiment, &experiment->modelledResources);
    experiment->totalsChanged = 1;
}

static int32_t TEModuleContributes(const TEModule_t* module)
{
    return module->hasResourceFigures || module->hasDataRateResource || module->pluginPowerSet ||
           module->pluginDataRateSet || TEProfileDefined(&module->powerProfile) ||
           TEProfileDefined(&module->dataRateProfile);
}

// The modules and running actions at a non-zero detail level.
static void TEAddModulesAndActions(TEExperiment_t* experiment, TEModellingSums* sums, TEResourceOverrides* overrides)
{
    // TEAddModuleResources takes indices and not pointers, because it calls itself with the
    // indices of linked modules.
    const int32_t index = TEGetExperimentIndex(experiment);
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        const TEModule_t* module = experiment->modules[i];
        // Modules with a parent are left out because TEAddModuleResources reaches them through
        // that parent; starting from them here as well could count them twice.
        if (module->drModule->noParent && TEModuleContributes(module)) {
            TEAddModuleResources(index, i, module->drModule->level, &experiment->power, sums, overrides);
        }
    }
    for (int32_t i = 0; i < experiment->nrOfRunningActions; i++) {
        const TEAction_t* action = TEAction[experiment->runningActions[i]];
        // Nested actions are likewise added through the action that contains them, so they are not
        // started from this list.
        if (action->state == TE_ACTION_RUNNING && !action->isNested && TEActionContributes(action)) {
            TEAddActionResources(experiment->runningActions[i], &experiment->power, sums, overrides);
        }
    }
}

// The experiment's own configured resources fill the primary pair of the overrides; the mode's
// resources and plug-in rate fill the secondary pair. With an upload of 1000 for the experiment
// and 400 for the mode, 1000 is in force. Without a defined mode the mode's part is skipped, while
// modules and actions are still modelled at a non-zero detail level.
void TEComputeExpModelling(TEExperiment_t* experiment)
{
    experiment->power = {};
    experiment->dataRate = {};
    experiment->downloadRate = {};
    TEModellingSums sums = {};
    // Without data flows both arrays stay null from the initialisation, and the loop that stores
    // the flow figures does not run.
    if (experiment->nrOfDataFlows > 0) {
        sums.flowRates = TENewArray<double>(experiment->nrOfDataFlows);
        sums.auxFlowRates = TENewArray<double>(experiment->nrOfDataFlows);
    }
    TEFreeFlowMaps(experiment);
    TEResourceOverrides overrides = {};
    if (experiment->hasDataRateResource) {
        const int32_t has[3] = {experiment->downlinkRateResource, experiment->acquisitionRateResource,
                                experiment->dumpRateResource};
        TESetConfiguredOverrides(&overrides.primaryUploadSet, &overrides.primaryUpload, &overrides.primaryDownloadSet,
                                 &overrides.primaryDownload, has, &experiment->downlinkRateValue,
                                 &experiment->acquisitionRateValue, &experiment->dumpRateValue);
    }
    int32_t flat = 0;
    if (!experiment->modeUndefined && experiment->drMode != nullptr) {
        if (experiment->modeHasDataRateResource) {
            const int32_t has[3] = {experiment->modeDownlinkRateResource, experiment->modeAcquisitionRateResource,
                                    experiment->modeDumpRateResource};
            TESetConfiguredOverrides(&overrides.secondaryUploadSet, &overrides.secondaryUpload,
                                     &overrides.secondaryDownloadSet, &overrides.secondaryDownload, has,
                                     &experiment->modeDownlinkRateValue, &experiment->modeAcquisitionRateValue,
                                     &experiment->modeDumpRateValue);
        }
        // Comes after the mode's configured resources, which therefore win over a plug-in rate in
        // the same direction.
        TESetPluginRateOverride(&overrides, experiment->drMode->hasPluginDataRate, experiment->drMode->pluginDataRate);
        TEAddModeResources(experiment, &sums, &overrides);
        flat = CRDetailLevel != 0;
    }
    if (CRDetailLevel != 0) {
        TEAddModulesAndActions(experiment, &sums, &overrides);
    }
    double rate = 0.0;
    // The defaults are computed last because the mode, modules and actions are handed the same
    // overrides by pointer; what is read here includes what they may have changed.
    if (TEUploadOverride(&overrides, &rate)) {
        TEComputeDefaultValue(experiment, &experiment->uploadValue, rate, flat, &sums, nullptr);
    }
    if (TEDownloadOverride(&overrides, &rate)) {
        // The override holds a positive amount, so a download of 2000 is passed on as -2000.
        TEComputeDefaultValue(experiment, &experiment->downloadValue, -rate, flat, &sums, nullptr);
    }
    TEStoreModelledFigures(experiment, &sums);
    TEFreeSafeMemory(&sums.flowRates);
    TEFreeSafeMemory(&sums.auxFlowRates);
}

// A sub-module level d passes the detail level's rule for a module of the level.
static int32_t TESubModuleLevelAllowed(int32_t d, int32_t level)
{
    // The level compared with is that of the module where the walk started. For a start at level
    // 1, detail level 1 admits sub-modules up to level 1, detail level 2 up to level 2, and detail
    // level 3 admits them at any level.
    switch (CRDetailLevel) {
    case 3:
        return 1;
    case 2:
        return d <= level + 1;
    case 1:
        return d <= level;
    default:
        return 0;
    }
}

// A module without profiles or configured resources is modelled through its sub-modules when
// each of them passes the detail level's rule.
static int32_t TEModelThroughSubModules(const TEExperiment_t* experiment, const TEModule_t* module, int32_t level)
{
    // The data-rate profile is not tested here because TEAddModuleResources deals with it before
    // it asks.
    if (module->nrOfLinkedModules <= 0 || TEProfileDefined(&module->powerProfile) || module->hasDataRateResource) {
        return 0;
    }
    // One sub-module that is too deep, or whose index is out of range, is enough to have the
    // module modelled by itself. Using just the remaining sub-modules would lose the share of the
    // one left out.
    for (int32_t i = 0; i < module->nrOfLinkedModules; i++) {
        const int32_t linked = module->linkedModuleIDs[i];
        if (linked < 0 || linked >= experiment->nrOfModules ||
            !TESubModuleLevelAllowed(experiment->modules[linked]->drModule->level, level)) {
            return 0;
        }
    }
    return 1;
}

// The module state's power, values and plug-in flow rates.
static void TEAddModuleStateResources(TEExperiment_t* experiment, TEModule_t* module, TEValue3_t* power,
                                      TEModellingSums* sums, TEResourceOverrides* overrides,
                                      TEResourceOverrides* own)
{
    // The state's configured resources and plug-in rate go into the secondary pair. A data-rate
    // profile has already taken the primary pair, so it wins in its direction.
    if (module->hasDataRateResource) {
        const int32_t has[3] = {module->downlinkRateResource, module->acquisitionRateResource,
                                module->dumpRateResource};
        TESetConfiguredOverrides(&own->secondaryUploadSet, &own->secondaryUpload, &own->secondaryDownloadSet,
                                 &own->secondaryDownload, has, &module->downlinkRateValue,
                                 &module->acquisitionRateValue, &module->dumpRateValue);
    }
    TESetPluginRateOverride(own, module->pluginDataRateSet, module->pluginDataRate);
    const DRModuleState_t* state = module->drModuleState;
    const double statePower = module->powerParamID == TE_NONE_DEFINED
                                  ? state->power[0]
                                  : TEStateParamNumber(module->powerParamID, 2112) * module->powerFactor;
    // With a power profile neither the state's power nor the plug-in power is added; the caller
    // adds the profile's value instead. The peak and low still come from the state.
    if (!TEProfileDefined(&module->powerProfile)) {
        sums->power += module->pluginPowerSet ? module->pluginPower : statePower;
    }
    power->peak += state->power[1];
    power->low += state->power[2];
    for (int32_t i = 0; i < module->nrOfStateValues; i++) {
        TEFlowValue_t* value = module->stateValues[i];
        // Skipping replaced values here and computing the plug-in rates below keeps a data flow
        // from receiving both from the same module.
        if (!TEPluginReplaces(module->pluginFlowRates, module->nrOfPluginFlowRates, value)) {
            TEComputeFlowValue(experiment, value, 0, sums, overrides, own);
        }
    }
    const TEPluginOwner owner = {nullptr, module->drModule, nullptr, &module->nominalSourceFlow,
                                 TE_TRACE_MODULE_OVERRIDE, 2139};
    for (int32_t i = 0; i < module->nrOfPluginFlowRates; i++) {
        TEPluginFlowValue_t* rate = module->pluginFlowRates[i];
        TEComputePluginFlowRate(experiment, &owner, rate->flowIndex, rate->value, &rate->invalid, 0, sums, overrides,
                                own);
    }
}

void TEAddModuleResources(int32_t experimentIndex, int32_t moduleIndex, int32_t level, TEValue3_t* power,
                          TEModellingSums* sums, TEResourceOverrides* overrides)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEModule_t* module = experiment->modules[moduleIndex];
    TEResourceOverrides own = {};
    // The data-rate profile is looked at first, so a module that has one is modelled by itself and
    // not through its sub-modules. The sign gives the direction: a current value of -300 sets a
    // primary download of 300.
    if (TEProfileDefined(&module->dataRateProfile)) {
        const double rate = module->dataRateProfile.current.value;
        if (rate >= 0.0) {
            own.primaryUploadSet = 1;
            own.primaryUpload = rate;
        } else {
            own.primaryDownloadSet = 1;
            own.primaryDownload = -rate;
        }
    } else if (TEModelThroughSubModules(experiment, module, level)) {
        for (int32_t i = 0; i < module->nrOfLinkedModules; i++) {
            // The starting level is passed on unchanged. At detail level 2 with a start at level
            // 1, a sub-module at level 2 is entered, but its own sub-modules at level 3 fail the
            // rule, so the one at level 2 is modelled by its own state.
            TEAddModuleResources(experimentIndex, module->linkedModuleIDs[i], level, power, sums, overrides);
        }
        // The sub-modules now stand for this module, so its own state must not be added on top of
        // them.
        return;
    }
    if (!module->stateUndefined && module->drModuleState != nullptr) {
        TEAddModuleStateResources(experiment, module, power, sums, overrides, &own);
    }
    // Kept apart from the state's figures, so that a power profile counts even while the module's
    // state is undefined.
    if (TEProfileDefined(&module->powerProfile)) {
        sums->power += module->powerProfile.current.value;
    }
    double rate = 0.0;
    if (TEUploadOverride(&own, &rate)) {
        TEComputeDefaultValue(experiment, &module->uploadValue, rate, 0, sums, overrides);
    }
    if (TEDownloadOverride(&own, &rate)) {
        TEComputeDefaultValue(experiment, &module->downloadValue, -rate, 0, sums, overrides);
    }
}

// Computes a value of the action; a route of its own is taken compressed by the action's
// compression, on a copy that is neither the parent's nor the default route.
static void TEComputeActionValue(TEExperiment_t* experiment, const TEAction_t* action, TEFlowValue_t* value,
                                 TEModellingSums* sums, TEResourceOverrides* overrides, TEResourceOverrides* own)
{
    TESourceFlow* route = &value->sourceFlow;
    // A compression of 0.0 or 1.0 is taken as no compression. A route that is not the value's own,
    // or that has no flow data, also goes in unchanged.
    if (route->kind != TE_SOURCE_FLOW_OWN || route->flowData == nullptr || action->compression == 0.0 ||
        action->compression == 1.0) {
        TEComputeFlowValue(experiment, value, 0, sums, overrides, own);
        return;
    }
    // The compressed copy lives on the stack, so the route may point to it just during the
    // computation. Ownership is cleared so that the copy is not taken for something to free, and
    // the saved route is put back before returning. Both same-as marks are cleared because the
    // compressed route differs from the parent's and the default one.
    const TESourceFlow saved = *route;
    TEFlowData compressed = *saved.flowData;
    compressed.compressed = 1;
    compressed.compression = action->compression;
    route->flowData = &compressed;
    route->ownsFlowData = 0;
    route->sameAsParent = 0;
    route->sameAsDefault = 0;
    TEComputeFlowValue(experiment, value, 0, sums, overrides, own);
    *route = saved;
}

// The action's own overrides: its configured resources, then its plug-in data rate.
static void TESetActionOverrides(const TEAction_t* action, TEResourceOverrides* own)
{
    if (action->hasDataRateResource) {
        const int32_t has[3] = {action->hasDownlinkRateResource, action->hasAcquisitionRateResource,
                                action->hasDumpRateResource};
        TESetConfiguredOverrides(&own->secondaryUploadSet, &own->secondaryUpload, &own->secondaryDownloadSet,
                                 &own->secondaryDownload, has, &action->downlinkRateValue,
                                 &action->acquisitionRateValue, &action->dumpRateValue);
    }
    TESetPluginRateOverride(own, action->pluginDataRateSet, action->pluginDataRate);
}

// Drives the default values by the data-rate increase in each direction without an override.
static void TEApplyRateIncrease(TEExperiment_t* experiment, TEAction_t* action, const TEResourceOverrides* own,
                                int32_t* uploadDriven, int32_t* downloadDriven)
{
    // An increase with mixed signs can drive both directions. With average 100, peak 200, low -50
    // and a factor of 2, the upload item gets 200, 200 and 0 and the download item 0, 0 and -50.
    // The factor scales the average but not the peak or low. The two driven marks are written only
    // when they become 1, so the caller must start them at 0.
    const TEValue3_t increase = action->dataRateIncrease;
    const double factor = TEExpDataRateFactor(experiment);
    double unused = 0.0;
    if (!TEUploadOverride(own, &unused) && (increase.average > 0.0 || increase.peak > 0.0 || increase.low > 0.0)) {
        double* item = action->uploadItem.value;
        item[0] = std::max(increase.average * factor, 0.0);
        item[1] = std::max(increase.peak, 0.0);
        item[2] = std::max(increase.low, 0.0);
        *uploadDriven = 1;
    }
    if (!TEDownloadOverride(own, &unused) && (increase.average < 0.0 || increase.peak < 0.0 || increase.low < 0.0)) {
        double* item = action->downloadItem.value;
        item[0] = std::min(increase.average * factor, 0.0);
        item[1] = std::min(increase.peak, 0.0);
        item[2] = std::min(increase.low, 0.0);
        *downloadDriven = 1;
    }
}

// A default value of the action: driven by the increase, or carrying the override in force.
static void TEComputeActionDefault(TEExperiment_t* experiment, TEAction_t* action, TEFlowValue_t* value,
                                   int32_t driven, int32_t hasOverride, double average, TEModellingSums* sums,
                                   TEResourceOverrides* overrides)
{
    if (!driven && !hasOverride) {
        return;
    }
    if (!driven) {
        value->item->value[0] = average;
    }
    TEComputeActionValue(experiment, action, value, sums, overrides, nullptr);
    // An override writes just the average into this same item, so the peak and low of a driven
    // value are cleared; otherwise they would still be there when an override is computed later.
    if (driven) {
        value->item->value[1] = 0.0;
        value->item->value[2] = 0.0;
    }
}

// An action with sub-actions stands for those that have started and adds nothing of its own. If it
// has a configured data-rate resource, it is modelled as one unit and its sub-actions are not
// visited.
void TEAddActionResources(int32_t actionIndex, TEValue3_t* power, TEModellingSums* sums,
                          TEResourceOverrides* overrides)
{
    TEAction_t* action = TEAction[actionIndex];
    if (action->hasSubActions && !action->hasDataRateResource) {
        for (int32_t i = 0; i < action->nrOfSubActions; i++) {
            if (action->subActions[i].started) {
                TEAddActionResources(action->subActions[i].actionIndex, power, sums, overrides);
            }
        }
        return;
    }
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    TEResourceOverrides own = {};
    TESetActionOverrides(action, &own);
    int32_t uploadDriven = 0;
    int32_t downloadDriven = 0;
    // Needs the action's own overrides to be complete, because a direction that already has one is
    // not driven by the increase.
    TEApplyRateIncrease(experiment, action, &own, &uploadDriven, &downloadDriven);
    // As for a mode, a plug-in power replaces the average alone, and the peak and low increases
    // are added regardless.
    sums->power += action->pluginPowerSet ? action->pluginPower : action->powerIncrease.average;
    power->peak += action->powerIncrease.peak;
    power->low += action->powerIncrease.low;
    for (int32_t i = 0; i < action->nrOfDataRateValues; i++) {
        TEFlowValue_t* value = action->dataRateValues[i];
        // The driven default values computed at the end take the place of the list's default-flow
        // entry. One driven direction is enough for the entry to be skipped.
        const int32_t drivenDefault =
            value->item->flowType == DR_DATAFLOW_DEFAULT && (uploadDriven || downloadDriven);
        if (!drivenDefault && !TEPluginReplaces(action->pluginFlowRates, action->nrOfPluginFlowRates, value)) {
            TEComputeActionValue(experiment, action, value, sums, overrides, &own);
        }
    }
    const TEPluginOwner owner = {nullptr, nullptr, action->description, &action->nominalSourceFlow,
                                 TE_TRACE_ACTION_INCREASE_OVERRIDE, 2140};
    for (int32_t i = 0; i < action->nrOfPluginFlowRates; i++) {
        TEPluginFlowValue_t* rate = action->pluginFlowRates[i];
        TEComputePluginFlowRate(experiment, &owner, rate->flowIndex, rate->value, &rate->invalid, 0, sums, overrides,
                                &own);
    }
    double rate = 0.0;
    // Read after the values and plug-in rates, which were given the action's overrides by pointer.
    // The rate has a meaning only together with the result, so both are passed on.
    const int32_t uploadOverride = TEUploadOverride(&own, &rate);
    TEComputeActionDefault(experiment, action, &action->uploadValue, uploadDriven, uploadOverride, rate, sums,
                           overrides);
    const int32_t downloadOverride = TEDownloadOverride(&own, &rate);
    TEComputeActionDefault(experiment, action, &action->downloadValue, downloadDriven, downloadOverride, -rate, sums,
                           overrides);
}
