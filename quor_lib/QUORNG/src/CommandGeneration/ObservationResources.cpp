#include "ObservationResources.h"

#include "ObservationInstance.h"

namespace quorng {

ObservationResources::ObservationResources(const char* name) : name(name != nullptr ? name : "") {}

// Not complete yet: takes the observation's label only, no envelope.
ObservationResources::ObservationResources(ObservationInstance* instance) : name(instance->getInstanceLabel()) {}

}  // namespace quorng
