#include "CRFileReader.h"

#include <cstring>

#include "CRErrorHandler.h"
#include "CRSyntaxAnalyser.h"
#include "QUORFileUtils.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

#define CR_TOO_LONG_NAME_KEPT 636
#define CR_TOO_LONG_DIRECTORY_KEPT 476

// One open file: its name as given to the open call, the last line read from it and the
// position of its record in the loaded-file list.
struct CRTraceEntry_t {
    char fileName[QUOR_MAX_FILENAME_LENGTH];
    int lineNumber;
    int loadedFileIndex;
};

// A logical line being assembled from physical lines.
struct CRLogicalLine_t {
    char *text;
    int32_t textCapacity;
    int length;
    int nrOfLines;
    int *lineNumbers;
    int32_t lineNumbersCapacity;
    int *lineStarts;
    int32_t lineStartsCapacity;
};

int CRConfigFileLoaded = 0;

static char CRBaseDirectory[QUOR_MAX_DIRECTORY_LENGTH] = "";
static CRTraceEntry_t *CRTraceStack = nullptr;
static int CRNrOfFileLevels = 0;
static QUORLoadedFile_t **CRLoadedFile = nullptr;
static int CRNrOfLoadedFiles = 0;
static int CRExplicitLineNumber = 0;
static int CRLineNumberDefined = 0;

// ---------------------------------------------------------------------------------------------
// File stack and loaded files
// ---------------------------------------------------------------------------------------------

static int CRAppendLoadedFile(const char *fileName)
{
    QUORLoadedFile_t *record =
        static_cast<QUORLoadedFile_t *>(CRAllocateMemory(sizeof(QUORLoadedFile_t), __FILE__, __LINE__));
    memset(record, 0, sizeof(*record));
    QUORStringCopy(record->fileName, sizeof(record->fileName), fileName);
    record->includeLevel = CRNrOfFileLevels;
    CRLoadedFile = static_cast<QUORLoadedFile_t **>(
        CRReallocateMemory(CRLoadedFile, CRNrOfLoadedFiles, sizeof(QUORLoadedFile_t *), __FILE__, __LINE__));
    CRLoadedFile[CRNrOfLoadedFiles] = record;
    return CRNrOfLoadedFiles++;
}

// Pushes the file on the stack and lists it as loaded.
static void CRPushFile(const char *fileName)
{
    CRTraceStack = static_cast<CRTraceEntry_t *>(
        CRReallocateMemory(CRTraceStack, CRNrOfFileLevels, sizeof(CRTraceEntry_t), __FILE__, __LINE__));
    CRTraceEntry_t *entry = &CRTraceStack[CRNrOfFileLevels];
    QUORStringCopy(entry->fileName, sizeof(entry->fileName), fileName);
    entry->lineNumber = 0;
    CRNrOfFileLevels++;
    entry->loadedFileIndex = CRAppendLoadedFile(fileName);
}

static void CRPopFile(void)
{
    if (CRNrOfFileLevels == 0) {
        return;
    }
    CRNrOfFileLevels--;
    if (CRNrOfFileLevels == 0) {
        CRFreeMemory(CRTraceStack);
        CRTraceStack = nullptr;
    }
}

static CRTraceEntry_t *CRInnermostFile(void)
{
    return CRNrOfFileLevels > 0 ? &CRTraceStack[CRNrOfFileLevels - 1] : nullptr;
}

void CRResetLoadedFiles(void)
{
    for (int i = 0; i < CRNrOfLoadedFiles; i++) {
        CRFreeMemory(CRLoadedFile[i]);
    }
    CRFreeMemory(CRLoadedFile);
    CRLoadedFile = nullptr;
    CRNrOfLoadedFiles = 0;
}

int CRGetNrOfLoadedFiles(void)
{
    return CRNrOfLoadedFiles;
}

const QUORLoadedFile_t *CRGetLoadedFile(int index)
{
    if (index < 0 || index >= CRNrOfLoadedFiles) {
        return nullptr;
    }
    return CRLoadedFile[index];
}

int CRAddExtLoadedFile(const char *fileName)
{
    CRPushFile(fileName);
    return CRNrOfFileLevels;
}

void CRRemoveExtLoadedFile(void)
{
    CRPopFile();
}

// ---------------------------------------------------------------------------------------------
// Base directory and traces
// ---------------------------------------------------------------------------------------------

void CRSetBaseDirectory(const char *directories)
{
    if (strlen(directories) >= QUOR_MAX_DIRECTORY_LENGTH) {
        char shown[QUOR_MAX_DIRECTORY_LENGTH];
        snprintf(shown, sizeof(shown), "%.*s...", CR_TOO_LONG_DIRECTORY_KEPT, directories);
        CRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Too long base directory pathname %s", shown);
        CRPublishErrorBuffer(QUOR_ERROR, QUOR_TRACE_NONE);
        return;
    }
    QUORStringCopy(CRBaseDirectory, sizeof(CRBaseDirectory), directories[0] == '\0' ? "." : directories);
}

const char *CRGetBaseDirectory(void)
{
    return CRBaseDirectory;
}

void CRSetExplicitLineNumber(int line)
{
    CRExplicitLineNumber = line;
    CRLineNumberDefined = 1;
}

void CRGetFileTraceMessage(char *buffer, size_t bufferSize)
{
    const CRTraceEntry_t *file = CRInnermostFile();
    int line = CRLineNumberDefined ? CRExplicitLineNumber : (file != nullptr ? file->lineNumber : 0);
    CRLineNumberDefined = 0;
    if (file == nullptr) {
        QUORStringCopy(buffer, bufferSize, "At top level file");
        return;
    }
    snprintf(buffer, bufferSize, "In file %s at line %d", file->fileName, line);
}

void CRGetHierarchyTraceMessage(char *buffer, size_t bufferSize)
{
    if (bufferSize == 0) {
        return;
    }
    buffer[0] = '\0';
    size_t length = 0;
    for (int level = CRNrOfFileLevels - 2; level >= 0 && length < bufferSize; level--) {
        const CRTraceEntry_t *file = &CRTraceStack[level];
        snprintf(buffer + length, bufferSize - length, "%sCalled from line %d of file %s",
                 level == CRNrOfFileLevels - 2 ? "" : "\n   ", file->lineNumber, file->fileName);
        length = strlen(buffer);
    }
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
    FILE *stream = QUORFileOpen(CRBaseDirectory, fileName, 0);
    if (stream != nullptr) {
        CRPushFile(fileName);
        return stream;
    }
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
    int loadedFileIndex = CRInnermostFile()->loadedFileIndex;
    CRProcessFile(stream, mode);
    CRPopFile();
    QUORFileClose(stream);
    CRConfigFileLoaded = 1;
    return CRGetLoadedFile(loadedFileIndex);
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// Finds a "#" comment outside double quotes; the quote state carries over between the
// physical lines of a continued line.
static char *CRFindComment(char *line, int *inQuotes)
{
    for (char *c = line; *c != '\0'; c++) {
        if (*c == '"') {
            if (c[1] == '"') {
                c++;  // a doubled quote inside a string, or an empty string outside
                continue;
            }
            *inQuotes = !*inQuotes;
        } else if (*c == '#' && !*inQuotes) {
            return c;
        }
    }
    return nullptr;
}

static int CRIsBlankText(const char *text, const char *end)
{
    for (; text < end && *text != '\0'; text++) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
            return 0;
        }
    }
    return 1;
}

// In resource data files a line led by the letter C and a blank, or holding only that
// letter, is a comment line.
static int CRIsCCommentLine(const char *line, const char *comment)
{
    if (line[0] != 'C' && line[0] != 'c') {
        return 0;
    }
    if (line[1] == ' ') {
        return 1;
    }
    return CRIsBlankText(line + 1, comment != nullptr ? comment : line + strlen(line));
}

// Takes the revision of a file from the comment line right after the one holding the
// version-control log tag, once per file.
static void CRCheckRevision(const char *comment, int *logTagSeen)
{
    const CRTraceEntry_t *file = CRInnermostFile();
    if (*logTagSeen && file != nullptr && file->loadedFileIndex < CRNrOfLoadedFiles) {
        char revision[QUOR_MAX_REVISION_LENGTH];
        QUORLoadedFile_t *record = CRLoadedFile[file->loadedFileIndex];
        if (!record->versionFound && QUORGetCVSRevision(comment, revision)) {
            QUORStringCopy(record->version, sizeof(record->version), revision);
            record->versionFound = 1;
        }
    }
    *logTagSeen = QUORCheckIfCVSLogTag(comment);
}

static void CRStripTrailingSpace(char *line)
{
    size_t length = strlen(line);
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t' || line[length - 1] == '\r' ||
                          line[length - 1] == '\n')) {
        line[--length] = '\0';
    }
}

