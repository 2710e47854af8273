/*
 * Walks recursively from one action call down through its run actions until the tree is done or a
 * level stops the walk. On each level IRCheckActionHierarchy looks up the described action, puts
 * its label on the path, builds the parameter states from the action's entries, the level above
 * and the call, and hands these states to the run actions as their parent states. The path and
 * errorFound are shared by all levels and reset only at level 0, so one walk has to end before
 * another starts. The label list test and the BLOCK search use neither of them.
 */
#include "IRActionHierarchy.h"

#include <cstdlib>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRActionHierarchyChecks.h"
#include "DRDataHandler.h"
#include "IRActionChecks.h"
#include "IRErrorHandler.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

// The walk's path: the labels of the actions from the top (IR_LABEL_LENGTH bytes each, at the
// position of their level), its byte capacity, and the stop flag that every level sees.
char* actionLabelList = nullptr;
int32_t allocatedLabelData = 0;
// Set through IRStopWalk and cleared only at level 0; the loops over parameters and run actions
// test it before each further step.
int32_t errorFound = 0;

// One level of the walk.
struct IRWalkLevel {
    // The caller's call at level 0, below that the run action entry of the parent action.
    DRActionCall_t* call;
    DRAction_t* action;  // the described action of the call
    int32_t level;
    int32_t needsValues;  // parameters only passed down need a value too
    int32_t nrOfParentStates;
    // Owned by the level above, which frees them after its last run action returns. The pointer
    // may be null when the count is 0.
    IRParamState_t* parentStates;
    const char* experiment;
    const char* topAction;
    // The scope in which a parameter name given as a call value is looked up.
    DRAction_t* parentAction;
};

// The answer points into the path block, which IRExtendPath may replace, so it must not be kept
// across an extension.
char* IRPathLabel(int32_t position)
{
    return actionLabelList + static_cast<size_t>(position) * IR_LABEL_LENGTH;
}

// The capacity has to fall to 0 together with the block, because the next IRMaxAllocateMemory call
// is given both.
void IRReleasePath(void)
{
    IRFreeBlock(&actionLabelList);
    allocatedLabelData = 0;
}

// Order for qsort; it brings equal labels next to each other, which the neighbour test in
// IRCheckLabelReoccurance relies on.
int IRLabelCompareFunction(const void* a, const void* b)
{
    return QUORStrCmpLabels(static_cast<const char*>(a), static_cast<const char*>(b));
}

// Compares each label from position first on with the labels before it; only a repeat of
// action is reported. Answers 1 when a label repeats.
int32_t IRCheckChainFrom(const char* labels, int32_t count, int32_t first, const char* experiment, const char* action)
{
    int32_t found = 0;
    // Position 0 has nothing before it, so the scan starts at 1 at the earliest. The walk passes
    // the position just added: for the path A, B, A only the last A is compared, with positions 0
    // and 1.
    for (int32_t i = first > 0 ? first : 1; i < count; i++) {
        const char* label = labels + static_cast<size_t>(i) * IR_LABEL_LENGTH;
        for (int32_t j = 0; j < i; j++) {
            if (!QUORCompareLabels(label, labels + static_cast<size_t>(j) * IR_LABEL_LENGTH)) {
                continue;
            }
            // A repeat of another label counts too but gives no message: on the path A, B, C, B
            // with top action A the answer is 1 and the walk stops silently.
            found = 1;
            if (QUORCompareLabels(label, action)) {
                IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Recursive action call %s", label);
                IRReportInfoActionError(experiment, action);
            }
            break;
        }
    }
    return found;
}

// ---- Messages of the walk ----

void IRStopWalk(void)
{
    errorFound = 1;
}

// The Infos after a finding: the given one, the context and the top parameter when known.
void IRReportFindingInfos(const IRWalkLevel* walk, const IRParamState_t* state, const char* info)
{
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    IRReportInfoActionError(walk->experiment, walk->topAction);
    if (state->hasTopParam) {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Value set by toplevel parameter %s", state->topParam);
    }
}

// Reports "Parameter %s of action %s has FIXED value" with its Infos and stops; answers 0.
int32_t IRRefuseFixedValue(const IRWalkLevel* walk, const IRParamState_t* state, const char* info)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Parameter %s of action %s has FIXED value",
                         state->parameter->label, walk->action->label);
    IRReportFindingInfos(walk, state, info);
    IRStopWalk();
    return 0;
}

