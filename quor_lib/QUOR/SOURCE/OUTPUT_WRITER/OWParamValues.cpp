/*
 * Turns parameter values into report text and builds the bracketed unit and representation that
 * can follow them. OWFormatParamValue chooses the printing by the value's type tag and replaces
 * the caller's string, while OWAddQualifier appends to it. OWAddQualifier writes its brackets in
 * every case, so OWQualifierApplies is the test to make before it.
 */
#include "OWParamValues.h"

#include <cstdio>

#include "OWColumns.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

// Representations of a call value (DRParamValue_t rawEng).
enum { OW_REPRESENTATION_RAW = 1, OW_REPRESENTATION_ENG = 2 };
// Radixes of an unsigned value.
enum { OW_RADIX_OCTAL = 3, OW_RADIX_HEXADECIMAL = 4 };
// Precision of "%g".
#define OW_GENERAL_PRECISION 6

// The result points into the value and is not a copy, so it is valid only as long as the value is.
// Flag and pointer must both be set for the long text to be used.
const char* OWValueText(const DRParamValue_t* value)
{
    return value->hasLongText && value->longText != nullptr ? value->longText : value->text;
}

// Only adds the outer quotes; quotes inside the text are not escaped.
static std::string OWQuoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

// The prefix shows the radix: 8 prints as "010" in octal and 255 as "0xff" in hexadecimal. Any
// other radix prints plain decimal.
static std::string OWUnsignedText(const DRParamValue_t* value)
{
    char text[32];
    const char* format = value->radix == OW_RADIX_OCTAL         ? "0%o"
                         : value->radix == OW_RADIX_HEXADECIMAL ? "0x%x"
                                                                : "%u";
    snprintf(text, sizeof(text), format, value->unsignedValue);
    return text;
}

static std::string OWTimeValueText(const DRParamValue_t* value, int32_t timeFormat)
{
    char text[QUOR_TIME_TEXT_SIZE];
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(timeFormat);
    // Every type but DR_VALUE_DATE is treated as a time, so only date and time values may be
    // passed in.
    if (value->type == DR_VALUE_DATE) {
        QUORFormatDateValue(format, 0, 1, text, value->realValue);
    } else {
        QUORFormatTimeValue(format, 0, 1, text, value->realValue);
    }
    return text;
}

void OWFormatParamValue(std::string* text, const DRParamValue_t* value, int32_t timeFormat)
{
    if (value == nullptr) {
        return;
    }
    const char* valueText = OWValueText(value);
    char number[OW_VALUE_TEXT_LENGTH];
    switch (value->type) {
    // An untyped value is quoted by its isString flag alone, whatever characters it holds.
    case DR_VALUE_UNTYPED:
        *text = value->isString ? OWQuoted(valueText) : valueText;
        break;
    // Booleans and enumerations are printed as numbers from unsignedValue, with the radix applied
    // as for unsigned values.
    case DR_VALUE_BOOLEAN:
    case DR_VALUE_ENUMERATION:
    case DR_VALUE_UNSIGNED:
        *text = OWUnsignedText(value);
        break;
    case DR_VALUE_INTEGER:
        *text = std::to_string(value->intValue);
        break;
    case DR_VALUE_REAL:
        OWFormatValueWithParams(CR_FORMAT_AUTO, 0, OW_GENERAL_PRECISION, number, value->realValue);
        *text = number;
        break;
    // Quoted only when a special character calls for it, unlike DR_VALUE_STRING below, which is
    // quoted in every case.
    case DR_VALUE_OCTET_STRING:
    case DR_VALUE_TEXT:
        *text = QUORContainsSpecial(valueText) ? OWQuoted(valueText) : valueText;
        break;
    case DR_VALUE_STRING:
        *text = OWQuoted(valueText);
        break;
    case DR_VALUE_DATE:
    case DR_VALUE_TIME:
        *text = OWTimeValueText(value, timeFormat);
        break;
    // Written as it stands, without quotes even when it holds special characters.
    case DR_VALUE_FROM_PARAMETER:
        *text = valueText;
        break;
    default:
        *text = "INVALID";
        break;
    }
}

// With rawAndEng set, unit "deg" gives " [deg RAW]" for a raw value and " [deg]" for an
// engineering one; without a unit they give " [RAW]" and " [ENG]". The call value must not be
// null.
void OWAddQualifier(std::string* text, const DRParamValue_t* callValue, int32_t rawAndEng)
{
    *text += " [";
    const int32_t unitWritten = callValue->hasUnit;
    if (unitWritten) {
        *text += QUORContainsSpecial(callValue->unit) ? OWQuoted(callValue->unit) : callValue->unit;
    }
    if (rawAndEng) {
        if (callValue->rawEng == OW_REPRESENTATION_RAW) {
            *text += unitWritten ? " RAW" : "RAW";
        } else if (callValue->rawEng == OW_REPRESENTATION_ENG && !unitWritten) {
            *text += "ENG";
        }
    }
    *text += "]";
}

int32_t OWHasRawAndEng(const DRParameter_s* parameter)
{
    return parameter != nullptr && parameter->rawType != DR_RAW_NOT_GIVEN && parameter->engType != DR_ENG_NOT_GIVEN;
}

// A unit is enough by itself, so the parameter is looked at only for a call without one; a null
// parameter then gives 0.
int32_t OWQualifierApplies(const DRParamValue_t* callValue, const DRParameter_s* parameter)
{
    if (callValue->hasUnit) {
        return 1;
    }
    const int32_t represented = callValue->rawEng == OW_REPRESENTATION_RAW || callValue->rawEng == OW_REPRESENTATION_ENG;
    return represented && OWHasRawAndEng(parameter);
}
