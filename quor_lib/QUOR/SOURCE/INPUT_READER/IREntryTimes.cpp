/*
 * Turns the time, step number and event texts of an entry line into checked values. Absolute times
 * become relative to the reference date of the current file level, and both kinds of time are
 * tested against its window with the event delta added. An event starts with default bounds from
 * that window, then takes its parameters one by one, and last passes the checks that need the
 * complete set. Step numbers may build on the level's base numbers and leave a copy there as the
 * last step number. Refusals are reported where they are found and passed up as 0 or, while
 * reading step numbers, -1.
 */
#include "IREntryTimes.h"

#include <cstdio>
#include <cstring>

#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

const int32_t IR_MAX_SUB_NUMBER = 99999;
const int32_t IR_MAX_EVENT_NUMBER = 99999;

// ---- Times against the file's window ----

void IRFormatRelative(char* buffer, double time)
{
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, buffer, time);
}

// A file bound or an actual time: a date for absolute times, a relative time otherwise.
void IRFormatFileTime(char* buffer, const IRFileLevel_t* level, double time, int32_t absolute)
{
    // Level times are kept relative to refDate, so it has to be added back before a date can be
    // shown.
    if (absolute) {
        IRFormatDateWithoutMillis(QUOR_ITL_FORMAT, buffer, level->refDate + time);
    } else {
        IRFormatRelative(buffer, time);
    }
}

// Answers 0 so that the caller can return the refusal directly. The first message shows the time
// as written, without the event delta; when there is a delta, a second message shows the sum that
// was really tested. With time 50, delta 60 and a file end of 100, that sum is 110.
int32_t IRRefuseOutsideWindow(const char* format, const char* text, const IRFileLevel_t* level, double bound,
                              double time, double deltaTime, int32_t absolute)
{
    char boundText[QUOR_TIME_TEXT_SIZE];
    IRFormatFileTime(boundText, level, bound, absolute);
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text, boundText);
    if (deltaTime != 0.0) {
        char actualText[QUOR_TIME_TEXT_SIZE];
        char deltaText[QUOR_TIME_TEXT_SIZE];
        IRFormatFileTime(actualText, level, time + deltaTime, absolute);
        IRFormatRelative(deltaText, deltaTime);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Actual time %s (event delta time %s)", actualText,
                             deltaText);
    }
    return 0;
}

// time (relative to the file's reference date) plus deltaTime within the file's window; the
// bounds themselves belong to it.
int32_t IRCheckInWindow(const char* text, const IRFileLevel_t* level, double time, double deltaTime,
                        int32_t absolute)
{
    // A bound that the file does not define is not tested, so a level with neither bound accepts
    // every time.
    if (level->hasStartTime && level->startTime > time + deltaTime) {
        return IRRefuseOutsideWindow("Time value %s before file start time %s", text, level, level->startTime, time,
                                     deltaTime, absolute);
    }
    if (level->hasEndTime && time + deltaTime > level->endTime) {
        return IRRefuseOutsideWindow("Time value %s after file end time %s", text, level, level->endTime, time,
                                     deltaTime, absolute);
    }
    return 1;
}

// A null info leaves out the second message, for faults that the first one explains by itself.
int32_t IRRefuseTime(const char* format, const char* text, const char* info)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    if (info != nullptr) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    return 0;
}

// Reads text as a time of the given type (QUOR_ABSOLUTE_TIME or QUOR_RELATIVE_TIME).
int32_t IRReadTime(const char* text, QUORTimeType_t type, double* value)
{
    QUORTimeType_t found;
    QUORTimeFormat_t format;
    // A text that parses but is of the other type fails too, so a date is refused where a relative
    // time is expected.
    return QUORCheckIfDateTime(text, &found, &format, value) && found == type;
}

// ---- Step numbers ----

// Both answer -1, the count of a refused step number.
int32_t IRRefuseStepNumber(const char* format, const char* detail, const char* text)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, detail, text);
    return -1;
}

int32_t IRRefuseMissingSubNumber(const char* text)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing sub-number in step number %s", text);
    return -1;
}

