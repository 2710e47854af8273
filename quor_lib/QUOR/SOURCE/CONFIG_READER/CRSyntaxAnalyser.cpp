/*
 * Splits a logical line into components and builds from them a keyword line with its items, units
 * and groups. CRSyntaxAnalyserProcessLine runs the whole path: CRTokenise fills the component
 * list, CRReadKeyword looks for a leading keyword, CRBuildItems makes the items, and
 * CRProcessSyntaxData receives the result. The caller owns both lists, which are emptied after a
 * line and can be used for the next one; CRSyntaxAnalyserFreeLists gives up their arrays at the
 * end. A logical line may cover several physical lines, so components and items carry the line
 * number for error reports.
 */
#include "CRSyntaxAnalyser.h"

#include <cstring>

#include "CRDataHandler.h"
#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUOROwned.h"
#include "QUORStringUtils.h"

// Where the physical lines of a logical line begin.
struct CRLinePositions_t {
    int nrOfLines;
    // Parallel to lineStarts, which must ascend because the search for a position stops at the
    // first later start.
    const int *lineNumbers;
    const int *lineStarts;
};

// Tokeniser state over one logical line.
struct CRTokeniser_t {
    CRComponentList_t *components;
    CRLinePositions_t positions;
    CRLineComponent_t *current;  // label or string being collected, null between tokens
    int currentLength;
    int inString;
    int stringWarned;
    int inBracket;
    int inParen;
};

// The physical line of a position: that of the last physical line starting at or before it.
static int CRLineOfPosition(const CRLinePositions_t *positions, int position)
{
    if (positions->nrOfLines <= 0) {
        return 0;
    }
    int line = positions->lineNumbers[0];
    for (int i = 0; i < positions->nrOfLines && positions->lineStarts[i] <= position; i++) {
        line = positions->lineNumbers[i];
    }
    return line;
}

static void CRReportAtLine(int line, int severity, const char *format, const char *text)
{
    CRSetExplicitLineNumber(line);
    CRReportErrorString(severity, QUOR_TRACE_HIERARCHY, format, text);
}

// ---------------------------------------------------------------------------------------------
// Tokenising
// ---------------------------------------------------------------------------------------------

// The list grows before the component is made, so that a failed allocation leaves nothing out of
// the list.
static CRLineComponent_t *CRAddComponent(CRComponentList_t *components, int kind, int lineNumber)
{
    components->component = static_cast<CRLineComponent_t **>(CRReallocateMemory(
        components->component, components->nrOfComponents, sizeof(CRLineComponent_t *), __FILE__, __LINE__));
    CRLineComponent_t *component =
        static_cast<CRLineComponent_t *>(CRAllocateMemory(sizeof(CRLineComponent_t), __FILE__, __LINE__));
    component->kind = kind;
    component->text[0] = '\0';
    component->lineNumber = lineNumber;
    components->component[components->nrOfComponents++] = component;
    return component;
}

static void CRCompleteToken(CRTokeniser_t *state)
{
    // Nothing has to be stored, as the component joined the list when its first character or
    // opening quote was seen. This is why an empty string "" still yields a component. The length
    // must go back to 0 with the pointer, or the next token would start in the middle of its text.
    state->current = nullptr;
    state->currentLength = 0;
}

static void CRAddStringChar(CRTokeniser_t *state, char c, int position)
{
    // One place is kept for the terminator. A string that is too long is cut with a single warning
    // and reading goes on, whereas a label that is too long makes the line fail.
    if (state->currentLength < CR_STRING_SIZE - 1) {
        state->current->text[state->currentLength++] = c;
        state->current->text[state->currentLength] = '\0';
    } else if (!state->stringWarned) {
        state->stringWarned = 1;
        CRSetExplicitLineNumber(CRLineOfPosition(&state->positions, position));
        CRReportError(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "String too long, characters ignored");
    }
}

