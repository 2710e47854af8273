/*
 * Builds a complete scenario from one seed: the constructor composes every input text in memory,
 * and write() puts them under a root folder. The pass times are drawn first, because the timeline
 * and the event file are both built from them; the description comes next, because the
 * observations and the timeline call its instruments' actions. The file names in the session text,
 * the names in the event definitions and the paths in write() have to agree, as each text refers
 * to others by name.
 */
#include "ScenarioGenerator.h"

#include <algorithm>
#include <utility>

#include "BusyRunScenario.h"

namespace {

// The configuration's TOTAL_POWER line is given in W, so that unit has to stay here. Rates step by
// 1000 and memory by 1024: 2 kbits/sec are 2000 bits/sec, but 2 kbytes are 2048 bytes.
const char kUnits[] = "# Units of a generated scenario.\n"
                      "W             Power      1\n"
                      "Watts         Power      1\n"
                      "bits/sec      Rate       1\n"
                      "kbits/sec     Rate       1000\n"
                      "Mbits/sec     Rate       1000000\n"
                      "bytes         Memory     1\n"
                      "kbytes        Memory     1024\n"
                      "Mbytes        Memory     1048576\n"
                      "seconds       Time       1\n";

// PERIAPSIS, AOS and LOS are the names that events() writes and that the configuration gives as
// pass and latency events; renaming one here means renaming it there too.
const char kEventDefinitions[] =
    "# Events of a generated scenario: pericentres and ground-station passes.\n"
    "10     PERICENTRE PERIAPSIS -          PERI     -          FALSE       -    0       FIXED   MOMENTARY   INACTIVE\n"
    "30     PASS      AOS        LOS        ACQS     LOSS       FALSE       -    0       FIXED   CONTINUOUS  INACTIVE\n";

// A time of the event file's first day.
std::string dayTime(int seconds)
{
    // The day is fixed at 0, so the seconds have to stay below 86400; the passes end within the
    // few hours of the timeline.
    return "0_" + GeneratedTimeline::clockTime(seconds);
}

}  // namespace

ScenarioGenerator::ScenarioGenerator(int seed, bool keepsStates) : seed_(seed)
{
    // One sequence of draws serves the passes, the description, the observations and the timeline
    // in turn. A draw added or removed in an early step changes what the same seed gives in the
    // later ones.
    ScenarioRandom random(static_cast<uint32_t>(seed));
    const int hours = random.between(2, 4);
    // Passes, and the entries up to ten minutes before their events, lie inside the timeline.
    for (int start = 900 + 60 * random.below(60); start < hours * 3600 - 2700;
         start += 1800 + 60 * random.below(90)) {
        // A pass lasts 300 to 2640 seconds, so one that starts before the bound of 2700 seconds
        // from the end is over in time. With two hours the bound is 4500 and the latest first
        // start 4440, so there is at least one pass. The next start is only 1800 seconds or more
        // later, so passes can overlap.
        passes_.push_back({start, start + 300 + 60 * random.below(40)});
    }
    configuration_ = configuration();
    GeneratedDescription description(random, seed, keepsStates);
    description_ = description.text();
    observations_ = observations(random, description);
    timeline_ = GeneratedTimeline(random, description, hours, passes_).text();
    // Reads passes_, so it has to come after the loop that fills them.
    events_ = events();
    session_ = session();
}

std::string ScenarioGenerator::configuration(void)
{
    // A sequence of its own, derived from the seed: settings can be added here without shifting
    // the draws of the passes, instruments and timeline.
    ScenarioRandom random(static_cast<uint32_t>(seed_) ^ 0x5eedu);
    std::string text = "# Planning-engine configuration of a generated scenario.\nMission: Kiwi\n"
                       "Setting: CHECK_GLOBAL_LIST FALSE\n";
    if (random.chance(50)) {
        text += "Setting: COMPUTE_PASSES TRUE\nSoP_event: AOS\nEoP_event: LOS\n";
    }
    text += random.chance(50) ? "Setting: COMPUTE_DS_LATENCY TRUE\nLatency_EoP_event: LOS\n"
                              : "Setting: COMPUTE_DS_LATENCY FALSE\n";
    if (random.chance(50)) {
        text += "Setting: OUTPUT_AVAIL_RESOURCES TRUE\n";
    }
    if (random.chance(30)) {
        text += "Setting: RESOLVE_REPEAT_SEQS TRUE\n";
    }
    if (random.chance(50)) {
        text += "Resource: TOTAL_POWER " + std::to_string(random.between(60, 200)) + " [W]\n";
    }
    // Every report file in about a quarter of the runs, a few of them in the others.
    return text + (random.chance(25) ? "Output_files: ALL\n"
                                     : "Output_files: POWER_AVG DATA_RATE_AVG CONFLICTS MODE_CHANGES MODES PASSES "
                                       "DS_FILLRATE FINAL_STATES\n");
}