// Reads the sub-numbers of text into numbers (room for the base step number and one sub-number
// per character); answers their count, or -1 after reporting.
int32_t IRReadStepNumber(const char* text, const IRFileLevel_t* level, int32_t* numbers)
{
    int32_t count = 0;
    int32_t value = 0;
    // Set while value holds digits not yet stored; this tells a sub-number 0 from having no digits
    // at all.
    int32_t pending = 0;
    char previous = '\0';
    for (const char* c = text; *c != '\0'; previous = *c, c++) {
        if (*c >= '0' && *c <= '9') {
            value = value * 10 + (*c - '0');
            pending = 1;
            // Testing after each digit also prevents overflow: the largest value that can be
            // formed is 99999 * 10 + 9 = 999999.
            if (value > IR_MAX_SUB_NUMBER) {
                char reached[16];
                snprintf(reached, sizeof(reached), "%d", value);
                return IRRefuseStepNumber("Invalid sub-number %s... in step number %s", reached, text);
            }
        } else if (*c != '.') {
            // A percent sign is doubled and any other character stands alone; the array has room
            // for both forms and the terminator.
            const char shown[3] = {*c, *c == '%' ? '%' : '\0', '\0'};
            return IRRefuseStepNumber("Invalid character %s in step number %s", shown, text);
        } else if (c == text) {
            // A leading dot continues from the level's base numbers: with base 3, 1 the text ".7"
            // gives 3, 1, 7. Without a base the count stays 0 and ".7" gives just 7.
            const int32_t base = level != nullptr ? level->nrOfBaseStepNumbers : 0;
            if (base > 0) {
                memcpy(numbers, level->baseStepNumber, static_cast<size_t>(base) * sizeof(int32_t));
            }
            count = base;
        } else if (previous == '.') {
            return IRRefuseMissingSubNumber(text);
        } else {
            // A dot closes the number before it: in "4.12" the 4 is stored here, the 12 only after
            // the loop.
            numbers[count++] = value;
            value = 0;
            pending = 0;
        }
    }
    if (pending) {
        numbers[count++] = value;
    }
    // Catches a trailing dot, as in "4.", and a lone ".", which is refused even when base numbers
    // were copied.
    if (count == 0 || previous == '.') {
        return IRRefuseMissingSubNumber(text);
    }
    return count;
}

// ---- Event-based times ----

enum IREventParameter_t {
    // These values index both IR_EVENT_PARAMETER_NAME and the seen array, so the name table must
    // keep this order. A new parameter also needs a case in IRReadEventParameter.
    IR_EVENT_TIME_REF,
    IR_EVENT_EXP,
    IR_EVENT_ITEM,
    IR_EVENT_COUNT,
    IR_EVENT_EARLIEST,
    IR_EVENT_LATEST,
    IR_EVENT_MIN_NR,
    IR_EVENT_MAX_NR,
    IR_EVENT_RESOLVE,
    IR_NR_OF_EVENT_PARAMETERS
};

const char* const IR_EVENT_PARAMETER_NAME[IR_NR_OF_EVENT_PARAMETERS] = {
    "TIME_REF", "EXP", "ITEM", "COUNT", "EARLIEST", "LATEST", "MIN_NR", "MAX_NR", "RESOLVE"};

// Indexed by IR_TIME_REF_UTC to IR_TIME_REF_UTC_MINUS_2PD.
const char* const IR_TIME_REF_NAME[] = {"UTC", "UTC+PD", "UTC-PD", "UTC+2PD", "UTC-2PD"};

// One parameter item of the event being checked.
struct IREventParameterItem_t {
    const IRLineItem_t* item;
    // It is -1 when the name is not in IR_EVENT_PARAMETER_NAME.
    int32_t parameter;  // IREventParameter_t
    const char* value;
    IREventEntry_t* event;
    // The event delta of the entry, which EARLIEST and LATEST need for their check against the
    // file window.
    double deltaTime;
};

