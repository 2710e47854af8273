/*
 * Reads a JSON timeline into a list of segments sorted by start time, cut to a time window if one
 * is set. The window is applied while the segments are parsed, so setTimeFilter has to come before
 * loadFromJsonFile. Each usable list element is read into a segment and goes to filterSegment,
 * which keeps, drops or shortens it; a shortened one must still pass the minimum duration in
 * addSegmentInstance. A missing header text, segments member or default block ends the load with
 * -1, while a faulty element is logged and skipped.
 */
#include "TimelineSegment.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include <rapidjson/document.h>

#include "AppConfiguration.h"
#include "VeldConfig.h"

namespace {

// A cut segment shorter than this many seconds is left out.
const double MINIMUM_CUT_DURATION = 300.0;

// Indexed by SegmentInstance::slewPolicy_e.
const char* const SLEW_POLICY_NAMES[] = {"FLEXIBLE_BLOCK", "KEEP_BLOCK", "KEEP_START", "KEEP_END", "NONE"};
// This checks the count and not the order: the names must be kept in the order of the enumerators,
// as slewPolicyName indexes the table with the policy's value.
static_assert(std::size(SLEW_POLICY_NAMES) == SegmentInstance::NONE + 1, "one name per slew policy");

// Reads a time member; a missing, mistyped or unreadable time stays invalid.
void readTime(const quorng::JsonValue& element, const char* key, AbsTime& time)
{
    std::string text;
    if (AppConfiguration::parseElement(element, key, text)) {
        time.setFromText(text);
    }
}

} // namespace

// The order decides which missing member is reported first. The member pointer tells
// loadFromJsonFile where to store the text; TimelineAttitude uses just the name and the message.
const TimelineSegment::headerText_s TimelineSegment::HEADER_TEXTS[3] = {
    {"trajectory", "Trajectory field not found", &TimelineSegment::trajectory},
    {"mnemonic", "Mnemonic field not found", &TimelineSegment::mnemonic},
    {"name", "Scenario field not found", &TimelineSegment::name},
};

const char TimelineSegment::SEGMENTS_MISSING[] = "Segments field not found";

TimelineSegment::TimelineSegment(ReportHandler* handler)
    : ReportHelper("SKIFF", handler), resizePtrBlocks(false), filterActive(false)
{
    // Every policy but NONE, which a segment has when it names none.
    for (int policy = SegmentInstance::FLEXIBLE_BLOCK; policy < SegmentInstance::NONE; policy++) {
        const auto value = static_cast<SegmentInstance::slewPolicy_e>(policy);
        slewPolicyMap.emplace(slewPolicyName(value), value);
    }
}

const char* TimelineSegment::slewPolicyName(SegmentInstance::slewPolicy_e policy)
{
    return SLEW_POLICY_NAMES[policy];
}

void TimelineSegment::setTimeFilter(AbsTime& filterStart, AbsTime& filterEnd, bool resize)
{
    filterStartTime = filterStart;
    filterEndTime = filterEnd;
    resizePtrBlocks = resize;
    // Both bounds must be valid. With one of them invalid there is no window at all, and segments
    // with valid times are kept uncut.
    filterActive = !filterStart.isInvalid() && !filterEnd.isInvalid();
}

bool TimelineSegment::readJsonRoot(const std::string& path, quorng::JsonDocument& document)
{
    // The document is made an empty object before anything can fail, because members may be looked
    // up only in an object. loadFromJsonFile relies on this: it ignores the answer and finds the
    // trajectory missing when the file cannot be read.
    document.SetObject();
    const std::unique_ptr<char[]> text(VeldConfig::loadTextFromFile(path));
    if (text == nullptr) {
        return false;
    }
    // The iterative parser keeps its nesting on the heap, so deep nesting cannot overflow
    // the stack.
    quorng::JsonDocument parsed;
    parsed.Parse<rapidjson::kParseIterativeFlag>(text.get());
    // A text such as [1, 2] parses but is no object, so the document stays empty and the answer is
    // still true.
    if (!parsed.HasParseError() && parsed.IsObject()) {
        document.Swap(parsed);
    }
    return true;
}

