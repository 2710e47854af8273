#ifndef QUORNG_TRIGGER_H
#define QUORNG_TRIGGER_H

#include <memory>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "IPluginApi.h"
#include "QUORInput.h"
#include "QUOROutput.h"
#include "QUOROutputItem.h"

namespace quorng {

// One registration of a simulation plug-in's trigger function against something that happens in
// the engine core. It owns the inputs it fills before the call and the outputs and updates it
// applies after it, and handles a delay before the call, a cyclic repetition, an event-count
// condition and the output profiles. Times are the executor's absolute date-times (seconds); a
// delay is counted down in whole steps.
class Trigger {
public:
    // Labels are cut to 39 characters; the plug-in is not owned.
    Trigger(const std::string& library, IPlugin* plugin, TriggerCallback_t callback, unsigned index,
            const char* experiment, const char* secondName);
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    // One firing with the record the engine core passed.
    void trigger(void* record);
    // The step's work after the timeline entries: expired delays, due repetitions, profiles.
    void processPost();
    // Clears the update flags of every value.
    void resetParams();
    // Back to idle at the end of a run; the values stay.
    void reset();
    // The event-count condition: true without one.
    bool checkCondition();
    // Ends the forcing of a constraint update of this trigger.
    void deactivateConstraint(QUORValue* value);

    void addInput(QUORInput* input) { m_inputs.emplace_back(input); }
    void addOutput(QUOROutput* output) { m_outputs.emplace_back(output); }
    void addUpdate(QUOROutputItem* update) { m_updates.emplace_back(update); }
    void setType(TriggerType_t type) { m_type = type; }
    void setDelay(double delay) { m_delay = delay; }
    void setPeriod(double period) { m_period = period; }
    void setEventCount(int count) { m_eventCount = count; }
    void setEventState(EHStateItem_s* state) { m_eventState = state; }
    // The engine core stops the cyclic repetition.
    void deactivate() { m_cyclicActive = false; }

    TriggerType_t getType() const { return m_type; }
    unsigned getIndex() const { return m_index; }
    const char* getExperiment() const { return m_experiment; }
    const char* getSecondName() const { return m_secondName; }
    bool isCyclicActive() const { return m_cyclicActive; }
    bool isDelayPending() const { return m_delayPending; }

private:
    bool startOrPassDelay(void* record);
    bool updateInputs(void* record);
    bool callPlugin();
    void applyResults(void* record);
    void markExperimentChanged();

    std::vector<std::unique_ptr<QUOROutput>> m_outputs;
    std::vector<std::unique_ptr<QUORInput>> m_inputs;
    std::vector<std::unique_ptr<QUOROutputItem>> m_updates;
    IPlugin* m_plugin;
    TriggerCallback_t m_callback;
    unsigned m_index;
    TriggerType_t m_type;
    char m_experiment[TE_LABEL_LENGTH];
    char m_secondName[TE_LABEL_LENGTH];
    double m_delay;
    double m_remainingDelay;
    double m_delayReferenceTime;
    bool m_delayElapsed;
    bool m_delayPending;
    void* m_storedRecord;
    double m_period;
    double m_lastCyclicTime;
    bool m_cyclicActive;
    int m_eventCount;
    int m_countAtDelayStart;
    EHStateItem_s* m_eventState;
    std::string m_library;
};

}  // namespace quorng

#endif
