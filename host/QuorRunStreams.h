// quor-run's own standard output and error, to which it writes its lines whole (its callers hold
// the lock of Interruption, so that no line cuts another). A write waits for a reader that takes
// nothing for the time being, as any program's does, but no longer than a moment once SIGINT,
// SIGTERM or SIGHUP has come (stopWaiting): a signal ends quor-run whatever its output does. What
// quor-run printed is kept, so that where it comes back into the runtime error file (quor-run ... |
// tee <that file>) it is known for what it is.
#ifndef QUOR_RUN_QUOR_RUN_STREAMS_H
#define QUOR_RUN_QUOR_RUN_STREAMS_H

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <fcntl.h>
#include <mutex>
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

    // Writes the text on standard output, keeping its first error; false when it was not
    // written whole. A reader that went away (quor-run | head) is no error: the run goes on.
    // The text is kept as printed first (memory that runs out there throws std::bad_alloc).
    static bool writeOutput(const std::string& text)
    {
        State& streams = state();
        {
            const std::lock_guard<std::mutex> lock(streams.printedMutex);
            streams.printed += text;
        }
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

    // Where in the text, read at the offset of a file that may receive quor-run's standard output
    // too (quor-run ... | tee <that file>, whose writes land at the offsets where quor-run printed
    // them), a stretch of what quor-run printed starts (see printedStretchIn); npos where none does.
    static std::size_t ownOutputIn(std::string_view text, std::size_t offset)
    {
        const std::lock_guard<std::mutex> lock(state().printedMutex);
        return printedStretchIn(state().printed, text, offset);
    }

    // Where in the text, read at the offset, a stretch starts that holds the printed text at the
    // same offsets: from the start of a printed line in quor-run's layout ("["), of
    // PRINTED_LINE_START bytes at least; or up to a line end of both, from the start of that line
    // of the text or of the printed one, or of OWN_STRETCH bytes at least; npos where none does.
    static std::size_t printedStretchIn(std::string_view printed, std::string_view text, std::size_t offset)
    {
        for (std::size_t at = 0, stretch = 0; at < text.size() && offset + at < printed.size(); ++at) {
            stretch = text[at] == printed[offset + at] ? stretch + 1 : 0;
            const std::size_t start = at + 1 - stretch;
            const bool printedLineStart = offset + start == 0 || printed[offset + start - 1] == '\n';
            const bool lineStart = start == 0 || text[start - 1] == '\n' || printedLineStart;
            if ((printedLineStart && printed[offset + start] == '[' && stretch >= PRINTED_LINE_START) ||
                (stretch > 1 && text[at] == '\n' && (lineStart || stretch >= OWN_STRETCH))) {
                return start;
            }
        }
        return std::string_view::npos;
    }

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
    // Stretches of the printed text longer than the library's lines can have alike by chance: at a
    // line end (quor-run's end in a blank, the library's not), and at the start of a printed line
    // (quor-run's start with its layout's "[SEVERITY]", which the library's do not hold).
    static constexpr std::size_t OWN_STRETCH = 8;
    static constexpr std::size_t PRINTED_LINE_START = 4;

    // The atomics are touched by any thread and the signal handler, the rest under quor-run's lock.
    struct State {
        int outputError = 0;
        std::atomic<bool> outOfMemorySaid{false};
        std::atomic<bool> stopWaiting{false};
        std::atomic<std::chrono::steady_clock::time_point> giveUpAt{std::chrono::steady_clock::time_point::max()};
        // What quor-run printed on standard output, touched by any thread under its mutex.
        std::mutex printedMutex;
        std::string printed;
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
