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

// A complete block with an n x n RASTER of the timing above, evaluated.
std::unique_ptr<BlockDefinition> rasterBlock(const PointingRig& rig, int n)
{
    auto block = std::make_unique<BlockDefinition>(rig.registry());
    block->setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false);
    block->setInertialPointing(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::EME2000));
    block->setPhaseAnglePowOpt(true, 90.0, BlockDefinition::YDIR_FIXED, true);
    block->setHGARequest(BlockDefinition::HGA_TRACK, false);
    block->setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false);
    block->setRasterOffsetAngles(0.0, n, n, -1.0, -1.0, 0.01, 0.01, POINT_SLEW, LINE_SLEW, DWELL,
                                 BlockDefinition::X_AXIS, false);
    if (!block->evaluateDefinition()) {
        return nullptr;
    }
    return block;
}

double patternDuration(BlockDefinition& block)
{
    double before = 0.0;
    double after = 0.0;
    block.getCompositeTiming(before, after);
    return after;
}

void BM_CompositeAnglesIncreasing(benchmark::State& state)
{
    PointingRig rig;
    const int n = static_cast<int>(state.range(0));
    auto block = rasterBlock(rig, n);
    if (!block) {
        state.SkipWithError("the block does not evaluate");
        return;
    }
    int slots = 0;
    block->getNrOfSubPointings(slots);
    const double duration = patternDuration(*block);
    const double step = duration / (10.0 * slots);
    double dt = 0.0;
    double x = 0.0;
    double y = 0.0;
    for (auto _ : state) {
        block->getCompositeAngles(REF_TIME + dt, REF_TIME, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        dt += step;
        if (dt > duration) {
            dt = 0.0;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slots"] = slots;
}

void BM_CompositeAnglesRandom(benchmark::State& state)
{
    PointingRig rig;
    const int n = static_cast<int>(state.range(0));
    auto block = rasterBlock(rig, n);
    if (!block) {
        state.SkipWithError("the block does not evaluate");
        return;
    }
    int slots = 0;
    block->getNrOfSubPointings(slots);
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> within(0.0, patternDuration(*block));
    std::vector<double> times(RANDOM_TIMES);
    for (double& time : times) {
        time = REF_TIME + within(generator);
    }
    size_t next = 0;
    double x = 0.0;
    double y = 0.0;
    for (auto _ : state) {
        block->getCompositeAngles(times[next], REF_TIME, x, y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        next = (next + 1) % times.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["slots"] = slots;
}

} // namespace

BENCHMARK(BM_CompositeAnglesIncreasing)->Arg(10)->Arg(30)->Arg(100)->Arg(300);
BENCHMARK(BM_CompositeAnglesRandom)->Arg(10)->Arg(30)->Arg(100)->Arg(300);
