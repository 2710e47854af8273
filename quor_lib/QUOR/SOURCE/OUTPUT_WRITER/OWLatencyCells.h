// The cells of DS_latency.out: the latency of one data store in one latency period, and the
// maximum over the stores that an experiment's latency covers, with the legend marker each one
// calls for.
#ifndef OW_LATENCY_CELLS_H
#define OW_LATENCY_CELLS_H

#include <cstdint>

#include "TEStateHandler.h"

// Legend markers, in the order of the legend lines.
enum {
    OW_LEGEND_VALUE = 0,       // [n]
    OW_LEGEND_ESTIMATE = 1,    // [n-]
    OW_LEGEND_PENDING = 2,     // [+]
    OW_LEGEND_NONE = 3,        // [-]
    OW_LEGEND_NONE_MINUS = 4,  // [--]
    OW_NR_OF_LEGENDS = 5
};

#define OW_LATENCY_TEXT_LENGTH 16

typedef struct OWLatencyCell_t {
    char text[OW_LATENCY_TEXT_LENGTH];  // whole days, "+" or "-"
    int32_t minus;                      // followed by the '-' marker (LATENCY_WRITE_MINUS only)
    int32_t legend;
} OWLatencyCell_t;

// The cell of a store's latency record; a null record has no data and no estimate.
OWLatencyCell_t OWStoreLatencyCell(const TELatencyPeriod_t* record, int32_t writeMinus);
// The maximum cell over the records of the included stores, walked in order.
OWLatencyCell_t OWMaximumLatencyCell(const TELatencyPeriod_t* const* records, int32_t count, int32_t writeMinus);

#endif
