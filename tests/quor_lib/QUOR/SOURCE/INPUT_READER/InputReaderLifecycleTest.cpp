/*
 * Drives the input reader through its public calls, from choosing directory, file names and input
 * types to reading, checking, resorting and cleanup. A test writes small files into a temporary
 * folder, makes its choices, calls InputReaderInitialise or InputReaderReadFiles and compares the
 * global lists with expected summaries. Choices must come before the reading call that uses them.
 * Settings, lists, log hook and environment variable are process-wide, so the fixture puts them
 * back around each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IREntryTestSupport.h"
#include "IRFileTestSupport.h"
#include "QUORAbortedCall.h"
#include "QUORMemoryUtils.h"

namespace {

using Summary = std::vector<std::string>;

std::vector<std::string> logged;

void LogText(QUORErrorSeverity_t, char* text)
{
    logged.push_back(text);
}

const char IR_HEADER[] =
    "Version: 1\nRef_date: 1-Jan-2025\nStart_time: 1-Jan-2025_00:00:00\nEnd_time: 2-Jan-2025_00:00:00\n";

// The facade reads from a temporary folder chosen as its base directory, without descriptions.
class InputReaderLifecycleTest : public IRFileTest {
protected:
    void SetUp() override
    {
        IRFileTest::SetUp();
        IRSetCrossChecking(0);
        unsetenv("MISSION_ITL_DATA");
        InputReaderSetBaseDir(Path("").c_str());
    }

    void TearDown() override
    {
        InputReaderCleanup();
        IRRestoreEntrySettings();
        quorngLogMsg = nullptr;
        logged.clear();
        unsetenv("MISSION_ITL_DATA");
        IRFileTest::TearDown();
    }
};

// Header, an include of the header, an INCLUDE at a time, counted and plain events, two entries
// at one time, an observation, an activity and a repeated action, read and sorted.
TEST_F(InputReaderLifecycleTest, SampleTimelineIsReadIntoTheSortedList)
{
    // Turns REPEAT=3 with SEPARATION=00:10:00 into three entries, at 10800, 11400 and 12000
    // seconds.
    CRResolveRepeatActions = 1;
    Write("init.itl", "+00:10:00 EXP MODE_I\n");
    Write("sub.itl", "+00:05:00 EXP MODE_B\n+03:00:00 EXP MODE_C\n");
    Write("mission.itl", std::string(IR_HEADER) +
                             "Include_file: \"init.itl\"\n"
                             "1-Jan-2025_00:30:00 EXP INCLUDE \"sub.itl\"\n"
                             "Comment: \"the observation\"\n"
                             "1-Jan-2025_01:00:00 EXP OBS_START OBS_1(OBS_MODULE=M POWER_PROFILE=00:00:00 5)\n"
                             "1-Jan-2025_01:00:00 EXP MODE_A\n"
                             "AOS(COUNT=2) +00:05:00 EXP * ACT_E\n"
                             "AOS EXP * ACT_P\n"
                             "+02:00:00 EXP * ACT_1 ACT_2\n"
                             "+02:30:00 EXP ACTIVITY ACTV_1(P=1)\n"
                             "+03:00:00 EXP * ACT_R(REPEAT=3 SEPARATION=00:10:00)\n"
                             "+04:00:00 EXP OBS_END OBS_1\n");
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    // Event entries come before timed ones and are ordered by offset, 0 before 300, though the
    // file gives them the other way round. Times in an included file count from the INCLUDE: 1800
    // + 300 = 2100 for MODE_B and 1800 + 10800 = 12600 for MODE_C, which therefore sorts after the
    // repeated actions.
    EXPECT_EQ(IRTimelineSummary(),
              (Summary{"AOS d=0 EXP * ACT_P", "AOS#2 d=300 EXP * ACT_E", "t=600 EXP MODE_I -", "t=2100 EXP MODE_B -",
                       "t=3600 obs OBS_1", "t=3600 EXP MODE_A -", "t=7200 EXP * ACT_1", "t=7200 EXP * ACT_2",
                       "t=9000 activity ACTV_1", "t=10800 EXP * ACT_R", "t=11400 EXP * ACT_R", "t=12000 EXP * ACT_R",
                       "t=12600 EXP MODE_C -", "t=14400 obs_end OBS_1"}));
    // Entry 4 is OBS_1, to which the Comment line before it was attached. Its duration runs from
    // OBS_START to OBS_END, 14400 - 3600 = 10800.
    EXPECT_EQ(IRTimelineEntry[4]->nrOfInfoMessages, 1);
    EXPECT_DOUBLE_EQ(IRTimelineEntry[4]->observationDef->duration, 10800.0);
    EXPECT_STREQ(InputReaderGetBaseDir(), Path("").c_str());
}

// A refused line leaves neither an entry nor its info lines; the observation left open is
// reported when the lists are checked.
TEST_F(InputReaderLifecycleTest, RefusedLinesAndOpenObservations)
{
    // The quoted name refuses the first line and takes the comment with it. The last line is
    // refused because 01:30 lies before the already accepted 02:00.
    Write("mission.itl", std::string(IR_HEADER) +
                             "Comment: \"lost\"\n"
                             "+01:00:00 EXP \"bad\"\n"
                             "+02:00:00 EXP OBS_START OBS_1\n"
                             "+01:30:00 EXP MODE_A\n");
    EXPECT_EQ(InputReaderInitialise(), QUOR_ERROR);
    ASSERT_EQ(IRNrOfTimelineEntries, 1);
    EXPECT_EQ(IRTimelineEntry[0]->nrOfInfoMessages, 0);
    // Hooked after the reading, so messages about the refused lines stay out of the comparison.
    quorngLogMsg = LogText;
    InputReaderCheckLists();
    EXPECT_EQ(logged, (std::vector<std::string>{"OBS started at 1-January-2025_02:00:00 has no OBS_END marker",
                                                "In observation OBS_1 of experiment EXP"}));
}

TEST_F(InputReaderLifecycleTest, PointingFileIsReadBeforeTheTimeline)
{
    Write("mission.ptr", "Ref_date: 1-Jan-2025\nStart_time: 1-Jan-2025_00:00:00\nEnd_time: 2-Jan-2025_00:00:00\n");
    Write("mission.itl", IR_HEADER);
    InputReaderSetInputType(1, 1, 1);
    InputReaderInitialise();
    // The loaded-file list keeps the reading order, so index 0 proves that the pointing file came
    // first. The names are searched with strstr because they may carry the directory.
    ASSERT_EQ(IRGetNrOfLoadedFiles(), 2);
    EXPECT_NE(strstr(IRGetLoadedFile(0)->fileName, "mission.ptr"), nullptr);
    EXPECT_NE(strstr(IRGetLoadedFile(1)->fileName, "mission.itl"), nullptr);
    EXPECT_STREQ(InputReaderGetPointingName(0), "mission.ptr");
}

// Without a requested directory the mission's variable names it; a too long one stops the reading.
TEST_F(InputReaderLifecycleTest, TooLongDataVariable)
{
    // Drops the directory chosen in SetUp, which would otherwise take precedence over the
    // variable.
    IRResetInputChoices();
    setenv("MISSION_ITL_DATA", std::string(480, 'd').c_str(), 1);
    quorngLogMsg = LogText;
    EXPECT_EQ(InputReaderInitialise(), QUOR_ERROR);
    EXPECT_EQ(logged, std::vector<std::string>{"Too long environment variable MISSION_ITL_DATA"});
    // The length is refused before a file is loaded, and the failure does not stick: with a short
    // value the next call reads normally.
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 0);
    setenv("MISSION_ITL_DATA", Path("").c_str(), 1);
    Write("mission.itl", IR_HEADER);
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 1);
}

TEST_F(InputReaderLifecycleTest, SettersRefuseTooLongTexts)
{
    quorngLogMsg = LogText;
    InputReaderSetTimelineName("a.itl");
    InputReaderSetTimelineName(std::string(640, 'n').c_str());
    InputReaderSetPointingName(std::string(700, 'p').c_str());
    InputReaderSetBaseDir(std::string(480, 'b').c_str());
    // A refused text is quoted in shortened form: 636 characters plus three dots make 639, one
    // less than the refused 640, and 476 plus three make 479 for the directory.
    EXPECT_EQ(logged, (std::vector<std::string>{"Too long input timeline filename " + std::string(636, 'n') + "...",
                                                "Too long pointing request filename " + std::string(636, 'p') + "...",
                                                "Too long base directory pathname " + std::string(476, 'b') + "..."}));
    // Refusals by the setters are logged without being counted as errors, and the former choice
    // stays in force.
    EXPECT_EQ(IRNrOfErrorMessages, 0);
    EXPECT_STREQ(InputReaderGetTimelineName(0), "a.itl");
    EXPECT_STREQ(InputReaderGetTimelineName(1), "mission.itl");
    EXPECT_STREQ(InputReaderGetPointingName(0), "mission.ptr");
    InputReaderSetTimelineName(std::string(639, 'n').c_str());
    EXPECT_EQ(strlen(InputReaderGetTimelineName(0)), 639u);
}

TEST_F(InputReaderLifecycleTest, PointingInTimelinesFollowsTheSettingUntilChosen)
{
    EXPECT_EQ(InputReaderGetPTRInITL(), 0);
    CRSetting[PTR_IN_ITL_IGNORED].value.boolValue = 1;
    EXPECT_EQ(InputReaderGetPTRInITL(), 1);
    // Until a choice is made the getter follows the setting; the explicit 0 then wins although the
    // setting is still 1.
    InputReaderSetPTRInITL(0);
    EXPECT_EQ(InputReaderGetPTRInITL(), 0);
    // The starting values add up to 1, so a getter that left them alone could not give the
    // expected 2.
    int32_t readTimeline = 0;
    int32_t allowPointing = 0;
    int32_t readPointing = 1;
    InputReaderGetInputType(&readTimeline, &allowPointing, &readPointing);
    EXPECT_EQ(readTimeline + allowPointing + readPointing, 2);
}

// Reading further files adds to the lists; a fresh initialise starts them again; cleanup
// empties every list.
TEST_F(InputReaderLifecycleTest, ReadFilesAddsAndCleanupEmpties)
{
    Write("a.itl", std::string(IR_HEADER) + "+01:00:00 EXP MODE_A\n+01:00:00 EXP PTR NADIR\n");
    Write("b.itl", std::string(IR_HEADER) + "+00:30:00 EXP MODE_B\n");
    InputReaderSetTimelineName("a.itl");
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    InputReaderSetTimelineName("b.itl");
    // Reads b.itl on top of what a.itl left and sorts both together, which puts 1800 before 3600
    // despite the reading order.
    EXPECT_EQ(InputReaderReadFiles(), QUOR_OK);
    EXPECT_EQ(IRTimelineSummary(), (Summary{"t=1800 EXP MODE_B -", "t=3600 EXP MODE_A -"}));
    EXPECT_EQ(IRNrOfPointingRequests, 1);
    EXPECT_EQ(IRAccumulateFiles, 0);
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    EXPECT_EQ(IRTimelineSummary(), Summary{"t=1800 EXP MODE_B -"});
    EXPECT_EQ(IRNrOfPointingRequests, 0);
    // TearDown calls the cleanup again, so it must bear being run on lists that are already empty.
    InputReaderCleanup();
    EXPECT_EQ(IRNrOfTimelineEntries + IRNrOfPointingRequests + IRNrOfTimelineIncludes + IRNrOfInitModes, 0);
    EXPECT_EQ(IRTimelineEntry, nullptr);
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 0);
}

// A further reading aborted on the way (at its last allocation, after the header was read) leaves
// accumulate mode, so that the next reading starts afresh: its header times replace those of the
// aborted one instead of widening them.
TEST_F(InputReaderLifecycleTest, AReadingAbortedOnTheWayStartsTheNextReadingAfresh)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "the library is built without its test hooks (QUOR_TEST_HOOKS)";
#else
    Write("longer.itl", "Version: 1\nRef_date: 1-Jan-2025\nStart_time: 1-Jan-2025_00:00:00\n"
                        "End_time: 3-Jan-2025_00:00:00\n+01:00:00 EXP MODE_A\n");
    Write("next.itl", std::string(IR_HEADER) + "+00:30:00 EXP MODE_B\n");
    InputReaderSetTimelineName("longer.itl");
    // The first, undisturbed reading counts its allocations. The cleanup then empties the lists,
    // so that the second reading makes the same number of allocations and fails at exactly the
    // last one.
    QUORFailAllocations(0, 0);
    EXPECT_EQ(InputReaderReadFiles(), QUOR_OK);
    const int64_t allocations = QUORAllocationCalls();
    InputReaderCleanup();
    QUORFailAllocations(allocations, 1);
    EXPECT_THROW(InputReaderReadFiles(), QUORAbortedCall);
    QUORFailAllocations(0, 0);
    InputReaderCleanup();
    EXPECT_EQ(IRAccumulateFiles, 0);
    InputReaderSetTimelineName("next.itl");
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    // One day after the reference date, as next.itl says; widening would have kept the 172800
    // seconds of longer.itl.
    EXPECT_DOUBLE_EQ(IRTimelineEndTime, 86400.0);
    EXPECT_EQ(IRTimelineSummary(), Summary{"t=1800 EXP MODE_B -"});
#endif
}

// After the event handler resolved an entry, a resort puts it at its time.
TEST_F(InputReaderLifecycleTest, ResortPlacesResolvedEvents)
{
    Write("mission.itl", std::string(IR_HEADER) + "+01:00:00 EXP MODE_A\nAOS(COUNT=1) EXP MODE_E\n+03:00:00 EXP MODE_C\n");
    EXPECT_EQ(InputReaderInitialise(), QUOR_OK);
    // Confirms that entry 0 is the unresolved event before its fields are set below.
    EXPECT_EQ(IRTimelineSummary()[0], "AOS#1 d=0 EXP MODE_E -");
    IRTimelineEntry[0]->eventEntry->hasExecutionTime = 1;
    IRTimelineEntry[0]->eventEntry->executionTime = 7200.0;
    EXPECT_EQ(InputReaderResortLists(0), QUOR_OK);
    // The entry moves between 3600 and 10800 by its time of 7200, yet stays event-based, so its
    // summary text does not change.
    EXPECT_EQ(IRTimelineSummary(),
              (Summary{"t=3600 EXP MODE_A -", "AOS#1 d=0 EXP MODE_E -", "t=10800 EXP MODE_C -"}));
    EXPECT_EQ(IRResortRecords(), QUOR_OK);
    EXPECT_EQ(IRTimelineSummary()[1], "AOS#1 d=0 EXP MODE_E -");
}

}  // namespace
