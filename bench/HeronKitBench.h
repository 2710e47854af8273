// The Heron kit in a benchmark: the toolkit set to return on errors, the kit written and loaded.
#ifndef HERON_KIT_BENCH_H
#define HERON_KIT_BENCH_H

#include <benchmark/benchmark.h>

#include "HeronKit.h"
#include "SpiceUsr.h"

// Loads the kit; false, with the benchmark skipped, when its real kernels are missing.
inline bool loadHeronKitFor(benchmark::State& state)
{
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    if (HeronKit::kernels().empty()) {
        state.SkipWithError("Heron kit not available");
        return false;
    }
    HeronKit::load();
    return true;
}

#endif
