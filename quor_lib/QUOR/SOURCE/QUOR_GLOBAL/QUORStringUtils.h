// Labels, identifiers, numbers and small text functions shared by every reader of the engine
// core. Labels compare without regard to the case of the ASCII letters. The number parsers of
// keyword files read a leading "0" as octal and "0x" as hexadecimal; the POR parsers take the
// radix from the field. A parser writes its result only when it answers 1.
#ifndef QUOR_STRING_UTILS_H
#define QUOR_STRING_UTILS_H

#include <cstddef>
#include <cstdint>

#include "QUORGlobal.h"

#define QUOR_MAX_OCTET_DIGITS 512
#define QUOR_REAL_TEXT_LENGTH 32     // room for any text of QUORFormatRealValue
#define QUOR_SRC_DST_NAME_LENGTH 37  // file names handled by QUORReplaceSrcDst

// Labels and identifiers.
int32_t QUORCompareLabels(const char* a, const char* b);
int32_t QUORStrCmpLabels(const char* a, const char* b);
int32_t QUORCheckIfKeyword(const char* text);
int32_t QUORCheckIfID(const char* text);
int32_t QUORCheckIfGlobalID(const char* text);
int32_t QUORCheckIfUnit(const char* text);
int32_t QUORCheckIfGlobalUnit(const char* text);
int32_t QUORCheckIfParamText(const char* text);
int32_t QUORCheckIfParamString(const char* text);
int32_t QUORCheckIfValidChar(char c);
int32_t QUORContainsSpecial(const char* text);
int32_t QUORCheckIfOctetString(const char* text);

// Numbers of keyword files.
int32_t QUORCheckIfOctal(const char* text, uint32_t* value);
int32_t QUORIsAnyOctal(const char* text);
int32_t QUORIsInvalidOctal(const char* text);
int32_t QUORCheckIfHex(const char* text, uint32_t* value);
int32_t QUORCheckIfUInt(const char* text, uint32_t* value);
int32_t QUORCheckIfInt(const char* text, int32_t* value);
int32_t QUORCheckIfReal(const char* text, double* value);
// The whole text read as a decimal real (digits, one point, one exponent, signs), whatever
// its leading zeros and the process locale; no octal or hexadecimal reading.
int32_t QUORReadDecimalReal(const char* text, double* value);
int32_t QUORCheckIfUIntInt(const char* text, int32_t* value, int32_t* negative);
int32_t QUORCheckIfBool(const char* text, QUORBool_t* value);
int32_t QUORGetMDBVersion(const char* text, int32_t* major, int32_t* minor, int32_t* build);

// Number fields of payload operation request files.
int32_t QUORGetPOROctal(const char* text, uint32_t* value);
int32_t QUORGetPORHex(const char* text, uint32_t* value);
int32_t QUORGetPORDecimal(const char* text, uint32_t* value);

// Texts.
// Copies source into destination, cut to destinationSize - 1 characters; always terminated.
void QUORStringCopy(char* destination, size_t destinationSize, const char* source);
void QUORChangeCharacterCase(char* text, int32_t toUpper);
void QUORStripSpaces(char* text);
int32_t QUORCheckDoubleQuotes(char* text);
void QUORReplaceCharsInString(char* text, char from, char to);
// Keeps a heap copy of text in *string for the given memory user; null when nothing was done.
char* QUORDinStringCopy(uint32_t module, char** string, const char* text);
// Writes the real for the report files into buffer (at least QUOR_REAL_TEXT_LENGTH bytes).
void QUORFormatRealValue(char* buffer, double value);
// Writes the real as "%g" does in the C locale, whatever the process locale (at least
// QUOR_REAL_TEXT_LENGTH bytes).
void QUORFormatGeneralValue(char* buffer, double value);
// An identifier made from text, in a static buffer that the next call overwrites.
const char* QUORConvertToID(const char* text);
const char* QUORRemoveLeadingZeros(const char* text);

// Version-control tags and file versions.
int32_t QUORCheckIfCVSLogTag(const char* comment);
// revision: at least QUOR_MAX_REVISION_LENGTH bytes.
int32_t QUORGetCVSRevision(const char* comment, char* revision);
int32_t QUORGetFileVersion(const char* path, int32_t* version);
// destination: at least QUOR_SRC_DST_NAME_LENGTH + 1 bytes.
int32_t QUORReplaceSrcDst(const char* path, const char* source, char* destination);

#endif
