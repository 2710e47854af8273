// What a generated scenario that keeps states adds to one instrument: state parameters into which
// actions save the mode or a module state and from which they load it again (at start or when
// ready, with and without a module slot; some hold at first a label that names no mode, and some
// are left without type, holding an empty text), and repeat actions of module states that leave
// their own state and enter it again: through their updates at start or when ready, through the
// start of a sub-action with or without duration (which may also leave the state for good), or in
// a cycle of ends without duration that never settles within a step.
#ifndef GENERATED_STATE_KEEPING_H
#define GENERATED_STATE_KEEPING_H

#include <string>
#include <utility>
#include <vector>

#include "GeneratedDescription.h"
#include "ScenarioRandom.h"

// The module states (module, state) that each mode of an instrument sets, in the modes' order.
using GeneratedModeStates = std::vector<std::vector<std::pair<std::string, std::string>>>;

class GeneratedStateKeeping {
public:
    GeneratedStateKeeping(ScenarioRandom& random, const GeneratedInstrument& instrument,
                          const GeneratedModeStates& modeStates);

    // A Save_state_... or Load_state_... line for an action, or an empty text.
    std::string saveOrLoad(void);
    // The lines that the repeat action of the module's state adds to its own text, given whether
    // that text runs actions or has updates at start already; the actions it runs besides are
    // appended to extraActions.
    std::string repeatLines(const std::string& repeat, size_t module, size_t state, bool runsActions,
                            bool updatesAtStart, std::vector<std::string>& extraActions);
    // The state parameters, once the actions have chosen them, and their number.
    std::string parameters(void) const;
    int count(void) const { return static_cast<int>(kinds_.size()); }

private:
    enum DefaultKind { kModeDefault, kNoModeDefault, kUntyped };

    // An update that takes the module out of the state (a mode that sets another state of it, or,
    // with byModuleState, another state of it), or an empty text when none can.
    std::string leaving(size_t module, size_t state, bool byModuleState);

    ScenarioRandom& random_;
    const GeneratedInstrument& instrument_;
    const GeneratedModeStates& modeStates_;
    std::vector<DefaultKind> kinds_;
    std::vector<std::string> defaults_;
    std::vector<bool> used_;
};

#endif
