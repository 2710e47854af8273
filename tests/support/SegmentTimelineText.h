// Segment timelines of the attitude front end written as JSON text: segments with their
// times, slew policy and an inertial pointing of the spacecraft's +Z axis in the J2000 x-y
// plane, in the Heron dialect. Shared by the front end's tests and benchmarks.
#ifndef SEGMENT_TIMELINE_TEXT_H
#define SEGMENT_TIMELINE_TEXT_H

#include <cmath>
#include <string>
#include <vector>

#include "AbsTime.h"

// The absolute time of a time text as the segments give it.
inline AbsTime timeOf(const std::string& text)
{
    AbsTime time;
    time.setFromText(text);
    return time;
}

struct SegmentText {
    std::string name;
    std::string start;   // absolute time text
    std::string end;
    std::string policy;  // empty: no "slew_policy"
    double pointing;     // degrees from J2000 +X
};

// One pointing block of the Heron dialect: +Z held on the direction at the angle.
inline std::string inertialSnippet(double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    return "<block ref=\"OBS\"><attitude ref=\"inertial\"><boresight frame=\"SC\"><x>0</x><y>0</y><z>1</z>"
           "</boresight><target frame=\"EME2000\"><x>" +
           std::to_string(std::cos(radians)) + "</x><y>" + std::to_string(std::sin(radians)) +
           "</y><z>0</z></target><phaseAngle ref=\"powerOptimised\"><yDir>false</yDir></phaseAngle>"
           "</attitude></block>";
}

// The JSON text of a segment timeline with the segments in the given order.
inline std::string segmentTimelineText(const std::vector<SegmentText>& segments)
{
    std::string text = "{\"trajectory\": \"T\", \"mnemonic\": \"M\", \"name\": \"N\", \"default_block\": \"\", "
                       "\"segments\": [";
    for (std::size_t index = 0; index < segments.size(); index++) {
        const SegmentText& segment = segments[index];
        text += (index == 0 ? "{" : ", {");
        text += "\"segment_definition\": \"" + segment.name + "\", \"start\": \"" + segment.start +
                "\", \"end\": \"" + segment.end + "\", \"pointing_request_snippet\": \"";
        for (char c : inertialSnippet(segment.pointing)) {
            text += (c == '"' ? std::string("\\\"") : std::string(1, c));
        }
        text += "\"";
        if (!segment.policy.empty()) {
            text += ", \"slew_policy\": \"" + segment.policy + "\"";
        }
        text += "}";
    }
    return text + "]}";
}

// count KEEP_END segments S0, S1, ... of equal length (seconds) from start (seconds of the
// session's time scale), pointing alternately at 0 and 20 degrees from J2000 +X.
inline std::vector<SegmentText> alternatingSegments(double start, double length, int count)
{
    std::vector<SegmentText> segments;
    for (int index = 0; index < count; index++) {
        segments.push_back({"S" + std::to_string(index), AbsTime(start + index * length).toDisplayText(),
                            AbsTime(start + (index + 1) * length).toDisplayText(), "KEEP_END",
                            index % 2 == 0 ? 0.0 : 20.0});
    }
    return segments;
}

#endif
