// Micro-benchmark of the input event file reader: a generated event file of the engine's own
// kind and a flight-dynamics event file, each of n event lines on ten events, read as the
// top-level input event file and completed (sorted, positions renumbered). The time per line
// should stay flat as n grows (no worse than n log n for the whole file).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "EHErrorHandler.h"
#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHFileReader.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORTimeUtils.h"

namespace {

const int kNrOfEvents = 10;

// The directory of the generated files, removed when the benchmark ends.
class BenchDirectory {
public:
    BenchDirectory() : path_((std::filesystem::temp_directory_path() / "eh_file_bench_XXXXXX").string())
    {
        if (mkdtemp(path_.data()) == nullptr) {
            path_ = ".";
        }
    }
    ~BenchDirectory()
    {
        std::error_code ignored;
        if (path_ != ".") {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

std::string benchDirectory()
{
    static BenchDirectory directory;
    return directory.path();
}

// Ten passes with engine and POR labels, loaded from a definition file (run-time definitions
// have no POR labels).
void loadDefinitions()
{
    const std::string path = benchDirectory() + "/events.bench.def";
    FILE *file = fopen(path.c_str(), "w");
    for (int i = 0; i < kNrOfEvents; i++) {
        fprintf(file, "%d PASS%d AOS%d LOS%d AQ%dS LO%dS FALSE - 0 FIXED CONTINUOUS INACTIVE\n", i, i, i, i, i, i);
    }
    fclose(file);
    EHSetDefDirectory(benchDirectory().c_str());
    EHSetDefFile("events.bench.def");
    EventHandlerInitDefinitions();
}

// Line i: an event every ten seconds, acquisitions and losses in turn on the ten events.
std::string engineLine(int i)
{
    char time[QUOR_TIME_TEXT_SIZE];
    QUORFormatTimeValue(QUOR_ITL_FORMAT, 0, 0, time, 10.0 * i);
    const std::string label = std::string(i / kNrOfEvents % 2 == 0 ? "AOS" : "LOS") + std::to_string(i % kNrOfEvents);
    return std::string(time) + "  " + label + " (COUNT = " + std::to_string(i / (2 * kNrOfEvents) + 1) + ")\n";
}

std::string fdLine(int i)
{
    char time[QUOR_TIME_TEXT_SIZE];
    QUORFormatDateValue(QUOR_POR_YEAR4_FORMAT, 0, 0, time, 6.3e8 + 10.0 * i);
    const std::string code = std::string(i / kNrOfEvents % 2 == 0 ? "AQ" : "LO") + std::to_string(i % kNrOfEvents) + "S";
    char line[160];
    snprintf(line, sizeof(line), "%-4s  %10d  P  %-20s  %8s  %s\n", code.c_str(), i / (2 * kNrOfEvents) + 1, time,
             "", "generated event");
    return line;
}

// Writes the file once per kind and size; answers its name.
std::string writeFile(int nrOfLines, int flightDynamics)
{
    const std::string name = std::string(flightDynamics ? "EVTF_" : "") + std::to_string(nrOfLines) + ".evf";
    const std::string path = benchDirectory() + "/" + name;
    FILE *file = fopen(path.c_str(), "r");
    if (file != nullptr) {
        fclose(file);
        return name;
    }
    file = fopen(path.c_str(), "w");
    if (!flightDynamics) {
        fputs("Ref_date: 1-May-2020_00:00:00\nStart_time: 0_00:00:00\nEnd_time: 100_00:00:00\n", file);
    }
    for (int i = 0; i < nrOfLines; i++) {
        fputs((flightDynamics ? fdLine(i) : engineLine(i)).c_str(), file);
    }
    fclose(file);
    return name;
}

void prepareModule()
{
    static FILE *sink = std::fopen("/dev/null", "w");
    EventHandlerCleanup();
    EHSetErrorFile(sink);
    loadDefinitions();
    EHFixedEventSource = EHGlobalEventSource = EHPTBEventSource = EHQUOREventSource = 1;
    EHSetInBaseDirectory(benchDirectory().c_str());
}

void readFile(const std::string &name)
{
    EHResetErrorBuffer();
    EHResetLoadedFiles();
    EHReleaseInputEvents();
    EventHandlerResetStates();
    EHInitialiseSyntaxData();
    EHFileReaderProcessFile(name.c_str(), 0.0);
    EHCompleteSyntaxData();
}

void readEventFile(benchmark::State &state, int flightDynamics)
{
    const int nrOfLines = static_cast<int>(state.range(0));
    const std::string name = writeFile(nrOfLines, flightDynamics);
    prepareModule();
    for (auto _ : state) {
        readFile(name);
        benchmark::DoNotOptimize(EHNrOfInputEvents);
    }
    state.counters["lines"] = nrOfLines;
    state.counters["occurrences"] = EHNrOfInputEvents;
    state.counters["highest_severity"] = EHGetErrorSeverity();
    state.counters["time_per_line"] = benchmark::Counter(
        static_cast<double>(nrOfLines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    EventHandlerCleanup();
}

void readEngineEventFile(benchmark::State &state)
{
    readEventFile(state, 0);
}

void readFlightDynamicsEventFile(benchmark::State &state)
{
    readEventFile(state, 1);
}

BENCHMARK(readEngineEventFile)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(readFlightDynamicsEventFile)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
