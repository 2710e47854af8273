// The check of a parameter value written in a timeline action call, a payload operation request
// or an Init_SP line against its described parameter: the description reader's value check
// run with the timeline's rules. Request values carry their radix and calibration; a strict
// request format asks for both and for units; every call compares the limits; no value is
// taken as an assignment of another parameter.
#ifndef IR_VALUE_CHECKS_H
#define IR_VALUE_CHECKS_H

#include <cstdint>

#include "DescriptionReader.h"

// Checks and types value; answers 1 when valid (possibly after Warnings), 0 after the Error,
// leaving the fields filled so far. sourceKind is an action part's source (IR_SOURCE_POR,
// IR_SOURCE_POR_VARIANT or IR_SOURCE_TIMELINE, which Init_SP values use too). parameterName names the parameter as written, action the
// call's action ("" for an Init_SP value), describedAction its record or null.
int32_t IRCheckParamValue(DRParamValue_t* value, DRParameter_s* parameter, int32_t sourceKind,
                          const char* parameterName, const char* experiment, const char* action,
                          DRAction_t* describedAction);
// The value as a text for messages, in a buffer that the next call overwrites; "INVALID" for a
// type above DATE and TIME.
const char* IRFormatParamValue(const DRParamValue_t* value);
// The number of the first value definition of parameter whose text is text (letter case
// ignored); 0 when that definition has no number or no definition has the text.
int32_t IRGetTextRawValue(const DRParameter_s* parameter, const char* text, int64_t* number);

#endif
