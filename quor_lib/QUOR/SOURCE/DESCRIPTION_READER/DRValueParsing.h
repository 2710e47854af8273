// Reading one value for the type of its parameter, for the value check: numbers with their
// radix and octal rules, texts, strings, octet strings, dates and times, and the unit that the
// value carries or receives. Each function types the value as far as it gets and answers 0
// after its messages. The timeline reader runs the same stages with its own message buffer and
// a few variations, which a check names in its record.
#ifndef DR_VALUE_PARSING_H
#define DR_VALUE_PARSING_H

#include "DescriptionReader.h"

struct DRValueCheck;

// Where the messages of a value check go; each function picks the trace of its reader.
struct DRValueMessages {
    void (*report)(int severity, const char *text);
    void (*reportString)(int severity, const char *format, const char *text);
    void (*reportString2)(int severity, const char *format, const char *text1, const char *text2);
};

// Reads the number of a BOOL, ENUM or UINT value in place of DRParseUnsigned.
typedef int (*DRUnsignedReader_t)(DRValueCheck *check, const char *invalidFormat, DRValueType_t type);

// One value under check.
struct DRValueCheck {
    DRParamValue_t *value;
    DRParameter_s *parameter;
    const char *parameterLabel;  // names the parameter in the messages
    int exactUnits;
    int explicitUnits;
    int warned;  // a Warning was given
    // The variations; null and 0 for the description reader.
    const DRValueMessages *messages;    // null: the description reader's buffer, without trace
    DRUnsignedReader_t unsignedReader;  // null: DRParseUnsigned reads the number
    int acceptLabelString;              // a STRING value may be written as a label
    int calibrationRequired;            // a value without RAW or ENG is refused
    int unitRuleFault;                  // set when a unit rule refused the value
};

// The unit that a value must carry or receive, and the Info when there is none.
struct DRUnitRule {
    const char *unit;  // null when the parameter gives none for this side of its types
    const char *noUnitInfo;
};

// The rules of a raw value (the parameter's unit only without engineering type) and of an
// engineering value.
DRUnitRule DRRawUnitRule(const DRParameter_s *parameter);
DRUnitRule DREngUnitRule(const DRParameter_s *parameter);

// The check's messages: a text, a format with one text or with two.
void DRValueReport(const DRValueCheck *check, int severity, const char *text);
// An Info of fixed text into the check's messages.
void DRValueReportInfo(const DRValueCheck *check, const char *text);
void DRValueReportString(const DRValueCheck *check, int severity, const char *format, const char *text);
void DRValueReportString2(const DRValueCheck *check, int severity, const char *format, const char *text1,
                          const char *text2);
// Reports format filled with the formatted value and the parameter label.
void DRReportValue(int severity, const DRValueCheck *check, const char *format);
// Reports the Error format filled with the parameter label; answers 0.
int DRFailWithParameter(const DRValueCheck *check, const char *format);
// Reports the Error of fixed text and the Info "For value %s of parameter %s"; answers 0.
int DRFailFixedForm(const DRValueCheck *check, const char *text);

// A number may not be written as a string: 0 after "No string value expected".
int DRCheckNotString(const DRValueCheck *check);
// BOOL, ENUM and UINT (engineering set for an engineering UINT, which strict radix limits).
int DRParseUnsigned(DRValueCheck *check, const char *invalidFormat, DRValueType_t type, int engineering);
int DRParseInteger(DRValueCheck *check);
// Converted into the rule's unit (the value must have none when the rule has none), then the
// unit, strict-radix and invalid-octal rules of a REAL value.
int DRParseReal(DRValueCheck *check, const DRUnitRule *rule);
// The reading and conversion alone.
int DRConvertReal(DRValueCheck *check, const DRUnitRule *rule);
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
