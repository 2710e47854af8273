/*
 * Spends a route's step volume on the stores of one mass memory, by priority or in the order of a
 * file-transfer list. Either way, data leaves a store through TETakeFromStore, which updates the
 * related totals together. The priority scheduler repeatedly selects the stores of the lowest
 * eligible priority, then shares the volume among them or starts one packet, until volume or data
 * runs out. Packet and list progress is held in the source experiment, so a later call resumes it.
 * Stored megabytes divided by the compression give downlinked megabytes.
 */
#include "TEDownlinkScheduler.h"

#include <algorithm>
#include <cmath>

#include "ConfigReader.h"
#include "DRDataHandler.h"
#include "TEMemoryHandler.h"

namespace {

// The schedulers set emptied once they find that such a store has nothing to send. It then stops
// counting as pending, which keeps the priority loop from selecting it for ever.
int32_t TEHasPendingLatencyData(const TEDataStore_t* store)
{
    return store->hasNewData && !store->emptied;
}

double TEPacketMegaBytes(const TEDataStore_t* store)
{
    return store->packetSize / TEBytesPerMegaByte;
}

// Not selective, in downlink, not left to an active file-transfer list, and holding data.
int32_t TEIsEligible(const TEExperiment_t* source, const TEDataStore_t* store, double compression,
                     int32_t dumpEntirePackets)
{
    // The priority also indexes lastServed, so values outside the range are turned away here.
    if (store->drDataStore->selective || store->priority >= TE_NR_OF_DOWNLINK_PRIORITIES || store->priority < 0) {
        return 0;
    }
    // Both the list and the store's own entry must be enabled; if either is off, the store falls
    // back to the priority scheduler.
    if (store->ftsIndex >= 0 && source->ftsEnabled && source->fts[store->ftsIndex]->enabled) {
        return 0;
    }
    // Pending data makes a store eligible even with an empty fill. It then gets a turn, in which
    // it is marked emptied.
    if (TEHasPendingLatencyData(store)) {
        return 1;
    }
    // The fill must cover a whole packet in stored megabytes. With compression 2 and a packet of
    // 0.5 MB, the store needs at least 1 MB.
    if (dumpEntirePackets && store->packetSize > 0.0) {
        return store->fill >= compression * TEPacketMegaBytes(store);
    }
    return store->fill > 0.0;
}

// Selects the eligible stores of the lowest priority; the priority, or -1 when none is eligible.
int32_t TESelectLowestPriority(TEExperiment_t* source, double compression, int32_t dumpEntirePackets)
{
    int32_t lowest = -1;
    for (int32_t i = 0; i < source->nrOfDataStores; i++) {
        TEDataStore_t* store = source->dataStores[i];
        // Clears the selection of the previous round, so that no store stays selected when nothing
        // is eligible.
        store->selected = 0;
        if (TEIsEligible(source, store, compression, dumpEntirePackets) && (lowest < 0 || store->priority < lowest)) {
            lowest = store->priority;
        }
    }
    // A second pass is needed because the lowest priority is known only after all stores have been
    // seen.
    for (int32_t i = 0; lowest >= 0 && i < source->nrOfDataStores; i++) {
        TEDataStore_t* store = source->dataStores[i];
        store->selected = store->priority == lowest && TEIsEligible(source, store, compression, dumpEntirePackets);
    }
    return lowest;
}

// One store with a packet size is enough to send the whole selection packet by packet.
int32_t TEAnySelectedHasPackets(const TEExperiment_t* source)
{
    for (int32_t i = 0; i < source->nrOfDataStores; i++) {
        if (source->dataStores[i]->selected && source->dataStores[i]->packetSize > 0.0) {
            return 1;
        }
    }
    return 0;
}

int32_t TECountSelected(const TEExperiment_t* source, int32_t withData)
{
    int32_t count = 0;
    for (int32_t i = 0; i < source->nrOfDataStores; i++) {
        const TEDataStore_t* store = source->dataStores[i];
        count += store->selected && (!withData || store->fill > 0.0);
    }
    return count;
}

// Equal shares of the volume for the selected stores, sweep after sweep; the volume left, or -1
// when the share became negligible (which ends the downlink of the route).
double TEShareAmongSelected(const TEDownlinkStep* step, double volume)
{
    TEExperiment_t* source = step->source;
    const double c = step->compression;
    // The share is fixed for a sweep, and what small stores could not use is shared again. With
    // compression 1, 12 MB and fills of 2, 10 and 10, the first sweep takes 2, 4 and 4; the
    // remaining 2 MB go as 1 and 1 in the second.
    while (volume > TE_NEGLIGIBLE_VOLUME && TECountSelected(source, 0) > 0) {
        const int32_t withData = TECountSelected(source, 1);
        // With no filled store selected, the sweep only marks stores emptied and deselects them,
        // which ends the loop with the volume intact.
        const double share = withData > 0 ? volume / withData : volume;
        if (share < TE_NEGLIGIBLE_VOLUME) {
            return -1.0;
        }
        for (int32_t i = 0; i < source->nrOfDataStores; i++) {
            TEDataStore_t* store = source->dataStores[i];
            if (!store->selected) {
                continue;
            }
            if (store->fill <= 0.0) {
                store->emptied = 1;
                store->selected = 0;
                continue;
            }
            // The share is in downlinked megabytes, so it is multiplied by the compression to
            // compare it with the fill, and the amount is divided by it again when the volume is
            // charged.
            const double amount = std::min(c * share, store->fill);
            TETakeFromStore(step, store, amount);
            volume -= amount / c;
            store->selected = store->fill > 0.0;
        }
    }
    return volume;
}

// Starts the packet of the next selected store after the one served last at the priority; a
// store without a packet to send is marked emptied and dropped from the turn.
void TEStartPacket(const TEDownlinkStep* step, int32_t priority, int32_t dumpEntirePackets)
{
    TEExperiment_t* source = step->source;
    const double c = step->compression;
    const int32_t count = source->nrOfDataStores;
    for (int32_t k = 1; k <= count; k++) {
        // The search starts after the store served last, which comes up again only at the end.
        // With 3 stores and lastServed 1, the order is 2, 0, 1.
        const int32_t index = (source->lastServed[priority] + k + count) % count;
        TEDataStore_t* store = source->dataStores[index];
        if (!store->selected) {
            continue;
        }
        double packet = TEPacketMegaBytes(store);
        // There is no full packet to send. An empty store, or one that must wait for an entire
        // packet, loses its turn; otherwise the rest goes out as one shorter packet.
        if (store->packetSize <= 0.0 || store->fill < c * packet) {
            if ((dumpEntirePackets && store->packetSize > 0.0) || store->fill <= 0.0) {
                store->emptied = 1;
                store->selected = 0;
                source->lastServed[priority] = index;
                continue;
            }
            packet = store->fill / c;
        }
        // The whole packet leaves the store and enters the totals now, although the volume for it
        // is paid afterwards by TEPayPacket, possibly over several calls.
        TETakeFromStore(step, store, c * packet);
        source->packetRemaining = packet * TEBytesPerMegaByte;
        source->packetStore = index;
        source->packetPriority = priority;
        source->packetInProgress = 1;
        return;
    }
}

// Pays the packet in progress off with the volume; the volume left.
double TEPayPacket(TEExperiment_t* source, double volume)
{
    const double bytes = volume * TEBytesPerMegaByte;
    // The volume does not finish the packet, so all of it is used up and the caller's loop ends.
    if (bytes < source->packetRemaining) {
        source->packetRemaining -= bytes;
        return 0.0;
    }
    // With 1 MB of volume and 0.25 MB outstanding, 0.75 MB is left for the next packet.
    const double left = (bytes - source->packetRemaining) / TEBytesPerMegaByte;
    source->packetRemaining = 0.0;
    source->packetInProgress = 0;
    // The turn passes on only when the packet is complete. The priority saved at its start is
    // used, since the selection may have changed since then.
    source->lastServed[source->packetPriority] = source->packetStore;
    return left;
}

}  // namespace

