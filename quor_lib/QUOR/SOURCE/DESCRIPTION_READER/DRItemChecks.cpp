// The checks of one item of a description line against an item type, and of a whole line
// against the datasets of its keyword.
#include <cstdio>
#include <cstring>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "DRKeywordTable.h"
#include "QUORKeywordItems.h"
#include "QUORStringUtils.h"

namespace {

// The label list of an enumeration message stops with "..." once it passes this length.
const size_t DR_ENUM_LIST_LIMIT = 80;

// Decides whether the items of a description line fit what its keyword expects, without storing
// anything. DRCheckKeywordItems passes the line and its table row to a shared matching template,
// which gets this description reader's types, messages and item check from this struct. Each item
// type is then a chain of small single-property checks joined by "&&", so the first property that
// fails ends the chain and is the one reported. The report flag travels unchanged down to the leaf
// checks, so an item can also be tried silently.
struct DRKeywordItems {
    typedef DRLineItem_t Item;
    typedef DRKeyword_t Keyword;

    static void setExplicitLineNumber(int line)
    {
        DRSetExplicitLineNumber(line);
    }
    static void report(int severity, int traceKind, const char *text)
    {
        DRReportError(severity, traceKind, text);
    }
    static void reportString(int severity, int traceKind, const char *format, const char *text)
    {
        DRReportErrorString(severity, traceKind, format, text);
    }
    static void reportString2(int severity, int traceKind, const char *format, const char *text1,
                              const char *text2)
    {
        DRReportErrorString2(severity, traceKind, format, text1, text2);
    }
    // Only hands out the flag from the table; what a missing item means for the line is decided by
    // the matching template.
    static int isMandatory(const DRItemSpec_t *spec)
    {
        return spec->mandatory;
    }
    // The type indexes the label table directly, so it must lie from 0 to DR_NR_OF_ITEM_TYPES - 1.
    static const char *typeLabel(const DRItemSpec_t *spec)
    {
        return DRDataTypeLabel[spec->type];
    }
    // Only declared here: the body needs DRCheckItem, which is defined further down, while the
    // helpers in between already need the complete struct.
    static int checkItem(DRLineItem_t **items, const DRItemSpec_t *spec, int report);
};

// The failure exit of the leaf checks: its result is returned as their own, and the format
// receives the item's text for its one %s.
int DRFail(const DRLineItem_t *item, int report, const char *format)
{
    return QUORItemFail<DRKeywordItems>(item, report, format, item->text);
}

// Joins the non-empty labels of an enumeration with "|", stopping with "..." past the limit.
void DRBuildEnumerationList(const DREnumeration_t *table, char *line, size_t lineSize)
{
    line[0] = '\0';
    for (int i = 0; i < table->nrOfLabels; i++) {
        const char *label = table->label[i].label;
        if (label[0] == '\0') {
            continue;
        }
        // The length is taken again for every label, so the separator is left out before the first
        // one written, even if empty labels came before it.
        size_t length = strlen(line);
        snprintf(line + length, lineSize - length, "%s%s", length > 0 ? "|" : "", label);
        // Tested after the append, so the label that crosses the limit stays whole and the dots
        // follow it, even when it was the last. Labels of 50 and 40 characters give 50 + 1 + 40 =
        // 91, which is above 80, so the list ends at 94 characters with the dots.
        if (strlen(line) > DR_ENUM_LIST_LIMIT) {
            length = strlen(line);
            snprintf(line + length, lineSize - length, "%s", "...");
            return;
        }
    }
}

// No value, unit, RAW/ENG, FIXED or parameter list.
int DRCheckIfBareLabel(const DRLineItem_t *item, int report)
{
    return DRCheckIfLabelItem(item, report) && DRCheckIfValueList(item, report);
}

// Like DRCheckIfBareLabel, but the text must also be an identifier; the identifier test comes
// before the test of the additions, so a bad name is reported first.
int DRCheckIfBareIdentifier(const DRLineItem_t *item, int report)
{
    return DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
           DRCheckIfValueList(item, report);
}

// A label with a value, or with neither unit nor RAW/ENG.
int DRCheckIfValueOrPlain(const DRLineItem_t *item, int report)
{
    if (item->hasValue) {
        return 1;
    }
    // DRCheckIfHasUnit and DRCheckIfHasRawEng pass when the unit or RAW/ENG is absent, the reverse
    // of what their names suggest.
    return DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report);
}

