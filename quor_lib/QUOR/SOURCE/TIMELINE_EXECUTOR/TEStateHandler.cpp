/*
 * Builds, links, resets and frees the run-time records of experiments, data buses and PIDs that
 * the executor keeps beside the read description. TECreateStates makes the experiment and bus
 * records and the label index, and TEInitialiseStates then resolves labels to indexes, sets
 * initial modes and module states, and creates the PIDs. TECleanupStates releases it all and puts
 * the globals back to their starting values. Records refer to one another by position in the
 * global lists, so the order of creation, sorting and linking matters. The reset functions clear
 * the change lists and flags of a step, and the lookups translate labels and identifiers into
 * positions.
 */
#include "TEStateHandler.h"

#include <cmath>
#include <cstdlib>

#include "ConfigReader.h"
#include "CRResources.h"
#include "DRDataHandler.h"
#include "EventHandler.h"
#include "QUORGlobal.h"
#include "QUORStringUtils.h"
#include "QUORUnitUtils.h"
#include "TEActionHandler.h"
#include "TEActionProfiles.h"
#include "TEConstraintHandler.h"
#include "TEErrorHandler.h"
#include "TEFOVHandler.h"
#include "TELabelIndex.h"
#include "TEMemoryHandler.h"
#include "TEModeHandler.h"
#include "TERecordMemory.h"
#include "TETotalResourceCheck.h"

// Binary megabytes: 1024 * 1024 = 1048576 bytes, times 8 gives 8388608 bits. They are used when
// the unit conversion gives no answer.
#define TE_DEFAULT_BITS_PER_MEGABYTE 8388608.0
#define TE_DEFAULT_BYTES_PER_MEGABYTE 1048576.0

// The position of a record in this list is the experiment index that actions and PIDs store, so
// the list must not be reordered once they exist.
TEExperiment_t** TEExperiment = nullptr;
int32_t TENrOfExperiments = 0;
TEDataBus_t** TEDataBus = nullptr;
int32_t TENrOfDataBuses = 0;
TEPID_t** TEPID = nullptr;
int32_t TENrOfPIDs = 0;
TEReportResourceList_t TEReportResources = {0, nullptr};
double TEBitsPerMegaByte = TE_DEFAULT_BITS_PER_MEGABYTE;
double TEBytesPerMegaByte = TE_DEFAULT_BYTES_PER_MEGABYTE;
TEResources_t TETotalResources = {};
double TEAvailablePower = 0.0;
double TEAvailableDownlink = 0.0;
double TETotalDataBusRate = 0.0;

TEPass_t* TEPasses = nullptr;
int32_t TENrOfPasses = 0;
int32_t TEPassOngoing = 0;
// Index of the latest latency period, not a count: -1 means there is none yet, and
// TEGetNrOfLatencyPeriods adds one.
int32_t TELatencyPeriodIndex = -1;
double* TELatencyPeriodTime = nullptr;

