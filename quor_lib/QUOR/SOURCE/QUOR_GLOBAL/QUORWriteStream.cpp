#include "QUORWriteStream.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <new>

#include "QUORFileAccess.h"

namespace {

// What a stream of QUORWriteStreamOpen writes and keeps, and the process that opened it; the open
// ones form a list, by which a stream's descriptor is found.
struct QUORWriteStream_t {
    int descriptor;
    int firstError;
    pid_t opener;
    FILE* stream;
    QUORWriteStream_t* next;
};

std::mutex QUORWriteStreamsLock;
QUORWriteStream_t* QUORWriteStreams = nullptr;

// What the C library hands over is written whole, as a stream of fdopen writes it; a write that
// fails answers what it wrote (-1 for nothing), so that the stream drops the rest as it would. In
// another process than the opener (a child of a host's fork, whose exit() writes out every C
// stream that it inherited) nothing is written, and all is answered written, so that the stream
// drops it.
ssize_t QUORWriteStreamWrite(void* cookie, const char* buffer, size_t size)
{
    auto* state = static_cast<QUORWriteStream_t*>(cookie);
    if (state->opener != getpid()) {
        return static_cast<ssize_t>(size);
    }
    size_t written = 0;
    const int error = QUORWriteWhole(state->descriptor, buffer, size, &written);
    if (error == 0) {
        return static_cast<ssize_t>(size);
    }
    if (state->firstError == 0) {
        state->firstError = error;
    }
    errno = error;
    return written > 0 ? static_cast<ssize_t>(written) : -1;
}

int QUORWriteStreamClose(void* cookie)
{
    auto* state = static_cast<QUORWriteStream_t*>(cookie);
    {
        const std::lock_guard<std::mutex> lock(QUORWriteStreamsLock);
        QUORWriteStream_t** link = &QUORWriteStreams;
        while (*link != state) {
            link = &(*link)->next;
        }
        *link = state->next;
    }
    int error = state->firstError;
    if (close(state->descriptor) != 0 && error == 0) {
        error = errno;
    }
    delete state;
    errno = error;
    return error != 0 ? -1 : 0;
}

}  // namespace

#ifdef QUOR_TEST_HOOKS
void (*QUORWriteStreamListedHook)(void) = nullptr;
#endif

FILE* QUORWriteStreamOpen(int descriptor)
{
    auto* state = new (std::nothrow) QUORWriteStream_t{descriptor, 0, getpid(), nullptr, nullptr};
    const cookie_io_functions_t functions = {nullptr, QUORWriteStreamWrite, nullptr, QUORWriteStreamClose};
    FILE* stream = state != nullptr ? fopencookie(state, "wb", functions) : nullptr;
    if (stream == nullptr) {
        delete state;
        errno = ENOMEM;
        return nullptr;
    }
    state->stream = stream;
    const std::lock_guard<std::mutex> lock(QUORWriteStreamsLock);
    state->next = QUORWriteStreams;
    QUORWriteStreams = state;
#ifdef QUOR_TEST_HOOKS
    if (QUORWriteStreamListedHook != nullptr) {
        QUORWriteStreamListedHook();
    }
#endif
    return stream;
}

int QUORStreamDescriptor(FILE* stream)
{
    {
        const std::lock_guard<std::mutex> lock(QUORWriteStreamsLock);
        for (const QUORWriteStream_t* state = QUORWriteStreams; state != nullptr; state = state->next) {
            if (state->stream == stream) {
                return state->descriptor;
            }
        }
    }
    return fileno(stream);
}
