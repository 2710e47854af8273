// The item syntax shared by the description and timeline readers. A logical line is cut into
// components (quoted strings, labels, "(", ")", "[", "]" and "="), and the components after the
// keyword become items: a label or a string, optionally followed by "=" and a value (a label, or
// one or more strings joined by line feeds), a parameter list in "( )" whose parameters are
// items of their own following their owner, or a unit list in "[ ]" holding a unit and the
// qualifiers RAW, ENG and FIXED.
//
// Each reader keeps its own records, memory and message buffer and names them in a traits type:
//   Component, ComponentList, Item, KeywordLine: its records, with the fields below;
//   allocate(size, file, line), reallocate(array, count, elementSize, file, line), release(block):
//     its memory functions;
//   setExplicitLineNumber(line), report(severity, text), reportString(severity, format, text): its
//     messages, reported with the file and include trace.
#ifndef QUOR_LINE_SYNTAX_H
#define QUOR_LINE_SYNTAX_H

#include <cstddef>
#include <cstring>

#include "QUORGlobal.h"
#include "QUORStringUtils.h"

// Component types.
#define QUOR_COMPONENT_STRING 0
#define QUOR_COMPONENT_LABEL 1
#define QUOR_COMPONENT_OPEN_PARENTHESIS 2
#define QUOR_COMPONENT_CLOSE_PARENTHESIS 3
#define QUOR_COMPONENT_OPEN_BRACKET 4
#define QUOR_COMPONENT_CLOSE_BRACKET 5
#define QUOR_COMPONENT_EQUALS 6

// A value joined from several strings holds at most this many characters.
#define QUOR_MULTI_STRING_MAX 767

// The state of cutting one line into components.
template <typename Traits>
struct QUORSyntaxScan_t {
    typename Traits::ComponentList *components;
    int nrOfLines;
    const int *lineNumbers;
    const int *lineStarts;
    int strictColumns;  // a single quote also delimits strings; comma, "[" and "]" separate
    char quote;         // the quote that opened the string being read, 0 outside strings
    int stringTooLong;
    int inParenthesis;
    int inBracket;
    typename Traits::Component *pending;  // the label or string being collected
    int pendingLength;
};

// The line number of a position in a logical line: that of the last physical line starting at
// or before it, else the first.
template <typename Traits>
int QUORSyntaxLineOfPosition(const QUORSyntaxScan_t<Traits> *scan, int position)
{
    int line = scan->nrOfLines > 0 ? scan->lineNumbers[0] : 0;
    for (int i = 0; i < scan->nrOfLines; i++) {
        if (scan->lineStarts[i] <= position) {
            line = scan->lineNumbers[i];
        }
    }
    return line;
}

// The list grows before the component is made, so that a failed allocation leaves nothing out of
// the list.
template <typename Traits>
typename Traits::Component *QUORSyntaxAppendComponent(typename Traits::ComponentList *components, int type,
                                                      int lineNumber)
{
    typedef typename Traits::Component Component;
    components->component = static_cast<Component **>(Traits::reallocate(
        components->component, components->nrOfComponents, sizeof(Component *), __FILE__, __LINE__));
    Component *component = static_cast<Component *>(Traits::allocate(sizeof(Component), __FILE__, __LINE__));
    memset(static_cast<void *>(component), 0, sizeof(*component));
    component->type = type;
    component->lineNumber = lineNumber;
    components->component[components->nrOfComponents++] = component;
    return component;
}

template <typename Traits>
void QUORSyntaxFreeComponents(typename Traits::ComponentList *components)
{
    for (int i = 0; i < components->nrOfComponents; i++) {
        Traits::release(components->component[i]);
    }
    Traits::release(components->component);
    components->component = nullptr;
    components->nrOfComponents = 0;
}

template <typename Traits>
int QUORSyntaxIsText(const typename Traits::Component *component)
{
    return component->type == QUOR_COMPONENT_STRING || component->type == QUOR_COMPONENT_LABEL;
}

// The text that messages show for a component: its text, or the character of a bracket or "=".
// text receives at most sizeof(component->text) characters with the terminator.
template <typename Traits>
void QUORSyntaxPrintComponent(const typename Traits::Component *component, char *text)
{
    static const char QUOR_COMPONENT_CHARACTERS[] = "()[]=";
    if (QUORSyntaxIsText<Traits>(component)) {
        QUORStringCopy(text, sizeof(component->text), component->text);
        return;
    }
    int position = component->type - QUOR_COMPONENT_OPEN_PARENTHESIS;
    text[0] = position >= 0 && position < 5 ? QUOR_COMPONENT_CHARACTERS[position] : '?';
    text[1] = '\0';
}

