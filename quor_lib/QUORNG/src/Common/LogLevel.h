// The level of a message that plug-ins log and that external loggers receive.
#ifndef QUORNG_LOG_LEVEL_H
#define QUORNG_LOG_LEVEL_H

#include <cstdint>

namespace quorng {

// Named with a LEVEL part: the plain names (LOG_DEBUG, LOG_INFO, ...) are system log macros.
enum LogLevel_t : uint32_t {
    LOG_LEVEL_DEBUG = 0,
    LOG_LEVEL_INFO = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_ERROR = 3,
    LOG_LEVEL_FATAL = 4
};

}  // namespace quorng

#endif
