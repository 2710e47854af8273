// Lookups of mission-database records by field value.
#include "MHMDBQueries.h"

#include <cstring>

#include "MHMDBReader.h"
#include "MHRecordOrder.h"
#include "QUORMemoryUtils.h"

// One slot per table: a query with another field or value replaces the previous list. The zeroed
// start gives orderField 0, which is a real field number. MHClearMultiQuery sets it to
// MH_NO_ORDER_FIELD, and MHBuildMultiQuery runs that before it fills a slot.
MHMultiQuery_t MHMultiQuery[MH_NR_OF_TABLE_DEFS] = {};

namespace {

// Shared by all tables, so a successful MHFindRecord on one table also changes the number a caller
// still points to from another. A failed lookup leaves it as it was.
int32_t MHFoundRecord = 0;

// The definition of a loaded table, or null.
const MHTableDef_t *MHLoadedTable(int32_t table)
{
    return MHMDBLoaded && table >= 0 && table < MH_NR_OF_TABLE_DEFS ? &MHTableDef[table] : nullptr;
}

int32_t MHFieldInRange(const MHTableDef_t *definition, int32_t field)
{
    return field >= 0 && field < definition->nrOfFields;
}

int32_t MHFieldType(int32_t table, int32_t field)
{
    return MHTableDef[table].field[field].fieldType;
}

// Checks no ranges: callers must have tested table, record and field first.
const MHFieldValue_t *MHFieldOf(int32_t table, int32_t record, int32_t field)
{
    return MHTableData[table].record[record]->field[field];
}

// Numeric text sorts in no consistent order, so a binary search over it may miss a record.
int32_t MHIsOrderedSortField(int32_t table, int32_t field)
{
    // By the header's rule 9 comes before 10 as numbers, but 1A is compared with both as text. 10
    // before 1A, 1A before 9 and 9 before 10 then form a circle.
    return field == MHTableDef[table].sortField && MHFieldType(table, field) != MH_FIELD_NUMERIC_TEXT;
}

// The first record, in sort order, whose sort field compares equal to the value; -1 when
// none does.
int32_t MHFirstSortedMatch(int32_t table, const void *value)
{
    const int32_t field = MHTableDef[table].sortField;
    const int32_t fieldType = MHFieldType(table, field);
    int32_t low = 0;
    int32_t high = MHTableData[table].nrOfRecords;
    // Records before low compare less than the value, and records from high on do not. With sort
    // values 2, 4, 4, 7 and value 4, middle is 2, then 1, then 0, and low ends at 1, the first of
    // the equal records.
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (MHCompareFieldWithValue(fieldType, MHFieldOf(table, middle, field), value) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    // low equals the record count when the table is empty or every record compares less, so the
    // bound is tested before the record is read.
    if (low < MHTableData[table].nrOfRecords &&
        MHCompareFieldWithValue(fieldType, MHFieldOf(table, low, field), value) == 0) {
        return low;
    }
    return -1;
}

// The first record from `from` on whose field equals the value; -1 when none does.
int32_t MHScanForValue(int32_t table, int32_t field, const void *value, int32_t from)
{
    const int32_t fieldType = MHFieldType(table, field);
    for (int32_t record = from; record < MHTableData[table].nrOfRecords; record++) {
        if (MHFieldEqualsValue(fieldType, MHFieldOf(table, record, field), value)) {
            return record;
        }
    }
    return -1;
}

// The number of bytes to copy from a caller's value, so the value must have the form its field
// type asks for. Text includes its terminating zero.
size_t MHValueSize(int32_t fieldType, const void *value)
{
    switch (fieldType) {
    case MH_FIELD_TEXT:
    case MH_FIELD_NUMERIC_TEXT:
        return strlen(static_cast<const char *>(value)) + 1;
    case MH_FIELD_RELATIVE_TIME:
        return sizeof(double);
    default:
        return sizeof(int32_t);
    }
}

int32_t MHQueryIsCached(int32_t table, int32_t field, const void *value)
{
    const MHMultiQuery_t *query = &MHMultiQuery[table];
    if (!query->defined) {
        return 0;
    }
    // An all-records query matches only a cached all-records query, whatever the field, because
    // the field plays no part in that list.
    if (value == nullptr || !query->hasValue) {
        return value == nullptr && !query->hasValue;
    }
    return query->field == field && MHValuesEqual(MHFieldType(table, field), query->value, value);
}

void MHAppendToQuery(MHMultiQuery_t *query, int32_t record)
{
    // The count is passed before it is raised, and the returned block replaces the pointer because
    // growing may move the list.
    query->recordNumber = static_cast<int32_t *>(
        MHReallocateMemory(query->recordNumber, query->nrOfRecords, sizeof(int32_t), __FILE__, __LINE__));
    query->recordNumber[query->nrOfRecords++] = record;
}

// Lists the records whose field equals the value. Over an ordered sort field the equal
// records stand together from the first one the binary search finds.
void MHListMatchingRecords(int32_t table, int32_t field, const void *value)
{
    MHMultiQuery_t *query = &MHMultiQuery[table];
    const int32_t fieldType = MHFieldType(table, field);
    const int32_t ordered = MHIsOrderedSortField(table, field);
    const int32_t from = ordered ? MHFirstSortedMatch(table, value) : 0;
    // When the binary search finds nothing, from is -1 and the loop ends at once with an empty
    // list. With sort values 3, 5, 5, 8 and value 5, it starts at record 1, lists 1 and 2 and
    // stops at 3.
    for (int32_t record = from; record >= 0 && record < MHTableData[table].nrOfRecords; record++) {
        const MHFieldValue_t *fieldValue = MHFieldOf(table, record, field);
        if (MHFieldEqualsValue(fieldType, fieldValue, value)) {
            MHAppendToQuery(query, record);
        } else if (ordered && fieldValue->defined) {
            // Only a defined field with another value ends the run; an undefined one is passed
            // over.
            break;
        }
    }
}

void MHBuildMultiQuery(int32_t table, int32_t field, const void *value)
{
    MHClearMultiQuery(table);
    MHMultiQuery_t *query = &MHMultiQuery[table];
    if (value == nullptr) {
        for (int32_t record = 0; record < MHTableData[table].nrOfRecords; record++) {
            MHAppendToQuery(query, record);
        }
    } else {
        MHListMatchingRecords(table, field, value);
        const size_t size = MHValueSize(MHFieldType(table, field), value);
        // The slot keeps its own copy, because the caller's value may change or go out of scope
        // before the next call compares against it.
        query->value = MHAllocateMemory(static_cast<int32_t>(size), __FILE__, __LINE__);
        memcpy(query->value, value, size);
        query->hasValue = 1;
    }
    query->field = field;
    // Set even when no record matched, so repeating a query without matches is answered from the
    // cache with a count of 0.
    query->defined = 1;
}

void MHOrderMultiQuery(int32_t table, int32_t orderField)
{
    MHMultiQuery_t *query = &MHMultiQuery[table];
    const int32_t fieldType = MHFieldType(table, orderField);
    MHMergeSort(query->recordNumber, query->nrOfRecords, [table, orderField, fieldType](int32_t a, int32_t b) {
        const int32_t order =
            MHCompareFields(fieldType, MHFieldOf(table, a, orderField), MHFieldOf(table, b, orderField));
        // Equal fields fall back to the record number. The list may already be sorted by another
        // field, and this tie rule makes the result independent of that earlier order.
        return order != 0 ? order : (a < b ? -1 : (a > b ? 1 : 0));
    });
    query->orderField = orderField;
}

}  // namespace

void MHClearMultiQuery(int32_t table)
{
    MHMultiQuery_t *query = &MHMultiQuery[table];
    MHFreeMemory(query->value);
    MHFreeMemory(query->recordNumber);
    // Zeroing drops the freed pointers, so clearing twice does not free them again. orderField is
    // set separately because 0 would mean sorted by the first field.
    memset(query, 0, sizeof(*query));
    query->orderField = MH_NO_ORDER_FIELD;
}

int32_t MHGetNrOfRecords(int32_t table)
{
    return MHLoadedTable(table) != nullptr ? MHTableData[table].nrOfRecords : 0;
}

// Also answers null for numbers out of range. The result points into the record itself, so it
// lasts only until the table is emptied, and the caller must not free it.
void *MHGetFieldData(int32_t table, int32_t record, int32_t field)
{
    const MHTableDef_t *definition = MHLoadedTable(table);
    if (definition == nullptr || record < 0 || record >= MHTableData[table].nrOfRecords ||
        !MHFieldInRange(definition, field)) {
        return nullptr;
    }
    const MHFieldValue_t *fieldValue = MHFieldOf(table, record, field);
    return fieldValue->defined ? fieldValue->value : nullptr;
}

int32_t *MHFindRecord(int32_t table, int32_t field, const void *value)
{
    const MHTableDef_t *definition = MHLoadedTable(table);
    if (definition == nullptr || !MHFieldInRange(definition, field) || value == nullptr) {
        return nullptr;
    }
    int32_t found = -1;
    if (field != definition->sortField) {
        found = MHScanForValue(table, field, value, 0);
    } else {
        // The binary search finds where records start to compare equal, and the scan from there
        // applies the equality test that decides a match. For numeric text the search may miss, so
        // the whole table is scanned before the answer is none.
        const int32_t first = MHFirstSortedMatch(table, value);
        found = first >= 0 ? MHScanForValue(table, field, value, first) : -1;
        if (found < 0 && !MHIsOrderedSortField(table, field)) {
            found = MHScanForValue(table, field, value, 0);
        }
    }
    if (found < 0) {
        return nullptr;
    }
    MHFoundRecord = found;
    return &MHFoundRecord;
}

int32_t MHGetNrOfMultiRecords(int32_t table, int32_t field, const void *value)
{
    const MHTableDef_t *definition = MHLoadedTable(table);
    if (definition == nullptr || !MHFieldInRange(definition, field)) {
        return 0;
    }
    if (!MHQueryIsCached(table, field, value)) {
        MHBuildMultiQuery(table, field, value);
    }
    return MHMultiQuery[table].nrOfRecords;
}

int32_t *MHFindMultiRecord(int32_t table, int32_t field, const void *value, int32_t n, int32_t orderField)
{
    const int32_t count = MHGetNrOfMultiRecords(table, field, value);
    // An unloaded table or a bad field gives a count of 0, so this test also keeps such a table
    // number from indexing MHMultiQuery below.
    if (n < 0 || n >= count) {
        return nullptr;
    }
    MHMultiQuery_t *query = &MHMultiQuery[table];
    // Without an order field the list is used as it stands, which may be the order left by an
    // earlier call on the same cached query.
    if (orderField != MH_NO_ORDER_FIELD) {
        if (!MHFieldInRange(&MHTableDef[table], orderField)) {
            return nullptr;
        }
        if (orderField != query->orderField) {
            MHOrderMultiQuery(table, orderField);
        }
    }
    // Points into the cached list: a new query on this table frees it, and sorting by another
    // field can change the number found there.
    return &query->recordNumber[n];
}
