// The header records H1 to S2 of an operation request: the operation and its experiment, the
// insert flag, time reference and parameter count, the execution window, the execution time or
// event, the request's texts and its repetition.
#include <cstring>

#include "IRActionChecks.h"
#include "IREntryGrammar.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRPORAnalyser.h"
#include "IRRecordMemory.h"
#include "PHEntryClone.h"
#include "QUORStringUtils.h"

namespace {

// A copy of a field, kept while further fields are read.
struct IRFieldCopy_t {
    // Has room for one extracted column field and its terminator. H5's text runs to the end of the
    // line and so does not pass through this type.
    char text[IR_POR_FIELD_SIZE];
};

// The copy is returned by value, so the caller's text no longer depends on the pointer that
// IRPORExtractField handed out. Methods that use a field at once, before extracting another, work
// on the pointer directly.
IRFieldCopy_t IRKeepField(const char* field)
{
    IRFieldCopy_t copy;
    QUORStringCopy(copy.text, sizeof(copy.text), field);
    return copy;
}

// The one-letter field of a column must be the expected letter: missingText when empty,
// wrongFormat (expected, found) otherwise.
int32_t IRCheckFixedLetter(const char* line, int32_t column, const char* expected, const char* missingText,
                           const char* wrongFormat)
{
    const char* field = IRPORExtractField(line, column, 1);
    if (field[0] == '\0') {
        return IRPORRefuse("%s", missingText);
    }
    // QUORCompareLabels answers non-zero for a match, so the refusal is the negated case. The
    // field is still the last one extracted here, which is why it needs no copy.
    if (!QUORCompareLabels(field, expected)) {
        return IRRefuseString2(wrongFormat, expected, field);
    }
    return 1;
}

// The operation's experiment: a file included for an experiment takes only its operations.
int32_t IRSetOperationExperiment(const IRFileLevel_t* level, IRActionDef_t* action)
{
    // This call works on the operation name, so H1 must have stored the name in the action call
    // first. The experiment it leaves in the action may be empty, which the cases below rely on.
    if (!IRGetActionExperiment(action->actionCall->action, action->experiment, IR_OPERATION_EITHER)) {
        return 0;
    }
    if (!level->hasExperiment) {
        return 1;
    }
    // An operation without an experiment of its own takes over the file's. One that has an
    // experiment must name the same one, otherwise the record is refused with both names.
    if (action->experiment[0] == '\0') {
        QUORStringCopy(action->experiment, sizeof(action->experiment), level->experiment);
    } else if (!QUORCompareLabels(action->experiment, level->experiment)) {
        return IRRefuseString2("Invalid experiment %s, expected %s", action->experiment, level->experiment);
    }
    return 1;
}

// A new pending request: an action entry with an empty call, taking the file's info lines.
IRActionDef_t* IRStartORS(IRFileLevel_t* level)
{
    IRTimelineEntry_t* entry = IRNewLineEntry(level);
    entry->requestType = IR_REQUEST_ACTION;
    IRActionDef_t* action = IRNewRecord<IRActionDef_t>();
    action->hasActionCall = 1;
    action->actionCall = IRNewRecord<IRActionCall_t>();
    entry->actionDef = action;
    // From here on the records H2 to S2 and the parameter records find their request through
    // pendingEntry. The entry is set before any field of H1 has been checked, so it exists even
    // when that H1 is refused.
    level->pendingEntry = entry;
    // These values live in the file level and not in the request, so they must be cleared for each
    // new one. Without this, a request whose H3 is never processed would take over the execution
    // window of the request before it.
    level->nrOfParameters = 0;
    level->hasTimeRef = 0;
    level->hasWindow = 0;
    return action;
}

// An optional delta of the execution window; sign is -1 for the earliest (never after the
// execution time), +1 for the latest.
int32_t IRReadWindowDelta(const char* line, int32_t column, int32_t sign, int32_t* given, double* delta)
{
    const IRFieldCopy_t field = IRKeepField(IRPORExtractField(line, column, 17));
    *given = field.text[0] != '\0';
    // An empty field is valid: it answers 1 with given at 0 and leaves delta as the caller set it.
    // Whether one delta may stand without the other is decided in H3, not here.
    if (!*given) {
        return 1;
    }
    const char* format = sign < 0 ? "Invalid earliest delta time %s" : "Invalid latest delta time %s";
    if (!IRPORReadTime(field.text, QUOR_RELATIVE_TIME, format, "Time offset should be a relative time", delta)) {
        return 0;
    }
    // Multiplying by the sign lets one test serve both columns. For the earliest delta, -5 gives 5
    // and passes, while 5 gives -5 and is refused; for the latest it is the other way round. A
    // delta of 0 passes in both columns.
    if (*delta * sign < 0.0) {
        return IRPORRefuseWithInfo(format, field.text,
                                   sign < 0 ? "Earliest delta time value must be negative"
                                            : "Latest delta time value must be positive");
    }
    return 1;
}

// The execution time against the file's window and the previous execution time of the file.
int32_t IRCheckExecutionTime(IRFileLevel_t* level, const char* text, double offset)
{
    char bound[QUOR_TIME_TEXT_SIZE];
    // The offset and both bounds are relative to the file's reference date, which is added back
    // only to print the bound. A time equal to a bound is accepted. A refusal here returns before
    // prevTime is touched, so a time outside the window does not affect the order check of later
    // requests.
    if (level->hasStartTime && offset < level->startTime) {
        IRFormatDateWithoutMillis(QUOR_POR_FORMAT, bound, level->refDate + level->startTime);
        return IRRefuseString2("Time value %s before file start time %s", text, bound);
    }
    if (level->hasEndTime && offset > level->endTime) {
        IRFormatDateWithoutMillis(QUOR_POR_FORMAT, bound, level->refDate + level->endTime);
        return IRRefuseString2("Time value %s after file end time %s", text, bound);
    }
    // The comparison and the text of the previous time must both be made before prevTime is
    // overwritten below. Equal times are not decreasing and pass.
    const int32_t decreasing = level->hasPrevTime && offset < level->prevTime;
    IRFormatDateWithoutMillis(QUOR_POR_FORMAT, bound, level->refDate + level->prevTime);
    level->hasPrevTime = 1;
    // The new time is kept even when it is refused as decreasing. With times 100, 50 and 60, the
    // 50 is refused but the 60 is accepted, because it is compared with 50 and not with 100.
    level->prevTime = offset;
    return decreasing ? IRRefuseString2("Time value %s before previous time %s", text, bound) : 1;
}

// Carries the window that H3 left in the file level into a time or event entry, so H3 has to be
// processed before H4 and S1. Without a window the targets stay untouched, and an event taken from
// the including entry keeps what it already held.
void IRApplyWindow(const IRFileLevel_t* level, int32_t* hasWindow, double* earliest, double* latest)
{
    if (level->hasWindow) {
        *hasWindow = 1;
        *earliest = level->earliestDelta;
        *latest = level->latestDelta;
    }
}

// In a file included from an event-based entry the request takes that entry's event, moved by
// the offset; elsewhere it gets its time.
void IRSetExecutionTime(IRFileLevel_t* level, IRTimelineEntry_t* entry, double offset)
{
    if (level->includeType == IR_INCLUDE_EVENT) {
        // The request works on its own copy, since the changes below must not reach originEvent,
        // which the following requests of the same file start from as well.
        IREventEntry_t* event = PHCopyEventEntry(&level->originEvent);
        // The two deltas add up: an including entry at the event plus 10 and a request offset of
        // 20 give a delta of 30. If they cancel out, as with -20 and 20, hasDelta is cleared
        // again. A resolved execution time moves by the offset alone.
        const double delta = (event->hasDelta ? event->delta : 0.0) + offset;
        event->hasDelta = delta != 0.0;
        event->delta = delta;
        if (event->hasExecutionTime) {
            event->executionTime += offset;
        }
        IRApplyWindow(level, &event->hasWindow, &event->earliestDelta, &event->latestDelta);
        entry->timeType = IR_TIME_EVENT;
        entry->eventEntry = event;
        return;
    }
    IRTimeEntry_t* time = IRNewRecord<IRTimeEntry_t>();
    // The stored time also carries the offset of the include, which the check against the file's
    // own window leaves out. With a reference date of 1000, an execution time of 1600 and a
    // totalOffset of 100, the check sees 600 and the entry gets 700.
    time->time = offset + level->totalOffset;
    IRApplyWindow(level, &time->hasWindow, &time->earliestDelta, &time->latestDelta);
    entry->timeType = IR_TIME_PLAIN;
    entry->timeEntry = time;
}

// Tells S1 whether H4 has already given the request a time or an event. It looks at both pointers
// because H4 sets the event one in a file included from an event.
int32_t IRHasTiming(const IRTimelineEntry_t* entry)
{
    return entry->timeEntry != nullptr || entry->eventEntry != nullptr;
}

// S1's event identifier makes the request event based.
int32_t IRReadRequestEvent(const char* line, IRFileLevel_t* level)
{
    IRTimelineEntry_t* entry = level->pendingEntry;
    const IRFieldCopy_t field = IRKeepField(IRPORExtractField(line, 13, 4));
    if (field.text[0] == '\0') {
        // The event identifier may be left out only when H4 has supplied the timing. A request
        // therefore needs exactly one source: neither is refused here, both are refused further
        // down.
        return IRHasTiming(entry) ? 1 : IRPORRefuse("%s", "No execution time nor event ID in ORS");
    }
    if (!QUORCheckIfGlobalID(field.text)) {
        return IRPORRefuse("Event ID %s is not a valid identifier", field.text);
    }
    if (IRHasTiming(entry)) {
        return IRPORRefuseWithInfo("Event ID %s definition not allowed here", field.text,
                                   "Execution time has already been defined");
    }
    if (level->includeType == IR_INCLUDE_EVENT) {
        IRPORRefuse("Event %s not allowed in event based file", field.text);
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Current file included from event %s",
                            level->originEvent.eventLabel);
        return 0;
    }
    IREventEntry_t* event = IRNewRecord<IREventEntry_t>();
    QUORStringCopy(event->eventLabel, sizeof(event->eventLabel), field.text);
    // The event starts out as plain; IRReadRequestEventCount turns it into a counted one if S1
    // also holds a count. The time reference comes from H2, with UTC standing in when H2 left it
    // empty.
    event->resolveType = IR_RESOLVE_PLAIN;
    event->timeRef = level->hasTimeRef ? level->timeRef : IR_TIME_REF_UTC;
    IRApplyWindow(level, &event->hasWindow, &event->earliestDelta, &event->latestDelta);
    entry->timeType = IR_TIME_EVENT;
    entry->eventEntry = event;
    return 1;
}

