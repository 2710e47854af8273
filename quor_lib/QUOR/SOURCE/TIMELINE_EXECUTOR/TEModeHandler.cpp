/*
 * Switches experiments between modes and modules between states, and brings the figures that
 * depend on them up to date. An update looks up its labels, records the change while the old label
 * is still stored, replaces resource flags, power parameters and value lists, resolves
 * constraints, fires plug-in triggers and refreshes the flow data. With an unconditional
 * module-state set a mode imposes module states; with a conditional one the module states select
 * the mode. An experiment has one kind of set, so the two updates cannot call each other without
 * end. The initialising functions make the settings without change records or triggers.
 */
#include "TEModeHandler.h"

#include <cstdio>

#include "CRResources.h"
#include "DRDataHandler.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"

// Both change lists grow by one record at a time in the append functions below, which reassign
// these pointers, so a pointer to a record must not be kept across another change.
TEModeChange_t* TEModeChange = nullptr;
int32_t TENrOfModeChanges = 0;
TEModuleStateChange_t* TEModuleStateChange = nullptr;
int32_t TENrOfModuleStateChanges = 0;

namespace {

int32_t TEHasResource(int resource, const void* item)
{
    // The value itself is not wanted here, hence the two null arguments; a non-zero result alone
    // counts as having the resource.
    return CRGetResourceValue(resource, item, nullptr, nullptr) != 0;
}

// Reads the flags stored in the modules and does not ask the configuration again, so a module's
// own flag has to be refreshed before this is called.
int32_t TEAnyModuleHasDataRateResource(const TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        if (experiment->modules[i]->hasDataRateResource) {
            return 1;
        }
    }
    return 0;
}

// A label that the description lacks: from a plug-in or a loaded state parameter it aborts the
// run; from the timeline or the description it is an internal inconsistency.
void TEReportUnknownLabel(int32_t code, int32_t fromInput)
{
    if (fromInput) {
        TEReportInputInternalError(code);
    } else {
        TEReportInternalError(code);
    }
}

// The described mode and the experiment's index; 0 after reporting the first one missing.
int32_t TEFindMode(const char* experimentLabel, const char* modeLabel, int32_t fromInput, DRMode_t** mode,
                   int32_t* experimentIndex)
{
    *mode = DRGetModeL(experimentLabel, modeLabel);
    if (*mode == nullptr) {
        TEReportUnknownLabel(2010, fromInput);
        return 0;
    }
    *experimentIndex = TEGetExperimentID(experimentLabel);
    if (*experimentIndex < 0) {
        TEReportUnknownLabel(2011, fromInput);
        return 0;
    }
    return 1;
}

// The described state, the experiment's index and the module; 0 after reporting the first one
// missing.
int32_t TEFindModuleState(const char* experimentLabel, const char* moduleLabel, const char* stateLabel,
                          int32_t fromInput, DRModuleState_t** state, int32_t* experimentIndex, TEModule_t** module)
{
    *state = DRGetModuleStateL(experimentLabel, moduleLabel, stateLabel);
    if (*state == nullptr) {
        TEReportUnknownLabel(2013, fromInput);
        return 0;
    }
    *experimentIndex = TEGetExperimentID(experimentLabel);
    if (*experimentIndex < 0) {
        TEReportUnknownLabel(2014, fromInput);
        return 0;
    }
    // The module index counts within its experiment, which is why the experiment has to be
    // resolved as well before the module record can be reached.
    const int32_t moduleIndex = TEGetModuleID(experimentLabel, moduleLabel);
    if (moduleIndex < 0) {
        TEReportUnknownLabel(2015, fromInput);
        return 0;
    }
    *module = TEExperiment[*experimentIndex]->modules[moduleIndex];
    return 1;
}

// The factor from the state parameter's unit to the unit; 0 when it cannot be converted.
int32_t TEGetParameterFactor(const char* experiment, const char* parameter, const char* unit, double* factor)
{
    const DRParameter_s* described = DRGetStateParameterL(experiment, parameter);
    // A parameter that is not described is treated like one without a unit, and the conversion
    // below decides whether that is acceptable.
    const char* fromUnit = described != nullptr && described->hasUnit ? described->unit : "";
    *factor = 1.0;
    return QUORConvertValue(fromUnit, unit, factor, 1.0);
}

