// The keyword file reader of the experiment description reader.
#ifndef DR_FILE_READER_H
#define DR_FILE_READER_H

#include <cstddef>

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void DRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void DRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
const char* DRGetBaseDirectory(void);
// Reads a description file (nested in the file being read, if any); answers 0 when the
// file was not opened.
int DRFileReaderProcessFile(const char* fileName);
// The line that the next file trace names instead of the current line.
void DRSetExplicitLineNumber(int line);

#endif