static int CRAddLabelChar(CRTokeniser_t *state, char c, int position)
{
    int line = CRLineOfPosition(&state->positions, position);
    // The component keeps the line of its first character, even if the label runs on into the next
    // physical line.
    if (state->current == nullptr) {
        state->current = CRAddComponent(state->components, CR_COMP_LABEL, line);
    }
    if (state->currentLength >= CR_LABEL_SIZE - 1) {
        CRReportAtLine(line, QUOR_ERROR, "Too many characters in label %s...", state->current->text);
        return 0;
    }
    state->current->text[state->currentLength++] = c;
    state->current->text[state->currentLength] = '\0';
    return 1;
}

// Checks the nesting of a bracket or parenthesis; answers its component kind, or -1 with the
// text of the fault for a misplaced one.
static int CRBracketKind(CRTokeniser_t *state, char c, const char **faultOut)
{
    // The two flags allow one level of each kind. A [ inside ( ) passes here and is refused when
    // the items are built, since a group accepts only labels and strings. The flags are set even
    // on a fault, which has no effect because tokenising then stops. The default case takes any
    // other character for ), so the caller may pass only the four bracket characters.
    const char *fault = nullptr;
    int kind = -1;
    switch (c) {
    case '[':
        fault = state->inBracket ? "[ character not allowed inside [ ]" : nullptr;
        state->inBracket = 1;
        kind = CR_COMP_OPEN_BRACKET;
        break;
    case ']':
        fault = state->inBracket ? nullptr : "Inconsistent use of ] character";
        state->inBracket = 0;
        kind = CR_COMP_CLOSE_BRACKET;
        break;
    case '(':
        fault = state->inBracket ? "( character not allowed inside [ ]"
                                 : (state->inParen ? "( character not allowed inside ( )" : nullptr);
        state->inParen = 1;
        kind = CR_COMP_OPEN_PAREN;
        break;
    default:
        fault = state->inParen ? nullptr : "Inconsistent use of ) character";
        state->inParen = 0;
        kind = CR_COMP_CLOSE_PAREN;
        break;
    }
    *faultOut = fault;
    return fault != nullptr ? -1 : kind;
}

// Handles one character outside a string; answers 0 after reporting a fault.
static int CRTokeniseChar(CRTokeniser_t *state, char c, int position)
{
    int line = CRLineOfPosition(&state->positions, position);
    if (c == '"') {
        // A quote also ends a label, so abc"def" gives two components. stringWarned is cleared
        // below so that the next string can give its own warning.
        CRCompleteToken(state);
        state->current = CRAddComponent(state->components, CR_COMP_STRING, line);
        state->inString = 1;
        state->stringWarned = 0;
        return 1;
    }
    // A comma separates just like a blank, and separators in a row make no empty item: "a,,b"
    // gives two labels.
    if (c == ' ' || c == '\t' || c == ',') {
        CRCompleteToken(state);
        return 1;
    }
    if (c == '[' || c == ']' || c == '(' || c == ')') {
        CRCompleteToken(state);
        const char *fault = nullptr;
        int kind = CRBracketKind(state, c, &fault);
        if (kind < 0) {
            CRSetExplicitLineNumber(line);
            CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, fault);
            return 0;
        }
        CRAddComponent(state->components, kind, line);
        return 1;
    }
    if (!QUORCheckIfValidChar(c)) {
        char shown[2] = {c, '\0'};
        CRReportAtLine(line, QUOR_ERROR, "Invalid character (%s) found", shown);
        return 0;
    }
    return CRAddLabelChar(state, c, position);
}

static int CRTokenise(const char *text, CRTokeniser_t *state)
{
    for (int position = 0; text[position] != '\0'; position++) {
        char c = text[position];
        // Tested first, so that blanks, commas and brackets inside a string are plain text.
        if (state->inString) {
            if (c == '"') {
                state->inString = 0;
                CRCompleteToken(state);
            } else {
                CRAddStringChar(state, c, position);
            }
        } else if (!CRTokeniseChar(state, c, position)) {
            return 0;
        }
    }
    if (state->inString) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "String not terminated");
        return 0;
    }
    // Only the bracket has to be closed. An open parenthesis is accepted at the end of the line,
    // because CRReadGroup lets a group end there.
    if (state->inBracket) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing ] character");
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Building the keyword line
// ---------------------------------------------------------------------------------------------

