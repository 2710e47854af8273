// Building a timeline as the readers do: appending N entries of one predefined block, one
// every 100 seconds, then putting the slew entries between them (updateTimelineBlocks, which
// resolves every entry through the block handler). Items are entries; the cost per entry
// should not grow with N (the complexity fit should be linear).
#include <memory>

#include <benchmark/benchmark.h>

#include "BlockDefinition.h"
#include "PointingBlock.h"
#include "PointingRig.h"
#include "TimelineHandler.h"

namespace {

void BM_TimelineAppendAndUpdate(benchmark::State& state)
{
    PointingRig rig;
    rig.services.defineAllParameters();
    auto definition = rig.plainBlock();
    definition->setCurrentName("OBS");
    rig.blockHandler->addItem(std::move(definition));
    orvo::TimelineHandler handler(rig.registry());
    const int count = static_cast<int>(state.range(0));
    bool ok = true;
    for (auto _ : state) {
        handler.cleanup(false, false);
        for (int i = 0; i < count; i++) {
            orvo::PointingBlock entry("OBS", 100.0 * (i + 1), 100.0 * (i + 1) + 50.0, nullptr);
            ok = handler.appendPointingBlock(entry) && ok;
        }
        ok = handler.updateTimelineBlocks() && ok;
        benchmark::DoNotOptimize(handler.getNrOfPointingBlocks());
    }
    if (!ok || handler.getNrOfPointingBlocks() != 2 * count - 1) {
        state.SkipWithError("the timeline was not built");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

BENCHMARK(BM_TimelineAppendAndUpdate)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
