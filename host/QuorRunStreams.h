// quor-run's own standard output and error, to which it writes its lines whole (its callers hold
// the lock of Interruption, so that no line cuts another). A write waits for a reader that takes
// nothing for the time being, as any program's does, but no longer than a moment once SIGINT,
// SIGTERM or SIGHUP has come (stopWaiting); its notice and a write waiting inside the system hold it
// up no longer than NOTICE_WAIT each (Interruption::endOnSignal): a signal ends quor-run within a few
// seconds whatever its output does.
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
#include <iterator>
#include <new>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "FileIdentity.h"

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

    // What became of a text for standard output: written whole; not printed or cut short (part of
    // it went out) once a signal had come and standard output took nothing more within a moment;
    // or not written for an error (a reader that went away, a full disk).
    enum class Output { written, notPrinted, cutShort, failed };

    // Writes the text on standard output, keeping its first error. A reader that went away
    // (quor-run | head) is no error: the run goes on. lineBegun: the text goes on with a line of
    // which an earlier text went out, so that a text that does not go out cuts that line short.
    // Once a line was cut short, nothing more goes to standard output, which then takes nothing.
    static Output writeOutput(std::string_view text, bool lineBegun = false)
    {
        State& streams = state();
        if (streams.linesCutShort > 0) {
            return Output::notPrinted;
        }
        const std::size_t sent = writeAll(STDOUT_FILENO, text);
        if (sent == text.size()) {
            return Output::written;
        }
        if (errno == EINTR) {
            streams.linesCutShort += sent > 0 || lineBegun ? 1 : 0;
            return sent > 0 || lineBegun ? Output::cutShort : Output::notPrinted;
        }
        if (errno != EPIPE && streams.outputError == 0) {
            streams.outputError = errno;
        }
        return Output::failed;
    }

    // A line for standard output made in pieces without allocating, through an output iterator of
    // its characters (see appender): gathered in a buffer of its own and written as one line for
    // writeOutput, in parts where the buffer fills.
    class OutputLine {
    public:
        class Appender {
        public:
            using iterator_category = std::output_iterator_tag;
            using value_type = void;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = void;

            explicit Appender(OutputLine& line) : line_(&line) {}
            Appender& operator*() { return *this; }
            Appender& operator++() { return *this; }
            Appender operator++(int) { return *this; }
            Appender& operator=(char character)
            {
                line_->add(character);
                return *this;
            }

        private:
            OutputLine* line_;
        };

        OutputLine() = default;
        OutputLine(const OutputLine&) = delete;
        OutputLine& operator=(const OutputLine&) = delete;

        Appender appender() { return Appender(*this); }

        // Writes what is left of the line; what became of the line as a whole.
        Output finish()
        {
            writeBuffer();
            return outcome_;
        }

    private:
        void add(char character)
        {
            if (size_ == sizeof buffer_) {
                writeBuffer();
            }
            buffer_[size_++] = character;
        }

        // Once a part did not go out whole, nothing more of the line goes out.
        void writeBuffer()
        {
            if (size_ > 0 && outcome_ == Output::written) {
                outcome_ = writeOutput(std::string_view(buffer_, size_), begun_);
                begun_ = true;
            }
            size_ = 0;
        }

        char buffer_[512];
        std::size_t size_ = 0;
        bool begun_ = false;
        Output outcome_ = Output::written;
    };

    static void writeError(std::string_view text) { writeWhole(STDERR_FILENO, text); }

    // Writes a line of what quor-run says once a signal ends it on standard error, as writeError
    // writes it. On a terminal, the lines of the notice wait up to NOTICE_WAIT from the first of
    // them on for a terminal that takes nothing for the time being (its user paused it, or no one
    // reads its window), so that the notice is there whole once the terminal goes on within that
    // time.
    // Unlike every other line of quor-run, the notice never writes out the C streams before it, and
    // must not: the C library writes them through the descriptor itself, which waits inside the
    // system for good on an output that takes nothing (a paused terminal, a pipe that nobody reads:
    // the system starts a write that took nothing anew when a signal comes), under the lock of the
    // stream, which a thread stuck in such a write holds; the notice would wait for good, with
    // quor-run's lock held.
    static constexpr std::chrono::seconds NOTICE_WAIT{3};
    static void writeNotice(std::string_view text)
    {
        State& streams = state();
        if (streams.errorIsTerminal && !std::exchange(streams.noticeWaits, true)) {
            streams.giveUpAt.store(std::chrono::steady_clock::now() + NOTICE_WAIT);
        }
        writeError(text);
    }

    // How many lines standard output took only part of, once.
    static int takeLinesCutShort() { return std::exchange(state().linesCutShort, 0); }

    // Whether standard error goes to the file or terminal of standard output.
    static bool errorGoesWithOutput()
    {
        return FileIdentity::ofDescriptor(STDOUT_FILENO) == FileIdentity::ofDescriptor(STDERR_FILENO);
    }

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

    // Writes the whole text to the descriptor, without allocating; false, errno telling why, when
    // it cannot (EINTR: a signal came and the reader took nothing for LAST_WAIT).
    static bool writeWhole(int descriptor, std::string_view text) { return writeAll(descriptor, text) == text.size(); }

