#include "TimelineAttitude.h"

#include <rapidjson/document.h>

#include "TimelineSegment.h"

TimelineAttitude::TimelineAttitude(ReportHandler* handler) : ReportHelper("SKIFF", handler) {}

int TimelineAttitude::loadFromJsonFile(std::string path)
{
    rapidjson::Document document;
    if (!TimelineSegment::readJsonRoot(path, document)) {
        return -1;
    }
    // Any value stands for a text; the segments must be a list.
    const auto segments = document.FindMember("segments");
    const char* missing = TimelineSegment::findMissingHeaderMember(
        [&document](const char* member, std::size_t) { return document.HasMember(member); },
        [&] { return segments != document.MemberEnd() && segments->value.IsArray(); });
    if (missing != nullptr) {
        logMessage(MessageInstance::SEVERITY_ERROR, missing);
        return -1;
    }
    return 0;
}

bool TimelineAttitude::jsonFileMemberExist(std::string) { return true; }
