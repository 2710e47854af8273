/*
 * Loads tab-separated text tables into memory as records of typed field values. MHMDBInitialise
 * derives the table definitions, then sends each table through MHReadTableFile, which opens the
 * file, and MHReadTable, which splits lines into fields, stores them, sorts the table and drops
 * its cached query. A fault in a line or field is reported and reading goes on, so one load can
 * report many faults; the buffer's severity decides at the end whether the tables are kept or
 * freed. The file name, line number and open flag are shared state that supplies the trace of each
 * message.
 */
#include "MHMDBReader.h"

#include <cerrno>
#include <cstring>

#include "MHErrorHandler.h"
#include "MHMDBQueries.h"
#include "MHRecordOrder.h"
#include "MHTableDefinitions.h"
#include "QUORFileUtils.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

// Indexed by definition number. Each table owns its records, their fields and the field values,
// and a record number is a position in the sorted array.
MHTableData_t MHTableData[MH_NR_OF_TABLE_DEFS];
int32_t MHMDBLoaded = 0;

namespace {

// The file being read, for the file trace of messages.
char MHFileName[MH_FILE_NAME_LENGTH] = "";
// Counts physical lines. A line too long for the buffer counts once, because its rest is skipped
// without another count.
int32_t MHLineNumber = 0;
int32_t MHFileIsOpen = 0;

const char MH_FIELD_SEPARATOR = '\t';

// ---------------------------------------------------------------------------------------------
// Records

MHRecord_t *MHNewRecord(int32_t nrOfFields)
{
    MHRecord_t *record = static_cast<MHRecord_t *>(MHAllocateMemory(sizeof(MHRecord_t), __FILE__, __LINE__));
    record->nrOfFields = nrOfFields;
    record->field = static_cast<MHFieldValue_t **>(
        MHAllocateMemory(static_cast<int32_t>(sizeof(MHFieldValue_t *)) * nrOfFields, __FILE__, __LINE__));
    // Every field starts undefined with a null value, because blank and faulty fields are never
    // stored, while MHFreeRecord goes through all of them.
    for (int32_t i = 0; i < nrOfFields; i++) {
        record->field[i] =
            static_cast<MHFieldValue_t *>(MHAllocateMemory(sizeof(MHFieldValue_t), __FILE__, __LINE__));
        record->field[i]->defined = 0;
        record->field[i]->value = nullptr;
    }
    return record;
}

void MHFreeRecord(MHRecord_t *record)
{
    // Frees from the inside out, since the field array and its count are needed to reach the
    // values.
    for (int32_t i = 0; i < record->nrOfFields; i++) {
        MHFreeMemory(record->field[i]->value);
        MHFreeMemory(record->field[i]);
    }
    MHFreeMemory(record->field);
    MHFreeMemory(record);
}

// The table takes ownership of the record; MHEmptyTable frees it.
void MHAppendRecord(MHTableData_t *data, MHRecord_t *record)
{
    data->record = static_cast<MHRecord_t **>(
        MHReallocateMemory(data->record, data->nrOfRecords, sizeof(MHRecord_t *), __FILE__, __LINE__));
    data->record[data->nrOfRecords++] = record;
}

void MHEmptyTable(int32_t table)
{
    MHTableData_t *data = &MHTableData[table];
    for (int32_t i = 0; i < data->nrOfRecords; i++) {
        MHFreeRecord(data->record[i]);
    }
    MHFreeMemory(data->record);
    // Resetting the pointer and count lets the table be emptied again or filled anew. The cached
    // query goes too, because its record numbers no longer refer to anything.
    data->record = nullptr;
    data->nrOfRecords = 0;
    MHClearMultiQuery(table);
}

void MHSortTable(int32_t table)
{
    const MHTableDef_t *definition = &MHTableDef[table];
    // Only the record pointers change places, so pointers to field values stay valid while record
    // numbers change. The binary search in the lookups relies on this order.
    MHMergeSort(MHTableData[table].record, MHTableData[table].nrOfRecords,
                [definition](const MHRecord_t *a, const MHRecord_t *b) { return MHCompareRecords(definition, a, b); });
}

// ---------------------------------------------------------------------------------------------
// Fields

void MHReportFieldPlace(const MHTableDef_t *definition, int32_t field)
{
    char text[QUOR_MAX_LINE_LENGTH];
    // Fields are numbered from 0 in the code but from 1 in the message, so field 0 is shown as
    // field 1. The message has no trace of its own because it follows an error that carries one.
    snprintf(text, sizeof(text), "In field %d of table %s", field + 1, definition->tableName);
    MHReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

// The format must hold one %s for the value; the store functions below supply it.
void MHReportFieldFault(const MHTableDef_t *definition, int32_t field, const char *format, const char *value)
{
    MHReportErrorString(QUOR_ERROR, QUOR_TRACE_FILE, format, value);
    MHReportFieldPlace(definition, field);
}

void MHReportTooLongValue(const MHTableDef_t *definition, int32_t field, const char *value, size_t length)
{
    MHReportErrorString(QUOR_ERROR, QUOR_TRACE_FILE, "Value %s too long", value);
    MHReportFieldPlace(definition, field);
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), "Found %d maximum %d characters allowed", static_cast<int>(length),
             definition->field[field].maxLength);
    MHReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

int32_t MHIsBlank(const char *text, size_t length)
{
    // Compares with the given length rather than the end of the string, because a closing quote
    // may follow. Two spaces before a quote, with length 2, count as blank, and so does length 0.
    return strspn(text, " ") >= length;
}

void MHStoreValue(MHFieldValue_t *field, const void *value, size_t size)
{
    field->value = MHAllocateMemory(static_cast<int32_t>(size), __FILE__, __LINE__);
    memcpy(field->value, value, size);
    field->defined = 1;
}

// A text without its enclosing double quotes, with every inner double quote made single.
void MHStoreText(MHFieldValue_t *field, const char *text, size_t length)
{
    // The length test keeps a lone quote from serving as both opening and closing quote. A quoted
    // AB has length 4 and is stored as the two characters AB.
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"') {
        text++;
        length -= 2;
        // Quoted spaces leave the field undefined, just as an unquoted blank field does.
        if (MHIsBlank(text, length)) {
            return;
        }
    }
    char *stored = static_cast<char *>(MHAllocateMemory(static_cast<int32_t>(length) + 1, __FILE__, __LINE__));
    memcpy(stored, text, length);
    stored[length] = '\0';
    QUORCheckDoubleQuotes(stored);
    field->value = stored;
    field->defined = 1;
}

