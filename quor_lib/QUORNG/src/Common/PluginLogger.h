#ifndef QUORNG_PLUGIN_LOGGER_H
#define QUORNG_PLUGIN_LOGGER_H

#include "IPluginLogger.h"

namespace quorng {

// Turns every message into a message of the input timeline reader, so that plug-in messages are
// buffered, published and counted with the engine core's own: info, warning, error and fatal
// become severities 2 to 5 (any other level 0). A fatal message ends the process as the
// reader's own Fatal messages do. A null text is ignored.
class PluginLogger : public IPluginLogger {
public:
    PluginLogger();
    ~PluginLogger() override;

    void log(LogLevel_t level, const std::string& text) const;

    void logInfo(const char* text) const override;
    void logWarning(const char* text) const override;
    void logError(const char* text) const override;
    void logFatal(const char* text) const override;
    void logInfo(const std::string& text) const override;
    void logWarning(const std::string& text) const override;
    void logError(const std::string& text) const override;
    void logFatal(const std::string& text) const override;
};

}  // namespace quorng

#endif
