// A small event list for the configuration reader tests: event definitions, their run-time
// states and input event occurrences, installed in the event handler's lists while a test runs.
#ifndef CR_EVENT_TEST_SUPPORT_H
#define CR_EVENT_TEST_SUPPORT_H

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "EventHandler.h"
#include "QUORStringUtils.h"

namespace crtest {

class EventList {
public:
    EventList() = default;
    EventList(const EventList &) = delete;
    EventList &operator=(const EventList &) = delete;
    ~EventList() { Uninstall(); }

    // Adds an event with its run-time state; an empty label stands for "no label".
    EHStateItem_s *AddEvent(const char *name, const char *activeLabel, const char *inactiveLabel,
                            int eventType = EH_EVENT_FIXED, int stateType = EH_STATE_CONTINUOUS)
    {
        EHEventDef_t &definition = definitions_.emplace_back();
        definition = {};
        QUORStringCopy(definition.eventName, sizeof(definition.eventName), name);
        QUORStringCopy(definition.activeLabel, sizeof(definition.activeLabel), activeLabel);
        QUORStringCopy(definition.inactiveLabel, sizeof(definition.inactiveLabel), inactiveLabel);
        definition.eventType = eventType;
        definition.stateType = stateType;
        EHStateItem_s &state = states_.emplace_back();
        state = {};
        state.eventDef = &definition;
        Install();
        return &state;
    }

    // Adds one more run-time state of an engine event, for an experiment and an item.
    EHStateItem_s *AddEngineState(EHEventDef_t *definition, const char *experiment, const char *item)
    {
        EHStateItem_s &state = states_.emplace_back();
        state = {};
        state.eventDef = definition;
        QUORStringCopy(state.experimentLabel, sizeof(state.experimentLabel), experiment);
        QUORStringCopy(state.itemLabel, sizeof(state.itemLabel), item);
        Install();
        return &state;
    }

    // Gives an event property definitions.
    void SetProperties(EHStateItem_s *state, std::vector<EHPropertyDef_t> properties)
    {
        std::vector<EHPropertyDef_t> &stored = properties_.emplace_back(std::move(properties));
        state->eventDef->nrOfProperties = static_cast<int>(stored.size());
        state->eventDef->properties = stored.data();
    }

    // Appends a timed occurrence (time relative to EHEventRefDate); count 0 means no count.
    void AddOccurrence(EHStateItem_s *state, double time, int stateNumber, int count = 0)
    {
        EHEventItem_t &item = items_.emplace_back();
        item = {};
        item.stateItem = state;
        item.hasCount = count != 0;
        item.count = count;
        item.isTimed = 1;
        item.time = time;
        item.state = stateNumber;
        indices_[state].push_back(static_cast<int>(items_.size()) - 1);
        Install();
    }

    void Uninstall()
    {
        EHEventStateList = nullptr;
        EHNrOfEventStates = 0;
        EHInputEventList = nullptr;
        EHNrOfInputEvents = 0;
        EHEventRefDate = 0.0;
    }

private:
    void Install()
    {
        statePointers_.clear();
        for (EHStateItem_s &state : states_) {
            statePointers_.push_back(&state);
            std::vector<int> &indices = indices_[&state];
            state.nrOfEventIndices = static_cast<int>(indices.size());
            state.eventIndices = indices.empty() ? nullptr : indices.data();
        }
        itemPointers_.clear();
        for (EHEventItem_t &item : items_) {
            itemPointers_.push_back(&item);
        }
        EHEventStateList = statePointers_.data();
        EHNrOfEventStates = static_cast<int>(statePointers_.size());
        EHInputEventList = itemPointers_.data();
        EHNrOfInputEvents = static_cast<int>(itemPointers_.size());
    }

    std::deque<EHEventDef_t> definitions_;
    std::deque<EHStateItem_s> states_;
    std::deque<EHEventItem_t> items_;
    std::deque<std::vector<EHPropertyDef_t>> properties_;
    std::map<EHStateItem_s *, std::vector<int>> indices_;
    std::vector<EHStateItem_s *> statePointers_;
    std::vector<EHEventItem_t *> itemPointers_;
};

}  // namespace crtest

#endif
