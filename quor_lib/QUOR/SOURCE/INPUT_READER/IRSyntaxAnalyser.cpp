/*
 * Turns one logical line into a keyword line or an entry line with its items, running the shared
 * line-syntax templates with the reader's own types, memory and error calls. The text is cut into
 * components, a leading keyword is split off and checked, and the remaining components become
 * items; a failure at one step skips the steps after it. Components are released before the
 * analysis answers, while the items pass to the data handler and are released afterwards, unless a
 * caller runs the analysis alone and frees them itself.
 */
#include "IRSyntaxAnalyser.h"

#include <cstring>

#include "ConfigReader.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileReader.h"
#include "QUORLineSyntax.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

// Type argument of the QUORSyntax templates: it supplies the record types and the allocation,
// release and error calls, which ties the shared syntax code to the reader's memory and messages.
struct IRLineSyntax {
    typedef IRLineComponent_t Component;
    typedef IRComponentList_t ComponentList;
    typedef IRLineItem_t Item;
    typedef IRKeywordLine_t KeywordLine;

    static void* allocate(int32_t size, const char* file, int32_t line)
    {
        return IRAllocateMemory(size, file, line);
    }
    static void* reallocate(void* array, int32_t count, int32_t elementSize, const char* file, int32_t line)
    {
        return IRReallocateMemory(array, count, elementSize, file, line);
    }
    static void release(void* block)
    {
        // Clears only the parameter, which is a copy; the caller's own pointer keeps its old value
        // and must not be used again.
        IRFreeSafeMemory(&block);
    }
    static void setExplicitLineNumber(int line)
    {
        IRSetExplicitLineNumber(line);
    }
    static void report(int severity, const char* text)
    {
        IRReportError(severity, QUOR_TRACE_HIERARCHY, text);
    }
    static void reportString(int severity, const char* format, const char* text)
    {
        IRReportErrorString(severity, QUOR_TRACE_HIERARCHY, format, text);
    }
};

// The position of the first item, or -1 after reporting an invalid keyword. A line whose first
// label ends in a colon, or whose second component is a colon alone, is a keyword line.
int32_t IRTakeKeywordOrEntry(const IRComponentList_t* components, IRKeywordLine_t* keywordLine)
{
    const IRLineComponent_t* first = components->component[0];
    char keyword[IR_TEXT_LENGTH];
    const int32_t firstItem = QUORSyntaxFindKeyword<IRLineSyntax>(components, keyword, sizeof(keyword));
    // Position 0 means that no keyword leads the line, so 0 is a valid answer and callers must
    // test for a negative one.
    if (firstItem == 0) {
        keywordLine->isKeywordLine = 0;
        return 0;
    }
    if (!QUORCheckIfKeyword(keyword)) {
        QUORSyntaxReportAtLine<IRLineSyntax>(QUOR_ERROR, first->lineNumber, "Invalid keyword label %s", keyword);
        return -1;
    }
    keywordLine->isKeywordLine = 1;
    QUORStringCopy(keywordLine->keyword, sizeof(keywordLine->keyword), keyword);
    return firstItem;
}

}  // namespace

int32_t IRSyntaxAnalyserAnalyseLine(const char* text, IRComponentList_t* components, IRKeywordLine_t* keywordLine,
                                    int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                                    const int32_t* startPositions, int32_t fileKind)
{
    QUORSyntaxScan_t<IRLineSyntax> scan = {};
    scan.components = components;
    scan.nrOfLines = nrOfPhysicalLines;
    scan.lineNumbers = lineNumbers;
    scan.lineStarts = startPositions;
    scan.strictColumns = fileKind == IR_FILE_PTR && CRPTRStricktZEMBLAInput;
    // Set before the cut, so that a line that fails early still leaves an entry line with an empty
    // keyword.
    keywordLine->isKeywordLine = 0;
    keywordLine->keyword[0] = '\0';
    int32_t accepted = QUORSyntaxCutLine(text, &scan) && components->nrOfComponents > 0;
    // An empty line or a failed cut gives -1, as an invalid keyword does, and the test below then
    // skips the building of items.
    int32_t firstItem = accepted ? IRTakeKeywordOrEntry(components, keywordLine) : -1;
    accepted = firstItem >= 0 && QUORSyntaxBuildItems<IRLineSyntax>(components, firstItem, keywordLine);
    IRFreeComponents(components);
    return accepted;
}

void IRSyntaxAnalyserProcessLine(const char* text, IRComponentList_t* componentList, IRKeywordLine_t* keywordLine,
                                 int32_t nrOfPhysicalLines, const int32_t* lineNumbers,
                                 const int32_t* startPositions, int32_t fileKind, int32_t ceFlag)
{
    // Needs a name to live until the function returns: it releases both lists after the data
    // handler has run, also when the line was dropped.
    const QUORSyntaxLineRelease<IRLineSyntax> release(componentList, keywordLine);
    if (IRSyntaxAnalyserAnalyseLine(text, componentList, keywordLine, nrOfPhysicalLines, lineNumbers, startPositions, fileKind)) {
        IRProcessSyntaxData(keywordLine, ceFlag);
    }
}

void IRCheckAndAddItem(IRLineComponent_t* component, IRKeywordLine_t* keywordLine, IRLineItem_t** currentItem)
{
    QUORSyntaxAddItem<IRLineSyntax>(component, keywordLine, currentItem);
}

int32_t IRCheckAndAddParameter(IRLineComponent_t* component, IRKeywordLine_t* keywordLine,
                               IRLineItem_t** currentItem, IRLineItem_t* owningItem)
{
    return QUORSyntaxAddParameter<IRLineSyntax>(component, keywordLine, currentItem, owningItem);
}

int32_t IRCheckAndAddValue(IRLineComponent_t* component, IRLineItem_t* item)
{
    return QUORSyntaxAddValue<IRLineSyntax>(component, item);
}

int32_t IRCheckAndAddUnit(IRLineComponent_t* component, IRLineItem_t* item)
{
    return QUORSyntaxAddUnit<IRLineSyntax>(component, item);
}

void IRPrintComponent(const IRLineComponent_t* component, char* text)
{
    QUORSyntaxPrintComponent<IRLineSyntax>(component, text);
}

void IRFreeComponents(IRComponentList_t* componentList)
{
    QUORSyntaxFreeComponents<IRLineSyntax>(componentList);
}

void IRFreeItems(IRKeywordLine_t* keywordLine)
{
    QUORSyntaxFreeItems<IRLineSyntax>(keywordLine);
}

void IRinitSyntaxElements(IRSyntaxElements_t* cursor, IRLineItem_t** items, int32_t nrOfItems)
{
    cursor->nrOfItems = nrOfItems;
    cursor->item = items;
    // One before the first item, because the cursor advances before it reads.
    cursor->position = -1;
}

IRLineItem_t* IRgetNextSyntaxElement(IRSyntaxElements_t* cursor)
{
    // The position stops at nrOfItems: with 2 items it goes -1, 0, 1, 2, the last step answers
    // null, and further calls stop here without advancing.
    if (cursor == nullptr || cursor->position >= cursor->nrOfItems) {
        return nullptr;
    }
    cursor->position++;
    return cursor->position < cursor->nrOfItems ? cursor->item[cursor->position] : nullptr;
}
