// The bus-traffic, data-store transfer and fill-rate reports.
#ifndef OW_TRANSFER_REPORTS_H
#define OW_TRANSFER_REPORTS_H

#include <cstdio>

void OWPrintBusTrafficHeader(void);
// A bus-traffic row (every OWReportingInterval steps).
void OWPrintBusTrafficData(void);
void OWPrintDSTransfersHeader(void);
// One DS_transfers.out line per data transfer of the step.
void OWWriteDSTransfers(void);
void OWPrintDSFillRateHeader(void);
// One DS_fill_rate.out row per data-store change of the step.
void OWPrintDSFillRateData(FILE* stream);

#endif
