#include "GeneratedStateKeeping.h"

#include "GeneratedTimeline.h"

namespace {

std::string parameterLabel(size_t index)
{
    return "SVP_" + std::to_string(index);
}

}  // namespace

GeneratedStateKeeping::GeneratedStateKeeping(ScenarioRandom& random, const GeneratedInstrument& instrument,
                                             const GeneratedModeStates& modeStates)
    : random_(random), instrument_(instrument), modeStates_(modeStates)
{
    for (int p = random_.between(1, 3); p > 0; p--) {
        const int kind = random_.below(100);
        if (kind < 75) {
            kinds_.push_back(kModeDefault);
            defaults_.push_back(random_.pick(instrument_.modes));
        } else if (kind < 90) {
            // A label that names no mode: a module state, or none at all.
            const std::vector<std::string>& states =
                instrument_.modules.empty() ? std::vector<std::string>{"NONE"} : instrument_.modules.front().states;
            kinds_.push_back(kNoModeDefault);
            defaults_.push_back(random_.pick(states));
        } else {
            kinds_.push_back(kUntyped);
            defaults_.push_back(instrument_.modes.front());
        }
        used_.push_back(false);
    }
}

std::string GeneratedStateKeeping::saveOrLoad(void)
{
    if (!random_.chance(30)) {
        return "";
    }
    const size_t parameter = static_cast<size_t>(random_.below(count()));
    used_[parameter] = true;
    const std::string label = parameterLabel(parameter);
    const int kind = random_.below(4);
    if (kind >= 2) {
        return (kind == 2 ? "Load_state_at_start: " : "Load_state_when_ready: ") + label + "\n";
    }
    const std::string keyword = kind == 0 ? "Save_state_at_start: " : "Save_state_when_ready: ";
    if (!instrument_.modules.empty() && random_.chance(50)) {
        const GeneratedModule& module =
            instrument_.modules[static_cast<size_t>(random_.below(static_cast<int>(instrument_.modules.size())))];
        return keyword + "MS " + module.label + " " + label + "\n";
    }
    return keyword + "MODE " + label + "\n";
}

std::string GeneratedStateKeeping::leaving(size_t module, size_t state, bool byModuleState)
{
    const GeneratedModule& home = instrument_.modules[module];
    std::vector<std::string> ways;
    for (size_t s = 0; s < home.states.size() && byModuleState; s++) {
        if (s != state) {
            ways.push_back("MS " + home.label + " " + home.states[s]);
        }
    }
    for (size_t m = 0; m < modeStates_.size(); m++) {
        for (const auto& set : modeStates_[m]) {
            if (set.first == home.label && set.second != home.states[state]) {
                ways.push_back("MODE " + instrument_.modes[m]);
                break;
            }
        }
    }
    return random_.pick(ways);
}

std::string GeneratedStateKeeping::repeatLines(const std::string& repeat, size_t module, size_t state,
                                               bool runsActions, bool updatesAtStart,
                                               std::vector<std::string>& extraActions)
{
    std::string text = random_.chance(25) ? saveOrLoad() : "";
    const GeneratedModule& home = instrument_.modules[module];
    const std::string enter = "MS " + home.label + " " + home.states[state];
    const std::string tag = repeat.substr(1);
    const int way = random_.below(100);
    if (way >= 45 && way < 75 && !runsActions) {
        // A sub-action whose start leaves the state for good, or leaves it and enters it again.
        const bool again = random_.chance(50);
        const std::string leave = leaving(module, state, !again);
        if (leave.empty()) {
            return text;
        }
        // Each draw into a variable of its own: the order of the operands of one expression is the
        // compiler's to choose. Without duration, the sub-action ends in the step it starts, also
        // when its start has left the state for good.
        const std::string flip = "F" + tag;
        const int delay = 10 * random_.between(0, 6);
        const int duration = 30 * random_.between(0, 4);
        const std::string mode = random_.pick(instrument_.modes);
        text += "Run_type: RELATIVE\nRun_actions: " + GeneratedTimeline::clockTime(delay) + " " + flip + "\n";
        extraActions.push_back("Action: " + flip + "\n" +
                               (duration > 0 ? "Duration: " + std::to_string(duration) + " [seconds]\n" : "") +
                               "Update_at_start: " + leave + (again ? " " + enter : "") +
                               "\nUpdate_when_ready: MODE " + mode + "\n");
        return text;
    }
    // One update list cannot change a module twice: the mode leaves the state.
    const std::string leave = leaving(module, state, false);
    if (leave.empty()) {
        return text;
    }
    if (way < 30) {
        text += "Update_when_ready: " + leave + " " + enter + "\n";
    } else if (way < 45 && !updatesAtStart) {
        text += "Update_at_start: " + leave + " " + enter + "\n";
    } else if (way >= 75 && way < 80 && !runsActions) {
        // A command without duration whose end, like the action's own, leaves the state and enters
        // it again: each end starts the action anew, which runs the command again.
        const std::string tick = "T" + tag;
        text += "Update_when_ready: " + leave + " " + enter + "\nRun_type: PARALLEL\nRun_actions: " + tick + "\n";
        extraActions.push_back("Action: " + tick + "\nAction_type: COMMAND\nUpdate_when_ready: " + leave + " " + enter +
                               "\n");
    }
    return text;
}

std::string GeneratedStateKeeping::parameters(void) const
{
    std::string text;
    for (size_t p = 0; p < kinds_.size(); p++) {
        text += "Parameter: " + parameterLabel(p) + "\nState_parameter: YES\n";
        // Only a parameter that an action saves or loads may stay without a type.
        if (kinds_[p] != kUntyped || !used_[p]) {
            text += "Raw_type: STRING\nDefault_value: \"" + defaults_[p] + "\"\n";
        }
    }
    return text;
}
