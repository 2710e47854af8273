#include "TEModeHandler.h"

#include "CRResources.h"
#include "QUORStringUtils.h"
#include "TEActionHandler.h"
#include "TEActionStart.h"

TEModeChange_t* TEModeChange = nullptr;
int32_t TENrOfModeChanges = 0;
TEModuleStateChange_t* TEModuleStateChange = nullptr;
int32_t TENrOfModuleStateChanges = 0;

namespace {

int32_t TEHasResource(int resource, const void* item)
{
    return CRGetResourceValue(resource, item, nullptr, nullptr) != 0;
}

int32_t TEAnyModuleHasDataRateResource(const TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        if (experiment->modules[i]->hasDataRateResource) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

// Not complete yet: the mode does not change.
void TEUpdateMode(const char*, const char*, const char*, int32_t)
{
}

// Not complete yet: the module state does not change.
void TEUpdateModuleState(const char*, const char*, const char*, const char*, int32_t)
{
}

// Not complete yet: the initial mode of the timeline is not applied.
void TEInitialiseMode(const char*, const char*)
{
}

// Not complete yet: the initial module state of the timeline is not applied.
void TEInitialiseModuleState(const char*, const char*, const char*)
{
}

// Not complete yet: nothing is reconciled.
void TECheckModeMSConsistency(void)
{
}

int32_t TEUpdateDefinedModeResources(TEExperiment_t* experiment, const char* modeLabel, DRMode_t* mode)
{
    QUORStringCopy(experiment->modeLabel, sizeof(experiment->modeLabel), modeLabel);
    experiment->drMode = mode;
    experiment->modeDownlinkRateResource = TEHasResource(DOWNLINK_RATE, mode);
    experiment->modeAcquisitionRateResource = TEHasResource(ACQUISITION_RATE, mode);
    experiment->modeDumpRateResource = TEHasResource(SSMM_DUMP_RATE, mode);
    experiment->modeHasDataRateResource = experiment->modeDownlinkRateResource ||
                                          experiment->modeAcquisitionRateResource || experiment->modeDumpRateResource;
    if (experiment->modeHasDataRateResource) {
        experiment->dataRateResourcesDefined = 1;
    }
    return experiment->modeHasDataRateResource;
}

// Not complete yet: the mode's power parameter is not resolved (the mode's power is fixed).
void TECheckModeParameter(DRMode_t*, TEExperiment_t*)
{
}

// Not complete yet: no value record is built for the mode.
void TECheckModeValues(DRMode_t*, TEExperiment_t*)
{
}

// Not complete yet: the state's power parameter and value records are not built.
void TEUpdateModuleStateResources(TEExperiment_t* experiment, TEModule_t* module, DRModuleState_t* state,
                                  int32_t markChanged, int32_t recompute)
{
    QUORStringCopy(module->stateLabel, sizeof(module->stateLabel), state->label);
    module->drModuleState = state;
    module->statePID = state->pid;
    module->stateAuxPID = state->auxPid;

    module->downlinkRateResource = TEHasResource(DOWNLINK_RATE, state);
    module->acquisitionRateResource = TEHasResource(ACQUISITION_RATE, state);
    module->dumpRateResource = TEHasResource(SSMM_DUMP_RATE, state);
    module->hasDataRateResource =
        module->downlinkRateResource || module->acquisitionRateResource || module->dumpRateResource;
    if (module->hasDataRateResource) {
        experiment->anyModuleHasDataRateResource = 1;
        experiment->dataRateResourcesDefined = 1;
    } else if (recompute) {
        experiment->anyModuleHasDataRateResource = TEAnyModuleHasDataRateResource(experiment);
        TEUpdateDataRateResourcesDefined(experiment);
    }
    if (markChanged) {
        experiment->resourcesChanged = 1;
    }
}

// Not complete yet: the module keeps its state.
void TEUpdateModuleStateFromMode(TEExperiment_t*, DRModuleStateRef_t*, int32_t)
{
}

// Not complete yet: no mode is selected by module-state conditions.
int32_t TECheckModeMSConditions(TEExperiment_t*, DRMode_t*)
{
    return 0;
}

void TEApplyModePIDFlags(DRMode_t* mode)
{
    for (int32_t i = 0; i < mode->nrOfPIDFlags; i++) {
        TEPID_t* pid = TEGetPID(static_cast<int32_t>(mode->pidFlag[i]->pid));
        if (pid != nullptr) {
            pid->state = mode->pidFlag[i]->state;
        }
    }
}

int32_t TEStartModuleStateAction(TEExperiment_t* experiment, TEModule_t* module)
{
    const DRModuleState_t* state = module->drModuleState;
    if (state == nullptr || !state->hasRepeatAction || state->repeatAction == nullptr) {
        return TE_NONE_DEFINED;
    }
    DRActionCall_t* call = state->repeatAction;
    const DRAction_t* described = DRGetActionAC(experiment->label, call);
    const int32_t actionIndex = TEGetActionID(experiment->label, described != nullptr ? described->label : call->action);
    if (actionIndex < 0) {
        return TE_NONE_DEFINED;
    }
    TEStartAction(actionIndex, call->nrOfParameters, call->parameter, 1, nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                  nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    return actionIndex;
}

void TEUpdateDataRateResourcesDefined(TEExperiment_t* experiment)
{
    experiment->dataRateResourcesDefined = experiment->modeHasDataRateResource ||
                                           experiment->anyModuleHasDataRateResource ||
                                           experiment->anyActionHasDataRateResource || experiment->hasDataRateResource;
}
