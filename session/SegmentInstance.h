#ifndef SEGMENT_INSTANCE_H
#define SEGMENT_INSTANCE_H

#include <string>

#include "AbsTime.h"

// One planning segment of a JSON segment timeline: its times (moved to the time filter's
// edges when it was cut, the times as read then kept apart), its segment definition, timeline
// text, pointing-request snippet and slew policy.
class SegmentInstance {
public:
    // Which end of the segment may give way to a slew; NONE when the segment names no policy.
    enum slewPolicy_e { FLEXIBLE_BLOCK = 0, KEEP_BLOCK = 1, KEEP_START = 2, KEEP_END = 3, NONE = 4 };

    AbsTime startTime;
    AbsTime endTime;
    // The times as read, set only for the side that was cut.
    AbsTime origStartTime;
    AbsTime origEndTime;
    std::string segmentDefinition;
    std::string timeline;
    std::string pointingRequestSnippet;
    slewPolicy_e slewPolicy = NONE;
    bool isCut = false;
};

#endif