// Answers null for a request with a plain time, which is how the count and delta columns of S1
// find out that they are not allowed. It also answers an event that H4 took over from the
// including entry.
IREventEntry_t* IREventOf(IRTimelineEntry_t* entry)
{
    return entry->timeType == IR_TIME_EVENT ? entry->eventEntry : nullptr;
}

// Reads the optional count, columns 18 to 27. It may be missing except for an event in a file
// whose header has an event range. The number is checked before the event, so a malformed count is
// reported as such even on a time-based request.
int32_t IRReadRequestEventCount(const char* line, const IRFileLevel_t* level)
{
    IREventEntry_t* event = IREventOf(level->pendingEntry);
    const IRFieldCopy_t field = IRKeepField(IRPORExtractField(line, 18, 10));
    if (field.text[0] == '\0') {
        if (event != nullptr && level->hasEventRange) {
            return IRPORRefuseWithInfo("%s", "Event based ORS has no event count",
                                       "For POR with relative time range in header");
        }
        return 1;
    }
    int32_t count = 0;
    if (!IRPORReadInteger(field.text, 1, "Invalid event count %s", "Event count must be greater than 0", &count)) {
        return 0;
    }
    if (event == nullptr) {
        return IRPORRefuse("Event count %s only allowed on event", field.text);
    }
    event->count = count;
    event->resolveType = IR_RESOLVE_COUNTED;
    return 1;
}

