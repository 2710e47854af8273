// The attitude front end's start on the Heron kit: the generator wrapper's set-up (SPICE
// environment, mission dialect, parameter table) followed by initTimeline, which samples the
// environment's objects over the timeline's range. Run over 6 h and 24 h, so that the cost
// per hour of timeline can be compared.
#include "HeronKitBench.h"
#include "VeldConfig.h"
#include "VeldInterface.h"

#include <benchmark/benchmark.h>

namespace {

// 2015-03-02T13:00:00 on the generator's time scale, one hour into the kit.
const double TIMELINE_START = 478573200.0;
const double SECONDS_PER_HOUR = 3600.0;

void frontEndEnvironment(benchmark::State& state)
{
    if (!loadHeronKitFor(state)) {
        return;
    }
    const double span = static_cast<double>(state.range(0)) * SECONDS_PER_HOUR;
    VeldConfig config("Heron", "JUPITER", "TilletIF");
    bool ok = true;
    for (auto _ : state) {
        // Without a session log nothing is printed per iteration.
        VeldInterface wrapper(&config, nullptr);
        ok = wrapper.getSlewEstimator() != nullptr && ok;
        ok = wrapper.initTimeline(TIMELINE_START, TIMELINE_START + span) == 0 && ok;
    }
    state.counters["hours"] = static_cast<double>(state.range(0));
    if (!ok) {
        state.SkipWithError("the wrapper's set-up reported messages");
    }
    HeronKit::unload();
}

} // namespace

BENCHMARK(frontEndEnvironment)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond);