// The state parameter giving a power and its factor to Watts, or -2 when none is named.
int32_t TEResolvePowerParameter(const char* experiment, const char* parameter, double* factor, int32_t unknownCode,
                                int32_t unitCode)
{
    *factor = 1.0;
    // Naming no parameter is a normal case: the factor stays 1.0, and the -2 makes the modelling
    // take the power from the description instead of from a state parameter.
    if (parameter[0] == '\0') {
        return TE_NONE_DEFINED;
    }
    const int32_t index = TEGetStateParamID(experiment, parameter);
    if (index < 0) {
        TEReportInternalError(unknownCode);
    }
    // The factor is kept beside the index and applied when the power is modelled: with a factor of
    // 1000, for a parameter in kilowatts, a value of 0.5 counts as 500 W.
    if (!TEGetParameterFactor(experiment, parameter, "Watts", factor)) {
        TEReportInternalError(unitCode);
    }
    return index;
}

// A value record of a data rate; a rate given by a state parameter gets its index and factor.
TEFlowValue_t* TEBuildValue(const char* experiment, DRFlowValue_t* item, int32_t traceType, int32_t unknownCode,
                            int32_t unitCode)
{
    // The guard owns the record until release() hands it to the caller, so leaving early through
    // one of the reports does not leak it.
    TEOwned<TEFlowValue_t> value(TECreateFlowValue(item, traceType), TEFreeFlowValue);
    if (item->isParameter) {
        value->paramIndex = TEGetStateParamID(experiment, item->parameter);
        if (value->paramIndex < 0) {
            TEReportInternalError(unknownCode);
        }
        if (!TEGetParameterFactor(experiment, item->parameter, "bits/sec", &value->factor)) {
            TEReportInternalError(unitCode);
        }
    }
    return value.release();
}

// Rebuilds one value list from the description. The old records are freed first, so a mode without
// rates ends with an empty list. Nominal rates may name a state parameter and get its index and
// factor through TEBuildValue; equivalent rates are created without that step.
void TEBuildModeValues(const char* experiment, DRMode_t* mode, int32_t count, DRFlowValue_t** items,
                       int32_t traceType, int32_t* nrOfValues, TEFlowValue_t*** values)
{
    TEFreeFlowValues(nrOfValues, values);
    for (int32_t i = 0; i < count; i++) {
        TEFlowValue_t* value = traceType == TE_TRACE_MODE_NOMINAL ? TEBuildValue(experiment, items[i], traceType, 2088, 2089)
                                                                  : TECreateFlowValue(items[i], traceType);
        value->drMode = mode;
        TEAppendToList(values, nrOfValues, value, TEFreeFlowValue);
    }
}

// The module's current state is the named one.
int32_t TEModuleInState(const TEExperiment_t* experiment, const char* module, const char* state)
{
    const int32_t index = TEGetModuleID(experiment->label, module);
    if (index < 0) {
        return 0;
    }
    const TEModule_t* record = experiment->modules[index];
    return !record->stateUndefined && QUORCompareLabels(record->stateLabel, state);
}

// A group holds when, for every module it names, one of the states it lists for that module is
// current, and every NOT item holds (its module is in another state, or is not described).
int32_t TEGroupHolds(const TEExperiment_t* experiment, DRModuleStateRef_t** items, int32_t first, int32_t end)
{
    for (int32_t k = first; k < end; k++) {
        const DRModuleStateRef_t* item = items[k];
        if (item->isNot) {
            if (TEModuleInState(experiment, item->module, item->moduleState)) {
                return 0;
            }
            continue;
        }
        int32_t alternativeMatched = 0;
        // Items for the same module are alternatives, so the search covers the whole group from
        // its first item; the match may lie before or after item k.
        for (int32_t j = first; j < end && !alternativeMatched; j++) {
            alternativeMatched = !items[j]->isNot && QUORCompareLabels(items[j]->module, item->module) &&
                                 TEModuleInState(experiment, items[j]->module, items[j]->moduleState);
        }
        if (!alternativeMatched) {
            return 0;
        }
    }
    return 1;
}

