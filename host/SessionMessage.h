// One message of a quor-run session as quor-run prints it and keeps it in session_log.json: a
// message of the library's session log, or one that the engine core wrote itself, with the file
// and line that the engine names for it.
#ifndef QUOR_RUN_SESSION_MESSAGE_H
#define QUOR_RUN_SESSION_MESSAGE_H

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "JsonTextWriter.h"

namespace quorrun {

// The fields of one message as views: what quor-run prints and counts of it, without allocating.
struct MessageView {
    std::string_view severity;
    std::string_view module;
    std::string_view text;
    std::string_view time;  // as printed: empty, or the time without a blank after it
    std::string_view file;
    int line = 0;
    bool verbatim = false;
};

// Writes the printed line of the message through the output iterator, without allocating: in the
// layout of the library's session log, its text (written by writeText(out, text)) led by
// "file:line: " where the engine names them; a verbatim line as it came.
template <typename Out, typename WriteText>
Out writePrintedLine(Out out, const MessageView& message, WriteText writeText)
{
    if (message.verbatim) {
        return writeText(out, message.text);
    }
    // The severity in brackets, filled to nine characters; one too long for the room here fills
    // them by itself.
    char label[64];
    const auto labelEnd = fmt::format_to_n(label, sizeof label, "[{}]", message.severity);
    out = labelEnd.size <= sizeof label ? fmt::format_to(out, "{:<9}", std::string_view(label, labelEnd.size))
                                        : fmt::format_to(out, "[{}]", message.severity);
    out = fmt::format_to(out, " <{}> {} ", message.module, message.time);
    if (!message.file.empty()) {
        out = message.line > 0 ? fmt::format_to(out, "{}:{}: ", message.file, message.line)
                               : fmt::format_to(out, "{}: ", message.file);
    }
    out = writeText(out, message.text);
    *out++ = ' ';
    return out;
}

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

    // The message of the fields.
    static SessionMessage of(const MessageView& view)
    {
        SessionMessage message(std::string(view.severity), std::string(view.module), std::string(view.text),
                               view.time.empty() ? "" : std::string(view.time) + " ");
        message.file = view.file;
        message.line = view.line;
        message.verbatim = view.verbatim;
        return message;
    }

    // The fields of the message, its time as printed.
    MessageView view() const
    {
        const std::string_view printedTime = std::string_view(time).substr(0, time.empty() ? 0 : time.size() - 1);
        return {severity, module, text, printedTime, file, line, verbatim};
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

    // The printed line (see writePrintedLine).
    std::string printedLine() const
    {
        std::string printed;
        writePrintedLine(std::back_inserter(printed), view(), [](auto out, std::string_view written) {
            return std::copy(written.begin(), written.end(), out);
        });
        return printed;
    }
};

}  // namespace quorrun

#endif
