// The checks of the on-board data handling records of every experiment, run once the data-flow
// checks have marked the mass memories: virtual channels of downlink devices, data stores of mass
// memories (whose sizes make the mass memory's localMemory), flow definitions of senders, packet
// identifier (PID) definitions and file-transfer store (FTS) entries.
#ifndef DR_DATA_HANDLING_CHECKS_H
#define DR_DATA_HANDLING_CHECKS_H

#include "DescriptionReader.h"

// For each experiment in list order, the five checks below in this order.
void DRCheckDataHandling(void);

void DRCheckVirtualChannels(DRExperiment_t *experiment);
// Adds the memory of each data store that passes its first tests to the experiment's localMemory.
void DRCheckDataStores(DRExperiment_t *experiment);
void DRCheckFlowDefinitions(DRExperiment_t *experiment);
void DRCheckPIDDefinitions(DRExperiment_t *experiment);
void DRCheckFTSDefinitions(DRExperiment_t *experiment);

#endif
