#include "DRSyntaxAnalyser.h"

#include <cstring>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"

namespace {

const int DR_MAX_LABEL_CHARACTERS = QUOR_MAX_LABEL_LENGTH - 1;
const int DR_MAX_STRING_CHARACTERS = DR_COMPONENT_TEXT_LENGTH - 1;
// A first string value of this many characters or more goes to the long value.
const int DR_LONG_VALUE_MIN = DR_ITEM_VALUE_LENGTH - 1;

// ---- Phase 1: cutting the line into components ----

struct DRScanState_t {
    DRComponentList_t *components;
    int nrOfLines;
    const int *lineNumbers;
    const int *lineStarts;
    int inString;
    int stringTooLong;
    int inParenthesis;
    int inBracket;
    DRLineComponent_t *pending;  // the label or string being collected
    int pendingLength;
};

int DRLineOfPosition(const DRScanState_t *scan, int position)
{
    int line = scan->nrOfLines > 0 ? scan->lineNumbers[0] : 0;
    for (int i = 0; i < scan->nrOfLines; i++) {
        if (scan->lineStarts[i] <= position) {
            line = scan->lineNumbers[i];
        }
    }
    return line;
}

DRLineComponent_t *DRAppendComponent(DRComponentList_t *components, int type, int lineNumber)
{
    DRLineComponent_t *component = static_cast<DRLineComponent_t *>(
        DRAllocateMemory(sizeof(DRLineComponent_t), __FILE__, __LINE__));
    memset(component, 0, sizeof(*component));
    component->type = type;
    component->lineNumber = lineNumber;
    components->component = static_cast<DRLineComponent_t **>(DRReallocateMemory(
        components->component, components->nrOfComponents, sizeof(DRLineComponent_t *), __FILE__,
        __LINE__));
    components->component[components->nrOfComponents++] = component;
    return component;
}

void DRFreeComponents(DRComponentList_t *components)
{
    for (int i = 0; i < components->nrOfComponents; i++) {
        DRFreeMemory(components->component[i]);
    }
    DRFreeMemory(components->component);
    components->component = nullptr;
    components->nrOfComponents = 0;
}

void DRReportAtLine(int severity, int line, const char *format, const char *text)
{
    DRSetExplicitLineNumber(line);
    DRReportErrorString(severity, QUOR_TRACE_HIERARCHY, format, text);
}

void DRReportComponentError(const char *format, const DRLineComponent_t *component)
{
    char shown[DR_COMPONENT_TEXT_LENGTH];
    DRPrintComponent(component, shown);
    DRReportAtLine(QUOR_ERROR, component->lineNumber, format, shown);
}

void DREndPendingLabel(DRScanState_t *scan)
{
    if (!scan->inString) {
        scan->pending = nullptr;
        scan->pendingLength = 0;
    }
}

void DRStartString(DRScanState_t *scan, int line)
{
    scan->pending = DRAppendComponent(scan->components, DR_COMPONENT_STRING, line);
    scan->pendingLength = 0;
    scan->inString = 1;
    scan->stringTooLong = 0;
}

void DRTakeStringCharacter(DRScanState_t *scan, char character, int line)
{
    if (scan->pendingLength < DR_MAX_STRING_CHARACTERS) {
        scan->pending->text[scan->pendingLength++] = character;
    } else if (!scan->stringTooLong) {
        scan->stringTooLong = 1;
        DRSetExplicitLineNumber(line);
        DRReportError(QUOR_WARNING, QUOR_TRACE_HIERARCHY, "String too long, characters ignored");
    }
}

// Answers 0 after reporting a bracket used against the nesting rules.
int DRTakeBracket(DRScanState_t *scan, char character, int line)
{
    const char *fault = nullptr;
    int type = DR_COMPONENT_EQUALS;
    switch (character) {
    case '(':
        if (scan->inBracket) {
            fault = "( character not allowed inside [ ]";
        } else if (scan->inParenthesis) {
            fault = "( character not allowed inside ( )";
        }
        scan->inParenthesis = 1;
        type = DR_COMPONENT_OPEN_PARENTHESIS;
        break;
    case ')':
        if (!scan->inParenthesis) {
            fault = "Inconsistent use of ) character";
        }
        scan->inParenthesis = 0;
        type = DR_COMPONENT_CLOSE_PARENTHESIS;
        break;
    case '[':
        if (scan->inBracket) {
            fault = "[ character not allowed inside [ ]";
        }
        scan->inBracket = 1;
        type = DR_COMPONENT_OPEN_BRACKET;
        break;
    case ']':
        if (!scan->inBracket) {
            fault = "Inconsistent use of ] character";
        }
        scan->inBracket = 0;
        type = DR_COMPONENT_CLOSE_BRACKET;
        break;
    default:
        break;
    }
    if (fault != nullptr) {
        DRSetExplicitLineNumber(line);
        DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, fault);
        return 0;
    }
    DRAppendComponent(scan->components, type, line);
    return 1;
}

