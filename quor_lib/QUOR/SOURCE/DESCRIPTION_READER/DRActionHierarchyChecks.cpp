#include "DRActionHierarchyChecks.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRActionReferenceChecks.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRLabelChecks.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

// The walk from the top call: the labels of the actions from the top to the current level, and
// whether a finding stopped it.
char *DRActionLabelList = nullptr;
int32_t DRAllocatedLabelData = 0;
int DRCallErrorFound = 0;

// The actions on the path. Actions are found by their labels, so an action met again is a label
// met again; the label list is tested only then, for its message.
std::unordered_set<const DRAction_t *> DRActionsOnPath;

// The deepest level at which a call was walked without a finding, by the call and the states of
// its parent level (and the parameter of a parameter value's walk, which every level tests). The
// same call with the same parent states at that level or above walks the same subtree (a subtree
// without a finding holds no action of the path above it, which would close a loop within it),
// so it is not walked again: calls that run the same actions many times are walked in time that
// grows with their number, not with their number of paths. Kept for one walk, or for all the
// walks of a session.
std::unordered_map<std::string, int> DRCleanCallLevel;
int DRWalkSessionOpen = 0;

// One level of the walk.
struct DRWalkLevel {
    DRActionCall_t *call;
    DRActionCall_t *topCall;
    int context;
    int level;
    const char *experiment;
    const char *text1;
    const char *text2;
    DRAction_t *action;  // the called action of this level
    DRAction_t *parentAction;
    int nrOfParentStates;
    DRParamState_t *parentStates;
    int needsValues;  // parameters passed down need a value as well
    int editRule;     // every command parameter that is not FIXED is given by the SEQUENCE
    int fixedRule;    // a FIXED command parameter is not assigned a SEQUENCE parameter without value
    // The multi-parameter numbers (DRCheckMultiParam) of the action's entries and of the call's
    // parameters.
    std::vector<int> entryNumbers;
    std::vector<int> callNumbers;
};

// The context Infos of the walk, then the walk stops.
int DRStopWithContext(const DRWalkLevel *walk)
{
    DRReportActionInfo(walk->topCall->action, walk->context, walk->experiment, walk->text1, walk->text2);
    DRCallErrorFound = 1;
    return 0;
}

int DRStopWithTopParameter(const DRWalkLevel *walk, const DRParamState_t *state)
{
    DRStopWithContext(walk);
    if (state->hasTopParam) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Value set by toplevel parameter %s", state->topParam);
    }
    return 0;
}

int DRStopSilently(void)
{
    DRCallErrorFound = 1;
    return 0;
}

void DRReportParameterOfAction(const char *format, const DRParameter_s *parameter, const DRWalkLevel *walk)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, parameter->label, walk->action->label);
}

// ---------------------------------------------------------------------------------------------
// Analysis of a parameter entry of an action

// The label that a text written in the action names: its parameter's label, or the text.
const char *DRNamedLabel(const char *experiment, const char *text, DRAction_t *action)
{
    const DRParameter_s *named = DRGetParameterL(experiment, text, action);
    return named != nullptr ? named->label : text;
}

int DRNamesParameter(const char *experiment, const char *text, DRAction_t *action, const DRParameter_s *parameter)
{
    return QUORCompareLabels(DRNamedLabel(experiment, text, action), parameter->label);
}

int DRIsComputedResult(const char *experiment, DRAction_t *action, const DRParameter_s *parameter)
{
    for (int i = 0; i < action->nrOfComputedParams; i++) {
        if (DRNamesParameter(experiment, action->computedParam[i]->result, action, parameter)) {
            return 1;
        }
    }
    return 0;
}

int DRIsOperand(const char *experiment, DRAction_t *action, const DRParameter_s *parameter)
{
    for (int i = 0; i < action->nrOfComputedParams; i++) {
        const DRComputedParam_t *entry = action->computedParam[i];
        if ((!entry->operand1IsNumber && DRNamesParameter(experiment, entry->operand1, action, parameter)) ||
            (!entry->operand2IsNumber && DRNamesParameter(experiment, entry->operand2, action, parameter))) {
            return 1;
        }
    }
    return 0;
}