// The science segments' observations, and one observation of each instrument that has one.
// Some carry a timeline of their own that calls instruments' actions while they run.
std::string ScenarioGenerator::observations(ScenarioRandom& random, const GeneratedDescription& description)
{
    const std::vector<GeneratedInstrument>& instruments = description.instruments();
    std::string text = "FileType: OBSERVATION\n";
    for (const char* name : {"OBS_A", "OBS_B", "OBS_C"}) {
        text += std::string("\nObservationName: ") + name + "\nExperiment: SCI_SEGMENT\nParameters: TARGET = NONE\n";
        if (random.chance(40)) {
            // The instrument is drawn by index, so the description has to hold at least one.
            text += embeddedTimeline(random, instruments[static_cast<size_t>(random.below(static_cast<int>(instruments.size())))]);
        }
    }
    for (const GeneratedInstrument& instrument : instruments) {
        if (instrument.hasObservation) {
            text += "\nObservationName: " + instrument.label + "_OBS\nExperiment: " + instrument.label + "\n";
            if (random.chance(50)) {
                text += embeddedTimeline(random, instrument);
            }
        }
    }
    return text;
}

// One to three calls of an instrument's actions, at minutes after the observation's start.
std::string ScenarioGenerator::embeddedTimeline(ScenarioRandom& random, const GeneratedInstrument& instrument)
{
    // The kinds of action are joined into one list, so that a single draw chooses among them all;
    // their order decides which action a seed gives.
    std::vector<std::string> callable = instrument.modeActions;
    callable.insert(callable.end(), instrument.actions.begin(), instrument.actions.end());
    callable.insert(callable.end(), instrument.runners.begin(), instrument.runners.end());
    std::string text = "TimelineStart:\n";
    int minute = 0;
    for (int c = random.between(1, 3); c > 0; c--) {
        // The minutes add up, so the calls come in time order, and a step of 0 puts two at the
        // same time: steps of 4, 0 and 10 give minutes 4, 4 and 14.
        minute += random.between(0, 10);
        text += GeneratedTimeline::clockTime(60 * minute) + " " + instrument.label + " * " + random.pick(callable) + "\n";
    }
    return text + "TimelineEnd:\n";
}

// The passes and a pericentre, in a file that covers the day of the timeline. The reader takes the
// events in the order of their times only: a pass may come before the pericentre.
std::string ScenarioGenerator::events(void) const
{
    std::vector<std::pair<int, std::string>> events = {{1800, "PERIAPSIS (COUNT = 1)"}};
    for (size_t p = 0; p < passes_.size(); p++) {
        // Counts start at 1 and follow the order of the acquisitions, and both events of a pass
        // carry the same one.
        const std::string count = " (COUNT = " + std::to_string(p + 1) + ")";
        events.emplace_back(passes_[p].acquisition, "AOS" + count);
        events.emplace_back(passes_[p].loss, "LOS" + count);
    }
    // Sorting is needed because passes can overlap: one from 900 to 3540 and the next from 2700
    // put the second AOS before the first LOS. Being stable, the sort keeps events of equal time
    // in the order they were added, so the pericentre precedes an AOS at 1800.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    std::string text = "# Input events of a generated scenario.\n"
                       "Ref_date:    1-Mar-2031_00:00:00\nStart_time:  0_00:00:00\nEnd_time:    1_00:00:00\n\n";
    for (const auto& [time, event] : events) {
        text += dayTime(time) + "  " + event + "\n";
    }
    return text;
}

std::string ScenarioGenerator::session(void)
{
    // Separate from the configuration's sequence as well, so the time step varies without
    // disturbing any other text.
    ScenarioRandom random(static_cast<uint32_t>(seed_) ^ 0x7157u);
    // Kept as strings because the step is pasted unquoted into the JSON, where it reads as a
    // number; 120 holds two of the five places.
    const std::string step = random.pick({"10", "60", "120", "120", "300"});
    return R"({
    "sessionConfiguration": {
        "sessionID": "gen)" +
           std::to_string(seed_) + R"(",
        "version": "1.0",
        "source": {
            "segmentation_info": { "plan_id": "1", "mnemonic": "GEN", "name": "generated", "description": "generated" },
            "trajectory_info": { "trajectory": "GEN_TRAJECTORY" }
        },
        "simulationConfiguration": { "timeStep": )" +
           step + R"(, "outputTimeStep": 1800 },
        "instumentSimulationConfiguration": {
            "baselineRelPath": "CONFIG",
            "unitFileName": "units.def",
            "configFileName": "quor.cfg",
            "edfFileName": "../EDF/gen.edf",
            "eventDefFileName": "events.def",
            "observationDefFileName": "observations.def"
        },
        "inputFiles": {
            "baselineRelPath": "TIMELINE",
            "segmentTimelineFilePath": "gen.itl",
            "eventTimelineFilePath": "gen.evf"
        },
        "outputFiles": {
            "baselineRelPath": "OUTPUT",
            "simOutputFilesPath": ".",
            "runtimeErrorFilePath": "runtime_errors.log"
        }
    }
}
)";
}

// Only writes the texts made by the constructor, so repeated calls give the same inputs. The
// folder for the reports is made here since no input goes into it; files already there are not
// removed.
void ScenarioGenerator::write(const std::filesystem::path& root) const
{
    busyrun::writeText(root / "session.json", session_);
    busyrun::writeText(root / "CONFIG/quor.cfg", configuration_);
    busyrun::writeText(root / "CONFIG/units.def", kUnits);
    busyrun::writeText(root / "CONFIG/events.def", kEventDefinitions);
    busyrun::writeText(root / "CONFIG/observations.def", observations_);
    busyrun::writeText(root / "EDF/gen.edf", description_);
    busyrun::writeText(root / "TIMELINE/gen.itl", timeline_);
    busyrun::writeText(root / "TIMELINE/gen.evf", events_);
    std::filesystem::create_directories(root / "OUTPUT");
}
