// The keyword file reader of the experiment description reader: opens description files in
// the base directories, keeps the stack of files being read (included files nest) and the
// list of every file read, and hands each logical line to the description line syntax.
#ifndef DR_FILE_READER_H
#define DR_FILE_READER_H

#include <cstddef>
#include <cstdio>

#include "QUORGlobal.h"

// Reads a description file, nested in the file being read if any; answers 1 when the file
// was read and closed, 0 when it could not be opened (after the message).
int DRFileReaderProcessFile(const char* fileName);

// Opens a description file in the base directories and pushes it on the file stack; null
// after the message when it cannot be opened, is already being read (a recursive include, found by
// its name or by its canonical path) or would nest deeper than QUOR_MAX_OPEN_FILES files.
FILE* DROpenFile(const char* fileName);

// Reads an open stream, the innermost file of the stack, line by line.
void DRProcessFile(FILE* stream);

// A text of 480 characters or more is cut to 479; an empty text sets ".".
void DRSetBaseDirectory(const char* directories);
const char* DRGetBaseDirectory(void);

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void DRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void DRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
// The line that the next file trace names instead of the current line.
void DRSetExplicitLineNumber(int line);

void DRResetLoadedFiles(void);
int DRGetNrOfLoadedFiles(void);
const QUORLoadedFile_t* DRGetLoadedFile(int index);

#endif
