#ifndef ORVO_SCHEDULE_DEFINITIONS_H
#define ORVO_SCHEDULE_DEFINITIONS_H

#include <string>
#include <vector>

namespace orvo {

// The records of an attitude schedule: attitude blocks (time spans with an attitude type),
// each holding the observation blocks scheduled in it. Plain values; times in seconds of the
// common time scale, 0 when not given.
namespace ScheduleDefinitions {

enum AttitudeType_e : int {
    AT_DEFAULT = 0,
    AT_SLEW = 1,
    AT_INVALID = 2,
    AT_ALL = 3,
    AT_INTERNAL = 4,
    AT_START = 5,
    AT_END = 6,
    AT_OBSERVATION = 7,
};

enum ObservationType_e : int {
    OT_UNDEFINED = 0,
    OT_OBSERVATION = 1,
    OT_MAINTENANCE = 2,
    OT_DOWNLINK = 3,
    OT_MONITORING = 4,
};

enum AttitudeRequirement_e : int {
    AR_NONE = 0,
    AR_PRIME = 1,
    AR_RIDER = 2,
};

struct ObservationBlock_s {
    int observationType = OT_UNDEFINED;
    std::string mnemonic;
    std::string name;
    int attitudeRequirement = AR_NONE;
    std::vector<std::string> subsystemNames;
    // Both at least 1: observations are ordered by priority, then iteration.
    int schedulingPriority = 0;
    int schedulingIteration = 0;
    double startTime = 0.0;
    double endTime = 0.0;
    // 0 means none.
    double referenceTime = 0.0;
    bool valid = false;
    int lineNumber = 0;
};

struct AttitudeBlock_s {
    double startTime = 0.0;
    double endTime = 0.0;
    bool valid = false;
    int attitudeType = AT_DEFAULT;
    std::vector<ObservationBlock_s> observationBlocks;
    int lineNumber = 0;
};

} // namespace ScheduleDefinitions

} // namespace orvo

#endif
