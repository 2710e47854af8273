/*
 * Tests, parses, formats and rewrites NUL-terminated texts, using ASCII character tests that do
 * not depend on the locale. The small character tests are passed to QUORAllChars, which the number
 * parsers use to validate a whole text before converting it, so the conversion itself need not
 * look for trailing characters. The keyword-file parsers build on one another: the real parser
 * tries the unsigned and integer readings first, and the unsigned one tries octal and hexadecimal
 * before decimal. The text functions mostly work in place or write to a buffer of the caller. The
 * one state kept between calls is the static buffer of QUORConvertToID.
 */
#include "QUORStringUtils.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QUORMemoryUtils.h"

// These limits count characters without the terminator, so a text of exactly this length still
// passes.
static const int32_t QUOR_GLOBAL_ID_LENGTH = 8;
static const int32_t QUOR_GLOBAL_UNIT_LENGTH = 4;
static const int32_t QUOR_PARAM_TEXT_LENGTH = 16;
static const char* const QUOR_LABEL_SPECIALS = "%'*+-./:^_";

// ---------------------------------------------------------------------------------------------
// Characters

static int32_t QUORIsUpper(char c) { return c >= 'A' && c <= 'Z'; }
static int32_t QUORIsLower(char c) { return c >= 'a' && c <= 'z'; }
static int32_t QUORIsLetter(char c) { return QUORIsUpper(c) || QUORIsLower(c); }
static int32_t QUORIsDigit(char c) { return c >= '0' && c <= '9'; }
static int32_t QUORIsOctalDigit(char c) { return c >= '0' && c <= '7'; }
static int32_t QUORIsIdentifierChar(char c) { return QUORIsLetter(c) || QUORIsDigit(c) || c == '_'; }