// The number of the mode's condition groups that hold; each one selects the mode.
int32_t TECountHoldingGroups(const TEExperiment_t* experiment, const DRMode_t* mode)
{
    int32_t holding = 0;
    int32_t first = 0;
    for (int32_t k = 1; k <= mode->nrOfModuleStates; k++) {
        // The test for the end comes first because k may equal the number of items, where there is
        // no element to read.
        if (k == mode->nrOfModuleStates || mode->moduleState[k]->isCondition) {
            holding += TEGroupHolds(experiment, mode->moduleState, first, k);
            first = k;
        }
    }
    return holding;
}

int32_t TEConditionalModes(const TEExperiment_t* experiment)
{
    return experiment->drExperiment->moduleStateSetKind == DR_SET_KIND_CONDITIONAL;
}

// Modules are not modelled at detail level 0, so a mode then leaves the module states alone even
// when the set is unconditional.
int32_t TEModesSetModuleStates(const TEExperiment_t* experiment)
{
    return CRDetailLevel != 0 && experiment->drExperiment->moduleStateSetKind == DR_SET_KIND_UNCONDITIONAL;
}

// Does nothing for an id of 0 or while no plug-in function is installed, so callers can pass the
// described ids without testing them.
void TEFireTrigger(unsigned int triggerId, void* record)
{
    if (triggerId != 0 && QUORNG_PluginAPI != nullptr) {
        QUORNG_PluginAPI(triggerId, record);
    }
}

void TEDeactivateTrigger(unsigned int triggerId)
{
    if (triggerId != 0 && QUORNG_DeactivationPtr != nullptr) {
        QUORNG_DeactivationPtr(triggerId, nullptr);
    }
}

// Conflicts raised here are warnings: the caller carries on and the new setting replaces the old
// one.
void TEReportModeConflict(const char* experiment, const char* type, const char* text)
{
    TEReportConflict(experiment, type, text, "MODE_MS", TE_CONFLICT_WARNING, 0);
}

// Has to run before the experiment takes over the new mode, because the previous label is read
// from the experiment record itself.
void TEAppendModeChange(const TEExperiment_t* experiment, const char* newMode, int32_t source)
{
    TEModeChange = static_cast<TEModeChange_t*>(
        TEReallocateMemory(TEModeChange, TENrOfModeChanges, sizeof(TEModeChange_t), __FILE__, __LINE__));
    TEModeChange_t* change = &TEModeChange[TENrOfModeChanges++];
    QUORStringCopy(change->experiment, sizeof(change->experiment), experiment->label);
    QUORStringCopy(change->previousMode, sizeof(change->previousMode), experiment->modeLabel);
    QUORStringCopy(change->newMode, sizeof(change->newMode), newMode);
    change->source = source;
}

// The module must still carry its old state when this is called, since previousState is copied
// from the module's current label.
void TEAppendModuleStateChange(const TEExperiment_t* experiment, const TEModule_t* module, const char* newState,
                               int32_t source)
{
    TEModuleStateChange = static_cast<TEModuleStateChange_t*>(TEReallocateMemory(
        TEModuleStateChange, TENrOfModuleStateChanges, sizeof(TEModuleStateChange_t), __FILE__, __LINE__));
    TEModuleStateChange_t* change = &TEModuleStateChange[TENrOfModuleStateChanges++];
    QUORStringCopy(change->experiment, sizeof(change->experiment), experiment->label);
    QUORStringCopy(change->module, sizeof(change->module), module->label);
    QUORStringCopy(change->previousState, sizeof(change->previousState), module->stateLabel);
    QUORStringCopy(change->newState, sizeof(change->newState), newState);
    change->source = source;
}

// The mode's label, flags, power parameter and values; the data-rate rule when it has no resource.
void TEApplyModeResources(TEExperiment_t* experiment, DRMode_t* mode)
{
    // A mode with a data-rate resource has already raised dataRateResourcesDefined. Without one,
    // the flag may still stand because of the mode being left, so it is worked out again from the
    // mode, module, action and experiment flags.
    if (!TEUpdateDefinedModeResources(experiment, mode->label, mode)) {
        TEUpdateDataRateResourcesDefined(experiment);
    }
    experiment->resourcesChanged = 1;
    TECheckModeParameter(mode, experiment);
    TECheckModeValues(mode, experiment);
}

