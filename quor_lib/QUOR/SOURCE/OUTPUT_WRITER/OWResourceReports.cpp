#include "OWResourceReports.h"

// Not complete yet: no column header is written.
void OWPrintPowerHeader(FILE*, int32_t, const char*, const char*)
{
}

// Not complete yet: no row is written.
void OWPrintPowerData(FILE*, const char*, int32_t)
{
}

// Not complete yet: no column header is written.
void OWPrintDataRateHeader(FILE*, int32_t, int32_t, const char*, const char*)
{
}

// Not complete yet: no row is written.
void OWPrintDataRateData(FILE*, const char*, int32_t)
{
}

// Not complete yet: no column header is written.
void OWPrintDataFlowsHeader(void)
{
}

// Not complete yet: no row is written.
void OWPrintDataFlowsData(void)
{
}

// Not complete yet: no column header is written.
void OWPrintResourcesReportHeader(void)
{
}

// Not complete yet: no row is written.
void OWPrintResourcesReportData(void)
{
}