// The position of the text's first character among the codes of the enumeration, or -1.
int32_t MHEnumerationPosition(int32_t enumNumber, const char *text)
{
    // Also refuses MH_NO_ENUM, which equals MH_NR_OF_ENUMS and so lies just past the last
    // enumeration.
    if (enumNumber < 0 || enumNumber >= MH_NR_OF_ENUMS) {
        return -1;
    }
    const MHEnumDef_t *enumeration = &MHEnumDef[enumNumber];
    // Only the first character counts, and a lower-case letter is raised to upper case, so y, Y
    // and yes all look for the code Y.
    const char code = text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
    for (int32_t i = 0; i < enumeration->count; i++) {
        if (enumeration->value[i].code == code) {
            return enumeration->value[i].value;
        }
    }
    return -1;
}

// Stores a relative time; answers the message of a text that is none, or null.
const char *MHStoreRelativeTime(MHFieldValue_t *field, const char *text)
{
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    double seconds = 0.0;
    if (!QUORCheckIfDateTime(text, &type, &format, &seconds)) {
        return "Invalid time value %s in record field";
    }
    // A text that is a valid time is still refused when it is absolute, since the field holds only
    // seconds as a double.
    if (type != QUOR_RELATIVE_TIME) {
        return "Invalid absolute time value %s in field";
    }
    MHStoreValue(field, &seconds, sizeof(seconds));
    return nullptr;
}