void TETakeFromStore(const TEDownlinkStep* step, TEDataStore_t* store, double amount)
{
    const double c = step->compression;
    store->fill -= amount;
    TEDropNegligible(&store->fill);
    store->accumulated += amount;
    step->downlinker->accumulatedMemory += amount / c;
    // The bus gets the part of the route's rate that matches this amount, in stored terms. With
    // compression 1, a rate of 1000, a given volume of 10 MB and an amount of 5 MB, it rises by
    // 500. The check on givenVolume prevents a division by zero.
    if (step->route->viaBus && step->rate > 0.0 && step->givenVolume > 0.0) {
        TEDataBus[step->route->busIndex]->rate += amount / c * step->rate / step->givenVolume * c;
    }
    if (store->drDataStore->owner == DR_OWNER_HK && step->downlinker->latencyComputed && step->givenVolume > 0.0) {
        step->downlinker->latencyVolume -= step->rate * (amount / c) / step->givenVolume;
    }
}

void TEDownlinkByPriority(const TEDownlinkStep* step, double volume)
{
    TEExperiment_t* source = step->source;
    const int32_t dumpEntirePackets = CRGetQUORBooleanSetting(DUMP_ENTIRE_PACKETS);
    while (volume > TE_NEGLIGIBLE_VOLUME) {
        // A packet under way is paid off before priorities are looked at, so a store of lower
        // priority number cannot interrupt it.
        if (source->packetInProgress) {
            volume = TEPayPacket(source, volume);
            continue;
        }
        const int32_t priority = TESelectLowestPriority(source, step->compression, dumpEntirePackets);
        if (priority < 0) {
            return;
        }
        if (!TEAnySelectedHasPackets(source)) {
            volume = TEShareAmongSelected(step, volume);
        } else {
            // Starting a packet costs no volume here; the next round of the loop pays for it. If
            // no packet could be started, the stores marked emptied drop out of the next
            // selection.
            TEStartPacket(step, priority, dumpEntirePackets);
        }
    }
}