// Unit and RAW/ENG are tolerated only together with a value, and FIXED is not tested at all; a
// parameter list is refused.
int DRCheckParameterItem(const DRLineItem_t *item, int report)
{
    return DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
           DRCheckIfValueOrPlain(item, report) && DRCheckIfHasList(item, report);
}

// A plain identifier that may carry a value but no unit, RAW/ENG, FIXED or parameter list. The
// value is the one addition left untested.
int DRCheckVariableItem(const DRLineItem_t *item, int report)
{
    return DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
           DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report) && DRCheckIfIsFixed(item, report) &&
           DRCheckIfHasList(item, report);
}

// items[0] is the call, followed by its parameter items.
int DRCheckActionCallItem(DRLineItem_t **items, int report)
{
    const DRLineItem_t *item = items[0];
    // The call itself must be bare except for its parameter list, which is why DRCheckIfHasList is
    // missing from this chain.
    if (!(DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
          DRCheckIfHasValue(item, report) && DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report) &&
          DRCheckIfIsFixed(item, report))) {
        return 0;
    }
    // The parameters stand directly behind the call in the same array, so a call with 2 parameters
    // reads items[1] and items[2]. The array must hold nrOfParameters + 1 entries. Parameters may
    // have a value, unit and RAW/ENG, but must be identifiers and not FIXED.
    for (int i = 1; i <= item->nrOfParameters; i++) {
        if (!DRCheckIfIdentifier(items[i], report) || !DRCheckIfIsFixed(items[i], report)) {
            return 0;
        }
    }
    return 1;
}

// Recognises the two units that mark the start and end of a range in a condition. It never
// reports, so callers can try it before a check that does.
int DRIsRangeUnit(const DRLineItem_t *item)
{
    return item->hasUnit && (QUORCompareLabels(item->unit, DR_RANGE_START_UNIT) ||
                             QUORCompareLabels(item->unit, DR_RANGE_END_UNIT));
}

int DRCheckConditionParameter(const DRLineItem_t *parameter, int report)
{
    if (!DRCheckIfIdentifier(parameter, report) || !DRCheckIfHasRawEng(parameter, report) ||
        !DRCheckIfIsFixed(parameter, report)) {
        return 0;
    }
    // The NOT label acts on its own in a condition, so it may have neither value nor unit.
    if (QUORCompareLabels(parameter->text, DR_NOT_LABEL)) {
        return DRCheckIfHasValue(parameter, report) && DRCheckIfHasUnit(parameter, report);
    }
    // Any other parameter is a comparison and needs a value; DRCheckIfNoValue passes when one is
    // given.
    if (!DRCheckIfNoValue(parameter, report)) {
        return 0;
    }
    // The range marks are tried first because DRCheckIfHasUnit would report them as unwanted
    // units. Any unit other than these two is refused.
    return DRIsRangeUnit(parameter) || DRCheckIfHasUnit(parameter, report);
}

// An update entry: a CONDITION with its parameters, or an update label.
int DRCheckUpdateItem(DRLineItem_t **items, int report)
{
    const DRLineItem_t *item = items[0];
    if (!DRCheckIfLabelItem(item, report) || !DRCheckIfIdentifier(item, report) ||
        !DRCheckIfIsFixed(item, report)) {
        return 0;
    }
    // Labels other than CONDITION end here with the rules of an ordinary parameter item, so only a
    // CONDITION may have a parameter list.
    if (!QUORCompareLabels(item->text, DR_CONDITION_LABEL)) {
        return DRCheckIfValueOrPlain(item, report) && DRCheckIfHasList(item, report);
    }
    if (!DRCheckIfHasValue(item, report) || !DRCheckIfHasUnit(item, report) || !DRCheckIfHasRawEng(item, report)) {
        return 0;
    }
    for (int i = 1; i <= item->nrOfParameters; i++) {
        if (!DRCheckConditionParameter(items[i], report)) {
            return 0;
        }
    }
    return 1;
}

