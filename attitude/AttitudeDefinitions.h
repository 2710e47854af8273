#ifndef ORVO_ATTITUDE_DEFINITIONS_H
#define ORVO_ATTITUDE_DEFINITIONS_H

#include <cstdint>

namespace orvo {
namespace AttitudeDefinitions {

// How much attitude the generation of a timeline entry computes: only the spans and kinds of
// its profiles, also its internal slews as polynomial profiles, or also every other part
// sampled in time.
enum ProfileOption_e { PO_NO_ATTITUDE = 0, PO_SLEW_ATTITUDE = 1, PO_ALL_ATTITUDE = 2 };

// Where a block stands relative to the reference blocks it is joined to by slews.
enum RelPosition_e : int32_t { RP_ALONE = 0, RP_AFTER = 1, RP_BEFORE = 2, RP_BETWEEN = 3 };

// How a block's times may change to join its neighbours: kept (a slew fills each gap), slid
// keeping the duration towards the block before or after, or with the start, the end or both
// moved to the slews' or the neighbours' times.
enum RelFitting_e : int32_t {
    RF_NONE = 0,
    RF_SLIDE_BEFORE = 1,
    RF_SLIDE_AFTER = 2,
    RF_ADJUST_START = 3,
    RF_ADJUST_END = 4,
    RF_ADJUST_BOTH = 5,
};

// What a caller learns of one block definition in one call: its planning flags and the
// reference times that fix its attitude in time. A time is set only when its flag is.
struct BlockInfo_s {
    bool isMaintenanceBlock = false;
    bool hasInternalSlews = false;
    // The pointing mode is CAPTURE; the capture time is absolute or relative as the block holds it.
    bool isCapture = false;
    double captureTime = 0.0;
    bool isComposite = false;
    double compositeRefTime = 0.0;
    bool hasPhaseAngleRef = false;
    double phaseAngleRefTime = 0.0;
    bool hasDerPhaAngRef = false;
    double derPhaAngRefTime = 0.0;
};

} // namespace AttitudeDefinitions
} // namespace orvo

#endif
