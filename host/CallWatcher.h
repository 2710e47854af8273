// quor-run's second thread, which shows each message of the library as it is written: while a
// call runs, it looks at what the call wrote every LOOK_INTERVAL (see CallOutputReader), prints
// the new messages and keeps them in the session record; after the call, quor-run takes the
// rest. Every line that quor-run prints goes through here, so that no line is cut by another.
//
// SIGINT and SIGTERM are handled here too, once the thread runs: their handler only notes the
// stage of the run at the first signal and wakes this thread, which prints what the call under
// way wrote up to then, writes the notice of the interruption in that stage (see InterruptNotice)
// and ends quor-run with INTERRUPTED_EXIT_STATUS. quor-run's main thread ends it so as well
// wherever it takes the lock after a signal (to print a line of its own, to start a call, to
// change a file of the run, to exit), so that no line, call or file of the run follows a signal
// that came before, whichever thread comes first. Only a signal ends quor-run so: the pipe that
// wakes the thread carries nothing else. Once quor-run has settled its exit status, the two
// signals get their default action back, so that one that comes while the process ends still
// ends it, by the signal. A signal that the caller set to be ignored stays ignored. A reader of
// standard output that goes away (the same Ctrl-C ends a tee behind quor-run) does not end the
// run: SIGPIPE is ignored. Nor does a file-size limit (ulimit -f): SIGXFSZ is ignored, so that a
// write past the limit fails as any write error does and is reported. When the library ends the
// process during a call (a Fatal message of the engine core, or a sanitizer's report), what the
// call wrote is printed as well.
//
// quor-run that runs out of memory says so once, in one line written without allocating, and
// counts it as an error of its own; no exception leaves the thread.
//
// The state is made once, in storage of its own (it needs no memory, which may have run out), and
// never released, so that the thread, the exit handler and the sanitizer's callback never meet a
// destroyed object while the process ends.
#ifndef QUOR_RUN_CALL_WATCHER_H
#define QUOR_RUN_CALL_WATCHER_H

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CallOutputReader.h"
#include "InterruptNotice.h"
#include "OutputCapture.h"
#include "SessionMessage.h"
#include "SessionRecord.h"

// Present only in a build with the sanitizers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace quorrun {

class CallWatcher {
public:
    static constexpr std::chrono::milliseconds LOOK_INTERVAL{50};

    // Starts the thread, then installs the handlers of SIGINT and SIGTERM; called first of all,
    // before quor-run writes anything (the library writes nothing while it is loaded). Without
    // the thread (the system has no memory, no thread or no descriptor left for it), each call's
    // messages are printed at its end, and the two signals end quor-run as they end any program.
    // The thread starts with the two signals blocked, so that their handler runs on quor-run's
    // main course only: when the exit status is settled there, no handler is midway on another
    // thread.
    static void start()
    {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        std::atexit(finishCallAtExit);
        // In a build with the sanitizers, a report of theirs ends the process without exit
        // handlers.
        if (__sanitizer_set_death_callback != nullptr) {
            __sanitizer_set_death_callback(finishCallAtExit);
        }
        State& watcher = state();
        const std::string problem = pipe2(watcher.wakePipe, O_CLOEXEC | O_NONBLOCK) == 0 ? startThreadWithoutSignals()
                                                                                         : std::strerror(errno);
        if (!problem.empty()) {
            printErrorLine("quor-run: no thread to print messages as they come (" + problem +
                           "); each call's messages follow its end");
            return;
        }
        for (const int signal : HANDLED_SIGNALS) {
            struct sigaction earlier {};
            if (sigaction(signal, nullptr, &earlier) == 0 && earlier.sa_handler != SIG_IGN) {
                struct sigaction action {};
                action.sa_handler = wake;
                sigemptyset(&action.sa_mask);
                action.sa_flags = SA_RESTART;
                sigaction(signal, &action, nullptr);
            }
        }
    }

