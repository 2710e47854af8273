/*
 * Ties a timeline entry that requests an activity to that activity's definition and expands it
 * into the timeline. An instance starts from an existing entry or from two labels; in the second
 * case init() must run first, because the label, parameter and expansion methods read the entry's
 * activity part. That part also holds the flag that keeps an activity from being expanded twice.
 */
#include "ActivityInstance.h"

#include <stdexcept>

#include "ExperimentDefinition.h"
#include "IRRecordMemory.h"
#include "InputReaderExt.h"
#include "QUORStringUtils.h"

namespace quorng {

ActivityInstance::ActivityInstance(IRTimelineEntry_t* entry) : TimelineEntryInstance(entry, TIMELINE_INSTANCE_ACTIVITY)
{
}

ActivityInstance::ActivityInstance(const std::string& experiment, const std::string& activity)
    : TimelineEntryInstance(TIMELINE_INSTANCE_ACTIVITY), m_experiment(experiment), m_activity(activity)
{
}

QUORValue* ActivityInstance::getParameter(char const*) const
{
    return nullptr;
}

const char* ActivityInstance::getExperimentLabel() const
{
    return getActivityDefinition()->experiment;
}

const char* ActivityInstance::getInstanceLabel() const
{
    return getActivityDefinition()->activity;
}

TimelineEntryInstance* ActivityInstance::clone() const
{
    return new ActivityInstance(*this);
}

int ActivityInstance::init()
{
    if (getTimelineInstance() == nullptr) {
        createTimelineInstance(m_experiment, m_activity);
    }
    // Binding comes before updateParameters(), which takes the missing parameters from the
    // definition.
    setTimelineDefinition();
    return updateParameters();
}

void ActivityInstance::createTimelineInstance(const std::string& experiment, const std::string& activity)
{
    const std::string notFound = "Could not find activity " + activity + " in experiment " + experiment;
    // The longest label accepted has IR_LABEL_LENGTH - 1 characters, which leaves room for the
    // terminating null.
    if (experiment.size() >= IR_LABEL_LENGTH || activity.size() >= IR_LABEL_LENGTH) {
        throw std::runtime_error(notFound);
    }
    TimelineEntryInstance::createTimelineInstance();
    IRTimelineEntry_t* entry = getTimelineInstance();
    entry->timeType = IR_TIME_PLAIN;
    entry->requestType = IR_REQUEST_ACTIVITY;
    entry->activityDef = IRNewRecord<IRActivityDef_t>();
    QUORStringCopy(entry->activityDef->activity, sizeof(entry->activityDef->activity), activity.c_str());
    QUORStringCopy(entry->activityDef->experiment, sizeof(entry->activityDef->experiment), experiment.c_str());
    // The definition is looked up by the labels just copied into the entry, so this cannot run
    // earlier.
    setTimelineDefinition();
    if (getDefinition() == nullptr) {
        throw std::runtime_error(notFound);
    }
}

void ActivityInstance::setTimelineDefinition()
{
    const IRActivityDef_t* part = getActivityDefinition();
    ExperimentDefinition* experiment = InputReaderExt::Instance()->getExperiment(part->experiment);
    if (experiment != nullptr) {
        setDefinition(experiment->getActivityDefinition(part->activity));
    }
}

void ActivityInstance::expand(ITimeline* timeline, const CGExpLevel_t& level)
{
    IRActivityDef_t* part = getActivityDefinition();
    // A call at level 1 returns without setting the flag, so a later call at level 2 still expands
    // the activity.
    if (part->expanded != 0 || level < 2) {
        return;
    }
    auto* definition = dynamic_cast<ActivityDefinition*>(getDefinition());
    if (definition != nullptr && !definition->getTimelinePlugin().empty()) {
        InputReaderExt::Instance()->modifyExpTimeline(part->experiment, definition->getTimelinePlugin(), timeline,
                                                      this);
    }
    TimelineEntryInstance::expand(timeline, level);
    // Set last, so that an exception from the plug-in or the base class leaves the activity open
    // to another expansion.
    part->expanded = 1;
}

DRParameterCall_t**& ActivityInstance::getInstanceParameters()
{
    // A reference to the entry's own pointer, through which a caller can replace the whole array
    // and not just its records.
    return getActivityDefinition()->parameter;
}

int& ActivityInstance::getNrOfInstanceParameters()
{
    return getActivityDefinition()->nrOfParameters;
}

double ActivityInstance::getDuration()
{
    return 0.0;
}

IRActivityDef_t* ActivityInstance::getActivityDefinition() const
{
    return getTimelineInstance()->activityDef;
}

}  // namespace quorng