template <typename Traits>
void QUORSyntaxReportAtLine(int severity, int line, const char *format, const char *text)
{
    Traits::setExplicitLineNumber(line);
    Traits::reportString(severity, format, text);
}

template <typename Traits>
void QUORSyntaxReportComponent(const char *format, const typename Traits::Component *component)
{
    char shown[sizeof(component->text)];
    QUORSyntaxPrintComponent<Traits>(component, shown);
    QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, component->lineNumber, format, shown);
}

// ---- Cutting the line into components ----

template <typename Traits>
void QUORSyntaxEndPendingLabel(QUORSyntaxScan_t<Traits> *scan)
{
    if (scan->quote == 0) {
        scan->pending = nullptr;
        scan->pendingLength = 0;
    }
}

template <typename Traits>
void QUORSyntaxStartString(QUORSyntaxScan_t<Traits> *scan, char quote, int line)
{
    scan->pending = QUORSyntaxAppendComponent<Traits>(scan->components, QUOR_COMPONENT_STRING, line);
    scan->pendingLength = 0;
    scan->quote = quote;
    scan->stringTooLong = 0;
}

template <typename Traits>
void QUORSyntaxTakeStringCharacter(QUORSyntaxScan_t<Traits> *scan, char character, int line)
{
    if (scan->pendingLength < static_cast<int>(sizeof(scan->pending->text)) - 1) {
        scan->pending->text[scan->pendingLength++] = character;
    } else if (!scan->stringTooLong) {
        scan->stringTooLong = 1;
        Traits::setExplicitLineNumber(line);
        Traits::report(QUOR_WARNING, "String too long, characters ignored");
    }
}

// Answers 0 after reporting a bracket used against the nesting rules.
template <typename Traits>
int QUORSyntaxTakeBracket(QUORSyntaxScan_t<Traits> *scan, char character, int line)
{
    const char *fault = nullptr;
    int type = QUOR_COMPONENT_EQUALS;
    switch (character) {
    case '(':
        if (scan->inBracket) {
            fault = "( character not allowed inside [ ]";
        } else if (scan->inParenthesis) {
            fault = "( character not allowed inside ( )";
        }
        scan->inParenthesis = 1;
        type = QUOR_COMPONENT_OPEN_PARENTHESIS;
        break;
    case ')':
        if (!scan->inParenthesis) {
            fault = "Inconsistent use of ) character";
        }
        scan->inParenthesis = 0;
        type = QUOR_COMPONENT_CLOSE_PARENTHESIS;
        break;
    case '[':
        if (scan->inBracket) {
            fault = "[ character not allowed inside [ ]";
        }
        scan->inBracket = 1;
        type = QUOR_COMPONENT_OPEN_BRACKET;
        break;
    case ']':
        if (!scan->inBracket) {
            fault = "Inconsistent use of ] character";
        }
        scan->inBracket = 0;
        type = QUOR_COMPONENT_CLOSE_BRACKET;
        break;
    default:
        break;
    }
    if (fault != nullptr) {
        Traits::setExplicitLineNumber(line);
        Traits::report(QUOR_ERROR, fault);
        return 0;
    }
    QUORSyntaxAppendComponent<Traits>(scan->components, type, line);
    return 1;
}

// Answers 0 after reporting a character that no label may hold or a label too long.
template <typename Traits>
int QUORSyntaxTakeLabelCharacter(QUORSyntaxScan_t<Traits> *scan, char character, int line)
{
    if (!QUORCheckIfValidChar(character)) {
        char shown[2] = {character, '\0'};
        QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, line, "Invalid character (%s) found", shown);
        return 0;
    }
    if (scan->pending == nullptr) {
        scan->pending = QUORSyntaxAppendComponent<Traits>(scan->components, QUOR_COMPONENT_LABEL, line);
        scan->pendingLength = 0;
    }
    if (scan->pendingLength == QUOR_MAX_LABEL_LENGTH - 1) {
        QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, line, "Too many characters in label %s...", scan->pending->text);
        return 0;
    }
    scan->pending->text[scan->pendingLength++] = character;
    return 1;
}