// ---- The state of one parameter at one level ----

const IRParamState_t* IRFindState(const IRParamState_t* states, int32_t count, const DRParameter_s* parameter)
{
    for (int32_t i = 0; i < count; i++) {
        // Parameters are matched by address and not by label, so both sides must come from the
        // same descriptions.
        if (states[i].parameter == parameter) {
            return &states[i];
        }
    }
    return nullptr;
}

// Passes on which top-level parameter stands behind a value, for the Infos of a later finding.
// Nothing is cleared: a state keeps its own origin when the other one has none.
void IRTakeTopParameter(IRParamState_t* state, const IRParamState_t* from)
{
    state->isTopLevel |= from->isTopLevel;
    if (from->hasTopParam) {
        state->hasTopParam = 1;
        QUORStringCopy(state->topParam, sizeof(state->topParam), from->topParam);
    }
}

// The origin is or-ed in, so a state that once had a value from the top keeps that mark when a
// further value arrives from elsewhere.
void IRTakeValue(IRParamState_t* state, int32_t fromTop)
{
    state->hasValue = 1;
    state->valueFromTop |= fromTop;
}

// First step of a state: what the action's own description says about the parameter. FIXED may be
// marked on the entry or on its value, and either is enough.
void IRStateFromEntry(const IRWalkLevel* walk, DRParameterCall_t* entry, IRParamState_t* state)
{
    const int32_t top = walk->level == 0;
    if (entry->hasValue) {
        IRTakeValue(state, top);
        state->isFixed |= entry->value->fixed;
    }
    state->isFixed |= entry->fixed;
    // Assigned and not or-ed, so this must run before IRStateFromParents and IRStateFromCall,
    // which can still switch it on.
    state->isTopLevel = top;
    // Has to stand before the four callInfo reads below, which take the outcome of this analysis.
    DRAnalyseActionParameter(walk->experiment, walk->action, entry, state->parameter);
    state->isComputed = entry->callInfo[DR_CALL_INFO_COMPUTED];
    state->isUsed = entry->callInfo[DR_CALL_INFO_USED];
    state->isOperand = entry->callInfo[DR_CALL_INFO_OPERAND];
    state->isPassedDown = entry->callInfo[DR_CALL_INFO_PASSED_DOWN];
    // A parameter computed by the top action counts as coming from the top although hasValue may
    // still be 0.
    state->valueFromTop |= top && state->isComputed;
}

// A value from the level above may not overwrite a FIXED parameter.
int32_t IRStateFromParents(const IRWalkLevel* walk, IRParamState_t* state)
{
    for (int32_t i = 0; i < walk->nrOfParentStates; i++) {
        const IRParamState_t* parent = &walk->parentStates[i];
        if (parent->parameter != state->parameter) {
            continue;
        }
        // Taken over before the value test, so that a later "has no value" finding can still name
        // the top-level parameter.
        IRTakeTopParameter(state, parent);
        // A parent parameter with neither a value nor a computation overwrites nothing, so even a
        // FIXED parameter passes here.
        if (!parent->hasValue && !parent->isComputed) {
            continue;
        }
        if (state->isFixed) {
            // Only a conflict with a value from the top action or call is reported; a conflict
            // that arises lower down stops the walk without a message.
            if (parent->valueFromTop) {
                return IRRefuseFixedValue(walk, state, "Value overwritten by higher level action");
            }
            IRStopWalk();
            return 0;
        }
        IRTakeValue(state, parent->valueFromTop);
    }
    return 1;
}

// The state of the parent parameter that a call value names, resolved once per value.
const IRParamState_t* IRAssigningState(const IRWalkLevel* walk, DRParamValue_t* value)
{
    // The outcome, found or not, is stored in the value itself, so later parameters and walks skip
    // the lookup by name. The state is searched again each time because states are rebuilt on
    // every level.
    if (!value->isResolved) {
        value->isResolved = 1;
        // A string is text and not a parameter name; it is never looked up and counts as a plain
        // value in IRStateFromCall.
        value->resolvedParameter =
            value->isString ? nullptr : DRGetParameterL(walk->experiment, value->text, walk->parentAction);
        value->hasParentState =
            value->resolvedParameter != nullptr &&
            IRFindState(walk->parentStates, walk->nrOfParentStates, value->resolvedParameter) != nullptr;
    }
    return value->hasParentState
               ? IRFindState(walk->parentStates, walk->nrOfParentStates, value->resolvedParameter)
               : nullptr;
}

