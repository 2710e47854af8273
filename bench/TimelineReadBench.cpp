// Micro-benchmarks of the input timeline reader: reading a generated instrument timeline (mode
// changes every second, a counted event entry every tenth line and an INCLUDE every hundredth,
// whose fifty entries interleave with the lines that follow it) into the sorted list, and
// sorting that list again.
#include "IRCrossChecks.h"
#include "InputReader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchFolders.h"

namespace {

const int INCLUDE_EVERY = 100;
const int EVENT_EVERY = 10;
const int INCLUDED_ENTRIES = 50;

// "+d_hh:mm:ss" for a number of seconds.
std::string RelativeTime(int seconds)
{
    char text[32];
    snprintf(text, sizeof(text), "+%d_%02d:%02d:%02d", seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
             seconds % 60);
    return text;
}

// A folder with mission.itl of `lines` entry lines and the included inc.itl; kept per size.
std::string TimelineFolder(int lines)
{
    std::filesystem::path folder;
    if (!BenchMakeFolder("quor_itl_bench", lines, &folder)) {
        return folder.string();
    }
    std::ofstream included((folder / "inc.itl").string(), std::ios::binary);
    for (int i = 0; i < INCLUDED_ENTRIES; i++) {
        included << RelativeTime(2 * i + 1) << " EXP MODE_I\n";
    }
    std::ofstream timeline((folder / "mission.itl").string(), std::ios::binary);
    timeline << "Version: 1\nRef_date: 1-Jan-2025\nStart_time: 1-Jan-2025_00:00:00\nEnd_time: 1-Jan-2026_00:00:00\n";
    for (int i = 0; i < lines; i++) {
        if (i % INCLUDE_EVERY == 0) {
            timeline << RelativeTime(i) << " EXP INCLUDE \"inc.itl\"\n";
        } else if (i % EVENT_EVERY == 0) {
            timeline << "AOS(COUNT=" << (i % 997 + 1) << ") " << RelativeTime(i % 600) << " EXP MODE_E\n";
        } else {
            timeline << RelativeTime(i) << " EXP MODE_" << (i % 7) << "\n";
        }
    }
    return folder.string();
}

void ReadTimeline(benchmark::State &state, const std::string &folder)
{
    IRSetCrossChecking(0);
    InputReaderSetBaseDir(folder.c_str());
    if (InputReaderInitialise() >= QUOR_ERROR) {
        state.SkipWithError("the generated timeline did not read");
    }
}

void irReadTimeline(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string folder = TimelineFolder(lines);
    int64_t entries = 0;
    for (auto _ : state) {
        ReadTimeline(state, folder);
        entries = IRNrOfTimelineEntries;
        InputReaderCleanup();
    }
    state.SetComplexityN(entries);
    state.SetItemsProcessed(state.iterations() * entries);
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(irReadTimeline)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

void irResortTimeline(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    ReadTimeline(state, TimelineFolder(lines));
    const int64_t entries = IRNrOfTimelineEntries;
    for (auto _ : state) {
        IRResortRecords();
    }
    InputReaderCleanup();
    state.SetComplexityN(entries);
    state.SetItemsProcessed(state.iterations() * entries);
}
BENCHMARK(irResortTimeline)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace
