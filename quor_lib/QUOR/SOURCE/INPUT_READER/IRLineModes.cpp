#include "IRLineModes.h"

#include <cstring>
#include <strings.h>

#include "ConfigReader.h"
#include "IRPORAnalyser.h"
#include "IRPointingLines.h"
#include "IRSyntaxAnalyser.h"
#include "QUORMemoryUtils.h"

namespace {

// The lists the line syntax reuses for every line of one file, and the state of strict mode; its
// buffer is released when the reading of the file ends, also when a Fatal message aborts the
// call on the way.
struct IRLineContext_t {
    explicit IRLineContext_t(int32_t kind) : fileKind(kind) {}
    ~IRLineContext_t() { IRFreeSafeMemory(&shiftedStarts); }
    IRLineContext_t(const IRLineContext_t&) = delete;
    IRLineContext_t& operator=(const IRLineContext_t&) = delete;

    IRComponentList_t components = {};
    IRKeywordLine_t keywordLine = {};
    int32_t fileKind;
    int32_t ceFlag = 0;  // the logical line being read began with "CE"
    int32_t* shiftedStarts = nullptr;
    int32_t shiftedCapacity = 0;
};

void IRHandFreeLine(void* context, const char* text, int, int nrOfLines, const int* lineNumbers,
                    const int* lineStarts)
{
    IRLineContext_t* lines = static_cast<IRLineContext_t*>(context);
    IRSyntaxAnalyserProcessLine(text, &lines->components, &lines->keywordLine, nrOfLines, lineNumbers, lineStarts,
                                lines->fileKind, 0);
}

// ---- Payload operation requests ----

void IRPreparePORLine(const QUORKeywordFileReader_t* reader, QUORLineScan_t* scan, char* line, int,
                      int startsLogicalLine, void*)
{
    if (!startsLogicalLine) {
        return;
    }
    if (line[0] == 'C' || line[0] == 'c') {
        QUORFileReaderCheckRevision(reader, scan, line);
    } else {
        scan->logTagSeen = 0;
    }
}

int IRPORContinuation(const char* text, int length)
{
    return length >= 2 && text[length - 2] == '\\' && (text[length - 1] == 'n' || text[length - 1] == 'N') ? 2 : 0;
}

void IRHandPORLine(void*, const char* text, int, int nrOfLines, const int* lineNumbers, const int* lineStarts)
{
    IRHandlePORLine(text, nrOfLines, lineNumbers, lineStarts);
}

// ---- Strict flight-dynamics pointing files ----

int32_t IRIsLetterC(char character)
{
    return character == 'C' || character == 'c';
}

int32_t IRIsBlankOrTab(char character)
{
    return character == ' ' || character == '\t';
}

int32_t IRIsLineEnd(char character)
{
    return character == '\0' || character == '\n' || character == '\r';
}

// Lines led by "#", and lines led by "C" that are that letter alone, are followed by white
// space, or (first physical line only) continue with "S " or a tab, "--", "CCC", "123" or "***";
// any other line led by "C" when PTR_C_CHAR_COMMENT is set.
int32_t IRIsStrictCommentLine(const char* line, int startsLogicalLine)
{
    if (line[0] == '#') {
        return 1;
    }
    if (!IRIsLetterC(line[0])) {
        return 0;
    }
    if (IRIsBlankOrTab(line[1]) || IRIsLineEnd(line[1])) {
        return 1;
    }
    if (startsLogicalLine) {
        if ((line[1] == 'S' || line[1] == 's') && IRIsBlankOrTab(line[2])) {
            return 1;
        }
        if (line[1] == '-' && line[2] == '-') {
            IRIgnoreRemainingParams();
            return 1;
        }
        if (strncasecmp(line + 1, "CCC", 3) == 0 || strncmp(line + 1, "123", 3) == 0 ||
            strncmp(line + 1, "***", 3) == 0) {
            return 1;
        }
    }
    return CRGetQUORBooleanSetting(PTR_C_CHAR_COMMENT);
}

void IRPrepareStrictLine(const QUORKeywordFileReader_t*, QUORLineScan_t*, char* line, int, int startsLogicalLine,
                         void* context)
{
    IRLineContext_t* lines = static_cast<IRLineContext_t*>(context);
    if (startsLogicalLine) {
        lines->ceFlag = IRIsLetterC(line[0]) && (line[1] == 'E' || line[1] == 'e') && IRIsBlankOrTab(line[2]);
    }
    if (!lines->ceFlag && IRIsStrictCommentLine(line, startsLogicalLine)) {
        line[0] = '\0';
    }
}

const QUORLineRules_t IRStrictLineRules = {IRPrepareStrictLine, 0, QUORFileReaderBackslashContinuation};

// A CE line goes on without its "CE" and separator; a CE line holding nothing more is dropped.
void IRHandStrictLine(void* context, const char* text, int mode, int nrOfLines, const int* lineNumbers,
                      const int* lineStarts)
{
    IRLineContext_t* lines = static_cast<IRLineContext_t*>(context);
    if (!lines->ceFlag) {
        IRHandFreeLine(context, text, mode, nrOfLines, lineNumbers, lineStarts);
        return;
    }
    if (strlen(text) <= 3) {
        return;
    }
    lines->shiftedStarts = static_cast<int32_t*>(IRMaxAllocateMemory(
        lines->shiftedStarts, nrOfLines, &lines->shiftedCapacity, sizeof(int32_t), __FILE__, __LINE__));
    for (int i = 0; i < nrOfLines; i++) {
        lines->shiftedStarts[i] = lineStarts[i] > 3 ? lineStarts[i] - 3 : 0;
    }
    IRSyntaxAnalyserProcessLine(text + 3, &lines->components, &lines->keywordLine, nrOfLines, lineNumbers,
                                lines->shiftedStarts, lines->fileKind, 1);
}

}  // namespace

const QUORLineRules_t IRPORLineRules = {IRPreparePORLine, 1, IRPORContinuation};

void IRReadLines(const QUORKeywordFileReader_t* reader, FILE* stream, int32_t kind)
{
    IRLineContext_t lines(kind);
    if (kind == IR_FILE_POR) {
        QUORFileReaderReadLinesWithRules(reader, stream, kind, &IRPORLineRules, IRHandPORLine, &lines);
    } else if (kind == IR_FILE_PTR && CRPTRStricktZEMBLAInput) {
        QUORFileReaderReadLinesWithRules(reader, stream, kind, &IRStrictLineRules, IRHandStrictLine, &lines);
    } else {
        QUORFileReaderReadLines(reader, stream, kind, IRHandFreeLine, &lines);
    }
}
