// Advancing the resource baseline as the executor does at each step: O observations of one
// experiment, evenly spread over S steps of one second and each lasting 2.5 spacings (so two or
// three are active at once), advanced step by step from before the first start to after the last
// end. Items are steps plus state changes (two per observation); the cost per item should not
// grow with O or S.
#include <benchmark/benchmark.h>

#include "DRDataHandler.h"
#include "DescriptionReader.h"
#include "ResourceBaselineReader.h"
#include "ResourceEnvelope.h"
#include "TimelineExecutor.h"

namespace {

void FillBaseline(quorng::ResourceBaselineReader* reader, int observations, int steps)
{
    const double spacing = static_cast<double>(steps) / observations;
    for (int i = 0; i < observations; i++) {
        auto* observation = new quorng::ObservationResources("OBS");
        observation->setExperimentLabel("EXP");
        observation->setStartTime(i * spacing);
        observation->setEndTime(i * spacing + 2.5 * spacing);
        reader->addConsumer(observation);
    }
    reader->sortLists();
}

void BM_ResourceBaselineAdvance(benchmark::State& state)
{
    const int observations = static_cast<int>(state.range(0));
    const int steps = static_cast<int>(state.range(1));
    DRInitialiseSyntaxData();
    DRAddExperiment("EXP");
    quorng::ResourceBaselineReader* reader = quorng::ResourceBaselineReader::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        reader->reset();
        FillBaseline(reader, observations, steps);
        state.ResumeTiming();
        for (int step = 0; step <= steps + 3 * steps / observations; step++) {
            TECurrentDateTime = step;
            quorng::ResourceBaselineReader::updateResourceBaseline();
        }
    }
    delete reader;
    DRFreeDescriptionRecords();
    state.SetItemsProcessed(state.iterations() * (steps + 2LL * observations));
    state.SetComplexityN(steps + 2LL * observations);
}

BENCHMARK(BM_ResourceBaselineAdvance)
    ->Args({1000, 10000})
    ->Args({10000, 10000})
    ->Args({10000, 100000})
    ->Args({100000, 100000})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Looking up one envelope of P points (one per 10 s) as an observation does at each step of one
// second over its whole length: the value in force and the data-volume points reached. Items
// are steps; the cost per item should grow at most with log P.
void BM_ResourceBaselineEnvelopeLookup(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    quorng::ResourceEnvelope envelope;
    for (int i = 0; i < points; i++) {
        envelope.addPoint(10.0 * i, i % 7);
    }
    const int steps = 10 * points;
    for (auto _ : state) {
        double total = 0.0;
        for (int step = 0; step < steps; step++) {
            double reached = 0.0;
            total += envelope.getValueAt(step);
            if (envelope.getPointsReached(step, 1.0, &reached)) {
                total += reached;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

BENCHMARK(BM_ResourceBaselineEnvelopeLookup)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
