// An entry line, step by step: the time (absolute, relative, tagged to the enclosing observation,
// or an event), the optional execution window, the experiment (or INCLUDE, or the SOC label) and
// the body. COMMENT and INCLUDE bodies are read here; the others have sources of their own.
#include "IREntryGrammar.h"

#include "ConfigReader.h"
#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IREntryShift.h"
#include "IREntryTimes.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "IRKeywordTable.h"
#include "IRPointingLines.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// Has to hold before IRCurrentLineItem is used, which reads the item without testing the index.
int32_t IRHasItem(const IREntryLine_t* line)
{
    return line->index < line->nrOfItems;
}

// Answers 1 when an item is left, else reports the line incomplete.
int32_t IRRequireItem(const IREntryLine_t* line)
{
    return IRHasItem(line) ? 1 : IRCheckIfItemsLeft();
}

// Leaves the index where it is, so a reader can try one type after another on the same item.
int32_t IRCurrentFits(const IREntryLine_t* line, int32_t type, double* value)
{
    return IRItemFits(line->items, line->index, type, value);
}

// ---- Time ----

// 0 for START and START_OBS, 1 for END and END_OBS, -1 for any other item.
int32_t IRFindTag(const IRLineItem_t* item)
{
    // The order matters: the index decides the answer, the first two being start tags and the last
    // two end tags.
    static const char* const IR_TAGS[] = {"START", "START_OBS", "END", "END_OBS"};
    for (int32_t i = 0; i < 4; i++) {
        if (item->isLabel && QUORCompareLabels(item->text, IR_TAGS[i])) {
            return i < 2 ? IR_TAG_START : IR_TAG_END;
        }
    }
    return -1;
}

// The time item at the line's index against the file, relative to the file's reference date.
int32_t IRCheckTimeItem(const IREntryLine_t* line, double* time)
{
    // Anything that is not a date is checked as a relative time, so callers first make sure that
    // the item is a time at all.
    const char* text = IRCurrentLineItem(line)->text;
    return IRCurrentFits(line, IR_ITEM_DATE, nullptr) ? IRCheckAbsoluteTime(text, time, 0.0)
                                                      : IRCheckRelativeTime(text, time, 0.0);
}

