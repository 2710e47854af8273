/*
 * Keeps the stack of timeline files being read, one level record for each nested include, with the
 * innermost file as the current level. IRSetNewFileLevel pushes a level and derives its offsets,
 * reference date, window and step numbers from the file below it, or from earlier input for a
 * top-level file. IRCheckAndSetFileState moves the current file on from its header, and
 * IRResetFileLevel runs the end-of-file checks and pops it. A level owns its info messages, step
 * numbers, flight-dynamics block and pending entry, which are freed with it. A level marked
 * inError stays on the stack but gets no further checks.
 */
#include "IRFileLevel.h"

#include <cstring>

#include "IRErrorHandler.h"
#include "IRGSEPFileName.h"
#include "IRPORAnalyser.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

IRFileLevel_t** IRFileLevelInfo = nullptr;
int32_t IRNrOfFileLevels = 0;
IRFileLevel_t* IRCurrentFileLevelInfo = nullptr;

namespace {

double IREventDelta(const IREventEntry_t* event)
{
    return event->hasDelta ? event->delta : 0.0;
}

// The parent's reference date and window, seen from a reference date later by shift seconds.
void IRInheritWindow(IRFileLevel_t* level, const IRFileLevel_t* parent, double shift)
{
    // The window limits are relative to the reference date, so they move against it and the
    // absolute window stays the same. With a parent date of 1000, a window of 100 to 500 and a
    // shift of 60, the level gets date 1060 and window 40 to 440, which is still 1100 to 1500.
    if (parent->hasRefDate) {
        level->hasRefDate = 1;
        level->refDate = parent->refDate + shift;
    }
    if (parent->hasStartTime) {
        level->hasStartTime = 1;
        level->startTime = parent->startTime - shift;
    }
    if (parent->hasEndTime) {
        level->hasEndTime = 1;
        level->endTime = parent->endTime - shift;
    }
}

// An included file continues the step number in force at the include line and sees the
// parent's window shifted by its offset, or for event includes by the difference of the two
// origin events' deltas.
void IRSetIncludedLevel(IRFileLevel_t* level, const IRFileLevel_t* parent, const IREventEntry_t* originEvent,
                        double timeOffset)
{
    // Base and last step number start equal but need separate arrays: the last one is replaced as
    // info lines are read, the base must stay as it was at the include line, and the level frees
    // both.
    IRCopyStepNumbers(parent->lastStepNumber, parent->nrOfLastStepNumbers, &level->baseStepNumber,
                      &level->nrOfBaseStepNumbers);
    IRCopyStepNumbers(parent->lastStepNumber, parent->nrOfLastStepNumbers, &level->lastStepNumber,
                      &level->nrOfLastStepNumbers);
    if (level->includeType == IR_INCLUDE_EVENT) {
        if (originEvent != nullptr) {
            level->originEvent = *originEvent;
        }
        // A parent delta of 10 and an origin delta of 25 give a shift of 15. If the parent is not
        // event based, there is no common origin to measure from and the level inherits no window.
        if (parent->includeType == IR_INCLUDE_EVENT) {
            IRInheritWindow(level, parent, IREventDelta(&level->originEvent) - IREventDelta(&parent->originEvent));
        }
        return;
    }
    level->timeOffset = timeOffset;
    // Offsets add up over nested includes: a file included at 30 from one whose total is 100 has a
    // total of 130.
    level->totalOffset = timeOffset + parent->totalOffset;
    IRInheritWindow(level, parent, timeOffset);
}

// A top-level file read on top of earlier input keeps the reference date in force, so that
// its own Ref_date is checked against it.
void IRContinueAccumulatedInput(IRFileLevel_t* level, double timeOffset)
{
    const int32_t type = level->fileType;
    if (type == IR_FILE_POR || type == IR_FILE_XML || type == IR_FILE_ITL) {
        IRHasRelativeTimeRange = 0;
        IRUseRelativeTimeRange = 0;
        // The date stays defined while its found flag is cleared, so it is known from the start
        // but does not yet count as given by the new file.
        if (IRTimelineRefDateDefined) {
            level->hasRefDate = 1;
            level->refDate = timeOffset + IRTimelineRefDate;
            IRTimelineRefDateFound = 0;
        }
    } else if (type == IR_FILE_PTR && IRPointingRefDateDefined) {
        level->hasRefDate = 1;
        level->refDate = timeOffset + IRPointingRefDate;
        IRPointingRefDateFound = 0;
    }
}

// Answers 0 for a top-level file of another include type than GLOBAL.
int32_t IRSetTopLevel(IRFileLevel_t* level, double timeOffset)
{
    level->timeOffset = timeOffset;
    level->totalOffset = timeOffset;
    if (level->includeType != IR_INCLUDE_GLOBAL) {
        return 0;
    }
    if (IRAccumulateFiles) {
        IRContinueAccumulatedInput(level, timeOffset);
    }
    return 1;
}

// Frees everything the level owns and empties it; the record itself stays.
void IRReleaseLevelParts(IRFileLevel_t* level)
{
    // Pointers and counts are emptied along with the memory, because the record can outlive its
    // parts, as it does after IREndDetachedLevel, and nothing may be freed twice.
    IRCleanupInfoMessages(level);
    IRFreeBlock(&level->baseStepNumber);
    IRFreeBlock(&level->lastStepNumber);
    level->nrOfBaseStepNumbers = 0;
    level->nrOfLastStepNumbers = 0;
    IRFreeFDBlock(level);
    if (level->pendingEntry != nullptr) {
        IRFreeTimelineEntry(level->pendingEntry);
        level->pendingEntry = nullptr;
    }
}

// Frees the level with everything it owns.
void IRReleaseLevel(IRFileLevel_t* level)
{
    IRReleaseLevelParts(level);
    IRFreePlainRecord(level);
}

// Releases a level that is no longer counted on the stack; the level below becomes current.
void IRDropLevel(IRFileLevel_t* level)
{
    // The count must already exclude this level: IRResetFileLevel lowers it first, and
    // IRSetNewFileLevel has not raised it yet when it drops a level. Otherwise the level just
    // freed would become the current one again.
    IRReleaseLevel(level);
    if (IRNrOfFileLevels > 0) {
        IRCurrentFileLevelInfo = IRFileLevelInfo[IRNrOfFileLevels - 1];
    } else {
        IRFreeBlock(&IRFileLevelInfo);
        IRCurrentFileLevelInfo = nullptr;
    }
}

void IRRequireHeaderKeyword(IRFileLevel_t* level, int32_t found, const char* format, const char* keyword)
{
    // Marks the level but does not stop, so that the caller's remaining keywords are checked too
    // and each missing one is reported in the same run.
    if (!found) {
        IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, keyword);
        level->inError = 1;
    }
}

