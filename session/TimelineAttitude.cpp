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
    const std::pair<const char*, const char*> requiredMembers[] = {
        {"trajectory", "Trajectory field not found"},
        {"mnemonic", "Mnemonic field not found"},
        {"name", "Scenario field not found"},
    };
    for (const auto& [member, message] : requiredMembers) {
        if (!document.HasMember(member)) {
            logMessage(MessageInstance::SEVERITY_ERROR, message);
            return -1;
        }
    }
    auto segments = document.FindMember("segments");
    if (segments == document.MemberEnd() || !segments->value.IsArray()) {
        logMessage(MessageInstance::SEVERITY_ERROR, "Segments field not found");
        return -1;
    }
    return 0;
}

bool TimelineAttitude::jsonFileMemberExist(std::string) { return true; }
