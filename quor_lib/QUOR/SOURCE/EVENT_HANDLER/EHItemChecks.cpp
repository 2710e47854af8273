/*
 * Decides whether the parsed items of an event file line are what its keyword takes, driven by a
 * constant table of keywords and their datasets. EHCheckKeywordItems hands a line to the shared
 * QUOR matcher template, and EHKeywordItems is the type through which that template gets at the
 * item definitions, the messages and the check of one item. That check ends in EHCheckItem, which
 * picks a chain of small tests by item type; a chain stops at its first mismatch. Nothing is
 * stored between calls, and the values parsed on the way are dropped, so a caller that needs a
 * value converts the text again.
 */
#include "EHItemChecks.h"

#include "EHErrorHandler.h"
#include "EHFileReader.h"
#include "QUORKeywordItems.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"

// The order follows the EH_ITEM_ numbers, because typeLabel indexes this array with the type and
// no range check.
const char *const EHItemTypeLabel[EH_NR_OF_ITEM_TYPES] = {"event state", "real value", "time",   "date",
                                                          "delta time",  "string",     "integer"};

// A row gives the name, the least and the largest number of datasets, the items per dataset, and
// then a type and a mandatory flag for each item. EHFindKeyword answers the row index as the
// keyword number, so the rows must stay in the order of the EH_KEYWORD_ numbers. Include, for
// example, takes one dataset of four items, of which just the string is mandatory; the event
// state, integer and delta time may be left out.
const EHKeyword_t EHKeywords[EH_NR_OF_KEYWORDS] = {
    {"Ref_date", 1, 1, 1, {{EH_ITEM_DATE, 1}}},
    {"Start_time", 1, 1, 1, {{EH_ITEM_TIME, 1}}},
    {"End_time", 1, 1, 1, {{EH_ITEM_TIME, 1}}},
    {"Propagation_delay", 1, 1, 1, {{EH_ITEM_REAL_VALUE, 1}}},
    {"Init_value", 1, 1, 1, {{EH_ITEM_EVENT_STATE, 1}}},
    {"Include_file", 1, 1, 4,
     {{EH_ITEM_STRING, 1}, {EH_ITEM_EVENT_STATE, 0}, {EH_ITEM_INTEGER, 0}, {EH_ITEM_DELTA_TIME, 0}}},
    {"Include", 1, 1, 4,
     {{EH_ITEM_STRING, 1}, {EH_ITEM_EVENT_STATE, 0}, {EH_ITEM_INTEGER, 0}, {EH_ITEM_DELTA_TIME, 0}}},
};

namespace {

// Binds the QUOR item templates to the event handler: its item and keyword types, its error
// reports and its table layout. The functions are static, so no object of it is needed.
struct EHKeywordItems {
    typedef EHLineItem_t Item;
    typedef EHKeyword_t Keyword;

