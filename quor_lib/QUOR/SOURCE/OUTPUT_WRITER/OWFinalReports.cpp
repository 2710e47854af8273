#include "OWFinalReports.h"

// Not complete yet: versions.out keeps its header alone.
void OWWriteVersionsFile(void)
{
}

// Not complete yet: no column header is written.
void OWPrintMTLResourcesHeader(void)
{
}

// Not complete yet: no row is written.
void OWWriteMTLResourcesRow(void)
{
}

// Not complete yet: no row is written.
void OWWriteMTLResourcesFinish(void)
{
}

// Not complete yet: final_states.out keeps its header alone.
void OWWriteFinalStates(void)
{
}