namespace {

// The next enabled entry whose store holds data, searched from ftsLastIndex; -1 when a full
// circle finds none or, with single-shot transfers, the end of the list is reached (which
// disables the list until an action enables it again).
int32_t TENextFTSEntry(TEExperiment_t* source)
{
    const int32_t singleShot = CRGetQUORBooleanSetting(SINGLE_SHOT_FTS);
    for (int32_t k = 0; k < source->nrOfFTS; k++) {
        // Despite its name, ftsLastIndex is where the search begins: one past the entry finished
        // last. It can therefore equal nrOfFTS, which wraps to 0 or, with single shot, ends the
        // list.
        int32_t index = source->ftsLastIndex + k;
        if (index >= source->nrOfFTS) {
            if (singleShot) {
                source->ftsEnabled = 0;
                source->ftsLastIndex = 0;
                return -1;
            }
            index -= source->nrOfFTS;
        }
        const TEFTS_t* entry = source->fts[index];
        if (!entry->enabled || entry->dataStoreIndex < 0) {
            continue;
        }
        TEDataStore_t* store = source->dataStores[entry->dataStoreIndex];
        if (store->fill > 0.0) {
            return index;
        }
        if (TEHasPendingLatencyData(store)) {
            store->emptied = 1;
        }
    }
    return -1;
}

// Transfers from the entry in progress; 1 when the entry is finished.
int32_t TEServeFTSEntry(const TEDownlinkStep* step, double* volume)
{
    TEExperiment_t* source = step->source;
    const TEFTS_t* entry = source->fts[source->ftsCurrent];
    if (!entry->enabled || entry->dataStoreIndex < 0) {
        return 1;
    }
    TEDataStore_t* store = source->dataStores[entry->dataStoreIndex];
    const double c = step->compression;
    // All three limits are in stored megabytes. With compression 2, 3 MB of volume, a fill of 10
    // and 4 still requested, the amount is 4, and 1 MB of volume remains.
    const double amount =
        std::max(0.0, std::min({c * *volume, store->fill, entry->requestVolume - source->ftsTransferred}));
    if (amount > 0.0) {
        TETakeFromStore(step, store, amount);
        source->ftsTransferred += amount;
        *volume -= amount / c;
    }
    // If neither condition holds, the volume was the limit, and the entry stays in progress for
    // the next call.
    return store->fill <= 0.0 || source->ftsTransferred >= entry->requestVolume - TE_NEGLIGIBLE_VOLUME;
}

}  // namespace

void TEDownlinkByFTS(const TEDownlinkStep* step, double volume)
{
    TEExperiment_t* source = step->source;
    // The check runs once when it is pending, before any entry is served.
    if (source->ftsCheckPending) {
        TECheckFTSDataVolumes(source);
        source->ftsCheckPending = 0;
    }
    while (source->ftsEnabled && volume > TE_NEGLIGIBLE_VOLUME) {
        if (source->ftsInProgress) {
            if (!TEServeFTSEntry(step, &volume)) {
                return;
            }
            source->ftsInProgress = 0;
            source->ftsLastIndex = source->ftsCurrent + 1;
            continue;
        }
        const int32_t next = TENextFTSEntry(source);
        if (next < 0) {
            return;
        }
        source->ftsCurrent = next;
        // The count restarts for each newly chosen entry but not for a resumed one, so a request
        // can be filled over several steps.
        source->ftsTransferred = 0.0;
        source->ftsInProgress = 1;
    }
}
