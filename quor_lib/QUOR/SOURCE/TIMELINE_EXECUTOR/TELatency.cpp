// Data latency of the data stores: each store keeps its data as blocks stamped with their arrival
// time, oldest first; data leaving a store consumes the oldest blocks and its age gives one
// latency figure per store and latency period, by the configured method.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ConfigReader.h"
#include "InputReader.h"
#include "TEErrorHandler.h"
#include "TEMemoryHandler.h"
#include "TERecordMemory.h"
#include "TEStateHandler.h"
#include "TimelineExecutor.h"

namespace {

const double TE_RATE_TOLERANCE = 1e-6;      // bits/s

// The values of CRLatencyMethod. The first-data method has no case of its own in TEMeasureLatency:
// it keeps the age set by the first measurement.
enum { TE_LATENCY_FIRST_DATA = 0, TE_LATENCY_LAST_DATA = 1, TE_LATENCY_ALL_DATA = 2, TE_LATENCY_USE_AVERAGE = 3 };

// The time since the timeline's reference date, used for the block stamps and the period starts
// alike, so that their differences are ages.
double TENow(void)
{
    return TECurrentDateTime - IRGetTimelineRefDate();
}

// Blocks are added at the end with the current time, which keeps the list oldest first; the
// consumption and the completion of periods rely on that order. The store holds the block until it
// is consumed or compacted away.
void TEAppendBlock(TEDataStore_t* store, double time, double volume, int32_t period, int32_t marker)
{
    TEDataBlock_t* block = TENewRecord<TEDataBlock_t>();
    *block = TEDataBlock_t{time, volume, period, marker};
    TEAppendToList(&store->dataBlocks, &store->nrOfDataBlocks, block);
}

}  // namespace

// Drops the used-up entries at the front of the list. The last entry stays in any case, even when
// it is empty. With five entries of which the first two are used up, skipped ends at 2 and three
// entries move to the front.
void TECompactDataBlocks(TEDataStore_t* store)
{
    int32_t skipped = 0;
    while (skipped < store->nrOfDataBlocks - 1) {
        TEDataBlock_t* block = store->dataBlocks[skipped];
        // A marker has no volume but must stay until the output reaches it, since its age is still
        // to be recorded.
        if (block != nullptr && (block->volume != 0.0 || block->marker)) {
            break;
        }
        TEFreeSafeMemory(&store->dataBlocks[skipped]);
        skipped++;
    }
    if (skipped == 0) {
        return;
    }
    store->nrOfDataBlocks -= skipped;
    memmove(store->dataBlocks, store->dataBlocks + skipped,
            static_cast<size_t>(store->nrOfDataBlocks) * sizeof(TEDataBlock_t*));
    // The positions have shifted, so the current block has to be searched for again.
    store->currentBlock = -1;
}

void TENewLatencyPeriod(void)
{
    const double now = TENow();
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            TEDataStore_t* store = experiment->dataStores[j];
            // Selective stores have no latency periods; their blocks carry period -1.
            if (!store->drDataStore->selective) {
                store->latencyPeriods = static_cast<TELatencyPeriod_t*>(TEReallocateMemory(
                    store->latencyPeriods, store->nrOfLatencyPeriods, sizeof(TELatencyPeriod_t), __FILE__, __LINE__));
                store->latencyPeriods[store->nrOfLatencyPeriods++] = TELatencyPeriod_t{};
                // The marker takes the index that the new period will have, because the shared
                // index is raised only after all stores are done. Output reaching the marker shows
                // that everything stored before the period has left.
                TEAppendBlock(store, now, 0.0, TELatencyPeriodIndex + 1, 1);
                store->lastRateDefined = 0;
            }
            TECompactDataBlocks(store);
        }
    }
    TELatencyPeriodIndex++;
    TELatencyPeriodTime = static_cast<double*>(
        TEReallocateMemory(TELatencyPeriodTime, TELatencyPeriodIndex, sizeof(double), __FILE__, __LINE__));
    TELatencyPeriodTime[TELatencyPeriodIndex] = now;
}

