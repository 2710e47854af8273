#ifndef ORVO_EVENT_DEFINITIONS_H
#define ORVO_EVENT_DEFINITIONS_H

#include <vector>

#include "ParameterProfile.h"

namespace orvo {

// The event windows computed for one attitude event over an attitude profile list: plain
// values that own their lists.
namespace EventDefinitions {

// One interval in which the event was true, sampled at the compute step. Times in seconds,
// values in the event's output unit.
struct EventWindow_s {
    // The first sampled time at which the event was true.
    double startTime = 0.0;
    // The first sampled time after that at which it was false, or the end of the range.
    double endTime = 0.0;
    // The event is parametric and the two values are set.
    bool hasValues = false;
    double minimumValue = 0.0;
    double maximumValue = 0.0;
};

// The windows of one event in time order, and the samples of its parameter when they were
// asked for.
struct EventData_s {
    std::vector<EventWindow_s> windows;
    ParameterProfile parameterProfile;
};

} // namespace EventDefinitions

} // namespace orvo

#endif
