/*
 * Builds the text of a random experiment description as the object is constructed, and fills the
 * instrument records with the labels that the text defines. The instruments' labels, data flows
 * and packet identifiers are planned first, because the experiment count and the mass memory's
 * stores come before the instruments in the text. Each instrument's blocks are then drawn as
 * separate strings and joined once the header lines that depend on them are known. All choices
 * come from one random source, so adding, removing or moving a draw changes what is drawn after
 * it. Every count line has to match the entries written below it.
 */
#include "GeneratedDescription.h"

#include <algorithm>
#include <memory>

#include "GeneratedStateKeeping.h"
#include "GeneratedTimeline.h"

namespace {

// Holds seven names for at most five instruments, so distinctLabels never runs short here. The
// mode and state pools likewise hold more labels than the largest count asked of them (four and
// three).
const std::vector<std::string> kInstrumentNames = {"CAM", "SPEC", "MAG", "UVS", "RAD", "ALT", "DUST"};
const std::vector<std::string> kModeNames = {"OFF",  "STBY", "ECO",  "LOW",  "HIGH", "CAL",  "BURST",
                                             "SAFE", "WARM", "COLD", "HOT",  "ZULU", "ALPHA"};
const std::vector<std::string> kStateNames = {"S_OFF", "S_ON", "S_STB", "S_HEAT", "S_A", "S_Z"};
// Action types of the plain actions; the empty text writes no Action_type line.
const std::vector<std::string> kActionTypes = {"",           "SEQUENCE",  "COMMAND",
                                               "BACKGROUND", "MODELLING", "MODELLING_BLOCKING"};

std::string number(int value)
{
    return std::to_string(value);
}

// Count different labels of a pool, in a random order.
std::vector<std::string> distinctLabels(ScenarioRandom& random, const std::vector<std::string>& pool, int count)
{
    // Works on a copy that loses each chosen label, so no label comes twice and the shared pool
    // stays whole. A count above the pool's size gives the whole pool in random order instead of
    // failing.
    std::vector<std::string> left = pool;
    std::vector<std::string> chosen;
    for (int i = 0; i < count && !left.empty(); i++) {
        const size_t at = static_cast<size_t>(random.below(static_cast<int>(left.size())));
        chosen.push_back(left[at]);
        left.erase(left.begin() + static_cast<long>(at));
    }
    return chosen;
}

std::string joined(const std::vector<std::string>& labels)
{
    std::string text;
    for (const std::string& label : labels) {
        // The separator depends on the text so far, so there is no space before the first label
        // and an empty list gives an empty text, which callers test to leave a line out.
        text += (text.empty() ? "" : " ") + label;
    }
    return text;
}

}  // namespace

// The seed only goes into the heading comment of the text; the draws come from the random source
// passed in. With keepsStates, writeInstrument adds the lines of a GeneratedStateKeeping to each
// instrument.
GeneratedDescription::GeneratedDescription(ScenarioRandom& random, int seed, bool keepsStates)
    : random_(random), keepsStates_(keepsStates)
{
    // Has to run before anything is written: the experiment count needs the number of instruments,
    // and writeMassMemory needs the complete list of stores.
    planInstruments();
    text_ = "# Experiment description of the generated scenario " + number(seed) + ".\n";
    if (random_.chance(30)) {
        writeBus();
    }
    // The four added are the fixed experiments SPACECRAFT, SCI_SEGMENT, SSMM and DOWNLINK, so
    // three instruments give 7. Another fixed experiment would have to raise this number.
    text_ += "Nr_of_experiments: " + number(static_cast<int>(instruments_.size()) + 4) + "\n\n";
    writePlatform();
    writeMassMemory();
    writeDownlink();
    for (size_t i = 0; i < instruments_.size(); i++) {
        writeInstrument(i);
    }
}

