// Allocation of the input timeline reader's records: every record, text and list belongs to
// the reader's memory user; lists grow in the reader's chunks. The pointing request handler
// allocates the parts of timeline entries through these too, so that the reader frees them.
#ifndef IR_RECORD_MEMORY_H
#define IR_RECORD_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QUORMemoryUtils.h"
#include "QUOROwned.h"

// A new record with every field zero.
template <typename Record>
Record* IRNewRecord(void)
{
    Record* record = static_cast<Record*>(IRAllocateMemory(sizeof(Record), __FILE__, __LINE__));
    memset(static_cast<void*>(record), 0, sizeof(Record));
    return record;
}

// Appends record to a list that grows in the reader's chunks. A new record that the list owns
// from there is given with its freeRecord: when the list has no room for it, it is freed as the
// call is aborted. Without freeRecord the caller keeps the record when the append fails.
template <typename Record>
void IRAppendToList(Record*** list, int32_t* count, Record* record, void (*freeRecord)(Record*) = nullptr)
{
    QUOROwned<Record> owner(freeRecord != nullptr ? record : nullptr, freeRecord);
    *list = static_cast<Record**>(IRReallocateMemory(*list, *count, sizeof(Record*), __FILE__, __LINE__));
    owner.release();
    (*list)[*count] = record;
    (*count)++;
}

// Frees a block and clears the pointer that held it.
template <typename Pointer>
void IRFreeBlock(Pointer** pointer)
{
    IRFreeSafeMemory(pointer);
}

// Frees every non-null element with freeElement, then the list, and forgets both.
template <typename Record>
void IRFreeList(Record*** list, int32_t* count, void (*freeElement)(Record*))
{
    for (int32_t i = 0; i < *count; i++) {
        if ((*list)[i] != nullptr) {
            freeElement((*list)[i]);
        }
    }
    IRFreeSafeMemory(list);
    *count = 0;
}

template <typename Record>
void IRFreePlainRecord(Record* record)
{
    IRFreeSafeMemory(&record);
}

// A new block of size bytes holding text, cut to size - 1 characters.
char* IRNewText(const char* text, size_t size);
// A new copy of the whole text.
char* IRDuplicateText(const char* text);

#endif
