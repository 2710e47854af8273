#ifndef REPORT_HANDLER_H
#define REPORT_HANDLER_H

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MessageInstance.h"

class JsonTextWriter;

// The session log: every message is printed at once on standard output and collected for a
// JSON array that is handed out, or written to a file, and then emptied. The messages are kept
// as plain texts, and the JSON built only when it is handed out or written, so that the log
// can always be released, also when no memory is left.
class ReportHandler {
public:
    // The argument has no effect.
    explicit ReportHandler(int);
    ~ReportHandler();

    ReportHandler(const ReportHandler&) = delete;
    ReportHandler& operator=(const ReportHandler&) = delete;

    void reportMessage(MessageInstance message);
    // A message that copies a message of the engine core written before, logged as any other; a
    // host learns that it is a copy.
    void reportCopy(MessageInstance message);
    // A copy of the collected messages; the log is emptied.
    nlohmann::json getErrorJson();
    // Writes the collected messages to the file, indented, and empties the log; returns
    // the compact JSON text of the messages written. A file that cannot be written whole is not
    // left behind, and the log then holds the ERROR that names it with the reason. Memory that
    // runs out for the texts or the file's opening throws std::bad_alloc and leaves the log as it
    // was.
    std::string writeJsonOutput(std::string filePath);
    // Writes the collected messages as a JSON array; the log keeps them.
    void writeCollected(JsonTextWriter& json) const;
    // Empties the log.
    void clearCollected() noexcept;

    // The module's entry, created on first registration; entries live as long as the log.
    const MessageInstance::ModuleEntry* registerModule(const std::string& moduleName);

private:
    // One collected message, its texts as its JSON object holds them.
    struct LoggedMessage {
        std::string module;
        std::string severity;
        std::string text;
        std::string time;
    };

    void logMessage(MessageInstance message, bool copy);
    static std::string timeText(const AbsTime& time);
    static std::string replaceInvalidUtf8(const std::string& text);
    std::string collectedText(int indent) const;
    void reportLogFileFailure(const std::string& filePath, const std::string& failure);

    std::array<std::string, 7> m_severityNames;
    MessageInstance::ModuleMap m_modules;
    std::vector<LoggedMessage> m_log;
};

#endif
