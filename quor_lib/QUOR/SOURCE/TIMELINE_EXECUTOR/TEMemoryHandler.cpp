/*
 * Moves each step's data volumes through local memories and data stores and keeps the fills,
 * totals and rates that result. Actions and envelopes queue one-off volumes in bytes, while flow
 * maps and PIDs supply rates that are turned into MB for the step. TEComputeMemoryPass sends them
 * all through TEUpdateMemoryResources, where pass 0 fills local memory and applies compression,
 * pass 1 moves data to its target and pass 2 downlinks. The passes share the experiments' fills
 * and counters, so they must run in the order 0, 1, 2 for data to arrive before it is taken out.
 * The remaining functions set initial values, limit file-transfer requests, take the fill
 * snapshots around the passes and record changed input rates.
 */
#include "TEMemoryHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "DRDataflowLookups.h"
#include "EventHandler.h"
#include "TEActionHandler.h"
#include "TEDownlinkScheduler.h"
#include "TEErrorHandler.h"
#include "TERecordMemory.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

// Grows by one element per recorded step, so a pointer to an element must not be kept across
// TEUpdateDataStoreChange. Each element owns its values array.
TEDataStoreChange_t* TEDataStoreChange = nullptr;
int32_t TENrOfDataStoreChanges = 0;

