#include "QUORGlobal.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "FatalUserAtExit.h"
#include "QUORMemoryUtils.h"

namespace {

TEST(QUORGlobalDeathTest, FatalExitRecordsTheUserAndEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            atexit(WriteFatalUserAtExit);
            QUORFatalExit(QUOR_MEMORY_USER_EH);
        },
        ::testing::ExitedWithCode(1), "^\\[fatal user 4\\]$");
}

} // namespace
