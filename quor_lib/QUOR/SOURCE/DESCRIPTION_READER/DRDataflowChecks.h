// The check of one data flow of an experiment, action or module, or of one data-store flow
// definition, against the experiment at its other end (the partner). An experiment without a data
// flow of its own that receives data becomes a mass memory (dataflowType 6) on the way, which
// every later flow and the data-store checks rely on.
#ifndef DR_DATAFLOW_CHECKS_H
#define DR_DATAFLOW_CHECKS_H

#include "DescriptionReader.h"

// The source of the data flow that DRCheckDataflow checks.
typedef enum {
    DR_FLOW_OF_EXPERIMENT = 0,
    DR_FLOW_OF_ACTION = 1,
    DR_FLOW_OF_MODULE = 2,
    DR_FLOW_OF_DEFINITION = 3  // a flow definition of type LOCAL_TO_DS, LOCAL_TO_EXP_DS, TO_DS or TO_EXP_DS
} DRDataflowSourceKind_t;

// Checks the data flow of the source of the kind; itemLabel names the action, module or flow
// definition (none for the experiment). The records the kind does not use are null. Stops at the
// first finding. A TO flow into a mass memory without a data store for the experiment sets the
// source's usesImplicitStore where that is allowed.
void DRCheckDataflow(DRExperiment_t *experiment, DRAction_t *action, DRModule_t *module,
                     DRFlowDefinition_t *flowDefinition, int kind, const char *experimentLabel,
                     const char *itemLabel);

#endif
