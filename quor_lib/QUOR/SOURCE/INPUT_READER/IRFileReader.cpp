#include "IRFileReader.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "ConfigReader.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRLineModes.h"
#include "IRRecordMemory.h"
#include "QUORFileUtils.h"
#include "QUORKeywordFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUOROpenFileChain.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"

namespace {

QUORFileReaderState_t IRFileReaderState = {};

void IRReleaseBlock(void* block)
{
    IRFreeSafeMemory(&block);
}

const QUORKeywordFileReader_t IRReader = {
    IRAllocateMemory, IRReallocateMemory, IRMaxAllocateMemory, IRReleaseBlock, IRReportError,
    QUOR_NO_C_COMMENT_MODE, &IRFileReaderState,
};

// The files this reader has open, by canonical path, so that a file reached again under
// another name or through a link is found.
QUOROpenFileChain_t IROpenFiles = {IRAllocateMemory, IRReleaseBlock, {}, 0};

// Whether a file read since the last reset of the loaded files could not be read whole.
int32_t IRReadingFailed = 0;

// Indexed by file kind.
const char* const IR_KIND_NAME[] = {"POR", "XML", "ITL", "PTR", "RBF"};

// ---- File kinds ----

int32_t IRNameHas(const char* part, const char* expected)
{
    return strncasecmp(part, expected, 4) == 0;
}

// The kind that the first and last four characters of the name give, -1 when they give none;
// the ending wins over the beginning.
int32_t IRGetFileTypeFromName(const char* fileName)
{
    const size_t length = strlen(fileName);
    const char* head = length > 3 ? fileName : "XXX_";
    const char* tail = length > 3 ? fileName + length - 4 : ".xxx";
    static const char* const IR_PREFIX[] = {"POR_", "LOR_", nullptr, "ITL_", "PTR_", "RBF_"};
    static const char* const IR_SUFFIX[] = {".por", ".lor", ".xml", ".itl", ".ptr", ".rbf"};
    static const int32_t IR_AFFIX_KIND[] = {IR_FILE_POR, IR_FILE_POR, IR_FILE_XML,
                                            IR_FILE_ITL, IR_FILE_PTR, IR_FILE_RBF};
    int32_t kind = -1;
    for (int32_t i = 0; i < 6; i++) {
        if (IR_PREFIX[i] != nullptr && IRNameHas(head, IR_PREFIX[i])) {
            kind = IR_AFFIX_KIND[i];
        }
    }
    for (int32_t i = 0; i < 6; i++) {
        if (IRNameHas(tail, IR_SUFFIX[i])) {
            kind = IR_AFFIX_KIND[i];
        }
    }
    return kind;
}


// The answer of IRGetFileTypeFromContents for a file whose reading failed.
const int32_t IR_FILE_UNREADABLE = -2;

// The Error of a file that opened but could not be read, named by the path it was read from,
// with the reason that errno gives.
void IRReportUnreadableFile(const char* name)
{
    IRReadingFailed = 1;
    const char* reason = strerror(errno);
    char path[QUOR_MAX_DIRECTORY_LENGTH + QUOR_MAX_FILENAME_LENGTH + 1];
    QUORGetFilePath(IRGetBaseDirectory(), name, path, sizeof(path));
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Cannot read file %s: %s", path, reason);
}

// The kind that the contents give (an XML file, else a payload operation request), -1 when
// they give none or the file does not open; IR_FILE_UNREADABLE, after its Error, when the
// reading fails.
int32_t IRGetFileTypeFromContents(const char* fileName)
{
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(name, sizeof(name), fileName);
    FILE* stream = QUORFileOpenInput(IRGetBaseDirectory(), name);
    if (stream == nullptr) {
        return -1;
    }
    const QUOROwned closer(stream, QUORFileClose);
    int32_t kind = -1;
    if (QUORCheckIfXMLFile(stream)) {
        kind = IR_FILE_XML;
    } else if (!ferror(stream) && QUORCheckIfPOR(stream)) {
        kind = IR_FILE_POR;
    }
    if (ferror(stream)) {
        IRReportUnreadableFile(name);
        kind = IR_FILE_UNREADABLE;
    }
    return kind;
}

int32_t IRRefuseKind(const char* format, int32_t kind, const char* fileName, const char* info)
{
    IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, IR_KIND_NAME[kind], fileName);
    if (info != nullptr) {
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, info, IR_KIND_NAME[kind]);
    }
    return 0;
}