void DRCheckUsedInUpdates(const char *experiment, DRAction_t *action, int count, DRUpdate_t **updates,
                          const DRParameter_s *parameter, DRParamState_t *state)
{
    for (int i = 0; i < count; i++) {
        if (updates[i]->hasCondition) {
            DRCheckParamUsedInUpdateCondition(updates[i]->condition, experiment, action, parameter->label, state);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Parameter states

// The states of the calling action's parameters, the parents of a run action's top level.
std::vector<DRParamState_t> DRCallerStates(const char *experiment, DRAction_t *caller)
{
    std::vector<DRParamState_t> states;
    for (int i = 0; i < caller->nrOfParameters; i++) {
        DRParameterCall_t *entry = caller->parameter[i];
        DRParameter_s *parameter = DRGetParameterAC(experiment, entry, caller);
        if (parameter == nullptr) {
            continue;
        }
        DRParamState_t state = {};
        state.parameter = parameter;
        state.isTopLevel = 1;
        state.fromCallerList = 1;
        state.hasValue = entry->hasValue;
        state.isFixed = !entry->hasValue && entry->fixed;
        state.isComputed = entry->callInfo[DR_CALL_INFO_ANALYSED] == 1 ? entry->callInfo[DR_CALL_INFO_COMPUTED]
                                                                       : DRIsComputedResult(experiment, caller, parameter);
        state.valueFromTop = state.hasValue || state.isFixed || state.isComputed;
        states.push_back(state);
    }
    return states;
}

DRParamState_t *DRFindParentState(const DRWalkLevel *walk, const DRParameter_s *parameter)
{
    for (int i = 0; i < walk->nrOfParentStates; i++) {
        if (walk->parentStates[i].parameter == parameter) {
            return &walk->parentStates[i];
        }
    }
    return nullptr;
}

// The state of an entry from the entry itself and its analysis.
DRParamState_t DRNewState(const DRWalkLevel *walk, DRParameterCall_t *entry, DRParameter_s *parameter)
{
    DRAnalyseActionParameter(walk->experiment, walk->action, entry, parameter);
    DRParamState_t state = {};
    state.parameter = parameter;
    const int topLevel = walk->level == 0;
    if (entry->hasValue) {
        state.hasValue = 1;
        state.valueFromTop = topLevel;
        state.isFixed = entry->value->fixed;
    } else {
        state.isFixed = entry->fixed;
    }
    state.isTopLevel = topLevel;
    state.isComputed = entry->callInfo[DR_CALL_INFO_COMPUTED];
    state.isUsed = entry->callInfo[DR_CALL_INFO_USED];
    state.isOperand = entry->callInfo[DR_CALL_INFO_OPERAND];
    state.isPassedDown = entry->callInfo[DR_CALL_INFO_PASSED_DOWN];
    if (state.isComputed && topLevel) {
        state.valueFromTop = 1;
    }
    return state;
}

void DRTakeTopParameter(DRParamState_t *state, const DRParamState_t *parent, const char *assigned)
{
    state->fromCallerList = parent->fromCallerList;
    state->isTopLevel = parent->isTopLevel;
    state->hasTopParam = parent->hasTopParam || assigned != nullptr;
    if (parent->hasTopParam) {
        QUORStringCopy(state->topParam, sizeof(state->topParam), parent->topParam);
    } else if (assigned != nullptr) {
        QUORStringCopy(state->topParam, sizeof(state->topParam), assigned);
    }
}

// What the parent state of the same parameter hands down; answers 0 when the walk stops.
int DRTakeParentState(const DRWalkLevel *walk, const DRParamState_t *parent, DRParamState_t *state)
{
    if (state->isMultiParam || parent->isMultiParam) {
        DRReportParameterOfAction(state->isMultiParam ? "Multi-param %s of action %s has parent"
                                                      : "Par %s of action %s has multi-par parent",
                                  state->parameter, walk);
        DRReportInfo(state->isMultiParam ? "Parent not allowed to define multi-params"
                                         : "Multi-params can not be passed to children");
        return DRStopWithContext(walk);
    }
    DRTakeTopParameter(state, parent, nullptr);
    if (parent->hasValue || parent->isComputed) {
        if (state->isFixed) {
            if (!parent->valueFromTop) {
                return DRStopSilently();
            }
            DRReportParameterOfAction("Parameter %s of action %s has FIXED value", state->parameter, walk);
            DRReportInfo("Value overwritten by higher level action");
            return DRStopWithTopParameter(walk, state);
        }
        state->hasValue = 1;
        state->valueFromTop = parent->valueFromTop;
    } else if (parent->isFixed) {
        state->isFixed = 1;
        state->valueFromTop = parent->valueFromTop;
    }
    return 1;
}

void DRReportFixedTarget(const DRWalkLevel *walk, const DRParamState_t *state)
{
    if (state->parameter->hasDefault) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Parameter %s has FIXED default value", state->parameter->label);
    } else {
        DRReportParameterOfAction("Parameter %s of action %s has FIXED value", state->parameter, walk);
    }
}

// A call value that assigns the parameter of a parent state; answers 0 when the walk stops.
int DRTakeAssignment(const DRWalkLevel *walk, const DRParameter_s *assigned, DRParamState_t *parent,
                     DRParamState_t *state)
{
    DRTakeTopParameter(state, parent, assigned->label);
    if (parent->isFixed && !parent->hasValue && !parent->isComputed) {
        state->isFixed = 1;
        state->valueFromTop = parent->valueFromTop;
    }
    const int fixedTarget = DRHasFixedDefault(state->parameter) || state->isFixed;
    if (parent->hasValue || assigned->hasDefault) {
        const int fromTop = walk->level == 0 || parent->valueFromTop;
        if (walk->level == 0) {
            parent->valueFromTop = 1;
        }
        if (!fixedTarget) {
            state->hasValue = 1;
            state->valueFromTop |= fromTop;
            return 1;
        }
        if (!fromTop) {
            return DRStopSilently();
        }
        DRReportFixedTarget(walk, state);
        DRReportInfo("Value overwritten from assigned parameter");
        return DRStopWithTopParameter(walk, state);
    }
    if (walk->fixedRule && fixedTarget) {
        DRReportFixedTarget(walk, state);
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Invalid assignment of SEQUENCE parameter %s", state->topParam);
        return DRStopWithContext(walk);
    }
    return 1;
}

// Resolves a call value once: the parameter it names with the parent action, and whether that
// parameter has a parent state.
void DRResolveValue(const DRWalkLevel *walk, DRParamValue_t *value)
{
    if (value->isResolved) {
        return;
    }
    DRParameter_s *named = value->isString ? nullptr : DRGetParameterL(walk->experiment, value->text, walk->parentAction);
    value->resolvedParameter = named;
    value->hasParentState = named != nullptr && DRFindParentState(walk, named) != nullptr;
    value->isResolved = 1;
}

// A value given in the call for the parameter; answers 0 when the walk stops.
int DRTakeCallValue(const DRWalkLevel *walk, const DRParameterCall_t *entry, DRParamValue_t *value,
                    DRParamState_t *state)
{
    DRResolveValue(walk, value);
    DRParamState_t *parent = value->hasParentState ? DRFindParentState(walk, value->resolvedParameter) : nullptr;
    if (parent != nullptr) {
        return DRTakeAssignment(walk, value->resolvedParameter, parent, state);
    }
    if (state->isFixed && (state->hasValue || (!entry->hasValue && entry->fixed))) {
        if (walk->level != 0) {
            return DRStopSilently();
        }
        DRReportParameterOfAction("Parameter %s of action %s has FIXED value", state->parameter, walk);
        DRReportInfo("Value overwritten from call parameter list");
        return DRStopWithTopParameter(walk, state);
    }
    if (!state->hasValue) {
        state->hasValue = 1;
        state->valueFromTop = walk->level == 0;
    }
    return 1;
}

// The call's parameters for the entry (the same occurrence of a multi-parameter); answers 0
// when the walk stops, and whether the call names the parameter.
int DRTakeCallParameters(const DRWalkLevel *walk, const DRParameterCall_t *entry, int multiNumber,
                         DRParamState_t *state, int *named)
{
    DRActionCall_t *call = walk->call;
    for (int i = 0; i < call->nrOfParameters; i++) {
        DRParameterCall_t *parameterCall = call->parameter[i];
        if (DRGetParameterAC(walk->experiment, parameterCall, walk->action) != state->parameter ||
            (multiNumber >= 1 && walk->callNumbers[static_cast<size_t>(i)] != multiNumber)) {
            continue;
        }
        *named = 1;
        if (parameterCall->hasValue && !DRTakeCallValue(walk, entry, parameterCall->value, state)) {
            return 0;
        }
    }
    return 1;
}

// A parameter that the action needs gets a value somewhere; answers 0 when the walk stops.
int DRCheckValueAvailable(const DRWalkLevel *walk, const DRParamState_t *state)
{
    if (state->fromCallerList && !state->isFixed) {
        return 1;
    }
    const int passedWithoutUse = state->isPassedDown && !walk->needsValues && !state->isUsed;
    if (passedWithoutUse || state->hasValue || (state->isComputed && !state->isOperand) ||
        state->parameter->hasDefault) {
        return 1;
    }
    if (!state->isTopLevel || (state->isFixed && !state->valueFromTop)) {
        return DRStopSilently();
    }
    DRReportParameterOfAction("Parameter %s of action %s has no value", state->parameter, walk);
    DRReportInfo("No call value or default value available");
    return DRStopWithTopParameter(walk, state);
}

// A repeat action or a parameter value's run action may not repeat itself; answers 0 when the
// walk stops.
int DRCheckRepeatAtTop(const DRWalkLevel *walk, const DRParamState_t *state)
{
    if (state->isPassedDown || walk->level != 0 || state->parameter->resource != DR_RESOURCE_REPEAT) {
        return 1;
    }
    const char *info = walk->context == DR_REFERENCE_REPEAT_ACTION ? "Module state action %s can not be repeated"
                       : walk->context == DR_REFERENCE_PARAM_VALUE_RUN ? "Parameter run action %s can not be repeated"
                                                                       : nullptr;
    if (info == nullptr) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Illegal REPEAT resource for param %s", state->parameter->label);
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, walk->action->label);
    return DRStopWithContext(walk);
}

// The state of one parameter entry of the level's action; answers 0 when the walk stops.
int DRCheckParameterEntry(DRWalkLevel *walk, int position, DRParameterCall_t *entry, DRParameter_s *parameter,
                          DRParamState_t *state)
{
    DRAction_t *action = walk->action;
    if (walk->context == DR_REFERENCE_PARAM_VALUE_RUN && QUORCompareLabels(parameter->label, walk->text1)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Recursive parameter %s in action %s", walk->text1,
                             action->label);
        return DRStopWithContext(walk);
    }
    *state = DRNewState(walk, entry, parameter);
    const int multiNumber = walk->entryNumbers[static_cast<size_t>(position)];
    state->isMultiParam = multiNumber >= 1;
    for (int i = 0; i < walk->nrOfParentStates; i++) {
        if (walk->parentStates[i].parameter == parameter && !DRTakeParentState(walk, &walk->parentStates[i], state)) {
            return 0;
        }
    }
    const int mustBeNamed = walk->editRule && !DRHasFixedDefault(parameter) && !state->isFixed;
    int named = 0;
    if (!DRTakeCallParameters(walk, entry, multiNumber, state, &named)) {
        return 0;
    }
    if (mustBeNamed && !named) {
        DRReportParameterOfAction("Parameter %s of action %s not in list", parameter, walk);
        DRReportInfo("Non-fixed CMD param shall be defined in SEQ");
        return DRStopWithContext(walk);
    }
    return DRCheckValueAvailable(walk, state) && DRCheckRepeatAtTop(walk, state);
}

// ---------------------------------------------------------------------------------------------
// Levels

// The path has room for every level from the start, so that deep walks do not copy it as it grows.
void DRSetPathEntry(int level, const char *label)
{
    DRActionLabelList = static_cast<char *>(DRMaxAllocateMemory(DRActionLabelList, DR_MAX_CALL_DEPTH - 1,
                                                                &DRAllocatedLabelData, DR_LABEL_LENGTH, __FILE__,
                                                                __LINE__));
    QUORStringCopy(DRActionLabelList + static_cast<size_t>(level) * DR_LABEL_LENGTH, DR_LABEL_LENGTH, label);
}

void DRForgetCleanSubtrees(void)
{
    std::unordered_map<std::string, int>().swap(DRCleanCallLevel);
}

void DREndWalk(void)
{
    DRFreeMemory(DRActionLabelList);
    DRActionLabelList = nullptr;
    DRAllocatedLabelData = 0;
    std::unordered_set<const DRAction_t *>().swap(DRActionsOnPath);
    if (!DRWalkSessionOpen) {
        DRForgetCleanSubtrees();
    }
}

// The action of the level enters the path; answers 0 when it closes a loop, which is reported
// when the loop leads back to the top action.
int DREnterPath(const DRWalkLevel *walk)
{
    if (walk->level >= DR_MAX_CALL_DEPTH) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Too many action call levels");
        return DRStopWithContext(walk);
    }
    DRSetPathEntry(walk->level, walk->action->label);
    const char *top = DRActionLabelList;
    if (DRActionsOnPath.insert(walk->action).second ||
        !DRCheckLabelReoccurance(DRActionLabelList, walk->level + 1, DR_LABELS_ACTION_CALL_CHAIN, nullptr, top)) {
        return 1;
    }
    return QUORCompareLabels(walk->action->label, top) ? DRStopWithContext(walk) : DRStopSilently();
}

