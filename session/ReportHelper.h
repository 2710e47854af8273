#ifndef REPORT_HELPER_H
#define REPORT_HELPER_H

#include <string>

#include "MessageInstance.h"
#include "ReportHandler.h"

// Reporting base of the top-layer classes: registers the class's module name with the
// session log and keeps a reusable message for it.
class ReportHelper {
public:
    ReportHelper(std::string moduleName, ReportHandler* handler);

protected:
    // Reports one message of this module: the template is reset, filled and sent.
    void logMessage(int32_t severity, const std::string& text, const AbsTime& time = AbsTime(0.0));

    ReportHandler* m_reportHandler;
    const MessageInstance::ModuleEntry* m_moduleEntry;
    MessageInstance m_messageTemplate;
};

#endif