// A top-level timeline or pointing file leaving its header must have given the header's
// keywords; otherwise it becomes unusable.
void IRCheckHeaderComplete(IRFileLevel_t* level)
{
    if (level->fileType == IR_FILE_ITL) {
        const char* format = "Keyword %s not found in timeline header";
        IRRequireHeaderKeyword(level, IRTimelineVersionFound, format, "Version");
        IRRequireHeaderKeyword(level, IRTimelineStartTimeFound, format, "Start_time");
        IRRequireHeaderKeyword(level, IRTimelineEndTimeFound, format, "End_time");
    } else if (level->fileType == IR_FILE_PTR) {
        const char* format = "Keyword %s not found in pointing header";
        IRRequireHeaderKeyword(level, IRPointingStartTimeFound, format, "Start_time");
        IRRequireHeaderKeyword(level, IRPointingEndTimeFound, format, "End_time");
    }
}

void IRCheckEndOfPORFile(IRFileLevel_t* level)
{
    // The state reached tells which header is missing. Without both headers the number of requests
    // is not compared, since the file never got to its requests.
    if (level->fileState == IR_STATE_HEADER) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Primary POR header not found");
        return;
    }
    if (level->fileState == IR_STATE_INCLUDES) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Secondary POR header not found");
        return;
    }
    IRPORFileCompleted(level);
    // With 3 requests found and 5 announced, the message reads "Not enough ORS (3 of 5)"; with 6
    // found it is the other message, and equal numbers pass silently.
    if (level->nrOfRequestsFound < level->nrOfRequests) {
        IRReportErrorInt2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not enough ORS (%d of %d) found in POR file",
                          level->nrOfRequestsFound, level->nrOfRequests);
    } else if (level->nrOfRequestsFound > level->nrOfRequests) {
        IRReportErrorInt2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many ORS (%d of %d) found in POR file",
                          level->nrOfRequestsFound, level->nrOfRequests);
    }
}

