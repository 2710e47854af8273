/*
 * Decides whether a value written for a parameter may stand, and types it on the way. One check
 * record, built in DRCheckParamValue, carries the value, its parameter and the strictness flags
 * through the steps. The text is first tried as the name of another parameter; if it is not an
 * assignment, it is read as a plain raw or engineering value. That reading settles RAW or ENG,
 * then syntax and unit, then definitions, limits and a FIXED default, in this order because the
 * later steps compare the number fields that parsing fills. Faults are reported where they are
 * found, and the context lines follow at the end.
 */
#include "DRValueChecks.h"

#include <cstdio>

#include "ConfigReader.h"
#include "DRActionCallHelpers.h"
#include "DRAssignmentChecks.h"
#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRValueParsing.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// Room for a quoted label and for a date or time.
enum { DR_FORMATTED_VALUE_SIZE = 128 };

// Formats the first value before the second, into the check's messages.
void DRReportValuePair(const DRValueCheck *check, int severity, const char *format, const DRParamValue_t *first,
                       const DRParamValue_t *second)
{
    // DRFormatParamValue returns the same static buffer on each call, so the first text must be
    // copied before the second value is formatted; otherwise the message would show the second
    // value twice.
    char firstText[DR_FORMATTED_VALUE_SIZE];
    QUORStringCopy(firstText, sizeof(firstText), DRFormatParamValue(first));
    DRValueReportString2(check, severity, format, firstText, DRFormatParamValue(second));
}


// ---------------------------------------------------------------------------------------------
// Assignment: a value written as a label that names a parameter

typedef enum { DR_NOT_ASSIGNED, DR_ASSIGNED, DR_ASSIGNMENT_FAILED } DRAssignmentOutcome_t;

// The tally of the assignments tried for one value.
struct DRAssignmentTally {
    // Set by a refusal that makes the whole value invalid; a hidden status text alone leaves it 0.
    int failed;
    int hidden;
};

void DRReportAssignmentInfo(const DRParameter_s *source, const DRValueCheck *check)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In assignment of par %s to par %s", source->label,
                         check->parameterLabel);
}

// Counts one refused assignment; a hidden status text is a Warning after which the value is
// read as a plain value.
void DRTallyRefusal(DRAssignmentVerdict_t verdict, const DRParameter_s *source, DRValueCheck *check,
                    DRAssignmentTally *tally)
{
    DRReportAssignmentInfo(source, check);
    // Setting warned makes DRCheckParamValue print the context lines even when the value later
    // proves valid.
    if (verdict == DR_ASSIGNMENT_HIDES_STATUS_TEXT) {
        tally->hidden = 1;
        check->warned = 1;
    } else {
        tally->failed = 1;
    }
}

// When the only refusals were hidden status texts the outcome is DR_NOT_ASSIGNED, not a failure,
// and this is what sends the value on to DRCheckPlainValue.
DRAssignmentOutcome_t DROutcomeOf(const DRAssignmentTally *tally)
{
    return tally->failed ? DR_ASSIGNMENT_FAILED : DR_NOT_ASSIGNED;
}

// The label of the parameter that the value names, found with the action, else the value.
const char *DRNamedLabel(const char *experiment, const DRParamValue_t *value, DRAction_t *action)
{
    const DRParameter_s *named = DRGetParameterL(experiment, value->text, action);
    return named != nullptr ? named->label : value->text;
}

// Looks for the source among the parameters of the calling action, while the name itself is
// resolved with the called one. The first allowed match ends the search with success, even if an
// earlier match was refused; that refusal has been reported by then. Without a match the tally
// stays empty and the value counts as not assigned.
DRAssignmentOutcome_t DRAssignFromCallingAction(DRValueCheck *check, const char *experiment, DRAction_t *calling,
                                                DRAction_t *called)
{
    const char *named = DRNamedLabel(experiment, check->value, called);
    int exact = DRIsSequenceCallingCommand(calling, called);
    DRAssignmentTally tally = {0, 0};
    for (int i = 0; i < calling->nrOfParameters; i++) {
        DRParameter_s *source = DRGetParameterAC(experiment, calling->parameter[i], calling);
        if (source == nullptr || !QUORCompareLabels(source->label, named)) {
            continue;
        }
        DRAssignmentVerdict_t verdict = DRJudgeParamAssignment(check->value, check->parameter, source, calling,
                                                               DR_ASSIGN_RUN_ACTION, experiment, exact);
        if (verdict == DR_ASSIGNMENT_ALLOWED) {
            return DR_ASSIGNED;
        }
        DRTallyRefusal(verdict, source, check, &tally);
    }
    return DROutcomeOf(&tally);
}

