/*
 * Recomputes the resource figures of the experiments for each timeline step, doing only the work
 * that changes call for. TEComputeResources drives it: it books downlink use into the open pass,
 * then fetches envelopes, profiles and configured rates per experiment, and finally runs the
 * memory passes. Fetched values are held as TEStateValue, and their changes raise marks on the
 * experiment that decide how much is recomputed, so fetching has to come before that decision. The
 * two functions at the end derive power figures for report entries.
 */
#include "TEResourceHandler.h"

#include "CRResources.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "ConfigReader.h"
#include "InputReader.h"
#include "QUORGlobal.h"
#include "TEActionHandler.h"
#include "TEDataFlowHandler.h"
#include "TEMemoryHandler.h"
#include "TEModelling.h"
#include "TETotalResourceCheck.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

const char* const TE_SOURCE_TEXT[6] = {"envelope", "baseline", "profile", "modelling", "none", "overall"};

// While this is 0, every experiment gets a full computation and all its envelopes are asked for,
// whatever its change marks say.
int32_t TEInitialResourcesComputed = 0;


void TECheckStateValue(TEStateValue* tracked, int32_t defined, double value)
{
    // The mark covers this call alone. A value going from 5.0 to 5.0 is no change, from 5.0 to
    // undefined is one, and from undefined back to 5.0 is one again. Losing the definition leaves
    // the old number in value, so defined must be tested before value is read. The comparison is
    // exact, without a tolerance.
    tracked->changed = 0;
    if (tracked->defined) {
        if (!defined) {
            tracked->defined = 0;
            tracked->changed = 1;
        } else if (value != tracked->value) {
            tracked->value = value;
            tracked->changed = 1;
        }
    } else if (defined) {
        tracked->defined = 1;
        tracked->value = value;
        tracked->changed = 1;
    }
}

// A point counts as reached up to this many seconds before its time.
static const double TE_PROFILE_TIME_MARGIN = 1e-6;

void TEUpdateProfileValue(TEProfileValue* profile, double time)
{
    if (profile->state == TE_PROFILE_NOT_STARTED) {
        profile->nextIndex = 0;
        // An empty profile takes its default, if it has one, and is finished at once, so
        // TEProfileMoved does not evaluate it again.
        if (profile->nrOfPoints <= 0) {
            profile->state = TE_PROFILE_FINISHED;
            TECheckStateValue(&profile->current, profile->hasDefault, profile->defaultValue);
            return;
        }
    }
    double relative = time - profile->startTime;
    // nextIndex counts the points already reached and resumes where the last call stopped, so the
    // points must be in time order and time must not run back. With points at 0, 10 and 20 s, a
    // relative time of 10 gives nextIndex 2 and the value of the second point; at 20 it reaches 3
    // and the profile is finished, keeping the last value.
    while (profile->nextIndex < profile->nrOfPoints &&
           profile->points[profile->nextIndex]->deltaTime - TE_PROFILE_TIME_MARGIN <= relative) {
        profile->nextIndex++;
    }
    if (profile->nextIndex == 0) {
        TECheckStateValue(&profile->current, profile->hasDefault, profile->defaultValue);
        profile->state = TE_PROFILE_BEFORE_FIRST;
        return;
    }
    TECheckStateValue(&profile->current, 1, profile->points[profile->nextIndex - 1]->value);
    profile->state = profile->nextIndex == profile->nrOfPoints ? TE_PROFILE_FINISHED : TE_PROFILE_BETWEEN;
}

// Evaluates an active, unfinished profile; answers 1 when its value moved.
static int32_t TEProfileMoved(TEProfileValue* profile, double time)
{
    // A finished profile still carries the changed mark of its last evaluation, so 0 is answered
    // here without looking at it.
    if (!profile->active || profile->state == TE_PROFILE_FINISHED) {
        return 0;
    }
    TEUpdateProfileValue(profile, time);
    return profile->current.changed;
}

void TECheckExpProfiles(TEExperiment_t* experiment)
{
    double time = TECurrentDateTime - IRGetTimelineRefDate();
    // The single | is deliberate in effect: both profiles must be evaluated in each step, and ||
    // would skip the data-rate profile whenever the power profile moved.
    if (TEProfileMoved(&experiment->powerProfile, time) | TEProfileMoved(&experiment->dataRateProfile, time)) {
        experiment->totalsChanged = 1;
    }
    if (experiment->hasFlowProfiles) {
        for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
            if (TEProfileMoved(&experiment->dataFlows[i]->profile, time)) {
                experiment->totalsChanged = 1;
            }
        }
    }
    // Module profiles feed the modelling, so a move here asks for the full recomputation and not
    // just for new totals.
    if (experiment->hasModuleProfiles && CRDetailLevel != 0) {
        for (int32_t i = 0; i < experiment->nrOfModules; i++) {
            TEModule_t* module = experiment->modules[i];
            if (TEProfileMoved(&module->powerProfile, time) | TEProfileMoved(&module->dataRateProfile, time)) {
                experiment->modellingChanged = 1;
            }
        }
    }
}