// Stores a number or enumeration by field type; answers the message of a faulty text, or null.
const char *MHStoreNumber(const MHFieldDef_t *definition, MHFieldValue_t *field, const char *text)
{
    // On a fault nothing is stored and the field stays undefined. The stored sizes must agree with
    // MHValueSize, which copies query values by the same field types.
    switch (definition->fieldType) {
    case MH_FIELD_UNSIGNED: {
        uint32_t value = 0;
        if (!QUORGetPORDecimal(text, &value)) {
            return "Invalid number value %s in record field";
        }
        MHStoreValue(field, &value, sizeof(value));
        return nullptr;
    }
    case MH_FIELD_ENUMERATION: {
        const int32_t position = MHEnumerationPosition(definition->enumNumber, text);
        if (position < 0) {
            return "Invalid enum value %s in record field";
        }
        MHStoreValue(field, &position, sizeof(position));
        return nullptr;
    }
    case MH_FIELD_RELATIVE_TIME:
        return MHStoreRelativeTime(field, text);
    // Takes signed fields and any field type without a case of its own.
    default: {
        int32_t value = 0;
        if (!QUORCheckIfInt(text, &value)) {
            return "Invalid signed number value %s in record field";
        }
        MHStoreValue(field, &value, sizeof(value));
        return nullptr;
    }
    }
}

void MHStoreField(const MHTableDef_t *definition, int32_t field, const char *text, MHFieldValue_t *value)
{
    const MHFieldDef_t *fieldDef = &definition->field[field];
    const size_t length = strlen(text);
    // Measured on the raw text, so enclosing quotes count: a quoted ABC needs a maxLength of at
    // least 5. The test precedes the blank test, so a run of spaces that is too long is reported.
    if (length > static_cast<size_t>(fieldDef->maxLength)) {
        MHReportTooLongValue(definition, field, text, length);
        return;
    }
    // A blank field is no fault: it stays undefined without a message.
    if (MHIsBlank(text, length)) {
        return;
    }
    if (fieldDef->fieldType == MH_FIELD_TEXT || fieldDef->fieldType == MH_FIELD_NUMERIC_TEXT) {
        MHStoreText(value, text, length);
        return;
    }
    const char *fault = MHStoreNumber(fieldDef, value, text);
    if (fault != nullptr) {
        MHReportFieldFault(definition, field, fault, text);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines

int32_t MHCountFields(const char *line)
{
    // Starts at 1 because n separators divide a line into n + 1 fields; two tabs in a row enclose
    // an empty field that counts as well.
    int32_t fields = 1;
    for (const char *c = line; *c != '\0'; c++) {
        fields += *c == MH_FIELD_SEPARATOR;
    }
    return fields;
}

void MHReportFieldCount(const MHTableDef_t *definition, int32_t found)
{
    MHReportErrorString(QUOR_ERROR, QUOR_TRACE_FILE, "Invalid number of fields in table %s", definition->tableName);
    char text[QUOR_MAX_LINE_LENGTH];
    snprintf(text, sizeof(text), "Found %u but expected %u fields", static_cast<unsigned>(found),
             static_cast<unsigned>(definition->nrOfFields));
    MHReportError(QUOR_INFO, QUOR_TRACE_NONE, text);
}

// One line of a table file, without its line end: a record, a comment or nothing.
void MHReadRecordLine(int32_t table, char *line)
{
    if (line[0] == '\0' || line[0] == '#') {
        return;
    }
    const MHTableDef_t *definition = &MHTableDef[table];
    const int32_t found = MHCountFields(line);
    // Tested before a record is made, so a line with the wrong count adds nothing to the table and
    // the loop below has a text for each field.
    if (found != definition->nrOfFields) {
        MHReportFieldCount(definition, found);
        return;
    }
    MHRecord_t *record = MHNewRecord(definition->nrOfFields);
    // The table owns the record before its fields are filled. A faulty field therefore leaves the
    // record in place with that field undefined.
    MHAppendRecord(&MHTableData[table], record);
    char *text = line;
    // Cuts the line in place at each separator, which keeps empty fields in position: A, tab, tab,
    // C gives A, an empty text and C. The last field has no separator, and text then moves to the
    // end of the line.
    for (int32_t field = 0; field < definition->nrOfFields; field++) {
        char *end = strchr(text, MH_FIELD_SEPARATOR);
        if (end != nullptr) {
            *end = '\0';
        }
        MHStoreField(definition, field, text, record->field[field]);
        text = end != nullptr ? end + 1 : text + strlen(text);
    }
}

void MHRemoveLineEnd(char *line)
{
    size_t length = strlen(line);
    // Removes both characters of a carriage return and line feed pair, which would otherwise
    // become part of the last field.
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
        line[--length] = '\0';
    }
}

// Reads past the rest of a physical line that did not fit into the line buffer.
void MHSkipRestOfLine(FILE *stream)
{
    // An int, because EOF must remain distinct from every character value.
    int c = 0;
    while ((c = fgetc(stream)) != EOF && c != '\n') {
    }
}

void MHReadTableFile(const char *directory, int32_t table)
{
    // Emptied first because MHReadTable only adds records; without this a second load would double
    // them. A file that cannot be opened leaves the table empty.
    MHEmptyTable(table);
    snprintf(MHFileName, sizeof(MHFileName), "%s.dat", MHTableDef[table].tableName);
    // Without a directory the file is opened in the working directory, but the message shows the
    // bare file name.
    const int32_t hasDirectory = directory != nullptr && directory[0] != '\0';
    FILE *stream = QUORFileOpen(hasDirectory ? directory : ".", MHFileName, QUOR_FILE_READ);
    if (stream == nullptr) {
        char shown[QUOR_MAX_LINE_LENGTH];
        snprintf(shown, sizeof(shown), "%s%s%s", hasDirectory ? directory : "", hasDirectory ? "/" : "", MHFileName);
        MHReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Can not open input file %s", shown);
        MHReportError(QUOR_INFO, QUOR_TRACE_NONE, "When reading MDB tables");
        return;
    }
    const QUOROwned closer(stream, QUORFileClose);
    MHReadTable(table, stream);
}

}  // namespace