int32_t IRFindEventParameter(const char* name)
{
    for (int32_t i = 0; i < IR_NR_OF_EVENT_PARAMETERS; i++) {
        if (QUORCompareLabels(name, IR_EVENT_PARAMETER_NAME[i])) {
            return i;
        }
    }
    return -1;
}

// A fault of the value, followed by the parameter it stands in.
int32_t IRRefuseValue(const IREventParameterItem_t* parameter, const char* format)
{
    IRSetExplicitLineNumber(parameter->item->lineNumber);
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, parameter->value);
    IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s of event %s", parameter->item->text,
                         parameter->event->eventLabel);
    return 0;
}

// For faults of the parameter itself, such as an unknown name or a clash with an earlier
// parameter. The format takes the parameter name first and the event label second.
int32_t IRRefuseParameter(const IREventParameterItem_t* parameter, const char* format)
{
    IRSetExplicitLineNumber(parameter->item->lineNumber);
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, parameter->item->text,
                         parameter->event->eventLabel);
    return 0;
}

int32_t IRReadTimeRef(const IREventParameterItem_t* parameter)
{
    for (int32_t i = IR_TIME_REF_UTC; i <= IR_TIME_REF_UTC_MINUS_2PD; i++) {
        if (QUORCompareLabels(parameter->value, IR_TIME_REF_NAME[i])) {
            // The loop index itself is stored, so IR_TIME_REF_NAME must follow the order of the
            // constants.
            parameter->event->timeRef = i;
            return 1;
        }
    }
    return IRRefuseValue(parameter, "Unknown time reference %s");
}

// The event holds the copy; IRReleaseExperimentItem frees it when a later parameter or check
// refuses the event.
int32_t IRReadIdentifier(const IREventParameterItem_t* parameter, char** copy)
{
    if (!QUORCheckIfID(parameter->value)) {
        return IRRefuseValue(parameter, "Parameter value %s not an identifier");
    }
    *copy = IRNewText(parameter->value, IR_LABEL_LENGTH);
    return 1;
}

// Both limits are inclusive. The number is written only after the value has passed, so a refusal
// keeps its earlier content.
int32_t IRReadEventNumber(const IREventParameterItem_t* parameter, int32_t minimum, int32_t maximum, int32_t* number)
{
    int32_t value = 0;
    if (!QUORCheckIfInt(parameter->value, &value)) {
        return IRRefuseValue(parameter, "Parameter value %s not an integer");
    }
    if (value < minimum || value > maximum) {
        return IRRefuseValue(parameter, "Parameter value %s out of range");
    }
    *number = value;
    return 1;
}

// COUNT and the window parameters exclude each other, and resolveType remembers which kind came
// first: EARLIEST followed by COUNT is refused here, COUNT followed by EARLIEST in
// IRReadWindowBound.
int32_t IRReadCount(const IREventParameterItem_t* parameter)
{
    IREventEntry_t* event = parameter->event;
    if (event->resolveType == IR_RESOLVE_WINDOW) {
        return IRRefuseParameter(parameter, "Invalid parameter %s for specific event %s");
    }
    if (!IRReadEventNumber(parameter, 1, INT32_MAX, &event->count)) {
        return 0;
    }
    event->resolveType = IR_RESOLVE_COUNTED;
    return 1;
}

// EARLIEST or LATEST: a time checked against the file like an entry time.
int32_t IRReadWindowBound(const IREventParameterItem_t* parameter, double* bound)
{
    IREventEntry_t* event = parameter->event;
    if (event->resolveType == IR_RESOLVE_COUNTED) {
        return IRRefuseParameter(parameter, "Invalid parameter %s for counted event %s");
    }
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    // This parse only finds the type. The check function chosen from it reads the text again,
    // tests the window and stores the bound.
    if (!QUORCheckIfDateTime(parameter->value, &type, &format, &value)) {
        return IRRefuseValue(parameter, "Invalid time value %s");
    }
    const int32_t accepted = type == QUOR_RELATIVE_TIME
                                 ? IRCheckRelativeTime(parameter->value, bound, parameter->deltaTime)
                                 : IRCheckAbsoluteTime(parameter->value, bound, parameter->deltaTime);
    if (!accepted) {
        // The check function has already reported the fault itself, so only the place is added.
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In parameter %s of event %s", parameter->item->text,
                             event->eventLabel);
        return 0;
    }
    event->resolveType = IR_RESOLVE_WINDOW;
    return 1;
}

