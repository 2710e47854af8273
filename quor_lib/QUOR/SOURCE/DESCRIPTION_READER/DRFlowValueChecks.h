// The checks of the data-rate and data-volume lists of module states, modes and actions: entries
// of one flow are merged, and each flow must name a defined flow definition or a routed PID,
// carry no negative values where they are not allowed, have the local memory it needs and name
// a usable state parameter. Also whether an experiment, action or module has negative data rates.
#ifndef DR_FLOW_VALUE_CHECKS_H
#define DR_FLOW_VALUE_CHECKS_H

#include "DescriptionReader.h"

// Which list DRCheckFlowValueList checks; it decides the PID routing kind, the unit of a
// parameter and the context lines.
typedef enum {
    DR_FLOW_LIST_MODULE_STATE = 0,       // data rates of a module state; owner the module
    DR_FLOW_LIST_MODE_NOMINAL = 1,       // nominal data rates of a mode
    DR_FLOW_LIST_MODE_EQUIVALENT = 2,    // equivalent data rates of a mode
    DR_FLOW_LIST_ACTION_INCREASE = 3,    // data-rate increases of an action
    DR_FLOW_LIST_ACTION_VOLUME = 4       // data volumes of an action
} DRFlowListKind_t;

// Where DRHasNegativeDatarate looks.
typedef enum {
    DR_NEGATIVE_IN_EXPERIMENT = 0,  // everything of the experiment without a data flow of its own
    DR_NEGATIVE_IN_ACTION = 1,      // the action with the label
    DR_NEGATIVE_IN_MODULE = 2       // the states of the module with the label
} DRNegativeRateScope_t;

// Merges the entries of one flow in place (*count drops by the entries merged away; the
// others keep their order), then checks each entry. ownerLabel is the module, mode or action;
// stateLabel the module state of list kind 0. Records the kind does not use may be null.
void DRCheckFlowValueList(int *count, DRFlowValue_t **list, int listKind, DRExperiment_t *experiment,
                          DRModule_t *module, DRModuleState_t *moduleState, DRAction_t *action,
                          const char *experimentLabel, const char *ownerLabel, const char *stateLabel);

// 1 when a value in the scope has a negative average, peak or low.
int DRHasNegativeDatarate(DRExperiment_t *experiment, int scope, const char *label);

// 1 when the entry holds numbers of which one is not 0.
int DRFlowValueHasData(const DRFlowValue_t *entry);

// 1 when the experiment has local memory.
int DRHasLocalMemory(const DRExperiment_t *experiment);

#endif
