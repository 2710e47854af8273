// The checks of one item of a description line against an item type, and of a whole line
// against the datasets of its keyword.
#include <cstdio>
#include <cstring>

#include "DRDataHandler.h"
#include "DRErrorHandler.h"
#include "DRFileReader.h"
#include "DRKeywordTable.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

namespace {

// The label list of an enumeration message stops with "..." once it passes this length.
const size_t DR_ENUM_LIST_LIMIT = 80;
const char DR_CONDITION_LABEL[] = "CONDITION";
const char DR_NOT_LABEL[] = "NOT";
const char DR_RANGE_START_UNIT[] = "RANGE_START";
const char DR_RANGE_END_UNIT[] = "RANGE_END";

int DRFail(const DRLineItem_t *item, int report, const char *format)
{
    if (report) {
        DRReportItemError(item, format, item->text);
    }
    return 0;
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
        size_t length = strlen(line);
        snprintf(line + length, lineSize - length, "%s%s", length > 0 ? "|" : "", label);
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
    return DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report);
}

int DRCheckParameterItem(const DRLineItem_t *item, int report)
{
    return DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
           DRCheckIfValueOrPlain(item, report) && DRCheckIfHasList(item, report);
}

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
    if (!(DRCheckIfLabelItem(item, report) && DRCheckIfIdentifier(item, report) &&
          DRCheckIfHasValue(item, report) && DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report) &&
          DRCheckIfIsFixed(item, report))) {
        return 0;
    }
    for (int i = 1; i <= item->nrOfParameters; i++) {
        if (!DRCheckIfIdentifier(items[i], report) || !DRCheckIfIsFixed(items[i], report)) {
            return 0;
        }
    }
    return 1;
}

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
    if (QUORCompareLabels(parameter->text, DR_NOT_LABEL)) {
        return DRCheckIfHasValue(parameter, report) && DRCheckIfHasUnit(parameter, report);
    }
    if (!DRCheckIfNoValue(parameter, report)) {
        return 0;
    }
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
    case DR_ITEM_ENG_VALUE:
        return DRCheckIfHasValue(item, report) && DRCheckIfHasRawEng(item, report) &&
               DRCheckIfIsFixed(item, report) && DRCheckIfHasList(item, report);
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

// "Keyword %s expects %s" and, with several items per dataset, the list of their types.
void DRReportKeywordUsage(const DRKeyword_t *keyword)
{
    char usage[QUOR_MAX_LINE_LENGTH];
    int minimum = keyword->minDatasets;
    int maximum = keyword->maxDatasets;
    if (keyword->itemsPerDataset == 1) {
        const char *type = DRDataTypeLabel[keyword->item[0].type];
        if (minimum == 1 && maximum == 1) {
            snprintf(usage, sizeof(usage), "a single %s", type);
        } else if (maximum == DR_UNLIMITED_DATASETS) {
            snprintf(usage, sizeof(usage), "%d or more %s items", minimum, type);
        } else if (minimum == maximum) {
            snprintf(usage, sizeof(usage), "%d %s items", minimum, type);
        } else {
            snprintf(usage, sizeof(usage), "%d to %d %s items", minimum, maximum, type);
        }
        DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->name, usage);
        return;
    }
    if (minimum == 1 && maximum == 1) {
        snprintf(usage, sizeof(usage), "%s", "the following data items:");
    } else if (maximum == DR_UNLIMITED_DATASETS) {
        snprintf(usage, sizeof(usage), "%d or more datasets of:", minimum);
    } else if (minimum == maximum) {
        snprintf(usage, sizeof(usage), "%d datasets of:", minimum);
    } else {
        snprintf(usage, sizeof(usage), "%d to %d datasets of:", minimum, maximum);
    }
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->name, usage);
    usage[0] = '\0';
    for (int s = 0; s < keyword->itemsPerDataset; s++) {
        const DRItemSpec_t *spec = &keyword->item[s];
        size_t length = strlen(usage);
        snprintf(usage + length, sizeof(usage) - length, "%s%s%s%s", s == 0 ? "" : " | ",
                 spec->mandatory ? "" : "[", DRDataTypeLabel[spec->type], spec->mandatory ? "" : "]");
    }
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, usage);
}

void DRReportDatasetError(const DRKeyword_t *keyword, const char *singleText, const char *datasetText)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, keyword->itemsPerDataset == 1 ? singleText : datasetText);
    DRReportKeywordUsage(keyword);
}

// In an incomplete dataset: the first mandatory item definition from spec on, or -1.
int DRFindMissingSpec(const DRKeyword_t *keyword, int spec)
{
    for (int s = spec; s < keyword->itemsPerDataset; s++) {
        if (keyword->item[s].mandatory) {
            return s;
        }
    }
    return -1;
}

} // namespace

void DRReportItemError(const DRLineItem_t *item, const char *format, const char *text)
{
    DRSetExplicitLineNumber(item->lineNumber);
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
}

int DRCheckIfLabelItem(const DRLineItem_t *item, int report)
{
    return item->isLabel ? 1 : DRFail(item, report, "Invalid (non-label) item %s");
}

int DRCheckIfIdentifier(const DRLineItem_t *item, int report)
{
    return QUORCheckIfID(item->text) ? 1 : DRFail(item, report, "Invalid identifier %s");
}

