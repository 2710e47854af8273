/*
 * Turns Resource lines into a list of definitions, fills them with the records of a data file and
 * picks the record that applies at a simulation step. CRProcessResource appends a definition and
 * reads the line; when it names a file, CRCurrentResourcePtr points at the definition while
 * CRProcessResourceData stores the file's lines in it. During stepping CRUpdateResources moves the
 * definitions to CRCurrentDateTime, and CRGetResourceValue reads the result. All this is global
 * state, so CRInitialiseResourceData has to run before a new configuration and CRResetResources
 * before stepping starts over.
 */
#include "CRResources.h"

#include <cstring>

#include "CRErrorHandler.h"
#include "CRFileReader.h"
#include "EventHandler.h"
#include "QUORMemoryUtils.h"
#include "QUORStringUtils.h"
#include "QUORTimeUtils.h"
#include "QUORUnitUtils.h"

#define CR_GROUP_RESOURCE_NAME 1
#define CR_GROUP_RESOURCE_ITEM_TYPE 2

// Indexed by the resource number, so the rows must stay in the order of CRResourceName_t.
const CRValueDef_t CRDataResource[CR_NR_OF_RESOURCES] = {
    {CR_VALUE_REAL, "Watts", 0},     // TOTAL_POWER
    {CR_VALUE_REAL, "bits/sec", 0},  // DOWNLINK_RATE
    {CR_VALUE_REAL, "bits/sec", 0},  // ACQUISITION_RATE
    {CR_VALUE_REAL, "bits/sec", 0},  // SSMM_DUMP_RATE
    {CR_VALUE_UNSIGNED, "", 0},      // MAX_MTL_SIZE
    {CR_VALUE_UNSIGNED, "", 0},      // MAX_MTL_RATE
    {CR_VALUE_UNSIGNED, "", 0},      // MAX_OBCP_EXEC
    {CR_VALUE_REAL, "", 0},          // PM_SA_CELL_COUNT
    {CR_VALUE_REAL, "", 0},          // PM_SA_CELL_EFFICIENCY
    {CR_VALUE_REAL, "", 0},          // PM_BATTERY_CAPACITY
};

// 1 marks a resource that is defined per item and may occur again with other items; 0 marks one
// that may be defined once. Same order as CRDataResource.
const int CRDataResType[CR_NR_OF_RESOURCES] = {0, 1, 1, 1, 0, 0, 0, 0, 0, 0};

CRResource_t **CRResource = nullptr;
int CRNrOfResources = 0;
CRResource_t *CRCurrentResourcePtr = nullptr;
int CRResourceDateFound = 0;
int CRResourceEventFound = 0;
double CRResourcePreviousDate = 0.0;

static const CRItemSpec_t CRIdentifierSpec = {CR_ITEM_IDENTIFIER, 0, 1, 1};
static const CRItemSpec_t CRIntegerSpec = {CR_ITEM_INTEGER, 0, 1, 1};

static int CRIsDataRateResource(int resource)
{
    return resource == DOWNLINK_RATE || resource == ACQUISITION_RATE || resource == SSMM_DUMP_RATE;
}

// ---------------------------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------------------------

static CRResource_t *CRFindResource(int resource, const void *itemRecord)
{
    // A per-item definition can be found only once its itemRecord has been filled in; until then a
    // lookup with a record passes over it and the resource counts as not available.
    for (int i = 0; i < CRNrOfResources; i++) {
        CRResource_t *definition = CRResource[i];
        if (definition->resource != resource) {
            continue;
        }
        // A record not given never matches an item that is not resolved.
        if (definition->itemType == CR_RES_ITEM_NONE ||
            (itemRecord != nullptr && definition->itemRecord == itemRecord)) {
            return definition;
        }
    }
    return nullptr;
}

int CRGetResourceValue(int resource, const void *itemRecord, CRSettingValue_t *value, int *changed)
{
    const CRResource_t *definition = CRFindResource(resource, itemRecord);
    if (definition == nullptr) {
        return 0;
    }
    if (changed != nullptr) {
        *changed = definition->changed;
    }
    if (!definition->valueSet && !definition->defaultGiven) {
        return 0;
    }
    // A record that applies at this step goes before the default. A "-" entry of the file is such
    // a record too, so the caller can receive the type CR_VALUE_NONE and has to test for it.
    if (value != nullptr) {
        *value = definition->valueSet ? definition->currentValue : definition->defaultValue;
    }
    return 1;
}