// Answers 0 after reporting a character that no label may hold or a label too long.
int DRTakeLabelCharacter(DRScanState_t *scan, char character, int line)
{
    if (!QUORCheckIfValidChar(character)) {
        char shown[2] = {character, '\0'};
        DRReportAtLine(QUOR_ERROR, line, "Invalid character (%s) found", shown);
        return 0;
    }
    if (scan->pending == nullptr) {
        scan->pending = DRAppendComponent(scan->components, DR_COMPONENT_LABEL, line);
        scan->pendingLength = 0;
    }
    if (scan->pendingLength == DR_MAX_LABEL_CHARACTERS) {
        DRReportAtLine(QUOR_ERROR, line, "Too many characters in label %s...",
                       scan->pending->text);
        return 0;
    }
    scan->pending->text[scan->pendingLength++] = character;
    return 1;
}

int DRTakeCharacter(DRScanState_t *scan, char character, int position)
{
    int line = DRLineOfPosition(scan, position);
    if (scan->inString) {
        if (character == '"') {
            scan->inString = 0;
            DREndPendingLabel(scan);
        } else {
            DRTakeStringCharacter(scan, character, line);
        }
        return 1;
    }
    switch (character) {
    case '"':
        DREndPendingLabel(scan);
        DRStartString(scan, line);
        return 1;
    case ' ':
    case '\t':
        DREndPendingLabel(scan);
        return 1;
    case '(':
    case ')':
    case '[':
    case ']':
    case '=':
        DREndPendingLabel(scan);
        return DRTakeBracket(scan, character, line);
    default:
        return DRTakeLabelCharacter(scan, character, line);
    }
}

// Answers 1 when the line was cut into components without an Error.
int DRCutLine(const char *text, DRScanState_t *scan)
{
    for (int position = 0; text[position] != '\0'; position++) {
        if (!DRTakeCharacter(scan, text[position], position)) {
            return 0;
        }
    }
    const char *fault = nullptr;
    if (scan->inString) {
        fault = "String not terminated";
    } else if (scan->inBracket) {
        fault = "Missing ] character";
    } else if (scan->inParenthesis) {
        fault = "Missing ) character";
    }
    if (fault != nullptr) {
        DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, fault);
        return 0;
    }
    return 1;
}

// ---- Phase 2: the keyword ----

// Answers the position of the first item component, or -1 after reporting.
int DRTakeKeyword(const DRComponentList_t *components, DRKeywordLine_t *keywordLine)
{
    const DRLineComponent_t *first = components->component[0];
    if (first->type != DR_COMPONENT_LABEL) {
        DRReportComponentError("Invalid (non-label) keyword %s", first);
        return -1;
    }
    char keyword[DR_COMPONENT_TEXT_LENGTH];
    QUORStringCopy(keyword, sizeof(keyword), first->text);
    size_t length = strlen(keyword);
    int firstItem;
    if (length > 0 && keyword[length - 1] == ':') {
        keyword[length - 1] = '\0';
        firstItem = 1;
    } else if (components->nrOfComponents > 1 &&
               components->component[1]->type == DR_COMPONENT_LABEL &&
               strcmp(components->component[1]->text, ":") == 0) {
        firstItem = 2;
    } else {
        DRReportAtLine(QUOR_ERROR, first->lineNumber, "No keyword separator (:) found for %s",
                       first->text);
        if (strchr(first->text, ':') != nullptr) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Separator (:) must be followed by space");
        }
        return -1;
    }
    if (!QUORCheckIfKeyword(keyword)) {
        DRReportAtLine(QUOR_ERROR, first->lineNumber, "Invalid keyword label %s", keyword);
        return -1;
    }
    QUORStringCopy(keywordLine->keyword, sizeof(keywordLine->keyword), keyword);
    return firstItem;
}

// ---- Phase 3: the items ----

