#include "IRValueChecks.h"

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRKeywordProcessing.h"
#include "DRValueChecks.h"
#include "DRValueParsing.h"
#include "IRActionChecks.h"
#include "IRErrorHandler.h"
#include "InputReader.h"
#include "QUORStringUtils.h"

namespace {

// The radix of a value that gave none (the timeline's values and requests without one).
const int IR_RADIX_NONE = 0;

// ---- Messages: Errors and Warnings with the file trace, Infos without ----

int32_t IRTraceOf(int severity)
{
    return severity >= static_cast<int>(QUOR_WARNING) ? QUOR_TRACE_HIERARCHY : QUOR_TRACE_NONE;
}

void IRValueReport(int severity, const char* text)
{
    IRReportError(severity, IRTraceOf(severity), text);
}

void IRValueReportString(int severity, const char* format, const char* text)
{
    IRReportErrorString(severity, IRTraceOf(severity), format, text);
}

void IRValueReportString2(int severity, const char* format, const char* text1, const char* text2)
{
    IRReportErrorString2(severity, IRTraceOf(severity), format, text1, text2);
}

const DRValueMessages IR_VALUE_MESSAGES = {IRValueReport, IRValueReportString, IRValueReportString2};

int32_t IRIsRequest(int32_t sourceKind)
{
    return sourceKind == IR_SOURCE_POR || sourceKind == IR_SOURCE_POR_VARIANT;
}

int32_t IRIsModelling(const DRAction_t* action)
{
    return action != nullptr &&
           (action->type == DR_ACTION_TYPE_MODELLING || action->type == DR_ACTION_TYPE_MODELLING_BLOCKING);
}

int32_t IRIsUnsignedRawType(int rawType)
{
    return rawType == DR_RAW_BOOL || rawType == DR_RAW_ENUM || rawType == DR_RAW_UINT;
}

// ---- Radix ----

// A BOOL, ENUM or UINT number of a request read by its radix: octal, hexadecimal, else decimal.
// A BOOL is not limited to 0 and 1 here.
int IRReadRequestNumber(DRValueCheck* check, const char* invalidFormat, DRValueType_t type)
{
    DRParamValue_t* value = check->value;
    if (!DRCheckNotString(check)) {
        return 0;
    }
    uint32_t number = 0;
    int32_t read = 0;
    if (value->radix == DR_RADIX_OCTAL) {
        read = QUORGetPOROctal(value->text, &number);
    } else if (value->radix == DR_RADIX_HEX) {
        read = QUORGetPORHex(value->text, &number);
    } else {
        read = QUORGetPORDecimal(value->text, &number);
    }
    if (!read) {
        DRReportValue(QUOR_ERROR, check, invalidFormat);
        return 0;
    }
    value->unsignedValue = number;
    value->type = type;
    return 1;
}

// The radix of a raw value: none takes the default (refused under the strict format); request
// numbers are read by their radix; other types take only their default radix.
int32_t IRCheckRawRadix(DRValueCheck* check, int32_t sourceKind, int32_t strict)
{
    DRParamValue_t* value = check->value;
    const int rawType = check->parameter->rawType;
    if (value->radix == IR_RADIX_NONE) {
        if (strict) {
            DRReportValue(QUOR_ERROR, check, "No radix defined for value %s parameter %s");
            return 0;
        }
        value->radix = DR_RADIX_DEFAULT;
        if (sourceKind == IR_SOURCE_POR && IRIsUnsignedRawType(rawType)) {
            check->unsignedReader = IRReadRequestNumber;
        }
        return 1;
    }
    if (IRIsUnsignedRawType(rawType)) {
        if (IRIsRequest(sourceKind)) {
            check->unsignedReader = IRReadRequestNumber;
        }
        return 1;
    }
    const int defaultRadix =
        sourceKind == IR_SOURCE_POR_VARIANT && rawType == DR_RAW_OCTET ? DR_RADIX_HEX : DR_RADIX_DECIMAL;
    if (value->radix == defaultRadix || value->radix == DR_RADIX_DEFAULT) {
        return 1;
    }
    return DRFailFixedForm(check, "Non-default radix only allowed on unsigned integer types");
}

// An engineering value takes no radix; a request's engineering UINT is a decimal number.
int32_t IRCheckEngRadix(DRValueCheck* check, int32_t sourceKind)
{
    const int radix = check->value->radix;
    if (radix != IR_RADIX_NONE && radix != DR_RADIX_DEFAULT) {
        return DRFailFixedForm(check, "Value radix not allowed on engineering type");
    }
    if (IRIsRequest(sourceKind) && check->parameter->engType == DR_ENG_UINT) {
        check->unsignedReader = IRReadRequestNumber;
    }
    return 1;
}

int32_t IRIsPacketSize(const DRParameter_s* parameter)
{
    return parameter->engType == DR_ENG_REAL && parameter->resource == DR_RESOURCE_DATA_STORE_PACKET_SIZE;
}

// Every stage but the packet size: raw or engineering, radix, the value for its type with its
// unit, octal and value-definition rules, the limits and the FIXED default.
int32_t IRCheckTypedValue(DRValueCheck* check, int32_t sourceKind, int32_t strict)
{
    const int32_t rawEng = DRDecideRawEng(check, DR_VALUE_ACTION_PARAMETER);
    if (rawEng == DR_QUALIFIER_NONE) {
        return 0;
    }
    check->value->rawEng = rawEng;
    if (rawEng == DR_QUALIFIER_RAW) {
        if (!IRCheckRawRadix(check, sourceKind, strict) || !DRCheckRawValue(check, 1)) {
            return 0;
        }
    } else {
        if (!IRCheckEngRadix(check, sourceKind)) {
            return 0;
        }
        // A packet size is converted and then only tested for its sign.
        if (IRIsPacketSize(check->parameter)) {
            const DRUnitRule rule = DREngUnitRule(check->parameter);
            return DRConvertReal(check, &rule);
        }
        if (!DRCheckEngValue(check, 1)) {
            return 0;
        }
    }
    return DRCheckFixedDefault(check);
}

}  // namespace

