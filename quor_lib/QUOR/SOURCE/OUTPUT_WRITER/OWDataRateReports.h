// The data-rate reports (data_rate_avg.out, data_rate_peak.out, data_rate_low.out): a column
// header at initialise and a value row every OWReportingInterval steps. Column groups: the
// available uplink, the spacecraft total (left out when a mass memory is defined), then one
// group per experiment by its kind: plain, routed into a mass memory, or the mass memory itself
// (average file only) with its data stores. The average file also shows memory and accumulated
// data.
#ifndef OW_DATA_RATE_REPORTS_H
#define OW_DATA_RATE_REPORTS_H

#include <cstdint>
#include <cstdio>

// width: W, the width of the time column; label1, label2: its two header labels.
void OWPrintDataRateHeader(FILE* stream, int32_t averageFile, int32_t width, const char* label1,
                           const char* label2);
void OWPrintDataRateData(FILE* stream, const char* timeText, int32_t statistic);

#endif
