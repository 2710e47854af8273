/*
 * Turns a module's texts into messages for the session log: both logging calls fill one shared
 * template and pass the handler a copy of it, and without a handler they do nothing.
 */
#include "ReportHelper.h"

#include "QUORAbortedCall.h"

ReportHelper::ReportHelper(std::string moduleName, ReportHandler* handler)
    : m_reportHandler(handler), m_moduleEntry(nullptr)
{
    m_messageTemplate.reset();
    if (m_reportHandler != nullptr) {
        m_moduleEntry = m_reportHandler->registerModule(moduleName);
    }
}

void ReportHelper::logMessage(int32_t severity, const std::string& text, const AbsTime& time)
{
    if (m_reportHandler == nullptr) {
        return;
    }
    fillTemplate(severity, text, time);
    m_reportHandler->reportMessage(m_messageTemplate);
}

void ReportHelper::logCopy(int32_t severity, const std::string& text)
{
    if (m_reportHandler == nullptr) {
        return;
    }
    // Time zero prints as no time: ReportHandler::timeText gives an empty text for it.
    fillTemplate(severity, text, AbsTime(0.0));
    m_reportHandler->reportCopy(m_messageTemplate);
}

void ReportHelper::fillTemplate(int32_t severity, const std::string& text, const AbsTime& time)
{
    m_messageTemplate.reset();
    m_messageTemplate.module = m_moduleEntry;
    m_messageTemplate.time = time;
    m_messageTemplate.severity = severity;
    m_messageTemplate.text = text;
}

int ReportHelper::answerOutOfMemory(int failureCode, const char* failureText) noexcept
{
    // Logging allocates and can throw again, which would terminate the process if it left this
    // noexcept function. When the first message throws, the second is not tried.
    try {
        logMessage(MessageInstance::SEVERITY_ERROR, QUOR_OUT_OF_MEMORY);
        if (failureText != nullptr) {
            logMessage(MessageInstance::SEVERITY_ERROR, failureText);
        }
    } catch (...) {
        // Nothing is left to log it with; the failure code tells it.
    }
    return failureCode;
}
