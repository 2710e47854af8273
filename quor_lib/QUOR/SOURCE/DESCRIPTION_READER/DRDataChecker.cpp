#include "DRDataChecker.h"

int DRDoDataCheck = 1;

void DRDisableDataCheck(void)
{
    DRDoDataCheck = 0;
}

// Not complete yet: the records are accepted as they were read.
void DRCheckDataConsistency(void)
{
}

// Not complete yet: parameter values keep the texts they were written with.
void DRCheckParamValueAliases(void)
{
}
