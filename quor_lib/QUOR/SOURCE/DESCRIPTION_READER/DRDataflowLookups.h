// Lookups and roles shared by the checks of data flows, packet identifiers and data stores:
// an experiment's flow definitions, data stores and packet identifiers by label or number, and
// what an experiment's flow type makes of it.
#ifndef DR_DATAFLOW_LOOKUPS_H
#define DR_DATAFLOW_LOOKUPS_H

#include "DescriptionReader.h"

// The first flow definition, data store or packet identifier of the experiment with the label
// (letter case ignored), identifier or number; null when there is none.
DRFlowDefinition_t *DRFindFlowDefinition(const DRExperiment_t *experiment, const char *label);
DRDataStore_t *DRFindDataStore(const DRExperiment_t *experiment, const char *label);
DRDataStore_t *DRFindDataStoreById(const DRExperiment_t *experiment, int id);
DRPID_t *DRFindPIDDefinition(const DRExperiment_t *experiment, int number);

// 1 for the flow-definition types that name a target experiment (LOCAL_TO_EXP_DS,
// LOCAL_TO_EXP_PID, TO_EXP_DS, TO_EXP_PID).
int DRFlowDefinitionNamesExperiment(int type);

// Roles by flow type: a downlink device reads with FROM, FROM_DS or FROM_FTS; a sender writes
// with TO, TO_DS or TO_FLOW.
int DRIsDownlinkFlow(int flowType);
int DRIsSendingFlow(int flowType);

// The label of a data-rate value's dataflow type, DEFAULT and AUXILIARY included.
const char *DRDataflowTypeLabel(int dataflowType);

#endif
