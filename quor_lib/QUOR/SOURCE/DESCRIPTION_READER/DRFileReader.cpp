#include "DRFileReader.h"

#include <cstdio>

#include "QUORGlobal.h"
#include "QUORStringUtils.h"

static char DRBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";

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

void DRSetBaseDirectory(const char* directories)
{
    QUORStringCopy(DRBaseDirectory, sizeof(DRBaseDirectory), directories[0] == '\0' ? "." : directories);
}

const char* DRGetBaseDirectory(void)
{
    return DRBaseDirectory;
}

// Not complete yet: no file is ever read, so the list of loaded files stays empty.
void DRResetLoadedFiles(void)
{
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
