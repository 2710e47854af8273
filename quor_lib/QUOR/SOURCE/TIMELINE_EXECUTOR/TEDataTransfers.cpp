// Data transfers and deletions between the data stores of one experiment, requested by actions.
// Without latency modelling a volume moves at once; with it the source's time-stamped blocks are
// moved, the data taken as spread evenly over each block's time span.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "ConfigReader.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "TEActionProfiles.h"
#include "TEMemoryHandler.h"
#include "TERecordMemory.h"
#include "TETotalResourceCheck.h"
#include "TimelineExecutor.h"

namespace {

// The subtraction can leave a tiny rounding residue in the fill, which is handed to
// TEDropNegligible.
void TEShrinkFill(TEDataStore_t* store, double amount)
{
    store->fill -= amount;
    TEDropNegligible(&store->fill);
}

// Records what was asked for, whatever amount is moved afterwards. The volume comes in bytes and
// is kept in megabytes; zero or a negative value means no limit and is stored unconverted, with
// volumeLimited 0.
void TEAppendRequest(TEDataStore_t* source, TEDataStore_t* target, double startTime, double endTime, double volume)
{
    // The table is enlarged for the current count before the count goes up. It may move, so a
    // pointer to an earlier request must not be kept across an append.
    TEDataTransferRequest = static_cast<TEDataTransferRequest_t*>(TEReallocateMemory(
        TEDataTransferRequest, TENrOfDataTransferRequests, sizeof(TEDataTransferRequest_t), __FILE__, __LINE__));
    TEDataTransferRequest_t* request = &TEDataTransferRequest[TENrOfDataTransferRequests++];
    request->startTime = startTime;
    request->endTime = endTime;
    request->volumeLimited = volume > 0.0;
    request->volume = volume > 0.0 ? volume / TEBytesPerMegaByte : volume;
    request->source = source;
    request->target = target;
}

// The entry starts zeroed, so latencyModelled and the data times stay 0 unless the caller fills
// them in. The returned pointer must be used before the next append, which may move the table.
TEDataTransfer_t* TEAppendTransfer(const TEExperiment_t* experiment, const TEDataStore_t* source,
                                   const TEDataStore_t* target, double volume)
{
    TEDataTransfer = static_cast<TEDataTransfer_t*>(
        TEReallocateMemory(TEDataTransfer, TENrOfDataTransfers, sizeof(TEDataTransfer_t), __FILE__, __LINE__));
    TEDataTransfer_t* transfer = &TEDataTransfer[TENrOfDataTransfers++];
    *transfer = TEDataTransfer_t{};
    QUORStringCopy(transfer->experiment, sizeof(transfer->experiment), experiment->label);
    QUORStringCopy(transfer->sourceStore, sizeof(transfer->sourceStore), source->drDataStore->label);
    QUORStringCopy(transfer->targetStore, sizeof(transfer->targetStore), target->drDataStore->label);
    transfer->volume = volume;
    return transfer;
}

// The end of block i's time span: the next block's time, or now for the newest.
double TEBlockEnd(const TEDataStore_t* store, int32_t index, double now)
{
    // Null entries are passed over, but a block whose volume is zero still ends the span of the
    // block before it.
    for (int32_t next = index + 1; next < store->nrOfDataBlocks; next++) {
        if (store->dataBlocks[next] != nullptr) {
            return store->dataBlocks[next]->time;
        }
    }
    // The maximum keeps the span from turning negative if the newest block is stamped later than
    // now.
    return std::max(now, store->dataBlocks[index]->time);
}

// Splits block i at the time: a new block after it holds the later part of the volume, in
// proportion of the time span, or the volume left over the first part when it is given.
void TESplitBlock(TEDataStore_t* store, int32_t index, double time, double end, double firstPart)
{
    TEDataBlock_t* block = store->dataBlocks[index];
    // The end must lie after the block's time, or the proportion would divide by zero. A block of
    // 10 MB from 100 to 200 split at 130 keeps 3 MB, and the new block at 130 gets 7 MB.
    const double first = firstPart >= 0.0 ? firstPart : block->volume * (time - block->time) / (end - block->time);
    TEDataBlock_t* later = TENewRecord<TEDataBlock_t>();
    *later = TEDataBlock_t{time, block->volume - first, block->period, 0};
    block->volume = first;
    TEAppendToList(&store->dataBlocks, &store->nrOfDataBlocks, later);
    // Read only after the append, which may have moved the array.
    TEDataBlock_t** blocks = store->dataBlocks;
    // The count already includes the appended entry. With 5 entries after the append and index 1,
    // slots 2 and 3 move to 3 and 4, which overwrites the appended pointer; it is then put in slot
    // 2.
    memmove(blocks + index + 2, blocks + index + 1,
            static_cast<size_t>(store->nrOfDataBlocks - index - 2) * sizeof(TEDataBlock_t*));
    blocks[index + 1] = later;
}

// The moved volume and the generation times of the oldest and newest data moved.
typedef struct TEMovedData {
    double volume;
    double oldest;
    double newest;
} TEMovedData;

// Walks the blocks from the oldest on and relies on their being in time order. Remaining is in
// megabytes and may be infinite, in which case only the time window limits the move.
TEMovedData TEMoveBlocks(TEDataStore_t* store, double startTime, double endTime, double remaining)
{
    // Block times count from the timeline reference date, so the current time is brought to the
    // same base.
    const double now = TECurrentDateTime - IRGetTimelineRefDate();
    TEMovedData moved = {0.0, 0.0, 0.0};
    int32_t anyMoved = 0;
    for (int32_t i = 0; i < store->nrOfDataBlocks && remaining >= TE_NEGLIGIBLE_VOLUME; i++) {
        TEDataBlock_t* block = store->dataBlocks[i];
        if (block == nullptr || block->volume == 0.0) {
            continue;
        }
        const double end = TEBlockEnd(store, i, now);
        if (end <= startTime) {
            continue;
        }
        if (block->time >= endTime) {
            break;
        }
        if (block->time < startTime) {
            // The part before startTime stays in the store. The later part is now entry i + 1 and
            // begins exactly at startTime, so the next pass takes it up.
            TESplitBlock(store, i, startTime, end, -1.0);
            continue;
        }
        double cut = std::min(end, endTime);
        double firstPart = -1.0;
        // The limit is reached inside this block. With 10 MB from 100 to 200 and 4 MB remaining,
        // reached is 140, and firstPart passes on the exact 4 MB instead of a rounded proportion.
        // If endTime were 120, the cut would stay there and 2 MB would move.
        if (block->volume > remaining && end > block->time) {
            const double reached = block->time + (end - block->time) * remaining / block->volume;
            if (reached < cut) {
                cut = reached;
                firstPart = remaining;
            }
        }
        // After this split the block holds just the part to move, so the code below can take its
        // whole volume.
        if (cut < end) {
            TESplitBlock(store, i, cut, end, firstPart);
        }
        if (!anyMoved) {
            moved.oldest = std::max(startTime, block->time);
            anyMoved = 1;
        }
        moved.volume += block->volume;
        remaining -= block->volume;
        block->volume = 0.0;
        moved.newest = cut;
    }
    TECompactDataBlocks(store);
    // Splits insert entries, so an index from before the move could point at a different block.
    store->currentBlock = -1;
    return moved;
}

// The moved volume enters the target as new data of the step.
void TEReceiveData(TEDataStore_t* target, double volume)
{
    // TERecordStoreInput needs the fill from before the new data, so it is saved ahead of the
    // addition.
    const double fillBefore = target->fill;
    target->fill += volume;
    target->transferredVolume += volume;
    TERecordStoreInput(target, fillBefore, 1);
}

}  // namespace