// Labels and data flows first: the mass memory, written before the instruments, holds their stores.
void GeneratedDescription::planInstruments(void)
{
    // The shared stores take the first places of stores_, and a place in that list is also the
    // store number used in the plans and the text. With two shared stores, ST_0 and ST_1 are 0 and
    // 1, and the first own store is 2.
    sharedStores_ = random_.between(1, 3);
    for (int s = 0; s < sharedStores_; s++) {
        stores_.push_back("ST_" + number(s));
    }
    const int count = random_.between(2, 5);
    const std::vector<std::string> names = distinctLabels(random_, kInstrumentNames, count);
    for (int i = 0; i < count; i++) {
        GeneratedInstrument instrument;
        // The suffix keeps labels distinct and ends them in a single digit, as there are at most
        // five instruments. The names of actions are built from that last character, so an index
        // of 10 or more would make the names of two instruments collide.
        instrument.label = names[static_cast<size_t>(i)] + "_" + number(i);
        Plan plan;
        // Two of the four outcomes choose a shared store and one an own store; 0 leaves the plan's
        // flow and store as Plan sets them.
        const int flow = random_.below(4);
        if (flow == 1 || flow == 2) {
            plan.flow = kSharedStore;
            plan.store = random_.below(sharedStores_);
        } else if (flow == 3) {
            plan.flow = kOwnStore;
            plan.store = static_cast<int>(stores_.size());
            // An own store carries its instrument's label. Its number is the list's size just
            // before this push, so the two statements must stay in this order.
            stores_.push_back(instrument.label);
        }
        if (plan.flow != kNoFlow && random_.chance(50)) {
            for (int p = random_.between(1, 2); p > 0; p--) {
                // The base of 100 + 10 * i keeps the identifiers of different instruments apart.
                // The loop counts down, so instrument 2 with two identifiers gets 122 and then
                // 121: front() is the higher one and back() the lower.
                plan.pids.push_back(100 + 10 * i + p);
            }
        }
        instrument.hasStateParameters = random_.chance(50);
        instrument.hasObservation = random_.chance(50);
        // Both lists grow together, so that one index finds an instrument and its plan in
        // writeInstrument.
        instruments_.push_back(instrument);
        plans_.push_back(plan);
    }
}

void GeneratedDescription::writeBus(void)
{
    text_ += "Nr_of_data_buses: 1\nData_bus: BUS \"bus\"\n"
             "Data_bus_rate_warning: 1 [Mbits/sec]\nData_bus_rate_limit: 2 [Mbits/sec]\n\n";
}

void GeneratedDescription::writePlatform(void)
{
    text_ += "Experiment: SPACECRAFT \"platform\"\nNr_of_modes: 1\nMode: NOMINAL\nNominal_power: 0 [W]\n\n"
             "Experiment: SCI_SEGMENT \"science segments\"\nNr_of_modes: 1\nMode: PLANNED\nNominal_power: 0 [W]\n\n";
}

// Shared stores of one to four megabytes fill up and overflow within a run; own stores are larger.
void GeneratedDescription::writeMassMemory(void)
{
    text_ += "Experiment: SSMM \"mass memory\"\nNr_of_data_stores: " + number(static_cast<int>(stores_.size())) + "\n";
    for (size_t s = 0; s < stores_.size(); s++) {
        // Relies on planInstruments having put the shared stores first; the place s is written at
        // the line's end as the store's number.
        const bool shared = static_cast<int>(s) < sharedStores_;
        const int megabytes = shared ? random_.between(1, 4) : 50;
        // Size and priority are drawn in statements of their own, because C++ does not fix the
        // order in which the operands of one + chain are evaluated. Two draws inside the chain
        // could give different texts with different compilers.
        const int priority = random_.between(1, 16);
        text_ += "Data_store: " + stores_[s] + (shared ? " [SHARED] " : " ") + number(megabytes) +
                 " [Mbytes] 0 [bytes] " + number(priority) + " " + number(static_cast<int>(s)) + "\n";
    }
    text_ += "Nr_of_modes: 1\nMode: NOMINAL\nNominal_power: 5 [W]\n\n";
}

