/*
 * Checks how the description reader's error buffer counts, publishes and aborts, with its output
 * sent to a captured stream. Both tests set the error file and reset the buffer before reporting,
 * and clean up at the end.
 */
#include "DRErrorHandler.h"

#include <gtest/gtest.h>

#include "AbortedCallText.h"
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
    // The buffer is already full, so this message is not stored, yet it is counted (101 + 1 = 102)
    // and still raises the severity to error.
    DRReportErrorString2(QUOR_ERROR, 0, "%s %s", "counted", "only");
    EXPECT_EQ(DRNrOfErrorMessages, 100);
    EXPECT_EQ(DRGetErrorSeverity(), QUOR_ERROR);
    DRPublishErrorBuffer(QUOR_ERROR, 0);
    // None of the 100 stored messages appears: they are warnings, and the call asks for errors.
    EXPECT_EQ(stream.text(), "DescriptionReader: Too many errors in the descriptions files\n"
                             "Only displaying 100 of 102 error messages\n");
    DRCleanupErrorBuffer();
    EXPECT_EQ(DRErrorMessage, nullptr);
    EXPECT_EQ(DRErrorFilePtr, nullptr);
}

TEST(DRErrorHandlerTest, FatalAbortsTheCallAsTheDescriptionReader)
{
    CapturedStream stream;
    DRSetErrorFile(stream.file());
    DRResetErrorBuffer();
    EXPECT_EQ(AbortedCallText([] { DRReportErrorInt(QUOR_FATAL, 0, "Fatal %d", 7); }), "Fatal 7");
    EXPECT_EQ(stream.text(), "DescriptionReader: Fatal: Fatal 7\n");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_DR);
    // The description reader's allocation failure aborts the call the same way.
    DRResetErrorBuffer();
    EXPECT_EQ(AbortedCallText([] { DRAllocateMemory(-1, __FILE__, __LINE__); }), "Out of memory");
    // Searching backwards from position 0 tests for a prefix, which leaves room for further text
    // after the two messages.
    EXPECT_EQ(stream.text().rfind("DescriptionReader: Fatal: Fatal 7\nDescriptionReader: Fatal: Out of memory\n", 0), 0u)
        << stream.text();
    DRCleanupErrorBuffer();
}

} // namespace
