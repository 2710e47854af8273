// The definition of an activity read from an activity definition file: a timeline entry
// definition with the experiment plug-in functions that expand it and give its pointing text.
#ifndef QUORNG_ACTIVITY_DEFINITION_H
#define QUORNG_ACTIVITY_DEFINITION_H

#include <string>

#include "TimelineEntryDefinition.h"

namespace quorng {

class ActivityDefinition : public TimelineEntryDefinition {
public:
    explicit ActivityDefinition(const std::string& label);

    // Raises the minimum duration to the latest time of the entries timed plainly or tagged to
    // the start; it is never lowered.
    void calculateMinDuration() override;

    void setTimelinePlugin(const std::string& name);
    std::string getTimelinePlugin() const;
    void setPTRPlugin(const std::string& name);
    std::string getPTRPlugin() const;

private:
    std::string m_timelinePlugin;
    std::string m_ptrPlugin;
};

}  // namespace quorng

#endif
