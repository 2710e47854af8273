// The attitude front end on the Heron kit: a generated segment timeline of KEEP_END segments
// over one day, alternating between two inertial pointings 20 degrees apart, built into the
// generator with its check (attitudeTimelineBuild, segments per second), then sampled at
// every second of the day (attitudeTimelineSample, samples per second). Arguments: the number
// of segments.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AttitudeGenerationEngine.h"
#include "BenchFolders.h"
#include "HeronKitBench.h"
#include "QuietStdout.h"
#include "ReportHandler.h"
#include "SegmentTimelineText.h"
#include "SpiceUsr.h"

namespace {

const char* const DAY_START = "2015-03-02T13:00:00";
const int SECONDS_PER_DAY = 86400;

// The segment timeline of count equal KEEP_END segments over the day; its path.
std::string segmentTimeline(int count)
{
    std::filesystem::path folder;
    const std::filesystem::path file = (BenchMakeFolder("attitude_generation", count, &folder), folder / "segments.json");
    AbsTime dayStart;
    dayStart.setFromText(DAY_START);
    std::ofstream(file) << segmentTimelineText(
        alternatingSegments(dayStart.getSeconds(), static_cast<double>(SECONDS_PER_DAY) / count, count));
    return file.string();
}

// A Heron engine initialised on the kit, or null after skipping the benchmark.
std::unique_ptr<AttitudeGenerationEngine> heronEngine(benchmark::State& state, ReportHandler& log)
{
    const std::vector<std::string> kit = heronKitKernelsFor(state, false);
    if (kit.empty()) {
        return nullptr;
    }
    const std::string fixtures = std::string(QUOR_SOURCE_DIR) + "/examples/attitude/data/";
    auto engine = std::make_unique<AttitudeGenerationEngine>(log);
    QuietStdout quiet;
    if (engine->init(fixtures + "definitions.xml", fixtures + "predefined_blocks.xml", "",
                     std::vector<std::filesystem::path>(kit.begin(), kit.end()), "TilletIF") != 0) {
        state.SkipWithError("Heron engine not initialised");
        return nullptr;
    }
    return engine;
}

void attitudeTimelineBuild(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ReportHandler log(0);
    const std::unique_ptr<AttitudeGenerationEngine> engine = heronEngine(state, log);
    if (engine == nullptr) {
        return;
    }
    const std::string segments = segmentTimeline(count);
    bool built = true;
    for (auto _ : state) {
        QuietStdout quiet;
        built = engine->buildTimeline(segments, "", AbsTime(), AbsTime(), false, nullptr) == 0 && built;
        log.getErrorJson();
    }
    state.SetItemsProcessed(state.iterations() * count);
    if (!built) {
        state.SkipWithError("the timeline was not built");
    }
    HeronKit::unload();
}

void attitudeTimelineSample(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ReportHandler log(0);
    const std::unique_ptr<AttitudeGenerationEngine> engine = heronEngine(state, log);
    if (engine == nullptr) {
        return;
    }
    {
        QuietStdout quiet;
        if (engine->buildTimeline(segmentTimeline(count), "", AbsTime(), AbsTime(), false, nullptr) != 0) {
            state.SkipWithError("the timeline was not built");
            return;
        }
    }
    const double start = engine->getTimelineStartTime().getSeconds();
    for (auto _ : state) {
        QuietStdout quiet;
        for (int second = 0; second < SECONDS_PER_DAY; second++) {
            orvo::TimelineDefinitions::AttitudeData_s data;
            engine->simTimelineStep(AbsTime(start + second), data);
            benchmark::DoNotOptimize(data.quaternion);
        }
    }
    state.SetItemsProcessed(state.iterations() * SECONDS_PER_DAY);
    HeronKit::unload();
}

} // namespace

BENCHMARK(attitudeTimelineBuild)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(attitudeTimelineSample)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