void CRPrintComponent(const CRLineComponent_t *component, char *buffer)
{
    // Indexed by the component kind, so the entries must follow the numbering of the CR_COMP_
    // values. The buffer of the caller must hold CR_STRING_SIZE characters.
    static const char *const bracketText[] = {"", "", "[", "]", "(", ")"};
    if (component->kind == CR_COMP_STRING || component->kind == CR_COMP_LABEL) {
        QUORStringCopy(buffer, CR_STRING_SIZE, component->text);
    } else {
        QUORStringCopy(buffer, CR_STRING_SIZE, bracketText[component->kind]);
    }
}

static int CRIsTextComponent(const CRLineComponent_t *component)
{
    return component->kind == CR_COMP_STRING || component->kind == CR_COMP_LABEL;
}

static void CRReportUnexpected(const CRLineComponent_t *component)
{
    char shown[CR_STRING_SIZE];
    CRPrintComponent(component, shown);
    CRReportAtLine(component->lineNumber, QUOR_ERROR, "Item expects label or string, found %s", shown);
}

static CRLineItem_t *CRNewItem(int kind, const char *text, int lineNumber)
{
    CRLineItem_t *item = static_cast<CRLineItem_t *>(CRAllocateMemory(sizeof(CRLineItem_t), __FILE__, __LINE__));
    // CRFreeItem relies on the cleared subItem and nrOfSubItems, and CRReadUnit on unitFlag being
    // 0 at the start.
    memset(item, 0, sizeof(*item));
    item->kind = kind;
    QUORStringCopy(item->text, sizeof(item->text), text);
    item->lineNumber = lineNumber;
    return item;
}

static CRLineItem_t *CRItemFromComponent(const CRLineComponent_t *component)
{
    int kind = component->kind == CR_COMP_STRING ? CR_ITEM_KIND_STRING : CR_ITEM_KIND_LABEL;
    return CRNewItem(kind, component->text, component->lineNumber);
}

static void CRFreeItem(CRLineItem_t *item);

// Appends an item; one that the list has no room for is freed as the call is aborted.
static void CRAppendItem(CRLineItem_t ***items, int *count, CRLineItem_t *item)
{
    QUOROwned<CRLineItem_t> owner(item, CRFreeItem);
    *items = static_cast<CRLineItem_t **>(
        CRReallocateMemory(*items, *count, sizeof(CRLineItem_t *), __FILE__, __LINE__));
    (*items)[(*count)++] = owner.release();
}

int CRCheckAndAddItem(const CRLineComponent_t *component, CRKeywordLine_t *keywordLine, CRLineItem_t **lastItem)
{
    if (!CRIsTextComponent(component)) {
        CRReportUnexpected(component);
        return 0;
    }
    // Items are allocated one by one, so the pointer handed back in lastItem stays valid when the
    // list grows; a unit that follows is written through it.
    CRLineItem_t *item = CRItemFromComponent(component);
    CRAppendItem(&keywordLine->item, &keywordLine->nrOfItems, item);
    *lastItem = item;
    return 1;
}

// Reads the unit of an item from the component after "["; answers the index after "]",
// or -1 after reporting.
static int CRReadUnit(const CRComponentList_t *components, int index, CRLineItem_t *item)
{
    // An empty pair [ ] is accepted and leaves the item without a unit. A second text before the ]
    // is refused, so [m s] fails with "Multiple units". The item is never null here, because
    // CRBuildItems comes to a [ only after it has added an item.
    for (; index < components->nrOfComponents; index++) {
        const CRLineComponent_t *component = components->component[index];
        if (component->kind == CR_COMP_CLOSE_BRACKET) {
            return index + 1;
        }
        if (!CRIsTextComponent(component)) {
            CRReportUnexpected(component);
            return -1;
        }
        if (item->unitFlag) {
            CRReportAtLine(component->lineNumber, QUOR_ERROR, "Multiple units found for value of %s", item->text);
            return -1;
        }
        if (strlen(component->text) >= CR_LABEL_SIZE || !QUORCheckIfUnit(component->text)) {
            char shown[CR_LABEL_SIZE];
            QUORStringCopy(shown, sizeof(shown), component->text);
            CRReportAtLine(component->lineNumber, QUOR_ERROR, "Too many characters in label %s...", shown);
            return -1;
        }
        QUORStringCopy(item->unit, sizeof(item->unit), component->text);
        item->unitFlag = 1;
    }
    return index;
}

