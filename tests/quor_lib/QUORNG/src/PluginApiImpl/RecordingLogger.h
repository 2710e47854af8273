// An external logger for the plug-in API tests.
#ifndef RECORDING_LOGGER_H
#define RECORDING_LOGGER_H

#include <string>
#include <vector>

#include "ILogger.h"

// Keeps every message it receives as "level text".
class RecordingLogger : public quorng::ILogger {
public:
    void log(quorng::LogLevel_t level, const char* text, int, double) override
    {
        messages.push_back(std::to_string(level) + " " + text);
    }
    std::vector<std::string> messages;
};

#endif
