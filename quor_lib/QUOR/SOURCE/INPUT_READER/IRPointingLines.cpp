/*
 * Routes the lines of pointing input and turns pointing entries into requests.
 * IRHandOverPointingLine picks the receiver from the flags in the file level, and the entries it
 * leaves to the grammar are handled by IRProcessPointingEntry. Requests from flight-dynamics
 * blocks and from single entries both pass PHCheckRequest against the file's last request before
 * they join the global list IRPointingRequest, so they must arrive in file order. The list then
 * owns them, while the file level only keeps a pointer to the last one. Dates met in blocks widen
 * the file's time window and, at top level, the global one.
 */
#include "IRPointingLines.h"

#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IREntryGrammar.h"
#include "IREntryShift.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordProcessing.h"
#include "IRKeywordTable.h"
#include "IRProfileGrammar.h"
#include "IRRecordMemory.h"
#include "PointingHandler.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

namespace {

// The plan header parameters of pointing files.
const char* const IR_PTR_HEADER_PARAMS[] = {"FILENAME",   "VERSION",    "CREATION_DATE", "FILE_CREATION_DATE",
                                            "PLANBEGIN",  "PLANEND",    "ORBIT_FILE",    "EVENT_FILE",
                                            "TMSS_FILE",  "CUSTOM_FILE"};

int32_t IRIsPointingFile(const IRFileLevel_t* level)
{
    return level->fileType == IR_FILE_PTR;
}

// A timeline file that allows no pointing requests.
int32_t IRRefusesPointing(const IRFileLevel_t* level)
{
    return !IRIsPointingFile(level) && !level->allowPointing;
}

int32_t IRRefuseInTimeline(const char* statement)
{
    return IRRefuseString("%s statement not allowed in timeline file", statement);
}

// A pointing statement in a timeline file that allows none is refused, unless the caller
// chose to ignore pointing requests in instrument timelines.
void IRRefuseUnlessIgnored(const char* statement)
{
    // Only the message depends on this setting. The callers drop the statement or block in either
    // case.
    if (!InputReaderGetPTRInITL()) {
        IRRefuseInTimeline(statement);
    }
}

// Appends the request to IRPointingRequest when it may follow the file's last request (it
// becomes the last), else frees it. Answers 1 when it was appended.
int32_t IRAcceptRequest(IRFileLevel_t* level, IRTimelineEntry_t* request)
{
    // Takes over the request in both outcomes: the list owns it after a 1, and it has been freed
    // after a 0, so callers must not touch it after a refusal. The first request of a file has no
    // predecessor and is checked against null.
    if (!PHCheckRequest(request, level->hasLastPointingRequest ? level->lastPointingRequest : nullptr)) {
        IRFreeTimelineEntry(request);
        return 0;
    }
    IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, request);
    level->hasLastPointingRequest = 1;
    level->lastPointingRequest = request;
    return 1;
}

// ---- Flight-dynamics blocks ----

// A line of an open block; when the block completed, its requests are checked and appended.
int32_t IRProcessFDBlockLine(IRKeywordLine_t* line, IRFileLevel_t* level)
{
    // An answer of 0 means there is nothing to append yet, so the block's entry and points stay in
    // the level for the next line.
    if (!PHProcessZEMBLAFDRequest(line, level)) {
        return 0;
    }
    int32_t appended = 0;
    if (level->nrOfFDBlockPoints > 0) {
        // When the block was expanded into points, these replace the block's own request, which is
        // freed and never reaches the list.
        IRFreeTimelineEntry(level->fdBlockEntry);
        for (int32_t i = 0; i < level->nrOfFDBlockPoints; i++) {
            // The |= keeps the loop going after a refusal, so each point is checked. If the second
            // of three points is refused, the third is checked against the first, and the result
            // is still 1.
            appended |= IRAcceptRequest(level, level->fdBlockPoint[i]);
        }
        // By now each point belongs to the list or has been freed, so only the array that held
        // them is left to release.
        IRFreeBlock(&level->fdBlockPoint);
        level->nrOfFDBlockPoints = 0;
    } else if (level->fdBlockEntry != nullptr) {
        appended = IRAcceptRequest(level, level->fdBlockEntry);
    }
    // Ownership has passed on, so the pointer is cleared to keep a later line from handling the
    // same entry twice.
    level->fdBlockEntry = nullptr;
    // The second request goes last because it is checked against the requests appended just above.
    IRTimelineEntry_t* second = level->fdSecondRequest;
    level->fdSecondRequest = nullptr;
    if (second != nullptr) {
        appended |= IRAcceptRequest(level, second);
    }
    return appended;
}

