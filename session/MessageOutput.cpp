/*
 * Brings engine messages, notices and plain lines into one shape, a WrittenMessage made of views,
 * and passes them to write, which picks the destination, writes the bytes and then tells the host.
 * The host and its print mode are state shared by the whole program and set together by setHost,
 * which also installs the hook that leads engine messages to writeEngineMessage. The views point
 * into buffers of the calling functions, so a host that keeps a message has to copy it before
 * messageWritten returns.
 */
#include "MessageOutput.h"

#include "QUORGlobal.h"
#include "RuntimeErrorFile.h"

namespace {

// Null means that nobody listens; the print mode is then ignored and messages are printed.
SessionHost* listeningHost = nullptr;
PrintedMessages printedMessages = PrintedMessages::printed;

// A file trace "In file F at line N" (N of 1 to 9 digits) or "In file F": F and N (0 for none);
// false for a trace in another form.
bool readFileTrace(std::string_view trace, std::string_view& file, int& line)
{
    const std::string_view start = "In file ";
    if (trace.substr(0, start.size()) != start) {
        return false;
    }
    file = trace.substr(start.size());
    line = 0;
    const std::string_view atLine = " at line ";
    const std::size_t at = file.rfind(atLine);
    if (at == std::string_view::npos) {
        return true;
    }
    const std::string_view digits = file.substr(at + atLine.size());
    // Nine digits reach 999999999 at most, which fits a 32-bit int. A tail that fails this test
    // stays part of the file name, and the line stays 0.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return true;
    }
    for (const char digit : digits) {
        line = line * 10 + (digit - '0');
    }
    file = file.substr(0, at);
    return true;
}

}  // namespace

std::string_view MessageOutput::engineSeverity(int32_t severity) noexcept
{
    // Tested from the top down, so a value above QUOR_FATAL is FATAL too.
    if (severity >= static_cast<int32_t>(QUOR_FATAL)) {
        return "FATAL";
    }
    if (severity >= static_cast<int32_t>(QUOR_ERROR)) {
        return "ERROR";
    }
    return severity >= static_cast<int32_t>(QUOR_WARNING) ? "WARNING" : "INFO";
}

SessionHost* MessageOutput::host() noexcept
{
    return listeningHost;
}

void MessageText::append(std::string_view text)
{
    // A text that fills the 8192 bytes exactly still fits, as no terminating zero is kept. Once
    // the text has moved to the heap, short pieces go there too.
    if (onStack_ && size_ + text.size() <= sizeof(stack_)) {
        text.copy(stack_ + size_, text.size());
        size_ += text.size();
        return;
    }
    if (onStack_) {
        heap_.assign(stack_, size_);
        // Cleared after the copy, so that the bytes on the stack still count if the copy throws.
        onStack_ = false;
    }
    heap_.append(text);
}

void MessageOutput::takeEngineMessages() noexcept
{
    QUORMessageHook = &MessageOutput::writeEngineMessage;
}

void MessageOutput::setHost(SessionHost* listening, PrintedMessages printed) noexcept
{
    listeningHost = listening;
    printedMessages = printed;
    takeEngineMessages();
}

// The stream that standard output or error is at the time: a host may have put its own in its
// place.
void MessageOutput::print(FILE* stream, std::string_view bytes, bool flush) noexcept
{
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    if (flush) {
        std::fflush(stream);
    }
}

void MessageOutput::printMovedBytes(std::string_view bytes) noexcept
{
    if (listeningHost == nullptr || printedMessages == PrintedMessages::printed) {
        print(stdout, bytes, true);
    }
}

void MessageOutput::write(FILE* stream, WrittenMessage& message, bool flush) noexcept
{
    const bool printed = listeningHost == nullptr || printedMessages == PrintedMessages::printed;
    // The branches for standard output and error leave this flag alone, so a value from the caller
    // must not survive.
    message.fallBack = false;
    if (RuntimeErrorFile* file = RuntimeErrorFile::ofStream(stream)) {
        // An engine line below Warning goes on with the message before it.
        const bool continues = message.form == MessageForm::engine && message.severity == "INFO";
        message.fallBack = file->writeMessage(message.written, continues);
        message.destination =
            message.fallBack ? MessageDestination::standardOutput : MessageDestination::runtimeErrorFile;
    } else if (stream == stdout || stream == stderr) {
        message.destination =
            stream == stdout ? MessageDestination::standardOutput : MessageDestination::standardError;
        // When the host takes the messages, just the printing is left out: the destination is set
        // and the message is handed over as usual.
        if (printed) {
            print(stream, message.written, flush);
        }
    } else {
        // Any other stream is flushed whatever the flush argument says, and the host is not told.
        print(stream, message.written, true);
        return;
    }
    if (listeningHost != nullptr) {
        listeningHost->messageWritten(message);
    }
}

void MessageOutput::writeEngineMessage(FILE* stream, const QUORMessage_t* message,
                                       const QUORMessageBytes_t* bytes) noexcept
{
    WrittenMessage written{};
    written.written = std::string_view(bytes->bytes, bytes->size);
    if (message->module == nullptr) {
        written.form = MessageForm::line;
        written.text = written.written.substr(0, bytes->textLength);
        write(stream, written);
        return;
    }
    written.form = MessageForm::engine;
    written.module = message->module;
    written.severity = engineSeverity(message->severity);
    written.text = std::string_view(message->text, bytes->textLength);
    std::string_view context[QUOR_MAX_MESSAGE_TRACE_LINES];
    int32_t first = 0;
    // A first trace line in the known form becomes file and line, and the context starts after it;
    // in another form it stays in the context as it is.
    if (bytes->fileTraceWritten &&
        readFileTrace(std::string_view(bytes->traceLine[0], bytes->traceLineLength[0]), written.file, written.line)) {
        first = 1;
    }
    for (int32_t index = first; index < bytes->nrOfTraceLines; ++index) {
        context[written.contextLines++] = std::string_view(bytes->traceLine[index], bytes->traceLineLength[index]);
    }
    written.context = context;
    write(stream, written);
}

void MessageOutput::writeNotice(FILE* stream, std::string_view severity, std::string_view text,
                                std::string_view secondPart)
{
    MessageText bytes;
    bytes.append("[");
    bytes.append(severity);
    bytes.append("] - ");
    bytes.append(text);
    bytes.append("\n");
    // Declared outside the block below because message.text views it until the write is done.
    MessageText joined;
    if (!secondPart.empty()) {
        bytes.append("[");
        bytes.append(severity);
        bytes.append("] - ");
        bytes.append(secondPart);
        bytes.append("\n");
        // The host gets both parts joined with nothing between them: "a" and "b" are written as
        // two lines but handed over as "ab".
        joined.append(text);
        joined.append(secondPart);
    }
    WrittenMessage message{};
    message.form = MessageForm::notice;
    message.module = "ISE";
    message.severity = severity;
    message.text = secondPart.empty() ? text : joined.bytes();
    message.written = bytes.bytes();
    write(stream, message);
}

void MessageOutput::writeLine(FILE* stream, std::string_view text, bool lineEnd, bool flush)
{
    MessageText bytes;
    bytes.append(text);
    if (lineEnd) {
        bytes.append("\n");
    }
    WrittenMessage message{};
    message.form = MessageForm::line;
    message.text = text;
    message.written = bytes.bytes();
    write(stream, message, flush);
}
