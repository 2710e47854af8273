/*
 * Checks how actions are referred to and called, and reports a fault as an Error followed by Infos
 * that tell where the reference stands. The context argument decides how text1 and text2 are read
 * throughout. DRCheckActionCall takes a call through the longest path: the reference itself, the
 * parameters and their values, how often each is given, the duration of a repeat action, and last
 * the hierarchy check. Accepting a global reference also changes data, as it sets isGlobal on the
 * action and its parameters. DRCheckRepeatResource reads that mark, so its result depends on the
 * references checked before it.
 */
#include "DRActionReferenceChecks.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "DRActionHierarchyChecks.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRLabelChecks.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"

namespace {


const char *DRActionTypeLabel(int type)
{
    return DRGetEnumerationLabel(DR_ENUM_ACTION_TYPE, type);
}

// ---------------------------------------------------------------------------------------------
// Action references

// Types that can not be used globally.
int DRIsNeverGlobal(int type)
{
    return type == DR_ACTION_TYPE_COMMAND || type == DR_ACTION_TYPE_OBCP || type == DR_ACTION_TYPE_INTERNAL ||
           type == DR_ACTION_TYPE_BACKGROUND || type == DR_ACTION_TYPE_MODELLING ||
           type == DR_ACTION_TYPE_MODELLING_BLOCKING;
}

// Marks the action global when it may be used globally; answers 0 after the Error.
int DRUseGlobally(DRAction_t *action, const char *label, const char *experiment)
{
    if (DRIsNeverGlobal(action->type)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Action %s type %s can not be used global", label,
                             DRActionTypeLabel(action->type));
        return 0;
    }
    // A BLOCK is judged by what it runs, including through nested BLOCKs, and the search starts at
    // depth 0.
    if (action->type == DR_ACTION_TYPE_BLOCK && DRBlockCallsMTLCommands(action, experiment, 0)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "BLOCK action %s can not be used global", label);
        DRReportInfo("Action invokes commands or OBCPs directly");
        return 0;
    }
    // Marking comes after both refusals, so a refused reference does not set the mark.
    DRMarkActionGlobal(experiment, action);
    return 1;
}

// 1 when the action, or a value of one of its parameters, changes the mode when it is ready.
int DRChangesMode(const char *experiment, DRAction_t *action)
{
    // The action's own updates are looked at first, as they need no parameter lookup; one mode
    // update is enough for the answer.
    for (int i = 0; i < action->nrOfUpdatesWhenReady; i++) {
        if (action->updateWhenReady[i]->type == DR_UPDATE_MODE) {
            return 1;
        }
    }
    for (int i = 0; i < action->nrOfParameters; i++) {
        const DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        // The null test sits in the loop condition, so an entry that can't be resolved simply
        // contributes no values.
        for (int v = 0; parameter != nullptr && v < parameter->nrOfValues; v++) {
            const DRParamValueDef_t *definition = parameter->value[v];
            // The hasUWR flag has to be tested first, because uwr is read only for values that
            // have an update.
            if (definition->hasUWR && definition->uwr->type == DR_UPDATE_MODE) {
                return 1;
            }
        }
    }
    return 0;
}

// Which run actions an action of the calling type may not run.
int DRIsForbiddenRun(int callingType, int calledType)
{
    // Answers by the pair of types. A BLOCK may run another BLOCK, for example, but a SEQUENCE may
    // not, and a caller without a type is refused nothing.
    switch (callingType) {
    case DR_ACTION_TYPE_NONE:
        return 0;
    case DR_ACTION_TYPE_BLOCK:
        return calledType == DR_ACTION_TYPE_INTERNAL || calledType == DR_ACTION_TYPE_BACKGROUND;
    case DR_ACTION_TYPE_SEQUENCE:
        return calledType == DR_ACTION_TYPE_BLOCK || calledType == DR_ACTION_TYPE_INTERNAL ||
               calledType == DR_ACTION_TYPE_BACKGROUND;
    // The remaining types may run neither a BLOCK nor a commanding action; INTERNAL and BACKGROUND
    // are not refused by name here, unlike in the two cases above.
    default:
        return calledType == DR_ACTION_TYPE_BLOCK || DRIsCommandingAction(calledType);
    }
}

// ---------------------------------------------------------------------------------------------
// Action calls

// The value context of a call's values, whose lines also give the context of the call.
int DRCallValueContext(int context)
{
    switch (context) {
    case DR_REFERENCE_REPEAT_ACTION:
        return DR_VALUE_REPEAT_ACTION;
    case DR_REFERENCE_PARAM_VALUE_RUN:
        return DR_VALUE_PARAM_VALUE_RUN;
    default:
        return DR_VALUE_RUN_ACTION;
    }
}

