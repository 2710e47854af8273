// Shared set-up of the input timeline reader tests: an empty message buffer, empty lists,
// cleared header values and no open file before each test; everything released after it.
#ifndef IR_TEST_SUPPORT_H
#define IR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "InputReader.h"

// A message with its severity and whether it carries a file trace (the include chain is
// left out at top level).
struct IRMessage {
    int severity;
    int traced;
    std::string text;
    bool operator==(const IRMessage& other) const
    {
        return severity == other.severity && traced == other.traced && text == other.text;
    }
};

inline std::ostream& operator<<(std::ostream& out, const IRMessage& message)
{
    return out << "{" << message.severity << ", " << message.traced << ", \"" << message.text << "\"}";
}

// The messages buffered since the last reset, in order.
inline std::vector<IRMessage> IRBufferedMessages()
{
    std::vector<IRMessage> messages;
    for (int32_t i = 0; i < IRNrOfErrorMessages; i++) {
        messages.push_back(
            {static_cast<int>(IRErrorMessage[i].severity), IRErrorMessage[i].traceKind != QUOR_TRACE_NONE ? 1 : 0,
             IRErrorMessage[i].text});
    }
    return messages;
}

// The header values and flags as at load.
inline void IRClearHeaderValues()
{
    IRTimelineVersion = 0;
    IRTimelineVersionFound = 0;
    IRTimelineRefDate = 0.0;
    IRTimelineRefDateDefined = 0;
    IRTimelineRefDateFound = 0;
    IRTimelineStartTime = 0.0;
    IRTimelineStartTimeFound = 0;
    IRTimelineEndTime = 0.0;
    IRTimelineEndTimeFound = 0;
    IRPointingRefDate = 0.0;
    IRPointingRefDateDefined = 0;
    IRPointingRefDateFound = 0;
    IRPointingStartTime = 0.0;
    IRPointingStartTimeFound = 0;
    IRPointingEndTime = 0.0;
    IRPointingEndTimeFound = 0;
    IRNoTimelineHeader = 0;
    IRNoPointingHeader = 0;
    IRStartEventLabel[0] = '\0';
    IREndEventLabel[0] = '\0';
    IRStartEventCount = 0;
    IREndEventCount = 0;
    IRStartEventDeltaTime = 0.0;
    IREndEventDeltaTime = 0.0;
    IRStartEventTimeRef = 0;
    IREndEventTimeRef = 0;
    IRHasRelativeTimeRange = 0;
    IRUseRelativeTimeRange = 0;
    IRAccumulateFiles = 0;
    IRPTRMTLCommands = 0;
}

class IRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IRResetErrorBuffer();
        IRClearHeaderValues();
    }

    void TearDown() override
    {
        while (IRNrOfFileLevels > 0) {
            IRResetFileLevel(1);
        }
        IRReleaseLists();
        IRClearHeaderValues();
        IRCleanupErrorBuffer();
    }
};

#endif
