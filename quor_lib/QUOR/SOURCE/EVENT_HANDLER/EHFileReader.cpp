#include "EHFileReader.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "EHErrorHandler.h"
#include "EHFDEventReader.h"
#include "EHFileLevel.h"
#include "EHSyntaxAnalyser.h"
#include "EventHandler.h"
#include "QUORFileUtils.h"
#include "QUORKeywordFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUOROpenFileChain.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"

namespace {

void EHReportReaderError(int32_t severity, int32_t traceKind, const char *text)
{
    EHReportError(0, severity, traceKind, text);
}

QUORFileReaderState_t EHFileReaderState = {};

const QUORKeywordFileReader_t EHReader = {
    EHAllocateMemory, EHReallocateMemory, EHMaxAllocateMemory, EHFreeMemory, EHReportReaderError,
    QUOR_NO_C_COMMENT_MODE, &EHFileReaderState,
};

// The files being read, for the recursion and depth checks.
QUOROpenFileChain_t EHOpenFiles = {EHAllocateMemory, EHFreeMemory, {}, 0};

// ---- File kinds ----

int EHHasSuffix(const char *name, const char *suffix)
{
    const size_t length = strlen(name);
    const size_t suffixLength = strlen(suffix);
    return length >= suffixLength && strcasecmp(name + length - suffixLength, suffix) == 0;
}

// The answers of EHContentsAre, and that of EHGetFileTypeFromContents for a file whose reading
// failed.
enum { EH_CONTENTS_OTHER, EH_CONTENTS_ACCEPTED, EH_CONTENTS_UNREADABLE };
const int EH_FILE_UNREADABLE = -2;

// Whether the file opens in the input base directory and the sniffer accepts its contents;
// EH_CONTENTS_UNREADABLE, after the Error naming the file by its path, when its reading fails.
int EHContentsAre(const char *fileName, int32_t (*sniffer)(FILE *stream))
{
    FILE *stream = QUORFileOpen(EHGetInBaseDirectory(), fileName, QUOR_FILE_READ);
    if (stream == nullptr) {
        return EH_CONTENTS_OTHER;
    }
    const QUOROwned closer(stream, QUORFileClose);
    const int accepted = sniffer(stream) ? EH_CONTENTS_ACCEPTED : EH_CONTENTS_OTHER;
    if (ferror(stream)) {
        const char *reason = strerror(errno);
        char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
        QUORGetFilePath(EHGetInBaseDirectory(), fileName, path, sizeof(path));
        EHReportErrorString2(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Cannot read file %s: %s", path, reason);
        return EH_CONTENTS_UNREADABLE;
    }
    return accepted;
}

// The kind that the contents give, -1 when they give none or the file does not open,
// EH_FILE_UNREADABLE when its reading fails.
int EHGetFileTypeFromContents(const char *fileName)
{
    const int flightDynamics = EHContentsAre(fileName, QUORCheckIfEVF);
    if (flightDynamics != EH_CONTENTS_OTHER) {
        return flightDynamics == EH_CONTENTS_ACCEPTED ? EH_FILE_FD_EVF : EH_FILE_UNREADABLE;
    }
    const int xml = EHContentsAre(fileName, QUORCheckIfXMLFile);
    if (xml != EH_CONTENTS_OTHER) {
        return xml == EH_CONTENTS_ACCEPTED ? EH_FILE_XML : EH_FILE_UNREADABLE;
    }
    return -1;
}

// The kind that the name gives (its ending, else the beginning of its last part), -1 for none.
int EHGetFileTypeFromName(const char *fileName)
{
    if (EHHasSuffix(fileName, ".xml")) {
        return EH_FILE_XML;
    }
    if (EHHasSuffix(fileName, ".evf")) {
        return EH_FILE_QUOR_EVF;
    }
    const char *slash = strrchr(fileName, '/');
    const char *baseName = slash != nullptr ? slash + 1 : fileName;
    static const char *const EH_FD_PREFIXES[] = {"EVF_", "EVTF", "EVTS"};
    for (const char *prefix : EH_FD_PREFIXES) {
        if (strncasecmp(baseName, prefix, 4) == 0) {
            return EH_FILE_FD_EVF;
        }
    }
    return -1;
}

// ---- Opening and leaving ----

// Opens a file for reading, unless it is being read already or too many files are open; the
// file becomes the innermost one of the include stack and is listed as loaded.
FILE *EHOpenFile(const char *fileName)
{
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(name, sizeof(name), fileName);
    // The reader names a file that cannot be read by its path in the directory it is read from.
    QUORStringCopy(EHFileReaderState.baseDirectory, sizeof(EHFileReaderState.baseDirectory), EHGetInBaseDirectory());
    FILE *stream = QUORFileOpen(EHGetInBaseDirectory(), name, QUOR_FILE_READ);
    if (stream == nullptr) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Can not open input event file %s", name);
        return nullptr;
    }
    QUOROwned closer(stream, QUORFileClose);
    const int32_t entered = QUOROpenFileChainEnter(&EHOpenFiles, EHGetInBaseDirectory(), name);
    if (entered != QUOR_CHAIN_ENTERED) {
        if (entered == QUOR_CHAIN_RECURSIVE) {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Recursive include of file %s", name);
        } else {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many include levels for file %s", name);
            EHReportErrorInt(0, QUOR_INFO, QUOR_TRACE_NONE, "Include files can be nested at most %d deep",
                             QUOR_MAX_OPEN_FILES);
        }
        return nullptr;
    }
    QUORFileReaderPushFile(&EHReader, name);
    return closer.release();
}

// Leaves the innermost file: the top-level file must have given its window (unless its header
// failed); its read context and its place on the include stack go (its reader closes its stream).
void EHResetFileLevel(void)
{
    const EHFileLevel_t *level = EHGetCurrentFileLevel();
    if (EHIsTopFileLevel() && !level->inError) {
        if (!EHInputDataFound.startTime) {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not found in event file header",
                                "Start_time");
        }
        if (!EHInputDataFound.endTime) {
            EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Keyword %s not found in event file header",
                                "End_time");
        }
    }
    EHPopFileLevel();
    QUORFileReaderPopFile(&EHReader);
    QUOROpenFileChainLeave(&EHOpenFiles);
}

