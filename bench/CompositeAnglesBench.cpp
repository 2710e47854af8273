// Offset angles of a composite block: getCompositeAngles on square RASTER patterns of n x n
// points (2 n^2 - 1 slots), at increasing times (ten per slot, the cursor's path) and at
// random times (the bisection search). Items are offset-angle evaluations.
#include "BlockDefinition.h"
#include "PointingRig.h"

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using orvo::BlockDefinition;

const double REF_TIME = 1000.0;
const double DWELL = 10.0;
const double POINT_SLEW = 5.0;
const double LINE_SLEW = 20.0;
const int RANDOM_TIMES = 4096;

// A complete block with an n x n RASTER of the timing above, evaluated, with its slot count
// and pattern duration.
struct Raster {
    PointingRig rig;
    std::unique_ptr<BlockDefinition> block;
    int slots = 0;
    double duration = 0.0;

    explicit Raster(int n) : block(std::make_unique<BlockDefinition>(rig.registry()))
    {
        block->setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false);
        block->setInertialPointing(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000));
        block->setPhaseAnglePowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, true);
        block->setHGARequest(BlockDefinition::HGA_TRACK, false);
        block->setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false);
        block->setRasterOffsetAngles(0.0, n, n, -1.0, -1.0, 0.01, 0.01, POINT_SLEW, LINE_SLEW, DWELL,
                                     BlockDefinition::X_AXIS, false);
        double before = 0.0;
        if (!block->getNrOfSubPointings(slots) || !block->getCompositeTiming(before, duration)) {
            block.reset();
        }
    }
};

// Offset angles at the absolute times, in turn, as long as the benchmark runs.
void runOverTimes(benchmark::State& state, const Raster& raster, const std::vector<double>& times)
{
    size_t next = 0;
    double x = 0.0;
    double y = 0.0;
    for (auto _ : state) {
        raster.block->getCompositeAngles(times[next], REF_TIME, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        next = next + 1 < times.size() ? next + 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slots"] = raster.slots;
}

void BM_CompositeAnglesIncreasing(benchmark::State& state)
{
    const Raster raster(static_cast<int>(state.range(0)));
    if (!raster.block) {
        state.SkipWithError("the block does not evaluate");
        return;
    }
    std::vector<double> times(10 * static_cast<size_t>(raster.slots));
    for (size_t k = 0; k < times.size(); k++) {
        times[k] = REF_TIME + raster.duration * static_cast<double>(k) / static_cast<double>(times.size());
    }
    runOverTimes(state, raster, times);
}

void BM_CompositeAnglesRandom(benchmark::State& state)
{
    const Raster raster(static_cast<int>(state.range(0)));
    if (!raster.block) {
        state.SkipWithError("the block does not evaluate");
        return;
    }
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> within(0.0, raster.duration);
    std::vector<double> times(RANDOM_TIMES);
    for (double& time : times) {
        time = REF_TIME + within(generator);
    }
    runOverTimes(state, raster, times);
}

} // namespace

BENCHMARK(BM_CompositeAnglesIncreasing)->Arg(10)->Arg(30)->Arg(100)->Arg(300);
BENCHMARK(BM_CompositeAnglesRandom)->Arg(10)->Arg(30)->Arg(100)->Arg(300);
