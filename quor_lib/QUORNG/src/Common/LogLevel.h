// The level of a message that plug-ins log and that external loggers receive.
#ifndef QUORNG_LOG_LEVEL_H
#define QUORNG_LOG_LEVEL_H

namespace quorng {

enum LogLevel_t { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARNING = 2, LOG_ERROR = 3, LOG_FATAL = 4 };

}  // namespace quorng

#endif
