// Reading one value for the type of its parameter, for the value check: numbers with their
// radix and octal rules, texts, strings, octet strings, dates and times, and the unit that the
// value carries or receives. Each function types the value as far as it gets and answers 0
// after its messages.
#ifndef DR_VALUE_PARSING_H
#define DR_VALUE_PARSING_H

#include "DescriptionReader.h"

// One value under check.
struct DRValueCheck {
    DRParamValue_t *value;
    DRParameter_s *parameter;
    const char *parameterLabel;  // names the parameter in the messages
    int exactUnits;
    int explicitUnits;
    int warned;  // a Warning was given
};

// The unit that a value must carry or receive, and the Info when there is none.
struct DRUnitRule {
    const char *unit;  // null when the parameter gives none for this side of its types
    const char *noUnitInfo;
};

// Reports format filled with the formatted value and the parameter label, without trace.
void DRReportValue(int severity, const DRValueCheck *check, const char *format);
// Reports the Error format filled with the parameter label; answers 0.
int DRFailWithParameter(const DRValueCheck *check, const char *format);

// BOOL, ENUM and UINT (engineering set for an engineering UINT, which strict radix limits).
int DRParseUnsigned(DRValueCheck *check, const char *invalidFormat, DRValueType_t type, int engineering);
int DRParseInteger(DRValueCheck *check);
// Converted into the rule's unit (the value must have none when the rule has none).
int DRParseReal(DRValueCheck *check, const DRUnitRule *rule);
int DRParseOctet(DRValueCheck *check);
int DRParseString(DRValueCheck *check);
// DATE (an absolute date-time) when isDate is set, else TIME (a relative time).
int DRParseDateTime(DRValueCheck *check, int isDate);
int DRParseText(DRValueCheck *check);

// The unit of a value that is not REAL: equal to the rule's unit, or none when the rule has
// none; a value without unit takes the rule's unit unless units are exact or explicit.
int DRCheckValueUnit(DRValueCheck *check, const DRUnitRule *rule);
// A number with a leading zero, refused or warned of as the settings ask.
int DRCheckAnyOctal(DRValueCheck *check);

#endif
