// Benchmarks of whole sessions.
//
// runSession: an instrument-simulation session through the library's exported functions: a
// generated scenario (20 instruments behind the five platform experiments, a ground-station
// pass and a science segment every day, every instrument switched on and off by its actions once a day) is
// opened, run at a 60 s step, its output segment timeline and log written, and closed. Profiles
// hold only changes and the executor touches only what is due, so the time per simulated step
// should not grow with the length of the run: a month's equals a year's.
//
// jointRun: the orchestrator's joint attitude and instrument run on the Heron kit at a 10 s
// step, with its simulation data file: a segment timeline of hourly pointings and an
// instrument timeline over the same hours, half the kit's span and nearly all of it. Only
// executeTimeline is timed; each iteration sets up a fresh orchestrator with the clock paused.
// The attitude sample, the solar flux and the planning-engine step of one time do not depend
// on the length of the run, so the time per step should be flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "BenchFolders.h"
#include "HeronKitBench.h"
#include "PlanManagerEngineEx.h"
#include "QuietStdout.h"
#include "ReportHandler.h"
#include "SegmentTimelineText.h"
#include "SessionExports.h"

namespace {

const int kInstruments = 20;
const int kPlatformExperiments = 5;
const double kTimeStep = 60.0;

// Seconds since 1970 of a UTC calendar time.
std::time_t calendarSeconds(int year, int month, int day, int hour)
{
    std::tm date = {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = hour;
    return timegm(&date);
}

// A calendar time as the timeline reader writes it: the date ("2-Mar-2015"), followed by
// "_hh:mm:ss" when asked.
std::string timelineTimeText(std::time_t seconds, bool withClock)
{
    std::tm date = {};
    gmtime_r(&seconds, &date);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text =
        std::to_string(date.tm_mday) + "-" + months[date.tm_mon] + "-" + std::to_string(1900 + date.tm_year);
    if (withClock) {
        char clock[16];
        std::snprintf(clock, sizeof clock, "_%02d:%02d:%02d", date.tm_hour, date.tm_min, date.tm_sec);
        text += clock;
    }
    return text;
}

// The date of the day after 1 January 2030, as the timeline reader writes dates.
std::string dayText(int day)
{
    return timelineTimeText(calendarSeconds(2030, 1, 1 + day, 0), false);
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
        // Timeline mode updates are ignored at the module-state detail level: actions switch.
        edf << "Nr_of_actions: 2\nAction: I" << index << "_ON\nAction_type: MODELLING\nUpdate_when_ready: MODE ON\n"
            << "Action: I" << index << "_OFF\nAction_type: MODELLING\nUpdate_when_ready: MODE OFF\n";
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
            itl << date << "_02:" << (10 + index) << ":00 INST" << index << " * I" << index << "_ON\n";
        }
        for (int index = 0; index < kInstruments; ++index) {
            itl << date << "_20:" << (10 + index) << ":00 INST" << index << " * I" << index << "_OFF\n";
        }
        itl << date << "_23:00:00 SCI_SEGMENT OBS_END SEG_" << day << "\n";
    }
}

// The configuration, description and session file of a generated scenario; its timelines are
// TIMELINE/bench.evf and TIMELINE/bench.itl.
void writeScenario(const std::filesystem::path& folder)
{
    for (const char* sub : {"CONFIG", "EDF", "TIMELINE", "OUTPUT"}) {
        std::filesystem::create_directories(folder / sub);
    }
    std::filesystem::copy_file(std::filesystem::path(QUOR_SOURCE_DIR) / "demo/scenario/CONFIG/units.def",
                               folder / "CONFIG" / "units.def");
    std::ofstream(folder / "CONFIG" / "quor.cfg") << "Mission: Kiwi\n";
    std::filesystem::copy_file(std::filesystem::path(QUOR_SOURCE_DIR) / "demo/scenario/CONFIG/events.def",
                               folder / "CONFIG" / "events.def");
    writeDescription(folder);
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
}

