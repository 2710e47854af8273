#ifndef RUNTIME_ERROR_FILE_H
#define RUNTIME_ERROR_FILE_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The session's runtime error file, the planning engine's message stream. The writers hand their
// messages to the session's message output (MessageOutput), which writes each here whole with one
// write (writeMessage); the file keeps the error of the first write that failed, so that the
// session can tell the reason after the call. From that write on (a full disk, a file-size limit)
// the messages take the course of a runtime error file that cannot be made: after a warning line,
// they go to standard output, the message that the failed write cut whole, so that none is lost
// and none that the file has whole is printed again. A message that goes on with the one before it
// (an engine line below Warning) is printed after the lines of that one already in the file, so
// that standard output holds the message whole. The stream that open() answers stands for the file
// in the engine's modules (their message stream); what is written to it directly takes the same
// course, each write as a message of its own. The opening never waits (as opening a named pipe
// for writing would, for a reader).
// It is the runtime error file of the session (QUORSessionFiles): the library's readers refuse an
// input that is the same file, which its opening emptied, no other output of the session is
// opened on it, and it is not opened where its name leads to an input of the session. The session
// holds it from its opening to its close (a lock on the file, which the close gives back also where
// the host forked a child that keeps a copy of the descriptor), so that a second session that names
// it leaves it as it is; such a child writes nothing into it, not even at its exit(). The record of the
// session's files tells whether it was written whole.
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
    // The error number of the first write that failed since the last call, 0 when none failed;
    // the error is forgotten.
    int takeWriteError();
    // The path the stream was opened on, also after the close.
    const std::string& path() const { return path_; }

    // Writes the bytes of one message with one write, or, once a write failed, prints them on
    // standard output (MessageOutput::printMovedBytes); continues: the message goes on with the one
    // before it. Answers whether the message went to standard output. Allocates nothing.
    bool writeMessage(std::string_view bytes, bool continues) noexcept;
    // The open runtime error file whose stream it is; null for any other stream.
    static RuntimeErrorFile* ofStream(FILE* stream) noexcept;

    // Prints on standard output the notice "[WARNING] - Cannot <action> runtime error file <path>:
    // <reason>; its messages go to standard output" (action "create" or "write"), before the
    // messages that go there instead of the file.
    static void printMessagesMovedNotice(const char* action, const std::string& path, const char* reason);

private:
    static ssize_t write(void* cookie, const char* buffer, size_t size);
    static int closeDescriptor(void* cookie);
    void noteError(int error);
    // Keeps the bytes written to the file of the last message, with those of the messages that go
    // on with it, while they fit in the room kept for them.
    void keepWritten(std::string_view bytes, bool continues) noexcept;
    // After the write of the message that failed with the error: the notice, then the message whole
    // (after the lines already in the file of the one it goes on with) on standard output, which
    // takes every later message.
    void moveToStandardOutput(int error, std::string_view bytes, bool continues) noexcept;
    void stopListing() noexcept;

    FILE* stream_ = nullptr;
    int descriptor_ = -1;
    // The process that opened the file, which alone writes it through the stream.
    pid_t opener_ = 0;
    int writeError_ = 0;
    // Whether a write or the close failed since the opening: the file is not whole.
    bool failed_ = false;
    std::string path_;
    std::string failure_;
    // Whether a write to the file failed: the messages go to standard output since.
    bool onStandardOutput_ = false;
    // The bytes in the file of the last message and of those that go on with it, while
    // lastMessageKept_; its room is taken at the opening.
    std::string lastMessage_;
    bool lastMessageKept_ = false;
    // The open runtime error files, for ofStream.
    RuntimeErrorFile* nextOpen_ = nullptr;
    static RuntimeErrorFile* firstOpen_;
};

#endif
