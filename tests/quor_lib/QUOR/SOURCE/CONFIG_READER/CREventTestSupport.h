// A small event list for the configuration reader tests: event definitions inserted into the
// event handler's table, their run-time states built by the event handler, and input event
// occurrences. Every change rebuilds the states and occurrences, so state records are looked up
// by event name after the last change.
#ifndef CR_EVENT_TEST_SUPPORT_H
#define CR_EVENT_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "EHProperties.h"
#include "EHStateHandler.h"
#include "EventHandler.h"
#include "QUORStringUtils.h"

namespace crtest {

// A property definition of an event: its label, value type and option.
struct EventProperty {
    std::string label;
    int type;
    int option;
};

class EventList {
public:
    EventList() = default;
    EventList(const EventList &) = delete;
    EventList &operator=(const EventList &) = delete;
    ~EventList() { EventHandlerCleanup(); }

    // Adds an event; an empty label stands for "no label". An engine event is the one with items,
    // with a state for every field of view described when the list changes.
    void AddEvent(const char *name, const char *activeLabel, const char *inactiveLabel,
                  int eventType = EH_EVENT_FIXED, int stateType = EH_STATE_CONTINUOUS)
    {
        events_.push_back({name, activeLabel, inactiveLabel, eventType, stateType, 0, 0, {}});
        Rebuild();
    }

    // Adds PTB events, each with the active label "<name>_ON", and rebuilds the list once.
    void AddPTBEvents(const std::vector<std::string> &names)
    {
        for (const std::string &name : names) {
            events_.push_back({name, name + "_ON", "", EH_EVENT_PTB, EH_STATE_CONTINUOUS, 0, 0, {}});
        }
        Rebuild();
    }

    // Adds a FIXED event that has sub-events.
    void AddParentEvent(const char *name, const char *activeLabel, const char *inactiveLabel)
    {
        events_.push_back({name, activeLabel, inactiveLabel, EH_EVENT_FIXED, EH_STATE_CONTINUOUS, 1, 0, {}});
        Rebuild();
    }

    // Adds a PTB multi-event with the given number of sub-events.
    void AddMultiEvent(const char *name, const char *activeLabel, const char *inactiveLabel, int nrOfSubEvents)
    {
        events_.push_back({name, activeLabel, inactiveLabel, EH_EVENT_PTB, EH_STATE_CONTINUOUS, 1, nrOfSubEvents, {}});
        Rebuild();
    }

    // Gives an event property definitions.
    void SetProperties(const char *name, std::vector<EventProperty> properties)
    {
        for (Event &event : events_) {
            if (event.name == name) {
                event.properties = std::move(properties);
            }
        }
        Rebuild();
    }

    // Appends a timed occurrence (time relative to EHEventRefDate); count 0 means no count.
    void AddOccurrence(const char *name, double time, int stateNumber, int count = 0)
    {
        occurrences_.push_back({name, time, stateNumber, count});
        Rebuild();
    }

    // Forgets every event and occurrence: no state label is known any more.
    void Uninstall()
    {
        events_.clear();
        occurrences_.clear();
        EventHandlerCleanup();
    }

    // The run-time state of an event, valid until the next change of the list.
    EHStateItem_s *State(const char *name) const
    {
        int nrOfStates = 0;
        return EHGetFirstStateOfDef(EHGetEventDefIndexByLabel(name), &nrOfStates);
    }

private:
    struct Event {
        std::string name;
        std::string activeLabel;
        std::string inactiveLabel;
        int eventType;
        int stateType;
        int hasSubEvents;
        int nrOfSubEvents;
        std::vector<EventProperty> properties;
    };
    struct Occurrence {
        std::string name;
        double time;
        int stateNumber;
        int count;
    };

    static void Copy(char *label, const std::string &text) { QUORStringCopy(label, EH_LABEL_LENGTH, text.c_str()); }

    static void Insert(const Event &event, int eventId)
    {
        EHEventDef_t *definition = EHCreateEventDef();
        definition->eventId = event.eventType == EH_EVENT_QUOR ? EH_FOV_EVENT_ID : eventId;
        Copy(definition->eventName, event.name);
        Copy(definition->activeLabel, event.activeLabel);
        Copy(definition->inactiveLabel, event.inactiveLabel);
        definition->eventType = event.eventType;
        definition->stateType = event.stateType;
        definition->hasSubEvents = event.hasSubEvents;
        if (event.nrOfSubEvents > 0) {
            Copy(definition->subEventKey, std::to_string(event.nrOfSubEvents));
            definition->subEventOffset = 1000;
        }
        definition->nrOfProperties = static_cast<int>(event.properties.size());
        definition->properties = EventHandlerCreateProperty(definition->nrOfProperties);
        for (size_t i = 0; i < event.properties.size(); i++) {
            Copy(definition->properties[i].label, event.properties[i].label);
            definition->properties[i].type = event.properties[i].type;
            definition->properties[i].option = event.properties[i].option;
        }
        EHInsertEventDef(definition);
    }

    void Rebuild() const
    {
        EventHandlerDefinitionsCleanup();
        for (size_t i = 0; i < events_.size(); i++) {
            Insert(events_[i], static_cast<int>(i) + 1);
        }
        EHInitStateList();
        for (const Occurrence &occurrence : occurrences_) {
            EHEventItem_t *item = EHAddInputEvent(State(occurrence.name.c_str()), 0);
            item->hasCount = occurrence.count != 0;
            item->count = occurrence.count;
            item->isTimed = 1;
            item->time = occurrence.time;
            item->state = occurrence.stateNumber;
        }
        EHResortRecords();
    }

    std::vector<Event> events_;
    std::vector<Occurrence> occurrences_;
};

}  // namespace crtest

#endif
