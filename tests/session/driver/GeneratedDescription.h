// The experiment description of a generated scenario: a platform (spacecraft, science segments,
// a mass memory with shared stores and stores of its own instruments, a downlink device) and two
// to five instruments drawn from a seed. Each instrument has modules with states (some repeating
// an action while they hold), modes (some setting module states, some sending data through a
// packet identifier), optional state parameters (with described values that update the mode or
// run an action), a MODELLING action per mode, a mix of plain, SEQUENCE, COMMAND, BACKGROUND,
// MODELLING and MODELLING_BLOCKING actions with power, data-rate and data-volume figures, some in
// a sub-system, with updates at start and when ready (of modes, module states, state parameters
// and packet identifiers, some under a condition), a sequence and blocks (one inside another)
// that run other actions, and optional constraints. A description that keeps states adds to each
// instrument what GeneratedStateKeeping writes: saves and loads of the mode or of module states,
// and repeat actions that leave their module state and enter it again. The text keeps to what the
// description reader accepts; the labels the timeline may use are kept in the instruments' records.
#ifndef GENERATED_DESCRIPTION_H
#define GENERATED_DESCRIPTION_H

#include <string>
#include <utility>
#include <vector>

#include "ScenarioRandom.h"

class GeneratedStateKeeping;

struct GeneratedModule {
    std::string label;
    std::vector<std::string> states;
};

// What a generated timeline may name of one instrument.
struct GeneratedInstrument {
    std::string label;
    std::vector<GeneratedModule> modules;
    std::vector<std::string> modes;
    std::vector<std::string> modeActions;  // the MODELLING action that sets each mode, in the modes' order
    std::vector<std::string> actions;      // actions called without parameters
    std::vector<std::string> gainActions;  // actions that take the parameter GAIN
    std::vector<std::string> runners;      // sequences and blocks that run other actions
    bool hasStateParameters = false;
    bool hasObservation = false;  // it has an observation definition of its own
};

class GeneratedDescription {
public:
    GeneratedDescription(ScenarioRandom& random, int seed, bool keepsStates = false);

    const std::string& text() const { return text_; }
    const std::vector<GeneratedInstrument>& instruments() const { return instruments_; }
    // The data stores of the mass memory SSMM.
    const std::vector<std::string>& stores() const { return stores_; }

private:
    // How an instrument sends its data: nowhere, to a shared store, or to a store of its own.
    enum Flow { kNoFlow, kSharedStore, kOwnStore };
    struct Plan {
        Flow flow = kNoFlow;
        int store = 0;  // the store number of its flow
        std::vector<int> pids;
    };

    void planInstruments(void);
    void writeBus(void);
    void writePlatform(void);
    void writeMassMemory(void);
    void writeDownlink(void);
    void writeInstrument(size_t index);
    std::string modules(GeneratedInstrument& instrument);
    std::string modes(GeneratedInstrument& instrument, const Plan& plan);
    std::string parameters(const GeneratedInstrument& instrument, const GeneratedStateKeeping* keeping);
    std::string actions(GeneratedInstrument& instrument, const Plan& plan, std::vector<std::string>& global,
                        GeneratedStateKeeping* keeping);
    std::string modeAction(const GeneratedInstrument& instrument, const Plan& plan, size_t mode);
    std::string plainAction(const GeneratedInstrument& instrument, const Plan& plan, const std::string& label,
                            const std::string& type, bool gain, GeneratedStateKeeping* keeping);
    std::string updates(const GeneratedInstrument& instrument, const Plan& plan, bool gain, bool withMode);
    void runners(GeneratedInstrument& instrument, const std::vector<std::string>& runnable,
                 const std::vector<std::string>& commands, std::vector<std::string>& texts,
                 std::vector<std::string>& global);
    std::string runner(const std::string& label, const std::string& type, const std::string& runType,
                       const std::vector<std::string>& callees, bool timed);
    std::string constraints(const GeneratedInstrument& instrument);

    ScenarioRandom& random_;
    std::string text_;
    std::vector<GeneratedInstrument> instruments_;
    std::vector<Plan> plans_;
    std::vector<std::string> stores_;
    int sharedStores_ = 0;
    bool keepsStates_;
    // Module-state repeat actions of the instrument being written, with the module and state of each.
    std::vector<std::string> repeatActions_;
    std::vector<std::pair<size_t, size_t>> repeatHomes_;
    // The module states that each mode of the instrument being written sets.
    std::vector<std::vector<std::pair<std::string, std::string>>> modeStates_;
};

#endif
