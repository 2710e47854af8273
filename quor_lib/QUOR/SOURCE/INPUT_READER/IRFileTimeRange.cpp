// The timeline's header values and the file time range of a payload operation request header.
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// Reports a date outside the file's window (the date first, the file's bound second) and
// makes the file unusable.
int32_t IRRefuseTimeRange(IRFileLevel_t* level, const char* format, double date, double bound)
{
    char dateText[QUOR_TIME_TEXT_SIZE];
    char boundText[QUOR_TIME_TEXT_SIZE];
    // Both dates go into one message, so each needs its own buffer.
    IRFormatDateWithoutMillis(QUOR_POR_FORMAT, dateText, date);
    IRFormatDateWithoutMillis(QUOR_POR_FORMAT, boundText, bound);
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, dateText, boundText);
    // The error mark also makes the end of the file skip its completeness checks. The 0 returned
    // here is passed up unchanged as the answer of the range setter.
    level->inError = 1;
    return 0;
}

// Copies one event of the range into the given globals. A null event leaves them as they were, and
// an event without a delta stores 0.0. The label buffer must hold IR_LABEL_LENGTH bytes.
void IRKeepRangeEvent(const IREventEntry_t* event, char* label, int32_t* count, int32_t* timeRef, double* delta)
{
    if (event == nullptr) {
        return;
    }
    QUORStringCopy(label, IR_LABEL_LENGTH, event->eventLabel);
    *count = event->count;
    *timeRef = event->timeRef;
    *delta = event->hasDelta ? event->delta : 0.0;
}

// A window given by events: the timeline's range when a reference date is in force, else a
// range of 0 to 0 that the event handler resolves from the two events.
int32_t IRSetEventTimeRange(IRFileLevel_t* level, const IREventEntry_t* startEvent, const IREventEntry_t* endEvent)
{
    level->hasEventRange = 1;
    // An included file only records that its range is event based; the timeline's header values
    // belong to the top-level file.
    if (!IRIsToplevelFile()) {
        return 1;
    }
    // With a reference date in force the two events are not stored. The level takes the timeline's
    // bounds, and a bound not yet found becomes 0.0 and counts as found from then on.
    if (IRTimelineRefDateDefined) {
        if (!IRTimelineStartTimeFound) {
            IRTimelineStartTime = 0.0;
            IRTimelineStartTimeFound = 1;
        }
        if (!IRTimelineEndTimeFound) {
            IRTimelineEndTime = 0.0;
            IRTimelineEndTimeFound = 1;
        }
        level->hasStartTime = 1;
        level->startTime = IRTimelineStartTime;
        level->hasEndTime = 1;
        level->endTime = IRTimelineEndTime;
        if (IRAccumulateFiles) {
            IRNoTimelineHeader = 1;
        }
        return 1;
    }
    // Date 0 is marked as defined, so a later IRUpdateRefDate leaves it alone and a later event
    // range takes the branch above.
    IRTimelineRefDate = 0.0;
    IRTimelineRefDateDefined = 1;
    IRTimelineRefDateFound = 1;
    IRTimelineStartTime = 0.0;
    IRTimelineStartTimeFound = 1;
    IRTimelineEndTime = 0.0;
    IRTimelineEndTimeFound = 1;
    level->hasRefDate = 1;
    level->refDateGiven = 1;
    level->refDate = 0.0;
    level->hasStartTime = 1;
    level->startTime = 0.0;
    level->hasEndTime = 1;
    level->endTime = 0.0;
    IRNoTimelineHeader = 1;
    IRKeepRangeEvent(startEvent, IRStartEventLabel, &IRStartEventCount, &IRStartEventTimeRef, &IRStartEventDeltaTime);
    IRKeepRangeEvent(endEvent, IREndEventLabel, &IREndEventCount, &IREndEventTimeRef, &IREndEventDeltaTime);
    IRHasRelativeTimeRange = 1;
    IRUseRelativeTimeRange = 1;
    return 1;
}

// The header's start date becomes the file's reference date, unless the file's own header
// gave one. A GLOBAL file that inherited its date moves its offsets and window with it.
void IRRebaseFileLevel(IRFileLevel_t* level, double startDate)
{
    // A date from the file's own header stays in force, so the start may then lie at a non-zero
    // offset from it.
    if (level->hasRefDate && level->refDateGiven) {
        return;
    }
    // The move needs the old refDate, so it comes before the assignment below.
    if (level->hasRefDate && level->includeType == IR_INCLUDE_GLOBAL) {
        IRMoveFileRefDate(level, startDate);
    }
    level->hasRefDate = 1;
    level->refDateGiven = 1;
    level->refDate = startDate;
}

