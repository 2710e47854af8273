#include "DRErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CapturedStream.h"
#include "QUORMemoryUtils.h"

namespace {

TEST(DRErrorHandlerTest, OverflowIsPublishedWithTheReadersTexts)
{
    CapturedStream stream;
    DRSetErrorFile(stream.file());
    DRResetErrorBuffer();
    for (int32_t i = 0; i < 101; i++) {
        DRReportErrorString(QUOR_WARNING, 0, "Unknown %s", "label");
    }
    DRReportErrorString2(QUOR_ERROR, 0, "%s %s", "counted", "only");
    EXPECT_EQ(DRNrOfErrorMessages, 100);
    EXPECT_EQ(DRGetErrorSeverity(), QUOR_ERROR);
    DRPublishErrorBuffer(QUOR_ERROR, 0);
    EXPECT_EQ(stream.text(), "DescriptionReader: Too many errors in the descriptions files\n"
                             "Only displaying 100 of 102 error messages\n");
    DRCleanupErrorBuffer();
    EXPECT_EQ(DRErrorMessage, nullptr);
    EXPECT_EQ(DRErrorFilePtr, nullptr);
}

void WriteFatalUserAtExit()
{
    fprintf(stderr, "[fatal user %d]", QUORMemoryFatalUser);
}

TEST(DRErrorHandlerDeathTest, FatalEndsTheProcessAsTheDescriptionReader)
{
    EXPECT_EXIT(
        {
            atexit(WriteFatalUserAtExit);
            DRSetErrorFile(stderr);
            DRResetErrorBuffer();
            DRReportErrorInt(QUOR_FATAL, 0, "Fatal %d", 7);
        },
        ::testing::ExitedWithCode(1), "^DescriptionReader: Fatal: Fatal 7\n\\[fatal user 2\\]$");
    // The description reader's allocation failure ends the run the same way.
    EXPECT_EXIT(
        {
            atexit(WriteFatalUserAtExit);
            DRSetErrorFile(stderr);
            DRAllocateMemory(-1, __FILE__, __LINE__);
        },
        ::testing::ExitedWithCode(1), "^DescriptionReader: Fatal: Out of memory\n.*\\[fatal user 2\\]$");
}

} // namespace
