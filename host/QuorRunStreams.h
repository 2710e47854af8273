// quor-run's own standard output and error, to which it writes its lines whole (its callers hold
// the lock of Interruption, so that no line cuts another). A write waits for a reader that takes
// nothing for the time being, as any program's does, but no longer than a moment once SIGINT,
// SIGTERM or SIGHUP has come (stopWaiting): a signal ends quor-run whatever its output does.
#ifndef QUOR_RUN_QUOR_RUN_STREAMS_H
#define QUOR_RUN_QUOR_RUN_STREAMS_H

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace quorrun {

// The state of T, made once, in storage of its own (it needs no memory, which may have run out),
// and never released, so that quor-run's threads and exit handlers never meet a destroyed object.
template <typename T>
T& lastingState()
{
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* const state = new (storage) T();
    return *state;
}

class QuorRunStreams {
public:
    // Opens /dev/null on each standard descriptor that the caller left closed (a shell's "<&-" or
    // ">&-"), so that no file or pipe that quor-run opens takes the number of one: its own output
    // would land there. Called first of all.
    static void openMissingStandardDescriptors()
    {
        for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF) {
                // The lowest free number: this one, as those below it are open.
                const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
                if (opened >= 0 && opened != descriptor) {
                    close(opened);
                }
            }
        }
    }

    // Writes out what the process printed through the C streams and left in their buffers (a
    // plug-in's text without its line end), so that it comes before the line that quor-run writes
    // next, in the order printed, and none after quor-run's last line. Called before each line of
    // quor-run's own, without quor-run's lock: the flush waits for a reader that takes nothing, as
    // the plug-in's own write would have.
    static void flushCStreams()
    {
        std::fflush(stdout);
        std::fflush(stderr);
    }

    // Makes the state of the streams, once.
    static void makeState() { state(); }

    // Writes the text on standard output, keeping its first error; false when it was not
    // written whole. A reader that went away (quor-run | head) is no error: the run goes on.
    static bool writeOutput(const std::string& text)
    {
        State& streams = state();
        if (writeWhole(STDOUT_FILENO, text)) {
            return true;
        }
        if (errno != EPIPE && errno != EINTR && streams.outputError == 0) {
            streams.outputError = errno;
        }
        return false;
    }

    static void writeError(std::string_view text) { writeWhole(STDERR_FILENO, text); }

    // Why standard output did not take all that quor-run wrote there (errno); 0 when it did.
    static int outputError() { return state().outputError; }

    // Writes "quor-run: out of memory" on standard error, once however often memory ran out,
    // without allocating.
    static void printOutOfMemory()
    {
        if (!state().outOfMemorySaid.exchange(true)) {
            writeWhole(STDERR_FILENO, "quor-run: out of memory\n");
        }
    }

    // A signal has come: a write waits no longer than a moment from now on. Safe in a signal
    // handler.
    static void stopWaiting() { state().stopWaiting.store(true); }

    // Writes the whole text to the descriptor, in pieces that a pipe with room takes at once,
    // without allocating; false, errno telling why, when it cannot (EINTR: a signal came and the
    // reader took nothing for LAST_WAIT).
    static bool writeWhole(int descriptor, std::string_view text)
    {
        while (!text.empty()) {
            if (!waitUntilWritable(descriptor)) {
                errno = EINTR;
                return false;
            }
            const ssize_t count = write(descriptor, text.data(), std::min<std::size_t>(text.size(), PIPE_BUF));
            if (count <= 0 && (count == 0 || errno != EINTR)) {
                errno = count == 0 ? EIO : errno;
                return false;
            }
            text.remove_prefix(static_cast<std::size_t>(std::max<ssize_t>(count, 0)));
        }
        return true;
    }

private:
    // How long a write waits between its looks for a signal, and how long, after a signal, for a
    // reader that takes nothing.
    static constexpr int LOOK_MILLISECONDS = 50;
    static constexpr std::chrono::milliseconds LAST_WAIT{500};
    // The atomics are touched by any thread and the signal handler, the rest under quor-run's lock.
    struct State {
        int outputError = 0;
        std::atomic<bool> outOfMemorySaid{false};
        std::atomic<bool> stopWaiting{false};
        std::atomic<std::chrono::steady_clock::time_point> giveUpAt{std::chrono::steady_clock::time_point::max()};
    };

    static State& state() { return lastingState<State>(); }

    static bool waitUntilWritable(int descriptor)
    {
        State& streams = state();
        for (;;) {
            const bool stopping = streams.stopWaiting.load();
            const auto now = std::chrono::steady_clock::now();
            const bool late = stopping && now >= streams.giveUpAt.load();
            pollfd writable{descriptor, POLLOUT, 0};
            const int ready = poll(&writable, 1, late ? 0 : LOOK_MILLISECONDS);
            if (ready > 0 || (ready < 0 && errno != EINTR)) {
                return true;
            }
            if (late) {
                return false;
            }
            if (stopping) {
                streams.giveUpAt.store(std::min(streams.giveUpAt.load(), now + LAST_WAIT));
            }
        }
    }
};

}  // namespace quorrun

#endif
