// A generated session scenario that keeps the planning engine busy over three hours at 60 s
// steps: eight instruments, each with four modules of three states, three modes that set the
// module states, state parameters, an action parameter, ten actions with an internal variable, a
// computed parameter, conditioned updates at start and power and data-rate increases, a RELATIVE
// block, three mode-switching actions, module-state repeat actions (HK of 30 s in every fourth
// instrument, PULSE of 20 s in every fourth from the third, both restarted at every step while
// their module state holds), a PID and two constraints (a power limit and a parameter limit); a
// mass memory with four shared stores (the last small enough to overflow) and a downlink
// experiment switched on and off at the two passes of the event file. The timeline repeats every
// hour: a mode switch per instrument, ACT_2 to ACT_9 (ACT_2 and ACT_3 repeated) and the block;
// once, forty entries start the same action at one time. Every report file is written.
//
// In the quiet variant the ten actions have no power or data-rate increases, so that their
// starts, repetitions and ends leave the modelling as it was.
//
// The text is generated the same way at every call, so the outputs of a run can be kept as
// expected files.
#ifndef BUSY_RUN_SCENARIO_H
#define BUSY_RUN_SCENARIO_H

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace busyrun {

const int kInstruments = 8;
const int kHours = 3;
const int kModules = 4;
const int kStates = 3;
const int kModes = 3;
const int kActions = 10;
const int kStores = 4;

inline std::string format(const char* layout, int first, int second = 0, int third = 0)
{
    char text[160];
    snprintf(text, sizeof(text), layout, first, second, third);
    return text;
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::trunc) << text;
}

inline std::string configuration(void)
{
    return "# Planning-engine configuration of the generated busy run.\n"
           "Mission: Kiwi\n"
           "Setting: CHECK_GLOBAL_LIST FALSE\n"
           "Setting: COMPUTE_PASSES TRUE\n"
           "Setting: COMPUTE_DS_LATENCY TRUE\n"
           "SoP_event: AOS\n"
           "EoP_event: LOS\n"
           "Latency_EoP_event: LOS\n"
           "Output_files: ALL\n";
}

inline std::string modules(int instrument)
{
    std::string text = "Nr_of_modules: 4\n";
    for (int m = 0; m < kModules; m++) {
        text += format("Module: MOD_%d\nNr_of_module_states: 3\n", m);
        for (int s = 0; s < kStates; s++) {
            text += format("Module_state: MS_%d\nMS_power: %d [W]\n", s, 1 + s);
            if (s == 0 && m == 0 && instrument % 4 == 0) {
                text += "Repeat_action: HK\n";
            }
            if (s == 0 && m == 1 && instrument % 4 == 2) {
                text += "Repeat_action: PULSE\n";
            }
        }
    }
    return text;
}

// MODE_1 sends its data through the instrument's PID.
inline std::string modes(int instrument)
{
    std::string text = "Nr_of_modes: 3\n";
    for (int m = 0; m < kModes; m++) {
        text += format("Mode: MODE_%d\nNominal_power: %d [W]\n", m, 10 * (m + 1));
        text += format("Nominal_data_rate: %d [kbits/sec]", m + 1);
        text += m == 1 ? format(" TO_PID %d\n", 100 + instrument) : "\n";
        text += format("Module_states: MOD_0 MS_%d MOD_1 MS_%d\n", m, m);
    }
    return text;
}

inline std::string actions(int instrument, bool quiet)
{
    std::string text = "Nr_of_actions: 16\n";
    for (int a = 0; a < kActions; a++) {
        text += format("Action: ACT_%d\nDuration: %d [seconds]\n", a, 60 * (a + 1));
        text += "Action_parameters: GAIN=1\nInternal_variables: TEMP=0\nComputed_parameters: TEMP MUL GAIN GAIN_STATE\n"
                "Update_at_start: CONDITION(GAIN=1) SP LEVEL=1 CONDITION() SP LEVEL=2\n";
        if (!quiet) {
            text += "Power_increase: 2 [W]\nData_rate_increase: 1 [kbits/sec]";
            text += a == 5 ? format(" TO_PID %d\n", 100 + instrument) : "\n";
        }
    }
    text += "Action: BLOCK\nAction_type: BLOCK\nRun_type: RELATIVE\nRun_actions: 00:00:10 ACT_0 00:00:20 ACT_1\n"
            "Action: HK\nDuration: 30 [seconds]\n";
    for (int m = 0; m < kModes; m++) {
        text += format("Action: SET_M%d\nAction_type: MODELLING\nUpdate_when_ready: MODE MODE_%d\n", m, m);
    }
    return text + "Action: PULSE\nDuration: 20 [seconds]\n";
}

