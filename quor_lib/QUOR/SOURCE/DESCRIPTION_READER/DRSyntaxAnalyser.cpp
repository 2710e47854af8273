/*
 * Turns one logical description line into a keyword with its items and passes an accepted line on,
 * using the shared line-syntax templates with the description reader's own types.
 * DRSyntaxAnalyserAnalyseLine cuts the text into components, takes the keyword from the front,
 * builds items from the rest and then frees the components whatever the outcome.
 * DRSyntaxAnalyserProcessLine wraps it: an include line makes the file reader process the named
 * file, while other keywords go to the data handler. A stage that fails stops those after it, so a
 * dropped line reaches neither. The functions at the end forward to the same templates.
 */
#include "DRSyntaxAnalyser.h"

#include <cstring>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "QUORLineSyntax.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

// Component types are stored as plain int, so the compiler would not notice the two enumerations
// drifting apart. Only the first and last values, 0 and 6, are compared here; a change of order
// between them has to be made in both.
static_assert(DR_COMPONENT_STRING == QUOR_COMPONENT_STRING && DR_COMPONENT_EQUALS == QUOR_COMPONENT_EQUALS,
              "the description components are the shared ones");

// Policy type for the shared syntax templates: the typedefs give them this reader's structures,
// the static functions its memory and error routines. It has no state and serves only as a
// template argument.
struct DRLineSyntax {
    typedef DRLineComponent_t Component;
    typedef DRComponentList_t ComponentList;
    typedef DRLineItem_t Item;
    typedef DRKeywordLine_t KeywordLine;

    static void *allocate(int32_t size, const char *file, int32_t line)
    {
        return DRAllocateMemory(size, file, line);
    }
    static void *reallocate(void *array, int32_t count, int32_t elementSize, const char *file, int32_t line)
    {
        return DRReallocateMemory(array, count, elementSize, file, line);
    }
    static void release(void *block)
    {
        DRFreeMemory(block);
    }
    static void setExplicitLineNumber(int line)
    {
        DRSetExplicitLineNumber(line);
    }
    static void report(int severity, const char *text)
    {
        DRReportError(severity, QUOR_TRACE_HIERARCHY, text);
    }
    static void reportString(int severity, const char *format, const char *text)
    {
        DRReportErrorString(severity, QUOR_TRACE_HIERARCHY, format, text);
    }
};

void DRReportAtLine(int severity, int line, const char *format, const char *text)
{
    QUORSyntaxReportAtLine<DRLineSyntax>(severity, line, format, text);
}

// ---- Phase 2: the keyword ----

// Answers the position of the first item component, or -1 after reporting.
int DRTakeKeyword(const DRComponentList_t *components, DRKeywordLine_t *keywordLine)
{
    // Component 0 is read unchecked, so the list must not be empty; DRSyntaxAnalyserAnalyseLine
    // tests that before calling.
    const DRLineComponent_t *first = components->component[0];
    if (first->type != DR_COMPONENT_LABEL) {
        QUORSyntaxReportComponent<DRLineSyntax>("Invalid (non-label) keyword %s", first);
        return -1;
    }
    char keyword[DR_COMPONENT_TEXT_LENGTH];
    int firstItem = QUORSyntaxFindKeyword<DRLineSyntax>(components, keyword, sizeof(keyword));
    // Position 0 holds the keyword itself, so 0 is free to mean that no separator was found.
    if (firstItem == 0) {
        DRReportAtLine(QUOR_ERROR, first->lineNumber, "No keyword separator (:) found for %s",
                       first->text);
        // A label such as "Mode:X" keeps its colon in the text because no space followed it, which
        // earns the extra hint.
        if (strchr(first->text, ':') != nullptr) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Separator (:) must be followed by space");
        }
        return -1;
    }
    if (!QUORCheckIfKeyword(keyword)) {
        DRReportAtLine(QUOR_ERROR, first->lineNumber, "Invalid keyword label %s", keyword);
        return -1;
    }
    // Copied only after the checks have passed, so a refused line leaves the keyword empty.
    QUORStringCopy(keywordLine->keyword, sizeof(keywordLine->keyword), keyword);
    return firstItem;
}

// ---- Phase 4: include lines ----

