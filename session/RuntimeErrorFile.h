#ifndef RUNTIME_ERROR_FILE_H
#define RUNTIME_ERROR_FILE_H

#include <sys/types.h>

#include <cstdio>
#include <string>

// The session's runtime error file, the planning engine's message stream. Many writers of the
// engine print on it and flush each message themselves, none looking at the answer; the stream
// keeps the error of the first write that failed, so that the session can tell the reason after
// the call. From that write on (a full disk, a file-size limit) the messages take the course of a
// runtime error file that cannot be made: after a warning line, they go to standard output, the
// line that the failed write cut whole, so that none is lost and none that the file has whole is
// printed again. The opening never waits (as opening a named pipe for writing would, for a reader).
// It is the runtime error file of the session (QUORSessionFiles): the library's readers refuse an
// input that is the same file, which its opening emptied, no other output of the session is
// opened on it, and it is not opened where its name leads to an input of the session. The session
// holds it from its opening to its close (a lock on the file, which the close gives back also where
// the host forked a child that keeps a copy of the descriptor), so that a second session that
// names it leaves it as it is.
class RuntimeErrorFile {
public:
    RuntimeErrorFile() = default;
    ~RuntimeErrorFile();
    RuntimeErrorFile(const RuntimeErrorFile&) = delete;
    RuntimeErrorFile& operator=(const RuntimeErrorFile&) = delete;

    // Creates or empties the regular file at path, or opens the device of that name, and answers
    // its stream; null when a folder, a named pipe, a socket or an input of the session has the
    // name, when another process holds the file, or when the file cannot be made (a missing
    // folder, no permission, no descriptor left), failure() then telling why. Memory that runs out
    // throws std::bad_alloc. A file still open is closed first.
    FILE* open(const std::string& path);
    // Why the last opening answered null: the system's reason, or what the name is instead of a
    // file ("a folder, not a file"); empty after an opening that succeeded.
    const std::string& failure() const { return failure_; }
    // Closes the stream when it is open; a close that fails counts as a failed write. A later
    // opening writes to its file again.
    void close();
    // The error number of the first write that failed (flushing first what waits in the stream)
    // since the last call, 0 when none failed; the error is forgotten. std::bad_alloc when memory
    // ran out for a write since the last call.
    int takeWriteError();
    // The path the stream was opened on, also after the close.
    const std::string& path() const { return path_; }

    // Prints on standard output the line "[WARNING] - Cannot <action> runtime error file <path>:
    // <reason>; its messages go to standard output" (action "create" or "write"), before the
    // messages that go there instead of the file. Allocates nothing.
    static void printMessagesMovedNotice(const char* action, const std::string& path, const char* reason);

private:
    static ssize_t write(void* cookie, const char* buffer, size_t size);
    static int closeDescriptor(void* cookie);
    static void printOnStandardOutput(const char* text, size_t size);
    void noteError(int error);
    // Keeps, after a write of the buffer to the file, what the file holds of its last line while
    // that line has no end yet.
    void keepUnfinishedLine(const char* buffer, size_t size);
    // After the write of the buffer that failed with the error, written bytes of it in the file:
    // the warning line, then the buffer from the start of the line that the failure cut, on
    // standard output, which takes every later write.
    void moveToStandardOutput(int error, const char* buffer, size_t written, size_t size);

    FILE* stream_ = nullptr;
    int descriptor_ = -1;
    // The process that opened the file, which alone gives its lock back (QUORCloseOutput).
    pid_t opener_ = 0;
    int writeError_ = 0;
    std::string path_;
    std::string failure_;
    // Whether a write to the file failed: the stream writes on standard output since.
    bool onStandardOutput_ = false;
    // The start of the file's last line, while the file has it without its line end.
    std::string unfinishedLine_;
    // Whether memory ran out for unfinishedLine_.
    bool memoryRanOut_ = false;
};

#endif