void IRCheckEndOfGSEPFile(const IRFileLevel_t* level)
{
    // A file already marked with a GSEP error gets no follow-up messages about its missing header
    // or blocks.
    if (level->gsepFileError) {
        return;
    }
    if (!level->gsepHeaderFound) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid or no header in GSEP file");
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "No %s directive found", "ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION");
        return;
    }
    if (!level->gsepInBlockHeader && !level->gsepInBlockData) {
        // Ending within block data is a normal end, but ending within a block header means that
        // META_STOP never came. That is not reported for a block already marked as wrong.
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No GSEP block found in GSEP file");
    } else if (level->gsepInBlockHeader && !level->gsepBlockError) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete GSEP block header");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No META_STOP directive found");
    }
}

// A timeline or pointing file that ends inside its header still gets the header check; an
// unusable file gets no further check.
void IRCheckEndOfTimelineFile(IRFileLevel_t* level)
{
    // Entering the body state here triggers the header check for a top-level file that never left
    // its header. If a keyword is missing, the file becomes unusable and the checks below are
    // skipped.
    if (level->fileState != IR_STATE_BODY && !IRCheckAndSetFileState(IR_STATE_BODY)) {
        return;
    }
    if (level->fdBlockOpen) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete ZEMBLA FD pointing request block");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No END directive found");
        IRFreeFDBlock(level);
    }
    if (level->mosaicState == 1 || level->mosaicState == 2) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Unexpected end of mosaic request");
    }
    // A block that is being ignored may end anywhere without a message.
    if (level->customBlockOpen && !level->customBlockIgnored) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete custom pointing block");
        IRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No BLOCK_END directive found");
    }
    if (level->isGSEPFile) {
        IRCheckEndOfGSEPFile(level);
    }
}

void IRCheckEndOfFile(IRFileLevel_t* level)
{
    // Info lines wait for the entry that follows them. Any still waiting at the end of the file
    // have no entry to go to, so they are reported and freed.
    if (level->nrOfInfoMessages > 0) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Messages found after last timeline entry");
        IRCleanupInfoMessages(level);
    }
    if (level->fileType == IR_FILE_POR) {
        IRCheckEndOfPORFile(level);
    } else if (level->fileType == IR_FILE_ITL || level->fileType == IR_FILE_PTR) {
        IRCheckEndOfTimelineFile(level);
    }
}

}  // namespace

// Can be called again on an emptied level, since pointers and the open flag are cleared. This
// happens when an incomplete block is freed by the end-of-file check and the level is then
// released.
void IRFreeFDBlock(IRFileLevel_t* level)
{
    IRFreeList(&level->fdBlockPoint, &level->nrOfFDBlockPoints, IRFreeTimelineEntry);
    if (level->fdBlockEntry != nullptr) {
        IRFreeTimelineEntry(level->fdBlockEntry);
        level->fdBlockEntry = nullptr;
    }
    if (level->fdSecondRequest != nullptr) {
        IRFreeTimelineEntry(level->fdSecondRequest);
        level->fdSecondRequest = nullptr;
    }
    PHClearFDBlock(&level->fdBlock);
    level->fdBlockOpen = 0;
}

void IRCopyStepNumbers(const int32_t* source, int32_t count, int32_t** target, int32_t* targetCount)
{
    *targetCount = count;
    // With a count of 0 the target pointer is not touched, and an old array is never freed, so the
    // caller must pass a target that is empty. Three numbers take 12 bytes.
    if (count > 0) {
        const int32_t size = count * static_cast<int32_t>(sizeof(int32_t));
        *target = static_cast<int32_t*>(IRAllocateMemory(size, __FILE__, __LINE__));
        memcpy(*target, source, static_cast<size_t>(size));
    }
}

