// Micro-benchmark of the report writers' step over the executor benchmark's run with its timeline
// (one year at 60 s steps): every per-step report file is written at a reporting interval of 1
// (changes, tables, actions, power, data rates, data flows, conflicts, bus traffic, transfers,
// fill rates, resources report) beside the executor, as the session driver drives them. The
// counters give the time per step of the writers and of the executor, and the heap allocations of
// the writers per step. The files are buffered, nothing is flushed per line, no row allocates, and
// a periodic row whose values did not change reuses the text of the previous row; what remains is
// mostly the cost of writing some 3 KB of report text per step.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "ExecutorBenchScenario.h"
#include "OutputWriter.h"
#include "TimelineExecutor.h"

namespace {

using namespace executorbench;
using Clock = std::chrono::steady_clock;

// A fresh output directory of the process, removed at exit.
const char* outputDirectory(void)
{
    static std::string directory;
    if (directory.empty()) {
        char pattern[] = "/tmp/quor_report_bench_XXXXXX";
        directory = mkdtemp(pattern);
        std::atexit([] { std::filesystem::remove_all(directory); });
    }
    return directory.c_str();
}

void enableEveryReport(void)
{
    for (int id = 0; id < CR_NR_OF_OUTPUT_FILES; id++) {
        CRWriteOutputFile[id] = 1;
    }
    OutputWriterSetOutputDir(outputDirectory());
    OWReportingInterval = 1;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Arguments: step length and length of the run, in seconds.
void stepWithReports(benchmark::State& state)
{
    const double step = static_cast<double>(state.range(0));
    const int64_t steps = state.range(1) / state.range(0);
    Clock::duration executorTime{};
    Clock::duration writerTime{};
    long writerAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        generateTimeline(static_cast<double>(state.range(1)));
        prepareRun();
        enableEveryReport();
        OutputWriterInitialise();
        state.ResumeTiming();
        for (int64_t i = 0; i <= steps && TEExecutionState != TE_STATE_ABORTED; i++) {
            const Clock::time_point start = Clock::now();
            TECurrentDateTime = kRunStart + static_cast<double>(i) * step;
            TimelineExecutorTimeStepPreReset();
            TimelineExecutorTimeStep();
            const Clock::time_point executed = Clock::now();
            const long allocations = heapAllocations();
            OutputWriterTimeStep();
            writerAllocations += heapAllocations() - allocations;
            const Clock::time_point written = Clock::now();
            TimelineExecutorTimeStepResetChanges();
            executorTime += executed - start + (Clock::now() - written);
            writerTime += written - executed;
        }
        state.PauseTiming();
        OutputWriterCleanup();
        releaseRun();
        state.ResumeTiming();
    }
    const double totalSteps = static_cast<double>(steps + 1) * static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(steps + 1);
    state.counters["executor_us_per_step"] = 1e6 * seconds(executorTime) / totalSteps;
    state.counters["writers_us_per_step"] = 1e6 * seconds(writerTime) / totalSteps;
    state.counters["writer_allocations_per_step"] = static_cast<double>(writerAllocations) / totalSteps;
}

const int64_t kYear = 365 * 86400;

BENCHMARK(stepWithReports)->Args({60, kYear})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