// hasDefault is tested first because defaultValue may only be read when a default is described.
int32_t IRHasFixedDefault(const DRParameter_s* parameter)
{
    return parameter->hasDefault && parameter->defaultValue->fixed;
}

// Handles a call value that names a parameter of the parent action. Answers 1 when the walk may go
// on, even if nothing was assigned, and 0 after a stop.
int32_t IRAssignFromParent(const IRWalkLevel* walk, IRParamState_t* state, const IRParamState_t* source)
{
    const DRParameter_s* assigned = source->parameter;
    IRTakeTopParameter(state, source);
    // Without a known origin the parent parameter itself becomes the origin. If the top action has
    // P and its run action is called with Q=P, Q records P; one level further down R=Q copies P
    // from Q, so a message about R still names P.
    if (!source->hasTopParam) {
        state->hasTopParam = 1;
        QUORStringCopy(state->topParam, sizeof(state->topParam), assigned->label);
    }
    // The parent parameter has nothing to give, so the state stays as it is and
    // IRCheckStateHasValue decides later whether that is enough.
    if (!source->hasValue && !assigned->hasDefault) {
        return 1;
    }
    // A FIXED default of the receiving parameter blocks the assignment just as a FIXED value does.
    // As in IRStateFromParents, only a value from the top is reported and any other conflict stops
    // silently.
    const int32_t fixedDefault = IRHasFixedDefault(state->parameter);
    if (!state->isFixed && !fixedDefault) {
        IRTakeValue(state, source->valueFromTop);
        return 1;
    }
    if (!source->valueFromTop) {
        IRStopWalk();
        return 0;
    }
    if (!fixedDefault) {
        return IRRefuseFixedValue(walk, state, "Value overwritten from assigned parameter");
    }
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Parameter %s has FIXED default value",
                        state->parameter->label);
    IRReportFindingInfos(walk, state, "Value overwritten from assigned parameter");
    IRStopWalk();
    return 0;
}

// The values that the call gives the parameter: assignments of a parent parameter or values.
int32_t IRStateFromCall(const IRWalkLevel* walk, IRParamState_t* state)
{
    for (int32_t i = 0; i < walk->call->nrOfParameters; i++) {
        DRParameterCall_t* given = walk->call->parameter[i];
        if (!given->hasValue || DRGetParameterAC(walk->experiment, given, walk->action) != state->parameter) {
            continue;
        }
        // At level 0 there are no parent states, so the source is null and the value is treated as
        // a plain one.
        const IRParamState_t* source = IRAssigningState(walk, given->value);
        if (source != nullptr) {
            if (!IRAssignFromParent(walk, state, source)) {
                return 0;
            }
        } else if (state->isFixed) {
            // A plain value on a FIXED parameter is reported only for the top call itself; in a
            // run action's call it stops the walk without a message.
            if (walk->level == 0) {
                return IRRefuseFixedValue(walk, state, "Value overwritten from call parameter list");
            }
            IRStopWalk();
            return 0;
        } else {
            IRTakeValue(state, walk->level == 0);
        }
    }
    return 1;
}

// A parameter that the action needs has a value, is computed or has a default.
int32_t IRCheckStateHasValue(const IRWalkLevel* walk, const IRParamState_t* state)
{
    // A parameter that the action merely hands on may stay empty, unless needsValues asks for a
    // value on this level as well.
    const int32_t onlyPassedDown = state->isPassedDown && !walk->needsValues && !state->isUsed;
    // Being computed stands in for a value only when the parameter is not also an operand; an
    // operand needs a value or a default of its own.
    if (onlyPassedDown || state->hasValue || (state->isComputed && !state->isOperand) ||
        state->parameter->hasDefault) {
        return 1;
    }
    // The message is limited to parameters of the top action and those reached from it; for others
    // the walk just stops.
    if (state->isTopLevel) {
        IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Parameter %s of action %s has no value",
                             state->parameter->label, walk->action->label);
        IRReportFindingInfos(walk, state, "No call value or default value available");
    }
    IRStopWalk();
    return 0;
}