// MIN_NR or MAX_NR. Either one alone makes this a window event, whose time bounds then stay at the
// defaults taken from the file window.
int32_t IRReadWindowNumber(const IREventParameterItem_t* parameter, int32_t* number)
{
    IREventEntry_t* event = parameter->event;
    if (event->resolveType == IR_RESOLVE_COUNTED) {
        return IRRefuseParameter(parameter, "Invalid parameter %s for counted event %s");
    }
    if (!IRReadEventNumber(parameter, 0, IR_MAX_EVENT_NUMBER, number)) {
        return 0;
    }
    event->resolveType = IR_RESOLVE_WINDOW;
    return 1;
}

// ORIGINAL is accepted here for any event. Whether it has the count it needs is judged after all
// parameters are read, since COUNT may still follow.
int32_t IRReadResolve(const IREventParameterItem_t* parameter)
{
    if (QUORCompareLabels(parameter->value, "EXTERNAL")) {
        parameter->event->resolve = IR_RESOLVE_EXTERNAL;
    } else if (QUORCompareLabels(parameter->value, "ORIGINAL")) {
        parameter->event->resolve = IR_RESOLVE_ORIGINAL;
    } else {
        return IRRefuseValue(parameter, "Unknown resolve event %s");
    }
    return 1;
}

int32_t IRReadEventParameter(const IREventParameterItem_t* parameter)
{
    IREventEntry_t* event = parameter->event;
    switch (parameter->parameter) {
    case IR_EVENT_TIME_REF:
        return IRReadTimeRef(parameter);
    case IR_EVENT_EXP:
        return IRReadIdentifier(parameter, &event->experiment);
    case IR_EVENT_ITEM:
        return IRReadIdentifier(parameter, &event->item);
    case IR_EVENT_COUNT:
        return IRReadCount(parameter);
    case IR_EVENT_EARLIEST:
        return IRReadWindowBound(parameter, &event->earliest);
    case IR_EVENT_LATEST:
        return IRReadWindowBound(parameter, &event->latest);
    case IR_EVENT_MIN_NR:
        return IRReadWindowNumber(parameter, &event->minNr);
    case IR_EVENT_MAX_NR:
        return IRReadWindowNumber(parameter, &event->maxNr);
    case IR_EVENT_RESOLVE:
        return IRReadResolve(parameter);
    default:
        return IRRefuseParameter(parameter, "Unknown parameter %s for event %s");
    }
}

// Reads the parameters that follow the event label; seen marks those given.
int32_t IRReadEventParameters(IRLineItem_t** items, IREventEntry_t* event, double deltaTime, int32_t* seen)
{
    // The label is items[0] and its parameters follow directly, hence the start at 1 and the
    // inclusive end. The first refusal stops the loop, with the values read so far still in the
    // event.
    for (int32_t i = 1; i <= items[0]->nrOfParameters; i++) {
        IREventParameterItem_t parameter = {items[i], IRFindEventParameter(items[i]->text), nullptr, event,
                                            deltaTime};
        // An unknown name has no place in seen, so a throwaway flag avoids indexing it with -1.
        // The default case of IRReadEventParameter refuses such a name if it gets that far.
        int32_t unknownSeen = 0;
        int32_t* given = parameter.parameter >= 0 ? &seen[parameter.parameter] : &unknownSeen;
        if (!IRCheckIfParValid(given, parameter.item, IR_OWNER_EVENT, event->eventLabel)) {
            return 0;
        }
        parameter.value = parameter.item->hasLongValue ? parameter.item->longValue : parameter.item->value;
        if (!IRReadEventParameter(&parameter)) {
            return 0;
        }
    }
    return 1;
}

