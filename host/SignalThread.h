// quor-run's second thread, which ends quor-run on a signal whatever its main thread is doing (in
// a long call of the library, or waiting for a standard output that takes nothing): it waits until
// the handler of SIGINT, SIGTERM or SIGHUP wakes it, then takes quor-run's lock, which ends quor-run
// (see Interruption::endOnSignal; without its notice where the lock does not come within a bound).
// When the library ends the process during a call (a plug-in's exit(), a sanitizer's report),
// quor-run settles as at its own end. No exception leaves the thread.
#ifndef QUOR_RUN_SIGNAL_THREAD_H
#define QUOR_RUN_SIGNAL_THREAD_H

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>

#include "Interruption.h"
#include "QuorRunStreams.h"

// Present only in a build with the sanitizers.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace quorrun {

class SignalThread {
public:
    // Starts the thread, then handles the signals; called first of all, before quor-run writes
    // anything (the library writes nothing while it is loaded). SIGPIPE is ignored, so that a
    // reader of standard output that goes away does not end the run, and SIGXFSZ, so that a write
    // past a file-size limit (ulimit -f) fails as any write error does. Without the thread (the
    // system has no memory or no thread left for it), the signals end quor-run as they end any
    // program. The handled signals wait meanwhile: the state that their handler reaches is made
    // before the handler is installed and before the thread starts, so that no signal comes to a
    // state half made, and one that came meanwhile reaches the handler once they are let through.
    // The thread keeps them blocked, so that their handler runs on quor-run's main course only.
    static void start()
    {
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        std::atexit(settleAtExit);
        // In a build with the sanitizers, a report of theirs ends the process without exit
        // handlers.
        if (__sanitizer_set_death_callback != nullptr) {
            __sanitizer_set_death_callback(settleAtExit);
        }
        sigset_t handled;
        sigemptyset(&handled);
        for (const int signal : Interruption::HANDLED_SIGNALS) {
            sigaddset(&handled, signal);
        }
        sigset_t earlier;
        pthread_sigmask(SIG_BLOCK, &handled, &earlier);
        Interruption::makeHandlersState();
        const std::string problem = startThread();
        if (problem.empty()) {
            Interruption::handleSignals();
        }
        pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
        if (!problem.empty()) {
            Interruption::printErrorLine("quor-run: no thread to end the run on a signal (" + problem +
                                         "); a signal ends it without its notice");
        }
    }

private:
    static std::thread::id& threadId() { return lastingState<std::thread::id>(); }

    // Starts the thread, which takes the signal mask of the caller; empty when it runs, otherwise
    // why it does not.
    static std::string startThread()
    {
        std::string problem;
        try {
            std::thread thread(watch);
            threadId() = thread.get_id();
            thread.detach();
        } catch (const std::system_error& error) {
            problem = error.code().message();
        } catch (const std::bad_alloc&) {
            problem = std::strerror(ENOMEM);
        }
        return problem;
    }

    [[noreturn]] static void watch()
    {
        for (;;) {
            Interruption::waitForSignal();
            Interruption::endOnSignal();
        }
    }

    // The process ends while quor-run may still have to say that a signal came: it settles as at
    // its own end, each write waiting no longer than a moment, as once a signal has come (so that
    // the thread, which may hold the lock in such a write, gives it up soon; a notice on a terminal
    // within its bound, see QuorRunStreams::writeNotice). Not on the thread.
    static void settleAtExit()
    {
        QuorRunStreams::stopWaiting();
        if (std::this_thread::get_id() == threadId() || !Interruption::lock().try_lock_for(std::chrono::seconds(1))) {
            return;
        }
        Interruption::settle();
        Interruption::lock().unlock();
    }
};

}  // namespace quorrun

#endif
