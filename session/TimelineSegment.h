#ifndef TIMELINE_SEGMENT_H
#define TIMELINE_SEGMENT_H

#include <map>
#include <string>
#include <vector>

#include "AbsTime.h"
#include "JsonDocument.h"
#include "ReportHelper.h"
#include "SegmentInstance.h"

// The reader of a JSON segment timeline (log module "SKIFF"): the trajectory, mnemonic and
// name of the timeline, its default block and its segments. With an active time filter it
// keeps the segments inside the window and, when asked to, cuts those crossing its edges
// (dropping cut segments shorter than five minutes). The kept segments are sorted by start.
class TimelineSegment : public ReportHelper {
public:
    explicit TimelineSegment(ReportHandler* handler);

    // The filter is active when neither time is invalid; resize cuts segments at its edges.
    void setTimeFilter(AbsTime& filterStart, AbsTime& filterEnd, bool resize);
    // Empties the segment list and reads the file; 0, or -1 when a required member is
    // missing (members read before it keep their values).
    int loadFromJsonFile(std::string path);

    // Reads the segments of the "segments" value into the list.
    void parseSegmentElement(const quorng::JsonValue& value);
    // One segment object, its members read independently.
    SegmentInstance parseSegmentInstElement(const quorng::JsonValue& element);
    // Keeps a cut segment unless it lasts less than five minutes.
    void addSegmentInstance(const SegmentInstance& segment);
    // True when the first segment starts strictly before the second.
    static bool compareInstances(const SegmentInstance& first, const SegmentInstance& second);

    // Reads the file's JSON into the document; a root that is not an object, or a text that
    // does not parse, leaves an empty object. False, after "Error in reading the file: " and the
    // reason on standard output (VeldConfig::loadTextFromFile), when the path does not name a
    // readable regular file.
    static bool readJsonRoot(const std::string& path, quorng::JsonDocument& document);

    // A text member that opens a segment timeline, with the ERROR logged when it is missing
    // and the field the reader keeps it in.
    struct headerText_s {
        const char* member;
        const char* missingMessage;
        std::string TimelineSegment::*field;
    };
    // The texts in the order they are checked, before "segments".
    static const headerText_s HEADER_TEXTS[3];
    static const char SEGMENTS_MISSING[];
    // The text of a slew policy in a timeline file; "NONE" for a segment that names none.
    static const char* slewPolicyName(SegmentInstance::slewPolicy_e policy);

    AbsTime startTime;
    AbsTime endTime;
    AbsTime filterStartTime;
    AbsTime filterEndTime;
    bool resizePtrBlocks;
    bool filterActive;
    std::string trajectory;
    std::string mnemonic;
    std::string name;
    std::string defaultBlock;
    std::vector<SegmentInstance> segments;
    std::map<std::string, SegmentInstance::slewPolicy_e> slewPolicyMap;

private:
    // A segment left in the window, cut at its edges when it crosses them.
    void filterSegment(SegmentInstance segment);
    // The policy of the "slew_policy" text; NONE, with a warning, for an unknown text.
    SegmentInstance::slewPolicy_e readSlewPolicy(const std::string& text, const std::string& segmentName);
    void logSegmentTimes();
};

#endif