namespace {

const int32_t TE_MEMORY_OUTPUT = 2;

// A null counter means that nobody counts this volume, as for a route without a PID or a volume
// without an owning data flow.
void TEAddTo(double* counter, double amount)
{
    if (counter != nullptr) {
        *counter += amount;
    }
}

// Where a route's volume lands: the target experiment and its named store, or its local memory.
typedef struct TEMove {
    // The pointers are borrowed from the experiment tables and the route, so a TEMove is meant to
    // live no longer than the call that built it.
    TEExperiment_t* experiment;
    const TEFlowData* route;
    double compression;
    TEExperiment_t* target;
    TEDataStore_t* store;  // null for the target's local memory
} TEMove;

TEMove TEMoveOf(TEExperiment_t* experiment, const TEFlowData* route)
{
    // Defaults to ratio 1 and to the experiment's own local memory. A route flagged as compressed
    // with a ratio of zero or less keeps ratio 1, so the later divisions by it stay defined.
    TEMove move = {experiment, route, 1.0, experiment, nullptr};
    if (route->compressed && route->compression > 0.0) {
        move.compression = route->compression;
    }
    if (route->targetExperiment >= 0) {
        move.target = TEExperiment[route->targetExperiment];
    }
    // The store index counts within the target experiment, so the target has to be settled first.
    if (route->targetStore >= 0) {
        move.store = move.target->dataStores[route->targetStore];
    }
    return move;
}

// Returns a pointer into the live store or experiment, so writing through it changes the fill
// itself.
double* TETargetFill(const TEMove* move)
{
    return move->store != nullptr ? &move->store->fill : &move->target->memory;
}

void TEAddBusRate(const TEFlowData* route, double rate)
{
    // One-off volumes arrive with rate 0 and therefore add nothing to the bus load.
    if (route->viaBus && rate > 0.0) {
        TEDataBus[route->busIndex]->rate += rate;
    }
}

// Compression shrinks the target, a direct route counts what it sends.
void TEMoveFirstPass(const TEMove* move, double volume)
{
    const int32_t flowType = move->route->flowType;
    if (flowType == DR_FLOW_COMPRESS || flowType == DR_FLOW_COMPRESS_DS) {
        // Compressing data in place frees the part that compression saves. With ratio 4 and a
        // volume of 8 MB, 6 MB leave the fill; with only 5 MB present the fill drops to 0, not
        // below.
        double* fill = TETargetFill(move);
        *fill -= std::min(std::max(*fill, 0.0), (1.0 - 1.0 / move->compression) * volume);
        TEDropNegligible(fill);
    } else if (move->route->kind == TE_FLOW_DIRECT &&
               (flowType == DR_FLOW_NONE || flowType == DR_FLOW_MASS_MEMORY)) {
        // A direct route bypasses local memory, so the total grows by the compressed size and no
        // fill changes.
        move->experiment->accumulatedMemory += volume / move->compression;
        TEDropNegligible(&move->experiment->accumulatedMemory);
    }
}

// Takes at most the local memory; the amount taken.
double TETakeFromLocalMemory(TEExperiment_t* experiment, double volume)
{
    // An empty memory yields nothing, which also keeps a negative value from being handed on as an
    // amount.
    if (experiment->memory <= 0.0) {
        return 0.0;
    }
    const double amount = std::min(volume, experiment->memory);
    experiment->memory -= amount;
    TEDropNegligible(&experiment->memory);
    return amount;
}

// Sending to another experiment's memory or data store, or out of local memory.
void TEMoveSecondPass(const TEMove* move, double* pidVolume, double* flowVolume, double volume, double rate)
{
    TEExperiment_t* experiment = move->experiment;
    const TEFlowData* route = move->route;
    const double c = move->compression;
    if (route->flowType == DR_FLOW_NONE || route->flowType == DR_FLOW_MASS_MEMORY) {
        if (route->kind == TE_FLOW_OUT_OF_LOCAL) {
            // Only what the memory really held is counted: a request for 10 MB from a memory with
            // 4 MB at ratio 2 adds 2 MB to the total.
            experiment->accumulatedMemory += TETakeFromLocalMemory(experiment, volume) / c;
        }
        return;
    }
    if (route->flowType != DR_FLOW_TO && route->flowType != DR_FLOW_TO_DS) {
        return;
    }
    // An experiment that has data stores must be addressed by a named store; its local memory is
    // no valid target then.
    if (move->store == nullptr && move->target->nrOfDataStores > 0) {
        TEReportInternalError(2078);
    }
    // A route out of local memory is limited by the fill, while other routes deliver the full
    // volume without touching the sender's memory.
    const double amount = route->kind == TE_FLOW_OUT_OF_LOCAL ? TETakeFromLocalMemory(experiment, volume) : volume;
    if (amount <= 0.0) {
        return;
    }
    const double delivered = amount / c;
    // Housekeeping-bound data counts in the sender's total only when the experiment sends to the
    // housekeeping store by default.
    if (!route->toHKStore || experiment->defaultToHKStore) {
        experiment->accumulatedMemory += delivered;
    }
    *TETargetFill(move) += delivered;
    TEAddTo(pidVolume, delivered);
    TEAddTo(flowVolume, delivered);
    if (rate > 0.0) {
        // Scales the nominal rate to what was really delivered. For a volume of 10 at rate 1000,
        // with 4 taken and ratio 2, the input rate is 4 * 1000 / 10 / 2 = 200. The division relies
        // on TEUpdateMemoryResources having turned away zero volumes.
        const double inputRate = amount * rate / volume / c;
        if (move->store != nullptr) {
            move->store->inputRate += inputRate;
        } else {
            move->target->dataRate.average += inputRate;
        }
        TEAddBusRate(route, inputRate);
    }
}

// The downlinking experiment's frame overhead, then its housekeeping volume; the volume left
// for data, or a negative value when nothing is left.
double TEServeOverheadAndHK(TEExperiment_t* experiment, double volume)
{
    // The overhead is a rate, so it is converted to the MB it uses up in this step before being
    // subtracted.
    const double overhead = experiment->drExperiment->tmFrameOverhead;
    if (overhead > 0.0) {
        volume -= overhead * TEDeltaTime / TEBitsPerMegaByte;
        if (volume < 0.0) {
            return -1.0;
        }
    }
    // Housekeeping goes before science data, and what does not fit stays due for a later step.
    // With 9 MB left after overhead and 12 MB due, 3 MB remain due and -1 is returned; with 4 MB
    // due, 5 MB are left for data. Equality also returns -1, as nothing is left for data.
    if (experiment->hkDownlinkVolume >= volume) {
        experiment->hkDownlinkVolume -= volume;
        return -1.0;
    }
    volume -= experiment->hkDownlinkVolume;
    experiment->hkDownlinkVolume = 0.0;
    return volume;
}

// Downlink from a local memory or one named data store.
void TEDownlinkDirect(const TEMove* move, const TEDownlinkStep* step, double volume)
{
    const double c = move->compression;
    double* fill = TETargetFill(move);
    // The downlink volume is in compressed MB and the fill in uncompressed MB, so the volume is
    // multiplied by the ratio. With ratio 2, a volume of 5 and a fill of 8, min(10, 8) = 8 MB
    // leave the store and the experiment's total gains 4 MB. The lower bound of 0 keeps a negative
    // fill from growing.
    const double amount = std::max(0.0, std::min(c * volume, *fill));
    *fill -= amount;
    // The exact comparison of the fill with 0.0 below depends on this, since a rounding left-over
    // would keep the store from being marked as emptied.
    TEDropNegligible(fill);
    if (move->store != nullptr) {
        move->store->accumulated += amount;
        // Marked once per filling: the store must have received new data, and emptied stays set
        // until the next recorded input clears it.
        if (move->store->hasNewData && !move->store->emptied && move->store->fill == 0.0) {
            move->store->emptied = 1;
        }
    } else {
        move->target->accumulatedMemory += amount;
    }
    move->experiment->accumulatedMemory += amount / c;
    if (step->givenVolume > 0.0) {
        TEAddBusRate(move->route, amount * step->rate / step->givenVolume);
    }
}

// Works out what the downlink leaves for data and hands it to the priority, file-transfer or
// direct scheme. The given volume and rate are kept unchanged beside the reduced volume, because
// the schemes scale rates by their ratio.
void TEMoveThirdPass(const TEMove* move, double givenVolume, double rate)
{
    TEExperiment_t* experiment = move->experiment;
    const TEFlowData* route = move->route;
    // Counted before any early return, so the available downlink includes capacity that overhead
    // and housekeeping use up.
    TEAvailableDownlink += rate;
    const double volume = TEServeOverheadAndHK(experiment, givenVolume);
    if (volume < 0.0) {
        return;
    }
    if (experiment->latencyComputed && rate > 0.0 && !route->toHKStore) {
        // Adds the share of the rate left for data: at rate 100 with 5 of 10 MB left, 50 is added.
        experiment->latencyVolume += rate * volume / givenVolume;
    }
    // With virtual channels the overhead, the housekeeping and the latency share are still
    // accounted for here, but no data is taken out of the stores.
    if (experiment->hasVirtualChannels) {
        return;
    }
    const TEDownlinkStep step = {experiment, move->target, route, move->compression, rate, givenVolume};
    // A plain downlink from a target with data stores is shared out by priority; without stores it
    // falls through to the direct downlink of local memory.
    if (route->flowType == DR_FLOW_FROM && move->target->nrOfDataStores > 0) {
        TEDownlinkByPriority(&step, volume);
    } else if (route->flowType == DR_FLOW_FROM_FTS) {
        TEDownlinkByFTS(&step, volume);
    } else {
        TEDownlinkDirect(move, &step, volume);
    }
}

}  // namespace

