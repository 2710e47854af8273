// The mission-database table reader.
#ifndef MH_MDB_READER_H
#define MH_MDB_READER_H

#include <cstddef>

// Writes the file trace of the innermost open file, cut to bufferSize - 1 characters.
void MHGetFileTraceMessage(char* buffer, size_t bufferSize);

#endif