void MHReadTable(int32_t table, FILE *stream)
{
    if (table < 0 || table >= MH_NR_OF_TABLE_DEFS) {
        return;
    }
    snprintf(MHFileName, sizeof(MHFileName), "%s.dat", MHTableDef[table].tableName);
    MHLineNumber = 0;
    MHFileIsOpen = 1;
    char line[QUOR_MAX_LINE_LENGTH];
    while (fgets(line, sizeof(line), stream) != nullptr) {
        MHLineNumber++;
        const size_t length = strlen(line);
        // fgets stores at most one character less than the buffer size, so a full buffer is taken
        // as too long even when the line end just fitted.
        if (length >= QUOR_MAX_LINE_LENGTH - 1) {
            MHReportError(QUOR_ERROR, QUOR_TRACE_FILE, "Input line too long");
            // If the line end is already in the buffer, skipping would swallow the following line.
            if (line[length - 1] != '\n') {
                MHSkipRestOfLine(stream);
            }
            continue;
        }
        MHRemoveLineEnd(line);
        MHReadRecordLine(table, line);
    }
    // A read that failed ends the lines as the end of the file would.
    if (ferror(stream)) {
        MHReportErrorString2(QUOR_ERROR, QUOR_TRACE_FILE, "Cannot read file %s: %s", MHFileName, strerror(errno));
    }
    // Cleared before sorting, so later messages no longer name this file.
    MHFileIsOpen = 0;
    MHSortTable(table);
    // Sorting gives records new numbers, so a list cached before this read would point to the
    // wrong ones.
    MHClearMultiQuery(table);
}

int32_t MHMDBInitialise(const char *directory)
{
    // Cleared first, so the lookups answer nothing during a reload and after a failed one.
    MHMDBLoaded = 0;
    // Must come before reading, which takes file names, field counts and sort fields from the
    // definitions.
    MHDeriveTableDefs();
    for (int32_t table = 0; table < MH_NR_OF_TABLE_DEFS; table++) {
        MHReadTableFile(directory, table);
    }
    // Tested after the last table, so faults in all files are reported in one run. The buffer is
    // not reset here, so a severity left by the caller can also fail the load.
    if (MHGetErrorSeverity() > QUOR_WARNING) {
        MHMDBCleanup();
        return 0;
    }
    MHMDBLoaded = 1;
    return 1;
}

void MHMDBCleanup(void)
{
    for (int32_t table = 0; table < MH_NR_OF_TABLE_DEFS; table++) {
        MHEmptyTable(table);
    }
    MHMDBLoaded = 0;
}

void MHGetFileTraceMessage(char *buffer, size_t bufferSize)
{
    // The flag decides, not the file name, which keeps the name of the last table after reading
    // ends.
    if (MHFileIsOpen) {
        snprintf(buffer, bufferSize, "In file %s at line %d", MHFileName, MHLineNumber);
    } else {
        snprintf(buffer, bufferSize, "%s", "At top level file");
    }
}