void TEApplyModeConstraints(TEExperiment_t* experiment, DRMode_t* mode)
{
    TEApplyModePIDFlags(mode);
    TEResolveConstraintIDs(experiment->label, mode->nrOfModeConstraints, mode->modeConstraint,
                           &experiment->nrOfModeConstraints, &experiment->modeConstraintIDs, 2012);
}

// 1 when the module's state action runs on its own, so that a change of state stops it. A state
// whose repeat action was busy when it began (run by the timeline, or as a sub-action of another
// action) had its start refused and kept only the action's index: that run may have ended since,
// which leaves nothing to stop, or still runs for its caller, which ends it.
int32_t TEStateActionRunsOnItsOwn(int32_t actionIndex)
{
    if (actionIndex < 0) {
        return 0;
    }
    const TEAction_t* action = TEAction[actionIndex];
    return action->state != TE_ACTION_IDLE && !action->isNested;
}

// The module must already point to the new state, because the repeat action to start is read from
// module->drModuleState. The old action is stopped before stateActionID is overwritten, as that
// index is the module's link to it. The field becomes -2 when the new state has no repeat action
// that resolves.
void TEApplyStateConstraintsAndAction(TEExperiment_t* experiment, TEModule_t* module, DRModuleState_t* state)
{
    TEResolveConstraintIDs(experiment->label, state->nrOfConstraints, state->constraint,
                           &module->nrOfStateConstraints, &module->stateConstraintIDs, 2016);
    if (TEStateActionRunsOnItsOwn(module->stateActionID)) {
        TEStopAction(module->stateActionID);
    }
    module->stateActionID = TEStartModuleStateAction(experiment, module);
}

void TEUpdateFlowDataOrFail(int32_t experimentIndex, int32_t code)
{
    if (!TEUpdateExpFlowData(experimentIndex)) {
        TEReportInternalError(code);
    }
}

void TEClearModePluginValues(DRMode_t* mode)
{
    mode->hasPluginPower = 0;
    mode->hasPluginDataRate = 0;
}

// Plug-in figures belong to the state during which they were given; a change drops them, and the
// modelling goes back to the described figures.
void TEClearModulePluginValues(TEModule_t* module)
{
    module->pluginPowerSet = 0;
    module->pluginDataRateSet = 0;
    TEFreeList(&module->pluginFlowRates, &module->nrOfPluginFlowRates, TEFreePlainRecord<TEPluginFlowValue_t>);
}

// Calls TEUpdateMode for every condition group of every mode that holds.
void TEApplyConditionalModes(TEExperiment_t* experiment)
{
    // Resetting the source first keeps the first mode that holds from being reported as
    // overwriting an earlier condition. If a second mode with another label holds too, it finds
    // the TE_SET_BY_CONDITION left by the first and reports the conflict. The last holding mode in
    // the description's order stays in force.
    experiment->modeSource = TE_SET_BY_ACTION;
    const DRExperiment_t* described = experiment->drExperiment;
    for (int32_t i = 0; i < described->nrOfModes; i++) {
        // The groups are counted once per mode, before its updates. A mode with two holding groups
        // is updated twice, and the second pass finds the label unchanged and adds no change
        // record.
        for (int32_t n = TECountHoldingGroups(experiment, described->mode[i]); n > 0; n--) {
            TEUpdateMode(experiment->label, described->mode[i]->label, "MS condition", TE_SET_BY_CONDITION);
        }
    }
}

void TEChangeModuleState(TEExperiment_t* experiment, TEModule_t* module, DRModuleState_t* state,
                         const char* sourceText, int32_t source)
{
    // TEUpdateModuleState stores the new source after this function returns, so the test still
    // sees who set the state that is being left.
    if (module->stateSource == TE_SET_BY_MODE) {
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "%.39s updating %.39s %.39s overwrites mode", sourceText, module->label,
                 state->label);
        TEReportModeConflict(experiment->label, "UPDATE_MS_MODE", text);
    }
    // The change record and the previous pointer have to be taken before
    // TEUpdateModuleStateResources overwrites the module's label and described state. A module
    // that had no described state yet gives a null previous, and then the start trigger is the
    // only one considered.
    TEAppendModuleStateChange(experiment, module, state->label, source);
    DRModuleState_t* previous = module->drModuleState;
    TEUpdateModuleStateResources(experiment, module, state, 1, 1);
    TEApplyStateConstraintsAndAction(experiment, module, state);
    TEClearModulePluginValues(module);
    TEFireTrigger(state->startTriggerId, state);
    if (previous != nullptr) {
        TEFireTrigger(previous->endTriggerId, previous);
        TEDeactivateTrigger(previous->deactivationTriggerId);
        if (QUORCompareLabels(previous->transitionTarget, state->label)) {
            TEFireTrigger(previous->transitionTriggerId, state);
        }
    }
}

}  // namespace

