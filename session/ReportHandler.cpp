#include "ReportHandler.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "TimeUtils.h"

ReportHandler::ReportHandler(int)
    : m_severityNames{"", "", "INFO", "WARNING", "ERROR", "FATAL", "INFO"}, m_log(nlohmann::json::array())
{
}

ReportHandler::~ReportHandler() = default;

const MessageInstance::ModuleEntry* ReportHandler::registerModule(const std::string& moduleName)
{
    auto inserted = m_modules.emplace(moduleName, MessageInstance::module_s{true});
    return &*inserted.first;
}

std::string ReportHandler::timeText(const AbsTime& time)
{
    if (time.getSeconds() == 0.0) {
        return "";
    }
    if (!time.getText().empty()) {
        return time.getText();
    }
    std::string formatted;
    orvo::TimeUtils::formatAbsoluteTime(time.getSeconds(), formatted, orvo::TimeUtils::NO_USE_MSECS,
                                        orvo::TimeUtils::USE_ZULU);
    return formatted;
}

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD, so that
// the log can always be serialised.
std::string ReportHandler::replaceInvalidUtf8(const std::string& text)
{
    return nlohmann::json::parse(dumpJson(nlohmann::json(text), -1)).get<std::string>();
}

std::string ReportHandler::dumpJson(const nlohmann::json& value, int indent)
{
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ReportHandler::reportMessage(MessageInstance message)
{
    const std::size_t lastSeverity = m_severityNames.size() - 1;
    const std::size_t severityIndex =
        static_cast<std::size_t>(std::clamp<int32_t>(message.severity, 0, static_cast<int32_t>(lastSeverity)));
    const std::string& severityName = m_severityNames[severityIndex];
    const std::string moduleName = message.module != nullptr ? message.module->first : std::string();
    const std::string time = timeText(message.time);

    fmt::print("{:<9} <{}> {} {} \n", "[" + severityName + "]", moduleName, time, message.text);

    nlohmann::json entry = nlohmann::json::object();
    entry["severity"] = severityName;
    entry["module"] = replaceInvalidUtf8(moduleName);
    entry["time"] = message.time.getSeconds() != 0.0 ? time + " " : std::string();
    entry["text"] = replaceInvalidUtf8(message.text);
    m_log.push_back(std::move(entry));
}

nlohmann::json ReportHandler::getErrorJson()
{
    nlohmann::json collected = m_log;
    m_log = nlohmann::json::array();
    return collected;
}

std::string ReportHandler::writeJsonOutput(std::string filePath)
{
    std::ofstream file(filePath, std::ios::out | std::ios::trunc);
    if (file.is_open()) {
        file << dumpJson(m_log, 4) << std::endl;
    }
    std::string compact = dumpJson(m_log, -1);
    m_log = nlohmann::json::array();
    return compact;
}
