/*
 * Declares an abstract logger with four levels, each taking a C string or a std::string.
 */
#ifndef QUORNG_I_PLUGIN_LOGGER_H
#define QUORNG_I_PLUGIN_LOGGER_H

#include <cstdint>
#include <string>

namespace quorng {

// The message channel handed to plug-ins and used by the command-generation model.
class IPluginLogger {
public:
    // PluginLogger derives the reported severity by adding QUOR_INFO to these numbers, so they
    // must stay consecutive and in this order.
    enum LogLevel_t : uint32_t { LL_INFO = 0, LL_WARNING = 1, LL_ERROR = 2, LL_FATAL = 3 };

    // Compiled plug-ins call through this virtual table, so reordering or inserting functions
    // breaks them.
    virtual ~IPluginLogger() {}
    virtual void logInfo(const char* text) const = 0;
    virtual void logWarning(const char* text) const = 0;
    virtual void logError(const char* text) const = 0;
    virtual void logFatal(const char* text) const = 0;
    virtual void logInfo(const std::string& text) const = 0;
    virtual void logWarning(const std::string& text) const = 0;
    virtual void logError(const std::string& text) const = 0;
    virtual void logFatal(const std::string& text) const = 0;
};

}  // namespace quorng

#endif
