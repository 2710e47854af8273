/*
 * Writes small definition files into the test folder, reads them with GenericDefFile or a subclass
 * of it, and compares the buffered messages and the data read. A reader looks for a keyword in
 * each line and runs the handler bound to it; an include is read by a nested reader, and an
 * embedded timeline passes through the input reader's global timeline. Most faults are reported as
 * messages while reading goes on, so the message list is the main result. That buffer is global,
 * and tests that loop over cases reset it before each one.
 */
#include "GenericDefFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../../../QUOR/SOURCE/INPUT_READER/IRTestSupport.h"
#include "CGTestSupport.h"
#include "InputReaderExt.h"
#include "TestFolder.h"
#include "Utils.h"

using quorng::GenericDefFile;

namespace {

// Binary mode, so that line ends such as "\r\n" reach the file exactly as given.
void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream(testFolder() + "/" + name, std::ios::binary) << text;
}

// A reader with the block keywords bound, that keeps the entries of its embedded timelines.
class BlockReader : public GenericDefFile {
public:
    // The generic reader does not know these keywords and refuses them, so a subclass has to bind
    // the base class handlers itself.
    BlockReader(const std::string& name) : GenericDefFile(name, testFolder())
    {
        addKeyword<GenericDefFile, &GenericDefFile::processTimelineStartKeyword>("TimelineStart:", this);
        addKeyword<GenericDefFile, &GenericDefFile::processTimelineEndKeyword>("TimelineEnd:", this);
        addKeyword<GenericDefFile, &GenericDefFile::processParametersKeyword>("Parameters:", this);
        addKeyword<BlockReader, &BlockReader::readPower>("PowerEnvelope:", this);
        // The unit that profile values are converted into; a value in a unit that does not fit,
        // such as [bits/sec], is refused.
        profileUnit = "Watts";
    }
    // Frees the entries because saveTimelineEntries took them out of the global timeline.
    ~BlockReader() override
    {
        for (IRTimelineEntry_t* entry : entries) {
            IRFreeTimelineEntry(entry);
        }
    }
    // Runs once for each embedded timeline, including an empty one, and takes over its entries
    // before the base class finishes the job.
    void saveTimelineEntries() override
    {
        entryCounts.push_back(IRNrOfTimelineEntries);
        for (int32_t i = 0; i < IRNrOfTimelineEntries; i++) {
            entries.push_back(IRTimelineEntry[i]);
        }
        // Releases only the array of pointers; the entries live on in the vector, so they must be
        // copied before this.
        IRFreeSafeMemory(&IRTimelineEntry);
        GenericDefFile::saveTimelineEntries();
    }
    void readPower()
    {
        // Both flags have to be set before the profile is read, otherwise AVERAGE and TO_FLOW
        // would not be allowed in it.
        averageAllowed = true;
        flowAllowed = true;
        // A keyword handler returns nothing, so the outcome is kept here for the test to look at.
        profileRead.push_back(processProfile());
    }

    std::vector<IRTimelineEntry_t*> entries;
    // One count per embedded timeline, in the order of their ends.
    std::vector<int32_t> entryCounts;
    std::vector<bool> profileRead;
};

class GenericDefFileTest : public CGTimelineTest {
protected:
    void TearDown() override
    {
        // The record of open files is shared by all readers; clearing it keeps a test that stopped
        // early from affecting the include checks of the next one.
        GenericDefFile::resetOpenFiles();
        CGTimelineTest::TearDown();
    }

    std::vector<std::string> messageTexts()
    {
        std::vector<std::string> texts;
        for (const IRMessage& message : IRBufferedMessages()) {
            texts.push_back(message.text);
        }
        return texts;
    }

    // Reads the file with the generic reader.
    void readGeneric(const std::string& name, const std::string& text)
    {
        writeFile(name, text);
        // The caller owns the reader that openFile returns and must delete it.
        GenericDefFile* reader = GenericDefFile::openFile(name, testFolder());
        ASSERT_NE(reader, nullptr);
        // True even when lines were refused: such errors show only in the messages.
        EXPECT_TRUE(reader->process());
        delete reader;
    }
};

// The keywords are listed in byte order, and each message about an invalid keyword ends with this
// list.
const std::string KEYWORD_LIST =
    "Valid Keywords for this filetype are: \n0.  FileType:\n1.  Include:\n2.  LoadExpLibrary:\n3.  LoadLibrary:\n"
    "4.  ModifyTimelineFunc:\n";

