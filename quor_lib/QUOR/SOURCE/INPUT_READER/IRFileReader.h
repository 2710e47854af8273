// The timeline file reader: opens every input file of the reader as a new include level in the
// base directories, decides its kind from its name and contents, refuses kinds that may not be
// read where the file is included, and reads it: payload operation requests line by line to
// their analyser, XML timelines and resource-baseline files whole to the command-generation
// layer's hooks, and every other file line by line to the line syntax. It keeps the stack of the
// open files for the traces of messages and the list of every file read.
#ifndef IR_FILE_READER_H
#define IR_FILE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "InputReader.h"
#include "QUOROpenFileChain.h"

// Reads one file as a new include level. includeType to infoMessages describe the including
// context and go to the new level (IRSetNewFileLevel); the info messages become the level's, or
// are released when the file is refused. pointingOnly is 1 where only a pointing file may be
// read; isCustom and isGSEP mark a custom attitude file and a GSEP attitude file.
void IRFileReaderProcessFile(const char* fileName, int32_t includeType, const IREventEntry_t* origin,
                             int32_t hasExperiment, const char* experiment, int32_t pointingOnly, double timeOffset,
                             int32_t allowPointing, int32_t nrOfInfoMessages, IRInfoMessage_t** infoMessages,
                             int32_t isCustom, int32_t isGSEP);
// Decides the kind of a file (IR_FILE_POR to IR_FILE_RBF) into *kind and answers 1 when it
// may be read here, 0 after reporting the refusal.
int32_t IRGetFileType(const char* fileName, int32_t pointingOnly, int32_t allowPointing, int32_t* kind);
// Opens a file in the base directories and pushes it on the file stack; null after the message
// when it cannot be opened, is already open (under any name) or would pass the open-file limit.
FILE* IROpenFile(const char* fileName, int32_t kind, int32_t isCustom, int32_t isGSEP);
// Reads an opened file, the innermost of the stack, as its kind says.
void IRProcessFile(FILE* stream, int32_t kind);

// A text of 480 characters or more is cut to 479; an empty text sets ".".
void IRSetBaseDirectory(const char* directories);
const char* IRGetBaseDirectory(void);

// "In file %s at line %d" for the innermost open file with its current (or the explicit) line,
// "In file %s" while that line is 0, "At top level file" when no file is open; cut to
// bufferSize - 1 characters.
void IRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void IRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
// The Error "Cannot read file %s: %s" of the innermost open file, with the reason that errno
// gives: for a reader of the command-generation layer whose read of that file failed.
void IRReportReadError(void);
// The line that the next file trace names instead of the current line.
void IRSetExplicitLineNumber(int32_t line);
// Sets the current line of the innermost open file.
void IRSetTraceStackLineNumber(int32_t line);
// Pushes a file that another reader reads (a definition file) as the innermost open file of
// the traces, and pops it again.
void IRPushTraceFile(const char* fileName);
void IRPopTraceFile(void);

// The files read since the last reset, in order of opening; an index out of range answers null.
void IRResetLoadedFiles(void);
int32_t IRGetNrOfLoadedFiles(void);
const QUORLoadedFile_t* IRGetLoadedFile(int32_t index);
// 1 when a reading of a file since the last reset failed (its Error "Cannot read file %s: %s"
// given): a file of the timeline or one of its includes was not read whole.
int32_t IRGetReadingFailed(void);

#endif
