#ifndef ORVO_MESSAGE_HANDLER_H
#define ORVO_MESSAGE_HANDLER_H

#include <ostream>
#include <string>
#include <vector>

#include "ConfigHandlerIF.h"
#include "MessageDefinitions.h"

namespace orvo {

// The message buffer of one attitude generator. Messages below the severity threshold
// (PID_ER_SEVERITYTHRESHOLD, else 0) are ignored; the others are counted, raise the
// overall status, and are kept while the buffer holds fewer than PID_ER_MAXNROFMESSAGES
// (else 1000; 0 means no limit). Both parameters are read at every report. The current
// category and file and line traces are stamped on each recorded message.
class MessageHandler : public ConfigHandlerIF {
public:
    explicit MessageHandler(const ModuleRegistryIF* registry);
    ~MessageHandler();

    // A reference time of 0 means none; a not-a-number counts as a time.
    void reportMessage(MessageDefinitions::MessageSeverity_e severity, const std::string& text, double time);
    void reportDebug(const std::string& text, double time);
    void reportInfo(const std::string& text, double time);
    void reportWarning(const std::string& text, double time);
    void reportError(const std::string& text, double time);
    void reportFatal(const std::string& text, double time);

    void setMessageCategory(MessageDefinitions::MessageCategory_e category);
    void resetMessageCategory();
    void setFileTrace(const std::string& fileName);
    void resetFileTrace();
    void setLineTrace(int line);
    void resetLineTrace();
    void resetAllTracing();

    // The highest severity recorded since the last reset, 0 when none.
    int getMessageStatus() const;
    // Messages at or above the threshold since the last reset, kept or not.
    int getTotalNrOfMessages() const;
    int getNrOfBufferedMessages() const;
    // Null when the index is outside the buffer; valid until the buffer changes.
    const MessageDefinitions::Message_s* getBufferedMessage(int index) const;

    // Writes the buffer as text, each line ended with std::endl; nothing when no message
    // was counted.
    void dumpMessageBuffer(std::ostream& stream) const;

    // Drops every message, zeroes the counts and the status, resets category and traces.
    void resetMessageBuffer();

private:
    static void dumpMessage(std::ostream& stream, const MessageDefinitions::Message_s& message);
    int currentSeverityThreshold() const;
    int currentMaxNrOfMessages() const;

    int m_defaultMaxNrOfMessages = 1000;
    int m_defaultSeverityThreshold = 0;
    MessageDefinitions::MessageCategory_e m_messageCategory = MessageDefinitions::MC_NONE;
    bool m_hasFileTrace = false;
    std::string m_fileTrace;
    bool m_hasLineTrace = false;
    int m_lineTrace = 0;
    int m_totalNrOfMessages = 0;
    std::vector<MessageDefinitions::Message_s> m_messages;
    int m_messageStatus = 0;
};

} // namespace orvo

#endif
