#include "OWChangeReports.h"

#include "OutputWriter.h"

// Not complete yet: no column header is written.
void OWPrintStateTableHeaders(void)
{
}

// Not complete yet: no change line is written.
void OWWriteChangeLines(void)
{
}

// Not complete yet: no table row is written.
void OWWriteStateTableRows(void)
{
}

// Not complete yet: no action line is written.
void OWWriteActionLines(void)
{
    OWNrOfWrittenActions = 0;
    OWNrOfWrittenTLActions = 0;
}