int DRIsIncludeKeyword(const char *keyword)
{
    return QUORCompareLabels(keyword, "Include_file") || QUORCompareLabels(keyword, "Include");
}

void DRProcessInclude(const DRKeywordLine_t *keywordLine)
{
    const char *keyword = keywordLine->keyword;
    if (keywordLine->nrOfItems == 0) {
        DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "No filename found for keyword %s",
                            keyword);
        return;
    }
    const DRLineItem_t *file = keywordLine->item[0];
    if (file->isLabel) {
        DRReportAtLine(QUOR_ERROR, file->lineNumber, "Expected a string value for keyword %s",
                       keyword);
        return;
    }
    if (file->text[0] == '\0') {
        DRReportAtLine(QUOR_ERROR, file->lineNumber, "Empty filename for keyword %s", keyword);
        return;
    }
    // Surplus values give only a Warning, but the include is still skipped and no file is read.
    if (keywordLine->nrOfItems > 1) {
        DRReportErrorString(QUOR_WARNING, QUOR_TRACE_HIERARCHY,
                            "Only one value expected for keyword %s", keyword);
        return;
    }
    DRFileReaderProcessFile(file->text);
}

}  // namespace

int DRSyntaxAnalyserAnalyseLine(const char *text, DRComponentList_t *components,
                                DRKeywordLine_t *keywordLine, int nrOfLines,
                                const int *lineNumbers, const int *lineStarts)
{
    QUORSyntaxScan_t<DRLineSyntax> scan = {};
    scan.components = components;
    scan.nrOfLines = nrOfLines;
    scan.lineNumbers = lineNumbers;
    scan.lineStarts = lineStarts;
    // Cleared first, so that a line dropped before its keyword is taken does not show the keyword
    // of the previous line.
    keywordLine->keyword[0] = '\0';
    // A line without components ends here without a report from this function, and DRTakeKeyword
    // is not called on an empty list.
    int accepted = QUORSyntaxCutLine(text, &scan) && components->nrOfComponents > 0;
    int firstItem = accepted ? DRTakeKeyword(components, keywordLine) : -1;
    // The -1 of a failed keyword short-circuits this, so items are built only from a valid start
    // position.
    accepted = firstItem >= 0 && QUORSyntaxBuildItems<DRLineSyntax>(components, firstItem, keywordLine);
    QUORSyntaxFreeComponents<DRLineSyntax>(components);
    return accepted;
}

void DRSyntaxAnalyserProcessLine(const char *text, DRComponentList_t *components,
                                 DRKeywordLine_t *keywordLine, int nrOfLines,
                                 const int *lineNumbers, const int *lineStarts)
{
    // A local object, so its destructor runs on the early return as well as after the handlers
    // below have finished with keywordLine.
    const QUORSyntaxLineRelease<DRLineSyntax> release(components, keywordLine);
    if (!DRSyntaxAnalyserAnalyseLine(text, components, keywordLine, nrOfLines, lineNumbers,
                                     lineStarts)) {
        return;
    }
    if (DRIsIncludeKeyword(keywordLine->keyword)) {
        DRProcessInclude(keywordLine);
    } else {
        DRProcessSyntaxData(keywordLine);
    }
}

void DRCheckAndAddItem(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                       DRLineItem_t **currentItem)
{
    QUORSyntaxAddItem<DRLineSyntax>(component, keywordLine, currentItem);
}

int DRCheckAndAddParameter(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                           DRLineItem_t **currentItem, DRLineItem_t *owningItem)
{
    return QUORSyntaxAddParameter<DRLineSyntax>(component, keywordLine, currentItem, owningItem);
}

int DRCheckAndAddValue(DRLineComponent_t *component, DRLineItem_t *item)
{
    return QUORSyntaxAddValue<DRLineSyntax>(component, item);
}

int DRCheckAndAddUnit(DRLineComponent_t *component, DRLineItem_t *item)
{
    return QUORSyntaxAddUnit<DRLineSyntax>(component, item);
}

void DRPrintComponent(const DRLineComponent_t *component, char *text)
{
    QUORSyntaxPrintComponent<DRLineSyntax>(component, text);
}

void DRFreeItems(DRKeywordLine_t *keywordLine)
{
    QUORSyntaxFreeItems<DRLineSyntax>(keywordLine);
}