// Reads a group from the component after "("; the group ends at ")" or with the line.
// Answers the index after the group, or -1 after reporting.
static int CRReadGroup(const CRComponentList_t *components, int index, CRKeywordLine_t *keywordLine,
                       CRLineItem_t **lastItem)
{
    // The component before index is the "(", which gives the group its line number. The group is
    // appended before it is filled, so that after a failure CRSyntaxAnalyserReleaseLine still
    // reaches it and the sub-items read so far.
    CRLineItem_t *group = CRNewItem(CR_ITEM_KIND_GROUP, "", components->component[index - 1]->lineNumber);
    CRAppendItem(&keywordLine->item, &keywordLine->nrOfItems, group);
    *lastItem = group;
    for (; index < components->nrOfComponents; index++) {
        const CRLineComponent_t *component = components->component[index];
        if (component->kind == CR_COMP_CLOSE_PAREN) {
            return index + 1;
        }
        if (!CRIsTextComponent(component)) {
            CRReportUnexpected(component);
            return -1;
        }
        CRAppendItem(&group->subItem, &group->nrOfSubItems, CRItemFromComponent(component));
    }
    return index;
}

// Finds the keyword; answers the index of the first item component, or -1 after reporting.
static int CRReadKeyword(const CRComponentList_t *components, CRKeywordLine_t *keywordLine)
{
    const CRLineComponent_t *first = components->component[0];
    size_t length = strlen(first->text);
    int firstItem = 0;
    // The colon may be attached to the keyword or stand alone. "ABC: 5" gives keyword ABC with
    // items from component 1, and "ABC : 5" the same with items from component 2. "ABC:5" is one
    // label without a final colon, so the line has no keyword and its items start at component 0.
    if (first->kind == CR_COMP_LABEL && length > 0 && first->text[length - 1] == ':') {
        length--;
        firstItem = 1;
    } else if (components->nrOfComponents > 1 && components->component[1]->kind == CR_COMP_LABEL &&
               strcmp(components->component[1]->text, ":") == 0) {
        firstItem = 2;
    } else {
        return 0;
    }
    char keyword[CR_STRING_SIZE];
    snprintf(keyword, sizeof(keyword), "%.*s", static_cast<int>(length), first->text);
    // The length is tested as well because the text before a separate colon may be a string, which
    // can be longer than a label.
    if (length >= CR_LABEL_SIZE || !QUORCheckIfKeyword(keyword)) {
        CRReportAtLine(first->lineNumber, QUOR_ERROR, "Invalid keyword label %s", keyword);
        return -1;
    }
    keywordLine->keywordFlag = 1;
    QUORStringCopy(keywordLine->keyword, sizeof(keywordLine->keyword), keyword);
    return firstItem;
}

