// The header keywords of timeline files: the version, the reference date and time window of the
// file and of the input (timeline or pointing) it belongs to, the flight-dynamics start and end,
// the end of the cooling period and the PTR command policy.
#include <cstring>

#include "IREntryTimes.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordProcessing.h"
#include "IRKeywordTable.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// Highest version accepted; 0 is the lowest.
const int32_t IR_MAX_VERSION = 99999;

// The header values of one input.
struct IRInputHeader {
    // The members point at the input's global variables, so one set of functions can serve both
    // the timeline and the pointing input.
    double* refDate;
    // Nonzero once a reference date is in force, whether it came from Ref_date or was taken over
    // with a start or end time.
    int32_t* refDateDefined;
    // Tells an explicit date from an implicit one: the Ref_date path sets it, the path through a
    // time bound does not.
    int32_t* refDateFound;
    double* startTime;
    int32_t* startTimeFound;
    double* endTime;
    int32_t* endTimeFound;
    const char* name;  // for the messages
};

const IRInputHeader IR_TIMELINE_HEADER = {&IRTimelineRefDate,  &IRTimelineRefDateDefined, &IRTimelineRefDateFound,
                                          &IRTimelineStartTime, &IRTimelineStartTimeFound, &IRTimelineEndTime,
                                          &IRTimelineEndTimeFound, "Timeline"};
const IRInputHeader IR_POINTING_HEADER = {&IRPointingRefDate,  &IRPointingRefDateDefined, &IRPointingRefDateFound,
                                          &IRPointingStartTime, &IRPointingStartTimeFound, &IRPointingEndTime,
                                          &IRPointingEndTimeFound, "Pointing"};

// The flight-dynamics start or end of the pointing input.
struct IRFDTime {
    // Set for both forms of the keyword, a plain time or an event with a count; a second line is
    // refused once it is set.
    int32_t* defined;
    // Selects which members count: event, count and deltaTime when 1, time when 0.
    int32_t* hasEvent;
    char* event;
    int32_t* count;
    double* deltaTime;
    // Cleared when an event is stored, because its time is not known at that point.
    int32_t* isResolved;
    // Relative to the pointing reference date, not to the date of the file that gave it.
    double* time;
    const char* duplicate;
};

const IRFDTime IR_FD_START = {&IRZEMBLAFDStartDefined,    &IRZEMBLAFDStartHasEvent, IRZEMBLAFDStartEvent,
                              &IRZEMBLAFDStartCount,      &IRZEMBLAFDStartDeltaTime, &IRZEMBLAFDStartIsResolved,
                              &IRZEMBLAFDStartTime,       "ZEMBLA FD start time already found"};
const IRFDTime IR_FD_END = {&IRZEMBLAFDEndDefined,    &IRZEMBLAFDEndHasEvent, IRZEMBLAFDEndEvent,
                            &IRZEMBLAFDEndCount,      &IRZEMBLAFDEndDeltaTime, &IRZEMBLAFDEndIsResolved,
                            &IRZEMBLAFDEndTime,       "ZEMBLA FD end time already found"};

const IRInputHeader* IRHeaderOf(const IRFileLevel_t* level)
{
    return level->fileType == IR_FILE_PTR ? &IR_POINTING_HEADER : &IR_TIMELINE_HEADER;
}

// A timeline file that allows pointing requests sets the pointing input's header as well.
int32_t IRSetsPointingHeader(const IRFileLevel_t* level)
{
    return level->fileType != IR_FILE_PTR && level->allowPointing;
}

// The found flag is OR-ed in, so an implicit definition (found 0) cannot erase the mark of an
// explicit one.
void IRDefineRefDate(const IRInputHeader* header, double date, int32_t found)
{
    *header->refDate = date;
    *header->refDateDefined = 1;
    *header->refDateFound |= found;
}

// A time of the file: an absolute date against the file's reference date, or a relative time.
int32_t IRCheckFileTime(const char* text, double* time)
{
    return IRIsAbsoluteTimeText(text) ? IRCheckAbsoluteTime(text, time, 0.0) : IRCheckRelativeTime(text, time, 0.0);
}

// ---- Version ----