// The scenario of the number of days, generated once per process.
std::filesystem::path scenarioOf(int days)
{
    std::filesystem::path folder;
    if (BenchMakeFolder("quor_session_bench", days, &folder)) {
        writeScenario(folder);
        writeTimelines(folder, days);
    }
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

// The joint run on the Heron kit.
const double kJointTimeStep = 10.0;
const int kSecondsPerHour = 3600;
// The run starts half an hour into the kit, whose span is 30 hours from 2015-03-02T12:00:00.
const int kJointRunOffset = 1800;
const int kPassPeriodHours = 8;

// Time after the event file's reference date as the event reader writes it: "1_03:30:00".
std::string eventOffsetText(int seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d_%02d:%02d:%02d", seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Segments of one hour each, alternating between two inertial pointings 20 degrees apart.
void writeJointSegments(const std::filesystem::path& file, int hours)
{
    std::ofstream(file) << segmentTimelineText(
        alternatingSegments(HeronKit::START_ET + kJointRunOffset, kSecondsPerHour, hours));
}

// A ground-station pass every eight hours and a science segment every hour, during which every
// instrument is switched on and off by its actions. Timeline lines go in time order.
void writeJointTimelines(const std::filesystem::path& folder, int hours)
{
    // The kit's first day on the timeline reader's calendar, and the run's start on that day.
    const std::time_t day = calendarSeconds(2015, 3, 2, 0);
    const int runStart = 12 * kSecondsPerHour + kJointRunOffset;
    const std::time_t start = day + runStart;
    std::ofstream events(folder / "TIMELINE" / "bench.evf");
    events << "Ref_date: " << timelineTimeText(day, true) << "\nStart_time: 0_00:00:00\nEnd_time: 2_00:00:00\n\n";
    for (int pass = 0; pass * kPassPeriodHours + 5 < hours; ++pass) {
        const int aos = runStart + (pass * kPassPeriodHours + 1) * kSecondsPerHour;
        events << eventOffsetText(aos) << " AOS (COUNT = " << pass + 1 << ")\n"
               << eventOffsetText(aos + 4 * kSecondsPerHour) << " LOS (COUNT = " << pass + 1 << ")\n";
    }
    auto at = [start](int hour, int minute) {
        return timelineTimeText(start + hour * kSecondsPerHour + minute * 60, true);
    };
    std::ofstream itl(folder / "TIMELINE" / "bench.itl");
    itl << "Version: 1\nRef_date: " << timelineTimeText(day, false) << "\nStart_time: " << at(0, 0)
        << "\nEnd_time: " << at(hours, 0) << "\n\n";
    for (int hour = 0; hour < hours; ++hour) {
        itl << at(hour, 1) << " SCI_SEGMENT OBS_START SEG_" << hour << "\n";
        for (int index = 0; index < kInstruments; ++index) {
            itl << at(hour, 5 + index) << " INST" << index << " * I" << index << "_ON\n";
        }
        for (int index = 0; index < kInstruments; ++index) {
            itl << at(hour, 30 + index) << " INST" << index << " * I" << index << "_OFF\n";
        }
        itl << at(hour, 58) << " SCI_SEGMENT OBS_END SEG_" << hour << "\n";
    }
}

// The scenario folder of the run length in hours, generated once per process.
std::filesystem::path jointScenarioOf(int hours)
{
    std::filesystem::path folder;
    if (BenchMakeFolder("quor_joint_bench", hours, &folder)) {
        writeScenario(folder);
        writeJointSegments(folder / "segments.json", hours);
        writeJointTimelines(folder, hours);
    }
    return folder;
}

// One orchestrator with its log, the log outliving it.
struct JointSession {
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngineEx> engine;
};

// The generated scenario with the Heron pointing definitions, the segment timeline and the
// simulation data file, initialised and loaded; null when a step fails. The kit is loaded
// already.
std::unique_ptr<JointSession> jointSessionOf(const std::filesystem::path& folder)
{
    auto session = std::make_unique<JointSession>();
    auto* configuration = new AppConfiguration(session->log);
    session->engine = std::make_unique<PlanManagerEngineEx>(&session->log);
    session->engine->initConfigInterface(configuration);
    configuration->rootPath = folder;
    if (configuration->readFromJsonFile((folder / "session.json").string()) != 0) {
        return nullptr;
    }
    AppConfiguration::sessionConfiguration_s& settings = configuration->sessionConfiguration;
    settings.simulationConfiguration.timeStep = kJointTimeStep;
    const std::string fixtures = std::string(QUOR_SOURCE_DIR) + "/examples/attitude/data/";
    settings.atttitudeSimulationConfiguration.userDefinitionFile = fixtures + "definitions.xml";
    settings.atttitudeSimulationConfiguration.predefinedBlockFile = fixtures + "predefined_blocks.xml";
    settings.inputFiles.jsonSegmentFilePath = folder / "segments.json";
    settings.outputFiles.simDataFilePath = folder / "OUTPUT" / "simulation.csv";
    if (session->engine->initSimulator() != 0 || session->engine->loadTimelines(nullptr) != 0) {
        return nullptr;
    }
    return session;
}

// The rows of the simulation data file below its header: the steps of the run.
int dataFileRows(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::string line;
    int rows = -1;
    while (std::getline(in, line)) {
        ++rows;
    }
    return rows;
}

// Argument: the length of the run in hours.
void jointRun(benchmark::State& state)
{
    if (!loadHeronKitFor(state)) {
        return;
    }
    const std::filesystem::path folder = jointScenarioOf(static_cast<int>(state.range(0)));
    QuietStdout quiet;
    std::unique_ptr<JointSession> session;
    for (auto _ : state) {
        state.PauseTiming();
        session.reset();
        session = jointSessionOf(folder);
        if (session == nullptr) {
            state.SkipWithError("the joint session could not be set up");
            break;
        }
        state.ResumeTiming();
        session->engine->executeTimeline();
    }
    session.reset();
    HeronKit::unload();
    if (state.error_occurred()) {
        return;
    }
    const int steps = dataFileRows(folder / "OUTPUT" / "simulation.csv");
    if (steps <= 0) {
        state.SkipWithError("the joint run made no step");
        return;
    }
    state.counters["steps"] = steps;
    state.counters["time_per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(runSession)->Arg(30)->Arg(120)->Arg(365)->Unit(benchmark::kMillisecond);
// Half the kit's span and nearly all of it.
BENCHMARK(jointRun)->Arg(15)->Arg(29)->Unit(benchmark::kMillisecond);