// Single entry for all volumes of the passes. The volume is in MB, and pidVolume and flowVolume
// may be null. The caller offers the same route in every pass, and the pass together with the
// route's kind and flow type decides when it takes effect.
void TEUpdateMemoryResources(TEExperiment_t* experiment, TEFlowData* route, int32_t pass, double* pidVolume,
                             double* flowVolume, double volume, double rate)
{
    // Beyond saving work, this protects the later divisions by the volume.
    if (volume == 0.0) {
        return;
    }
    if (route->kind == TE_FLOW_INTO_LOCAL) {
        // Acts in pass 0 alone, so the volume is counted once and is already in memory when pass 1
        // takes data out.
        if (pass == 0) {
            experiment->memory += volume;
            TEAddTo(flowVolume, volume);
        }
        return;
    }
    // These kinds have no definite destination; routes must be resolved before they reach the
    // passes.
    if (route->kind == TE_FLOW_UNRESOLVED || route->kind == TE_FLOW_TO_EXPERIMENT || route->kind == TE_FLOW_UNMAPPED) {
        TEReportInternalError(2113);
    }
    const TEMove move = TEMoveOf(experiment, route);
    if (pass == 0) {
        TEMoveFirstPass(&move, volume);
    } else if (pass == 1) {
        TEMoveSecondPass(&move, pidVolume, flowVolume, volume, rate);
    } else if (DRIsDownlinkFlow(route->flowType)) {
        TEMoveThirdPass(&move, volume, rate);
    }
}

