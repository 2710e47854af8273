/*
 * Passes plug-in messages to the input reader's error reporting. The C string overloads drop null
 * and forward to the std::string overloads, which add their level and call log, the one place that
 * reports.
 */
#include "PluginLogger.h"

#include "IRErrorHandler.h"

namespace quorng {

PluginLogger::PluginLogger() = default;

PluginLogger::~PluginLogger() = default;

void PluginLogger::log(LogLevel_t level, const std::string& text) const
{
    // LL_WARNING, 1, becomes QUOR_INFO + 1, which is severity 3; a number above LL_FATAL becomes
    // QUOR_OK.
    const int32_t severity = level <= LL_FATAL ? static_cast<int32_t>(level) + QUOR_INFO : QUOR_OK;
    // The fixed "%s" format keeps percent signs in a plug-in's text from being read as
    // conversions.
    IRReportErrorString(severity, QUOR_TRACE_NONE, "%s", text.c_str());
}

void PluginLogger::logInfo(const char* text) const
{
    if (text != nullptr) {
        // The explicit std::string selects the other overload; passing the pointer on would make
        // this function call itself endlessly.
        logInfo(std::string(text));
    }
}

void PluginLogger::logWarning(const char* text) const
{
    if (text != nullptr) {
        logWarning(std::string(text));
    }
}

void PluginLogger::logError(const char* text) const
{
    if (text != nullptr) {
        logError(std::string(text));
    }
}

void PluginLogger::logFatal(const char* text) const
{
    if (text != nullptr) {
        logFatal(std::string(text));
    }
}

void PluginLogger::logInfo(const std::string& text) const
{
    log(LL_INFO, text);
}

void PluginLogger::logWarning(const std::string& text) const
{
    log(LL_WARNING, text);
}

void PluginLogger::logError(const std::string& text) const
{
    log(LL_ERROR, text);
}

void PluginLogger::logFatal(const std::string& text) const
{
    log(LL_FATAL, text);
}

}  // namespace quorng