// Reads the optional delta to the event, columns 29 to 45. Either sign is accepted, unlike in the
// window deltas of H3, but the request must have an event.
int32_t IRReadRequestEventDelta(const char* line, const IRFileLevel_t* level)
{
    IREventEntry_t* event = IREventOf(level->pendingEntry);
    const IRFieldCopy_t field = IRKeepField(IRPORExtractField(line, 29, 17));
    if (field.text[0] == '\0') {
        return 1;
    }
    double delta = 0.0;
    if (!IRPORReadTime(field.text, QUOR_RELATIVE_TIME, "Invalid event delta time %s",
                       "Delta time should be a relative time", &delta)) {
        return 0;
    }
    if (event == nullptr) {
        return IRPORRefuse("Event delta time %s only allowed on event", field.text);
    }
    event->hasDelta = 1;
    event->delta = delta;
    return 1;
}

// Reads the number of repeats and the separation time, which are valid only as a pair. Both empty
// means no repetition; 3 repeats without a separation, or a separation without repeats, is
// refused. The separation must be above 0, so repeats cannot fall on the same time.
int32_t IRReadRepetition(const char* line, IRActionDef_t* action)
{
    const IRFieldCopy_t repeats = IRKeepField(IRPORExtractField(line, 47, 5));
    if (repeats.text[0] != '\0') {
        if (!IRPORReadInteger(repeats.text, 1, "Invalid number of repeats %s", "Number of repeats must be >= 1",
                              &action->repeatCount)) {
            return 0;
        }
        action->hasRepeat = 1;
    }
    if (!IRCheckSpareColumn(line, 52)) {
        return 0;
    }
    const IRFieldCopy_t separation = IRKeepField(IRPORExtractField(line, 53, 17));
    if (separation.text[0] == '\0') {
        return action->hasRepeat ? IRPORRefuseWithInfo("%s", "No separation time has been specified",
                                                       "Number of repeats was found previously")
                                 : 1;
    }
    const char* format = "Invalid separation time %s";
    if (!IRPORReadTime(separation.text, QUOR_RELATIVE_TIME, format, "Separation time should be a relative time",
                       &action->separation)) {
        return 0;
    }
    if (action->separation <= 0.0) {
        return IRPORRefuseWithInfo(format, separation.text, "Separation time should be positive");
    }
    if (!action->hasRepeat) {
        return IRPORRefuseWithInfo("Separation time %s not allowed here", separation.text,
                                   "No number of repeats has been specified");
    }
    return 1;
}

}  // namespace