// Volume is in bytes, and zero or less means all that the source can give. The request is logged
// first, then one transfer entry is added with the volume really moved, even if that is zero.
void TETransferData(int32_t experimentIndex, int32_t sourceStore, int32_t targetStore, double startTime,
                    double endTime, double volume)
{
    const TEExperiment_t* experiment = TEExperiment[experimentIndex];
    TEDataStore_t* source = experiment->dataStores[sourceStore];
    TEDataStore_t* target = experiment->dataStores[targetStore];
    // Called before any fill changes, so that it still sees the values from before the transfer.
    TESaveCurrentLocalMemoryValues();
    TEAppendRequest(source, target, startTime, endTime, volume);
    const double limit = volume > 0.0 ? volume / TEBytesPerMegaByte : std::numeric_limits<double>::infinity();
    if (!CRGetQUORBooleanSetting(COMPUTE_DS_LATENCY)) {
        // The time window plays no part here: the amount is the limit or the whole fill, whichever
        // is smaller. An infinite limit therefore empties the source.
        const double moved = std::max(0.0, std::min(limit, source->fill));
        TEShrinkFill(source, moved);
        source->accumulated += moved;
        target->fill += moved;
        target->transferredVolume += moved;
        TEAppendTransfer(experiment, source, target, moved);
    } else {
        const TEMovedData moved = TEMoveBlocks(source, startTime, endTime, limit);
        TEShrinkFill(source, moved.volume);
        source->accumulated += moved.volume;
        TEReceiveData(target, moved.volume);
        TEDataTransfer_t* transfer = TEAppendTransfer(experiment, source, target, moved.volume);
        transfer->latencyModelled = 1;
        transfer->oldestDataTime = moved.oldest;
        transfer->newestDataTime = moved.newest;
    }
    TECheckTotalResources(0);
}

// Volume is in bytes and is capped at the fill. Unlike in a transfer, zero or a negative volume
// removes nothing, and the accumulated volume of the store is not raised.
void TEDeleteData(int32_t experimentIndex, int32_t store, double volume)
{
    TEDataStore_t* dataStore = TEExperiment[experimentIndex]->dataStores[store];
    TESaveCurrentLocalMemoryValues();
    TEShrinkFill(dataStore, std::max(0.0, std::min(dataStore->fill, volume / TEBytesPerMegaByte)));
    TECheckTotalResources(0);
}
