// The definition of one activity of an experiment.
// Not complete yet: only what the common definition base gives.
#ifndef QUORNG_ACTIVITY_DEFINITION_H
#define QUORNG_ACTIVITY_DEFINITION_H

#include "TimelineEntryDefinition.h"

namespace quorng {

class ActivityDefinition : public TimelineEntryDefinition {
public:
    using TimelineEntryDefinition::TimelineEntryDefinition;
};

}  // namespace quorng

#endif
