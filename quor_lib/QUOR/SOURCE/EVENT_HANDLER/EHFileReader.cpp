#include "EHFileReader.h"

#include "QUORStringUtils.h"

// Not complete yet: event files are not read, so there are no read contexts to reset.
void EHInitialiseSyntaxData(void)
{
}

// Not complete yet: the file is not read and no occurrence is added.
void EHFileReaderProcessFile(const char *, double)
{
}

// Not complete yet: no file is read, so none is listed.
void EHResetLoadedFiles(void)
{
}

// Not complete yet: no file is ever open, so every message stands at top level.
void EHGetFileTraceMessage(char *buffer, size_t bufferSize)
{
    QUORStringCopy(buffer, bufferSize, "At top level file");
}

// Not complete yet: no file is ever open, so no file includes another.
void EHGetHierarchyTraceMessage(char *buffer, size_t bufferSize)
{
    QUORStringCopy(buffer, bufferSize, "");
}