int CRGetResourceValueAtTime(int resource, const void *itemRecord, CRSettingValue_t *value, double date)
{
    // Scans the records afresh and leaves currentIndex and currentValue alone, so a query for
    // another date does not disturb the stepping. The default is not used as a fallback here.
    const CRResource_t *definition = CRFindResource(resource, itemRecord);
    if (definition == nullptr || definition->nrOfValues == 0) {
        return 0;
    }
    // Values by event follow the states of their events, which are known only while stepping.
    if (definition->values[0]->kind != CR_RES_VALUE_BY_DATE) {
        return 0;
    }
    const CRResourceValue_t *found = nullptr;
    // The dates ascend, because CRReadResourceKey refuses an earlier one, so the scan may stop at
    // the first later date. With dates 10, 20 and 20, a request for 25 finds the third record and
    // a request for 5 finds none.
    for (int i = 0; i < definition->nrOfValues && definition->values[i]->date <= date; i++) {
        found = definition->values[i];
    }
    if (found == nullptr) {
        return 0;
    }
    if (value != nullptr) {
        *value = found->value;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Step update
// ---------------------------------------------------------------------------------------------

static void CRUpdateDatedResource(CRResource_t *definition, double now)
{
    // Starts from the record of the last step and only moves forward. This saves a scan from the
    // beginning, but a return to an earlier time needs CRResetResources first.
    int index = definition->currentIndex;
    if (index >= definition->nrOfValues || definition->values[index]->date > now) {
        return;
    }
    // A long step may pass several records, and the last one not after now wins. With dates 0, 10
    // and 20, index 0 and now at 25, the index goes to 2 and the record at 10 is skipped.
    while (index + 1 < definition->nrOfValues && definition->values[index + 1]->date <= now) {
        index++;
    }
    // Has to be worked out before currentIndex is overwritten. Records are compared, not their
    // contents: moving on to a record with an equal value counts as a change, and so does the
    // first record found after a reset.
    definition->changed = definition->firstStep || index != definition->currentIndex;
    definition->firstStep = 0;
    definition->currentIndex = index;
    definition->currentValue = definition->values[index]->value;
    definition->valueSet = 1;
}

static void CRUpdateEventResource(CRResource_t *definition, int wasSet)
{
    // The first record whose event is in the wanted state wins, so the order of the file's lines
    // is a priority when several match. Without a match valueSet stays 0, as the caller left it.
    for (int i = 0; i < definition->nrOfValues; i++) {
        const CRResourceValue_t *record = definition->values[i];
        if (record->stateItem == nullptr || record->stateItem->state != record->stateNumber) {
            continue;
        }
        int stateChanged = record->stateItem->changed != 0;
        // At the first step there is no earlier record to compare with, so the change flag of the
        // state item decides. Later, a different record or a step before without a value is a
        // change in itself; for the same record the state item decides again.
        if (definition->firstStep) {
            definition->changed = stateChanged;
        } else if (i != definition->currentIndex || !wasSet) {
            definition->changed = 1;
        } else {
            definition->changed = stateChanged;
        }
        definition->firstStep = 0;
        definition->currentIndex = i;
        definition->currentValue = record->value;
        definition->valueSet = 1;
        return;
    }
}

int CRUpdateResources(void)
{
    int anyChanged = 0;
    for (int i = 0; i < CRNrOfResources; i++) {
        CRResource_t *definition = CRResource[i];
        if (definition->nrOfValues == 0) {
            continue;
        }
        // Kept before valueSet is cleared, because the event update and the data-rate test both
        // need to know whether a record applied at the step before.
        int wasSet = definition->valueSet;
        definition->valueSet = 0;
        if (definition->values[0]->kind == CR_RES_VALUE_BY_DATE) {
            CRUpdateDatedResource(definition, CRCurrentDateTime);
        } else {
            CRUpdateEventResource(definition, wasSet);
        }
        int isSet = definition->valueSet;
        anyChanged |= isSet && definition->changed;
        // A data rate also counts as updated when its record stops applying, which the return
        // value does not show. The flag is only raised here; clearing it is left to the code that
        // uses it.
        if (CRIsDataRateResource(definition->resource) &&
            ((isSet && (!wasSet || definition->changed)) || (wasSet && !isSet))) {
            CRDataRateResUpdated = 1;
        }
    }
    return anyChanged;
}

void CRResetResources(void)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        CRResource_t *definition = CRResource[i];
        definition->currentIndex = 0;
        definition->valueSet = 0;
        definition->firstStep = 1;
        definition->changed = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------------------------

static void CRFreeResourceValues(CRResource_t *definition)
{
    // Leaves a definition that CRUpdateResources skips and that queries answer from its default,
    // so it can stay in the list without records.
    for (int i = 0; i < definition->nrOfValues; i++) {
        CRFreeMemory(definition->values[i]);
    }
    CRFreeMemory(definition->values);
    definition->values = nullptr;
    definition->nrOfValues = 0;
    definition->currentIndex = 0;
    definition->valueSet = 0;
}

void CRFreeResource(CRResource_t *definition)
{
    if (definition == nullptr) {
        return;
    }
    CRFreeResourceValues(definition);
    CRFreeMemory(definition);
}

void ConfigReaderResetEventResources(void)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        // What counts is that the Resource line named an event and a property, not the kind of the
        // records: a file keyed by events on a line without them keeps its records.
        if (CRResource[i]->eventBased) {
            CRFreeResourceValues(CRResource[i]);
        }
    }
}