// Looks for the source among the experiment's state parameters. The experiment must exist, which
// DRCheckValueAssignment tests before the call. Unlike the search in a calling action, a failure
// here is final: a later allowed match does not undo it.
DRAssignmentOutcome_t DRAssignFromStateParameter(DRValueCheck *check, const char *experiment, DRAction_t *action)
{
    const DRExperiment_t *record = DRGetExperimentL(experiment);
    const char *named = DRNamedLabel(experiment, check->value, action);
    DRAssignmentTally tally = {0, 0};
    for (int i = 0; i < record->nrOfParameters; i++) {
        DRParameter_s *source = record->parameter[i];
        if (source->stateParameter != DR_STATE_PARAM_YES || !QUORCompareLabels(source->label, named)) {
            continue;
        }
        DRAssignmentVerdict_t verdict = DRJudgeParamAssignment(check->value, check->parameter, source, action,
                                                               DR_ASSIGN_STATE_UPDATE, experiment, 0);
        if (verdict != DR_ASSIGNMENT_ALLOWED) {
            // A refused source does not end the loop, so further parameters of the same label are
            // judged and reported too.
            DRTallyRefusal(verdict, source, check, &tally);
        } else if (DRHasFixedDefault(check->parameter)) {
            // The assignment itself is allowed, but it would replace a default that is declared
            // FIXED, so it counts as a failure.
            DRFailWithParameter(check, "Parameter %s has FIXED default value");
            DRValueReportInfo(check, "Value overwritten from assigned parameter");
            tally.failed = 1;
        } else if (!tally.failed) {
            return DR_ASSIGNED;
        }
    }
    return DROutcomeOf(&tally);
}

// For a run action, label1 is the calling action and label2 the called one; for an action
// parameter, label1 is the action. In other contexts a label is not taken as a parameter name.
DRAssignmentOutcome_t DRCheckValueAssignment(DRValueCheck *check, int context, const char *experiment,
                                             const char *label1, const char *label2)
{
    // A quoted value is literal text, even if a parameter has the same label.
    if (check->value->isString) {
        return DR_NOT_ASSIGNED;
    }
    if (context == DR_VALUE_RUN_ACTION) {
        DRAction_t *calling = DRGetActionL(experiment, label1);
        DRAction_t *called = DRGetActionL(experiment, label2);
        // Both actions must be found, else the value is read as a plain one and the search is
        // skipped.
        return calling != nullptr && called != nullptr ? DRAssignFromCallingAction(check, experiment, calling, called)
                                                       : DR_NOT_ASSIGNED;
    }
    if (context == DR_VALUE_ACTION_PARAMETER && DRGetExperimentL(experiment) != nullptr) {
        return DRAssignFromStateParameter(check, experiment, DRGetActionL(experiment, label1));
    }
    return DR_NOT_ASSIGNED;
}

// ---------------------------------------------------------------------------------------------
// Unit strictness

