/*
 * Keeps the id of the process that opened the session and compares it with the caller's at each
 * check. A forked child inherits the stored id but gets another answer from getpid(), which is how
 * it is told from the opener.
 */
#include "SessionProcess.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "QUORFileAccess.h"

namespace {

// The process that opened the session; 0 while none is open.
std::atomic<pid_t> sessionProcess{0};

}  // namespace

void openSessionProcess()
{
    sessionProcess = getpid();
}

void closeSessionProcess()
{
    sessionProcess = 0;
}

bool sessionInAnotherProcess()
{
    const pid_t owner = sessionProcess;
    return owner != 0 && owner != getpid();
}

bool refusedInAnotherProcess(const char* function)
{
    if (!sessionInAnotherProcess()) {
        return false;
    }
    char line[512];
    const int length = std::snprintf(line, sizeof(line),
                                     "[ERROR] - " SESSION_IN_ANOTHER_PROCESS " (%s in process %ld; the session's "
                                     "process: %ld)\n",
                                     function, static_cast<long>(getpid()), static_cast<long>(sessionProcess.load()));
    if (length > 0) {
        // The write may change errno, so the caller's value is put back afterwards.
        const int savedError = errno;
        std::size_t written = 0;
        // snprintf answers the length of the untruncated text: 600 would be held to 511, the
        // characters stored before the NUL.
        QUORWriteWhole(STDERR_FILENO, line, std::min(static_cast<std::size_t>(length), sizeof(line) - 1), &written);
        errno = savedError;
    }
    return true;
}
