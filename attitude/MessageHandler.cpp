/*
 * Collects reported messages in memory and later writes them out as readable text. A report first
 * passes the severity threshold, then is counted, stored if there is room, and allowed to raise
 * the overall status. The category and the file and line traces are state set beforehand by
 * separate calls, and they stay in force for later reports until they are reset. Dumping reads the
 * buffer without changing it, so it can be repeated until a reset empties everything.
 */
#include "MessageHandler.h"

#include "TimeUtils.h"

namespace orvo {

using namespace MessageDefinitions;

namespace {

// Indexed by severity and by category; index 0 (no severity, no category) writes nothing.
const char* const OVERALL_STATUS_WORDS[] = {"", "Debug", "Information", "Warning", "ERROR", "FATAL ERROR"};
// Each non-empty tag is five characters wide, hence the leading space in " Info", so that the text
// after it lines up in a dump.
const char* const SEVERITY_TAGS[] = {"", "DEBUG", " Info", "WARNG", "ERROR", "FATAL"};
const char* const CATEGORY_TAGS[] = {"", "[USER]", "[CONF]", "[PROC]", "[SYST]"};

// The array size is deduced from the table, so the bound follows when a table grows. With the six
// severity entries, index 4 gives "ERROR", while 0, -1 and 6 give an empty string.
template <std::size_t N>
const char* tableText(const char* const (&table)[N], int index)
{
    return (index > 0 && index < static_cast<int>(N)) ? table[index] : "";
}

} // namespace

MessageHandler::MessageHandler(const ModuleRegistryIF* registry) : ConfigHandlerIF(registry) {}

MessageHandler::~MessageHandler() { resetMessageBuffer(); }

int MessageHandler::currentSeverityThreshold() const
{
    const ConfigDefinitions::ParameterValue_s* value = getParameterValue(ConfigDefinitions::PID_ER_SEVERITYTHRESHOLD);
    return value != nullptr ? value->value.intValue : m_defaultSeverityThreshold;
}

int MessageHandler::currentMaxNrOfMessages() const
{
    const ConfigDefinitions::ParameterValue_s* value = getParameterValue(ConfigDefinitions::PID_ER_MAXNROFMESSAGES);
    return value != nullptr ? value->value.intValue : m_defaultMaxNrOfMessages;
}

void MessageHandler::reportMessage(MessageSeverity_e severity, const std::string& text, double time)
{
    // Returning before the count keeps an ignored message out of the total and the status as well.
    // With a threshold of 3, an information message (2) leaves no mark and a warning (3) is
    // recorded.
    if (severity < currentSeverityThreshold()) {
        return;
    }
    m_totalNrOfMessages++;
    const int maxNrOfMessages = currentMaxNrOfMessages();
    // A full buffer keeps its oldest messages and drops the new one, which still counts and can
    // still raise the status. With a limit of 2, three reports leave 2 buffered and a total of 3.
    // A negative limit stores nothing.
    if (maxNrOfMessages == 0 || static_cast<int>(m_messages.size()) < maxNrOfMessages) {
        // Category and traces are copied into the message, so resetting them afterwards does not
        // alter what is already stored.
        m_messages.push_back(Message_s{severity, m_messageCategory, text, time != 0.0, time, m_hasFileTrace,
                                       m_fileTrace, m_hasLineTrace, m_lineTrace});
    }
    if (severity > m_messageStatus) {
        m_messageStatus = severity;
    }
}

void MessageHandler::reportDebug(const std::string& text, double time) { reportMessage(MS_DEBUG, text, time); }
void MessageHandler::reportInfo(const std::string& text, double time) { reportMessage(MS_INFO, text, time); }
void MessageHandler::reportWarning(const std::string& text, double time) { reportMessage(MS_WARNING, text, time); }
void MessageHandler::reportError(const std::string& text, double time) { reportMessage(MS_ERROR, text, time); }
void MessageHandler::reportFatal(const std::string& text, double time) { reportMessage(MS_FATAL, text, time); }

void MessageHandler::setMessageCategory(MessageCategory_e category) { m_messageCategory = category; }
void MessageHandler::resetMessageCategory() { m_messageCategory = MC_NONE; }

void MessageHandler::setFileTrace(const std::string& fileName)
{
    m_fileTrace = fileName;
    m_hasFileTrace = true;
}

void MessageHandler::resetFileTrace()
{
    m_fileTrace.clear();
    m_hasFileTrace = false;
}

void MessageHandler::setLineTrace(int line)
{
    m_lineTrace = line;
    m_hasLineTrace = true;
}

void MessageHandler::resetLineTrace()
{
    m_lineTrace = 0;
    m_hasLineTrace = false;
}

void MessageHandler::resetAllTracing()
{
    resetFileTrace();
    resetLineTrace();
}

int MessageHandler::getMessageStatus() const { return m_messageStatus; }
int MessageHandler::getTotalNrOfMessages() const { return m_totalNrOfMessages; }
int MessageHandler::getNrOfBufferedMessages() const { return static_cast<int>(m_messages.size()); }

const Message_s* MessageHandler::getBufferedMessage(int index) const
{
    if (index < 0 || index >= getNrOfBufferedMessages()) {
        return nullptr;
    }
    return &m_messages[static_cast<std::size_t>(index)];
}

void MessageHandler::dumpMessageBuffer(std::ostream& stream) const
{
    // The test uses the total and not the buffer size, so messages that were counted but not
    // stored still produce the heading and status lines.
    if (m_totalNrOfMessages == 0) {
        return;
    }
    stream << "Reporting " << m_messages.size() << " of " << m_totalNrOfMessages
           << (m_totalNrOfMessages == 1 ? " message" : " messages") << std::endl;
    if (m_messageStatus > 0) {
        stream << "Overall message status: " << tableText(OVERALL_STATUS_WORDS, m_messageStatus) << std::endl;
    }
    for (const Message_s& message : m_messages) {
        dumpMessage(stream, message);
    }
}

void MessageHandler::dumpMessage(std::ostream& stream, const Message_s& message)
{
    stream << tableText(SEVERITY_TAGS, message.severity);
    // This range check protects the direct table index below, which does not go through tableText.
    if (message.category > MC_NONE && message.category <= MC_SYST) {
        stream << (message.severity > 0 ? " " : "") << CATEGORY_TAGS[message.category];
    }
    // The separator appears only after a tag: an error in MC_CONF starts "ERROR [CONF]: ", one
    // without a category "ERROR: ".
    if (message.severity > 0 || message.category > 0) {
        stream << ": ";
    }
    stream << message.text << std::endl;

    if (message.hasTime) {
        std::string timeText;
        // When formatting fails, any partial text is discarded and the line is still written, with
        // nothing after its label.
        if (!TimeUtils::formatAbsoluteTime(message.time, timeText, TimeUtils::NO_USE_MSECS, TimeUtils::NO_USE_ZULU)) {
            timeText.clear();
        }
        stream << " Info: Reference time " << timeText << std::endl;
    }
    if (message.hasFileTrace && message.hasLineTrace) {
        stream << " Info: In line " << message.lineTrace << " of file " << message.fileTrace << std::endl;
    } else if (message.hasFileTrace) {
        stream << " Info: In input file " << message.fileTrace << std::endl;
    } else if (message.hasLineTrace) {
        stream << " Info: In line " << message.lineTrace << " of input data" << std::endl;
    }
}

// Category and traces are cleared too, so a caller that wants them on later messages must set them
// again after a reset.
void MessageHandler::resetMessageBuffer()
{
    m_messages.clear();
    m_totalNrOfMessages = 0;
    m_messageStatus = 0;
    resetMessageCategory();
    resetAllTracing();
}

} // namespace orvo