namespace {

// The experiments by label, built with the experiment records.
TELabelIndex_t* TEExperimentIndex = nullptr;

// The option and the values of the configuration's "generate state" enumeration read here.
const int TE_GENERATE_OPTION_EXEC = 3;
enum {
    TE_CONFIG_GEN_COMPUTE = 2,
    TE_CONFIG_GEN_ON = 3,
    TE_CONFIG_GEN_PARTIAL = 4,
    TE_CONFIG_GEN_RECOMPUTE = 5,
    TE_CONFIG_GEN_CORRECT = 6,
    TE_CONFIG_GEN_CHECK = 7
};
// Passed as the second argument of CRGetFileGenState to choose which profile of an experiment is
// asked about.
const int TE_PROFILE_POWER = 0;
const int TE_PROFILE_DATA_RATE = 1;
const int TE_PROFILE_THIRD = 2;

// The power-model parameter BATTERY_PW_OVERDRAW_CONFLICT_LEVEL.
const int TE_BATTERY_OVERDRAW_LEVEL_PARAM = 9;

// Source orders of every figure, with and without observation resource baselines.
const int32_t TE_SOURCES_WITH_BASELINES[TE_NR_OF_SOURCES] = {TE_SOURCE_ENVELOPE, TE_SOURCE_BASELINE,
                                                            TE_SOURCE_PROFILE, TE_SOURCE_MODELLING};
// The two TE_SOURCE_NONE entries fill the array to its fixed length of four and end the search
// after modelling.
const int32_t TE_SOURCES_WITHOUT_BASELINES[TE_NR_OF_SOURCES] = {TE_SOURCE_PROFILE, TE_SOURCE_MODELLING,
                                                               TE_SOURCE_NONE, TE_SOURCE_NONE};

// The order is copied into the record, so TEUseObservationProfiles has to have its final value
// before experiments, flows and PIDs are created. A later change does not reach records that
// already exist.
void TESetSourceOrder(int32_t* sources)
{
    const int32_t* order = TEUseObservationProfiles ? TE_SOURCES_WITH_BASELINES : TE_SOURCES_WITHOUT_BASELINES;
    for (int i = 0; i < TE_NR_OF_SOURCES; i++) {
        sources[i] = order[i];
    }
}

// The executor's generation state of a configured one.
int32_t TEProfileGenState(int configState)
{
    // Two configured states lead to TE_GEN_COMPUTE, and a value without a case of its own counts
    // as no generation.
    switch (configState) {
    case TE_CONFIG_GEN_COMPUTE:
    case TE_CONFIG_GEN_ON:
        return TE_GEN_COMPUTE;
    case TE_CONFIG_GEN_PARTIAL:
        return TE_GEN_PARTIAL;
    case TE_CONFIG_GEN_RECOMPUTE:
        return TE_GEN_RECOMPUTE;
    case TE_CONFIG_GEN_CORRECT:
        return TE_GEN_CORRECT;
    case TE_CONFIG_GEN_CHECK:
        return TE_GEN_CHECK;
    default:
        return TE_GEN_NONE;
    }
}

// Under the correct and check states the modelled value becomes the cap for the figure. In the
// other states TE_SOURCE_NONE switches the limit check off.
int32_t TELimitSource(int32_t genState)
{
    return genState == TE_GEN_CORRECT || genState == TE_GEN_CHECK ? TE_SOURCE_MODELLING : TE_SOURCE_NONE;
}

// ---------------------------------------------------------------------------------------------
// Creation

TEDataStore_t* TECreateDataStore(DRDataStore_t* described)
{
    // Sets the fields whose start value is not zero. Lists, counts and volumes are left as
    // TENewRecord provides them, so this code relies on a zeroed record.
    TEDataStore_t* store = TENewRecord<TEDataStore_t>();
    store->drDataStore = described;
    store->priority = described->priority;
    store->packetSize = described->packetSize;
    // 0 is a valid position, so an unlinked store needs -1. TELinkFTSToStore uses that mark to
    // notice a store that already has a volume.
    store->ftsIndex = TE_NOT_FOUND;
    store->currentBlock = TE_NOT_FOUND;
    return store;
}

TEDataFlow_t* TECreateDataFlow(DRFlowDefinition_t* described)
{
    TEDataFlow_t* flow = TENewRecord<TEDataFlow_t>();
    flow->drFlow = described;
    TEInitFlowData(&flow->flowData);
    TEInitFlowData(&flow->auxFlowData);
    TESetSourceOrder(flow->sources);
    flow->source = TE_SOURCE_NONE;
    flow->limitSource = TE_SOURCE_NONE;
    return flow;
}

// Links a file-transfer volume and the store with its identifier both ways. A volume without
// such a store, or a store that already has a volume, is reported as an internal error that
// aborts the run, and the volume stays without a store.
void TELinkFTSToStore(TEExperiment_t* experiment, int32_t ftsIndex)
{
    TEFTS_t* fts = experiment->fts[ftsIndex];
    // The same index is used in the run-time list and in the description, which works because
    // TECreateFTSs appends one record per described volume in the same order.
    const int32_t identifier = experiment->drExperiment->fts[ftsIndex]->dataStoreId;
    int32_t storeIndex = TE_NOT_FOUND;
    for (int32_t i = 0; i < experiment->nrOfDataStores && storeIndex == TE_NOT_FOUND; i++) {
        const DRDataStore_t* described = experiment->dataStores[i]->drDataStore;
        // The identifier counts only when hasId is set; otherwise a store without one could match
        // by the chance content of its id field.
        if (described->hasId && described->id == identifier) {
            storeIndex = i;
        }
    }
    if (storeIndex == TE_NOT_FOUND) {
        TEReportInputInternalError(2047);
        return;
    }
    TEDataStore_t* store = experiment->dataStores[storeIndex];
    if (store->ftsIndex != TE_NOT_FOUND) {
        TEReportInputInternalError(2046);
        return;
    }
    // Both directions are written together and only after both checks, so a failed link leaves
    // neither side pointing at the other.
    store->ftsIndex = ftsIndex;
    fts->dataStoreIndex = storeIndex;
}

void TECreateFTSs(TEExperiment_t* experiment)
{
    const DRExperiment_t* described = experiment->drExperiment;
    for (int32_t i = 0; i < described->nrOfFTSs; i++) {
        TEFTS_t* fts = TENewRecord<TEFTS_t>();
        fts->dataStoreIndex = TE_NOT_FOUND;
        // Only the described state 1 enables a volume; other states leave it disabled.
        fts->enabled = described->fts[i]->state == 1;
        fts->volume = described->fts[i]->dataVolume;
        fts->requestVolume = described->fts[i]->dataVolume;
        // Appended before linking, because TELinkFTSToStore fetches the record from the
        // experiment's list by index.
        TEAppendToList(&experiment->fts, &experiment->nrOfFTS, fts);
        TELinkFTSToStore(experiment, i);
    }
}

void TECreateModules(TEExperiment_t* experiment)
{
    DRExperiment_t* described = experiment->drExperiment;
    for (int32_t i = 0; i < DRGetNrOfModules(described); i++) {
        DRModule_t* drModule = DRGetModule(described, i);
        // A missing module is fatal: the lines below read its label, so they depend on the error
        // call not returning.
        if (drModule == nullptr) {
            TEReportInternalError(2003);
        }
        TEModule_t* module = TENewRecord<TEModule_t>();
        QUORStringCopy(module->label, sizeof(module->label), drModule->label);
        module->drModule = drModule;
        TEInitSourceFlow(&module->sourceFlow);
        TEInitSourceFlow(&module->nominalSourceFlow);
        TEInitSourceFlow(&module->auxSourceFlow);
        // The PID fields start at TE_NOT_FOUND, while the parameter and action fields below use
        // TE_NONE_DEFINED. The two marks are different numbers, -1 and -2, so a test for one does
        // not catch the other.
        module->modulePID = TE_NOT_FOUND;
        module->moduleAuxPID = TE_NOT_FOUND;
        module->statePID = TE_NOT_FOUND;
        module->stateAuxPID = TE_NOT_FOUND;
        module->powerParamID = TE_NONE_DEFINED;
        // A neutral factor, so that power figures stay unchanged until a parameter supplies
        // another one.
        module->powerFactor = 1.0;
        module->stateActionID = TE_NONE_DEFINED;
        TEAppendToList(&experiment->modules, &experiment->nrOfModules, module);
    }
}

void TECreateFOVs(TEExperiment_t* experiment)
{
    DRExperiment_t* described = experiment->drExperiment;
    for (int32_t i = 0; i < DRGetNrOfFOVs(described); i++) {
        TEFOV_t* fov = TENewRecord<TEFOV_t>();
        fov->drFOV = DRGetFOV(described, i);
        // Parameters and modules of the three angles start as not given. Zero would be taken for
        // the first parameter or module.
        fov->pitchParam = fov->yawParam = fov->rollParam = TE_NONE_DEFINED;
        fov->pitchModule = fov->yawModule = fov->rollModule = TE_NONE_DEFINED;
        TEAppendToList(&experiment->fovs, &experiment->nrOfFOVs, fov);
    }
}

void TESetProfileGeneration(TEExperiment_t* experiment)
{
    // Looks the settings up by the experiment's label, so the label must already be copied into
    // the record.
    experiment->powerProfileGen =
        TEProfileGenState(CRGetFileGenState(TE_GENERATE_OPTION_EXEC, TE_PROFILE_POWER, experiment->label));
    experiment->dataRateProfileGen =
        TEProfileGenState(CRGetFileGenState(TE_GENERATE_OPTION_EXEC, TE_PROFILE_DATA_RATE, experiment->label));
    experiment->thirdProfileGen =
        TEProfileGenState(CRGetFileGenState(TE_GENERATE_OPTION_EXEC, TE_PROFILE_THIRD, experiment->label));
    // Limit sources exist for power and data rate; the third profile has a generation state but no
    // limit source. They are derived from the states set above, so this has to follow them.
    experiment->powerLimitSource = TELimitSource(experiment->powerProfileGen);
    experiment->dataRateLimitSource = TELimitSource(experiment->dataRateProfileGen);
}

// Declared ahead because the creation functions hand them over as the way to free a record, while
// the definitions stand in the cleanup part.
void TEFreeDataStore(TEDataStore_t* store);
void TEFreeExperiment(TEExperiment_t* experiment);

// The experiment is owned while it is built, so that a call aborted on the way (an internal
// error of a module, memory that ran out) frees what was made of it.
TEExperiment_t* TECreateExperiment(DRExperiment_t* described, int32_t singleShotFTS)
{
    TEOwned<TEExperiment_t> owner(TENewRecord<TEExperiment_t>(), TEFreeExperiment);
    TEExperiment_t* experiment = owner.get();
    QUORStringCopy(experiment->label, sizeof(experiment->label), described->label);
    // Set before the first list is built, because TEFreeExperiment reads the described modes
    // through this pointer, also when it runs on a half-built experiment.
    experiment->drExperiment = described;
    TEInitSourceFlow(&experiment->sourceFlow);
    TEInitSourceFlow(&experiment->nominalSourceFlow);
    TEInitSourceFlow(&experiment->auxSourceFlow);
    experiment->dataflowPID = TE_NOT_FOUND;
    experiment->dataflowAuxPID = TE_NOT_FOUND;
    TEInitFlowData(&experiment->defaultFlowData);
    experiment->defaultFlowIndex = TE_NOT_FOUND;
    experiment->modePowerParamID = TE_NONE_DEFINED;
    experiment->modePowerFactor = 1.0;
    experiment->profileOwner = TE_NONE_DEFINED;
    TESetSourceOrder(experiment->powerSources);
    TESetSourceOrder(experiment->dataRateSources);
    experiment->powerSource = TE_SOURCE_NONE;
    experiment->dataRateSource = TE_SOURCE_NONE;

    for (int32_t i = 0; i < described->nrOfDataStores; i++) {
        TEAppendToList(&experiment->dataStores, &experiment->nrOfDataStores, TECreateDataStore(described->dataStore[i]),
                       TEFreeDataStore);
    }
    for (int32_t i = 0; i < described->nrOfFlowDefinitions; i++) {
        TEAppendToList(&experiment->dataFlows, &experiment->nrOfDataFlows,
                       TECreateDataFlow(described->flowDefinition[i]));
    }
    // The data stores must exist by now, since each volume is linked to a store of this experiment
    // by searching the list filled above.
    TECreateFTSs(experiment);
    // With the single-shot setting on, file transfers start disabled for the whole experiment; the
    // enabled flag of each volume is kept apart from this one.
    experiment->ftsEnabled = !singleShotFTS;
    TECreateModules(experiment);
    TECreateFOVs(experiment);
    // One counter per described action in each array; without actions both pointers stay null.
    if (described->nrOfActions > 0) {
        experiment->runningActions = TENewArray<int32_t>(described->nrOfActions);
        experiment->startedActions = TENewArray<int32_t>(described->nrOfActions);
    }
    TESetProfileGeneration(experiment);
    // Ends the protection of the half-built record: from here the caller owns it and has to free
    // it with TEFreeExperiment.
    return owner.release();
}

void TECreateDataBuses(void)
{
    const int32_t count = DRGetNrOfDataBuses();
    if (count == 0) {
        return;
    }
    // The array of pointers is temporary and released when the function ends. The descriptions it
    // points to stay in place and are kept in the bus records.
    const TEOwned<DRDataBus_t*> ordered = TEInDescriptionOrder(DRDataBus, count, 2060);
    for (int32_t i = 0; i < count; i++) {
        TEDataBus_t* bus = TENewRecord<TEDataBus_t>();
        QUORStringCopy(bus->label, sizeof(bus->label), ordered[i]->label);
        bus->drDataBus = ordered[i];
        TEAppendToList(&TEDataBus, &TENrOfDataBuses, bus);
    }
}

// ---------------------------------------------------------------------------------------------
// Initialisation

int32_t TEAnyHKDataStore(void)
{
    // Looks through all experiments, because a single housekeeping store anywhere turns on the
    // latency bookkeeping of every experiment, as TEInitialiseDataHandling shows.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t j = 0; j < TEExperiment[i]->nrOfDataStores; j++) {
            if (TEExperiment[i]->dataStores[j]->drDataStore->owner == DR_OWNER_HK) {
                return 1;
            }
        }
    }
    return 0;
}