private:
    // How long a write waits between its looks for a signal, and how long, after a signal, for a
    // reader that takes nothing.
    static constexpr int LOOK_MILLISECONDS = 50;
    static constexpr std::chrono::milliseconds LAST_WAIT{500};
    // The atomics are touched by any thread and the signal handler, the rest under quor-run's lock.
    struct State {
        State() : outputIsTerminal(isatty(STDOUT_FILENO) == 1), errorIsTerminal(isatty(STDERR_FILENO) == 1) {}
        const bool outputIsTerminal;
        const bool errorIsTerminal;
        int outputError = 0;
        int linesCutShort = 0;
        bool noticeWaits = false;
        std::atomic<bool> outOfMemorySaid{false};
        std::atomic<bool> stopWaiting{false};
        std::atomic<std::chrono::steady_clock::time_point> giveUpAt{std::chrono::steady_clock::time_point::max()};
    };

    static State& state() { return lastingState<State>(); }

    // Where the text for standard output or error goes: the descriptor itself while it takes what
    // comes; for a terminal that took nothing within a look (full, or paused by its user), and for
    // any once a signal has come, a description of the terminal of its own, opened anew and set not
    // to wait (O_NONBLOCK), for the rest of the text, closed after it. A write to a terminal waits
    // inside the system until the terminal has taken all of it: one that took part of the text ends
    // at a signal with that part, but one that took nothing is started anew by the system, so that
    // no wait of quor-run's own could end it. The description stands for the terminal only where it
    // is the same file (an opening of a pseudo-terminal's master side makes a new pair of its own);
    // where it is not, or cannot be opened (no /proc, no permission, no descriptor left), the
    // descriptor itself. So a terminal that takes what comes costs no opening, and no descriptor is
    // held but while a terminal takes nothing.
    class WriteTarget {
    public:
        explicit WriteTarget(int descriptor) : descriptor_(descriptor) {}
        ~WriteTarget()
        {
            const int savedError = errno;
            if (own_ >= 0) {
                close(own_);
            }
            errno = savedError;
        }
        WriteTarget(const WriteTarget&) = delete;
        WriteTarget& operator=(const WriteTarget&) = delete;

        int descriptor() const { return own_ >= 0 ? own_ : descriptor_; }

        // The descriptor took nothing within a look, or a signal has come: a terminal is written
        // through a description that does not wait from now on, where one of the same terminal
        // can be opened.
        void stopWaitingInWrites()
        {
            const State& streams = state();
            if (std::exchange(triedOwn_, true) ||
                !(descriptor_ == STDOUT_FILENO ? streams.outputIsTerminal : streams.errorIsTerminal)) {
                return;
            }
            char path[32];
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor_);
            own_ = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (own_ >= 0 && !(FileIdentity::ofDescriptor(own_) == FileIdentity::ofDescriptor(descriptor_))) {
                close(own_);
                own_ = -1;
            }
        }

    private:
        int descriptor_;
        int own_ = -1;
        bool triedOwn_ = false;
    };

    // Writes the text to the descriptor, in pieces that a pipe with room takes at once, without
    // allocating; how much of it went out, errno telling why when not all (EINTR: a signal came
    // and the reader took nothing for LAST_WAIT).
    static std::size_t writeAll(int descriptor, std::string_view text)
    {
        WriteTarget target(descriptor);
        std::size_t sent = 0;
        bool tookNothing = false;
        while (sent < text.size()) {
            if (!waitUntilWritable(target, tookNothing)) {
                errno = EINTR;
                return sent;
            }
            const ssize_t count = write(target.descriptor(), text.data() + sent,
                                        std::min<std::size_t>(text.size() - sent, PIPE_BUF));
            tookNothing = count < 0 && errno == EAGAIN;
            if (count <= 0 && !tookNothing && (count == 0 || errno != EINTR)) {
                errno = count == 0 ? EIO : errno;
                return sent;
            }
            sent += static_cast<std::size_t>(std::max<ssize_t>(count, 0));
        }
        return sent;
    }

    // Waits until the target takes something; false once a signal has come and it took nothing
    // until the time to give up. tookNothing: the last write took nothing although the target
    // looked writable (a terminal short of room for its next character, or one that another
    // program left not to wait), so that the first look waits its time whatever the target looks
    // like.
    static bool waitUntilWritable(WriteTarget& target, bool tookNothing)
    {
        State& streams = state();
        for (;; tookNothing = false) {
            const bool stopping = streams.stopWaiting.load();
            if (stopping) {
                // No write waits inside the system from now on: the signal that would end it may
                // have come already, and never comes to a thread that blocks it.
                target.stopWaitingInWrites();
            }
            const auto now = std::chrono::steady_clock::now();
            const bool late = stopping && now >= streams.giveUpAt.load();
            pollfd writable{target.descriptor(), POLLOUT, 0};
            // Without a descriptor to look at, poll only waits.
            const int ready = poll(&writable, tookNothing ? 0 : 1, late ? 0 : LOOK_MILLISECONDS);
            if (!tookNothing && (ready > 0 || (ready < 0 && errno != EINTR))) {
                return true;
            }
            if (late) {
                return false;
            }
            if (ready == 0) {
                target.stopWaitingInWrites();
            }
            if (stopping) {
                // The time to give up, from the first look after the signal that found nothing
                // taken, unless the notice has set its own.
                auto unset = std::chrono::steady_clock::time_point::max();
                streams.giveUpAt.compare_exchange_strong(unset, now + LAST_WAIT);
            }
        }
    }
};

}  // namespace quorrun

#endif
