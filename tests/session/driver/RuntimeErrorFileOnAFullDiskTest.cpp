// A runtime error file on a file system with no block left (the usual full disk: inodes left, so
// that the library makes the file) or with one block only, which the run's messages overfill:
// from the write that fails on, the messages go to the library's standard output, after a line
// that says why. None is lost, none that the file holds whole is printed again, and the message
// that the failure cut comes whole; the run's call names the failure once. The file system is a small
// tmpfs that a child process mounts in a mount namespace of its own, where the system lets it;
// the test is skipped otherwise.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedCalls.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "SmallFileSystem.h"

namespace {

using nlohmann::json;

// The size of the file system, and of its blocks.
const char kFileSystemSize[] = "size=16k";
const long kBlockSize = kSmallFileSystemBlockSize;

// The demo with undefined actions: Errors of the timeline with their file and line, enough to fill
// a block however short the path of the test's folder that they name, and the warning of the
// timeline entries not executed.
void undefineActions(const SessionScenario& scenario)
{
    std::string undefined;
    for (int line = 0; line < 40; line++) {
        undefined += "1-Mar-2031_00:30:00 CAM * CAM_ONX\n";
    }
    scenario.replace("TIMELINE/demo.itl", "1-Mar-2031_00:30:00 CAM * CAM_ON\n", undefined);
}

struct SessionOnAFullDisk {
    // Why the child could not mount the file system; empty when it could.
    std::string notMade;
    std::vector<json> answers;
    // What the library printed on its standard output.
    std::string printed;
    // The runtime error file at the end.
    std::string written;
};

// A session of the scenario, its runtime error file in the folder; in a file system of its own that
// has freeBlocks free when freeBlocks is not negative.
SessionOnAFullDisk runSession(const SessionScenario& scenario, const std::string& folder, long freeBlocks)
{
    const std::string printedFile = scenario.path("printed.txt");
    const std::string writtenFile = scenario.path("written.log");
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            const std::string notMade = freeBlocks >= 0 ? mountSmallFileSystem(folder, kFileSystemSize, freeBlocks) : "";
            send(notMade);
            if (!notMade.empty()) {
                return;
            }
            const int printed = open(printedFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(printed, STDOUT_FILENO);
            send(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
            send(sgi_executeTimeline());
            sgi_close();
            std::fflush(stdout);
            std::filesystem::copy_file(folder + "/runtime_errors.log", writtenFile,
                                       std::filesystem::copy_options::overwrite_existing);
        },
        120);
    SessionOnAFullDisk session;
    EXPECT_EQ(run.ending, "exit status 0");
    if (!run.lines.empty() && run.lines[0].rfind(kNoFileSystem, 0) == 0) {
        session.notMade = run.lines[0];
        return session;
    }
    if (run.lines.empty() || !run.lines[0].empty()) {
        ADD_FAILURE() << (run.lines.empty() ? run.ending : run.lines[0]);
        return session;
    }
    for (std::size_t line = 1; line < run.lines.size(); line++) {
        session.answers.push_back(json::parse(run.lines[line]));
    }
    session.printed = scenario.read("printed.txt");
    session.written = scenario.read("written.log");
    return session;
}

// The lines of the text but those of the other text, which come in it in their order: what the
// text holds beside them.
std::string linesBeside(const std::string& text, const std::string& other)
{
    std::istringstream lines(text);
    std::istringstream otherLines(other);
    std::string otherLine;
    bool otherLeft = static_cast<bool>(std::getline(otherLines, otherLine));
    std::string beside;
    for (std::string line; std::getline(lines, line);) {
        if (otherLeft && line == otherLine) {
            otherLeft = static_cast<bool>(std::getline(otherLines, otherLine));
        } else {
            beside += line + "\n";
        }
    }
    EXPECT_FALSE(otherLeft) << "missing: " << otherLine;
    return beside;
}

// The start of the message of the engine's messages that the offset falls in (or starts): the start
// of the last line at or before it that is not indented, the lines of a message's traces and the
// messages that go on with the one before them being indented.
std::size_t messageStart(const std::string& messages, std::size_t offset)
{
    std::size_t start = messages.rfind('\n', offset == 0 ? 0 : offset - 1);
    start = start == std::string::npos ? 0 : start + 1;
    while (start > 0 && messages.compare(start, 3, "   ") == 0) {
        start = messages.rfind('\n', start - 2);
        start = start == std::string::npos ? 0 : start + 1;
    }
    return start;
}

TEST(RuntimeErrorFileOnAFullDiskTest, MessagesThatTheFileCannotTakeGoToStandardOutputWhole)
{
    const SessionScenario scenario("../demo/scenario");
    undefineActions(scenario);
    const std::string folder = scenario.path("disk");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/runtime_errors.log";
    scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"" + path + "\"");
    const SessionOnAFullDisk plain = runSession(scenario, folder, -1);
    ASSERT_EQ(plain.answers.size(), 2u);
    ASSERT_GT(plain.written.size(), static_cast<std::size_t>(kBlockSize));
    ASSERT_NE(plain.written.find("TimelineExecutor: Warning: 9 timeline entries not executed at completion\n"),
              std::string::npos);
    const std::string failure = "Cannot write runtime error file " + path + ": " + std::strerror(ENOSPC);
    for (const long freeBlocks : {0L, 1L}) {
        const SessionOnAFullDisk full = runSession(scenario, folder, freeBlocks);
        if (!full.notMade.empty()) {
            GTEST_SKIP() << full.notMade;
        }
        ASSERT_EQ(full.answers.size(), 2u) << freeBlocks;
        EXPECT_EQ(answerTexts(full.answers[0], "ERROR"), answerTexts(plain.answers[0], "ERROR")) << freeBlocks;
        std::vector<std::string> errors = answerTexts(plain.answers[1], "ERROR");
        errors.push_back(failure);
        EXPECT_EQ(answerTexts(full.answers[1], "ERROR"), errors) << freeBlocks;
        EXPECT_EQ(full.written.size(), static_cast<std::size_t>(freeBlocks * kBlockSize)) << freeBlocks;
        // Beside what the plain run printed: the line that says why, what the file could not take
        // from the start of the message that it holds a piece of (or, for a message that goes on
        // with the one before it, of that one), and the session log's Error.
        EXPECT_EQ(linesBeside(full.printed, plain.printed),
                  "[WARNING] - " + failure + "; its messages go to standard output\n" +
                      plain.written.substr(messageStart(plain.written, full.written.size())) + "[ERROR]   <ISE>  " +
                      failure + " \n")
            << freeBlocks;
        EXPECT_EQ(plain.written.rfind(full.written, 0), 0u) << freeBlocks;
    }
}

}  // namespace