typedef enum {
    DR_EXPECT_ITEM,           // only a new item may come
    DR_AFTER_ITEM,            // an item without value, unit or list
    DR_EXPECT_VALUE,          // after "=" of an item
    DR_AFTER_VALUE,           // an item with its value
    DR_EXPECT_PARAMETER,      // in "( )": a parameter or ")"
    DR_AFTER_PARAMETER,       // a parameter without value
    DR_EXPECT_PARAM_VALUE,    // after "=" of a parameter
    DR_AFTER_PARAM_VALUE,     // a parameter with its value
    DR_ITEM_UNITS,            // in "[ ]" of an item
    DR_PARAMETER_UNITS        // in "[ ]" of a parameter
} DRGrammarState_t;

struct DRItemBuilder_t {
    DRKeywordLine_t *keywordLine;
    DRGrammarState_t state;
    DRLineItem_t *current;  // the last item or parameter added
    DRLineItem_t *owner;    // the item whose parameter list is open
};

int DRIsText(const DRLineComponent_t *component)
{
    return component->type == DR_COMPONENT_STRING || component->type == DR_COMPONENT_LABEL;
}

int DRStartItem(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (!DRIsText(component)) {
        DRReportComponentError("Item expects label or string, found %s", component);
        return 0;
    }
    DRCheckAndAddItem(component, builder->keywordLine, &builder->current);
    builder->state = DR_AFTER_ITEM;
    return 1;
}

int DRStartParameter(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (!DRCheckAndAddParameter(component, builder->keywordLine, &builder->current,
                                builder->owner)) {
        return 0;
    }
    builder->state = DR_AFTER_PARAMETER;
    return 1;
}

int DRTakeValue(DRItemBuilder_t *builder, DRLineComponent_t *component, DRGrammarState_t next)
{
    if (!DRCheckAndAddValue(component, builder->current)) {
        return 0;
    }
    builder->state = next;
    return 1;
}

int DRIsFurtherString(const DRItemBuilder_t *builder, const DRLineComponent_t *component)
{
    return component->type == DR_COMPONENT_STRING && !builder->current->valueIsLabel;
}

int DRAfterItem(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    switch (component->type) {
    case DR_COMPONENT_OPEN_BRACKET:
        builder->state = DR_ITEM_UNITS;
        return 1;
    case DR_COMPONENT_EQUALS:
    case DR_COMPONENT_OPEN_PARENTHESIS:
        if (!builder->current->isLabel) {
            DRReportAtLine(QUOR_ERROR, builder->current->lineNumber,
                           "( or = not allowed on string item %s", builder->current->text);
            return 0;
        }
        if (component->type == DR_COMPONENT_EQUALS) {
            builder->state = DR_EXPECT_VALUE;
        } else {
            builder->owner = builder->current;
            builder->state = DR_EXPECT_PARAMETER;
        }
        return 1;
    default:
        return DRStartItem(builder, component);
    }
}

int DRAfterValue(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (DRIsFurtherString(builder, component)) {
        return DRCheckAndAddValue(component, builder->current);
    }
    if (component->type == DR_COMPONENT_OPEN_BRACKET) {
        builder->state = DR_ITEM_UNITS;
        return 1;
    }
    return DRStartItem(builder, component);
}

int DRInParameterList(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (component->type == DR_COMPONENT_CLOSE_PARENTHESIS) {
        builder->owner = nullptr;
        builder->state = DR_EXPECT_ITEM;
        return 1;
    }
    return DRStartParameter(builder, component);
}

int DRAfterParameter(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (component->type == DR_COMPONENT_EQUALS) {
        builder->state = DR_EXPECT_PARAM_VALUE;
        return 1;
    }
    return DRInParameterList(builder, component);
}

int DRAfterParameterValue(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    if (DRIsFurtherString(builder, component)) {
        return DRCheckAndAddValue(component, builder->current);
    }
    if (component->type == DR_COMPONENT_OPEN_BRACKET) {
        builder->state = DR_PARAMETER_UNITS;
        return 1;
    }
    return DRInParameterList(builder, component);
}

int DRInUnitList(DRItemBuilder_t *builder, DRLineComponent_t *component,
                 DRGrammarState_t afterList)
{
    if (component->type == DR_COMPONENT_CLOSE_BRACKET) {
        builder->state = afterList;
        return 1;
    }
    if (!DRIsText(component)) {
        DRReportComponentError("Item expects label or string, found %s", component);
        return 0;
    }
    return DRCheckAndAddUnit(component, builder->current);
}

