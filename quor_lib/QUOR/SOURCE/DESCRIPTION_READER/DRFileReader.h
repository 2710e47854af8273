// The keyword file reader of the experiment description reader.
#ifndef DR_FILE_READER_H
#define DR_FILE_READER_H

#include <cstddef>

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void DRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void DRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
const char* DRGetBaseDirectory(void);

#endif