int DRCheckIfHasValue(const DRLineItem_t *item, int report)
{
    return !item->hasValue ? 1 : DRFail(item, report, "No value allowed for item %s");
}

int DRCheckIfNoValue(const DRLineItem_t *item, int report)
{
    return item->hasValue ? 1 : DRFail(item, report, "Value mandatory for item %s");
}

int DRCheckIfHasUnit(const DRLineItem_t *item, int report)
{
    return !item->hasUnit ? 1 : DRFail(item, report, "No unit allowed for item %s");
}

int DRCheckIfHasRawEng(const DRLineItem_t *item, int report)
{
    return item->rawEng == 0 ? 1 : DRFail(item, report, "RAW|ENG not allowed for item %s");
}

int DRCheckIfIsFixed(const DRLineItem_t *item, int report)
{
    return !item->fixed ? 1 : DRFail(item, report, "FIXED not allowed for item %s");
}

int DRCheckIfHasList(const DRLineItem_t *item, int report)
{
    return item->nrOfParameters == 0 ? 1 : DRFail(item, report, "No parameters allowed for item %s");
}

int DRCheckIfParamText(const DRLineItem_t *item, int report)
{
    if (QUORCheckIfParamText(item->text)) {
        return 1;
    }
    if (report) {
        DRReportItemError(item, "Invalid parameter text %s", item->text);
        if (QUORCheckIfID(item->text)) {
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Parameter text has limited label length");
        }
    }
    return 0;
}

int DRCheckIfStringItem(const DRLineItem_t *item, int report)
{
    return !item->isLabel ? 1 : DRFail(item, report, "Invalid (non-string) item %s");
}

int DRCheckIfInteger(const DRLineItem_t *item, int report)
{
    int32_t value = 0;
    return QUORCheckIfInt(item->text, &value) ? 1 : DRFail(item, report, "Invalid integer value %s");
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
    if (report && enumeration >= 0 && enumeration < DR_NR_OF_ENUMERATIONS) {
        const DREnumeration_t *table = &DRDataEnumeration[enumeration];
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
    return QUORCheckIfReal(item->text, &value) ? 1 : DRFail(item, report, "Invalid real value %s");
}

int DRCheckIfUnitValid(const DRLineItem_t *item, int report, const char *unit)
{
    double converted = 0.0;
    if (!item->hasUnit || QUORConvertValue(item->unit, unit, &converted, 1.0)) {
        return 1;
    }
    if (report) {
        DRReportItemError(item, "Unknown or incompatible unit %s", item->unit);
    }
    return 0;
}

int DRCheckIfUnitText(const DRLineItem_t *item, int report)
{
    return QUORCheckIfUnit(item->text) ? 1 : DRFail(item, report, "Invalid unit text %s");
}

int DRCheckIfDeltaTime(const DRLineItem_t *item, int report)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    if (!QUORCheckIfDateTime(item->text, &type, &format, &value)) {
        return DRFail(item, report, "Invalid time value %s");
    }
    return type == QUOR_RELATIVE_TIME ? 1 : DRFail(item, report, "Invalid relative time %s");
}

int DRCheckIfValueList(const DRLineItem_t *item, int report)
{
    return DRCheckIfHasValue(item, report) && DRCheckIfHasUnit(item, report) && DRCheckIfHasRawEng(item, report) &&
           DRCheckIfIsFixed(item, report) && DRCheckIfHasList(item, report);
}

int DRCheckKeywordItems(int keyword, int nrOfItems, DRLineItem_t **items)
{
    if (keyword < 0 || keyword >= DR_NR_OF_KEYWORDS) {
        return 0;
    }
    const DRKeyword_t *definition = &DRDataKeyword[keyword];
    if (nrOfItems == 0) {
        if (definition->minDatasets < 1) {
            return 1;
        }
        DRReportDatasetError(definition, "Not enough items found", "Not enough datasets found");
        return 0;
    }
    int datasets = 0;
    int spec = 0;
    int i = 0;
    while (i < nrOfItems) {
        if (datasets == definition->maxDatasets) {
            datasets++;
            spec = 0;
            break;
        }
        const DRItemSpec_t *itemSpec = &definition->item[spec];
        int lastSpecOfLastDataset =
            definition->maxDatasets == datasets + 1 && spec == definition->itemsPerDataset - 1;
        int mandatory = itemSpec->mandatory || lastSpecOfLastDataset;
        if (DRCheckItem(&items[i], itemSpec, mandatory)) {
            i += 1 + items[i]->nrOfParameters;
        } else if (mandatory) {
            DRReportKeywordUsage(definition);
            return 0;
        }
        spec++;
        if (spec == definition->itemsPerDataset) {
            datasets++;
            spec = 0;
        }
    }
    if (spec > 0) {
        int missing = DRFindMissingSpec(definition, spec);
        if (missing >= 0) {
            DRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing %s item in dataset",
                                DRDataTypeLabel[definition->item[missing].type]);
            DRReportKeywordUsage(definition);
            return 0;
        }
        datasets++;
    }
    if (datasets < definition->minDatasets) {
        DRReportDatasetError(definition, "Not enough items found", "Not enough datasets found");
        return 0;
    }
    if (definition->maxDatasets != DR_UNLIMITED_DATASETS && datasets > definition->maxDatasets) {
        DRReportDatasetError(definition, "Too many items found", "Too many datasets found");
        return 0;
    }
    return 1;
}
