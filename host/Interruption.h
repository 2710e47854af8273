// How a signal ends quor-run. SIGINT, SIGTERM and SIGHUP (a closed terminal) are handled alike
// once quor-run's second thread runs (see SignalThread): their handler only notes the first signal
// and the stage of the run then, and wakes that thread. Whichever thread then takes quor-run's lock
// first (a Hold: to print a line, to start or end a call, to change a file of the run, to exit)
// gives back what a run that never started made for itself, writes one line on standard error that
// says what the interruption cut short, and ends quor-run by that signal, so that a shell's loop
// stops and a parent's wait sees the signal. That line waits a few seconds for a terminal that
// takes nothing. A further signal, whatever the ending of the first is doing then (waiting for the
// lock or for a terminal, giving back what the run made), ends quor-run at once, by itself, in its
// handler: without the notice, and leaving what was not given back yet.
// So no line, call or file of the run follows a signal that came before, and a signal that comes
// during a hold waits for its end, 3 seconds at most (then it ends quor-run without the notice).
// Once quor-run has settled its exit status, the signals get their default action back, so that
// one that comes while the process ends still ends it, by the signal. A signal that the caller set
// to be ignored stays ignored.
#ifndef QUOR_RUN_INTERRUPTION_H
#define QUOR_RUN_INTERRUPTION_H

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <semaphore.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "QuorRunStreams.h"

namespace quorrun {

// Before the library's first call, while it reads the scenario and runs the timeline (writing the
// report files), after its run has returned.
enum class RunStage { starting, simulating, finishing };

// What the notice of an interruption says of the report files: the lines before it that say where
// the held folders went (empty where they are as named), and the report files ("the report files
// in <folder> are complete"; empty where there are none to name).
struct ReportFilesNotice {
    std::string folderLine;
    std::string reportFiles;
};

class Interruption {
public:
    static constexpr int HANDLED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

    // quor-run's lock, held while the object lives. Taken first by a thread, it ends quor-run
    // when a signal has come; taken again within that hold, it does not: a signal that comes
    // during the first hold waits for its end.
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

    // quor-run's lock, taken without the ending of a Hold by the exit hook, which then settles.
    static std::recursive_timed_mutex& lock() { return state().mutex; }

    // Makes the state that the handler of the signals reaches, its own and the streams', once and
    // before the handler is installed.
    static void makeHandlersState()
    {
        state();
        QuorRunStreams::makeState();
    }

    // Handles the signals that the caller did not set to be ignored, waking the thread that waits
    // for them (waitForSignal).
    static void handleSignals()
    {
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

    // Returns once a handled signal has come (at once when one came before).
    static void waitForSignal()
    {
        while (sem_wait(&state().signalCame) != 0) {
        }
    }

    // What ends quor-run when a signal has come, besides the notice: giveBack gives back what the
    // run made for itself, while it has not started.
    static void setGiveBack(std::function<void()> giveBack)
    {
        const Hold hold;
        state().giveBack = std::move(giveBack);
    }

    // The run is over: where the library never entered it (a run refused, or memory that ran out
    // before), what it made for itself is given back, as an interruption then gives it back.
    static void endGiveBack()
    {
        const Hold hold;
        if (state().stage == RunStage::starting && state().giveBack) {
            state().giveBack();
        }
        state().giveBack = nullptr;
    }

    // Writes one line of quor-run on its standard output or its standard error, whole, after what
    // the process left in the C streams.
    static void printLine(const std::string& line)
    {
        QuorRunStreams::flushCStreams();
        {
            const Hold hold;
            QuorRunStreams::writeOutput(line + "\n");
        }
        pauseForTests(line);
    }

    static void printErrorLine(const std::string& line)
    {
        QuorRunStreams::flushCStreams();
        const Hold hold;
        QuorRunStreams::writeError(line + "\n");
    }

    // A message of the library that standard output did not take once a signal had come.
    static void countNotPrinted() { ++state().notPrinted; }

    // A call of the library starts; the first one starts the run.
    static void startCall()
    {
        const Hold hold;
        RunStage starting = RunStage::starting;
        state().stage.compare_exchange_strong(starting, RunStage::simulating);
    }

    // The library's run has returned (or never started): noted at once, without the lock, which the
    // thread that ends quor-run may hold meanwhile.
    static void endRun() { state().stage = RunStage::finishing; }

    // What the report files of the run are when an interruption in the stage comes.
    static void setReportFiles(std::function<ReportFilesNotice(RunStage)> reportFiles)
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        state().reportFiles = std::move(reportFiles);
    }