// The two Infos that say where a call stands.
void DRReportCallContext(const DRActionCall_t *call, int context, const char *experiment, const char *text1,
                         const char *text2)
{
    // A repeat action is placed by three texts, text1, text2 and the action. The other contexts
    // use text1 and the action, so text2 is not read for them.
    if (context == DR_REFERENCE_REPEAT_ACTION) {
        DRReportValueContext(DR_VALUE_REPEAT_ACTION, experiment, text1, text2, call->action);
    } else {
        DRReportValueContext(DRCallValueContext(context), experiment, text1, call->action, nullptr);
    }
}

// 1 when label names one of the action's parameters (resolved, or as written).
int DRIsActionParameterLabel(const char *experiment, DRAction_t *action, const char *label)
{
    for (int i = 0; i < action->nrOfParameters; i++) {
        if (QUORCompareLabels(DRGetCallParameterLabel(experiment, action->parameter[i], action), label)) {
            return 1;
        }
    }
    return 0;
}

// Each call parameter must be a parameter of the called action with a valid value; answers 0
// after the first fault.
int DRCheckCallParameters(DRActionCall_t *call, DRAction_t *called, int context, const char *experiment,
                          const char *text1, const char *text2)
{
    const int valueContext = DRCallValueContext(context);
    const char *label1 = text1;
    // The labels are laid out as in DRReportCallContext, so a value fault and a call fault name
    // the same place. A repeat action gives text1, text2, action; a run action gives text1,
    // action, null.
    const char *label2 = context == DR_REFERENCE_REPEAT_ACTION ? text2 : call->action;
    const char *label3 = context == DR_REFERENCE_REPEAT_ACTION ? call->action : nullptr;
    for (int i = 0; i < call->nrOfParameters; i++) {
        DRParameterCall_t *parameterCall = call->parameter[i];
        DRParameter_s *parameter = DRGetParameterAC(experiment, parameterCall, called);
        // Two different faults: the parameter is not known at all, or it is known but the called
        // action does not list it. The null test must come first, as the second test reads the
        // parameter's label.
        const char *fault = parameter == nullptr ? "Invalid action call parameter %s"
                            : !DRIsActionParameterLabel(experiment, called, parameter->label)
                                ? "Action call parameter %s not defined"
                                : nullptr;
        if (fault != nullptr) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, fault, parameterCall->name);
            DRReportCallContext(call, context, experiment, text1, text2);
            return 0;
        }
        // A call without a value has nothing to check. For a refused value no call context is
        // added here, because the labels passed along already carry it.
        if (parameterCall->hasValue &&
            !DRCheckParamValue(parameterCall->value, parameter, valueContext, 1, parameterCall->name, experiment,
                               label1, label2, label3)) {
            return 0;
        }
    }
    return 1;
}

// How many of the calls name label (resolved with the action).
int DRCountCallsOf(const char *experiment, int count, DRParameterCall_t **calls, DRAction_t *action,
                   const char *label)
{
    int found = 0;
    for (int i = 0; i < count; i++) {
        // The comparison turns a nonzero answer into exactly 1, so that the sum is a count.
        found += QUORCompareLabels(DRGetCallParameterLabel(experiment, calls[i], action), label) != 0;
    }
    return found;
}

// The labels of the calls (resolved with the action) as a list of the kind; answers its result.
int DRCheckCallLabels(const char *experiment, int count, DRParameterCall_t **calls, DRAction_t *action, int kind)
{
    DRLabelEntries_t labels;
    for (int i = 0; i < count; i++) {
        // Resolved labels are listed, so one parameter written in two ways is seen as a repeat.
        DRAppendLabelEntry(&labels.list, &labels.count, DRGetCallParameterLabel(experiment, calls[i], action));
    }
    return DRCheckLabelReoccurance(labels.list, labels.count, kind, nullptr, nullptr);
}

