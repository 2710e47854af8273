#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../host/CallOutputReader.h"

namespace {

// The messages that the reader makes of one call that printed the text and added the lines to
// the runtime error file, all read at one look, with the call's end.
std::vector<std::string> textsOfOneLook(const std::string& printed, const std::string& runtimeLines)
{
    bool runtimeTaken = false;
    quorrun::CallOutputReader reader(
        [&printed](std::size_t offset, std::string& text) {
            text.append(printed, offset, std::string::npos);
            return printed.size();
        },
        [&runtimeLines, &runtimeTaken] {
            const bool first = !runtimeTaken;
            runtimeTaken = true;
            return first ? runtimeLines : std::string();
        });
    std::vector<std::string> texts;
    for (const quorrun::SessionMessage& message : reader.lastMessages({})) {
        texts.push_back(message.text);
    }
    return texts;
}

// A message of the runtime error file that the library copies takes its copy's place, after the
// messages that the engine wrote before it into the file, whether or not they are copied: the
// reader's two lines on the errors that it did not keep came after every error copied in the
// same look, although the engine writes them first.
TEST(CallOutputReaderTest, RuntimeErrorFileMessagesKeepTheirOrderAroundCopies)
{
    const std::string printed = "[ERROR]   <ISE>  Undefined action A \n"
                                "[ERROR]   <ISE>  Undefined action B \n";
    const std::string runtimeLines = "InputReader: Too many errors in the input timelines\n"
                                     "Only displaying 2 of 5 error messages\n"
                                     "InputReader: Error: Undefined action A\n"
                                     "   In file t.itl at line 9\n"
                                     "InputReader: Error: Undefined action B\n"
                                     "   In file t.itl at line 10\n";
    const std::vector<std::string> expected = {"InputReader: Too many errors in the input timelines",
                                               "Only displaying 2 of 5 error messages", "Undefined action A",
                                               "Undefined action B"};
    EXPECT_EQ(textsOfOneLook(printed, runtimeLines), expected);
}

}  // namespace