namespace {

// The step's input joins the newest block while the rate holds, else opens a block.
void TEStoreInput(TEDataStore_t* store, double added, int32_t immediate, double now)
{
    const int32_t selective = store->drDataStore->selective;
    // An immediate change or a step without duration has no rate. Its input gets a block of its
    // own, and the next input cannot join that block either.
    const int32_t hasRate = !immediate && TEDeltaTime > 0.0;
    const double rate = hasRate ? added * TEBitsPerMegaByte / TEDeltaTime : 0.0;
    TEDataBlock_t* newest = store->nrOfDataBlocks > 0 ? store->dataBlocks[store->nrOfDataBlocks - 1] : nullptr;
    // Joining keeps the older block's start time, so one block stands for data arriving evenly
    // from then on. Steps without input work alike: the first opens a block of zero volume and the
    // next ones join it. Its start time then marks where the data before it ended.
    if (newest != nullptr && (newest->period == TELatencyPeriodIndex || selective) && !newest->marker && hasRate &&
        store->lastRateDefined && std::abs(rate - store->lastRate) < TE_RATE_TOLERANCE) {
        newest->volume += added;
        return;
    }
    TEAppendBlock(store, now, added, selective ? -1 : TELatencyPeriodIndex, 0);
    store->lastRateDefined = hasRate;
    if (hasRate) {
        store->lastRate = rate;
    }
}

void TEMeasureLatency(TELatencyPeriod_t* period, double age, double consumed, double blockTime, double now)
{
    if (!period->measured) {
        period->measured = 1;
        period->latency = age;
        period->firstDataTime = blockTime;
        period->volume = consumed;
        return;
    }
    // Later data changes the latency by method: the newest age, the time since the first data was
    // stored, or the average weighted by volume.
    switch (CRLatencyMethod) {
    case TE_LATENCY_LAST_DATA:
        period->latency = age;
        break;
    case TE_LATENCY_ALL_DATA:
        period->latency = now - period->firstDataTime;
        break;
    case TE_LATENCY_USE_AVERAGE:
        // The test avoids a division by zero. A latency of 2 over a volume of 10, followed by an
        // age of 4 over 30, gives (20 + 120) / 40 = 3.5.
        if (period->volume + consumed > 0.0) {
            period->latency = (period->latency * period->volume + age * consumed) / (period->volume + consumed);
        }
        period->volume += consumed;
        break;
    default:
        break;
    }
}

// Records the age of data consumed from a block of a latency period.
void TEMeasureBlock(TEDataStore_t* store, const TEDataBlock_t* block, double age, double consumed, double blockTime,
                    double now)
{
    // Only blocks of selective stores have a negative period, and those stores get no markers, so
    // a marker here is an internal error.
    if (block->period < 0) {
        if (block->marker) {
            TEReportInternalError(2019);
        }
        return;
    }
    if (block->period >= store->nrOfLatencyPeriods) {
        return;
    }
    TELatencyPeriod_t* period = &store->latencyPeriods[block->period];
    if (block->marker) {
        // Only the first arrival at the marker counts; its age is the time from the start of the
        // period until the older data was gone.
        if (!period->markerReached) {
            period->markerReached = 1;
            period->markerLatency = age;
        }
        return;
    }
    TEMeasureLatency(period, age, consumed, blockTime, now);
}

// The oldest unconsumed block, or null.
TEDataBlock_t* TECurrentBlock(TEDataStore_t* store)
{
    // A position of -1 means unknown, and the first entry still present is the oldest one.
    if (store->currentBlock == -1) {
        for (int32_t i = 0; i < store->nrOfDataBlocks; i++) {
            if (store->dataBlocks[i] != nullptr) {
                store->currentBlock = i;
                return store->dataBlocks[i];
            }
        }
        return nullptr;
    }
    if (store->currentBlock >= store->nrOfDataBlocks) {
        return nullptr;  // every block was consumed; the next one appended is current
    }
    TEDataBlock_t* block = store->dataBlocks[store->currentBlock];
    if (block == nullptr) {
        store->currentBlock = -1;
    }
    return block;
}

// Consumes at most out from the block; the amount consumed.
double TEConsumeBlock(TEDataStore_t* store, TEDataBlock_t* block, double* out, double endTime)
{
    if (block->volume <= *out) {
        const double consumed = block->volume;
        *out -= consumed;
        // A remainder this small is rounding, so it is booked as unmatched and does not eat into
        // the next block.
        if (*out > 0.0 && *out < TE_NEGLIGIBLE_VOLUME) {
            store->unmatchedOutput += *out;
            *out = 0.0;
        }
        block->volume = 0.0;
        return consumed;
    }
    const double consumed = *out;
    // The data in a block is taken to have arrived evenly, so the start moves on by the share
    // consumed: a block from 0 to 10 with volume 100 that loses 25 now starts at 2.5. This must
    // come before the volume is reduced.
    block->time += (endTime - block->time) * consumed / block->volume;
    block->volume -= consumed;
    if (block->volume < TE_NEGLIGIBLE_VOLUME) {
        store->residualVolume += block->volume;
        block->volume = 0.0;
    }
    *out = 0.0;
    return consumed;
}

// Consumes the oldest blocks with the output volume.
void TEConsumeOutput(TEDataStore_t* store, double out, int32_t immediate, double now)
{
    // For a store marked as emptied the loop goes on without output, so that the blocks of zero
    // volume and the markers at the front are cleared too.
    while (out > 0.0 || store->emptied) {
        TEDataBlock_t* block = TECurrentBlock(store);
        if (block == nullptr || (out <= 0.0 && block->volume > 0.0)) {
            return;
        }
        if (block->volume < 0.0) {
            block->volume = 0.0;
            return;
        }
        const int32_t index = store->currentBlock;
        const int32_t newest = index == store->nrOfDataBlocks - 1;
        // A block ends where the next one starts; the newest one ends with the step, or now when
        // the change is immediate.
        const double endTime = newest ? now + (immediate ? 0.0 : TEDeltaTime) : store->dataBlocks[index + 1]->time;
        if (block->volume > 0.0 || block->marker) {
            // Saved before the consumption, which moves the block's time; the age has to be that
            // of the oldest data taken.
            const double blockTime = block->time;
            const double consumed = TEConsumeBlock(store, block, &out, endTime);
            TEMeasureBlock(store, block, now - blockTime, consumed, blockTime, now);
            block->marker = 0;
        }
        if (block->volume > 0.0) {
            return;
        }
        TEFreeSafeMemory(&store->dataBlocks[index]);
        store->currentBlock = index + 1;
        // Nothing is left to consume, so the rest of the output is booked as unmatched. The
        // position now lies past the end, where the next appended block will be.
        if (newest) {
            store->unmatchedOutput += out;
            return;
        }
    }
}

}  // namespace

