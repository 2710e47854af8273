// quor-run's second thread, which shows each message of the library as it is written: while a
// call runs, it looks at what the call wrote every LOOK_INTERVAL (see CallOutputReader), prints
// the new messages and keeps them in the session record; after the call, quor-run takes the rest.
// It also wakes on a signal, which then ends quor-run (see Interruption). When the library ends
// the process during a call (a plug-in's exit(), a sanitizer's report), what the call wrote is
// printed as well. Memory that runs out is said once; no exception leaves the thread.
#ifndef QUOR_RUN_CALL_FOLLOWER_H
#define QUOR_RUN_CALL_FOLLOWER_H

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CallOutputReader.h"
#include "Interruption.h"
#include "LibraryOutput.h"
#include "QuorRunStreams.h"
#include "SessionMessage.h"
#include "SessionRecord.h"

// Present only in a build with the sanitizers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace quorrun {

class CallFollower {
public:
    static constexpr std::chrono::milliseconds LOOK_INTERVAL{50};

    // Starts the thread, then handles the signals; called first of all, before quor-run writes
    // anything (the library writes nothing while it is loaded). SIGPIPE is ignored, so that a
    // reader of standard output that goes away does not end the run, and SIGXFSZ, so that a write
    // past a file-size limit (ulimit -f) fails as any write error does. Without the thread (the
    // system has no memory, no thread or no descriptor left for it), each call's messages are
    // printed at its end, and the signals end quor-run as they end any program. The thread starts
    // with the handled signals blocked, so that their handler runs on quor-run's main course only.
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
        Interruption::setCallFinisher(finishCall);
        State& follower = state();
        const std::string problem =
            pipe2(follower.wakePipe, O_CLOEXEC | O_NONBLOCK) == 0 ? startThread() : std::strerror(errno);
        if (!problem.empty()) {
            Interruption::printErrorLine("quor-run: no thread to print messages as they come (" + problem +
                                         "); each call's messages follow its end");
            return;
        }
        Interruption::handleSignals(follower.wakePipe[1]);
    }

    // The call that starts now: its messages are printed and kept in the record as they come.
    static void follow(CallOutputReader& reader, SessionRecord& record)
    {
        const Interruption::Hold hold;
        Interruption::startCall();
        state().reader = &reader;
        state().record = &record;
        LibraryOutput::setDuringCall(true);
    }

    // The call has ended: the rest of its messages, with the session log's entries that it
    // handed out.
    static void finish(const std::vector<SessionMessage>& logEntries)
    {
        LibraryOutput::setDuringCall(false);
        const std::lock_guard<std::recursive_timed_mutex> lock(Interruption::lock());
        finishCall(logEntries);
    }

    // quor-run ran out of memory outside a call: counted in the record and said once.
    static void noteOutOfMemory(SessionRecord& record)
    {
        const Interruption::Hold hold;
        record.countOutOfMemory();
        QuorRunStreams::printOutOfMemory();
    }

private:
    // Touched by the thread that holds quor-run's lock (the main thread or the second one).
    struct State {
        int wakePipe[2] = {-1, -1};
        std::thread::id threadId;
        CallOutputReader* reader = nullptr;
        SessionRecord* record = nullptr;
    };

    static State& state() { return lastingState<State>(); }

    // Starts the thread with the handled signals blocked; empty when it runs, otherwise why it
    // does not. The signals that the caller blocked stay blocked.
    static std::string startThread()
    {
        sigset_t handled;
        sigemptyset(&handled);
        for (const int signal : Interruption::HANDLED_SIGNALS) {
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

    [[noreturn]] static void watch()
    {
        State& follower = state();
        for (;;) {
            pollfd wakeUp{follower.wakePipe[0], POLLIN, 0};
            unsigned char bytes[16];
            if (poll(&wakeUp, 1, static_cast<int>(LOOK_INTERVAL.count())) > 0) {
                [[maybe_unused]] const ssize_t count = read(follower.wakePipe[0], bytes, sizeof bytes);
            }
            const Interruption::Hold hold;
            if (follower.reader != nullptr) {
                printAndKeep([&follower] { return follower.reader->newMessages(CallOutputReader::Clock::now()); });
            }
        }
    }

    // The library ends the process during a call: what it wrote is printed, each write waiting no
    // longer than a moment, as once a signal has come (so this thread, which may hold the lock in
    // such a write, gives it up soon), and quor-run settles as at its own end (a signal that came
    // ends it after its notice, one that comes later without). Not on this thread. Touches only
    // what the ending process leaves: the objects of the call, on the stack of the thread that
    // ends it, and this state.
    static void finishCallAtExit()
    {
        QuorRunStreams::stopWaiting();
        const bool onThisThread = std::this_thread::get_id() == state().threadId;
        if (onThisThread || !Interruption::lock().try_lock_for(std::chrono::seconds(1))) {
            return;
        }
        LibraryOutput::flushStandardStreams();
        finishCall();
        Interruption::pauseForTests(Interruption::PRINTED_AT_EXIT);
        Interruption::settle();
        Interruption::lock().unlock();
    }

    // With the lock held.
    static void finishCall() { finishCall({}); }
    static void finishCall(const std::vector<SessionMessage>& logEntries)
    {
        State& follower = state();
        if (follower.reader != nullptr) {
            printAndKeep([&] { return follower.reader->lastMessages(logEntries); });
        }
        follower.reader = nullptr;
        follower.record = nullptr;
    }

    // With the lock held: keeps and prints the messages that the reading gives; one that standard
    // output did not take once a signal had come is counted for the notice. A failure of
    // quor-run's own (no memory left, here or for the library's prints) is one line on standard
    // error, written without allocating, and counts as an error; what it could not take is lost,
    // as the reader notes.
    template <typename Reading>
    static void printAndKeep(Reading reading)
    {
        State& follower = state();
        try {
            for (const SessionMessage& message : reading()) {
                const SessionMessage& kept = follower.record->take(message);
                if (!QuorRunStreams::writeOutput(kept.printedLine() + "\n") && errno == EINTR) {
                    Interruption::countNotPrinted();
                }
            }
        } catch (const std::bad_alloc&) {
            follower.reader->noteMemoryRanOut();
        } catch (const std::exception& exception) {
            QuorRunStreams::writeError(std::string("quor-run: cannot read the library's output: ") + exception.what() +
                                       "\n");
            follower.record->countHostError();
        }
        if (follower.reader->memoryRanOut()) {
            noteOutOfMemory(*follower.record);
        }
    }
};

}  // namespace quorrun

#endif
