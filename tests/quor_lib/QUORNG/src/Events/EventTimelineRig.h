// An event handler with definitions and input occurrences made in memory, for the tests of the
// event timeline and its instances. The input events span 100 s after the reference date 1000.
#ifndef EVENT_TIMELINE_RIG_H
#define EVENT_TIMELINE_RIG_H

#include "../../../QUOR/SOURCE/EVENT_HANDLER/EHTestSupport.h"

#include <string>
#include <utility>
#include <vector>

#include "EHProperties.h"
#include "EventTimeline.h"

namespace eventrig {

const double REF_DATE = 1000.0;
const double LIST_START = REF_DATE;
const double LIST_END = REF_DATE + 100.0;

// A property definition: label, applicability, default number (isReal) or text.
struct PropertyDef {
    const char* label;
    int option;
    int isReal;
    double number;
    const char* text;
};

class EventTimelineRig : public ehtest::EHTest {
protected:
    void SetUp() override
    {
        ehtest::EHTest::SetUp();
        SetEventList();
    }

    static void SetEventList()
    {
        EHEventRefDate = REF_DATE;
        EHEventStartTime = 0.0;
        EHEventEndTime = LIST_END - REF_DATE;
    }

    void TearDown() override
    {
        timeline_.clearEventInstances();
        ehtest::EHTest::TearDown();
    }

    // Event "WIN" (WIN_ON / WIN_OFF), momentary "PULSE" (PULSE_ON), "POR" with POR labels only,
    // and "KEYED" (KEY_ON / KEY_OFF) whose first property "STATION" applies to both states.
    void DefineEvents(const std::vector<PropertyDef>& keyedProperties = {{"STATION", EH_OPTION_BOTH, 0, 0.0, "NONE"}})
    {
        ehtest::InsertDef({1, "WIN", "WIN_ON", "WIN_OFF"});
        ehtest::InsertDef({2, "PULSE", "PULSE_ON", "", EH_EVENT_FIXED, EH_STATE_MOMENTARY});
        ehtest::InsertDef({3, "POR", "", "", EH_EVENT_FIXED, EH_STATE_CONTINUOUS, "PO1", "PO0"});
        EHEventDef_t* keyed = ehtest::InsertDef({4, "KEYED", "KEY_ON", "KEY_OFF"});
        AddProperties(keyed, keyedProperties);
        EHInitStateList();
    }

    static void AddProperties(EHEventDef_t* def, const std::vector<PropertyDef>& properties)
    {
        def->nrOfProperties = static_cast<int>(properties.size());
        def->properties = EventHandlerCreateProperty(def->nrOfProperties);
        for (size_t i = 0; i < properties.size(); i++) {
            EHPropertyDef_t& property = def->properties[i];
            QUORStringCopy(property.label, EH_LABEL_LENGTH, properties[i].label);
            property.option = properties[i].option;
            property.defaultValue->isReal = properties[i].isReal;
            property.defaultValue->realValue = properties[i].number;
            if (!properties[i].isReal) {
                EHSetPropertyText(property.defaultValue, properties[i].text);
            }
        }
    }

    // An input occurrence at a time after the reference date; count 0 for an uncounted one.
    static EHEventItem_t* Add(const char* event, double time, int state, int count = 0)
    {
        return ehtest::AddOccurrence(event, time, state, count);
    }

    // Gives an occurrence a property value: a number, or a text when text is given.
    static void SetProperty(EHEventItem_t* occurrence, const char* label, double number, const char* text = nullptr)
    {
        EHPropertyValue_t* record = quorng::EventInstance::createEventProperty(occurrence);
        QUORStringCopy(record->label, EH_LABEL_LENGTH, label);
        record->isReal = text == nullptr;
        record->realValue = number;
        if (text != nullptr) {
            EHSetPropertyText(record, text);
        }
    }

    // The windows as (start, end) pairs.
    static std::vector<std::pair<double, double>> Spans(const std::vector<quorng::EventTimeWindow>& windows)
    {
        std::vector<std::pair<double, double>> spans;
        for (const quorng::EventTimeWindow& window : windows) {
            spans.push_back(window.first);
        }
        return spans;
    }

    // The execution times of instances, relative to the reference date.
    static std::vector<double> Times(const std::list<quorng::IEventInstance*>& instances)
    {
        std::vector<double> times;
        for (const quorng::IEventInstance* instance : instances) {
            times.push_back(instance->getExecutionTime() - REF_DATE);
        }
        return times;
    }

    quorng::EventTimeline timeline_;
};

}  // namespace eventrig

#endif
