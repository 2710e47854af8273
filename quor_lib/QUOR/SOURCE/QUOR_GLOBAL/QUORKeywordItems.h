// The checks of keyword-line items shared by the description and timeline readers: the tests of
// one item (its kind, its text, and the absence of a value, unit, qualifier or parameter list),
// each reporting its mismatch as an Error at the item's line when asked to, and the matching of
// the items of a line against the item definitions of its keyword, dataset by dataset.
//
// Each reader names its records and message functions in a traits type:
//   Item: its line item (isLabel, text, hasValue, hasUnit, unit, rawEng, fixed, nrOfParameters,
//     lineNumber);
//   setExplicitLineNumber(line), report(severity, traceKind, text),
//     reportString(severity, traceKind, format, text), reportString2(severity, traceKind, format, a, b);
// and, for the matching:
//   Keyword: its keyword row, with name, minDatasets, maxDatasets (below 0: no maximum),
//     itemsPerDataset and item[], its item definitions;
//   isMandatory(definition), typeLabel(definition);
//   checkItem(items, definition, report): 1 when items[0], followed by its parameters, fits.
#ifndef QUOR_KEYWORD_ITEMS_H
#define QUOR_KEYWORD_ITEMS_H

#include <cstdio>
#include <cstring>

#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

// Answers 0, reporting format with text at the item's line when report is set.
template <typename Traits>
int QUORItemFail(const typename Traits::Item *item, int report, const char *format, const char *text)
{
    if (report) {
        Traits::setExplicitLineNumber(item->lineNumber);
        Traits::reportString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, text);
    }
    return 0;
}

template <typename Traits>
int QUORCheckLabelItem(const typename Traits::Item *item, int report)
{
    return item->isLabel ? 1 : QUORItemFail<Traits>(item, report, "Invalid (non-label) item %s", item->text);
}

template <typename Traits>
int QUORCheckStringItem(const typename Traits::Item *item, int report)
{
    return !item->isLabel ? 1 : QUORItemFail<Traits>(item, report, "Invalid (non-string) item %s", item->text);
}

template <typename Traits>
int QUORCheckIdentifierItem(const typename Traits::Item *item, int report)
{
    return QUORCheckIfID(item->text) ? 1 : QUORItemFail<Traits>(item, report, "Invalid identifier %s", item->text);
}

template <typename Traits>
int QUORCheckNoValue(const typename Traits::Item *item, int report)
{
    return !item->hasValue ? 1 : QUORItemFail<Traits>(item, report, "No value allowed for item %s", item->text);
}

template <typename Traits>
int QUORCheckValueGiven(const typename Traits::Item *item, int report)
{
    return item->hasValue ? 1 : QUORItemFail<Traits>(item, report, "Value mandatory for item %s", item->text);
}

template <typename Traits>
int QUORCheckNoUnit(const typename Traits::Item *item, int report)
{
    return !item->hasUnit ? 1 : QUORItemFail<Traits>(item, report, "No unit allowed for item %s", item->text);
}

template <typename Traits>
int QUORCheckNoRawEng(const typename Traits::Item *item, int report)
{
    return item->rawEng == 0 ? 1 : QUORItemFail<Traits>(item, report, "RAW|ENG not allowed for item %s", item->text);
}

template <typename Traits>
int QUORCheckNotFixed(const typename Traits::Item *item, int report)
{
    return !item->fixed ? 1 : QUORItemFail<Traits>(item, report, "FIXED not allowed for item %s", item->text);
}

template <typename Traits>
int QUORCheckNoParameters(const typename Traits::Item *item, int report)
{
    return item->nrOfParameters == 0 ? 1
                                     : QUORItemFail<Traits>(item, report, "No parameters allowed for item %s",
                                                            item->text);
}

// No value, unit, RAW/ENG, FIXED or parameter list.
template <typename Traits>
int QUORCheckValueList(const typename Traits::Item *item, int report)
{
    return QUORCheckNoValue<Traits>(item, report) && QUORCheckNoUnit<Traits>(item, report) &&
           QUORCheckNoRawEng<Traits>(item, report) && QUORCheckNotFixed<Traits>(item, report) &&
           QUORCheckNoParameters<Traits>(item, report);
}

template <typename Traits>
int QUORCheckIntegerItem(const typename Traits::Item *item, int report, int32_t *value)
{
    return QUORCheckIfInt(item->text, value) ? 1
                                             : QUORItemFail<Traits>(item, report, "Invalid integer value %s", item->text);
}

template <typename Traits>
int QUORCheckRealItem(const typename Traits::Item *item, int report, double *value)
{
    return QUORCheckIfReal(item->text, value) ? 1
                                              : QUORItemFail<Traits>(item, report, "Invalid real value %s", item->text);
}

// No unit, or one that converts to unit; *value is converted with it.
template <typename Traits>
int QUORCheckItemUnit(const typename Traits::Item *item, int report, const char *unit, double *value)
{
    if (!item->hasUnit || QUORConvertValue(item->unit, unit, value, *value)) {
        return 1;
    }
    return QUORItemFail<Traits>(item, report, "Unknown or incompatible unit %s", item->unit);
}