int32_t IRRefuseEntryEvent(const char* format, const char* label, const char* info)
{
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, label);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    return 0;
}

// EXP and ITEM come as a pair or not at all. They may stand in either order, so this can run only
// after the last parameter. It goes by the pointers, which must therefore be null beforehand for a
// parameter that was not given.
int32_t IRCheckExperimentItem(IREventEntry_t* event)
{
    if (event->experiment != nullptr && event->item == nullptr) {
        return IRRefuseEntryEvent("No item defined for event %s", event->eventLabel,
                             "Item must be defined if experiment defined");
    }
    if (event->experiment == nullptr && event->item != nullptr) {
        return IRRefuseEntryEvent("No experiment defined for event %s", event->eventLabel,
                             "Experiment must be defined if item defined");
    }
    event->hasExpItem = event->experiment != nullptr;
    return 1;
}

// The search window of an event given EARLIEST, LATEST, MIN_NR or MAX_NR, moved to be relative
// to the top-level file.
int32_t IRCheckEventWindow(IREventEntry_t* event, const int32_t* seen, const IRFileLevel_t* level)
{
    // Equal bounds pass. A bound that was not given takes part with its default: with a file
    // window of 0 to 100 and a delta of 10, the defaults are -10 and 90.
    if (event->latest < event->earliest) {
        char latest[QUOR_TIME_TEXT_SIZE];
        char earliest[QUOR_TIME_TEXT_SIZE];
        IRFormatRelative(latest, event->latest);
        IRFormatRelative(earliest, event->earliest);
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid time window for specific event %s",
                            event->eventLabel);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Latest time %s before earliest time %s", latest, earliest);
        return 0;
    }
    // A maximum of 0 is exempt from the comparison: MIN_NR 5 with MAX_NR 3 is refused, MIN_NR 5
    // with MAX_NR 0 passes.
    if (seen[IR_EVENT_MIN_NR] && seen[IR_EVENT_MAX_NR] && event->maxNr != 0 && event->maxNr < event->minNr) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid number range for specific event %s",
                            event->eventLabel);
        IRReportErrorInt2(QUOR_INFO, QUOR_TRACE_NONE, "Maximum number %d before minimum number %d", event->maxNr,
                          event->minNr);
        return 0;
    }
    // Comes after the checks, so their messages show file-relative times, and must happen once per
    // event, since a second pass would add the offset again. An offset of 500 turns -10 to 90 into
    // 490 to 590.
    event->earliest += level->totalOffset;
    event->latest += level->totalOffset;
    return 1;
}

// The flag is cleared with the texts, so a refused event does not claim a pair that has been
// freed.
void IRReleaseExperimentItem(IREventEntry_t* event)
{
    IRFreeBlock(&event->experiment);
    IRFreeBlock(&event->item);
    event->hasExpItem = 0;
}

}  // namespace

// The delta counts for the window test only and is not part of the result. With reference date
// 1000, date 1060 and delta -10, the window is tested with 50 while *relTime receives 60. On a
// refusal *relTime is left untouched.
int32_t IRCheckAbsoluteTime(const char* text, double* relTime, double deltaTime)
{
    const IRFileLevel_t* level = IRGetCurrentFileLevel();
    double date = 0.0;
    if (!IRReadTime(text, QUOR_ABSOLUTE_TIME, &date)) {
        return IRRefuseTime("Invalid absolute time %s", text, nullptr);
    }
    if (level == nullptr || !level->hasRefDate) {
        return IRRefuseTime("Absolute time value %s not allowed", text, "File absolute start time not defined");
    }
    const double time = date - level->refDate;
    if (!IRCheckInWindow(text, level, time, deltaTime, 1)) {
        return 0;
    }
    *relTime = time;
    return 1;
}

