// The keyword file reader of the configuration reader.
#ifndef CR_FILE_READER_H
#define CR_FILE_READER_H

#include <cstddef>

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void CRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void CRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
const char* CRGetBaseDirectory(void);

#endif
