// The data stores of a mass memory: each store belongs to an experiment that sends data (or is
// shared or for housekeeping), has memory, and fits the stores before it in packet size and
// identifier. The memory of the stores makes the mass memory's size.
#include "DRDataHandlingChecks.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "DRErrorHandler.h"
#include "DRFlowValueChecks.h"
#include "DRLabelChecks.h"
#include "QUORStringUtils.h"

namespace {

// Answers 1 at the first value that counts as data. With parameterCounts set, a value given by a
// parameter counts as well, whatever DRFlowValueHasData says about it; an empty list answers 0.
int DRListProducesData(int count, DRFlowValue_t *const *list, int parameterCounts)
{
    for (int i = 0; i < count; i++) {
        if (DRFlowValueHasData(list[i]) || (parameterCounts && list[i]->isParameter)) {
            return 1;
        }
    }
    return 0;
}

// Searches module states, then modes, then actions, and stops at the first source of data.
// Parameter values count for module states and nominal mode rates, but not for equivalent rates or
// for the increases and volumes of actions. A data rate profile counts by having entries at all,
// without a look at their values.
int DRProducesData(const DRExperiment_t *experiment)
{
    for (int m = 0; m < experiment->nrOfModules; m++) {
        const DRModule_t *module = experiment->module[m];
        for (int s = 0; s < module->nrOfModuleStates; s++) {
            const DRModuleState_t *state = module->moduleState[s];
            if (DRListProducesData(state->nrOfDataRates, state->dataRate, 1)) {
                return 1;
            }
        }
    }
    for (int i = 0; i < experiment->nrOfModes; i++) {
        const DRMode_t *mode = experiment->mode[i];
        if (DRListProducesData(mode->nrOfNominalDataRates, mode->nominalDataRate, 1) ||
            DRListProducesData(mode->nrOfEquivalentDataRates, mode->equivalentDataRate, 0)) {
            return 1;
        }
    }
    for (int i = 0; i < experiment->nrOfActions; i++) {
        const DRAction_t *action = experiment->action[i];
        if (DRListProducesData(action->nrOfDataRateIncreases, action->dataRateIncrease, 0) ||
            DRListProducesData(action->nrOfDataVolumes, action->dataVolume, 0) || action->nrOfDataRateProfile > 0) {
            return 1;
        }
    }
    return 0;
}

// A fault of the whole list of data stores; answers 0.
int DRStoresFault(const char *error, const char *errorLabel, const char *experiment)
{
    // The error goes out with errorLabel for its %s, then the experiment is named. The constant 0
    // lets callers report and refuse in one return statement.
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, error, errorLabel);
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For data stores of experiment %s", experiment);
    return 0;
}

// These faults concern the experiment as a whole, so the first one found ends the check and no
// store is looked at.
int DRMayHoldDataStores(const DRExperiment_t *experiment)
{
    if (experiment->dataflowType != DR_FLOW_MASS_MEMORY) {
        return DRStoresFault("Data stores only allowed on mass memory", "", experiment->label);
    }
    // The stores themselves supply the memory size, so a size given separately would be counted on
    // top of them. This test has to run before the first store is added; on a second run it would
    // meet the sum of the first and refuse the list.
    if (experiment->localMemory > 0.0) {
        return DRStoresFault("Local memory not allowed with data stores", "", experiment->label);
    }
    if (DRProducesData(experiment)) {
        return DRStoresFault("No data rate allowed in mass memory %s", experiment->label, experiment->label);
    }
    return 1;
}

void DRReportStoreContext(const DRDataStore_t *store, const char *experiment)
{
    DRReportErrorString2(QUOR_INFO, QUOR_TRACE_NONE, "In data store %s of experiment %s", store->label, experiment);
}

// A store that is not the experiment's own may not be labelled as an experiment.
int DRCheckStoreNamesNoExperiment(const DRDataStore_t *store, const char *experiment)
{
    // Used for stores that belong to another experiment, are shared or hold housekeeping data. An
    // experiment's label on such a store would read as ownership, which is how a store of kind
    // DR_OWNER_OWN names its experiment.
    if (DRGetExperimentL(store->label) == nullptr) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, "Invalid data store name %s", store->label);
    DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "No experiment shall be referenced here");
    DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In data store of experiment %s", experiment);
    return 0;
}

// The error of an experiment that cannot hold data in a store, or null when it can.
const char *DROwnerRoleFault(int flowType)
{
    // The returned texts have no place for a label, so the caller has to name the store and the
    // owner in info lines. A null answer means that the flow type is acceptable.
    if (DRIsDownlinkFlow(flowType)) {
        return "Data store on downlink device not allowed";
    }
    if (flowType == DR_FLOW_MASS_MEMORY) {
        return "Data store on mass memory device not allowed";
    }
    return flowType == DR_FLOW_NONE ? "Data store on experiment with no dataflow" : nullptr;
}

