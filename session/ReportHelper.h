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
    // Reports a copy of a message of the engine core written before (ReportHandler::reportCopy).
    void logCopy(int32_t severity, const std::string& text);

    // The answer of a call that answers a code when memory ran out on the way (its handler of
    // std::bad_alloc): the ERROR "Out of memory" is logged, followed by the call's own failure
    // message when it has one, as far as memory is left for them, and the failure code answered,
    // as for the call's other failures.
    int answerOutOfMemory(int failureCode, const char* failureText = nullptr) noexcept;

    void fillTemplate(int32_t severity, const std::string& text, const AbsTime& time);

    ReportHandler* m_reportHandler;
    const MessageInstance::ModuleEntry* m_moduleEntry;
    MessageInstance m_messageTemplate;
};

#endif
