#ifndef ORVO_MESSAGE_HANDLER_IF_H
#define ORVO_MESSAGE_HANDLER_IF_H

#include <string>

#include "MessageDefinitions.h"

namespace orvo {

class MessageHandler;
class ModuleRegistryIF;
class NamedReference;
class SPICEWrapperIF;

// Reporting base of the attitude generator's modules. Each report goes to the generator's
// message handler, led by the module's prefix and ": " when a prefix is set, with either a
// reference time (0 for none), an input file and line, or the file and line at which a
// definition was read. The SPICE wrapper and message handler are taken from the registry
// once, at construction; without a message handler reports are dropped.
class MessageHandlerIF {
public:
    explicit MessageHandlerIF(const ModuleRegistryIF* registry);

    void setMessagePrefix(const std::string& prefix);
    void clearMessagePrefix();

    void resetMessageBuffer() const;

    void reportDebug(const std::string& text, double time) const;
    void reportInfo(const std::string& text, double time) const;
    void reportWarning(const std::string& text, double time) const;
    void reportError(const std::string& text, double time) const;
    void reportFatal(const std::string& text, double time) const;

    // An empty file name or a line of 0 is not attached.
    void reportDebug(const std::string& text, const std::string& fileName, int line) const;
    void reportInfo(const std::string& text, const std::string& fileName, int line) const;
    void reportWarning(const std::string& text, const std::string& fileName, int line) const;
    void reportError(const std::string& text, const std::string& fileName, int line) const;
    void reportFatal(const std::string& text, const std::string& fileName, int line) const;

    // The definition may be null.
    void reportDebug(const std::string& text, const NamedReference* definition, double time) const;
    void reportInfo(const std::string& text, const NamedReference* definition, double time) const;
    void reportWarning(const std::string& text, const NamedReference* definition, double time) const;
    void reportError(const std::string& text, const NamedReference* definition, double time) const;
    void reportFatal(const std::string& text, const NamedReference* definition, double time) const;

    // Reports the toolkit's pending short and long error message as one Debug message
    // "short: long". The toolkit's error state is neither tested nor reset.
    void reportSpiceMessages() const;

protected:
    void reportMessage(MessageDefinitions::MessageSeverity_e severity, const std::string& text, double time) const;
    void reportMessage(MessageDefinitions::MessageSeverity_e severity, const std::string& text,
                       const std::string& fileName, int line) const;
    void reportMessage(MessageDefinitions::MessageSeverity_e severity, const std::string& text,
                       const NamedReference* definition, double time) const;

    SPICEWrapperIF* m_spiceWrapper;
    MessageHandler* m_messageHandler;

private:
    std::string prefixed(const std::string& text) const;

    bool m_hasPrefix = false;
    std::string m_prefix;
};

} // namespace orvo

#endif
