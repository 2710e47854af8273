/*
 * Builds the executor's records of actions, state parameters and subsystems from the described
 * experiments, finds them by label, and ends, cancels or deletes actions during a run.
 * TECreateActions works in two passes: the first makes the records of every experiment, the second
 * adds the parts that point into them, such as computed parameters and updates.
 * TEInitialiseActions then turns labels into indexes and empties the run's lists, so it must
 * follow the creation. During the run the functions share the counters of running and executed
 * actions, which have to go down exactly as they went up. TECleanupActions releases everything and
 * is also the first step of a new creation.
 */
#include "TEActionHandler.h"

#include <cstdio>
#include <vector>

#include "CRResources.h"
#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "DRParameterChecks.h"
#include "InputReader.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"
#include "TEActionProfiles.h"
#include "TEActionRun.h"
#include "TEActionStart.h"
#include "TEErrorHandler.h"
#include "TELabelIndex.h"
#include "TEModeHandler.h"
#include "TENeutralChange.h"
#include "TERecordMemory.h"
#include "TEPointingTracking.h"

// The actions of one experiment stand together, experiment after experiment. Within such a range
// they must be in label order, because TESearchActionRange halves it. The index of an action is
// its ID until the cleanup.
TEAction_t** TEAction = nullptr;
int32_t TENrOfActions = 0;
// Running totals, not counts: element e is the index just past the last action of experiment e.
// Experiments with 3 and 2 actions give 3 and 5, so the second one owns the indexes 3 and 4.
int32_t* TENrOfExpActions = nullptr;
TEStateParam_t** TEStateParam = nullptr;
int32_t TENrOfStateParams = 0;
// The first entries are those of the experiments themselves, each at its experiment's index; named
// subsystems follow behind them. TECreateAction relies on this when it uses the experiment index
// as subsystem index.
TESubSystem_t** TESubSystemList = nullptr;
int32_t TENrOfSubSystems = 0;
// This counter and the five after it are indexed by subsystem. The running ones last from start to
// end of an action, while the executed ones cover a single step.
int32_t* TENrOfRunningSequences = nullptr;
int32_t* TENrOfExecutedSequences = nullptr;
int32_t* TENrOfRunningCommands = nullptr;
int32_t* TENrOfExecutedCommands = nullptr;
int32_t* TENrOfRunningModelling = nullptr;
int32_t* TENrOfExecutedModelling = nullptr;
// Counts the actions that are running or waiting; both ways of leaving those states lower it.
int32_t TENrOfNonIdleActions = 0;
int32_t TENrOfRunningOBCPs = 0;
int32_t* TEActionUpdateList = nullptr;
int32_t TENrOfUpdateActions = 0;
// The position in the update list that is being worked on. TEStopAction leaves the entries up to
// and including it alone.
int32_t TEUpdateActionIndex = 0;
int64_t TEActionStep = 1;
int64_t TERunSerial = 0;

namespace {

// Number of elements of TENrOfExpActions: the described experiments at the build.
int32_t TENrOfActionExperiments = 0;

// The indexes of the lookups, built with the action and state-parameter records: the experiment
// of each action range by the experiment label of its first action (the first such range), the
// experiment labels of the state parameters, and per such label its state parameters by label
// and the answers found so far by the label asked for (which may be an alias; the description and
// the state parameters do not change during the run).
TELabelIndex_t* TEActionRangeIndex = nullptr;
TELabelIndex_t* TEStateParamExperimentIndex = nullptr;
// The two vectors share their positions: the slot that TEStateParamExperimentIndex gives for an
// experiment is valid in both, so they must grow and be cleared together.
std::vector<TELabelIndex_t*> TEStateParamIndexes;
std::vector<TELabelIndex_t*> TEStateParamAnswers;

// Runs once the action and state parameter lists are complete, since the lookups use an index only
// while it still covers the present array and count.
void TEIndexActionRecords(void)
{
    TEActionRangeIndex = TENewLabelIndex(TEAction, TENrOfActions);
    for (int32_t e = 0; e < TENrOfActionExperiments; e++) {
        const int32_t first = e == 0 ? 0 : TENrOfExpActions[e - 1];
        // An experiment without actions has an empty range, and its first position would belong to
        // the next experiment or lie past the end.
        if (first < TENrOfExpActions[e]) {
            TEAddToLabelIndex(TEActionRangeIndex, TEAction[first]->experimentLabel, e);
        }
    }
    TEStateParamExperimentIndex = TENewLabelIndex(TEStateParam, TENrOfStateParams);
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        const TEStateParam_t* stateParam = TEStateParam[i];
        int32_t slot = TEFindInLabelIndex(TEStateParamExperimentIndex, stateParam->experimentLabel);
        // The first state parameter of an experiment opens a slot; the later ones of that
        // experiment find it and join it.
        if (slot == TE_NOT_FOUND) {
            slot = static_cast<int32_t>(TEStateParamIndexes.size());
            TEAddToLabelIndex(TEStateParamExperimentIndex, stateParam->experimentLabel, slot);
            TEStateParamIndexes.push_back(TENewLabelIndex(nullptr, 0));
            TEStateParamAnswers.push_back(TENewLabelIndex(nullptr, 0));
        }
        TEAddToLabelIndex(TEStateParamIndexes[static_cast<size_t>(slot)], stateParam->parameterLabel, i);
    }
}

void TEFreeActionIndexes(void)
{
    TEFreeLabelIndex(&TEActionRangeIndex);
    TEFreeLabelIndex(&TEStateParamExperimentIndex);
    for (std::vector<TELabelIndex_t*>* indexes : {&TEStateParamIndexes, &TEStateParamAnswers}) {
        for (TELabelIndex_t*& index : *indexes) {
            TEFreeLabelIndex(&index);
        }
        // Emptied as well as freed: the next build takes the vector's size as its first slot
        // number, which has to be 0 again.
        indexes->clear();
    }
}

