// The command-generation layer's timeline: an ordered list of instances, filled from the engine
// core's timeline, edited and expanded, sorted by execution time and written back into the
// engine core's timeline. An observation is one instance here and an OBS_START / OBS_END pair
// there. The timeline owns its instances.
#ifndef QUORNG_TIMELINE_H
#define QUORNG_TIMELINE_H

#include <ostream>
#include <vector>

#include "ITimeline.h"

namespace quorng {

class Timeline : public ITimeline {
public:
    Timeline();
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;
    ~Timeline() override;

    // Deletes every instance.
    void clear();
    // Appends an instance per engine-core entry, OBS_END entries left out; answers true.
    bool copyTimeline();
    // Expands every instance, those appended while expanding included, then sorts by time.
    void expandTimeline(const CGExpLevel_t& level);
    // Stable sort by execution time.
    void sortByTime();
    // Replaces the engine core's timeline by new copies of the instances' entries, then has
    // the engine core sort it; answers true.
    bool updateTimeline();

    std::vector<const ITimelineInstance*> getInstances(TimelineInstanceType_e type) const override;
    std::vector<const ITimelineInstance*> getInstances() const override;
    bool removeTimelineInstance(ITimelineInstance* instance) override;
    TimelineEntryInstance* copyTimelineInstance(ITimelineInstance* instance) override;
    TimelineEntryInstance* createTimelineInstance(TimelineInstanceType_e type, const std::string& experiment,
                                                  const std::string& label) override;
    void addTimelineInstance(TimelineEntryInstance* instance) override;

private:
    std::vector<TimelineEntryInstance*> m_instances;
};

// One line per instance: execution time, experiment label, instance label.
std::ostream& operator<<(std::ostream& out, const ITimeline& timeline);

}  // namespace quorng

#endif
