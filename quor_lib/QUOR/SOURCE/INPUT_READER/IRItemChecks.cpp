// The checks of one timeline item against an item type, of a keyword line against its row of
// the keyword table, and of name=value parameters.
#include <cstring>

#include "ConfigReader.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRFileReader.h"
#include "QUORKeywordItems.h"
#include "QUORStringUtils.h"

namespace {

// Binds the shared QUOR item-check templates to this reader: they take it as their type argument
// and reach the timeline's item and keyword types, its error reporting and the fields of a table
// row through these static members. The members' names and signatures are therefore a contract
// with the templates.
struct IRKeywordItems {
    typedef IRLineItem_t Item;
    typedef IRDataKeyword_t Keyword;

    static void setExplicitLineNumber(int line)
    {
        IRSetExplicitLineNumber(line);
    }
    static void report(int severity, int traceKind, const char* text)
    {
        IRReportError(severity, traceKind, text);
    }
    static void reportString(int severity, int traceKind, const char* format, const char* text)
    {
        IRReportErrorString(severity, traceKind, format, text);
    }
    static void reportString2(int severity, int traceKind, const char* format, const char* text1, const char* text2)
    {
        IRReportErrorString2(severity, traceKind, format, text1, text2);
    }
    // In a table row the report flag marks a mandatory item, so the same field is read here with
    // that meaning.
    static int isMandatory(const IRItemCheck_t* check)
    {
        return check->report;
    }
    static const char* typeLabel(const IRItemCheck_t* check)
    {
        return IRDataTypeLabel[check->type];
    }
    // The table's flag cannot serve as the report switch, since there it means mandatory. A copy
    // of the check carries the caller's choice instead and leaves the constant row untouched.
    static int checkItem(IRLineItem_t** items, const IRItemCheck_t* check, int report)
    {
        IRItemCheck_t reported = *check;
        reported.report = report;
        // Index 0 means that items must already point at the item to check. The number read is
        // dropped; IRItemNumber reads it again when the keyword is performed.
        return IRCheckItem(0, items, &reported, nullptr);
    }
};

// Answers 0, reporting format with the two texts at the item's line when report is set.
int32_t IRFail2(const IRLineItem_t* item, int32_t report, const char* format, const char* text1, const char* text2)
{
    // The line number is set before the report so that the message can name the line of the item.
    if (report) {
        IRSetExplicitLineNumber(item->lineNumber);
        IRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text1, text2);
    }
    return 0;
}

// The checks here and below are chained with &&: the first that fails ends the chain, and later
// ones neither run nor report.
int32_t IRCheckBareLabel(const IRLineItem_t* item, int32_t report)
{
    return QUORCheckLabelItem<IRKeywordItems>(item, report) && QUORCheckValueList<IRKeywordItems>(item, report);
}

// One of the fixed labels: the SOC label of the configuration, PTR, INCLUDE or COMMENT.
int32_t IRCheckFixedLabel(const IRLineItem_t* item, int32_t report, const char* expected, int32_t matches)
{
    if (!QUORCheckLabelItem<IRKeywordItems>(item, report)) {
        return 0;
    }
    // The caller worked out matches before the label check above ran, so it is used only once the
    // item has passed as a label.
    if (!matches) {
        return IRFail2(item, report, "Invalid %s label %s", expected, item->text);
    }
    return QUORCheckValueList<IRKeywordItems>(item, report);
}

int32_t IRCheckWildcard(const IRLineItem_t* item, int32_t report)
{
    if (!QUORCheckLabelItem<IRKeywordItems>(item, report)) {
        return 0;
    }
    // The text must be exactly one asterisk; "**" or "*A" is refused.
    if (strcmp(item->text, "*") != 0) {
        return QUORItemFail<IRKeywordItems>(item, report, "Invalid wildcard character %s", item->text);
    }
    return QUORCheckValueList<IRKeywordItems>(item, report);
}

// items[0] is the call, followed by its parameters, which may not be FIXED.
int32_t IRCheckActionCall(IRLineItem_t** items, int32_t report)
{
    const IRLineItem_t* item = items[0];
    // Parameters are allowed on a call, so unlike IRCheckReal this chain has no check against
    // them.
    if (!(QUORCheckLabelItem<IRKeywordItems>(item, report) && QUORCheckIdentifierItem<IRKeywordItems>(item, report) &&
          QUORCheckNoValue<IRKeywordItems>(item, report) && QUORCheckNoUnit<IRKeywordItems>(item, report) &&
          QUORCheckNoRawEng<IRKeywordItems>(item, report) && QUORCheckNotFixed<IRKeywordItems>(item, report))) {
        return 0;
    }
    // The parameters lie directly behind the call: with nrOfParameters 2, items[1] and items[2]
    // are read, so the caller's array must reach that far. Their names and values are not checked
    // here.
    for (int32_t i = 1; i <= item->nrOfParameters; i++) {
        if (!QUORCheckNotFixed<IRKeywordItems>(items[i], report)) {
            return 0;
        }
    }
    return 1;
}

