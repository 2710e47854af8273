#include "ReportHelper.h"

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
    m_messageTemplate.reset();
    m_messageTemplate.module = m_moduleEntry;
    m_messageTemplate.time = time;
    m_messageTemplate.severity = severity;
    m_messageTemplate.text = text;
    m_reportHandler->reportMessage(m_messageTemplate);
}
