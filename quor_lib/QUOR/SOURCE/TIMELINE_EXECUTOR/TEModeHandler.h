// Modes and module states of the executor: setting the initial ones, changing them during the
// run with change records, conflicts and plug-in triggers, modes that set module states and
// module-state conditions that select modes, and the resource flags, power parameters, value
// records, clock states, PID flags and constraint lists that follow a change.
#ifndef TE_MODE_HANDLER_H
#define TE_MODE_HANDLER_H

#include <cstdint>

#include "TEStateHandler.h"

// One mode change of the step.
typedef struct TEModeChange_t {
    char experiment[TE_LABEL_LENGTH];
    char previousMode[TE_LABEL_LENGTH];
    char newMode[TE_LABEL_LENGTH];
    int32_t source;  // TE_SET_BY_ACTION, TE_SET_BY_CONDITION or TE_SET_BY_PLUGIN
} TEModeChange_t;

// One module-state change of the step.
typedef struct TEModuleStateChange_t {
    char experiment[TE_LABEL_LENGTH];
    char module[TE_LABEL_LENGTH];
    char previousState[TE_LABEL_LENGTH];
    char newState[TE_LABEL_LENGTH];
    int32_t source;  // TE_SET_BY_ACTION, TE_SET_BY_MODE or TE_SET_BY_PLUGIN
} TEModuleStateChange_t;

// The changes of the current step in the order made (freed after each step).
extern TEModeChange_t* TEModeChange;
extern int32_t TENrOfModeChanges;
extern TEModuleStateChange_t* TEModuleStateChange;
extern int32_t TENrOfModuleStateChanges;

void TEUpdateMode(const char* experiment, const char* mode, const char* sourceText, int32_t source);
void TEUpdateModuleState(const char* experiment, const char* module, const char* state, const char* sourceText,
                         int32_t source);
void TEInitialiseMode(const char* experiment, const char* mode);
void TEInitialiseModuleState(const char* experiment, const char* module, const char* state);
void TECheckModeMSConsistency(void);
// Sets the mode and its resource flags; 1 when the mode has a configured data-rate resource.
int32_t TEUpdateDefinedModeResources(TEExperiment_t* experiment, const char* modeLabel, DRMode_t* mode);
void TECheckModeParameter(DRMode_t* mode, TEExperiment_t* experiment);
void TECheckModeValues(DRMode_t* mode, TEExperiment_t* experiment);
void TEUpdateModuleStateResources(TEExperiment_t* experiment, TEModule_t* module, DRModuleState_t* state,
                                  int32_t markChanged, int32_t recompute);
void TEUpdateModuleStateFromMode(TEExperiment_t* experiment, DRModuleStateRef_t* item, int32_t markChanged);
// 1 when the module-state conditions of the mode hold for the experiment's current module states.
int32_t TECheckModeMSConditions(TEExperiment_t* experiment, DRMode_t* mode);
// Applies the PID enable flags that the mode lists.
void TEApplyModePIDFlags(DRMode_t* mode);
// Starts the repeat action of the module's current state as a repeating action; its index, or
// -2 when the state has none or it does not resolve.
int32_t TEStartModuleStateAction(TEExperiment_t* experiment, TEModule_t* module);
// dataRateResourcesDefined: 1 when the mode, a module state, a running action or the experiment
// itself has a configured data-rate resource.
void TEUpdateDataRateResourcesDefined(TEExperiment_t* experiment);

#endif
