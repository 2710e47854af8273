// What quor-run does on SIGINT and SIGTERM: it passes on what the library printed during the
// call under way (see OutputCapture), writes one line saying that the run was interrupted and
// that its report files are incomplete, then ends with exit status 130. The line is made before
// the run, so that the handler only calls functions that are safe in a signal handler.
//
// While quor-run prints the messages of a call, the two signals wait (holdInterrupts), so that
// an interruption never cuts them short.
#ifndef QUOR_RUN_INTERRUPT_NOTICE_H
#define QUOR_RUN_INTERRUPT_NOTICE_H

#include <csignal>
#include <cstddef>
#include <string>
#include <unistd.h>

#include "OutputCapture.h"

namespace quorrun {

const int INTERRUPTED_EXIT_STATUS = 130;

// The line the handler writes, set once before the handlers are installed.
inline const char* interruptNoticeText = nullptr;
inline std::size_t interruptNoticeLength = 0;

inline void writeInterruptNotice(int)
{
    OutputCapture::passOnCaptured();
    OutputCapture::writeAll(OutputCapture::realStandardError(), interruptNoticeText, interruptNoticeLength);
    _exit(INTERRUPTED_EXIT_STATUS);
}

// Installs the handler of SIGINT and SIGTERM; the notice names the report folder when known.
inline void installInterruptNotice(const std::string& reportFolder)
{
    static std::string notice;
    notice = reportFolder.empty()
                 ? "quor-run: run interrupted; the report files are incomplete\n"
                 : "quor-run: run interrupted; the report files in " + reportFolder + " are incomplete\n";
    interruptNoticeText = notice.c_str();
    interruptNoticeLength = notice.size();
    struct sigaction action {};
    action.sa_handler = writeInterruptNotice;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

inline void changeInterruptMask(int how)
{
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    sigprocmask(how, &interrupts, nullptr);
}

// SIGINT and SIGTERM wait until releaseInterrupts.
inline void holdInterrupts()
{
    changeInterruptMask(SIG_BLOCK);
}

inline void releaseInterrupts()
{
    changeInterruptMask(SIG_UNBLOCK);
}

}  // namespace quorrun

#endif
