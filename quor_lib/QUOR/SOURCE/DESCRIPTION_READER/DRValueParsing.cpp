/*
 * Turns the written text of one parameter value into a typed value, working on a check record that
 * carries the value, its parameter and the variations of the reader. A numeric parser first
 * refuses a wrong form, then reads the text, stores number and type, and applies its radix rules
 * last, so a value refused by a late rule stays typed. Parsers answer 1 or 0; a Warning does not
 * stop them and is kept in the record's warned flag. Messages go through a function table that the
 * record may replace, so another reader can run the same stages with its own buffer.
 */
#include "DRValueParsing.h"

#include "ConfigReader.h"
#include "DRErrorHandler.h"
#include "DRKeywordProcessing.h"
#include "DRValueChecks.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

namespace {

const char DR_FOR_VALUE[] = "For value %s of parameter %s";
const char DR_INVALID_OCTAL[] = "Invalid octal value %s for parameter %s";
const char DR_OCTAL_NOT_ALLOWED[] = "Octal value %s not allowed for parameter %s";
const char DR_HEX_NOT_ALLOWED[] = "Hex value %s not allowed for parameter %s";

// The Infos of octal and hexadecimal texts that strict radix refuses.
struct DRRadixMessages {
    const char *octalInfo;
    const char *hexInfo;
};

const DRRadixMessages DR_REAL_RADIX = {"Octal value not allowed on REAL type", "Hexadecimal value not allowed on REAL type"};
const DRRadixMessages DR_ENG_UINT_RADIX = {"Octal value not allowed on eng UINT",
                                           "Hexadecimal value not allowed on eng UINT"};

// ---------------------------------------------------------------------------------------------
// Messages: the description reader's buffer, without trace, unless the check names another

void DRReportPlain(int severity, const char *text)
{
    DRReportError(severity, QUOR_TRACE_NONE, text);
}

void DRReportPlainString(int severity, const char *format, const char *text)
{
    DRReportErrorString(severity, QUOR_TRACE_NONE, format, text);
}

void DRReportPlainString2(int severity, const char *format, const char *text1, const char *text2)
{
    DRReportErrorString2(severity, QUOR_TRACE_NONE, format, text1, text2);
}

const DRValueMessages DR_DESCRIPTION_MESSAGES = {DRReportPlain, DRReportPlainString, DRReportPlainString2};

// A record without a table gets the default one, so the report functions can call through the
// result without a null test of their own.
const DRValueMessages *DRMessagesOf(const DRValueCheck *check)
{
    return check->messages != nullptr ? check->messages : &DR_DESCRIPTION_MESSAGES;
}


// Marks the unit as present too, so a value that took its unit from the parameter looks afterwards
// like one written with it.
void DRSetValueUnit(DRParamValue_t *value, const char *unit)
{
    QUORStringCopy(value->unit, sizeof(value->unit), unit);
    value->hasUnit = 1;
}

// ---------------------------------------------------------------------------------------------
// Octal and hexadecimal texts
// An Error when errorSetting is set (answers 0), else a Warning when warnSetting is set.
int DRReportRadixFinding(DRValueCheck *check, const char *format, int errorSetting, int warnSetting,
                         const char *info1, const char *info2)
{
    // The Error setting wins: with both settings on, an Error is given and no Warning. With
    // neither on, the finding passes in silence.
    const int isError = CRGetQUORBooleanSetting(errorSetting);
    if (!isError && !CRGetQUORBooleanSetting(warnSetting)) {
        return 1;
    }
    DRReportValue(isError ? QUOR_ERROR : QUOR_WARNING, check, format);
    DRValueReportInfo(check, info1);
    if (info2 != nullptr) {
        DRValueReportInfo(check, info2);
    }
    // Only a Warning marks the record, as an Error shows in the answer 0. The flag is or-ed in, so
    // an earlier Warning is kept.
    check->warned |= !isError;
    return !isError;
}

// Chooses the wording alone: a text with a digit 8 or 9, such as 089, is called invalid, one such
// as 017 not allowed.
const char *DRAnyOctalFormat(const char *text)
{
    return QUORIsInvalidOctal(text) ? DR_INVALID_OCTAL : DR_OCTAL_NOT_ALLOWED;
}

// An octal text with a digit 8 or 9 read as a decimal unsigned number.
int DRCheckInvalidOctal(DRValueCheck *check)
{
    // Callers store the number before this step, so where the settings let the text pass, the
    // value stands as it was read.
    if (!QUORIsInvalidOctal(check->value->text)) {
        return 1;
    }
    return DRReportRadixFinding(check, DR_INVALID_OCTAL, ERROR_INVALID_OCTAL, WARN_INVALID_OCTAL,
                                "Value parsed as unsigned integer value", nullptr);
}

// With strict radix, octal and hexadecimal texts are refused.
int DRCheckStrictRadix(const DRValueCheck *check, const DRRadixMessages *messages)
{
    if (!CRGetQUORBooleanSetting(CHECK_STRICT_RADIX)) {
        return 1;
    }
    // The two tests need a place to write their number, but only their answers count here; the
    // value's own number is not touched.
    uint32_t number = 0;
    if (QUORCheckIfOctal(check->value->text, &number)) {
        DRReportValue(QUOR_ERROR, check, DR_OCTAL_NOT_ALLOWED);
        DRValueReportInfo(check, messages->octalInfo);
        return 0;
    }
    if (QUORCheckIfHex(check->value->text, &number)) {
        DRReportValue(QUOR_ERROR, check, DR_HEX_NOT_ALLOWED);
        DRValueReportInfo(check, messages->hexInfo);
        return 0;
    }
    return 1;
}

// Octal is asked first, and a text that is neither octal nor hexadecimal counts as decimal.
int DRRadixOfText(const char *text)
{
    uint32_t number = 0;
    if (QUORCheckIfOctal(text, &number)) {
        return DR_RADIX_OCTAL;
    }
    return QUORCheckIfHex(text, &number) ? DR_RADIX_HEX : DR_RADIX_DECIMAL;
}

// ---------------------------------------------------------------------------------------------
// Units
int DRFailUnit(const DRValueCheck *check, const DRUnitRule *rule)
{
    DRValueReportString(check, QUOR_ERROR, "Unknown or incompatible unit %s", check->value->unit);
    DRReportValue(QUOR_INFO, check, DR_FOR_VALUE);
    if (rule->unit == nullptr) {
        DRValueReportInfo(check, rule->noUnitInfo);
    }
    return 0;
}

// The rule must have a unit here, since it goes into the message; both callers test that first.
// unitRuleFault tells a strictness refusal apart from an unreadable value.
int DRFailExplicitUnit(DRValueCheck *check, const DRUnitRule *rule)
{
    DRFailFixedForm(check, "Explicit unit expected on value");
    DRValueReportString(check, QUOR_INFO, "Expected parameter unit %s", rule->unit);
    check->unitRuleFault = 1;
    return 0;
}

// The unit of a REAL value once converted into the rule's unit.
int DRCheckRealUnit(DRValueCheck *check, const DRUnitRule *rule)
{
    DRParamValue_t *value = check->value;
    // Without a rule unit there is nothing to fill in, and DRConvertReal has already dealt with a
    // unit that the value carries.
    if (rule->unit == nullptr) {
        return 1;
    }
    if (check->exactUnits || check->explicitUnits) {
        if (!value->hasUnit) {
            return DRFailExplicitUnit(check, rule);
        }
        // Being convertible is not enough with exactUnits: a value in ms under a rule in s has
        // passed the conversion, yet is refused here because the labels differ.
        if (check->exactUnits && !QUORCompareLabels(value->unit, rule->unit)) {
            DRFailUnit(check, rule);
            DRValueReportString(check, QUOR_INFO, "Expected parameter unit %s", rule->unit);
            DRValueReportInfo(check, "Unit conversion not allowed here");
            check->unitRuleFault = 1;
            return 0;
        }
    }
    // The number is already in the rule's unit, so the unit text has to follow it: 1500 ms under a
    // rule in s is now 1.5 and must read s. This comes last because the messages above name the
    // written unit.
    DRSetValueUnit(value, rule->unit);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Parsing by type
// 1 when the parameter has a value definition with a text and none of them is text.
int DRTextIsUndefined(const DRParameter_s *parameter, const char *text)
{
    // Definitions without a text do not count. With the texts ON and OFF defined, STANDBY answers
    // 1; with no texts defined, STANDBY answers 0 and is accepted.
    int hasTexts = 0;
    for (int i = 0; i < parameter->nrOfValues; i++) {
        const DRParamValueDef_t *definition = parameter->value[i];
        if (definition->hasText) {
            if (QUORCompareLabels(definition->text, text)) {
                return 0;
            }
            hasTexts = 1;
        }
    }
    return hasTexts;
}

}  // namespace

// Once the parameter has an engineering type, its unit belongs to the engineering side and a raw
// value has no unit to match. The rule points at the parameter's own text, so it must not outlive
// the parameter.
DRUnitRule DRRawUnitRule(const DRParameter_s *parameter)
{
    const DRUnitRule rule = {parameter->hasUnit && parameter->engType == DR_ENG_NOT_GIVEN ? parameter->unit : nullptr,
                             "No RAW parameter unit has been defined"};
    return rule;
}

DRUnitRule DREngUnitRule(const DRParameter_s *parameter)
{
    const DRUnitRule rule = {parameter->hasUnit ? parameter->unit : nullptr, "No parameter unit has been defined"};
    return rule;
}

void DRValueReport(const DRValueCheck *check, int severity, const char *text)
{
    DRMessagesOf(check)->report(severity, text);
}

void DRValueReportInfo(const DRValueCheck *check, const char *text)
{
    DRValueReport(check, QUOR_INFO, text);
}

void DRValueReportString(const DRValueCheck *check, int severity, const char *format, const char *text)
{
    DRMessagesOf(check)->reportString(severity, format, text);
}

void DRValueReportString2(const DRValueCheck *check, int severity, const char *format, const char *text1,
                          const char *text2)
{
    DRMessagesOf(check)->reportString2(severity, format, text1, text2);
}

void DRReportValue(int severity, const DRValueCheck *check, const char *format)
{
    // The formatted text sits in a buffer that the next formatting overwrites, so it is handed on
    // at once and one report formats one value.
    DRValueReportString2(check, severity, format, DRFormatParamValue(check->value), check->parameterLabel);
}

int DRFailWithParameter(const DRValueCheck *check, const char *format)
{
    DRValueReportString(check, QUOR_ERROR, format, check->parameterLabel);
    return 0;
}

int DRFailFixedForm(const DRValueCheck *check, const char *text)
{
    DRValueReport(check, QUOR_ERROR, text);
    DRReportValue(QUOR_INFO, check, DR_FOR_VALUE);
    return 0;
}

int DRCheckNotString(const DRValueCheck *check)
{
    return check->value->isString ? DRFailFixedForm(check, "No string value expected") : 1;
}

// Any text with a leading zero, on every numeric type.
int DRCheckAnyOctal(DRValueCheck *check)
{
    const char *text = check->value->text;
    if (!QUORIsAnyOctal(text)) {
        return 1;
    }
    // These settings are separate from the pair that DRCheckInvalidOctal uses, so a text with a
    // digit 8 or 9 can be reported by both checks.
    return DRReportRadixFinding(check, DRAnyOctalFormat(text), ERROR_OCTAL_VALUES, WARN_OCTAL_VALUES,
                                "Octal value not allowed on any type", nullptr);
}

// The unit of a value that is not REAL: equal to the rule's unit, or none when the rule
// has none; a value without unit takes the rule's unit unless units are strict.
int DRCheckValueUnit(DRValueCheck *check, const DRUnitRule *rule)
{
    DRParamValue_t *value = check->value;
    if (value->hasUnit) {
        // Units are compared as labels and not converted, unlike those of a REAL value: ms under a
        // rule in s fails. Where the rule has no unit, a unit that is marked present but empty
        // still passes.
        int fits = rule->unit != nullptr ? QUORCompareLabels(value->unit, rule->unit) : value->unit[0] == '\0';
        return fits ? 1 : DRFailUnit(check, rule);
    }
    if (rule->unit != nullptr) {
        // Strict units refuse the value before the rule's unit is filled in, so it stays without
        // unit.
        if (check->exactUnits || check->explicitUnits) {
            return DRFailExplicitUnit(check, rule);
        }
        DRSetValueUnit(value, rule->unit);
    }
    return 1;
}

// BOOL, ENUM and UINT (raw or engineering): an unsigned number with its radix.
int DRParseUnsigned(DRValueCheck *check, const char *invalidFormat, DRValueType_t type, int engineering)
{
    // A reader named by the record takes over completely: the string, BOOL range, radix and octal
    // rules below do not run, and it is not told whether the value is engineering.
    if (check->unsignedReader != nullptr) {
        return check->unsignedReader(check, invalidFormat, type);
    }
    DRParamValue_t *value = check->value;
    uint32_t number = 0;
    if (!DRCheckNotString(check)) {
        return 0;
    }
    if (!QUORCheckIfUInt(value->text, &number)) {
        DRReportValue(QUOR_ERROR, check, invalidFormat);
        return 0;
    }
    // Tested before anything is stored, so a BOOL written as 2 keeps its former number and type.
    if (type == DR_VALUE_BOOLEAN && number > 1) {
        return DRFailWithParameter(check, "Expected 0|1 for BOOL value of parameter %s");
    }
    // From here on the value is typed, even if one of the radix rules below refuses it.
    value->unsignedValue = number;
    value->type = type;
    value->radix = DRRadixOfText(value->text);
    // Strict radix binds the engineering side only; a raw hexadecimal number keeps DR_RADIX_HEX
    // and goes on to the last rule.
    if (engineering && !DRCheckStrictRadix(check, &DR_ENG_UINT_RADIX)) {
        return 0;
    }
    return DRCheckInvalidOctal(check);
}

int DRParseInteger(DRValueCheck *check)
{
    DRParamValue_t *value = check->value;
    int32_t number = 0;
    if (!DRCheckNotString(check)) {
        return 0;
    }
    if (!QUORCheckIfInt(value->text, &number)) {
        DRReportValue(QUOR_ERROR, check, "Invalid INT value %s for parameter %s");
        return 0;
    }
    value->intValue = number;
    value->type = DR_VALUE_INTEGER;
    value->radix = DR_RADIX_DEFAULT;
    // On INT a valid octal text such as 017 is a finding as well, not just 089, and both follow
    // the invalid-octal settings. Where these let it pass, the number stored above stands.
    if (!QUORIsAnyOctal(value->text)) {
        return 1;
    }
    return DRReportRadixFinding(check, DRAnyOctalFormat(value->text), ERROR_INVALID_OCTAL, WARN_INVALID_OCTAL,
                                "Octal value never allowed on INT type", "Value parsed as integer value");
}

int DRParseReal(DRValueCheck *check, const DRUnitRule *rule)
{
    // The order matters: the conversion needs the written unit, which DRCheckRealUnit then
    // overwrites with the rule's. The chain ends at the first refusal, so later rules add no
    // further messages.
    return DRConvertReal(check, rule) && DRCheckRealUnit(check, rule) && DRCheckStrictRadix(check, &DR_REAL_RADIX) &&
           DRCheckInvalidOctal(check);
}

// A real number converted into the rule's unit (none: the value must have none either).
int DRConvertReal(DRValueCheck *check, const DRUnitRule *rule)
{
    DRParamValue_t *value = check->value;
    double number = 0.0;
    if (!DRCheckNotString(check)) {
        return 0;
    }
    if (!QUORCheckIfReal(value->text, &number)) {
        DRReportValue(QUOR_ERROR, check, "Invalid REAL value %s for parameter %s");
        return 0;
    }
    double converted = number;
    // A missing unit is passed as an empty string on either side. Nothing is stored yet, so a
    // refused conversion leaves the number and type of the value as they were.
    if (!QUORConvertValue(value->hasUnit ? value->unit : "", rule->unit != nullptr ? rule->unit : "", &converted,
                          number)) {
        return DRFailUnit(check, rule);
    }
    value->realValue = converted;
    value->type = DR_VALUE_REAL;
    value->radix = DR_RADIX_DEFAULT;
    return 1;
}

int DRParseOctet(DRValueCheck *check)
{
    DRParamValue_t *value = check->value;
    // A long text takes the place of the short one. The other parsers here do not read longText.
    const char *text = value->hasLongText ? value->longText : value->text;
    if (!QUORCheckIfOctetString(text)) {
        DRReportValue(QUOR_ERROR, check, "Invalid OCTET value %s for parameter %s");
        return 0;
    }
    value->type = DR_VALUE_OCTET_STRING;
    return 1;
}

int DRParseString(DRValueCheck *check)
{
    DRParamValue_t *value = check->value;
    // A label passes only where the record allows it. It then gets the type STRING while isString
    // stays unset, so later code should go by the type.
    if (!value->isString && !check->acceptLabelString) {
        return DRFailFixedForm(check, "String value expected");
    }
    // The content check below looks at the short text alone, so a long text has to be refused
    // before it.
    if (value->hasLongText) {
        return DRFailFixedForm(check, "Multi-string or long value not allowed");
    }
    if (!QUORCheckIfParamString(value->text)) {
        DRReportValue(QUOR_ERROR, check, "Invalid STRING value %s for parameter %s");
        return 0;
    }
    value->type = DR_VALUE_STRING;
    return 1;
}

// DATE (an absolute date-time) or TIME (a relative time).
int DRParseDateTime(DRValueCheck *check, int isDate)
{
    DRParamValue_t *value = check->value;
    QUORTimeType_t timeType = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    double number = 0.0;
    if (!DRCheckNotString(check)) {
        return 0;
    }
    const QUORTimeType_t expected = isDate ? QUOR_ABSOLUTE_TIME : QUOR_RELATIVE_TIME;
    const int read = QUORCheckIfDateTime(value->text, &timeType, &format, &number);
    // A readable time of the wrong kind fails too, such as a relative time for a DATE, and leaves
    // the value untyped. The answer is kept in read so that this case gets an Info on the expected
    // kind.
    if (read && timeType == expected) {
        value->realValue = number;
        value->type = isDate ? DR_VALUE_DATE : DR_VALUE_TIME;
        return 1;
    }
    DRReportValue(QUOR_ERROR, check,
                  isDate ? "Invalid DATE value %s for parameter %s" : "Invalid TIME value %s for parameter %s");
    if (read) {
        DRValueReportInfo(check,
                     isDate ? "Type DATE expects an absolute date value" : "Type TIME expects a relative time value");
    }
    return 0;
}

int DRParseText(DRValueCheck *check)
{
    DRParamValue_t *value = check->value;
    if (value->hasLongText) {
        return DRFailFixedForm(check, "Multi-string or long value not allowed");
    }
    if (!QUORCheckIfParamText(value->text)) {
        DRReportValue(QUOR_ERROR, check, "Invalid TEXT value %s for parameter %s");
        return 0;
    }
    // Typed before the definitions are searched, so a well-formed text that is not defined is
    // refused but stays TEXT.
    value->type = DR_VALUE_TEXT;
    if (DRTextIsUndefined(check->parameter, value->text)) {
        DRReportValue(QUOR_ERROR, check, "TEXT value %s not defined for parameter %s");
        return 0;
    }
    return 1;
}
