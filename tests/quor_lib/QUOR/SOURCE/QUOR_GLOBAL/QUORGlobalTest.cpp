/*
 * Checks that a fatal exit records the given user in QUORMemoryFatalUser and ends the call with
 * exactly its text.
 */
#include "QUORGlobal.h"

#include <gtest/gtest.h>

#include "AbortedCallText.h"
#include "QUORMemoryUtils.h"

namespace {

TEST(QUORGlobalTest, FatalExitRecordsTheUserAndAbortsTheCallWithTheText)
{
    QUORMemoryFatalUser = 0;
    EXPECT_EQ(AbortedCallText([] { QUORFatalExit(QUOR_MEMORY_USER_EH, "Internal error found"); }),
              "Internal error found");
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_EH);
}

} // namespace