int32_t IRCheckRelativeTime(const char* text, double* relTime, double deltaTime)
{
    const IRFileLevel_t* level = IRGetCurrentFileLevel();
    double time = 0.0;
    if (!IRReadTime(text, QUOR_RELATIVE_TIME, &time)) {
        return IRRefuseTime("Invalid relative time %s", text, nullptr);
    }
    // A file included for an event may use relative times without a reference date; every other
    // level needs one.
    if (level == nullptr || (!level->hasRefDate && level->includeType != IR_INCLUDE_EVENT)) {
        return IRRefuseTime("Relative time value %s not allowed", text, "File reference date not defined");
    }
    if (!IRCheckInWindow(text, level, time, deltaTime, 0)) {
        return 0;
    }
    *relTime = time;
    return 1;
}

// On success the caller receives the allocated array. On a refusal the outputs stay 0 and null,
// and the level keeps its previous last step number.
int32_t IRGetStepNumber(const char* text, int32_t* nrOfStepNumbers, int32_t** stepNumber)
{
    *nrOfStepNumbers = 0;
    *stepNumber = nullptr;
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    const size_t base = level != nullptr ? static_cast<size_t>(level->nrOfBaseStepNumbers) : 0;
    // Enough for the worst case, since each character yields at most one sub-number: base 3, 1
    // with ".7" reserves 2 + 2 + 1 = 5 places and uses 3.
    const size_t room = base + strlen(text) + 1;
    int32_t* numbers =
        static_cast<int32_t*>(IRAllocateMemory(static_cast<int32_t>(room * sizeof(int32_t)), __FILE__, __LINE__));
    const int32_t count = text[0] == '\0' ? IRRefuseMissingSubNumber(text) : IRReadStepNumber(text, level, numbers);
    if (count < 0) {
        IRFreeBlock(&numbers);
        return 0;
    }
    *nrOfStepNumbers = count;
    *stepNumber = numbers;
    if (level != nullptr) {
        // The level gets a copy of its own, so the caller's array and the level's can be freed
        // independently. The old one is freed first because the pointer is about to be replaced.
        IRFreeBlock(&level->lastStepNumber);
        IRCopyStepNumbers(numbers, count, &level->lastStepNumber, &level->nrOfLastStepNumbers);
    }
    return 1;
}

// The caller must have set resolveType, resolve, experiment and item beforehand: they are read
// here even when no parameter sets them.
int32_t IRCheckEntryEventTime(IRLineItem_t** items, IREventEntry_t* eventEntry, double deltaTime)
{
    const IRFileLevel_t* level = IRGetCurrentFileLevel();
    QUORStringCopy(eventEntry->eventLabel, sizeof(eventEntry->eventLabel), items[0]->text);
    if (level == nullptr || !level->hasStartTime || !level->hasEndTime) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No local time window defined for event %s",
                            eventEntry->eventLabel);
        return 0;
    }
    // The defaults must be in place before the parameters are read, since these overwrite them.
    // The delta is subtracted so that a bound plus delta falls exactly on the edge of the file
    // window.
    eventEntry->earliest = level->startTime - deltaTime;
    eventEntry->latest = level->endTime - deltaTime;
    eventEntry->minNr = 0;
    eventEntry->maxNr = 0;
    int32_t seen[IR_NR_OF_EVENT_PARAMETERS] = {};
    // The order matters: the pair and window checks need all parameters, and the window check goes
    // last because it shifts the bounds. Any refusal ends in the same release of the copied texts.
    if (!IRReadEventParameters(items, eventEntry, deltaTime, seen) || !IRCheckExperimentItem(eventEntry) ||
        (eventEntry->resolveType == IR_RESOLVE_WINDOW && !IRCheckEventWindow(eventEntry, seen, level))) {
        IRReleaseExperimentItem(eventEntry);
        return 0;
    }
    // Only a warning: the event is still accepted, with EXTERNAL in place of ORIGINAL.
    if (eventEntry->resolve == IR_RESOLVE_ORIGINAL && eventEntry->resolveType != IR_RESOLVE_COUNTED) {
        IRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Resolve event %s ORIGINAL needs event count",
                            eventEntry->eventLabel);
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Resolve ORIGINAL ignored, set to EXTERNAL");
        eventEntry->resolve = IR_RESOLVE_EXTERNAL;
    }
    return 1;
}
