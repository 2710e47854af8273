// Interface of a timeline of instances, as plug-ins see it. Plug-ins are compiled against the
// order of its virtual operations, so it never changes.
#ifndef QUORNG_ITIMELINE_H
#define QUORNG_ITIMELINE_H

#include <string>
#include <vector>

#include "TimelineTypes.h"

namespace quorng {

class ITimelineInstance;
class TimelineEntryInstance;

class ITimeline {
public:
    virtual ~ITimeline() = default;
    // The instances of one type, or all of them, in list order; the timeline keeps owning them.
    virtual std::vector<const ITimelineInstance*> getInstances(TimelineInstanceType_e type) const = 0;
    virtual std::vector<const ITimelineInstance*> getInstances() const = 0;
    // Deletes this very object when it is in the list; false otherwise.
    virtual bool removeTimelineInstance(ITimelineInstance* instance) = 0;
    // Appends a clone of the instance and answers it; null for null or a foreign object.
    virtual TimelineEntryInstance* copyTimelineInstance(ITimelineInstance* instance) = 0;
    // Appends a new instance of the type with the experiment and instance labels; null when
    // none can be made.
    virtual TimelineEntryInstance* createTimelineInstance(TimelineInstanceType_e type, const std::string& experiment,
                                                          const std::string& label) = 0;
    // Appends the instance; the timeline takes ownership.
    virtual void addTimelineInstance(TimelineEntryInstance* instance) = 0;
};

}  // namespace quorng

#endif
