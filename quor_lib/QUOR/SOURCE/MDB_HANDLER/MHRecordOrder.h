// Order and equality of the field values of mission-database records, and the sort that
// puts records and record lists in that order.
//
// Numeric text compares as numbers when both texts are integers and as text otherwise, which
// is no consistent order (1a < 9 < 10 < 1a). The merge sort below stays sound under such a
// comparison: it only compares elements and moves them within the array, so it always ends
// with the same elements in some order.
#ifndef MH_RECORD_ORDER_H
#define MH_RECORD_ORDER_H

#include <cstdint>
#include <cstring>

#include "MHMDBReader.h"
#include "QUORMemoryUtils.h"

// Negative, 0 or positive as defined value a sorts before, with or after defined value b.
int32_t MHCompareValues(int32_t fieldType, const void *a, const void *b);
// The same for fields, an empty field sorting after a defined one.
int32_t MHCompareFields(int32_t fieldType, const MHFieldValue_t *a, const MHFieldValue_t *b);
// The order of a field against a given value (which counts as defined).
int32_t MHCompareFieldWithValue(int32_t fieldType, const MHFieldValue_t *field, const void *value);
// Equality of lookups: text without regard to letter case (never as numbers), integers and
// enumerations by value, relative times exactly.
int32_t MHValuesEqual(int32_t fieldType, const void *a, const void *b);
int32_t MHFieldEqualsValue(int32_t fieldType, const MHFieldValue_t *field, const void *value);
// Records by the table's sort field, then by every other field in field order.
int32_t MHCompareRecords(const MHTableDef_t *definition, const MHRecord_t *a, const MHRecord_t *b);

// Sorts count elements stably; compare(a, b) answers negative, 0 or positive.
template <typename Element, typename Compare>
void MHMergeSort(Element *elements, int32_t count, Compare compare)
{
    if (count < 2) {
        return;
    }
    Element *buffer = static_cast<Element *>(
        MHAllocateMemory(static_cast<int32_t>(sizeof(Element)) * count, __FILE__, __LINE__));
    Element *from = elements;
    Element *to = buffer;
    for (int64_t width = 1; width < count; width *= 2) {
        for (int64_t low = 0; low < count; low += 2 * width) {
            const int64_t middle = low + width < count ? low + width : count;
            const int64_t high = low + 2 * width < count ? low + 2 * width : count;
            int64_t left = low;
            int64_t right = middle;
            for (int64_t out = low; out < high; out++) {
                const bool takeRight = left >= middle || (right < high && compare(from[right], from[left]) < 0);
                to[out] = takeRight ? from[right++] : from[left++];
            }
        }
        Element *swap = from;
        from = to;
        to = swap;
    }
    if (from != elements) {
        memcpy(elements, from, sizeof(Element) * static_cast<size_t>(count));
    }
    MHFreeMemory(buffer);
}

#endif