namespace {

int32_t TEStateReached(const EHStateItem_s* item, int32_t state)
{
    // Requires a change as well as the state, so that a state which merely persists does not count
    // the housekeeping volume again.
    return item != nullptr && item->changed && item->state == state;
}

// Housekeeping volume collected between its start and end events, then due for downlink.
void TEAccountHKVolume(TEExperiment_t* experiment)
{
    if (!experiment->hasHKEvents) {
        return;
    }
    // Start is handled before end, so if both are reached in one step the volume becomes due at
    // once. Two starts before an end add up: 3 MB each makes 6 MB due.
    if (TEStateReached(experiment->hkStartEvent, experiment->hkStartState)) {
        experiment->pendingHKVolume += experiment->drExperiment->hkDataVolume;
    }
    if (TEStateReached(experiment->hkEndEvent, experiment->hkEndState)) {
        experiment->hkDownlinkVolume += experiment->pendingHKVolume;
        experiment->pendingHKVolume = 0.0;
    }
}

// The PID moves its data with its own rate (item 2 of the passes), not through the routes.
int32_t TEPIDOwnRateMoves(const TEPID_t* pid)
{
    return pid->value.defined && pid->source != TE_SOURCE_MODELLING;
}

// Null when the route has no PID or its index lies outside the table; callers then treat the
// volume as not tied to any PID.
TEPID_t* TERoutePID(const TEFlowData* route)
{
    return route->pidIndex >= 0 && route->pidIndex < TENrOfPIDs ? TEPID[route->pidIndex] : nullptr;
}

double* TEOwnerVolume(TEDataFlow_t* owner)
{
    return owner != nullptr ? &owner->volume : nullptr;
}

double TEStepVolume(double rate)
{
    return rate * TEDeltaTime / TEBitsPerMegaByte;
}

// Offers the one-off volumes to the pass. The list is only read here, because the following passes
// go through the same entries again.
void TEMovePendingVolumes(TEExperiment_t* experiment, int32_t pass)
{
    for (int32_t i = 0; i < experiment->nrOfPendingVolumes; i++) {
        TEPendingVolume* pending = &experiment->pendingVolumes[i];
        TEPID_t* pid = TERoutePID(&pending->flowData);
        // Volumes of a PID that is not in state 1 are skipped, as are those of a PID that moves
        // its data by its own rate.
        if (pid != nullptr && (pid->state != 1 || TEPIDOwnRateMoves(pid))) {
            continue;
        }
        TEUpdateMemoryResources(experiment, &pending->flowData, pass, pid != nullptr ? &pid->volume : nullptr,
                                TEOwnerVolume(pending->owner), pending->volume / TEBytesPerMegaByte, 0.0);
    }
}

// Moves the continuous flows, converting each rate to the step's volume but passing the rate along
// for the input and bus rates. Skipping PIDs with their own rate avoids counting their data twice,
// since TEMovePIDRates handles them.
void TEMoveFlowMaps(TEExperiment_t* experiment, int32_t pass)
{
    for (int32_t i = 0; i < experiment->nrOfFlowMaps; i++) {
        TEFlowMap* map = experiment->flowMaps[i];
        TEPID_t* pid = TERoutePID(&map->flowData);
        if (map->rate == 0.0 || (pid != nullptr && (pid->state != 1 || TEPIDOwnRateMoves(pid)))) {
            continue;
        }
        TEUpdateMemoryResources(experiment, &map->flowData, pass, pid != nullptr ? &pid->volume : nullptr,
                                TEOwnerVolume(map->owner), TEStepVolume(map->rate), map->rate);
    }
}

// The counterpart of the skips above: exactly the PIDs in state 1 with their own non-zero rate are
// moved here. No data flow owns these volumes, hence the null flow counter.
void TEMovePIDRates(int32_t pass)
{
    for (int32_t i = 0; i < TENrOfPIDs; i++) {
        TEPID_t* pid = TEPID[i];
        if (pid->state != 1 || !TEPIDOwnRateMoves(pid) || pid->value.value == 0.0) {
            continue;
        }
        TEUpdateMemoryResources(TEExperiment[pid->experimentIndex], &pid->flowData, pass, &pid->volume, nullptr,
                                TEStepVolume(pid->value.value), pid->value.value);
    }
}

}  // namespace

// Pass 0 also prepares what pass 2 uses: it makes housekeeping due and clears the latency volume.
// Each pass covers every experiment before the next one starts, so data sent between experiments
// does not depend on their order in the table.
void TEComputeMemoryPass(int32_t pass)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        if (pass == 0) {
            TEAccountHKVolume(experiment);
            if (experiment->latencyComputed) {
                experiment->latencyVolume = 0.0;
            }
        }
        TEMovePendingVolumes(experiment, pass);
        TEMoveFlowMaps(experiment, pass);
    }
    TEMovePIDRates(pass);
}