static int CRBuildItems(const CRComponentList_t *components, int index, CRKeywordLine_t *keywordLine)
{
    CRLineItem_t *lastItem = nullptr;
    // 1 while the next component must be a label or string: at the start and after a unit or
    // group. A unit or group can therefore only follow directly after a text item, and a unit
    // cannot follow a group.
    int expectItem = 1;
    while (index < components->nrOfComponents) {
        const CRLineComponent_t *component = components->component[index];
        int opensUnitOrGroup = component->kind == CR_COMP_OPEN_BRACKET || component->kind == CR_COMP_OPEN_PAREN;
        // For 5 [W] 6 (a b) the loop adds item 5, gives it the unit W, adds item 6 and then a
        // group with two sub-items, which makes three items. A stray ] or ) also comes this way
        // and is refused by CRCheckAndAddItem.
        if (expectItem || !opensUnitOrGroup) {
            if (!CRCheckAndAddItem(component, keywordLine, &lastItem)) {
                return 0;
            }
            expectItem = 0;
            index++;
            continue;
        }
        if (component->kind == CR_COMP_OPEN_BRACKET) {
            index = CRReadUnit(components, index + 1, lastItem);
        } else {
            index = CRReadGroup(components, index + 1, keywordLine, &lastItem);
        }
        if (index < 0) {
            return 0;
        }
        expectItem = 1;
    }
    return 1;
}

int CRSyntaxAnalyserBuildLine(const char *text, CRComponentList_t *components, CRKeywordLine_t *keywordLine,
                              int nrOfLines, const int *lineNumbers, const int *lineStarts)
{
    // Only the keyword is reset here; both lists must be empty on entry, as
    // CRSyntaxAnalyserReleaseLine leaves them. After a failure they hold what was read so far and
    // still have to be released.
    CRTokeniser_t state = {};
    state.components = components;
    state.positions = {nrOfLines, lineNumbers, lineStarts};
    keywordLine->keywordFlag = 0;
    keywordLine->keyword[0] = '\0';
    if (!CRTokenise(text, &state)) {
        return 0;
    }
    // A blank line is no error, but it has no first component for CRReadKeyword to look at.
    if (components->nrOfComponents == 0) {
        return 1;
    }
    int firstItem = CRReadKeyword(components, keywordLine);
    if (firstItem < 0) {
        return 0;
    }
    return CRBuildItems(components, firstItem, keywordLine);
}

void CRSyntaxAnalyserProcessLine(const char *text, int mode, CRComponentList_t *components,
                                 CRKeywordLine_t *keywordLine, int nrOfLines, const int *lineNumbers,
                                 const int *lineStarts)
{
    // A blank line builds successfully too, so the count is tested to keep it from the processing.
    if (CRSyntaxAnalyserBuildLine(text, components, keywordLine, nrOfLines, lineNumbers, lineStarts) &&
        components->nrOfComponents > 0) {
        CRProcessSyntaxData(keywordLine, mode);
    }
    // Runs after success and failure alike. The items are freed here, so CRProcessSyntaxData must
    // copy whatever is to outlive the call.
    CRSyntaxAnalyserReleaseLine(components, keywordLine);
}

// ---------------------------------------------------------------------------------------------
// Release
// ---------------------------------------------------------------------------------------------

static void CRFreeItem(CRLineItem_t *item)
{
    // One level is enough, because sub-items are made from single labels or strings and have no
    // sub-items of their own.
    for (int i = 0; i < item->nrOfSubItems; i++) {
        CRFreeMemory(item->subItem[i]);
    }
    CRFreeMemory(item->subItem);
    CRFreeMemory(item);
}

void CRSyntaxAnalyserReleaseLine(CRComponentList_t *components, CRKeywordLine_t *keywordLine)
{
    for (int i = 0; i < keywordLine->nrOfItems; i++) {
        CRFreeItem(keywordLine->item[i]);
    }
    // The counts go back to 0 but the pointer arrays stay allocated, so the lists are ready for
    // the next line. Items hold copies of the component texts, so neither list depends on the
    // other.
    keywordLine->nrOfItems = 0;
    for (int i = 0; i < components->nrOfComponents; i++) {
        CRFreeMemory(components->component[i]);
    }
    components->nrOfComponents = 0;
}

void CRSyntaxAnalyserFreeLists(CRComponentList_t *components, CRKeywordLine_t *keywordLine)
{
    // The entries have to go first, as they can be reached only through the arrays freed below.
    CRSyntaxAnalyserReleaseLine(components, keywordLine);
    CRFreeMemory(components->component);
    components->component = nullptr;
    CRFreeMemory(keywordLine->item);
    keywordLine->item = nullptr;
}