void IRProcessVersion(IRFileLevel_t* level, IRLineItem_t** items)
{
    // versionGiven belongs to the file and catches a repeat within it; IRTimelineVersionFound
    // belongs to the whole input and decides below where the number goes.
    if (level->versionGiven) {
        IRStopFile(level, "%s", "Version already found in current file");
        return;
    }
    int32_t version = 0;
    // The integer test comes first, so the range is compared only for a number that was really
    // read. Both 0 and 99999 pass.
    if (!QUORCheckIfInt(items[0]->text, &version) || version < 0 || version > IR_MAX_VERSION) {
        IRStopFile(level, "Version number %s out of range", items[0]->text);
        return;
    }
    level->versionGiven = 1;
    // The first version read becomes the timeline's. A later file's version goes to
    // IRSetFileVersion instead, or has no further effect while files are accumulated.
    if (!IRTimelineVersionFound) {
        IRTimelineVersion = version;
        IRTimelineVersionFound = 1;
    } else if (!IRAccumulateFiles) {
        IRSetFileVersion(version);
    }
}

// ---- Reference date ----

// The file's own reference date; an implicit one that the file had before is moved with it.
void IRGiveFileRefDate(IRFileLevel_t* level, double date)
{
    // The move has to come before the assignments below, while level->refDate still holds the old
    // date. Event includes skip the move and just receive the new date.
    if (level->hasRefDate && !level->refDateGiven && level->includeType != IR_INCLUDE_EVENT) {
        IRMoveFileRefDate(level, date);
    }
    level->hasRefDate = 1;
    level->refDateGiven = 1;
    level->refDate = date;
}

// Included files and accumulated input: once per file, before its start time; the global date
// of the input is kept when one is in force.
int32_t IRTakeIncludedRefDate(IRFileLevel_t* level, const IRInputHeader* header, double date)
{
    if (level->refDateGiven) {
        IRStopFile(level, "%s", "Reference date already found in current file");
        return 0;
    }
    // A stored start time is relative to the file's reference date, so changing that date
    // afterwards would change what the start means.
    if (level->startTimeGiven) {
        IRStopFile(level, "%s", "Start time defined before reference date");
        return 0;
    }
    IRGiveFileRefDate(level, date);
    // The file has its own date by now; the answer only tells the caller whether to set the global
    // one too. A nested file never does, and an accumulated top-level file does so only when no
    // global date exists yet.
    return IRIsToplevelFile() && !*header->refDateFound && !*header->refDateDefined;
}

// The top-level file of a fresh reading defines the global date once, before any Start_time.
int32_t IRTakeTopLevelRefDate(IRFileLevel_t* level, const IRInputHeader* header, double date)
{
    // This test must precede the next one. An explicit date sets both flags, so the order
    // separates a repeated Ref_date from one that follows a Start_time.
    if (*header->refDateFound) {
        IRStopFile(level, "%s reference date already found", header->name);
        return 0;
    }
    // Defined but not found means that a time bound has already supplied the date, and bounds have
    // been stored relative to it.
    if (*header->refDateDefined) {
        IRStopFile(level, "%s reference date implicitly defined", header->name);
        IRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s found before keyword %s", "Start_time",
                             "Ref_date");
        return 0;
    }
    IRGiveFileRefDate(level, date);
    return 1;
}

void IRProcessRefDate(IRFileLevel_t* level, IRLineItem_t** items)
{
    const double date = IRItemNumber(items, 0, IR_ITEM_DATE, "");
    const IRInputHeader* header = IRHeaderOf(level);
    // Nested files and accumulated input take the lenient path that keeps an existing global date;
    // a top-level file of a fresh reading takes the strict one. Both store the file's own date on
    // success, so a 0 here can mean either a refusal or a date that stays local to the file.
    const int32_t setsGlobal = !IRIsToplevelFile() || IRAccumulateFiles
                                   ? IRTakeIncludedRefDate(level, header, date)
                                   : IRTakeTopLevelRefDate(level, header, date);
    if (!setsGlobal) {
        return;
    }
    IRDefineRefDate(header, date, 1);
    // A timeline file that allows pointing hands its date to the pointing input as well, but only
    // when that input has none, neither explicit nor implicit.
    if (header == &IR_TIMELINE_HEADER && !IRPointingRefDateFound && !IRPointingRefDateDefined &&
        level->allowPointing) {
        IRDefineRefDate(&IR_POINTING_HEADER, date, 1);
    }
}