void CRFreeResources(void)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        CRFreeResource(CRResource[i]);
    }
    CRFreeMemory(CRResource);
    CRResource = nullptr;
    CRNrOfResources = 0;
}

void CRInitialiseResourceData(void)
{
    CRFreeResources();
    CRCurrentResourcePtr = nullptr;
    CRResourceDateFound = 0;
    CRResourceEventFound = 0;
    CRResourcePreviousDate = 0.0;
}

static CRResource_t *CRAppendResource(int resource)
{
    // The count passed is that of the entries in use, and the call has to yield room for one more.
    // The count goes up only after the new pointer is stored.
    CRResource = static_cast<CRResource_t **>(
        CRReallocateMemory(CRResource, CRNrOfResources, sizeof(CRResource_t *), __FILE__, __LINE__));
    CRResource_t *definition = static_cast<CRResource_t *>(CRAllocateMemory(sizeof(CRResource_t), __FILE__, __LINE__));
    // Zero already stands for no item type, no default and no records; the fields set below are
    // those that need another start value.
    memset(definition, 0, sizeof(*definition));
    definition->resource = resource;
    definition->scale = 1.0;
    definition->firstStep = 1;
    CRResource[CRNrOfResources++] = definition;
    return definition;
}

// Removes the last definition, which a refused line had appended.
static void CRDropLastResource(void)
{
    // Relies on the refused definition still being the last one, so nothing else may be appended
    // while its line is read. Records already taken from its file are freed with it.
    CRFreeResource(CRResource[--CRNrOfResources]);
    CRResource[CRNrOfResources] = nullptr;
}

static void CRAppendResourceValue(CRResource_t *definition, const CRResourceValue_t *record)
{
    definition->values = static_cast<CRResourceValue_t **>(CRReallocateMemory(
        definition->values, definition->nrOfValues, sizeof(CRResourceValue_t *), __FILE__, __LINE__));
    CRResourceValue_t *copy =
        static_cast<CRResourceValue_t *>(CRAllocateMemory(sizeof(CRResourceValue_t), __FILE__, __LINE__));
    *copy = *record;
    definition->values[definition->nrOfValues++] = copy;
}

// ---------------------------------------------------------------------------------------------
// Resource line
// ---------------------------------------------------------------------------------------------

static const char *CRResourceLabel(int resource)
{
    return CRGetEnumerationLabel(CR_GROUP_RESOURCE_NAME, resource);
}

static void CRReportResourceError(const char *format, int resource)
{
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, CRResourceLabel(resource));
}

static void CRReportMissingValues(int resource)
{
    CRReportResourceError("Invalid definition of resource %s", resource);
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Missing default value or resource values");
}

static int CRSameItems(const CRResource_t *a, const CRResource_t *b)
{
    if (a->itemType != b->itemType || !QUORCompareLabels(a->experiment, b->experiment)) {
        return 0;
    }
    if (a->itemType == CR_RES_ITEM_EXP) {
        return 1;
    }
    if (!QUORCompareLabels(a->secondLabel, b->secondLabel)) {
        return 0;
    }
    return a->itemType != CR_RES_ITEM_MS || QUORCompareLabels(a->thirdLabel, b->thirdLabel);
}