// items[0] against one item definition; its parameter items follow it.
int DRCheckItem(DRLineItem_t **items, const DRItemSpec_t *spec, int report)
{
    const DRLineItem_t *item = items[0];
    switch (spec->type) {
    case DR_ITEM_IDENTIFIER:
        return DRCheckIfBareIdentifier(item, report);
    case DR_ITEM_PARAMETER:
        return DRCheckParameterItem(item, report);
    case DR_ITEM_VARIABLE:
        return DRCheckVariableItem(item, report);
    case DR_ITEM_ACTION_CALL:
        return DRCheckActionCallItem(items, report);
    case DR_ITEM_TEXT_VALUE:
        return DRCheckIfParamText(item, report) && DRCheckIfValueList(item, report);
    // The missing DRCheckIfHasUnit is what lets this type carry a unit; everything else behind the
    // identifier is refused.
    case DR_ITEM_IDENTIFIER_UNIT:
        return DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
               DRCheckIfHasValue(item, report) && DRCheckIfHasRawEng(item, report) &&
               DRCheckIfIsFixed(item, report) && DRCheckIfHasList(item, report);
    case DR_ITEM_LABEL:
        return DRCheckIfBareLabel(item, report);
    case DR_ITEM_STRING:
        return DRCheckIfStringItem(item, report) && DRCheckIfHasUnit(item, report) &&
               DRCheckIfHasRawEng(item, report) && DRCheckIfIsFixed(item, report);
    case DR_ITEM_INTEGER:
        return DRCheckIfLabelItem(item, report) && DRCheckIfInteger(item, report) &&
               DRCheckIfValueList(item, report);
    case DR_ITEM_UINT_INT:
        return DRCheckIfLabelItem(item, report) && DRCheckIfUIntInt(item, report) &&
               DRCheckIfValueList(item, report);
    case DR_ITEM_ENUMERATION:
        return DRCheckIfLabelItem(item, report) && DRCheckIfEnumeration(item, report, spec->enumeration) &&
               DRCheckIfValueList(item, report);
    // The number is tested before its unit, so text that is no real number is reported as such and
    // not as a unit problem.
    case DR_ITEM_REAL:
        return DRCheckIfLabelItem(item, report) && DRCheckIfReal(item, report) &&
               DRCheckIfUnitValid(item, report, spec->unit) && DRCheckIfHasValue(item, report) &&
               DRCheckIfHasRawEng(item, report) && DRCheckIfIsFixed(item, report) &&
               DRCheckIfHasList(item, report);
    case DR_ITEM_VALUE:
        return DRCheckIfHasValue(item, report) && DRCheckIfHasList(item, report);
    case DR_ITEM_RAW_VALUE:
    case DR_ITEM_LIMIT_VALUE:
        return DRCheckIfLabelItem(item, report) && DRCheckIfHasValue(item, report) &&
               DRCheckIfHasRawEng(item, report) && DRCheckIfIsFixed(item, report) &&
               DRCheckIfHasList(item, report);
    // Differs from the raw and limit values only in leaving out the label check.
    case DR_ITEM_ENG_VALUE:
        return DRCheckIfHasValue(item, report) && DRCheckIfHasRawEng(item, report) &&
               DRCheckIfIsFixed(item, report) && DRCheckIfHasList(item, report);
    // The most tolerant of the value types: RAW/ENG is accepted here as well as a unit.
    case DR_ITEM_ANY_VALUE:
        return DRCheckIfHasValue(item, report) && DRCheckIfIsFixed(item, report) && DRCheckIfHasList(item, report);
    case DR_ITEM_UNIT_TEXT:
        return DRCheckIfUnitText(item, report);
    case DR_ITEM_DELTA_TIME:
        return DRCheckIfLabelItem(item, report) && DRCheckIfDeltaTime(item, report) &&
               DRCheckIfValueList(item, report);
    case DR_ITEM_UPDATE:
        return DRCheckUpdateItem(items, report);
    default:
        return 1;
    }
}

int DRKeywordItems::checkItem(DRLineItem_t **items, const DRItemSpec_t *spec, int report)
{
    return DRCheckItem(items, spec, report);
}

} // namespace

// Passes 1 for report, so the message is always requested; callers test their own report flag
// first.
void DRReportItemError(const DRLineItem_t *item, const char *format, const char *text)
{
    QUORItemFail<DRKeywordItems>(item, 1, format, text);
}

int DRCheckIfLabelItem(const DRLineItem_t *item, int report)
{
    return QUORCheckLabelItem<DRKeywordItems>(item, report);
}

int DRCheckIfIdentifier(const DRLineItem_t *item, int report)
{
    return QUORCheckIdentifierItem<DRKeywordItems>(item, report);
}

// Passes when the item has no value, as the template's name says. The same reversal holds for the
// unit, RAW/ENG, FIXED and list checks below, while DRCheckIfNoValue passes when a value is
// present.
int DRCheckIfHasValue(const DRLineItem_t *item, int report)
{
    return QUORCheckNoValue<DRKeywordItems>(item, report);
}

int DRCheckIfNoValue(const DRLineItem_t *item, int report)
{
    return QUORCheckValueGiven<DRKeywordItems>(item, report);
}