// Envelope values come from hooks answering non-zero when the value is defined. An envelope that
// is undefined is fetched again only when all are asked for (first step, or the experiment
// changed).
static int32_t TEEnvelopeDue(const TEStateValue* envelope, int32_t all)
{
    return all || envelope->defined;
}

static int32_t TEFetchDataRateEnvelope(TEStateValue* envelope, int32_t experimentIndex, int32_t flow, int32_t all)
{
    if (!TEEnvelopeDue(envelope, all)) {
        return 0;
    }
    double rate = 0.0;
    // Without a hook the envelope counts as undefined. Flow -1 asks for the experiment as a whole,
    // other numbers for one data flow.
    int32_t defined = quorngGetExpDataRateResource != nullptr &&
                      quorngGetExpDataRateResource(experimentIndex, &rate, flow) != 0;
    TECheckStateValue(envelope, defined, rate);
    return envelope->changed;
}

// Fetches a data-volume envelope; a volume the hook asks to add goes to the route.
static void TEFetchDataVolumeEnvelope(TEStateValue* envelope, int32_t experimentIndex, int32_t flow, int32_t all,
                                      TEFlowData* route, TEDataFlow_t* owner)
{
    if (!TEEnvelopeDue(envelope, all)) {
        return;
    }
    double value = 0.0;
    double volume = 0.0;
    QUORBool_t addVolume = 0;
    int32_t defined = quorngGetExpDataVolumeResource != nullptr &&
                      quorngGetExpDataVolumeResource(experimentIndex, &value, flow, &addVolume, &volume) != 0;
    TECheckStateValue(envelope, defined, value);
    // The request to add a volume stands apart from the envelope being defined, and it is carried
    // out at each fetch, even when the envelope value is unchanged.
    if (addVolume) {
        TEAddFlowDataVolume(experimentIndex, route, owner, 0, volume, 0.0);
    }
}

void TECheckExpEnvelopes(int32_t experimentIndex, int32_t all)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    all = all || TEStateChangedInStep(experiment);
    if (TEEnvelopeDue(&experiment->powerEnvelope, all)) {
        double power = 0.0;
        int32_t defined = quorngGetExpPowerResource != nullptr && quorngGetExpPowerResource(experimentIndex, &power) != 0;
        TECheckStateValue(&experiment->powerEnvelope, defined, power);
        if (experiment->powerEnvelope.changed) {
            experiment->totalsChanged = 1;
        }
    }
    if (TEFetchDataRateEnvelope(&experiment->dataRateEnvelope, experimentIndex, -1, all)) {
        experiment->totalsChanged = 1;
    }
    // A volume for the whole experiment goes to its default route without an owning flow; in the
    // loop below each flow receives its own. Volume envelopes raise no mark for new totals.
    TEFetchDataVolumeEnvelope(&experiment->dataVolumeEnvelope, experimentIndex, -1, all,
                              &experiment->defaultFlowData, nullptr);
    for (int32_t i = 0; i < experiment->nrOfDataFlows; i++) {
        TEDataFlow_t* flow = experiment->dataFlows[i];
        if (TEFetchDataRateEnvelope(&flow->envelope, experimentIndex, i, all)) {
            experiment->totalsChanged = 1;
        }
        TEFetchDataVolumeEnvelope(&flow->volumeEnvelope, experimentIndex, i, all, &flow->flowData, flow);
    }
}

// Fetches a configured data-rate resource of the item when wanted; only a real value counts as
// defined. A change sets modellingChanged.
static void TEFetchConfiguredRate(TEExperiment_t* experiment, int32_t resource, int32_t wanted, const void* item,
                                  TEStateValue* tracked)
{
    if (!wanted) {
        return;
    }
    CRSettingValue_t result = {};
    int32_t defined = CRGetResourceValue(resource, item, &result, nullptr) && result.valueType == CR_VALUE_REAL;
    TECheckStateValue(tracked, defined, result.realValue);
    if (tracked->changed) {
        experiment->modellingChanged = 1;
    }
}