// The event state of a housekeeping event; a missing one while the events are loaded is the
// internal error of the code.
EHStateItem_s* TEGetHKEvent(TEExperiment_t* experiment, const char* label, int32_t* state, int32_t code)
{
    EHStateItem_s* stateItem = EventHandlerGetEventState(label, experiment->label, nullptr, state);
    // A missing event is an error only when the event handler is initialised. In its other states
    // the null result is passed on, so the stored event pointers may be null.
    if (stateItem == nullptr && EHExecutionState == EH_STATE_INITIALISED) {
        TEReportInternalError(code);
    }
    return stateItem;
}

// Source flow, PIDs and default values of the experiment; housekeeping and latency bookkeeping.
void TEInitialiseDataHandling(TEExperiment_t* experiment, int32_t anyHKStore)
{
    DRExperiment_t* described = experiment->drExperiment;
    // The experiment has no enclosing flow, hence the null argument. Modules and actions pass this
    // flow on when theirs is set up, so it must be ready before TEInitialiseModules and
    // TEInitialiseActionValues run.
    TESetupSourceFlow(&experiment->sourceFlow, described->dataflowType, described->dataflowTarget,
                      described->dataflowStore, described->dataflowFlow, described->hasDataBus, described->dataBus, 0,
                      nullptr, experiment);
    experiment->dataflowPID = described->dataflowPID;
    experiment->dataflowAuxPID = described->dataflowAuxPID;
    // The value record points at the item next to it in the same experiment record, so the record
    // must not be moved or copied bytewise while the value is in use.
    TEInitDefaultValue(&experiment->uploadItem, &experiment->uploadValue, TE_TRACE_EXPERIMENT_UPLOAD);
    TEInitDefaultValue(&experiment->downloadItem, &experiment->downloadValue, TE_TRACE_EXPERIMENT_DOWNLOAD);

    if (described->hkDataVolume > 0.0) {
        experiment->hasHKEvents = 1;
        experiment->hkStartEvent = TEGetHKEvent(experiment, described->hkDataVolumeId, &experiment->hkStartState, 2081);
        experiment->hkEndEvent = TEGetHKEvent(experiment, described->hkDataVolumeId2, &experiment->hkEndState, 2030);
    }
    experiment->hasVirtualChannels = described->nrOfVirtualChannels > 0;
    // Any one of four conditions is enough: a housekeeping volume, a frame overhead, virtual
    // channels, or a housekeeping store in any experiment.
    experiment->latencyComputed = described->hkDataVolume > 0.0 || described->tmFrameOverhead > 0.0 ||
                                  experiment->hasVirtualChannels || anyHKStore;
    experiment->latencyVolume = 0.0;
    experiment->lastServed = TENewArray<int32_t>(TE_NR_OF_DOWNLINK_PRIORITIES);
    for (int32_t i = 0; i < TE_NR_OF_DOWNLINK_PRIORITIES; i++) {
        experiment->lastServed[i] = TE_NOT_FOUND;
    }
}

int32_t TEModuleHasResourceFigures(const DRModule_t* module)
{
    for (int32_t i = 0; i < module->nrOfModuleStates; i++) {
        const DRModuleState_t* state = module->moduleState[i];
        // All three power figures, the power parameter and the data rates are tested. A state with
        // three zero powers still counts when it names a parameter, since the parameter can supply
        // a power later. One such state is enough for the module.
        if (state->power[0] != 0.0 || state->power[1] != 0.0 || state->power[2] != 0.0 ||
            state->powerParameter[0] != '\0' || state->nrOfDataRates > 0) {
            return 1;
        }
    }
    return 0;
}

