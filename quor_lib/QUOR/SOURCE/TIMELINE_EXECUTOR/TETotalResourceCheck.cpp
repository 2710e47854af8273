#include "TETotalResourceCheck.h"

int32_t TEUseObservationProfiles = 0;
int32_t TEPreviousPowerOverdraw = 0;
int32_t TEPreviousPowerFromBattOverdraw = 0;
int32_t TEPreviousBattDodSoftLimit = 0;
int32_t TEPreviousBattDodHardLimit = 0;
int32_t TEPPowerFromBattOverdrawConflictSeverity = TE_DEFAULT_OVERDRAW_SEVERITY;

// Not complete yet: no total is computed and no store is capped.
void TECheckTotalResources(int32_t)
{
}

// Not complete yet: no conflict is reported.
void TEPowerModelConflictReport(int32_t, int32_t*, const char*, int32_t)
{
}

// Not complete yet: the entries keep their values.
void TEUpdateResourcesReport(void)
{
}

void TESetUseObservationProfiles(int32_t use)
{
    TEUseObservationProfiles = use;
}
