#ifndef QUORNG_EVENT_TIMELINE_H
#define QUORNG_EVENT_TIMELINE_H

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "EventInstance.h"

namespace quorng {

// A time window: (start, end) in absolute seconds, with the occurrence that opened it (or the
// end occurrence of a window that has no start occurrence).
typedef std::pair<std::pair<double, double>, EventInstance*> EventTimeWindow;

// The event handler's input event occurrences as event instances, grouped by event name (names
// compare as plain byte strings). New occurrences are added to the event handler on request;
// start and end occurrences pair into time windows; the input events can be written to an
// event file.
class EventTimeline {
public:
    EventTimeline() = default;
    ~EventTimeline();
    EventTimeline(const EventTimeline&) = delete;
    EventTimeline& operator=(const EventTimeline&) = delete;

    // Rebuilds the timeline from the event handler's definitions and input events.
    void initialise();
    // Deletes every instance; the lists of the event map are stale until createReferences.
    void clearEventInstances();
    void createReferences();
    std::map<std::string, std::list<IEventInstance*>>& getEventMap() { return eventMap; }

    // Adds an occurrence of an event (named, or by one of its state labels) at an absolute time;
    // null when the label names neither, or the state does not fit start.
    EventInstance* createInstance(const char* label, bool start, double time);
    // Instances sorted by time (stable): all, of an event name or state label, and of an event
    // name or state label in one state.
    std::list<IEventInstance*> getInstances() const;
    std::list<IEventInstance*> getInstances(const char* label) const;
    std::list<IEventInstance*> getInstances(const char* label, bool start) const;
    // Pairs the time-ordered occurrences of one event into windows.
    std::vector<EventTimeWindow> getTimeWindowVector(std::list<IEventInstance*>& occurrences);
    // Writes the input events as an event file in the XML layout; every setting of the event
    // handler and the writer changed for it is restored afterwards.
    void exportInputEventsToFile(const char* fileName);

private:
    const std::list<IEventInstance*>* findList(const std::string& name) const;
    void addInstance(EventInstance* instance);

    std::list<IEventInstance*> instances;
    std::map<std::string, std::list<IEventInstance*>> eventMap;
};

}  // namespace quorng

#endif