// The states of the action's described parameters (count in *nrOfStates); null after a stop.
IRParamState_t* IRBuildStates(const IRWalkLevel* walk, int32_t* nrOfStates)
{
    DRAction_t* action = walk->action;
    *nrOfStates = 0;
    // Null here means that there is nothing to check. After a stop the partly filled block is
    // still returned and has to be freed, so callers must judge by errorFound and not by the
    // pointer.
    if (action->nrOfParameters == 0) {
        return nullptr;
    }
    IRParamState_t* states = static_cast<IRParamState_t*>(
        IRAllocateMemory(action->nrOfParameters * static_cast<int32_t>(sizeof(IRParamState_t)), __FILE__, __LINE__));
    for (int32_t i = 0; i < action->nrOfParameters && !errorFound; i++) {
        DRParameterCall_t* entry = action->parameter[i];
        DRParameter_s* parameter = DRGetParameterAC(walk->experiment, entry, action);
        // An entry without a described parameter takes no slot: with three entries of which the
        // second is unknown, states 0 and 1 are filled and the count is 2.
        if (parameter == nullptr) {
            continue;
        }
        IRParamState_t* state = &states[(*nrOfStates)++];
        *state = IRParamState_t{};
        state->parameter = parameter;
        // The order matters: the entry sets isFixed before the parents and the call try to
        // overwrite the value, and the value test comes last, once every source has been seen.
        IRStateFromEntry(walk, entry, state);
        if (IRStateFromParents(walk, state) && IRStateFromCall(walk, state)) {
            IRCheckStateHasValue(walk, state);
        }
    }
    return states;
}

// Walks the described run actions; a direct one may not be less detailed than the top action.
void IRWalkRunActions(const IRWalkLevel* walk, int32_t nrOfStates, IRParamState_t* states)
{
    DRAction_t* action = walk->action;
    for (int32_t r = 0; r < action->nrOfRunActions && !errorFound; r++) {
        DRAction_t* called = DRGetActionAC(walk->experiment, action->runAction[r]);
        // Unknown run actions are passed over, so the stop on an unknown action in
        // IRCheckActionHierarchy concerns the top call.
        if (called == nullptr) {
            continue;
        }
        // With a top action of level 3, a run action of level 2 is refused while 3 or 4 passes.
        // Deeper run actions are not compared.
        if (walk->level == 0 && called->level < action->level) {
            IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Action %s has less detail than parent %s",
                                 called->label, action->label);
            IRReportInfoActionError(walk->experiment, walk->topAction);
            IRStopWalk();
            return;
        }
        IRCheckActionHierarchy(action->runAction[r], walk->level + 1, nrOfStates, states, walk->experiment,
                               walk->topAction, action);
    }
}

// Puts the action on the path; answers 0 when the path stops the walk.
int32_t IRExtendPath(const IRWalkLevel* walk)
{
    // Tested before the path grows; valid levels run from 0 to DR_MAX_CALL_DEPTH - 1. This also
    // bounds the recursion.
    if (walk->level >= DR_MAX_CALL_DEPTH) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many action call levels");
        IRReportInfoActionError(walk->experiment, walk->topAction);
        IRStopWalk();
        return 0;
    }
    actionLabelList = static_cast<char*>(
        IRMaxAllocateMemory(actionLabelList, walk->level + 1, &allocatedLabelData, IR_LABEL_LENGTH, __FILE__, __LINE__));
    // Each level writes at its own position, so nothing is removed on return: when A runs B and
    // then C, C replaces B at position 1.
    QUORStringCopy(IRPathLabel(walk->level), IR_LABEL_LENGTH, walk->action->label);
    // Earlier labels were compared when they were added, so only the new one is tested.
    if (IRCheckChainFrom(actionLabelList, walk->level + 1, walk->level, walk->experiment, walk->topAction)) {
        IRStopWalk();
        return 0;
    }
    return 1;
}