// Binary search of the action range of experiment e by action label.
int32_t TESearchActionRange(int32_t e, const char* action)
{
    // For an experiment without actions low is already greater than high, so the loop is skipped
    // and nothing is found.
    int32_t low = e == 0 ? 0 : TENrOfExpActions[e - 1];
    int32_t high = TENrOfExpActions[e] - 1;
    while (low <= high) {
        // Halving the distance instead of the sum keeps the calculation from overflowing.
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = QUORStrCmpLabels(action, TEAction[middle]->actionLabel);
        if (order == 0) {
            return middle;
        }
        // A negative order means that the wanted label sorts before the middle one, so the upper
        // half is dropped.
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return TE_NOT_FOUND;
}

// The first state parameter of the experiment labelled parameter or with the label of the
// parameter it names (by label or alias), from the indexes; an answer found is kept for the label.
int32_t TEFindIndexedStateParam(const char* experiment, const char* parameter)
{
    const int32_t slot = TEFindInLabelIndex(TEStateParamExperimentIndex, experiment);
    if (slot == TE_NOT_FOUND) {
        return TE_NOT_FOUND;
    }
    TELabelIndex_t* answers = TEStateParamAnswers[static_cast<size_t>(slot)];
    // An earlier answer saves resolving the parameter through the description again.
    const int32_t known = TEFindInLabelIndex(answers, parameter);
    if (known != TE_NOT_FOUND) {
        return known;
    }
    const TELabelIndex_t* parameters = TEStateParamIndexes[static_cast<size_t>(slot)];
    const DRParameter_s* resolved = DRGetParameterL(experiment, parameter, nullptr);
    // Two searches, because the text may be the state parameter's own label or an alias of it.
    const int32_t byLabel = TEFindInLabelIndex(parameters, parameter);
    const int32_t byResolved = resolved != nullptr ? TEFindInLabelIndex(parameters, resolved->label) : TE_NOT_FOUND;
    // The lower index wins, as in the plain scan of TEGetStateParamID: with 7 by label and 4 by
    // resolved label the answer is 4. When the label is not found, the resolved result is taken,
    // which may itself be not found.
    const int32_t found =
        byLabel == TE_NOT_FOUND || (byResolved != TE_NOT_FOUND && byResolved < byLabel) ? byResolved : byLabel;
    // A miss is not kept, so an unknown label is searched again at each call.
    if (found != TE_NOT_FOUND) {
        TEAddToLabelIndex(answers, parameter, found);
    }
    return found;
}

// At least one element, for the executor's allocator.
int32_t TEAtLeastOne(int32_t count)
{
    return count > 0 ? count : 1;
}

// The label of the parameter that text names (by label or alias), else text as written.
const char* TEResolveParamLabel(const char* experiment, const char* text, DRAction_t* action)
{
    // The result points into the description or is the caller's own text, so nobody has to free
    // it.
    const DRParameter_s* parameter = DRGetParameterL(experiment, text, action);
    return parameter != nullptr ? parameter->label : text;
}

int32_t TEIsParamReference(const DRParameterCall_t* call)
{
    return call->hasValue && call->value != nullptr && call->value->type == DR_VALUE_FROM_PARAMETER;
}

// Finds the factor by converting 1.0 from the parameter's unit into the implied unit of its
// resource. With factors 1000 for "km" and 1 for "m" the result is 1000. A parameter without a
// resource keeps 1.0.
double TEParamUnitFactor(const DRParameter_s* parameter)
{
    double factor = 1.0;
    if (parameter->resource != DR_RESOURCE_NONE) {
        // A missing unit becomes an empty text, which QUORConvertValue leaves unconverted, so the
        // factor stays 1.0.
        const char* unit = parameter->hasUnit && parameter->unit != nullptr ? parameter->unit : "";
        const char* internal = DRImpliedUnit(parameter->resource);
        if (!QUORConvertValue(unit, internal != nullptr ? internal : "", &factor, 1.0)) {
            TEReportInternalError(3005);
        }
    }
    return factor;
}

// Whether a Run_actions call of the action hands the parameter down: the called action has the
// same parameter, or a value of the call refers to it.
int32_t TEIsPassedToRunAction(const char* experiment, DRAction_t* action, const DRParameter_s* parameter)
{
    for (int32_t i = 0; i < action->nrOfRunActions; i++) {
        DRActionCall_t* call = action->runAction[i];
        DRAction_t* called = DRGetActionAC(experiment, call);
        if (called == nullptr) {
            TEReportInternalError(3003);
        }
        for (int32_t j = 0; j < called->nrOfParameters; j++) {
            const DRParameter_s* calledParameter = DRGetParameterAC(experiment, called->parameter[j], called);
            if (calledParameter == nullptr) {
                TEReportInternalError(3004);
            }
            // The records themselves are compared, not their labels: both actions must resolve to
            // the same described parameter.
            if (calledParameter == parameter) {
                return 1;
            }
        }
        for (int32_t j = 0; j < call->nrOfParameters; j++) {
            const DRParameterCall_t* value = call->parameter[j];
            // The reference is resolved to a label first, so that a call which names the parameter
            // by an alias is recognised too.
            if (TEIsParamReference(value) &&
                QUORCompareLabels(TEResolveParamLabel(experiment, value->value->text, action), parameter->label)) {
                return 1;
            }
        }
    }
    return 0;
}

void TECreateActionParams(TEAction_t* action)
{
    DRAction_t* described = action->description;
    // Resolved once before the loop. The run start time may name its parameter by an alias, while
    // the loop compares labels.
    const char* runStartLabel = described->hasRunStartTime && described->runStartTime != nullptr
                                    ? TEResolveParamLabel(action->experimentLabel, described->runStartTime, described)
                                    : nullptr;
    for (int32_t i = 0; i < described->nrOfParameters; i++) {
        DRParameterCall_t* call = described->parameter[i];
        // Held by an owner until it is in the list, so leaving the loop early does not lose the
        // record.
        TEOwned<TEActionParam_t> param(TENewRecord<TEActionParam_t>());
        param->description = DRGetParameterAC(action->experimentLabel, call, described);
        if (param->description == nullptr) {
            TEReportInternalError(3002);
        }
        // The position i is also the index in the action's params, because each pass appends
        // exactly one record.
        if (runStartLabel != nullptr && QUORCompareLabels(param->description->label, runStartLabel)) {
            action->runStartParamIndex = i;
        }
        if (call->hasValue && call->value != nullptr) {
            param->defaultGiven = 1;
            // A plain copy of the structure: a text inside it still belongs to the description,
            // and TEFreeAction accordingly frees the record without its text.
            param->defaultValue = *call->value;
        }
        param->passedToRunAction = TEIsPassedToRunAction(action->experimentLabel, described, param->description);
        // Settled later by TEResolveParamStates, when the state parameters of every experiment
        // exist.
        param->stateParamIndex = TE_NONE_DEFINED;
        param->unitFactor = TEParamUnitFactor(param->description);
        TEAppendToList(&action->params, &action->nrOfParams, param.release());
    }
    // A run start time was given but matched none of the action's parameters.
    if (runStartLabel != nullptr && action->runStartParamIndex == TE_NONE_DEFINED) {
        TEReportInternalError(3006);
    }
}

// The index in the action's params of the parameter with the label, else -1.
int32_t TEFindActionParam(const TEAction_t* action, const char* label)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        if (QUORCompareLabels(action->params[i]->description->label, label)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

// Ties a parameter of the called action to the value given in the call. If that value names a
// parameter of the caller, its index among the caller's params is noted, so TECreateActionParams
// has to run first.
TEParamBinding_t* TECreateBinding(TEAction_t* action, DRAction_t* called, DRParameterCall_t* call)
{
    TEOwned<TEParamBinding_t> binding(TENewRecord<TEParamBinding_t>());
    binding->description = DRGetParameterAC(action->experimentLabel, call, called);
    if (binding->description == nullptr) {
        TEReportInternalError(3007);
    }
    if (TEIsParamReference(call)) {
        const DRParameter_s* referenced = DRGetParameterL(action->experimentLabel, call->value->text, action->description);
        if (referenced == nullptr) {
            TEReportInternalError(3008);
        }
        binding->callerParamIndex = TEFindActionParam(action, referenced->label);
        if (binding->callerParamIndex < 0) {
            TEReportInternalError(3009);
        }
        binding->boundToCaller = 1;
    }
    return binding.release();
}

// Declared ahead because the creating functions hand them to their owners and lists, while the
// bodies stand with the rest of the cleanup.
void TEFreeRunAction(TERunAction_t* runAction);
void TEFreeUpdate(TEUpdate_t* update);
void TEFreeStateParam(TEStateParam_t* stateParam);
void TEFreeSubSystem(TESubSystem_t* subSystem);

void TECreateRunActions(TEAction_t* action)
{
    DRAction_t* described = action->description;
    for (int32_t i = 0; i < described->nrOfRunActions; i++) {
        DRActionCall_t* call = described->runAction[i];
        DRAction_t* called = DRGetActionAC(action->experimentLabel, call);
        if (called == nullptr) {
            TEReportInternalError(3089);
        }
        // The owner gets the full release function, so bindings appended before an early exit are
        // freed with the record.
        TEOwned<TERunAction_t> runAction(TENewRecord<TERunAction_t>(), TEFreeRunAction);
        // The called action may not have a record yet, since the actions are made one after
        // another. TEResolveRunActions fills the index in.
        runAction->actionIndex = TE_NOT_FOUND;
        for (int32_t j = 0; j < call->nrOfParameters; j++) {
            TEAppendToList(&runAction->bindings, &runAction->nrOfBindings,
                           TECreateBinding(action, called, call->parameter[j]));
        }
        TEAppendToList(&action->runActions, &action->nrOfRunActions, runAction.release(), TEFreeRunAction);
    }
}

void TEFreeAction(TEAction_t* action);

TEAction_t* TECreateAction(int32_t experimentIndex, DRExperiment_t* experiment, DRAction_t* described)
{
    TEAction_t* action = TENewRecord<TEAction_t>();
    // From here on an early exit frees the action with whatever parts it has got, so TEFreeAction
    // has to cope with an unfinished record.
    TEOwned<TEAction_t> owner(action, TEFreeAction);
    QUORStringCopy(action->experimentLabel, sizeof(action->experimentLabel), experiment->label);
    action->experimentIndex = experimentIndex;
    // The experiment's own subsystem entry has the experiment's index. TEAssignSubSystem replaces
    // it if the action names a subsystem.
    action->subSystemIndex = experimentIndex;
    QUORStringCopy(action->actionLabel, sizeof(action->actionLabel), described->label);
    action->description = described;
    action->runStartParamIndex = TE_NONE_DEFINED;
    QUORStringCopy(action->saveLoadParam, sizeof(action->saveLoadParam), described->stateParameter);
    QUORStringCopy(action->saveLoadModule, sizeof(action->saveLoadModule), described->stateModule);
    action->saveLoadKind = described->stateOperation;
    // No place for a value is passed: the three calls only ask whether the resource is defined for
    // the action.
    action->hasDownlinkRateResource = CRGetResourceValue(DOWNLINK_RATE, described, nullptr, nullptr) != 0;
    action->hasAcquisitionRateResource = CRGetResourceValue(ACQUISITION_RATE, described, nullptr, nullptr) != 0;
    action->hasDumpRateResource = CRGetResourceValue(SSMM_DUMP_RATE, described, nullptr, nullptr) != 0;
    action->hasDataRateResource =
        action->hasDownlinkRateResource || action->hasAcquisitionRateResource || action->hasDumpRateResource;
    TECreateActionParams(action);
    TECreateRunActions(action);
    // Asked last, when the parameters and the run actions of the record are in place.
    action->mayKeepModelling = TEMayKeepModelling(action);
    return owner.release();
}

// A state parameter with its described default, then the timeline's initial settings of it (the
// last one wins).
TEStateParam_t* TECreateStateParam(int32_t experimentIndex, DRExperiment_t* experiment, DRParameter_s* parameter)
{
    // Without a default the parameter would have no value at the start of the run, and
    // TEBindOperand treats a state parameter as always set.
    if (!parameter->hasDefault || parameter->defaultValue == nullptr) {
        TEReportInternalError(3011);
    }
    TEOwned<TEStateParam_t> stateParam(TENewRecord<TEStateParam_t>(), TEFreeStateParam);
    QUORStringCopy(stateParam->experimentLabel, sizeof(stateParam->experimentLabel), experiment->label);
    stateParam->experimentIndex = experimentIndex;
    QUORStringCopy(stateParam->parameterLabel, sizeof(stateParam->parameterLabel), parameter->label);
    stateParam->description = parameter;
    // The default goes in first, so it remains when no initial setting matches. The value's text
    // is released with the record by TEFreeStateParam.
    TECopyParamValue(&stateParam->value, parameter->defaultValue);
    for (int32_t i = 0; i < IRGetNrOfInitSP(); i++) {
        const IRInitSP_t* setting = IRGetInitSP(i);
        if (setting != nullptr && setting->value != nullptr && setting->value->hasValue &&
            setting->value->value != nullptr && QUORCompareLabels(setting->experiment, experiment->label) &&
            QUORCompareLabels(setting->stateParam, parameter->label)) {
            TECopyParamValue(&stateParam->value, setting->value->value);
        }
    }
    return stateParam.release();
}

// A null label makes the entry of the experiment itself; otherwise the entry stands for the named
// subsystem.
TESubSystem_t* TECreateSubSystem(const DRExperiment_t* experiment, const char* subSystemLabel)
{
    TESubSystem_t* subSystem = TENewRecord<TESubSystem_t>();
    QUORStringCopy(subSystem->experimentLabel, sizeof(subSystem->experimentLabel), experiment->label);
    subSystem->isExperiment = subSystemLabel == nullptr;
    // The experiment's own entry is looked up under the experiment's label, so it is exclusive
    // when that label stands in the experiment's list of exclusive subsystems.
    const char* exclusiveLabel = subSystemLabel != nullptr ? subSystemLabel : experiment->label;
    if (subSystemLabel != nullptr) {
        QUORStringCopy(subSystem->subSystemLabel, sizeof(subSystem->subSystemLabel), subSystemLabel);
    }
    for (int32_t i = 0; i < experiment->nrOfExclusiveSubsystems; i++) {
        if (QUORCompareLabels(experiment->exclusiveSubsystem[i], exclusiveLabel)) {
            subSystem->exclusive = 1;
        }
    }
    return subSystem;
}

void TECreateExperimentActions(int32_t experimentIndex, DRExperiment_t* experiment)
{
    // Added before any named subsystem, one for each experiment in turn, which gives the entry the
    // experiment's index. Adding named subsystems in this pass would break that match.
    TEAppendToList(&TESubSystemList, &TENrOfSubSystems, TECreateSubSystem(experiment, nullptr), TEFreeSubSystem);
    for (int32_t i = 0; i < experiment->nrOfActions; i++) {
        TEAppendToList(&TEAction, &TENrOfActions, TECreateAction(experimentIndex, experiment, experiment->action[i]),
                       TEFreeAction);
    }
    // Taken after the actions are appended, so it is the end of this experiment's range and the
    // start of the next one.
    TENrOfExpActions[experimentIndex] = TENrOfActions;
    for (int32_t i = 0; i < experiment->nrOfParameters; i++) {
        DRParameter_s* parameter = experiment->parameter[i];
        if (parameter->stateParameter == DR_STATE_PARAM_YES) {
            TEAppendToList(&TEStateParam, &TENrOfStateParams, TECreateStateParam(experimentIndex, experiment, parameter),
                           TEFreeStateParam);
        }
    }
}

void TEAssignSubSystem(TEAction_t* action)
{
    const DRAction_t* described = action->description;
    // An action that names no subsystem stays with the entry of its experiment.
    if (!described->hasSubsystem || described->subsystem == nullptr) {
        return;
    }
    for (int32_t i = 0; i < TENrOfSubSystems; i++) {
        const TESubSystem_t* subSystem = TESubSystemList[i];
        // An entry already made for this experiment is used again, so actions that name the same
        // subsystem share its counters. The same name in another experiment is a different
        // subsystem.
        if (!subSystem->isExperiment && QUORCompareLabels(subSystem->experimentLabel, action->experimentLabel) &&
            QUORCompareLabels(subSystem->subSystemLabel, described->subsystem)) {
            action->subSystemIndex = i;
            return;
        }
    }
    const DRExperiment_t* experiment = DRGetExperimentL(action->experimentLabel);
    if (experiment == nullptr) {
        TEReportInternalError(3071);
    }
    // Read before the append, because the present count is the position that the new entry gets.
    // Taken afterwards it would be one too high.
    action->subSystemIndex = TENrOfSubSystems;
    TEAppendToList(&TESubSystemList, &TENrOfSubSystems, TECreateSubSystem(experiment, described->subsystem),
                   TEFreeSubSystem);
}

// One empty record for each described variable, in the same order, because TEFindParamOrVariable
// takes the name from the description and the value from the record at the same index.
void TECreateVariables(TEAction_t* action)
{
    for (int32_t i = 0; i < action->description->nrOfVariables; i++) {
        TEAppendToList(&action->variables, &action->nrOfVariables, TENewRecord<TEVariable_t>());
    }
}

// Points flag and value at the action's parameter or internal variable of the label (the last
// match, variables after parameters); 1 when found. A parameter found is given through param.
int32_t TEFindParamOrVariable(TEAction_t* action, const char* label, int32_t** flag, DRParamValue_t** value,
                              TEActionParam_t** param, int32_t* isVariable)
{
    // The outputs are written only on a match, so callers set param and isVariable beforehand. If
    // a variable matches after a parameter, param still holds the parameter, and isVariable tells
    // whose flag and value were given.
    int32_t found = 0;
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        if (QUORCompareLabels(action->params[i]->description->label, label)) {
            *flag = &action->params[i]->valueSet;
            *value = &action->params[i]->value;
            *param = action->params[i];
            *isVariable = 0;
            found = 1;
        }
    }
    const DRAction_t* described = action->description;
    for (int32_t i = 0; i < action->nrOfVariables; i++) {
        if (QUORCompareLabels(described->variable[i]->name, label)) {
            *flag = &action->variables[i]->valueSet;
            *value = &action->variables[i]->value;
            *isVariable = 1;
            found = 1;
        }
    }
    return found;
}

// The last state parameter with the label, or null.
TEStateParam_t* TEFindStateParamByLabel(const char* label)
{
    TEStateParam_t* found = nullptr;
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        if (QUORCompareLabels(TEStateParam[i]->parameterLabel, label)) {
            found = TEStateParam[i];
        }
    }
    return found;
}