// Cuts the comment off a physical line and its trailing white space; a comment line that
// starts a logical line takes part in the revision rule.
static void CRRemoveComment(char *line, int mode, int startsLogicalLine, int *inQuotes, int *logTagSeen)
{
    char *comment = CRFindComment(line, inQuotes);
    int cCommentLine = mode == CR_MODE_RESOURCE && CRIsCCommentLine(line, comment);
    int commentOnly = cCommentLine || (comment != nullptr && CRIsBlankText(line, comment));
    if (startsLogicalLine && commentOnly) {
        CRCheckRevision(cCommentLine ? line : comment, logTagSeen);
    } else {
        *logTagSeen = 0;
    }
    if (comment != nullptr) {
        *comment = '\0';
    }
    if (cCommentLine) {
        line[0] = '\0';
    }
    CRStripTrailingSpace(line);
}

static void CRAppendPhysicalLine(CRLogicalLine_t *logical, const char *line, int lineNumber)
{
    int separator = logical->length > 0 && line[0] != ' ' && line[0] != '\t';
    int newLength = logical->length + separator + static_cast<int>(strlen(line));
    logical->text = static_cast<char *>(
        CRMaxAllocateMemory(logical->text, newLength, &logical->textCapacity, 1, __FILE__, __LINE__));
    logical->lineNumbers = static_cast<int *>(CRMaxAllocateMemory(
        logical->lineNumbers, logical->nrOfLines, &logical->lineNumbersCapacity, sizeof(int), __FILE__, __LINE__));
    logical->lineStarts = static_cast<int *>(CRMaxAllocateMemory(
        logical->lineStarts, logical->nrOfLines, &logical->lineStartsCapacity, sizeof(int), __FILE__, __LINE__));
    if (separator) {
        logical->text[logical->length++] = ' ';
    }
    logical->lineNumbers[logical->nrOfLines] = lineNumber;
    logical->lineStarts[logical->nrOfLines] = logical->length;
    logical->nrOfLines++;
    memcpy(logical->text + logical->length, line, strlen(line) + 1);
    logical->length = newLength;
}

static void CRHandOverLine(CRLogicalLine_t *logical, int mode, CRComponentList_t *components,
                           CRKeywordLine_t *keywordLine)
{
    CRSyntaxAnalyserProcessLine(logical->text, mode, components, keywordLine, logical->nrOfLines,
                                logical->lineNumbers, logical->lineStarts);
    logical->length = 0;
    logical->nrOfLines = 0;
}

static void CRFreeLogicalLine(CRLogicalLine_t *logical)
{
    CRFreeMemory(logical->text);
    CRFreeMemory(logical->lineNumbers);
    CRFreeMemory(logical->lineStarts);
}

void CRProcessFile(FILE *stream, int mode)
{
    char line[QUOR_MAX_LINE_LENGTH];
    CRLogicalLine_t logical = {};
    CRComponentList_t components = {};
    CRKeywordLine_t keywordLine = {};
    int inQuotes = 0;
    int logTagSeen = 0;

    while (fgets(line, sizeof(line), stream) != nullptr) {
        CRTraceEntry_t *file = CRInnermostFile();
        int lineNumber = file != nullptr ? ++file->lineNumber : 0;
        CRLineNumberDefined = 0;  // an explicit line never outlives the line it was set for
        size_t length = strlen(line);
        if (length >= QUOR_MAX_LINE_LENGTH - 1) {
            CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Input line too long");
            // The rest of the physical line, if any, is read next under the same number.
            if (file != nullptr && line[length - 1] != '\n') {
                file->lineNumber--;
            }
            logical.length = 0;
            logical.nrOfLines = 0;
            inQuotes = 0;
            continue;
        }
        CRRemoveComment(line, mode, logical.nrOfLines == 0, &inQuotes, &logTagSeen);
        if (line[0] == '\0') {
            if (logical.nrOfLines > 0) {
                CRHandOverLine(&logical, mode, &components, &keywordLine);
                inQuotes = 0;
            }
            continue;
        }
        CRAppendPhysicalLine(&logical, line, lineNumber);
        if (logical.text[logical.length - 1] == '\\') {
            logical.text[--logical.length] = '\0';
            continue;
        }
        CRHandOverLine(&logical, mode, &components, &keywordLine);
        inQuotes = 0;
    }
    if (logical.nrOfLines > 0) {
        CRHandOverLine(&logical, mode, &components, &keywordLine);
    }
    CRFreeLogicalLine(&logical);
    CRSyntaxAnalyserFreeLists(&components, &keywordLine);
}
