// Allocation of the executor's records: every record and list belongs to the executor's memory
// user; lists grow geometrically (TEReallocateMemory).
#ifndef TE_RECORD_MEMORY_H
#define TE_RECORD_MEMORY_H

#include <cstdint>
#include <cstring>

#include "QUORMemoryUtils.h"
#include "QUOROwned.h"
#include "TEErrorHandler.h"

// A new array of count records with every field zero (count at least 1).
template <typename Record>
Record* TENewArray(int32_t count)
{
    const int64_t bytes = static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(Record));
    Record* array = static_cast<Record*>(
        TEAllocateMemory(bytes > INT32_MAX ? -1 : static_cast<int32_t>(bytes), __FILE__, __LINE__));
    memset(static_cast<void*>(array), 0, static_cast<size_t>(bytes));
    return array;
}

// An array of count records with every field zero for the span of a block: held on the stack
// when count is at most Held, allocated (and freed again at the end of the block) otherwise, so
// that the calls of a step that need a few records allocate nothing.
template <typename Record, int32_t Held>
class TEHeldArray {
public:
    explicit TEHeldArray(int32_t count) : m_records(count <= Held ? m_held : TENewArray<Record>(count))
    {
        for (int32_t i = 0; m_records == m_held && i < count; i++) {
            m_held[i] = Record{};
        }
    }
    ~TEHeldArray()
    {
        if (m_records != m_held) {
            TEFreeSafeMemory(&m_records);
        }
    }
    TEHeldArray(const TEHeldArray&) = delete;
    TEHeldArray& operator=(const TEHeldArray&) = delete;

    Record* records() { return m_records; }
    Record& operator[](int32_t i) { return m_records[i]; }

private:
    Record m_held[Held];
    Record* m_records;
};

template <typename Record>
void TEFreePlainRecord(Record* record)
{
    TEFreeSafeMemory(&record);
}

// A new record with every field zero.
template <typename Record>
Record* TENewRecord(void)
{
    return TENewArray<Record>(1);
}

// Owns a record or an array that TENewArray made until release() hands it over (QUOROwned), with
// freeRecord: the memory alone by default.
template <typename Record>
class TEOwned : public QUOROwned<Record> {
public:
    explicit TEOwned(Record* record, void (*freeRecord)(Record*) = TEFreePlainRecord<Record>)
        : QUOROwned<Record>(record, freeRecord)
    {
    }
};

// Appends a new record to a list that grows geometrically and owns it from there; a record that
// the list has no room for is freed with freeRecord (the memory alone by default) as the call is
// aborted.
template <typename Record>
void TEAppendToList(Record*** list, int32_t* count, Record* record,
                    void (*freeRecord)(Record*) = TEFreePlainRecord<Record>)
{
    TEOwned<Record> owner(record, freeRecord);
    *list = static_cast<Record**>(TEReallocateMemory(*list, *count, sizeof(Record*), __FILE__, __LINE__));
    (*list)[*count] = owner.release();
    (*count)++;
}

// Frees every non-null element with freeElement, then the list, and forgets both.
template <typename Record>
void TEFreeList(Record*** list, int32_t* count, void (*freeElement)(Record*))
{
    if (*list == nullptr) {
        *count = 0;
        return;
    }
    for (int32_t i = 0; i < *count; i++) {
        if ((*list)[i] != nullptr) {
            freeElement((*list)[i]);
        }
    }
    TEFreeSafeMemory(list);
    *count = 0;
}

// Puts each record of a described list at the position of its description index; a position
// that stays empty is the internal error of the code.
template <typename Record>
TEOwned<Record*> TEInDescriptionOrder(Record** list, int count, int32_t code)
{
    TEOwned<Record*> ordered(TENewArray<Record*>(count));
    for (int i = 0; i < count; i++) {
        const int index = list[i]->index;
        if (index >= 0 && index < count && ordered[index] == nullptr) {
            ordered[index] = list[i];
        }
    }
    for (int i = 0; i < count; i++) {
        if (ordered[i] == nullptr) {
            TEReportInternalError(code);
        }
    }
    return ordered;
}

#endif
