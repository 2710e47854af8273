// Attitude of a pointing block at increasing times (getAttitudeInert). An INERTIAL block with
// aligned static axes, without and with FIXED offsets, over the analytic environment; and a
// TRACK block on Phoebe with a power-optimised phase angle on the Cassini set (four position
// look-ups per call, environment cache off), beside spkezr_c of Phoebe from Cassini at the
// same times. Items are attitude evaluations; "allocs" counts heap allocations per call.
#include "AllocationCounter.h"
#include "BlockDefinition.h"
#include "CassiniKit.h"
#include "PointingRig.h"

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using orvo::BlockDefinition;

const double TIME_STEP = 0.5;

// Evaluates the block at increasing times from start, wrapping after the span.
void runAttitudes(benchmark::State& state, BlockDefinition& block, double start, double span)
{
    double q[4];
    double offset = 0.0;
    if (!block.getAttitudeInert(start, q, {}, {})) {
        state.SkipWithError("the block has no attitude");
        return;
    }
    const long allocationsBefore = heapAllocations();
    for (auto _ : state) {
        block.getAttitudeInert(start + offset, q, {}, {});
        benchmark::DoNotOptimize(q);
        offset = offset + TIME_STEP < span ? offset + TIME_STEP : 0.0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs"] =
        static_cast<double>(heapAllocations() - allocationsBefore) / static_cast<double>(state.iterations());
}

// Boresight +Z, inertial target +Y, spacecraft X aligned with inertial Z; with FIXED offsets
// of (10, 5) about spacecraft X when the argument is 1.
void BM_InertialAlignedAttitude(benchmark::State& state)
{
    PointingRig rig;
    BlockDefinition block(rig.registry());
    block.setBoresight(rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::SC_FRAME), false);
    block.setInertialPointing(rig.cartesian(0.0, 1.0, 0.0, AnalyticEnvironment::EME2000));
    block.setPhaseAngleAlignAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME),
                                 rig.cartesian(0.0, 0.0, 1.0, AnalyticEnvironment::EME2000), false);
    block.setHGARequest(BlockDefinition::HGA_TRACK, false);
    if (state.range(0) == 1) {
        block.setOffsetRefAxis(rig.cartesian(1.0, 0.0, 0.0, AnalyticEnvironment::SC_FRAME), false);
        block.setFixedOffsetAngles(10.0, 5.0);
    }
    runAttitudes(state, block, PointingRig::START_TIME, PointingRig::END_TIME - PointingRig::START_TIME);
}

// The Cassini kit loaded, or the benchmark skipped.
bool loadCassini(benchmark::State& state, CassiniKit& kit)
{
    if (!CassiniKit::available()) {
        state.SkipWithError("Cassini kernels not found");
        return false;
    }
    if (!kit.load()) {
        state.SkipWithError("Cassini kernels do not load");
        return false;
    }
    return true;
}

void BM_TrackPowerOptimisedCassini(benchmark::State& state)
{
    CassiniKit kit;
    if (!loadCassini(state, kit)) {
        return;
    }
    const std::unique_ptr<BlockDefinition> block = kit.trackPhoebePowerOptimised();
    if (!block) {
        state.SkipWithError("the block is refused");
        return;
    }
    runAttitudes(state, *block, kit.startTime, 3600.0);
}

// The toolkit's own state of Phoebe from Cassini at the same times.
void BM_SpkezrPhoebeFromCassini(benchmark::State& state)
{
    CassiniKit kit;
    if (!loadCassini(state, kit)) {
        return;
    }
    double delta = 0.0;
    deltet_c(kit.startTime, "UTC", &delta);
    const double start = kit.startTime + delta;
    double offset = 0.0;
    double stateVector[6];
    double lightTime = 0.0;
    for (auto _ : state) {
        spkezr_c("PHOEBE", start + offset, "J2000", "NONE", "CASSINI", stateVector, &lightTime);
        benchmark::DoNotOptimize(stateVector);
        offset = offset + TIME_STEP < 3600.0 ? offset + TIME_STEP : 0.0;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_InertialAlignedAttitude)->Arg(0)->Arg(1);
BENCHMARK(BM_TrackPowerOptimisedCassini);
BENCHMARK(BM_SpkezrPhoebeFromCassini);
