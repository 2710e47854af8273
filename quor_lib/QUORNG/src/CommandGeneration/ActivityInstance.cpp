#include "ActivityInstance.h"

#include <stdexcept>

namespace quorng {

ActivityInstance::ActivityInstance(IRTimelineEntry_t* entry) : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ACTIVITY)
{
}

ActivityInstance::ActivityInstance(const std::string& experiment, const std::string& activity)
    : TimelineEntryInstance(TIMELINE_INSTANCE_ACTIVITY), m_experiment(experiment), m_activity(activity)
{
}

TimelineEntryInstance* ActivityInstance::clone() const
{
    return new ActivityInstance(*this);
}

// Not complete yet: activity definitions cannot be looked up yet, so an activity made by name
// never finds its definition.
int ActivityInstance::init()
{
    if (getTimelineInstance() == nullptr) {
        throw std::runtime_error("Could not find activity " + m_activity + " in experiment " + m_experiment);
    }
    return updateParameters();
}

DRParameterCall_t**& ActivityInstance::getInstanceParameters()
{
    return getTimelineInstance()->activityDef->parameter;
}

int& ActivityInstance::getNrOfInstanceParameters()
{
    return getTimelineInstance()->activityDef->nrOfParameters;
}

}  // namespace quorng