// Naming the mode that is already current gives no conflict, change record or changed flags, but
// the resources, clock, constraints, module states and triggers are still gone through. An unknown
// label returns after the report, with the experiment left as it was.
void TEUpdateMode(const char* experimentLabel, const char* modeLabel, const char* sourceText, int32_t source)
{
    DRMode_t* mode = nullptr;
    int32_t experimentIndex = 0;
    if (!TEFindMode(experimentLabel, modeLabel, 1, &mode, &experimentIndex)) {
        return;
    }
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    if (!QUORCompareLabels(mode->label, experiment->modeLabel)) {
        if (experiment->modeSource == TE_SET_BY_CONDITION) {
            char text[QUOR_MAX_LINE_LENGTH];
            snprintf(text, sizeof(text), "%.39s updating %.39s overwrites MS condition", sourceText, mode->label);
            TEReportModeConflict(experiment->label, "UPDATE_MODE_MS", text);
        }
        experiment->modeChanged = 1;
        experiment->stateChanged = 1;
        TEAppendModeChange(experiment, mode->label, source);
    }
    // Kept before TEApplyModeResources replaces drMode: the clock rule, the clearing of plug-in
    // figures and the end, deactivation and transition triggers below need the mode being left.
    DRMode_t* previous = experiment->drMode;
    TEApplyModeResources(experiment, mode);
    experiment->modeSource = source;
    // The internal clock starts from 0 when there was no mode or the old mode had its clock off,
    // and also when the new mode asks for a reset. Otherwise it runs on: leaving a mode with a
    // running clock at 120 for one without a reset keeps 120.
    if (previous == nullptr || previous->internalClock == TE_CLOCK_OFF) {
        experiment->internalClock = 0.0;
    }
    experiment->clockState = mode->internalClock;
    if (experiment->clockState == TE_CLOCK_RESET) {
        experiment->internalClock = 0.0;
    }
    TEApplyModeConstraints(experiment, mode);
    if (TEModesSetModuleStates(experiment)) {
        // Handing the states back to TE_SET_BY_ACTION lets the new mode replace what the old mode
        // set without a warning. The next loop marks the listed modules TE_SET_BY_MODE one by one,
        // so a mode that lists two different states for one module is still reported at the
        // second.
        for (int32_t i = 0; i < experiment->nrOfModules; i++) {
            experiment->modules[i]->stateSource = TE_SET_BY_ACTION;
        }
        for (int32_t i = 0; i < mode->nrOfModuleStates; i++) {
            TEUpdateModuleState(experiment->label, mode->moduleState[i]->module, mode->moduleState[i]->moduleState,
                                mode->label, TE_SET_BY_MODE);
        }
    }
    // Plug-in figures are stored on the described mode and not on the experiment, so without this
    // they would come back when the mode is entered again. Clearing before the triggers means that
    // figures a plug-in sets while they run are not wiped here.
    TEClearModePluginValues(mode);
    if (previous != nullptr) {
        TEClearModePluginValues(previous);
    }
    TEFireTrigger(mode->startTriggerId, mode);
    if (previous != nullptr) {
        TEFireTrigger(previous->endTriggerId, mode);
        TEDeactivateTrigger(previous->deactivationTriggerId);
        if (QUORCompareLabels(previous->transitionTarget, mode->label)) {
            TEFireTrigger(previous->transitionTriggerId, mode);
        }
    }
    TEUpdateFlowDataOrFail(experimentIndex, 2131);
}