// The three configured data-rate resources of one item.
static void TEFetchConfiguredRates(TEExperiment_t* experiment, const void* item, const int32_t wanted[3],
                                   TEStateValue* downlink, TEStateValue* acquisition, TEStateValue* dump)
{
    // The positions in wanted are fixed as downlink, acquisition, dump; callers have to fill the
    // array in that order.
    TEFetchConfiguredRate(experiment, DOWNLINK_RATE, wanted[0], item, downlink);
    TEFetchConfiguredRate(experiment, ACQUISITION_RATE, wanted[1], item, acquisition);
    TEFetchConfiguredRate(experiment, SSMM_DUMP_RATE, wanted[2], item, dump);
}

void TECheckExpResources(TEExperiment_t* experiment)
{
    if (experiment->hasDataRateResource) {
        const int32_t wanted[3] = {experiment->downlinkRateResource, experiment->acquisitionRateResource,
                                   experiment->dumpRateResource};
        TEFetchConfiguredRates(experiment, experiment->drExperiment, wanted, &experiment->downlinkRateValue,
                               &experiment->acquisitionRateValue, &experiment->dumpRateValue);
    }
    if (experiment->drMode != nullptr && experiment->modeHasDataRateResource) {
        const int32_t wanted[3] = {experiment->modeDownlinkRateResource, experiment->modeAcquisitionRateResource,
                                   experiment->modeDumpRateResource};
        TEFetchConfiguredRates(experiment, experiment->drMode, wanted, &experiment->modeDownlinkRateValue,
                               &experiment->modeAcquisitionRateValue, &experiment->modeDumpRateValue);
    }
    if (CRDetailLevel == 0) {
        return;
    }
    // Modules and running actions are looked at only with a non-zero detail level. The flag in the
    // loop condition spares the walk when no module has such a resource.
    for (int32_t i = 0; experiment->anyModuleHasDataRateResource && i < experiment->nrOfModules; i++) {
        TEModule_t* module = experiment->modules[i];
        if (module->drModuleState != nullptr && module->hasDataRateResource) {
            const int32_t wanted[3] = {module->downlinkRateResource, module->acquisitionRateResource,
                                       module->dumpRateResource};
            TEFetchConfiguredRates(experiment, module->drModuleState, wanted, &module->downlinkRateValue,
                                   &module->acquisitionRateValue, &module->dumpRateValue);
        }
    }
    for (int32_t i = 0; experiment->anyActionHasDataRateResource && i < experiment->nrOfRunningActions; i++) {
        TEAction_t* action = TEAction[experiment->runningActions[i]];
        if (action->hasDataRateResource) {
            const int32_t wanted[3] = {action->hasDownlinkRateResource, action->hasAcquisitionRateResource,
                                       action->hasDumpRateResource};
            TEFetchConfiguredRates(experiment, action->description, wanted, &action->downlinkRateValue,
                                   &action->acquisitionRateValue, &action->dumpRateValue);
        }
    }
}

int32_t TEIsDownlinkExperiment(const TEExperiment_t* experiment)
{
    // TEStartOfPass sizes a pass's experiment array by this test and TERestartOpenPass fills it by
    // the same test, so the answer must not change in between.
    return DRIsDownlinkFlow(experiment->drExperiment->dataflowType);
}

// Books the step's downlink capacity and use of every downlink experiment into the open pass,
// then starts the next step's use from the current accumulated memory.
static void TEAccountDownlinkPass(void)
{
    TEPass_t* pass = TEPassOngoing ? &TEPasses[TENrOfPasses] : nullptr;
    // The open pass lists its downlink experiments with their indices.
    for (int32_t entry = 0; pass != nullptr && entry < pass->nrOfExperiments; entry++) {
        TEPassExperiment_t* figures = &pass->experiments[entry];
        const TEExperiment_t* experiment = TEExperiment[figures->experimentIndex];
        // With a capacity of 25 and accumulated memory going from 100 to 120, 20 is booked as used
        // and 5 as unused. Unused falls when more is used than the capacity allows.
        const double capacity = TEDeltaTime * experiment->dataRate.average / TEBitsPerMegaByte;
        const double used = experiment->accumulatedMemory - experiment->previousAccumulatedMemory;
        figures->capacity += capacity;
        figures->used += used;
        figures->unused += capacity - used;
    }
    // Done for all experiments even with no open pass; otherwise the first step of a pass would be
    // charged with everything accumulated before it.
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment[i]->previousAccumulatedMemory = TEExperiment[i]->accumulatedMemory;
    }
}

