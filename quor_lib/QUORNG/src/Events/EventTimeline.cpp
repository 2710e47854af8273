/*
 * Builds instances over the event handler's input list, answers queries on them by label and
 * state, and pairs starts with ends into time windows. The instances list owns the objects, while
 * eventMap files the same pointers under their event names; initialise rebuilds both. Queries
 * return sorted copies of the lists, whose pointers are valid only until the next initialise or
 * the end of the timeline. New occurrences go into the event handler's records and into both
 * containers, and the export lends the input list to the event file writer.
 */
#include "EventTimeline.h"

#include <cstring>

#include "EHEventDefs.h"
#include "EHEventLists.h"
#include "OWEventFileWriter.h"

namespace quorng {

namespace {

const char* const COUNT_KEY = "count";

// Labels longer than the event handler's fields name nothing.
bool IsUsableLabel(const char* label)
{
    // Strictly shorter, which leaves room for the terminator in a field of EH_LABEL_LENGTH
    // characters.
    return label != nullptr && std::strlen(label) < EH_LABEL_LENGTH;
}

void AppendIfSet(std::vector<std::string>& labels, const char* label)
{
    if (label[0] != '\0') {
        labels.push_back(label);
    }
}

// The state labels under which occurrences of an event are offered.
std::vector<std::string> AcceptedStateLabels(const EHEventDef_t* def)
{
    std::vector<std::string> labels;
    AppendIfSet(labels, def->activeLabel);
    AppendIfSet(labels, def->porActiveLabel);
    // A momentary event has no end state to offer, so only its active labels count.
    if (def->stateType != EH_STATE_MOMENTARY) {
        AppendIfSet(labels, def->inactiveLabel);
        AppendIfSet(labels, def->porInactiveLabel);
    }
    return labels;
}

std::list<IEventInstance*> SortedByTime(std::list<IEventInstance*> list)
{
    // The list is a copy, so sorting leaves the timeline's own order alone. list::sort is stable:
    // occurrences at the same time stay in the order in which they were added.
    list.sort(EventInstance::compare);
    return list;
}

std::list<IEventInstance*> InState(const std::list<IEventInstance*>* list, bool start)
{
    std::list<IEventInstance*> result;
    if (list != nullptr) {
        for (IEventInstance* instance : *list) {
            if (instance->getEventStateBool() == start) {
                result.push_back(instance);
            }
        }
    }
    return SortedByTime(result);
}

// How an end occurrence finds the window it closes.
struct PairingTarget {
    // When byCount is set only count is compared; otherwise isText chooses between text and
    // number.
    bool byCount;
    std::string key;
    bool isText;
    std::string text;
    double number;
    long long count;
};

bool OpensMatchingWindow(IEventInstance* opening, const PairingTarget& target)
{
    // This lookup may add the property with its default to the opening occurrence, if it is
    // defined but not yet present.
    QUORValue* property = opening->getProperty(target.key.c_str());
    if (target.byCount) {
        return property != nullptr && static_cast<long long>(property->getUInt(0)) == target.count;
    }
    // An opening that does not know the key property cannot contradict it, so it accepts any end.
    if (property == nullptr) {
        return true;
    }
    if (target.isText) {
        const char* text = property->getString();
        return text != nullptr && target.text == text;
    }
    return property->getDouble(0) == target.number;
}

}  // namespace

EventTimeline::~EventTimeline()
{
    clearEventInstances();
}

void EventTimeline::initialise()
{
    clearEventInstances();
    createReferences();
}

void EventTimeline::clearEventInstances()
{
    // eventMap still holds the deleted pointers after this, which is why initialise goes straight
    // on to createReferences, where the map is cleared first.
    for (IEventInstance* instance : instances) {
        delete instance;
    }
    instances.clear();
}

void EventTimeline::createReferences()
{
    eventMap.clear();
    std::map<std::string, std::vector<std::string>> acceptedLabels;
    for (int i = 0; i < EHGetNrOfEventDefs(); i++) {
        const EHEventDef_t* def = EHGetEventDefByIndex(i);
        std::vector<std::string> labels = AcceptedStateLabels(def);
        if (!labels.empty()) {
            acceptedLabels[def->eventName] = labels;
        }
        // Every defined event gets an entry, even without occurrences or labels. A list found by
        // findList therefore means that the event is known, not that it has happened.
        eventMap.emplace(def->eventName, std::list<IEventInstance*>());
    }
    for (int i = 0; i < EHNrOfInputEvents; i++) {
        auto* instance = new EventInstance(EHInputEventList[i]);
        const auto found = acceptedLabels.find(instance->getEventLabel());
        bool kept = false;
        if (found != acceptedLabels.end()) {
            // The text can fall back to the event name when the state has no label. Such an
            // occurrence is dropped unless that name is also an accepted label.
            const std::string stateText = instance->getEventStateString();
            for (const std::string& label : found->second) {
                if (label == stateText) {
                    addInstance(instance);
                    kept = true;
                    break;
                }
            }
        }
        // An instance not filed in the lists has no other owner and must be deleted here; its
        // record stays in the input list.
        if (!kept) {
            delete instance;
        }
    }
}

void EventTimeline::addInstance(EventInstance* instance)
{
    instances.push_back(instance);
    eventMap[instance->getEventLabel()].push_back(instance);
}

const std::list<IEventInstance*>* EventTimeline::findList(const std::string& name) const
{
    const auto found = eventMap.find(name);
    return found != eventMap.end() ? &found->second : nullptr;
}

EventInstance* EventTimeline::createInstance(const char* label, bool start, double time)
{
    if (!IsUsableLabel(label)) {
        return nullptr;
    }
    std::string stateLabel;
    std::string eventName;
    // The label may name an event or one of its states, and an event name is tried first. With an
    // event name, start selects the state label.
    if (findList(label) != nullptr) {
        const EHEventDef_t* def = EventHandlerGetEventLabel(label);
        if (def == nullptr) {
            return nullptr;
        }
        const char* stateText = start ? def->activeLabel : def->inactiveLabel;
        const char* porText = start ? def->porActiveLabel : def->porInactiveLabel;
        stateLabel = stateText[0] != '\0' ? stateText : porText;
        if (stateLabel.empty()) {
            return nullptr;
        }
        eventName = label;
    } else {
        int active = 0;
        const EHEventDef_t* def = EHGetEventDefByState(label, nullptr, &active, nullptr);
        // A state label already implies start or end, so it must agree with the start argument:
        // the label of an active state with start false is refused.
        if (def == nullptr || (active == 1) != start || findList(def->eventName) == nullptr) {
            return nullptr;
        }
        stateLabel = label;
        eventName = def->eventName;
    }
    int isActive = 0;
    EHStateItem_s* stateItem = EventHandlerGetEventState(stateLabel.c_str(), nullptr, nullptr, &isActive);
    // An uncounted occurrence selects no sub-event of a multi-event.
    if (stateItem == nullptr || stateItem->isMulti) {
        return nullptr;
    }
    EHEventItem_t* occurrence = EHAddInputEvent(stateItem, 0);
    // The record is completed before the instance is made, since the constructor reads the state
    // and keeps it.
    occurrence->state = start ? 1 : 0;
    occurrence->hasCount = 0;
    occurrence->count = 0;
    occurrence->isTimed = 1;
    occurrence->sequence = 0;
    occurrence->time = time - EHEventRefDate;
    auto* instance = new EventInstance(occurrence);
    // Added at the end whatever its time; the queries sort their copies, so no ordered insertion
    // is needed.
    instances.push_back(instance);
    eventMap[eventName].push_back(instance);
    return instance;
}

std::list<IEventInstance*> EventTimeline::getInstances() const
{
    return SortedByTime(instances);
}

std::list<IEventInstance*> EventTimeline::getInstances(const char* label) const
{
    if (!IsUsableLabel(label)) {
        return {};
    }
    // An event name returns starts and ends together, whereas a state label returns only the
    // occurrences in that state.
    if (const std::list<IEventInstance*>* list = findList(label)) {
        return SortedByTime(*list);
    }
    int active = 0;
    const EHEventDef_t* def = EHGetEventDefByState(label, nullptr, &active, nullptr);
    if (def == nullptr) {
        return {};
    }
    return InState(findList(def->eventName), active == 1);
}

std::list<IEventInstance*> EventTimeline::getInstances(const char* label, bool start) const
{
    if (!IsUsableLabel(label)) {
        return {};
    }
    // Here a state label serves only to find its event, and the start argument alone selects the
    // state. An inactive label with start true thus gives the start occurrences.
    const std::list<IEventInstance*>* list = findList(label);
    if (list == nullptr) {
        int active = 0;
        const EHEventDef_t* def = EHGetEventDefByState(label, nullptr, &active, nullptr);
        list = def != nullptr ? findList(def->eventName) : nullptr;
    }
    return InState(list, start);
}

// Takes the occurrences in the order given, so they should be sorted by time. Each window holds
// its start, its end and the instance that opened it, or the closing instance if no start was
// found. Windows are listed in the order in which they were added, so one reaching back to the
// list start can follow a later start.
std::vector<EventTimeWindow> EventTimeline::getTimeWindowVector(std::list<IEventInstance*>& occurrences)
{
    const double listStart = EHEventRefDate + EHEventStartTime;
    const double listEnd = EHEventRefDate + EHEventEndTime;
    const double openEnd = -1.0;
    std::vector<EventTimeWindow> windows;
    // Positions are kept instead of pointers, because windows may move its elements as it grows.
    std::vector<size_t> open;  // positions of the windows still open, in window order
    long long unmatchedEnds = 0;
    for (IEventInstance* occurrence : occurrences) {
        auto* instance = dynamic_cast<EventInstance*>(occurrence);
        if (instance == nullptr) {
            continue;
        }
        const double time = instance->getExecutionTime();
        if (instance->getEventStateBool()) {
            // A momentary start is a complete window of zero length and never waits for an end.
            const bool closed = instance->isMomentary();
            windows.push_back({{time, closed ? time : openEnd}, instance});
            // The -1 is only a filler: a matching end or the final loop replaces it.
            if (!closed) {
                open.push_back(windows.size() - 1);
            }
            continue;
        }
        PairingTarget target{true, COUNT_KEY, false, "", 0.0, 0};
        QUORValue* keyProperty = instance->getProperty("propertyKey");
        const char* keyText = keyProperty != nullptr ? keyProperty->getString() : nullptr;
        if (keyText != nullptr && std::strcmp(keyText, COUNT_KEY) != 0) {
            target.byCount = false;
            target.key = keyText;
        }
        QUORValue* property = instance->getProperty(target.key.c_str());
        if (property == nullptr) {
            break;  // nothing to pair by: the windows still open end with the list
        }
        if (target.byCount) {
            // Ends whose start lies before the list shift the numbering. If the first end, count
            // 1, finds no start, the next start has count 1 and its end count 2; 2 - 1 = 1 then
            // matches. The signed type lets the result drop below 0, where it matches no opening.
            target.count = static_cast<long long>(property->getUInt(0)) - unmatchedEnds;
        } else if (property->getType() == DT_STRING) {
            target.isText = true;
            target.text = property->getString() != nullptr ? property->getString() : "";
        } else {
            target.number = property->getDouble(0);
        }
        bool matched = false;
        // The search runs from the oldest open window, so with equal keys the earliest start is
        // closed first. The erased entry cannot be matched again.
        for (size_t i = 0; i < open.size(); i++) {
            if (OpensMatchingWindow(windows[open[i]].second, target)) {
                windows[open[i]].first.second = time;
                open.erase(open.begin() + static_cast<long>(i));
                matched = true;
                break;
            }
        }
        if (!matched) {
            // No start was found, so the window is taken to have been open since the beginning of
            // the list.
            windows.push_back({{listStart, time}, instance});
            unmatchedEnds++;
        }
    }
    for (size_t position : open) {
        windows[position].first.second = listEnd;
    }
    return windows;
}

void EventTimeline::exportInputEventsToFile(const char* fileName)
{
    // The writer works on the output globals, so they are saved, pointed at the input events for
    // one call and then restored. Any further global changed for the export needs the same
    // treatment.
    EHEventItem_t** outputList = EHOutputEventList;
    const int outputCount = EHNrOfOutputEvents;
    const double outputRefDate = EHOutputRefDate;
    const int32_t useXML = OWEVFUseXMLFormat;
    const int targets[] = {EHGlobalEventTarget, EHFixedEventTarget, EHPTBEventTarget, EHQUOREventTarget};
    // A string of its own, so that the old name survives the setting of the new one below.
    const std::string outFileName = EventHandlerGetOutFileName(0);

    // Only the pointer is lent: the events are neither copied nor moved. The count and the
    // reference date must change with it, as the times are relative to that date.
    EHOutputEventList = EHInputEventList;
    EHNrOfOutputEvents = EHNrOfInputEvents;
    EHOutputRefDate = EHEventRefDate;
    OWSetEVFFileFormat(1);
    EHGlobalEventTarget = EHFixedEventTarget = EHPTBEventTarget = EHQUOREventTarget = 1;
    EventHandlerSetOutFileName(fileName != nullptr ? fileName : "");
    EventHandlerWriteEventFile();

    EHOutputEventList = outputList;
    EHNrOfOutputEvents = outputCount;
    EHOutputRefDate = outputRefDate;
    OWSetEVFFileFormat(useXML);
    // The indices follow the order of the targets array above, so the two must be changed
    // together.
    EHGlobalEventTarget = targets[0];
    EHFixedEventTarget = targets[1];
    EHPTBEventTarget = targets[2];
    EHQUOREventTarget = targets[3];
    EventHandlerSetOutFileName(outFileName.c_str());
}

}  // namespace quorng
