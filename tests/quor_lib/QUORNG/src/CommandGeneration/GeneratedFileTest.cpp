// The writing of a generated file on a full disk: a file cut short is the Error "Cannot write
// report file <path>: <reason>" with the reason of the write that failed, "No space left on
// device", whether the text waited in a buffer, failed at its first write or was written in part,
// and the cut file is removed. The folder is a small tmpfs that a child process mounts in a mount
// namespace of its own, where the system lets it; the test is skipped otherwise.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FilesToldApart.h"
#include "ForkedCalls.h"
#include "GeneratedFile.h"
#include "MHErrorHandler.h"
#include "QUORFileAccess.h"
#include "QUORSessionFiles.h"
#include "SmallFileSystem.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A text of the size, in lines of printable characters.
std::string textOfSize(std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; i++) {
        text += i % 64 == 63 ? '\n' : static_cast<char>('a' + i % 26);
    }
    return text;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(GeneratedFileTest, AFileCutShortByAFullDiskTellsTheReasonOfItsFailedWrite)
{
    const struct {
        const char* what;
        long freeBlocks;
        std::size_t size;
    } cases[] = {
        {"a text that waits in the buffer", 0, 100},
        {"a text whose first write fails", 0, 2 * kSmallFileSystemBlockSize},
        {"a text written in part", 1, 3 * kSmallFileSystemBlockSize},
        {"a text that fits", 4, 3 * kSmallFileSystemBlockSize},
    };
    const std::string folder = testFolder() + "/disk";
    const std::string path = folder + "/CP_001.evf";
    fs::create_directories(folder);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string text = textOfSize(test.size);
        const ForkedCalls run = runForkedCalls(
            [&](const ForkedLineSender& send) {
                const std::string notMade = mountSmallFileSystem(folder, "size=64k", test.freeBlocks);
                send(notMade);
                if (!notMade.empty()) {
                    return;
                }
                MHResetErrorBuffer();
                send(quorng::GeneratedFile::write(path, text) ? "written" : "not written");
                send(!fs::exists(path) ? "removed" : fileText(path) == text ? "whole" : "cut");
                for (int i = 0; i < MHNrOfErrorMessages; i++) {
                    send(MHErrorMessage[i].text);
                }
            },
            30);
        ASSERT_EQ(run.ending, "exit status 0");
        ASSERT_FALSE(run.lines.empty());
        if (run.lines[0].rfind(kNoFileSystem, 0) == 0) {
            GTEST_SKIP() << run.lines[0];
        }
        ASSERT_EQ(run.lines[0], "");
        const bool fits = test.freeBlocks * kSmallFileSystemBlockSize >= static_cast<long>(test.size);
        const std::vector<std::string> expected =
            fits ? std::vector<std::string>{"", "written", "whole"}
                 : std::vector<std::string>{"", "not written", "removed",
                                            "Cannot write report file " + path + ": " + std::strerror(ENOSPC)};
        EXPECT_EQ(run.lines, expected);
    }
}

// The record of a session's files, kept while it lives.
struct SessionRecord {
    SessionRecord() { QUORSessionFilesOpen(); }
    ~SessionRecord() { QUORSessionFilesCleanup(); }
};

// A generated file is no output of the session: one that takes the inode of an output cut short
// and removed leaves that output not whole. Skipped where the file system never gives the inode
// back, or tells the two files apart by neither a handle nor a birth time.
TEST(GeneratedFileTest, AGeneratedFileThatTakesTheInodeOfARemovedOutputLeavesItNotWhole)
{
    const SessionRecord record;
    const std::string cut = testFolder() + "/modes.out";
    mode_t refusedType = 0;
    const QUORSessionFile_t* conflict = nullptr;
    const int descriptor =
        QUOROpenOutput(cut.c_str(), QUOR_OUTPUT_FILES_ONLY, QUOR_SESSION_REPORT_FILE, &refusedType, &conflict);
    ASSERT_GE(descriptor, 0);
    struct stat written = {};
    ASSERT_EQ(fstat(descriptor, &written), 0);
    close(descriptor);
    const FileTimes cutTimes = TimesOf(cut);
    QUORRemoveCutOutput(cut.c_str(), &written);
    ASSERT_FALSE(fs::exists(cut));
    std::string taker;
    for (int made = 0; made < 64 && taker.empty(); made++) {
        const std::string path = testFolder() + "/CP_" + std::to_string(made) + ".evf";
        struct stat status = {};
        ASSERT_TRUE(quorng::GeneratedFile::write(path, "generated\n"));
        if (stat(path.c_str(), &status) == 0 && status.st_ino == written.st_ino) {
            taker = path;
        }
    }
    if (taker.empty()) {
        GTEST_SKIP() << "the file system did not give the inode of the removed output back";
    }
    if (!ToldApart(cutTimes, TimesOf(taker), testFolder())) {
        GTEST_SKIP() << "the file system tells the two files apart by neither a handle nor a birth time";
    }
    ASSERT_NE(QUORSessionFileEntry(0), nullptr);
    EXPECT_EQ(QUORSessionFileEntry(0)->writing, QUOR_OUTPUT_NOT_WHOLE);
    EXPECT_EQ(QUORSessionFileEntry(1), nullptr);
}

}  // namespace
