// The Sun geometry of a session step on the Heron kit: the solar flux at the spacecraft and
// the Sun direction in the spacecraft frame, at 1 s steps. sunGeometryDay walks one whole
// day per iteration; sunGeometryHour walks the hour that starts at the given hour of the
// day, so that the cost per call can be compared along the day.
#include "EnvSimEngine.h"
#include "HeronKitBench.h"
#include "ReportHandler.h"

#include <benchmark/benchmark.h>

namespace {

// 2015-03-02T13:00:00, one hour after the start of the kit.
const double DAY_START = 478573200.0;
const int SECONDS_PER_HOUR = 3600;
const int SECONDS_PER_DAY = 86400;

// Runs the two queries at each second of [first, first + count) and answers false when any
// failed.
bool walk(EnvSimEngine& engine, int first, int count)
{
    bool ok = true;
    for (int second = first; second < first + count; second++) {
        const AbsTime time(DAY_START + second);
        double direction[3];
        benchmark::DoNotOptimize(engine.getSolarFluxAtSpc(time));
        ok = engine.getSunPosSpcFrame(time, direction) == 0 && ok;
        benchmark::DoNotOptimize(direction);
    }
    return ok;
}

void runWalk(benchmark::State& state, int first, int count)
{
    if (!loadHeronKitFor(state)) {
        return;
    }
    ReportHandler log(0);
    EnvSimEngine engine(&log);
    bool ok = true;
    for (auto _ : state) {
        ok = walk(engine, first, count) && ok;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["steps"] = count;
    if (!ok) {
        state.SkipWithError("a Sun query failed");
    }
    HeronKit::unload();
}

void sunGeometryDay(benchmark::State& state) { runWalk(state, 0, SECONDS_PER_DAY); }

void sunGeometryHour(benchmark::State& state)
{
    runWalk(state, static_cast<int>(state.range(0)) * SECONDS_PER_HOUR, SECONDS_PER_HOUR);
}

BENCHMARK(sunGeometryDay)->Unit(benchmark::kMillisecond);
BENCHMARK(sunGeometryHour)->Arg(0)->Arg(6)->Arg(12)->Arg(18)->Arg(23)->Unit(benchmark::kMillisecond);

} // namespace