// Closes the request before it and opens a new one. Columns count from 0 with the record letters
// in 0 and 1, so the name fills columns 2 to 9 and a limit of 30 ends the line at column 29.
int32_t IRORSProcessH1(const char* line, IRFileLevel_t* level)
{
    // This check has to come before IRStartORS, which replaces pendingEntry and would leave
    // nothing to check. An incomplete predecessor does not stop the new request from being set up.
    if (level->pendingEntry != nullptr && !IRCheckORSCompleted(level)) {
        level->orsState = IR_ORS_SKIP;
        IRCleanupInfoMessages(level);
    }
    IRActionDef_t* action = IRStartORS(level);
    const char* name = IRPORExtractField(line, 2, 8);
    if (name[0] == '\0') {
        return IRPORRefuse("%s", "Operation name not defined in H1");
    }
    if (!QUORCheckIfGlobalID(name)) {
        return IRPORRefuse("Operation name %s is not a valid identifier", name);
    }
    QUORStringCopy(action->actionCall->action, sizeof(action->actionCall->action), name);
    // The chain stops at the first failure, so later columns are not reported once one is wrong.
    // The experiment is checked right after the name is stored because it is looked up by that
    // name.
    return IRSetOperationExperiment(level, action) && IRCheckSpareColumn(line, 10) &&
           IRCheckFixedLetter(line, 11, "S", "Operation type not defined in H1", "Operation type should be %s, found %s") &&
           IRCheckSpareField(line, 12, 29) && IRCheckPORLineLength(line, 30, "H1 record length too long");
}

