// Parameter values as the report files print them: the value by its type (OWFormatParamValue)
// and the unit and representation that may follow it (OWAddQualifier).
#ifndef OW_PARAM_VALUES_H
#define OW_PARAM_VALUES_H

#include <cstdint>
#include <string>

#include "DescriptionReader.h"

// The whole text of a value: its long text when it has one.
const char* OWValueText(const DRParamValue_t* value);
// Replaces text by the value printed by its type; dates and times in timeFormat, short form; a
// type above 11 prints "INVALID". A null value leaves text as it is.
void OWFormatParamValue(std::string* text, const DRParamValue_t* value, int32_t timeFormat);
// Appends " [", the call's unit (quoted when it holds a special character) and, with rawAndEng,
// its representation ("RAW" after a blank when a unit was written, "ENG" only without a unit),
// then "]".
void OWAddQualifier(std::string* text, const DRParamValue_t* callValue, int32_t rawAndEng);
// Whether an action line adds the qualifier: the call gives a unit, or a RAW or ENG
// representation of a parameter described with both a raw and an engineering type.
int32_t OWQualifierApplies(const DRParamValue_t* callValue, const DRParameter_s* parameter);
int32_t OWHasRawAndEng(const DRParameter_s* parameter);

#endif
