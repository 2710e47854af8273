/*
 * Writes the text of an instrument timeline from random draws, all of it while the constructor
 * runs. The header and initial states go straight into text_, whereas observation, instrument and
 * downlink entries are first gathered in entries_ with their time in seconds, then sorted and
 * written out. Entries tied to the passes' events follow at the end. Each step draws from the one
 * shared random_, so adding, dropping or reordering a draw shifts what the later ones give.
 */
#include "GeneratedTimeline.h"

#include <algorithm>

#include "BusyRunScenario.h"

// Hours are not wrapped at 24, and each field is padded to two digits: 3725 seconds give 01:02:05.
std::string GeneratedTimeline::clockTime(int seconds)
{
    return busyrun::format("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::string GeneratedTimeline::entryTime(int seconds, bool absolute)
{
    return absolute ? busyrun::entryTime(seconds) : clockTime(seconds);
}

GeneratedTimeline::GeneratedTimeline(ScenarioRandom& random, const GeneratedDescription& description, int hours,
                                     const std::vector<GeneratedPass>& passes)
    : random_(random), description_(description), span_(hours * 3600), passes_(passes)
{
    text_ = "# Instrument timeline of a generated scenario.\nVersion: 1\nRef_date: 1-Mar-2031\n";
    // One draw decides the form of both header times, while each sorted entry below draws its own,
    // so absolute and relative times can stand mixed in one timeline.
    const bool absolute = random_.chance(50);
    text_ += "Start_time: " + entryTime(0, absolute) + "\nEnd_time: " + entryTime(span_, absolute) + "\n";
    text_ += initialStates() + "\n";
    observationEntries("SCI_SEGMENT", {"OBS_A", "OBS_B", "OBS_C"});
    for (const GeneratedInstrument& instrument : description_.instruments()) {
        instrumentEntries(instrument);
        if (instrument.hasObservation) {
            observationEntries(instrument.label, {instrument.label + "_OBS"});
        }
    }
    if (random_.chance(30)) {
        // Times are drawn in steps of ten seconds and stay below the span: for one hour, 0 to
        // 3590.
        entries_.emplace_back(10 * random_.below(span_ / 10), "DOWNLINK * DL_BURST");
    }
    // The sort compares times only and must be stable: when an observation starts the very second
    // the one before it ends, OBS_END was gathered first and has to stay ahead of the next
    // OBS_START.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    for (const auto& entry : entries_) {
        text_ += entryTime(entry.first, random_.chance(50)) + " " + entry.second + "\n";
    }
    // These entries carry an offset from an event instead of a time in seconds, so they cannot
    // take part in the sort and are appended after it.
    text_ += eventEntries();
}

// Initial modes, module states and state parameters of some instruments, and fills of some stores.
std::string GeneratedTimeline::initialStates(void)
{
    std::string text;
    for (const GeneratedInstrument& instrument : description_.instruments()) {
        if (random_.chance(30)) {
            text += "Init_mode: " + instrument.label + " " + random_.pick(instrument.modes) + "\n";
        }
        for (const GeneratedModule& module : instrument.modules) {
            if (random_.chance(20)) {
                text += "Init_MS: " + instrument.label + " " + module.label + " " + random_.pick(module.states) + "\n";
            }
        }
        if (instrument.hasStateParameters && random_.chance(20)) {
            text += "Init_SP: " + instrument.label + " LEVEL=" + std::to_string(random_.below(4)) + "\n";
        }
    }
    for (const std::string& store : description_.stores()) {
        if (random_.chance(20)) {
            text += "Init_data_store: SSMM " + store + " 1 [Mbytes]\n";
        }
    }
    return text;
}

// A POWER_PROFILE parameter of two points, the second at the given delta time.
std::string GeneratedTimeline::powerProfile(const char* second)
{
    // Drawn into its own variable because the operands of the expression below may be evaluated in
    // either order; two draws there could swap their values between compilers.
    const int first = random_.between(1, 9);
    return "POWER_PROFILE=00:00:00 " + std::to_string(first) + " " + second + " " + std::to_string(random_.between(1, 9));
}

// REPEAT and SEPARATION of an action call, or nothing.
std::string GeneratedTimeline::repetition(void)
{
    if (!random_.chance(20)) {
        return "";
    }
    const int count = random_.between(2, 4);
    return "REPEAT=" + std::to_string(count) + " SEPARATION=" + clockTime(60 * random_.between(1, 20));
}

// An action with the parameters of its call: a value of GAIN, a repetition, a power profile.
std::string GeneratedTimeline::actionCall(const GeneratedInstrument& instrument, const std::string& action)
{
    std::vector<std::string> parameters;
    // The chance is drawn only for an action found among gainActions; other actions never get a
    // GAIN and use up no draw here.
    if (std::find(instrument.gainActions.begin(), instrument.gainActions.end(), action) !=
            instrument.gainActions.end() &&
        random_.chance(60)) {
        parameters.push_back("GAIN=" + std::to_string(random_.below(4)));
    }
    const std::string repeat = repetition();
    if (!repeat.empty()) {
        parameters.push_back(repeat);
    }
    if (random_.chance(10)) {
        parameters.push_back(powerProfile("00:05:00"));
    }
    std::string call = action;
    for (size_t p = 0; p < parameters.size(); p++) {
        // The first parameter opens the parenthesis and later ones follow a space, giving for
        // example (GAIN=2 REPEAT=3 SEPARATION=00:05:00); without parameters the bare action is
        // returned.
        call += (p == 0 ? "(" : " ") + parameters[p];
    }
    return parameters.empty() ? call : call + ")";
}

void GeneratedTimeline::instrumentEntries(const GeneratedInstrument& instrument)
{
    // Plain and GAIN-taking actions are drawn from one list; actionCall tells them apart again by
    // name.
    std::vector<std::string> callable = instrument.actions;
    callable.insert(callable.end(), instrument.gainActions.begin(), instrument.gainActions.end());
    for (int e = random_.between(3, 12); e > 0; e--) {
        const int time = 10 * random_.below(span_ / 10);
        const std::string& label = instrument.label;
        // The bands of kind overlap on purpose when a list is empty. With nothing callable, a kind
        // of 40 falls through to a runner if there is one, and otherwise to the mode action of the
        // last branch.
        const int kind = random_.below(100);
        std::string body;
        if (kind < 25) {
            body = label + " * " + random_.pick(instrument.modeActions);
        } else if (kind < 35) {
            body = label + " " + random_.pick(instrument.modes);
        } else if (kind < 45 && !callable.empty()) {
            body = label + " " + random_.pick(instrument.modes);
            body += " " + actionCall(instrument, random_.pick(callable));
        } else if (kind < 55 && !callable.empty()) {
            body = label + " * " + actionCall(instrument, random_.pick(callable));
            body += " " + actionCall(instrument, random_.pick(callable));
        } else if (kind < 70 && !instrument.runners.empty()) {
            const std::string repeat = repetition();
            body = label + " * " + random_.pick(instrument.runners) + (repeat.empty() ? "" : "(" + repeat + ")");
        } else if (!callable.empty()) {
            body = label + " * " + actionCall(instrument, random_.pick(callable));
        } else {
            body = label + " * " + random_.pick(instrument.modeActions);
        }
        entries_.emplace_back(time, body);
    }
}

// Observations of one experiment, one after the other, never two open at once.
void GeneratedTimeline::observationEntries(const std::string& experiment, const std::vector<std::string>& observations)
{
    // The first observation starts within the first quarter of the span: for one hour, at 0 to 890
    // seconds.
    int time = 10 * random_.below(span_ / 40);
    // No observation starts in the last ten minutes, so one whose end is cut to the span still
    // lasts more than 600 seconds.
    for (int o = random_.between(0, 3); o > 0 && time < span_ - 600; o--) {
        const std::string observation = random_.pick(observations);
        std::string parameters;
        if (experiment == "SCI_SEGMENT" && random_.chance(40)) {
            parameters = "(TARGET=" + random_.pick({"NONE", "SUN"}) + ")";
        } else if (experiment != "SCI_SEGMENT" && random_.chance(50)) {
            parameters = "(" + powerProfile("00:02:00") + ")";
        }
        // With a span of 3600, a start at 890 and a length of 60 minutes would end at 4490 and is
        // cut to 3600; the next time is then past the limit and the loop stops.
        const int end = std::min(span_, time + 60 * random_.between(2, 60));
        entries_.emplace_back(time, experiment + " OBS_START " + observation + parameters);
        entries_.emplace_back(end, experiment + " OBS_END " + observation);
        time = end + 10 * random_.below(360);
    }
}

// Entries at the passes' events: the downlink dumps during a pass; instruments act around it.
std::string GeneratedTimeline::eventEntries(void)
{
    std::string text;
    const std::vector<GeneratedInstrument>& instruments = description_.instruments();
    for (size_t p = 0; p < passes_.size(); p++) {
        // Events are counted from 1, so the first pass is COUNT=1. Only the number of passes
        // matters here, not their times.
        const std::string count = "(COUNT=" + std::to_string(p + 1) + ")";
        if (random_.chance(80)) {
            // Both lines depend on a single draw, so a DL_ON at acquisition always has its DL_OFF
            // at the loss of the same pass.
            text += "AOS" + count + " +00:00:00 DOWNLINK * DL_ON\nLOS" + count + " +00:00:00 DOWNLINK * DL_OFF\n";
        }
        if (random_.chance(50)) {
            const GeneratedInstrument& instrument = instruments[static_cast<size_t>(random_.below(static_cast<int>(instruments.size())))];
            // At the event or up to ten minutes before it (the reader cannot place an instrument's
            // entry after its event yet).
            const int before = 60 * random_.between(0, 10);
            const std::string event = random_.pick({"AOS", "LOS"});
            // Without runners the choice falls on a mode action and no chance is drawn.
            const bool modeAction = instrument.runners.empty() || random_.chance(50);
            // An offset of zero is written +00:00:00, and seven minutes before the event
            // -00:07:00.
            text += event + count + " " + (before == 0 ? "+" : "-") + clockTime(before) + " " + instrument.label + " * " +
                    random_.pick(modeAction ? instrument.modeActions : instrument.runners) + "\n";
        }
    }
    return text;
}