// Reads the tag and the time that must follow it. The entry keeps only the tag and the time; the
// observation itself is not looked up here.
int32_t IRReadTaggedTime(IREntryLine_t* line, int32_t tag)
{
    IRAdvanceLine(line);
    if (!IRRequireItem(line)) {
        return 0;
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    double time = 0.0;
    if (!IRCurrentFits(line, IR_ITEM_TIME, nullptr)) {
        return IRRefuseItem(item, "Invalid time specification %s for TAG entry", item->text);
    }
    if (!IRCheckTimeItem(line, &time)) {
        return 0;
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->timeType = IR_TIME_TAGGED;
    entry->tag = tag;
    entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
    // The offset of the file is added: in a file included at 3600, a time of 60 is kept as 3660.
    entry->timeEntry->time = line->level->totalOffset + time;
    IRAdvanceLine(line);
    return 1;
}

// An event without COUNT or window in an included file looks for the event within the file's
// window (moved, as every event window, to be relative to the top-level file).
void IRTakeFileWindow(IREventEntry_t* event, const IRFileLevel_t* level)
{
    // An event with COUNT or a window already says which occurrence it means, and the top-level
    // file sets no narrower limit.
    if (event->resolveType != IR_RESOLVE_PLAIN || IRIsToplevelFile()) {
        return;
    }
    // The delta is taken off the bounds because it is added to the event's time later. For a file
    // from 1000 to 2000 at offset 500 and a delta of 100, the event is looked for from 1400 to
    // 2400, which puts the entry between 1500 and 2500.
    const double delta = event->hasDelta ? event->delta : 0.0;
    event->resolveType = IR_RESOLVE_WINDOW;
    event->earliest = level->startTime + level->totalOffset - delta;
    event->latest = level->endTime + level->totalOffset - delta;
    event->minNr = 0;
    event->maxNr = 0;
}

int32_t IRReadEventTime(IREntryLine_t* line)
{
    const IRFileLevel_t* level = line->level;
    const IRLineItem_t* item = IRCurrentLineItem(line);
    // Entries of such a file are placed relative to its origin event, and an entry can hold only
    // one event.
    if (level->includeType == IR_INCLUDE_EVENT) {
        IRRefuseItem(item, "Event %s not allowed in event based file", item->text);
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Current file included from event %s",
                            level->originEvent.eventLabel);
        return 0;
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->timeType = IR_TIME_EVENT;
    entry->eventEntry = IRNewRecord<IREventEntry_t>();
    // Kept because the index moves on to look for a delta before the event itself is checked.
    const int32_t eventIndex = line->index;
    IRAdvanceLine(line);
    double delta = 0.0;
    // The first delta time after an event is its delta, not the start of a window. An event
    // followed by -300 and 600 takes -300 as delta, and IRReadWindow then refuses 600 as earliest
    // bound; a window on an event needs the delta written before it.
    const int32_t hasDelta = IRHasItem(line) && IRCurrentFits(line, IR_ITEM_DELTA_TIME, &delta);
    if (!IRCheckEventEntry(line->items + eventIndex, entry->eventEntry, delta)) {
        return 0;
    }
    if (hasDelta) {
        entry->eventEntry->hasDelta = 1;
        entry->eventEntry->delta = delta;
        IRAdvanceLine(line);
    }
    // Comes after the delta is stored, as the bounds are derived from it.
    IRTakeFileWindow(entry->eventEntry, level);
    return 1;
}

// Times of one file must not decrease; a refused time still becomes the previous one.
int32_t IRCheckPreviousTime(IRFileLevel_t* level, const IRLineItem_t* item, double time)
{
    // Equal times pass. For the times 100, 50 and 70, 50 is refused but 70 is accepted, since it
    // is compared with 50; one misplaced time thus does not refuse all that follow.
    const int32_t decreasing = level->hasPreviousTime && time < level->previousTime;
    const double previous = level->previousTime;
    level->hasPreviousTime = 1;
    level->previousTime = time;
    if (!decreasing) {
        return 1;
    }
    char previousText[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, previousText, previous);
    return IRRefuseItem2(item, "Time value %s before previous time %s", item->text, previousText);
}

// In an event-based file an entry is relative to the file's origin event: a copy of that event
// with the time added to its delta.
void IRTakeOriginEvent(IRTimelineEntry_t* entry, const IRFileLevel_t* level, double time)
{
    IREventEntry_t* event = IRNewRecord<IREventEntry_t>();
    *event = level->originEvent;
    // The structure copy took over the text pointers of the level's event. The entry gets texts of
    // its own, so that releasing one of the two events does not leave the other with dangling
    // pointers.
    if (event->hasExpItem) {
        event->experiment = IRNewText(level->originEvent.experiment, IR_LABEL_LENGTH);
        event->item = IRNewText(level->originEvent.item, IR_LABEL_LENGTH);
    }
    entry->timeType = IR_TIME_EVENT;
    entry->eventEntry = event;
    IRShiftEntryTime(entry, time);
}

int32_t IRReadPlainTime(IREntryLine_t* line)
{
    IRFileLevel_t* level = line->level;
    const IRLineItem_t* item = IRCurrentLineItem(line);
    double time = 0.0;
    // The order is tested on the time as written in this file, before any offset is added, because
    // previousTime belongs to the file level.
    if (!IRCheckTimeItem(line, &time) || !IRCheckPreviousTime(level, item, time)) {
        return 0;
    }
    IRTimelineEntry_t* entry = line->entry;
    if (level->includeType == IR_INCLUDE_EVENT) {
        IRTakeOriginEvent(entry, level, time);
    } else {
        entry->timeType = IR_TIME_PLAIN;
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
        entry->timeEntry->time = level->totalOffset + time;
    }
    IRAdvanceLine(line);
    return 1;
}

// The order of the tests settles items that could be read in two ways: a label START or END is a
// tag even if it would also fit as an event. A reader that succeeds leaves the index after the
// items it used.
int32_t IRReadTime(IREntryLine_t* line)
{
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (IRCurrentFits(line, IR_ITEM_DATE, nullptr) || IRCurrentFits(line, IR_ITEM_DELTA_TIME, nullptr)) {
        return IRReadPlainTime(line);
    }
    const int32_t tag = IRFindTag(item);
    if (tag >= 0) {
        return IRReadTaggedTime(line, tag);
    }
    if (IRCurrentFits(line, IR_ITEM_ACTION_CALL, nullptr)) {
        return IRReadEventTime(line);
    }
    return IRRefuseItem(item, "Invalid time or event specification %s", item->text);
}

// ---- Window ----

int32_t IRRefuseWindow(const IRLineItem_t* item, const char* format, const char* info)
{
    IRRefuseItem(item, format, item->text);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, item->text);
    return 0;
}

// The window is optional: when the current item is not a delta time, the index stays and the
// answer is 1. Once an earliest bound is there, the latest one must follow. Both are relative to
// the entry's time, so -300 and 600 span from 300 seconds before it to 600 after it.
int32_t IRReadWindow(IREntryLine_t* line)
{
    double earliest = 0.0;
    double latest = 0.0;
    if (!IRHasItem(line) || !IRCurrentFits(line, IR_ITEM_DELTA_TIME, &earliest)) {
        return 1;
    }
    // Zero is accepted for either bound, although the messages speak of negative and positive
    // values.
    if (earliest > 0.0) {
        return IRRefuseWindow(IRCurrentLineItem(line), "Invalid earliest delta time %s",
                              "Earliest delta time value must be negative");
    }
    IRAdvanceLine(line);
    if (!IRRequireItem(line)) {
        return 0;
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (!IRCurrentFits(line, IR_ITEM_DELTA_TIME, &latest)) {
        IRRefuseItem(item, "%s", "Missing latest delta time in time window");
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Expected relative time value, got %s", item->text);
        return 0;
    }
    if (latest < 0.0) {
        return IRRefuseWindow(item, "Invalid latest delta time %s", "Latest delta time value must be positive");
    }
    IRTimelineEntry_t* entry = line->entry;
    // Plain and tagged times both keep their record in timeEntry, events in eventEntry. IRReadTime
    // must have succeeded before, as it creates the one used here.
    if (entry->timeType == IR_TIME_EVENT) {
        entry->eventEntry->hasWindow = 1;
        entry->eventEntry->earliestDelta = earliest;
        entry->eventEntry->latestDelta = latest;
    } else {
        entry->timeEntry->hasWindow = 1;
        entry->timeEntry->earliestDelta = earliest;
        entry->timeEntry->latestDelta = latest;
    }
    IRAdvanceLine(line);
    return 1;
}

// ---- Experiment ----

// A line without experiment in a file restricted to one.
int32_t IRCheckUnrestricted(const IREntryLine_t* line)
{
    const IRFileLevel_t* level = line->level;
    if (!level->hasExperiment) {
        return 1;
    }
    return IRRefuseItem2(IRCurrentLineItem(line), "Invalid experiment %s, expected %s", CRGetSOCLabel(),
                         level->experiment);
}

// In a pointing file the experiment is optional: it is a label without parameters that is not
// a body keyword and that another item follows.
int32_t IRNamesPointingExperiment(const IREntryLine_t* line)
{
    // The next index steps over the parameters of the item, so these are not mistaken for a
    // following item.
    return IRNextItemIndex(line->items, line->index) < line->nrOfItems && IRCurrentLineItem(line)->nrOfParameters == 0 &&
           !IRCurrentFits(line, IR_ITEM_COMMENT, nullptr) && !IRCurrentFits(line, IR_ITEM_PTR, nullptr);
}

// An answer of 1 does not mean that an experiment was read. After INCLUDE, or in a pointing file
// that names none, the index stays and hasExperiment remains 0, and IRReadBody starts with the
// same item.
int32_t IRReadExperiment(IREntryLine_t* line)
{
    const IRFileLevel_t* level = line->level;
    const IRLineItem_t* item = IRCurrentLineItem(line);
    // Tested before the identifier, so that the word INCLUDE is not taken for the name of an
    // experiment.
    if (IRCurrentFits(line, IR_ITEM_INCLUDE, nullptr)) {
        return IRCheckUnrestricted(line);
    }
    if (IRCurrentFits(line, IR_ITEM_SOC, nullptr)) {
        line->isSOC = 1;
        if (!IRCheckUnrestricted(line)) {
            return 0;
        }
        IRAdvanceLine(line);
        return 1;
    }
    if (level->fileType == IR_FILE_PTR && !IRNamesPointingExperiment(line)) {
        return 1;
    }
    if (!IRCurrentFits(line, IR_ITEM_IDENTIFIER, nullptr)) {
        return IRRefuseItem(item, "Invalid experiment identifier %s", item->text);
    }
    // A file restricted to one experiment may repeat that name but not give another.
    if (level->hasExperiment && !QUORCompareLabels(item->text, level->experiment)) {
        return IRRefuseItem2(item, "Invalid experiment %s, expected %s", item->text, level->experiment);
    }
    line->hasExperiment = 1;
    QUORStringCopy(line->experiment, sizeof(line->experiment), item->text);
    IRAdvanceLine(line);
    return 1;
}

// ---- COMMENT and INCLUDE ----

int32_t IRRefuseStatement(const IREntryLine_t* line, const char* format, const char* statement)
{
    return IRRefuseItem(IRCurrentLineItem(line), format, statement);
}

int32_t IRRefuseStatementItem(const IRLineItem_t* item, const char* format, const char* info, const char* statement)
{
    IRRefuseItem(item, format, item->text);
    IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, statement);
    return 0;
}

// Every path ends in IRAppendLineEntry or IRDropLineEntry, so the line holds no entry on return.
int32_t IRProcessComment(IREntryLine_t* line)
{
    if (line->level->fileType == IR_FILE_PTR) {
        IRRefuseStatement(line, "%s statement not allowed in pointing file", "COMMENT");
        return IRDropLineEntry(line);
    }
    // A line that began with the SOC label gets here without an experiment, and a comment has to
    // belong to one.
    if (!line->hasExperiment) {
        IRRefuseStatement(line, "Invalid %s experiment for timeline entry", CRGetSOCLabel());
        return IRDropLineEntry(line);
    }
    IRAdvanceLine(line);
    if (!IRCrossCheckExperiment(line->experiment) || !IRRequireItem(line)) {
        return IRDropLineEntry(line);
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->requestType = IR_REQUEST_COMMENT;
    entry->commentDef = IRNewRecord<IRCommentDef_t>();
    IRCommentDef_t* comment = entry->commentDef;
    QUORStringCopy(comment->experiment, sizeof(comment->experiment), line->experiment);
    // All items left must be strings. A single other item drops the whole entry, with the texts
    // gathered so far.
    for (; IRHasItem(line); IRAdvanceLine(line)) {
        if (!IRCurrentFits(line, IR_ITEM_STRING, nullptr)) {
            IRRefuseStatementItem(IRCurrentLineItem(line), "Invalid (non-string) item %s",
                                  "%s statement expects a set of string values", "COMMENT");
            return IRDropLineEntry(line);
        }
        IRAppendToList(&comment->comment, &comment->nrOfComments, IRNewText(IRCurrentLineItem(line)->text, IR_TEXT_LENGTH));
    }
    return IRAppendLineEntry(line);
}

// With the include parser skipped, an include of any kind but a pointing file becomes an
// include entry. Answers 1 when the include is done with (kept, or refused by its kind).
int32_t IRKeepIncludeUnparsed(IREntryLine_t* line, const char* fileName, int32_t pointingOnly, int32_t allowPointing)
{
    int32_t kind = IR_FILE_ITL;
    // Answers 1 with the entry still on the line when the kind is refused; the caller tells this
    // from a kept include by looking at line->entry.
    if (!IRGetFileType(fileName, pointingOnly, allowPointing, &kind)) {
        return 1;
    }
    // A pointing file is read even when the include parser is skipped, so the entry is left
    // unchanged for IRReadIncludedFile.
    if (kind == IR_FILE_PTR) {
        return 0;
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->requestType = IR_REQUEST_INCLUDE;
    entry->includeDef = IRNewRecord<IRIncludeDef_t>();
    if (line->hasExperiment) {
        entry->includeDef->hasExperiment = 1;
        entry->includeDef->experiment = IRNewText(line->experiment, IR_LABEL_LENGTH);
    }
    QUORStringCopy(entry->includeDef->fileName, sizeof(entry->includeDef->fileName), fileName);
    return IRAppendLineEntry(line);
}

// Reads the file now: at the entry's time relative to this file, or relative to the entry's
// event; the entry's info messages go with it.
void IRReadIncludedFile(const IREntryLine_t* line, const char* fileName, int32_t pointingOnly, int32_t allowPointing)
{
    IRTimelineEntry_t* entry = line->entry;
    IRInfoMessage_t** infoMessages = entry->infoMessage;
    const int32_t nrOfInfoMessages = entry->nrOfInfoMessages;
    // The messages are handed to the file reader. The entry lets go of them, so that dropping it
    // afterwards does not release them as well.
    entry->infoMessage = nullptr;
    entry->nrOfInfoMessages = 0;
    // The event passed on still belongs to the entry, so the entry may be dropped only after the
    // file has been read.
    if (entry->timeType == IR_TIME_EVENT) {
        IRFileReaderProcessFile(fileName, IR_INCLUDE_EVENT, entry->eventEntry, line->hasExperiment, line->experiment,
                                pointingOnly, 0.0, allowPointing, nrOfInfoMessages, infoMessages, 0, 0);
    } else {
        // The entry's time already contains the offset of this file, which is taken off again:
        // 3660 in a file at offset 3600 gives 60.
        const double offset = entry->timeEntry->time - line->level->totalOffset;
        IRFileReaderProcessFile(fileName, IR_INCLUDE_TIMED, nullptr, line->hasExperiment, line->experiment,
                                pointingOnly, offset, allowPointing, nrOfInfoMessages, infoMessages, 0, 0);
    }
}

// The entry serves only to carry the time, the experiment and the messages to the included file,
// unless the include is kept unparsed. The answer is 1 once the file was handed to the reader,
// whatever was found in it.
int32_t IRProcessIncludeEntry(IREntryLine_t* line)
{
    IRAdvanceLine(line);
    if (!IRRequireItem(line)) {
        return IRDropLineEntry(line);
    }
    const IRLineItem_t* item = IRCurrentLineItem(line);
    const char* info = "%s statement expects a single string value";
    if (!IRCurrentFits(line, IR_ITEM_STRING, nullptr)) {
        IRRefuseStatementItem(item, "Invalid (non-string) item %s", info, "INCLUDE");
        return IRDropLineEntry(line);
    }
    if (IRNextItemIndex(line->items, line->index) < line->nrOfItems) {
        IRRefuseItem(item, "Too may items specified for %s statement", "INCLUDE");
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, "INCLUDE");
        return IRDropLineEntry(line);
    }
    // A tagged entry has no time of its own to offset the file by, nor an event to relate it to.
    if (line->entry->timeType == IR_TIME_TAGGED) {
        IRRefuseItem(item, "%s", "INCLUDE not allowed on tagged timeline entry");
        return IRDropLineEntry(line);
    }
    const IRFileLevel_t* level = line->level;
    const int32_t pointingOnly = level->fileType == IR_FILE_PTR;
    // A file limited to pointing includes must also allow them, hence the first condition; any
    // other file passes on what its own level allows.
    const int32_t allowPointing = pointingOnly || level->allowPointing;
    if (CRSkipIncludeFileParser && IRKeepIncludeUnparsed(line, item->text, pointingOnly, allowPointing)) {
        // A null entry means that the include was appended to the timeline; an entry still present
        // means that its kind was refused.
        return line->entry == nullptr ? 1 : IRDropLineEntry(line);
    }
    IRReadIncludedFile(line, item->text, pointingOnly, allowPointing);
    IRDropLineEntry(line);
    return 1;
}

// ---- Body ----

int32_t IRReadBody(IREntryLine_t* line)
{
    const IRLineItem_t* item = IRCurrentLineItem(line);
    if (IRCurrentFits(line, IR_ITEM_COMMENT, nullptr)) {
        return IRProcessComment(line);
    }
    if (IRCurrentFits(line, IR_ITEM_INCLUDE, nullptr)) {
        return IRProcessIncludeEntry(line);
    }
    // Stands after COMMENT and INCLUDE, because in a pointing file every other body is a pointing
    // request, whatever item it starts with.
    if (IRCurrentFits(line, IR_ITEM_PTR, nullptr) || line->level->fileType == IR_FILE_PTR) {
        return IRProcessPointingEntry(line);
    }
    if (!IRCurrentFits(line, IR_ITEM_WILDCARD, nullptr) && !IRCurrentFits(line, IR_ITEM_IDENTIFIER, nullptr)) {
        IRRefuseItem(item, "Invalid mode identifier %s", item->text);
        return IRDropLineEntry(line);
    }
    // These three names are compared before the general case, which would otherwise handle them as
    // an ordinary action body.
    if (QUORCompareLabels(item->text, "OBS_START")) {
        return IRProcessObservationStart(line);
    }
    if (QUORCompareLabels(item->text, "OBS_END")) {
        return IRProcessObservationEnd(line);
    }
    if (QUORCompareLabels(item->text, "ACTIVITY")) {
        return IRProcessActivity(line);
    }
    return IRProcessActionBody(line);
}

}  // namespace

// Moves the info messages pending on the level to the new entry. The level is cleared so that the
// messages have one owner and the next entry does not get them too.
IRTimelineEntry_t* IRNewLineEntry(IRFileLevel_t* level)
{
    IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
    entry->nrOfInfoMessages = level->nrOfInfoMessages;
    entry->infoMessage = level->infoMessage;
    level->nrOfInfoMessages = 0;
    level->infoMessage = nullptr;
    return entry;
}

IRLineItem_t* IRCurrentLineItem(const IREntryLine_t* line)
{
    return line->items[line->index];
}

// Answers 0 so that a reader can drop the entry and refuse the line in one return. Clearing the
// pointer makes a second call do nothing, which the guard in IRProcessTimelineEntry relies on.
int32_t IRDropLineEntry(IREntryLine_t* line)
{
    if (line->entry != nullptr) {
        IRFreeTimelineEntry(line->entry);
        line->entry = nullptr;
    }
    return 0;
}

// The timeline list holds the entry from here on. The pointer is cleared so that a later
// IRDropLineEntry does not free a record that is in the list.
int32_t IRAppendLineEntry(IREntryLine_t* line)
{
    IRAppendToList(&IRTimelineEntry, &IRNrOfTimelineEntries, line->entry);
    line->entry = nullptr;
    return 1;
}

void IRAdvanceLine(IREntryLine_t* line)
{
    line->index = IRNextItemIndex(line->items, line->index);
}

// Parameters follow their item in the same array: an item at index 2 with 3 parameters is followed
// by index 6. The result can reach the number of items, which means that nothing is left.
int32_t IRNextItemIndex(IRLineItem_t** items, int32_t index)
{
    return index + 1 + items[index]->nrOfParameters;
}

// Checks against one type only. Callers use it to probe several types in turn and give their own
// message when none fits.
int32_t IRItemFits(IRLineItem_t** items, int32_t index, int32_t type, double* value)
{
    const IRItemCheck_t check = {type, "", 0};
    return IRCheckItem(index, items, &check, value);
}

int32_t IRProcessTimelineEntry(IRKeywordLine_t* keywordLine)
{
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    if (level == nullptr || keywordLine->nrOfItems == 0) {
        return 0;
    }
    // No entry will be made from this line, so the messages waiting for one are cleaned up instead
    // of going to a later entry.
    if (!IRCheckAndSetFileState(IR_STATE_BODY)) {
        IRCleanupInfoMessages(level);
        return 0;
    }
    int32_t produced = 0;
    // Comes before IRNewLineEntry, so for a line that is handed over no entry is created here and
    // the pending messages are not taken from the level.
    if (IRHandOverPointingLine(keywordLine, level, &produced)) {
        return produced;
    }
    IREntryLine_t line = {keywordLine->item, keywordLine->nrOfItems, 0, level, IRNewLineEntry(level), 0, "", 0};
    // An entry that the line has not handed over when its reading ends (a Fatal message aborted
    // it) is dropped.
    const QUOROwned unfinished(&line, IRDropLineEntry);
    // The steps run in the order of the items on the line, and the first that fails ends the
    // reading. Each leaves the index on the first item it did not use, and the checks between them
    // make sure that the next reader has an item to look at.
    if (!IRReadTime(&line) || !IRRequireItem(&line) || !IRReadWindow(&line) || !IRRequireItem(&line) ||
        !IRReadExperiment(&line) || !IRRequireItem(&line)) {
        return IRDropLineEntry(&line);
    }
    // At least one item is left here, which the body readers count on when they look at the
    // current item.
    return IRReadBody(&line);
}
