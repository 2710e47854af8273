/*
 * Checks a chain of open files that refuses a file already in it, whatever path reaches it. The
 * fixture makes real files and a symbolic link, and each test enters and leaves names on one
 * shared chain, whose count and order carry over from step to step.
 */
#include "QUOROpenFileChain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QUORMemoryUtils.h"
#include "TestFolder.h"

namespace {

class QUOROpenFileChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"a.txt", "b.txt"}) {
            std::ofstream(dir() + "/" + name) << "x\n";
        }
        std::filesystem::create_directories(dir() + "/sub");
        std::error_code ignored;
        std::filesystem::create_symlink(dir() + "/a.txt", dir() + "/sub/link.txt", ignored);
    }
    // Drops whatever a test left entered, through the chain's own free function.
    void TearDown() override { QUOROpenFileChainReset(&chain_); }

    static const std::string& dir() { return testFolder(); }

    QUOROpenFileChain_t chain_ = {CRAllocateMemory, CRFreeMemory, {}, 0};
};

TEST_F(QUOROpenFileChainTest, AFileOpenUnderAnotherNameOrThroughALinkIsRecursive)
{
    // A list of folders split at ";": the first does not exist, so the files are found in the
    // second.
    const std::string base = "nowhere;" + dir();
    ASSERT_EQ(QUOROpenFileChainEnter(&chain_, base.c_str(), "a.txt"), QUOR_CHAIN_ENTERED);
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, base.c_str(), "b.txt"), QUOR_CHAIN_ENTERED);
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, base.c_str(), "./a.txt"), QUOR_CHAIN_RECURSIVE);
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, base.c_str(), "sub/link.txt"), QUOR_CHAIN_RECURSIVE);
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, ".", (dir() + "/sub/../a.txt").c_str()), QUOR_CHAIN_RECURSIVE);
    // The three refusals added nothing, so only a.txt and b.txt count.
    EXPECT_EQ(chain_.nrOfFiles, 2);

    // Once left, a file may be entered again.
    QUOROpenFileChainLeave(&chain_);
    // Leaving dropped b.txt, the last one entered; a.txt is still open.
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, base.c_str(), "b.txt"), QUOR_CHAIN_ENTERED);
}

TEST_F(QUOROpenFileChainTest, TheChainHoldsAtMostSixtyFourFiles)
{
    // None of these files exists on disk, and they are entered all the same.
    for (int i = 0; i < QUOR_MAX_OPEN_FILES; i++) {
        const std::string name = "f" + std::to_string(i) + ".txt";
        ASSERT_EQ(QUOROpenFileChainEnter(&chain_, dir().c_str(), name.c_str()), QUOR_CHAIN_ENTERED) << name;
    }
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, dir().c_str(), "one_more.txt"), QUOR_CHAIN_TOO_DEEP);
    // A recursion is told apart from a full chain.
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, dir().c_str(), "f3.txt"), QUOR_CHAIN_RECURSIVE);
    QUOROpenFileChainReset(&chain_);
    EXPECT_EQ(chain_.nrOfFiles, 0);
    EXPECT_EQ(QUOROpenFileChainEnter(&chain_, dir().c_str(), "f3.txt"), QUOR_CHAIN_ENTERED);
}

}  // namespace
