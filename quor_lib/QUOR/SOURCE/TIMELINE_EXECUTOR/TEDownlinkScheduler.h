// Downlink out of the data stores of a mass-memory experiment: the priority scheduler (equal
// shares within the lowest priority, or one packet at a time) and the file-transfer scheduler.
#ifndef TE_DOWNLINK_SCHEDULER_H
#define TE_DOWNLINK_SCHEDULER_H

#include "TEStateHandler.h"

// One downlink route in one step.
typedef struct TEDownlinkStep {
    TEExperiment_t* downlinker;  // the experiment whose route it is
    TEExperiment_t* source;      // the mass memory downlinked from
    const TEFlowData* route;
    double compression;  // 1 unless the route is compressed
    double rate;         // bits/s of the route
    double givenVolume;  // MB of the route's step volume before the overhead and housekeeping
} TEDownlinkStep;

// Takes amount (MB as stored) from the store: its fill and accumulated volume, the downlinker's
// accumulated memory, the bus and the downlinker's latency volume for a housekeeping store.
void TETakeFromStore(const TEDownlinkStep* step, TEDataStore_t* store, double amount);
// Serves the stores of the lowest eligible priority with volume MB; packets carry over steps.
void TEDownlinkByPriority(const TEDownlinkStep* step, double volume);
// Serves the file-transfer entries in list order with volume MB.
void TEDownlinkByFTS(const TEDownlinkStep* step, double volume);

#endif
