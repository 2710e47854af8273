#ifndef ORVO_MESSAGE_DEFINITIONS_H
#define ORVO_MESSAGE_DEFINITIONS_H

#include <string>

namespace orvo {

// The attitude generator's message severities and categories and its buffered message.
namespace MessageDefinitions {

// 0 stands for no message at all. A fatal message is only the highest severity: nothing
// stops because of it.
enum MessageSeverity_e { MS_DEBUG = 1, MS_INFO = 2, MS_WARNING = 3, MS_ERROR = 4, MS_FATAL = 5 };

// 0 is no category; the others dump as "[USER]", "[CONF]", "[PROC]" and "[SYST]".
enum MessageCategory_e { MC_NONE = 0, MC_USER = 1, MC_CONF = 2, MC_PROC = 3, MC_SYST = 4 };

struct Message_s {
    MessageSeverity_e severity;
    MessageCategory_e category;
    // The full text, the reporting module's prefix included.
    std::string text;
    bool hasTime;
    // Seconds on the generator's time scale.
    double time;
    bool hasFileTrace;
    std::string fileTrace;
    bool hasLineTrace;
    int lineTrace;
};

} // namespace MessageDefinitions

} // namespace orvo

#endif
