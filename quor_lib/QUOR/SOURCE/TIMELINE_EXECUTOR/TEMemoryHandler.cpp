#include "TEMemoryHandler.h"

TEDataStoreChange_t* TEDataStoreChange = nullptr;
int32_t TENrOfDataStoreChanges = 0;

// Not complete yet: no volume moves.
void TEUpdateMemoryResources(TEExperiment_t*, TEFlowData*, int32_t, double*, double*, double, double)
{
}

// Not complete yet: no volume is queued.
void TEAddDataVolume(int32_t, TESourceFlow*, double)
{
}

// Not complete yet: no volume is queued.
void TEAddFlowDataVolume(int32_t, TEFlowData*, TEDataFlow_t*, int32_t, double, double)
{
}

// Not complete yet: the local memory keeps its value.
void TEUpdateMemory(const char*, double, double)
{
}

// Not complete yet: the data store keeps its fill.
void TEUpdateDataStore(double, const char*, const char*, double)
{
}

// Not complete yet: the data store keeps its priority.
void TEUpdateDataStorePriority(const char*, const char*, int32_t)
{
}

// Not complete yet: the file-transfer volume keeps its value.
void TEInitFTSdataVolume(int32_t, double)
{
}

// Not complete yet: the entry keeps its volume.
void TEUpdateFTSDataVolume(double, TEFTS_t*)
{
}

// Not complete yet: no request is prepared.
void TECheckFTSDataVolumes(TEExperiment_t*)
{
}

// Not complete yet: no snapshot is taken.
void TEUpdateDataValues(int32_t, int32_t)
{
}

// Not complete yet: no snapshot is taken.
void TESaveCurrentLocalMemoryValues(void)
{
}

// Not complete yet: no volume moves.
void TEComputeMemoryPass(int32_t)
{
}

// Not complete yet: no change record is made.
void TEUpdateDataStoreChange(void)
{
}