// A parameter that the called action lists N times (N of 2 or more) is called exactly N times,
// any other parameter once; answers 0 after the first fault.
int DRCheckMultiParameterCalls(DRActionCall_t *call, DRAction_t *called, const char *experiment)
{
    // Runs over the parameters of the call and not over those of the action, so a parameter that
    // the call leaves out raises nothing here.
    for (int i = 0; i < call->nrOfParameters; i++) {
        const char *label = DRGetCallParameterLabel(experiment, call->parameter[i], called);
        // Counts among the i calls before this one. A hit means the label was judged at its first
        // place, so each label is judged once.
        if (DRCountCallsOf(experiment, i, call->parameter, called, label) > 0) {
            continue;
        }
        const int calls = DRCountCallsOf(experiment, call->nrOfParameters, call->parameter, called, label);
        const int defined = DRCountCallsOf(experiment, called->nrOfParameters, called->parameter, called, label);
        // When the action lists P three times and the call gives it twice, defined is 3 and calls
        // is 2, and the Info reads "Expected 3 parameter calls but found 2".
        if (defined >= 2 && calls != defined) {
            char info[QUOR_MAX_LINE_LENGTH];
            snprintf(info, sizeof(info), "Expected %d parameter calls but found %d", defined, calls);
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid calling of multi-parameter %s", label);
            DRReportInfo(info);
            return 0;
        }
        // A count of 0 in defined passes both tests; DRCheckCallParameters, which runs earlier, is
        // the one to refuse parameters the action does not list.
        if (defined == 1 && calls >= 2) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Reoccurrance of parameter %s", label);
            DRReportInfo("In parameter list of action call");
            return 0;
        }
    }
    return 1;
}

// Without multi-parameters in the called action no parameter is called twice; with them each is
// called as often as the action lists it. Answers 0 after the fault.
int DRCheckRepeatedCallParameters(DRActionCall_t *call, DRAction_t *called, const char *experiment)
{
    // The called action's own list decides which rule applies. An answer of 0 means no label
    // occurs twice in it, so there are no multi-parameters.
    if (!DRCheckCallLabels(experiment, called->nrOfParameters, called->parameter, called,
                           DR_LABELS_CALLED_PARAMETERS)) {
        // The helper answers nonzero for a repeat, whereas this function answers 0 for a fault,
        // hence the negation.
        return !DRCheckCallLabels(experiment, call->nrOfParameters, call->parameter, called,
                                  DR_LABELS_CALL_PARAMETERS);
    }
    return DRCheckMultiParameterCalls(call, called, experiment);
}

}  // namespace

// Sets the mark on the action and on those of its parameters that can be resolved; the others are
// skipped without a report. It does not follow run actions, so the actions this one runs keep
// their own marks.
void DRMarkActionGlobal(const char *experiment, DRAction_t *action)
{
    action->isGlobal = 1;
    for (int i = 0; i < action->nrOfParameters; i++) {
        DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        if (parameter != nullptr) {
            parameter->isGlobal = 1;
        }
    }
}

// The context selects which texts are read: both for a repeat action, none for a global action,
// and text1 alone for the rest. A mode reference with experiment E and text1 M reads "Referenced
// by exp E mode M". The place is built in a fixed buffer, so a very long one is cut off.
void DRReportReferenceInfo(int context, const char *experiment, const char *text1, const char *text2)
{
    char place[DR_PLACE_TEXT_SIZE];
    switch (context) {
    case DR_REFERENCE_GLOBAL_ACTION:
        snprintf(place, sizeof(place), "exp %s global action", experiment);
        break;
    case DR_REFERENCE_REPEAT_ACTION:
        snprintf(place, sizeof(place), "exp %s module %s MS %s", experiment, text1, text2);
        break;
    case DR_REFERENCE_MODE:
        snprintf(place, sizeof(place), "exp %s mode %s", experiment, text1);
        break;
    case DR_REFERENCE_PARAM_VALUE_RUN:
        snprintf(place, sizeof(place), "exp %s parameter %s", experiment, text1);
        break;
    default:
        snprintf(place, sizeof(place), "exp %s action %s", experiment, text1);
        break;
    }
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by %s", place);
}

// Checks in a fixed order and reports at most one Error with its reference Info: the action
// exists, it may be used globally if the context asks for that, and it suits its role.
void DRCheckAction(const char *label, int context, int role, const char *experiment, const char *text1,
                   const char *text2)
{
    DRAction_t *action = DRGetActionL(experiment, label);
    if (action == nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE,
                            role == DR_ROLE_MODE_TRANSITION ? "Unknown mode transition %s" : "Unknown action %s",
                            label);
        DRReportReferenceInfo(context, experiment, text1, text2);
        return;
    }
    // A reference from a mode counts as global use too, so an action named there is held to the
    // same limits and gets marked.
    const int usedGlobally = context == DR_REFERENCE_GLOBAL_ACTION || context == DR_REFERENCE_MODE;
    // The mark is set here, before the role is looked at, so an action can be global and still be
    // refused for its role below.
    if (usedGlobally && !DRUseGlobally(action, label, experiment)) {
        DRReportReferenceInfo(context, experiment, text1, text2);
        return;
    }
    if (role == DR_ROLE_PLAIN) {
        return;
    }
    const int changesMode = DRChangesMode(experiment, action);
    // The two roles are opposites: a mode transition must change the mode and a mode action must
    // not. Any other combination returns without an Info, since there is no Error for it to belong
    // to.
    if (role == DR_ROLE_MODE_TRANSITION && !changesMode) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Action %s should be a mode transition", label);
    } else if (role == DR_ROLE_MODE_ACTION && changesMode) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Action %s is an illegal mode transition", label);
    } else {
        return;
    }
    DRReportReferenceInfo(context, experiment, text1, text2);
}

