/*
 * Cuts fixed columns out of request lines and turns them into checked values. IRPORExtractField
 * trims a column range into one shared buffer; the reading functions then convert such a text to a
 * time, an integer or a time reference, and store a result only on success. Refusals go through
 * IRPORRefuse or IRPORRefuseWithInfo, so the Error comes before its Info.
 */
#include "IRPORFields.h"

#include <cstring>

#include "IRErrorHandler.h"
#include "InputReader.h"
#include "QUORStringUtils.h"

namespace {

// One buffer serves every extraction, so two fields cannot be held at once: copy the first before
// extracting again. IRPORRequireField and IRCheckSpareField overwrite it too.
char IRPORFieldBuffer[IR_POR_FIELD_SIZE];

// The index is the time reference code that IRPORReadTimeRef stores, so the order must match those
// codes.
const char* const IR_TIME_REF_TEXT[] = {"UTC", "+PD", "-PD", "+2P", "-2P"};

int32_t IRIsBlank(char character)
{
    return character == ' ';
}

}  // namespace

const char* IRPORExtractField(const char* line, int32_t firstColumn, int32_t width)
{
    // Emptied first, so the early return below gives an empty field. For the same reason line must
    // not be this buffer itself.
    IRPORFieldBuffer[0] = '\0';
    const size_t length = strlen(line);
    if (firstColumn < 0 || width <= 0 || static_cast<size_t>(firstColumn) >= length) {
        return IRPORFieldBuffer;
    }
    size_t first = static_cast<size_t>(firstColumn);
    size_t end = first + static_cast<size_t>(width);
    // For "H1 AB " with column 3 and width 5, the end 8 is cut to the length 6, the trailing blank
    // moves it to 5, and "AB" remains.
    end = end < length ? end : length;
    while (first < end && IRIsBlank(line[first])) {
        first++;
    }
    while (end > first && IRIsBlank(line[end - 1])) {
        end--;
    }
    size_t size = end - first;
    size = size < IR_POR_FIELD_SIZE - 1 ? size : IR_POR_FIELD_SIZE - 1;
    memcpy(IRPORFieldBuffer, line + first, size);
    IRPORFieldBuffer[size] = '\0';
    return IRPORFieldBuffer;
}

const char* IRPORRequireField(const char* line, int32_t firstColumn, int32_t width, const char* missingText)
{
    const char* field = IRPORExtractField(line, firstColumn, width);
    if (field[0] == '\0') {
        // The text is passed as an argument and not as the format, so a percent sign in it has no
        // effect.
        IRPORRefuse("%s", missingText);
        return nullptr;
    }
    return field;
}

int32_t IRCheckSpareColumn(const char* line, int32_t column)
{
    // The length is tested first, so line[column] is read only inside the text.
    if (static_cast<size_t>(column) >= strlen(line) || IRIsBlank(line[column])) {
        return 1;
    }
    const char found[2] = {line[column], '\0'};
    IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid spare column %d in POR", column);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected whitespace but found %s", found);
    return 0;
}

int32_t IRCheckSpareField(const char* line, int32_t firstColumn, int32_t lastColumn)
{
    // Both columns belong to the field, hence the + 1: columns 5 to 9 are a width of 5.
    const char* field = IRPORExtractField(line, firstColumn, lastColumn - firstColumn + 1);
    if (field[0] == '\0') {
        return 1;
    }
    IRReportErrorInt2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid spare field (columns %d-%d) in POR", firstColumn,
                      lastColumn);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected whitespaces but found %s", field);
    return 0;
}

int32_t IRCheckPORLineLength(const char* line, int32_t maxLength, const char* errorText)
{
    const size_t length = strlen(line);
    // A length equal to maxLength passes. A negative maxLength would turn into a huge unsigned
    // value and accept every line.
    if (length <= static_cast<size_t>(maxLength)) {
        return 1;
    }
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, errorText);
    IRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Found length %d but maximum length %d",
                      static_cast<int32_t>(length), maxLength);
    return 0;
}

int32_t IRPORReadTime(const char* field, QUORTimeType_t expected, const char* invalidFormat,
                      const char* wrongTypeInfo, double* value)
{
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    double read = 0.0;
    if (!QUORCheckIfDateTime(field, &type, &format, &read)) {
        return IRPORRefuse(invalidFormat, field);
    }
    // The layout is judged before the type, so an ITL time of the wrong type gets the Info about
    // its layout.
    if (format == QUOR_ITL_FORMAT) {
        return IRPORRefuseWithInfo(invalidFormat, field, "ITL time format not allowed in POR");
    }
    if (type != expected) {
        return IRPORRefuseWithInfo(invalidFormat, field, wrongTypeInfo);
    }
    *value = read;
    return 1;
}

int32_t IRPORReadInteger(const char* field, int32_t minimum, const char* invalidFormat, const char* rangeInfo,
                         int32_t* value)
{
    int32_t read = 0;
    if (!QUORCheckIfInt(field, &read)) {
        return IRPORRefuse(invalidFormat, field);
    }
    // The minimum itself is accepted: with minimum 1, "1" passes and "0" gets the range Info.
    if (read < minimum) {
        return IRPORRefuseWithInfo(invalidFormat, field, rangeInfo);
    }
    *value = read;
    return 1;
}

int32_t IRPORReadTimeRef(const char* field, const char* invalidFormat, int32_t* timeRef)
{
    if (field[0] == '\0') {
        *timeRef = IR_TIME_REF_UTC;
        return 1;
    }
    // The bound must follow the size of the table; "+2P" is found at index 3.
    for (int32_t i = 0; i < 5; i++) {
        if (QUORCompareLabels(field, IR_TIME_REF_TEXT[i])) {
            *timeRef = i;
            return 1;
        }
    }
    IRPORRefuse(invalidFormat, field);
    char info[IR_TEXT_LENGTH];
    snprintf(info, sizeof(info), "Time reference must be %s, %s, %s, %s or %s", IR_TIME_REF_TEXT[0],
             IR_TIME_REF_TEXT[1], IR_TIME_REF_TEXT[2], IR_TIME_REF_TEXT[3], IR_TIME_REF_TEXT[4]);
    IRPORInfo(info);
    return 0;
}

void IRPORInfo(const char* text)
{
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

int32_t IRPORRefuse(const char* format, const char* text)
{
    return IRRefuseString(format, text);
}

int32_t IRPORRefuseWithInfo(const char* format, const char* text, const char* info)
{
    IRRefuseString(format, text);
    IRPORInfo(info);
    return 0;
}
