// Checking a timeline of N blocks of one predefined block, one every 100 seconds with a slew
// entry between each two, over planning periods of 28 days each cut into daily VSTPs with one
// position-error offset at the start of every VSTP: the strict check (metadata, entry sequence
// and block constraints), and the mapping of the planning periods onto the entries. Items are
// blocks; the cost per block should not grow with N (the complexity fit should be linear).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ConstraintParameters.h"
#include "EvenTimelineBlocks.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "TimelineHandler.h"

namespace {

using orvo::TimelineDefinitions::MTPMetadata_s;
using orvo::TimelineDefinitions::PositionError_s;

constexpr double FIRST_START = 1000.0;
constexpr double BLOCK_STEP = 100.0;
constexpr double DAY = 86400.0;
constexpr int DAYS_PER_MTP = 28;

// The generated timeline on its rig.
struct CheckScenario {
    PointingRig rig;
    ConstraintParameters parameters{rig.services.config.get()};
    std::unique_ptr<orvo::TimelineHandler> handler;
    std::vector<MTPMetadata_s> mtps;
    bool built = false;

    explicit CheckScenario(int count)
    {
        rig.services.defineAllParameters();
        parameters.setDouble(orvo::ConfigDefinitions::PID_AG_DURATIONMIN, 20.0);
        parameters.setDouble(orvo::ConfigDefinitions::PID_SE_DURATIONMIN, 10.0);
        parameters.setDouble(orvo::ConfigDefinitions::PID_AC_SLEWDURATIONMIN, 10.0);
        auto definition = rig.plainBlock();
        definition->setCurrentName("OBS");
        rig.blockHandler->addItem(std::move(definition));
        handler = std::make_unique<orvo::TimelineHandler>(rig.registry());
        built = handler->loadSettings() && appendEvenBlocks(*handler, count, FIRST_START, BLOCK_STEP);
        const double end = FIRST_START + BLOCK_STEP * count;
        std::vector<PositionError_s> offsets;
        for (int mtp = 0; FIRST_START + mtp * DAYS_PER_MTP * DAY < end; mtp++) {
            MTPMetadata_s period;
            period.number = mtp + 1;
            period.startTime = FIRST_START + mtp * DAYS_PER_MTP * DAY;
            period.endTime = period.startTime + DAYS_PER_MTP * DAY;
            for (int day = 0; day < DAYS_PER_MTP; day++) {
                const double start = period.startTime + day * DAY;
                period.vstps.push_back({day + 1, start, start + DAY});
                offsets.push_back({start, 1.0, 1.0, 1.0});
            }
            mtps.push_back(period);
        }
        handler->setPlanningMetadata(mtps);
        handler->setPositionMetadata(offsets);
        rig.services.messages->resetMessageBuffer();
    }
};

void BM_TimelineCheckStrict(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CheckScenario scenario(count);
    bool ok = scenario.built;
    for (auto _ : state) {
        ok = scenario.handler->checkTimeline(true) && ok;
    }
    if (!ok || scenario.rig.services.messages->getNrOfBufferedMessages() != 0) {
        state.SkipWithError("the timeline did not pass its check");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_TimelinePlanningMapping(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CheckScenario scenario(count);
    bool ok = scenario.built;
    for (auto _ : state) {
        ok = scenario.handler->updatePlanningMetadata(scenario.mtps) && ok;
    }
    if (!ok || scenario.handler->getVstpNumber(0) != 1 || scenario.handler->getBlockPositionError(0).size() != 1) {
        state.SkipWithError("the planning periods were not mapped");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

BENCHMARK(BM_TimelineCheckStrict)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelinePlanningMapping)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