template <typename Traits>
int QUORSyntaxIsQuote(const QUORSyntaxScan_t<Traits> *scan, char character)
{
    return character == '"' || (scan->strictColumns && character == '\'');
}

template <typename Traits>
int QUORSyntaxIsSeparator(const QUORSyntaxScan_t<Traits> *scan, char character)
{
    return character == ' ' || character == '\t' ||
           (scan->strictColumns && (character == ',' || character == '[' || character == ']'));
}

template <typename Traits>
int QUORSyntaxTakeCharacter(QUORSyntaxScan_t<Traits> *scan, char character, int position)
{
    int line = QUORSyntaxLineOfPosition(scan, position);
    if (scan->quote != 0) {
        if (QUORSyntaxIsQuote(scan, character)) {
            scan->quote = 0;
            QUORSyntaxEndPendingLabel(scan);
        } else {
            QUORSyntaxTakeStringCharacter(scan, character, line);
        }
        return 1;
    }
    if (QUORSyntaxIsQuote(scan, character)) {
        QUORSyntaxEndPendingLabel(scan);
        QUORSyntaxStartString(scan, character, line);
        return 1;
    }
    if (QUORSyntaxIsSeparator(scan, character)) {
        QUORSyntaxEndPendingLabel(scan);
        return 1;
    }
    switch (character) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '=':
        QUORSyntaxEndPendingLabel(scan);
        return QUORSyntaxTakeBracket(scan, character, line);
    default:
        return QUORSyntaxTakeLabelCharacter(scan, character, line);
    }
}

// Answers 1 when the line was cut into components without an Error.
template <typename Traits>
int QUORSyntaxCutLine(const char *text, QUORSyntaxScan_t<Traits> *scan)
{
    for (int position = 0; text[position] != '\0'; position++) {
        if (!QUORSyntaxTakeCharacter(scan, text[position], position)) {
            return 0;
        }
    }
    const char *fault = nullptr;
    if (scan->quote != 0) {
        fault = "String not terminated";
    } else if (scan->inBracket) {
        fault = "Missing ] character";
    } else if (scan->inParenthesis) {
        fault = "Missing ) character";
    }
    if (fault != nullptr) {
        Traits::report(QUOR_ERROR, fault);
        return 0;
    }
    return 1;
}

// ---- The keyword ----

// The keyword of a line into keyword (size bytes): the first component when it is a label ending
// in a colon (without the colon; the items begin at the second component), or the first
// component's text when the second is a colon alone (the items begin at the third). Answers the
// position of the first item, or 0 when the line has no keyword separator.
template <typename Traits>
int QUORSyntaxFindKeyword(const typename Traits::ComponentList *components, char *keyword, size_t size)
{
    const typename Traits::Component *first = components->component[0];
    QUORStringCopy(keyword, size, first->text);
    const size_t length = strlen(keyword);
    if (first->type == QUOR_COMPONENT_LABEL && length > 0 && keyword[length - 1] == ':') {
        keyword[length - 1] = '\0';
        return 1;
    }
    if (components->nrOfComponents > 1 && components->component[1]->type == QUOR_COMPONENT_LABEL &&
        strcmp(components->component[1]->text, ":") == 0) {
        return 2;
    }
    return 0;
}

// ---- Items, values and units ----

// Appends a new item made from a label or string component and makes it the current item (the
// list grows first, as for components).
template <typename Traits>
void QUORSyntaxAddItem(const typename Traits::Component *component, typename Traits::KeywordLine *keywordLine,
                       typename Traits::Item **currentItem)
{
    typedef typename Traits::Item Item;
    keywordLine->item = static_cast<Item **>(
        Traits::reallocate(keywordLine->item, keywordLine->nrOfItems, sizeof(Item *), __FILE__, __LINE__));
    Item *item = static_cast<Item *>(Traits::allocate(sizeof(Item), __FILE__, __LINE__));
    memset(static_cast<void *>(item), 0, sizeof(*item));
    item->isLabel = component->type == QUOR_COMPONENT_LABEL;
    QUORStringCopy(item->text, sizeof(item->text), component->text);
    item->lineNumber = component->lineNumber;
    keywordLine->item[keywordLine->nrOfItems++] = item;
    *currentItem = item;
}

