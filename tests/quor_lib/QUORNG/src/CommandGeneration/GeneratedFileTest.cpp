// The writing of a generated file on a full disk: a file cut short is the Error "Cannot write
// report file <path>: <reason>" with the reason of the write that failed, "No space left on
// device", whether the text waited in a buffer, failed at its first write or was written in part,
// and the cut file is removed. The folder is a small tmpfs that a child process mounts in a mount
// namespace of its own, where the system lets it; the test is skipped otherwise.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ForkedCalls.h"
#include "GeneratedFile.h"
#include "MHErrorHandler.h"
#include "ScratchDirectory.h"
#include "SmallFileSystem.h"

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
    const ScratchDirectory scratch("quor_generated_file_");
    const std::string folder = scratch.path() + "/disk";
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

}  // namespace
