// DS_latency.out: the data latency of the mass-memory data stores per latency period. Every
// experiment that a downlink takes from a mass memory (data-flow FROM, FROM_DS or FROM_FTS into
// an experiment holding data stores) gets a maximum column over the stores its latency covers,
// then a column per store reported for it. The column header is written at initialise, the rows
// and the legend of the markers written at the finish.
#ifndef OW_DS_LATENCY_REPORT_H
#define OW_DS_LATENCY_REPORT_H

#include <cstdint>

#include "TEStateHandler.h"

// Whether the store counts for the experiment's maximum latency and the first-line label of the
// store's column. A store of a kind kept out of the latency report never does.
int32_t OWCheckIfDSIncluded(const TEExperiment_t* experiment, const TEDataStore_t* store);
// Whether the store gets a column of its own for the experiment.
int32_t OWCheckIfDSReported(const TEExperiment_t* experiment, const TEDataStore_t* store);

// The three header lines (two in the comma-separated layout).
void OWPrintDSLatencyHeader(void);
// A row per latency period, then the legend of the markers written.
void OWWriteDSLatencyBody(void);

#endif