    // The report files as the function gives them now, kept for an interruption once the objects
    // that it reads are gone (memory that runs out leaves none: "the report files are incomplete").
    static void keepReportFiles()
    {
        const std::lock_guard<std::recursive_timed_mutex> lock(state().mutex);
        try {
            state().reportFiles = [text = state().reportFiles(state().stage)](RunStage) { return text; };
        } catch (const std::exception&) {
            state().reportFiles = nullptr;
        }
    }

    // The exit status of quor-run, given its status when no signal came; a signal that came
    // before ends it with its notice instead (see settle).
    static int exitStatus(int status)
    {
        pauseForTests(RELEASED_THE_RUN);
        settle();
        return status;
    }

    // Once quor-run prints nothing more: ends it when a signal has come (taking the lock as a Hold
    // does); else says how many messages standard output did not take, and from here on the
    // signals that quor-run handles have their default action again.
    static void settle()
    {
        {
            const Hold hold;
            sayNotPrinted();
            for (const int signal : HANDLED_SIGNALS) {
                struct sigaction current {};
                if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == wake) {
                    std::signal(signal, SIG_DFL);
                }
            }
            endIfInterrupted();
        }
        pauseForTests(EXIT_STATUS_SETTLED);
    }

    // With the lock held: when a signal has come, ends quor-run with its notice, then by the signal.
    static void endIfInterrupted()
    {
        State& interruption = state();
        const int interruptedStage = interruption.interruptedStage.load();
        if (interruptedStage == NOT_INTERRUPTED) {
            return;
        }
        const RunStage stage = static_cast<RunStage>(interruptedStage);
        if (stage == RunStage::starting && interruption.giveBack) {
            interruption.giveBack();
        }
        sayNotPrinted();
        try {
            QuorRunStreams::writeNotice(notice(stage) + "\n");
        } catch (const std::exception&) {
            // No memory left to name the folder: the notice without it.
            QuorRunStreams::writeNotice("quor-run: interrupted\n");
        }
        endBy(interruption.signal.load());
    }

    // Once a signal has come, on the thread that ends quor-run: takes quor-run's lock as a Hold does, waiting no
    // longer than the notice waits for a terminal, as its holder may wait inside the system where no signal ends
    // the wait (a write to a terminal stopped after quor-run's look); then ends quor-run without the notice.
    static void endOnSignal()
    {
        if (!state().mutex.try_lock_for(QuorRunStreams::NOTICE_WAIT)) {
            endBy(state().signal.load());
        }
        const std::lock_guard<std::recursive_timed_mutex> taken(state().mutex, std::adopt_lock);
        const Hold hold;
    }

    // A point of quor-run's course where a test build (QUOR_TEST_HOOKS) stops its process (SIGSTOP)
    // when the environment variable QUOR_RUN_TEST_PAUSE_AT names it (a line just printed, or a point
    // named below) and no signal has come yet: the test sees the stop (waitpid with WUNTRACED), sends
    // its signal and lets the process go on, so that the signal comes there whatever the timing.
    static void pauseForTests([[maybe_unused]] std::string_view point)
    {
#ifdef QUOR_TEST_HOOKS
        const char* pausePoint = std::getenv("QUOR_RUN_TEST_PAUSE_AT");
        if (pausePoint != nullptr && point == pausePoint &&
            state().interruptedStage.load() == NOT_INTERRUPTED) {
            kill(getpid(), SIGSTOP);
        }
#endif
    }

    // The write probe is made in the folder, not removed yet.
    static constexpr const char* MADE_WRITE_PROBE = "made the write probe";
    // The library's run has returned; quor-run has not printed the call's last messages yet.
    static constexpr const char* RUN_RETURNED = "run returned";
    static constexpr const char* OPENED_SESSION_LOG = "opened session_log.json";
    // The library has told quor-run that it opened a report file; quor-run has not noted it yet.
    static constexpr const char* TOLD_OF_A_REPORT_FILE = "told of a report file";
    // After the summary line: the objects of the run are released, the exit status not settled yet.
    static constexpr const char* RELEASED_THE_RUN = "released the run";
    static constexpr const char* EXIT_STATUS_SETTLED = "exit status settled";

private:
    static constexpr int NOT_INTERRUPTED = -1;

