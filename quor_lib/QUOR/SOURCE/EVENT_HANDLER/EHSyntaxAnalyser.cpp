/*
 * Turns one logical line of an event file into a keyword line or an event line. The text is first
 * cut into tokens, then a leading keyword is taken off, and the remaining tokens are built into
 * items whose long string values are checked. Each stage runs only if the one before it succeeded,
 * so a refused line never reaches EHProcessSyntaxData. The token and item lists are locals of the
 * call.
 */
#include "EHSyntaxAnalyser.h"

#include <cstring>

#include "EHErrorHandler.h"
#include "EHFileReader.h"
#include "EHSyntaxData.h"
#include "QUORLineSyntax.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

// Binds the shared QUORSyntax templates to this module's token and item types, memory functions
// and error reports. The templates can reach them only by these member names.
struct EHLineSyntax {
    typedef EHLineComponent_t Component;
    typedef EHComponentList_t ComponentList;
    typedef EHLineItem_t Item;
    typedef EHKeywordLine_t KeywordLine;

    static void *allocate(int32_t size, const char *file, int32_t line)
    {
        return EHAllocateMemory(size, file, line);
    }
    static void *reallocate(void *array, int32_t count, int32_t elementSize, const char *file, int32_t line)
    {
        return EHReallocateMemory(array, count, elementSize, file, line);
    }
    static void release(void *block)
    {
        EHFreeMemory(block);
    }
    static void setExplicitLineNumber(int line)
    {
        EHSetExplicitLineNumber(line);
    }
    static void report(int severity, const char *text)
    {
        EHReportError(0, severity, QUOR_TRACE_HIERARCHY, text);
    }
    static void reportString(int severity, const char *format, const char *text)
    {
        EHReportErrorString(0, severity, QUOR_TRACE_HIERARCHY, format, text);
    }
};

// The position of the first item, or -1 after reporting an invalid keyword.
int EHTakeKeyword(const EHComponentList_t *components, EHKeywordLine_t *line)
{
    char keyword[EH_TEXT_LENGTH];
    const int firstItem = QUORSyntaxFindKeyword<EHLineSyntax>(components, keyword, sizeof(keyword));
    if (firstItem == 0) {
        // No keyword: isKeyword keeps the 0 set by the caller, and items start at the first token.
        return 0;
    }
    if (!QUORCheckIfKeyword(keyword)) {
        // Token 0 exists because the caller asks for a keyword only when at least one token was
        // cut.
        QUORSyntaxReportAtLine<EHLineSyntax>(QUOR_ERROR, components->component[0]->lineNumber,
                                             "Invalid keyword label %s", keyword);
        return -1;
    }
    line->isKeyword = 1;
    QUORStringCopy(line->keyword, sizeof(line->keyword), keyword);
    return firstItem;
}

// A string value keeps fewer than 39 characters. Several strings joined into one value are left
// to the item checks, which take no string value.
int EHCheckValueStrings(const EHKeywordLine_t *line)
{
    for (int i = 0; i < line->nrOfItems; i++) {
        const EHLineItem_t *item = line->item[i];
        if (!item->hasLongValue) {
            continue;
        }
        char first[QUOR_MULTI_STRING_MAX + 1];
        QUORStringCopy(first, sizeof(first), item->longValue);
        // Only the first of several joined strings is measured. "ab", a line feed and "cd" give
        // "ab", whose 2 characters pass here.
        first[strcspn(first, "\n")] = '\0';
        if (strlen(first) >= sizeof(item->value) - 1) {
            QUORSyntaxReportAtLine<EHLineSyntax>(QUOR_ERROR, item->lineNumber, "Invalid value string %s", first);
            return 0;
        }
    }
    return 1;
}

}  // namespace

void EHSyntaxAnalyserProcessLine(const char *text, int nrOfLines, const int *lineNumbers, const int *lineStarts)
{
    EHComponentList_t components = {0, nullptr};
    EHKeywordLine_t line = {0, "", 0, nullptr};
    const QUORSyntaxLineRelease<EHLineSyntax> release(&components, &line);
    QUORSyntaxScan_t<EHLineSyntax> scan = {};
    scan.components = &components;
    scan.nrOfLines = nrOfLines;
    scan.lineNumbers = lineNumbers;
    scan.lineStarts = lineStarts;
    int accepted = QUORSyntaxCutLine(text, &scan) && components.nrOfComponents > 0;
    // The -1 also stands for a line that could not be cut or holds no token, so one test below
    // covers these cases and a bad keyword.
    const int firstItem = accepted ? EHTakeKeyword(&components, &line) : -1;
    accepted = firstItem >= 0 && QUORSyntaxBuildItems<EHLineSyntax>(&components, firstItem, &line) &&
               EHCheckValueStrings(&line);
    // The tokens are no longer needed once the items are built, so they go before the line takes
    // effect.
    QUORSyntaxFreeComponents<EHLineSyntax>(&components);
    if (accepted) {
        EHProcessSyntaxData(&line);
    }
}