// Looks for the operand first in the action, then among the state parameters. Pointers are stored
// instead of values, so a calculation sees the value current at that time. The code is the
// internal error of the calling place.
void TEBindOperand(TEAction_t* action, const char* text, int32_t isNumber, int32_t** flag, int32_t* constantOne,
                   DRParamValue_t** value, int32_t code)
{
    const char* label = TEResolveParamLabel(action->experimentLabel, text, action->description);
    TEActionParam_t* param = nullptr;
    int32_t isVariable = 0;
    if (TEFindParamOrVariable(action, label, flag, value, &param, &isVariable)) {
        return;
    }
    TEStateParam_t* stateParam = TEFindStateParamByLabel(label);
    // A state parameter has no flag of its own. The constant in the caller's record takes that
    // role, so the operand always counts as set and the record must stay where it is.
    if (stateParam != nullptr) {
        *constantOne = 1;
        *flag = constantOne;
        *value = &stateParam->value;
        return;
    }
    // A number needs no source: flag and value are left as they were.
    if (!isNumber) {
        TEReportInternalError(code);
    }
}

// Links a described calculation to the places it reads and writes. It needs the action's params
// and variables and the state parameters of every experiment, which is why TECompleteAction runs
// in the second pass.
TEComputedParam_t* TECreateComputedParam(TEAction_t* action, const DRComputedParam_t* described)
{
    TEOwned<TEComputedParam_t> computed(TENewRecord<TEComputedParam_t>());
    const char* resultLabel = TEResolveParamLabel(action->experimentLabel, described->result, action->description);
    TEActionParam_t* param = nullptr;
    int32_t isVariable = 0;
    // The result pointers lead straight into the action's own record, so writing the result also
    // sets the flag that later operands look at.
    if (TEFindParamOrVariable(action, resultLabel, &computed->resultSet, &computed->resultValue, &param, &isVariable)) {
        if (param != nullptr) {
            param->computed = 1;
        }
        computed->resultIsVariable = isVariable;
        // A variable has no described parameter, so the result description stays null for it.
        computed->result = isVariable ? nullptr : param->description;
    } else if (!described->resultIsOperator) {
        TEReportInternalError(3012);
    }
    TEBindOperand(action, described->operand1, described->operand1IsNumber, &computed->operand1Set,
                  &computed->constantOne1, &computed->operand1Value, 3013);
    TEBindOperand(action, described->operand2, described->operand2IsNumber, &computed->operand2Set,
                  &computed->constantOne2, &computed->operand2Value, 3014);
    return computed.release();
}

