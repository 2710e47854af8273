#ifndef QUORNG_QUORNG_EXT_LOGGERS_H
#define QUORNG_QUORNG_EXT_LOGGERS_H

#include <string>
#include <vector>

#include "ILogger.h"
#include "QUORGlobal.h"

namespace quorng {

// The process-wide list of the host's external loggers, in attachment order, that receive the
// input timeline reader's messages.
class QUORNGExtLoggers {
public:
    // The process-wide list, created empty on the first call.
    static QUORNGExtLoggers* Instance();

    QUORNGExtLoggers(const QUORNGExtLoggers&) = delete;
    QUORNGExtLoggers& operator=(const QUORNGExtLoggers&) = delete;

    // Appends the logger, which stays the host's.
    void addExtLogger(ILogger* logger);
    // Empties the list, as at load.
    void removeExtLoggers();
    // Target of the engine core's message hook: severities 3 to 5 (Warning, Error, Fatal) reach
    // the loggers as levels 2 to 4, every other severity as level 1. A null text does nothing.
    static void logMessages(QUORErrorSeverity_t severity, char* text);
    // Calls every logger with the text, the flag 1 and the executor's current date-time.
    void notifyExtLoggers(LogLevel_t level, const std::string& text);

private:
    QUORNGExtLoggers() = default;

    static QUORNGExtLoggers* s_instance;
    std::vector<ILogger*> m_loggers;
};

}  // namespace quorng

#endif
