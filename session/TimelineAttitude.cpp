/*
 * Checks a JSON timeline for the members that a segment timeline needs, sharing the file reader,
 * member table and messages of TimelineSegment.
 */
#include "TimelineAttitude.h"

#include <rapidjson/document.h>

#include "JsonDocument.h"
#include "TimelineSegment.h"

TimelineAttitude::TimelineAttitude(ReportHandler* handler) : ReportHelper("SKIFF", handler) {}

int TimelineAttitude::loadFromJsonFile(std::string path)
{
    quorng::JsonDocument document;
    // This fails when the file gives no text. Text that is not a JSON object arrives as an empty
    // object, so it is reported below as a missing trajectory.
    if (!TimelineSegment::readJsonRoot(path, document)) {
        return -1;
    }
    // Any value stands for a text; the segments must be a list.
    for (const TimelineSegment::headerText_s& header : TimelineSegment::HEADER_TEXTS) {
        if (!document.HasMember(header.member)) {
            logMessage(MessageInstance::SEVERITY_ERROR, header.missingMessage);
            return -1;
        }
    }
    const auto segments = document.FindMember("segments");
    if (segments == document.MemberEnd() || !segments->value.IsArray()) {
        logMessage(MessageInstance::SEVERITY_ERROR, TimelineSegment::SEGMENTS_MISSING);
        return -1;
    }
    return 0;
}

bool TimelineAttitude::jsonFileMemberExist(std::string) { return true; }