// The action of the level leaves the path when its level is walked.
void DRLeavePath(const DRWalkLevel *walk)
{
    DRActionsOnPath.erase(walk->action);
}

// The call and the states its level hands down, as the key of a walked subtree. The top
// parameter of a state only names it in messages and is left out.
std::string DRSubtreeKey(const DRWalkLevel *walk, const DRActionCall_t *call, const std::vector<DRParamState_t> &states)
{
    std::string key(reinterpret_cast<const char *>(&call), sizeof(call));
    if (walk->context == DR_REFERENCE_PARAM_VALUE_RUN) {
        key.append(walk->text1).push_back('\0');
    }
    for (const DRParamState_t &state : states) {
        key.append(reinterpret_cast<const char *>(&state.parameter), sizeof(state.parameter));
        const char flags[] = {static_cast<char>(state.hasValue),     static_cast<char>(state.isComputed),
                              static_cast<char>(state.isUsed),       static_cast<char>(state.isOperand),
                              static_cast<char>(state.valueFromTop), static_cast<char>(state.isFixed),
                              static_cast<char>(state.isTopLevel),   static_cast<char>(state.fromCallerList),
                              static_cast<char>(state.isPassedDown), static_cast<char>(state.isMultiParam)};
        key.append(flags, sizeof(flags));
    }
    return key;
}