// ---- Start and end times ----

// A bound of the top-level file becomes the input's, relative to the input's reference date
// (taken from the file when none is defined). A bound already found is kept, or widened while
// files are accumulated.
void IRSetInputBound(const IRInputHeader* header, const IRFileLevel_t* level, double time, int32_t isEnd)
{
    // This must happen before the conversion below, which subtracts the input's date. Passing 0
    // keeps the date marked as implicit.
    if (!*header->refDateDefined) {
        IRDefineRefDate(header, level->refDate, 0);
    }
    // Shifts the time from the file's date to the input's. With a file date of 1000, an input date
    // of 400 and a time of 50, the bound is 1000 + 50 - 400 = 650.
    const double relative = time + level->refDate - *header->refDate;
    double* bound = isEnd ? header->endTime : header->startTime;
    int32_t* found = isEnd ? header->endTimeFound : header->startTimeFound;
    // Wider means a later end or an earlier start. The comparison has no meaning until a bound was
    // found, so the test below checks that first.
    const int32_t wider = isEnd ? relative > *bound : relative < *bound;
    // While accumulating, a start of 650 replaces one of 700, but a start of 800 does not. Without
    // accumulation the first bound stays.
    if (!*found || (IRAccumulateFiles && wider)) {
        *bound = relative;
        *found = 1;
    }
}

// Bounds of nested files stay in their level and never reach the input. Where both inputs are set,
// each conversion uses that input's own reference date, as the two may differ.
void IRSetInputBounds(const IRFileLevel_t* level, double time, int32_t isEnd)
{
    if (!IRIsToplevelFile()) {
        return;
    }
    IRSetInputBound(IRHeaderOf(level), level, time, isEnd);
    if (IRSetsPointingHeader(level)) {
        IRSetInputBound(&IR_POINTING_HEADER, level, time, isEnd);
    }
}

// An absolute start in a file without a reference date of its own makes it the file's
// (implicit) reference date.
void IRTakeImplicitRefDate(IRFileLevel_t* level, IRLineItem_t** items)
{
    // An explicit Ref_date wins, and the absolute start is then simply measured against it.
    if (level->refDateGiven) {
        return;
    }
    const double date = IRItemNumber(items, 0, IR_ITEM_TIME, "");
    // As in IRGiveFileRefDate, the move runs while the old date is still in place. refDateGiven
    // stays unset here, which is what marks the date as implicit.
    if (level->hasRefDate && level->includeType != IR_INCLUDE_EVENT) {
        IRMoveFileRefDate(level, date);
    }
    level->hasRefDate = 1;
    level->refDate = date;
}

void IRProcessStartTime(IRFileLevel_t* level, IRLineItem_t** items)
{
    const char* text = items[0]->text;
    if (level->startTimeGiven) {
        IRStopFile(level, "%s", "Start time already found in current file");
        return;
    }
    // This has to run before IRCheckFileTime, which measures an absolute time against the file's
    // reference date.
    if (IRIsAbsoluteTimeText(text)) {
        IRTakeImplicitRefDate(level, items);
    }
    double start = 0.0;
    // On failure startTimeGiven stays 0 and no bound is passed on, so a following End_time is
    // refused as well.
    if (!IRCheckFileTime(text, &start)) {
        level->inError = 1;
        return;
    }
    level->hasStartTime = 1;
    level->startTimeGiven = 1;
    level->startTime = start;
    IRSetInputBounds(level, start, 0);
}

// Both values are relative to the file's reference date and are printed in that form, even when
// the file gave an absolute end.
void IRRefuseEndBeforeStart(IRFileLevel_t* level, double end)
{
    char endText[QUOR_TIME_TEXT_SIZE];
    char startText[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, endText, end);
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, startText, level->startTime);
    IRRefuseString2("End time %s before start time %s", endText, startText);
    level->inError = 1;
}