// ---- Reading ----

// Reads the whole text of an XML event file for the outside parser, which drops it when none
// is installed; a reading that fails is named with the file and the reason, as in the other kinds
// of file.
void EHReadXMLFile(FILE *stream)
{
    static const char *const EH_XML_READ_ERRORS[] = {
        "", "Could not access input event file", "Could not determine input event file size",
        "Input event file does not contain any data", "Could not read data from input event file"};
    char *text = nullptr;
    const int32_t result = QUORReadWholeFile(stream, EHAllocateMemory, EHFreeMemory, &text);
    if (result == QUOR_WHOLE_FILE_NOT_READ && ferror(stream)) {
        QUORFileReaderReportReadError(&EHReader);
        return;
    }
    if (result != QUOR_WHOLE_FILE_READ) {
        EHReportError(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY, EH_XML_READ_ERRORS[result]);
        return;
    }
    const QUOROwned owner(text, EHFreeMemory);
    if (quorngParseXmlEvents != nullptr) {
        quorngParseXmlEvents(text);
    }
}

// A line of a file whose header failed is skipped unread.
int EHIsFileSkipped(void)
{
    const EHFileLevel_t *level = EHGetCurrentFileLevel();
    return level == nullptr || level->inError;
}

void EHHandEngineLine(void *, const char *text, int, int nrOfLines, const int *lineNumbers, const int *lineStarts)
{
    if (!EHIsFileSkipped()) {
        EHSyntaxAnalyserProcessLine(text, nrOfLines, lineNumbers, lineStarts);
    }
}

// ---- Flight-dynamics event files: every line is one line; a line led by "C" is a comment
// for the revision rule; "#" starts no comment and nothing continues a line.

void EHPrepareFDLine(const QUORKeywordFileReader_t *reader, QUORLineScan_t *scan, char *line, int, int, void *)
{
    if (line[0] == 'C' || line[0] == 'c') {
        QUORFileReaderCheckRevision(reader, scan, line);
    } else {
        scan->logTagSeen = 0;
    }
}

