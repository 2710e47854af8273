// quor-run as a child process of a test: runs it to its end with its standard output and error
// kept in files, or starts it with its standard output on a pipe that the test reads while the
// child runs.
#ifndef QUOR_RUN_CHILD_H
#define QUOR_RUN_CHILD_H

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

// Waits until the child ends, or with WUNTRACED in the options until it stops; a child still
// running after the timeout is killed. Its wait status, or -1 when it had to be killed.
inline int waitForChange(pid_t child, std::chrono::seconds timeout, int options)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(child, &status, WNOHANG | options) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

// Waits for the child; a child still running after the timeout is killed and answers -1.
inline int waitForChild(pid_t child, std::chrono::seconds timeout)
{
    const int status = waitForChange(child, timeout, 0);
    return status == -1 ? -1 : exitStatusOf(status);
}

// A limit of a resource (setrlimit) for the child, as ulimit sets it in a shell: its soft and hard
// limits alike, or as ulimit -S sets it, the soft limit only (the child may raise it up to the hard
// limit).
struct ResourceLimit {
    int resource;
    rlim_t limit;
    bool softOnly = false;
};

class QuorRunChild {
public:
    // Starts quor-run (or the program, a test build of it) with the arguments in the working
    // directory; its standard output goes to a pipe (read with readLine) or, with outputFile, to
    // that file; its standard error goes to errorFile, or with standard output when errorFile is
    // empty. As a program that a shell starts, the child has no other descriptor open than its
    // standard streams and those that its arguments name as /dev/fd/<n> (as "<(...)" passes
    // them), and every signal at its default, except the ignored signals, which are set to be
    // ignored, as a shell does for a background job; the limits are set as ulimit sets them. The
    // closed standard descriptors are closed, as a shell's "<&-" or ">&-" closes them. A child
    // stopped at its exec is traced by the test until signalAndContinue: it stops before the
    // program's first instruction, as soon as the exec has replaced it (it ends with status 126
    // where the system lets no process trace its child).
    QuorRunChild(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const std::string& errorFile, const std::string& outputFile = "",
                 const std::vector<int>& ignoredSignals = {}, const std::vector<ResourceLimit>& limits = {},
                 std::string program = QUOR_RUN_PATH, const std::vector<int>& closedStandardDescriptors = {},
                 bool stoppedAtExec = false)
        : traced_(stoppedAtExec)
    {
        int outputPipe[2] = {-1, -1};
        if (outputFile.empty() && pipe(outputPipe) != 0) {
            return;
        }
        std::vector<char*> argv;
        argv.push_back(program.data());
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const std::vector<int> named = namedDescriptors(arguments);
        pid_ = fork();
        if (pid_ == 0) {
            const int output =
                outputFile.empty() ? outputPipe[1] : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int error =
                errorFile.empty() ? output : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (output < 0 || error < 0 || dup2(output, STDOUT_FILENO) < 0 || dup2(error, STDERR_FILENO) < 0 ||
                (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)) {
                _exit(127);
            }
            closeOtherDescriptors(named);
            for (const int descriptor : closedStandardDescriptors) {
                close(descriptor);
            }
            for (int signal = 1; signal < NSIG; ++signal) {
                std::signal(signal, SIG_DFL);
            }
            for (const int signal : ignoredSignals) {
                std::signal(signal, SIG_IGN);
            }
            for (const ResourceLimit& limit : limits) {
                struct rlimit value {};
                if (getrlimit(limit.resource, &value) != 0) {
                    _exit(127);
                }
                value.rlim_cur = limit.limit;
                value.rlim_max = limit.softOnly ? value.rlim_max : limit.limit;
                if (setrlimit(limit.resource, &value) != 0) {
                    _exit(127);
                }
            }
            if (stoppedAtExec && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
                _exit(126);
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
    pid_t pid() const { return pid_; }

    // Whether the child still runs; a child that ended is reaped, its exit status kept.
    bool running()
    {
        int status = 0;
        if (pid_ > 0 && !ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
            end(status);
        }
        return pid_ > 0 && !ended_;
    }

    // Waits until the child has stopped (see PauseOfQuorRun, or a child stopped at its exec); false
    // when it ended first, or was killed still running after a minute.
    bool waitForStop()
    {
        const int status = waitForChange(pid_, std::chrono::seconds(60), WUNTRACED);
        if (status == -1 || !WIFSTOPPED(status)) {
            end(status);
        }
        return !ended_;
    }

    // Sends the signals, in order, to the stopped child and lets it go on: they come where it
    // stopped.
    void signalAndContinue(const std::vector<int>& signals)
    {
        for (const int signal : signals) {
            kill(pid_, signal);
        }
        if (std::exchange(traced_, false)) {
            ptrace(PTRACE_DETACH, pid_, nullptr, nullptr);
        } else {
            kill(pid_, SIGCONT);
        }
    }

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

    // Stops reading the piped standard output, as a reader that ends.
    void closeOutput()
    {
        if (output_ != nullptr) {
            fclose(output_);
            output_ = nullptr;
        }
    }

    // The exit status (see exitStatusOf), or -1 when the child had to be killed after the timeout.
    int wait(std::chrono::seconds timeout)
    {
        if (!ended_) {
            exitStatus_ = waitForChild(pid_, timeout);
            ended_ = true;
        }
        return exitStatus_;
    }

private:
    // The descriptors that the arguments name as /dev/fd/<n>, in increasing order.
    static std::vector<int> namedDescriptors(const std::vector<std::string>& arguments)
    {
        static const std::string lead = "/dev/fd/";
        std::vector<int> named;
        for (const std::string& argument : arguments) {
            if (argument.rfind(lead, 0) == 0) {
                named.push_back(std::stoi(argument.substr(lead.size())));
            }
        }
        std::sort(named.begin(), named.end());
        return named;
    }

    // In the child: closes every descriptor above standard error but the named ones.
    static void closeOtherDescriptors(const std::vector<int>& named)
    {
        unsigned int first = STDERR_FILENO + 1;
        for (const int descriptor : named) {
            if (static_cast<unsigned int>(descriptor) > first) {
                close_range(first, static_cast<unsigned int>(descriptor) - 1, 0);
            }
            first = std::max(first, static_cast<unsigned int>(descriptor) + 1);
        }
        close_range(first, ~0U, 0);
    }

    // Notes the end of the child (-1: killed after a timeout).
    void end(int waitStatus)
    {
        ended_ = true;
        exitStatus_ = waitStatus == -1 ? -1 : exitStatusOf(waitStatus);
    }

    bool traced_ = false;
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
    bool ended_ = false;
    int exitStatus_ = -1;
};

// The environment variable of quor-run's test build that makes it stop itself at a point of its
// course unless a signal has come before (see Interruption::pauseForTests and
// QuorRunChild::waitForStop), set while the object lives.
class PauseOfQuorRun {
public:
    explicit PauseOfQuorRun(const std::string& point) { setenv("QUOR_RUN_TEST_PAUSE_AT", point.c_str(), 1); }
    ~PauseOfQuorRun() { unsetenv("QUOR_RUN_TEST_PAUSE_AT"); }
    PauseOfQuorRun(const PauseOfQuorRun&) = delete;
    PauseOfQuorRun& operator=(const PauseOfQuorRun&) = delete;
};

// Whether the child, still running, has come to where the condition holds (waited for at most a
// minute).
template <typename Condition>
bool reachedWhileRunning(QuorRunChild& child, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition() && child.running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition() && child.running();
}

}  // namespace quorruntest

#endif