    // Writes one line of quor-run on its standard output or its standard error, whole.
    static void printLine(const std::string& line)
    {
        {
            const Hold hold;
            writeOutput(line + "\n");
        }
        pauseForTests(line.c_str());
    }

    static void printErrorLine(const std::string& line)
    {
        const Hold hold;
        OutputCapture::writeAll(OutputCapture::realStandardError(), line + "\n");
    }

    // Changes files of the run (the action) where no interruption cuts it short: an interruption
    // that came before ends quor-run instead, one that comes meanwhile waits for its end. The
    // action may print lines and call the library: the thread prints the call's messages at its
    // end.
    template <typename Action>
    static void changeFilesUninterrupted(Action action)
    {
        const Hold hold;
        action();
    }

    // The exit status of quor-run, given its status when no signal came: a signal that came
    // before ends it with its notice and INTERRUPTED_EXIT_STATUS instead. From here on the two
    // signals have their default action again (those that quor-run handles; an ignored one stays
    // ignored), so that one that comes while the process ends ends it by the signal; one that came
    // before their default action was back still ends it with its notice.
    static int exitStatus(int status)
    {
        {
            const Hold hold;
            restoreDefaultActions();
            endIfInterrupted();
        }
        pauseForTests(EXIT_STATUS_SETTLED);
        return status;
    }

    // The point of quor-run's course that a test build (QUOR_TEST_HOOKS) may pause at: a line
    // that quor-run has just printed, or one of the named points below. The host's tests ask for a
    // pause at one point with the environment variable QUOR_RUN_TEST_PAUSE_AT; quor-run then waits
    // there until SIGINT or SIGTERM has come, and a moment more, so that a test interrupts it at
    // that point of its course whatever the timing, and what the signal sets off on the other
    // thread happens while quor-run is still there (after EXIT_STATUS_SETTLED the signal ends it
    // by its default action). Without the test hooks there is no such pause. Allocates nothing.
    static void pauseForTests([[maybe_unused]] const char* point)
    {
#ifdef QUOR_TEST_HOOKS
        const char* pausePoint = std::getenv("QUOR_RUN_TEST_PAUSE_AT");
        if (pausePoint == nullptr || std::strcmp(point, pausePoint) != 0) {
            return;
        }
        while (state().interruptedStage.load() == NOT_INTERRUPTED) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
    }

    // The write probe is made in the folder, not removed yet.
    static constexpr const char* MADE_WRITE_PROBE = "made the write probe";
    // The library's run has returned; quor-run has not looked for its report files yet.
    static constexpr const char* RUN_RETURNED = "run returned";
    static constexpr const char* OPENED_SESSION_LOG = "opened session_log.json";
    static constexpr const char* EXIT_STATUS_SETTLED = "exit status settled";

    // Why standard output did not take all that quor-run wrote there (errno); 0 when it did. A
    // reader that went away (quor-run | head) is no failure: the run goes on as before.
    static int outputError()
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        return state().outputError;
    }

    // Where the report files of the run are, as an interruption in the stage names them, until
    // quor-run has looked for them after the run (keepReportFolder).
    static void setReportFolder(std::function<std::string(RunStage)> reportFolder)
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        state().reportFolder = std::move(reportFolder);
    }

    // The library's run has returned (or never started): an interruption from now on cuts short
    // only quor-run's own outputs. Its report files are complete unless the run failed.
    static void endRun(bool reportFilesComplete)
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        state().reportFilesComplete = reportFilesComplete;
        state().stage = RunStage::finishing;
    }

    // The folder of the run's report files, as quor-run found it after the run (empty: none).
    static void keepReportFolder(const std::string& reportFolder)
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        state().runReportFolder = reportFolder;
    }

    // The call that starts now (the first one starts the run): its messages are printed and
    // kept in the record as they come.
    static void follow(CallOutputReader& reader, SessionRecord& record)
    {
        const Hold hold;
        state().reader = &reader;
        state().record = &record;
        RunStage starting = RunStage::starting;
        state().stage.compare_exchange_strong(starting, RunStage::simulating);
    }

    // The call has ended: the rest of its messages, with the session log's entries that it
    // handed out.
    static void finish(const std::vector<SessionMessage>& logEntries)
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        finishCall(logEntries);
    }

    // quor-run ran out of memory outside a call: counted in the record and said once.
    static void noteOutOfMemory(SessionRecord& record)
    {
        const Hold hold;
        record.countOutOfMemory();
        printOutOfMemory();
    }

    // Writes "quor-run: out of memory" on standard error, once however often memory ran out,
    // without allocating.
    static void printOutOfMemory()
    {
        static std::atomic<bool> printed{false};
        if (!printed.exchange(true)) {
            OutputCapture::writeAll(OutputCapture::realStandardError(), "quor-run: out of memory\n");
        }
    }