int32_t IRCheckString(const IRLineItem_t* item, int32_t report)
{
    return QUORCheckStringItem<IRKeywordItems>(item, report) && QUORCheckNoUnit<IRKeywordItems>(item, report) &&
           QUORCheckNoRawEng<IRKeywordItems>(item, report) && QUORCheckNotFixed<IRKeywordItems>(item, report);
}

// The number is stored before the value list is checked, so value can be set although the answer
// is 0. IRCheckItem passes a local variable for this reason and hands it on only after success.
int32_t IRCheckInteger(const IRLineItem_t* item, int32_t report, double* value)
{
    int32_t number = 0;
    if (!(QUORCheckLabelItem<IRKeywordItems>(item, report) &&
          QUORCheckIntegerItem<IRKeywordItems>(item, report, &number))) {
        return 0;
    }
    *value = number;
    return QUORCheckValueList<IRKeywordItems>(item, report);
}

// The type is QUOR_ABSOLUTE_TIME for a date and QUOR_RELATIVE_TIME for a delta time; a plain time
// item passes -1 instead of either.
int32_t IRCheckTime(const IRLineItem_t* item, int32_t report, int32_t type, double* value)
{
    return QUORCheckLabelItem<IRKeywordItems>(item, report) &&
           QUORCheckTimeItem<IRKeywordItems>(item, report, type, value) &&
           QUORCheckValueList<IRKeywordItems>(item, report);
}

// A real number with an optional unit, converted to the check's unit.
int32_t IRCheckReal(const IRLineItem_t* item, int32_t report, const char* unit, double* value)
{
    // The number has to be read before the unit check, which works on the same value. A later
    // check can still fail, so value counts only when the answer is 1.
    return QUORCheckLabelItem<IRKeywordItems>(item, report) && QUORCheckRealItem<IRKeywordItems>(item, report, value) &&
           QUORCheckNoValue<IRKeywordItems>(item, report) &&
           QUORCheckItemUnit<IRKeywordItems>(item, report, unit, value) &&
           QUORCheckNoRawEng<IRKeywordItems>(item, report) && QUORCheckNotFixed<IRKeywordItems>(item, report) &&
           QUORCheckNoParameters<IRKeywordItems>(item, report);
}

// Checks only the name and that a value is there. Unit, raw/engineering mark and kind of value are
// not looked at.
int32_t IRCheckParamValueItem(const IRLineItem_t* item, int32_t report)
{
    return QUORCheckLabelItem<IRKeywordItems>(item, report) && QUORCheckValueGiven<IRKeywordItems>(item, report);
}

}  // namespace

// Read a value through this function, not from item->value, because a long one is kept in a
// separate field. The answer is the item's own text, not a copy.
const char* IRParameterValue(const IRLineItem_t* item)
{
    return item->hasLongValue ? item->longValue : item->value;
}

int32_t IRCheckKeywordItems(int32_t keyword, int32_t nrOfItems, IRLineItem_t** items)
{
    // The number indexes the table directly, so one outside it, such as the -1 of IRFindKeyword,
    // is answered with 0 and no message.
    if (keyword < 0 || keyword >= IR_NR_OF_KEYWORDS) {
        return 0;
    }
    const IRDataKeyword_t* row = &IRDataKeyword[keyword];
    if (QUORMatchKeywordItems<IRKeywordItems>(row, nrOfItems, items)) {
        return 1;
    }
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    // Of the table's rows, Version, Ref_date, Start_time and End_time set stopOnError. For other
    // keywords a mismatch leaves inError as it was.
    if (row->stopOnError && level != nullptr) {
        level->inError = 1;
    }
    return 0;
}

void IRReportKeywordUsage(int32_t keyword)
{
    if (keyword >= 0 && keyword < IR_NR_OF_KEYWORDS) {
        QUORReportKeywordUsage<IRKeywordItems>(&IRDataKeyword[keyword]);
    }
}

