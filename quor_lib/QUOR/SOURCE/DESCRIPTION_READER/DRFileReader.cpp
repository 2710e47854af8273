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

// Not complete yet: no description file is read, so no file is ever opened.
int DRFileReaderProcessFile(const char* fileName)
{
    (void)fileName;
    return 0;
}

// Not complete yet: without open files no trace names a line.
void DRSetExplicitLineNumber(int line)
{
    (void)line;
}