void TEUpdateDSLatency(TEDataStore_t* store, int32_t immediate)
{
    const double now = TENow();
    const double capacity = store->drDataStore->memorySize;
    double added = store->fillAfterInput - store->fillAtStart;
    double overflow = store->fill > capacity ? store->fill - capacity : 0.0;
    // In a store that is not selective the overflow counts as input that was never stored; in a
    // selective one it leaves as output from the oldest blocks. With capacity 100, start 90, 110
    // after input and a fill of 105, the first stores 15 and releases 5, the second stores 20 and
    // releases 10. Both end at 100.
    if (!store->drDataStore->selective && overflow > 0.0) {
        added -= overflow;
        overflow = 0.0;
    }
    if (std::abs(added) < TE_NEGLIGIBLE_VOLUME) {
        added = 0.0;
    }
    // The input goes in before the output is taken, so that data can arrive and leave within one
    // step.
    TEStoreInput(store, added, immediate, now);
    double out = store->fillAfterInput - store->fill + std::max(overflow, 0.0);
    if (std::abs(out) < TE_NEGLIGIBLE_VOLUME) {
        store->unmatchedOutput += out;
        out = 0.0;
    }
    TEConsumeOutput(store, out, immediate, now);
}

// Settles the periods from the data still stored. A period is complete when it lies before the
// oldest one with data left: with four periods and the oldest data in period 2, periods 0 and 1
// are complete. A store without such data completes all its periods.
void TECompleteLatencyPeriods(void)
{
    for (int32_t i = 0; i < TENrOfExperiments; i++) {
        const TEExperiment_t* experiment = TEExperiment[i];
        for (int32_t j = 0; j < experiment->nrOfDataStores; j++) {
            TEDataStore_t* store = experiment->dataStores[j];
            int32_t bound = store->nrOfLatencyPeriods;
            int32_t found = 0;
            for (int32_t k = 0; k < store->nrOfDataBlocks; k++) {
                const TEDataBlock_t* block = store->dataBlocks[k];
                if (block == nullptr || block->volume <= 0.0 || block->period < 0 ||
                    block->period >= store->nrOfLatencyPeriods) {
                    continue;
                }
                store->latencyPeriods[block->period].measured = 1;
                // The blocks are oldest first, so the first match gives the bound.
                if (!found) {
                    bound = block->period;
                    found = 1;
                }
            }
            for (int32_t p = 0; p < bound; p++) {
                store->latencyPeriods[p].complete = 1;
            }
        }
    }
}