namespace {

// Counts the stores of all experiments and sets changed when any input rate differs from its
// previous value. The comparison is exact, so even a tiny difference counts.
int32_t TECountDataStores(int32_t* changed)
{
    int32_t count = 0;
    *changed = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            const TEDataStore_t* store = experiment->dataStores[j];
            *changed |= store->inputRate != store->previousInputRate;
            count++;
        }
    }
    return count;
}

}  // namespace

void TEUpdateDataStoreChange(void)
{
    int32_t changed = 0;
    const int32_t count = TECountDataStores(&changed);
    if (!changed) {
        return;
    }
    // The record is counted only once it holds its values, so that the release after an abort on
    // the way frees no values that were never made.
    TEOwned<double> values(TENewArray<double>(count));
    // Walks experiments and stores in the same order as TECountDataStores, so exactly count values
    // are filled and their position identifies the store.
    int32_t next = 0;
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        for (int32_t j = 0; j < TEExperiment[i]->nrOfDataStores; j++) {
            values[next++] = TEExperiment[i]->dataStores[j]->inputRate;
        }
    }
    // The array may move when it grows, so the result is stored back before the new record is
    // addressed.
    TEDataStoreChange = static_cast<TEDataStoreChange_t*>(TEReallocateMemory(
        TEDataStoreChange, TENrOfDataStoreChanges, sizeof(TEDataStoreChange_t), __FILE__, __LINE__));
    TEDataStoreChange_t* record = &TEDataStoreChange[TENrOfDataStoreChanges++];
    record->time = TECurrentTime;
    record->nrOfValues = count;
    record->values = values.release();
}

namespace {

// Queues a volume in bytes. The route is copied, so the caller may pass a local variable, but the
// owner is kept as a pointer and must outlive the entry.
void TEAppendPendingVolume(TEExperiment_t* experiment, const TEFlowData* route, TEDataFlow_t* owner, double volume)
{
    experiment->pendingVolumes = static_cast<TEPendingVolume*>(TEReallocateMemory(
        experiment->pendingVolumes, experiment->nrOfPendingVolumes, sizeof(TEPendingVolume), __FILE__, __LINE__));
    TEPendingVolume* pending = &experiment->pendingVolumes[experiment->nrOfPendingVolumes++];
    pending->volume = volume;
    pending->flowData = *route;
    pending->owner = owner;
}

void TEReportFlowVolume(const TEExperiment_t* experiment, const char* type, const char* text)
{
    TEReportConflict(experiment->label, type, text, TE_DATA_FLOW_GROUP, TE_CONFLICT_ERROR, 0);
}

}  // namespace

// Queues the volume of an action. The route comes from the named data flow, else from the source's
// own flow data, else it stays at its initial values; it is a copy, so the changes below leave the
// flow's own route alone.
void TEAddDataVolume(int32_t actionIndex, TESourceFlow* sourceFlow, double volume)
{
    const TEAction_t* action = TEAction[actionIndex];
    TEExperiment_t* experiment = TEExperiment[action->experimentIndex];
    TEDataFlow_t* owner = nullptr;
    TEFlowData route;
    TEInitFlowData(&route);
    if (sourceFlow->kind == TE_SOURCE_FLOW_DATA_FLOW && sourceFlow->dataFlowIndex >= 0) {
        owner = experiment->dataFlows[sourceFlow->dataFlowIndex];
        route = owner->flowData;
    } else if (sourceFlow->flowData != nullptr) {
        route = *sourceFlow->flowData;
    }
    // With a local memory, a non-negative volume is first stored there. A negative one, or one
    // bound for the housekeeping store, follows its resolved route with its absolute value: -500
    // bytes moves 500 bytes out.
    if (experiment->drExperiment->localMemory > 0.0 && !route.toHKStore && volume >= 0.0) {
        TEInitFlowData(&route);
        route.kind = TE_FLOW_INTO_LOCAL;
    } else {
        TEResolveFlowData(experiment, &route);
        volume = std::abs(volume);
        experiment->actionDataVolume += volume / TEBytesPerMegaByte;
    }
    const double compression = action->compression;
    // A ratio of 0 or 1 means that the action asks for no compression, and the route's own setting
    // stays. On a route into local memory the ratio has no effect, as that branch adds the plain
    // volume.
    if (compression > 0.0 && compression != 1.0 && !(route.compressed && route.compression == compression)) {
        route.compressed = 1;
        route.compression = compression;
    }
    TEAppendPendingVolume(experiment, &route, owner, volume);
}