    static void setExplicitLineNumber(int line)
    {
        EHSetExplicitLineNumber(line);
    }
    static void report(int severity, int traceKind, const char *text)
    {
        EHReportError(0, severity, traceKind, text);
    }
    static void reportString(int severity, int traceKind, const char *format, const char *text)
    {
        EHReportErrorString(0, severity, traceKind, format, text);
    }
    static void reportString2(int severity, int traceKind, const char *format, const char *text1, const char *text2)
    {
        EHReportErrorString2(0, severity, traceKind, format, text1, text2);
    }
    static int isMandatory(const EHItemDef_t *definition)
    {
        return definition->mandatory;
    }
    static const char *typeLabel(const EHItemDef_t *definition)
    {
        return EHItemTypeLabel[definition->type];
    }
    // Takes the position in the item array rather than one item, because an event state check also
    // reads the parameters that follow it.
    static int checkItem(EHLineItem_t **items, const EHItemDef_t *definition, int report)
    {
        return EHCheckItem(items, definition->type, report);
    }
};

typedef EHKeywordItems T;

// A parameter of an event state: an identifier with a label value, without qualifiers.
int EHCheckStateParameter(const EHLineItem_t *parameter, int report)
{
    if (!QUORCheckIdentifierItem<T>(parameter, report)) {
        return 0;
    }
    if (!parameter->hasValue) {
        return QUORItemFail<T>(parameter, report, "No value defined for item %s", parameter->text);
    }
    if (!parameter->valueIsLabel) {
        return QUORItemFail<T>(parameter, report, "Invalid (non-label) value %s", parameter->value);
    }
    return QUORCheckNoUnit<T>(parameter, report) && QUORCheckNoRawEng<T>(parameter, report) &&
           QUORCheckNotFixed<T>(parameter, report);
}

// The parameters stand directly behind their item in the array, so the caller must supply
// nrOfParameters further entries: with 2 parameters, items[1] and items[2] are read. The state
// itself must be a bare identifier; values belong to its parameters.
int EHCheckEventStateItem(EHLineItem_t *const *items, int report)
{
    const EHLineItem_t *item = items[0];
    if (!(QUORCheckLabelItem<T>(item, report) && QUORCheckIdentifierItem<T>(item, report) &&
          QUORCheckNoValue<T>(item, report) && QUORCheckNoUnit<T>(item, report) &&
          QUORCheckNoRawEng<T>(item, report) && QUORCheckNotFixed<T>(item, report))) {
        return 0;
    }
    for (int i = 1; i <= item->nrOfParameters; i++) {
        if (!EHCheckStateParameter(items[i], report)) {
            return 0;
        }
    }
    return 1;
}

int EHCheckRealValueItem(const EHLineItem_t *item, int report)
{
    double value = 0.0;
    return QUORCheckLabelItem<T>(item, report) && QUORCheckRealItem<T>(item, report, &value) &&
           QUORCheckNoValue<T>(item, report) && QUORCheckNoRawEng<T>(item, report) &&
           QUORCheckNotFixed<T>(item, report) && QUORCheckNoParameters<T>(item, report);
}

// A time of the kind asked for (QUOR_ABSOLUTE_TIME, QUOR_RELATIVE_TIME, or -1 for either);
// a mismatch is reported with the message of the type.
int EHCheckTimeItem(const EHLineItem_t *item, int report, int kind, const char *mismatch)
{
    QUORTimeType_t found = QUOR_ABSOLUTE_TIME;
    QUORTimeFormat_t format = QUOR_POR_FORMAT;
    double value = 0.0;
    if (!QUORCheckLabelItem<T>(item, report)) {
        return 0;
    }
    // The conversion comes first because it fills in the kind that the second test compares. A
    // relative time given for a date item converts well but fails on found != kind, whereas a kind
    // of -1 switches that comparison off.
    if (!QUORCheckIfDateTime(item->text, &found, &format, &value) || (kind >= 0 && found != kind)) {
        return QUORItemFail<T>(item, report, mismatch, item->text);
    }
    return QUORCheckValueList<T>(item, report);
}

int EHCheckIntegerItem(const EHLineItem_t *item, int report)
{
    int32_t value = 0;
    return QUORCheckLabelItem<T>(item, report) && QUORCheckIntegerItem<T>(item, report, &value) &&
           QUORCheckValueList<T>(item, report);
}

}  // namespace

int EHFindKeyword(const char *keyword)
{
    for (int i = 0; i < EH_NR_OF_KEYWORDS; i++) {
        if (QUORCompareLabels(keyword, EHKeywords[i].name)) {
            return i;
        }
    }
    return -1;
}

int EHCheckItem(EHLineItem_t *const *items, int type, int report)
{
    const EHLineItem_t *item = items[0];
    switch (type) {
    case EH_ITEM_EVENT_STATE:
        return EHCheckEventStateItem(items, report);
    case EH_ITEM_REAL_VALUE:
        return EHCheckRealValueItem(item, report);
    case EH_ITEM_TIME:
        return EHCheckTimeItem(item, report, -1, "Invalid time value %s");
    case EH_ITEM_DATE:
        return EHCheckTimeItem(item, report, QUOR_ABSOLUTE_TIME, "Invalid absolute time %s");
    case EH_ITEM_DELTA_TIME:
        return EHCheckTimeItem(item, report, QUOR_RELATIVE_TIME, "Invalid relative time %s");
    case EH_ITEM_STRING:
        return QUORCheckStringItem<T>(item, report) && QUORCheckValueList<T>(item, report);
    case EH_ITEM_INTEGER:
        return EHCheckIntegerItem(item, report);
    // An unknown type fails without a message, even when a report is asked for.
    default:
        return 0;
    }
}

int EHCheckKeywordItems(const EHKeyword_t *keyword, const EHKeywordLine_t *line)
{
    return QUORMatchKeywordItems<T>(keyword, line->nrOfItems, line->item);
}