private:
    static constexpr int NOT_INTERRUPTED = -1;
    static constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM};

    struct State {
        std::recursive_timed_mutex mutex;
        // How many holds (see Hold) the thread that has the mutex has taken.
        int holds = 0;
        int wakePipe[2] = {-1, -1};
        std::thread::id threadId;
        CallOutputReader* reader = nullptr;
        SessionRecord* record = nullptr;
        // Read by the signal handler.
        std::atomic<RunStage> stage{RunStage::starting};
        // Set by the signal handler: the stage at the first signal.
        std::atomic<int> interruptedStage{NOT_INTERRUPTED};
        // The folder of the report files while the run goes on and until quor-run has looked for
        // them after it; then the folder found (empty: none).
        std::function<std::string(RunStage)> reportFolder;
        std::optional<std::string> runReportFolder;
        // Whether the run that has ended left its report files complete.
        bool reportFilesComplete = true;
        // The first error of standard output.
        int outputError = 0;
    };

    // The mutex, held while the object lives. Taken first by a thread, it ends quor-run
    // interrupted when a signal has come; taken again within that hold (by a call of the library
    // that changes files, say), it does not: a signal that comes during the first hold waits for
    // its end.
    class Hold {
    public:
        Hold()
        {
            state().mutex.lock();
            if (state().holds++ == 0) {
                endIfInterrupted();
            }
        }
        ~Hold()
        {
            --state().holds;
            state().mutex.unlock();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    static State& state()
    {
        alignas(State) static unsigned char storage[sizeof(State)];
        static State* const watcher = new (storage) State();
        return *watcher;
    }

    // Starts the thread with SIGINT and SIGTERM blocked; empty when it runs, otherwise why it
    // does not. The signals that the caller blocked stay blocked.
    static std::string startThreadWithoutSignals()
    {
        sigset_t handled;
        sigemptyset(&handled);
        for (const int signal : HANDLED_SIGNALS) {
            sigaddset(&handled, signal);
        }
        sigset_t earlier;
        pthread_sigmask(SIG_BLOCK, &handled, &earlier);
        std::string problem;
        try {
            std::thread thread(watch);
            state().threadId = thread.get_id();
            thread.detach();
        } catch (const std::system_error& error) {
            problem = error.code().message();
        } catch (const std::bad_alloc&) {
            problem = std::strerror(ENOMEM);
        }
        pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
        return problem;
    }

    // Gives the signals that quor-run handles their default action back.
    static void restoreDefaultActions()
    {
        for (const int signal : HANDLED_SIGNALS) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == wake) {
                std::signal(signal, SIG_DFL);
            }
        }
    }

    // The signal handler: notes the stage at the first signal and wakes the thread.
    static void wake(int)
    {
        const int savedError = errno;
        int notInterrupted = NOT_INTERRUPTED;
        state().interruptedStage.compare_exchange_strong(notInterrupted, static_cast<int>(state().stage.load()));
        const unsigned char byte = 1;
        [[maybe_unused]] const ssize_t written = write(state().wakePipe[1], &byte, 1);
        errno = savedError;
    }

    [[noreturn]] static void watch()
    {
        State& watcher = state();
        for (;;) {
            pollfd wakeUp{watcher.wakePipe[0], POLLIN, 0};
            unsigned char bytes[16];
            const int lookInterval = static_cast<int>(LOOK_INTERVAL.count());
            if (poll(&wakeUp, 1, lookInterval) > 0) {
                [[maybe_unused]] const ssize_t count = read(watcher.wakePipe[0], bytes, sizeof bytes);
            }
            const Hold hold;
            if (watcher.reader != nullptr) {
                printAndKeep([&watcher] { return watcher.reader->newMessages(CallOutputReader::Clock::now()); });
            }
        }
    }

    // With the lock held: when a signal has come, prints what the call under way wrote up to now,
    // then the notice, and ends quor-run.
    static void endIfInterrupted()
    {
        State& watcher = state();
        const int interruptedStage = watcher.interruptedStage.load();
        if (interruptedStage == NOT_INTERRUPTED) {
            return;
        }
        const RunStage stage = static_cast<RunStage>(interruptedStage);
        finishCall({});
        try {
            std::string folder;
            if (stage == RunStage::finishing && watcher.runReportFolder) {
                folder = *watcher.runReportFolder;
            } else if (watcher.reportFolder) {
                folder = watcher.reportFolder(stage);
            }
            const std::string notice = interruptNotice(stage, folder, watcher.reportFilesComplete);
            OutputCapture::writeAll(OutputCapture::realStandardError(), notice + "\n");
        } catch (const std::exception&) {
            // No memory left to name the folder: the notice without it.
            OutputCapture::writeAll(OutputCapture::realStandardError(), "quor-run: interrupted\n");
        }
        _exit(INTERRUPTED_EXIT_STATUS);
    }

    // The library ends the process during a call: what it wrote reaches the capture, then the
    // real standard output. Not on this thread, which may hold the lock. A signal that came
    // before still ends quor-run interrupted.
    static void finishCallAtExit()
    {
        State& watcher = state();
        if (std::this_thread::get_id() == watcher.threadId || !watcher.mutex.try_lock_for(std::chrono::seconds(1))) {
            return;
        }
        OutputCapture::flushStandardStreams();
        finishCall({});
        endIfInterrupted();
        watcher.mutex.unlock();
    }

    // With the lock held.
    static void finishCall(const std::vector<SessionMessage>& logEntries)
    {
        State& watcher = state();
        if (watcher.reader != nullptr) {
            printAndKeep([&] { return watcher.reader->lastMessages(logEntries); });
        }
        watcher.reader = nullptr;
        watcher.record = nullptr;
    }

    // With the lock held: writes the text on standard output, keeping its first error.
    static void writeOutput(const std::string& text)
    {
        State& watcher = state();
        if (!OutputCapture::writeAll(OutputCapture::realStandardOutput(), text) && errno != EPIPE &&
            watcher.outputError == 0) {
            watcher.outputError = errno;
        }
    }

    // With the lock held: keeps and prints the messages that the reading gives. A failure of
    // quor-run's own (no memory left) is one line on standard error, written without
    // allocating, and counts as an error; the messages of the reading are lost.
    template <typename Reading>
    static void printAndKeep(Reading reading)
    {
        State& watcher = state();
        try {
            for (const SessionMessage& message : reading()) {
                writeOutput(watcher.record->take(message).printedLine() + "\n");
            }
        } catch (const std::bad_alloc&) {
            watcher.record->countOutOfMemory();
            printOutOfMemory();
        } catch (const std::exception& exception) {
            const int error = OutputCapture::realStandardError();
            OutputCapture::writeAll(error, "quor-run: cannot read the library's output: ");
            OutputCapture::writeAll(error, exception.what());
            OutputCapture::writeAll(error, "\n");
            watcher.record->countHostError();
        }
    }
};

}  // namespace quorrun

#endif