void DRSetUnitStrictness(DRValueCheck *check, int context, const char *experiment, const char *label1,
                         const char *label2)
{
    const int exactSetting = CRGetQUORBooleanSetting(SEQ_CMD_EXACT_UNITS);
    const DRParameter_s *parameter = check->parameter;
    switch (context) {
    case DR_VALUE_DEFAULT:
        // For a default, exact units apply to a global or command parameter that is not a state
        // parameter and is not excluded from command use, and only with SEQ_CMD_EXACT_UNITS on.
        check->exactUnits = exactSetting && (parameter->isGlobal || parameter->isCommandParameter) &&
                            parameter->stateParameter == DR_STATE_PARAM_NO && parameter->noCommandUse == 0;
        break;
    case DR_VALUE_ACTION_PARAMETER: {
        const DRAction_t *action = DRGetActionL(experiment, label1);
        check->exactUnits = exactSetting && action != nullptr && DRIsCommandingAction(action->type);
        break;
    }
    case DR_VALUE_RUN_ACTION:
        check->exactUnits =
            exactSetting && DRIsSequenceCallingCommand(DRGetActionL(experiment, label1), DRGetActionL(experiment, label2));
        break;
    // Limits, repeat actions and the other contexts leave before explicitUnits is set, so both
    // flags keep the zero that DRCheckParamValue gave them.
    default:
        return;
    }
    check->explicitUnits = CRGetQUORBooleanSetting(CHECK_UNITS_DEFINED);
}

// ---------------------------------------------------------------------------------------------
// Value definitions and limits

// With CHECK_RAW_PAR_VALUE, a raw number must be the number of a value definition when the
// parameter's definitions have numbers.
int DRCheckRawValueDefined(const DRValueCheck *check)
{
    const DRParameter_s *parameter = check->parameter;
    const DRParamValue_t *value = check->value;
    if (!CRGetQUORBooleanSetting(CHECK_RAW_PAR_VALUE)) {
        return 1;
    }
    // Definitions store an unsigned 32-bit pattern, while an INT value sits in intValue. The cast
    // makes them comparable: -1 becomes 4294967295, the pattern stored for a definition of -1.
    const unsigned int number =
        parameter->rawType == DR_RAW_INT ? static_cast<unsigned int>(value->intValue) : value->unsignedValue;
    int hasNumbers = 0;
    for (int i = 0; i < parameter->nrOfValues; i++) {
        if (parameter->value[i]->hasNumber) {
            if (parameter->value[i]->number == number) {
                return 1;
            }
            hasNumbers = 1;
        }
    }
    // Definitions without a single number cannot restrict the raw value, so it is accepted.
    if (!hasNumbers) {
        return 1;
    }
    DRReportValue(QUOR_ERROR, check, "Raw value %s not defined for parameter %s");
    return 0;
}

int DRFailLimits(const DRValueCheck *check, const char *error, const char *info, const DRParamValue_t *minimum,
                 const DRParamValue_t *maximum)
{
    DRReportValue(QUOR_ERROR, check, error);
    DRReportValuePair(check, QUOR_INFO, info, minimum, maximum);
    return 0;
}

// Both limits are inclusive: with 0 and 10, the values 0 and 10 pass and 11 fails. A NaN fails as
// well, since its comparisons are false.
int DRWithinLimits(const DRParamValue_t *value, const DRParamValue_t *minimum, const DRParamValue_t *maximum,
                   DRNumberField_t field)
{
    const double number = DRValueNumber(value, field);
    return DRValueNumber(minimum, field) <= number && number <= DRValueNumber(maximum, field);
}

int DRCheckRawLimits(const DRValueCheck *check)
{
    const DRParameter_s *parameter = check->parameter;
    const DRNumberField_t field = DRRawNumberField(parameter->rawType);
    // OCTET and STRING values have no number field and pass without a comparison.
    if (field == DR_NUMBER_NONE || DRWithinLimits(check->value, parameter->rawMin, parameter->rawMax, field)) {
        return 1;
    }
    return DRFailLimits(check, "Raw value %s for par %s out of limits", "Raw limits minimum %s maximum %s",
                        parameter->rawMin, parameter->rawMax);
}

// TEXT values compare by the numbers of their value definitions, when all three have one.
int DRTextWithinLimits(const DRParameter_s *parameter, const DRParamValue_t *value)
{
    // With LOW=1, MID=2, HIGH=3 and limits LOW to MID, HIGH is refused because 3 > 2. If one of
    // the three texts is undefined or has no number, there is no order to test and the value
    // passes.
    int64_t number = 0;
    int64_t minimum = 0;
    int64_t maximum = 0;
    if (!DRGetTextRawValue(parameter, value->text, &number) ||
        !DRGetTextRawValue(parameter, parameter->engMin->text, &minimum) ||
        !DRGetTextRawValue(parameter, parameter->engMax->text, &maximum)) {
        return 1;
    }
    return minimum <= number && number <= maximum;
}