int EHNoContinuation(const char *, int)
{
    return 0;
}

const QUORLineRules_t EHFDLineRules = {EHPrepareFDLine, 0, EHNoContinuation};

void EHHandFDLine(void *, const char *text, int, int, const int *, const int *)
{
    EHProcessFDEventData(text);
}

void EHProcessFile(FILE *stream, int kind)
{
    if (kind == EH_FILE_XML) {
        EHReadXMLFile(stream);
    } else if (kind == EH_FILE_FD_EVF) {
        QUORFileReaderReadLinesWithRules(&EHReader, stream, kind, &EHFDLineRules, EHHandFDLine, nullptr);
    } else {
        QUORFileReaderReadLines(&EHReader, stream, kind, EHHandEngineLine, nullptr);
    }
}

}  // namespace

void EHInitialiseSyntaxData(void)
{
    EHInputDataFound.refDate = EHInputDataFound.startTime = EHInputDataFound.endTime = 0;
    EHPropDelayDefined = 0;
    while (EHGetCurrentFileLevel() != nullptr) {
        EHPopFileLevel();
    }
}

int EHGetFileType(const char *fileName, int *kind)
{
    *kind = EHGetFileTypeFromContents(fileName);
    if (*kind == EH_FILE_UNREADABLE) {
        return 0;
    }
    if (*kind < 0) {
        *kind = EHGetFileTypeFromName(fileName);
    }
    if (*kind < 0) {
        EHReportErrorString(0, QUOR_WARNING, QUOR_TRACE_HIERARCHY, "No file type found for event file %s", fileName);
        EHReportError(0, QUOR_INFO, QUOR_TRACE_NONE, "Assuming default file type QUOR EVF");
        *kind = EH_FILE_QUOR_EVF;
    }
    if (*kind == EH_FILE_XML && !usingQUORNG) {
        EHReportErrorString(0, QUOR_ERROR, QUOR_TRACE_HIERARCHY,
                            "Illegal XML include file %s. You are not using QUORNG...", fileName);
        return 0;
    }
    return 1;
}

void EHFileReaderProcessFile(const char *fileName, double offset)
{
    int kind = EH_FILE_QUOR_EVF;
    if (!EHGetFileType(fileName, &kind)) {
        return;
    }
    EHSetNewFileLevel(offset);
    FILE *stream = EHOpenFile(fileName);
    if (stream == nullptr) {
        EHPopFileLevel();
        return;
    }
    const QUOROwned closer(stream, QUORFileClose);
    EHProcessFile(stream, kind);
    // A file whose reading failed (its Error given) is not checked for what it lacks.
    if (ferror(stream)) {
        EHGetCurrentFileLevel()->inError = 1;
    }
    EHResetFileLevel();
}

int EHGetNrOfLoadedFiles(void)
{
    return EHFileReaderState.nrOfLoadedFiles;
}

const QUORLoadedFile_t *EHGetLoadedFile(int index)
{
    return QUORFileReaderGetLoadedFile(&EHReader, index);
}

void EHResetLoadedFiles(void)
{
    QUORFileReaderResetLoadedFiles(&EHReader);
    // A read that a Fatal message aborted leaves its files open in the chain and its levels.
    QUOROpenFileChainReset(&EHOpenFiles);
    while (EHGetCurrentFileLevel() != nullptr) {
        EHPopFileLevel();
    }
}

void EHSetExplicitLineNumber(int line)
{
    QUORFileReaderSetExplicitLineNumber(&EHReader, line);
}

void EHTraceLine(int line)
{
    if (line > 0) {
        EHSetExplicitLineNumber(line);
    }
}

void EHGetFileTraceMessage(char *buffer, size_t bufferSize)
{
    QUORFileReaderGetFileTraceOmitLineZero(&EHReader, buffer, bufferSize);
}

void EHGetHierarchyTraceMessage(char *buffer, size_t bufferSize)
{
    QUORFileReaderGetHierarchyTrace(&EHReader, buffer, bufferSize);
}