int DRCheckIfHasUnit(const DRLineItem_t *item, int report)
{
    return QUORCheckNoUnit<DRKeywordItems>(item, report);
}

int DRCheckIfHasRawEng(const DRLineItem_t *item, int report)
{
    return QUORCheckNoRawEng<DRKeywordItems>(item, report);
}

int DRCheckIfIsFixed(const DRLineItem_t *item, int report)
{
    return QUORCheckNotFixed<DRKeywordItems>(item, report);
}

int DRCheckIfHasList(const DRLineItem_t *item, int report)
{
    return QUORCheckNoParameters<DRKeywordItems>(item, report);
}

int DRCheckIfParamText(const DRLineItem_t *item, int report)
{
    if (QUORCheckIfParamText(item->text)) {
        return 1;
    }
    if (report) {
        DRReportItemError(item, "Invalid parameter text %s", item->text);
        // Text that is a valid identifier and still fails as parameter text gets an extra Info
        // about the length limit, since its characters alone would not explain the refusal.
        if (QUORCheckIfID(item->text)) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Parameter text has limited label length");
        }
    }
    return 0;
}

int DRCheckIfStringItem(const DRLineItem_t *item, int report)
{
    return QUORCheckStringItem<DRKeywordItems>(item, report);
}

int DRCheckIfInteger(const DRLineItem_t *item, int report)
{
    // The number is read only to test it and then dropped; the processing step reads the text
    // again.
    int32_t value = 0;
    return QUORCheckIntegerItem<DRKeywordItems>(item, report, &value);
}

int DRCheckIfUIntInt(const DRLineItem_t *item, int report)
{
    int32_t value = 0;
    int32_t negative = 0;
    return QUORCheckIfUIntInt(item->text, &value, &negative)
               ? 1
               : DRFail(item, report, "Invalid (unsigned) integer value %s");
}

int DRCheckIfEnumeration(const DRLineItem_t *item, int report, int enumeration)
{
    int value = 0;
    if (DRCheckEnumeration(item->text, enumeration, &value)) {
        return 1;
    }
    // The bounds test protects the index into DRDataEnumeration, so a number outside the table
    // gets no message here.
    if (report && enumeration >= 0 && enumeration < DR_NR_OF_ENUMERATIONS) {
        const DREnumeration_t *table = &DRDataEnumeration[enumeration];
        // Leaves room beyond the limit for the label that crosses it, the separator and the dots.
        // The writes are bounded by this size as well.
        char line[DR_ENUM_LIST_LIMIT + 2 * DR_LABEL_LENGTH + 8];
        DRReportItemError(item, "Invalid enumeration %s", item->text);
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Enumeration %s should be of: ", table->name);
        DRBuildEnumerationList(table, line, sizeof(line));
        DRReportError(QUOR_INFO, QUOR_TRACE_NONE, line);
    }
    return 0;
}

int DRCheckIfReal(const DRLineItem_t *item, int report)
{
    double value = 0.0;
    return QUORCheckRealItem<DRKeywordItems>(item, report, &value);
}

int DRCheckIfUnitValid(const DRLineItem_t *item, int report, const char *unit)
{
    // A placeholder amount for the unit conversion; only the verdict on the unit is used.
    double value = 1.0;
    return QUORCheckItemUnit<DRKeywordItems>(item, report, unit, &value);
}

int DRCheckIfUnitText(const DRLineItem_t *item, int report)
{
    return QUORCheckIfUnit(item->text) ? 1 : DRFail(item, report, "Invalid unit text %s");
}

int DRCheckIfDeltaTime(const DRLineItem_t *item, int report)
{
    double value = 0.0;
    // The time is checked as a relative one, a duration and not a moment.
    return QUORCheckTimeItem<DRKeywordItems>(item, report, QUOR_RELATIVE_TIME, &value);
}

int DRCheckIfValueList(const DRLineItem_t *item, int report)
{
    return QUORCheckValueList<DRKeywordItems>(item, report);
}

int DRCheckKeywordItems(int keyword, int nrOfItems, DRLineItem_t **items)
{
    // Protects the table index: valid rows run from 0 to 173, and the -1 that DRFindKeyword gives
    // for an unknown keyword is answered with 0 without a message.
    if (keyword < 0 || keyword >= DR_NR_OF_KEYWORDS) {
        return 0;
    }
    return QUORMatchKeywordItems<DRKeywordItems>(&DRDataKeyword[keyword], nrOfItems, items);
}