    // The members without a lock of their own are touched by the thread that holds the mutex.
    struct State {
        State() { sem_init(&signalCame, 0, 0); }
        // quor-run's one lock: no other lock of quor-run's is taken with it held, or it with another.
        // It comes before the library's lock of the record of the session's files: quor-run calls the
        // library under it (phase 3, the answer of the session's files for the notice), and the library
        // never calls quor-run (a message, an output opened) under the record's lock.
        std::recursive_timed_mutex mutex;
        // How many holds (see Hold) the thread that has the mutex has taken.
        int holds = 0;
        // Posted by the signal handler.
        sem_t signalCame;
        // Set by the main thread without the lock; read by the signal handler.
        std::atomic<RunStage> stage{RunStage::starting};
        // Set by the signal handler: the first signal, then the stage at it.
        std::atomic<int> signal{0};
        std::atomic<int> interruptedStage{NOT_INTERRUPTED};
        std::function<void()> giveBack;
        int notPrinted = 0;
        std::function<ReportFilesNotice(RunStage)> reportFiles;
    };

    static State& state() { return lastingState<State>(); }

    // With the lock held: says once how many lines standard output took only part of (after a
    // line end where that cut line is on standard error's file, so that the notice starts on a line
    // of its own) and how many messages it did not take, without allocating.
    static void sayNotPrinted()
    {
        char line[128];
        const int cut = QuorRunStreams::takeLinesCutShort();
        if (cut > 0 && std::snprintf(line, sizeof line, "%squor-run: %d line%s cut short: standard output took "
                                     "nothing more\n", QuorRunStreams::errorGoesWithOutput() ? "\n" : "", cut,
                                     cut == 1 ? "" : "s") > 0) {
            QuorRunStreams::writeNotice(line);
        }
        const int count = std::exchange(state().notPrinted, 0);
        if (count > 0 && std::snprintf(line, sizeof line, "quor-run: %d message%s not printed: standard output took "
                                       "nothing more\n", count, count == 1 ? "" : "s") > 0) {
            QuorRunStreams::writeNotice(line);
        }
    }

    // Ends quor-run by the signal: raised on this thread, unblocked there (the second thread blocks
    // it). The first process of a namespace of processes (as in a container) takes no default
    // action of a signal that it sends itself: it ends with the status that a shell gives the
    // signal instead. Safe in a signal handler.
    [[noreturn]] static void endBy(int signal)
    {
        sigset_t raised;
        sigemptyset(&raised);
        sigaddset(&raised, signal);
        std::signal(signal, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &raised, nullptr);
        raise(signal);
        _exit(128 + signal);
    }

    // The handler: notes the first signal and the stage at it, stops the waits for quor-run's
    // output, and wakes the thread. A further signal ends quor-run at once, by that signal.
    static void wake(int signal)
    {
        const int savedError = errno;
        int none = 0;
        if (!state().signal.compare_exchange_strong(none, signal)) {
            endBy(signal);
        }
        state().interruptedStage = static_cast<int>(state().stage.load());
        QuorRunStreams::stopWaiting();
        sem_post(&state().signalCame);
        errno = savedError;
    }

    // The line that says what the interruption in the stage cut short: nothing before the run,
    // the report files while the library simulates, only quor-run's own outputs after that; after
    // the line that says where the folder of the report files went.
    static std::string notice(RunStage stage)
    {
        if (stage == RunStage::starting) {
            return "quor-run: interrupted before the run started";
        }
        const ReportFilesNotice files =
            state().reportFiles ? state().reportFiles(stage) : ReportFilesNotice{"", "the report files are incomplete"};
        const std::string line =
            stage == RunStage::simulating ? "quor-run: run interrupted" : "quor-run: interrupted after the run";
        return (files.folderLine.empty() ? "" : files.folderLine + "\n") + line +
               (files.reportFiles.empty() ? "" : "; " + files.reportFiles);
    }
};

}  // namespace quorrun

#endif