// Source flow, PIDs, default values and initial state of each module.
void TEInitialiseModules(TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        DRModule_t* described = module->drModule;
        TESetupSourceFlow(&module->sourceFlow, described->dataflowType, described->dataflowTarget,
                          described->dataflowStore, described->dataflowFlow, described->hasDataBus, described->dataBus,
                          0, &experiment->sourceFlow, experiment);
        module->modulePID = described->pid;
        module->moduleAuxPID = described->auxPid;
        TEInitDefaultValue(&module->uploadItem, &module->uploadValue, TE_TRACE_MODULE_UPLOAD);
        TEInitDefaultValue(&module->downloadItem, &module->downloadValue, TE_TRACE_MODULE_DOWNLOAD);
        // Has to follow TEInitDefaultValue, which clears the whole value record and would wipe the
        // link to the module.
        module->uploadValue.drModule = described;
        module->downloadValue.drModule = described;
        if (described->nrOfModuleStates > 0) {
            // The initial state is the first one in the description's order, which
            // TEFirstDescribed determines.
            DRModuleState_t* state = TEFirstDescribed(described->moduleState, described->nrOfModuleStates);
            TEUpdateModuleStateResources(experiment, module, state, 0, 1);
        } else {
            // A module without states is marked, so that TEResolveModules and
            // TEStartInitialStateActions skip it and do not use a state it does not have.
            module->stateUndefined = 1;
            module->hasDataRateResource = 0;
            module->downlinkRateResource = 0;
            module->acquisitionRateResource = 0;
            module->dumpRateResource = 0;
        }
        module->hasResourceFigures = TEModuleHasResourceFigures(described);
    }
}

// Sets a mode at initialisation: its label and resource flags, power parameter, values and clock
// state, and, when asked, its constraints.
void TESetInitialMode(TEExperiment_t* experiment, DRMode_t* mode, int32_t withConstraints)
{
    TEUpdateDefinedModeResources(experiment, mode->label, mode);
    TEUpdateDataRateResourcesDefined(experiment);
    TECheckModeParameter(mode, experiment);
    TECheckModeValues(mode, experiment);
    experiment->clockState = mode->internalClock;
    if (withConstraints) {
        TEResolveConstraintIDs(experiment->label, mode->nrOfModeConstraints, mode->modeConstraint,
                               &experiment->nrOfModeConstraints, &experiment->modeConstraintIDs, 2006);
    }
}

void TEInitialiseExperimentMode(TEExperiment_t* experiment)
{
    DRExperiment_t* described = experiment->drExperiment;
    // With no modes the resource flags of the mode are cleared explicitly and stateful steps are
    // skipped; modeUndefined later keeps TEInitialiseStates from reading drMode.
    if (described->nrOfModes == 0) {
        experiment->modeUndefined = 1;
        experiment->modeHasDataRateResource = 0;
        experiment->modeDownlinkRateResource = 0;
        experiment->modeAcquisitionRateResource = 0;
        experiment->modeDumpRateResource = 0;
        return;
    }
    DRMode_t* mode = TEFirstDescribed(described->mode, described->nrOfModes);
    TESetInitialMode(experiment, mode, 1);
    // The mode overrides the module states chosen by TEInitialiseModules only at a non-zero detail
    // level and when the set kind is unconditional. For the conditional kind the dependence runs
    // the other way, and TESelectConditionalModes derives the mode from the module states.
    if (CRDetailLevel != 0 && described->moduleStateSetKind == DR_SET_KIND_UNCONDITIONAL) {
        for (int32_t i = 0; i < mode->nrOfModuleStates; i++) {
            TEUpdateModuleStateFromMode(experiment, mode->moduleState[i], 0);
        }
    }
}

// Linked modules and state constraints of each module.
void TEResolveModules(TEExperiment_t* experiment)
{
    for (int32_t i = 0; i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        const DRModule_t* described = module->drModule;
        if (described->nrOfSubModules > 0) {
            module->linkedModuleIDs = TENewArray<int32_t>(described->nrOfSubModules);
            for (int32_t j = 0; j < described->nrOfSubModules; j++) {
                // The lookup goes through the global experiment list by label, so all experiments
                // and their modules must have been created before.
                const int32_t id = TEGetModuleID(experiment->label, described->subModule[j]);
                if (id < 0) {
                    TEReportInternalError(2005);
                }
                module->linkedModuleIDs[module->nrOfLinkedModules++] = id;
            }
        }
        module->stateActionID = TE_NONE_DEFINED;
        // Reads the state the module has now, which the initial mode may have changed. That is why
        // this runs after TEInitialiseExperimentMode.
        if (!module->stateUndefined) {
            const DRModuleState_t* state = module->drModuleState;
            TEResolveConstraintIDs(experiment->label, state->nrOfConstraints, state->constraint,
                                   &module->nrOfStateConstraints, &module->stateConstraintIDs, 2009);
        }
    }
}

// The repeat action of each module's initial state. It starts once the action records and the
// PIDs are set up: its updates and sub-actions may set a PID, and a change of mode or module state
// rebuilds the routes of every action of the experiment.
void TEStartInitialStateActions(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfModules; j++) {
            TEModule_t* module = experiment->modules[j];
            if (!module->stateUndefined) {
                module->stateActionID = TEStartModuleStateAction(experiment, module);
            }
        }
    }
}

// Modes selected by module-state conditions replace the initial mode.
void TESelectConditionalModes(TEExperiment_t* experiment)
{
    DRExperiment_t* described = experiment->drExperiment;
    if (described->moduleStateSetKind != DR_SET_KIND_CONDITIONAL) {
        return;
    }
    for (int32_t i = 0; i < described->nrOfModes; i++) {
        // The loop does not stop at a match. If the second and the fourth mode both satisfy their
        // conditions, both are set in turn and the fourth remains.
        if (TECheckModeMSConditions(experiment, described->mode[i])) {
            TESetInitialMode(experiment, described->mode[i], 0);
            experiment->modeSource = TE_SET_BY_CONDITION;
        }
    }
}

void TEInitialiseResourceFlags(TEExperiment_t* experiment)
{
    const DRExperiment_t* described = experiment->drExperiment;
    experiment->downlinkRateResource = CRGetResourceValue(DOWNLINK_RATE, described, nullptr, nullptr) != 0;
    experiment->acquisitionRateResource = CRGetResourceValue(ACQUISITION_RATE, described, nullptr, nullptr) != 0;
    experiment->dumpRateResource = CRGetResourceValue(SSMM_DUMP_RATE, described, nullptr, nullptr) != 0;
    experiment->hasDataRateResource = experiment->downlinkRateResource || experiment->acquisitionRateResource ||
                                      experiment->dumpRateResource;
    // The flag is raised here but not cleared, so a result found earlier from the modes and
    // modules stands even when the experiment itself has none of the three resources.
    if (experiment->hasDataRateResource) {
        experiment->dataRateResourcesDefined = 1;
    }
}

