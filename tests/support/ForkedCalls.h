// Calls of the library made in a child process of a test, killed when it is still running after a
// time limit: a call that would wait for ever fails the test instead of holding it up, and a limit
// that the child sets (RLIMIT_FSIZE and the like) stays in the child. The child tells what the
// test checks (the answers of the calls, the lines they logged) as lines on a pipe, which has no
// size limit.
#ifndef FORKED_CALLS_H
#define FORKED_CALLS_H

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

struct ForkedCalls {
    // How the child ended, as waitForChildProcess tells it.
    std::string ending;
    // The lines the child sent, as far as it sent them.
    std::vector<std::string> lines;
};

// The child's side of the pipe: sends one line (which must hold no line end).
using ForkedLineSender = std::function<void(const std::string& line)>;

// Runs calls in a child process, which ends with status 0 once calls returns; the parent waits
// for it at most timeLimitSeconds.
inline ForkedCalls runForkedCalls(const std::function<void(const ForkedLineSender& send)>& calls,
                                  int timeLimitSeconds)
{
    ForkedCalls run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        run.ending = "no pipe";
        return run;
    }
    // The parent reads only once the child ended: the pipe holds what the child may send.
    fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        calls([&](const std::string& line) {
            const std::string text = line + "\n";
            for (std::size_t written = 0; written < text.size();) {
                const ssize_t count = write(pipeEnds[1], text.data() + written, text.size() - written);
                if (count <= 0) {
                    return;
                }
                written += static_cast<std::size_t>(count);
            }
        });
        std::fflush(nullptr);
        _exit(0);
    }
    close(pipeEnds[1]);
    const bool normal = waitForChildProcess(child, timeLimitSeconds, run.ending);
    std::string text;
    char buffer[4096];
    for (ssize_t count = read(pipeEnds[0], buffer, sizeof(buffer)); normal && count > 0;
         count = read(pipeEnds[0], buffer, sizeof(buffer))) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(line);
    }
    return run;
}

#endif