static int CRResourceAlreadyDefined(const CRResource_t *definition)
{
    for (int i = 0; i < CRNrOfResources; i++) {
        const CRResource_t *other = CRResource[i];
        // The definition being read is already in the list, so it has to be left out or it would
        // match itself.
        if (other != definition && other->resource == definition->resource) {
            if (!CRDataResType[definition->resource] || CRSameItems(other, definition)) {
                return 1;
            }
        }
    }
    return 0;
}

// Reads the item type and the item labels of a per-item resource from item 1 on; answers the
// index of the next item, or -1 after reporting.
static int CRReadResourceItems(CRResource_t *definition, int nrOfItems, CRLineItem_t **items)
{
    int index = 1;
    definition->itemType = CR_RES_ITEM_EXP;
    // The item type may be left out. Item 1 exists, as CRReadResourceLine turns away a line with
    // the name alone; if it is quoted or is no item type, it is read as the experiment label
    // below.
    int itemType = CRGetEnumerationValue(CR_GROUP_RESOURCE_ITEM_TYPE, items[index]->text);
    if (items[index]->kind == CR_ITEM_KIND_LABEL && itemType > CR_RES_ITEM_NONE) {
        definition->itemType = itemType;
        index++;
    }
    // With an explicit mode type, for example, item 1 is the type, items 2 and 3 are the two
    // labels, and the data start at index 4.
    int nrOfLabels = definition->itemType == CR_RES_ITEM_EXP ? 1 : definition->itemType == CR_RES_ITEM_MS ? 3 : 2;
    char *labels[3] = {definition->experiment, definition->secondLabel, definition->thirdLabel};
    for (int j = 0; j < nrOfLabels; j++, index++) {
        if (index >= nrOfItems) {
            CRReportResourceError("Not enough items defined for resource %s", definition->resource);
            return -1;
        }
        if (!CRCheckItem(items[index], &CRIdentifierSpec, 1)) {
            CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Invalid item defined for resource %s",
                                CRResourceLabel(definition->resource));
            return -1;
        }
        QUORStringCopy(labels[j], CR_LABEL_SIZE, items[index]->text);
    }
    if (CRResourceAlreadyDefined(definition)) {
        CRReportResourceError("Resource %s with same items already found", definition->resource);
        return -1;
    }
    return index;
}

static int CRIsDefaultValueItem(const CRLineItem_t *item)
{
    double realValue;
    QUORBool_t boolValue;
    // Separates a default from what may stand in its place: a quoted item is a file name, and a
    // label that is neither a number nor a boolean is an event. A boolean is therefore judged by
    // CRCheckIfConfigValue and not read as an event name.
    return item->kind == CR_ITEM_KIND_LABEL &&
           (QUORCheckIfReal(item->text, &realValue) || QUORCheckIfBool(item->text, &boolValue));
}

// Reads the default value; a unit that converts with a factor other than 1 becomes the scale
// of the values of the resource file.
static int CRReadResourceDefault(CRResource_t *definition, const CRLineItem_t *item)
{
    const CRValueDef_t *valueDef = &CRDataResource[definition->resource];
    if (!CRCheckIfConfigValue(item, valueDef, &definition->defaultValue)) {
        return 0;
    }
    definition->defaultGiven = 1;
    double factor = 1.0;
    // Converts 1.0 of the default's unit to the resource's unit. For a default in a unit worth
    // 1000 bits/sec the scale becomes 1000, and a file value of 5 without a unit is later stored
    // as 5000.
    if (item->unitFlag && QUORConvertValue(item->unit, valueDef->unit, &factor, 1.0) && factor != 1.0) {
        definition->scaled = 1;
        definition->scale = factor;
    }
    return 1;
}

// Reads the resource file and its optional data column; answers the index of the next item,
// or -1 after reporting.
static int CRReadResourceFile(CRResource_t *definition, int index, int nrOfItems, CRLineItem_t **items)
{
    const char *fileName = items[index++]->text;
    definition->column = 1;
    // Whatever follows the file name must be the column, so a line that also names an event has to
    // give the column even if it is 1.
    if (index < nrOfItems) {
        int32_t column;
        if (!CRCheckItem(items[index], &CRIntegerSpec, 1) || !QUORCheckIfInt(items[index]->text, &column)) {
            return -1;
        }
        if (column < 1 || column > CR_MAX_DATA_COLUMN) {
            CRSetExplicitLineNumber(items[index]->lineNumber);
            CRReportErrorInt(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Invalid data column %d", column);
            CRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "For resource %s with data file %s",
                                 CRResourceLabel(definition->resource), fileName);
            return -1;
        }
        definition->column = column;
        index++;
    }
    // The target, the column and the flags must be set before the file is read, since
    // CRProcessResourceData works with them. Clearing the flags per file lets one file use dates
    // and the next one events. Refused file lines do not make this function fail.
    CRCurrentResourcePtr = definition;
    CRResourceDateFound = 0;
    CRResourceEventFound = 0;
    CRResourcePreviousDate = 0.0;
    CRFileReaderProcessFile(fileName, CR_MODE_RESOURCE);
    CRCurrentResourcePtr = nullptr;
    return index;
}