// The index of a factor's state parameter, stored with the description (-2 when not given).
int32_t TEResolveFactorParameter(const char* experiment, const char* parameter, int32_t code)
{
    // An empty name gives -2, which TEFactorValue rejects by its range check, so the described
    // number is used as the factor. A name that is given but not found is an error rather than a
    // silent fallback.
    if (parameter[0] == '\0') {
        return TE_NONE_DEFINED;
    }
    const int32_t id = TEGetStateParamID(experiment, parameter);
    if (id < 0) {
        TEReportInternalError(code);
    }
    return id;
}

// Keep the order of the steps. The experiment's source flow comes before the modules that build on
// it, the modules come before the mode that may change their states, and the state constraints and
// conditional modes follow once those states are settled.
void TEInitialiseExperiment(int32_t index, int32_t anyHKStore)
{
    TEExperiment_t* experiment = TEExperiment[index];
    DRExperiment_t* described = experiment->drExperiment;
    TEInitialiseDataHandling(experiment, anyHKStore);
    TEResolveConstraintIDs(experiment->label, described->nrOfGlobalConstraints, described->globalConstraint,
                           &experiment->nrOfConstraints, &experiment->constraintIDs, 2002);
    TEInitialiseModules(experiment);
    TEInitialiseExperimentMode(experiment);
    TEResolveModules(experiment);
    TESelectConditionalModes(experiment);
    TEInitialiseResourceFlags(experiment);
    TEInitialiseFOVStates(index);
    // The index is stored in the description record, where TEExpPowerFactor finds it again at each
    // evaluation without searching by label.
    described->powerFactorParamIndex = TEResolveFactorParameter(experiment->label, described->powerFactorParameter, 2150);
    described->dataRateFactorParamIndex =
        TEResolveFactorParameter(experiment->label, described->dataRateFactorParameter, 2151);
}

int32_t TEActionHasResourceFigures(const DRAction_t* action)
{
    // Powers count when one of them is not zero, while rates and volumes count by their number
    // alone: an action listing a single rate of 0 still has resource figures.
    return action->powerIncrease[0] != 0.0 || action->powerIncrease[1] != 0.0 || action->powerIncrease[2] != 0.0 ||
           action->nrOfDataRateIncreases > 0 || action->nrOfDataVolumes > 0;
}

void TECreateActionValues(TEAction_t* action, int32_t count, DRFlowValue_t** items, int32_t traceType,
                          int32_t* nrOfValues, TEFlowValue_t*** values)
{
    for (int32_t i = 0; i < count; i++) {
        TEFlowValue_t* value = TECreateFlowValue(items[i], traceType);
        // Ties the value to its action before it goes into the list; TECreateFlowValue has no
        // parameter for it.
        value->drAction = action->description;
        TEAppendToList(values, nrOfValues, value, TEFreeFlowValue);
    }
}

// Source flows, default values and value records of an action.
void TEInitialiseActionValues(TEAction_t* action)
{
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    DRAction_t* described = action->description;
    // Builds on the source flow of the owning experiment, so TEInitialiseStates calls this only
    // after it has initialised all experiments.
    TESetupSourceFlow(&action->sourceFlow, described->dataflowType, described->dataflowTarget,
                      described->dataflowStore, described->dataflowFlow, described->hasDataBus, described->dataBus, 0,
                      &experiment->sourceFlow, experiment);
    action->actionPID = described->pid;
    TEInitSourceFlow(&action->nominalSourceFlow);
    TEInitDefaultValue(&action->uploadItem, &action->uploadValue, TE_TRACE_ACTION_UPLOAD);
    TEInitDefaultValue(&action->downloadItem, &action->downloadValue, TE_TRACE_ACTION_DOWNLOAD);
    // Set after TEInitDefaultValue for the same reason as in the modules: that call clears the
    // record.
    action->uploadValue.drAction = described;
    action->downloadValue.drAction = described;
    TECreateActionValues(action, described->nrOfDataRateIncreases, described->dataRateIncrease,
                         TE_TRACE_ACTION_INCREASE, &action->nrOfDataRateValues, &action->dataRateValues);
    TECreateActionValues(action, described->nrOfDataVolumes, described->dataVolume, TE_TRACE_ACTION_VOLUME,
                         &action->nrOfDataVolumeValues, &action->dataVolumeValues);
    action->hasResourceFigures = TEActionHasResourceFigures(described);
}

// The position of the PID number among the records made so far, or -1.
int32_t TEFindPID(int32_t pidNumber)
{
    // A plain search, because the list is still unsorted while TECreatePIDs fills it and uses this
    // to find duplicates.
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        if (TEPID[i]->pid == pidNumber) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

// One record per described PID, sorted by number. A number that another record already has is
// reported as an internal error that aborts the run, and no second record is made for it.
void TECreatePIDs(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const DRExperiment_t* described = TEExperiment[i]->drExperiment;
        for (int32_t j = 0; j < described->nrOfPIDs; j++) {
            const DRPID_t* definition = described->pidDefinition[j];
            const int32_t earlier = TEFindPID(definition->number);
            if (earlier != TE_NOT_FOUND) {
                // The code tells where the duplicate lies: 2069 when the earlier record belongs to
                // the same experiment, 2068 when it belongs to another one. If PID 12 is described
                // by experiments 0 and 1, the second gives 2068 and the record of experiment 0
                // stays.
                TEReportInputInternalError(TEPID[earlier]->experimentIndex == i ? 2069 : 2068);
                continue;
            }
            TEPID_t* pid = TENewRecord<TEPID_t>();
            pid->pid = definition->number;
            // Kept in the record because sorting by number mixes the PIDs of different
            // experiments, after which the position no longer tells the owner.
            pid->experimentIndex = i;
            pid->state = definition->state;
            pid->dataStoreID = definition->dataStoreId;
            TEInitFlowData(&pid->flowData);
            TESetSourceOrder(pid->sources);
            pid->source = TE_SOURCE_NONE;
            pid->limitSource = TE_SOURCE_NONE;
            TEAppendToList(&TEPID, &TENrOfPIDs, pid);
        }
    }
    if (TENrOfPIDs > 1) {
        // Sorts the pointers and not the records, so a PID record keeps its address while its
        // position in the list changes. Positions taken before this point would be wrong.
        qsort(TEPID, static_cast<size_t>(TENrOfPIDs), sizeof(TEPID_t*), TEPIDCompareFunction);
    }
    // A PID's route names its own position in TEPID, which a binary search finds only once the
    // list is sorted.
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEUpdatePIDFlowData(TEPID[i]);
    }
    // Comes after the sort and the route update, so that the groups are formed from the final
    // positions.
    TEGroupPIDsByExperiment();
}

