// The JSON segment timeline reader on one file, with a time filter chosen from the input's
// size (none, a window without cutting, a window with cutting), then the attitude timeline
// check on the same file; the session log is collected and handed out as the session does.
#include "FuzzSupport.h"
#include "ReportHandler.h"
#include "TimelineAttitude.h"
#include "TimelineSegment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = quorfuzz::writeScratchFile("segments.json", data, size);
    ReportHandler log(0);
    TimelineSegment reader(&log);
    const int filterChoice = static_cast<int>(size % 3);
    if (filterChoice > 0) {
        AbsTime filterStart;
        AbsTime filterEnd;
        filterStart.setFromText("2015-03-03T10:00:00");
        filterEnd.setFromText("2015-03-03T12:00:00");
        reader.setTimeFilter(filterStart, filterEnd, filterChoice == 2);
    }
    reader.loadFromJsonFile(path);
    for (const SegmentInstance &segment : reader.segments) {
        segment.startTime.toDisplayText();
        segment.origEndTime.toDisplayText();
    }
    TimelineAttitude checker(&log);
    checker.loadFromJsonFile(path);
    log.getErrorJson().dump();
    return 0;
}
