// What the library tells the host of a session while the session goes on, beside the answer of the
// session's files (SessionFileList.h): each message as the library writes it, handed over whole,
// and each output as the session opens it; and the answer of the outputs that the session wrote,
// each with whether it was written whole, from the record of the session's files. For hosts in
// C++; the exported C functions, the runtime error file and what the library prints are the same
// whether a host listens or not, but for the one choice below (PrintedMessages). The library calls
// the host on the thread of its call, inside its writes, so that the host learns of a message or
// an output before the call goes on.
#ifndef SESSION_HOST_H
#define SESSION_HOST_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The form in which the library writes a message.
enum class MessageForm {
    // A message of the session log: "[SEVERITY] <module> time text ", printed.
    sessionLog,
    // A message of the engine core: "Module: Severity: text" from Warning up, "   Severity: text"
    // below (a line that goes on with the message before it), then its trace and context lines.
    engine,
    // A notice of the instrument simulator: "[SEVERITY] - text".
    notice,
    // The instrument simulator's copy of a description reader message after a failed description:
    // "<severity number> - text".
    descriptionCopy,
    // A line in none of these forms, such as the notice before those copies or the line that says
    // how many of a reader's messages it shows.
    line,
};

// Where the library wrote a message.
enum class MessageDestination { runtimeErrorFile, standardOutput, standardError };

// One message as the library wrote it. The views hold while the host's call lasts.
struct WrittenMessage {
    MessageForm form;
    MessageDestination destination;
    // A message of the runtime error file that went to standard output instead, after a write to
    // the file failed (destination standardOutput).
    bool fallBack = false;
    // The module that wrote it: the engine core's module ("TimelineExecutor"), the session log's
    // module ("ISE"), "ISE" for a notice, "DescriptionReader" for a copy; empty for a line.
    std::string_view module;
    // INFO, WARNING, ERROR or FATAL (the engine core's Ok, Debug and Info are INFO); a message of
    // the session log keeps the log's name of its severity, which may be empty.
    std::string_view severity;
    // The text as made, its percent signs single; a notice written on two lines (its first part
    // ends in ", ") is one message with the whole text; a line without its line end.
    std::string_view text;
    // A message of the session log: its time as printed; empty when it has none.
    std::string_view time;
    // A message of the engine core: the file and line that its trace names ("In file F at line
    // N"); empty and 0 where it names none.
    std::string_view file;
    int line = 0;
    // A message of the engine core: the lines that the engine writes after it for its context
    // (a trace in another form, each file of the include chain, the base directory), each
    // without its indent.
    const std::string_view* context = nullptr;
    std::size_t contextLines = 0;
    // A message of the session log that copies a message of the engine core written before (the
    // instrument simulator copies them into the log): a host that shows both shows it once.
    bool copy = false;
    // The bytes that the library wrote for the message, its line ends included (for a message
    // handed over in place of printing it, the bytes that it would have printed).
    std::string_view written;
};

// What a session wrote: a report file (every file that the planning engine writes for a run,
// the extension layer's included), an output of the exported functions (the output timeline, the
// log) or the runtime error file.
struct SessionOutputFile {
    enum class Role { reportFile, outputFile, runtimeErrorFile };
    enum class Writing { underWay, whole, notWhole };
    Role role;
    // The path as the session opened it.
    std::string path;
    // Under way while it is open; whole once it was closed with every write done; not whole once
    // a write or its close failed (the library removes such a report file or output).
    Writing writing = Writing::underWay;
};

// A host that the library tells what it writes. Neither call may throw or call the library.
class SessionHost {
public:
    virtual ~SessionHost() = default;
    // A message that the library wrote (or, see PrintedMessages, hands over in place of printing
    // it), after its write, in the order written.
    virtual void messageWritten(const WrittenMessage& message) noexcept = 0;
    // An output that the session opened (made or emptied), once it is noted in the record of the
    // session's files; the path as the session opened it.
    virtual void outputOpened(SessionOutputFile::Role role, std::string_view path) noexcept = 0;
};

// What the library does with a message that it would print on its standard output or error
// while a host listens.
enum class PrintedMessages {
    // Printed as without a host, then handed over.
    printed,
    // Handed over only: the host shows it. Messages of the runtime error file are written there
    // all the same.
    handedOver,
};

// The host that the library tells from now on; null: none (the state at load).
void setSessionHost(SessionHost* host, PrintedMessages printed);

// The outputs of the open session, in the order in which it first opened them (an output opened
// again keeps its place, with its last writing); empty when no session is open. Safe from any
// thread, also while a call of the library runs on another (a window that shows the progress of
// a run): it answers the outputs as they are at that moment. The library never calls its host
// (messageWritten, outputOpened) while it holds the record of the session's files that this reads,
// so that a host may call this while it holds a lock of its own that its calls from the library
// take too. A fork of the host on another thread does not wait for this: the library takes no lock
// around a fork (so that it sets no order with the host's own fork handlers). In a child that the
// host forked while a session was open, the answer is empty: the session is the parent's, and the
// child reads nothing of it (SessionProcess.h). Memory that runs out throws
// std::bad_alloc. The runtime error file stays open for the session: it is answered under way until
// sgi_close (but after a run that the executor stopped on an error, which closes it at the end of
// sgi_executeTimeline), and the answer is empty after sgi_close, when no session is open. A host
// that waits for every output to be whole never sees that one whole: it takes the runtime error
// file as done once sgi_close has returned.
std::vector<SessionOutputFile> sessionOutputFiles();

#endif