// Reads the event state and the property; answers 1 when the line ends there.
static int CRReadResourceEvent(CRResource_t *definition, int index, int nrOfItems, CRLineItem_t **items)
{
    if (!CRCheckItem(items[index], &CRIdentifierSpec, 1)) {
        return 0;
    }
    if (index + 1 >= nrOfItems) {
        CRReportErrorString2(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Resource %s with event %s is missing a property",
                             CRResourceLabel(definition->resource), items[index]->text);
        return 0;
    }
    if (!CRCheckItem(items[index + 1], &CRIdentifierSpec, 1)) {
        return 0;
    }
    if (index + 2 < nrOfItems) {
        CRReportResourceError("Too many items defined for resource %s", definition->resource);
        return 0;
    }
    QUORStringCopy(definition->event, sizeof(definition->event), items[index]->text);
    QUORStringCopy(definition->property, sizeof(definition->property), items[index + 1]->text);
    definition->eventBased = 1;
    return 1;
}

// Reads everything after the name and the items; answers 1 when the definition is kept.
static int CRReadResourceData(CRResource_t *definition, int index, int nrOfItems, CRLineItem_t **items)
{
    // The parts are optional but their order is fixed: default, file with column, event with
    // property. The index moves only past a part that was recognised, so the next test sees an
    // unrecognised item again.
    if (index < nrOfItems && CRIsDefaultValueItem(items[index])) {
        if (!CRReadResourceDefault(definition, items[index])) {
            return 0;
        }
        index++;
    }
    if (index < nrOfItems && items[index]->kind == CR_ITEM_KIND_STRING) {
        index = CRReadResourceFile(definition, index, nrOfItems, items);
        if (index < 0) {
            return 0;
        }
    }
    if (index < nrOfItems && !CRReadResourceEvent(definition, index, nrOfItems, items)) {
        return 0;
    }
    // An event alone is not enough: without a default, the file must have delivered at least one
    // record.
    if (!definition->defaultGiven && definition->nrOfValues == 0) {
        CRReportMissingValues(definition->resource);
        return 0;
    }
    return 1;
}

static int CRReadResourceLine(CRResource_t *definition, int nrOfItems, CRLineItem_t **items)
{
    int perItem = CRDataResType[definition->resource];
    if (nrOfItems == 1) {
        if (perItem) {
            CRReportResourceError("Not enough items defined for resource %s", definition->resource);
        } else {
            CRReportMissingValues(definition->resource);
        }
        return 0;
    }
    int index = 1;
    if (perItem) {
        index = CRReadResourceItems(definition, nrOfItems, items);
        if (index < 0) {
            return 0;
        }
    }
    return CRReadResourceData(definition, index, nrOfItems, items);
}

void CRProcessResource(int nrOfItems, CRLineItem_t **items)
{
    if (nrOfItems < 1) {
        return;
    }
    int resource = CRGetEnumerationValue(CR_GROUP_RESOURCE_NAME, items[0]->text);
    // The number indexes the resource tables without a further test, so the enumeration has to
    // stay within 0 to CR_NR_OF_RESOURCES - 1. A negative answer ends the line without a report.
    if (resource < 0) {
        return;
    }
    if (!CRDataResType[resource]) {
        for (int i = 0; i < CRNrOfResources; i++) {
            if (CRResource[i]->resource == resource) {
                CRReportResourceError("Resource %s already found", resource);
                return;
            }
        }
    }
    // The definition joins the list before its line is read, so a refusal at a later point has to
    // take it out again.
    CRResource_t *definition = CRAppendResource(resource);
    if (!CRReadResourceLine(definition, nrOfItems, items)) {
        CRDropLastResource();
    }
}

// ---------------------------------------------------------------------------------------------
// Resource-file line
// ---------------------------------------------------------------------------------------------

static void CRReportResourceLineFormat(void)
{
    CRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "Resource line format: %s", "<date|identifier> <value [unit]> ...");
}