TEST_F(GenericDefFileTest, GenericReaderRefusesOtherKeywordsAndListsItsOwn)
{
    // The comment, the empty line and the trailing "# x" pass without a message. The "\r" does not
    // show up in the message, and the last line is read although no newline ends it.
    readGeneric("generic.def", "# comment\n\nFileType: OBSERVATION # x\nObservation: OBS_A\r\n"
                               "LoadExpLibrary: ONE\nModifyTimelineFunc:\nTimelineEnd:");
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Invalid keyword found: Observation: OBS_A\n" + KEYWORD_LIST,
                                                        "No plugin function was specified",
                                                        "Invalid keyword found: TimelineEnd:\n" + KEYWORD_LIST}));
}

// The command-generation object reads its definition file with these readers; the plug-in
// keywords have no effect while plug-ins are disabled.
TEST_F(GenericDefFileTest, PluginKeywordsThroughTheCommandGenerationObject)
{
    writeFile("plugins.def", "LoadLibrary: lib\nLoadExpLibrary: EXP  lib\nModifyTimelineFunc: function\n"
                             "ModifyTimelineFunc:\n");
    quorng::InputReaderExt* extension = quorng::InputReaderExt::Instance();
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        extension->definitionDirectory = testFolder();
        extension->definitionFileName = "plugins.def";
        IRResetErrorBuffer();
        extension->setEnablePlugins(enabled);
        EXPECT_FALSE(extension->InputReaderExtInitialise());
        std::vector<std::string> expected{"No plugin function was specified"};
        if (enabled) {
            // The name lib becomes liblib.so. Both load keywords fail on the same library, so this
            // message is expected twice.
            const std::string missing =
                "Cannot open library liblib.so because: liblib.so: cannot open shared object file: No such file or "
                "directory";
            // Put in front because their lines come before the one without a function name, which
            // is reported whether or not plug-ins are enabled.
            expected.insert(expected.begin(), {missing, missing, "Could not find plugin function function"});
        }
        EXPECT_EQ(messageTexts(), expected);
        // The instance is shared, so it is reset after each round and given its directory and file
        // name again in the next.
        extension->reset();
    }
}

// A line is the line of the first keyword in byte order that it holds anywhere, and that
// keyword's handler reads on from the line's start plus the keyword's length.
TEST_F(GenericDefFileTest, ALineOfTwoKeywordsRunsTheFirstInByteOrder)
{
    // If the first case ran its Include after all, this line would give an invalid keyword
    // message.
    writeFile("inner.def", "Bad line\n");
    struct Case {
        const char* line;
        std::vector<std::string> messages;
    };
    // In the second case "Include:" comes first in byte order. Its 8 characters are skipped from
    // the start of the line, which cuts off "ModifyTi" and leaves "melineFunc: Include:" as the
    // file name.
    const Case cases[] = {
        {"Include: inner.def FileType:", {}},
        {"ModifyTimelineFunc: Include:",
         {"Could not open file: " + testFolder() + "/melineFunc: Include:",
          "Could not open Include: melineFunc: Include:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        IRResetErrorBuffer();
        readGeneric("two_keywords.def", std::string(c.line) + "\n");
        EXPECT_EQ(messageTexts(), c.messages);
    }
}

// Only a line of exactly two words names an experiment and its library; others are left
// without a message, and reading goes on with the next line.
TEST_F(GenericDefFileTest, LoadExpLibraryLinesOfOtherWordCountsAreIgnored)
{
    // With plug-ins enabled, an attempt to load a library would leave a message, so silence shows
    // that none was made.
    quorng::InputReaderExt::Instance()->setEnablePlugins(true);
    readGeneric("exp_library.def", "LoadExpLibrary: EXP lib extra\nLoadExpLibrary: EXP\nLoadExpLibrary:\nWrong\n");
    ASSERT_EQ(messageTexts(), (std::vector<std::string>{"Invalid keyword found: Wrong\n" + KEYWORD_LIST}));
    EXPECT_NE(std::string(IRErrorMessage[0].fileTrace).find("exp_library.def at line 4"), std::string::npos);
}

TEST_F(GenericDefFileTest, MissingFilesAndIncludesAreErrors)
{
    EXPECT_EQ(GenericDefFile::openFile("absent.def", testFolder()), nullptr);
    // An empty name leaves only the folder's path, which cannot be opened as a file.
    EXPECT_EQ(GenericDefFile::openFile("", testFolder()), nullptr);
    // The long name checks that both messages carry 700 characters without cutting them.
    readGeneric("includer.def", "Include:\nInclude: absent.def\nInclude: " + std::string(700, 'a') + "\n");
    const std::string path = testFolder() + "/absent.def";
    // The first two messages come from the direct calls above. A failed include gives two, one
    // from opening the file and one from the keyword, while an include without a name gives only
    // one.
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"Could not open file: " + path, "Could not open file: " + testFolder() + "/",
                                        "Missing filename in Include:",
                                        "Could not open file: " + path, "Could not open Include: absent.def",
                                        "Could not open file: " + testFolder() + "/" + std::string(700, 'a'),
                                        "Could not open Include: " + std::string(700, 'a')}));
}