void IRProcessEndTime(IRFileLevel_t* level, IRLineItem_t** items)
{
    const char* text = items[0]->text;
    if (level->endTimeGiven) {
        IRStopFile(level, "%s", "End time already found in current file");
        return;
    }
    // The end is checked against the start, so the start must have been accepted earlier in the
    // same file.
    if (!level->startTimeGiven) {
        IRStopFile(level, "%s", "End time set but start time not found yet");
        return;
    }
    const int32_t absolute = IRIsAbsoluteTimeText(text);
    double end = IRItemNumber(items, 0, IR_ITEM_TIME, "");
    // Brings an absolute end onto the same scale as startTime: with a reference date of 1000, an
    // end of 1600 becomes 600 and can be compared with a start of 100.
    if (absolute) {
        end -= level->refDate;
    }
    // An absolute end in a file without a reference date cannot be compared with a relative start,
    // so the test is skipped. An end equal to the start is accepted.
    if ((!absolute || level->hasRefDate) && end < level->startTime) {
        IRRefuseEndBeforeStart(level, end);
        return;
    }
    // Runs the full check of the text and replaces the provisional value in end; that checked
    // value is the one stored.
    if (!IRCheckFileTime(text, &end)) {
        level->inError = 1;
        return;
    }
    level->hasEndTime = 1;
    level->endTimeGiven = 1;
    level->endTime = end;
    IRSetInputBounds(level, end, 1);
}

// ---- Flight-dynamics times and cooling end, pointing files only ----

int32_t IRIsPointingFile(const IRFileLevel_t* level, int32_t keyword)
{
    // The refusal's return value is passed on as the answer, so callers depend on IRRefuseString
    // returning 0.
    if (level->fileType == IR_FILE_PTR) {
        return 1;
    }
    return IRRefuseString("Keyword %s only allowed in PTR file", IRDataKeyword[keyword].name);
}

// "<event>_<count>": the event state label before the last underscore, a count above 0 after it.
int32_t IRReadEventAndCount(const char* text, char* event, int32_t* count)
{
    // Searching from the end lets the label itself contain underscores: "ORBIT_START_3" splits
    // into "ORBIT_START" and 3.
    const char* underscore = strrchr(text, '_');
    // Refuses a text with no underscore or with nothing before it. The strict length limit leaves
    // room for the terminator in the caller's buffer of IR_LABEL_LENGTH.
    if (underscore != nullptr && underscore != text && static_cast<size_t>(underscore - text) < IR_LABEL_LENGTH) {
        memcpy(event, text, static_cast<size_t>(underscore - text));
        event[underscore - text] = '\0';
        // A count of 0, a negative one or a non-number falls through to the error report.
        if (QUORCheckIfID(event) && QUORCheckIfInt(underscore + 1, count) && *count > 0) {
            return 1;
        }
    }
    IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid event label and count number %s", text);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected event format is <event>_<count>");
    return 0;
}

// A time of the file, relative to the pointing reference date; no delta may follow it.
void IRTakeFDTime(const IRFileLevel_t* level, const IRFDTime* fd, int32_t keyword, int32_t nrOfItems,
                  const char* text)
{
    // Nothing is stored until both checks have passed, so a refused line leaves the keyword
    // undefined and a later line can still set it. A file date of 1000, a time of 50 and a
    // pointing date of 900 store 150.
    double time = 0.0;
    if (!IRCheckFileTime(text, &time)) {
        return;
    }
    if (nrOfItems > 1) {
        IRRefuseString("Delta time value not allowed on keyword %s", IRDataKeyword[keyword].name);
        return;
    }
    *fd->defined = 1;
    *fd->hasEvent = 0;
    *fd->time = level->refDate + time - IRPointingRefDate;
}

