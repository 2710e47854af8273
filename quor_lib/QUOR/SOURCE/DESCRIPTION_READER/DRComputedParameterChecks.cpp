/*
 * Walks the computation entries of an action in order and tests the names they use: the result
 * first, where the entry has one to test, then the operands that are not numbers. A name is looked
 * up as a parameter and, failing that, as an internal variable of the action. The refusing helpers
 * report the Error with its Info lines and answer 0, and that 0 passes up through the checks to
 * DRCheckComputedParameters, which adds the context line and stops.
 */
#include "DRComputedParameterChecks.h"

#include "DRActionCallHelpers.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"

namespace {

const char DR_INVALID_RESULT[] = "Invalid computed parameter %s";
const char DR_INVALID_INPUT[] = "Invalid computation input parameter %s";
const char DR_NOT_ACTION_PARAMETER[] = "Parameter is not an action parameter";
const char DR_OVERWRITTEN[] = "Value overwritten by computed parameter";

// The format takes the operand as its only text, and a null info leaves the Error without an Info
// line. The answer is always 0, so a check can return the refusal directly.
int DRRefuse(const char *format, const char *operand, const char *info)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, operand);
    if (info != nullptr) {
        DRReportInfo(info);
    }
    return 0;
}

// A raw or engineering type that a computation cannot take: the Error and two Infos.
int DRRefuseType(const char *format, const char *operand, const char *typeInfo, const char *typeLabel,
                 const char *rule)
{
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, format, operand);
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, typeInfo, typeLabel);
    DRReportInfo(rule);
    return 0;
}

int DRRefuseRawType(const char *format, const char *operand, const DRParameter_s *parameter, const char *rule)
{
    return DRRefuseType(format, operand, "Parameter has invalid raw type %s",
                        DRGetEnumLabelPriv(DR_ENUM_RAW_TYPE, parameter->rawType), rule);
}

int DRRefuseTextType(const char *format, const char *operand)
{
    return DRRefuseType(format, operand, "Parameter has invalid engineering type %s",
                        DRGetEnumLabelPriv(DR_ENUM_ENG_TYPE, DR_ENG_TEXT), "Engineering type must not be TEXT");
}

// Either flag is enough: the one on the call or the one on its value. hasValue is tested first
// because value is read only when the call has one.
int DRCallIsFixed(const DRParameterCall_t *call)
{
    return call->fixed || (call->hasValue && call->value->fixed);
}

int DRCheckResultParameter(const DRParameter_s *parameter, DRParameterCall_t *call, const char *result,
                           const char *label)
{
    if (parameter->stateParameter == DR_STATE_PARAM_YES) {
        return DRRefuse(DR_INVALID_RESULT, result, "State parameters are not allowed here");
    }
    // This test has to stand before DRCallIsFixed, which reads the call without a null check.
    if (call == nullptr) {
        return DRRefuse(DR_INVALID_RESULT, result, DR_NOT_ACTION_PARAMETER);
    }
    if (DRCallIsFixed(call)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Parameter %s of action %s has FIXED value", result, label);
        DRReportInfo(DR_OVERWRITTEN);
        return 0;
    }
    // A FIXED default refuses the result even when the call gives a value of its own that is not
    // fixed.
    if (parameter->hasDefault && parameter->defaultValue->fixed) {
        return DRRefuse("Parameter %s has FIXED default value", result, DR_OVERWRITTEN);
    }
    const int raw = parameter->rawType;
    // Results refuse DATE and TIME as well, whereas DRCheckInput refuses only OCTET and STRING
    // among the raw types.
    if (raw == DR_RAW_OCTET || raw == DR_RAW_STRING || raw == DR_RAW_DATE || raw == DR_RAW_TIME) {
        return DRRefuseRawType(DR_INVALID_RESULT, result, parameter, "Raw type must not be OCTET|STRING|DATE|TIME");
    }
    return parameter->engType == DR_ENG_TEXT ? DRRefuseTextType(DR_INVALID_RESULT, result) : 1;
}

int DRCheckResult(DRAction_t *action, const char *result, const char *experiment, const char *label)
{
    // The parameter lookup comes first, so a name that is both a parameter and an internal
    // variable is judged by the parameter rules.
    const DRParameter_s *parameter = DRGetParameterL(experiment, result, action);
    if (parameter != nullptr) {
        return DRCheckResultParameter(parameter, DRFindActionParameterCall(experiment, action, parameter), result,
                                      label);
    }
    return DRIsInternalVariable(action, result) ? 1 : DRRefuse(DR_INVALID_RESULT, result, nullptr);
}

int DRCheckInput(DRAction_t *action, const char *operand, const char *experiment)
{
    const DRParameter_s *parameter = DRGetParameterL(experiment, operand, action);
    if (parameter == nullptr) {
        return DRIsInternalVariable(action, operand) ? 1 : DRRefuse(DR_INVALID_INPUT, operand, nullptr);
    }
    // A state parameter is accepted without a call in the action, but it still has to pass the
    // type tests below.
    if (parameter->stateParameter != DR_STATE_PARAM_YES &&
        DRFindActionParameterCall(experiment, action, parameter) == nullptr) {
        DRRefuse(DR_INVALID_INPUT, operand, DR_NOT_ACTION_PARAMETER);
        DRReportInfo("State parameters are allowed here");
        return 0;
    }
    if (parameter->rawType == DR_RAW_OCTET || parameter->rawType == DR_RAW_STRING) {
        return DRRefuseRawType(DR_INVALID_INPUT, operand, parameter, "Raw type must not be OCTET|STRING");
    }
    return parameter->engType == DR_ENG_TEXT ? DRRefuseTextType(DR_INVALID_INPUT, operand) : 1;
}

int DRCheckComputation(DRAction_t *action, int position, const char *experiment, const char *label)
{
    const DRComputedParam_t *entry = action->computedParam[position];
    // Entry 0 has its result checked whatever its flag says. A later entry with resultIsOperator
    // set, say at position 2, goes straight to its operands.
    if ((position == 0 || !entry->resultIsOperator) && !DRCheckResult(action, entry->result, experiment, label)) {
        return 0;
    }
    if (!entry->operand1IsNumber && !DRCheckInput(action, entry->operand1, experiment)) {
        return 0;
    }
    return entry->operand2IsNumber || DRCheckInput(action, entry->operand2, experiment);
}

}  // namespace

void DRCheckComputedParameters(DRAction_t *action, const char *experiment, const char *label)
{
    for (int i = 0; i < action->nrOfComputedParams; i++) {
        if (!DRCheckComputation(action, i, experiment, label)) {
            DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s in exp %s", label, experiment);
            return;
        }
    }
}
