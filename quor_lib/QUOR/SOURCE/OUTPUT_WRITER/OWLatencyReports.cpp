#include "OWLatencyReports.h"

#include "QUORMemoryUtils.h"

OWOverflow_t* OWOverflows = nullptr;
int32_t OWNrOfOverflows = 0;

// Not complete yet: no column header is written.
void OWPrintDSLatencyHeader(void)
{
}

// Not complete yet: DS_latency.out keeps its header alone.
void OWWriteDSLatencyBody(void)
{
}

// Not complete yet: no pass row is written.
void OWPrintPassesData(FILE*)
{
}

// Not complete yet: no overflow is collected or written.
void OWPrintOverflowsData2(FILE*)
{
}

void OWFreeOverflows(void)
{
    TEFreeSafeMemory(&OWOverflows);
    OWNrOfOverflows = 0;
}