// Walks the run actions of the level's action with its states as their parents.
void DRWalkRunActions(const DRWalkLevel *walk, std::vector<DRParamState_t> *states)
{
    DRAction_t *action = walk->action;
    for (int i = 0; i < action->nrOfRunActions; i++) {
        DRActionCall_t *run = action->runAction[i];
        const DRAction_t *called = DRGetActionAC(walk->experiment, run);
        if (called == nullptr) {
            continue;
        }
        if (walk->level == 0 && called->level < action->level) {
            DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Action %s has less detail than parent %s", called->label,
                                 action->label);
            DRStopWithContext(walk);
            return;
        }
        const std::string key = DRSubtreeKey(walk, run, *states);
        const auto clean = DRCleanCallLevel.find(key);
        if (clean != DRCleanCallLevel.end() && clean->second >= walk->level + 1) {
            continue;
        }
        DRCheckActionHierarchy(run, walk->topCall, walk->context, walk->level + 1, static_cast<int>(states->size()),
                               states->data(), walk->experiment, walk->text1, walk->text2, action);
        if (DRCallErrorFound) {
            return;
        }
        DRCleanCallLevel[key] = walk->level + 1;
    }
}

// The value rules of the level, and at the top level the SEQUENCE rules for a command that a
// SEQUENCE runs.
void DRSetLevelRules(DRWalkLevel *walk)
{
    const DRAction_t *action = walk->action;
    walk->needsValues = (CRGetQUORBooleanSetting(CMD_LVL_NEEDS_VALUE) && DRIsCommandAction(action->type)) ||
                        (CRGetQUORBooleanSetting(SEQ_LVL_NEEDS_VALUE) && action->type == DR_ACTION_TYPE_SEQUENCE);
    if (walk->level != 0 || !DRIsSequenceCallingCommand(DRGetActionL(walk->experiment, walk->text1), action)) {
        return;
    }
    walk->editRule = CRGetQUORBooleanSetting(CHECK_CMD_EDIT_PARS);
    walk->fixedRule = !CRGetQUORBooleanSetting(ALLOW_SEQ_FIXED_CMD);
}

// What DRCheckMultiParam answers for each of the count calls, found in one pass over them.
std::vector<int> DRMultiParamNumbers(const char *experiment, int count, DRParameterCall_t **calls, DRAction_t *action)
{
    std::vector<std::string> labels;
    std::unordered_map<std::string, int> total;
    for (int i = 0; i < count; i++) {
        char label[DR_LABEL_LENGTH];
        QUORStringCopy(label, sizeof(label), DRGetCallParameterLabel(experiment, calls[i], action));
        QUORChangeCharacterCase(label, 1);
        labels.emplace_back(label);
        total[labels.back()]++;
    }
    std::unordered_map<std::string, int> seen;
    std::vector<int> numbers;
    for (const std::string &label : labels) {
        numbers.push_back(total[label] > 1 ? ++seen[label] : 0);
    }
    return numbers;
}

