// The instance of one ACTIVITY entry of the command-generation timeline (instance type 2), or
// of an activity made by name.
// Not complete yet: only construction, cloning, the parameter list and the base's
// initialisation; the activity definition lookup and the expansion come later.
#ifndef QUORNG_ACTIVITY_INSTANCE_H
#define QUORNG_ACTIVITY_INSTANCE_H

#include <string>

#include "TimelineEntryInstance.h"

namespace quorng {

class ActivityInstance : public TimelineEntryInstance {
public:
    explicit ActivityInstance(IRTimelineEntry_t* entry);
    // No entry yet: init() builds it from the labels.
    ActivityInstance(const std::string& experiment, const std::string& activity);
    ActivityInstance(const ActivityInstance& other) = default;

    TimelineEntryInstance* clone() const override;
    int init() override;
    // The parameter records of the entry's activity part.
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;

private:
    std::string m_experiment;
    std::string m_activity;
};

}  // namespace quorng

#endif
