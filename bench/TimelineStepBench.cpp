// The attitude of an initialised timeline of N blocks of one predefined block, one every 100
// seconds with a slew between each two: updateTimeline at increasing times (one step every
// 7 seconds, wrapping round at the end; no constraint checks), whose cost per step should not
// grow with N, and initTimeline (the profile generation of every block and slew), whose cost
// per block should not grow with N either (the complexity fit should be linear).
#include <memory>

#include <benchmark/benchmark.h>

#include "AttitudeHandler.h"
#include "ConstraintParameters.h"
#include "EvenTimelineBlocks.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "SlewEstimator.h"
#include "TimelineHandler.h"

namespace {

constexpr double FIRST_START = 1000.0;
constexpr double BLOCK_STEP = 100.0;
constexpr double STEP = 7.0;

// The checked timeline on its rig, with the environment over the whole timeline.
struct StepScenario {
    PointingRig rig;
    ConstraintParameters parameters{rig.services.config.get()};
    std::unique_ptr<orvo::SlewEstimator> estimator;
    std::unique_ptr<orvo::AttitudeHandler> attitude;
    std::unique_ptr<orvo::TimelineHandler> handler;
    bool built = false;

    explicit StepScenario(int count)
    {
        using namespace orvo::ConfigDefinitions;
        rig.services.defineAllParameters();
        parameters.setDouble(PID_AG_DURATIONMIN, 20.0);
        parameters.setDouble(PID_SE_DURATIONMIN, 10.0);
        parameters.setDouble(PID_AC_SLEWDURATIONMIN, 10.0);
        parameters.setDouble(PID_AG_PROFILETIMESTEP, 10.0);
        parameters.setDouble(PID_SE_ACCURACY, 1.0);
        parameters.setDouble(PID_AC_CHECKTIMESTEP, 10.0);
        parameters.setDouble(PID_AC_WOLDURATION, 600.0);
        parameters.setDouble(PID_AC_FLIPDURATION, 600.0);
        auto definition = rig.plainBlock();
        definition->setCurrentName("OBS");
        rig.blockHandler->addItem(std::move(definition));
        const orvo::ModuleRegistryIF* registry = rig.registry();
        estimator = std::make_unique<orvo::SlewEstimator>(registry);
        rig.services.registry.registerUnit(estimator.get());
        attitude = std::make_unique<orvo::AttitudeHandler>(registry);
        rig.services.registry.registerUnit(attitude.get());
        handler = std::make_unique<orvo::TimelineHandler>(registry);
        rig.services.registry.registerUnit(handler.get());
        const double end = FIRST_START + BLOCK_STEP * count;
        built = rig.environmentHandler.initialise(PointingRig::START_TIME, end + BLOCK_STEP) &&
                attitude->loadSettings() && attitude->notifyEnvironmentInitialised() && handler->loadSettings() &&
                handler->configureConstraintChecks() && handler->notifyEnvironmentInitialised() &&
                appendEvenBlocks(*handler, count, FIRST_START, BLOCK_STEP) && handler->checkTimeline(false);
        rig.services.messages->resetMessageBuffer();
    }
};

void BM_TimelineStep(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    StepScenario scenario(count);
    if (!scenario.built || !scenario.handler->initTimeline(true, nullptr, false)) {
        state.SkipWithError("the timeline was not initialised");
        return;
    }
    const double end = FIRST_START + BLOCK_STEP * (count - 1) + 50.0;
    orvo::TimelineDefinitions::AttitudeData_s data;
    double time = FIRST_START;
    bool ok = true;
    for (auto _ : state) {
        ok = scenario.handler->updateTimeline(time, orvo::TimelineDefinitions::CT_NO_CHECKS, data, true) && ok;
        benchmark::DoNotOptimize(data.quaternion[3]);
        time += STEP;
        if (time > end) {
            time = FIRST_START;
        }
    }
    if (!ok) {
        state.SkipWithError("a step failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TimelineInit(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    StepScenario scenario(count);
    if (!scenario.built) {
        state.SkipWithError("the timeline was not built");
        return;
    }
    bool ok = true;
    for (auto _ : state) {
        ok = scenario.handler->initTimeline(true, nullptr, false) && ok;
        benchmark::DoNotOptimize(scenario.handler->getAttitudeProfiles().getNrOfProfiles());
    }
    if (!ok) {
        state.SkipWithError("the initialisation failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

BENCHMARK(BM_TimelineStep)->Arg(100)->Arg(10000);
BENCHMARK(BM_TimelineInit)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
