/*
 * Checks the variables of one action in two passes. The first compares each name with the action's
 * parameters and the state parameters, then types the variable's value or, where it has none,
 * searches the computations in their order for one that sets it before it is used. The second pass
 * looks for repeated names and runs only when the first had no finding.
 */
#include "DRVariableChecks.h"

#include "DRActionCallHelpers.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRLabelChecks.h"
#include "QUORStringUtils.h"

namespace {

// 1 when name is the label or the alias of one of the action's parameters.
int DRIsParameterName(const char *experiment, DRAction_t *action, const char *name)
{
    for (int i = 0; i < action->nrOfParameters; i++) {
        // An entry for which no parameter is found is skipped without a message.
        const DRParameter_s *parameter = DRGetParameterAC(experiment, action->parameter[i], action);
        if (parameter != nullptr && (QUORCompareLabels(parameter->label, name) ||
                                     (parameter->alias[0] != '\0' && QUORCompareLabels(parameter->alias, name)))) {
            return 1;
        }
    }
    return 0;
}

int DRTypeVariableValue(DRParamValue_t *value)
{
    // Integers are tried first because a whole number could also be read as a real: 5 becomes
    // UNSIGNED, while 5.5 falls through and becomes REAL.
    if (DRTypeIntegerValue(value)) {
        return 1;
    }
    if (!QUORCheckIfReal(value->text, &value->realValue)) {
        return 0;
    }
    value->type = DR_VALUE_REAL;
    return 1;
}

// A variable without value must be the result of a computation before any computation uses it;
// answers 0 after the Error.
int DRCheckComputedBeforeUse(const DRAction_t *action, const char *name)
{
    for (int i = 0; i < action->nrOfComputedParams; i++) {
        const DRComputedParam_t *entry = action->computedParam[i];
        // Operands are tested before the result, so a computation of x from x itself counts as a
        // use before computing. With b = a + 1 followed by a = 2 + 3, variable a fails at the
        // first entry; in the reverse order it passes there.
        if ((!entry->operand1IsNumber && QUORCompareLabels(entry->operand1, name)) ||
            (!entry->operand2IsNumber && QUORCompareLabels(entry->operand2, name))) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Variable %s is used before being computed", name);
            return 0;
        }
        // After the first entry, a result flagged resultIsOperator does not count as setting the
        // variable, and the search goes on.
        if (QUORCompareLabels(entry->result, name) && (i == 0 || !entry->resultIsOperator)) {
            return 1;
        }
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Variable %s is never set or being computed", name);
    return 0;
}

// Answers 0 after the Error of the variable's first finding.
int DRCheckVariable(const char *experiment, DRAction_t *action, DRParameterCall_t *variable)
{
    const char *name = variable->name;
    if (DRIsParameterName(experiment, action, name)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Action variable %s same as action parameter", name);
        return 0;
    }
    if (DRGetStateParameterL(experiment, name) != nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Action variable %s same as state parameter", name);
        return 0;
    }
    // The order of computations matters only without a value; a variable that has one may be used
    // by any of them.
    if (!variable->hasValue) {
        return DRCheckComputedBeforeUse(action, name);
    }
    if (!DRTypeVariableValue(variable->value)) {
        DRReportErrorString2(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid value %s for variable %s", variable->value->text,
                             name);
        return 0;
    }
    return 1;
}

}  // namespace

int DRTypeIntegerValue(DRParamValue_t *value)
{
    int32_t number = 0;
    int32_t negative = 0;
    if (!QUORCheckIfUIntInt(value->text, &number, &negative)) {
        return 0;
    }
    // The flag decides the sign, not number itself, which may hold the bits of a large unsigned
    // value. The radix is left as it was for a negative number.
    if (negative) {
        value->type = DR_VALUE_INTEGER;
        value->intValue = number;
        return 1;
    }
    uint32_t digits = 0;
    value->type = DR_VALUE_UNSIGNED;
    // The cast keeps the bits: a number of -294967296 without the negative flag becomes
    // 4000000000.
    value->unsignedValue = static_cast<uint32_t>(number);
    value->radix = QUORCheckIfOctal(value->text, &digits) ? DR_RADIX_OCTAL
                   : QUORCheckIfHex(value->text, &digits) ? DR_RADIX_HEX
                                                          : DR_RADIX_DECIMAL;
    return 1;
}

void DRCheckInternalVariables(DRAction_t *action, const char *experiment, const char *label)
{
    for (int i = 0; i < action->nrOfVariables; i++) {
        if (!DRCheckVariable(experiment, action, action->variable[i])) {
            // Follows the Error so that the context line belongs to it. Later variables stay
            // unchecked and untyped.
            DRReportActionContext(label, experiment);
            return;
        }
    }
    DRLabelEntries_t names;
    for (int i = 0; i < action->nrOfVariables; i++) {
        DRAppendLabelEntry(&names.list, &names.count, action->variable[i]->name);
    }
    DRCheckLabelReoccurance(names.list, names.count, DR_LABELS_ACTION_VARIABLES, experiment, label);
}
