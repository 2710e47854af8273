// Data-store and virtual-channel operations of the plug-in API: priorities and fills of the
// executor's stores, and the channels of the extension core's downlink devices.

#include "AbstractDataStore.h"
#include "DownlinkDevice.h"
#include "InputReader.h"
#include "PluginApiImpl.h"
#include "QUORNGCore.h"
#include "TERecordMemory.h"
#include "TimelineExecutor.h"
#include "VirtualChannel.h"

namespace quorng {

namespace {

// Volumes below this count as nothing left to remove (MB).
const double NEGLIGIBLE_VOLUME = 1e-12;

// Formats into a fixed buffer and hands the result to the logError of the given API object.
// snprintf cuts a longer message at 511 characters plus the terminator, so an over-long label
// shortens the log line. A format with a single %s is fine, because the surplus second argument is
// ignored.
void logMessage(PluginApiImpl& api, const char* format, const char* first, const char* second = "")
{
    char text[512];
    snprintf(text, sizeof(text), format, first, second);
    api.logError(text);
}

}  // namespace

// Searches in two steps, the experiment first and then the store within it, and logs which of the
// two failed. A null result has therefore been reported already, and the callers only turn it into
// their return value. The operation text becomes part of a message format, so it must hold no
// percent sign.
TEDataStore_t* PluginApiImpl::findDataStore(const char* experiment, const char* store, const char* operation)
{
    // Null names become empty texts, so that the lookups and the %s of the messages get a valid
    // string.
    experiment = experiment != nullptr ? experiment : "";
    store = store != nullptr ? store : "";
    const int32_t index = TEGetExperimentID(experiment);
    if (index < 0) {
        const std::string format = std::string("Invalid experiment %s requested for ") + operation;
        logMessage(*this, format.c_str(), experiment);
        return nullptr;
    }
    const int32_t position = TEGetDataStoreByName(index, store);
    if (position >= 0) {
        return TEExperiment[index]->dataStores[position];
    }
    const std::string format = std::string("Invalid data store %s requested for ") + operation;
    logMessage(*this, format.c_str(), store);
    return nullptr;
}

// The priority is kept as a signed 32-bit number and cast back in getDataStorePriority, so values
// above 2147483647 would be negative for code that reads the field directly.
bool PluginApiImpl::setDataStorePriority(const char* experiment, const char* store, unsigned priority)
{
    TEDataStore_t* found = findDataStore(experiment, store, "setting data store priority");
    if (found != nullptr) {
        found->priority = static_cast<int32_t>(priority);
    }
    return found != nullptr;
}

// On failure the caller's variable keeps its old value, so the result must be tested before the
// variable is used. The fill and accumulated getters below follow the same rule.
bool PluginApiImpl::getDataStorePriority(const char* experiment, const char* store, unsigned& priority)
{
    TEDataStore_t* found = findDataStore(experiment, store, "getting data store priority");
    if (found != nullptr) {
        priority = static_cast<unsigned>(found->priority);
    }
    return found != nullptr;
}

bool PluginApiImpl::getDataStoreFillState(const char* experiment, const char* store, double& fill)
{
    TEDataStore_t* found = findDataStore(experiment, store, "getting data store fill state");
    if (found != nullptr) {
        fill = found->fill;
    }
    return found != nullptr;
}

bool PluginApiImpl::getDataStoreAccumState(const char* experiment, const char* store, double& accumulated)
{
    TEDataStore_t* found = findDataStore(experiment, store, "getting data store accumulated memory state");
    if (found != nullptr) {
        accumulated = found->accumulated;
    }
    return found != nullptr;
}

// Changes the total, the data blocks behind it and the extension's store by the same difference.
// With an old fill of 10 and a new one of 7, 3 is taken from the blocks, the total becomes 7 and 3
// is removed from the extension's store.
bool PluginApiImpl::setDataStoreFillState(const char* experiment, const char* store, double& fill)
{
    TEDataStore_t* found = findDataStore(experiment, store, "setting data store memory state");
    if (found == nullptr) {
        return false;
    }
    // Must be read before the total is overwritten, since both the block change and the later
    // extension change are computed from it.
    const double old = found->fill;
    if (fill > old) {
        addFillToPackets(*found, fill - old);
    } else if (fill < old) {
        removeFillFromPackets(*found, old - fill);
    }
    found->fill = fill;
    // The extension's own store of that name follows the executor's one.
    AbstractDataStore* extensionStore = m_core != nullptr ? m_core->getStore(found->drDataStore->label) : nullptr;
    // Without a core, or without a store of that label in it, only the executor's store is
    // changed, and nothing is logged.
    if (extensionStore != nullptr) {
        const double difference = fill - old;
        if (difference > 0.0) {
            extensionStore->addDataToStore(difference);
        } else {
            extensionStore->removeDataFromStore(-difference);
        }
        // Runs after the amount has changed, and also when the difference is zero.
        extensionStore->updateStoreState();
    }
    // Always false: callers may rely on the answer of the original interface.
    return false;
}

// Puts the extra volume into the newest block, or starts a block when the list is empty, and then
// counts the volume as data that arrived during the current time step. It leaves store.fill alone;
// the caller sets that.
void PluginApiImpl::addFillToPackets(TEDataStore_t& store, double difference)
{
    TEDataBlock_t* last = store.nrOfDataBlocks > 0 ? store.dataBlocks[store.nrOfDataBlocks - 1] : nullptr;
    if (last != nullptr) {
        last->volume += difference;
    } else {
        TEDataBlock_t* block = TENewRecord<TEDataBlock_t>();
        // The block's time is relative to the timeline reference date, and a selective store gets
        // -1 in place of a latency period index.
        const int32_t period = store.drDataStore->selective != 0 ? -1 : TELatencyPeriodIndex;
        *block = TEDataBlock_t{TECurrentDateTime - IRGetTimelineRefDate(), difference, period, 0};
        TEAppendToList(&store.dataBlocks, &store.nrOfDataBlocks, block);
        // With no earlier block the old rate is dropped, so the addition below starts from zero.
        store.lastRateDefined = 0;
        store.lastRate = 0.0;
    }
    // Guards the division when no time has passed. For example, 2 MB with a TEDeltaTime of 10 adds
    // 2 * TEBitsPerMegaByte / 10 to the rate.
    if (TEDeltaTime > 0.0) {
        store.lastRate += difference * TEBitsPerMegaByte / TEDeltaTime;
    }
    if (store.lastRate > 0.0) {
        store.lastRateDefined = 1;
    }
}

// Drains blocks in list order from the current one onwards. Removing 6 from blocks of 3, 5 and 4
// empties the first, leaves 2 in the second and does not touch the third. Emptied blocks stay in
// the list with volume 0, and an amount larger than the blocks hold is dropped without a message.
void PluginApiImpl::removeFillFromPackets(TEDataStore_t& store, double difference)
{
    // An unset or stale current block, such as -1, makes the search start at the first block.
    int32_t index = store.currentBlock;
    if (index < 0 || index >= store.nrOfDataBlocks || store.dataBlocks[index] == nullptr) {
        index = 0;
    }
    double left = difference;
    // The tolerance stops the loop when only a rounding remainder of the subtractions is left.
    for (; index < store.nrOfDataBlocks && left > NEGLIGIBLE_VOLUME; ++index) {
        TEDataBlock_t* block = store.dataBlocks[index];
        if (block == nullptr) {
            continue;
        }
        if (block->volume > left) {
            block->volume -= left;
            left = 0.0;
        } else {
            // When a block is used up exactly, the current block is unset, so the next removal
            // starts again from the front of the list.
            if (block->volume == left) {
                store.currentBlock = -1;
            }
            left -= block->volume;
            block->volume = 0.0;
        }
    }
}

// Resolves the device by experiment name and then the channel on it. Each failing step logs its
// own message, so callers return false without logging again.
VirtualChannel* PluginApiImpl::findChannel(const char* experiment, const char* channel)
{
    experiment = experiment != nullptr ? experiment : "";
    channel = channel != nullptr ? channel : "";
    if (m_core == nullptr) {
        logError("Cannot find QUORNGCore, internal error in PluginApiImpl::setDataStorePriority, contact the software "
                 "devs");
        return nullptr;
    }
    DownlinkDevice* device = m_core->getDeviceByName(experiment);
    if (device == nullptr) {
        logMessage(*this, "No Experiment with name %s valid for virtual channels", experiment);
        return nullptr;
    }
    VirtualChannel* found = device->getVirtualChannel(channel);
    if (found == nullptr) {
        logMessage(*this, "Experiment %s does not have a virtual channel with name %s", experiment, channel);
    }
    return found;
}

// Uses m_core without a null test, so it may be called only after findChannel has succeeded, which
// proves that the core exists.
AbstractDataStore* PluginApiImpl::findCyclicStore(const char* store)
{
    store = store != nullptr ? store : "";
    AbstractDataStore* found = m_core->getStore(store);
    if (found == nullptr) {
        logMessage(*this, "Cannot find data store %s (or data store is not Cyclic)", store);
    }
    return found;
}

bool PluginApiImpl::setVirtualChannelEnableStatus(const char* experiment, const char* channel, const bool& enabled)
{
    VirtualChannel* found = findChannel(experiment, channel);
    if (found == nullptr) {
        return false;
    }
    found->setIsActive(enabled);
    return true;
}

bool PluginApiImpl::removeVCDataStore(const char* experiment, const char* channel, const char* store)
{
    VirtualChannel* found = findChannel(experiment, channel);
    // The store is looked up only once the channel is known. This keeps m_core valid and logs one
    // error at most, and the single null test below covers both failures.
    AbstractDataStore* dataStore = found != nullptr ? findCyclicStore(store) : nullptr;
    if (dataStore == nullptr) {
        return false;
    }
    found->removeDataStore(dataStore);
    return true;
}

bool PluginApiImpl::setVCFileTransferListStore(const char* experiment, const char* channel, const char* store,
                                               const double& value)
{
    VirtualChannel* found = findChannel(experiment, channel);
    AbstractDataStore* dataStore = found != nullptr ? findCyclicStore(store) : nullptr;
    if (dataStore == nullptr) {
        return false;
    }
    // The channel refuses the change when it works with a round robin list; the refusal is logged
    // and returned, not thrown.
    const bool updated = found->updateDataStore(dataStore, value);
    if (!updated) {
        logMessage(*this,
                   "Virtual Channel %s has a round robin list, cannot add/modify data store %s for file transfer",
                   channel, store);
    }
    return updated;
}

bool PluginApiImpl::setVCDataStorePriority(const char* experiment, const char* channel, const char* store,
                                           const unsigned& priority)
{
    VirtualChannel* found = findChannel(experiment, channel);
    AbstractDataStore* dataStore = found != nullptr ? findCyclicStore(store) : nullptr;
    if (dataStore == nullptr) {
        return false;
    }
    // The counterpart of setVCFileTransferListStore: here a channel that holds a file transfer
    // list refuses the store.
    const bool added = found->addDataStore(dataStore, static_cast<int>(priority));
    if (!added) {
        logMessage(*this,
                   "Virtual Channel %s has a file transfer list, cannot add/modify data store %s for round robin",
                   channel, store);
    }
    return added;
}

}  // namespace quorng