void IRProcessFDTime(const IRFileLevel_t* level, int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    const IRFDTime* fd = keyword == IR_KEYWORD_FD_START_TIME ? &IR_FD_START : &IR_FD_END;
    if (!IRIsPointingFile(level, keyword)) {
        return;
    }
    // The first definition stays, whichever of the two forms it had.
    if (*fd->defined) {
        IRRefuseString("%s", fd->duplicate);
        return;
    }
    const char* text = items[0]->text;
    QUORTimeType_t type = QUOR_RELATIVE_TIME;
    QUORTimeFormat_t format = QUOR_ITL_FORMAT;
    double value = 0.0;
    // Decides between the two forms: a text that reads as a date or time takes the first, anything
    // else must be an event with a count. The parsed value is not used, since IRTakeFDTime reads
    // the text again by the file's own rules.
    if (QUORCheckIfDateTime(text, &type, &format, &value)) {
        IRTakeFDTime(level, fd, keyword, nrOfItems, text);
        return;
    }
    // Event and count are read into local variables first, so a malformed text leaves the stored
    // ones untouched.
    char event[IR_LABEL_LENGTH];
    int32_t count = 0;
    if (!IRReadEventAndCount(text, event, &count)) {
        return;
    }
    *fd->defined = 1;
    *fd->hasEvent = 1;
    // The optional second item shifts the time from the event; without it the shift is 0.
    QUORStringCopy(fd->event, IR_LABEL_LENGTH, event);
    *fd->count = count;
    *fd->deltaTime = nrOfItems > 1 ? IRItemNumber(items, 1, IR_ITEM_DELTA_TIME, "") : 0.0;
    *fd->isResolved = 0;
}

void IRProcessCoolingEndTime(const IRFileLevel_t* level, IRLineItem_t** items)
{
    if (!IRIsPointingFile(level, IR_KEYWORD_COOLING_END_TIME)) {
        return;
    }
    if (IRCoolingEndTimeDefined) {
        IRRefuseString("%s", "Cooling period end time already found");
        return;
    }
    const char* text = items[0]->text;
    double date = IRItemNumber(items, 0, IR_ITEM_TIME, "");
    // The cooling end is kept as an absolute date, unlike the FD times. A relative value therefore
    // needs the file's reference date: 250 after a date of 1000 gives 1250.
    if (!IRIsAbsoluteTimeText(text)) {
        if (!level->hasRefDate) {
            IRRefuseString("Relative time value %s not allowed", text);
            IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "File reference date not defined");
            return;
        }
        date += level->refDate;
    }
    IRCoolingEndDate = date;
    IRCoolingEndTimeDefined = 1;
}

// ---- PTR command policy ----

void IRProcessPTRMTLCommands(IRLineItem_t** items)
{
    // The position in this table plus one is the stored policy, so IGNORE is stored as 3.
    // Reordering the names would change the stored numbers, and the loop bound below must match
    // the table's length.
    static const char* const IR_POLICIES[] = {"MANDATORY", "OPTIONAL", "IGNORE", "NEVER"};
    // 0 means that no policy was given yet, which is why the stored numbers start at 1.
    if (IRPTRMTLCommands != 0) {
        IRRefuseString("%s", "PTR MTL commands type already defined");
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (QUORCompareLabels(items[0]->text, IR_POLICIES[i])) {
            IRPTRMTLCommands = i + 1;
            return;
        }
    }
    IRRefuseString("Invalid PTR MTL commands type %s", items[0]->text);
    IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Expected MANDATORY, OPTIONAL, IGNORE or NEVER");
}

}  // namespace

// Each handler reads items[0] unchecked, so the caller must supply at least one item. nrOfItems
// goes only to the FD times, the one handler with an optional second item. Keywords not listed are
// ignored without a report.
void IRProcessHeaderKeyword(IRFileLevel_t* level, int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    switch (keyword) {
    case IR_KEYWORD_VERSION:
        IRProcessVersion(level, items);
        break;
    case IR_KEYWORD_REF_DATE:
        IRProcessRefDate(level, items);
        break;
    case IR_KEYWORD_START_TIME:
        IRProcessStartTime(level, items);
        break;
    case IR_KEYWORD_END_TIME:
        IRProcessEndTime(level, items);
        break;
    case IR_KEYWORD_FD_START_TIME:
    case IR_KEYWORD_FD_END_TIME:
        IRProcessFDTime(level, keyword, nrOfItems, items);
        break;
    case IR_KEYWORD_COOLING_END_TIME:
        IRProcessCoolingEndTime(level, items);
        break;
    case IR_KEYWORD_PTR_MTL_COMMANDS:
        IRProcessPTRMTLCommands(items);
        break;
    default:
        break;
    }
}
