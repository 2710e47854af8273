#include "MHErrorHandler.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CapturedStream.h"
#include "FatalUserAtExit.h"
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

TEST(MHErrorHandlerDeathTest, FatalEndsTheProcessAsTheMissionDatabaseReader)
{
    EXPECT_EXIT(
        {
            atexit(WriteFatalUserAtExit);
            MHSetErrorFile(stderr);
            MHResetErrorBuffer();
            MHAddErrorMessage(QUOR_FATAL, 1, "Out of memory");
        },
        ::testing::ExitedWithCode(1), "^MDBHandler: Fatal: Out of memory\n   At top level file\n\\[fatal user 5\\]$");
}

} // namespace
