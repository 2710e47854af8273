// Rows of the periodic reports that repeat the previous step's values reuse its text: each report
// file has a cache of the text of its last row after the time column and of the values that row
// was formatted from. A row whose values are all unchanged is written as the new time text and
// the cached text, without formatting a number.
#ifndef OW_ROW_CACHE_H
#define OW_ROW_CACHE_H

#include <cstdint>
#include <cstdio>

// The caches of the periodic report files.
enum {
    OW_CACHE_POWER_AVG = 0,
    OW_CACHE_POWER_PEAK,
    OW_CACHE_POWER_LOW,
    OW_CACHE_DATA_RATE_AVG,
    OW_CACHE_DATA_RATE_PEAK,
    OW_CACHE_DATA_RATE_LOW,
    OW_CACHE_DATA_FLOWS,
    OW_CACHE_RESOURCES_REPORT,
    OW_CACHE_BUS_TRAFFIC,
    OW_NR_OF_ROW_CACHES
};

// The values of the row being written, filled by the report before OWWriteCachedRow.
typedef struct OWRowValues_t {
    double* values;
    int32_t count;
    int32_t capacity;
} OWRowValues_t;

// Empties the values of a row of the cache; OWAddRowValue appends one.
OWRowValues_t* OWStartRowValues(int32_t cache);
// Grows the array of the values by a chunk.
void OWGrowRowValues(OWRowValues_t* values);
inline void OWAddRowValue(OWRowValues_t* values, double value)
{
    if (values->count == values->capacity) {
        OWGrowRowValues(values);
    }
    values->values[values->count++] = value;
}

// Writes timeText (in its own format, "%s" when null) and the rest of the row: the cached text
// when the cache's values equal those started for it, else the text that writeRest writes (the
// cells and the line end) for argument, which the cache keeps.
typedef void (*OWRowWriter_t)(FILE* stream, int32_t argument);
void OWWriteCachedRow(int32_t cache, FILE* stream, const char* timeFormat, const char* timeText,
                      OWRowWriter_t writeRest, int32_t argument);

// Frees every cache (at the report writers' cleanup).
void OWFreeRowCaches(void);

#endif
