// The command-generation timeline's three passes over the engine core's timeline: copying N
// entries into instances, expanding N instances whose definition holds 10 entries each (and
// sorting the 11 N instances), and writing N instances back (with the engine core's sort).
// Items are instances; the complexity fits should be no worse than N log N.
#include <vector>

#include <benchmark/benchmark.h>

#include "IRDataHandler.h"
#include "IRRecordMemory.h"
#include "InputReader.h"
#include "QUORStringUtils.h"
#include "Timeline.h"
#include "TimelineEntryDefinition.h"
#include "TimelineEntryInstance.h"

namespace {

const int CHILDREN = 10;

// Appends to the engine core's timeline a comment of experiment EXP at time.
IRTimelineEntry_t* AddComment(double time)
{
    IRTimelineEntry_t* entry = IRAddTimelineEntry(IR_TIME_PLAIN, IR_REQUEST_COMMENT);
    entry->timeEntry->time = time;
    QUORStringCopy(entry->commentDef->experiment, sizeof(entry->commentDef->experiment), "EXP");
    return entry;
}

// A timeline of count plain instances, in a shuffled but fixed time order.
void FillInstances(quorng::Timeline& timeline, int count, quorng::TimelineEntryDefinition* definition)
{
    for (int i = 0; i < count; i++) {
        IRTimelineEntry_t* entry = AddComment(static_cast<double>((i * 7919) % count) * 10.0);
        auto* instance = new quorng::TimelineEntryInstance(entry, TIMELINE_INSTANCE_ENTRY);
        instance->setDefinition(definition);
        timeline.addTimelineInstance(instance);
    }
    IRReleaseLists();
}

void StartTimeline()
{
    IRInitialiseSyntaxData();
    IRTimelineRefDate = 0.0;
    IRTimelineEndTime = 1.0e9;
}

void BM_CommandTimelineCopy(benchmark::State& state)
{
    StartTimeline();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; i++) {
        AddComment(static_cast<double>(i));
    }
    quorng::Timeline timeline;
    for (auto _ : state) {
        timeline.clear();
        timeline.copyTimeline();
        benchmark::DoNotOptimize(timeline.getInstances().size());
    }
    if (timeline.getInstances().size() != static_cast<size_t>(count)) {
        state.SkipWithError("the timeline was not copied");
    }
    timeline.clear();
    IRReleaseLists();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

void BM_CommandTimelineExpand(benchmark::State& state)
{
    StartTimeline();
    const int count = static_cast<int>(state.range(0));
    quorng::TimelineEntryDefinition definition("DEF");
    for (int i = 0; i < CHILDREN; i++) {
        AddComment(static_cast<double>(i));
    }
    definition.setTimelineEntries(IRNrOfTimelineEntries, IRTimelineEntry);
    IRTimelineEntry = nullptr;
    IRNrOfTimelineEntries = 0;
    size_t expanded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        quorng::Timeline timeline;
        FillInstances(timeline, count, &definition);
        state.ResumeTiming();
        timeline.expandTimeline(0);
        expanded = timeline.getInstances().size();
        state.PauseTiming();
        timeline.clear();
        state.ResumeTiming();
    }
    if (expanded != static_cast<size_t>(count) * (CHILDREN + 1)) {
        state.SkipWithError("the timeline was not expanded");
    }
    state.SetItemsProcessed(state.iterations() * count * (CHILDREN + 1));
    state.SetComplexityN(count);
}

void BM_CommandTimelineWriteBack(benchmark::State& state)
{
    StartTimeline();
    const int count = static_cast<int>(state.range(0));
    quorng::Timeline timeline;
    FillInstances(timeline, count, nullptr);
    for (auto _ : state) {
        timeline.updateTimeline();
        benchmark::DoNotOptimize(IRNrOfTimelineEntries);
    }
    if (IRNrOfTimelineEntries != count) {
        state.SkipWithError("the timeline was not written back");
    }
    IRReleaseLists();
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}

BENCHMARK(BM_CommandTimelineCopy)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandTimelineExpand)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandTimelineWriteBack)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
