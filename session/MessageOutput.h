// The one writer of the library's messages in the session layer: the engine core's messages (its
// hook, QUORMessageHook), the session log's prints, the instrument simulator's notices and lines.
// Each message is written with one write to its stream: the session's runtime error file through
// RuntimeErrorFile (which moves it to standard output once a write to the file failed), standard
// output or error as printed before (unless the host takes them, PrintedMessages::handedOver);
// then, after the write, it is handed whole to the host of the session (SessionHost.h), if any,
// with where it went. Nothing allocates on the way to the host: the message's fields are views
// into the writer's buffers.
#ifndef MESSAGE_OUTPUT_H
#define MESSAGE_OUTPUT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "QUORMessageOutput.h"
#include "SessionHost.h"

// The bytes of one message, made on the stack; a message longer than the stack's room (a text far
// past any line of the engine, a path longer than the system takes) is made in memory instead, and
// memory that runs out for it throws std::bad_alloc.
class MessageText {
public:
    MessageText() = default;
    MessageText(const MessageText&) = delete;
    MessageText& operator=(const MessageText&) = delete;

    void append(std::string_view text);
    std::string_view bytes() const { return onStack_ ? std::string_view(stack_, size_) : std::string_view(heap_); }

private:
    char stack_[8192];
    std::size_t size_ = 0;
    bool onStack_ = true;
    std::string heap_;
};

class MessageOutput {
public:
    // Writes message.written to the stream and hands the message to the host, its destination
    // and fallBack set by where it went: the runtime error file, standard output or standard
    // error. A message to another stream (a file of the stand-alone run) is written only.
    // flush: whether standard output is flushed after the message, as its writer did before.
    static void write(FILE* stream, WrittenMessage& message, bool flush = true) noexcept;

    // A notice of the instrument simulator, "[SEVERITY] - text": its text in one or two parts,
    // each written as a line of its own.
    static void writeNotice(FILE* stream, std::string_view severity, std::string_view text,
                            std::string_view secondPart = std::string_view());
    // A line of no message form, its line end written where it has one.
    static void writeLine(FILE* stream, std::string_view text, bool lineEnd = true, bool flush = true);

    // Prints bytes of the runtime error file that go to standard output (RuntimeErrorFile's
    // fall-back), unless the host takes printed messages; hands nothing over.
    static void printMovedBytes(std::string_view bytes) noexcept;

    // The engine core's severity as a host reads it: its Ok, Debug and Info are INFO.
    static std::string_view engineSeverity(int32_t severity) noexcept;

    // Makes the engine core write its messages through this output (the hook of QUORMessageOutput).
    static void takeEngineMessages() noexcept;
    // The host that messages are handed to; null: none.
    static void setHost(SessionHost* host, PrintedMessages printed) noexcept;
    // The host that messages and outputs are told to; null: none.
    static SessionHost* host() noexcept;

private:
    static void writeEngineMessage(FILE* stream, const QUORMessage_t* message,
                                   const QUORMessageBytes_t* bytes) noexcept;
    static void print(FILE* stream, std::string_view bytes, bool flush) noexcept;
};

#endif