// Internal error codes of the two update lists.
struct TEUpdateCodes {
    int32_t noParameter;
    int32_t noValueSource;
    int32_t noValue;
    int32_t badValueType;
};
// The codes are matched to the fields by position: 3062 stands for a missing parameter, 3067 for a
// value of the wrong type.
const TEUpdateCodes TE_UPDATE_AT_START_CODES = {3062, 3063, 3066, 3067};
const TEUpdateCodes TE_UPDATE_WHEN_READY_CODES = {3064, 3065, 3068, 3069};

// The nearest earlier item of the condition on the same parameter, or null.
TEConditionItem_t* TEFindPreviousItem(TEUpdate_t* update, const TEConditionItem_t* item)
{
    // Goes backwards, so the first match is the nearest one. The item itself is not in the list
    // yet, otherwise it would find itself.
    for (int32_t i = update->nrOfConditionItems - 1; i >= 0; i--) {
        TEConditionItem_t* earlier = update->conditionItems[i];
        // Described parameters are the same when their records are. Variables have no description
        // and are compared by name.
        const int32_t sameParameter =
            item->description != nullptr
                ? earlier->description == item->description
                : earlier->description == nullptr && QUORCompareLabels(earlier->item->name, item->item->name);
        if (sameParameter) {
            return earlier;
        }
    }
    return nullptr;
}