// Commands and OBCPs follow one setting and sequences another; other types, such as a BLOCK,
// answer 0.
int32_t IRNeedsValues(const DRAction_t* action)
{
    const int32_t command = action->type == DR_ACTION_TYPE_COMMAND || action->type == DR_ACTION_TYPE_OBCP;
    return (command && CRGetQUORBooleanSetting(CMD_LVL_NEEDS_VALUE)) ||
           (action->type == DR_ACTION_TYPE_SEQUENCE && CRGetQUORBooleanSetting(SEQ_LVL_NEEDS_VALUE));
}

// The actions that a BLOCK runs, on the path of the BLOCKs searched from the top.
int32_t IRSearchBlockForCommands(DRAction_t* action, const char* experiment, int32_t depth, DRAction_t** path)
{
    // A BLOCK already on the path is being searched further up, so going into it again would never
    // end.
    for (int32_t i = 0; i < depth; i++) {
        if (path[i] == action) {
            return 0;
        }
    }
    path[depth] = action;
    for (int32_t r = 0; r < action->nrOfRunActions; r++) {
        DRAction_t* called = DRGetActionAC(experiment, action->runAction[r]);
        if (called == nullptr) {
            return 0;
        }
        if (called->type == DR_ACTION_TYPE_COMMAND || called->type == DR_ACTION_TYPE_OBCP) {
            return 1;
        }
        // Only nested BLOCKs are entered; a run action of another type, such as a SEQUENCE, is
        // passed over. The depth test keeps path[depth] inside the caller's array.
        if (called->type == DR_ACTION_TYPE_BLOCK && depth + 1 < DR_MAX_CALL_DEPTH &&
            IRSearchBlockForCommands(called, experiment, depth + 1, path)) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

void IRCheckActionHierarchy(DRActionCall_t* call, int32_t level, int32_t nrOfParentStates,
                            IRParamState_t* parentStates, const char* experiment, const char* topAction,
                            DRAction_t* parentAction)
{
    if (level == 0) {
        errorFound = 0;
        IRReleasePath();
    }
    DRAction_t* action = DRGetActionAC(experiment, call);
    if (action == nullptr) {
        IRStopWalk();
        return;
    }
    const IRWalkLevel walk = {call,         action,     level,     IRNeedsValues(action), nrOfParentStates,
                              parentStates, experiment, topAction, parentAction};
    if (IRExtendPath(&walk)) {
        int32_t nrOfStates = 0;
        IRParamState_t* states = IRBuildStates(&walk, &nrOfStates);
        // The states may be incomplete after a stop and must not reach the run actions.
        if (!errorFound) {
            IRWalkRunActions(&walk, nrOfStates, states);
        }
        // Freed only now, because the levels below read these states as their parent states.
        IRFreeBlock(&states);
    }
    if (level == 0) {
        IRReleasePath();
    }
}

int32_t IRCheckLabelReoccurance(char* labels, int32_t count, int32_t sortFirst, const char* experiment,
                                const char* action)
{
    if (!sortFirst) {
        return IRCheckChainFrom(labels, count, 1, experiment, action);
    }
    // Sorts the caller's list in place, so its former order is lost.
    if (count > 1) {
        qsort(labels, static_cast<size_t>(count), IR_LABEL_LENGTH, IRLabelCompareFunction);
    }
    int32_t found = 0;
    for (int32_t i = 1; i < count; i++) {
        const char* label = labels + static_cast<size_t>(i) * IR_LABEL_LENGTH;
        // Each label is compared with its neighbour only, so a label that stands three times is
        // reported twice.
        if (QUORCompareLabels(label, label - IR_LABEL_LENGTH)) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Reoccurrance of parameter %s", label);
            IRReportInfoActionError(experiment, action);
            found = 1;
        }
    }
    return found;
}

int32_t IRBlockCallsMTLCommands(DRAction_t* action, const char* experiment, int32_t depth)
{
    if (action == nullptr || depth < 0 || depth >= DR_MAX_CALL_DEPTH) {
        return 0;
    }
    // Lives for the whole search and starts cleared, so that positions before a start depth above
    // 0 match no action.
    DRAction_t* path[DR_MAX_CALL_DEPTH] = {};
    return IRSearchBlockForCommands(action, experiment, depth, path);
}
