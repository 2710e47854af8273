/*
 * Checks the parameter that a module state or a mode names for its power. Both entry points put
 * the owner's labels into a DROwnerContext and share DRCheckPowerParameter, which looks the
 * parameter up and tests its role, types and unit. Faults are only reported: neither the parameter
 * nor the owner's label is changed.
 */
#include "DRPowerParameterChecks.h"

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "QUORUnitUtils.h"

namespace {

const char DR_POWER_UNIT[] = "Watts";

// The context line of a module state or a mode: a format of up to three labels.
struct DROwnerContext {
    const char *format;
    const char *first;
    const char *second;
    const char *third;
};

void DRReportOwnerContext(const DROwnerContext *context)
{
    DRReportErrorString3(QUOR_INFO, QUOR_TRACE_NONE, context->format, context->first, context->second, context->third);
}

// A format with a single %s takes only the label; its callers then give an empty type.
void DRReportPowerFault(const char *format, const char *label, const char *type, const DROwnerContext *context)
{
    DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, format, label, type);
    DRReportOwnerContext(context);
}

// Every fault of the power parameter is reported with the owner's context line.
void DRCheckPowerParameter(const char *experiment, const char *label, const DROwnerContext *context)
{
    // Without a label the owner names no power parameter, which is not a fault.
    if (label[0] == '\0') {
        return;
    }
    // An unknown parameter ends the check, as there is nothing to test. The later tests do not
    // return, so one parameter can get several messages.
    const DRParameter_s *parameter = DRGetParameterL(experiment, label, nullptr);
    if (parameter == nullptr) {
        DRReportPowerFault("Invalid power parameter %s", label, "", context);
        return;
    }
    if (parameter->stateParameter != DR_STATE_PARAM_YES) {
        DRReportPowerFault("Power par %s shall be a state parameter", label, "", context);
    }
    if (parameter->rawType == DR_RAW_OCTET || parameter->rawType == DR_RAW_STRING) {
        DRReportPowerFault("Power par %s has invalid raw type %s", label,
                           DRGetEnumLabelPriv(DR_ENUM_RAW_TYPE, parameter->rawType), context);
    }
    if (parameter->engType == DR_ENG_TEXT) {
        DRReportPowerFault("Power par %s has invalid eng type %s", label,
                           DRGetEnumLabelPriv(DR_ENUM_ENG_TYPE, parameter->engType), context);
    }
    const char *unit = parameter->hasUnit ? parameter->unit : "";
    double converted = 0.0;
    // Only whether the conversion succeeds matters; the converted zero is not used.
    if (!QUORConvertValue(unit, DR_POWER_UNIT, &converted, 0.0)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Power par %s has an incompatible unit", label);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Found unit %s expected unit %s", unit, DR_POWER_UNIT);
        DRReportOwnerContext(context);
    }
}

}  // namespace

void DRCheckMSParameters(DRModuleState_t *moduleState, const char *experiment, const char *module,
                         const char *label)
{
    const DROwnerContext context = {"In MS %s in module %s in exp %s", label, module, experiment};
    DRCheckPowerParameter(experiment, moduleState->powerParameter, &context);
}

void DRCheckModeParameters(DRMode_t *mode, const char *experiment, const char *label)
{
    // A mode has two labels to show, so the third stays empty.
    const DROwnerContext context = {"In mode %s in exp %s", label, experiment, ""};
    DRCheckPowerParameter(experiment, mode->powerParameter, &context);
}