// BEGIN: the block's request takes the pending info messages.
void IROpenFDBlock(IRFileLevel_t* level)
{
    // The entry is created at BEGIN, before any parameter is known, and waits in fdBlockEntry
    // while the block's lines are processed.
    IRTimelineEntry_t* entry = IRNewLineEntry(level);
    entry->timeType = IR_TIME_PLAIN;
    entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
    entry->requestType = IR_REQUEST_POINTING;
    entry->pointingDef = IRNewRecord<IRPointingDef_t>();
    level->fdBlockOpen = 1;
    level->fdBlockEntry = entry;
    level->nrOfFDBlockPoints = 0;
    level->fdBlockPoint = nullptr;
    level->fdSecondRequest = nullptr;
    level->fdBlockIgnoreRest = 0;
    PHClearFDBlock(&level->fdBlock);
    // A refused block is still opened, so that its lines go to the block handler and are not
    // mistaken for ordinary entries.
    level->fdBlockInError = IRRefusesPointing(level);
    if (level->fdBlockInError) {
        IRRefuseUnlessIgnored("BEGIN");
    }
}

// ---- Custom blocks ----

void IROpenCustomBlock(IRFileLevel_t* level)
{
    // Pending messages would otherwise stay queued and attach to a later entry, so they are
    // reported and discarded.
    if (level->nrOfInfoMessages > 0) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Messages not allowed on custom pointing block");
        IRCleanupInfoMessages(level);
    }
    level->customBlockOpen = 1;
    // An ignored block stays open too, which keeps its lines away from the entry grammar, but it
    // gets no IRCustomBlock_t record.
    level->customBlockIgnored = IRRefusesPointing(level);
    if (level->customBlockIgnored) {
        IRRefuseUnlessIgnored("BLOCK_START");
        return;
    }
    IRAppendToList(&IRCustomBlock, &IRNrOfCustomBlocks, IRNewRecord<IRCustomBlock_t>());
    if (!level->isCustomFile) {
        IRCustomBlockFound = 1;
    }
}

// ---- Plan header parameters ----

int32_t IRIsHeaderParameter(const char* name)
{
    for (const char* parameter : IR_PTR_HEADER_PARAMS) {
        if (QUORCompareLabels(name, parameter)) {
            return 1;
        }
    }
    return 0;
}

// The parameter's value as the single item of a header keyword line.
IRLineItem_t IRValueAsItem(const IRLineItem_t* item, int32_t isLabel)
{
    // The empty initialiser clears unit, RAW/ENG, FIXED and parameters, so the header keyword code
    // sees a bare item. The line number is carried over for its messages.
    IRLineItem_t value = {};
    value.isLabel = isLabel;
    QUORStringCopy(value.text, sizeof(value.text), IRParameterValue(item));
    value.lineNumber = item->lineNumber;
    return value;
}

// A plan date that is not absolute stops the file.
void IRRefusePlanDate(IRFileLevel_t* level, const IRLineItem_t* item, const char* format, const char* info)
{
    const IRLineItem_t value = IRValueAsItem(item, 1);
    QUORTimeType_t type = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t layout = QUOR_ITL_FORMAT;
    double time = 0.0;
    IRRefuseItem2(item, format, value.text, item->text);
    // The date is analysed again only to decide on the Info, which suits a relative time but not
    // text that is no time at all.
    if (QUORCheckIfDateTime(value.text, &type, &layout, &time) && type == QUOR_RELATIVE_TIME) {
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, info);
    }
    level->inError = 1;
}