// Appends a parameter of owningItem; the component must be a label.
template <typename Traits>
int QUORSyntaxAddParameter(const typename Traits::Component *component, typename Traits::KeywordLine *keywordLine,
                           typename Traits::Item **currentItem, typename Traits::Item *owningItem)
{
    if (component->type != QUOR_COMPONENT_LABEL) {
        QUORSyntaxReportComponent<Traits>("Parameter expects label, found %s", component);
        return 0;
    }
    QUORSyntaxAddItem<Traits>(component, keywordLine, currentItem);
    owningItem->nrOfParameters++;
    return 1;
}

template <typename Traits>
void QUORSyntaxSetLongValue(typename Traits::Item *item, const char *text)
{
    size_t size = strlen(text) + 1;
    char *copy = static_cast<char *>(Traits::allocate(static_cast<int32_t>(size), __FILE__, __LINE__));
    memcpy(copy, text, size);
    if (item->hasLongValue) {
        Traits::release(item->longValue);
    }
    item->longValue = copy;
    item->hasLongValue = 1;
}

// Appends a further string to the item's value, joined by a line feed.
template <typename Traits>
int QUORSyntaxExtendValue(const typename Traits::Component *component, typename Traits::Item *item)
{
    char joined[QUOR_MULTI_STRING_MAX + 1];
    QUORStringCopy(joined, sizeof(joined), item->hasLongValue ? item->longValue : item->value);
    size_t length = strlen(joined);
    if (length + 1 + strlen(component->text) > QUOR_MULTI_STRING_MAX) {
        QUORSyntaxReportComponent<Traits>("Multi-string too long (at component %s)", component);
        return 0;
    }
    joined[length] = '\n';
    QUORStringCopy(joined + length + 1, sizeof(joined) - length - 1, component->text);
    QUORSyntaxSetLongValue<Traits>(item, joined);
    return 1;
}

// Sets the item's value, or extends a string value by a further string. A first string value
// that does not fit the short value field goes to the long value.
template <typename Traits>
int QUORSyntaxAddValue(const typename Traits::Component *component, typename Traits::Item *item)
{
    if (!QUORSyntaxIsText<Traits>(component)) {
        QUORSyntaxReportComponent<Traits>("Value expects label or string, found %s", component);
        return 0;
    }
    if (item->hasValue) {
        return QUORSyntaxExtendValue<Traits>(component, item);
    }
    item->hasValue = 1;
    item->valueIsLabel = component->type == QUOR_COMPONENT_LABEL;
    if (!item->valueIsLabel && strlen(component->text) >= sizeof(item->value) - 1) {
        QUORSyntaxSetLongValue<Traits>(item, component->text);
    } else {
        QUORStringCopy(item->value, sizeof(item->value), component->text);
    }
    return 1;
}

// Takes one entry of a unit list: RAW or ENG, FIXED, or the unit.
template <typename Traits>
int QUORSyntaxAddUnit(const typename Traits::Component *component, typename Traits::Item *item)
{
    int isLabel = component->type == QUOR_COMPONENT_LABEL;
    if (isLabel && (QUORCompareLabels(component->text, "RAW") || QUORCompareLabels(component->text, "ENG"))) {
        if (item->rawEng != 0) {
            QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, item->lineNumber, "Multiple RAW|ENG qualifiers found for %s",
                                           item->text);
            return 0;
        }
        item->rawEng = QUORCompareLabels(component->text, "RAW") ? 1 : 2;
        return 1;
    }
    if (isLabel && QUORCompareLabels(component->text, "FIXED")) {
        if (item->fixed) {
            QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, item->lineNumber, "Multiple FIXED qualifiers found for %s",
                                           item->text);
            return 0;
        }
        item->fixed = 1;
        return 1;
    }
    if (item->hasUnit) {
        QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, item->lineNumber, "Multiple units found for value of %s",
                                       item->text);
        return 0;
    }
    // A unit that does not fit the unit field is refused rather than cut.
    if (!QUORCheckIfUnit(component->text) || strlen(component->text) >= sizeof(item->unit)) {
        QUORSyntaxReportComponent<Traits>("Invalid unit text %s", component);
        return 0;
    }
    QUORStringCopy(item->unit, sizeof(item->unit), component->text);
    item->hasUnit = 1;
    return 1;
}

