// Benchmark of a whole instrument-simulation session through the library's exported functions:
// a generated scenario (20 instruments behind the five platform experiments, a ground-station
// pass and a science segment every day, every instrument switched on and off once a day) is
// opened, run at a 60 s step, its output segment timeline and log written, and closed. Profiles
// hold only changes and the executor touches only what is due, so the time per simulated step
// should not grow with the length of the run: a month's equals a year's.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchFolders.h"
#include "SessionExports.h"

namespace {

const int kInstruments = 20;
const int kPlatformExperiments = 5;
const double kTimeStep = 60.0;

// The date of the day after 1 January 2030, as the timeline reader writes dates.
std::string dayText(int day)
{
    std::tm date = {};
    date.tm_year = 130;
    date.tm_mday = 1 + day;
    const std::time_t seconds = timegm(&date);
    std::tm normalised = {};
    gmtime_r(&seconds, &normalised);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::to_string(normalised.tm_mday) + "-" + months[normalised.tm_mon] + "-" +
           std::to_string(1900 + normalised.tm_year);
}

void writeDescription(const std::filesystem::path& folder)
{
    std::ofstream edf(folder / "EDF" / "bench.edf");
    edf << "Nr_of_experiments: " << kPlatformExperiments + kInstruments << "\n";
    const char* platform[] = {"SPACECRAFT", "SCI_SEGMENT", "SSMM", "XB_LINK", "KAB_LINK"};
    for (const char* name : platform) {
        edf << "\nExperiment: " << name << " \"platform\"\nNr_of_modes: 1\nMode: NOMINAL\nNominal_power: 0 [W]\n";
    }
    for (int index = 0; index < kInstruments; ++index) {
        edf << "\nExperiment: INST" << index << " \"instrument\"\nNr_of_modes: 2\nMode: OFF\nNominal_power: 0 [W]\n"
            << "Mode: ON\nNominal_power: " << 1 + index << " [W]\nNominal_data_rate: " << 1 + index
            << " [kbits/sec]\n";
    }
}

void writeTimelines(const std::filesystem::path& folder, int days)
{
    std::ofstream events(folder / "TIMELINE" / "bench.evf");
    events << "Ref_date: 1-Jan-2030_00:00:00\nStart_time: 0_00:00:00\nEnd_time: " << days << "_00:00:00\n\n";
    std::ofstream itl(folder / "TIMELINE" / "bench.itl");
    itl << "Version: 1\nRef_date: 1-Jan-2030\nStart_time: 1-Jan-2030_00:00:00\nEnd_time: " << dayText(days)
        << "_00:00:00\n\n";
    for (int day = 0; day < days; ++day) {
        events << day << "_10:00:00 AOS (COUNT = " << day + 1 << ")\n"
               << day << "_14:00:00 LOS (COUNT = " << day + 1 << ")\n";
        const std::string date = dayText(day);
        itl << date << "_01:00:00 SCI_SEGMENT OBS_START SEG_" << day << "\n";
        for (int index = 0; index < kInstruments; ++index) {
            itl << date << "_02:" << (10 + index) << ":00 INST" << index << " ON\n";
            itl << date << "_20:" << (10 + index) << ":00 INST" << index << " OFF\n";
        }
        itl << date << "_23:00:00 SCI_SEGMENT OBS_END SEG_" << day << "\n";
    }
}

// The scenario of the number of days, generated once per process.
std::filesystem::path scenarioOf(int days)
{
    std::filesystem::path folder;
    if (!BenchMakeFolder("quor_session_bench", days, &folder)) {
        return folder;
    }
    for (const char* sub : {"CONFIG", "EDF", "TIMELINE", "OUTPUT"}) {
        std::filesystem::create_directories(folder / sub);
    }
    std::filesystem::copy_file(std::filesystem::path(QUOR_SOURCE_DIR) / "demo/scenario/CONFIG/units.def",
                               folder / "CONFIG" / "units.def");
    std::ofstream(folder / "CONFIG" / "quor.cfg") << "Mission: Kiwi\n";
    std::filesystem::copy_file(std::filesystem::path(QUOR_SOURCE_DIR) / "demo/scenario/CONFIG/events.def",
                               folder / "CONFIG" / "events.def");
    writeDescription(folder);
    writeTimelines(folder, days);
    std::ofstream(folder / "session.json")
        << "{\"sessionConfiguration\": {\"sessionID\": \"bench\", \"version\": \"1.0\",\n"
           "\"source\": {\"segmentation_info\": {\"plan_id\": \"1\", \"mnemonic\": \"B\", \"name\": \"bench\",\n"
           "\"description\": \"generated\"}, \"trajectory_info\": {\"trajectory\": \"T\"}},\n"
           "\"simulationConfiguration\": {\"timeStep\": 60, \"outputTimeStep\": 3600},\n"
           "\"instumentSimulationConfiguration\": {\"baselineRelPath\": \"CONFIG\", \"unitFileName\": \"units.def\",\n"
           "\"configFileName\": \"quor.cfg\", \"edfFileName\": \"../EDF/bench.edf\",\n"
           "\"eventDefFileName\": \"events.def\", \"observationDefFileName\": \"\"},\n"
           "\"inputFiles\": {\"baselineRelPath\": \"TIMELINE\", \"segmentTimelineFilePath\": \"bench.itl\",\n"
           "\"eventTimelineFilePath\": \"bench.evf\"},\n"
           "\"outputFiles\": {\"baselineRelPath\": \"OUTPUT\", \"simOutputFilesPath\": \".\",\n"
           "\"runtimeErrorFilePath\": \"runtime_errors.log\"}}}\n";
    return folder;
}

// Argument: the length of the run in days.
void runSession(benchmark::State& state)
{
    const int days = static_cast<int>(state.range(0));
    const std::filesystem::path folder = scenarioOf(days);
    const std::string root = folder.string();
    const std::string session = (folder / "session.json").string();
    const std::string jsonPath = (folder / "OUTPUT" / "segments.json").string();
    const std::string textPath = (folder / "OUTPUT" / "segments.txt").string();
    const std::string logPath = (folder / "OUTPUT" / "log.json").string();
    for (auto _ : state) {
        sgi_init(root.c_str(), session.c_str());
        sgi_executeTimeline();
        sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str());
        sgi_writeJsonLog(logPath.c_str());
        sgi_close();
    }
    const double steps = days * 86400.0 / kTimeStep + 1.0;
    state.counters["steps"] = steps;
    state.counters["time_per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(runSession)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);