int DRCheckEngLimits(const DRValueCheck *check)
{
    const DRParameter_s *parameter = check->parameter;
    const DRNumberField_t field = DREngNumberField(parameter->engType);
    // TEXT needs its own comparison: DREngNumberField gives DR_NUMBER_NONE for it, and
    // DRWithinLimits would then compare zeros and accept everything.
    const int within = parameter->engType == DR_ENG_TEXT
                           ? DRTextWithinLimits(parameter, check->value)
                           : DRWithinLimits(check->value, parameter->engMin, parameter->engMax, field);
    if (within) {
        return 1;
    }
    return DRFailLimits(check, "Eng value %s for par %s out of limits", "Engineering limits minimum %s maximum %s",
                        parameter->engMin, parameter->engMax);
}

// ---------------------------------------------------------------------------------------------
// Raw and engineering values

}  // namespace

// Settles whether the value is read as RAW or ENG, from its qualifier, the types the parameter
// has, the context and the unit. DRCheckPlainValue stops on DR_QUALIFIER_NONE, so the result of
// DRFailWithParameter, returned here as a qualifier, has to equal it.
int DRDecideRawEng(const DRValueCheck *check, int context)
{
    const DRParameter_s *parameter = check->parameter;
    const int qualifier = check->value->rawEng;
    // Matters only to a caller that sets calibrationRequired; DRCheckParamValue starts it at zero.
    // An explicit qualifier lifts the demand for a calibration.
    const int uncalibrated = qualifier == DR_QUALIFIER_NONE && check->calibrationRequired;
    const char *noCalibration = "No calibration type defined for parameter %s";
    if (parameter->rawType == DR_RAW_NOT_GIVEN) {
        if (qualifier == DR_QUALIFIER_RAW) {
            return DRFailWithParameter(check, "RAW type not defined for parameter %s");
        }
        if (uncalibrated) {
            return DRFailWithParameter(check, noCalibration);
        }
        // Also a parameter without any type: its value cannot be typed.
        if (parameter->engType == DR_ENG_NOT_GIVEN) {
            return DRFailWithParameter(check, "ENG type not defined for parameter %s");
        }
        return DR_QUALIFIER_ENG;
    }
    // With only a raw type the value is RAW, even if it carries a unit; whether that unit fits is
    // left to DRCheckRawValue.
    if (parameter->engType == DR_ENG_NOT_GIVEN) {
        if (qualifier == DR_QUALIFIER_ENG) {
            return DRFailWithParameter(check, "ENG type not defined for parameter %s");
        }
        return uncalibrated ? DRFailWithParameter(check, noCalibration) : DR_QUALIFIER_RAW;
    }
    // From here on both types exist. A written qualifier beats the context, so even a raw limit
    // marked ENG is read as ENG.
    if (qualifier != DR_QUALIFIER_NONE) {
        return qualifier;
    }
    if (context == DR_VALUE_RAW_LIMIT) {
        return DR_QUALIFIER_RAW;
    }
    // A unit marks an unqualified value as engineering: 5 V is ENG, while a bare 5 is ambiguous
    // and fails below, unless it is a limit.
    if (context == DR_VALUE_ENG_LIMIT || check->value->hasUnit) {
        return uncalibrated ? DRFailWithParameter(check, noCalibration) : DR_QUALIFIER_ENG;
    }
    DRFailWithParameter(check, "No type defined for value of parameter %s");
    DRValueReportInfo(check, "RAW|ENG needed if both types defined");
    return DR_QUALIFIER_NONE;
}