// Frees every item (with its long value), the item array, and empties the list.
template <typename Traits>
void QUORSyntaxFreeItems(typename Traits::KeywordLine *keywordLine)
{
    for (int i = 0; i < keywordLine->nrOfItems; i++) {
        typename Traits::Item *item = keywordLine->item[i];
        if (item->hasValue && item->hasLongValue) {
            Traits::release(item->longValue);
        }
        Traits::release(item);
    }
    Traits::release(keywordLine->item);
    keywordLine->item = nullptr;
    keywordLine->nrOfItems = 0;
}

// Empties the component list and the keyword line that one logical line fills when the
// processing of that line ends, also when a Fatal message aborts the call in the middle of it.
template <typename Traits>
class QUORSyntaxLineRelease {
public:
    QUORSyntaxLineRelease(typename Traits::ComponentList *components, typename Traits::KeywordLine *keywordLine)
        : m_components(components), m_keywordLine(keywordLine)
    {
    }
    ~QUORSyntaxLineRelease()
    {
        QUORSyntaxFreeComponents<Traits>(m_components);
        QUORSyntaxFreeItems<Traits>(m_keywordLine);
    }
    QUORSyntaxLineRelease(const QUORSyntaxLineRelease &) = delete;
    QUORSyntaxLineRelease &operator=(const QUORSyntaxLineRelease &) = delete;

private:
    typename Traits::ComponentList *m_components;
    typename Traits::KeywordLine *m_keywordLine;
};

// ---- The item grammar ----

typedef enum {
    QUOR_EXPECT_ITEM,         // only a new item may come
    QUOR_AFTER_ITEM,          // an item without value, unit or list
    QUOR_EXPECT_VALUE,        // after "=" of an item
    QUOR_AFTER_VALUE,         // an item with its value
    QUOR_EXPECT_PARAMETER,    // in "( )": a parameter or ")"
    QUOR_AFTER_PARAMETER,     // a parameter without value
    QUOR_EXPECT_PARAM_VALUE,  // after "=" of a parameter
    QUOR_AFTER_PARAM_VALUE,   // a parameter with its value
    QUOR_ITEM_UNITS,          // in "[ ]" of an item
    QUOR_PARAMETER_UNITS      // in "[ ]" of a parameter
} QUORGrammarState_t;

template <typename Traits>
struct QUORItemBuilder_t {
    typename Traits::KeywordLine *keywordLine;
    QUORGrammarState_t state;
    typename Traits::Item *current;  // the last item or parameter added
    typename Traits::Item *owner;    // the item whose parameter list is open
};

template <typename Traits>
int QUORSyntaxStartItem(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    if (!QUORSyntaxIsText<Traits>(component)) {
        QUORSyntaxReportComponent<Traits>("Item expects label or string, found %s", component);
        return 0;
    }
    QUORSyntaxAddItem<Traits>(component, builder->keywordLine, &builder->current);
    builder->state = QUOR_AFTER_ITEM;
    return 1;
}

template <typename Traits>
int QUORSyntaxTakeValue(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component,
                        QUORGrammarState_t next)
{
    if (!QUORSyntaxAddValue<Traits>(component, builder->current)) {
        return 0;
    }
    builder->state = next;
    return 1;
}

template <typename Traits>
int QUORSyntaxIsFurtherString(const QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    return component->type == QUOR_COMPONENT_STRING && !builder->current->valueIsLabel;
}

template <typename Traits>
int QUORSyntaxAfterItem(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    switch (component->type) {
    case QUOR_COMPONENT_OPEN_BRACKET:
        builder->state = QUOR_ITEM_UNITS;
        return 1;
    case QUOR_COMPONENT_EQUALS:
    case QUOR_COMPONENT_OPEN_PARENTHESIS:
        if (!builder->current->isLabel) {
            QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, builder->current->lineNumber,
                                           "( or = not allowed on string item %s", builder->current->text);
            return 0;
        }
        if (component->type == QUOR_COMPONENT_EQUALS) {
            builder->state = QUOR_EXPECT_VALUE;
        } else {
            builder->owner = builder->current;
            builder->state = QUOR_EXPECT_PARAMETER;
        }
        return 1;
    default:
        return QUORSyntaxStartItem(builder, component);
    }
}

template <typename Traits>
int QUORSyntaxAfterValue(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    if (QUORSyntaxIsFurtherString(builder, component)) {
        return QUORSyntaxAddValue<Traits>(component, builder->current);
    }
    if (component->type == QUOR_COMPONENT_OPEN_BRACKET) {
        builder->state = QUOR_ITEM_UNITS;
        return 1;
    }
    return QUORSyntaxStartItem(builder, component);
}

