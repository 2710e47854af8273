/*
 * Checks that the error buffer stores 500 messages and merely counts further ones, and that a
 * fatal report is logged and printed before its call is aborted. The fixture directs the handler's
 * output into a captured stream, and the tests hook a function into quorngLogMsg that collects
 * severities and texts in a shared list.
 */
#include "IRErrorHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "CapturedStream.h"
#include "QUORMemoryUtils.h"

namespace {

std::vector<std::pair<QUORErrorSeverity_t, std::string>> loggedMessages;

void LogSeverityAndText(QUORErrorSeverity_t severity, char* text)
{
    loggedMessages.emplace_back(severity, text);
}

class IRErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        IRSetErrorFile(stream_.file());
        IRResetErrorBuffer();
    }

    void TearDown() override
    {
        IRCleanupErrorBuffer();
        // The hook and the list outlive the fixture, so one test would leak into the next without
        // this.
        quorngLogMsg = nullptr;
        loggedMessages.clear();
    }

    CapturedStream stream_;
};

TEST_F(IRErrorHandlerTest, KeepsFiveHundredMessagesAndLogsEachStoredOne)
{
    quorngLogMsg = LogSeverityAndText;
    for (int32_t i = 0; i < 500; i++) {
        IRReportErrorInt2(QUOR_WARNING, 0, "Entry %d of %d", i, 500);
    }
    // The buffer is full by now: this report raises the reported count to 501 but is neither
    // stored nor logged, so the log still ends with entry 499.
    IRReportError(QUOR_ERROR, 0, "dropped");
    EXPECT_EQ(IRNrOfErrorMessages, 500);
    EXPECT_EQ(IRNrOfReportedMessages, 501);
    ASSERT_EQ(loggedMessages.size(), 500u);
    EXPECT_EQ(loggedMessages[499].first, QUOR_WARNING);
    EXPECT_EQ(loggedMessages[499].second, "Entry 499 of 500");
    IRPublishErrorBuffer(QUOR_ERROR, 0);
    EXPECT_EQ(stream_.text(), "InputReader: Too many errors in the input timelines\n"
                              "Only displaying 500 of 501 error messages\n");
}

TEST_F(IRErrorHandlerTest, FatalIsLoggedThenAbortsTheCallAsTheTimelineReader)
{
    quorngLogMsg = LogSeverityAndText;
    EXPECT_EQ(AbortedCallText([] {
                  IRReportErrorString(QUOR_FATAL, 0, "No local time window defined for event %s", "AOS");
              }),
              "No local time window defined for event AOS");
    ASSERT_EQ(loggedMessages.size(), 1u);
    EXPECT_EQ(loggedMessages[0].first, QUOR_FATAL);
    EXPECT_EQ(stream_.text(), "InputReader: Fatal: No local time window defined for event AOS\n");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_IR);
}

} // namespace
