// quor-run as a child process of a test: runs it to its end with its standard output and error
// kept in files, or starts it with its standard output on a pipe that the test reads while the
// child runs.
#ifndef QUOR_RUN_CHILD_H
#define QUOR_RUN_CHILD_H

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quorruntest {

inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

inline std::string lastLineOf(const std::string& text)
{
    const std::vector<std::string> lines = linesOf(text);
    return lines.empty() ? std::string() : lines.back();
}

// The exit status of a child that ended normally, else 1000 plus the signal that ended it.
inline int exitStatusOf(int waitStatus)
{
    return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
}

// Waits for the child; a child still running after the timeout is killed and answers -1.
inline int waitForChild(pid_t child, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exitStatusOf(status);
}

class QuorRunChild {
public:
    // Starts quor-run with the arguments in the working directory; its standard output goes to
    // a pipe (read with readLine) or, with outputFile, to that file; its standard error goes to
    // errorFile.
    QuorRunChild(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const std::string& errorFile, const std::string& outputFile = "")
    {
        int outputPipe[2] = {-1, -1};
        if (outputFile.empty() && pipe(outputPipe) != 0) {
            return;
        }
        std::vector<char*> argv;
        std::string program = QUOR_RUN_PATH;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int output =
                outputFile.empty() ? outputPipe[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0 || error < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(error, STDERR_FILENO) < 0 ||
                (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)) {
                _exit(127);
            }
            if (outputPipe[0] >= 0) {
                close(outputPipe[0]);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (outputPipe[1] >= 0) {
            close(outputPipe[1]);
            output_ = fdopen(outputPipe[0], "r");
        }
    }

    ~QuorRunChild()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ != nullptr) {
            fclose(output_);
        }
    }

    QuorRunChild(const QuorRunChild&) = delete;
    QuorRunChild& operator=(const QuorRunChild&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !ended_ && waitpid(pid_, nullptr, WNOHANG) == 0; }
    pid_t pid() const { return pid_; }

    // The next line of the piped standard output without its line end; false at its end.
    bool readLine(std::string& line)
    {
        line.clear();
        if (output_ == nullptr) {
            return false;
        }
        for (int character = fgetc(output_); character != EOF; character = fgetc(output_)) {
            if (character == '\n') {
                return true;
            }
            line.push_back(static_cast<char>(character));
        }
        return !line.empty();
    }

    // The exit status (see exitStatusOf), or -1 when the child had to be killed after the timeout.
    int wait(std::chrono::seconds timeout)
    {
        ended_ = true;
        return waitForChild(pid_, timeout);
    }

private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool ended_ = false;
};

}  // namespace quorruntest

#endif