// The states of the parameters of the level's action; answers 0 when the walk stops.
int DRBuildStates(DRWalkLevel *walk, std::vector<DRParamState_t> *states)
{
    DRAction_t *action = walk->action;
    walk->entryNumbers = DRMultiParamNumbers(walk->experiment, action->nrOfParameters, action->parameter, action);
    walk->callNumbers =
        DRMultiParamNumbers(walk->experiment, walk->call->nrOfParameters, walk->call->parameter, action);
    for (int i = 0; i < action->nrOfParameters; i++) {
        DRParameterCall_t *entry = action->parameter[i];
        DRParameter_s *parameter = DRGetParameterAC(walk->experiment, entry, action);
        if (parameter == nullptr) {
            continue;
        }
        DRParamState_t state = {};
        if (!DRCheckParameterEntry(walk, i, entry, parameter, &state)) {
            return 0;
        }
        states->push_back(state);
    }
    return 1;
}

void DRWalkLevelOf(DRWalkLevel *walk)
{
    DRSetLevelRules(walk);
    if (!DREnterPath(walk)) {
        return;
    }
    std::vector<DRParamState_t> states;
    if (DRBuildStates(walk, &states)) {
        DRWalkRunActions(walk, &states);
    }
    DRLeavePath(walk);
}

}  // namespace

void DRCheckActionHierarchy(DRActionCall_t *call, DRActionCall_t *topCall, int context, int level,
                            int nrOfParentStates, DRParamState_t *parentStates, const char *experiment,
                            const char *text1, const char *text2, DRAction_t *parentAction)
{
    std::vector<DRParamState_t> callerStates;
    if (level == 0) {
        DRCallErrorFound = 0;
        DREndWalk();
        DRAction_t *caller = context == DR_REFERENCE_RUN_ACTION ? DRGetActionL(experiment, text1) : nullptr;
        if (caller != nullptr) {
            parentAction = caller;
            callerStates = DRCallerStates(experiment, caller);
            nrOfParentStates = static_cast<int>(callerStates.size());
            parentStates = callerStates.data();
        }
    }
    DRAction_t *action = DRGetActionAC(experiment, call);
    if (action != nullptr) {
        DRWalkLevel walk = {call,         topCall,          context,      level, experiment, text1, text2, action,
                            parentAction, nrOfParentStates, parentStates, 0,     0,          0,     {},    {}};
        DRWalkLevelOf(&walk);
    }
    if (level == 0) {
        DREndWalk();
    }
}

void DRCheckParamUsedInUpdateCondition(DRActionCall_t *condition, const char *experiment, DRAction_t *action,
                                       const char *parameterLabel, DRParamState_t *state)
{
    for (int i = 0; i < condition->nrOfParameters; i++) {
        if (QUORCompareLabels(DRGetCallParameterLabel(experiment, condition->parameter[i], action), parameterLabel)) {
            state->isUsed = 1;
            return;
        }
    }
}

void DRAnalyseActionParameter(const char *experiment, DRAction_t *action, DRParameterCall_t *entry,
                              const DRParameter_s *parameter)
{
    if (entry->callInfo[DR_CALL_INFO_ANALYSED] == 1) {
        return;
    }
    DRParamState_t state = {};
    state.isOperand = DRIsOperand(experiment, action, parameter);
    state.isUsed = state.isOperand ||
                   (action->hasRunStartTime && DRNamesParameter(experiment, action->runStartTime, action, parameter));
    DRCheckUsedInUpdates(experiment, action, action->nrOfUpdatesAtStart, action->updateAtStart, parameter, &state);
    DRCheckUsedInUpdates(experiment, action, action->nrOfUpdatesWhenReady, action->updateWhenReady, parameter,
                         &state);
    entry->callInfo[DR_CALL_INFO_COMPUTED] = DRIsComputedResult(experiment, action, parameter);
    entry->callInfo[DR_CALL_INFO_USED] = state.isUsed;
    entry->callInfo[DR_CALL_INFO_OPERAND] = state.isOperand;
    entry->callInfo[DR_CALL_INFO_PASSED_DOWN] = DRActionParamHasChildren(experiment, action, parameter);
    entry->callInfo[DR_CALL_INFO_ANALYSED] = 1;
}

void DRBeginHierarchyWalks(void)
{
    DRForgetCleanSubtrees();
    DRWalkSessionOpen = 1;
}

void DREndHierarchyWalks(void)
{
    DRWalkSessionOpen = 0;
    DRForgetCleanSubtrees();
}