// The start of the header's range against the file's window; at top level it also defines or
// widens the timeline's start.
int32_t IRSetFileStart(IRFileLevel_t* level, double startDate)
{
    // Window bounds are offsets from refDate: with refDate 1000 and startDate 1200, start is 200.
    // After a rebase onto startDate it is 0.
    const double start = startDate - level->refDate;
    if (level->hasStartTime && start < level->startTime) {
        return IRRefuseTimeRange(level, "Start time %s before file start time %s", startDate,
                                 level->refDate + level->startTime);
    }
    if (level->hasEndTime && start > level->endTime) {
        return IRRefuseTimeRange(level, "Start time %s after file end time %s", startDate,
                                 level->refDate + level->endTime);
    }
    level->hasStartTime = 1;
    level->startTimeGiven = 1;
    level->startTime = start;
    if (IRIsToplevelFile()) {
        // Must precede the start update, which subtracts IRTimelineRefDate. If the timeline
        // already has a date of 900, a file date of 1000 and a start of 200 give a timeline start
        // of 300.
        IRUpdateRefDate(level->refDate);
        // Without accumulation a start already found is kept; with it, each further top-level file
        // can move the start earlier.
        if (!IRTimelineStartTimeFound || IRAccumulateFiles) {
            IRUpdateStartTime(start + level->refDate - IRTimelineRefDate);
        }
    }
    return 1;
}

// The end of the header's range, after the accepted start.
int32_t IRSetFileEnd(IRFileLevel_t* level, double startDate, double endDate)
{
    const double end = endDate - level->refDate;
    // startTime was just set from startDate, so the message can name startDate as the bound. An
    // end equal to the start is accepted. A refusal here does not undo the start already stored.
    if (level->startTime > end) {
        return IRRefuseTimeRange(level, "End time %s before file start time %s", endDate, startDate);
    }
    if (level->hasEndTime && end > level->endTime) {
        return IRRefuseTimeRange(level, "End time %s after file end time %s", endDate,
                                 level->refDate + level->endTime);
    }
    level->hasEndTime = 1;
    level->endTimeGiven = 1;
    level->endTime = end;
    if (IRIsToplevelFile() && (!IRTimelineEndTimeFound || IRAccumulateFiles)) {
        IRUpdateEndTime(end + level->refDate - IRTimelineRefDate);
    }
    return 1;
}

// The order matters: the rebase fixes the date that both offsets are measured from, and the end
// check compares with the start just stored. A refused start skips the end.
int32_t IRSetDateTimeRange(IRFileLevel_t* level, double startDate, double endDate)
{
    IRRebaseFileLevel(level, startDate);
    return IRSetFileStart(level, startDate) && IRSetFileEnd(level, startDate, endDate) ? 1 : 0;
}

}  // namespace

// The time resolution is a shared setting, so it is saved, set to no output milliseconds for this
// one call, and put back. Without the restore, later output would lose its milliseconds too.
void IRFormatDateWithoutMillis(QUORTimeFormat_t format, char* buffer, double date)
{
    int32_t inputMillis = 0;
    int32_t outputMillis = 0;
    QUORGetTimeResolution(&inputMillis, &outputMillis);
    QUORSetTimeResolution(inputMillis, 0);
    QUORFormatDateValue(format, 0, 0, buffer, date);
    QUORSetTimeResolution(inputMillis, outputMillis);
}

void IRMoveFileRefDate(IRFileLevel_t* level, double date)
{
    // Taken before refDate is overwritten. With timeOffset 0, moving from date 1000 to 1100 gives
    // a shift of 100: a window of 0 to 500 becomes -100 to 400, still 1000 to 1500 in absolute
    // terms.
    const double shift = level->timeOffset + date - level->refDate;
    level->timeOffset += shift;
    level->totalOffset += shift;
    if (level->hasStartTime) {
        level->startTime -= shift;
    }
    if (level->hasEndTime) {
        level->endTime -= shift;
    }
    level->refDate = date;
}

// A version in an included file is ignored without a message.
void IRSetFileVersion(int32_t version)
{
    if (IRIsToplevelFile()) {
        IRTimelineVersion = version;
        IRTimelineVersionFound = 1;
    }
}

void IRUpdateRefDate(double date)
{
    if (!IRTimelineRefDateDefined) {
        IRTimelineRefDate = date;
        IRTimelineRefDateDefined = 1;
    }
}

// time is relative to IRTimelineRefDate, so callers convert it first. With 100 stored, 50 replaces
// it and 150 does not.
void IRUpdateStartTime(double time)
{
    if (!IRTimelineStartTimeFound || time < IRTimelineStartTime) {
        IRTimelineStartTime = time;
        IRTimelineStartTimeFound = 1;
    }
}

void IRUpdateEndTime(double time)
{
    if (!IRTimelineEndTimeFound || time > IRTimelineEndTime) {
        IRTimelineEndTime = time;
        IRTimelineEndTimeFound = 1;
    }
}

// Works on the level on top of the stack and answers 0 without a message when there is none. The
// event form ignores the two dates and always answers 1; the date form ignores the events.
int32_t IRSetFileTimeRange(int32_t eventBased, const IREventEntry_t* startEvent, const IREventEntry_t* endEvent,
                           double startDate, double endDate)
{
    IRFileLevel_t* level = IRCurrentFileLevelInfo;
    if (level == nullptr) {
        return 0;
    }
    if (eventBased) {
        return IRSetEventTimeRange(level, startEvent, endEvent);
    }
    return IRSetDateTimeRange(level, startDate, endDate);
}