// Where only pointing files may be read, every other kind is refused; elsewhere pointing files
// need pointing to be allowed and XML and resource-baseline files the extension layer.
int32_t IRIsKindAllowed(int32_t kind, const char* fileName, int32_t pointingOnly, int32_t allowPointing)
{
    if (pointingOnly) {
        return kind == IR_FILE_PTR ? 1
                                   : IRRefuseKind("Illegal %s include file %s", kind, fileName,
                                                  "%s include not allowed for PTR");
    }
    if (kind == IR_FILE_PTR && !allowPointing) {
        return IRRefuseKind("Illegal %s include file %s", kind, fileName, "%s include not allowed for POR or ITL");
    }
    if ((kind == IR_FILE_XML || kind == IR_FILE_RBF) && !usingQUORNG) {
        return IRRefuseKind("Illegal %s include file %s. You are not using QUORNG...", kind, fileName, nullptr);
    }
    return 1;
}

// ---- Opening ----

void IRReportOpenFailure(const char* name, int32_t kind, int32_t isCustom, int32_t isGSEP)
{
    const char* word = "timeline";
    int32_t severity = QUOR_ERROR;
    if (isCustom) {
        word = "custom";
        severity = CRGetQUORBooleanSetting(CUSTOM_FILE_WARNING) ? QUOR_WARNING : QUOR_ERROR;
    } else if (isGSEP) {
        word = "GSEP";
        severity = CRGetQUORBooleanSetting(GSEP_FILE_WARNING) ? QUOR_WARNING : QUOR_ERROR;
    } else if (kind == IR_FILE_PTR) {
        word = "pointing";
    }
    IRReportErrorString2(severity, QUOR_TRACE_HIERARCHY, "Can not open %s file %s", word, name);
}

// Pops the innermost file that IROpenFile pushed; its stream is closed by its reader.
void IRLeaveInnermostFile(void)
{
    QUORFileReaderPopFile(&IRReader);
    QUOROpenFileChainLeave(&IROpenFiles);
}

// ---- Reading ----

// Reads the whole file into one text for the XML timeline hook; a reading that fails is named
// with the file and the reason, as in the other kinds of file.
void IRReadXMLFile(FILE* stream)
{
    static const char* const IR_XML_READ_ERRORS[] = {"", "Could not access input file",
                                                     "Could not determine input file size",
                                                     "Input file does not contain any data",
                                                     "Could not read data from input file"};
    char* text = nullptr;
    const int32_t result = QUORReadWholeFile(stream, IRAllocateMemory, IRReleaseBlock, &text);
    if (result == QUOR_WHOLE_FILE_NOT_READ && ferror(stream)) {
        IRReportReadError();
        return;
    }
    if (result != QUOR_WHOLE_FILE_READ) {
        IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, IR_XML_READ_ERRORS[result]);
        return;
    }
    const QUOROwned<char> owner(text, IRFreePlainRecord<char>);
    if (quorngParseXmlTimeline != nullptr) {
        quorngParseXmlTimeline(text);
    }
}

}  // namespace

void IRFileReaderProcessFile(const char* fileName, int32_t includeType, const IREventEntry_t* origin,
                             int32_t hasExperiment, const char* experiment, int32_t pointingOnly, double timeOffset,
                             int32_t allowPointing, int32_t nrOfInfoMessages, IRInfoMessage_t** infoMessages,
                             int32_t isCustom, int32_t isGSEP)
{
    int32_t kind = IR_FILE_PTR;
    if (!isCustom && !isGSEP && !IRGetFileType(fileName, pointingOnly, allowPointing, &kind)) {
        IRFreeInfoMessages(&infoMessages, &nrOfInfoMessages);
        return;
    }
    if (!IRSetNewFileLevel(includeType, origin, hasExperiment, experiment, kind, allowPointing, timeOffset,
                           nrOfInfoMessages, infoMessages, isCustom, isGSEP, fileName)) {
        return;
    }
    FILE* stream = IROpenFile(fileName, kind, isCustom, isGSEP);
    if (stream == nullptr) {
        IRResetFileLevel(1);
        return;
    }
    const QUOROwned closer(stream, QUORFileClose);
    if (IRFileReaderState.nrOfFileLevels > 1 && kind != IR_FILE_PTR) {
        IRAddSourceFile(fileName);
    }
    IRProcessFile(stream, kind);
    // A file whose reading failed (its Error given) is not checked for what it lacks.
    if (ferror(stream)) {
        IRGetCurrentFileLevel()->inError = 1;
        IRReadingFailed = 1;
    }
    IRResetFileLevel(0);
    IRLeaveInnermostFile();
}

