/*
 * Checks how reported messages are counted and buffered in globals, and what text publishing them
 * writes. Each test starts with the error file pointed at a captured stream and an empty buffer,
 * reports its messages, then reads the globals or the captured text. The fatal report goes through
 * a helper, since it aborts the call.
 */
#include "CRErrorHandler.h"

#include <gtest/gtest.h>

#include "AbortedCallText.h"
#include "CapturedStream.h"
#include "QUORMemoryUtils.h"

namespace {

class CRErrorHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRSetErrorFile(stream_.file());
        CRResetErrorBuffer();
    }

    void TearDown() override
    {
        CRCleanupErrorBuffer();
        // This global would otherwise stay at 1 and raise the limit for the tests that follow.
        CRReportAllMessages = 0;
    }

    CapturedStream stream_;
};

TEST_F(CRErrorHandlerTest, OverflowIsPublishedWithTheReadersTexts)
{
    for (int32_t i = 0; i < 100; i++) {
        CRReportErrorInt(QUOR_ERROR, 0, "Error %d", i);
    }
    // The buffer already holds its 100 messages, so this one is counted, giving 101, but not
    // stored; it only sets the overflow flag.
    CRReportError(QUOR_ERROR, 0, "dropped");
    EXPECT_EQ(CRNrOfErrorMessages, 100);
    EXPECT_EQ(CRNrOfReportedMessages, 101);
    EXPECT_EQ(CRErrorBufferOverflow, 1);
    EXPECT_STREQ(CRErrorMessage[99].text, "Error 99");
    CRPublishErrorBuffer(QUOR_FATAL, 0);
    EXPECT_EQ(stream_.text(), "ConfigReader: Too many errors in the configuration files\n"
                              "Only displaying 100 of 101 error messages\n");
}

TEST_F(CRErrorHandlerTest, AllMessagesRaiseTheLimitTo1000)
{
    CRReportAllMessages = 1;
    for (int32_t i = 0; i < 1000; i++) {
        CRReportError(QUOR_INFO, 0, "info");
    }
    EXPECT_EQ(CRNrOfErrorMessages, 1000);
    EXPECT_EQ(CRErrorBufferOverflow, 0);
}

TEST_F(CRErrorHandlerTest, ReportFunctionsFillTheirFormats)
{
    CRReportErrorString(QUOR_WARNING, 0, "Can not open configuration file %s", "quor.cfg");
    CRReportErrorString2(QUOR_ERROR, 1, "Invalid %s value %s", "STEP", "x");
    CRAddErrorMessage(QUOR_INFO, 0, "Default configuration used");
    EXPECT_EQ(CRGetErrorSeverity(), QUOR_ERROR);
    CRPublishErrorBuffer(QUOR_INFO, 2);
    const std::vector<std::string> lines = stream_.lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "ConfigReader: Warning: Can not open configuration file quor.cfg");
    EXPECT_EQ(lines[1], "ConfigReader: Error: Invalid STEP value x");
    EXPECT_EQ(lines[2], "   At top level file");
    // A search limited to position 0 is a prefix test, which leaves the directory itself open.
    EXPECT_EQ(lines[3].rfind("   (Base directory: ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], "   Info: Default configuration used");
}

TEST_F(CRErrorHandlerTest, FatalAbortsTheCallAsTheConfigurationReader)
{
    EXPECT_EQ(AbortedCallText([] { CRReportErrorString(QUOR_FATAL, 0, "Fatal %s", "stop"); }), "Fatal stop");
    EXPECT_EQ(stream_.text(), "ConfigReader: Fatal: Fatal stop\n");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_CR);
}

} // namespace
