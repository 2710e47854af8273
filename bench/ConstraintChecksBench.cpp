// One attitude sample through the equipment constraint handlers, as the timeline stepping
// drives them: update, attitude data and checks (type 2, not reporting) of the reaction wheel
// handler with wheel momentum management on (three wheels, gravity gradient of the target),
// of the high-gain antenna handler with a 50-vertex shading and plume envelope and the
// repositioning logic, and of the medium-gain antenna handler with every limit set. The
// environment is the analytic one without call counting (cache and buffers off). Items are samples; the cost per
// sample should not depend on how many samples came before, and "allocs" (heap allocations
// per sample) should be 0.
#include <cmath>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ConstraintParameters.h"
#include "HgaHandler.h"
#include "MathUtils.h"
#include "MgaHandler.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "QuietAnalyticEnvironment.h"
#include "ReactionWheelsHandler.h"

namespace {

using namespace orvo::ConfigDefinitions;
using orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS;

const double TIME_STEP = 1.0;

// A slow turn about the body z axis (scalar last), with its rate and acceleration.
void attitudeAt(double t, double q[4], double rate[3], double acc[3])
{
    const double angle = 1.0e-4 * t;
    q[0] = 0.0;
    q[1] = 0.0;
    q[2] = std::sin(angle / 2.0);
    q[3] = std::cos(angle / 2.0);
    rate[0] = 0.0;
    rate[1] = 0.01;
    rate[2] = 1.0e-4 * 180.0 / M_PI;
    acc[0] = 0.001;
    acc[1] = 0.0;
    acc[2] = 0.0;
}

void BM_ConstraintChecksSample(benchmark::State& state)
{
    PointingRig rig;
    QuietAnalyticEnvironment environment;
    rig.environmentHandler.setEnvironmentImpl(&environment);
    const bool ready = rig.ready && rig.reinitialise();
    rig.services.defineAllParameters();
    ConstraintParameters(rig.services.config.get()).setEveryConstraint();
    orvo::ReactionWheelsHandler wheels(rig.registry());
    orvo::HgaHandler hga(rig.registry());
    orvo::MgaHandler mga(rig.registry());
    orvo::IAntennaHandler* const antennas[2] = {&hga, &mga};
    bool configured =
        wheels.configureConstraintChecks() && wheels.notifyEnvironmentInitialised(&rig.environmentHandler);
    for (orvo::IAntennaHandler* antenna : antennas) {
        configured = configured && antenna->configureConstraintChecks() &&
                     antenna->notifyEnvironmentInitialised(&rig.environmentHandler);
        antenna->resetConstraintFlags();
    }
    if (!ready || !configured) {
        state.SkipWithError("the handlers could not be configured");
        return;
    }
    orvo::PointingBlock entry(PointingRig::START_TIME, PointingRig::END_TIME);
    orvo::TimelineDefinitions::AttitudeData_s data;
    double q[4];
    double rate[3];
    double acc[3];
    double t = PointingRig::START_TIME;
    bool allUpdated = true;
    const long allocationsBefore = heapAllocations();
    for (auto _ : state) {
        attitudeAt(t, q, rate, acc);
        bool inError = false;
        allUpdated = wheels.update(t, q, rate, acc, &rig.environmentHandler, true) && allUpdated;
        wheels.updateAttitudeData(data);
        wheels.getInError(orvo::MathUtils::normVector(rate), orvo::MathUtils::normVector(acc), false, false,
                          CT_CONTINUOUS_CHECKS, inError);
        for (orvo::IAntennaHandler* antenna : antennas) {
            allUpdated = antenna->update(t, q, rate, acc, &rig.environmentHandler, true, &entry, nullptr) && allUpdated;
            antenna->updateAttitudeData(data);
            antenna->getInError(false, false, CT_CONTINUOUS_CHECKS, inError, true);
        }
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(inError);
        t = t + TIME_STEP < PointingRig::END_TIME ? t + TIME_STEP : PointingRig::START_TIME;
    }
    if (!allUpdated) {
        state.SkipWithError("a sample failed");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs"] =
        static_cast<double>(heapAllocations() - allocationsBefore) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_ConstraintChecksSample);
