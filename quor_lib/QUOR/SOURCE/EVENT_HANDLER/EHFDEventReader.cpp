#include "EHFDEventReader.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHFileLevel.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

#define EH_FD_DESCRIPTION_COLUMN 53
#define EH_FD_DESCRIPTION_LENGTH 80

// The fields of one line; the description keeps its leading blanks, so that positions in it
// count from its first column.
struct EHFDLine_t {
    char code[EH_LABEL_LENGTH];
    char count[EH_LABEL_LENGTH];
    char time[EH_LABEL_LENGTH];
    char duration[EH_LABEL_LENGTH];
    char description[EH_FD_DESCRIPTION_LENGTH + 1];
};

// The columns first to last of line as written, cut at the end of the line.
void EHCopyColumns(const char *line, int first, int last, char *text, size_t textSize)
{
    const size_t length = strlen(line);
    if (static_cast<size_t>(first) >= length) {
        text[0] = '\0';
        return;
    }
    const size_t wanted = static_cast<size_t>(last - first + 1);
    const size_t taken = std::min(std::min(wanted, length - static_cast<size_t>(first)), textSize - 1);
    memcpy(text, line + first, taken);
    text[taken] = '\0';
}

void EHSplitFDLine(const char *line, EHFDLine_t *fields)
{
    EHExtractField(line, 0, 3, fields->code, sizeof(fields->code));
    EHExtractField(line, 6, 15, fields->count, sizeof(fields->count));
    EHExtractField(line, 21, 40, fields->time, sizeof(fields->time));
    EHExtractField(line, 43, 50, fields->duration, sizeof(fields->duration));
    EHCopyColumns(line, EH_FD_DESCRIPTION_COLUMN, EH_FD_DESCRIPTION_COLUMN + EH_FD_DESCRIPTION_LENGTH - 1,
                  fields->description, sizeof(fields->description));
}

// "C" or "c" alone or before a blank, or four letters C in either case, lead a comment line.
int EHIsFDComment(const char *line)
{
    const int ledByC = line[0] == 'C' || line[0] == 'c';
    return (ledByC && (line[1] == ' ' || line[1] == '\0')) || strncasecmp(line, "CCCC", 4) == 0;
}

int EHIsBlankLine(const char *line)
{
    return line[strspn(line, " ")] == '\0';
}

void EHRefuseLine(const char *format, const char *text, const char *info)
{
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    if (info != nullptr) {
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, info);
    }
}

// The state record of the event code and the description; null when the line is dropped
// (after its Error, or silently when the event's type takes its states from elsewhere).
EHStateItem_s *EHFindFDState(const EHFDLine_t *fields, int *isActive)
{
    if (fields->code[0] == '\0') {
        EHRefuseLine("No event state label defined", "", nullptr);
        return nullptr;
    }
    if (!QUORCheckIfID(fields->code)) {
        EHRefuseLine("Invalid event identifier %s", fields->code, nullptr);
        return nullptr;
    }
    char key[EH_LABEL_LENGTH] = "";
    const int definitionIndex = EHGetEventDefIndexByState(fields->code, fields->description, isActive, key);
    if (definitionIndex < 0 && key[0] != '\0') {
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown sub-event key %s for event %s", key,
                             fields->code);
        return nullptr;
    }
    if (definitionIndex < 0) {
        EHRefuseLine("Unknown event state %s", fields->code, nullptr);
        return nullptr;
    }
    const EHEventDef_t *definition = EHGetEventDefByIndex(definitionIndex);
    if (EHGetEventSource(definition) != EH_SOURCE_INPUT_FILE) {
        return nullptr;
    }
    int nrOfStates = 0;
    EHStateItem_s *stateItem = EHGetFirstStateOfDef(definitionIndex, &nrOfStates);
    if (stateItem == nullptr) {
        EHReportInternalError(3001);
    }
    if (definition->stateType == EH_STATE_COMBINED && !*isActive) {
        EHRefuseLine("Invalid inactive state %s for COMBINED event", fields->code, nullptr);
        return nullptr;
    }
    return stateItem;
}

// The texts that refuse a number field: missing, not an integer, out of range, and 0 (null when
// 0 is out of range).
struct EHNumberTexts_t {
    const char *missing;
    const char *notInteger;
    const char *outOfRange;
    const char *zero;
};

const EHNumberTexts_t EH_COUNT_TEXTS = {"Event count not defined", "Event count %s not an integer",
                                        "Event count %s out of range", nullptr};
const EHNumberTexts_t EH_DURATION_TEXTS = {"Event duration not defined", "Event duration %s not an integer",
                                           "Event duration %s out of range", "Event duration not allowed to be 0"};

// A whole number above 0; info follows every refusal when given.
int EHReadNumber(const char *text, const EHNumberTexts_t *texts, const char *info, int *value)
{
    const char *refusal = nullptr;
    if (text[0] == '\0') {
        refusal = texts->missing;
    } else if (!QUORCheckIfInt(text, value)) {
        refusal = texts->notInteger;
    } else if (*value < 0 || (*value == 0 && texts->zero == nullptr)) {
        refusal = texts->outOfRange;
    } else if (*value == 0) {
        refusal = texts->zero;
    }
    if (refusal != nullptr) {
        EHRefuseLine(refusal, text, info);
        return 0;
    }
    return 1;
}