// Stops at the first run action that the type forbids, so one action gets one type Error at most.
// Run actions that can't be found are passed over, as they have no type to compare.
void DRCheckActionType(DRAction_t *action, const char *experiment, const char *label)
{
    for (int i = 0; i < action->nrOfRunActions; i++) {
        const DRAction_t *called = DRGetActionAC(experiment, action->runAction[i]);
        if (called == nullptr || !DRIsForbiddenRun(action->type, called->type)) {
            continue;
        }
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Inconsistent action type %s", DRActionTypeLabel(action->type));
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Calling run action %s of type %s", called->label,
                             DRActionTypeLabel(called->type));
        DRReportActionContext(label, experiment);
        return;
    }
    // Reached only when no run action was refused; it concerns the way a BLOCK runs and not what
    // it runs.
    if (action->type == DR_ACTION_TYPE_BLOCK && action->runType == DR_RUN_SEQUENTIAL) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "BLOCK action not allowed to run SEQUENTIAL");
        DRReportActionContext(label, experiment);
    }
}

// Searched level by level: a BLOCK is searched once, at the smallest depth it is met, which
// finds a command within the depth limit exactly when following every path would, but in
// time that grows with the number of actions whatever the loops and repeated calls among them.
int DRBlockCallsMTLCommands(DRAction_t *action, const char *experiment, int depth)
{
    std::vector<DRAction_t *> level = {action};
    // The starting action is in the set from the beginning, so a BLOCK that leads back to it is
    // not searched again.
    std::unordered_set<const DRAction_t *> searched = {action};
    for (; !level.empty(); depth++) {
        std::vector<DRAction_t *> next;
        for (const DRAction_t *block : level) {
            for (int i = 0; i < block->nrOfRunActions; i++) {
                DRAction_t *called = DRGetActionAC(experiment, block->runAction[i]);
                if (called == nullptr) {
                    break;
                }
                if (DRIsCommandAction(called->type)) {
                    return 1;
                }
                // The depth test limits which BLOCKs join the next level; a search begun at
                // DR_MAX_CALL_DEPTH - 1 looks at the action's own run actions and no deeper. The
                // insert answers false in second for a BLOCK met before, which is what makes loops
                // end.
                if (called->type == DR_ACTION_TYPE_BLOCK && depth + 1 < DR_MAX_CALL_DEPTH &&
                    searched.insert(called).second) {
                    next.push_back(called);
                }
            }
        }
        // The collected BLOCKs become the level to search, and an empty collection ends the loop.
        level.swap(next);
    }
    return 0;
}

// Tells whether a run action uses the parameter, in one of two ways: the called action lists it
// itself, or the call has it as a value. DRCheckRepeatResource and the check of FIXED entries
// without value both build on this answer.
int DRActionParamHasChildren(const char *experiment, DRAction_t *action, const DRParameter_s *parameter)
{
    for (int i = 0; i < action->nrOfRunActions; i++) {
        DRActionCall_t *run = action->runAction[i];
        DRAction_t *called = DRGetActionAC(experiment, run);
        if (called == nullptr) {
            // Without the called action neither way can be judged, so the values of this call are
            // skipped too.
            continue;
        }
        if (DRFindActionParameterCall(experiment, called, parameter) != nullptr) {
            return 1;
        }
        for (int p = 0; p < run->nrOfParameters; p++) {
            const DRParameterCall_t *call = run->parameter[p];
            // Only a value written as a name can hand a parameter on; a string is literal text.
            if (!call->hasValue || call->value->isString) {
                continue;
            }
            // The value may be another way of writing the parameter's name, so its resolved label
            // is compared when there is one, and the text as written otherwise.
            const DRParameter_s *named = DRGetParameterL(experiment, call->value->text, action);
            if (QUORCompareLabels(named != nullptr ? named->label : call->value->text, parameter->label)) {
                return 1;
            }
        }
    }
    return 0;
}

