/*
 * Passes engine messages from a static hook function to the host's loggers, through one shared
 * list that is created on first use.
 */
#include "QUORNGExtLoggers.h"

#include "TimelineExecutor.h"

namespace quorng {

QUORNGExtLoggers* QUORNGExtLoggers::s_instance = nullptr;

QUORNGExtLoggers* QUORNGExtLoggers::Instance()
{
    if (s_instance == nullptr) {
        s_instance = new QUORNGExtLoggers();
    }
    return s_instance;
}

void QUORNGExtLoggers::addExtLogger(ILogger* logger)
{
    m_loggers.push_back(logger);
}

void QUORNGExtLoggers::removeExtLoggers()
{
    // Drops only the pointers; the loggers themselves are not deleted.
    m_loggers.clear();
}

void QUORNGExtLoggers::logMessages(QUORErrorSeverity_t severity, char* text)
{
    if (text == nullptr) {
        return;
    }
    const bool warningOrAbove = severity == QUOR_WARNING || severity == QUOR_ERROR || severity == QUOR_FATAL;
    const LogLevel_t level = warningOrAbove ? static_cast<LogLevel_t>(severity - 1) : LOG_LEVEL_INFO;
    Instance()->notifyExtLoggers(level, text);
}

void QUORNGExtLoggers::notifyExtLoggers(LogLevel_t level, const std::string& text)
{
    // A logger must not attach or remove loggers from inside its log call, as that would
    // invalidate this iteration.
    for (ILogger* logger : m_loggers) {
        logger->log(level, text.c_str(), 1, TECurrentDateTime);
    }
}

}  // namespace quorng
