/*
 * Turns text files of event definitions into entries of the definition table. EHLoadEventDefs
 * opens a file, enters it in the chain of open files and reads it line by line. A line is split
 * into fields and then either names another file, for which EHLoadEventDefs runs again, or
 * describes one event. An event line passes through the field readers in order, and the first
 * refusal ends both the line and the reading of its file. Only a wholly accepted definition
 * reaches the table; rules that span several definitions are not tested here.
 */
#include "EHEventDefReader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHProperties.h"
#include "QUORFileUtils.h"
#include "QUORMemoryUtils.h"
#include "QUOROpenFileChain.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"

namespace {

// Fields are separated by at least one blank, so a line buffer of n characters, its end mark
// included, holds at most n / 2 fields. For n = 10 that is 9 characters, such as five single
// letters with four blanks. EHSplitLine relies on this and does not test the bound itself.
#define EH_MAX_DEF_FIELDS (QUOR_MAX_LINE_LENGTH / 2)
#define EH_MIN_DEF_FIELDS 12
// The 12 mandatory fields, two extra labels and the number of properties.
#define EH_FIELDS_BEFORE_PROPERTIES 15
#define EH_FIELDS_PER_PROPERTY 4
#define EH_MAX_POR_LABEL_LENGTH 4
#define EH_NO_LABEL "-"

// The definition files being read, outermost first.
QUOROpenFileChain_t EHOpenDefFiles = {EHAllocateMemory, EHFreeMemory, {}, 0};

// One line of a definition file split into its fields, with where it stands for messages.
struct EHDefLine_t {
    // Pointers into the text buffer of EHReadDefLines, valid until the next line is read into it.
    // Whatever a definition keeps must be copied.
    char *field[EH_MAX_DEF_FIELDS];
    int nrOfFields;
    const char *fileName;
    int lineNumber;
};

// The Error of a line, an optional Info that explains it, and the file and line; answers 0.
int EHRefuseLine(const EHDefLine_t *line, const char *info, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// Answering 0 lets a reader report and fail in one return statement. The text buffer is used
// twice, which works because the first message is printed before the file and line are formatted.
int EHRefuseLine(const EHDefLine_t *line, const char *info, const char *format, ...)
{
    char text[QUOR_MAX_LINE_LENGTH];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    EHPrintErrorMessage(QUOR_ERROR, text);
    if (info != nullptr) {
        EHPrintErrorMessage(QUOR_INFO, info);
    }
    snprintf(text, sizeof(text), "In file %s at line %d", line->fileName, line->lineNumber);
    EHPrintErrorMessage(QUOR_INFO, text);
    return 0;
}

int EHIsNoLabel(const char *field)
{
    return strcmp(field, EH_NO_LABEL) == 0;
}

// A label field: "-" leaves the label empty, any other text is cut to 39 characters.
void EHCopyLabelField(char *label, const char *field)
{
    QUORStringCopy(label, EH_LABEL_LENGTH, EHIsNoLabel(field) ? "" : field);
}

// The position of text among the words (ignoring letter case), -1 when it is none of them.
int EHFindWord(const char *text, const char *const *words, int nrOfWords)
{
    for (int i = 0; i < nrOfWords; i++) {
        if (QUORCompareLabels(text, words[i])) {
            return i;
        }
    }
    return -1;
}

// EHFindWord answers a position in these lists, and that position is stored directly as the flag,
// type, state or option. The order of the words must therefore match the values of the constants
// they are compared with, such as EH_EVENT_PTB or EH_OPTION_NONE; FALSE gives 0 and TRUE gives 1.
const char *const EH_BOOLEAN_WORDS[] = {"FALSE", "TRUE"};
const char *const EH_EVENT_TYPE_WORDS[] = {"FIXED", "GLOBAL", "PTB", "QUOR"};
const char *const EH_STATE_TYPE_WORDS[] = {"CONTINUOUS", "MOMENTARY", "COMBINED"};
const char *const EH_DEFAULT_STATE_WORDS[] = {"INACTIVE", "ACTIVE"};
const char *const EH_PROPERTY_TYPE_WORDS[] = {"NONE", "VALUE", "LABEL"};
const char *const EH_OPTION_WORDS[] = {"NONE", "START", "END", "BOTH"};

// Splits a line at white space after removing its comment; answers the number of fields.
int EHSplitLine(char *text, EHDefLine_t *line)
{
    // The comment starts at the first "#" wherever it stands, also inside a field, so no label or
    // value can contain that character.
    char *comment = strchr(text, '#');
    if (comment != nullptr) {
        *comment = '\0';
    }
    line->nrOfFields = 0;
    const char *const blanks = " \t\r\n\v\f";
    char *rest = nullptr;
    // strtok_r treats a run of blanks as one separator, so a field cannot be left empty in the
    // file. That is why "-" is needed to stand for no label or no value.
    for (char *field = strtok_r(text, blanks, &rest); field != nullptr; field = strtok_r(nullptr, blanks, &rest)) {
        line->field[line->nrOfFields++] = field;
    }
    return line->nrOfFields;
}

// Needs at least one field; EHProcessDefLine sends empty lines away before it asks.
int EHIsIncludeLine(const EHDefLine_t *line)
{
    return QUORCompareLabels(line->field[0], "Include_file:") || QUORCompareLabels(line->field[0], "Include:");
}

// The file name of an include line: double quotes removed, a backslash kept with the character
// after it.
void EHIncludeFileName(const char *field, char *name, size_t nameSize)
{
    size_t length = 0;
    for (const char *c = field; *c != '\0' && length + 1 < nameSize; c++) {
        // A quote after a backslash is copied with it instead of being dropped: the field
        // "a\"b.def" with its outer quotes becomes a\"b.def. The pair is taken only when both
        // characters and the end mark still fit.
        if (*c == '\\' && c[1] != '\0' && length + 2 < nameSize) {
            name[length++] = *c++;
            name[length++] = *c;
        } else if (*c != '"') {
            name[length++] = *c;
        }
    }
    name[length] = '\0';
}

// An integer field of 0 or more; the two formats name a text that is no integer and a negative one.
int EHReadCount(const EHDefLine_t *line, int index, const char *invalid, const char *negative, int *value)
{
    const char *field = line->field[index];
    if (!QUORCheckIfInt(field, value)) {
        return EHRefuseLine(line, nullptr, invalid, field);
    }
    if (*value < 0) {
        return EHRefuseLine(line, nullptr, negative, field);
    }
    return 1;
}

// A field that must be one of the words; its position goes to value.
int EHReadWord(const EHDefLine_t *line, int index, const char *const *words, int nrOfWords, const char *format,
               int *value)
{
    *value = EHFindWord(line->field[index], words, nrOfWords);
    return *value >= 0 ? 1 : EHRefuseLine(line, nullptr, format, line->field[index]);
}

int EHReadPORLabel(const EHDefLine_t *line, int index, const char *tooLong, char *label)
{
    const char *field = line->field[index];
    // The length is tested on the field itself, because the copy would silently cut a long label
    // instead of refusing it.
    if (!EHIsNoLabel(field) && strlen(field) > EH_MAX_POR_LABEL_LENGTH) {
        return EHRefuseLine(line, nullptr, "%s", tooLong);
    }
    EHCopyLabelField(label, field);
    return 1;
}

// Fields 1 to 12 of an event line.
int EHReadEventFields(const EHDefLine_t *line, EHEventDef_t *definition)
{
    // Indexes count from 0, so field[11] is the twelfth field. The caller has made sure that there
    // are at least 12.
    char *const *field = line->field;
    if (!EHReadCount(line, 0, "Invalid event ID number %s", "Event ID %s shall be a positive integer",
                     &definition->eventId)) {
        return 0;
    }
    if (EHIsNoLabel(field[1])) {
        return EHRefuseLine(line, nullptr, "Event name label may not be empty");
    }
    QUORStringCopy(definition->eventName, sizeof(definition->eventName), field[1]);
    EHCopyLabelField(definition->activeLabel, field[2]);
    EHCopyLabelField(definition->inactiveLabel, field[3]);
    if (!EHReadPORLabel(line, 4, "POR active label exceeds 4 characters", definition->porActiveLabel) ||
        !EHReadPORLabel(line, 5, "POR inactive label exceeds 4 characters", definition->porInactiveLabel) ||
        !EHReadWord(line, 6, EH_BOOLEAN_WORDS, 2, "Invalid sub-events flag %s", &definition->hasSubEvents)) {
        return 0;
    }
    EHCopyLabelField(definition->subEventKey, field[7]);
    if (!EHReadCount(line, 8, "Invalid sub-event offset value %s", "Offset %s shall be a positive integer",
                     &definition->subEventOffset) ||
        !EHReadWord(line, 9, EH_EVENT_TYPE_WORDS, 4, "Invalid event type %s", &definition->eventType) ||
        !EHReadWord(line, 10, EH_STATE_TYPE_WORDS, 3, "Invalid event state type %s", &definition->stateType)) {
        return 0;
    }
    definition->defaultState = EHFindWord(field[11], EH_DEFAULT_STATE_WORDS, 2);
    return definition->defaultState >= 0 ? 1 : EHRefuseLine(line, nullptr, "Invalid default initial event state");
}

// Fields 13 to 15 and the number of fields that the number of properties asks for.
int EHReadExtraFields(const EHDefLine_t *line, EHEventDef_t *definition)
{
    const int count = line->nrOfFields;
    definition->hasExtraLabels = count > EH_MIN_DEF_FIELDS;
    // Each optional field is read only when the line is long enough to have it; otherwise the
    // zeros set by EHCreateEventDef remain. The extra labels are copied as they stand, so a "-" is
    // kept as text, and for the second one hasSecondExtraLabel tells whether it was a real label.
    if (count > 12) {
        QUORStringCopy(definition->extraLabel, sizeof(definition->extraLabel), line->field[12]);
    }
    if (count > 13) {
        QUORStringCopy(definition->secondExtraLabel, sizeof(definition->secondExtraLabel), line->field[13]);
        definition->hasSecondExtraLabel = !EHIsNoLabel(line->field[13]);
    }
    int properties = 0;
    if (count >= EH_FIELDS_BEFORE_PROPERTIES &&
        !EHReadCount(line, 14, "Invalid number of properties %s", "Number of properties %s shall be positive",
                     &properties)) {
        return 0;
    }
    // Computed in 64 bits because the number comes straight from the file: 1000000000 properties
    // would ask for 4000000015 fields, too many for a 32-bit int. For 2 properties the line must
    // have 15 + 4 * 2 = 23 fields.
    const int64_t expected = EH_FIELDS_BEFORE_PROPERTIES + static_cast<int64_t>(EH_FIELDS_PER_PROPERTY) * properties;
    if (properties > 0 && count != expected) {
        char info[QUOR_MAX_LINE_LENGTH];
        snprintf(info, sizeof(info), "Expected %lld elements (using %d properties)", static_cast<long long>(expected),
                 properties);
        return EHRefuseLine(line, info, "Invalid number of elements %d", count);
    }
    // Without properties a line of 12 to 15 fields is correct, so only a longer one is refused.
    if (properties == 0 && count > EH_FIELDS_BEFORE_PROPERTIES) {
        return EHRefuseLine(line, nullptr, "Invalid number of elements %d", count);
    }
    // Set only after the count matches the line, because EHReadProperty takes its fields from the
    // line without testing how many there are.
    definition->nrOfProperties = properties;
    return 1;
}

// One digit 0 to 9; "-" or "0" and a digit 1 to 9; two digits 10 to 99; "-" or "0" and two
// digits 10 to 99; three digits 100 to 999.
int EHReadFieldWidth(const char *text, EHPropertyDef_t *property)
{
    // A leading "-" or "0" is a flag only when more text follows. "08" gives width 8 with zero
    // padding, "-12" gives width 12 aligned left, and "0" alone is simply width 0. A lone "-" is
    // taken as a digit and refused.
    const char lead = text[0];
    const int flagged = (lead == '-' || lead == '0') && strlen(text) > 1;
    const char *digits = flagged ? text + 1 : text;
    const size_t length = strlen(digits);
    // A flag leaves room for two digits, so "0123" is refused while "123" is accepted. A zero may
    // not lead the digits after a flag or in a longer number, which refuses "-0" and "007".
    if (length == 0 || length > 3 || (flagged && length > 2) || strspn(digits, "0123456789") != length ||
        ((flagged || length > 1) && digits[0] == '0')) {
        return 0;
    }
    property->width = atoi(digits);
    property->leftAligned = lead == '-';
    property->zeroPadded = flagged && lead == '0';
    return 1;
}

// One digit, or two digits 10 to 99.
int EHReadPrecision(const char *text, EHPropertyDef_t *property)
{
    // "0", "3" and "10" are accepted; "05" and "100" are not.
    const size_t length = strlen(text);
    if (length == 0 || length > 2 || strspn(text, "0123456789") != length || (length == 2 && text[0] == '0')) {
        return 0;
    }
    property->precision = atoi(text);
    return 1;
}

// A type definition: a type label, optionally ":" and a field width, optionally "." and a
// precision, each part non-empty.
int EHReadPropertyType(const EHDefLine_t *line, const char *definition, EHPropertyDef_t *property,
                       const char *info)
{
    // For "VALUE:08.3" the type is the 5 characters before the colon, the width text is "08" and
    // the precision text is "3". Both parts are optional, so "VALUE.3" is correct, but "VALUE:.3"
    // is refused for its empty width and "VALUE.3:8" for its order.
    const char *colon = strchr(definition, ':');
    const char *point = strchr(definition, '.');
    const size_t typeLength = strcspn(definition, ":.");
    const int structured = (colon == nullptr || strchr(colon + 1, ':') == nullptr) &&
                           (point == nullptr || strchr(point + 1, '.') == nullptr) &&
                           (colon == nullptr || point == nullptr || colon < point) && typeLength > 0 &&
                           (colon == nullptr || (colon[1] != '\0' && colon[1] != '.')) &&
                           (point == nullptr || point[1] != '\0');
    if (!structured) {
        return EHRefuseLine(line, info, "Invalid property type definition %s", definition);
    }
    char type[QUOR_MAX_LINE_LENGTH];
    snprintf(type, sizeof(type), "%.*s", static_cast<int>(typeLength), definition);
    property->type = EHFindWord(type, EH_PROPERTY_TYPE_WORDS, 3);
    if (property->type < 0) {
        return EHRefuseLine(line, info, "Invalid property type label %s", type);
    }
    if (colon != nullptr) {
        char width[QUOR_MAX_LINE_LENGTH];
        // The width text ends at the point if there is one, else at the end of the definition.
        snprintf(width, sizeof(width), "%.*s", static_cast<int>(strcspn(colon + 1, ".")), colon + 1);
        if (!EHReadFieldWidth(width, property)) {
            return EHRefuseLine(line, info, "Invalid field width definition %s", width);
        }
    }
    if (point != nullptr && !EHReadPrecision(point + 1, property)) {
        return EHRefuseLine(line, info, "Invalid precision definition %s", point + 1);
    }
    return 1;
}

// What the type allows of width, padding and precision.
int EHCheckPropertyLayout(const EHDefLine_t *line, const EHPropertyDef_t *property, const char *info)
{
    // Tests for values above 0, so an explicit width or precision of 0 is treated as if none was
    // given. Must run after EHReadPropertyType, which fills in the type and the layout.
    if (property->type == EH_PROPERTY_NONE && property->width > 0) {
        return EHRefuseLine(line, info, "Field width not allowed on property type NONE");
    }
    if (property->type == EH_PROPERTY_NONE && property->precision > 0) {
        return EHRefuseLine(line, info, "Precision not allowed on property type NONE");
    }
    if (property->type == EH_PROPERTY_LABEL && property->zeroPadded) {
        return EHRefuseLine(line, info, "Zero padding not allowed on property type LABEL");
    }
    if (property->type == EH_PROPERTY_LABEL && property->precision > 0) {
        return EHRefuseLine(line, info, "Precision not allowed on property type LABEL");
    }
    return 1;
}

// The default or expected value ("-" for none) as the property's default value record.
int EHReadPropertyValue(const EHDefLine_t *line, const char *text, EHPropertyDef_t *property, const char *info)
{
    if (EHIsNoLabel(text)) {
        return 1;
    }
    // Writes into the value record that the property already points to. A VALUE is stored as a
    // number and marked with isReal; a LABEL is stored as text through EHSetPropertyText.
    EHPropertyValue_t *value = property->defaultValue;
    if (property->type == EH_PROPERTY_NONE) {
        return EHRefuseLine(line, info, "Property value %s not allowed on type NONE", text);
    }
    if (property->type == EH_PROPERTY_VALUE) {
        if (!QUORCheckIfReal(text, &value->realValue)) {
            return EHRefuseLine(line, info, "Invalid property default or expected value %s", text);
        }
        value->isReal = 1;
    } else if (!EHSetPropertyText(value, text)) {
        EHReportOutOfMemory(QUOR_TRACE_HIERARCHY, "There is no enough memory to store event data");
    }
    return 1;
}

int EHReadPropertyOption(const EHDefLine_t *line, const char *valueText, const char *optionText,
                         EHPropertyDef_t *property, const char *info)
{
    // Option NONE on a VALUE or LABEL property needs a value in the line. The raw text is tested
    // for "-" because EHReadPropertyValue leaves no mark in the record when there was no value.
    const int optionNone = QUORCompareLabels(optionText, EH_OPTION_WORDS[EH_OPTION_NONE]);
    if (optionNone && property->type != EH_PROPERTY_NONE && EHIsNoLabel(valueText)) {
        return EHRefuseLine(line, info, "Property value mandatory on option NONE");
    }
    property->option = EHFindWord(optionText, EH_OPTION_WORDS, 4);
    if (property->option < 0) {
        return EHRefuseLine(line, info, "Invalid property option label %s", optionText);
    }
    if (property->type == EH_PROPERTY_NONE && property->option != EH_OPTION_NONE) {
        return EHRefuseLine(line, info, "Property option NONE expected with type NONE");
    }
    return 1;
}

// Property number index: label, type definition, value and option.
int EHReadProperty(const EHDefLine_t *line, int index, EHPropertyDef_t *property)
{
    // Property 0 starts at field[15] and property 1 at field[19], each taking four fields.
    // EHReadExtraFields has already checked that the line has them all.
    char *const *field = line->field + EH_FIELDS_BEFORE_PROPERTIES + EH_FIELDS_PER_PROPERTY * index;
    QUORStringCopy(property->label, sizeof(property->label), field[0]);
    char info[QUOR_MAX_LINE_LENGTH];
    snprintf(info, sizeof(info), "In definition of property %s elements", property->label);
    // The type has to be read first, because the layout, value and option are judged by it. The &&
    // chain stops at the first part that reports an Error.
    return EHReadPropertyType(line, field[1], property, info) && EHCheckPropertyLayout(line, property, info) &&
           EHReadPropertyValue(line, field[2], property, info) &&
           EHReadPropertyOption(line, field[2], field[3], property, info);
}

// A correct event line becomes a new definition of the table.
int EHProcessEventLine(const EHDefLine_t *line)
{
    if (line->nrOfFields < EH_MIN_DEF_FIELDS) {
        return EHRefuseLine(line, "See format in default event definition file", "Invalid number of elements %d",
                            line->nrOfFields);
    }
    // Owned while it is read, so that a Fatal message on the way frees it.
    QUOROwned<EHEventDef_t> owner(EHCreateEventDef(), EHFreeEventDef);
    EHEventDef_t *definition = owner.get();
    // The number of properties is known only after both readers succeed, so the property array is
    // created after them.
    int valid = EHReadEventFields(line, definition) && EHReadExtraFields(line, definition);
    if (valid && definition->nrOfProperties > 0) {
        definition->properties = EventHandlerCreateProperty(definition->nrOfProperties);
        // A refused property ends the loop; the whole definition, with the properties read so far,
        // is then freed by the owner on return.
        for (int i = 0; valid && i < definition->nrOfProperties; i++) {
            valid = EHReadProperty(line, i, &definition->properties[i]);
        }
    }
    if (!valid) {
        return 0;
    }
    // Ownership passes to the table here. The release comes after the append, so that the
    // definition is still freed if growing the table is aborted, and must not be left out, or the
    // owner would free a definition that the table holds.
    EHAppendEventDef(definition);
    owner.release();
    return 1;
}

int EHProcessDefLine(const char *directory, char *text, EHDefLine_t *line)
{
    // A line that is blank or holds only a comment is correct and adds nothing.
    if (EHSplitLine(text, line) == 0) {
        return 1;
    }
    if (!EHIsIncludeLine(line)) {
        return EHProcessEventLine(line);
    }
    if (line->nrOfFields < 2) {
        return EHRefuseLine(line, nullptr, "Invalid number of elements %d", line->nrOfFields);
    }
    char name[QUOR_MAX_FILENAME_LENGTH];
    EHIncludeFileName(line->field[1], name, sizeof(name));
    // The included file is read before the next line of this one, so its definitions take their
    // place in the table at the include line. Its problems stop only the included file: the answer
    // here is 1 whatever happened in it, and this file is read on.
    EHLoadEventDefs(directory, name);
    return 1;
}

// Reads the lines of an open file until its end or the first faulty line; a read that fails
// is a faulty line.
void EHReadDefLines(const char *directory, const char *fileName, FILE *stream)
{
    // One record for each open file, from the heap because it holds a pointer for every possible
    // field and include files nest. The owner frees it on each way out of the function.
    const QUOROwned owner(static_cast<EHDefLine_t *>(EHAllocateMemory(sizeof(EHDefLine_t), __FILE__, __LINE__)),
                          EHFreeMemory);
    EHDefLine_t *line = owner.get();
    line->fileName = fileName;
    line->lineNumber = 0;
    char text[QUOR_MAX_LINE_LENGTH];
    while (fgets(text, sizeof(text), stream) != nullptr) {
        line->lineNumber++;
        // fgets fills the buffer up to its last character when a line does not fit, and the rest
        // would then be read as a line of its own. A line that fills the buffer exactly is refused
        // as well, as the two cases are not told apart.
        if (strlen(text) >= sizeof(text) - 1) {
            EHRefuseLine(line, nullptr, "Input line too long");
            break;
        }
        if (!EHProcessDefLine(directory, text, line)) {
            return;
        }
    }
    // A read that failed ends the lines as the end of the file would; the file is named by the
    // path it was read from.
    if (ferror(stream)) {
        // The reason is fetched first, before building the path or printing can change errno.
        const char *reason = strerror(errno);
        char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
        QUORGetFilePath(directory, fileName, path, sizeof(path));
        EHRefuseLine(line, nullptr, "Cannot read file %s: %s", path, reason);
    }
}

}  // namespace

void EHLoadEventDefs(const char *directory, const char *fileName)
{
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(name, sizeof(name), fileName);
    FILE *stream = QUORFileOpen(directory, name, QUOR_FILE_READ);
    if (stream == nullptr) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Can not open events definition file %s", name);
        EHReportErrorString(1, QUOR_INFO, QUOR_TRACE_NONE, "In base directory %s", directory);
        EHReportErrorString(1, QUOR_INFO, QUOR_TRACE_NONE, "Check if environment variable %s defined", "QUOR_DATA");
        return;
    }
    // Declared before the chain is entered, so the file is also closed when it is refused as
    // recursive or too deep.
    const QUOROwned closer(stream, QUORFileClose);
    // Only files still being read are in the chain. If A includes B and B includes A, the second A
    // is refused; if A includes B twice in succession, B is read twice, and its repeated events
    // are left for EHCheckEventDefs to refuse. The chain is left only in the branch that entered
    // it, as otherwise a refused file would remove the entry of an outer one.
    const int32_t entered = QUOROpenFileChainEnter(&EHOpenDefFiles, directory, name);
    if (entered == QUOR_CHAIN_RECURSIVE) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Recursive include of event definition file %s", name);
    } else if (entered == QUOR_CHAIN_TOO_DEEP) {
        EHReportErrorString(1, QUOR_ERROR, QUOR_TRACE_NONE, "Too many include levels for file %s", name);
    } else {
        // The file leaves the chain when its reading ends, also when a Fatal message aborts it.
        const QUOROwned<QUOROpenFileChain_t> leave(&EHOpenDefFiles, QUOROpenFileChainLeave);
        EHReadDefLines(directory, name, stream);
    }
}
