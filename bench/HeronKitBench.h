// The Heron kit in a benchmark: the toolkit set to return on errors, the kit written and loaded.
#ifndef HERON_KIT_BENCH_H
#define HERON_KIT_BENCH_H

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "HeronKit.h"
#include "SpiceUsr.h"

// The kit's kernel files (with or without its attitude kernel) for a benchmark, the toolkit
// set to return on errors; empty, with the benchmark skipped, when its real kernels are missing.
inline std::vector<std::string> heronKitKernelsFor(benchmark::State& state, bool withAttitude = true)
{
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    std::vector<std::string> kit = HeronKit::kernels(withAttitude);
    if (kit.empty()) {
        state.SkipWithError("Heron kit not available");
    }
    return kit;
}

// Loads the kit; false, with the benchmark skipped, when its real kernels are missing.
inline bool loadHeronKitFor(benchmark::State& state)
{
    if (heronKitKernelsFor(state).empty()) {
        return false;
    }
    HeronKit::load();
    return true;
}

#endif