int32_t IRCheckParamValue(DRParamValue_t* value, DRParameter_s* parameter, int32_t sourceKind,
                          const char* parameterName, const char* experiment, const char* action,
                          DRAction_t* describedAction)
{
    const int32_t request = IRIsRequest(sourceKind);
    const int32_t strict = request && CRGetQUORBooleanSetting(STRICT_POR_FORMAT);
    DRValueCheck check = {};
    check.value = value;
    check.parameter = parameter;
    check.parameterLabel = parameterName;
    check.messages = &IR_VALUE_MESSAGES;
    check.exactUnits = CRGetQUORBooleanSetting(SEQ_CMD_EXACT_UNITS) && request && !IRIsModelling(describedAction);
    check.explicitUnits = CRGetQUORBooleanSetting(CHECK_UNITS_DEFINED) || strict;
    check.acceptLabelString = sourceKind != IR_SOURCE_TIMELINE;
    check.calibrationRequired = strict;
    int32_t valid = IRCheckTypedValue(&check, sourceKind, strict);
    valid = DRCheckPacketSize(&check, "Packet size shall not be a negative value. Invalid value %s for paramet er %s") &&
            valid;
    if ((!valid && !check.unitRuleFault) || (valid && check.warned)) {
        IRReportInfoActionError(experiment, action);
    }
    return valid;
}

const char* IRFormatParamValue(const DRParamValue_t* value)
{
    return value->type > DR_VALUE_TIME ? "INVALID" : DRFormatParamValue(value);
}

int32_t IRGetTextRawValue(const DRParameter_s* parameter, const char* text, int64_t* number)
{
    return DRGetTextRawValue(parameter, text, number);
}
