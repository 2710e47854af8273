/*
 * Keeps a stack of read contexts, so that a time written in a nested event file can be checked
 * against the window it inherited and later shifted to the top-level reference date. Entering a
 * file pushes a context derived from the one below it, its header times may then re-base it, and
 * leaving the file pops it. The time checks change no context: they report a refusal and answer 0,
 * or answer 1 with a time relative to the file's reference date.
 */
#include "EHFileLevel.h"

#include <cstring>

#include "EHErrorHandler.h"
#include "EHFileReader.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORTimeUtils.h"

EHInputDataFound_t EHInputDataFound = {0, 0, 0};

namespace {

EHFileLevel_t *EHFileLevels = nullptr;
int EHNrOfFileLevels = 0;

// Reports a time outside the window with the limit: as a relative time for relative input,
// as the date-time of the limit for absolute input.
int EHRefuseTime(const EHFileLevel_t *level, const char *format, const char *text, double limit, int isAbsolute,
                 int lineNumber)
{
    char shown[QUOR_TIME_TEXT_SIZE];
    if (isAbsolute) {
        QUORFormatDateValue(QUOR_ITL_FORMAT, 0, 0, shown, level->refDate + limit);
    } else {
        QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, shown, limit);
    }
    // Must come right before the report, because the explicit line number serves only the next
    // file trace.
    EHTraceLine(lineNumber);
    EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text, shown);
    return 0;
}

// A limit that is not defined is not checked, and a value beyond a limit by no more than the
// tolerance still passes.
int EHCheckTimeWindow(const EHFileLevel_t *level, const char *text, double value, int isAbsolute, int lineNumber)
{
    if (level->startTimeDefined && value < level->startTime - EH_TIME_TOLERANCE) {
        return EHRefuseTime(level, "Time value %s before start time %s", text, level->startTime, isAbsolute,
                            lineNumber);
    }
    if (level->endTimeDefined && value > level->endTime + EH_TIME_TOLERANCE) {
        return EHRefuseTime(level, "Time value %s after end time %s", text, level->endTime, isAbsolute, lineNumber);
    }
    return 1;
}

int EHRefuseWithoutRefDate(const char *format, const char *text, const char *info, int lineNumber)
{
    EHTraceLine(lineNumber);
    EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, info);
    return 0;
}

}  // namespace

void EHSetNewFileLevel(double offset)
{
    // The array may move here, so a context pointer fetched before an include must be fetched
    // again after it.
    EHFileLevels = static_cast<EHFileLevel_t *>(
        EHReallocateMemory(EHFileLevels, EHNrOfFileLevels, sizeof(EHFileLevel_t), __FILE__, __LINE__));
    EHFileLevel_t *level = &EHFileLevels[EHNrOfFileLevels];
    memset(level, 0, sizeof(*level));
    level->timeOffset = offset;
    level->totalOffset = offset;
    if (EHNrOfFileLevels > 0) {
        const EHFileLevel_t *including = &EHFileLevels[EHNrOfFileLevels - 1];
        level->totalOffset += including->totalOffset;
        level->refDateDefined = including->refDateDefined;
        // The origin moves forward by offset and the limits move back by it, so the window keeps
        // its absolute place. With an offset of 600, an including window of 0 to 3600 becomes -600
        // to 3000. The found flags stay 0, so the file may still give its own header times.
        level->refDate = including->refDate + offset;
        level->startTimeDefined = including->startTimeDefined;
        level->startTime = including->startTime - offset;
        level->endTimeDefined = including->endTimeDefined;
        level->endTime = including->endTime - offset;
    }
    EHNrOfFileLevels++;
}

void EHPopFileLevel(void)
{
    // The count drops inside the condition, and an empty stack is left alone, so the count cannot
    // go below 0.
    if (EHNrOfFileLevels > 0 && --EHNrOfFileLevels == 0) {
        EHFreeMemory(EHFileLevels);
        EHFileLevels = nullptr;
    }
}

EHFileLevel_t *EHGetCurrentFileLevel(void)
{
    return EHNrOfFileLevels > 0 ? &EHFileLevels[EHNrOfFileLevels - 1] : nullptr;
}

int EHIsTopFileLevel(void)
{
    return EHNrOfFileLevels == 1;
}

void EHRebaseFileLevel(EHFileLevel_t *level, double refDate)
{
    // Expects refDate to be the including file's date plus timeOffset, so delta is the new date
    // minus the including file's date. With that date 1000, offset 60 and new date 5000, delta is
    // 60 + 5000 - 1060 = 4000 and timeOffset becomes 4060. An inherited end of 3540 becomes -460,
    // still the same instant for the including file.
    const double delta = level->timeOffset + refDate - level->refDate;
    level->timeOffset += delta;
    level->totalOffset += delta;
    if (level->startTimeDefined) {
        level->startTime -= delta;
    }
    if (level->endTimeDefined) {
        level->endTime -= delta;
    }
    level->refDate = refDate;
}

void EHTakeEventRefDate(const EHFileLevel_t *level)
{
    // The first date wins: one already taken from a header keyword is kept.
    if (!EHInputDataFound.refDate) {
        EHEventRefDate = level->refDate;
        EHInputDataFound.refDate = 1;
    }
}

int EHCheckRelativeTime(const EHFileLevel_t *level, const char *text, double time, int lineNumber, double *value)
{
    if (!level->refDateDefined) {
        return EHRefuseWithoutRefDate("Relative time value %s not allowed", text,
                                      "Event file reference date not defined", lineNumber);
    }
    *value = time;
    return EHCheckTimeWindow(level, text, time, 0, lineNumber);
}

int EHCheckAbsoluteTime(const EHFileLevel_t *level, const char *text, double dateTime, int lineNumber,
                        double *value)
{
    if (!level->refDateDefined) {
        return EHRefuseWithoutRefDate("Absolute time value %s not allowed", text,
                                      "Event file absolute start time not defined", lineNumber);
    }
    *value = dateTime - level->refDate;
    // The value is stored before the window check, so it is set even when the answer is 0. With
    // reference date 1000, date-time 1090 gives 90.
    return EHCheckTimeWindow(level, text, *value, 1, lineNumber);
}

void EHSetFileTimeRange(double start, double end)
{
    EHFileLevel_t *level = EHGetCurrentFileLevel();
    if (level == nullptr) {
        return;
    }
    // The reference date must be settled before the subtractions below. Without one given in the
    // file it becomes start, so startTime is 0 and endTime is the length of the window.
    if (!level->refDateDefined) {
        level->refDate = start;
        level->refDateDefined = 1;
    } else if (!level->refDateFound) {
        EHRebaseFileLevel(level, start);
    }
    level->startTime = start - level->refDate;
    level->endTime = end - level->refDate;
    level->startTimeDefined = level->startTimeFound = 1;
    level->endTimeDefined = level->endTimeFound = 1;
    if (EHIsTopFileLevel()) {
        EHTakeEventRefDate(level);
        EHEventStartTime = level->startTime;
        EHEventEndTime = level->endTime;
        EHInputDataFound.startTime = EHInputDataFound.endTime = 1;
    }
}
