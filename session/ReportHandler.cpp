#include "ReportHandler.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "JsonTextWriter.h"
#include "MessageOutput.h"
#include "OutputTextFile.h"
#include "TimeUtils.h"

ReportHandler::ReportHandler(int) : m_severityNames{"", "", "INFO", "WARNING", "ERROR", "FATAL", "INFO"}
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
    return nlohmann::json::parse(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
        .get<std::string>();
}

void ReportHandler::reportMessage(MessageInstance message)
{
    logMessage(std::move(message), false);
}

void ReportHandler::reportCopy(MessageInstance message)
{
    logMessage(std::move(message), true);
}

// Printed on standard output, then collected.
void ReportHandler::logMessage(MessageInstance message, bool copy)
{
    const std::size_t lastSeverity = m_severityNames.size() - 1;
    const std::size_t severityIndex =
        static_cast<std::size_t>(std::clamp<int32_t>(message.severity, 0, static_cast<int32_t>(lastSeverity)));
    const std::string& severityName = m_severityNames[severityIndex];
    const std::string moduleName = message.module != nullptr ? message.module->first : std::string();
    const std::string time = timeText(message.time);

    // Made on the stack for a message of usual length, so that a log without memory left still
    // prints its message.
    fmt::memory_buffer printed;
    fmt::format_to(std::back_inserter(printed), "{:<9} <{}> {} {} \n", "[" + severityName + "]", moduleName, time,
                   message.text);
    WrittenMessage written{};
    written.form = MessageForm::sessionLog;
    written.module = moduleName;
    written.severity = severityName;
    written.text = message.text;
    written.time = time;
    written.copy = copy;
    written.written = std::string_view(printed.data(), printed.size());
    MessageOutput::write(stdout, written, false);

    m_log.push_back({replaceInvalidUtf8(moduleName), severityName, replaceInvalidUtf8(message.text),
                     message.time.getSeconds() != 0.0 ? time + " " : std::string()});
}

nlohmann::json ReportHandler::getErrorJson()
{
    nlohmann::json collected = nlohmann::json::parse(collectedText(-1));
    clearCollected();
    return collected;
}

// The texts are made before the file is opened, so that memory that runs out for them leaves the
// file as it was. A file that cannot be written whole is removed: no empty or cut log stays in
// place of the log (a device such as /dev/null is written in place, and stays). The file is
// written in place rather than beside it and renamed, so that a link keeps pointing to it and the
// file keeps its permissions and owner, as for any output the user names.
std::string ReportHandler::writeJsonOutput(std::string filePath)
{
    const std::string text = collectedText(4) + "\n";
    std::string compact = collectedText(-1);
    OutputTextFile file;
    if (file.open(filePath)) {
        file.write(text);
        file.close();
    }
    clearCollected();
    if (!file.failure().empty()) {
        reportLogFileFailure(filePath, file.failure());
    }
    return compact;
}

// The session's boundary reports the files that its exported functions write.
void ReportHandler::reportLogFileFailure(const std::string& filePath, const std::string& failure)
{
    MessageInstance message;
    message.module = registerModule("SKIFF");
    message.severity = MessageInstance::SEVERITY_ERROR;
    message.text = "Cannot write log file " + filePath + ": " + failure;
    reportMessage(message);
}

void ReportHandler::writeCollected(JsonTextWriter& json) const
{
    json.beginArray();
    for (const LoggedMessage& message : m_log) {
        json.beginObject();
        json.key("module");
        json.value(message.module);
        json.key("severity");
        json.value(message.severity);
        json.key("text");
        json.value(message.text);
        json.key("time");
        json.value(message.time);
        json.endObject();
    }
    json.endArray();
}

void ReportHandler::clearCollected() noexcept
{
    m_log.clear();
}

std::string ReportHandler::collectedText(int indent) const
{
    JsonTextWriter json(indent);
    writeCollected(json);
    return json.text();
}
