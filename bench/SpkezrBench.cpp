// spkezr_c on the DE430 excerpt: Mars barycentre from the Earth (three segment evaluations:
// 0->4, 0->3 and 3->399), at epochs spread over the excerpt so that records change.
#include "SpiceUsr.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

void spkezrMarsFromEarth(benchmark::State &state)
{
    const std::string kernel = std::string(QUOR_KERNELS_DIR) + "/de430-2015-03-02.bsp";
    if (!std::ifstream(kernel).good()) {
        state.SkipWithError("DE430 excerpt not found");
        return;
    }
    char action[] = "RETURN";
    erract_c("SET", sizeof action, action);
    furnsh_c(kernel.c_str());
    const double start = 478267200.0, span = 478958400.0 - 478267200.0;
    double starg[6], lt;
    long call = 0;
    for (auto _ : state) {
        const double et = start + span * static_cast<double>(call++ % 1000) / 1000.0;
        spkezr_c("MARS BARYCENTER", et, "J2000", "NONE", "EARTH", starg, &lt);
        benchmark::DoNotOptimize(starg);
    }
    if (failed_c()) {
        state.SkipWithError("spkezr_c failed");
    }
    unload_c(kernel.c_str());
}

BENCHMARK(spkezrMarsFromEarth);

} // namespace
