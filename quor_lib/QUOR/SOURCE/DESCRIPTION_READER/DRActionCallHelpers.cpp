#include "DRActionCallHelpers.h"

#include <unordered_map>
#include <unordered_set>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "QUORStringUtils.h"

namespace {

// The zero-duration test of an action reached at depth d (1 or more) answers 1 exactly when
// d + h stays within the last level walked (DR_MAX_CALL_DEPTH - 1), where h, the action's
// height, is 0 for an action that runs nothing and otherwise 1 more than the greatest height of
// the actions it runs. The search below finds the height of each action once instead of
// following every path, so actions that run the same actions many times are searched in time
// that grows with their number, not with their number of paths.
const int DR_NEVER_ZERO = DR_MAX_CALL_DEPTH;

// A height: exact, or DR_NEVER_ZERO when no height fits the budget of the search (exact when
// the action never takes no time at all).
struct DRHeight {
    int height;
    int exact;
};

const DRHeight DR_NEVER = {DR_NEVER_ZERO, 1};
const DRHeight DR_ABOVE_BUDGET = {DR_NEVER_ZERO, 0};

struct DRZeroDurationSearch {
    const char *experiment;
    std::unordered_map<const DRAction_t *, DRHeight> known;
    std::unordered_map<const DRAction_t *, int> knownBudget;  // of heights above the budget
    std::unordered_set<const DRAction_t *> onPath;
};

DRHeight DRActionHeight(DRZeroDurationSearch *search, const DRAction_t *action, int budget);

// Adds an action that the action of the given budget runs; answers 0 with the height of the
// action when that is settled.
int DRAddRunHeight(DRZeroDurationSearch *search, const char *label, int budget, DRHeight *height)
{
    const DRHeight run = DRActionHeight(search, DRGetActionL(search->experiment, label), budget - 1);
    if (run.height == DR_NEVER_ZERO || run.height > budget - 1) {
        *height = run.height == DR_NEVER_ZERO && run.exact ? DR_NEVER : DR_ABOVE_BUDGET;
        return 0;
    }
    if (run.height + 1 > height->height) {
        height->height = run.height + 1;
    }
    return 1;
}

// The height of an action from its duration, its parameters and what it runs.
DRHeight DRPartsHeight(DRZeroDurationSearch *search, DRAction_t *action, int budget)
{
    if (action->duration != 0.0 || action->minimumDuration != 0.0) {
        return DR_NEVER;
    }
    DRHeight height = {0, 1};
    for (int i = 0; i < action->nrOfParameters; i++) {
        const DRParameter_s *parameter = DRGetParameterAC(search->experiment, action->parameter[i], action);
        if (parameter == nullptr || parameter->resource == DR_RESOURCE_DURATION) {
            return DR_NEVER;
        }
        for (int v = 0; v < parameter->nrOfValues; v++) {
            const DRParamValueDef_t *definition = parameter->value[v];
            if (definition->hasRun && !DRAddRunHeight(search, definition->run->action, budget, &height)) {
                return height;
            }
        }
    }
    for (int i = 0; i < action->nrOfRunActions; i++) {
        const DRActionCall_t *run = action->runAction[i];
        if (run->hasDeltaTime) {
            return DR_NEVER;
        }
        if (!DRAddRunHeight(search, run->action, budget, &height)) {
            return height;
        }
    }
    return height;
}

DRHeight DRSearchPartsHeight(DRZeroDurationSearch *search, DRAction_t *action, int budget)
{
    search->onPath.insert(action);
    const DRHeight height = DRPartsHeight(search, action, budget);
    search->onPath.erase(action);
    return height;
}

DRHeight DRActionHeight(DRZeroDurationSearch *search, const DRAction_t *action, int budget)
{
    if (action == nullptr) {
        return DR_NEVER;
    }
    if (action->type == DR_ACTION_TYPE_BACKGROUND) {
        return {0, 1};
    }
    // An action met again on the path runs itself: its test could only end at the last level.
    if (search->onPath.count(action) != 0) {
        return DR_NEVER;
    }
    const auto known = search->known.find(action);
    if (known != search->known.end() && (known->second.exact || budget <= search->knownBudget[action])) {
        return known->second;
    }
    if (budget < 0) {
        return DR_ABOVE_BUDGET;
    }
    const DRHeight height = DRSearchPartsHeight(search, const_cast<DRAction_t *>(action), budget);
    search->known[action] = height;
    search->knownBudget[action] = budget;
    return height;
}

}  // namespace

