// The input event file reader of the event handler: reads event files with their includes
// into the input event list and keeps the traces of the files being read for messages.
#ifndef EH_FILE_READER_H
#define EH_FILE_READER_H

#include <cstddef>

// Resets the found flags of the reference date, start and end time and the read contexts.
void EHInitialiseSyntaxData(void);
// Reads one file (and its includes) with the given include offset in seconds.
void EHFileReaderProcessFile(const char *fileName, double offset);
// Empties the list of loaded files.
void EHResetLoadedFiles(void);
// "In file %s at line %d" for the file being read, or "At top level file"; cut to bufferSize - 1.
void EHGetFileTraceMessage(char *buffer, size_t bufferSize);
// One "Called from line %d of file %s" per including file, innermost first; empty at top level.
void EHGetHierarchyTraceMessage(char *buffer, size_t bufferSize);

#endif