template <typename Traits>
int QUORSyntaxInParameterList(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    if (component->type == QUOR_COMPONENT_CLOSE_PARENTHESIS) {
        builder->owner = nullptr;
        builder->state = QUOR_EXPECT_ITEM;
        return 1;
    }
    if (!QUORSyntaxAddParameter<Traits>(component, builder->keywordLine, &builder->current, builder->owner)) {
        return 0;
    }
    builder->state = QUOR_AFTER_PARAMETER;
    return 1;
}

template <typename Traits>
int QUORSyntaxAfterParameter(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    if (component->type == QUOR_COMPONENT_EQUALS) {
        builder->state = QUOR_EXPECT_PARAM_VALUE;
        return 1;
    }
    return QUORSyntaxInParameterList(builder, component);
}

template <typename Traits>
int QUORSyntaxAfterParameterValue(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    if (QUORSyntaxIsFurtherString(builder, component)) {
        return QUORSyntaxAddValue<Traits>(component, builder->current);
    }
    if (component->type == QUOR_COMPONENT_OPEN_BRACKET) {
        builder->state = QUOR_PARAMETER_UNITS;
        return 1;
    }
    return QUORSyntaxInParameterList(builder, component);
}

template <typename Traits>
int QUORSyntaxInUnitList(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component,
                         QUORGrammarState_t afterList)
{
    if (component->type == QUOR_COMPONENT_CLOSE_BRACKET) {
        builder->state = afterList;
        return 1;
    }
    if (!QUORSyntaxIsText<Traits>(component)) {
        QUORSyntaxReportComponent<Traits>("Item expects label or string, found %s", component);
        return 0;
    }
    return QUORSyntaxAddUnit<Traits>(component, builder->current);
}

template <typename Traits>
int QUORSyntaxTakeItemComponent(QUORItemBuilder_t<Traits> *builder, const typename Traits::Component *component)
{
    switch (builder->state) {
    case QUOR_EXPECT_ITEM:
        return QUORSyntaxStartItem(builder, component);
    case QUOR_AFTER_ITEM:
        return QUORSyntaxAfterItem(builder, component);
    case QUOR_EXPECT_VALUE:
        return QUORSyntaxTakeValue(builder, component, QUOR_AFTER_VALUE);
    case QUOR_AFTER_VALUE:
        return QUORSyntaxAfterValue(builder, component);
    case QUOR_EXPECT_PARAMETER:
        return QUORSyntaxInParameterList(builder, component);
    case QUOR_AFTER_PARAMETER:
        return QUORSyntaxAfterParameter(builder, component);
    case QUOR_EXPECT_PARAM_VALUE:
        return QUORSyntaxTakeValue(builder, component, QUOR_AFTER_PARAM_VALUE);
    case QUOR_AFTER_PARAM_VALUE:
        return QUORSyntaxAfterParameterValue(builder, component);
    case QUOR_ITEM_UNITS:
        return QUORSyntaxInUnitList(builder, component, QUOR_EXPECT_ITEM);
    case QUOR_PARAMETER_UNITS:
        return QUORSyntaxInUnitList(builder, component, QUOR_EXPECT_PARAMETER);
    }
    return 0;
}

// Builds the items from the components from firstItem on; answers 1 when the line is accepted.
// An Error drops the items built so far; an item left with "=" at the end of the line is the
// Error "No value specified for item %s".
template <typename Traits>
int QUORSyntaxBuildItems(const typename Traits::ComponentList *components, int firstItem,
                         typename Traits::KeywordLine *keywordLine)
{
    QUORItemBuilder_t<Traits> builder = {keywordLine, QUOR_EXPECT_ITEM, nullptr, nullptr};
    int accepted = 1;
    for (int i = firstItem; accepted && i < components->nrOfComponents; i++) {
        accepted = QUORSyntaxTakeItemComponent(&builder, components->component[i]);
    }
    if (accepted && builder.state == QUOR_EXPECT_VALUE) {
        QUORSyntaxReportAtLine<Traits>(QUOR_ERROR, builder.current->lineNumber, "No value specified for item %s",
                                       builder.current->text);
        accepted = 0;
    }
    if (!accepted) {
        QUORSyntaxFreeItems<Traits>(keywordLine);
    }
    return accepted;
}

#endif