static void CRReportAtItem(const CRLineItem_t *item, const char *format)
{
    CRSetExplicitLineNumber(item->lineNumber);
    CRReportErrorString(QUOR_ERROR, QUOR_TRACE_HIERARCHY, format, item->text);
}

static void CRReportNotMerged(const CRLineItem_t *item, const char *format)
{
    CRReportAtItem(item, format);
    CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Date and event entries can not be merged");
}

// Reads the date or event of a resource-file line into the record; 0 after reporting.
static int CRReadResourceKey(const CRLineItem_t *item, CRResourceValue_t *record)
{
    if (item->kind != CR_ITEM_KIND_LABEL) {
        CRReportAtItem(item, "Invalid (non-label) item %s");
        return 0;
    }
    if (item->unitFlag) {
        CRReportAtItem(item, "No unit allowed for item %s");
        return 0;
    }
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double date;
    // Only an absolute date-time is a date here. A text that reads as another type of time goes on
    // to the identifier test below.
    if (QUORCheckIfDateTime(item->text, &type, &format, &date) && type == QUOR_ABSOLUTE_TIME) {
        if (CRResourceEventFound) {
            CRReportNotMerged(item, "Incompatible resource date entry %s");
            return 0;
        }
        // CRResourceDateFound keeps the first date from being compared with the initial 0.0. An
        // equal date is accepted, and the later of the two lines then wins.
        if (CRResourceDateFound && date < CRResourcePreviousDate) {
            CRReportAtItem(item, "Resource date %s before previous date");
            CRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Resource dates must be consecutive");
            return 0;
        }
        record->kind = CR_RES_VALUE_BY_DATE;
        record->date = date;
        return 1;
    }
    if (!QUORCheckIfID(item->text)) {
        CRReportAtItem(item, "Invalid date or event value %s");
        return 0;
    }
    if (CRResourceDateFound) {
        CRReportNotMerged(item, "Incompatible resource event entry %s");
        return 0;
    }
    record->kind = CR_RES_VALUE_BY_EVENT;
    QUORStringCopy(record->event, sizeof(record->event), item->text);
    return 1;
}

static int CRReadResourceFileValue(const CRResource_t *definition, const CRLineItem_t *item,
                                   CRSettingValue_t *value)
{
    if (item->kind != CR_ITEM_KIND_LABEL) {
        CRReportAtItem(item, "Invalid (non-label) item %s");
        return 0;
    }
    // The dash is stored as a record of its own. Among dated values it ends the record before it,
    // which would otherwise run on.
    if (strcmp(item->text, "-") == 0) {
        memset(value, 0, sizeof(*value));
        value->valueType = CR_VALUE_NONE;
        return 1;
    }
    if (!CRCheckIfConfigValue(item, &CRDataResource[definition->resource], value)) {
        return 0;
    }
    // Only a real value without a unit of its own is taken to be in the default's unit; one with a
    // unit stays as CRCheckIfConfigValue delivered it, so the scale is not applied on top.
    if (value->valueType == CR_VALUE_REAL && !item->unitFlag && definition->scaled) {
        value->realValue *= definition->scale;
    }
    return 1;
}

void CRProcessResourceData(CRKeywordLine_t *keywordLine)
{
    CRResource_t *definition = CRCurrentResourcePtr;
    if (definition == nullptr) {
        return;
    }
    // Item 0 is the date or event, so data column n is item n, and column 3 needs four items.
    // Further columns are ignored, which allows several resources to take their values from one
    // file.
    if (keywordLine->nrOfItems < definition->column + 1) {
        CRReportError(QUOR_ERROR, QUOR_TRACE_HIERARCHY, "Not enough items on resource line");
        CRReportErrorInt(QUOR_INFO, QUOR_TRACE_NONE, "Expected at least %d data items", definition->column + 1);
        return;
    }
    CRResourceValue_t record = {};
    if (!CRReadResourceKey(keywordLine->item[0], &record) ||
        !CRReadResourceFileValue(definition, keywordLine->item[definition->column], &record.value)) {
        CRReportResourceLineFormat();
        return;
    }
    // Noted only after both the key and the value were accepted, so a refused line neither ties
    // the file to dates or events nor moves the previous date.
    if (record.kind == CR_RES_VALUE_BY_DATE) {
        CRResourceDateFound = 1;
        CRResourcePreviousDate = record.date;
    } else {
        CRResourceEventFound = 1;
    }
    CRAppendResourceValue(definition, &record);
}
