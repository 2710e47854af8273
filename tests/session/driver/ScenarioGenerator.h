// A whole generated scenario folder for a seed: session.json, CONFIG/quor.cfg, units.def,
// events.def and observations.def, EDF/gen.edf and TIMELINE/gen.itl with its event file
// gen.evf. The same seed writes the same files. Every choice keeps to input that the
// configuration, description, observation and timeline readers accept, so that a run of the
// scenario meets only what the executor makes of valid input. A scenario that keeps states has a
// description whose actions also save and load states and whose repeat actions leave their module
// state and enter it again (GeneratedStateKeeping); the seeds of each kind are numbered apart.
#ifndef SCENARIO_GENERATOR_H
#define SCENARIO_GENERATOR_H

#include <filesystem>
#include <string>
#include <vector>

#include "GeneratedDescription.h"
#include "GeneratedTimeline.h"
#include "ScenarioRandom.h"

class ScenarioGenerator {
public:
    explicit ScenarioGenerator(int seed, bool keepsStates = false);

    // Writes the scenario under root (created when missing), with an empty OUTPUT folder.
    void write(const std::filesystem::path& root) const;

private:
    std::string configuration(void);
    static std::string observations(ScenarioRandom& random, const GeneratedDescription& description);
    static std::string embeddedTimeline(ScenarioRandom& random, const GeneratedInstrument& instrument);
    std::string events(void) const;
    std::string session(void);

    int seed_;
    std::string configuration_;
    std::string description_;
    std::string observations_;
    std::string timeline_;
    std::string events_;
    std::string session_;
    std::vector<GeneratedPass> passes_;
};

#endif
