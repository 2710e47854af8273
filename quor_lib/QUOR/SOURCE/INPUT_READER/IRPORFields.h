// The fixed-column fields of payload operation request lines and the checks every analyser of
// those lines shares: spare columns and fields, line lengths, times that must not use the ITL
// layout, integers and time references. Columns count from 0; a field is the text of its
// columns without leading and trailing blanks. Each check reports its own Error (with the file
// trace) and Infos (without) and answers 0 when it refuses, 1 when it accepts.
#ifndef IR_POR_FIELDS_H
#define IR_POR_FIELDS_H

#include <cstdint>

#include "QUORTimeUtils.h"

// Size of the field buffer: a field holds at most 253 characters.
#define IR_POR_FIELD_SIZE 254

// The field of width columns from firstColumn, in the module's field buffer (valid until the
// next call); the part a shorter line has, or empty.
const char* IRPORExtractField(const char* line, int32_t firstColumn, int32_t width);
// The field as IRPORExtractField gives it, or null after the Error missingText when it is empty.
const char* IRPORRequireField(const char* line, int32_t firstColumn, int32_t width, const char* missingText);
// The column must hold a blank or lie past the end of the line.
int32_t IRCheckSpareColumn(const char* line, int32_t column);
// Columns firstColumn to lastColumn (inclusive) must be blank or past the end of the line.
int32_t IRCheckSpareField(const char* line, int32_t firstColumn, int32_t lastColumn);
// The line may hold at most maxLength characters, else the Error text with the lengths.
int32_t IRCheckPORLineLength(const char* line, int32_t maxLength, const char* errorText);

// Reads a field as a time of the expected type (absolute or relative) in any layout but the ITL
// one. invalidFormat names the field ("Invalid execution time %s"); wrongTypeInfo is the Info
// after it when the field is of the other type.
int32_t IRPORReadTime(const char* field, QUORTimeType_t expected, const char* invalidFormat,
                      const char* wrongTypeInfo, double* value);
// Reads a field as an integer of at least minimum: not an integer is invalidFormat alone, a
// smaller one invalidFormat followed by the Info rangeInfo.
int32_t IRPORReadInteger(const char* field, int32_t minimum, const char* invalidFormat, const char* rangeInfo,
                         int32_t* value);
// Reads an optional time reference ("UTC", "+PD", "-PD", "+2P" or "-2P"; empty is UTC) into its
// IR_TIME_REF code; another text is invalidFormat with the Info listing the five.
int32_t IRPORReadTimeRef(const char* field, const char* invalidFormat, int32_t* timeRef);

// The Info without trace that follows an Error.
void IRPORInfo(const char* text);
// An Error with the file trace, and the same followed by an Info; both answer 0.
int32_t IRPORRefuse(const char* format, const char* text);
int32_t IRPORRefuseWithInfo(const char* format, const char* text, const char* info);

#endif