inline std::string instrument(int number, bool quiet)
{
    std::string text = format("Experiment: EXP_%02d \"instrument %d\"\n", number, number);
    text += format("Dataflow: TO_DS SSMM STORE_%d\n", number % kStores);
    text += "Global_actions: ACT_0 ACT_1 ACT_2 ACT_3 ACT_4 ACT_5 ACT_6 ACT_7 ACT_8 ACT_9 BLOCK\n"
            "Global_constraints: PWR_LIM LVL_LIM\n";
    text += format("Nr_of_PIDs: 1\nPID: %d ENABLE %d\n", 100 + number, (number + 1) % kStores);
    text += modules(number) + modes(number);
    text += "Nr_of_parameters: 3\n"
            "Parameter: LEVEL\nState_parameter: YES\nRaw_type: UINT\nDefault_value: 0\n"
            "Parameter: GAIN_STATE\nState_parameter: YES\nRaw_type: UINT\nDefault_value: 0\n"
            "Parameter: GAIN\nRaw_type: UINT\nDefault_value: 1\n";
    text += actions(number, quiet);
    return text + "Nr_of_constraints: 2\n"
                  "Constraint: PWR_LIM\nConstraint_type: CAPACITY\nSeverity: WARNING\n"
                  "Resource_constraint: POWER LT 40 [W]\n"
                  "Constraint: LVL_LIM\nSeverity: WARNING\nParameter_constraint: LEVEL LE 1\n\n";
}

inline std::string description(bool quiet)
{
    std::string text = "# Experiment description of the generated busy run.\n"
                       "Nr_of_data_buses: 1\nData_bus: BUS \"bus\"\n"
                       "Data_bus_rate_warning: 1 [Mbits/sec]\nData_bus_rate_limit: 2 [Mbits/sec]\n\n";
    text += format("Nr_of_experiments: %d\n\n", kInstruments + 2);
    for (int i = 0; i < kInstruments; i++) {
        text += instrument(i, quiet);
    }
    text += "Experiment: SSMM \"mass memory\"\nNr_of_data_stores: 4\n";
    for (int s = 0; s < kStores; s++) {
        text += format("Data_store: STORE_%d [SHARED] %d [Mbytes] 0 [bytes] 16 %d\n", s, s == 3 ? 2 : 100, s);
    }
    return text + "Nr_of_modes: 1\nMode: NOMINAL\nNominal_power: 5 [W]\n\n"
                  "Experiment: DOWNLINK \"link\"\nDataflow: FROM SSMM\nNr_of_modes: 2\n"
                  "Mode: DISABLED\nNominal_power: 0 [W]\n"
                  "Mode: DUMP\nNominal_power: 40 [W]\nNominal_data_rate: 20 [kbits/sec]\n"
                  "Nr_of_actions: 2\n"
                  "Action: DL_ON\nAction_type: MODELLING\nUpdate_when_ready: MODE DUMP\n"
                  "Action: DL_OFF\nAction_type: MODELLING\nUpdate_when_ready: MODE DISABLED\n";
}