int32_t IRGetFileType(const char* fileName, int32_t pointingOnly, int32_t allowPointing, int32_t* kind)
{
    const int32_t defaultKind = pointingOnly ? IR_FILE_PTR : IR_FILE_ITL;
    int32_t found = IRGetFileTypeFromName(fileName);
    const int32_t fromContents = IRGetFileTypeFromContents(fileName);
    if (fromContents == IR_FILE_UNREADABLE) {
        return 0;
    }
    if (fromContents >= 0) {
        found = fromContents;
    }
    if (found < 0) {
        IRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "No file type found for include file %s", fileName);
        IRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Assuming default file type %s", IR_KIND_NAME[defaultKind]);
        found = defaultKind;
    }
    *kind = found;
    return IRIsKindAllowed(found, fileName, pointingOnly, allowPointing);
}

FILE* IROpenFile(const char* fileName, int32_t kind, int32_t isCustom, int32_t isGSEP)
{
    char name[QUOR_MAX_FILENAME_LENGTH];
    QUORStringCopy(name, sizeof(name), fileName);
    FILE* stream = QUORFileOpenInput(IRGetBaseDirectory(), name);
    if (stream == nullptr) {
        IRReportOpenFailure(name, kind, isCustom, isGSEP);
        return nullptr;
    }
    QUOROwned closer(stream, QUORFileClose);
    const int32_t entered = QUOROpenFileChainEnter(&IROpenFiles, IRGetBaseDirectory(), name);
    if (entered != QUOR_CHAIN_ENTERED) {
        if (entered == QUOR_CHAIN_RECURSIVE) {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Recursive include of file %s", name);
        } else {
            IRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Too many include levels for file %s", name);
            IRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Include files can be nested at most %d deep",
                             QUOR_MAX_OPEN_FILES);
        }
        return nullptr;
    }
    QUORFileReaderPushFile(&IRReader, name);
    return closer.release();
}

void IRProcessFile(FILE* stream, int32_t kind)
{
    if (kind == IR_FILE_XML) {
        IRReadXMLFile(stream);
    } else if (kind == IR_FILE_RBF && quorngReadResourceBaseline != nullptr) {
        quorngReadResourceBaseline(stream, kind);
    } else {
        IRReadLines(&IRReader, stream, kind);
    }
}

void IRSetBaseDirectory(const char* directories)
{
    QUORStringCopy(IRFileReaderState.baseDirectory, sizeof(IRFileReaderState.baseDirectory),
                   directories[0] == '\0' ? "." : directories);
}

const char* IRGetBaseDirectory(void)
{
    return IRFileReaderState.baseDirectory[0] != '\0' ? IRFileReaderState.baseDirectory : ".";
}

void IRGetFileTraceMessage(char* buffer, size_t bufferSize)
{
    QUORFileReaderGetFileTraceOmitLineZero(&IRReader, buffer, bufferSize);
}

void IRReportReadError(void)
{
    QUORFileReaderReportReadError(&IRReader);
}

void IRGetHierarchyTraceMessage(char* buffer, size_t bufferSize)
{
    QUORFileReaderGetHierarchyTrace(&IRReader, buffer, bufferSize);
}

void IRSetExplicitLineNumber(int32_t line)
{
    QUORFileReaderSetExplicitLineNumber(&IRReader, line);
}

void IRSetTraceStackLineNumber(int32_t line)
{
    QUORFileLevel_t* file = QUORFileReaderInnermostFile(&IRReader);
    if (file != nullptr) {
        file->lineNumber = line;
    }
}

void IRPushTraceFile(const char* fileName)
{
    QUORFileReaderPushFile(&IRReader, fileName);
}

void IRPopTraceFile(void)
{
    QUORFileReaderPopFile(&IRReader);
}

void IRResetLoadedFiles(void)
{
    QUORFileReaderResetLoadedFiles(&IRReader);
    QUOROpenFileChainReset(&IROpenFiles);
    IRReadingFailed = 0;
}

int32_t IRGetReadingFailed(void)
{
    return IRReadingFailed;
}

int32_t IRGetNrOfLoadedFiles(void)
{
    return IRFileReaderState.nrOfLoadedFiles;
}

const QUORLoadedFile_t* IRGetLoadedFile(int32_t index)
{
    return QUORFileReaderGetLoadedFile(&IRReader, index);
}
