#ifndef MESSAGE_INSTANCE_H
#define MESSAGE_INSTANCE_H

#include <cstdint>
#include <map>
#include <string>

#include "AbsTime.h"

// One message of the session log: the time it refers to (0 seconds for none), its
// severity, the reporting module and the text.
class MessageInstance {
public:
    // One registered module of the log; its name is the key of the log's module map.
    struct module_s {
        bool registered = false;
    };
    using ModuleMap = std::map<std::string, module_s>;
    using ModuleEntry = ModuleMap::value_type;

    // Severities, as indices into the log's severity names.
    static constexpr int32_t SEVERITY_INFO = 2;
    static constexpr int32_t SEVERITY_WARNING = 3;
    static constexpr int32_t SEVERITY_ERROR = 4;
    static constexpr int32_t SEVERITY_FATAL = 5;
    // The neutral severity after a reset, printed as "INFO".
    static constexpr int32_t SEVERITY_NEUTRAL = 6;

    MessageInstance() = default;
    MessageInstance(const MessageInstance& other);
    MessageInstance& operator=(const MessageInstance& other) = default;
    ~MessageInstance();

    // No time, neutral severity, no text; the module stays.
    void reset();
    // The given time and text with the information severity; the module stays.
    void setInfoMessage(const AbsTime& messageTime, const std::string& messageText);

    AbsTime time{0.0};
    int32_t severity = SEVERITY_NEUTRAL;
    const ModuleEntry* module = nullptr;
    std::string text;
};

#endif