// Setting the state that is already current adds no module-state record, restarts no action and
// fires no state trigger. The source, the conditional modes and the flow data are updated even
// then.
void TEUpdateModuleState(const char* experimentLabel, const char* moduleLabel, const char* stateLabel,
                         const char* sourceText, int32_t source)
{
    DRModuleState_t* state = nullptr;
    int32_t experimentIndex = 0;
    TEModule_t* module = nullptr;
    if (!TEFindModuleState(experimentLabel, moduleLabel, stateLabel, 1, &state, &experimentIndex, &module)) {
        return;
    }
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    if (!QUORCompareLabels(state->label, module->stateLabel)) {
        TEChangeModuleState(experiment, module, state, sourceText, source);
    }
    module->stateSource = source;
    if (TEConditionalModes(experiment)) {
        TEApplyConditionalModes(experiment);
    }
    TEUpdateFlowDataOrFail(experimentIndex, 2039);
}

// Writes no change record, checks no conflict and fires no trigger. It also leaves modeSource and
// the clock's value alone, so a caller that selects the mode by condition stores the source
// afterwards. Module states that the mode imposes get their resources here, but not their
// constraints or repeat action.
void TEInitialiseMode(const char* experimentLabel, const char* modeLabel)
{
    DRMode_t* mode = nullptr;
    int32_t experimentIndex = 0;
    TEFindMode(experimentLabel, modeLabel, 0, &mode, &experimentIndex);
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEApplyModeResources(experiment, mode);
    experiment->clockState = mode->internalClock;
    TEApplyModeConstraints(experiment, mode);
    if (TEModesSetModuleStates(experiment)) {
        for (int32_t i = 0; i < mode->nrOfModuleStates; i++) {
            TEUpdateModuleStateFromMode(experiment, mode->moduleState[i], 1);
        }
    }
    TEUpdateFlowDataOrFail(experimentIndex, 2135);
}

// Applies the state even when it is already the current one, so its constraints are resolved and
// its repeat action is started. If the conditions of several modes hold, each is initialised in
// turn without a warning, and the last one remains.
void TEInitialiseModuleState(const char* experimentLabel, const char* moduleLabel, const char* stateLabel)
{
    DRModuleState_t* state = nullptr;
    int32_t experimentIndex = 0;
    TEModule_t* module = nullptr;
    TEFindModuleState(experimentLabel, moduleLabel, stateLabel, 0, &state, &experimentIndex, &module);
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEUpdateModuleStateResources(experiment, module, state, 1, 1);
    TEApplyStateConstraintsAndAction(experiment, module, state);
    if (TEConditionalModes(experiment)) {
        const DRExperiment_t* described = experiment->drExperiment;
        for (int32_t i = 0; i < described->nrOfModes; i++) {
            if (TECheckModeMSConditions(experiment, described->mode[i])) {
                TEInitialiseMode(experiment->label, described->mode[i]->label);
                experiment->modeSource = TE_SET_BY_CONDITION;
            }
        }
    }
    TEUpdateFlowDataOrFail(experimentIndex, 2136);
}

// Settles contradictions between the initial settings, with a different winner for each kind of
// set: the mode overrules the module states in an unconditional set, the module states overrule
// the mode in a conditional one. An experiment whose mode is undefined is skipped, as there is
// nothing to compare with.
void TECheckModeMSConsistency(void)
{
    char text[QUOR_MAX_LINE_LENGTH];
    for (int32_t e = 0; e < TENrOfExperiments; e++) {
        TEExperiment_t* experiment = TEExperiment[e];
        if (experiment->modeUndefined) {
            continue;
        }
        if (TEModesSetModuleStates(experiment)) {
            const DRMode_t* mode = experiment->drMode;
            for (int32_t i = 0; i < mode->nrOfModuleStates; i++) {
                const DRModuleStateRef_t* item = mode->moduleState[i];
                const int32_t moduleIndex = TEGetModuleID(experiment->label, item->module);
                if (moduleIndex < 0) {
                    TEReportInternalError(2008);
                }
                TEModule_t* module = experiment->modules[moduleIndex];
                if (QUORCompareLabels(module->stateLabel, item->moduleState)) {
                    continue;
                }
                snprintf(text, sizeof(text), "%.39s: Initial module state %.39s inconsistent with mode %.39s - setting state to %.39s",
                         experiment->label, module->stateLabel, mode->label, item->moduleState);
                TEReportModeConflict(experiment->label, "INIT_MODE_MS", text);
                // TEInitialiseModuleState does not store a source, so it is set here; a later
                // change from elsewhere is then reported as overwriting the mode.
                module->stateSource = TE_SET_BY_MODE;
                TEInitialiseModuleState(experiment->label, item->module, item->moduleState);
            }
        }
        if (TEConditionalModes(experiment)) {
            const DRExperiment_t* described = experiment->drExperiment;
            for (int32_t i = 0; i < described->nrOfModes; i++) {
                const DRMode_t* mode = described->mode[i];
                // The comparison uses the label as earlier passes left it. If modes A and B both
                // hold while B is current, A is set first, then B differs from A and is set again:
                // two warnings, and B remains.
                if (!TECheckModeMSConditions(experiment, described->mode[i]) ||
                    QUORCompareLabels(mode->label, experiment->modeLabel)) {
                    continue;
                }
                snprintf(text, sizeof(text), "%.39s: Initial mode %.39s inconsistent with the module states - setting mode to %.39s",
                         experiment->label, experiment->modeLabel, mode->label);
                TEReportModeConflict(experiment->label, "INIT_MODE_MS", text);
                TEInitialiseMode(experiment->label, mode->label);
                experiment->modeSource = TE_SET_BY_CONDITION;
            }
        }
    }
}

