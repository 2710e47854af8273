// Micro-benchmark of the timeline executor's step, driven as the session driver drives it: a
// generated description (20 experiments, each with 3 modes, 4 modules of 3 states, 2 state
// parameters and 10 actions with parameters, an internal variable, a computed parameter and
// conditioned updates at start; a mass memory with data stores; a data bus; PIDs) is initialised once, then stepped
// at a fixed step over the run, with the pre-step reset, the step and the change reset. The
// time per step should follow the active records of a step, not the length of the run.
//
// The second benchmark adds a generated timeline at a fixed density: one mode update per
// experiment every hour (spread over the hour) and a mosaic of four pointing requests every hour
// (START with its MTL commands, two INTER, END; 15 minutes each). The walk through the timeline
// and the pointing tracking touch only what is due, so the time per step should not grow with the
// length of the run either.
#include <benchmark/benchmark.h>

#include "ExecutorBenchScenario.h"
#include "TimelineExecutor.h"

namespace {

using namespace executorbench;

// Arguments: step length and length of the run, in seconds; with entries: the generated timeline.
void stepRun(benchmark::State& state, bool withEntries)
{
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (withEntries) {
            generateTimeline(static_cast<double>(state.range(1)));
        }
        prepareRun();
        state.ResumeTiming();
        for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
            TECurrentDateTime = kRunStart + static_cast<double>(i) * step;
            TimelineExecutorTimeStepPreReset();
            TimelineExecutorTimeStep();
            TimelineExecutorTimeStepResetChanges();
        }
        state.PauseTiming();
        releaseRun();
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps + 1);
    state.counters["entries"] = withEntries ? static_cast<double>(state.range(1)) / kHour * (kExperiments + 4) : 0.0;
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void stepTimeline(benchmark::State& state)
{
    stepRun(state, false);
}

void stepTimelineWithEntries(benchmark::State& state)
{
    stepRun(state, true);
}

const int64_t kDay = 86400;
const int64_t kYear = 365 * kDay;

BENCHMARK(stepTimeline)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithEntries)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

}  // namespace
