// Micro-benchmarks of the toolkit's time conversions: ET - UTC from the leapseconds kernel and
// ephemeris time to spacecraft clock ticks (a type 1 clock counting in TDT).
#include "SpiceUsr.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

void loadKernels()
{
    static const bool loaded = [] {
        const std::string folder = QUOR_KERNELS_DIR;
        furnsh_c((folder + "/naif0012.tls").c_str());
        furnsh_c((folder + "/cas00084.tsc").c_str());
        return true;
    }();
    (void)loaded;
}

void deltetUtc(benchmark::State &state)
{
    loadKernels();
    double epoch = 1.0e8;
    double delta = 0.0;
    for (auto _ : state) {
        deltet_c(epoch, "UTC", &delta);
        benchmark::DoNotOptimize(delta);
        epoch += 17.0;
    }
}
BENCHMARK(deltetUtc);

void sce2tCassini(benchmark::State &state)
{
    loadKernels();
    double et = 1.4e8;
    double ticks = 0.0;
    for (auto _ : state) {
        sce2t_c(-82, et, &ticks);
        benchmark::DoNotOptimize(ticks);
        et += 3.0;
    }
}
BENCHMARK(sce2tCassini);

} // namespace
