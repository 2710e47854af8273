// The include stack of the input timeline reader: one level (IRFileLevel_t) per open file,
// holding the read context of that file (how it was included, its kind, where the reader is
// in it, its reference date and time window, pending info lines, step numbers and the state
// of the request analysers). The file reader pushes a level before it opens a file and pops
// it when the file is done; every checker asks for the level on top. Beside the stack: the
// header setters of the timeline and the file time range of a payload operation request.
#ifndef IR_FILE_LEVEL_H
#define IR_FILE_LEVEL_H

#include <cstdint>

#include "InputReader.h"
#include "QUORTimeUtils.h"

// The stack, bottom (the top-level file) first; null and 0 when no file is open.
extern IRFileLevel_t** IRFileLevelInfo;
extern int32_t IRNrOfFileLevels;
extern IRFileLevel_t* IRCurrentFileLevelInfo;

// Pushes the level of a file about to be opened and answers 1. The info messages passed in
// (the including file's pending lines) become the new level's own; the caller forgets them.
// originEvent is read for IR_INCLUDE_EVENT only; fileName is checked for a GSEP file only (a
// bad name is reported and marks the level, which is pushed all the same). A top-level file
// of another include type than IR_INCLUDE_GLOBAL is a Fatal message.
int32_t IRSetNewFileLevel(int32_t includeType, const IREventEntry_t* originEvent, int32_t hasExperiment,
                          const char* experiment, int32_t fileType, int32_t allowPointing, double timeOffset,
                          int32_t nrOfInfoMessages, IRInfoMessage_t** infoMessages, int32_t isCustomFile,
                          int32_t isGSEPFile, const char* fileName);
// Checks the end of the file on top unless discard is 1 or the file is in error, then pops it.
void IRResetFileLevel(int32_t discard);
// Drops every level still on the stack without the end-of-file checks, as a read that a Fatal
// message aborted leaves them; the module's cleanup.
void IRReleaseFileLevels(void);
// The end of a level that its owner keeps off the stack (the embedded timelines of definition
// files): the checks of a file's end unless the level is in error, so that a block left open is
// reported, then everything the level holds is freed. The record stays with its owner.
void IREndDetachedLevel(IRFileLevel_t* level);
// The level of the file being read; null when no file is open.
IRFileLevel_t* IRGetCurrentFileLevel(void);
// 1 when exactly one file is open.
int32_t IRIsToplevelFile(void);
// Moves the file being read to a later state; leaving the header of the top-level file checks
// that the header was complete. Answers 0 when that check fails or the file is in error.
int32_t IRCheckAndSetFileState(int32_t state);
// A new copy of count step sub-numbers into *target (none for 0), and the count into *targetCount.
void IRCopyStepNumbers(const int32_t* source, int32_t count, int32_t** target, int32_t* targetCount);
// Frees the pending info messages of a level and empties its list.
void IRCleanupInfoMessages(IRFileLevel_t* level);
// Frees what a flight-dynamics block of the level holds (its entry, its produced points and
// END request, its mosaic points), clears its state and closes it.
void IRFreeFDBlock(IRFileLevel_t* level);

// Makes date the reference date of a file that had another one in force: the difference
// d = timeOffset + date - old date is added to the file's offsets and taken off its window.
void IRMoveFileRefDate(IRFileLevel_t* level, double date);

// Header setters of the timeline.
// At top level only: the version, marked found.
void IRSetFileVersion(int32_t version);
// The reference date when none is defined.
void IRUpdateRefDate(double date);
// The start when none was found, else the earlier of the two.
void IRUpdateStartTime(double time);
// The end when none was found, else the later of the two.
void IRUpdateEndTime(double time);
// The file time range of a payload operation request header, by two events or by two
// absolute dates; answers 0 (and marks the file in error) when the dates leave the file's
// inherited window.
int32_t IRSetFileTimeRange(int32_t eventBased, const IREventEntry_t* startEvent, const IREventEntry_t* endEvent,
                           double startDate, double endDate);
// Writes an absolute date in the layout, never with milliseconds (QUOR_TIME_TEXT_SIZE bytes).
void IRFormatDateWithoutMillis(QUORTimeFormat_t format, char* buffer, double date);

#endif
