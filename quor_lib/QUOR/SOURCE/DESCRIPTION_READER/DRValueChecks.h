// The check of a value written for a described parameter: whether it is raw or engineering,
// its parsing for the parameter's type, its unit, its radix, its value definitions and limits,
// and, where it names another parameter, its assignment. A value that passes is typed (its
// type, radix, numbers and unit are filled). Also the text of a value for messages.
#ifndef DR_VALUE_CHECKS_H
#define DR_VALUE_CHECKS_H

#include <cstdint>

#include "DescriptionReader.h"

// Where a checked value stands. It decides the unit strictness and the context lines that
// follow a fault or a Warning, and which labels they name.
typedef enum {
    DR_VALUE_REPEAT_ACTION = 0,     // label 1 module, label 2 module state, label 3 action
    DR_VALUE_DEFAULT = 1,           // label 1 parameter
    DR_VALUE_RAW_LIMIT = 2,         // label 1 parameter
    DR_VALUE_ENG_LIMIT = 3,         // label 1 parameter
    DR_VALUE_PARAM_VALUE_RUN = 4,   // label 1 parameter, label 2 the run action
    DR_VALUE_ACTION_PARAMETER = 5,  // label 1 action, label 2 parameter
    DR_VALUE_RUN_ACTION = 6,        // label 1 calling action, label 2 called action
    DR_VALUE_STATE_UPDATE = 8,      // no context lines
    DR_VALUE_CONDITION_LIMIT = 9    // no context lines
} DRValueContext_t;

// Values of the qualifier `rawEng`.
enum { DR_QUALIFIER_NONE = 0, DR_QUALIFIER_RAW = 1, DR_QUALIFIER_ENG = 2 };

// Checks value against parameter and types it; answers 1 when valid (possibly after
// Warnings), 0 when not, with the messages and the context lines in the reader's buffer.
// With checkLimits set the value is also compared with the parameter's limits and refused
// when the parameter's default value is FIXED. parameterLabel names the parameter in the
// messages. A value of the run-action and action-parameter contexts that names a parameter
// becomes an assignment of it (type DR_VALUE_FROM_PARAMETER) when the assignment is allowed.
// A failed value keeps the fields filled so far.
int DRCheckParamValue(DRParamValue_t *value, DRParameter_s *parameter, int context, int checkLimits,
                      const char *parameterLabel, const char *experiment, const char *label1,
                      const char *label2, const char *label3);

// The context lines that follow a fault of a value of the context, named by the labels as
// DRCheckParamValue names them.
void DRReportValueContext(int context, const char *experiment, const char *label1, const char *label2,
                          const char *label3);

// The value as a text for messages, by its type, in a buffer that the next call overwrites.
const char *DRFormatParamValue(const DRParamValue_t *value);

// Reports format filled with two formatted values, without trace; the first text is kept
// before the second value is formatted.
void DRReportTwoParamValues(int severity, const char *format, const DRParamValue_t *first,
                            const DRParamValue_t *second);

// The number of the first value definition of parameter whose text is text (letter case
// ignored), negative numbers as negative; answers 0 when that definition has no number or no
// definition has the text.
int DRGetTextRawValue(const DRParameter_s *parameter, const char *text, int64_t *number);

// The stages of the check that the timeline reader's variant of it runs as well, on a check
// record of DRValueParsing.h.
struct DRValueCheck;
// DR_QUALIFIER_RAW or DR_QUALIFIER_ENG as the value's qualifier, its unit and the parameter's
// types decide (without qualifier a raw limit is raw, an engineering limit engineering), or
// DR_QUALIFIER_NONE after the Error.
int DRDecideRawEng(const DRValueCheck *check, int context);
// A value resolved as raw or as engineering: parsed for the parameter's type, with its unit,
// octal and value-definition rules, and with checkLimits the parameter's limits.
int DRCheckRawValue(DRValueCheck *check, int checkLimits);
int DRCheckEngValue(DRValueCheck *check, int checkLimits);
// 0 after the Error when the parameter's default value is FIXED.
int DRCheckFixedDefault(const DRValueCheck *check);
// 0 after the Error format (value and parameter) for a negative data-store packet size.
int DRCheckPacketSize(const DRValueCheck *check, const char *format);

// Which number of a typed value a comparison uses.
typedef enum {
    DR_NUMBER_NONE = 0,  // not compared
    DR_NUMBER_UNSIGNED = 1,
    DR_NUMBER_SIGNED = 2,
    DR_NUMBER_REAL = 3
} DRNumberField_t;

// BOOL, ENUM and UINT unsigned, INT signed, REAL, DATE and TIME real, OCTET and STRING none.
DRNumberField_t DRRawNumberField(int rawType);
// UINT unsigned, INT signed, REAL real, TEXT none.
DRNumberField_t DREngNumberField(int engType);
// The number of a typed value in the field, as a real (exact for every 32-bit integer).
double DRValueNumber(const DRParamValue_t *value, DRNumberField_t field);

#endif