// Judges REPEAT and SEPARATION over the whole parameter list and reports at most one Error. It
// must run after the global references were checked, because a mark set later would go unnoticed
// here.
void DRCheckRepeatResource(DRAction_t *action, const char *experiment, const char *label)
{
    int repeatSeen = 0;
    int separationSeen = 0;
    for (int i = 0; i < action->nrOfParameters; i++) {
        const DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        // Parameters used by a run action are left out altogether, so they count neither as a
        // REPEAT to refuse nor as a SEPARATION that satisfies one.
        if (parameter == nullptr || DRActionParamHasChildren(experiment, action, parameter)) {
            continue;
        }
        const int isRepeat = parameter->resource == DR_RESOURCE_REPEAT;
        // A refusal exists only for a REPEAT resource. The global test comes first, so a command
        // that is also marked global gets the text about global actions.
        const char *refusal = !isRepeat             ? nullptr
                              : action->isGlobal    ? "Global action %s can not be repeated"
                              : DRIsCommandAction(action->type) ? "MTL command %s can not be repeated"
                                                    : nullptr;
        if (refusal != nullptr) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Illegal REPEAT resource for param %s", parameter->label);
            DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, refusal, label);
            DRReportActionContext(label, experiment);
            return;
        }
        repeatSeen |= isRepeat;
        separationSeen |= parameter->resource == DR_RESOURCE_SEPARATION;
    }
    // Tested after the loop, because the SEPARATION parameter may stand before or after the REPEAT
    // one. A nonzero separation of the action itself is enough: REPEAT with a separation of 2.5
    // passes without such a parameter, while 0.0 needs one.
    if (repeatSeen && !separationSeen && action->separation == 0.0) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "No SEPARATION resource or default found");
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "REPEAT resource defined for action %s", label);
        DRReportActionContext(label, experiment);
    }
}

// The conditions build on each other and only the first that fails is reported. The parameter must
// exist before its fields are read, must have a default before defaultValue is followed, and that
// value must be REAL before realValue is compared. A default of 0.0 is accepted, -0.5 is not.
void DRCheckFactorParameter(DRExperiment_t *experiment, const char *label, const char *kind)
{
    const DRParameter_s *parameter = DRGetParameterL(experiment->label, label, nullptr);
    const char *fault = nullptr;
    if (parameter == nullptr) {
        fault = "Cannot find %s factor state parameter: %s for experiment: %s";
    } else if (!parameter->hasDefault) {
        fault = "%s factor state parameter %s, has no default value. For experiment: %s";
    } else if (parameter->engType != DR_ENG_REAL) {
        fault = "%s factor state parameter %s, should have Eng_type: REAL. For experiment: %s";
    } else if (parameter->defaultValue->type != DR_VALUE_REAL) {
        fault = "%s factor state parameter %s, should be of type REAL. For experiment: %s";
    } else if (parameter->defaultValue->realValue < 0.0) {
        fault = "Wrong value for %s factor state parameter %s, should be at least 0. For experiment: %s";
    }
    if (fault != nullptr) {
        // One call serves all five texts, so each of them must take the kind, the label and the
        // experiment in this order.
        DRReportErrorString3(QUOR_ERROR, QUOR_TRACE_HIERARCHY, fault, kind, label, experiment->label);
    }
}

// Each step relies on the ones before it, and the first fault after the reference check ends the
// function.
void DRCheckActionCall(DRActionCall_t *call, int context, const char *experiment, const char *text1,
                       const char *text2)
{
    DRCheckAction(call->action, context, DR_ROLE_PLAIN, experiment, text1, text2);
    // DRCheckAction gives no answer, so the action is looked up again; when it is missing, the
    // Error has already been reported above.
    DRAction_t *called = DRGetActionAC(experiment, call);
    if (called == nullptr) {
        return;
    }
    if (!DRCheckCallParameters(call, called, context, experiment, text1, text2)) {
        return;
    }
    // The repeat checks are not given the texts that place the call, so the context is added here.
    // DRCheckCallParameters takes those texts and reports the place itself.
    if (!DRCheckRepeatedCallParameters(call, called, experiment)) {
        DRReportCallContext(call, context, experiment, text1, text2);
        return;
    }
    // Applies to repeat actions alone; in other contexts a duration of zero is not questioned, and
    // the test is skipped.
    if (context == DR_REFERENCE_REPEAT_ACTION && DRCheckIfZeroDuration(experiment, call->action, 0)) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Repeat action has zero duration");
        DRReportCallContext(call, context, experiment, text1, text2);
        return;
    }
    // Comes last, so the hierarchy is examined only for a call whose action exists and whose
    // parameters were accepted.
    DRCheckActionHierarchy(call, call, context, 0, 0, nullptr, experiment, text1, text2, nullptr);
}