// PLANBEGIN and PLANEND work as the header keywords Start_time and End_time with an absolute
// date; a relative one stops the file.
void IRProcessPlanDate(IRFileLevel_t* level, const IRLineItem_t* item, int32_t isEnd)
{
    IRLineItem_t value = IRValueAsItem(item, 1);
    IRLineItem_t* items[] = {&value};
    // The date form is checked here only when the keyword is in its proper place: a start not
    // given before, or an end not given before that follows a start. A PLANEND ahead of PLANBEGIN
    // therefore goes straight to IRProcessHeaderKeyword, as does a repeated one.
    const int32_t checksDate = isEnd ? !level->endTimeGiven && level->startTimeGiven : !level->startTimeGiven;
    if (checksDate && !IRIsAbsoluteTimeText(value.text)) {
        if (isEnd) {
            IRRefusePlanDate(level, item, "Invalid end date %s on parameter %s", "End date shall be an absolute time value");
        } else {
            IRRefusePlanDate(level, item, "Invalid start date %s on parameter %s",
                             "Start date shall be an absolute time value");
        }
        return;
    }
    IRProcessHeaderKeyword(level, isEnd ? IR_KEYWORD_END_TIME : IR_KEYWORD_START_TIME, 1, items);
}

// Outside pointing files each of these parameters is refused. Inside them only the two plan dates
// and CUSTOM_FILE have an effect; the other names of IR_PTR_HEADER_PARAMS are accepted and
// skipped.
void IRProcessHeaderParameter(IRFileLevel_t* level, const IRLineItem_t* item)
{
    if (!IRIsPointingFile(level)) {
        IRRefuseInTimeline(item->text);
    } else if (QUORCompareLabels(item->text, "PLANBEGIN")) {
        IRProcessPlanDate(level, item, 0);
    } else if (QUORCompareLabels(item->text, "PLANEND")) {
        IRProcessPlanDate(level, item, 1);
    } else if (QUORCompareLabels(item->text, "CUSTOM_FILE")) {
        IRLineItem_t fileName = IRValueAsItem(item, 0);
        IRLineItem_t* items[] = {&fileName};
        IRProcessFileKeyword(level, IR_KEYWORD_CUSTOM_FILE, 1, items);
    }
}

// ---- Single-item lines ----

// name=value without unit, RAW/ENG, FIXED or parameters.
int32_t IRIsAssignment(const IRLineItem_t* item)
{
    return item->isLabel && item->hasValue && !item->hasUnit && item->rawEng == 0 && !item->fixed &&
           item->nrOfParameters == 0;
}

// Answers 1 when the single item was a control line of pointing blocks or files.
int32_t IRProcessControlLine(IRFileLevel_t* level, const IRLineItem_t* item)
{
    // The BLOCK_END of an open block does not get here, since IRHandOverPointingLine sends lines
    // of open blocks elsewhere first. A BLOCK_END seen here in a custom file thus has no start.
    if (IRIsPlainLabel(item, "BEGIN")) {
        IROpenFDBlock(level);
    } else if (IRIsPlainLabel(item, "BLOCK_START") ||
               (IRIsAssignment(item) && QUORCompareLabels(item->text, "BLOCK_START"))) {
        IROpenCustomBlock(level);
    } else if (IRIsPlainLabel(item, "FILE_END")) {
        if (!IRIsPointingFile(level)) {
            IRRefuseInTimeline(item->text);
        }
    } else if (IRIsPlainLabel(item, "BLOCK_END") && level->isCustomFile) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "BLOCK_END found without previous BLOCK_START");
    } else if (IRIsAssignment(item) && IRIsHeaderParameter(item->text)) {
        IRProcessHeaderParameter(level, item);
    } else {
        return 0;
    }
    return 1;
}

