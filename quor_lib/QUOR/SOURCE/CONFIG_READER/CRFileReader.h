// The keyword file reader of the configuration reader: opens files in the base directories,
// keeps the stack of files being read and the list of every file read, and turns each file
// into logical lines (comments removed, continued lines joined) for the syntax analyser.
#ifndef CR_FILE_READER_H
#define CR_FILE_READER_H

#include <cstddef>
#include <cstdio>

#include "QUORGlobal.h"

// Reading modes: the configuration file, a resource data file, a planning-periods file.
#define CR_MODE_CONFIG 0
#define CR_MODE_RESOURCE 1
#define CR_MODE_PERIODS 2

// Set when a file of the configuration reader was read.
extern int CRConfigFileLoaded;

// Opens, reads and closes a file; null when it could not be opened, else the record of the
// file in the loaded-file list.
const QUORLoadedFile_t *CRFileReaderProcessFile(const char *fileName, int mode);

// Opens a file in the base directories and pushes it on the file stack; null on failure.
FILE *CROpenFile(const char *fileName, int mode);

// Reads an open stream line by line and hands each logical line to the syntax analyser.
void CRProcessFile(FILE *stream, int mode);

void CRSetBaseDirectory(const char *directories);
const char *CRGetBaseDirectory(void);

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void CRGetFileTraceMessage(char *buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void CRGetHierarchyTraceMessage(char *buffer, size_t bufferSize);

// The next file trace names this line instead of the current one.
void CRSetExplicitLineNumber(int line);

void CRResetLoadedFiles(void);
int CRGetNrOfLoadedFiles(void);
const QUORLoadedFile_t *CRGetLoadedFile(int index);

// A file read by another component on the reader's behalf: pushed on the file stack and
// listed; answers the new depth. CRRemoveExtLoadedFile pops it.
int CRAddExtLoadedFile(const char *fileName);
void CRRemoveExtLoadedFile(void);

#endif