TEConditionItem_t* TECreateConditionItem(TEAction_t* action, TEUpdate_t* update, DRParameterCall_t* call,
                                         const TEUpdateCodes& codes)
{
    TEOwned<TEConditionItem_t> owner(TENewRecord<TEConditionItem_t>());
    TEConditionItem_t* item = owner.get();
    item->item = call;
    item->description = DRGetParameterAC(action->experimentLabel, call, action->description);
    TEActionParam_t* param = nullptr;
    int32_t isVariable = 0;
    // Without a described parameter the name must be an internal variable; a match with a
    // parameter is not accepted here.
    if (item->description == nullptr) {
        if (!TEFindParamOrVariable(action, call->name, &item->valueSet, &item->value, &param, &isVariable) ||
            !isVariable) {
            TEReportInternalError(codes.noParameter);
        }
    }
    // Items on one parameter form a chain in both directions. With conditions on A, B and A, the
    // third item gets the first as previous and the first gets the third as next, while B stays
    // alone.
    item->previous = TEFindPreviousItem(update, item);
    if (item->previous != nullptr) {
        item->previous->next = item;
    }
    if (item->description != nullptr) {
        const int32_t index = TEFindActionParam(action, item->description->label);
        TEStateParam_t* stateParam = TEFindStateParamByLabel(item->description->label);
        // The action's own parameter goes before a state parameter with the same label.
        if (index >= 0) {
            item->valueSet = &action->params[index]->valueSet;
            item->value = &action->params[index]->value;
        } else if (stateParam != nullptr) {
            // As in TEBindOperand, a constant in the item serves as the flag of a state parameter,
            // which always has a value.
            item->constantOne = 1;
            item->valueSet = &item->constantOne;
            item->value = &stateParam->value;
        } else {
            TEReportInternalError(codes.noValueSource);
        }
    }
    if (!call->hasValue || call->value == nullptr) {
        TEReportInternalError(codes.noValue);
    }
    // A condition compares with whole numbers; a value of another type is an internal error.
    if (call->value->type != DR_VALUE_UNSIGNED && call->value->type != DR_VALUE_INTEGER) {
        TEReportInternalError(codes.badValueType);
    }
    return owner.release();
}

TEUpdate_t* TECreateUpdate(TEAction_t* action, const DRUpdate_t* described, const TEUpdateCodes& codes)
{
    TEOwned<TEUpdate_t> owner(TENewRecord<TEUpdate_t>(), TEFreeUpdate);
    TEUpdate_t* update = owner.get();
    update->targetStateParam = TE_NOT_FOUND;  // found at initialisation
    if (described->hasCondition && described->condition != nullptr) {
        update->hasCondition = 1;
        DRActionCall_t* condition = described->condition;
        for (int32_t i = 0; i < condition->nrOfParameters; i++) {
            // Appended only after it is complete, which TEFindPreviousItem depends on.
            TEConditionItem_t* item = TECreateConditionItem(action, update, condition->parameter[i], codes);
            TEAppendToList(&update->conditionItems, &update->nrOfConditionItems, item);
        }
    }
    return owner.release();
}

// Serves both update lists. The records keep the order of the description, because
// TEResolveUpdateTargets pairs the two by index.
void TECreateUpdates(TEAction_t* action, int32_t count, DRUpdate_t** described, const TEUpdateCodes& codes,
                     int32_t* nrOfUpdates, TEUpdate_t*** updates)
{
    for (int32_t i = 0; i < count; i++) {
        TEAppendToList(updates, nrOfUpdates, TECreateUpdate(action, described[i], codes), TEFreeUpdate);
    }
}

// The variables come before the computed parameters and updates, which look them up by name and
// store pointers to them.
void TECompleteAction(TEAction_t* action)
{
    TEAssignSubSystem(action);
    TECreateVariables(action);
    DRAction_t* described = action->description;
    for (int32_t i = 0; i < described->nrOfComputedParams; i++) {
        TEAppendToList(&action->computedParams, &action->nrOfComputedParams,
                       TECreateComputedParam(action, described->computedParam[i]));
    }
    TECreateUpdates(action, described->nrOfUpdatesAtStart, described->updateAtStart, TE_UPDATE_AT_START_CODES,
                    &action->nrOfUpdatesAtStart, &action->updatesAtStart);
    TECreateUpdates(action, described->nrOfUpdatesWhenReady, described->updateWhenReady,
                    TE_UPDATE_WHEN_READY_CODES, &action->nrOfUpdatesWhenReady, &action->updatesWhenReady);
}

// Copies the partners into an array one longer, and frees the old array only after the copy.
void TEAddExclusivePartner(TESubSystem_t* subSystem, int32_t partner)
{
    int32_t* grown = TENewArray<int32_t>(subSystem->nrOfExclusive + 1);
    for (int32_t i = 0; i < subSystem->nrOfExclusive; i++) {
        grown[i] = subSystem->exclusiveWith[i];
    }
    grown[subSystem->nrOfExclusive++] = partner;
    TEFreeSafeMemory(&subSystem->exclusiveWith);
    subSystem->exclusiveWith = grown;
}

// Visits each pair once and enters it on both sides, so a conflict is found whichever subsystem
// starts last. With entries 0, 2 and 5 of one experiment and 0 exclusive, 0 is linked with 2 and
// with 5, but 2 and 5 are not linked. It must follow TECompleteAction, which adds the named
// subsystems.
void TELinkExclusiveSubSystems(void)
{
    for (int32_t i = 0; i < TENrOfSubSystems; i++) {
        for (int32_t j = i + 1; j < TENrOfSubSystems; j++) {
            TESubSystem_t* first = TESubSystemList[i];
            TESubSystem_t* second = TESubSystemList[j];
            if (QUORCompareLabels(first->experimentLabel, second->experimentLabel) &&
                (first->exclusive || second->exclusive)) {
                TEAddExclusivePartner(first, j);
                TEAddExclusivePartner(second, i);
            }
        }
    }
}

// The arrays do not grow later, so the number of subsystems must be final here.
void TEAllocateSubSystemCounters(void)
{
    const int32_t count = TEAtLeastOne(TENrOfSubSystems);
    TENrOfRunningSequences = TENewArray<int32_t>(count);
    TENrOfExecutedSequences = TENewArray<int32_t>(count);
    TENrOfRunningCommands = TENewArray<int32_t>(count);
    TENrOfExecutedCommands = TENewArray<int32_t>(count);
    TENrOfRunningModelling = TENewArray<int32_t>(count);
    TENrOfExecutedModelling = TENewArray<int32_t>(count);
}

// ---------------------------------------------------------------------------------------------
// Initialisation

void TEResolveParamStates(TEAction_t* action)
{
    for (int32_t i = 0; i < action->nrOfParams; i++) {
        TEActionParam_t* param = action->params[i];
        param->stateParamIndex = TE_NONE_DEFINED;
        // A default that refers to another parameter gets its value from a state parameter; the
        // index found here saves the search by label during the run.
        if (param->defaultGiven && param->defaultValue.type == DR_VALUE_FROM_PARAMETER) {
            param->stateParamIndex = TEGetStateParamID(action->experimentLabel, param->defaultValue.text);
            if (param->stateParamIndex < 0) {
                TEReportInternalError(3015);
            }
        }
    }
}

// The state parameter that each SP update of the list sets, found once for the run; an update
// whose parameter is missing keeps -1 and is the internal error of its phase when applied.
void TEResolveUpdateTargets(const TEAction_t* action, int32_t count, TEUpdate_t** updates, DRUpdate_t** described)
{
    for (int32_t i = 0; i < count; i++) {
        // Updates of other types set no state parameter and keep the index at not found.
        updates[i]->targetStateParam = described[i]->type == DR_UPDATE_SP
                                           ? TEGetStateParamID(action->experimentLabel, described[i]->parameter)
                                           : TE_NOT_FOUND;
    }
}

void TEResolveRunActions(TEAction_t* action, int32_t nestedSeqExec)
{
    DRAction_t* described = action->description;
    for (int32_t i = 0; i < action->nrOfRunActions; i++) {
        DRActionCall_t* call = described->runAction[i];
        DRAction_t* called = DRGetActionAC(action->experimentLabel, call);
        TERunAction_t* runAction = action->runActions[i];
        // The label of the called action is preferred to the text of the call, because
        // TESearchActionRange compares with labels.
        runAction->actionIndex = TEGetActionID(action->experimentLabel, called != nullptr ? called->label : call->action);
        if (runAction->actionIndex < 0) {
            TEReportInternalError(3016);
        }
        // The duration is worked out only if the setting asks for it, and only for a sequence
        // called from a sequence with relative timing.
        if (nestedSeqExec && called != nullptr && described->type == DR_ACTION_TYPE_SEQUENCE && described->runType == DR_RUN_RELATIVE &&
            called->type == DR_ACTION_TYPE_SEQUENCE) {
            runAction->nestedDurationKnown = 1;
            runAction->nestedDuration = TEGetNestedSeqDuration(action->experimentLabel, called, 0);
        }
    }
}

