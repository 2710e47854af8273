// State parameters of the executor and the update machinery of actions: the persistent named
// values of the experiments, the changes of the step, the conditions of update entries, the
// updates at the start and when ready, and the save and load of a mode or module state.
#ifndef TE_STATE_PARAMETERS_H
#define TE_STATE_PARAMETERS_H

#include <cstdint>

#include "DescriptionReader.h"
#include "TEStateHandler.h"

struct TEAction_t;
struct TEConditionItem_t;

// One state parameter, grouped by experiment in experiment order.
typedef struct TEStateParam_t {
    char experimentLabel[TE_LABEL_LENGTH];
    int32_t experimentIndex;
    char parameterLabel[TE_LABEL_LENGTH];
    DRParameter_s* description;
    DRParamValue_t value;  // for a saved module state the long-text slot holds the module label
} TEStateParam_t;

// One state-parameter change of the step.
typedef struct TEStateParamChange_t {
    char experiment[TE_LABEL_LENGTH];
    char parameter[TE_LABEL_LENGTH];
    DRParamValue_t value;  // the new value
} TEStateParamChange_t;

// The changes of the current step (emptied by TEResetStateParamChanges).
extern TEStateParamChange_t* TEStateParamChange;
extern int32_t TENrOfStateParamChanges;

// whenReady 0: the updates at start; 1: the updates when ready.
void TECheckUpdateConditions(TEAction_t* action, int32_t whenReady);
void TEUpdateConditions(TEAction_t* action, int32_t whenReady);
// Both of the above for the phase, as a start, repetition or end runs them; an action without
// updates of the phase and without parameters (whose value entries may carry updates) has none
// to check or apply.
void TEApplyActionUpdates(TEAction_t* action, int32_t whenReady);
int32_t TECheckParCondition(TEConditionItem_t* item, int32_t lookBack, int32_t lookAhead);
int32_t TECompareParamValues(const DRParamValue_t* first, const DRParamValue_t* second);
void TESaveState(TEAction_t* action, TEExperiment_t* experiment);
void TELoadState(TEAction_t* action);
void TEUpdateStateParamChange(const char* experiment, const char* parameter, DRParamValue_t value);

// Values kept by the executor own their long text: a copy replaces the target's value with the
// source's, the long text copied; the free releases the long text and forgets it.
void TECopyParamValue(DRParamValue_t* target, const DRParamValue_t* source);
void TEFreeParamValueText(DRParamValue_t* value);

#endif
