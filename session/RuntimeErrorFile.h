#ifndef RUNTIME_ERROR_FILE_H
#define RUNTIME_ERROR_FILE_H

#include <sys/types.h>

#include <cstdio>
#include <string>

// The session's runtime error file, the planning engine's message stream. Many writers of the
// engine print on it and flush each message themselves, none looking at the answer; the stream
// keeps the error of the first write that failed, so that the session can tell the reason after
// the call. The opening never waits (as opening a named pipe for writing would, for a reader).
// It is the runtime error file of the session (QUORSessionFiles): the library's readers refuse an
// input that is the same file, which its opening emptied, no other output of the session is
// opened on it, and it is not opened where its name leads to an input of the session. The session
// holds it from its opening to its close (a lock on the file), so that a second session that names
// it leaves it as it is.
class RuntimeErrorFile {
public:
    RuntimeErrorFile() = default;
    ~RuntimeErrorFile();
    RuntimeErrorFile(const RuntimeErrorFile&) = delete;
    RuntimeErrorFile& operator=(const RuntimeErrorFile&) = delete;

    // Creates or empties the regular file at path, or opens the device of that name, and answers
    // its stream; null when a folder, a named pipe, a socket or an input of the session has the
    // name, when another session holds the file, or when the file cannot be made (a missing
    // folder, no permission, no descriptor left), failure() then telling why. Memory that runs out
    // throws std::bad_alloc. A file still open is closed first.
    FILE* open(const std::string& path);
    // Why the last opening answered null: the system's reason, or what the name is instead of a
    // file ("a folder, not a file"); empty after an opening that succeeded.
    const std::string& failure() const { return failure_; }
    // Closes the stream when it is open; a close that fails counts as a failed write.
    void close();
    // The error number of the first write that failed (flushing first what waits in the stream)
    // since the last call, 0 when none failed; the error is forgotten.
    int takeWriteError();
    // The path the stream was opened on, also after the close.
    const std::string& path() const { return path_; }

private:
    static ssize_t write(void* cookie, const char* buffer, size_t size);
    static int closeDescriptor(void* cookie);
    void noteError(int error);

    FILE* stream_ = nullptr;
    int descriptor_ = -1;
    int writeError_ = 0;
    std::string path_;
    std::string failure_;
};

#endif
