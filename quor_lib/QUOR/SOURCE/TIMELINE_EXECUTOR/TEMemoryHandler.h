// Memories and data stores of the executor: the step's volumes moved into and out of local
// memories and data stores in three passes, downlink with priorities, packets and file-transfer
// requests, the one-off volumes of actions and envelopes, the initial values, the fill
// snapshots of the latency computation and the data-store change record of the step.
#ifndef TE_MEMORY_HANDLER_H
#define TE_MEMORY_HANDLER_H

#include <cmath>
#include <cstdint>

#include "TEDataFlowHandler.h"

// Volumes (MB) below this are rounding left-overs of the step's sums and count as nothing.
const double TE_NEGLIGIBLE_VOLUME = 1e-12;

// Sets a volume that is only a rounding left-over to zero.
inline void TEDropNegligible(double* volume)
{
    if (std::abs(*volume) < TE_NEGLIGIBLE_VOLUME) {
        *volume = 0.0;
    }
}

struct CROutputFormat_t;
struct TEDataStore_t;
struct TEExperiment_t;
struct TEFTS_t;

// A one-off volume of the step.
typedef struct TEPendingVolume {
    double volume;         // bytes
    TEFlowData flowData;   // its route
    TEDataFlow_t* owner;   // the data flow whose volume counts it, or null
} TEPendingVolume;

// The input rates of the stores in a step in which one of them changed.
typedef struct TEDataStoreChange_t {
    double time;  // TECurrentTime of the step
    int32_t nrOfValues;
    double* values;  // every store's inputRate, by experiment and then store
} TEDataStoreChange_t;

extern TEDataStoreChange_t* TEDataStoreChange;
extern int32_t TENrOfDataStoreChanges;

void TEUpdateMemoryResources(TEExperiment_t* experiment, TEFlowData* route, int32_t pass, double* pidVolume,
                             double* flowVolume, double volume, double rate);
void TEAddDataVolume(int32_t actionIndex, TESourceFlow* sourceFlow, double volume);
void TEAddFlowDataVolume(int32_t experimentIndex, TEFlowData* route, TEDataFlow_t* owner, int32_t compressed,
                         double volume, double compression);
void TEUpdateMemory(const char* experiment, double memory, double accumulatedMemory);
void TEUpdateDataStore(double volume, const char* experiment, const char* store, double accumulated);
// Records a step's input to the store, which has just changed its fill from fillBefore: the
// fill before and after the input, new data unless the store is selective, no longer emptied;
// then updates its latency (immediate as for TEUpdateDSLatency).
void TERecordStoreInput(TEDataStore_t* store, double fillBefore, int32_t immediate);
void TEUpdateDataStorePriority(const char* experiment, const char* store, int32_t priority);
void TEInitFTSdataVolume(int32_t dataStoreID, double volume);
void TEUpdateFTSDataVolume(double volume, TEFTS_t* entry);
void TECheckFTSDataVolumes(TEExperiment_t* experiment);
void TEUpdateDataValues(int32_t slot, int32_t flag);
void TESaveCurrentLocalMemoryValues(void);
// The printing rule of memory volumes for the experiment (factor and unit of its messages).
const CROutputFormat_t* TEMemoryOutputFormat(const TEExperiment_t* experiment);
// One of the three memory passes of the resource phase (0, 1, 2).
void TEComputeMemoryPass(int32_t pass);
// Appends the step's data-store change record when an input rate moved.
void TEUpdateDataStoreChange(void);

#endif