int DRHasFixedDefault(const DRParameter_s *parameter)
{
    return parameter->hasDefault && parameter->defaultValue->fixed;
}

int DRIsCommandingAction(int actionType)
{
    return actionType == DR_ACTION_TYPE_SEQUENCE || actionType == DR_ACTION_TYPE_COMMAND ||
           actionType == DR_ACTION_TYPE_OBCP;
}

int DRIsCommandAction(int actionType)
{
    return actionType == DR_ACTION_TYPE_COMMAND || actionType == DR_ACTION_TYPE_OBCP;
}

int DRIsSequenceCallingCommand(const DRAction_t *calling, const DRAction_t *called)
{
    return calling != nullptr && called != nullptr && calling->type == DR_ACTION_TYPE_SEQUENCE &&
           DRIsCommandAction(called->type);
}

const char *DRGetCallParameterLabel(const char *experiment, DRParameterCall_t *call, DRAction_t *action)
{
    const DRParameter_s *parameter = DRGetParameterAC(experiment, call, action);
    return parameter != nullptr ? parameter->label : call->name;
}

DRParameterCall_t *DRFindActionParameterCall(const char *experiment, DRAction_t *action,
                                             const DRParameter_s *parameter)
{
    for (int i = 0; action != nullptr && i < action->nrOfParameters; i++) {
        if (DRGetParameterAC(experiment, action->parameter[i], action) == parameter) {
            return action->parameter[i];
        }
    }
    return nullptr;
}

int DRIsInternalVariable(const DRAction_t *action, const char *text)
{
    for (int i = 0; i < action->nrOfVariables; i++) {
        if (QUORCompareLabels(action->variable[i]->name, text)) {
            return 1;
        }
    }
    return 0;
}

int DRCheckMultiParam(const char *experiment, int index, int count, DRParameterCall_t **calls,
                      DRAction_t *action)
{
    const char *label = DRGetCallParameterLabel(experiment, calls[index], action);
    int earlier = 0;
    int occurrences = 0;
    for (int i = 0; i < count; i++) {
        if (QUORCompareLabels(DRGetCallParameterLabel(experiment, calls[i], action), label)) {
            occurrences++;
            earlier += i < index;
        }
    }
    return occurrences > 1 ? earlier + 1 : 0;
}

int DRCheckIfZeroDuration(const char *experiment, const char *actionLabel, int depth)
{
    if (depth >= DR_MAX_CALL_DEPTH) {
        return 0;
    }
    DRAction_t *action = DRGetActionL(experiment, actionLabel);
    if (action == nullptr) {
        return 0;
    }
    if (action->type == DR_ACTION_TYPE_BACKGROUND && depth >= 1) {
        return 1;
    }
    DRZeroDurationSearch search = {experiment, {}, {}, {}};
    const int budget = DR_MAX_CALL_DEPTH - 1 - depth;
    return DRSearchPartsHeight(&search, action, budget).height <= budget;
}

void DRReportActionContext(const char *action, const char *experiment)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s in exp %s", action, experiment);
}

void DRReportActionInfo(const char *action, int kind, const char *experiment, const char *owner,
                        const char *state)
{
    if (kind == DR_REFERENCE_REPEAT_ACTION) {
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by repeat action %s of MS %s", action, state);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In module %s in exp %s", owner, experiment);
    } else if (kind == DR_REFERENCE_PARAM_VALUE_RUN) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by run action %s of par value", action);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s in exp %s", owner, experiment);
    } else {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Referenced by run action %s", action);
        DRReportActionContext(owner, experiment);
    }
}