void TEInitialisePowerModel(void)
{
    // The initialisation function is optional and may be null. The flags below are reset either
    // way, so nothing carries over from an earlier run.
    if (quorng_PowerModel_init != nullptr) {
        quorng_PowerModel_init();
    }
    TEPreviousPowerFromBattOverdraw = 0;
    TEPreviousBattDodSoftLimit = 0;
    TEPreviousBattDodHardLimit = 0;
    const double level = CRPowerModelParamerList[TE_BATTERY_OVERDRAW_LEVEL_PARAM];
    // A level of -1 or less selects the default severity. Anything above is cut towards zero: 2.9
    // gives 2, and -0.5 gives 0.
    TEPPowerFromBattOverdrawConflictSeverity =
        level > -1.0 ? static_cast<int32_t>(std::trunc(level)) : TE_DEFAULT_OVERDRAW_SEVERITY;
}

// ---------------------------------------------------------------------------------------------
// Cleanup

void TEFreeDataStore(TEDataStore_t* store)
{
    // The blocks and the two period arrays hang on the store, so they go before the store itself.
    TEFreeList(&store->dataBlocks, &store->nrOfDataBlocks, TEFreePlainRecord<TEDataBlock_t>);
    TEFreeSafeMemory(&store->latencyPeriods);
    TEFreeSafeMemory(&store->fullPeriods);
    // This passes the address of the local parameter, so the caller's own pointer is not cleared
    // and must not be used afterwards.
    TEFreeSafeMemory(&store);
}

void TEFreeModule(TEModule_t* module)
{
    TEExtCleanupSourceFlow(&module->sourceFlow);
    TEExtCleanupSourceFlow(&module->nominalSourceFlow);
    TEExtCleanupSourceFlow(&module->auxSourceFlow);
    // The upload and download values are part of the module record, so only what their source
    // flows hold is released; the values themselves go with the record.
    TEExtCleanupSourceFlow(&module->uploadValue.sourceFlow);
    TEExtCleanupSourceFlow(&module->downloadValue.sourceFlow);
    TEFreeSafeMemory(&module->linkedModuleIDs);
    TEFreeFlowValues(&module->nrOfStateValues, &module->stateValues);
    TEFreeSafeMemory(&module->stateConstraintIDs);
    TEFreeList(&module->pluginFlowRates, &module->nrOfPluginFlowRates, TEFreePlainRecord<TEPluginFlowValue_t>);
    TEFreeSafeMemory(&module);
}

void TEFreeFOVConditions(TEFOVCondition_t*** conditions, int32_t* count)
{
    TEFreeList(conditions, count, TEFreePlainRecord<TEFOVCondition_t>);
}

void TEFreeFOV(TEFOV_t* fov)
{
    TEFreeSafeMemory(&fov->subView);
    TEFreeFOVConditions(&fov->activeConditions, &fov->nrOfActiveConditions);
    TEFreeFOVConditions(&fov->imagingConditions, &fov->nrOfImagingConditions);
    TEFreeSafeMemory(&fov);
}

// The plug-in flow rates that plug-in outputs left in the described modes.
void TEFreeModePluginFlowRates(DRExperiment_t* described)
{
    for (int32_t i = 0; i < described->nrOfModes; i++) {
        DRMode_t* mode = described->mode[i];
        for (int32_t j = 0; j < mode->nrOfPluginFlowRates; j++) {
            // These rates belong to the description and not to the experiment record. Each one is
            // freed, then the array, and the count is set to 0, so that a later pass over the same
            // mode finds an empty list.
            TEFreeSafeMemory(&mode->pluginFlowRate[j]);
        }
        TEFreeSafeMemory(&mode->pluginFlowRate);
        mode->nrOfPluginFlowRates = 0;
    }
}

void TEFreeExperiment(TEExperiment_t* experiment)
{
    TEExtCleanupSourceFlow(&experiment->sourceFlow);
    TEExtCleanupSourceFlow(&experiment->nominalSourceFlow);
    TEExtCleanupSourceFlow(&experiment->auxSourceFlow);
    TEExtCleanupSourceFlow(&experiment->uploadValue.sourceFlow);
    TEExtCleanupSourceFlow(&experiment->downloadValue.sourceFlow);
    TEFreeList(&experiment->dataStores, &experiment->nrOfDataStores, TEFreeDataStore);
    TEFreeList(&experiment->dataFlows, &experiment->nrOfDataFlows, TEFreePlainRecord<TEDataFlow_t>);
    TEFreeList(&experiment->flowMaps, &experiment->nrOfFlowMaps, TEFreePlainRecord<TEFlowMap>);
    TEFreeList(&experiment->fts, &experiment->nrOfFTS, TEFreePlainRecord<TEFTS_t>);
    TEFreeSafeMemory(&experiment->lastServed);
    TEFreeSafeMemory(&experiment->constraintIDs);
    TEFreeFlowValues(&experiment->nrOfModeValues, &experiment->modeValues);
    TEFreeFlowValues(&experiment->nrOfModeEquivalentValues, &experiment->modeEquivalentValues);
    TEFreeSafeMemory(&experiment->modeConstraintIDs);
    TEFreeList(&experiment->modules, &experiment->nrOfModules, TEFreeModule);
    TEFreeSafeMemory(&experiment->runningActions);
    TEFreeSafeMemory(&experiment->startedActions);
    TEFreeList(&experiment->fovs, &experiment->nrOfFOVs, TEFreeFOV);
    // Needs drExperiment, so it has to run before the record is freed. The description itself is
    // not freed here.
    TEFreeModePluginFlowRates(experiment->drExperiment);
    TEFreeSafeMemory(&experiment->pendingVolumes);
    TEFreeSafeMemory(&experiment);
}

