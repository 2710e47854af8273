#include "TEModelling.h"

// Not complete yet: the experiment's figures are left as they are.
void TEComputeExpModelling(TEExperiment_t*)
{
}

// Not complete yet: the module adds nothing.
void TEAddModuleResources(int32_t, int32_t, int32_t, TEValue3_t*, TEModellingSums*, TEResourceOverrides*)
{
}

// Not complete yet: the action adds nothing.
void TEAddActionResources(int32_t, TEValue3_t*, TEModellingSums*, TEResourceOverrides*)
{
}