// ---- Pointing request entries ----

// A request written in a timeline file moves from the timeline's reference date to the
// pointing input's.
void IRMoveToPointingDate(IRTimelineEntry_t* entry)
{
    // Times are offsets from a reference date. With a timeline reference of 100 and a pointing
    // reference of 60 the difference is 40, so an offset of 5 becomes 45 and both mean 105.
    const double difference = IRTimelineRefDate - IRPointingRefDate;
    if (entry->timeType != IR_TIME_EVENT) {
        IRShiftEntryTime(entry, difference);
        return;
    }
    // For an event only the search window and the execution time are offsets from the reference
    // date. The delta counts from the event itself and must not be moved.
    IREventEntry_t* event = entry->eventEntry;
    if (event->resolveType == IR_RESOLVE_WINDOW) {
        event->earliest += difference;
        event->latest += difference;
    }
    if (event->hasExecutionTime) {
        event->executionTime += difference;
    }
}

// PTR in a timeline file: allowed where the file allows pointing requests.
int32_t IRTakePTRStatement(IREntryLine_t* line)
{
    const IRFileLevel_t* level = line->level;
    if (IRIsPointingFile(level)) {
        return IRRefuseString("%s statement not allowed in pointing file", "PTR");
    }
    if (!level->allowPointing) {
        IRRefuseUnlessIgnored("PTR");
        return 0;
    }
    IRAdvanceLine(line);
    // PTR without anything behind it is no request; the answer is then left to IRCheckIfItemsLeft.
    if (line->index >= line->nrOfItems) {
        return IRCheckIfItemsLeft();
    }
    // Entries of a file included on an event keep their times unchanged.
    if (level->includeType != IR_INCLUDE_EVENT) {
        IRMoveToPointingDate(line->entry);
    }
    return 1;
}

int32_t IRTakeExperiment(const IREntryLine_t* line, IRPointingDef_t* pointing)
{
    if (!line->hasExperiment) {
        return 1;
    }
    if (!IRCrossCheckExperiment(line->experiment)) {
        return 0;
    }
    pointing->hasExperiment = 1;
    pointing->experiment = IRNewText(line->experiment, IR_LABEL_LENGTH);
    return 1;
}

// The expanded raster points stand for the raster request, which is not kept.
void IRUnpair(IRPointingDef_t* pointing)
{
    // Paired definitions point at each other. The raster entry is dropped right after this, so the
    // partner's pointers back to it must be cleared or they would dangle; a partner that points
    // elsewhere is left alone.
    IRPointingDef_t* paired = pointing->body.pairedPointing;
    if (paired != nullptr && paired->body.pairedPointing == pointing) {
        paired->body.pairedPointing = nullptr;
        paired->body.pairedEvent = nullptr;
    }
    pointing->body.pairedPointing = nullptr;
    pointing->body.pairedEvent = nullptr;
}

}  // namespace

int32_t IRHandOverPointingLine(IRKeywordLine_t* line, IRFileLevel_t* level, int32_t* produced)
{
    *produced = 0;
    // The order of these tests matters: an open block claims its lines before anything else, so a
    // line such as BEGIN inside a block is block content and opens nothing new.
    if (level->fdBlockOpen) {
        *produced = IRProcessFDBlockLine(line, level);
        return 1;
    }
    if (level->customBlockOpen) {
        PHProcessCustomPointing(line, level);
        return 1;
    }
    if (level->isGSEPFile) {
        PHProcessGSEPFileRecord(line, level);
        return 1;
    }
    if (line->nrOfItems == 1 && IRProcessControlLine(level, line->item[0])) {
        return 1;
    }
    // Tested after the control lines, so BLOCK_START still works in a custom file and only what is
    // left over is refused.
    if (level->isCustomFile) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Pointing request not allowed in custom file");
        return 1;
    }
    return 0;
}