void TEReportRecursionLimit(void)
{
    TEReportError(QUOR_INFO, "Either an internal error occurred, or the");
    TEReportError(QUOR_INFO, "action hierarchy complexity is too high");
    TEReportError(QUOR_INFO, "TE_MAX_RECURSION_LEVEL might need updating");
}

// ---------------------------------------------------------------------------------------------
// Ending

// Removes the action from the experiment's list of actions that are not idle; 0 when missing.
int32_t TERemoveRunningAction(TEExperiment_t* experiment, int32_t actionIndex)
{
    for (int32_t i = 0; i < experiment->nrOfRunningActions; i++) {
        if (experiment->runningActions[i] == actionIndex) {
            // The later entries move down one place, which keeps their order: removing 7 from 4,
            // 7, 9 leaves 4, 9.
            for (int32_t j = i + 1; j < experiment->nrOfRunningActions; j++) {
                experiment->runningActions[j - 1] = experiment->runningActions[j];
            }
            experiment->nrOfRunningActions--;
            return 1;
        }
    }
    return 0;
}

void TEUpdateActionDataRateFlags(TEExperiment_t* experiment)
{
    // Found anew from the remaining running actions, since a flag does not tell how many of them
    // had such a resource. The action that ended must already be out of the list or idle.
    experiment->anyActionHasDataRateResource = 0;
    for (int32_t i = 0; i < experiment->nrOfRunningActions; i++) {
        const TEAction_t* other = TEAction[experiment->runningActions[i]];
        if (other->state == TE_ACTION_RUNNING && other->hasDataRateResource) {
            experiment->anyActionHasDataRateResource = 1;
        }
    }
    TEUpdateDataRateResourcesDefined(experiment);
    experiment->resourcesChanged = 1;
}

// Kept out of line with its message buffer, so that the end of an action that is no OBCP stays short.
__attribute__((noinline)) void TEReportOBCPRecovery(void)
{
    CRSettingValue_t maximum = {};
    // The counter has already been lowered, so equality means that the count has just come down to
    // the limit. With a maximum of 2, going from 3 to 2 is reported, going from 2 to 1 is not.
    if (CRGetResourceValue(MAX_OBCP_EXEC, nullptr, &maximum, nullptr) && maximum.valueType == CR_VALUE_UNSIGNED &&
        maximum.uintValue == static_cast<uint32_t>(TENrOfRunningOBCPs)) {
        char text[TE_CONFLICT_TEXT_LENGTH];
        snprintf(text, sizeof(text), "Exceeded maximum %u OBCPs (actual %u)", maximum.uintValue, maximum.uintValue);
        TEReportConflict(TE_SPACECRAFT, "MAX_OBCP_COUNT", text, "ACTION", TE_CONFLICT_INFO, 1);
    }
}

void TEDecrementRunningCounters(const TEAction_t* action)
{
    const int32_t subSystem = action->subSystemIndex;
    switch (action->description->type) {
    case DR_ACTION_TYPE_SEQUENCE:
        // A sequence nested in another sequence does not lower the counter, so its start must not
        // have raised it either. Under a parent of another type it counts like any other.
        if (!action->isNested || TEAction[action->parentIndex]->description->type != DR_ACTION_TYPE_SEQUENCE) {
            TENrOfRunningSequences[subSystem]--;
        }
        break;
    case DR_ACTION_TYPE_COMMAND:
        TENrOfRunningCommands[subSystem]--;
        break;
    case DR_ACTION_TYPE_MODELLING_BLOCKING:
        TENrOfRunningModelling[subSystem]--;
        break;
    case DR_ACTION_TYPE_OBCP:
        // Lowered before the report, which compares the new count with the maximum.
        TENrOfRunningOBCPs--;
        TEReportOBCPRecovery();
        break;
    default:
        break;
    }
}

// The plug-in figures of the action cleared and its plug-in flow lists freed (TEClearPluginFigures),
// file-local so that the end of an action inlines it.
void TEForgetPluginFigures(TEAction_t* action)
{
    action->pluginPowerSet = 0;
    action->pluginPower = 0.0;
    action->pluginDataRateSet = 0;
    action->pluginDataRate = 0.0;
    action->pluginDataVolumeSet = 0;
    action->pluginDataVolume = 0.0;
    action->pluginDurationSet = 0;
    action->pluginDuration = 0.0;
    TEFreeList(&action->pluginFlowRates, &action->nrOfPluginFlowRates, TEFreePlainRecord<TEPluginFlowValue_t>);
    TEFreeList(&action->pluginFlowVolumes, &action->nrOfPluginFlowVolumes, TEFreePlainRecord<TEPluginFlowValue_t>);
}

// ---------------------------------------------------------------------------------------------
// Cleanup

void TEFreeUpdate(TEUpdate_t* update)
{
    // The links between the items point to others of the same list and own nothing, so each item
    // is freed as a plain record.
    TEFreeList(&update->conditionItems, &update->nrOfConditionItems, TEFreePlainRecord<TEConditionItem_t>);
    TEFreeSafeMemory(&update);
}

void TEFreeRunAction(TERunAction_t* runAction)
{
    TEFreeList(&runAction->bindings, &runAction->nrOfBindings, TEFreePlainRecord<TEParamBinding_t>);
    TEFreeSafeMemory(&runAction);
}

void TEFreeAction(TEAction_t* action)
{
    TEFreeList(&action->params, &action->nrOfParams, TEFreePlainRecord<TEActionParam_t>);
    TEFreeList(&action->variables, &action->nrOfVariables, TEFreePlainRecord<TEVariable_t>);
    // Only the records go: their flag and value pointers lead to params, variables and state
    // parameters, which are freed by their own owners.
    TEFreeList(&action->computedParams, &action->nrOfComputedParams, TEFreePlainRecord<TEComputedParam_t>);
    TEFreeList(&action->updatesAtStart, &action->nrOfUpdatesAtStart, TEFreeUpdate);
    TEFreeList(&action->updatesWhenReady, &action->nrOfUpdatesWhenReady, TEFreeUpdate);
    TEFreeSafeMemory(&action->valueActions);
    TEFreeSafeMemory(&action->subActions);
    TEFreeList(&action->runActions, &action->nrOfRunActions, TEFreeRunAction);
    TEExtCleanupSourceFlow(&action->sourceFlow);
    TEExtCleanupSourceFlow(&action->nominalSourceFlow);
    TEExtCleanupSourceFlow(&action->uploadValue.sourceFlow);
    TEExtCleanupSourceFlow(&action->downloadValue.sourceFlow);
    TEFreeFlowValues(&action->nrOfDataRateValues, &action->dataRateValues);
    TEFreeFlowValues(&action->nrOfDataVolumeValues, &action->dataVolumeValues);
    TEFreeSafeMemory(&action->constraints);
    TEForgetPluginFigures(action);
    TEFreeSafeMemory(&action);
}