// Picks the check by item type. Types without a number return straight from the switch and leave
// value alone; integers, times and reals leave it by break and share the copy at the end.
int32_t IRCheckItem(int32_t index, IRLineItem_t** items, const IRItemCheck_t* check, double* value)
{
    const IRLineItem_t* item = items[index];
    const int32_t report = check->report;
    double number = 0.0;
    int32_t fits = 0;
    switch (check->type) {
    case IR_ITEM_LABEL:
        return IRCheckBareLabel(item, report);
    case IR_ITEM_IDENTIFIER:
        return QUORCheckLabelItem<IRKeywordItems>(item, report) &&
               QUORCheckIdentifierItem<IRKeywordItems>(item, report) && QUORCheckValueList<IRKeywordItems>(item, report);
    case IR_ITEM_ACTION_CALL:
        // Passes the address of the call's own slot, because the check goes on to the parameters
        // behind it.
        return IRCheckActionCall(&items[index], report);
    case IR_ITEM_STRING:
        return IRCheckString(item, report);
    case IR_ITEM_INTEGER:
        fits = IRCheckInteger(item, report, &number);
        break;
    case IR_ITEM_SOC:
        return IRCheckFixedLabel(item, report, CRGetSOCLabel(), CRIsSOCLabel(item->text));
    case IR_ITEM_PTR:
        return IRCheckFixedLabel(item, report, "PTR", QUORCompareLabels(item->text, "PTR"));
    case IR_ITEM_INCLUDE:
        return IRCheckFixedLabel(item, report, "INCLUDE", QUORCompareLabels(item->text, "INCLUDE"));
    case IR_ITEM_COMMENT:
        return IRCheckFixedLabel(item, report, "COMMENT", QUORCompareLabels(item->text, "COMMENT"));
    case IR_ITEM_WILDCARD:
        return IRCheckWildcard(item, report);
    case IR_ITEM_TIME:
        fits = IRCheckTime(item, report, -1, &number);
        break;
    case IR_ITEM_DATE:
        fits = IRCheckTime(item, report, QUOR_ABSOLUTE_TIME, &number);
        break;
    case IR_ITEM_DELTA_TIME:
        fits = IRCheckTime(item, report, QUOR_RELATIVE_TIME, &number);
        break;
    case IR_ITEM_REAL:
        fits = IRCheckReal(item, report, check->unit, &number);
        break;
    case IR_ITEM_PARAM_VALUE:
        return IRCheckParamValueItem(item, report);
    // An unknown type fits nothing and is not reported, so a new item type needs a case here.
    default:
        return 0;
    }
    // Copied only on success: after a failed check the caller's variable keeps its earlier
    // content. value may be null when only the fit matters.
    if (fits && value != nullptr) {
        *value = number;
    }
    return fits;
}

int32_t IRCheckIfValueList(const IRLineItem_t* item, int32_t report)
{
    return QUORCheckValueList<IRKeywordItems>(item, report);
}

// The caller keeps one alreadySeen flag for each parameter of an owner, zero at the start. Every
// refusal is reported, except that of an unknown ownerKind.
int32_t IRCheckIfParValid(int32_t* alreadySeen, const IRLineItem_t* item, int32_t ownerKind, const char* owner)
{
    static const char* const IR_MULTIPLE[] = {"Parameter %s multiple defined for event %s",
                                              "Parameter %s multiple defined for action %s",
                                              "Parameter %s multiple defined for OBS %s"};
    static const char* const IR_NO_VALUE[] = {"Parameter %s of event %s has no value",
                                              "Parameter %s of action %s has no value",
                                              "Parameter %s of OBS %s has no value"};
    // ownerKind indexes both message tables, so it is tested first, before the flag is touched.
    if (ownerKind < IR_OWNER_EVENT || ownerKind > IR_OWNER_OBSERVATION) {
        return 0;
    }
    if (*alreadySeen) {
        return IRFail2(item, 1, IR_MULTIPLE[ownerKind], item->text, owner);
    }
    *alreadySeen = 1;
    // The flag is already set at this point, so a parameter refused here still counts as seen, and
    // its next occurrence is reported as multiple defined.
    if (!item->hasValue) {
        return IRFail2(item, 1, IR_NO_VALUE[ownerKind], item->text, owner);
    }
    if (!QUORCheckLabelItem<IRKeywordItems>(item, 1) || !QUORCheckIdentifierItem<IRKeywordItems>(item, 1)) {
        return 0;
    }
    if (!item->valueIsLabel) {
        return QUORItemFail<IRKeywordItems>(item, 1, "Invalid (non-label) value %s", IRParameterValue(item));
    }
    return QUORCheckNoUnit<IRKeywordItems>(item, 1) && QUORCheckNoRawEng<IRKeywordItems>(item, 1) &&
           QUORCheckNotFixed<IRKeywordItems>(item, 1);
}

// Tests nothing itself: it reports and answers 0, so a caller can return its result directly. No
// item is at hand, so no explicit line number is set.
int32_t IRCheckIfItemsLeft(void)
{
    IRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Incomplete timeline entry, not enough items");
    return 0;
}

// Reports in every case; meant for refusals decided outside these checks.
int32_t IRRefuseItem(const IRLineItem_t* item, const char* format, const char* text)
{
    return QUORItemFail<IRKeywordItems>(item, 1, format, text);
}

int32_t IRRefuseItem2(const IRLineItem_t* item, const char* format, const char* text1, const char* text2)
{
    return IRFail2(item, 1, format, text1, text2);
}
