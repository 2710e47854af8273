// One message of a quor-run session as quor-run prints it and keeps it in session_log.json: a
// message of the library's session log, or one that the engine core wrote itself, with the file
// and line that the engine names for it.
#ifndef QUOR_RUN_SESSION_MESSAGE_H
#define QUOR_RUN_SESSION_MESSAGE_H

#include <string>
#include <utility>

#include <fmt/format.h>

#include "JsonTextWriter.h"

namespace quorrun {

struct SessionMessage {
    std::string severity;  // INFO, WARNING, ERROR or FATAL
    std::string module;
    std::string text;
    std::string time;  // as the session log keeps it: empty, or the time and a blank
    std::string file;  // empty when the engine names no file
    int line = 0;      // 0 when the engine names no line
    // A line of output in no known form: printed as it came, kept as INFO without a module.
    bool verbatim = false;

    SessionMessage() = default;
    SessionMessage(std::string severity, std::string module, std::string text, std::string time = "")
        : severity(std::move(severity)), module(std::move(module)), text(std::move(text)), time(std::move(time))
    {
    }

    static SessionMessage verbatimLine(const std::string& line)
    {
        SessionMessage message("INFO", "", line);
        message.verbatim = true;
        return message;
    }

    // Writes the entry of session_log.json: the keys of the library's session log, with "file" and
    // "line" where the engine names them, in the order of the keys, as the library writes them.
    void writeLogEntry(JsonTextWriter& json) const
    {
        json.beginObject();
        if (!file.empty()) {
            json.key("file");
            json.value(file);
        }
        if (line > 0) {
            json.key("line");
            json.value(line);
        }
        json.key("module");
        json.value(module);
        json.key("severity");
        json.value(severity);
        json.key("text");
        json.value(text);
        json.key("time");
        json.value(time);
        json.endObject();
    }

    // The printed line, in the layout of the library's session log, the text led by "file:line: "
    // where the engine names them; a verbatim line as it came.
    std::string printedLine() const
    {
        if (verbatim) {
            return text;
        }
        const std::string printedTime = time.empty() ? time : time.substr(0, time.size() - 1);
        return fmt::format("{:<9} <{}> {} {}{} ", "[" + severity + "]", module, printedTime, location(), text);
    }

private:
    std::string location() const
    {
        if (file.empty()) {
            return "";
        }
        return line > 0 ? fmt::format("{}:{}: ", file, line) : file + ": ";
    }
};

}  // namespace quorrun

#endif
