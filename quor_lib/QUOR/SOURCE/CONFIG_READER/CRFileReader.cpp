#include "CRFileReader.h"

#include <cstdio>

// Not complete yet: no file is ever open, so every trace is the top-level one.
void CRGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    snprintf(buffer, bufferSize, "%s", "At top level file");
}

void CRGetHierarchyTraceMessage(char* buffer, size_t bufferSize)
{
    if (bufferSize > 0) {
        buffer[0] = '\0';
    }
}

const char* CRGetBaseDirectory(void)
{
    return "";
}
