#include "ObservationInstance.h"

#include <stdexcept>

namespace quorng {

ObservationInstance::ObservationInstance(IRTimelineEntry_t* entry)
    : TimelineEntryInstance(entry, TIMELINE_INSTANCE_OBSERVATION)
{
}

ObservationInstance::ObservationInstance(const std::string& experiment, const std::string& observation,
                                         const std::string& module)
    : TimelineEntryInstance(TIMELINE_INSTANCE_OBSERVATION), m_experiment(experiment), m_observation(observation),
      m_module(module)
{
}

TimelineEntryInstance* ObservationInstance::clone() const
{
    return new ObservationInstance(*this);
}

// Not complete yet: observation definitions cannot be looked up yet, so an observation made by
// name never finds its definition.
int ObservationInstance::init()
{
    if (getTimelineInstance() == nullptr) {
        throw std::runtime_error("Could not find observation " + m_observation + " in experiment " + m_experiment);
    }
    return updateParameters();
}

DRParameterCall_t**& ObservationInstance::getInstanceParameters()
{
    return getTimelineInstance()->observationDef->parameter;
}

int& ObservationInstance::getNrOfInstanceParameters()
{
    return getTimelineInstance()->observationDef->nrOfParameters;
}

}  // namespace quorng