// Parses by the raw type, then checks the unit, octal use, the value definitions and the limits,
// and returns 0 at the first step that fails, except that a parse fault waits for the unit check.
// With checkLimits zero the limits are skipped, but the definitions are still checked.
int DRCheckRawValue(DRValueCheck *check, int checkLimits)
{
    const DRParameter_s *parameter = check->parameter;
    const DRUnitRule rule = DRRawUnitRule(parameter);
    int parsed = 0;
    switch (parameter->rawType) {
    case DR_RAW_BOOL:
        parsed = DRParseUnsigned(check, "Invalid BOOL value %s for parameter %s", DR_VALUE_BOOLEAN, 0);
        break;
    case DR_RAW_ENUM:
        parsed = DRParseUnsigned(check, "Invalid ENUM value %s for parameter %s", DR_VALUE_ENUMERATION, 0);
        break;
    case DR_RAW_UINT:
        parsed = DRParseUnsigned(check, "Invalid UINT value %s for parameter %s", DR_VALUE_UNSIGNED, 0);
        break;
    case DR_RAW_INT:
        parsed = DRParseInteger(check);
        break;
    case DR_RAW_REAL:
        parsed = DRParseReal(check, &rule);
        break;
    case DR_RAW_OCTET:
        parsed = DRParseOctet(check);
        break;
    case DR_RAW_STRING:
        parsed = DRParseString(check);
        break;
    default:
        // Takes DATE and TIME, told apart by the flag; a new raw type without a case of its own
        // would also be parsed as a time.
        parsed = DRParseDateTime(check, parameter->rawType == DR_RAW_DATE);
        break;
    }
    // The unit of a value that is not REAL is checked also after a fault.
    if (parameter->rawType != DR_RAW_REAL && !DRCheckValueUnit(check, &rule)) {
        return 0;
    }
    if (!parsed) {
        return 0;
    }
    // Relies on the order of the raw type constants: BOOL, ENUM, UINT, INT and REAL must lie
    // between these two ends, and a type inserted there would count as a number.
    const int isNumber = parameter->rawType >= DR_RAW_BOOL && parameter->rawType <= DR_RAW_REAL;
    if (isNumber && !DRCheckAnyOctal(check)) {
        return 0;
    }
    // Definitions have integer numbers, so a REAL value is not looked up in them.
    if (isNumber && parameter->rawType != DR_RAW_REAL && !DRCheckRawValueDefined(check)) {
        return 0;
    }
    // hasRawLimits is tested first because DRCheckRawLimits reads rawMin and rawMax without
    // testing them.
    return !checkLimits || !parameter->hasRawLimits || DRCheckRawLimits(check);
}

// The engineering counterpart of DRCheckRawValue, with the same order of steps but no lookup of a
// raw number. The default case reads REAL.
int DRCheckEngValue(DRValueCheck *check, int checkLimits)
{
    const DRParameter_s *parameter = check->parameter;
    const DRUnitRule rule = DREngUnitRule(parameter);
    int parsed = 0;
    switch (parameter->engType) {
    case DR_ENG_TEXT:
        parsed = DRParseText(check);
        break;
    case DR_ENG_UINT:
        parsed = DRParseUnsigned(check, "Invalid UINT value %s for parameter %s", DR_VALUE_UNSIGNED, 1);
        break;
    case DR_ENG_INT:
        parsed = DRParseInteger(check);
        break;
    default:
        parsed = DRParseReal(check, &rule);
        break;
    }
    // As for raw values, the unit is checked before the parse result is looked at, so one pass can
    // report both faults.
    if (parameter->engType != DR_ENG_REAL && !DRCheckValueUnit(check, &rule)) {
        return 0;
    }
    if (!parsed) {
        return 0;
    }
    if (parameter->engType != DR_ENG_TEXT && !DRCheckAnyOctal(check)) {
        return 0;
    }
    return !checkLimits || !parameter->hasEngLimits || DRCheckEngLimits(check);
}

// Refuses a value for a parameter with a FIXED default without comparing the two, so even a value
// equal to the default is an error.
int DRCheckFixedDefault(const DRValueCheck *check)
{
    if (!DRHasFixedDefault(check->parameter)) {
        return 1;
    }
    DRReportValue(QUOR_ERROR, check, "Value %s for par %s overwriting default");
    DRValueReportString(check, QUOR_INFO, "Default value of parameter %s is FIXED", check->parameterLabel);
    return 0;
}

int DRCheckPacketSize(const DRValueCheck *check, const char *format)
{
    // Concerns only parameters that stand for the data store packet size. Zero passes, since only
    // a value below 0.0 is refused.
    if (check->parameter->resource != DR_RESOURCE_DATA_STORE_PACKET_SIZE || !(check->value->realValue < 0.0)) {
        return 1;
    }
    DRReportValue(QUOR_ERROR, check, format);
    return 0;
}

namespace {

int DRCheckPlainValue(DRValueCheck *check, int context, int checkLimits)
{
    const int rawEng = DRDecideRawEng(check, context);
    if (rawEng == DR_QUALIFIER_NONE) {
        return 0;
    }
    // The decision is stored in the value, so an unqualified value leaves the check marked RAW or
    // ENG for later readers.
    check->value->rawEng = rawEng;
    const int valid = rawEng == DR_QUALIFIER_RAW ? DRCheckRawValue(check, checkLimits) : DRCheckEngValue(check, checkLimits);
    // The FIXED default is looked at only for a value that is otherwise valid, and only when the
    // caller asks for limits.
    return valid && (!checkLimits || DRCheckFixedDefault(check));
}

}  // namespace

// Returns nonzero when the value may be used and, on the way, fills in its type and its RAW or ENG
// mark. The meaning of label1 to label3 depends on the context, as DRReportValueContext shows.
int DRCheckParamValue(DRParamValue_t *value, DRParameter_s *parameter, int context, int checkLimits,
                      const char *parameterLabel, const char *experiment, const char *label1,
                      const char *label2, const char *label3)
{
    // Zeroing matters: the steps set warned and the unit flags only in some cases and otherwise
    // count on 0.
    DRValueCheck check = {};
    check.value = value;
    check.parameter = parameter;
    check.parameterLabel = parameterLabel;
    int valid = 0;
    const DRAssignmentOutcome_t assignment = DRCheckValueAssignment(&check, context, experiment, label1, label2);
    // An assigned value keeps the parameter's name as its text and skips parsing, limits and the
    // packet size check.
    if (assignment == DR_ASSIGNED) {
        value->type = DR_VALUE_FROM_PARAMETER;
        valid = 1;
    } else {
        // After a failed assignment the text is not tried as a plain value, which would add
        // misleading errors about a parameter name; valid stays 0.
        if (assignment == DR_NOT_ASSIGNED) {
            DRSetUnitStrictness(&check, context, experiment, label1, label2);
            valid = DRCheckPlainValue(&check, context, checkLimits);
        }
        // The call stands before valid in the expression, so a negative packet size is reported
        // even when an earlier step has failed.
        valid = DRCheckPacketSize(&check, "Packet size shall not be a negative value. Invalid value %s for parameter %s") &&
                valid;
    }
    if (!valid || check.warned) {
        DRReportValueContext(context, experiment, label1, label2, label3);
    }
    return valid;
}

// Returns a static buffer that the next call overwrites: use or copy the text before formatting
// another value. Text that goes through snprintf is cut to 127 characters.
const char *DRFormatParamValue(const DRParamValue_t *value)
{
    static char text[DR_FORMATTED_VALUE_SIZE];
    switch (value->type) {
    case DR_VALUE_UNTYPED:
        snprintf(text, sizeof(text), value->isString ? "\"%s\"" : "%s", value->text);
        break;
    case DR_VALUE_FROM_PARAMETER:
        snprintf(text, sizeof(text), "%s", value->text);
        break;
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        // The radix of the source is kept: 8 prints as 010 in octal, and 255 as 0xff in
        // hexadecimal.
        snprintf(text, sizeof(text), value->radix == DR_RADIX_OCTAL ? "0%o" : value->radix == DR_RADIX_HEX ? "0x%x" : "%u",
                 value->unsignedValue);
        break;
    case DR_VALUE_INTEGER:
        snprintf(text, sizeof(text), "%d", value->intValue);
        break;
    case DR_VALUE_REAL:
        QUORFormatGeneralValue(text, value->realValue);
        break;
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_TEXT:
        // Quotes are added only when the text contains special characters, unlike a STRING value,
        // which is quoted in each case.
        snprintf(text, sizeof(text), QUORContainsSpecial(value->text) ? "\"%s\"" : "%s", value->text);
        break;
    case DR_VALUE_STRING:
        snprintf(text, sizeof(text), "\"%s\"", value->text);
        break;
    case DR_VALUE_DATE:
        QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 1, text, value->realValue);
        break;
    case DR_VALUE_TIME:
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 1, text, value->realValue);
        break;
    default:
        snprintf(text, sizeof(text), "%s", "INVALID");
        break;
    }
    return text;
}