void GeneratedDescription::writeDownlink(void)
{
    const std::string rate = random_.pick({"20", "200", "2000"});
    // A whole number of minutes, from 60 to 600 seconds. DL_BURST sets mode DUMP at its start and
    // DISABLED when ready, while DL_ON and DL_OFF each make just one of these changes.
    const int burst = 60 * random_.between(1, 10);
    text_ += "Experiment: DOWNLINK \"link\"\nDataflow: FROM SSMM\nGlobal_actions: DL_BURST\n"
             "Nr_of_modes: 2\nMode: DISABLED\nNominal_power: 0 [W]\nMode: DUMP\nNominal_power: 40 [W]\n"
             "Nominal_data_rate: " +
             rate +
             " [kbits/sec]\n"
             "Nr_of_actions: 3\n"
             "Action: DL_ON\nAction_type: MODELLING\nUpdate_when_ready: MODE DUMP\n"
             "Action: DL_OFF\nAction_type: MODELLING\nUpdate_when_ready: MODE DISABLED\n"
             "Action: DL_BURST\nAction_type: SEQUENCE\nDuration: " +
             number(burst) +
             " [seconds]\nUpdate_at_start: MODE DUMP\nUpdate_when_ready: MODE DISABLED\n\n";
}

// Draws the blocks in the order in which they depend on each other, not in the order of the text:
// the header's Global_actions and Global_constraints lines need the results of actions() and
// constraints().
void GeneratedDescription::writeInstrument(size_t index)
{
    GeneratedInstrument& instrument = instruments_[index];
    const Plan& plan = plans_[index];
    // These lists describe one instrument only. Entries left from the previous one would make
    // actions() define its repeat actions again and would shift the mode indices of modeStates_.
    repeatActions_.clear();
    repeatHomes_.clear();
    modeStates_.clear();
    const std::string moduleText = modules(instrument);
    const std::string modeText = modes(instrument, plan);
    std::unique_ptr<GeneratedStateKeeping> keeping;
    if (keepsStates_) {
        // Created after modules() and modes(), which fill the instrument's labels and the module
        // states of each mode that it is given.
        keeping = std::make_unique<GeneratedStateKeeping>(random_, instrument, modeStates_);
    }
    std::vector<std::string> global;
    const std::string actionText = actions(instrument, plan, global, keeping.get());
    const std::string constraintText = constraints(instrument);

    text_ += "Experiment: " + instrument.label + " \"instrument " + number(static_cast<int>(index)) + "\"\n";
    if (plan.flow == kSharedStore) {
        text_ += "Dataflow: TO_DS SSMM " + stores_[static_cast<size_t>(plan.store)] + "\n";
    } else if (plan.flow == kOwnStore) {
        text_ += "Dataflow: TO SSMM\n";
    }
    if (!global.empty()) {
        text_ += "Global_actions: " + joined(global) + "\n";
    }
    if (random_.chance(30)) {
        text_ += "Exclusive_subsystems: SUB_A\n";
    }
    if (!constraintText.empty()) {
        // The names listed must be those that constraints() defines: LVL_LIM is there only for an
        // instrument with state parameters.
        text_ += instrument.hasStateParameters ? "Global_constraints: PWR_LIM LVL_LIM\n" : "Global_constraints: PWR_LIM\n";
    }
    if (!plan.pids.empty()) {
        text_ += "Nr_of_PIDs: " + number(static_cast<int>(plan.pids.size())) + "\n";
        for (int pid : plan.pids) {
            // A packet identifier routes to a shared store or to the instrument's own store.
            const int store = plan.flow == kOwnStore && random_.chance(50) ? plan.store : random_.below(sharedStores_);
            text_ += "PID: " + number(pid) + (random_.chance(80) ? " ENABLE " : " DISABLE ") + number(store) + "\n";
        }
    }
    // parameters() is called only now because it may name the first mode's action, and modeActions
    // stays empty until actions() has run. It is the only call in this chain that draws, so the
    // order of the draws stays fixed.
    text_ += moduleText + modeText + parameters(instrument, keeping.get()) + actionText + constraintText + "\n";
}