// The completed passes and, while one is open, the pass at TENrOfPasses.
void TEFreePasses(void)
{
    // The count must be taken before the two globals are cleared below. With three completed
    // passes and one open, four entries own an experiments array, although TENrOfPasses says 3.
    const int32_t count = TENrOfPasses + (TEPassOngoing ? 1 : 0);
    for (int32_t i = 0; i < count; i++) {
        TEFreeSafeMemory(&TEPasses[i].experiments);
    }
    TEFreeSafeMemory(&TEPasses);
    TENrOfPasses = 0;
    TEPassOngoing = 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

void TEInitFlowValue(TEFlowValue_t* value, DRFlowValue_t* item, int32_t traceType)
{
    *value = TEFlowValue_t{};
    // The value refers to the item without copying it, so the item has to live at least as long as
    // the value.
    value->item = item;
    value->paramIndex = TE_NONE_DEFINED;
    value->factor = 1.0;
    TEInitSourceFlow(&value->sourceFlow);
    value->traceType = traceType;
}

void TEInitDefaultValue(DRFlowValue_t* item, TEFlowValue_t* value, int32_t traceType)
{
    *item = DRFlowValue_t{};
    // Marks the item as one for the default flow, which lets an upload or download default be
    // handled like a described flow value.
    item->flowType = DR_DATAFLOW_DEFAULT;
    item->isValue = 1;
    TEInitFlowValue(value, item, traceType);
}

TEFlowValue_t* TECreateFlowValue(DRFlowValue_t* item, int32_t traceType)
{
    TEFlowValue_t* value = TENewRecord<TEFlowValue_t>();
    TEInitFlowValue(value, item, traceType);
    return value;
}

void TEFreeFlowValue(TEFlowValue_t* value)
{
    // The item is left alone: the value merely points to it, and it belongs to the description or
    // to the record around the value.
    TEExtCleanupSourceFlow(&value->sourceFlow);
    TEFreeSafeMemory(&value);
}

void TEFreeFlowValues(int32_t* count, TEFlowValue_t*** values)
{
    TEFreeList(values, count, TEFreeFlowValue);
}

void TEResolveConstraintIDs(const char* experiment, int32_t nrOfLabels, char** labels, int32_t* nrOfIDs,
                            int32_t** ids, int32_t errorCode)
{
    // The old list goes first, so the function can be called again when a mode or state changes.
    // Without labels the result is an empty list with count 0.
    TEFreeSafeMemory(ids);
    *nrOfIDs = 0;
    if (nrOfLabels == 0) {
        return;
    }
    *ids = TENewArray<int32_t>(nrOfLabels);
    for (int32_t i = 0; i < nrOfLabels; i++) {
        const int32_t id = TEGetConstraintID(experiment, labels[i]);
        // The caller's error code tells which list held the unknown label, for instance 2002 for
        // global constraints and 2009 for those of a module state.
        if (id < 0) {
            TEReportInternalError(errorCode);
        }
        (*ids)[(*nrOfIDs)++] = id;
    }
}

void TESetMegaByteSizes(void)
{
    // Asks the unit tables what one megabyte amounts to. The default is assigned again on failure,
    // so the result does not depend on what a failed conversion or an earlier run left behind.
    if (!QUORConvertValue("megabytes", "bits", &TEBitsPerMegaByte, 1.0)) {
        TEBitsPerMegaByte = TE_DEFAULT_BITS_PER_MEGABYTE;
    }
    if (!QUORConvertValue("megabytes", "bytes", &TEBytesPerMegaByte, 1.0)) {
        TEBytesPerMegaByte = TE_DEFAULT_BYTES_PER_MEGABYTE;
    }
}

void TECreateStates(void)
{
    TESetMegaByteSizes();
    // Cleared first, so that the flag reads as off if the setting is not filled in.
    CRSettingValue_t singleShotFTS = {};
    CRGetSetting(SINGLE_SHOT_FTS, &singleShotFTS);

    const int32_t count = DRGetNrOfExperiments();
    if (count > 0) {
        // The list follows the order of the description, so the experiment indexes do too.
        const TEOwned<DRExperiment_t*> ordered = TEInDescriptionOrder(DRExperiment, count, 2001);
        for (int32_t i = 0; i < count; i++) {
            TEAppendToList(&TEExperiment, &TENrOfExperiments, TECreateExperiment(ordered[i], singleShotFTS.boolValue),
                           TEFreeExperiment);
        }
    }
    // Built only when the list is complete, because the index is made for this list and this
    // count. An index left from an earlier creation is released first.
    TEFreeLabelIndex(&TEExperimentIndex);
    TEExperimentIndex = TENewLabelIndex(TEExperiment, TENrOfExperiments);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEAddToLabelIndex(TEExperimentIndex, TEExperiment[i]->label, i);
    }

    TELatencyPeriodIndex = -1;
    TEFreeSafeMemory(&TELatencyPeriodTime);
    TENrOfPasses = 0;
    TEPassOngoing = 0;
    TECreateDataBuses();
    TETotalResources = TEResources_t{};
    // Looks experiments up by label and keeps pointers to their records, so it needs the finished
    // list and index from above.
    TEinitReportResources(&TEReportResources);
    TEAvailablePower = 0.0;
    TEAvailableDownlink = 0.0;
    TETotalDataBusRate = 0.0;
}

void TEInitialiseStates(void)
{
    // Determined once before the loop, since initialising the first experiment already needs the
    // answer for all of them.
    const int32_t anyHKStore = TEAnyHKDataStore();
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEInitialiseExperiment(i, anyHKStore);
    }
    TEInitialFOVStatesComputed = 0;
    // Marks that the first resource phase is still to come, so that it can tell its initial
    // computation from later steps.
    TEInitialResourcesComputed = 0;
    TEPreviousPowerOverdraw = 0;
    for (int32_t i = 0; i < TENrOfActions; i++) {
        TEInitialiseActionValues(TEAction[i]);
    }
    TECreatePIDs();
    // Follows the creation of both the action values and the PIDs, since starting a repeat action
    // may already change either of them.
    TEStartInitialStateActions();
    // A second loop, because the routes of the experiments can be worked out only when every PID
    // has a record and the initial actions have had their effect.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (!TEUpdateExpFlowData(i)) {
            TEReportInternalError(2031);
        }
        // An experiment without modes has no drMode whose PID flags could be applied.
        if (!TEExperiment[i]->modeUndefined) {
            TEApplyModePIDFlags(TEExperiment[i]->drMode);
        }
    }
    TEInitialisePowerModel();
    TEPassOngoing = 0;
}

void TECleanupStates(void)
{
    // Released before the list it was built for, so that no lookup can use an index to freed
    // records.
    TEFreeLabelIndex(&TEExperimentIndex);
    TEFreeList(&TEExperiment, &TENrOfExperiments, TEFreeExperiment);
    TEFreeList(&TEDataBus, &TENrOfDataBuses, TEFreePlainRecord<TEDataBus_t>);
    // The groups refer to the PIDs, so they are dropped before the PID records.
    TEReleasePIDGroups();
    TEFreeList(&TEPID, &TENrOfPIDs, TEFreePlainRecord<TEPID_t>);
    TEFreeSafeMemory(&TELatencyPeriodTime);
    TELatencyPeriodIndex = -1;
    TEFreePasses();
    // The report entries hold pointers to experiments that are already freed at this point. The
    // cleanup releases just the pointer arrays and does not look at what they point to.
    TEReportResourcesCleanUp(&TEReportResources);
    TETotalResources = TEResources_t{};
    TEAvailablePower = 0.0;
    TEAvailableDownlink = 0.0;
    TETotalDataBusRate = 0.0;
    TEBitsPerMegaByte = TE_DEFAULT_BITS_PER_MEGABYTE;
    TEBytesPerMegaByte = TE_DEFAULT_BYTES_PER_MEGABYTE;
}

// ---------------------------------------------------------------------------------------------
// Lookups

