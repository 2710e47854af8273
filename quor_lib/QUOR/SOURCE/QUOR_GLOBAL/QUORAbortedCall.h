// What the engine core throws when it cannot finish the call it is in (an internal
// inconsistency found in its records, a Fatal message, memory that ran out): its messages are
// printed first, and the text is the one line that the session log receives. The caller's state may be half updated, so the engine does
// not go on: the session driver that catches it releases every engine module and answers
// failure. The host process goes on, and a later session starts clean.
#ifndef QUOR_ABORTED_CALL_H
#define QUOR_ABORTED_CALL_H

#include <cerrno>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "QUORFileAccess.h"

class QUORAbortedCall : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of a call aborted because an allocation failed, in the engine core or above it.
inline constexpr char QUOR_OUT_OF_MEMORY[] = "Out of memory";

// Called after an open of a file failed, with errno cleared before the open: a stream that could
// not be made for want of memory (errno ENOMEM) aborts the call as any allocation that fails
// (std::bad_alloc), rather than be taken for a missing or unreadable file.
inline void QUORAbortOnOpenOutOfMemory(void)
{
    if (errno == ENOMEM) {
        throw std::bad_alloc();
    }
}

// Aborts the call with the Error "Cannot read file <path>: <reason>".
[[noreturn]] inline void QUORAbortUnreadableInput(const std::string& path, const std::string& reason)
{
    throw QUORAbortedCall("Cannot read file " + path + ": " + reason);
}

// Aborts the call as QUORAbortUnreadableInput does, the reason as QUORFileFailure gives it: what
// the name is instead of a file when type (S_IFMT bits) is not 0, else the text of the error
// number (an input/output error when none is known).
[[noreturn]] inline void QUORAbortUnreadableFile(const std::string& path, int error, mode_t type)
{
    QUORAbortUnreadableInput(path, QUORFileFailure(error != 0 ? error : EIO, type));
}

// Called after an input file could not be opened for reading, errno telling why. A path that
// reaches no file (QUORNamesNoFile: no entry of the name, a name too long, a path through a file
// or a loop of links) is left to the caller, which takes the course of a missing file; memory
// that ran out aborts the call as QUORAbortOnOpenOutOfMemory does; any other reason (no
// descriptor left, no permission, an input/output error) aborts the call with the Error "Cannot
// read file <path>: <reason>": a file that exists but cannot be read is no missing one.
inline void QUORAbortOnUnreadableFile(const std::string& path)
{
    const int error = errno;
    if (QUORNamesNoFile(error)) {
        return;
    }
    QUORAbortOnOpenOutOfMemory();
    QUORAbortUnreadableFile(path, error, 0);
}

// Opens a file stream on the path with the mode, errno cleared first; one that cannot be opened
// for want of memory aborts the call as QUORAbortOnOpenOutOfMemory does, and errno tells why any
// other could not be opened. Answers whether the stream is open.
template <typename Stream>
bool QUOROpenStream(Stream& stream, const std::string& path, std::ios::openmode mode)
{
    errno = 0;
    stream.open(path, mode);
    if (!stream.is_open()) {
        QUORAbortOnOpenOutOfMemory();
    }
    return stream.is_open();
}

// The same for the error code that a file-system call answered: memory that ran out
// (std::errc::not_enough_memory) aborts the call rather than be taken for the call's failure.
inline void QUORAbortOnErrorOutOfMemory(const std::error_code& error)
{
    if (error == std::errc::not_enough_memory) {
        throw std::bad_alloc();
    }
}

// Whether the exception aborts the call it reaches (the engine core's abort, or memory that ran
// out) rather than telling of a failure of the code that threw it: a handler that takes
// exceptions for a plug-in's failure passes these on.
inline bool QUORAbortsCall(const std::exception& exception)
{
    return dynamic_cast<const QUORAbortedCall*>(&exception) != nullptr ||
           dynamic_cast<const std::bad_alloc*>(&exception) != nullptr;
}

#endif
