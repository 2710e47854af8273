/*
 * Runs single keyword lines through Process and checks their effect on the current file level, the
 * include list and other reader data. OpenFileOf puts an included file on top of an outer timeline
 * file, and Write supplies the small files that the lines name. An include is either read at once,
 * so that messages from inside it show up, or kept in the include list when parsing is switched
 * off or its experiment is not to be expanded. Comment lines wait on the level until an include
 * takes them over or a refusal discards them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IRFileTestSupport.h"
#include "IRKeywordProcessing.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

using Messages = std::vector<IRMessage>;

class IRFileKeywordsTest : public IRFileTest {
protected:
    void TearDown() override
    {
        // These switches are global and decide whether an include is read or kept, so they must
        // not reach the next test.
        CRSkipIncludeFileParser = 0;
        CRDoNotExpandExpList = nullptr;
        CRNrOfDoNotExpandExps = 0;
        IRFileTest::TearDown();
    }

    // An included timeline file of the kind, restricted to experiment when one is given, with
    // the reference date 1 January 2025 when dated is set.
    static IRFileLevel_t* OpenFileOf(int32_t fileType, const char* experiment, int32_t dated)
    {
        // The first call opens the outer file and the second the included one, which is then the
        // current level that the tests work on.
        IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
        IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, experiment != nullptr, experiment, fileType, 1, 0.0, 0, nullptr,
                          0, 0, nullptr);
        IRFileLevel_t* level = IRGetCurrentFileLevel();
        if (dated) {
            level->hasRefDate = 1;
            level->refDate = IRTestTime("1-Jan-2025");
        }
        return level;
    }

    // Puts a waiting line on the level without parsing one. A count of 0 afterwards shows that the
    // include under test has used it up or discarded it.
    static void AddPendingComment(IRFileLevel_t* level)
    {
        IRInfoMessage_t* message = IRNewRecord<IRInfoMessage_t>();
        QUORStringCopy(message->text, sizeof(message->text), "pending");
        IRAppendToList(&level->infoMessage, &level->nrOfInfoMessages, message);
    }
};

TEST_F(IRFileKeywordsTest, IncludesAreReadAtOnceWithThePendingLines)
{
    Write("sub.itl", "Source_file: \"origin.txt\"\n");
    IRFileLevel_t* level = OpenFileOf(IR_FILE_ITL, "EXP", 0);
    AddPendingComment(level);
    Process("Include_file: \"sub.itl\"");
    EXPECT_EQ(level->nrOfInfoMessages, 0);
    // The included file holds no entry, so the lines it took over are left at its end.
    const Messages messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], IRError("Messages found after last timeline entry"));
    ASSERT_EQ(IRGetNrOfSourceFiles(), 1);
    EXPECT_STREQ(IRGetSourceFile(0), "origin.txt");
    // An include that was read at once leaves no record in the list.
    EXPECT_EQ(IRGetNrOfTimelineIncludes(), 0);
}

// In an event-based file the include stays event based, its offset added to the origin's
// delta: the included file sees the window 100 s earlier.
TEST_F(IRFileKeywordsTest, IncludeOfAnEventBasedFileShiftsItsOrigin)
{
    Write("sub.itl", "Start_time: +00:15:50\n");
    IRFileLevel_t* level = OpenFileOf(IR_FILE_ITL, nullptr, 0);
    level->includeType = IR_INCLUDE_EVENT;
    level->originEvent.hasDelta = 1;
    level->originEvent.delta = 60.0;
    level->hasStartTime = 1;
    level->hasEndTime = 1;
    level->endTime = 1000.0;
    // The offset is 100 s, so the window end of 1000 becomes 900, or 00:15:00, inside the included
    // file. Its start time of 00:15:50 is 950 s, which would have fitted the unshifted window.
    Process("Include_file: \"sub.itl\" +00:01:40");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Time value +00:15:50 after file end time 0_00:15:00")});
    // The sum of 60 and 100 applies to the included file alone; the including level must have its
    // own delta afterwards.
    EXPECT_DOUBLE_EQ(level->originEvent.delta, 60.0);
}

TEST_F(IRFileKeywordsTest, RefusedIncludesDiscardThePendingLines)
{
    const struct {
        int32_t fileType;
        const char* experiment;
        // Copied to hasEventRange. Only the POR row sets it, because a relative time range in the
        // header rules out includes.
        int32_t eventRange;
        const char* line;
        Messages messages;
    } cases[] = {
        {IR_FILE_ITL, "EXP", 0, "Include_file: OTHER \"sub.itl\"", {IRError("Invalid experiment OTHER, expected EXP")}},
        {IR_FILE_ITL, nullptr, 0, "Include: \"sub.itl\" 1-Jan-2025",
         {IRError("Absolute time value 1-Jan-2025 not allowed"), IRInfo("File absolute start time not defined")}},
        {IR_FILE_POR, nullptr, 1, "Include_file: \"sub.itl\"",
         {IRError("Include file not allowed"), IRInfo("For POR with relative time range in header")}},
        {IR_FILE_PTR, nullptr, 0, "Include_file: \"sub.itl\"",
         {IRError("Illegal ITL include file sub.itl"), IRInfo("ITL include not allowed for PTR")}},
    };
    // The file exists, so no refusal below can come from a missing file.
    Write("sub.itl", "");
    // With parsing off, an include that was wrongly accepted would land in the include list, and
    // the count of 0 at the end would fail.
    CRSkipIncludeFileParser = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        IRFileLevel_t* level = OpenFileOf(c.fileType, c.experiment, 0);
        level->hasEventRange = c.eventRange;
        AddPendingComment(level);
        Process(c.line);
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_EQ(level->nrOfInfoMessages, 0);
        IRInitialiseSyntaxData();
    }
    EXPECT_EQ(IRGetNrOfTimelineIncludes(), 0);
}

// Three of the five includes are kept: KEEP for its experiment, and the two timeline includes that
// follow the switch. READ comes before the switch and is not in the list of experiments, so it is
// read.
TEST_F(IRFileKeywordsTest, IncludesKeptUnparsed)
{
    Write("sub.itl", "");
    Write("point.ptr", "Cooling_end_time: +00:10:00\n");
    // Static because the global pointer set from it is still in place when the test body ends and
    // is cleared only in TearDown.
    static CRLabel_t notExpanded[] = {"KEEP"};
    CRDoNotExpandExpList = notExpanded;
    CRNrOfDoNotExpandExps = 1;
    IRSetDoNotExpandExps(1);
    IRFileLevel_t* level = OpenFileOf(IR_FILE_ITL, nullptr, 1);
    AddPendingComment(level);
    Process("Include: KEEP \"sub.itl\" 1-Jan-2025_02:00:00");
    // Keeping an include unparsed uses up the waiting lines just as reading it does.
    EXPECT_EQ(level->nrOfInfoMessages, 0);
    Process("Include: READ \"sub.itl\"");  // read at once: no experiment not expanded
    CRSkipIncludeFileParser = 1;
    Process("Include_file: \"sub.itl\" +01:00:00");
    Process("Include_file: \"sub.itl\"");
    // A pointing include is read all the same.
    Process("Include_file: \"point.ptr\"");
    EXPECT_EQ(TakeMessages(), Messages{});
    ASSERT_EQ(IRGetNrOfTimelineIncludes(), 3);
    const IRIncludeDef_t* kept = IRGetTimelineInclude(0);
    ASSERT_EQ(kept->hasExperiment, 1);
    EXPECT_STREQ(kept->experiment, "KEEP");
    EXPECT_STREQ(kept->fileName, "sub.itl");
    EXPECT_EQ(kept->hasTimeOffset, 1);
    // An absolute time is stored as an offset from the reference date: 02:00:00 on that day gives
    // 7200.
    EXPECT_DOUBLE_EQ(kept->timeOffset, 7200.0);
    EXPECT_EQ(IRGetTimelineInclude(1)->hasExperiment, 0);
    EXPECT_DOUBLE_EQ(IRGetTimelineInclude(1)->timeOffset, 3600.0);
    EXPECT_EQ(IRGetTimelineInclude(2)->hasTimeOffset, 0);
    // This value is set only by the line inside point.ptr, which proves that the file was read
    // despite the switch.
    EXPECT_EQ(IRCoolingEndTimeDefined, 1);
}

TEST_F(IRFileKeywordsTest, AttitudeFilesOnlyInPointingFiles)
{
    Write("attitude.txt", "Comment: \"inside\"\n");
    OpenFileOf(IR_FILE_ITL, nullptr, 0);
    Process("Custom_file: \"attitude.txt\"");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Keyword Custom_file only allowed in PTR file")});
    IRInitialiseSyntaxData();
    OpenFileOf(IR_FILE_PTR, nullptr, 0);
    Process("Custom_file: \"attitude.txt\"");
    // The error comes from a line inside the attitude file, so the file was opened. It still
    // counts as loaded, and that blocks the second Custom_file below.
    EXPECT_EQ(TakeMessages(), Messages{IRError("Keyword Comment not allowed in custom file")});
    EXPECT_EQ(IRCustomFileLoaded, 1);
    EXPECT_STREQ(IRCustomFileName, "attitude.txt");
    Process("Custom_file: \"other.txt\"");
    Process("GSEP_file: \"gsep.txt\"");
    const Messages messages = TakeMessages();
    // The GSEP line may be followed by more messages, so only the first two are compared.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], IRError("Custom attitude file already found"));
    EXPECT_EQ(messages[1], IRError("Invalid length of GSEP filename gsep.txt"));
}

// A faulty step number is reported but does not cost the line: the request is still stored, with
// no step numbers, which is why three messages wait.
TEST_F(IRFileKeywordsTest, InfoLinesWaitForTheNextEntry)
{
    IRFileLevel_t* level = OpenFileOf(IR_FILE_ITL, nullptr, 0);
    Process("Comment: 1.2 \"first\"");
    Process("Operator_request: 1..2 \"second\"");
    Process("Description: \"third\"");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Missing sub-number in step number 1..2")});
    ASSERT_EQ(level->nrOfInfoMessages, 3);
    const IRInfoMessage_t* const* messages = level->infoMessage;
    EXPECT_EQ(messages[0]->type, IR_INFO_COMMENT);
    EXPECT_STREQ(messages[0]->text, "first");
    ASSERT_EQ(messages[0]->nrOfStepNumbers, 2);
    EXPECT_EQ(messages[0]->stepNumber[1], 2);
    EXPECT_EQ(messages[1]->type, IR_INFO_OPERATOR_REQUEST);
    EXPECT_EQ(messages[1]->nrOfStepNumbers, 0);
    EXPECT_EQ(messages[2]->type, IR_INFO_DESCRIPTION);
    EXPECT_STREQ(messages[2]->text, "third");
}

// Parameter names are compared without regard to case, so model repeats MODEL and the first value
// stays. Source file names are compared exactly: the second a.txt is dropped without a message,
// while A.txt counts as another file.
TEST_F(IRFileKeywordsTest, PluginParametersAndSourceFiles)
{
    OpenFileOf(IR_FILE_ITL, nullptr, 0);
    Process("Plugin_parameter: MODEL=fast");
    Process("Plugin_parameter: model=slow");
    // The long value has to come back whole, not cut to a label's length.
    Process("Plugin_parameter: NOTE=\"a plug-in parameter value longer than thirty-nine characters\"");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Duplicated plugin parameter model")});
    ASSERT_EQ(IRGetNrOfPluginParameters(), 2);
    EXPECT_STREQ(IRGetPluginParameter(0)->value, "fast");
    EXPECT_STREQ(IRGetPluginParameter(1)->value, "a plug-in parameter value longer than thirty-nine characters");
    Process("Source_file: \"a.txt\"");
    Process("Source_file: \"a.txt\"");
    Process("Source_file: \"A.txt\"");
    EXPECT_EQ(IRGetNrOfSourceFiles(), 2);
}

}  // namespace
