/*
 * Checks the buffered error reports of the mission database reader: where they are written, how
 * many are counted, and that a fatal one ends the call. Stream and buffer are global, so a test
 * chooses a stream, resets the buffer and cleans up at its end, which also returns the stream to
 * standard output.
 */
#include "MHErrorHandler.h"

#include <gtest/gtest.h>

#include "AbortedCallText.h"
#include "CapturedStream.h"
#include "QUORMemoryUtils.h"

namespace {

TEST(MHErrorHandlerTest, StreamIsStandardOutputUntilOneIsChosen)
{
    EXPECT_EQ(MHGetErrorFile(), stdout);
    CapturedStream stream;
    MHSetErrorFile(stream.file());
    EXPECT_EQ(MHGetErrorFile(), stream.file());
    MHResetErrorBuffer();
    EXPECT_EQ(MHGetErrorFile(), stream.file());
    MHCleanupErrorBuffer();
    EXPECT_EQ(MHGetErrorFile(), stdout);
}

TEST(MHErrorHandlerTest, TracesAreFileTracesWithoutBaseDirectory)
{
    CapturedStream stream;
    MHSetErrorFile(stream.file());
    MHResetErrorBuffer();
    // The 101 errors and those after them leave the count at its limit of 100. The reset drops
    // them, so the stream gets just the later message.
    for (int32_t i = 0; i < 101; i++) {
        MHReportErrorString(QUOR_ERROR, 1, "Invalid row %s", "r");
    }
    MHReportErrorString2(QUOR_ERROR, 0, "%s%s", "a", "b");
    MHReportErrorInt(QUOR_INFO, 0, "%d", 1);
    EXPECT_EQ(MHNrOfErrorMessages, 100);
    MHResetErrorBuffer();
    MHReportError(QUOR_ERROR, 1, "Invalid table");
    MHPublishErrorBuffer(QUOR_OK, 1);
    EXPECT_EQ(stream.text(), "MDBHandler: Error: Invalid table\n   At top level file\n");
    MHCleanupErrorBuffer();
}

TEST(MHErrorHandlerTest, FatalAbortsTheCallAsTheMissionDatabaseReader)
{
    CapturedStream stream;
    MHSetErrorFile(stream.file());
    MHResetErrorBuffer();
    // The fatal message reaches the stream without a publishing call.
    EXPECT_EQ(AbortedCallText([] { MHAddErrorMessage(QUOR_FATAL, 1, "Out of memory"); }), "Out of memory");
    EXPECT_EQ(stream.text(), "MDBHandler: Fatal: Out of memory\n   At top level file\n");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_MH);
    MHCleanupErrorBuffer();
}

} // namespace
