#include "TEResourceHandler.h"

const char* const TE_SOURCE_TEXT[6] = {"envelope", "baseline", "profile", "modelling", "none", "overall"};

int32_t TEInitialResourcesComputed = 0;

// Not complete yet: no resource is computed.
void TEComputeResources(void)
{
}

// Not complete yet: the tracked value is left as it is.
void TECheckStateValue(TEStateValue*, int32_t, double)
{
}

// Not complete yet: the profile is left as it is.
void TEUpdateProfileValue(TEProfileValue*, double)
{
}

// Not complete yet: no profile is evaluated.
void TECheckExpProfiles(TEExperiment_t*)
{
}

// Not complete yet: no envelope is fetched.
void TECheckExpEnvelopes(int32_t, int32_t)
{
}

// Not complete yet: no configured resource is fetched.
void TECheckExpResources(TEExperiment_t*)
{
}

// Not complete yet: no figure is selected.
void TEComputeExpTotals(TEExperiment_t*, int32_t)
{
}

// Not complete yet: the entry keeps its value.
void TEUpdateRepAlgPowerAvailble(TEReportResource_t*)
{
}

// Not complete yet: the entry keeps its value.
void TEUpdateRepAlgPowerTotal(TEReportResource_t*)
{
}