// Modules of one to three states; a state may repeat an action of its own while it holds.
std::string GeneratedDescription::modules(GeneratedInstrument& instrument)
{
    const int count = random_.between(0, 3);
    if (count == 0) {
        // No modules means no count line either; the instrument's module list stays empty, and
        // code that picks a module or its state tests for that first.
        return "";
    }
    std::string text = "Nr_of_modules: " + number(count) + "\n";
    for (int m = 0; m < count; m++) {
        GeneratedModule module;
        module.label = "MOD_" + number(m);
        module.states = distinctLabels(random_, kStateNames, random_.between(1, 3));
        text += "Module: " + module.label + "\nNr_of_module_states: " + number(static_cast<int>(module.states.size())) +
                "\n";
        for (size_t s = 0; s < module.states.size(); s++) {
            text += "Module_state: " + module.states[s] + "\nMS_power: " + number(random_.between(0, 5)) + " [W]\n";
            if (random_.chance(20)) {
                text += "Nr_of_MS_data_rates: 1\nMS_data_rate: " + random_.pick({"100", "1000", "8000"}) +
                        " [bits/sec]\n";
            }
            if (random_.chance(35)) {
                // Made of the instrument's digit, the module and the state: state 0 of module 1 in
                // CAM_2 gives R210. The name is only referred to here; actions() has to define an
                // action for each entry of repeatActions_.
                const std::string repeat = "R" + instrument.label.substr(instrument.label.size() - 1) + number(m) +
                                           number(static_cast<int>(s));
                repeatActions_.push_back(repeat);
                // Kept in step with repeatActions_, so that the same index gives the module and
                // the state that repeat the action.
                repeatHomes_.emplace_back(static_cast<size_t>(m), s);
                text += "Repeat_action: " + repeat + "\n";
            }
        }
        instrument.modules.push_back(module);
    }
    return text;
}

// Modes with power, optionally a data rate (through a packet identifier when the instrument has
// one) and module states they set.
std::string GeneratedDescription::modes(GeneratedInstrument& instrument, const Plan& plan)
{
    // At least one mode is drawn, so later picks from the modes and the use of the first mode's
    // action always find one.
    instrument.modes = distinctLabels(random_, kModeNames, random_.between(1, 4));
    std::string text = "Nr_of_modes: " + number(static_cast<int>(instrument.modes.size())) + "\n";
    for (const std::string& mode : instrument.modes) {
        // Every mode gets an entry, even one that sets no module state, so that an index into
        // modeStates_ is also the index of the mode.
        modeStates_.emplace_back();
        text += "Mode: " + mode + "\nNominal_power: " + number(random_.between(0, 30)) + " [W]\n";
        if (random_.chance(60)) {
            text += "Nominal_data_rate: " + random_.pick({"1", "2", "8", "40", "400"}) + " [kbits/sec]";
            if (!plan.pids.empty() && random_.chance(50)) {
                text += " TO_PID " + number(plan.pids[static_cast<size_t>(random_.below(static_cast<int>(plan.pids.size())))]);
            }
            text += "\n";
        }
        if (!instrument.modules.empty() && random_.chance(50)) {
            std::string states;
            for (const GeneratedModule& module : instrument.modules) {
                if (random_.chance(70)) {
                    const std::string state = random_.pick(module.states);
                    states += (states.empty() ? "" : " ") + module.label + " " + state;
                    modeStates_.back().emplace_back(module.label, state);
                }
            }
            // Each module is left out with some chance, so all of them may be; the line is then
            // not written at all, rather than written without states.
            if (!states.empty()) {
                text += "Module_states: " + states + "\n";
            }
        }
    }
    return text;
}

