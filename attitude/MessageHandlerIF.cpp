/*
 * Gives other classes a way to report messages without handling the buffer themselves. Reports by
 * time, by file and line, or by definition end in one of three reportMessage forms, which prepare
 * the handler's traces, add the prefix and pass the message on. Those traces are shared state on
 * the handler, so each form sets or clears them before it reports. Without a handler, reports are
 * silently dropped.
 */
#include "MessageHandlerIF.h"

#include "MessageHandler.h"
#include "ModuleRegistryIF.h"
#include "NamedReference.h"
#include "SPICEWrapperIF.h"

namespace orvo {

using namespace MessageDefinitions;

namespace {

// Buffer sizes of the toolkit's short and long error messages, terminator included.
const int SPICE_SHORT_MESSAGE_SIZE = 26;
// The terminator takes one place, so at most 1840 characters of a long message are kept.
const int SPICE_LONG_MESSAGE_SIZE = 1841;

} // namespace

// The registry must not be null, as it is used unchecked. Wrapper and handler are fetched once,
// here, so they should already be registered when this object is built.
MessageHandlerIF::MessageHandlerIF(const ModuleRegistryIF* registry)
    : m_spiceWrapper(registry->getSPICEWrapperIF()), m_messageHandler(registry->getMessageHandler())
{
}

// The flag, not the text, decides whether a prefix is in use: setting an empty prefix still puts
// ": " before each message, and only clearMessagePrefix removes it.
void MessageHandlerIF::setMessagePrefix(const std::string& prefix)
{
    m_prefix = prefix;
    m_hasPrefix = true;
}

void MessageHandlerIF::clearMessagePrefix()
{
    m_prefix.clear();
    m_hasPrefix = false;
}

// This empties the handler itself, so messages that other objects reported through the same
// handler go too. The method can be const because only the object behind the pointer changes.
void MessageHandlerIF::resetMessageBuffer() const
{
    if (m_messageHandler != nullptr) {
        m_messageHandler->resetMessageBuffer();
    }
}

std::string MessageHandlerIF::prefixed(const std::string& text) const
{
    return m_hasPrefix ? m_prefix + ": " + text : text;
}

// Traces left on the handler are cleared first, so that a message given only a time is not stamped
// with an unrelated file or line. The handler's category is left alone and still applies.
void MessageHandlerIF::reportMessage(MessageSeverity_e severity, const std::string& text, double time) const
{
    if (m_messageHandler == nullptr) {
        return;
    }
    m_messageHandler->resetAllTracing();
    m_messageHandler->reportMessage(severity, prefixed(text), time);
}

// An empty file name or a line of 0 means not given, and leaves that trace on the handler as it
// was, so a trace set earlier is still stamped on the message. Traces set here are cleared after
// the report, not put back to their former values. The time passed on is 0, meaning none.
void MessageHandlerIF::reportMessage(MessageSeverity_e severity, const std::string& text,
                                     const std::string& fileName, int line) const
{
    if (m_messageHandler == nullptr) {
        return;
    }
    if (!fileName.empty()) {
        m_messageHandler->setFileTrace(fileName);
    }
    if (line != 0) {
        m_messageHandler->setLineTrace(line);
    }
    m_messageHandler->reportMessage(severity, prefixed(text), 0.0);
    if (!fileName.empty()) {
        m_messageHandler->resetFileTrace();
    }
    if (line != 0) {
        m_messageHandler->resetLineTrace();
    }
}

// File and line are taken from the definition independently. Whichever it cannot supply, or both
// when the definition is null, is cleared first, so the message never carries a trace left from an
// earlier report.
void MessageHandlerIF::reportMessage(MessageSeverity_e severity, const std::string& text,
                                     const NamedReference* definition, double time) const
{
    if (m_messageHandler == nullptr) {
        return;
    }
    std::string fileName;
    int line = 0;
    if (definition != nullptr && definition->getFileTrace(fileName)) {
        m_messageHandler->setFileTrace(fileName);
    } else {
        m_messageHandler->resetFileTrace();
    }
    if (definition != nullptr && definition->getLineTrace(line)) {
        m_messageHandler->setLineTrace(line);
    } else {
        m_messageHandler->resetLineTrace();
    }
    m_messageHandler->reportMessage(severity, prefixed(text), time);
    // The traces must not outlive this report, or a later file and line report that omits one of
    // them would pick it up.
    if (!fileName.empty()) {
        m_messageHandler->resetFileTrace();
    }
    if (line != 0) {
        m_messageHandler->resetLineTrace();
    }
}

// The type of the argument after the text selects the reportMessage form: a number is a time, a
// string a file name, a pointer a definition.
void MessageHandlerIF::reportDebug(const std::string& text, double time) const { reportMessage(MS_DEBUG, text, time); }
void MessageHandlerIF::reportInfo(const std::string& text, double time) const { reportMessage(MS_INFO, text, time); }
void MessageHandlerIF::reportWarning(const std::string& text, double time) const
{
    reportMessage(MS_WARNING, text, time);
}
void MessageHandlerIF::reportError(const std::string& text, double time) const { reportMessage(MS_ERROR, text, time); }
void MessageHandlerIF::reportFatal(const std::string& text, double time) const { reportMessage(MS_FATAL, text, time); }

void MessageHandlerIF::reportDebug(const std::string& text, const std::string& fileName, int line) const
{
    reportMessage(MS_DEBUG, text, fileName, line);
}
void MessageHandlerIF::reportInfo(const std::string& text, const std::string& fileName, int line) const
{
    reportMessage(MS_INFO, text, fileName, line);
}
void MessageHandlerIF::reportWarning(const std::string& text, const std::string& fileName, int line) const
{
    reportMessage(MS_WARNING, text, fileName, line);
}
void MessageHandlerIF::reportError(const std::string& text, const std::string& fileName, int line) const
{
    reportMessage(MS_ERROR, text, fileName, line);
}
void MessageHandlerIF::reportFatal(const std::string& text, const std::string& fileName, int line) const
{
    reportMessage(MS_FATAL, text, fileName, line);
}

void MessageHandlerIF::reportDebug(const std::string& text, const NamedReference* definition, double time) const
{
    reportMessage(MS_DEBUG, text, definition, time);
}
void MessageHandlerIF::reportInfo(const std::string& text, const NamedReference* definition, double time) const
{
    reportMessage(MS_INFO, text, definition, time);
}
void MessageHandlerIF::reportWarning(const std::string& text, const NamedReference* definition, double time) const
{
    reportMessage(MS_WARNING, text, definition, time);
}
void MessageHandlerIF::reportError(const std::string& text, const NamedReference* definition, double time) const
{
    reportMessage(MS_ERROR, text, definition, time);
}
void MessageHandlerIF::reportFatal(const std::string& text, const NamedReference* definition, double time) const
{
    reportMessage(MS_FATAL, text, definition, time);
}

// Joins the toolkit's short and long messages as "short: long" and reports them at debug severity,
// without time or traces. A severity threshold of 2 or more therefore discards them.
void MessageHandlerIF::reportSpiceMessages() const
{
    if (m_spiceWrapper == nullptr) {
        return;
    }
    // Both buffers start as empty strings, so they hold valid text even if a call writes nothing;
    // the report would then read just ": " after any prefix.
    char shortMessage[SPICE_SHORT_MESSAGE_SIZE] = "";
    char longMessage[SPICE_LONG_MESSAGE_SIZE] = "";
    m_spiceWrapper->spice_getmsg("SHORT", SPICE_SHORT_MESSAGE_SIZE, shortMessage);
    m_spiceWrapper->spice_getmsg("LONG", SPICE_LONG_MESSAGE_SIZE, longMessage);
    // Bounded in case the toolkit filled a buffer without a terminator.
    shortMessage[SPICE_SHORT_MESSAGE_SIZE - 1] = '\0';
    longMessage[SPICE_LONG_MESSAGE_SIZE - 1] = '\0';
    reportMessage(MS_DEBUG, std::string(shortMessage) + ": " + longMessage, 0.0);
}

} // namespace orvo