// Needs the pending entry that H1 creates and reads it without a test. The time reference and
// parameter count go to the file level, where S1 and the parameter records pick them up.
int32_t IRORSProcessH2(const char* line, IRFileLevel_t* level)
{
    IRActionDef_t* action = level->pendingEntry->actionDef;
    const char* flag = IRPORExtractField(line, 2, 1);
    if (flag[0] == '\0') {
        return IRPORRefuse("%s", "Insert or delete flag not defined in H2");
    }
    if (!QUORCompareLabels(flag, "I") && !QUORCompareLabels(flag, "D")) {
        IRPORRefuse("Invalid insert or delete flag %s", flag);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Insert or delete flag must be %s or %s", "I", "D");
        return 0;
    }
    action->porDelete = QUORCompareLabels(flag, "D");
    if (!IRCheckSpareColumn(line, 3)) {
        return 0;
    }
    const char* timeRef = IRPORExtractField(line, 4, 3);
    level->hasTimeRef = timeRef[0] != '\0';
    if (!IRPORReadTimeRef(timeRef, "Invalid time reference %s", &level->timeRef) ||
        !IRCheckSpareField(line, 7, 10) ||
        !IRCheckFixedLetter(line, 11, "T", "Destination not defined in H2", "Destination should be %s, found %s") ||
        !IRCheckSpareColumn(line, 12) ||
        !IRCheckFixedLetter(line, 13, "P", "Source not defined in H2", "Source should be %s, found %s") ||
        !IRCheckSpareColumn(line, 14)) {
        return 0;
    }
    const char* count = IRPORExtractField(line, 15, 3);
    if (count[0] == '\0') {
        return IRPORRefuse("%s", "Number of parameters not defined in H2");
    }
    // The count is written straight into the file level, and 0 is accepted. E and Z records later
    // lower it by one each, since they add no parameter call of their own.
    if (!QUORCheckIfInt(count, &level->nrOfParameters)) {
        return IRPORRefuse("Invalid number of parameters %s", count);
    }
    if (level->nrOfParameters < 0) {
        IRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Number of parameters %d out of range",
                         level->nrOfParameters);
        IRPORInfo("Number of parameters must be positive");
        return 0;
    }
    return IRCheckPORLineLength(line, 18, "H2 record length too long");
}

// Takes the execution window, which only reaches the request when H4 or S1 creates its time or
// event. The release time column exists in the layout but must be empty.
int32_t IRORSProcessH3(const char* line, IRFileLevel_t* level)
{
    const char* release = IRPORExtractField(line, 2, 20);
    if (release[0] != '\0') {
        return IRPORRefuse("Release time %s not allowed in POR", release);
    }
    int32_t hasEarliest = 0;
    int32_t hasLatest = 0;
    double earliest = 0.0;
    double latest = 0.0;
    if (!IRCheckSpareColumn(line, 22) || !IRReadWindowDelta(line, 23, -1, &hasEarliest, &earliest) ||
        !IRCheckSpareColumn(line, 40) || !IRReadWindowDelta(line, 41, 1, &hasLatest, &latest)) {
        return 0;
    }
    if (hasEarliest != hasLatest) {
        return IRPORRefuseWithInfo("%s", "Invalid delta time window",
                                   hasEarliest ? "Latest delta time not defined" : "Earliest delta time not defined");
    }
    // The level is changed only after both deltas have been read and found to be given together. A
    // refused H3 thus leaves the request without a window instead of with half of one.
    level->hasWindow = hasEarliest;
    level->earliestDelta = earliest;
    level->latestDelta = latest;
    return IRCheckPORLineLength(line, 61, "H3 record length too long");
}

