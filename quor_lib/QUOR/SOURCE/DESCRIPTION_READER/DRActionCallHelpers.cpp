#include "DRActionCallHelpers.h"

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "QUORStringUtils.h"

namespace {

// 1 when every run action of the parameter's value definitions takes no time.
int DRValueRunsTakeNoTime(const char *experiment, const DRParameter_s *parameter, int depth)
{
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t *definition = parameter->value[i];
        if (definition->hasRun && !DRCheckIfZeroDuration(experiment, definition->run->action, depth + 1)) {
            return 0;
        }
    }
    return 1;
}

int DRParametersTakeNoTime(const char *experiment, DRAction_t *action, int depth)
{
    for (int i = 0; i < action->nrOfParameters; i++) {
        const DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        if (parameter == nullptr || parameter->resource == DR_RESOURCE_DURATION ||
            !DRValueRunsTakeNoTime(experiment, parameter, depth)) {
            return 0;
        }
    }
    return 1;
}

int DRRunActionsTakeNoTime(const char *experiment, const DRAction_t *action, int depth)
{
    for (int i = 0; i < action->nrOfRunActions; i++) {
        const DRActionCall_t *run = action->runAction[i];
        if (run->hasDeltaTime || !DRCheckIfZeroDuration(experiment, run->action, depth + 1)) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int DRIsCommandingAction(int actionType)
{
    return actionType == DR_ACTION_TYPE_SEQUENCE || actionType == DR_ACTION_TYPE_COMMAND ||
           actionType == DR_ACTION_TYPE_OBCP;
}

int DRIsSequenceCallingCommand(const DRAction_t *calling, const DRAction_t *called)
{
    return calling != nullptr && called != nullptr && calling->type == DR_ACTION_TYPE_SEQUENCE &&
           (called->type == DR_ACTION_TYPE_COMMAND || called->type == DR_ACTION_TYPE_OBCP);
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
    if (action->duration != 0.0 || action->minimumDuration != 0.0) {
        return 0;
    }
    return DRParametersTakeNoTime(experiment, action, depth) && DRRunActionsTakeNoTime(experiment, action, depth);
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
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s in exp %s", owner, experiment);
    }
}
