// The header keywords of an engine event file: Ref_date, Start_time and End_time. A refusal
// puts the file's read context in error, so that the rest of the file is skipped.
#include "EHErrorHandler.h"
#include "EHFileReader.h"
#include "EHKeywordEffects.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORTimeUtils.h"

namespace {

void EHRefuseHeader(EHFileLevel_t *level, const char *text)
{
    EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, text);
    level->inError = 1;
}

void EHSetRefDate(EHFileLevel_t *level, double date)
{
    level->refDate = date;
    level->refDateDefined = 1;
    level->refDateFound = 1;
}

void EHProcessTopRefDate(EHFileLevel_t *level, double date)
{
    if (level->refDateFound) {
        EHRefuseHeader(level, "Event file reference date already found");
    } else if (level->refDateDefined) {
        EHRefuseHeader(level, "Event file reference date implicitly defined");
        EHReportErrorString2(0, QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s found before keyword %s", "Start_time",
                             "Ref_date");
    } else {
        EHSetRefDate(level, date);
        EHEventRefDate = date;
        EHInputDataFound.refDate = 1;
    }
}

void EHProcessIncludedRefDate(EHFileLevel_t *level, double date)
{
    if (level->refDateFound) {
        EHRefuseHeader(level, "Reference date already found in current file");
    } else if (level->startTimeFound) {
        EHRefuseHeader(level, "Start time defined before reference date");
    } else {
        if (level->refDateDefined) {
            EHRebaseFileLevel(level, date);
        }
        EHSetRefDate(level, date);
    }
}

// An absolute start time is checked after it has become the reference date (an implicit one)
// or the context has been re-based to it, when the file gave no reference date.
int EHCheckStartTime(EHFileLevel_t *level, const EHLineItem_t *item, double *value)
{
    int isRelative = 0;
    const double time = EHGetTimeValue(item, &isRelative);
    if (!isRelative && !level->refDateDefined) {
        level->refDate = time;
        level->refDateDefined = 1;
    } else if (!isRelative && !level->refDateFound) {
        EHRebaseFileLevel(level, time);
    }
    return EHCheckFileTime(level, item, value);
}

void EHFormatRelativeTime(double time, char *text)
{
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, text, time);
}

}  // namespace

void EHProcessRefDate(EHFileLevel_t *level, const EHLineItem_t *item)
{
    int isRelative = 0;
    const double date = EHGetTimeValue(item, &isRelative);
    if (EHIsTopFileLevel()) {
        EHProcessTopRefDate(level, date);
    } else {
        EHProcessIncludedRefDate(level, date);
    }
}

void EHProcessStartTime(EHFileLevel_t *level, const EHLineItem_t *item)
{
    double value = 0.0;
    if (level->startTimeFound) {
        EHRefuseHeader(level, "Start time already found in event file");
        return;
    }
    if (!EHCheckStartTime(level, item, &value)) {
        level->inError = 1;
        return;
    }
    level->startTime = value;
    level->startTimeDefined = 1;
    level->startTimeFound = 1;
    if (EHIsTopFileLevel()) {
        EHEventStartTime = value;
        EHInputDataFound.startTime = 1;
        EHTakeEventRefDate(level);
    }
}

void EHProcessEndTime(EHFileLevel_t *level, const EHLineItem_t *item)
{
    if (level->endTimeFound) {
        EHRefuseHeader(level, "End time already found in event file");
        return;
    }
    if (!level->startTimeDefined) {
        EHRefuseHeader(level, "End time set but start time not found yet");
        return;
    }
    // The end is checked against the reference date and an inherited end here, and against the
    // start below with a message of its own.
    EHFileLevel_t unbounded = *level;
    unbounded.startTimeDefined = 0;
    double value = 0.0;
    if (!EHCheckFileTime(&unbounded, item, &value)) {
        level->inError = 1;
        return;
    }
    if (value < level->startTime - EH_TIME_TOLERANCE) {
        char end[QUOR_TIME_TEXT_SIZE];
        char start[QUOR_TIME_TEXT_SIZE];
        EHFormatRelativeTime(value, end);
        EHFormatRelativeTime(level->startTime, start);
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "End time %s before start time %s", end, start);
        level->inError = 1;
        return;
    }
    level->endTime = value;
    level->endTimeDefined = 1;
    level->endTimeFound = 1;
    if (EHIsTopFileLevel()) {
        EHEventEndTime = value;
        EHInputDataFound.endTime = 1;
    }
}