int TimelineSegment::loadFromJsonFile(std::string path)
{
    // The list and its time span are reset first, so that a load that fails early does not leave
    // those of the load before.
    segments.clear();
    startTime = AbsTime();
    endTime = AbsTime();

    quorng::JsonDocument document;
    readJsonRoot(path, document);
    for (const headerText_s& header : HEADER_TEXTS) {
        if (!AppConfiguration::parseElement(document, header.member, this->*header.field)) {
            logMessage(MessageInstance::SEVERITY_ERROR, header.missingMessage);
            return -1;
        }
    }
    const auto segmentList = document.FindMember("segments");
    if (segmentList == document.MemberEnd()) {
        logMessage(MessageInstance::SEVERITY_ERROR, SEGMENTS_MISSING);
        return -1;
    }
    parseSegmentElement(segmentList->value);
    if (!segments.empty()) {
        // The sort is stable, so segments with equal start times stay in the order of the file.
        std::stable_sort(segments.begin(), segments.end(), compareInstances);
        startTime = segments.front().startTime;
        endTime = segments.back().endTime;
        logSegmentTimes();
    } else if (filterActive) {
        logMessage(MessageInstance::SEVERITY_INFO,
                   fmt::format("No blocks found intersecting time range {} - {})", filterStartTime.toDisplayText(),
                               filterEndTime.toDisplayText()));
        if (!resizePtrBlocks) {
            logMessage(MessageInstance::SEVERITY_INFO, "Try to change resizePtrBlocks flag to TRUE");
        }
    }
    // This check comes last: when it answers -1, the segments and the time span are already
    // filled.
    if (!AppConfiguration::parseElement(document, "default_block", defaultBlock)) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Default_block field not found");
        return -1;
    }
    return 0;
}

void TimelineSegment::logSegmentTimes()
{
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("Timeline Start/End time {}: ({} - {})", filterActive ? "after cut" : "",
                           startTime.toDisplayText(), endTime.toDisplayText()));
}

void TimelineSegment::parseSegmentElement(const quorng::JsonValue& value)
{
    // Neither a wrong type nor an empty list stops the load; the segments stay empty and
    // loadFromJsonFile goes on to the default block.
    if (!value.IsArray()) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Segments field is not a list");
        return;
    }
    if (value.Empty()) {
        logMessage(MessageInstance::SEVERITY_WARNING, "Segments field is empty");
        return;
    }
    if (filterActive) {
        logMessage(MessageInstance::SEVERITY_INFO, "User defined Start/End time provided, Cutting Attitude Timeline");
    }
    int position = 0;
    for (const quorng::JsonValue& element : value.GetArray()) {
        // Counted before the checks, so that the number in the message is the element's place in
        // the file's list, starting at 1 and including elements left out.
        position++;
        if (!element.IsObject()) {
            logMessage(MessageInstance::SEVERITY_WARNING,
                       fmt::format("Segment number {} is not an object and is left out", position));
            continue;
        }
        SegmentInstance segment = parseSegmentInstElement(element);
        if (segment.startTime.isInvalid() || segment.endTime.isInvalid()) {
            logMessage(MessageInstance::SEVERITY_WARNING,
                       fmt::format("Segment {} has no valid start and end time and is left out",
                                   segment.segmentDefinition));
            continue;
        }
        filterSegment(segment);
    }
}

SegmentInstance TimelineSegment::parseSegmentInstElement(const quorng::JsonValue& element)
{
    SegmentInstance segment;
    // Only the times decide whether the segment is used, so the answers for the definition,
    // timeline and snippet are not looked at.
    AppConfiguration::parseElement(element, "segment_definition", segment.segmentDefinition);
    readTime(element, "start", segment.startTime);
    readTime(element, "end", segment.endTime);
    AppConfiguration::parseElement(element, "timeline", segment.timeline);
    AppConfiguration::parseElement(element, "pointing_request_snippet", segment.pointingRequestSnippet);
    std::string policy;
    if (AppConfiguration::parseElement(element, "slew_policy", policy)) {
        segment.slewPolicy = readSlewPolicy(policy, segment.segmentDefinition);
    }
    return segment;
}