// The flags tell that a resource is configured, not that it has a value; the modelling tests the
// value separately before it uses one as an override.
int32_t TEUpdateDefinedModeResources(TEExperiment_t* experiment, const char* modeLabel, DRMode_t* mode)
{
    QUORStringCopy(experiment->modeLabel, sizeof(experiment->modeLabel), modeLabel);
    experiment->drMode = mode;
    experiment->modeDownlinkRateResource = TEHasResource(DOWNLINK_RATE, mode);
    experiment->modeAcquisitionRateResource = TEHasResource(ACQUISITION_RATE, mode);
    experiment->modeDumpRateResource = TEHasResource(SSMM_DUMP_RATE, mode);
    experiment->modeHasDataRateResource = experiment->modeDownlinkRateResource ||
                                          experiment->modeAcquisitionRateResource || experiment->modeDumpRateResource;
    if (experiment->modeHasDataRateResource) {
        experiment->dataRateResourcesDefined = 1;
    }
    return experiment->modeHasDataRateResource;
}

void TECheckModeParameter(DRMode_t* mode, TEExperiment_t* experiment)
{
    experiment->modePowerParamID =
        TEResolvePowerParameter(experiment->label, mode->powerParameter, &experiment->modePowerFactor, 2086, 2087);
}

// Both lists are built at every detail level, because the modelling picks the nominal values at a
// non-zero level and the equivalent ones at level 0.
void TECheckModeValues(DRMode_t* mode, TEExperiment_t* experiment)
{
    TEBuildModeValues(experiment->label, mode, mode->nrOfNominalDataRates, mode->nominalDataRate,
                      TE_TRACE_MODE_NOMINAL, &experiment->nrOfModeValues, &experiment->modeValues);
    TEBuildModeValues(experiment->label, mode, mode->nrOfEquivalentDataRates, mode->equivalentDataRate,
                      TE_TRACE_MODE_EQUIVALENT, &experiment->nrOfModeEquivalentValues,
                      &experiment->modeEquivalentValues);
}

