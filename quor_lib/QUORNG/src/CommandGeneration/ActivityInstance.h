// The instance of one ACTIVITY entry of the command-generation timeline (instance type 2), or
// of an activity made by name. It binds the entry to the activity definition of its experiment,
// completes the entry's parameters with the definition's values, and expands into the
// activity's own timeline entries once, from expansion level 2 up.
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

    // An activity hands no parameter values to plug-ins.
    QUORValue* getParameter(char const* name) const override;
    const char* getExperimentLabel() const override;
    const char* getInstanceLabel() const override;
    TimelineEntryInstance* clone() const override;
    // Builds the entry when there is none, binds the definition and appends a copy of every
    // definition parameter the entry does not name; answers the definition's parameter count.
    int init() override;
    // Once and only from level 2 up: the experiment plug-in's timeline function, then the
    // definition's entries; an abort of the plug-in leaves the activity unexpanded.
    void expand(ITimeline* timeline, const CGExpLevel_t& level) override;
    // The parameter records of the entry's activity part.
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;

    using TimelineEntryInstance::getDuration;
    // An activity has no duration of its own: 0.
    virtual double getDuration();

    IRActivityDef_t* getActivityDefinition() const;

private:
    // Gives the instance a plain-time ACTIVITY entry at 0 without parameters; throws
    // std::runtime_error when the experiment defines no such activity (or a label does not fit
    // the entry's label fields).
    void createTimelineInstance(const std::string& experiment, const std::string& activity);
    // The experiment's definition of the entry's activity (null when it has none); unchanged
    // when the experiment is unknown.
    void setTimelineDefinition();

    std::string m_experiment;
    std::string m_activity;
};

}  // namespace quorng

#endif
