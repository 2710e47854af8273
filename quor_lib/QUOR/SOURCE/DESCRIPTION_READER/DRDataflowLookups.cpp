/*
 * Finds the records of an experiment by a linear search over its pointer arrays and sorts flow
 * types into roles for the checks. The results point to the experiment's own records, so a change
 * made through them changes the experiment.
 */
#include "DRDataflowLookups.h"

#include "DRDataHandler.h"
#include "QUORStringUtils.h"

// The null test sits in the loop condition, so a missing label finds nothing and is never
// compared.
DRFlowDefinition_t *DRFindFlowDefinition(const DRExperiment_t *experiment, const char *label)
{
    for (int i = 0; label != nullptr && i < experiment->nrOfFlowDefinitions; i++) {
        if (QUORCompareLabels(experiment->flowDefinition[i]->label, label)) {
            return experiment->flowDefinition[i];
        }
    }
    return nullptr;
}

DRDataStore_t *DRFindDataStore(const DRExperiment_t *experiment, const char *label)
{
    for (int i = 0; label != nullptr && i < experiment->nrOfDataStores; i++) {
        if (QUORCompareLabels(experiment->dataStore[i]->label, label)) {
            return experiment->dataStore[i];
        }
    }
    return nullptr;
}

DRDataStore_t *DRFindDataStoreById(const DRExperiment_t *experiment, int id)
{
    for (int i = 0; i < experiment->nrOfDataStores; i++) {
        // Tests hasId first, so that a search for 0 does not match a store whose id was never
        // given and merely holds 0.
        if (experiment->dataStore[i]->hasId && experiment->dataStore[i]->id == id) {
            return experiment->dataStore[i];
        }
    }
    return nullptr;
}

DRPID_t *DRFindPIDDefinition(const DRExperiment_t *experiment, int number)
{
    for (int i = 0; i < experiment->nrOfPIDs; i++) {
        if (experiment->pidDefinition[i]->number == number) {
            return experiment->pidDefinition[i];
        }
    }
    return nullptr;
}

// Callers ask this before they read the definition's experiment label.
int DRFlowDefinitionNamesExperiment(int type)
{
    return type == DR_FLOWDEF_LOCAL_TO_EXP_DS || type == DR_FLOWDEF_LOCAL_TO_EXP_PID || type == DR_FLOWDEF_TO_EXP_DS ||
           type == DR_FLOWDEF_TO_EXP_PID;
}

int DRIsDownlinkFlow(int flowType)
{
    return flowType == DR_FLOW_FROM || flowType == DR_FLOW_FROM_DS || flowType == DR_FLOW_FROM_FTS;
}

// Types such as none or mass memory are neither sending nor downlink, so a 0 here does not imply
// the other role.
int DRIsSendingFlow(int flowType)
{
    return flowType == DR_FLOW_TO || flowType == DR_FLOW_TO_DS || flowType == DR_FLOW_TO_FLOW;
}

const char *DRDataflowTypeLabel(int dataflowType)
{
    return DRGetEnumLabelPriv(DR_ENUM_DATAFLOW_TYPE_PRINT, dataflowType);
}