// With recompute 0, a state without a data-rate resource leaves the experiment's two summary flags
// as they were, so they may still reflect the state being left. With markChanged 0,
// resourcesChanged is left as it was.
void TEUpdateModuleStateResources(TEExperiment_t* experiment, TEModule_t* module, DRModuleState_t* state,
                                  int32_t markChanged, int32_t recompute)
{
    QUORStringCopy(module->stateLabel, sizeof(module->stateLabel), state->label);
    module->drModuleState = state;
    module->statePID = state->pid;
    module->stateAuxPID = state->auxPid;

    module->downlinkRateResource = TEHasResource(DOWNLINK_RATE, state);
    module->acquisitionRateResource = TEHasResource(ACQUISITION_RATE, state);
    module->dumpRateResource = TEHasResource(SSMM_DUMP_RATE, state);
    module->hasDataRateResource =
        module->downlinkRateResource || module->acquisitionRateResource || module->dumpRateResource;
    if (module->hasDataRateResource) {
        experiment->anyModuleHasDataRateResource = 1;
        experiment->dataRateResourcesDefined = 1;
    } else if (recompute) {
        // This module may have been the last one with a data-rate resource, so the modules are
        // searched again. The search reads the flag stored just above, and the experiment's
        // summary uses the result of the search, which fixes the order of these steps.
        experiment->anyModuleHasDataRateResource = TEAnyModuleHasDataRateResource(experiment);
        TEUpdateDataRateResourcesDefined(experiment);
    }
    if (markChanged) {
        experiment->resourcesChanged = 1;
    }
    module->powerParamID = TEResolvePowerParameter(experiment->label, state->powerParameter, &module->powerFactor,
                                                   2050, 2051);
    // The values of the state being left have to go, or they would be modelled together with those
    // of the new state.
    TEFreeFlowValues(&module->nrOfStateValues, &module->stateValues);
    for (int32_t i = 0; i < state->nrOfDataRates; i++) {
        TEFlowValue_t* value = TEBuildValue(experiment->label, state->dataRate[i], TE_TRACE_MODULE_STATE, 2106, 2107);
        value->drModule = module->drModule;
        value->drModuleState = state;
        TEAppendToList(&module->stateValues, &module->nrOfStateValues, value, TEFreeFlowValue);
    }
}

// Marks the state as set by the mode, so that a later change from elsewhere is reported as a
// conflict. Constraints, the repeat action, change records and flow data are not touched.
void TEUpdateModuleStateFromMode(TEExperiment_t* experiment, DRModuleStateRef_t* item, int32_t markChanged)
{
    DRModuleState_t* state = DRGetModuleStateL(experiment->label, item->module, item->moduleState);
    if (state == nullptr) {
        TEReportInternalError(2007);
    }
    const int32_t moduleIndex = TEGetModuleID(experiment->label, item->module);
    if (moduleIndex < 0) {
        TEReportInternalError(2008);
    }
    TEModule_t* module = experiment->modules[moduleIndex];
    module->stateSource = TE_SET_BY_MODE;
    TEUpdateModuleStateResources(experiment, module, state, markChanged, 1);
}

int32_t TECheckModeMSConditions(TEExperiment_t* experiment, DRMode_t* mode)
{
    return TECountHoldingGroups(experiment, mode) > 0;
}

// PIDs that the mode does not list keep their state, so a flag applied by an earlier mode is not
// undone by entering this one. A listed PID that is not found is skipped without a report.
void TEApplyModePIDFlags(DRMode_t* mode)
{
    for (int32_t i = 0; i < mode->nrOfPIDFlags; i++) {
        TEPID_t* pid = TEGetPID(static_cast<int32_t>(mode->pidFlag[i]->pid));
        if (pid != nullptr) {
            pid->state = mode->pidFlag[i]->state;
        }
    }
}

// The index is returned without looking at how the start went, which is why
// TEStateActionRunsOnItsOwn tests the action's own state before it is stopped.
int32_t TEStartModuleStateAction(TEExperiment_t* experiment, TEModule_t* module)
{
    const DRModuleState_t* state = module->drModuleState;
    if (state == nullptr || !state->hasRepeatAction || state->repeatAction == nullptr) {
        return TE_NONE_DEFINED;
    }
    DRActionCall_t* call = state->repeatAction;
    const DRAction_t* described = DRGetActionAC(experiment->label, call);
    // The label of the resolved description takes precedence; the name written in the call serves
    // when no description is found.
    const int32_t actionIndex = TEGetActionID(experiment->label, described != nullptr ? described->label : call->action);
    if (actionIndex < 0) {
        return TE_NONE_DEFINED;
    }
    TEStartAction(actionIndex, call->nrOfParameters, call->parameter, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                  nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    return actionIndex;
}

// Combines stored flags and looks nothing up, so the flag that has changed must be written before
// this is called.
void TEUpdateDataRateResourcesDefined(TEExperiment_t* experiment)
{
    experiment->dataRateResourcesDefined = experiment->modeHasDataRateResource ||
                                           experiment->anyModuleHasDataRateResource ||
                                           experiment->anyActionHasDataRateResource || experiment->hasDataRateResource;
}
