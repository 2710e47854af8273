/*
 * Copies messages member by member, sharing the module entry they point to, and blanks or refills
 * one in place for reuse.
 */
#include "MessageInstance.h"

MessageInstance::MessageInstance(const MessageInstance& other) = default;

MessageInstance::~MessageInstance() = default;

void MessageInstance::reset()
{
    time = AbsTime(0.0);
    severity = SEVERITY_NEUTRAL;
    text.clear();
}

void MessageInstance::setInfoMessage(const AbsTime& messageTime, const std::string& messageText)
{
    time = messageTime;
    text = messageText;
    severity = SEVERITY_INFO;
}