SegmentInstance::slewPolicy_e TimelineSegment::readSlewPolicy(const std::string& text, const std::string& segmentName)
{
    const auto policy = slewPolicyMap.find(text);
    if (policy != slewPolicyMap.end()) {
        return policy->second;
    }
    // The text "NONE" ends here too, since the map leaves it out.
    logMessage(MessageInstance::SEVERITY_WARNING,
               fmt::format("Segment {} has an unknown slew policy \"{}\", read as NONE", segmentName, text));
    return SegmentInstance::NONE;
}

void TimelineSegment::filterSegment(SegmentInstance segment)
{
    // The bounds belong to the window. A segment wholly inside is kept whatever its length, as the
    // minimum duration applies to cut ones.
    if (!filterActive || (segment.startTime >= filterStartTime && segment.endTime <= filterEndTime)) {
        segments.push_back(segment);
        return;
    }
    if (!resizePtrBlocks) {
        return;
    }
    segment.isCut = false;
    // startInside means that the window's start lies within the segment, not the reverse, and
    // endInside likewise for its end. With a window of 1000 to 5000, a segment of 400 to 1500 has
    // the first and one of 4500 to 6000 the second. A segment with neither lies wholly before or
    // after the window and is dropped without a message.
    const bool startInside = segment.startTime <= filterStartTime && segment.endTime >= filterStartTime;
    const bool endInside = segment.startTime <= filterEndTime && segment.endTime >= filterEndTime;
    if (!startInside && !endInside) {
        return;
    }
    if (startInside) {
        // The scheduled time is saved before it is overwritten, as addSegmentInstance reports it.
        // In the same window, 400 to 1500 becomes 1000 to 1500 and is kept with its 500 seconds.
        segment.origStartTime = segment.startTime;
        segment.startTime = filterStartTime;
        segment.isCut = true;
    }
    if (segment.endTime >= filterEndTime) {
        segment.origEndTime = segment.endTime;
        segment.endTime = filterEndTime;
        segment.isCut = true;
    }
    addSegmentInstance(segment);
}

void TimelineSegment::addSegmentInstance(const SegmentInstance& segment)
{
    // Exactly 300 seconds is still kept. In that window, 800 to 1200 is cut to 1000 to 1200, and
    // its 200 seconds are too short.
    if (segment.endTime.getSeconds() - segment.startTime.getSeconds() >= MINIMUM_CUT_DURATION) {
        segments.push_back(segment);
        return;
    }
    // An unset original time means that this side was not cut, so the segment's own time is the
    // scheduled one: the example is logged as scheduled from 800 to 1200.
    const AbsTime& scheduledStart = segment.origStartTime.isUnset() ? segment.startTime : segment.origStartTime;
    const AbsTime& scheduledEnd = segment.origEndTime.isUnset() ? segment.endTime : segment.origEndTime;
    logMessage(MessageInstance::SEVERITY_WARNING,
               fmt::format("Segment {} excluded from the timeline", segment.segmentDefinition));
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("orignally scheduled from {} to {}", scheduledStart.toDisplayText(),
                           scheduledEnd.toDisplayText()));
    logMessage(MessageInstance::SEVERITY_INFO,
               fmt::format("but duration is below 5 min after cut ({} to {})", segment.startTime.toDisplayText(),
                           segment.endTime.toDisplayText()));
}

bool TimelineSegment::compareInstances(const SegmentInstance& first, const SegmentInstance& second)
{
    // The comparison must stay strict, as the sort requires that equal start times compare false
    // both ways.
    return first.startTime < second.startTime;
}
