// How quor-run shows the messages that the library hands it: each printed at once in the layout
// of the library's session log and kept in the session record, an engine message with its file,
// line and context lines, a copy that the library marks merged into the engine message that it
// copies, and the entries of a call's answer that the library never handed over after them; those
// shown when no memory was left to copy them are held until the record can keep them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../host/LibraryMessages.h"
#include "../../host/UnkeptMessages.h"
#include "CapturedStream.h"

namespace {

// Standard output of the process goes into a captured stream while the object lives.
class CapturedStandardOutput {
public:
    CapturedStandardOutput() : saved_(dup(STDOUT_FILENO)) { dup2(fileno(captured_.file()), STDOUT_FILENO); }
    ~CapturedStandardOutput()
    {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    CapturedStandardOutput(const CapturedStandardOutput&) = delete;
    CapturedStandardOutput& operator=(const CapturedStandardOutput&) = delete;

    std::vector<std::string> lines() const { return captured_.lines(); }

private:
    CapturedStream captured_;
    int saved_;
};

WrittenMessage written(MessageForm form, std::string_view module, std::string_view severity, std::string_view text)
{
    WrittenMessage message{};
    message.form = form;
    message.destination = MessageDestination::runtimeErrorFile;
    message.module = module;
    message.severity = severity;
    message.text = text;
    return message;
}

WrittenMessage copyInTheLog(std::string_view text)
{
    WrittenMessage message = written(MessageForm::sessionLog, "ISE", "ERROR", text);
    message.destination = MessageDestination::standardOutput;
    message.copy = true;
    return message;
}

// What quor-run prints while the call hands it messages, in one call of the library.
template <typename Call>
std::vector<std::string> printedWhile(quorrun::SessionRecord& record, Call call)
{
    const CapturedStandardOutput output;
    quorrun::RunFolders folders;
    quorrun::LibraryMessages messages(record, folders);
    messages.startCall();
    call(messages);
    return output.lines();
}

// The session log that quor-run writes for the record: its entries.
nlohmann::json loggedEntries(const quorrun::SessionRecord& record)
{
    std::string text;
    record.writeLogFile([&text](const std::string& piece) { text += piece; });
    return nlohmann::json::parse(text);
}

// An engine message with its trace and context lines, and the copies of the instrument simulator:
// a copy merges into the first engine message of its text that no copy of its kind took yet,
// which keeps its own severity, module, file and line; a second copy of one text finds none and
// is shown; a message of the session log that is no copy is shown whatever its text; a line is
// printed as it came, a notice under its module.
TEST(LibraryMessagesTest, EachMessageShownOnceInTheSessionLogsLayout)
{
    quorrun::SessionRecord record;
    const std::vector<std::string> printed = printedWhile(record, [](quorrun::LibraryMessages& messages) {
        WrittenMessage undefined = written(MessageForm::engine, "InputReader", "ERROR", "Undefined action X");
        undefined.file = "/s/TIMELINE/demo.itl";
        undefined.line = 9;
        const std::string_view context[] = {"Called from line 3 of file /s/TIMELINE/top.itl", "(Base directory: /s)"};
        undefined.context = context;
        undefined.contextLines = 2;
        messages.messageWritten(undefined);
        messages.messageWritten(written(MessageForm::engine, "TimelineExecutor", "INFO", "Mode updates 100%"));
        messages.messageWritten(copyInTheLog("Undefined action X"));
        messages.messageWritten(copyInTheLog("Undefined action X"));
        messages.messageWritten(
            written(MessageForm::descriptionCopy, "DescriptionReader", "WARNING", "Mode updates 100%"));
        WrittenMessage own = written(MessageForm::sessionLog, "ISE", "INFO", "Mode updates 100%");
        own.time = "2031-03-01T00:00:00Z";
        messages.messageWritten(own);
        messages.messageWritten(written(MessageForm::line, "", "", "Only displaying 2 of 5 error messages"));
        messages.messageWritten(written(MessageForm::notice, "ISE", "WARNING", "Cannot create runtime error file x"));
        messages.finishCall({});
    });
    const std::vector<std::string> expected = {
        "[ERROR]   <InputReader>  /s/TIMELINE/demo.itl:9: Undefined action X ",
        "[INFO]    <InputReader>  Called from line 3 of file /s/TIMELINE/top.itl ",
        "[INFO]    <InputReader>  (Base directory: /s) ",
        "[INFO]    <TimelineExecutor>  Mode updates 100% ",
        "[ERROR]   <ISE>  Undefined action X ",
        "[INFO]    <ISE> 2031-03-01T00:00:00Z Mode updates 100% ",
        "Only displaying 2 of 5 error messages",
        "[WARNING] <ISE>  Cannot create runtime error file x ",
    };
    EXPECT_EQ(printed, expected);
    const nlohmann::json logged = loggedEntries(record);
    ASSERT_EQ(logged.size(), expected.size());
    EXPECT_EQ(logged[0]["file"], "/s/TIMELINE/demo.itl");
    EXPECT_EQ(logged[0]["line"], 9);
    EXPECT_EQ(logged[5]["time"], "2031-03-01T00:00:00Z ");
    EXPECT_EQ(logged[6]["module"], "");
    EXPECT_EQ(record.errors(), 2);
    }

// The entries of a call's answer that the library handed over are not shown again, whatever their
// bytes that are not valid UTF-8 (the answer mends them); one that it never handed over (its
// answer when no memory was left to build one) is shown after the call's messages.
TEST(LibraryMessagesTest, AnsweredEntriesThatWereNotHandedOver)
{
    quorrun::SessionRecord record;
    const std::vector<std::string> printed = printedWhile(record, [](quorrun::LibraryMessages& messages) {
        messages.messageWritten(written(MessageForm::sessionLog, "SKIFF", "INFO", "Starting Simulation \xff"));
        messages.finishCall({quorrun::SessionMessage("INFO", "SKIFF", "Starting Simulation \xef\xbf\xbd"),
                             quorrun::SessionMessage("ERROR", "SKIFF", "Out of memory")});
    });
    EXPECT_EQ(printed, (std::vector<std::string>{"[INFO]    <SKIFF>  Starting Simulation \xff ",
                                                 "[ERROR]   <SKIFF>  Out of memory "}));
    EXPECT_EQ(record.messageCount(), 2u);
}

// The messages shown when no memory was left to copy them, held while the room lasts (the views
// that they were given gone meanwhile), are kept in order, each once, with every field, the text
// in its kept form; one more than the room takes is never kept. Once kept, the room is free again.
TEST(LibraryMessagesTest, MessagesShownWithoutMemoryHeldInOrderWhileTheRoomLasts)
{
    quorrun::SessionRecord record;
    quorrun::UnkeptMessages unkept;
    int held = 0;
    for (int number = 0; number < 100; ++number) {
        const std::string text = "Cannot write report file OUTPUT/.//" + std::to_string(number) + ".out: No space left";
        const std::string time = number % 2 == 0 ? "2031-03-01T00:00:00Z" : "";
        const quorrun::MessageView message{"ERROR", "ReportWriter", text, time, "demo.itl", number, false};
        if (!unkept.hold(message)) {
            break;
        }
        ++held;
    }
    EXPECT_GT(held, 10);
    EXPECT_LT(held, 100);
    unkept.keepIn(record);
    const nlohmann::json logged = loggedEntries(record);
    ASSERT_EQ(logged.size(), static_cast<std::size_t>(held));
    for (int number = 0; number < held; ++number) {
        EXPECT_EQ(logged[number]["text"], "Cannot write report file OUTPUT/" + std::to_string(number) +
                                              ".out: No space left");
        EXPECT_EQ(logged[number]["time"], number % 2 == 0 ? "2031-03-01T00:00:00Z " : "");
        EXPECT_EQ(logged[number]["file"], "demo.itl");
        EXPECT_EQ(logged[number]["severity"], "ERROR");
        EXPECT_EQ(logged[number]["module"], "ReportWriter");
    }
    // Counted when they were shown, not when they are kept.
    EXPECT_EQ(record.errors(), 0);
    EXPECT_TRUE(unkept.hold({"INFO", "SKIFF", "again", "", "", 0, false}));
    unkept.keepIn(record);
    unkept.keepIn(record);
    EXPECT_EQ(record.messageCount(), static_cast<std::size_t>(held) + 1);
}

}  // namespace