// The value's text was copied for this record, so it is released before the record itself.
void TEFreeStateParam(TEStateParam_t* stateParam)
{
    TEFreeParamValueText(&stateParam->value);
    TEFreeSafeMemory(&stateParam);
}

void TEFreeSubSystem(TESubSystem_t* subSystem)
{
    TEFreeSafeMemory(&subSystem->exclusiveWith);
    TEFreeSafeMemory(&subSystem);
}

}  // namespace

// Takes a running action out of its experiment's list and lowers every counter that held it.
// Sub-actions are not touched, so TECancelAction has to end them first.
void TEEndRunningAction(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    action->state = TE_ACTION_IDLE;
    if (!TERemoveRunningAction(experiment, actionIndex)) {
        TEReportInternalError(3090);
    }
    TENrOfNonIdleActions--;
    // Done after the removal, so the ended action no longer counts towards the experiment's flag.
    // Actions without such a resource cannot change the flag and skip the scan.
    if (action->hasDataRateResource) {
        TEUpdateActionDataRateFlags(experiment);
    }
    TEDecrementRunningCounters(action);
    experiment->actionsChanged = 1;
    experiment->stateChanged = 1;
    TEActionChange_t* record = nullptr;
    TECreateActionChangeRecord(action, &record);
}

void TEClearPluginFigures(TEAction_t* action)
{
    TEForgetPluginFigures(action);
}

void TECreateActions(void)
{
    // Makes a repeated creation possible: old records are freed and the counts are 0 before
    // anything is appended.
    TECleanupActions();
    TESetMegaByteSizes();
    const int32_t count = DRGetNrOfExperiments();
    TENrOfActionExperiments = count;
    TENrOfExpActions = TENewArray<int32_t>(TEAtLeastOne(count));
    if (count > 0) {
        // The experiment index is the position in this order, which need not be the position in
        // DRExperiment. The ordered array is released at the end of the block.
        const TEOwned<DRExperiment_t*> ordered = TEInDescriptionOrder(DRExperiment, count, 2001);
        for (int32_t e = 0; e < count; e++) {
            TECreateExperimentActions(e, ordered[e]);
        }
    }
    // A second pass, because an operand or condition may refer to a state parameter of an
    // experiment that comes later.
    for (int32_t i = 0; i < TENrOfActions; i++) {
        TECompleteAction(TEAction[i]);
    }
    // Has room for each action once.
    TEActionUpdateList = TENewArray<int32_t>(TEAtLeastOne(TENrOfActions));
    TENrOfUpdateActions = 0;
    TEUpdateActionIndex = 0;
    TEIndexActionRecords();
    // Needs the full list of subsystems, as do the counters allocated next; named ones were still
    // being added in the loop above.
    TELinkExclusiveSubSystems();
    TEAllocateSubSystemCounters();
}

void TEInitialiseActions(void)
{
    // Starts at zero, so nested durations stay off unless the setting switches them on.
    CRSettingValue_t nestedSeqExec = {};
    CRGetSetting(NESTED_SEQ_EXEC_MDB, &nestedSeqExec);
    for (int32_t i = 0; i < TENrOfActions; i++) {
        TEAction_t* action = TEAction[i];
        TEResolveParamStates(action);
        TEResolveUpdateTargets(action, action->nrOfUpdatesAtStart, action->updatesAtStart,
                               action->description->updateAtStart);
        TEResolveUpdateTargets(action, action->nrOfUpdatesWhenReady, action->updatesWhenReady,
                               action->description->updateWhenReady);
        TEResolveRunActions(action, nestedSeqExec.boolValue);
        TEResolveConstraintIDs(action->experimentLabel, action->description->nrOfConstraints,
                               action->description->constraint, &action->nrOfConstraints, &action->constraints, 3019);
    }
    // Only the counts are reset: the lists keep their memory and start the run empty.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment[i]->nrOfRunningActions = 0;
        TEExperiment[i]->nrOfStartedActions = 0;
    }
    TENrOfNonIdleActions = 0;
    TENrOfRunningOBCPs = 0;
}

void TECleanupActions(void)
{
    TEResetRestartedActions();
    TEResetNestedStarts();
    // The indexes go before the lists they were built on, so none is left over for an array that
    // has been freed.
    TEFreeActionIndexes();
    TEFreeActionChangeArray();
    TEFreeList(&TEAction, &TENrOfActions, TEFreeAction);
    TEFreeSafeMemory(&TEActionUpdateList);
    // The count falls to 0 along with its list, so a later loop over the updates finds nothing to
    // read.
    TENrOfUpdateActions = 0;
    TEUpdateActionIndex = 0;
    TEFreeList(&TEStateParam, &TENrOfStateParams, TEFreeStateParam);
    TEFreePointingRecords();
    TEFreeSafeMemory(&TENrOfExpActions);
    TENrOfActionExperiments = 0;
    TEFreeSafeMemory(&TENrOfRunningSequences);
    TEFreeSafeMemory(&TENrOfExecutedSequences);
    TEFreeSafeMemory(&TENrOfRunningCommands);
    TEFreeSafeMemory(&TENrOfExecutedCommands);
    TEFreeSafeMemory(&TENrOfRunningModelling);
    TEFreeSafeMemory(&TENrOfExecutedModelling);
    TEFreeList(&TESubSystemList, &TENrOfSubSystems, TEFreeSubSystem);
    TENrOfNonIdleActions = 0;
    TENrOfRunningOBCPs = 0;
    TERunSerial = 0;
}

// Brings the action to idle whatever its state, then tells the plug-ins. For an action that is
// already idle the first part does nothing, but the triggers are still called.
void TEDeleteAction(int32_t actionIndex)
{
    TEAction_t* action = TEAction[actionIndex];
    if (action->state == TE_ACTION_RUNNING) {
        TEEndRunningAction(actionIndex);
    } else if (action->state == TE_ACTION_WAITING) {
        action->state = TE_ACTION_IDLE;
        if (!TERemoveRunningAction(TEExperiment[action->experimentIndex], actionIndex)) {
            TEReportInternalError(3093);
        }
        TENrOfNonIdleActions--;
    }
    const DRAction_t* described = action->description;
    // An identifier of 0 means that the action has no such trigger, and the pointer is null when
    // no plug-in function is set.
    if (described->endTriggerId != 0 && QUORNG_PluginAPI != nullptr) {
        QUORNG_PluginAPI(described->endTriggerId, action);
    }
    if (described->deactivationTriggerId != 0 && QUORNG_DeactivationPtr != nullptr) {
        QUORNG_DeactivationPtr(described->deactivationTriggerId, action);
    }
    // Cleared last, so the plug-ins called above still find the figures in the action.
    TEForgetPluginFigures(action);
}

void TEReportActionRecursion(const TEAction_t* action)
{
    TEReportError(QUOR_ERROR, "Maximum recursion level exceeded");
    TEReportErrorString2(QUOR_INFO, "While executing experiment %s action %s", action->experimentLabel,
                         action->actionLabel);
    TEReportRecursionLimit();
}

