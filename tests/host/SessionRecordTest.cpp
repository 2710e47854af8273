#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../../host/SessionRecord.h"

namespace {

// The text of a message: a hundred characters, the second message's with characters that JSON
// escapes.
std::string textOf(int number)
{
    const std::string lead = number == 1 ? "\"\\\n\t" : std::to_string(number);
    return lead + std::string(100 - lead.size(), 'x');
}

// The session log file of a record of the count of messages, as the pieces that the record hands
// out; the third message names the engine's file and line.
std::vector<std::string> logFilePieces(int count)
{
    quorrun::SessionRecord record;
    for (int number = 0; number < count; ++number) {
        quorrun::SessionMessage message;
        message.severity = "INFO";
        message.module = "TimelineExecutor";
        message.text = textOf(number);
        message.file = number == 2 ? "TIMELINE/demo.itl" : "";
        message.line = number == 2 ? 9 : 0;
        record.keep(message);
    }
    std::vector<std::string> pieces;
    record.writeLogFile([&pieces](const std::string& piece) { pieces.push_back(piece); });
    return pieces;
}

// The session log file comes in pieces of about 64 KiB at most (a piece ends with the message
// that reaches that size), which make together the log as the library writes its own: a JSON
// array indented by 4 and a line end, every message in order. Without messages it is an empty
// array; a megabyte of messages never comes whole.
TEST(SessionRecordTest, LogFileWrittenInPieces)
{
    for (const int count : {0, 1, 3, 5000}) {
        std::string text;
        for (const std::string& piece : logFilePieces(count)) {
            EXPECT_LT(piece.size(), 65 * 1024u) << count;
            text += piece;
        }
        const nlohmann::json log = nlohmann::json::parse(text);
        EXPECT_EQ(log.dump(4) + "\n", text) << count;
        ASSERT_EQ(log.size(), static_cast<std::size_t>(count));
        for (int number = 0; number < count; ++number) {
            EXPECT_EQ(log[number]["text"], textOf(number)) << number;
        }
        if (count >= 3) {
            EXPECT_EQ(log[2]["file"], "TIMELINE/demo.itl");
            EXPECT_EQ(log[2]["line"], 9);
        }
    }
    EXPECT_EQ(logFilePieces(0), std::vector<std::string>{"[]\n"});
}

// The summary counts the messages shown that the record does not keep (memory could not keep
// them) after every other count, the noun agreeing with the number; none where it keeps them all.
TEST(SessionRecordTest, SummaryCountsTheMessagesNotLogged)
{
    const struct {
        int notKept;
        std::string counts;
    } cases[] = {
        {0, "1 warning, 0 conflicts"},
        {1, "2 warnings, 0 conflicts, 1 report file not created, 1 message not logged"},
        {2, "3 warnings, 0 conflicts, 2 report files not created, 2 messages not logged"},
    };
    for (const auto& testCase : cases) {
        quorrun::SessionRecord record;
        record.keep(quorrun::SessionMessage("WARNING", "TimelineExecutor", "Update of experiment CAM ignored"));
        for (int message = 0; message < testCase.notKept; ++message) {
            record.count({"WARNING", "ISE", "Cannot create report file OUTPUT/modes.out: Is a directory", "", "", 0,
                          false});
        }
        EXPECT_EQ(record.messagesNotLogged(), testCase.notKept);
        EXPECT_EQ(record.summaryLine("no report files"), "Summary: 0 errors, " + testCase.counts + "; no report files");
    }
}

}  // namespace