// Queues an envelope or flow volume in bytes. Negative volumes and volumes of unmapped flows are
// reported and dropped; a null owner stands for the default flow and selects the other message.
void TEAddFlowDataVolume(int32_t experimentIndex, TEFlowData* route, TEDataFlow_t* owner, int32_t compressed,
                         double volume, double compression)
{
    TEExperiment_t* experiment = TEExperiment[experimentIndex];
    char text[TE_CONFLICT_TEXT_LENGTH];
    if (volume < 0.0) {
        if (owner != nullptr) {
            snprintf(text, sizeof(text), "Negative data volume %g in flow %s", volume, owner->drFlow->label);
            TEReportFlowVolume(experiment, "FLOW_DV_NEGATIVE", text);
        } else {
            snprintf(text, sizeof(text), "Negative data volume %g in default flow", volume);
            TEReportFlowVolume(experiment, "DEF_DV_NEGATIVE", text);
        }
        return;
    }
    // Checked before the mapping, so an unmapped flow without data raises no conflict.
    if (volume == 0.0) {
        return;
    }
    if (route->kind == TE_FLOW_UNMAPPED) {
        if (owner != nullptr) {
            snprintf(text, sizeof(text), "Unmapped data volume in flow %s", owner->drFlow->label);
            TEReportFlowVolume(experiment, "FLOW_DV_UNMAPPED", text);
        } else {
            TEReportFlowVolume(experiment, "DEF_DV_UNMAPPED", "Unmapped data volume in default flow");
        }
        return;
    }
    // The ratio is set on a copy, so it applies to this one volume and not to the flow's later
    // ones.
    TEFlowData queued = *route;
    if (compressed) {
        queued.compressed = 1;
        queued.compression = compression;
    }
    TEAppendPendingVolume(experiment, &queued, owner, volume);
}

// Overwrites both values as given, in MB and without limiting them to the memory size; an unknown
// experiment is an internal error.
void TEUpdateMemory(const char* experiment, double memory, double accumulatedMemory)
{
    const int32_t index = TEGetExperimentID(experiment);
    if (index < 0) {
        TEReportInternalError(2083);
    }
    TEExperiment[index]->memory = memory;
    TEExperiment[index]->accumulatedMemory = accumulatedMemory;
}

namespace {

// The store's fill after the step's input, which is new data to a non-selective store and leaves
// it no longer emptied.
void TEMarkStoreInput(TEDataStore_t* store)
{
    store->fillAfterInput = store->fill;
    // For a selective store this stays 0, so TEDownlinkDirect does not mark it as emptied.
    store->hasNewData = !store->drDataStore->selective;
    store->emptied = 0;
}

// Looks up a store by experiment and store name, raising a separate internal error for each name
// that is not found.
TEDataStore_t* TERequireDataStore(const char* experiment, const char* store)
{
    const int32_t index = TEGetExperimentID(experiment);
    if (index < 0) {
        TEReportInternalError(2084);
    }
    const int32_t storeIndex = TEGetDataStoreByName(index, store);
    if (storeIndex < 0) {
        TEReportInternalError(2085);
    }
    return TEExperiment[index]->dataStores[storeIndex];
}

}  // namespace

void TERecordStoreInput(TEDataStore_t* store, double fillBefore, int32_t immediate)
{
    // Both fills and the flags must be in place before the latency update, which comes last.
    store->fillAtStart = fillBefore;
    TEMarkStoreInput(store);
    TEUpdateDSLatency(store, immediate);
}

void TEUpdateDataStore(double volume, const char* experiment, const char* store, double accumulated)
{
    TEDataStore_t* dataStore = TERequireDataStore(experiment, store);
    const double oldFill = dataStore->fill;
    // The fill is kept between 0 and the store's size, and the excess is lost: with 90 of 100 MB
    // filled, adding 20 gives 100. A negative volume removes data, down to 0.
    dataStore->fill = std::min(std::max(dataStore->fill + volume, 0.0), dataStore->drDataStore->memorySize);
    dataStore->accumulated = std::max(dataStore->accumulated + accumulated, 0.0);
    if (CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY)) {
        TERecordStoreInput(dataStore, oldFill, 0);
    }
}

