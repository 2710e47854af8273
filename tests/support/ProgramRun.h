// A program of the build run as a child process of a test, its standard output and error kept in
// a file, killed when it is still running after a time limit.
#ifndef PROGRAM_RUN_H
#define PROGRAM_RUN_H

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct ProgramRun {
    // "exit status N", "signal N" or "still running after N s".
    std::string ending;
    std::string output;
};

// Waits for a child process, killed when it is still running after the time limit; true when it
// ended with status 0. ending tells how it ended, as ProgramRun::ending does.
inline bool waitForChildProcess(pid_t child, int timeLimitSeconds, std::string& ending)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ending = "still running after " + std::to_string(timeLimitSeconds) + " s";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ending = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                               : "signal " + std::to_string(WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline ProgramRun runProgram(const std::vector<std::string>& arguments, const std::string& outputFile,
                             int timeLimitSeconds)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProgramRun run;
    waitForChildProcess(child, timeLimitSeconds, run.ending);
    std::ifstream output(outputFile, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
    return run;
}

#endif
