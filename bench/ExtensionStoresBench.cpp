// Micro-benchmark of the extension's data stores: a 1 GB cyclic store written at a rate that
// changes every 60 s step (so every step starts a memory block), drained by a one-hour pass a
// day and overwritten once full; and the same with a selective store from which a bound
// transfer takes part of the last hour's data every hour. The time per step should follow the
// blocks a step touches, not the number of blocks stored: a month and a year of steps, and a
// store eight times as large (eight times the blocks), cost the same per step.
// Arguments: days, store size in MB.
#include <benchmark/benchmark.h>

#include "CyclicDataStore.h"
#include "SelectiveCyclicStore.h"
#include "StoreTestClock.h"

namespace {

const double STEP = 60.0;          // s
const int STEPS_PER_HOUR = 60;
const int STEPS_PER_DAY = 24 * STEPS_PER_HOUR;
const double PASS_VOLUME_PER_STEP = 6.0;  // MB
const double TRANSFER_AMOUNT = 5.0;       // MB

// 0.3 to 0.5 MB a step, never the same rate twice in a row.
double volumeOfStep(int step)
{
    return 0.3 + 0.2 * (step % 7) / 7.0;
}

// Runs the days of steps on the store; selective stores also give up data every hour.
void runDays(quorng::CyclicDataStore& store, StoreTestClock& clock, int days, bool transfers)
{
    const int steps = days * STEPS_PER_DAY;
    for (int step = 0; step < steps; step++) {
        const bool inPass = step % STEPS_PER_DAY < STEPS_PER_HOUR;
        clock.step(store, STEP, volumeOfStep(step), inPass ? PASS_VOLUME_PER_STEP : 0.0);
        if (transfers && step % STEPS_PER_HOUR == 0) {
            store.performBoundTransfer({clock.now - 3600.0, clock.now, TRANSFER_AMOUNT, true});
        }
    }
}

template <class Store>
void runStore(benchmark::State& state, bool transfers)
{
    const int days = static_cast<int>(state.range(0));
    int stored = 0;
    for (auto _ : state) {
        StoreTestClock clock;
        Store store(static_cast<double>(state.range(1)), "DS_BENCH");
        store.setTimeKeeper(&clock);
        runDays(store, clock, days, transfers);
        stored = store.getNrOfStoredBlocks();
        benchmark::DoNotOptimize(store.getOldestUndownlinkedData());
    }
    state.counters["blocks"] = stored;
    state.SetItemsProcessed(state.iterations() * days * STEPS_PER_DAY);
}

void BM_CyclicStore(benchmark::State& state)
{
    runStore<quorng::CyclicDataStore>(state, false);
}
BENCHMARK(BM_CyclicStore)->Args({30, 1024})->Args({365, 1024})->Args({365, 8192})->Unit(benchmark::kMillisecond);

void BM_SelectiveStore(benchmark::State& state)
{
    runStore<quorng::SelectiveCyclicStore>(state, true);
}
BENCHMARK(BM_SelectiveStore)->Args({30, 1024})->Args({365, 1024})->Args({365, 8192})->Unit(benchmark::kMillisecond);

}  // namespace
