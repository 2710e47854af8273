// The instrument timeline of a generated scenario over a span of whole hours from 1-Mar-2031:
// initial modes, module states, state parameters and store fills in the header, then entries
// that switch modes (by their actions or directly), call actions (with parameters, repetitions
// and power profiles, several on one line), run sequences and blocks, open and close
// observations of the science segments and of instruments, and entries relative to the passes'
// events that switch the downlink and call instruments' actions.
#ifndef GENERATED_TIMELINE_H
#define GENERATED_TIMELINE_H

#include <string>
#include <utility>
#include <vector>

#include "GeneratedDescription.h"
#include "ScenarioRandom.h"

// A ground-station pass, in seconds after the timeline's start.
struct GeneratedPass {
    int acquisition;
    int loss;
};

class GeneratedTimeline {
public:
    GeneratedTimeline(ScenarioRandom& random, const GeneratedDescription& description, int hours,
                      const std::vector<GeneratedPass>& passes);

    const std::string& text() const { return text_; }

    // The time of an entry (seconds after the start of 1-Mar-2031), absolute or relative.
    static std::string entryTime(int seconds, bool absolute);
    // A time of less than a day as hh:mm:ss.
    static std::string clockTime(int seconds);

private:
    std::string initialStates(void);
    void instrumentEntries(const GeneratedInstrument& instrument);
    void observationEntries(const std::string& experiment, const std::vector<std::string>& observations);
    std::string actionCall(const GeneratedInstrument& instrument, const std::string& action);
    std::string repetition(void);
    std::string powerProfile(const char* second);
    std::string eventEntries(void);

    ScenarioRandom& random_;
    const GeneratedDescription& description_;
    int span_;
    const std::vector<GeneratedPass>& passes_;
    std::vector<std::pair<int, std::string>> entries_;
    std::string text_;
};

#endif