int DRTakeItemComponent(DRItemBuilder_t *builder, DRLineComponent_t *component)
{
    switch (builder->state) {
    case DR_EXPECT_ITEM:
        return DRStartItem(builder, component);
    case DR_AFTER_ITEM:
        return DRAfterItem(builder, component);
    case DR_EXPECT_VALUE:
        return DRTakeValue(builder, component, DR_AFTER_VALUE);
    case DR_AFTER_VALUE:
        return DRAfterValue(builder, component);
    case DR_EXPECT_PARAMETER:
        return DRInParameterList(builder, component);
    case DR_AFTER_PARAMETER:
        return DRAfterParameter(builder, component);
    case DR_EXPECT_PARAM_VALUE:
        return DRTakeValue(builder, component, DR_AFTER_PARAM_VALUE);
    case DR_AFTER_PARAM_VALUE:
        return DRAfterParameterValue(builder, component);
    case DR_ITEM_UNITS:
        return DRInUnitList(builder, component, DR_EXPECT_ITEM);
    case DR_PARAMETER_UNITS:
        return DRInUnitList(builder, component, DR_EXPECT_PARAMETER);
    }
    return 0;
}

// Builds the items from the components; answers the grammar state at the end of the line,
// or -1 after an Error.
int DRBuildItems(const DRComponentList_t *components, int firstItem,
                 DRKeywordLine_t *keywordLine)
{
    DRItemBuilder_t builder = {keywordLine, DR_EXPECT_ITEM, nullptr, nullptr};
    for (int i = firstItem; i < components->nrOfComponents; i++) {
        if (!DRTakeItemComponent(&builder, components->component[i])) {
            return -1;
        }
    }
    return builder.state;
}

int DRCopyValueText(const DRLineItem_t *item, char *joined, size_t size)
{
    const char *existing = item->hasLongValue ? item->longValue : item->value;
    QUORStringCopy(joined, size, existing);
    return static_cast<int>(strlen(joined));
}

void DRSetLongValue(DRLineItem_t *item, const char *text)
{
    char *copy = DRDuplicateText(text);
    if (item->hasLongValue) {
        DRFreeMemory(item->longValue);
    }
    item->longValue = copy;
    item->hasLongValue = 1;
}

// Appends a further string to the item's value, joined by a newline.
int DRExtendValue(const DRLineComponent_t *component, DRLineItem_t *item)
{
    char joined[DR_MULTI_STRING_MAX + 1];
    int length = DRCopyValueText(item, joined, sizeof(joined));
    if (length + 1 + static_cast<int>(strlen(component->text)) > DR_MULTI_STRING_MAX) {
        DRReportComponentError("Multi-string too long (at component %s)", component);
        return 0;
    }
    joined[length] = '\n';
    QUORStringCopy(joined + length + 1, sizeof(joined) - length - 1, component->text);
    DRSetLongValue(item, joined);
    return 1;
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
    DRScanState_t scan = {components, nrOfLines, lineNumbers, lineStarts, 0, 0, 0, 0, nullptr, 0};
    keywordLine->keyword[0] = '\0';
    int accepted = DRCutLine(text, &scan) && components->nrOfComponents > 0;
    int firstItem = accepted ? DRTakeKeyword(components, keywordLine) : -1;
    int endState = firstItem >= 0 ? DRBuildItems(components, firstItem, keywordLine) : -1;
    DRFreeComponents(components);
    if (endState == DR_EXPECT_VALUE) {
        DRLineItem_t *item = keywordLine->item[keywordLine->nrOfItems - 1];
        DRReportAtLine(QUOR_ERROR, item->lineNumber, "No value specified for item %s",
                       item->text);
        endState = -1;
    }
    if (endState < 0) {
        DRFreeItems(keywordLine);
        return 0;
    }
    return 1;
}

void DRSyntaxAnalyserProcessLine(const char *text, DRComponentList_t *components,
                                 DRKeywordLine_t *keywordLine, int nrOfLines,
                                 const int *lineNumbers, const int *lineStarts)
{
    if (!DRSyntaxAnalyserAnalyseLine(text, components, keywordLine, nrOfLines, lineNumbers,
                                     lineStarts)) {
        return;
    }
    if (DRIsIncludeKeyword(keywordLine->keyword)) {
        DRProcessInclude(keywordLine);
    } else {
        DRProcessSyntaxData(keywordLine);
    }
    DRFreeItems(keywordLine);
}