// The leading digits (at most 39) of the description from the orbit number's position on.
void EHExtractOrbitNumber(const char *description, int offset, char *digits)
{
    char text[EH_FD_DESCRIPTION_LENGTH + 1] = "";
    if (offset >= 0 && offset < EH_FD_DESCRIPTION_LENGTH) {
        EHCopyColumns(description, offset, EH_FD_DESCRIPTION_LENGTH - 1, text, sizeof(text));
    }
    const char *start = text + strspn(text, " ");
    const size_t length = std::min(strspn(start, "0123456789"), static_cast<size_t>(EH_LABEL_LENGTH - 1));
    memcpy(digits, start, length);
    digits[length] = '\0';
}

int EHReadFDCount(const EHFDLine_t *fields, const EHEventDef_t *definition, int *count)
{
    if (!EHReadNumber(fields->count, &EH_COUNT_TEXTS, nullptr, count)) {
        return 0;
    }
    if (!definition->countFromDescription) {
        return 1;
    }
    char digits[EH_LABEL_LENGTH];
    EHExtractOrbitNumber(fields->description, definition->descriptionOffset, digits);
    return EHReadNumber(digits, &EH_COUNT_TEXTS, "When extracting orbit number from EVTDES", count);
}

// An absolute date-time, not in the ITL layout.
int EHReadFDDateTime(const char *text, double *dateTime)
{
    if (text[0] == '\0') {
        EHRefuseLine("No event time defined", "", nullptr);
        return 0;
    }
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    if (!QUORCheckIfDateTime(text, &type, &format, dateTime)) {
        EHRefuseLine("Invalid event time %s", text, nullptr);
        return 0;
    }
    if (format == QUOR_ITL_FORMAT) {
        EHRefuseLine("Invalid event time %s", text, "ITL time format not allowed here");
        return 0;
    }
    if (type != QUOR_ABSOLUTE_TIME) {
        EHRefuseLine("Invalid event time %s", text, "Event time should be an absolute time");
        return 0;
    }
    return 1;
}

// Raises the end of the file's window (unless it has a defined one) and, in the top-level
// file, the end of the input event data.
void EHRaiseEndTime(EHFileLevel_t *level, double time)
{
    if (level->endTimeDefined) {
        return;
    }
    if (!level->endTimeFound || time > level->endTime) {
        level->endTime = time;
        level->endTimeFound = 1;
    }
    if (EHIsTopFileLevel() && (!EHInputDataFound.endTime || time > EHEventEndTime)) {
        EHEventEndTime = time;
        EHInputDataFound.endTime = 1;
    }
}

// The first line gives the file its reference date and start time when it has none.
void EHTakeFileStart(EHFileLevel_t *level, double time)
{
    if (!level->startTimeDefined) {
        level->startTime = time;
        level->startTimeDefined = 1;
        level->startTimeFound = 1;
    }
    if (EHIsTopFileLevel()) {
        EHTakeEventRefDate(level);
        if (!EHInputDataFound.startTime) {
            EHEventStartTime = level->startTime;
            EHInputDataFound.startTime = 1;
        }
    }
}

// The time of the line relative to the file's reference date, in the file's window and in time
// order with the lines before it; 0 when the line is dropped.
int EHReadFDTime(EHFileLevel_t *level, const char *text, double *time)
{
    double dateTime = 0.0;
    if (!EHReadFDDateTime(text, &dateTime)) {
        return 0;
    }
    if (!level->refDateDefined) {
        level->refDate = dateTime;
        level->refDateDefined = 1;
        level->refDateFound = 1;
    }
    if (!EHCheckAbsoluteTime(level, text, dateTime, 0, time)) {
        return 0;
    }
    EHTakeFileStart(level, *time);
    const int outOfOrder = level->previousTimeDefined && *time < level->previousTime - EH_TIME_TOLERANCE;
    if (outOfOrder) {
        char previous[QUOR_TIME_TEXT_SIZE];
        QUORFormatDateValue(QUOR_POR_FORMAT, 0, 0, previous, level->refDate + level->previousTime);
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Time value %s before previous time %s", text,
                             previous);
    }
    level->previousTime = *time;
    level->previousTimeDefined = 1;
    if (!outOfOrder) {
        EHRaiseEndTime(level, *time);
    }
    return !outOfOrder;
}

}  // namespace

void EHExtractField(const char *line, int first, int last, char *field, size_t fieldSize)
{
    EHCopyColumns(line, first, last, field, fieldSize);
    const size_t leading = strspn(field, " ");
    memmove(field, field + leading, strlen(field + leading) + 1);
    size_t length = strlen(field);
    while (length > 0 && field[length - 1] == ' ') {
        field[--length] = '\0';
    }
}

void EHProcessFDEventData(const char *line)
{
    EHFileLevel_t *level = EHGetCurrentFileLevel();
    if (level == nullptr || level->inError || EHIsFDComment(line) || EHIsBlankLine(line)) {
        return;
    }
    if (strchr(line, '\t') != nullptr) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Tab character(s) found in input line");
        return;
    }
    EHFDLine_t fields;
    EHSplitFDLine(line, &fields);
    int isActive = 0;
    int count = 0;
    double time = 0.0;
    EHStateItem_s *stateItem = EHFindFDState(&fields, &isActive);
    if (stateItem == nullptr || !EHReadFDCount(&fields, stateItem->eventDef, &count) ||
        !EHReadFDTime(level, fields.time, &time)) {
        return;
    }
    EHAddCountedInputEvent(stateItem, count, time + level->totalOffset, isActive);
    int duration = 0;
    if (stateItem->eventDef->stateType != EH_STATE_COMBINED ||
        !EHReadNumber(fields.duration, &EH_DURATION_TEXTS, nullptr, &duration)) {
        return;
    }
    EHRaiseEndTime(level, time + duration);
    EHAddCountedInputEvent(stateItem, count, time + duration + level->totalOffset, 0);
}