// The state parameters LEVEL, RATE_SP and GAIN_STATE and the action parameter GAIN, whose
// described values may change the mode or a state parameter when an action starts or ends, or
// run the first mode's action.
std::string GeneratedDescription::parameters(const GeneratedInstrument& instrument,
                                             const GeneratedStateKeeping* keeping)
{
    // The parameters of the state keeping are counted together with the four below under one
    // Nr_of_parameters line: 4 + 2 kept gives 6, and an instrument without state parameters writes
    // just the 2.
    const int kept = keeping != nullptr ? keeping->count() : 0;
    if (!instrument.hasStateParameters) {
        return kept > 0 ? "Nr_of_parameters: " + number(kept) + "\n" + keeping->parameters() : "";
    }
    std::string text = "Nr_of_parameters: " + number(4 + kept) +
                       "\n"
                       "Parameter: RATE_SP\nState_parameter: YES\nRaw_type: REAL\nDefault_value: 0.5\n"
                       "Parameter: LEVEL\nState_parameter: YES\nRaw_type: UINT\nDefault_value: 0\n"
                       "Parameter: GAIN_STATE\nState_parameter: YES\nRaw_type: UINT\nDefault_value: 0\n"
                       "Parameter: GAIN\nRaw_type: UINT\nDefault_value: 1\n";
    // The values follow GAIN directly because they describe the parameter written last, so
    // keeping's parameters must come after them. They cover 0 to 3, the same range that actions()
    // draws for calls such as A2_0(GAIN=3).
    if (random_.chance(60)) {
        const std::string update = random_.chance(50) ? "Parameter_uas: " : "Parameter_uwr: ";
        // Must stand between values 1 and 2 in the text, as it belongs to value 1. It is empty in
        // about half of the cases, which leaves value 1 without effect.
        const std::string run = random_.chance(50) ? "Parameter_run: " + instrument.modeActions.front() + "\n" : "";
        text += "Nr_of_parameter_values: 4\nParameter_value: 0\nParameter_value: 1\n" + run + "Parameter_value: 2\n" +
                update + "MODE " + random_.pick(instrument.modes) + "\nParameter_value: 3\nParameter_uas: SP LEVEL=3\n";
    }
    return kept > 0 ? text + keeping->parameters() : text;
}

// One MODELLING action per mode, sometimes changing a state parameter, a packet identifier or a
// module state as well.
std::string GeneratedDescription::modeAction(const GeneratedInstrument& instrument, const Plan& plan, size_t mode)
{
    // Reads the label at the mode's index, so the caller must have added it to modeActions before
    // this call.
    std::string text = "Action: " + instrument.modeActions[mode] + "\nAction_type: MODELLING\nUpdate_when_ready: MODE " +
                       instrument.modes[mode];
    if (instrument.hasStateParameters && random_.chance(25)) {
        text += " SP LEVEL=" + number(random_.below(4));
    }
    if (!plan.pids.empty() && random_.chance(25)) {
        text += " PID " + number(plan.pids.front()) + (random_.chance(50) ? " ENABLE" : " DISABLE");
    }
    return text + "\n";
}

// Updates of one Update_at_start or Update_when_ready line; empty when none was drawn.
std::string GeneratedDescription::updates(const GeneratedInstrument& instrument, const Plan& plan, bool gain,
                                          bool withMode)
{
    std::vector<std::string> items;
    // Each kind of update is drawn independently, so a line may carry several of them or none. The
    // guards keep out modules, identifiers and state parameters that the instrument does not have.
    if (withMode && random_.chance(50)) {
        items.push_back("MODE " + random_.pick(instrument.modes));
    }
    if (!instrument.modules.empty() && random_.chance(20)) {
        const GeneratedModule& module = instrument.modules[static_cast<size_t>(random_.below(static_cast<int>(instrument.modules.size())))];
        items.push_back("MS " + module.label + " " + random_.pick(module.states));
    }
    if (!plan.pids.empty() && random_.chance(20)) {
        items.push_back("PID " + number(plan.pids.back()) + (random_.chance(50) ? " ENABLE" : " DISABLE"));
    }
    if (instrument.hasStateParameters && random_.chance(40)) {
        items.push_back(random_.chance(70) ? "SP LEVEL=" + number(random_.below(4)) : "SP RATE_SP=1.25");
    }
    if (gain && random_.chance(50)) {
        // Added last, so that none of the updates drawn above ends up behind a CONDITION.
        items.push_back("CONDITION(GAIN=1) SP LEVEL=1 CONDITION() SP LEVEL=2");
    }
    return joined(items);
}

