// The checks of packet identifiers (PIDs) on data flows: a PID that a data flow carries must be
// defined by its experiment and routed to a data store of the receiving mass memory that
// belongs to the experiment; the PID enable flags of a mode must name defined PIDs once each.
#ifndef DR_PID_CHECKS_H
#define DR_PID_CHECKS_H

#include "DescriptionReader.h"

// Which PID DRCheckPIDRouting checks.
typedef enum {
    DR_PID_EXPERIMENT = 0,        // the experiment's dataflowPID
    DR_PID_EXPERIMENT_AUX = 1,    // the experiment's dataflowAuxPID
    DR_PID_ACTION = 2,            // the action's pid
    DR_PID_MODULE = 3,            // the module's pid
    DR_PID_MODULE_AUX = 4,        // the module's auxPid
    DR_PID_MODULE_STATE = 5,      // the module state's pid
    DR_PID_MODULE_STATE_AUX = 6,  // the module state's auxPid
    DR_PID_FLOW_DEFINITION = 7    // the flow definition's pid
} DRPIDRoutingKind_t;

// Answers 1 when the PID is routed or there is nothing to route, 0 after reporting a fault.
// label names the action, module or flow definition, stateLabel the module state. With
// isExplicit set, explicitPID is checked in place of the record's PID and no context lines
// follow a fault (the caller gives its own). Records that the kind does not use may be null.
int DRCheckPIDRouting(DRExperiment_t *experiment, DRAction_t *action, DRModule_t *module,
                      DRModuleState_t *moduleState, DRFlowDefinition_t *flowDefinition, int kind,
                      const char *experimentLabel, const char *label, const char *stateLabel, int isExplicit,
                      int explicitPID);

// Checks the PID enable flags of a mode against the experiment's PID definitions.
void DRCheckPIDEnableFlags(int nrOfFlags, DRPIDFlag_t **flags, DRExperiment_t *experiment,
                           const char *experimentLabel, const char *modeLabel);

#endif
