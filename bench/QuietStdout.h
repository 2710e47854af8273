// Standard output sent to /dev/null while a QuietStdout lives, so that the lines that the
// code under measurement prints do not bury the benchmark's report.
#ifndef QUIET_STDOUT_H
#define QUIET_STDOUT_H

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

class QuietStdout {
public:
    QuietStdout() : saved_(dup(STDOUT_FILENO))
    {
        std::cout.flush();
        std::fflush(stdout);
        const int null = saved_ >= 0 ? open("/dev/null", O_WRONLY) : -1;
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_;
};

#endif