// A plain action: duration, power, data rate and volume, a power profile, parameters and updates.
std::string GeneratedDescription::plainAction(const GeneratedInstrument& instrument, const Plan& plan,
                                              const std::string& label, const std::string& type, bool gain,
                                              GeneratedStateKeeping* keeping)
{
    std::string text = "Action: " + label + "\n";
    if (!type.empty()) {
        text += "Action_type: " + type + "\n";
    }
    if (random_.chance(80)) {
        text += "Duration: " + random_.pick({"10", "30", "45", "60", "120", "300", "1200"}) + " [seconds]\n";
    }
    if (random_.chance(15)) {
        text += "Action_subsystem: " + random_.pick({"SUB_A", "SUB_B"}) + "\n";
    }
    if (gain) {
        text += "Action_parameters: GAIN=1\n";
        if (random_.chance(50)) {
            text += "Internal_variables: TEMP=0\nComputed_parameters: TEMP MUL GAIN GAIN_STATE\n";
        }
    }
    if (random_.chance(60)) {
        text += "Power_increase: " + number(random_.between(1, 10)) + " [W]\n";
    }
    // Only global actions (no type or SEQUENCE here) may have a power profile.
    if ((type.empty() || type == "SEQUENCE") && random_.chance(15)) {
        // The second time is kept between 10 and 59 so that it fills the two digits of the seconds
        // without padding. Peak 40, second 25 and rest 5 give "00:00:00 40 [W] 00:00:25 5 [W]";
        // the rest is always below the peak.
        const int peak = random_.between(10, 60);
        const int second = random_.between(10, 59);
        const int rest = random_.between(1, 9);
        text += "Power_profile: 00:00:00 " + number(peak) + " [W] 00:00:" + number(second) + " " + number(rest) +
                " [W]\n";
    }
    if (random_.chance(50)) {
        text += "Data_rate_increase: " + random_.pick({"1", "4", "16", "64"}) + " [kbits/sec]";
        if (!plan.pids.empty() && random_.chance(40)) {
            text += " TO_PID " + number(plan.pids.front());
        }
        text += "\n";
    }
    if (random_.chance(20)) {
        text += "Nr_of_data_volumes: 1\nData_volume: " + random_.pick({"1", "5", "20"}) + " [Mbytes]\n";
    }
    // The two update lines are drawn separately, so an action may set one mode at its start and
    // another, or the same, when ready.
    const std::string atStart = updates(instrument, plan, gain, true);
    if (!atStart.empty()) {
        text += "Update_at_start: " + atStart + "\n";
    }
    const std::string whenReady = updates(instrument, plan, gain, true);
    if (!whenReady.empty()) {
        text += "Update_when_ready: " + whenReady + "\n";
    }
    return keeping != nullptr ? text + keeping->saveOrLoad() : text;
}

// An action that runs others: SEQUENTIAL calls one after the other, PARALLEL all at once,
// RELATIVE each at its delta time after the previous one. A timed runner always has a duration
// (a module state cannot repeat an action that may take no time).
std::string GeneratedDescription::runner(const std::string& label, const std::string& type, const std::string& runType,
                                         const std::vector<std::string>& callees, bool timed)
{
    std::string text = "Action: " + label + "\n";
    if (!type.empty()) {
        text += "Action_type: " + type + "\n";
    }
    // A BLOCK never gets a duration, not even when timed; other runners get 30 to 300 seconds in
    // steps of 30, always when timed and otherwise in about 70 of 100 cases.
    if (type != "BLOCK" && (timed || random_.chance(70))) {
        text += "Duration: " + number(30 * random_.between(1, 10)) + " [seconds]\n";
    }
    text += "Run_type: " + runType + "\nRun_actions:";
    for (const std::string& callee : callees) {
        if (runType == "RELATIVE") {
            // Only RELATIVE puts a time before each callee, from 0 to 120 seconds in steps of ten;
            // the other run types list the bare calls.
            text += " " + GeneratedTimeline::clockTime(10 * random_.between(0, 12));
        }
        text += " " + callee;
    }
    return text + "\n";
}