// Only regular files are read: a named pipe (whose opening would wait for a writer) or a device
// (which would read without end) is a file that cannot be opened. A file whose reading fails
// (a link to the process's memory, which reads with an input/output error) is an Error that names
// it, not an empty file: here already the reading of its "FileType:", so that it is not included.
TEST_F(GenericDefFileTest, PipesAndDevicesCannotBeOpenedAndReadErrorsAreErrors)
{
    ASSERT_EQ(mkfifo((testFolder() + "/pipe.def").c_str(), 0600), 0);
    std::filesystem::create_symlink("/proc/self/mem", testFolder() + "/memory.def");
    alarm(10);  // an opening that waits ends the tests instead of holding them up
    readGeneric("special.def", "Include: pipe.def\nInclude: /dev/zero\nInclude: memory.def\n");
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"Could not open file: " + testFolder() + "/pipe.def",
                                        "Could not open Include: pipe.def",
                                        "Could not open file: " + testFolder() + "//dev/zero",
                                        "Could not open Include: /dev/zero",
                                        "Cannot read file " + testFolder() + "/memory.def: Input/output error",
                                        "Could not open Include: memory.def"}));
}

TEST_F(GenericDefFileTest, IncludedFileErrorsNameTheirOwnFileAndTheReaderGoesOn)
{
    writeFile("inner.def", "Bad line\n");
    readGeneric("outer.def", "Include: inner.def\nWrong\n");
    const std::vector<IRMessage> messages = IRBufferedMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "Invalid keyword found: Bad line\n" + KEYWORD_LIST);
    EXPECT_NE(std::string(IRErrorMessage[0].fileTrace).find("inner.def"), std::string::npos);
    // After the include has returned, the trace must name the outer file and its own line count
    // again, not those of the inner file.
    EXPECT_NE(std::string(IRErrorMessage[1].fileTrace).find("outer.def at line 2"), std::string::npos);
}

TEST_F(GenericDefFileTest, SelfIncludeThroughALinkIsRefused)
{
    writeFile("self.def", "Include: link.def\nWrong\n");
    // The link has another name than the file it leads to, so comparing names would not notice the
    // recursion.
    std::filesystem::create_symlink(testFolder() + "/self.def", testFolder() + "/link.def");
    GenericDefFile* reader = GenericDefFile::openFile("self.def", testFolder());
    ASSERT_NE(reader, nullptr);
    reader->process();
    delete reader;
    // The message uses the name as written in the Include line. Only that include is refused: the
    // line after it is still read.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Recursive include of file link.def",
                                                        "Invalid keyword found: Wrong\n" + KEYWORD_LIST}));
}

TEST_F(GenericDefFileTest, IncludesNestAtMost64Deep)
{
    // Each file includes the next one. level0 to level63 make 64 open files, so level64 is the
    // first to be refused; it does exist, so the refusal comes from the limit and not from a
    // missing file.
    for (int level = 0; level <= 64; level++) {
        writeFile("level" + std::to_string(level) + ".def", "Include: level" + std::to_string(level + 1) + ".def\n");
    }
    writeFile("level65.def", "\n");
    readGeneric("level0.def", std::string("Include: level1.def\n"));
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Too many include levels for file level64.def",
                                                        "Include files can be nested at most 64 deep"}));
}

