// A host of the session (SessionHost.h) that keeps a copy of every message handed over and of
// every output opened, as quor-run would show them; and the check that a message's fields, written
// again in its form, give the bytes that the library wrote for it.
#ifndef RECORDING_HOST_H
#define RECORDING_HOST_H

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SessionHost.h"

struct RecordedMessage {
    MessageForm form = MessageForm::line;
    MessageDestination destination = MessageDestination::standardOutput;
    bool fallBack = false;
    std::string module;
    std::string severity;
    std::string text;
    std::string time;
    std::string file;
    int line = 0;
    std::vector<std::string> context;
    bool copy = false;
    std::string written;

    bool operator==(const RecordedMessage& other) const
    {
        return form == other.form && destination == other.destination && fallBack == other.fallBack &&
               module == other.module && severity == other.severity && text == other.text && time == other.time &&
               file == other.file && line == other.line && context == other.context && copy == other.copy &&
               written == other.written;
    }
};

class RecordingHost : public SessionHost {
public:
    // Called with the number of the message (from 1) after it is kept: a test's stop at a known point.
    std::function<void(std::size_t)> onMessage;

    void messageWritten(const WrittenMessage& message) noexcept override
    {
        RecordedMessage kept;
        kept.form = message.form;
        kept.destination = message.destination;
        kept.fallBack = message.fallBack;
        kept.module = message.module;
        kept.severity = message.severity;
        kept.text = message.text;
        kept.time = message.time;
        kept.file = message.file;
        kept.line = message.line;
        kept.context.assign(message.context, message.context + message.contextLines);
        kept.copy = message.copy;
        kept.written = message.written;
        messages.push_back(std::move(kept));
        if (onMessage) {
            onMessage(messages.size());
        }
    }

    void outputOpened(SessionOutputFile::Role role, std::string_view path) noexcept override
    {
        opened.emplace_back(role, std::string(path));
    }

    // The written bytes of the messages handed over with the destination, in order.
    std::string writtenTo(MessageDestination destination) const
    {
        std::string text;
        for (const RecordedMessage& message : messages) {
            if (message.destination == destination) {
                text += message.written;
            }
        }
        return text;
    }

    std::vector<RecordedMessage> messages;
    std::vector<std::pair<SessionOutputFile::Role, std::string>> opened;
};

// The text with every percent sign written twice, or as it is.
inline std::string writtenText(const std::string& text, bool doubled)
{
    std::string written;
    for (const char c : text) {
        written += c;
        if (doubled && c == '%') {
            written += '%';
        }
    }
    return written;
}

// Whether the message's fields, written again in its form, give its written bytes. The parts that
// the fields leave open are each tried: whether the engine's module doubles percent signs, where a
// notice of two lines parts its text (after ", "), which severity number a copy had.
inline bool writtenAgainIsWritten(const RecordedMessage& message)
{
    std::vector<std::string> candidates;
    switch (message.form) {
    case MessageForm::sessionLog: {
        std::string severity = "[" + message.severity + "]";
        severity.resize(std::max<std::size_t>(severity.size(), 9), ' ');
        candidates.push_back(severity + " <" + message.module + "> " + message.time + " " + message.text + " \n");
        break;
    }
    case MessageForm::engine:
        for (const bool doubled : {false, true}) {
            const std::string text = writtenText(message.text, doubled);
            std::string again;
            if (message.severity == "INFO") {
                again = "   Info: " + text + "\n";
            } else {
                const std::string word = message.severity.substr(0, 1) + [&] {
                    std::string rest = message.severity.substr(1);
                    for (char& c : rest) {
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    }
                    return rest;
                }();
                again = message.module + ": " + word + ": " + text + "\n";
            }
            if (!message.file.empty()) {
                again += "   In file " + message.file +
                         (message.line != 0 ? " at line " + std::to_string(message.line) : std::string()) + "\n";
            }
            for (const std::string& line : message.context) {
                again += "   " + line + "\n";
            }
            candidates.push_back(again);
        }
        break;
    case MessageForm::notice: {
        const std::string start = "[" + message.severity + "] - ";
        candidates.push_back(start + message.text + "\n");
        const std::size_t part = message.text.find(", ");
        if (part != std::string::npos) {
            candidates.push_back(start + message.text.substr(0, part + 2) + "\n" + start +
                                 message.text.substr(part + 2) + "\n");
        }
        break;
    }
    case MessageForm::descriptionCopy: {
        static const char* const severities[] = {"INFO", "INFO", "INFO", "WARNING", "ERROR", "FATAL"};
        for (int number = 0; number <= 5; ++number) {
            if (message.severity == severities[number]) {
                candidates.push_back(std::to_string(number) + " - " + message.text + "\n");
            }
        }
        break;
    }
    case MessageForm::line:
        candidates.push_back(message.text + "\n");
        candidates.push_back(message.text);
        break;
    }
    for (const std::string& candidate : candidates) {
        if (candidate == message.written) {
            return true;
        }
    }
    return false;
}

#endif