// The experiment whose data the store holds (named by the store's label, or referenced by it)
// must exist, differ from the mass memory and send data.
int DRCheckStoreOwner(const DRDataStore_t *store, const char *owner, const char *experiment, int referenced)
{
    const DRExperiment_t *record = DRGetExperimentL(owner);
    const char *error = nullptr;
    const char *roleFault = nullptr;
    if (record == nullptr) {
        error = "Invalid data store experiment %s";
    } else if (QUORCompareLabels(owner, experiment)) {
        // Tested before the role, since the experiment being checked is a mass memory and would
        // otherwise get the less exact message about stores on mass memories.
        error = "Data store experiment %s referencing itself";
    } else {
        roleFault = DROwnerRoleFault(record->dataflowType);
        error = roleFault;
    }
    if (error == nullptr) {
        return 1;
    }
    DRReportErrorString(QUOR_ERROR, QUOR_TRACE_NONE, error, owner);
    // Role texts do not name the owner, so a referenced experiment is named in an extra line. For
    // an own store the owner is the store's label, which the context line gives.
    if (referenced && roleFault != nullptr) {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "For referenced experiment %s", owner);
    }
    // The context names the store unless the error already did. For an own store labelled CAM with
    // no such experiment, the error shows CAM and the context names just the mass memory.
    if (referenced || roleFault != nullptr) {
        DRReportStoreContext(store, experiment);
    } else {
        DRReportErrorString(QUOR_INFO, QUOR_TRACE_NONE, "In data store of experiment %s", experiment);
    }
    return 0;
}

int DRCheckStoreOwnership(const DRDataStore_t *store, const char *experiment)
{
    switch (store->owner) {
    case DR_OWNER_OWN:
        return DRCheckStoreOwner(store, store->label, experiment, 0);
    case DR_OWNER_OTHER_EXPERIMENT:
        // The reference is followed just when the store's own label is acceptable, so a store
        // gives one ownership error at most.
        return DRCheckStoreNamesNoExperiment(store, experiment) &&
               DRCheckStoreOwner(store, store->ownerExperiment, experiment, 1);
    // Shared and housekeeping stores end here: they have no owning experiment to look up, so their
    // label alone is tested.
    default:
        return DRCheckStoreNamesNoExperiment(store, experiment);
    }
}

int DRStoreFault(const DRDataStore_t *store, const char *experiment, const char *error)
{
    DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, error);
    DRReportStoreContext(store, experiment);
    return 0;
}

// Within one priority, either every store or none has a packet size.
int DRFitsEarlierStores(const DRExperiment_t *experiment, int position)
{
    const DRDataStore_t *store = experiment->dataStore[position];
    for (int i = 0; i < position; i++) {
        const DRDataStore_t *earlier = experiment->dataStore[i];
        // The two comparisons with zero differ when one store has a packet size and the other has
        // none. Stores of priority 1 with sizes 512 and 0 clash; sizes 512 and 256 do not, nor do
        // 512 and 0 under different priorities.
        if (earlier->priority == store->priority && (earlier->packetSize == 0.0) != (store->packetSize == 0.0)) {
            DRReportError(QUOR_ERROR, QUOR_TRACE_NONE, "Incompatible data store packet sizes");
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "Within same data store priority, packet");
            DRReportError(QUOR_INFO, QUOR_TRACE_NONE, "sizes shall either be or not be defined");
            DRReportStoreContext(store, experiment->label);
            return 0;
        }
    }
    // hasId stands in the loop condition, so a store without an identifier skips the search, and
    // earlier stores without one are passed over. The id field is meaningful just where hasId is
    // set.
    for (int i = 0; store->hasId && i < position; i++) {
        if (experiment->dataStore[i]->hasId && experiment->dataStore[i]->id == store->id) {
            DRReportErrorInt(QUOR_ERROR, QUOR_TRACE_NONE, "Data store ID %d multiple defined", store->id);
            DRReportStoreContext(store, experiment->label);
            return 0;
        }
    }
    return 1;
}

// The tests of one store up to its first finding.
void DRCheckDataStore(DRExperiment_t *experiment, int position)
{
    const DRDataStore_t *store = experiment->dataStore[position];
    // Ownership and memory are settled before the sum is touched; a store that fails either adds
    // nothing to the mass memory.
    if (!DRCheckStoreOwnership(store, experiment->label)) {
        return;
    }
    if (store->memorySize <= 0.0) {
        DRStoreFault(store, experiment->label, "Data store memory shall be greater than zero");
        return;
    }
    // Added ahead of the remaining tests, so a store with a bad packet size, priority or
    // identifier still counts. Starting from 0, sizes of 100, 0 and 50, the last with a negative
    // packet size, give 150.
    experiment->localMemory += store->memorySize;
    if (store->packetSize < 0.0) {
        DRStoreFault(store, experiment->label, "Packet size shall not be a negative value");
    } else if (store->priority < 0) {
        DRStoreFault(store, experiment->label, "Priority shall not be a negative value");
    } else {
        // The answer is not needed, as this is the last test and the finding has been reported by
        // then.
        DRFitsEarlierStores(experiment, position);
    }
}

}  // namespace

void DRCheckDataStores(DRExperiment_t *experiment)
{
    // An experiment without stores leaves before the list tests, so its own localMemory and data
    // rates are not questioned here.
    if (experiment->nrOfDataStores == 0 || !DRMayHoldDataStores(experiment)) {
        return;
    }
    // List order matters: a store is compared with those before it, so of two clashing stores the
    // later one is reported.
    for (int i = 0; i < experiment->nrOfDataStores; i++) {
        DRCheckDataStore(experiment, i);
    }
    // Covers the labels of all stores in the list, including those that failed a test above.
    DRCheckRecordLabels(experiment->dataStore, experiment->nrOfDataStores, DR_LABELS_DATA_STORES, experiment->label,
                        nullptr);
}