static int32_t QUORIsHexDigit(char c)
{
    return QUORIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Works on the ASCII letters alone; other bytes, such as accented letters, come back unchanged.
// Labels are folded this way before they are compared.
static char QUORToUpper(char c) { return QUORIsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
static char QUORToLower(char c) { return QUORIsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// 1 when text is not empty and every character passes the test.
static int32_t QUORAllChars(const char* text, int32_t (*test)(char))
{
    // The loop below would accept an empty text, so it is refused first. The parsers rely on this
    // to reject a lone "+" or "0x", where nothing is left after the prefix.
    if (*text == '\0') {
        return 0;
    }
    for (const char* c = text; *c != '\0'; c++) {
        if (!test(*c)) {
            return 0;
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Labels and identifiers

int32_t QUORCompareLabels(const char* a, const char* b)
{
    return QUORStrCmpLabels(a, b) == 0;
}

// Orders labels as strcmp does, after folding both to upper case. The folding direction matters
// for "_": it sorts after the letters, so "a_" comes after "AB". A label that is the start of
// another sorts before it, because the terminator is the smallest value.
int32_t QUORStrCmpLabels(const char* a, const char* b)
{
    for (;; a++, b++) {
        // Unsigned bytes make characters above 127 sort after ASCII, whether or not plain char is
        // signed on the platform.
        const unsigned char ca = static_cast<unsigned char>(QUORToUpper(*a));
        const unsigned char cb = static_cast<unsigned char>(QUORToUpper(*b));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
        if (ca == '\0') {
            return 0;
        }
    }
}

int32_t QUORCheckIfKeyword(const char* text)
{
    return QUORCheckIfID(text);
}

// The empty text counts as an identifier, and a digit may come first, so "1a" passes. The separate
// test is needed because QUORAllChars refuses empty texts.
int32_t QUORCheckIfID(const char* text)
{
    return *text == '\0' || QUORAllChars(text, QUORIsIdentifierChar);
}

int32_t QUORCheckIfGlobalID(const char* text)
{
    return strlen(text) <= QUOR_GLOBAL_ID_LENGTH && QUORCheckIfID(text);
}

// Accepts any text; only QUORCheckIfGlobalUnit limits the length of a unit.
int32_t QUORCheckIfUnit(const char*)
{
    return 1;
}

int32_t QUORCheckIfGlobalUnit(const char* text)
{
    return strlen(text) <= QUOR_GLOBAL_UNIT_LENGTH;
}

int32_t QUORCheckIfParamText(const char* text)
{
    return strlen(text) <= QUOR_PARAM_TEXT_LENGTH;
}

int32_t QUORCheckIfParamString(const char* text)
{
    return strlen(text) <= QUOR_PARAM_TEXT_LENGTH;
}

int32_t QUORCheckIfValidChar(char c)
{
    // strchr also finds the terminator of the list, so without the '\0' test the NUL character
    // would count as valid.
    return QUORIsLetter(c) || QUORIsDigit(c) || (c != '\0' && strchr(QUOR_LABEL_SPECIALS, c) != nullptr);
}

// Looks for characters outside the letters, digits and QUOR_LABEL_SPECIALS. So "a-b" gives 0,
// while "a b" gives 1 because of the space.
int32_t QUORContainsSpecial(const char* text)
{
    for (const char* c = text; *c != '\0'; c++) {
        if (!QUORCheckIfValidChar(*c)) {
            return 1;
        }
    }
    return 0;
}

// Spaces and line feeds may separate the digits and do not count towards the limit; a tab makes
// the text fail. A text without digits passes.
int32_t QUORCheckIfOctetString(const char* text)
{
    int32_t digits = 0;
    for (const char* c = text; *c != '\0'; c++) {
        if (QUORIsHexDigit(*c)) {
            digits++;
        } else if (*c != ' ' && *c != '\n') {
            return 0;
        }
    }
    return digits <= QUOR_MAX_OCTET_DIGITS;
}

// ---------------------------------------------------------------------------------------------
// Numbers

static uint32_t QUORReadUnsigned(const char* digits, int32_t base)
{
    return static_cast<uint32_t>(strtoull(digits, nullptr, base));
}

// Decimal digits with at most one of the given signs in front.
static int32_t QUORIsSignedDecimal(const char* text, const char* signs)
{
    // strchr would match the terminator of signs, so an empty text must be kept out or text++
    // would step past its end.
    if (*text != '\0' && strchr(signs, *text) != nullptr) {
        text++;
    }
    return QUORAllChars(text, QUORIsDigit);
}

// A text of zeros only, such as "0" or "00", is not octal here and is left to the decimal reading.
// "017" gives 15, while "018" is refused because of the 8.
int32_t QUORCheckIfOctal(const char* text, uint32_t* value)
{
    if (text[0] != '0' || !QUORAllChars(text, QUORIsOctalDigit) || strspn(text, "0") == strlen(text)) {
        return 0;
    }
    *value = QUORReadUnsigned(text, 8);
    return 1;
}

// Tells whether a number is written in the octal style, even if its digits do not fit: "017" and
// "089" give 1, "0" and "00" give 0.
int32_t QUORIsAnyOctal(const char* text)
{
    return text[0] == '0' && QUORAllChars(text, QUORIsDigit) && strspn(text, "0") != strlen(text);
}

// Picks out the texts of octal style that hold an 8 or 9. "089" gives 1 here, yet QUORCheckIfUInt
// still reads it as decimal 89.
int32_t QUORIsInvalidOctal(const char* text)
{
    return text[0] == '0' && QUORAllChars(text, QUORIsDigit) && strpbrk(text, "89") != nullptr;
}

int32_t QUORCheckIfHex(const char* text, uint32_t* value)
{
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || !QUORAllChars(text + 2, QUORIsHexDigit)) {
        return 0;
    }
    *value = QUORReadUnsigned(text + 2, 16);
    return 1;
}

int32_t QUORCheckIfUInt(const char* text, uint32_t* value)
{
    // Octal must be tried before decimal, since "017" is also a valid row of decimal digits: it
    // gives 15 here. With a sign in front it is no longer octal, so "+017" gives 17.
    if (QUORCheckIfOctal(text, value) || QUORCheckIfHex(text, value)) {
        return 1;
    }
    if (!QUORIsSignedDecimal(text, "+")) {
        return 0;
    }
    *value = QUORReadUnsigned(text, 10);
    return 1;
}

// Reads decimal only, so "010" gives 10 here but 8 in QUORCheckIfUInt. Callers that accept both
// must choose the order with care.
int32_t QUORCheckIfInt(const char* text, int32_t* value)
{
    if (!QUORIsSignedDecimal(text, "+-")) {
        return 0;
    }
    // A number beyond the range of int32_t is no integer of the files, rather than a wrapped one.
    errno = 0;
    // strtoll reports overflow through errno and does not clear it on success, hence the reset
    // before the call. The wider type lets the range test catch values such as 2147483648.
    const long long number = strtoll(text, nullptr, 10);
    if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) {
        return 0;
    }
    *value = static_cast<int32_t>(number);
    return 1;
}

// Digits, ".", "E", "e", "+" and "-" with at most one exponent letter, at most one point and
// no point after the exponent letter.
static int32_t QUORIsRealText(const char* text)
{
    int32_t points = 0;
    int32_t exponents = 0;
    for (const char* c = text; *c != '\0'; c++) {
        if (*c == 'E' || *c == 'e') {
            exponents++;
        } else if (*c == '.') {
            if (exponents > 0) {
                return 0;
            }
            points++;
        } else if (!QUORIsDigit(*c) && *c != '+' && *c != '-') {
            return 0;
        }
    }
    return *text != '\0' && points <= 1 && exponents <= 1;
}

// The unsigned reading comes first, so the octal and hexadecimal rules hold for reals too: "010"
// gives 8.0 and "0x1F" gives 31.0. "010.5" is neither form of integer and is read as decimal 10.5.
int32_t QUORCheckIfReal(const char* text, double* value)
{
    uint32_t unsignedValue = 0;
    int32_t intValue = 0;
    if (QUORCheckIfUInt(text, &unsignedValue)) {
        *value = unsignedValue;
        return 1;
    }
    if (QUORCheckIfInt(text, &intValue)) {
        *value = intValue;
        return 1;
    }
    return QUORReadDecimalReal(text, value);
}

int32_t QUORReadDecimalReal(const char* text, double* value)
{
    // This test also keeps out "inf" and "nan", which from_chars would accept.
    if (!QUORIsRealText(text)) {
        return 0;
    }
    // The whole text must be the number; a leading "+" is allowed before a digit or point.
    const char* start = text[0] == '+' && text[1] != '+' && text[1] != '-' ? text + 1 : text;
    const char* end = text + strlen(text);
    double parsed = 0.0;
    // from_chars ignores the locale but refuses a leading "+", so start skips it. It stops at the
    // first character that does not fit, so "1.5e" and "1-2" end before end and are refused;
    // "1e400" fails as out of range.
    const std::from_chars_result result = std::from_chars(start, end, parsed);
    if (result.ec != std::errc() || result.ptr != end) {
        return 0;
    }
    *value = parsed;
    return 1;
}

// value holds the 32 bits and negative tells how to read them. "4294967295" gives value -1 with
// negative 0, so it must be cast back to unsigned; "-1" gives value -1 with negative 1.
int32_t QUORCheckIfUIntInt(const char* text, int32_t* value, int32_t* negative)
{
    uint32_t unsignedValue = 0;
    if (QUORCheckIfUInt(text, &unsignedValue)) {
        *value = static_cast<int32_t>(unsignedValue);
        *negative = 0;
        return 1;
    }
    if (QUORCheckIfInt(text, value)) {
        *negative = *value < 0;
        return 1;
    }
    return 0;
}

// The words match in any case, so "On" gives 1. The digits "1" and "0" are not accepted.
int32_t QUORCheckIfBool(const char* text, QUORBool_t* value)
{
    static const struct {
        const char* text;
        QUORBool_t value;
    } QUOR_BOOL_TEXTS[] = {{"TRUE", 1}, {"FALSE", 0}, {"ON", 1}, {"OFF", 0}, {"YES", 1}, {"NO", 0}};
    for (const auto& entry : QUOR_BOOL_TEXTS) {
        if (QUORCompareLabels(text, entry.text)) {
            *value = entry.value;
            return 1;
        }
    }
    return 0;
}

// Splits exactly eight digits into two, two and four: "03120045" gives major 3, minor 12 and build
// 45. atoi reads decimal, so leading zeros do not turn the build into octal.
int32_t QUORGetMDBVersion(const char* text, int32_t* major, int32_t* minor, int32_t* build)
{
    if (strlen(text) != 8 || !QUORAllChars(text, QUORIsDigit)) {
        return 0;
    }
    *major = (text[0] - '0') * 10 + (text[1] - '0');
    *minor = (text[2] - '0') * 10 + (text[3] - '0');
    *build = atoi(text + 4);
    return 1;
}

// No leading zero is needed and zeros alone are accepted, unlike in QUORCheckIfOctal: "17" gives
// 15 and "0" gives 0.
int32_t QUORGetPOROctal(const char* text, uint32_t* value)
{
    if (!QUORAllChars(text, QUORIsOctalDigit)) {
        return 0;
    }
    *value = QUORReadUnsigned(text, 8);
    return 1;
}

// The prefix is optional, so "1F" and "0x1F" both give 31, but "0x" alone is refused.
int32_t QUORGetPORHex(const char* text, uint32_t* value)
{
    const char* digits = text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? text + 2 : text;
    if (!QUORAllChars(digits, QUORIsHexDigit)) {
        return 0;
    }
    *value = QUORReadUnsigned(digits, 16);
    return 1;
}

// A leading zero has no special meaning here: "017" gives 17.
int32_t QUORGetPORDecimal(const char* text, uint32_t* value)
{
    if (!QUORIsSignedDecimal(text, "+")) {
        return 0;
    }
    *value = QUORReadUnsigned(text, 10);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Texts

void QUORStringCopy(char* destination, size_t destinationSize, const char* source)
{
    // With size 0 there is no room even for the terminator, and destinationSize - 1 would wrap to
    // a huge length.
    if (destinationSize == 0) {
        return;
    }
    // strnlen reads no further than what will be copied. With size 4, "hello" becomes "hel".
    const size_t length = strnlen(source, destinationSize - 1);
    memcpy(destination, source, length);
    destination[length] = '\0';
}

void QUORChangeCharacterCase(char* text, int32_t toUpper)
{
    for (char* c = text; *c != '\0'; c++) {
        *c = toUpper ? QUORToUpper(*c) : QUORToLower(*c);
    }
}

// Removes spaces and line feeds in place; tabs and carriage returns stay. out never gets ahead of
// c, so no unread character is overwritten.
void QUORStripSpaces(char* text)
{
    char* out = text;
    for (const char* c = text; *c != '\0'; c++) {
        if (*c != ' ' && *c != '\n') {
            *out++ = *c;
        }
    }
    *out = '\0';
}

// Turns double quotes into single ones in place and answers 1 if there were any.
int32_t QUORCheckDoubleQuotes(char* text)
{
    int32_t replaced = 0;
    for (char* c = text; *c != '\0'; c++) {
        if (*c == '"') {
            *c = '\'';
            replaced = 1;
        }
    }
    return replaced;
}

// The scan goes on to the original end even if to is '\0', in which case the text then ends at the
// first match. A from of '\0' matches nothing.
void QUORReplaceCharsInString(char* text, char from, char to)
{
    for (char* c = text; *c != '\0'; c++) {
        if (*c == from) {
            *c = to;
        }
    }
}

// Null has two meanings: nothing was done, or the copy failed and *string is now null as well.
// *string must be null or a block from the same memory functions, since it may be reallocated or
// freed. module is used only when there is no block yet.
char* QUORDinStringCopy(uint32_t module, char** string, const char* text)
{
    if (string == nullptr || text == nullptr || *string == text) {
        return nullptr;
    }
    const size_t size = strlen(text) + 1;
    char* copy = nullptr;
    // The memory functions take the size as int32_t, so a larger text is treated like a failed
    // allocation.
    if (size <= INT32_MAX) {
        copy = static_cast<char*>(*string != nullptr ? QUORReallocateMemory(*string, static_cast<int32_t>(size))
                                                     : QUORAllocateMemory(module, static_cast<int32_t>(size)));
    }
    if (copy == nullptr) {
        // The old block cannot hold the text: release it rather than keep a stale copy.
        if (*string != nullptr) {
            QUORFreeMemory(*string);
        }
        *string = nullptr;
        return nullptr;
    }
    memcpy(copy, text, size);
    *string = copy;
    return copy;
}

// Removes the zeros at the end of the fraction of a number text (before its exponent) and the
// point when no fraction digit remains.
static void QUORTrimFraction(char* text)
{
    char* point = strchr(text, '.');
    if (point == nullptr) {
        return;
    }
    char* exponent = strpbrk(point, "eE");
    char* end = exponent != nullptr ? exponent : point + strlen(point);
    // last moves back over zeros but stops just after the point. In "2.500000000000e+06" it stops
    // after the 5, giving "2.5e+06"; if only zeros follow the point, the point goes too, giving
    // "1e+06".
    char* last = end;
    while (last > point + 1 && last[-1] == '0') {
        last--;
    }
    if (last == point + 1) {
        last = point;
    }
    // The exponent and the terminator move together, and memmove is needed because the two ranges
    // may overlap.
    memmove(last, end, strlen(end) + 1);
}

void QUORFormatRealValue(char* buffer, double value)
{
    // to_chars writes no terminator, so one byte is held back for it.
    char* end = buffer + QUOR_REAL_TEXT_LENGTH - 1;
    std::to_chars_result result;
    const double magnitude = value < 0 ? -value : value;
    // Negative zero also compares equal to 0.0, so it is written as "0" without a sign.
    if (value == 0.0) {
        result = std::to_chars(buffer, end, 0.0, std::chars_format::general);
    } else if (magnitude < 1e-4 || magnitude >= 1e6) {
        // Twelve digits after the point plus the one before it make 13 significant digits, the
        // same precision as the general form below.
        result = std::to_chars(buffer, end, value, std::chars_format::scientific, 12);
    } else {
        result = std::to_chars(buffer, end, value, std::chars_format::general, 13);
    }
    *result.ptr = '\0';
    QUORTrimFraction(buffer);
}

// Keeps six significant digits, so 0.1234567 becomes "0.123457".
void QUORFormatGeneralValue(char* buffer, double value)
{
    std::to_chars_result result =
        std::to_chars(buffer, buffer + QUOR_REAL_TEXT_LENGTH - 1, value, std::chars_format::general, 6);
    *result.ptr = '\0';
}

// Each run of characters other than letters and digits becomes one "_", so "Speed (rpm)" gives
// "Speed_rpm_" and "a__b" gives "a_b". Long results are cut to fit. Copy the result before the
// next call, and do not call this from several threads at once.
const char* QUORConvertToID(const char* text)
{
    static char identifier[QUOR_MAX_LABEL_LENGTH];
    size_t length = 0;
    int32_t inRun = 0;
    for (const char* c = text; *c != '\0' && length < QUOR_MAX_LABEL_LENGTH - 1; c++) {
        if (QUORIsLetter(*c) || QUORIsDigit(*c)) {
            identifier[length++] = *c;
            inRun = 0;
        } else if (!inRun) {
            identifier[length++] = '_';
            inRun = 1;
        }
    }
    identifier[length] = '\0';
    return identifier;
}

// Answers a position inside text, not a copy, so it lives only as long as text does. The last
// character is kept: "007" gives "7" and "000" gives "0".
const char* QUORRemoveLeadingZeros(const char* text)
{
    while (text[0] == '0' && text[1] != '\0') {
        text++;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Version-control tags and file versions

int32_t QUORCheckIfCVSLogTag(const char* comment)
{
    if (comment[0] == '\0') {
        return 0;
    }
    int32_t inTag = 0;
    char tag[5] = "";
    size_t tagLength = 0;
    for (const char* c = comment + 1; *c != '\0'; c++) {
        // Each "$" opens or closes a tag in turn. The match is tested only at the closing one, so
        // an unclosed tag is not found.
        if (*c == '$') {
            if (inTag && tagLength == 4 && QUORCompareLabels(tag, "Log:")) {
                return 1;
            }
            inTag = !inTag;
            tagLength = 0;
            tag[0] = '\0';
        } else if (inTag && tagLength < 4) {
            tag[tagLength++] = *c;
            tag[tagLength] = '\0';
        }
    }
    return 0;
}

static int32_t QUORIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Copies the word at text (up to a blank or the end) into word, at most size - 1 characters;
// answers the position after the whole word.
static const char* QUORCopyWord(const char* text, char* word, size_t size)
{
    size_t length = 0;
    for (; *text != '\0' && !QUORIsBlank(*text); text++) {
        if (length < size - 1) {
            word[length++] = *text;
        }
    }
    word[length] = '\0';
    return text;
}

// Expects any first character, at least one space, the word "Revision" in any case, then spaces
// and the revision. "* Revision 1.4 text" gives "1.4".
int32_t QUORGetCVSRevision(const char* comment, char* revision)
{
    if (comment[0] == '\0' || comment[1] != ' ') {
        return 0;
    }
    const char* c = comment + 1;
    while (*c == ' ') {
        c++;
    }
    char word[QUOR_MAX_LABEL_LENGTH];
    c = QUORCopyWord(c, word, sizeof(word));
    if (!QUORCompareLabels(word, "Revision") || *c != ' ') {
        return 0;
    }
    while (*c == ' ') {
        c++;
    }
    // The word is collected here first, so revision stays untouched when none follows.
    char found[QUOR_MAX_REVISION_LENGTH];
    QUORCopyWord(c, found, sizeof(found));
    if (found[0] == '\0') {
        return 0;
    }
    memcpy(revision, found, strlen(found) + 1);
    return 1;
}

// The file name after the last "/" or "\" of a path.
static const char* QUORFileNameOfPath(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != '\0'; c++) {
        if (*c == '/' || *c == '\\') {
            name = c + 1;
        }
    }
    return name;
}

int32_t QUORGetFileVersion(const char* path, int32_t* version)
{
    const char* name = QUORFileNameOfPath(path);
    const size_t length = strlen(name);
    // Ten characters are the fixed ending, so at least one more must come before it.
    // "AB_00012.xyz" has the tail "_00012.xyz" and gives 12.
    if (length <= 10) {
        return 0;
    }
    const char* tail = name + length - 10;  // "_" five digits "." three characters
    if (tail[0] != '_' || tail[6] != '.') {
        return 0;
    }
    int32_t number = 0;
    for (int32_t i = 1; i <= 5; i++) {
        if (!QUORIsDigit(tail[i])) {
            return 0;
        }
        number = number * 10 + (tail[i] - '0');
    }
    *version = number;
    return 1;
}

int32_t QUORReplaceSrcDst(const char* path, const char* source, char* destination)
{
    const char* name = QUORFileNameOfPath(path);
    // The length is tested first, so the fixed positions after it lie inside the name.
    if (strlen(name) != QUOR_SRC_DST_NAME_LENGTH || name[4] != '_' || name[11] != '_' || name[27] != '_' ||
        name[33] != '.' || strlen(source) < 6) {
        return 0;
    }
    memcpy(destination, name, QUOR_SRC_DST_NAME_LENGTH + 1);
    // Positions 5 to 10 lie between the first two "_". Only the first six characters of source are
    // used, and the rest of the name stays as copied, without the directory part of the path.
    memcpy(destination + 5, source, 6);
    return 1;
}