// The second timeline's continued line takes the "TimelineEnd:" after it as its mode; the last
// one ends with the file.
TEST_F(GenericDefFileTest, EmbeddedTimelinesJoinContinuedLines)
{
    // A global switch, off while the timelines are read because this test does not define EXP or
    // its modes. It is set back before the first ASSERT, so a failure there cannot leave it off
    // for later tests.
    IRSetCrossChecking(0);
    writeFile("timeline.def",
              "TimelineEnd:\n"
              "TimelineStart: +00:00:10 EXP MODE_A # first\n"
              "+00:00:20 \\\n"
              "\n"
              "# a comment inside the continued line\n"
              "EXP MODE_B\n"
              "TimelineEnd:\n"
              "TimelineStart:\n"
              "+00:00:05 EXP \\\n"
              "TimelineEnd:\n"
              "TimelineEnd:\n"
              "TimelineStart:\n"
              "+00:00:01 EXP MODE_C\n");
    BlockReader reader("timeline.def");
    EXPECT_TRUE(reader.process());
    IRSetCrossChecking(1);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"No corresponding TimelineStart found for TimelineEnd entry.",
                                                        "Invalid mode identifier TimelineEnd:"}));
    // The first timeline has an entry on the TimelineStart line itself and one joined across an
    // empty line and a comment. The second loses its only entry to the invalid mode, and the third
    // is saved when the file ends.
    EXPECT_EQ(reader.entryCounts, (std::vector<int32_t>{2, 0, 1}));
    ASSERT_EQ(reader.entries.size(), 3u);
    // The time is 20 and not 30: both entries of the first timeline count from the same zero, not
    // from each other.
    EXPECT_EQ(reader.entries[1]->timeEntry->time, 20.0);
    EXPECT_EQ(reader.entries[2]->timeEntry->time, 1.0);
    // Nothing may stay behind in the global timeline or the stack of open files, where the next
    // read would start from it.
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
    EXPECT_EQ(IRCurrentFileLevelInfo, nullptr);
}

// A pointing block that an embedded timeline leaves open ends with the timeline: it is reported
// and freed, and the next timeline's lines are entries again.
TEST_F(GenericDefFileTest, APointingBlockLeftOpenEndsWithItsTimeline)
{
    IRSetCrossChecking(0);
    writeFile("open_block.def",
              "TimelineStart:\n"
              "BEGIN\n"
              "TimelineEnd:\n"
              "TimelineStart:\n"
              "+00:00:01 EXP MODE_C\n"
              "TimelineEnd:\n");
    BlockReader reader("open_block.def");
    EXPECT_TRUE(reader.process());
    IRSetCrossChecking(1);
    // The BEGIN is refused at its own line and still opens a block; the other two messages come
    // when the timeline ends with that block open.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"BEGIN statement not allowed in timeline file",
                                                        "Incomplete ZEMBLA FD pointing request block",
                                                        "No END directive found"}));
    EXPECT_NE(std::string(IRErrorMessage[1].fileTrace).find("open_block.def"), std::string::npos);
    // The second timeline's line counts as an entry, which it would not if the block were still
    // open.
    EXPECT_EQ(reader.entryCounts, (std::vector<int32_t>{0, 1}));
}

TEST_F(GenericDefFileTest, ParameterBlocksGiveTextCalls)
{
    // A backslash carries the block on to the next line, also with a comment behind it, and blank
    // or comment lines in between are skipped. LAST ends in a backslash with nothing after it and
    // is still kept.
    writeFile("parameters.def", "Parameters: \\\n"
                                "POWER = 5 [Watts] \\\n"
                                "  \\\n"
                                "# comment\n"
                                "LEVEL = 3 [RAW] \\\n"
                                "COUNT = 7 [raw] \\ # trailing\n"
                                "EXPR = a = b\n"
                                "Parameters: LABEL_ONLY \\\n"
                                "Parameters: LONG = " + std::string(40, 'x') + "\n"
                                "Parameters: LAST = 1 \\\n");
    BlockReader reader("parameters.def");
    reader.process();
    EXPECT_EQ(messageTexts(),
              (std::vector<std::string>{"Parameter text longer than 39 characters: " + std::string(40, 'x')}));
    // Seven parameters are written, but the 40 characters of LONG are one more than allowed, so it
    // is dropped and six remain. The check must stop the test on failure because the loop below
    // reads six elements.
    ASSERT_EQ(reader.getNrOfPendingParameterCalls(), 6);
    DRParameterCall_t** calls = reader.getPendingParameterCalls();
    struct Expected {
        const char* name;
        const char* value;
        int rawEng;
        const char* unit;
    };
    // rawEng is 0 without a unit, 1 for exactly [RAW], which leaves the unit empty, and 2 for
    // other units; [raw] in lower case is such a unit. EXPR is split at its first "=" only, and a
    // name without "=" gets an empty value.
    const Expected expected[] = {{"POWER", "5", 2, "Watts"}, {"LEVEL", "3", 1, ""},     {"COUNT", "7", 2, "raw"},
                                 {"EXPR", "a = b", 0, ""},    {"LABEL_ONLY", "", 0, ""}, {"LAST", "1", 0, ""}};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(calls[i]->name, expected[i].name);
        EXPECT_STREQ(calls[i]->value->text, expected[i].value);
        // Numbers such as 5 are kept as text too, so the type is the same for all six.
        EXPECT_EQ(calls[i]->value->type, DR_VALUE_FROM_PARAMETER);
        EXPECT_EQ(calls[i]->value->rawEng, expected[i].rawEng);
        EXPECT_STREQ(calls[i]->value->unit, expected[i].unit);
    }
}