// A date-time or a relative time; with type QUOR_ABSOLUTE_TIME or QUOR_RELATIVE_TIME only that
// kind is accepted, with any other value both.
template <typename Traits>
int QUORCheckTimeItem(const typename Traits::Item *item, int report, int type, double *value)
{
    QUORTimeType_t found;
    QUORTimeFormat_t format;
    if (!QUORCheckIfDateTime(item->text, &found, &format, value)) {
        return QUORItemFail<Traits>(item, report, "Invalid time value %s", item->text);
    }
    if (type == QUOR_ABSOLUTE_TIME && found != QUOR_ABSOLUTE_TIME) {
        return QUORItemFail<Traits>(item, report, "Invalid absolute time %s", item->text);
    }
    if (type == QUOR_RELATIVE_TIME && found != QUOR_RELATIVE_TIME) {
        return QUORItemFail<Traits>(item, report, "Invalid relative time %s", item->text);
    }
    return 1;
}

// ---- Matching a line against its keyword ----

// "Keyword %s expects %s" and, with several items per dataset, the list of their types.
template <typename Traits>
void QUORReportKeywordUsage(const typename Traits::Keyword *keyword)
{
    char usage[QUOR_MAX_LINE_LENGTH];
    const int minimum = keyword->minDatasets;
    const int maximum = keyword->maxDatasets;
    if (keyword->itemsPerDataset == 1) {
        const char *type = Traits::typeLabel(&keyword->item[0]);
        if (minimum == 1 && maximum == 1) {
            snprintf(usage, sizeof(usage), "a single %s", type);
        } else if (maximum < 0) {
            snprintf(usage, sizeof(usage), "%d or more %s items", minimum, type);
        } else if (minimum == maximum) {
            snprintf(usage, sizeof(usage), "%d %s items", minimum, type);
        } else {
            snprintf(usage, sizeof(usage), "%d to %d %s items", minimum, maximum, type);
        }
        Traits::reportString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->name, usage);
        return;
    }
    if (minimum == 1 && maximum == 1) {
        snprintf(usage, sizeof(usage), "%s", "the following data items:");
    } else if (maximum < 0) {
        snprintf(usage, sizeof(usage), "%d or more datasets of:", minimum);
    } else if (minimum == maximum) {
        snprintf(usage, sizeof(usage), "%d datasets of:", minimum);
    } else {
        snprintf(usage, sizeof(usage), "%d to %d datasets of:", minimum, maximum);
    }
    Traits::reportString2(QUOR_INFO, QUOR_TRACE_NONE, "Keyword %s expects %s", keyword->name, usage);
    usage[0] = '\0';
    for (int s = 0; s < keyword->itemsPerDataset; s++) {
        const int mandatory = Traits::isMandatory(&keyword->item[s]);
        size_t length = strlen(usage);
        snprintf(usage + length, sizeof(usage) - length, "%s%s%s%s", s == 0 ? "" : " | ", mandatory ? "" : "[",
                 Traits::typeLabel(&keyword->item[s]), mandatory ? "" : "]");
    }
    Traits::report(QUOR_INFO, QUOR_TRACE_NONE, usage);
}

template <typename Traits>
void QUORReportDatasetError(const typename Traits::Keyword *keyword, const char *singleText, const char *datasetText)
{
    Traits::report(QUOR_ERROR, QUOR_TRACE_HIERARCHY, keyword->itemsPerDataset == 1 ? singleText : datasetText);
    QUORReportKeywordUsage<Traits>(keyword);
}

// 1 when the items fit the keyword's datasets, else 0 after reporting. Items are taken left to
// right, a matched item with its parameters; an optional definition that does not fit is
// skipped, except the last of the last allowed dataset, which is checked like a mandatory one.
template <typename Traits>
int QUORMatchKeywordItems(const typename Traits::Keyword *keyword, int nrOfItems, typename Traits::Item **items)
{
    int datasets = 0;
    int spec = 0;
    int i = 0;
    while (i < nrOfItems) {
        if (datasets == keyword->maxDatasets) {
            datasets++;
            spec = 0;
            break;
        }
        const int lastOfLastDataset = keyword->maxDatasets == datasets + 1 && spec == keyword->itemsPerDataset - 1;
        const int mandatory = Traits::isMandatory(&keyword->item[spec]) || lastOfLastDataset;
        if (Traits::checkItem(&items[i], &keyword->item[spec], mandatory)) {
            i += 1 + items[i]->nrOfParameters;
        } else if (mandatory) {
            QUORReportKeywordUsage<Traits>(keyword);
            return 0;
        }
        if (++spec == keyword->itemsPerDataset) {
            datasets++;
            spec = 0;
        }
    }
    for (; spec > 0 && spec < keyword->itemsPerDataset; spec++) {
        if (Traits::isMandatory(&keyword->item[spec])) {
            Traits::reportString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Missing %s item in dataset",
                                 Traits::typeLabel(&keyword->item[spec]));
            QUORReportKeywordUsage<Traits>(keyword);
            return 0;
        }
    }
    if (spec > 0) {
        datasets++;
    }
    if (datasets < keyword->minDatasets) {
        QUORReportDatasetError<Traits>(keyword, "Not enough items found", "Not enough datasets found");
        return 0;
    }
    if (keyword->maxDatasets >= 0 && datasets > keyword->maxDatasets) {
        QUORReportDatasetError<Traits>(keyword, "Too many items found", "Too many datasets found");
        return 0;
    }
    return 1;
}

#endif
