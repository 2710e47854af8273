// The instance of one observation of the command-generation timeline (instance type 1): an
// OBS_START entry with its OBS_END folded in, or an observation made by name.
// Not complete yet: only construction, cloning, the parameter list and the base's
// initialisation; the definition lookup, parameter values, profiles and expansion come later.
#ifndef QUORNG_OBSERVATION_INSTANCE_H
#define QUORNG_OBSERVATION_INSTANCE_H

#include <string>

#include "TimelineEntryInstance.h"

namespace quorng {

class ObservationInstance : public TimelineEntryInstance {
public:
    explicit ObservationInstance(IRTimelineEntry_t* entry);
    // No entry yet: init() builds it from the labels.
    ObservationInstance(const std::string& experiment, const std::string& observation, const std::string& module);
    ObservationInstance(const ObservationInstance& other) = default;

    TimelineEntryInstance* clone() const override;
    int init() override;
    // The parameter records of the entry's observation part.
    DRParameterCall_t**& getInstanceParameters() override;
    int& getNrOfInstanceParameters() override;

private:
    std::string m_experiment;
    std::string m_observation;
    std::string m_module;
};

}  // namespace quorng

#endif