void DRCheckAndAddItem(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                       DRLineItem_t **currentItem)
{
    DRLineItem_t *item =
        static_cast<DRLineItem_t *>(DRAllocateMemory(sizeof(DRLineItem_t), __FILE__, __LINE__));
    memset(item, 0, sizeof(*item));
    item->isLabel = component->type == DR_COMPONENT_LABEL;
    QUORStringCopy(item->text, sizeof(item->text), component->text);
    item->lineNumber = component->lineNumber;
    keywordLine->item = static_cast<DRLineItem_t **>(DRReallocateMemory(
        keywordLine->item, keywordLine->nrOfItems, sizeof(DRLineItem_t *), __FILE__, __LINE__));
    keywordLine->item[keywordLine->nrOfItems++] = item;
    *currentItem = item;
}

int DRCheckAndAddParameter(DRLineComponent_t *component, DRKeywordLine_t *keywordLine,
                           DRLineItem_t **currentItem, DRLineItem_t *owningItem)
{
    if (component->type != DR_COMPONENT_LABEL) {
        DRReportComponentError("Parameter expects label, found %s", component);
        return 0;
    }
    DRCheckAndAddItem(component, keywordLine, currentItem);
    owningItem->nrOfParameters++;
    return 1;
}

int DRCheckAndAddValue(DRLineComponent_t *component, DRLineItem_t *item)
{
    if (!DRIsText(component)) {
        DRReportComponentError("Value expects label or string, found %s", component);
        return 0;
    }
    if (item->hasValue) {
        return DRExtendValue(component, item);
    }
    item->hasValue = 1;
    item->valueIsLabel = component->type == DR_COMPONENT_LABEL;
    if (!item->valueIsLabel && static_cast<int>(strlen(component->text)) >= DR_LONG_VALUE_MIN) {
        DRSetLongValue(item, component->text);
    } else {
        QUORStringCopy(item->value, sizeof(item->value), component->text);
    }
    return 1;
}

int DRCheckAndAddUnit(DRLineComponent_t *component, DRLineItem_t *item)
{
    int isLabel = component->type == DR_COMPONENT_LABEL;
    if (isLabel && (QUORCompareLabels(component->text, "RAW") ||
                    QUORCompareLabels(component->text, "ENG"))) {
        if (item->rawEng != 0) {
            DRReportAtLine(QUOR_ERROR, item->lineNumber,
                           "Multiple RAW|ENG qualifiers found for %s", item->text);
            return 0;
        }
        item->rawEng = QUORCompareLabels(component->text, "RAW") ? 1 : 2;
        return 1;
    }
    if (isLabel && QUORCompareLabels(component->text, "FIXED")) {
        if (item->fixed) {
            DRReportAtLine(QUOR_ERROR, item->lineNumber, "Multiple FIXED qualifiers found for %s",
                           item->text);
            return 0;
        }
        item->fixed = 1;
        return 1;
    }
    if (item->hasUnit) {
        DRReportAtLine(QUOR_ERROR, item->lineNumber, "Multiple units found for value of %s",
                       item->text);
        return 0;
    }
    // A unit that does not fit the unit field is refused rather than cut.
    if (!QUORCheckIfUnit(component->text) ||
        strlen(component->text) >= sizeof(item->unit)) {
        DRReportComponentError("Invalid unit text %s", component);
        return 0;
    }
    QUORStringCopy(item->unit, sizeof(item->unit), component->text);
    item->hasUnit = 1;
    return 1;
}

void DRPrintComponent(const DRLineComponent_t *component, char *text)
{
    static const char DR_COMPONENT_CHARACTERS[] = "()[]=";
    if (DRIsText(component)) {
        QUORStringCopy(text, DR_COMPONENT_TEXT_LENGTH, component->text);
        return;
    }
    int position = component->type - DR_COMPONENT_OPEN_PARENTHESIS;
    text[0] = position >= 0 && position < 5 ? DR_COMPONENT_CHARACTERS[position] : '?';
    text[1] = '\0';
}

void DRFreeItems(DRKeywordLine_t *keywordLine)
{
    for (int i = 0; i < keywordLine->nrOfItems; i++) {
        DRLineItem_t *item = keywordLine->item[i];
        if (item->hasValue && item->hasLongValue) {
            DRFreeMemory(item->longValue);
        }
        DRFreeMemory(item);
    }
    DRFreeMemory(keywordLine->item);
    keywordLine->item = nullptr;
    keywordLine->nrOfItems = 0;
}
