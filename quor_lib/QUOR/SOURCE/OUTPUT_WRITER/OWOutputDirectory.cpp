#include "OWOutputDirectory.h"

#include <cstdio>

#include "ConfigReader.h"
#include "OutputWriter.h"
#include "QUORFileUtils.h"
#include "QUORStringUtils.h"
#include "TEErrorHandler.h"

// Creates "directory/name" and makes it the output directory when the joined path fits and the
// creation succeeds; otherwise the directory stays as it is.
static void OWUseSubDirectory(char* directory, const char* name)
{
    char path[QUOR_MAX_DIRECTORY_LENGTH];
    const int length = snprintf(path, sizeof(path), "%s/%s", directory, name);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(path)) {
        return;
    }
    if (QUORCreateDirectory(path)) {
        QUORStringCopy(directory, QUOR_MAX_DIRECTORY_LENGTH, path);
    }
}

// An absolute execution directory replaces the directory, once it exists.
static void OWUseAbsoluteDirectory(char* directory, const char* path)
{
    if (!QUORCreateDirectory(path)) {
        TEReportErrorString(QUOR_WARNING, "Could not create output directory %s", path);
        return;
    }
    QUORStringCopy(directory, QUOR_MAX_DIRECTORY_LENGTH, path);
}

// The generation time as a directory name: the fixed-width date without '-' and ':', with '-'
// for '_' ("07Mar2025-140509" in the ITL layout).
static void OWTimeStampName(char* name)
{
    char date[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(static_cast<QUORTimeFormat_t>(OWTimeFormat), 1, 0, date, OWCurrentTime);
    size_t length = 0;
    for (const char* c = date; *c != '\0'; c++) {
        if (*c != '-' && *c != ':') {
            name[length++] = *c == '_' ? '-' : *c;
        }
    }
    name[length] = '\0';
}

void OWFixOutputDirectory(void)
{
    char directory[QUOR_MAX_DIRECTORY_LENGTH];
    QUORStringCopy(directory, sizeof(directory), OWOutputDirectorySet ? OWOutputDirectory : ".");
    if (CRExecDirectoryDefined) {
        if (QUORCheckIfAbsPath(CRExecutionDirectory)) {
            OWUseAbsoluteDirectory(directory, CRExecutionDirectory);
        } else {
            OWUseSubDirectory(directory, CRExecutionDirectory);
        }
    } else if (CRGetQUORBooleanSetting(OUTFILES_IN_SUBDIR)) {
        char name[QUOR_TIME_TEXT_SIZE];
        OWTimeStampName(name);
        OWUseSubDirectory(directory, name);
    }
    QUORStringCopy(OWCreatedOutputDirectory, sizeof(OWCreatedOutputDirectory), directory);
}
