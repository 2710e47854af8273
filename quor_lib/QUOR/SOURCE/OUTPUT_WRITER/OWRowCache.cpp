/*
 * Keeps, for each report, the numbers and the formatted text of its last row, so an unchanged row
 * is written without formatting. A caller fills the pending values from OWStartRowValues, then
 * calls OWWriteCachedRow, which compares them with the cached ones. The caches are static and
 * shared by all callers.
 */
#include "OWRowCache.h"

#include <cstdlib>
#include <cstring>

#include "QUORMemoryUtils.h"

// Called at a multiple of this many elements, TEReallocateMemory leaves room for at least this
// many more.
#define OW_VALUES_CHUNK 64

typedef struct OWRowCache_t {
    OWRowValues_t pending;  // the values of the row being written
    OWRowValues_t cached;   // the values the cached text was formatted from
    int32_t valid;
    FILE* textStream;  // memory stream holding the cached text
    char* text;
    size_t textSize;
    size_t textLength;  // of the cached text
} OWRowCache_t;

static OWRowCache_t OWRowCaches[OW_NR_OF_ROW_CACHES];

OWRowValues_t* OWStartRowValues(int32_t cache)
{
    OWRowValues_t* values = &OWRowCaches[cache].pending;
    // Only the count is reset; the array and its capacity are reused for the next row.
    values->count = 0;
    return values;
}

void OWGrowRowValues(OWRowValues_t* values)
{
    values->values = static_cast<double*>(
        TEReallocateMemory(values->values, values->count, static_cast<int32_t>(sizeof(double)), __FILE__, __LINE__));
    // Growing from 0 in steps of 64, when the array is full, keeps the count here at 0, 64, 128
    // and so on, the multiples the allocator relies on.
    values->capacity = values->count + OW_VALUES_CHUNK;
}

static int32_t OWSameValues(const OWRowValues_t* first, const OWRowValues_t* second)
{
    // The comparison is by bytes, so 0.0 and -0.0 differ, which merely costs a new formatting.
    return first->count == second->count &&
           (first->count == 0 ||
            memcmp(first->values, second->values, sizeof(double) * static_cast<size_t>(first->count)) == 0);
}

// Formats the rest of the row into the cache's text.
static int32_t OWFormatRest(OWRowCache_t* cache, OWRowWriter_t writeRest, int32_t argument)
{
    if (cache->textStream == nullptr) {
        cache->textStream = open_memstream(&cache->text, &cache->textSize);
        if (cache->textStream == nullptr) {
            return 0;
        }
    }
    rewind(cache->textStream);
    writeRest(cache->textStream, argument);
    if (fflush(cache->textStream) != 0) {
        return 0;
    }
    // The position after writing is the length of this row; the tail of a longer earlier row may
    // still lie behind it.
    cache->textLength = static_cast<size_t>(ftell(cache->textStream));
    return 1;
}

void OWWriteCachedRow(int32_t cache, FILE* stream, const char* timeFormat, const char* timeText,
                      OWRowWriter_t writeRest, int32_t argument)
{
    OWRowCache_t* row = &OWRowCaches[cache];
    if (timeFormat != nullptr) {
        fprintf(stream, timeFormat, timeText);
    } else {
        fputs(timeText, stream);
    }
    if (!row->valid || !OWSameValues(&row->pending, &row->cached)) {
        // OWFormatRest overwrites the text, so after a failure the old values no longer describe
        // it.
        row->valid = 0;
        if (!OWFormatRest(row, writeRest, argument)) {
            writeRest(stream, argument);
            return;
        }
        // Swapping exchanges the arrays without copying, and each keeps one owner.
        const OWRowValues_t swap = row->cached;
        row->cached = row->pending;
        row->pending = swap;
        row->valid = 1;
    }
    fwrite(row->text, 1, row->textLength, stream);
}

void OWFreeRowCaches(void)
{
    for (OWRowCache_t& cache : OWRowCaches) {
        if (cache.textStream != nullptr) {
            fclose(cache.textStream);
        }
        // The buffer of a memory stream is the caller's to free, after fclose.
        free(cache.text);
        TEFreeSafeMemory(&cache.pending.values);
        TEFreeSafeMemory(&cache.cached.values);
        cache = OWRowCache_t{};
    }
}
