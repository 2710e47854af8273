#ifndef REPORT_HANDLER_H
#define REPORT_HANDLER_H

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "MessageInstance.h"

// The session log: every message is printed at once on standard output and collected in a
// JSON array that is handed out, or written to a file, and then emptied.
class ReportHandler {
public:
    // The argument has no effect.
    explicit ReportHandler(int);
    ~ReportHandler();

    ReportHandler(const ReportHandler&) = delete;
    ReportHandler& operator=(const ReportHandler&) = delete;

    void reportMessage(MessageInstance message);
    // A copy of the collected messages; the log is emptied.
    nlohmann::json getErrorJson();
    // Writes the collected messages to the file, indented, and empties the log; returns
    // the compact JSON text of the messages written.
    std::string writeJsonOutput(std::string filePath);

    // The module's entry, created on first registration; entries live as long as the log.
    const MessageInstance::ModuleEntry* registerModule(const std::string& moduleName);

private:
    static std::string timeText(const AbsTime& time);
    static std::string replaceInvalidUtf8(const std::string& text);
    static std::string dumpJson(const nlohmann::json& value, int indent);

    std::array<std::string, 7> m_severityNames;
    MessageInstance::ModuleMap m_modules;
    nlohmann::json m_log;
};

#endif
