// Shared set-up of the input timeline reader tests: an empty message buffer, empty lists,
// cleared header values and no open file before each test; everything released after it.
#ifndef IR_TEST_SUPPORT_H
#define IR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "IRCrossChecks.h"
#include "IRDataHandler.h"
#include "IRErrorHandler.h"
#include "IRFileLevel.h"
#include "IRKeywordTable.h"
#include "IRSyntaxAnalyser.h"
#include "InputReader.h"
#include "QUORTimeUtils.h"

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

// An Error or Warning with the file trace; an Info without trace.
inline IRMessage IRError(const std::string& text)
{
    return {QUOR_ERROR, 1, text};
}

inline IRMessage IRWarning(const std::string& text)
{
    return {QUOR_WARNING, 1, text};
}

inline IRMessage IRInfo(const std::string& text)
{
    return {QUOR_INFO, 0, text};
}

// The date-time (or relative time) that a text reads as, in seconds.
inline double IRTestTime(const char* text)
{
    QUORTimeType_t type;
    QUORTimeFormat_t format;
    double value = 0.0;
    EXPECT_EQ(QUORCheckIfDateTime(text, &type, &format, &value), 1) << text;
    return value;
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

// The event range of a payload operation request header, the accumulate, cross-checking and
// do-not-expand modes, as at load.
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
    IRSetCrossChecking(1);
    IRSetDoNotExpandExps(0);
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

    // Opens a file of the kind, included in a timeline file unless topLevel is set (so that
    // leaving the header checks nothing).
    static IRFileLevel_t* OpenFile(int32_t fileType, int32_t topLevel = 0)
    {
        if (!topLevel) {
            IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
        }
        IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, fileType, 1, 0.0, 0, nullptr, 0, 0, nullptr);
        return IRGetCurrentFileLevel();
    }

    // Processes one line in the file being read; isEmbeddedLine as for a flight-dynamics CE line.
    static void Process(const char* text, int32_t isEmbeddedLine = 0)
    {
        IRComponentList_t components = {};
        IRKeywordLine_t line = {};
        const int32_t lineNumbers[] = {1};
        const int32_t starts[] = {0};
        IRSyntaxAnalyserProcessLine(text, &components, &line, 1, lineNumbers, starts,
                                    IRGetCurrentFileLevel()->fileType, isEmbeddedLine);
    }

    // The messages since the last call, which empties the buffer.
    static std::vector<IRMessage> TakeMessages()
    {
        std::vector<IRMessage> messages = IRBufferedMessages();
        IRResetErrorBuffer();
        return messages;
    }
};

#endif
