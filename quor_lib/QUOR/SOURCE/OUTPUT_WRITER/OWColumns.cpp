/*
 * Formats times, numbers and labels into the columns of the report files. OWFixTimeColumn sets the
 * width and labels of the time column, which the header functions use, and OWFormatStepTimes
 * refreshes the time text that starts the rows. Numbers are scaled, turned into digits and padded
 * on their way to a cell. The cell functions write either padded columns or, with OWUseCSVFormat
 * set, comma-separated text without padding, and return the result of fprintf.
 */
#include "OWColumns.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "QUORStringUtils.h"
#include "TimelineExecutor.h"

int32_t OWTimeColumnWidth = 0;
char OWTimeLabel1[OW_TEXT_LENGTH] = "";
char OWTimeLabel2[OW_TEXT_LENGTH] = "";
char OWTimeText[QUOR_TIME_TEXT_SIZE] = "";
char OWOtherTimeText[QUOR_TIME_TEXT_SIZE] = "";

// The layout of the time text in the second header line, by time type and format.
static const char* OWTimeLayoutLabel(void)
{
    if (OWTimeType == QUOR_RELATIVE_TIME) {
        // The comparison relies on the numeric order of the formats: those up to
        // QUOR_POR_YEAR4_FORMAT get a place for the sign.
        return OWTimeFormat <= QUOR_POR_YEAR4_FORMAT ? "sddd_hh:mm:ss" : "ddd_hh:mm:ss";
    }
    if (OWTimeFormat == QUOR_POR_FORMAT) {
        return "yy.dddThh:mm:ssZ";
    }
    return OWTimeFormat == QUOR_POR_YEAR4_FORMAT ? "yyyy.doyThh:mm:ssZ" : "dd-mmm-yyyy_hh:mm:ss";
}

void OWFixTimeColumn(void)
{
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(OWTimeFormat);
    // Formatting a zero time measures the column. The format arguments have to stay the same as in
    // OWFormatColumnValue, or the rows could differ from this width.
    char zero[QUOR_TIME_TEXT_SIZE];
    if (OWTimeType == QUOR_RELATIVE_TIME) {
        QUORFormatTimeValue(format, 1, 0, zero, 0.0);
        QUORStringCopy(OWTimeLabel1, sizeof(OWTimeLabel1), "Elapsed time");
    } else {
        QUORFormatDateValue(format, 1, 0, zero, 0.0);
        QUORStringCopy(OWTimeLabel1, sizeof(OWTimeLabel1), "Current time");
    }
    QUORStringCopy(OWTimeLabel2, sizeof(OWTimeLabel2), OWTimeLayoutLabel());
    OWTimeColumnWidth = static_cast<int32_t>(strlen(zero));
}

void OWFormatColumnValue(char* text, double value)
{
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(OWTimeFormat);
    if (OWTimeType == QUOR_RELATIVE_TIME) {
        QUORFormatTimeValue(format, 1, 0, text, value);
    } else {
        QUORFormatDateValue(format, 1, 0, text, value);
    }
}

void OWFormatColumnTime(char* text, double time)
{
    // A relative time gets only the reference time added, a date also the reference date.
    OWFormatColumnValue(text, OWTimeType == QUOR_RELATIVE_TIME ? time + OWReferenceTime
                                                               : time + OWReferenceDate + OWReferenceTime);
}

void OWFormatStepTimes(void)
{
    const QUORTimeFormat_t format = static_cast<QUORTimeFormat_t>(OWTimeFormat);
    OWFormatColumnTime(OWTimeText, TECurrentTime);
    // The second text is of the opposite kind: a date when the column shows relative time, and a
    // relative time when it shows dates.
    if (OWTimeType == QUOR_RELATIVE_TIME) {
        QUORFormatDateValue(format, 1, 0, OWOtherTimeText, TECurrentTime + OWReferenceDate + OWReferenceTime);
    } else {
        QUORFormatTimeValue(format, 0, 1, OWOtherTimeText, TECurrentTime + OWReferenceTime);
    }
}

void OWFormatValueWithParams(int32_t layout, int32_t width, int32_t precision, char* text, double value)
{
    // Indexed by layout, so the order has to follow the CR_FORMAT values, with CR_FORMAT_FP as 0
    // and CR_FORMAT_AUTO_CAP as 4. The capital layouts use the same kinds as the plain ones and
    // are converted afterwards.
    static const std::chars_format kinds[] = {std::chars_format::fixed, std::chars_format::scientific,
                                              std::chars_format::scientific, std::chars_format::general,
                                              std::chars_format::general};
    // A layout outside the range leaves the text empty.
    text[0] = '\0';
    if (layout < CR_FORMAT_FP || layout > CR_FORMAT_AUTO_CAP) {
        return;
    }
    if (precision < 0) {
        precision = 6;
    } else if (precision > OW_MAX_PRECISION) {
        precision = OW_MAX_PRECISION;
    }
    char digits[OW_VALUE_TEXT_LENGTH];
    // to_chars ignores the locale, so the decimal point stays a point. It writes no terminating
    // zero, which is why one byte of digits is held back.
    const std::to_chars_result result =
        std::to_chars(digits, digits + sizeof(digits) - 1, value, kinds[layout], precision);
    *result.ptr = '\0';
    if (layout == CR_FORMAT_EXP_CAP || layout == CR_FORMAT_AUTO_CAP) {
        for (char* c = digits; *c != '\0'; c++) {
            *c = static_cast<char>(toupper(static_cast<unsigned char>(*c)));
        }
    }
    // The text buffer must hold OW_VALUE_TEXT_LENGTH characters. In fixed form with precision 2
    // and width 8, the value 1.5 becomes four blanks and 1.50; digits longer than the width are
    // not cut to it.
    snprintf(text, OW_VALUE_TEXT_LENGTH, "%*s", width < OW_VALUE_TEXT_LENGTH ? width : OW_VALUE_TEXT_LENGTH - 1, digits);
}