// Evaluates the PIDs' active, unfinished data-rate profiles; a move marks the PID's experiment.
static void TECheckPIDProfiles(void)
{
    const double time = TECurrentDateTime - IRGetTimelineRefDate();
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEPID_t* pid = TEPID[i];
        // The profile is evaluated first in the condition, so it advances even for a PID whose
        // experiment index is out of range; such a PID marks nothing.
        if (TEProfileMoved(&pid->profile, time) && pid->experimentIndex >= 0 &&
            pid->experimentIndex < TENrOfExperiments) {
            TEExperiment[pid->experimentIndex]->pidTotalsChanged = 1;
        }
    }
}

// The start of an experiment's step in its memories and data stores.
static void TESaveExpMemoryState(TEExperiment_t* experiment)
{
    experiment->previousMemory = experiment->memory;
    for (int32_t i = 0; i < experiment->nrOfDataStores; i++) {
        TEDataStore_t* store = experiment->dataStores[i];
        store->previousFill = store->fill;
        // The old input rate has to be saved before it is zeroed for the new step.
        store->previousInputRate = store->inputRate;
        store->inputRate = 0.0;
    }
}

// Recomputes what the step's changes call for; an unchanged experiment keeps its figures.
static void TEComputeExpResources(int32_t index)
{
    TEExperiment_t* experiment = TEExperiment[index];
    const int32_t first = !TEInitialResourcesComputed;
    if (TEUseObservationProfiles) {
        TECheckExpEnvelopes(index, first);
    }
    if (experiment->hasProfiles) {
        TECheckExpProfiles(experiment);
    }
    if (experiment->dataRateResourcesDefined &&
        (first || CRDataRateResUpdated || experiment->resourcesChanged)) {
        TECheckExpResources(experiment);
    }
    // Each branch starts at the highest layer affected and redoes those below it: modelling, then
    // experiment totals, then PID totals. The last argument is 1 only where the branch starts with
    // that call, and 0 where a higher layer was redone just before. A step that sets several marks
    // takes the first matching branch, which covers the others.
    if (first || experiment->modellingChanged || experiment->stateChanged) {
        TEComputeExpModelling(experiment);
        TEComputeExpTotals(experiment, 0);
        TEComputePIDTotals(index, 0);
    } else if (experiment->totalsChanged) {
        TEComputeExpTotals(experiment, 1);
        TEComputePIDTotals(index, 0);
    } else if (experiment->pidTotalsChanged) {
        TEComputePIDTotals(index, 1);
    }
}

void TEComputeResources(void)
{
    // Comes first because it needs the average rate and the accumulated memory as the previous
    // computation left them.
    TEAccountDownlinkPass();
    if (TEUseObservationProfiles && quorngUpdateResourceBaseline != nullptr) {
        quorngUpdateResourceBaseline();
    }
    if (TEHasActivePIDProfiles) {
        TECheckPIDProfiles();
    }
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        // The memory state is saved before the envelopes are fetched, since a hook may ask for a
        // volume to be added during that fetch.
        TESaveExpMemoryState(TEExperiment[i]);
        TEComputeExpResources(i);
    }
    for (int32_t i = 0; i < TENrOfDataBuses; i++) {
        TEDataBus[i]->previousRate = TEDataBus[i]->rate;
        TEDataBus[i]->rate = 0.0;
    }
    // The order is fixed: data values with 0, memory passes 0 and 1, data values with 1, memory
    // pass 2, and then the data store changes. Bus rates are saved and zeroed before all of this.
    TEUpdateDataValues(0, 0);
    for (int32_t pass = 0; pass < 3; pass++) {
        TEComputeMemoryPass(pass);
        if (pass == 1) {
            TEUpdateDataValues(1, 0);
        }
    }
    TEUpdateDataStoreChange();
    // Set only after the loop, so that every experiment of the first call is treated as a first
    // computation.
    TEInitialResourcesComputed = 1;
}

// The summed average power of the entry's experiments; an experiment without a record adds
// nothing.
static double TEReportedPowerSum(const TEReportResource_t* entry)
{
    double sum = 0.0;
    for (int32_t i = 0; i < entry->nrOfExperiments; i++) {
        if (entry->experiments[i] != nullptr) {
            sum += entry->experiments[i]->power.average;
        }
    }
    return sum;
}

void TEUpdateRepAlgPowerAvailble(TEReportResource_t* entry)
{
    // With 500 available and experiments averaging 120 and 200, the entry gets 180. The result is
    // negative when the experiments need more than is available.
    entry->value = TEAvailablePower - TEReportedPowerSum(entry);
}

void TEUpdateRepAlgPowerTotal(TEReportResource_t* entry)
{
    // The same two experiments give 320 here; an entry without experiments gives 0.
    entry->value = TEReportedPowerSum(entry);
}
