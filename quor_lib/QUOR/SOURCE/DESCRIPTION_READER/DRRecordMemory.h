// Allocation of the description records: every record and list belongs to the description
// reader's memory user; lists grow in the reader's chunks.
#ifndef DR_RECORD_MEMORY_H
#define DR_RECORD_MEMORY_H

#include <cstring>

#include "QUORMemoryUtils.h"
#include "QUOROwned.h"

// A new record with every field zero.
template <typename Record>
Record *DRNewRecord(void)
{
    Record *record = static_cast<Record *>(DRAllocateMemory(sizeof(Record), __FILE__, __LINE__));
    memset(record, 0, sizeof(Record));
    return record;
}

// Appends record to a list that grows in the reader's chunks. A new record that the list owns
// from there is given with its freeRecord: when the list has no room for it, it is freed as the
// call is aborted. Without freeRecord the list only refers to the record.
template <typename Record>
void DRAppendToList(Record ***list, int *count, Record *record, void (*freeRecord)(Record *) = nullptr)
{
    QUOROwned<Record> owner(freeRecord != nullptr ? record : nullptr, freeRecord);
    *list = static_cast<Record **>(
        DRReallocateMemory(*list, *count, sizeof(Record *), __FILE__, __LINE__));
    owner.release();
    (*list)[*count] = record;
    (*count)++;
}

// Frees every element and the list, and forgets both.
template <typename Record>
void DRFreeList(Record ***list, int *count, void (*freeElement)(Record *))
{
    for (int i = 0; i < *count; i++) {
        freeElement((*list)[i]);
    }
    DRFreeMemory(*list);
    *list = nullptr;
    *count = 0;
}

template <typename Record>
void DRFreePlainRecord(Record *record)
{
    DRFreeMemory(record);
}

inline void DRFreeLabel(char *label)
{
    DRFreeMemory(label);
}

inline void DRFreeLabelList(char ***list, int *count)
{
    DRFreeList(list, count, DRFreeLabel);
}

// Frees an owned text and clears the pointer that held it.
inline void DRFreeText(char **text)
{
    DRFreeMemory(*text);
    *text = nullptr;
}

#endif
