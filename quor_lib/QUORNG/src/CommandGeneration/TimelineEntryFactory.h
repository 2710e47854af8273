// Decides which class of instance represents a timeline entry, makes it and initialises it.
#ifndef QUORNG_TIMELINE_ENTRY_FACTORY_H
#define QUORNG_TIMELINE_ENTRY_FACTORY_H

#include <string>

#include "InputReader.h"
#include "TimelineTypes.h"

namespace quorng {

class TimelineEntryInstance;

class TimelineEntryFactory {
public:
    // An observation, activity or action instance by its labels (the caller owns it); null for
    // any other type, or when it cannot be made (the reason is logged as an error).
    static TimelineEntryInstance* createTimelineInstance(TimelineInstanceType_e type, const std::string& experiment,
                                                         const std::string& label);
    // The instance that represents a copy of entry (the caller owns it), or null when it cannot
    // be made (the reason is logged as an error).
    static TimelineEntryInstance* createTimelineInstance(IRTimelineEntry_t* entry);
};

}  // namespace quorng

#endif