// Every failure path drops the line's entry, so the entry ends up either in the list or dropped.
// PTR is optional: without it the entry's time is not moved to the pointing reference date.
int32_t IRProcessPointingEntry(IREntryLine_t* line)
{
    IRFileLevel_t* level = line->level;
    if (IRItemFits(line->items, line->index, IR_ITEM_PTR, nullptr) && !IRTakePTRStatement(line)) {
        return IRDropLineEntry(line);
    }
    IRTimelineEntry_t* entry = line->entry;
    entry->requestType = IR_REQUEST_POINTING;
    entry->pointingDef = IRNewRecord<IRPointingDef_t>();
    int32_t isRaster = 0;
    if (!IRTakeExperiment(line, entry->pointingDef) ||
        !PointingHandlerGetRequest(line->index, line->items, entry, &isRaster)) {
        return IRDropLineEntry(line);
    }
    if (entry->pointingDef->isEndRequest && level->lastRequestWasRaster) {
        IRRefuseString("%s", "Pointing END not allowed after raster scan");
        return IRDropLineEntry(line);
    }
    // The entry is not yet in the list at this point, so a refusal leaves the file's last request
    // unchanged.
    if (!PHCheckRequest(entry, level->hasLastPointingRequest ? level->lastPointingRequest : nullptr)) {
        return IRDropLineEntry(line);
    }
    if (IRNextItemIndex(line->items, line->index) < line->nrOfItems) {
        IRRefuseString("%s", "Too many items found for pointing request");
        return IRDropLineEntry(line);
    }
    // A raster counts as success although its own entry is dropped. The flag set here makes a
    // directly following END request fail the test above.
    if (isRaster) {
        IRUnpair(entry->pointingDef);
        level->lastRequestWasRaster = 1;
        IRDropLineEntry(line);
        return 1;
    }
    IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, entry);
    // The list owns the entry now; clearing the line's pointer keeps it from being dropped or
    // reused through the line.
    line->entry = nullptr;
    level->hasLastPointingRequest = 1;
    level->lastPointingRequest = entry;
    level->lastRequestWasRaster = 0;
    return 1;
}

void IRUpdatePointingDate(double date)
{
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    if (level == nullptr) {
        return;
    }
    // The first date seen becomes the reference if the file has none. Dates 1000 and then 1010
    // give reference 1000, start 0 and end 10.
    if (!level->hasRefDate) {
        level->hasRefDate = 1;
        level->refDate = date;
    }
    const double time = date - level->refDate;
    // A start or end given explicitly in the file is a fixed bound, which request dates do not
    // widen.
    if (!level->hasStartTime || (time < level->startTime && !level->startTimeGiven)) {
        level->hasStartTime = 1;
        level->startTime = time;
    }
    if (!level->hasEndTime || (time > level->endTime && !level->endTimeGiven)) {
        level->hasEndTime = 1;
        level->endTime = time;
    }
    if (!IRIsToplevelFile()) {
        return;
    }
    // The reference is fixed once; later files are converted to it so that all pointing times
    // share one origin.
    if (!IRPointingRefDateDefined) {
        IRPointingRefDate = level->refDate;
        IRPointingRefDateDefined = 1;
    }
    // Converts from the file's reference to the common one: start 5 with file reference 1000 and
    // pointing reference 990 becomes 15.
    IRPointingStartTime = level->startTime + level->refDate - IRPointingRefDate;
    IRPointingEndTime = level->endTime + level->refDate - IRPointingRefDate;
    IRPointingStartTimeFound = 1;
    IRPointingEndTimeFound = 1;
}

void IRIgnoreRemainingParams(void)
{
    // Has no effect without a current file or an open block. The flag lasts until the next BEGIN,
    // where IROpenFDBlock resets it.
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    if (level != nullptr && level->fdBlockOpen) {
        level->fdBlockIgnoreRest = 1;
    }
}