void DRReportTwoParamValues(int severity, const char *format, const DRParamValue_t *first,
                            const DRParamValue_t *second)
{
    // An empty check is enough, since DRReportValuePair reads none of its fields and only passes
    // it on.
    const DRValueCheck description = {};
    DRReportValuePair(&description, severity, format, first, second);
}

// Finds the number behind a TEXT value. The first definition with this text decides; if it has no
// number the result is 0, even if a later one with the same text has one. On 0 the caller's number
// is left untouched.
int DRGetTextRawValue(const DRParameter_s *parameter, const char *text, int64_t *number)
{
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t *definition = parameter->value[i];
        if (definition->hasText && QUORCompareLabels(definition->text, text)) {
            if (!definition->hasNumber) {
                return 0;
            }
            // Widening to 64 bits keeps both readings of a pattern apart: 0xFFFFFFFF gives
            // 4294967295, or -1 when isNegative is set, so the limits of DRTextWithinLimits order
            // correctly.
            const int64_t unsignedNumber = definition->number;
            *number = definition->isNegative ? static_cast<int32_t>(definition->number) : unsignedNumber;
            return 1;
        }
    }
    return 0;
}

// Tells which field of a value holds its number for a raw type. Dates and times are kept in
// realValue, so their limits compare like those of a REAL.
DRNumberField_t DRRawNumberField(int rawType)
{
    switch (rawType) {
    case DR_RAW_BOOL:
    case DR_RAW_ENUM:
    case DR_RAW_UINT:
        return DR_NUMBER_UNSIGNED;
    case DR_RAW_INT:
        return DR_NUMBER_SIGNED;
    case DR_RAW_REAL:
    case DR_RAW_DATE:
    case DR_RAW_TIME:
        return DR_NUMBER_REAL;
    default:
        return DR_NUMBER_NONE;
    }
}

// TEXT has no number field of its own; its order comes from the value definitions.
DRNumberField_t DREngNumberField(int engType)
{
    switch (engType) {
    case DR_ENG_UINT:
        return DR_NUMBER_UNSIGNED;
    case DR_ENG_INT:
        return DR_NUMBER_SIGNED;
    case DR_ENG_REAL:
        return DR_NUMBER_REAL;
    default:
        return DR_NUMBER_NONE;
    }
}

// A double holds each 32-bit integer exactly, so one comparison serves signed, unsigned and real
// values without rounding. DR_NUMBER_NONE yields 0.0.
double DRValueNumber(const DRParamValue_t *value, DRNumberField_t field)
{
    switch (field) {
    case DR_NUMBER_UNSIGNED:
        return value->unsignedValue;
    case DR_NUMBER_SIGNED:
        return value->intValue;
    case DR_NUMBER_REAL:
        return value->realValue;
    default:
        return 0.0;
    }
}

// Prints where the faulty value stands, from the innermost place outwards. label1 is a module, a
// parameter or an action depending on the context, and label3 is used only for a repeat action. An
// unlisted context prints nothing.
void DRReportValueContext(int context, const char *experiment, const char *label1, const char *label2,
                          const char *label3)
{
    switch (context) {
    case DR_VALUE_REPEAT_ACTION:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In repeat action %s of MS %s", label3, label2);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In module %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_DEFAULT:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In default value of par %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_RAW_LIMIT:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In raw limits of par %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_ENG_LIMIT:
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In eng limits of par %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_PARAM_VALUE_RUN:
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In run action %s of parameter value", label2);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_ACTION_PARAMETER:
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In value of parameter %s", label2);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s in exp %s", label1, experiment);
        break;
    case DR_VALUE_RUN_ACTION:
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In run action %s", label2);
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In action %s in exp %s", label1, experiment);
        break;
    default:
        break;
    }
}
