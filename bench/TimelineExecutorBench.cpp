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
//
// The third benchmark runs the 200 described actions from the timeline every hour: per experiment
// a RELATIVE block that starts ACT_0 and ACT_1 after 10 s and 20 s more, ACT_2 to ACT_9 directly
// (ACT_2 and ACT_3 repeated), and two module-state actions that run for the whole run (one of 30 s
// restarting when it ends, one without duration restarting once per step). The update of the
// running actions follows the experiments' running actions, so the time per step should follow the
// number of running actions, not the length of the run.
//
// One benchmark runs the mode timeline with routed data: every experiment keeps a local memory,
// sends on a data flow through a PID into a store of the mass memory, has mode data rates
// into its local memory and onto that flow, a second PID, and hourly power and PID data-rate
// profiles. A step in which an experiment neither changes its mode nor reaches a profile point
// only checks its change flags and restores its figures, so the time per step should stay near
// that of the mode timeline.
//
// One benchmark adds stored data to the routed run: constant-rate PIDs into six stores of the mass
// memory beside the changing PID profiles, downlink by priority (shared volume and packets) and
// by a file-transfer list in one 15-minute pass per orbit of an hour, opened and closed by events,
// and latency computed over one latency period per orbit. The stores' data blocks are consumed
// from the oldest unconsumed one and closed up at each new period, and pass and period records
// grow only at the events, so the time per step should not grow with the length of the run.
//
// The last benchmarks run the mode timeline, and the mode and action timelines, with two fields
// of view and ten constraints per experiment (every class: state-, pointing-, event- and
// geometry-driven, resource and parameter limits, an expression), checking the constraints after each step as the extension
// layer does. Fields of view are evaluated only for the experiments that changed, and the passes
// between action changes skip the state-driven constraints, so the time per step should stay close
// to that of the same timeline without them.
#include <benchmark/benchmark.h>

#include "ExecutorBenchScenario.h"
#include "ExecutorDownlinkScenario.h"
#include "TEConstraintHandler.h"
#include "TimelineExecutor.h"

namespace {

using namespace executorbench;

enum Workload { kNoEntries, kModeEntries, kActionEntries, kModeAndActionEntries, kRoutedEntries, kStoredEntries };

// Prepares the run of the workload over the given length of time.
void prepareWorkload(Workload workload, bool withConstraints, double length)
{
    const bool stored = workload == kStoredEntries;
    const bool routed = workload == kRoutedEntries || stored;
    const bool actions = workload == kActionEntries || workload == kModeAndActionEntries;
    if (workload != kNoEntries && workload != kActionEntries) {
        generateTimeline(length, stored ? passModeUpdates() : std::vector<HourlyModeUpdate>{});
    }
    if (actions) {
        generateActionTimeline(length);
    }
    describeRun(actions, routed, withConstraints);
    if (stored) {
        describeStoredData();
        loadPassEvents(length);
    }
    initialiseRun();
    if (routed) {
        addProfiles(length);
    }
}

// Arguments: step length and length of the run, in seconds; the workload: no timeline, the mode
// and pointing timeline, the action timeline with the module-state actions, or both, the mode
// timeline with routed data, or with stored data too; whether the experiments have fields of view
// and constraints, checked after each step.
void stepRun(benchmark::State& state, Workload workload, bool withConstraints = false)
{
    const bool modes = workload != kNoEntries && workload != kActionEntries;
    const bool actions = workload == kActionEntries || workload == kModeAndActionEntries;
    const bool stored = workload == kStoredEntries;
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    int32_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepareWorkload(workload, withConstraints, static_cast<double>(state.range(1)));
        state.ResumeTiming();
        for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
            TECurrentDateTime = kRunStart + static_cast<double>(i) * step;
            TimelineExecutorTimeStepPreReset();
            if (stored) {
                stepPassEvents();
            }
            TimelineExecutorTimeStep();
            if (stored) {
                completeStoredDataStep();
            }
            if (withConstraints) {
                TECheckConstraints();
            }
            TimelineExecutorTimeStepResetChanges();
        }
        state.PauseTiming();
        passes = TENrOfPasses;
        releaseRun();
        if (stored) {
            releasePassEvents();
        }
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps + 1);
    const double hours = static_cast<double>(state.range(1)) / kHour;
    state.counters["entries"] = (modes ? hours * (kExperiments + 4) : 0.0) +
                                (stored ? hours * passModeUpdates().size() : 0.0) +
                                (actions ? hours * kExperiments * (kActions - 1) : 0.0);
    if (stored) {
        state.counters["passes"] = passes;
    }
    state.counters["time_per_step"] = benchmark::Counter(
        static_cast<double>(steps + 1), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void stepTimeline(benchmark::State& state)
{
    stepRun(state, kNoEntries);
}

void stepTimelineWithEntries(benchmark::State& state)
{
    stepRun(state, kModeEntries);
}

void stepTimelineWithActions(benchmark::State& state)
{
    stepRun(state, kActionEntries);
}

void stepTimelineWithRoutedData(benchmark::State& state)
{
    stepRun(state, kRoutedEntries);
}

void stepTimelineWithStoredData(benchmark::State& state)
{
    stepRun(state, kStoredEntries);
}

void stepTimelineWithConstraints(benchmark::State& state)
{
    stepRun(state, kModeAndActionEntries, true);
}

void stepTimelineWithEntriesAndConstraints(benchmark::State& state)
{
    stepRun(state, kModeEntries, true);
}

void stepTimelineWithModesAndActions(benchmark::State& state)
{
    stepRun(state, kModeAndActionEntries);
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

BENCHMARK(stepTimelineWithActions)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithRoutedData)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithStoredData)
    ->Args({60, kDay})
    ->Args({60, 30 * kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

// The mode timeline with fields of view and constraints: no action changes, so selective passes
// (compare stepTimelineWithEntries).
BENCHMARK(stepTimelineWithEntriesAndConstraints)
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Args({60, 10 * kYear})
    ->Unit(benchmark::kMillisecond);

// The mode and action timeline without and with fields of view and constraints: the module-state
// action that restarts in every step makes every pass a full one.
BENCHMARK(stepTimelineWithModesAndActions)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(stepTimelineWithConstraints)
    ->Args({60, kDay})
    ->Args({60, kYear})
    ->Args({1, kDay})
    ->Unit(benchmark::kMillisecond);

}  // namespace
