#include "OWTransferReports.h"

// Not complete yet: no column header is written.
void OWPrintBusTrafficHeader(void)
{
}

// Not complete yet: no row is written.
void OWPrintBusTrafficData(void)
{
}

// Not complete yet: no column header is written.
void OWPrintDSTransfersHeader(void)
{
}

// Not complete yet: no transfer line is written.
void OWWriteDSTransfers(void)
{
}

// Not complete yet: no column header is written.
void OWPrintDSFillRateHeader(void)
{
}

// Not complete yet: no row is written.
void OWPrintDSFillRateData(FILE*)
{
}