int32_t TEGetExperimentID(const char* label)
{
    // The index answers only while it matches the current list and count. Otherwise, such as while
    // the experiments are still being created, the labels are compared one by one and the first
    // match wins.
    if (TELabelIndexCovers(TEExperimentIndex, TEExperiment, TENrOfExperiments)) {
        return TEFindInLabelIndex(TEExperimentIndex, label);
    }
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        if (QUORCompareLabels(TEExperiment[i]->label, label)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEGetModuleID(const char* experiment, const char* module)
{
    // The result is a position inside this one experiment. The same module label in two
    // experiments can give different numbers, so it must be used together with its experiment.
    const int32_t experimentIndex = TEGetExperimentID(experiment);
    if (experimentIndex == TE_NOT_FOUND) {
        return TE_NOT_FOUND;
    }
    const TEExperiment_t* record = TEExperiment[experimentIndex];
    for (int32_t i = 0; i < record->nrOfModules; i++) {
        if (QUORCompareLabels(record->modules[i]->label, module)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEGetDataStoreByName(int32_t experimentIndex, const char* label)
{
    // Accepts the -1 of a failed experiment lookup and answers not found, so callers need not
    // check in between.
    if (experimentIndex < 0 || experimentIndex >= TENrOfExperiments) {
        return TE_NOT_FOUND;
    }
    const TEExperiment_t* experiment = TEExperiment[experimentIndex];
    for (int32_t i = 0; i < experiment->nrOfDataStores; i++) {
        if (QUORCompareLabels(experiment->dataStores[i]->drDataStore->label, label)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEGetDataStoreByID(int32_t experimentIndex, int32_t identifier)
{
    if (experimentIndex < 0 || experimentIndex >= TENrOfExperiments) {
        return TE_NOT_FOUND;
    }
    const TEExperiment_t* experiment = TEExperiment[experimentIndex];
    for (int32_t i = 0; i < experiment->nrOfDataStores; i++) {
        const DRDataStore_t* described = experiment->dataStores[i]->drDataStore;
        if (described->hasId && described->id == identifier) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

int32_t TEGetDataBusID(const char* label)
{
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        if (QUORCompareLabels(TEDataBus[i]->label, label)) {
            return i;
        }
    }
    return TE_NOT_FOUND;
}

TEExperiment_t* TEGetExpTEfromExpDR(const DRExperiment_t* experiment)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // Compares addresses, so the argument must be the very description record the experiment
        // was created from, not one with an equal label.
        if (TEExperiment[i]->drExperiment == experiment) {
            return TEExperiment[i];
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Resources report entries

void TEinitReportResources(TEReportResourceList_t* entries)
{
    entries->count = 0;
    entries->entries = nullptr;
    if (CRNrOfResourcesReportDef <= 0) {
        return;
    }
    entries->entries = TENewArray<TEReportResource_t>(CRNrOfResourcesReportDef);
    for (int32_t i = 0; i < CRNrOfResourcesReportDef; i++) {
        CRResourcesReportDef_t* definition = CRResourceReportList[i];
        TEReportResource_t* entry = &entries->entries[entries->count++];
        entry->definition = definition;
        // Parameter 0 selects the available power, and other values select the total.
        entry->compute = definition->parameter == 0 ? TEUpdateRepAlgPowerAvailble : TEUpdateRepAlgPowerTotal;
        entry->value = 0.0;
        if (definition->nrOfExperiments > 0) {
            entry->experiments = TENewArray<TEExperiment_t*>(definition->nrOfExperiments);
        }
        for (int32_t j = 0; j < definition->nrOfExperiments; j++) {
            const int32_t index = TEGetExperimentID(definition->experiment[j]);
            // An unknown label is kept as a null entry and not skipped, so the positions stay the
            // same as in the definition. Code that walks the entries has to expect null.
            entry->experiments[entry->nrOfExperiments++] = index == TE_NOT_FOUND ? nullptr : TEExperiment[index];
        }
    }
}

void TEReportResourcesCleanUp(TEReportResourceList_t* entries)
{
    for (int32_t i = entries->count - 1; i >= 0; i--) {
        // Frees the array of pointers, not the experiments it names, which belong to TEExperiment.
        TEFreeSafeMemory(&entries->entries[i].experiments);
    }
    TEFreeSafeMemory(&entries->entries);
    entries->count = 0;
}

// ---------------------------------------------------------------------------------------------
// Per-step resets

void TEResetModeChanges(void)
{
    // Array and count are cleared together. A count left over would make the next reader walk
    // through freed entries.
    TEFreeSafeMemory(&TEModeChange);
    TENrOfModeChanges = 0;
}

void TEResetModuleStateChanges(void)
{
    TEFreeSafeMemory(&TEModuleStateChange);
    TENrOfModuleStateChanges = 0;
}

void TEResetDataTransfers(void)
{
    TEFreeSafeMemory(&TEDataTransfer);
    TENrOfDataTransfers = 0;
    TEFreeSafeMemory(&TEDataTransferRequest);
    TENrOfDataTransferRequests = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        // The pending volumes are kept per experiment, so clearing the global transfer lists alone
        // would carry them into the next step.
        TEFreeSafeMemory(&experiment->pendingVolumes);
        experiment->nrOfPendingVolumes = 0;
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            experiment->dataStores[j]->transferredVolume = 0.0;
        }
    }
}

void TEResetDataStoreChanges(void)
{
    for (int32_t i = 0; i < TENrOfDataStoreChanges; i++) {
        // Each change owns its values, so they go before the array; freeing the array first would
        // lose the pointers.
        TEFreeSafeMemory(&TEDataStoreChange[i].values);
    }
    TEFreeSafeMemory(&TEDataStoreChange);
    TENrOfDataStoreChanges = 0;
}

void TEResetExperimentChanges(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        // Clears marks and no figures: powers, rates and memory keep their values, so the next
        // step can tell what has changed against them.
        experiment->resourcesChanged = 0;
        experiment->modellingChanged = 0;
        experiment->totalsChanged = 0;
        experiment->pidTotalsChanged = 0;
        experiment->modeChanged = 0;
        experiment->actionsChanged = 0;
        experiment->pluginOutputChanged = 0;
        experiment->stateChanged = 0;
        experiment->keptModelling = 0;
    }
}

void TEResetAvailableResources(void)
{
    // Only the available amounts start again from zero; TETotalResources is not touched here.
    TEAvailablePower = 0.0;
    TEAvailableDownlink = 0.0;
}

// ---------------------------------------------------------------------------------------------
// Passes and latency periods

int32_t TEGetNrOfLatencyPeriods(void)
{
    // The stored index is that of the last period, so -1 gives 0 periods and 4 gives 5.
    return TELatencyPeriodIndex + 1;
}

double TEGetLatencyPeriodTime(int32_t index)
{
    // The index is not checked. It must lie between 0 and TEGetNrOfLatencyPeriods() - 1, and with
    // no period there is no valid index at all.
    return TELatencyPeriodTime[index];
}
