#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../../host/CallOutputReader.h"

namespace {

using Writes = std::vector<quorrun::LibraryWrite>;

// What the library printed, and what it added to the runtime error file.
quorrun::LibraryWrite printed(const std::string& text)
{
    return {false, text};
}
quorrun::LibraryWrite added(const std::string& text)
{
    return {true, text};
}

// The messages that the reader makes of one call's writes, read in looks: each look takes the
// next of the writes, and the call's end the rest.
std::vector<std::string> textsOf(const std::vector<Writes>& looks)
{
    std::size_t look = 0;
    quorrun::CallOutputReader reader([&looks, &look] { return look < looks.size() ? looks[look++] : Writes(); });
    std::vector<std::string> texts;
    const auto keep = [&texts](const std::vector<quorrun::SessionMessage>& messages) {
        for (const quorrun::SessionMessage& message : messages) {
            texts.push_back(message.text);
        }
    };
    auto now = quorrun::CallOutputReader::Clock::now();
    for (std::size_t count = 1; count < looks.size(); ++count) {
        keep(reader.newMessages(now));
    }
    keep(reader.lastMessages({}));
    return texts;
}



// A message of the runtime error file that the library copies comes where the engine wrote it,
// before its copy, after the messages that the engine wrote before it into the file, whether or
// not they are copied: the reader's two lines on the errors that it did not keep came after every
// error copied in the same look, although the engine writes them first.
TEST(CallOutputReaderTest, RuntimeErrorFileMessagesKeepTheirOrderAroundCopies)
{
    const std::string printedLines = "[ERROR]   <ISE>  Undefined action A \n"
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
    EXPECT_EQ(textsOf({{added(runtimeLines), printed(printedLines)}}), expected);
}

// The messages of the runtime error file that the library does not copy come where the engine
// wrote them among the printed ones, whatever the looks that read them: the executor's warnings of
// the run before the count of conflicts and "Simulation Finished", although the look that read
// them read those two as well (they came after them, in about a third of the runs of generated
// scenarios). A message of the runtime error file under way (its context lines may follow) holds
// up the printed ones written after it until a printed line shows it complete.
TEST(CallOutputReaderTest, RuntimeErrorFileMessagesComeWhereTheEngineWroteThem)
{
    const std::string before = "[INFO]    <SKIFF>  Simulation Output Time Step 1800s \n";
    const std::string after = "[INFO]    <ISE>  19 conflicts detected during execution \n"
                              "[INFO]    <SKIFF>  Simulation Finished \n";
    const std::string warning = "TimelineExecutor: Warning: Update of experiment CAM_0 to mode OFF ignored\n"
                                "   Info: Mode updates only allowed in mode detail level\n";
    const std::vector<std::string> expected = {"Simulation Output Time Step 1800s",
                                               "Update of experiment CAM_0 to mode OFF ignored",
                                               "Mode updates only allowed in mode detail level",
                                               "19 conflicts detected during execution", "Simulation Finished"};
    // All in one look, in looks that cut the warning from its context line, and in a first look
    // that read only the printed line before the warning.
    EXPECT_EQ(textsOf({{printed(before), added(warning), printed(after)}}), expected);
    EXPECT_EQ(textsOf({{printed(before), added(warning.substr(0, 74))}, {added(warning.substr(74)), printed(after)}}),
              expected);
    EXPECT_EQ(textsOf({{printed(before)}, {added(warning), printed(after)}}), expected);
}

// What memory could not take is left out with the rest of its message, and nothing else: a print
// lost at its line end takes the context lines after it along, which came as messages of the
// module "QUOR"; a print lost within a line takes the rest of the line along, which came as a
// message in no known form. A message whose lines after its first may be among those lost is left
// out too, and so is the library's copy of a message lost: the message came without its context,
// and the copy as a message of the module "ISE". A part of the runtime error file that reads as
// zeros (the file was emptied while the library wrote on past its new end) comes before the
// engine's next line, which is taken: the line in which the zeros came was printed as it came,
// its warning lost.
TEST(CallOutputReaderTest, WhatWasLostIsLeftOutWithTheRestOfItsMessage)
{
    const std::string next = "[INFO]    <SKIFF>  Starting Simulation \n";
    const quorrun::LibraryWrite afterLossAtLineEnd = {false, "\n   Info: When converting unit Kbits\n" + next, true};
    const quorrun::LibraryWrite afterLossWithinLine = {false, "ing: data volume\n   Info: When converting\n" + next, true};
    const std::string zeros(40, '\0');
    const struct {
        const char* name;
        std::vector<Writes> looks;
        std::vector<std::string> texts;
    } cases[] = {
        {"print lost at its line end", {{afterLossAtLineEnd}}, {"Starting Simulation"}},
        {"print lost within a line", {{printed("ConfigReader: Warn"), afterLossWithinLine}}, {"Starting Simulation"}},
        {"print lost at the end of a look", {{{false, "", true}}, {printed("ing: text\n" + next)}}, {"Starting Simulation"}},
        {"message whose context was lost", {{printed("ConfigReader: Warning: W\n"), afterLossAtLineEnd}},
         {"Starting Simulation"}},
        {"copy of a message lost",
         {{printed("ConfigReader: Warning: W\n"), {false, "\n", true}, printed("[WARNING] <ISE>  W \n" + next)}},
         {"Starting Simulation"}},
        {"zeros before the engine's line",
         {{added("Timeline"), added(zeros + "TimelineExecutor: Warning: W\n   Info: I\n")}},
         {"W", "I"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(textsOf(testCase.looks), testCase.texts) << testCase.name;
    }
}

}  // namespace
