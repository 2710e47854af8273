/*
 * Gives read access to the buffered messages without resetting them, so the outcome of the
 * previous call can be inspected repeatedly.
 */
#include "MessageHandler.h"
#include "VELD.h"

namespace orvo {

int VELD::getMessageStatus() const { return m_messageHandler->getMessageStatus(); }

int VELD::getTotalNrOfMessages() const { return m_messageHandler->getTotalNrOfMessages(); }

int VELD::getNrOfMessages() const { return m_messageHandler->getNrOfBufferedMessages(); }

const MessageDefinitions::Message_s* VELD::getMessage(int index) const
{
    return m_messageHandler->getBufferedMessage(index);
}

// The characters belong to the stored message, so copy them if they must outlive it.
const char* VELD::getMessageText(int index) const
{
    const MessageDefinitions::Message_s* message = getMessage(index);
    return message != nullptr ? message->text.c_str() : nullptr;
}

// Returns copies, which stay valid after the buffer is reset.
std::vector<MessageDefinitions::Message_s> VELD::getMessageList() const
{
    std::vector<MessageDefinitions::Message_s> messages;
    for (int i = 0; i < getNrOfMessages(); i++) {
        messages.push_back(*getMessage(i));
    }
    return messages;
}

} // namespace orvo