// Each profile is read from a file of its own; the pairs are written as time:value:fromEnd:factor.
TEST_F(GenericDefFileTest, ResourceProfilesAndTheirErrors)
{
    struct Case {
        std::string text;
        std::string error;  // empty for an accepted profile
        std::string pairs;
    };
    // In "10 1 END 5" the value after END becomes a pair at time 0 counted from the end, written
    // 0:5:1:1. END takes just one value, and with AVERAGE in front of it that value must be zero.
    // Equal times as in "5 1 5 2" are accepted, falling ones are not. A name such as PARAM_A can
    // stand for a value, and a matching unit leaves the factor at 1.
    const Case cases[] = {
        {"0 5 10 PARAM_A", "", "0:5:0:1 10:PARAM_A:0:1"},
        {"\\\n# comment\n  \\\n0 2 [Watts] 5 5 # note\n", "", "0:2:0:1 5:5:0:1"},
        {"10 1 END 5", "", "10:1:0:1 0:5:1:1"},
        {"AVERAGE END 0", "", "0:0:1:1"},
        {"END 5 AVERAGE", "", "0:5:1:1"},
        {"AVERAGE END 5", "Invalid resource value 5, non-zero value not allowed here", ""},
        {"TO_FLOW STORE 0 1 10 1", "", "0:1:0:1 10:1:0:1"},
        {"5 1 5 2", "", "5:1:0:1 5:2:0:1"},
        {"", "Incomplete profile - end of file reached before profile completed", ""},
        {"0 1 \\", "Incomplete profile - end of file reached before profile completed", ""},
        {"AVERAGE AVERAGE 0 1", "AVERAGE keyword already found in profile", ""},
        {"TO_FLOW A TO_FLOW B", "TO_FLOW keyword already found in profile", ""},
        {"0 1 TO_FLOW", "No flow name provided for TO_FLOW keyword", ""},
        {"0 1 END", "A resource profile shall consist of pairs of delta time values and real values ", ""},
        {"END 1 5 2", "Profile must be chronologically consistent - after an END keyword, all entries shall be "
                      "relative to the end",
         ""},
        {"x 1", "Cannot convert profile time x into a valid time", ""},
        {"10 1 5 1", "Delta times should be increasing 5 is before 10", ""},
        {"10", "A resource profile shall consist of pairs of delta time values and real values", ""},
        {"0 -1.5", "Invalid resource value -1.5, negative values not allowed", ""},
        {"0 1 [bits/sec]", "Cannot convert value from [bits/sec] into [Watts]", ""},
        {"AVERAGE TO_FLOW F", "The resource profile does not contain any value pairs", ""},
    };
    int number = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.text);
        IRResetErrorBuffer();
        const std::string name = "profile" + std::to_string(number++) + ".def";
        // The text follows the keyword on the same line, so a case that starts with a backslash
        // continues on the next line.
        writeFile(name, "PowerEnvelope: " + entry.text + "\n");
        BlockReader reader(name);
        reader.process();
        // The handler must have run exactly once, even for the empty text; this also guards the
        // index below.
        ASSERT_EQ(reader.profileRead.size(), 1u);
        EXPECT_EQ(reader.profileRead[0], entry.error.empty());
        EXPECT_EQ(messageTexts(), entry.error.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{entry.error});
        std::ostringstream pairs;
        for (const quorng::ProfilePair& pair : reader.getProfile().points) {
            // tellp is 0 only before the first pair, so the separating space goes between pairs
            // and not in front.
            pairs << (pairs.tellp() > 0 ? " " : "") << pair.time << ":" << pair.valueText << ":" << pair.fromEnd
                  << ":" << pair.factor;
        }
        // The points of a refused profile are not compared, since pairs read before the error may
        // still be there.
        if (entry.error.empty()) {
            EXPECT_EQ(pairs.str(), entry.pairs);
        }
    }
}

}  // namespace
