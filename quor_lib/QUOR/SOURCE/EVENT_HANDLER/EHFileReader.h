// The input event file reader of the event handler: decides the kind of each file (the
// engine's event files, flight-dynamics event files, XML event files), reads a file with its
// includes into the input event list, keeps the list of the files read and the traces of the
// files being read for messages.
#ifndef EH_FILE_READER_H
#define EH_FILE_READER_H

#include <cstddef>

#include "QUORGlobal.h"

// File kinds.
#define EH_FILE_QUOR_EVF 0
#define EH_FILE_FD_EVF 1
#define EH_FILE_XML 2

// Resets the found flags of the reference date, start and end time, the propagation delay flag
// and the read contexts, before a read.
void EHInitialiseSyntaxData(void);
// Reads one file (and its includes) from the input base directory with the given include
// offset in seconds.
void EHFileReaderProcessFile(const char *fileName, double offset);
// The kind of a file, by its contents, else by its name; 0 when the file is refused.
int EHGetFileType(const char *fileName, int *kind);

int EHGetNrOfLoadedFiles(void);
// The loaded file at a position, null out of range.
const QUORLoadedFile_t *EHGetLoadedFile(int index);
// Empties the list of loaded files.
void EHResetLoadedFiles(void);

// The next file trace names this line instead of the current one (once).
void EHSetExplicitLineNumber(int line);
// The same for a line above 0; 0 leaves the current line.
void EHTraceLine(int line);
// "In file %s at line %d" for the file being read ("In file %s" at line 0), or "At top level
// file"; cut to bufferSize - 1.
void EHGetFileTraceMessage(char *buffer, size_t bufferSize);
// One "Called from line %d of file %s" per including file, innermost first; empty at top level.
void EHGetHierarchyTraceMessage(char *buffer, size_t bufferSize);

#endif
