#include "OWSummaryReports.h"

// Not complete yet: the summaries keep their headers alone.
void OWWriteObsSummaries(void)
{
}

// Not complete yet: the summaries keep their headers alone.
void OWWritePTRSummaries(void)
{
}
