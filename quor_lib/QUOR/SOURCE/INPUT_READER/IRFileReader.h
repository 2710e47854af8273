// The timeline file reader of the input timeline reader.
#ifndef IR_FILE_READER_H
#define IR_FILE_READER_H

#include <cstddef>
#include <cstdint>

#include "QUORGlobal.h"

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void IRGetFileTraceMessage(char* buffer, size_t bufferSize);
// Writes the include chain of the innermost open file (empty at top level), cut likewise.
void IRGetHierarchyTraceMessage(char* buffer, size_t bufferSize);
const char* IRGetBaseDirectory(void);
// The files read, in order of opening; an index out of range answers null.
int32_t IRGetNrOfLoadedFiles(void);
const QUORLoadedFile_t* IRGetLoadedFile(int32_t index);

#endif