// Gives the request its execution time. An empty field is no error here: the entry stays without
// timing, and S1 must then name an event.
int32_t IRORSProcessH4(const char* line, IRFileLevel_t* level)
{
    const IRFieldCopy_t field = IRKeepField(IRPORExtractField(line, 2, 20));
    if (field.text[0] != '\0') {
        double date = 0.0;
        if (!IRPORReadTime(field.text, QUOR_ABSOLUTE_TIME, "Invalid execution time %s",
                           "Execution time should be an absolute time", &date)) {
            return 0;
        }
        if (level->hasEventRange) {
            return IRPORRefuseWithInfo("%s", "Time based ORS not allowed", "For POR with relative time range in header");
        }
        const double offset = date - level->refDate;
        if (!IRCheckExecutionTime(level, field.text, offset)) {
            return 0;
        }
        IRSetExecutionTime(level, level->pendingEntry, offset);
    }
    return IRCheckPORLineLength(line, 22, "H4 record length too long");
}

// Keeps the rest of the line as the request's text, if there is any. This happens before the
// length check, so an overlong record is refused with its text already attached to the action.
int32_t IRORSProcessH5(const char* line, IRTimelineEntry_t* entry)
{
    const char* text = IRPORExtractField(line, 2, IR_POR_MAX_LINE - 2);
    if (text[0] != '\0') {
        entry->actionDef->hasPORText = 1;
        entry->actionDef->porText = IRNewText(text, IR_POR_TEXT_LENGTH);
    }
    return IRCheckPORLineLength(line, IR_POR_MAX_LINE, "H5 record length too long");
}

// The columns are read from left to right, and that order matters: the event identifier must be
// handled before the count and delta, because both are stored in the event that it creates.
int32_t IRORSProcessS1(const char* line, IRFileLevel_t* level)
{
    IRActionDef_t* action = level->pendingEntry->actionDef;
    const char* label = IRPORExtractField(line, 2, 10);
    if (label[0] != '\0') {
        action->hasPORLabel = 1;
        action->porLabel = IRNewText(label, IR_LABEL_LENGTH);
    }
    return IRCheckSpareColumn(line, 12) && IRReadRequestEvent(line, level) && IRCheckSpareColumn(line, 17) &&
           IRReadRequestEventCount(line, level) && IRCheckSpareColumn(line, 28) &&
           IRReadRequestEventDelta(line, level) && IRCheckSpareColumn(line, 46) && IRReadRepetition(line, action) &&
           IRCheckPORLineLength(line, 70, "S1 record length too long");
}

// Unlike most fields of S1, the creation time and the user name are both mandatory. The time is
// stored before the user name is looked at, so it remains in the action when the name is missing.
int32_t IRORSProcessS2(const char* line, IRTimelineEntry_t* entry)
{
    IRActionDef_t* action = entry->actionDef;
    const IRFieldCopy_t created = IRKeepField(IRPORExtractField(line, 2, 20));
    if (created.text[0] == '\0') {
        return IRPORRefuse("%s", "Creation time not defined in S2");
    }
    if (!IRPORReadTime(created.text, QUOR_ABSOLUTE_TIME, "Invalid creation time %s",
                       "Creation time should be an absolute time", &action->creationTime)) {
        return 0;
    }
    action->hasCreationTime = 1;
    if (!IRCheckSpareColumn(line, 22)) {
        return 0;
    }
    const char* user = IRPORExtractField(line, 23, 32);
    if (user[0] == '\0') {
        return IRPORRefuse("%s", "User name not defined in S2");
    }
    action->hasUserName = 1;
    action->userName = IRNewText(user, IR_TEXT_LENGTH);
    return IRCheckPORLineLength(line, 55, "S2 record length too long");
}
