// Shared set-up of the input timeline reader tests: an empty message buffer, empty lists,
// cleared header values and no open file before each test; everything released after it.
#ifndef IR_TEST_SUPPORT_H
#define IR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordTable.h"
#include "IRSyntaxAnalyser.h"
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

// The event range of a payload operation request header, and the accumulate mode, as at load.
inline void IRClearRangeEventsAndMode()
{
    IRStartEventLabel[0] = '\0';
    IREndEventLabel[0] = '\0';
    IRStartEventCount = 0;
    IREndEventCount = 0;
    IRStartEventDeltaTime = 0.0;
    IREndEventDeltaTime = 0.0;
    IRStartEventTimeRef = 0;
    IREndEventTimeRef = 0;
    IRAccumulateFiles = 0;
}

// A timeline line analysed into items (at line 3), kept for the item checks.
class AnalysedLine {
public:
    explicit AnalysedLine(const std::string& text)
    {
        IRComponentList_t components = {};
        const int32_t lineNumbers[] = {3};
        const int32_t starts[] = {0};
        accepted_ = IRSyntaxAnalyserAnalyseLine(text.c_str(), &components, &line_, 1, lineNumbers, starts,
                                                IR_FILE_ITL);
    }
    ~AnalysedLine()
    {
        IRFreeItems(&line_);
    }
    AnalysedLine(const AnalysedLine&) = delete;
    AnalysedLine& operator=(const AnalysedLine&) = delete;

    int32_t accepted() const
    {
        return accepted_;
    }
    IRLineItem_t** items()
    {
        return line_.item;
    }
    int32_t nrOfItems() const
    {
        return line_.nrOfItems;
    }
    int32_t keywordNumber() const
    {
        return IRFindKeyword(line_.keyword);
    }

private:
    IRKeywordLine_t line_ = {};
    int32_t accepted_ = 0;
};

class IRTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IRResetErrorBuffer();
        IRInitialiseSyntaxData();
        IRClearRangeEventsAndMode();
    }

    void TearDown() override
    {
        while (IRNrOfFileLevels > 0) {
            IRResetFileLevel(1);
        }
        IRReleaseLists();
        IRInitialiseSyntaxData();
        IRClearRangeEventsAndMode();
        IRCleanupErrorBuffer();
    }
};

#endif
