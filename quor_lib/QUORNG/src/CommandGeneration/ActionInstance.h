// The instance of one entry of the command-generation timeline that calls an action of an
// experiment (instance type 3), or of an action call made by name.
// Not complete yet: only construction, building the entry of an action made by name, cloning,
// the parameter list and the base's initialisation; the typed parameter values and their
// write-back come later.
#ifndef QUORNG_ACTION_INSTANCE_H
#define QUORNG_ACTION_INSTANCE_H

#include <string>

#include "TimelineEntryInstance.h"

namespace quorng {

class ActionInstance : public TimelineEntryInstance {
public:
    explicit ActionInstance(IRTimelineEntry_t* entry);
    // No entry yet: init() builds it from the labels.
    ActionInstance(const std::string& experiment, const std::string& action);
    ActionInstance(const ActionInstance& other) = default;

    TimelineEntryInstance* clone() const override;
    int init() override;
    // The parameter records of the entry's action call.
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;
    // Gives the instance a plain-time entry at 0 calling the described action, with no
    // parameters; throws std::runtime_error when the experiment does not describe it.
    virtual void createTimelineInstance(const std::string& experiment, const std::string& action);

private:
    std::string m_experiment;
    std::string m_action;
};

}  // namespace quorng

#endif
