/*
 * Binds the shared keyword file reader to the configuration reader through the CRReader table,
 * which supplies memory functions, error reporting and the state. CRFileReaderProcessFile is the
 * full path: open and push the file, read its logical lines, pop it and return its record. Each
 * line passes through CRHandOverLine to the syntax analyser, which can lead to another file being
 * read before the first is finished. The state therefore holds a stack of open files beside the
 * list of loaded ones.
 */
#include "CRFileReader.h"

#include <cstring>

#include "CRErrorHandler.h"
#include "CRSyntaxAnalyser.h"
#include "QUORFileUtils.h"
#include "QUORKeywordFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

// Characters of an overlong name or directory that are quoted in the message, before the three
// dots.
#define CR_TOO_LONG_NAME_KEPT 636
#define CR_TOO_LONG_DIRECTORY_KEPT 476

int CRConfigFileLoaded = 0;

static QUORFileReaderState_t CRFileReaderState = {};

// Plain function with one pointer argument, so that its address can be stored in CRReader.
static void CRFreeMemoryBlock(void *block)
{
    CRFreeMemory(block);
}

static const QUORKeywordFileReader_t CRReader = {
    CRAllocateMemory, CRReallocateMemory, CRMaxAllocateMemory, CRFreeMemoryBlock, CRReportError,
    CR_MODE_RESOURCE, &CRFileReaderState,
};

// ---------------------------------------------------------------------------------------------
// File stack and loaded files
// ---------------------------------------------------------------------------------------------

void CRResetLoadedFiles(void)
{
    QUORFileReaderResetLoadedFiles(&CRReader);
}

int CRGetNrOfLoadedFiles(void)
{
    return CRFileReaderState.nrOfLoadedFiles;
}

const QUORLoadedFile_t *CRGetLoadedFile(int index)
{
    return QUORFileReaderGetLoadedFile(&CRReader, index);
}

int CRAddExtLoadedFile(const char *fileName)
{
    QUORFileReaderPushFile(&CRReader, fileName);
    return CRFileReaderState.nrOfFileLevels;
}

void CRRemoveExtLoadedFile(void)
{
    QUORFileReaderPopFile(&CRReader);
}

// ---------------------------------------------------------------------------------------------
// Base directory and traces
// ---------------------------------------------------------------------------------------------

void CRSetBaseDirectory(const char *directories)
{
    // An overlong directory is refused and the base directory set earlier stays in force.
    if (strlen(directories) >= QUOR_MAX_DIRECTORY_LENGTH) {
        char shown[QUOR_MAX_DIRECTORY_LENGTH];
        snprintf(shown, sizeof(shown), "%.*s...", CR_TOO_LONG_DIRECTORY_KEPT, directories);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long base directory pathname %s", shown);
        CRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        return;
    }
    // An empty argument selects the current directory.
    QUORStringCopy(CRFileReaderState.baseDirectory, sizeof(CRFileReaderState.baseDirectory),
                   directories[0] == '\0' ? "." : directories);
}

const char *CRGetBaseDirectory(void)
{
    return CRFileReaderState.baseDirectory;
}

void CRSetExplicitLineNumber(int line)
{
    QUORFileReaderSetExplicitLineNumber(&CRReader, line);
}

void CRGetFileTraceMessage(char *buffer, size_t bufferSize)
{
    QUORFileReaderGetFileTrace(&CRReader, buffer, bufferSize);
}

void CRGetHierarchyTraceMessage(char *buffer, size_t bufferSize)
{
    QUORFileReaderGetHierarchyTrace(&CRReader, buffer, bufferSize);
}

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

FILE *CROpenFile(const char *fileName, int mode)
{
    if (strlen(fileName) >= QUOR_MAX_FILENAME_LENGTH) {
        char shown[QUOR_MAX_FILENAME_LENGTH];
        snprintf(shown, sizeof(shown), "%.*s...", CR_TOO_LONG_NAME_KEPT, fileName);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long filename %s", shown);
        CRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        CRResetErrorBuffer();
        return nullptr;
    }
    FILE *stream = QUORFileOpen(CRFileReaderState.baseDirectory, fileName, 0);
    if (stream != nullptr) {
        // Holds the stream while the file is pushed; release then hands it to the caller, who has
        // to close it and pop the file.
        QUOROwned closer(stream, QUORFileClose);
        QUORFileReaderPushFile(&CRReader, fileName);
        return closer.release();
    }
    // A missing configuration file is only a warning because the defaults apply. Both other modes
    // report an error, so a periods file is also called a resource file here.
    if (mode == CR_MODE_CONFIG) {
        CRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "Can not open configuration file %s", fileName);
        CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Default configuration used");
    } else {
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Can not open resource file %s", fileName);
    }
    return nullptr;
}

const QUORLoadedFile_t *CRFileReaderProcessFile(const char *fileName, int mode)
{
    FILE *stream = CROpenFile(fileName, mode);
    if (stream == nullptr) {
        return nullptr;
    }
    const QUOROwned closer(stream, QUORFileClose);
    // Must be read while this file is still on top of the stack, since after the pop the innermost
    // file is another one or none. The index then finds the record again after nested files may
    // have been added to the list.
    int loadedFileIndex = QUORFileReaderInnermostFile(&CRReader)->loadedFileIndex;
    CRProcessFile(stream, mode);
    QUORFileReaderPopFile(&CRReader);
    CRConfigFileLoaded = 1;
    return CRGetLoadedFile(loadedFileIndex);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

namespace {

// The lists the syntax analyser reuses for every line of one file, released when the reading of
// the file ends (also when a Fatal message aborts the call in the middle of a line).
struct CRLineLists_t {
    // Runs however CRProcessFile is left, so the lists do not outlive the reading of their file.
    ~CRLineLists_t() { CRSyntaxAnalyserFreeLists(&components, &keywordLine); }

    CRComponentList_t components = {};
    CRKeywordLine_t keywordLine = {};
};

// Callback of the line reader; context is the CRLineLists_t that CRProcessFile passed along with
// it.
void CRHandOverLine(void *context, const char *text, int mode, int nrOfLines, const int *lineNumbers,
                    const int *lineStarts)
{
    CRLineLists_t *lists = static_cast<CRLineLists_t *>(context);
    CRSyntaxAnalyserProcessLine(text, mode, &lists->components, &lists->keywordLine, nrOfLines, lineNumbers,
                                lineStarts);
}

}  // namespace

void CRProcessFile(FILE *stream, int mode)
{
    // Local to the call, so a nested file gets lists of its own. CRProcessPlanningPeriods reads
    // the periods file while a configuration line is being processed, and shared lists would
    // overwrite the items of that line.
    CRLineLists_t lists;
    QUORFileReaderReadLines(&CRReader, stream, mode, CRHandOverLine, &lists);
}
