/*
 * Takes the analysed lines of the current file and routes them: a keyword line is looked up,
 * checked for its place and its items and then performed, while any other line goes to the entry
 * grammar. The current file level supplies the kind of file, the section reached and the error
 * state that these decisions rest on. IRInitialiseSyntaxData brings the shared lists, the include
 * stack and the header values back to their starting state, so it has to run before the lines of a
 * new input.
 */
#include "IRDataHandler.h"

#include "IRCustomAttitude.h"
#include "IREntryGrammar.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordProcessing.h"
#include "IRObservationEntries.h"

namespace {

// Each pointer is cleared together with its count, so that no loop over a count meets a null list.
// Records still held by a list can no longer be reached through it afterwards.
void IRForgetTimelineLists(void)
{
    IRTimelineInclude = nullptr;
    IRNrOfTimelineIncludes = 0;
    IRTimelineEntry = nullptr;
    IRNrOfTimelineEntries = 0;
    IRPointingInclude = nullptr;
    IRNrOfPointingIncludes = 0;
    IRPointingRequest = nullptr;
    IRNrOfPointingRequests = 0;
    IRPTRRequest = nullptr;
    IRNrOfPTRRequests = 0;
    IRPTRSlews = nullptr;
    IRNrOfPTRSlews = 0;
    IRCustomBlock = nullptr;
    IRNrOfCustomBlocks = 0;
    IRGSEPFile = nullptr;
    IRNrOfGSEPFiles = 0;
    IRSourceFile = nullptr;
    IRNrOfSourceFiles = 0;
}

void IRForgetInitialStates(void)
{
    IRInitMode = nullptr;
    IRNrOfInitModes = 0;
    IRInitMS = nullptr;
    IRNrOfInitMSs = 0;
    IRInitSP = nullptr;
    IRNrOfInitSP = 0;
    IRInitMemory = nullptr;
    IRNrOfInitMemories = 0;
    IRInitPowerModelParams = nullptr;
    IRNrOfInitPowerModelParams = 0;
    IRInitDataStore = nullptr;
    IRNrOfInitDataStores = 0;
    IRInitDSPriorities = nullptr;
    IRNrOfInitDSpriorities = 0;
    IRInitFTSdatavolumes = nullptr;
    IRNrOfInitFTSdatavolumes = 0;
    IRinitPIDdataflows = {};
}

// The flags are cleared with the values, since a date of 0.0 alone does not show whether one was
// given.
void IRClearHeaderValues(void)
{
    IRTimelineVersion = 0;
    IRTimelineVersionFound = 0;
    IRPTRMTLCommands = 0;
    IRTimelineRefDate = 0.0;
    IRTimelineRefDateDefined = 0;
    IRTimelineRefDateFound = 0;
    IRTimelineStartTime = 0.0;
    IRTimelineStartTimeFound = 0;
    IRTimelineEndTime = 0.0;
    IRTimelineEndTimeFound = 0;
    IRPointingRefDate = 0.0;
    IRPointingRefDateDefined = 0;
    IRPointingRefDateFound = 0;
    IRPointingStartTime = 0.0;
    IRPointingStartTimeFound = 0;
    IRPointingEndTime = 0.0;
    IRPointingEndTimeFound = 0;
    IRNoTimelineHeader = 0;
    IRNoPointingHeader = 0;
    IRHasRelativeTimeRange = 0;
    IRUseRelativeTimeRange = 0;
    // Clearing the flags is enough for the checks: IRCheckFDTimes passes over a time whose defined
    // flag is 0.
    IRZEMBLAFDStartDefined = 0;
    IRZEMBLAFDEndDefined = 0;
    IRCustomFileLoaded = 0;
    IRCustomBlockFound = 0;
    IRCustomBlockAdded = 0;
    IRCoolingEndTimeDefined = 0;
}

void IRProcessEntryLine(IRKeywordLine_t* line, const IRFileLevel_t* level, int32_t isEmbeddedLine)
{
    // The kind of file is tested first, so an embedded line in such a file gets this message.
    if (level->fileType == IR_FILE_POR) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Timeline entry not allowed in POR file");
    } else if (isEmbeddedLine) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Pointing request not allowed in ZEMBLA FD PTR");
    } else {
        IRProcessTimelineEntry(line);
    }
}

// A keyword of a later section moves the file on (which checks the header of the top-level
// file); one of an earlier section is refused.
int32_t IRCheckSection(const IRFileLevel_t* level, const IRDataKeyword_t* keyword)
{
    // Sections are compared as ordered numbers. With the file in section 1, a keyword of section 2
    // moves it on, one of section 1 is accepted as it stands and one of section 0 is refused.
    if (keyword->section > level->fileState) {
        return IRCheckAndSetFileState(keyword->section);
    }
    if (keyword->section < level->fileState) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                            level->fileState == IR_STATE_INCLUDES ? "Keyword %s not allowed outside file header"
                                                                  : "Keyword %s not allowed in timeline body",
                            keyword->name);
        return 0;
    }
    return 1;
}

// Payload operation request files and embedded lines allow their own keywords; every other
// line follows the file sections.
int32_t IRIsKeywordAllowed(const IRFileLevel_t* level, const IRDataKeyword_t* keyword, int32_t isEmbeddedLine)
{
    if (level->fileType == IR_FILE_POR) {
        if (!keyword->allowedInPOR) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not allowed in POR file", keyword->name);
        }
        return keyword->allowedInPOR;
    }
    if (isEmbeddedLine) {
        if (!keyword->allowedInFDPTR) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not allowed in ZEMBLA FD PTR file",
                                keyword->name);
        }
        return keyword->allowedInFDPTR;
    }
    // Only ordinary lines get here and can move the section on; the two cases above leave
    // fileState alone.
    return IRCheckSection(level, keyword);
}

void IRProcessKeywordLine(IRKeywordLine_t* line, IRFileLevel_t* level, int32_t isEmbeddedLine)
{
    const int32_t number = IRFindKeyword(line->keyword);
    if (number < 0) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unknown keyword %s found", line->keyword);
        return;
    }
    // The place is tested before the items, so the items of a misplaced keyword are neither
    // checked nor performed.
    if (!IRIsKeywordAllowed(level, &IRDataKeyword[number], isEmbeddedLine)) {
        return;
    }
    if (IRCheckKeywordItems(number, line->nrOfItems, line->item)) {
        IRProcessKeywordItems(number, line->nrOfItems, line->item);
    } else if (number == IR_KEYWORD_INCLUDE_FILE || number == IR_KEYWORD_INCLUDE) {
        // The info messages pending on the level were meant for the included file. If they stayed,
        // IRNewLineEntry would attach them to the next entry.
        IRCleanupInfoMessages(level);
    }
}

}  // namespace

int32_t IRInitialiseSyntaxData(void)
{
    IRForgetInitialStates();
    IRForgetTimelineLists();
    // Relies on each IRResetFileLevel call lowering IRNrOfFileLevels; the loop would not end
    // otherwise.
    while (IRNrOfFileLevels > 0) {
        IRResetFileLevel(1);
    }
    IRResetObservations();
    IRClearHeaderValues();
    return 1;
}

void IRProcessSyntaxData(IRKeywordLine_t* line, int32_t isEmbeddedLine)
{
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    if (level == nullptr || level->inError || line->nrOfItems == 0) {
        return;
    }
    if (line->isKeywordLine) {
        IRProcessKeywordLine(line, level, isEmbeddedLine);
    } else {
        IRProcessEntryLine(line, level, isEmbeddedLine);
    }
}
