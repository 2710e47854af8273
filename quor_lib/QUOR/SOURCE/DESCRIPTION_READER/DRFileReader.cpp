#include "DRFileReader.h"

#include <cstdio>

// Not complete yet: no file is ever open, so every trace is the top-level one.
void DRGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    snprintf(buffer, bufferSize, "%s", "At top level file");
}

void DRGetHierarchyTraceMessage(char* buffer, size_t bufferSize)
{
    if (bufferSize > 0) {
        buffer[0] = '\0';
    }
}

const char* DRGetBaseDirectory(void)
{
    return "";
}