void TEUpdateDataStorePriority(const char* experiment, const char* store, int32_t priority)
{
    TERequireDataStore(experiment, store)->priority = priority;
}

// Sets the request volume for the store with this id. The value is stored as given, so it must
// already be in MB, unlike in TEUpdateFTSDataVolume, which converts from bytes.
void TEInitFTSdataVolume(int32_t dataStoreID, double volume)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfFTS; j++) {
            TEFTS_t* entry = experiment->fts[j];
            if (entry->dataStoreIndex < 0) {
                continue;
            }
            const DRDataStore_t* described = experiment->dataStores[entry->dataStoreIndex]->drDataStore;
            if (described->hasId && described->id == dataStoreID) {
                entry->volume = volume;
                // Leaves only the inner loop: the first matching entry of an experiment is set,
                // and the search goes on with the next experiment.
                break;
            }
        }
    }
}

void TEUpdateFTSDataVolume(double volume, TEFTS_t* entry)
{
    entry->volume = volume / TEBytesPerMegaByte;
}

const CROutputFormat_t* TEMemoryOutputFormat(const TEExperiment_t* experiment)
{
    return CRGetOutputFormat(TE_MEMORY_OUTPUT, CR_SCOPE_EXPERIMENT, experiment->label, nullptr);
}

// Sets the volume each request may take in this step. In single-shot mode a request larger than
// its store's fill is cut down to the fill and reported: for 10 MB requested and 7 MB stored,
// requestVolume becomes 7 and the message shows the missing 3 MB in the output unit. The entry's
// own volume stays at 10.
void TECheckFTSDataVolumes(TEExperiment_t* experiment)
{
    const int32_t singleShot = CRGetQUORBooleanSetting(SINGLE_SHOT_FTS);
    for (int32_t i = 0; i < experiment->nrOfFTS; i++) {
        TEFTS_t* entry = experiment->fts[i];
        entry->requestVolume = entry->volume;
        if (!singleShot || entry->dataStoreIndex < 0) {
            continue;
        }
        const TEDataStore_t* store = experiment->dataStores[entry->dataStoreIndex];
        if (store->fill >= entry->volume) {
            continue;
        }
        const CROutputFormat_t* format = TEMemoryOutputFormat(experiment);
        char text[QUOR_MAX_LINE_LENGTH];
        snprintf(text, sizeof(text), "Data store %s: not enough data to fulfill FTS request: %g [%s] underflow",
                 store->drDataStore->label, (entry->volume - store->fill) * format->factor, format->unit);
        TEReportConflict(experiment->label, "FTS UNDERFLOW", text, "FTS", TE_CONFLICT_ERROR, 0);
        entry->requestVolume = store->fill;
    }
}

// The fill snapshots feed the latency computation and the extension layer's cyclic stores,
// which take the volume written into them in the step from the snapshots of the memory
// passes: a cyclic store gets them whether latency is computed or not, while the latency
// bookkeeping itself stays with the latency setting.
void TEUpdateDataValues(int32_t slot, int32_t flag)
{
    const int32_t latency = CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY);
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            TEDataStore_t* store = experiment->dataStores[j];
            // Without latency computation only cyclic stores need the snapshots.
            if (!latency && !store->drDataStore->cyclic) {
                continue;
            }
            // Slot 0 is the fill before the input, slot 1 the fill after it, and any other slot
            // the fill at the end. The flag matters only for that last one, where it is handed to
            // the latency update.
            if (slot == 0) {
                store->fillAtStart = store->fill;
            } else if (slot == 1) {
                store->fillAfterInput = store->fill;
                // Marking new data and clearing emptied belong to the latency bookkeeping, so a
                // cyclic store without latency gets just the fill.
                if (latency) {
                    TEMarkStoreInput(store);
                }
            } else {
                store->fillAtEnd = store->fill;
                if (latency) {
                    TEUpdateDSLatency(store, flag);
                }
            }
        }
    }
}

// Keeps the current fills as the previous ones for later comparison. The stores' previous input
// rates are not touched here.
void TESaveCurrentLocalMemoryValues(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        TEExperiment_t* experiment = TEExperiment[i];
        experiment->previousMemory = experiment->memory;
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            experiment->dataStores[j]->previousFill = experiment->dataStores[j]->fill;
        }
    }
}
