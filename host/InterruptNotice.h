// What quor-run does on SIGINT and SIGTERM: it writes one line saying that the run was interrupted
// and that its report files are incomplete, then ends with exit status 130. The line is made
// before the run, so that the handler only calls write(2) and _exit(2), which are safe in a
// signal handler.
#ifndef QUOR_RUN_INTERRUPT_NOTICE_H
#define QUOR_RUN_INTERRUPT_NOTICE_H

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <unistd.h>

namespace quorrun {

const int INTERRUPTED_EXIT_STATUS = 130;

// The line the handler writes, set once before the handlers are installed.
inline const char* interruptNoticeText = nullptr;
inline std::size_t interruptNoticeLength = 0;

inline void writeInterruptNotice(int)
{
    std::size_t written = 0;
    while (written < interruptNoticeLength) {
        const ssize_t count = write(STDERR_FILENO, interruptNoticeText + written, interruptNoticeLength - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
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
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace quorrun

#endif
