#ifndef QUORNG_I_LOGGER_H
#define QUORNG_I_LOGGER_H

#include "LogLevel.h"

namespace quorng {

// A logger of the host that receives the engine's messages; the library never owns one. The
// flag's meaning is the host's (the library passes 1); the date-time is absolute seconds.
class ILogger {
public:
    virtual void log(LogLevel_t level, const char* text, int flag, double dateTime) = 0;
    virtual ~ILogger() {}
};

}  // namespace quorng

#endif
