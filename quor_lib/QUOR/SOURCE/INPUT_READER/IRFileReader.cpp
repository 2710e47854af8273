#include "IRFileReader.h"

#include <cstdio>

// Not complete yet: no file is ever open, so every trace is the top-level one.
void IRGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    snprintf(buffer, bufferSize, "%s", "At top level file");
}

void IRGetHierarchyTraceMessage(char* buffer, size_t bufferSize)
{
    if (bufferSize > 0) {
        buffer[0] = '\0';
    }
}

const char* IRGetBaseDirectory(void)
{
    return "";
}

// Not complete yet: no file is ever read, so none is listed.
int32_t IRGetNrOfLoadedFiles(void)
{
    return 0;
}

const QUORLoadedFile_t* IRGetLoadedFile(int32_t index)
{
    (void)index;
    return nullptr;
}