// Collects the text of each action in one list and writes the count last, from that list's size.
// Along the way it sorts the labels by use: those a timeline may call into the instrument, those
// for the Global_actions line into global.
std::string GeneratedDescription::actions(GeneratedInstrument& instrument, const Plan& plan,
                                          std::vector<std::string>& global, GeneratedStateKeeping* keeping)
{
    const std::string tag = instrument.label.substr(instrument.label.size() - 1);
    std::vector<std::string> texts;
    for (size_t m = 0; m < instrument.modes.size(); m++) {
        instrument.modeActions.push_back("M" + tag + "_" + number(static_cast<int>(m)));
        texts.push_back(modeAction(instrument, plan, m));
    }
    // Plain actions, and which of them a sequence (not BACKGROUND) or a block may run.
    std::vector<std::string> runnable;
    std::vector<std::string> commands;
    const int plainActions = random_.between(1, 5);
    for (int a = 0; a < plainActions; a++) {
        const std::string label = "A" + tag + "_" + number(a);
        const std::string type = random_.pick(kActionTypes);
        const bool gain = instrument.hasStateParameters && random_.chance(50);
        texts.push_back(plainAction(instrument, plan, label, type, gain, keeping));
        // A timeline calls global actions and MODELLING ones; commands and background actions
        // run only inside sequences and blocks.
        if (type != "COMMAND" && type != "BACKGROUND") {
            (gain ? instrument.gainActions : instrument.actions).push_back(label);
        }
        if (type != "BACKGROUND") {
            // About half of the GAIN actions are called with an explicit value, such as
            // A2_1(GAIN=3), the others by label alone. Entries here can thus carry an argument,
            // while commands and global hold bare labels.
            runnable.push_back(gain && random_.chance(50) ? label + "(GAIN=" + number(random_.between(0, 3)) + ")"
                                                          : label);
        }
        if (type == "COMMAND") {
            commands.push_back(label);
        }
        if (type.empty() || type == "SEQUENCE") {
            global.push_back(label);
        }
    }
    // Module-state repeat actions: short actions, some running plain actions themselves, some
    // taking GAIN and setting a state parameter when they start.
    std::vector<std::string> extraActions;
    // Goes through every name that modules() wrote on a Repeat_action line, so that none is left
    // without a definition. Whichever form is drawn, the action has a duration and is listed as
    // global.
    for (size_t r = 0; r < repeatActions_.size(); r++) {
        const std::string& repeat = repeatActions_[r];
        std::string text;
        bool runsActions = false;
        bool updatesAtStart = false;
        // The list is empty when every plain action was drawn as BACKGROUND; there is then nothing
        // to run, and one of the other two forms is taken.
        if (!runnable.empty() && random_.chance(40)) {
            const std::string runType = random_.pick({"SEQUENTIAL", "PARALLEL", "RELATIVE"});
            text = runner(repeat, "", runType, {random_.pick(runnable)}, true);
            runsActions = true;
            instrument.actions.push_back(repeat);
        } else if (instrument.hasStateParameters && random_.chance(30)) {
            const int duration = 10 * random_.between(1, 30);
            text = "Action: " + repeat + "\nDuration: " + number(duration) +
                   " [seconds]\nAction_parameters: GAIN=1\nUpdate_at_start: SP LEVEL=1\n";
            updatesAtStart = true;
            instrument.gainActions.push_back(repeat);
        } else {
            const int duration = 10 * random_.between(1, 30);
            text = "Action: " + repeat + "\nDuration: " + number(duration) + " [seconds]\n" +
                   (random_.chance(50) ? "Power_increase: 2 [W]\n" : "");
            instrument.actions.push_back(repeat);
        }
        if (keeping != nullptr) {
            // The flags say whether the text already has Run_actions or Update_at_start lines.
            // Actions returned in extraActions are gathered apart and join the list after the
            // loop.
            text += keeping->repeatLines(repeat, repeatHomes_[r].first, repeatHomes_[r].second, runsActions,
                                         updatesAtStart, extraActions);
        }
        texts.push_back(text);
        global.push_back(repeat);
    }
    texts.insert(texts.end(), extraActions.begin(), extraActions.end());
    if (!runnable.empty()) {
        runners(instrument, runnable, commands, texts, global);
    }
    // Taken only after the mode, plain, repeat, extra and runner actions are all in the list; an
    // action added later would make the count wrong.
    std::string text = "Nr_of_actions: " + number(static_cast<int>(texts.size())) + "\n";
    for (const std::string& action : texts) {
        text += action;
    }
    return text;
}