// Ends the started sub-actions first, each with its own sub-actions, and the action itself last.
// The depth grows by one for each level, and at the limit the branch is reported and left as it
// is.
void TECancelAction(int32_t actionIndex, int32_t depth)
{
    TEAction_t* action = TEAction[actionIndex];
    if (depth + 1 >= TE_MAX_RECURSION_LEVEL) {
        TEReportActionRecursion(action);
        return;
    }
    if (action->state == TE_ACTION_IDLE) {
        TEReportInternalError(3052);
    }
    if (action->hasSubActions) {
        for (int32_t i = 0; i < action->nrOfSubActions; i++) {
            // Entries that have not started have nothing to end; cancelling one that is idle would
            // be an internal error.
            if (action->subActions[i].started) {
                TECancelAction(action->subActions[i].actionIndex, depth + 1);
            }
        }
        // The pending list ends with the run. A start's updates may stop the action before the start
        // has set up the list of its new run, and that stop would cancel sub-actions of the list
        // again, which have ended.
        TEFreeSafeMemory(&action->subActions);
        action->nrOfSubActions = 0;
    }
    TEDeleteAction(actionIndex);
}

void TEStopAction(int32_t actionIndex)
{
    // A nested action ends through its parent, which keeps it in its list of sub-actions.
    if (TEAction[actionIndex]->isNested) {
        TEReportInternalError(3021);
    }
    TECancelAction(actionIndex, 0);
    // Compacts the part of the list not yet worked on, in place and in order. With the list 4, 6,
    // 9, 2, position 1 and action 9 stopped, the list becomes 4, 6, 2 and the count 3.
    int32_t kept = TEUpdateActionIndex + 1;
    for (int32_t i = TEUpdateActionIndex + 1; i < TENrOfUpdateActions; i++) {
        if (TEActionUpdateList[i] != actionIndex) {
            TEActionUpdateList[kept++] = TEActionUpdateList[i];
        }
    }
    // The count may only shrink. With an empty list and position 0, kept is 1, and storing it
    // would invent an entry.
    if (kept < TENrOfUpdateActions) {
        TENrOfUpdateActions = kept;
    }
}

// Opens a new step: what started in the previous one no longer counts as concurrent. The running
// counters are left alone, because those actions go on.
void TEResetActionTimeStep(void)
{
    for (int32_t i = 0; i < TENrOfSubSystems; i++) {
        TENrOfExecutedSequences[i] = 0;
        TENrOfExecutedCommands[i] = 0;
        TENrOfExecutedModelling[i] = 0;
    }
    TEActionStep++;
    for (int32_t e = 0; e < TENrOfExperiments; e++) {
        TEExperiment[e]->nrOfStartedActions = 0;
    }
}

// Profile generation is never switched on: nothing to do.
void TEUpdateProfiles(void)
{
}

void TEResetActionChanges(void)
{
    TEActionChange_t* const changes = TEActionChange;
    const int32_t count = TENrOfActionChanges;
    // If the arrays are kept for reuse, only the texts inside the values are freed; otherwise the
    // arrays go too.
    const int32_t keepValues = TEActionChangesKeepValues();
    for (int32_t i = 0; i < count; i++) {
        TEActionChange_t* change = &changes[i];
        if (change->values == nullptr && change->parameters == nullptr) {
            continue;
        }
        for (int32_t j = 0; j < change->nrOfValues; j++) {
            TEFreeParamValueText(&change->values[j].value);
        }
        if (!keepValues) {
            TEFreeSafeMemory(&change->values);
            TEFreeSafeMemory(&change->parameters);
        }
    }
    // Comes after the loop, which still needs the records to reach their texts.
    TEEmptyActionChanges();
    TEFreeSafeMemory(&TEVirtualChannelCommandsList);
    TENrOfVirtualChannelCommands = 0;
}

void TEResetStateParamChanges(void)
{
    for (int32_t i = 0; i < TENrOfStateParamChanges; i++) {
        // The texts are freed one by one first, as freeing the array alone would lose them.
        TEFreeParamValueText(&TEStateParamChange[i].value);
    }
    TEFreeSafeMemory(&TEStateParamChange);
    TENrOfStateParamChanges = 0;
}

int32_t TEGetActionID(const char* experiment, const char* action)
{
    // The index is used only if it was built for the present array and count. During creation it
    // is not ready yet, and the plain scan below gives the range instead.
    if (TELabelIndexCovers(TEActionRangeIndex, TEAction, TENrOfActions)) {
        const int32_t e = TEFindInLabelIndex(TEActionRangeIndex, experiment);
        return e == TE_NOT_FOUND ? TE_NOT_FOUND : TESearchActionRange(e, action);
    }
    for (int32_t e = 0; e < TENrOfActionExperiments; e++) {
        const int32_t first = e == 0 ? 0 : TENrOfExpActions[e - 1];
        if (first < TENrOfExpActions[e] && QUORCompareLabels(TEAction[first]->experimentLabel, experiment)) {
            return TESearchActionRange(e, action);
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEGetStateParamID(const char* experiment, const char* parameter)
{
    // Both ways answer with the first state parameter that matches by label or by resolved label,
    // so a caller does not notice which one was used.
    if (TELabelIndexCovers(TEStateParamExperimentIndex, TEStateParam, TENrOfStateParams)) {
        return TEFindIndexedStateParam(experiment, parameter);
    }
    const DRParameter_s* resolved = DRGetParameterL(experiment, parameter, nullptr);
    for (int32_t i = 0; i < TENrOfStateParams; i++) {
        const TEStateParam_t* stateParam = TEStateParam[i];
        if (QUORCompareLabels(stateParam->experimentLabel, experiment) &&
            (QUORCompareLabels(stateParam->parameterLabel, parameter) ||
             (resolved != nullptr && QUORCompareLabels(stateParam->parameterLabel, resolved->label)))) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

// Adds up the delays of a sequence's calls, going down into nested sequences. The depth stops a
// sequence that calls itself, directly or through others, and such a branch counts as 0.
double TEGetNestedSeqDuration(const char* experiment, DRAction_t* sequence, int32_t depth)
{
    if (depth + 1 >= TE_MAX_RECURSION_LEVEL) {
        TEReportError(QUOR_ERROR, "Maximum recursion level exceeded");
        TEReportRecursionLimit();
        return 0.0;
    }
    // With these run types the calls are not placed by a delay, so nothing is added up.
    if (sequence->runType == DR_RUN_SEQUENTIAL || sequence->runType == DR_RUN_PARALLEL) {
        return 0.0;
    }
    double total = 0.0;
    for (int32_t i = 0; i < sequence->nrOfRunActions; i++) {
        DRActionCall_t* call = sequence->runAction[i];
        DRAction_t* called = DRGetActionAC(experiment, call);
        if (called == nullptr) {
            TEReportInternalError(3088);
        }
        // Calls of other action types are passed over together with their delay.
        if (called->type != DR_ACTION_TYPE_SEQUENCE && called->type != DR_ACTION_TYPE_COMMAND &&
            called->type != DR_ACTION_TYPE_OBCP) {
            continue;
        }
        const double delay = call->hasDeltaTime ? call->deltaTime : 0.0;
        // Relative delays follow one another: delays of 10 and 5, the second for a nested sequence
        // lasting 20, give 10 + 5 + 20 = 35.
        if (sequence->runType == DR_RUN_RELATIVE) {
            total += delay;
            if (called->type == DR_ACTION_TYPE_SEQUENCE) {
                total += TEGetNestedSeqDuration(experiment, called, depth + 1);
            }
        } else if (sequence->runType == DR_RUN_ABSOLUTE) {
            // An absolute time counts from the start of the sequence, so it replaces the total:
            // calls at 10 and 30 give 30. The last call that counts decides, and the length of a
            // nested sequence is not added.
            total = delay;
        }
    }
    return total;
}
