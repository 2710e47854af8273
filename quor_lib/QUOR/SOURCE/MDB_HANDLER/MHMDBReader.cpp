#include "MHMDBReader.h"

#include <cstdio>

// Not complete yet: no file is ever open, so every trace is the top-level one.
void MHGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    snprintf(buffer, bufferSize, "%s", "At top level file");
}
