/*
 * Reads experiment description files that may include one another and passes each logical line to
 * the syntax analyser. A file name goes through DROpenFile, which refuses recursion, opens the
 * stream and records the file twice: by name in the reader state and by path in the open file
 * chain. DRProcessFile then lets the keyword reader call DRHandOverLine per line. After reading,
 * DRFileReaderProcessFile undoes both records, so opening and leaving must stay paired. The trace
 * and loaded-file functions answer from the same shared state.
 */
#include "DRFileReader.h"

#include <cstring>

#include "DRErrorHandler.h"
#include "DRSyntaxAnalyser.h"
#include "QUORFileUtils.h"
#include "QUORKeywordFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUOROpenFileChain.h"
#include "QUORStringUtils.h"

namespace {

QUORFileReaderState_t DRFileReaderState = {};

// A real function whose address the chain and the reader table can hold.
void DRFreeMemoryBlock(void* block)
{
    DRFreeMemory(block);
}

// The description files being read, by their canonical paths: a file included again under another
// name, or through a link, is found, and includes nest at most QUOR_MAX_OPEN_FILES deep.
QUOROpenFileChain_t DROpenFiles = {DRAllocateMemory, DRFreeMemoryBlock, {}, 0};

// The table points to DRFileReaderState instead of copying it, so the direct reads of its fields
// here see what the reader functions changed.
const QUORKeywordFileReader_t DRReader = {
    DRAllocateMemory, DRReallocateMemory, DRMaxAllocateMemory, DRFreeMemoryBlock, DRReportError,
    QUOR_NO_C_COMMENT_MODE, &DRFileReaderState,
};

// Description files have one reading mode.
const int DR_READING_MODE = 0;

// Looks through every level, not just the innermost, so A including B including A is found. The
// comparison is exact: "a.txt" and "./a.txt" differ here, and the chain has to catch them.
int DRIsBeingRead(const char* fileName)
{
    for (int level = 0; level < DRFileReaderState.nrOfFileLevels; level++) {
        if (strcmp(DRFileReaderState.fileLevel[level].fileName, fileName) == 0) {
            return 1;
        }
    }
    return 0;
}

// The lists the syntax analyser reuses for every line of one file.
struct DRLineLists_t {
    DRComponentList_t components;
    DRKeywordLine_t keywordLine;
};

// The context is the pointer that DRProcessFile gave to the reader, so the cast holds only while
// that function passes a DRLineLists_t.
void DRHandOverLine(void* context, const char* text, int, int nrOfLines, const int* lineNumbers,
                    const int* lineStarts)
{
    DRLineLists_t* lists = static_cast<DRLineLists_t*>(context);
    DRSyntaxAnalyserProcessLine(text, &lists->components, &lists->keywordLine, nrOfLines, lineNumbers,
                                lineStarts);
}

}  // namespace

FILE* DROpenFile(const char* fileName)
{
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(name, sizeof(name), fileName);
    // The copied name is also the one opened and pushed, so a repeated spelling compares equal to
    // its stack entry even if the copy was cut.
    if (DRIsBeingRead(name)) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Recursive include of file %s", name);
        return nullptr;
    }
    FILE* stream = QUORFileOpen(DRFileReaderState.baseDirectory, name, 0);
    if (stream == nullptr) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Can not open description file %s", name);
        return nullptr;
    }
    // Closes the stream on the refusals below; release() at the end hands it to the caller.
    QUOROwned closer(stream, QUORFileClose);
    const int32_t entered = QUOROpenFileChainEnter(&DROpenFiles, DRFileReaderState.baseDirectory, name);
    if (entered != QUOR_CHAIN_ENTERED) {
        if (entered == QUOR_CHAIN_RECURSIVE) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Recursive include of file %s", name);
        } else {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many include levels for file %s", name);
            DRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Include files can be nested at most %d deep",
                             QUOR_MAX_OPEN_FILES);
        }
        return nullptr;
    }
    // The push waits until the chain has accepted the file, so a refused file never appears on the
    // name stack.
    QUORFileReaderPushFile(&DRReader, name);
    return closer.release();
}

void DRProcessFile(FILE* stream)
{
    // These lists are local to the call, so an included file, read by a nested call, does not
    // touch the lists of the line that included it.
    DRLineLists_t lists = {};
    // The line syntax leaves both lists empty after every line.
    QUORFileReaderReadLines(&DRReader, stream, DR_READING_MODE, DRHandOverLine, &lists);
}

int DRFileReaderProcessFile(const char* fileName)
{
    FILE* stream = DROpenFile(fileName);
    if (stream == nullptr) {
        return 0;
    }
    QUOROwned closer(stream, QUORFileClose);
    DRProcessFile(stream);
    // Undoes the push and the chain entry in reverse order. Skipping either would make a later,
    // harmless include of the same file look recursive.
    QUORFileReaderPopFile(&DRReader);
    QUOROpenFileChainLeave(&DROpenFiles);
    // The owner gives up the stream so that it is closed once and the result is seen. A failed
    // close answers 0 although the lines were already processed.
    return QUORFileClose(closer.release()) == 0;
}

void DRSetBaseDirectory(const char* directories)
{
    // The first character is read without a test, so directories must not be null.
    QUORStringCopy(DRFileReaderState.baseDirectory, sizeof(DRFileReaderState.baseDirectory),
                   directories[0] == '\0' ? "." : directories);
}

const char* DRGetBaseDirectory(void)
{
    return DRFileReaderState.baseDirectory;
}

void DRGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    QUORFileReaderGetFileTrace(&DRReader, buffer, bufferSize);
}

void DRGetHierarchyTraceMessage(char* buffer, size_t bufferSize)
{
    QUORFileReaderGetHierarchyTrace(&DRReader, buffer, bufferSize);
}

void DRSetExplicitLineNumber(int line)
{
    QUORFileReaderSetExplicitLineNumber(&DRReader, line);
}

void DRResetLoadedFiles(void)
{
    QUORFileReaderResetLoadedFiles(&DRReader);
    QUOROpenFileChainReset(&DROpenFiles);
}

int DRGetNrOfLoadedFiles(void)
{
    return DRFileReaderState.nrOfLoadedFiles;
}

const QUORLoadedFile_t* DRGetLoadedFile(int index)
{
    return QUORFileReaderGetLoadedFile(&DRReader, index);
}
