// The runtime error file's stream when its writes fail, here at a limit of the file's size (set in
// a child process, SIGXFSZ ignored): from the write that fails on, what the writers print goes to
// standard output after a line that says why, the line that the failure cut whole, also when the
// file took its start in an earlier write; the failure is told once. A later opening writes to its
// file again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileContents.h"
#include "ForkedCalls.h"
#include "RuntimeErrorFile.h"
#include "ScratchDirectory.h"

namespace {

void printAndFlush(FILE* stream, const char* text)
{
    std::fputs(text, stream);
    std::fflush(stream);
}

TEST(RuntimeErrorFileTest, WritesThatFailGoToStandardOutputFromTheStartOfTheLineTheyCut)
{
    const ScratchDirectory scratch("quor_runtime_error_file_");
    const std::string path = scratch.path() + "/runtime_errors.log";
    const std::string again = scratch.path() + "/again.log";
    // The child sends the errors that the stream told, then the lines of its standard output, a
    // pipe, which the limit leaves alone.
    const ForkedCalls run = runForkedCalls(
        [&](const ForkedLineSender& send) {
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            int printed[2];
            if (pipe(printed) != 0 || dup2(printed[1], STDOUT_FILENO) < 0) {
                return;
            }
            RuntimeErrorFile file;
            FILE* stream = file.open(path);
            printAndFlush(stream, "one\n");
            printAndFlush(stream, "two and");
            printAndFlush(stream, " more\nthree\n");
            printAndFlush(stream, "four\n");
            send(std::to_string(file.takeWriteError()));
            send(std::to_string(file.takeWriteError()));
            printAndFlush(file.open(again), "five\n");
            file.close();
            send(std::to_string(file.takeWriteError()));
            close(STDOUT_FILENO);
            close(printed[1]);
            char buffer[4096];
            std::string text;
            for (ssize_t count = 0; (count = read(printed[0], buffer, sizeof(buffer))) > 0;) {
                text.append(buffer, static_cast<std::size_t>(count));
            }
            for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
                send(text.substr(start, end - start));
            }
        },
        60);
    const std::string notice = "[WARNING] - Cannot write runtime error file " + path + ": " + std::strerror(EFBIG) +
                               "; its messages go to standard output";
    EXPECT_EQ(run.lines, (std::vector<std::string>{std::to_string(EFBIG), "0", "0", notice, "two and more", "three",
                                                   "four"}))
        << run.ending;
    EXPECT_EQ(fileContents(path), "one\ntwo and more");
    EXPECT_EQ(fileContents(again), "five\n");
}

}  // namespace
