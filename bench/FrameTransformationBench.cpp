// Micro-benchmarks of pxform_c: a body-fixed frame from the text PCK rotation model
// (J2000 -> IAU_JUPITER, with its nutation-precession terms) and a CK-based frame
// (J2000 -> TGO_SPACECRAFT, type 3 attitude on a TDT spacecraft clock).
#include "SpiceUsr.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

void loadFrameKernels()
{
    static const bool loaded = [] {
        const std::string folder = QUOR_KERNELS_DIR;
        for (const char *name : {"naif0012.tls", "pck00010.tpc", "em16_tgo_step_20220103.tsc", "em16_tgo_v24.tf",
                                 "em16_tgo_sc_ssm_20200101_20210101_s20210113_v03.bc"}) {
            furnsh_c((folder + "/" + name).c_str());
        }
        return true;
    }();
    (void)loaded;
}

void pxformIauJupiter(benchmark::State &state)
{
    loadFrameKernels();
    double et = 1.0e8;
    double rotation[3][3];
    for (auto _ : state) {
        pxform_c("J2000", "IAU_JUPITER", et, rotation);
        benchmark::DoNotOptimize(rotation);
        et += 60.0;
    }
}
BENCHMARK(pxformIauJupiter);

void pxformTgoSpacecraft(benchmark::State &state)
{
    loadFrameKernels();
    // 2020-12-08 20:15 to 21:15 UTC, inside the attitude kernel, swept back and forth.
    const double first = 660730570.0;
    const double last = first + 3600.0;
    double et = first;
    double rotation[3][3];
    for (auto _ : state) {
        pxform_c("J2000", "TGO_SPACECRAFT", et, rotation);
        benchmark::DoNotOptimize(rotation);
        et = et + 1.7 > last ? first : et + 1.7;
    }
}
BENCHMARK(pxformTgoSpacecraft);

} // namespace