// A sequence of plain actions, and a block that runs the sequence, plain actions and repeat
// actions; the block is global unless it runs a command itself.
void GeneratedDescription::runners(GeneratedInstrument& instrument, const std::vector<std::string>& runnable,
                                   const std::vector<std::string>& commands, std::vector<std::string>& texts,
                                   std::vector<std::string>& global)
{
    const std::string tag = instrument.label.substr(instrument.label.size() - 1);
    std::vector<std::string> sequenceCalls;
    for (int c = random_.between(1, 3); c > 0; c--) {
        // Calls are drawn with replacement, so a sequence may run the same action more than once.
        // The caller makes sure that runnable is not empty.
        sequenceCalls.push_back(random_.pick(runnable));
    }
    const std::string sequence = "S" + tag;
    texts.push_back(runner(sequence, "SEQUENCE", "SEQUENTIAL", sequenceCalls, false));
    instrument.runners.push_back(sequence);
    global.push_back(sequence);
    std::vector<std::string> blockCalls = {sequence};
    for (int c = random_.between(1, 3); c > 0; c--) {
        blockCalls.push_back(random_.chance(30) && !repeatActions_.empty() ? random_.pick(repeatActions_)
                                                                           : random_.pick(runnable));
    }
    for (size_t c = blockCalls.size(); c > 1; c--) {
        // A Fisher-Yates shuffle; without it the sequence would always be the block's first call.
        // With three calls, place 2 is swapped with one of 0 to 2, then place 1 with one of 0 and
        // 1.
        std::swap(blockCalls[c - 1], blockCalls[static_cast<size_t>(random_.below(static_cast<int>(c)))]);
    }
    const std::string block = "BLK_" + tag;
    texts.push_back(runner(block, "BLOCK", random_.pick({"RELATIVE", "PARALLEL"}), blockCalls, false));
    bool callsCommand = false;
    for (const std::string& call : blockCalls) {
        // Compares the label without its argument, since A2_1(GAIN=3) would not match the A2_1 in
        // commands. A call without a parenthesis is compared whole, because substr then runs to
        // the end of the text.
        callsCommand = callsCommand || std::find(commands.begin(), commands.end(), call.substr(0, call.find('('))) !=
                                           commands.end();
    }
    if (!callsCommand) {
        global.push_back(block);
        instrument.runners.push_back(block);
    }
    if (random_.chance(40)) {
        const std::string outer = "BLKO_" + tag;
        const std::string runType = random_.pick({"RELATIVE", "PARALLEL"});
        texts.push_back(runner(outer, "BLOCK", runType, {block, sequence}, false));
        // The outer block runs the inner one, so it is global only when that one is. Its text is
        // in the list either way, which keeps the action count right.
        if (!callsCommand) {
            global.push_back(outer);
            instrument.runners.push_back(outer);
        }
    }
}

// Gives an empty text in about 70 of 100 cases, which also makes writeInstrument leave out the
// Global_constraints line.
std::string GeneratedDescription::constraints(const GeneratedInstrument& instrument)
{
    if (!random_.chance(30)) {
        return "";
    }
    std::string text = "Nr_of_constraints: " + number(instrument.hasStateParameters ? 2 : 1) +
                       "\nConstraint: PWR_LIM\nConstraint_type: CAPACITY\nSeverity: WARNING\n"
                       "Resource_constraint: POWER LT " +
                       number(random_.between(20, 60)) + " [W]\n";
    if (instrument.hasStateParameters) {
        // Updates set LEVEL to values from 0 to 3, so 2 and 3 break this limit while 0 and 1 keep
        // it.
        text += "Constraint: LVL_LIM\nSeverity: WARNING\nParameter_constraint: LEVEL LE 1\n";
    }
    return text;
}
