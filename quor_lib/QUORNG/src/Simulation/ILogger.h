#ifndef QUORNG_I_LOGGER_H
#define QUORNG_I_LOGGER_H

#include <cstdint>

namespace quorng {

// The level of a message that plug-ins log and that external loggers receive.
enum LogLevel_t : uint32_t {
    LOG_LEVEL_DEBUG = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_ERROR = 3,
    LOG_LEVEL_FATAL = 4
};

// A logger of the host that receives the engine's messages; the library never owns one. The
// flag's meaning is the host's (the library passes 1); the date-time is absolute seconds.
class ILogger {
public:
    virtual void log(LogLevel_t level, const char* text, int flag, double dateTime) = 0;
    virtual ~ILogger() {}
};

}  // namespace quorng

#endif