double OWScaleValue(const CROutputFormat_t* format, double value)
{
    const double scaled = value * format->factor;
    // Values this close to zero become exactly 0.0, which keeps a tiny negative one from printing
    // as -0.00.
    return fabs(scaled) < OW_ZERO_LIMIT ? 0.0 : scaled;
}

void OWFormatScaledValue(const CROutputFormat_t* format, int32_t width, char* text, double value)
{
    OWFormatValueWithParams(format->formatType, OWUseCSVFormat ? 0 : width, format->accuracy, text,
                            OWScaleValue(format, value));
}

int32_t OWColumnWidth(const CROutputFormat_t* format, int32_t minimum)
{
    return format->fieldWidth > minimum ? format->fieldWidth : minimum;
}

void OWCentreText(char* text, int32_t width)
{
    const int32_t length = static_cast<int32_t>(strlen(text));
    if (length > width) {
        return;
    }
    // Width 10 and length 3 give 5 - 1 = 4 dots before the text and 10 - 4 - 3 = 3 after it.
    const int32_t before = width / 2 - length / 2;
    // The text moves before the dots are set, as they would overwrite it, and memmove allows the
    // two ranges to overlap. The buffer needs width + 1 characters.
    memmove(text + before, text, static_cast<size_t>(length));
    memset(text, '.', static_cast<size_t>(before));
    memset(text + before + length, '.', static_cast<size_t>(width - before - length));
    text[width] = '\0';
}

// The text is measured against column but written only in the last case. With column 20 and a
// single blank as text, position 17 is padded by 3 blanks; position 25 either goes to column 20 of
// a continuation line or, without breakLine, writes the blank and becomes 26.
void OWAdvancePosition(FILE* stream, int32_t column, int32_t breakLine, int32_t* position, const char* text)
{
    const int32_t length = static_cast<int32_t>(strlen(text));
    if (*position + length <= column) {
        fprintf(stream, "%*s", column - *position, "");
        *position = column;
    } else if (breakLine) {
        fprintf(stream, " \\%s%*s", OWNewLine, column > 0 ? column : 0, "");
        *position = column;
    } else {
        fputs(text, stream);
        *position += length;
    }
}

int32_t OWWriteTimeLabel(FILE* stream, int32_t line)
{
    const char* label = line == 1 ? OWTimeLabel1 : OWTimeLabel2;
    if (OWUseCSVFormat) {
        return fprintf(stream, "%s", label);
    }
    // A label longer than the time column is cut, so that the next cell still begins in its place.
    return fprintf(stream, "%-*.*s", OWTimeColumnWidth, OWTimeColumnWidth, label);
}

int32_t OWWriteNameCell(FILE* stream, const char* lead, const char* name, int32_t width)
{
    if (OWUseCSVFormat) {
        return fprintf(stream, ",%s", name);
    }
    return fprintf(stream, "%s%*.*s", lead, width, width, name);
}

int32_t OWWriteUnitCell(FILE* stream, const char* lead, const char* unit, int32_t width)
{
    if (OWUseCSVFormat) {
        return fprintf(stream, ",(%s)", unit);
    }
    // Two characters go to the brackets: width 8 leaves room for 6, so metres/second becomes
    // (metres).
    const int32_t room = width > 2 ? width - 2 : 0;
    char cell[OW_TEXT_LENGTH + 2];
    snprintf(cell, sizeof(cell), "(%.*s)", room, unit);
    return fprintf(stream, "%s%*s", lead, width, cell);
}

int32_t OWWriteValueCell(FILE* stream, const char* lead, const CROutputFormat_t* format, int32_t width,
                         double value)
{
    char text[OW_VALUE_TEXT_LENGTH];
    OWFormatScaledValue(format, width, text, value);
    if (OWUseCSVFormat) {
        return fprintf(stream, ",%s", text);
    }
    // OWFormatScaledValue has already padded the text, so no width is given here.
    return fprintf(stream, "%s%s", lead, text);
}

int32_t OWWriteRowStart(FILE* stream)
{
    return fprintf(stream, OWUseCSVFormat ? "%s" : "%s   ", OWTimeText);
}

void OWWriteRule(FILE* stream, int32_t length)
{
    if (OWUseCSVFormat) {
        return;
    }
    for (int32_t i = 0; i < length; i++) {
        fputc('-', stream);
    }
    fputs(OWNewLine, stream);
}

// An alias replaces the label only when OWForceAliases is set and the alias is not empty. An
// action that is not found keeps the label passed in. The pointer returned is not a copy, so it
// lasts only as long as the action or the label it points into.
const char* OWGetActionLabel(const char* experiment, const char* label)
{
    if (OWKeepLabels) {
        return label;
    }
    const DRAction_t* action = DRGetActionL(experiment, label);
    if (action == nullptr) {
        return label;
    }
    return OWForceAliases && action->alias[0] != '\0' ? action->alias : action->label;
}

const char* OWGetParameterLabel(const DRParameter_s* parameter, const char* label)
{
    // OWWriteParameter relies on the null case, where it passes an empty label.
    if (OWKeepLabels || parameter == nullptr) {
        return label;
    }
    return OWForceAliases && parameter->alias[0] != '\0' ? parameter->alias : parameter->label;
}