inline std::string entryTime(int seconds)
{
    return format("1-Mar-2031_%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The entries of the timeline (seconds after the start, body), in time order and, at one time,
// in the order they were made.
inline std::vector<std::pair<int, std::string>> timedEntries(void)
{
    std::vector<std::pair<int, std::string>> entries;
    for (int hour = 0; hour < kHours; hour++) {
        const int start = hour * 3600;
        for (int i = 0; i < kInstruments; i++) {
            const int time = start + i * (3600 / kInstruments);
            entries.emplace_back(time, format("EXP_%02d * SET_M%d", i, (hour + i) % kModes));
        }
        for (int a = 2; a < kActions; a++) {
            for (int i = 0; i < kInstruments; i++) {
                std::string body = format("EXP_%02d * ACT_%d", i, a);
                if (a == 2 || a == 3) {
                    body += format(" (REPEAT=%d SEPARATION=00:%02d:00)", a == 2 ? 3 : 2, a == 2 ? 15 : 10);
                }
                entries.emplace_back(start + (a - 2) * 300 + i * 10, body);
            }
        }
        for (int i = 0; i < kInstruments; i++) {
            entries.emplace_back(start + 3000 + i * 10, format("EXP_%02d * BLOCK", i));
        }
    }
    for (int k = 0; k < 40; k++) {
        entries.emplace_back(5430, "EXP_01 * ACT_9");
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    return entries;
}

inline std::string timeline(void)
{
    std::string text = "# Instrument timeline of the generated busy run.\nVersion: 1\nRef_date: 1-Mar-2031\n"
                       "Start_time: 1-Mar-2031_00:00:00\n";
    text += format("End_time: 1-Mar-2031_%02d:00:00\n\n", kHours);
    for (const auto& entry : timedEntries()) {
        text += entryTime(entry.first) + " " + entry.second + "\n";
    }
    for (int pass = 1; pass <= 2; pass++) {
        text += format("AOS(COUNT=%d) +00:00:00 DOWNLINK * DL_ON\nLOS(COUNT=%d) +00:00:00 DOWNLINK * DL_OFF\n", pass,
                       pass);
    }
    return text;
}

inline std::string events(void)
{
    return "# Input events of the generated busy run: two passes and a pericentre.\n"
           "Ref_date:    1-Mar-2031_00:00:00\nStart_time:  0_00:00:00\nEnd_time:    1_00:00:00\n\n"
           "0_00:40:00  AOS (COUNT = 1)\n0_01:20:00  LOS (COUNT = 1)\n0_01:30:00  PERIAPSIS (COUNT = 1)\n"
           "0_02:00:00  AOS (COUNT = 2)\n0_02:30:00  LOS (COUNT = 2)\n";
}

inline std::string session(void)
{
    return R"({
    "sessionConfiguration": {
        "sessionID": "busy",
        "version": "1.0",
        "source": {
            "segmentation_info": { "plan_id": "1", "mnemonic": "BUSY", "name": "busy run", "description": "generated" },
            "trajectory_info": { "trajectory": "BUSY_TRAJECTORY" }
        },
        "simulationConfiguration": { "timeStep": 60, "outputTimeStep": 1800 },
        "instumentSimulationConfiguration": {
            "baselineRelPath": "CONFIG",
            "unitFileName": "units.def",
            "configFileName": "quor.cfg",
            "edfFileName": "../EDF/busy.edf",
            "eventDefFileName": "events.def",
            "observationDefFileName": ""
        },
        "inputFiles": {
            "baselineRelPath": "TIMELINE",
            "segmentTimelineFilePath": "busy.itl",
            "eventTimelineFilePath": "busy_events.evf"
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

// Writes the scenario under root, the quiet variant on request; the units table and the event
// definitions are the demo's.
inline void writeScenario(const std::filesystem::path& root, const std::filesystem::path& demo, bool quiet = false)
{
    std::filesystem::create_directories(root / "CONFIG");
    for (const char* shared : {"CONFIG/units.def", "CONFIG/events.def"}) {
        std::filesystem::copy_file(demo / shared, root / shared, std::filesystem::copy_options::overwrite_existing);
    }
    writeText(root / "CONFIG/quor.cfg", configuration());
    writeText(root / "EDF/busy.edf", description(quiet));
    writeText(root / "TIMELINE/busy.itl", timeline());
    writeText(root / "TIMELINE/busy_events.evf", events());
    writeText(root / "session.json", session());
    std::filesystem::create_directories(root / "OUTPUT");
}

}  // namespace busyrun

#endif