// Takes over the info messages, which from here on are freed with the level, even when it is
// refused; the caller must drop its own pointer to them. Answers 1 when the level is on the stack.
// The file name is used only for a GSEP file and may be null.
int32_t IRSetNewFileLevel(int32_t includeType, const IREventEntry_t* originEvent, int32_t hasExperiment,
                          const char* experiment, int32_t fileType, int32_t allowPointing, double timeOffset,
                          int32_t nrOfInfoMessages, IRInfoMessage_t** infoMessages, int32_t isCustomFile,
                          int32_t isGSEPFile, const char* fileName)
{
    const bool topLevel = IRNrOfFileLevels == 0;
    // The array holds pointers, so growing it does not move the level records, and a pointer to an
    // outer level stays valid while its includes are read.
    IRFileLevelInfo = static_cast<IRFileLevel_t**>(
        IRReallocateMemory(IRFileLevelInfo, IRNrOfFileLevels, sizeof(IRFileLevel_t*), __FILE__, __LINE__));
    IRFileLevel_t* level = IRNewRecord<IRFileLevel_t>();
    IRFileLevelInfo[IRNrOfFileLevels] = level;
    IRCurrentFileLevelInfo = level;
    level->includeType = includeType;
    if (hasExperiment) {
        level->hasExperiment = 1;
        QUORStringCopy(level->experiment, sizeof(level->experiment), experiment);
    }
    level->fileType = fileType;
    level->allowPointing = allowPointing;
    level->isCustomFile = isCustomFile;
    level->isGSEPFile = isGSEPFile;
    level->nrOfInfoMessages = nrOfInfoMessages;
    level->infoMessage = infoMessages;
    if (!topLevel) {
        // The count is not raised until the new level is complete, so count - 1 is still the
        // parent here. With two files open, the new level sits in slot 2 and its parent in slot 1.
        IRSetIncludedLevel(level, IRFileLevelInfo[IRNrOfFileLevels - 1], originEvent, timeOffset);
    } else if (!IRSetTopLevel(level, timeOffset)) {
        // The level is released before the message because a Fatal message ends the process.
        IRDropLevel(level);
        IRReportError(QUOR_FATAL, QUOR_TRACE_HIERARCHY, "Toplevel include type should be GLOBAL");
        return 0;
    }
    if (isGSEPFile) {
        IRRegisterGSEPFile(level, fileName != nullptr ? fileName : "");
    }
    IRNrOfFileLevels++;
    return 1;
}

// Ends a file whose record the caller keeps: it runs the end-of-file checks and frees the parts,
// but leaves the record and the level count alone.
void IREndDetachedLevel(IRFileLevel_t* level)
{
    if (!level->inError) {
        IRCheckEndOfFile(level);
    }
    IRReleaseLevelParts(level);
}

void IRResetFileLevel(int32_t discard)
{
    IRFileLevel_t* level = IRCurrentFileLevelInfo;
    if (level == nullptr) {
        return;
    }
    // The checks must run while the level is still counted and current. The header check applies
    // only when exactly one level is open, so lowering the count first would skip it for a
    // top-level file.
    if (discard != 1 && !level->inError) {
        IRCheckEndOfFile(level);
    }
    IRNrOfFileLevels--;
    IRDropLevel(level);
}

void IRReleaseFileLevels(void)
{
    // Unwinds from the innermost file outwards without end-of-file checks, so abandoned files add
    // no messages about missing parts.
    while (IRNrOfFileLevels > 0) {
        IRNrOfFileLevels--;
        IRReleaseLevel(IRFileLevelInfo[IRNrOfFileLevels]);
    }
    IRFreeBlock(&IRFileLevelInfo);
    IRCurrentFileLevelInfo = nullptr;
}

IRFileLevel_t* IRGetCurrentFileLevel(void)
{
    return IRCurrentFileLevelInfo;
}

int32_t IRIsToplevelFile(void)
{
    return IRNrOfFileLevels == 1 ? 1 : 0;
}

int32_t IRCheckAndSetFileState(int32_t state)
{
    IRFileLevel_t* level = IRCurrentFileLevelInfo;
    if (level == nullptr || level->inError) {
        return 0;
    }
    // The header check runs once, on the first step out of the header. If it fails, the state
    // stays at the header and the answer is 0; later calls are refused at the top because the
    // level is then in error.
    if (IRIsToplevelFile() && level->fileState == IR_STATE_HEADER && state > IR_STATE_HEADER) {
        IRCheckHeaderComplete(level);
        if (level->inError) {
            return 0;
        }
    }
    level->fileState = state;
    return 1;
}

void IRCleanupInfoMessages(IRFileLevel_t* level)
{
    IRFreeInfoMessages(&level->infoMessage, &level->nrOfInfoMessages);
}
