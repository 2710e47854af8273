/*
 * Feeds configuration and resource text to the file reader and checks which messages, line numbers
 * and settings come out. Most tests pass text under a file name to a helper and compare the
 * collected messages and file traces; others push file names onto the stack of open files by hand
 * to test the traces alone. The reader's state is global, so each test begins with a reset and
 * ends by dropping the loaded files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRFileReader.h"
#include "CRTestSupport.h"

namespace {

using crtest::FileTraces;
using crtest::Messages;
using crtest::Setting;
using Lines = std::vector<std::string>;

class CRFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override { crtest::ResetReader(); }
    void TearDown() override { CRResetLoadedFiles(); }
};

TEST_F(CRFileReaderTest, ContinuedLinesAreJoinedWithABlankWhereNeeded)
{
    // Without the inserted blank the value would read COMPUTE_PASSESTRUE.
    crtest::ReadText("Setting:\\\nCOMPUTE_PASSES\\\nTRUE\n");
    EXPECT_EQ(Messages(), Lines{});
    EXPECT_EQ(Setting(COMPUTE_PASSES).boolValue, 1);
}

TEST_F(CRFileReaderTest, ContinuedLineIsCompleteAtABlankLine)
{
    crtest::ReadText("Setting: COMPUTE_PASSES \\\n\nTRUE\n");
    EXPECT_EQ(Messages(), (Lines{"Error: Missing mandatory value item",
                                 "Info: Keyword Setting expects the following data items:",
                                 "Info: enumeration | value", "Error: No keyword defined in config line"}));
    EXPECT_EQ(FileTraces()[3], "In file test.cfg at line 3");
}

TEST_F(CRFileReaderTest, HashInsideQuotesIsTextAndRightAfterTheClosingQuoteIsAComment)
{
    // On the second line the comment begins directly after the closing quote, so the lone quote
    // further on opens no text.
    crtest::ReadText("File_template: MTP_EXP_ITL \"a # b\" # comment\n"
                     "File_template: CP_SUB_DIR \"x\"# comment \"\n"
                     "XML_EVF_writer_config: \"a\"\"#b\" \"c\" # a doubled quote keeps the text open\n");
    EXPECT_EQ(Messages(), Lines{});
}

TEST_F(CRFileReaderTest, LineOf1278CharactersIsTooLong)
{
    // The two comments lie on either side of the limit: # plus 1276 characters makes 1277 and is
    // accepted, one more is refused. The line end is not counted in these numbers.
    std::string comment1277 = "#" + std::string(1276, 'x');
    std::string comment1278 = "#" + std::string(1277, 'x');
    crtest::ReadText(comment1277 + "\n" + comment1278 + "\nSetting: COMPUTE_PASSES MAYBE\n");
    ASSERT_EQ(Messages().size(), 4u);
    EXPECT_EQ(Messages()[0], "Error: Input line too long");
    EXPECT_EQ(FileTraces()[0], "In file test.cfg at line 2");
    // The whole line, its line end included, was read: the next line keeps its own number.
    EXPECT_EQ(FileTraces()[1], "In file test.cfg at line 3");
}

TEST_F(CRFileReaderTest, RestOfATooLongLineIsReadUnderTheSameNumber)
{
    // The 1279 characters use up the buffer, so the text after them is processed as a separate
    // line and its setting takes effect.
    std::string head = "#" + std::string(1278, 'x');  // fills the line buffer
    crtest::ReadText(head + "Setting: COMPUTE_PASSES TRUE\n");
    EXPECT_EQ(Messages(), Lines{"Error: Input line too long"});
    EXPECT_EQ(Setting(COMPUTE_PASSES).boolValue, 1);
}

TEST_F(CRFileReaderTest, TooLongLineDropsThePendingLogicalLine)
{
    crtest::ReadText("Setting: COMPUTE_PASSES \\\n" + std::string(1300, 'T') + "\nSetting: CHECK_GLOBAL_ACTION OFF\n");
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0], "Error: Input line too long");
    EXPECT_EQ(Setting(COMPUTE_PASSES).boolValue, 0);
    EXPECT_EQ(Setting(CHECK_GLOBAL_ACTION).boolValue, 0);
}

TEST_F(CRFileReaderTest, RevisionIsTakenOnceFromTheLineAfterTheLogTag)
{
    crtest::ReadFixture("revision.cfg");
    ASSERT_EQ(CRGetNrOfLoadedFiles(), 1);
    const QUORLoadedFile_t *file = CRGetLoadedFile(0);
    EXPECT_STREQ(file->fileName, "revision.cfg");
    EXPECT_EQ(file->includeLevel, 1);
    EXPECT_EQ(file->versionFound, 1);
    EXPECT_STREQ(file->version, "1.7");
    EXPECT_EQ(CRGetLoadedFile(1), nullptr);
    EXPECT_EQ(CRConfigFileLoaded, 1);
}

TEST_F(CRFileReaderTest, ResourceFilesKnowCCommentLines)
{
    // In a resource file "C " starts a comment line, and so does a lone "C" before a comment
    // or at the end of the file; "Cx" does not. A quote in a comment line opens no quoted text
    // on the next line.
    crtest::ReadText("C $ comment\nC 5\" probe\n# $ comment\nC# $\nCx $\nC\nc", CR_MODE_RESOURCE, "data.res");
    EXPECT_EQ(Messages(), Lines{"Error: Invalid character ($) found"});
    EXPECT_EQ(FileTraces()[0], "In file data.res at line 5");
    crtest::ResetReader();
    crtest::ReadText("C $ comment\n", CR_MODE_CONFIG);
    EXPECT_EQ(Messages(), Lines{"Error: Invalid character ($) found"});
}

TEST_F(CRFileReaderTest, IncludedFileTracesNameTheIncludingFiles)
{
    EXPECT_EQ(CRAddExtLoadedFile("outer.cfg"), 1);
    crtest::ReadText("\n\nbad$\n", CR_MODE_RESOURCE, "inner.res");
    // Taking the outer file off the stack does not remove it from the loaded files, which still
    // number two below.
    CRRemoveExtLoadedFile();
    ASSERT_EQ(CRNrOfErrorMessages, 1);
    EXPECT_STREQ(CRErrorMessage[0].fileTrace, "In file inner.res at line 3");
    EXPECT_STREQ(CRErrorMessage[0].hierarchyTrace, "Called from line 0 of file outer.cfg");
    EXPECT_EQ(CRErrorMessage[0].traceKind, QUOR_TRACE_HIERARCHY);
    ASSERT_EQ(CRGetNrOfLoadedFiles(), 2);
    EXPECT_EQ(CRGetLoadedFile(0)->includeLevel, 1);
    EXPECT_EQ(CRGetLoadedFile(1)->includeLevel, 2);
}

TEST_F(CRFileReaderTest, HierarchyTraceWalksOutwards)
{
    CRAddExtLoadedFile("a.cfg");
    CRAddExtLoadedFile("b.cfg");
    CRAddExtLoadedFile("c.cfg");
    char trace[QUOR_MAX_HIERARCHY_TRACE];
    CRGetHierarchyTraceMessage(trace, sizeof(trace));
    // The walk starts at the file that includes the current one, so c.cfg appears only in the file
    // trace.
    EXPECT_STREQ(trace, "Called from line 0 of file b.cfg\n   Called from line 0 of file a.cfg");
    CRGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "In file c.cfg at line 0");
    // The explicit number serves one trace only: the first call gives 12, the next is back at 0.
    CRSetExplicitLineNumber(12);
    CRGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "In file c.cfg at line 12");
    CRGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "In file c.cfg at line 0");
    CRRemoveExtLoadedFile();
    CRRemoveExtLoadedFile();
    CRRemoveExtLoadedFile();
    CRGetHierarchyTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "");
    CRGetFileTraceMessage(trace, sizeof(trace));
    EXPECT_STREQ(trace, "At top level file");
}

TEST_F(CRFileReaderTest, MissingFilesAreReportedByMode)
{
    CRSetBaseDirectory(testFolder().c_str());
    EXPECT_EQ(CRFileReaderProcessFile("missing.cfg", CR_MODE_CONFIG), nullptr);
    EXPECT_EQ(CRFileReaderProcessFile("missing.dat", CR_MODE_RESOURCE), nullptr);
    EXPECT_EQ(Messages(), (Lines{"Warning: Can not open configuration file missing.cfg",
                                 "Info: Default configuration used", "Error: Can not open resource file missing.dat"}));
    EXPECT_EQ(FileTraces()[0], "At top level file");
    EXPECT_EQ(CRGetNrOfLoadedFiles(), 0);
    EXPECT_EQ(CRConfigFileLoaded, 0);
}

TEST_F(CRFileReaderTest, TooLongFileNameIsRefusedAndForgotten)
{
    std::string name(640, 'f');
    EXPECT_EQ(CROpenFile(name.c_str(), CR_MODE_CONFIG), nullptr);
    // The refusal leaves neither a message nor a severity behind, so a caller has just the null
    // result to go by.
    EXPECT_EQ(CRNrOfErrorMessages, 0);
    EXPECT_EQ(CRGetErrorSeverity(), QUOR_OK);
}

TEST_F(CRFileReaderTest, BaseDirectory)
{
    CRSetBaseDirectory("");
    EXPECT_STREQ(CRGetBaseDirectory(), ".");
    CRSetBaseDirectory("one;two");
    CRSetBaseDirectory(std::string(480, 'd').c_str());
    EXPECT_STREQ(CRGetBaseDirectory(), "one;two");
    ASSERT_EQ(Messages().size(), 1u);
    // The reported name is cut to 476 characters plus three dots, 479 in all, which is also the
    // longest directory accepted below.
    EXPECT_EQ(Messages()[0], "Error: Too long base directory pathname " + std::string(476, 'd') + "...");
    CRSetBaseDirectory(std::string(479, 'd').c_str());
    EXPECT_EQ(std::string(CRGetBaseDirectory()), std::string(479, 'd'));
}

}  // namespace
