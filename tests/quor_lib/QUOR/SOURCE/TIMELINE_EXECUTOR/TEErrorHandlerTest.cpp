/*
 * Checks how messages and conflicts are reported: what is printed, what is kept in the global
 * tables, and when the run or the call is aborted. Messages pass a reporting level, go to the
 * error stream and into a table of the step, and from Error severity on they also change the
 * execution state. Conflicts take a separate path into a growing list with totals for the whole
 * run. All of this state is global, so the fixture resets messages and execution state before each
 * test and frees the conflicts after it.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "QUORMemoryUtils.h"
#include "TETestSupport.h"

namespace {

using Text = std::vector<std::string>;

class TEErrorHandlerTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        TEResetDirectErrors();
        // Starting from a state other than aborted lets a test see whether a message caused the
        // abort.
        TEExecutionState = TE_STATE_INITIALISED;
    }

    void TearDown() override
    {
        TEResetConflicts();
        TEExecutorTest::TearDown();
    }
};

TEST_F(TEErrorHandlerTest, MessagesArePrintedByTheirSeverityWithPercentSignsDoubled)
{
    // Percent signs are doubled in the printed line only; the table keeps the text as it was
    // composed.
    TEReportErrorString(QUOR_INFO, "Filled %s", "50% of it");
    TEReportErrorInt(QUOR_WARNING, "Store %d full", 7);
    TEReportErrorString2(QUOR_ERROR, "%s and %s", "one", "two");
    // A debug message is below the reporting level, so it appears neither among the three lines
    // nor among the three kept messages.
    TEReportError(QUOR_DEBUG, "not shown");

    EXPECT_EQ(Lines(), (Text{"   Info: Filled 50%% of it", "TimelineExecutor: Warning: Store 7 full",
                              "TimelineExecutor: Error: one and two"}));
    ASSERT_EQ(TENrOfDirectErrors, 3);
    EXPECT_EQ(TEDirectError[0].severity, QUOR_INFO);
    EXPECT_STREQ(TEDirectError[0].text, "Filled 50% of it");
    EXPECT_STREQ(TEDirectError[2].text, "one and two");
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
}

TEST_F(TEErrorHandlerTest, OnlyTheExecutionLevelAbortsTheRun)
{
    TEReportError(QUOR_WARNING, "warned");
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);

    // An Error below the reporting level is neither printed nor kept, but still aborts.
    TEReportingLevel = QUOR_FATAL;
    TEReportError(QUOR_ERROR, "hidden");
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Warning: warned"}));
    // Only the warning counts here, as the hidden error was not kept.
    EXPECT_EQ(TENrOfDirectErrors, 1);
}

TEST_F(TEErrorHandlerTest, TextsAreCutToTheLineLength)
{
    // The kept text is cut to 1279 characters; the printed copy stops before a doubled percent
    // sign that would pass them.
    const std::string text = std::string(1278, 'a') + "%tail";
    // The text has 1278 + 5 = 1283 characters. Its percent sign is character 1279 and still fits
    // the kept text, but doubled it would end at 1280, so the printed copy stops after the 1278
    // letters.
    TEReportError(QUOR_INFO, text.c_str());
    EXPECT_EQ(std::string(TEDirectError[0].text), text.substr(0, 1279));
    EXPECT_EQ(Lines(), (Text{"   Info: " + std::string(1278, 'a')}));

    TEReportErrorString(QUOR_INFO, "%s!", std::string(2000, 'b').c_str());
    // The limit applies to the composed text, so the exclamation mark after the 2000 letters is
    // lost as well.
    EXPECT_EQ(std::string(TEDirectError[1].text), std::string(1279, 'b'));
}

TEST_F(TEErrorHandlerTest, TheTableOfTheStepKeepsAHundredMessages)
{
    for (int i = 1; i <= 101; i++) {
        TEReportErrorInt(QUOR_INFO, "message %d", i);
    }
    // The 101st message finds the table full: it is printed but not kept, and the earlier entries
    // are not pushed out.
    EXPECT_EQ(TENrOfDirectErrors, 100);
    EXPECT_STREQ(TEDirectError[99].text, "message 100");
    ASSERT_EQ(Lines().size(), 101u);
    EXPECT_EQ(Lines().back(), "   Info: message 101");
}

// Once the run is aborted, the messages of the step that the full table has no room for are kept
// beside it, up to an internal error's five lines, so that the lines of the stop reach the session
// driver; before the abort, and past those five, a message is printed only.
TEST_F(TEErrorHandlerTest, TheStopOfTheRunIsKeptBesideAFullTable)
{
    // One warning more than the table holds fills it without aborting the run, so nothing is put
    // beside it yet.
    for (int i = 1; i <= TE_MAX_DIRECT_ERRORS + 1; i++) {
        TEReportErrorInt(QUOR_WARNING, "warning %d", i);
    }
    EXPECT_EQ(TENrOfStopMessages, 0);
    TEReportInputInternalError(2001);
    // The internal error has used up the five places, so this sixth message after the abort is
    // only printed.
    TEReportError(QUOR_INFO, "past the stop");
    EXPECT_EQ(TENrOfDirectErrors, TE_MAX_DIRECT_ERRORS);
    EXPECT_STREQ(TEDirectError[TE_MAX_DIRECT_ERRORS - 1].text, "warning 100");
    ASSERT_EQ(TENrOfStopMessages, 5);
    EXPECT_EQ(TEStopMessage[0].severity, QUOR_ERROR);
    EXPECT_STREQ(TEStopMessage[0].text, "An internal error [code 2001] has occurred");
    EXPECT_EQ(TEStopMessage[1].severity, QUOR_INFO);
    EXPECT_STREQ(TEStopMessage[4].text, "Internal error found");
    // Every message is printed whether or not it was kept: 101 warnings, 5 lines of the internal
    // error and 1 info make 107.
    EXPECT_EQ(Lines().size(), 107u);
    EXPECT_EQ(Lines().back(), "   Info: past the stop");

    TEResetDirectErrors();
    EXPECT_EQ(TENrOfDirectErrors, 0);
    EXPECT_EQ(TENrOfStopMessages, 0);
}

TEST_F(TEErrorHandlerTest, StandardOutputIsTheStreamWhenNoneWasSet)
{
    TEResetErrorFile();
    // The stream is chosen even for a message that is itself below the reporting level, so any
    // report leaves a usable stream behind.
    TEReportError(QUOR_DEBUG, "below the reporting level");
    EXPECT_EQ(TEErrorFilePtr, stdout);
    EXPECT_EQ(TEErrorFileDefined, 1);
}

TEST_F(TEErrorHandlerTest, FatalMessagesAbortTheRunAndTheCall)
{
    // The text handed on with the abort has its single percent sign, unlike the printed line
    // checked next.
    EXPECT_EQ(AbortedCallText([] { TEReportErrorString(QUOR_FATAL, "stop at %s", "100%"); }), "stop at 100%");
    EXPECT_EQ(Lines(), (Text{"TimelineExecutor: Fatal: stop at 100%%"}));
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(QUORMemoryFatalUser, QUOR_MEMORY_USER_TE);
    // Also when the table of the step is full.
    for (int i = 1; i < TE_MAX_DIRECT_ERRORS; i++) {
        // The fatal message above already holds one entry, so 99 fillers bring the table to its
        // 100.
        TEReportError(QUOR_INFO, "filler");
    }
    EXPECT_EQ(AbortedCallText([] { TEReportError(QUOR_FATAL, "after the table"); }), "after the table");
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Fatal: after the table");
    // A negative size cannot be allocated, and the failure takes the same fatal path as a reported
    // message.
    EXPECT_EQ(AbortedCallText([] { TEAllocateMemory(-1, __FILE__, __LINE__); }), "Out of memory");
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Fatal: Out of memory");
}

// Expected output of both internal error variants, which differ only in how they return to the
// caller.
const std::vector<std::string> kInternalErrorLines = {
    "TimelineExecutor: Error: An internal error [code 2001] has occurred",
    "   Info: This is caused by internal data inconsistency", "   Info: Please forward this error and all related info",
    "   Info: to the QUOR software maintenance team", "TimelineExecutor: Error: Internal error found"};

// An internal error aborts the run with its five lines; the caller cannot go on from it, so the
// exception that the session driver catches unwinds it, while the caller of an inconsistency that
// plain input can cause returns by itself.
TEST_F(TEErrorHandlerTest, AnInternalErrorAbortsTheRunAfterItsFiveLines)
{
    // The exception leaves the call only after all the lines are written, so they can be compared
    // once it is caught.
    EXPECT_THROW(TEReportInternalError(2001), TEInternalError);
    EXPECT_EQ(Lines(), kInternalErrorLines);
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    try {
        TEReportInternalError(2001);
    } catch (const TEInternalError& error) {
        EXPECT_EQ(error.code(), 2001);
        // The exception carries the first of the five lines without its printed prefix.
        EXPECT_STREQ(error.what(), "An internal error [code 2001] has occurred");
    }
}

TEST_F(TEErrorHandlerTest, AnInternalErrorThatInputCanCauseAbortsTheRunWithoutUnwinding)
{
    // This variant returns normally; an exception escaping here would fail the test.
    TEReportInputInternalError(2001);
    EXPECT_EQ(Lines(), kInternalErrorLines);
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
}

TEST_F(TEErrorHandlerTest, ConflictFieldsAreCutToTheirRecord)
{
    const std::string experiment(50, 'E');
    const std::string type(45, 'T');
    const std::string text(150, 'x');
    const std::string group(41, 'G');
    TEReportConflict(experiment.c_str(), type.c_str(), text.c_str(), group.c_str(), TE_CONFLICT_ERROR, 0);
    ASSERT_EQ(TENrOfConflicts, 1);
    // Each field is cut by itself and without a conflict being refused: 50, 45 and 41 characters
    // become 39, and the text of 150 becomes 99.
    EXPECT_EQ(std::string(TEConflict[0].experiment), experiment.substr(0, 39));
    EXPECT_EQ(std::string(TEConflict[0].type), type.substr(0, 39));
    EXPECT_EQ(std::string(TEConflict[0].text), text.substr(0, 99));
    EXPECT_EQ(std::string(TEConflict[0].group), group.substr(0, 39));
    EXPECT_EQ(TEConflict[0].severity, TE_CONFLICT_ERROR);
    EXPECT_EQ(TEConflict[0].recovered, 0);
    // Conflicts are records of their own, never messages.
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(TENrOfDirectErrors, 0);
}

TEST_F(TEErrorHandlerTest, ConflictsGrowInChunksAndAreCountedOverTheRun)
{
    for (int i = 0; i < 130; i++) {
        const std::string text = "conflict " + std::to_string(i);
        // A single error sits among infos, so the 59 infos after it show that the recorded
        // severity is the highest seen and not the last one.
        TEReportConflict(TE_SPACECRAFT, "TYPE", text.c_str(), "POWER", i == 70 ? TE_CONFLICT_ERROR : TE_CONFLICT_INFO,
                         i % 2);
    }
    ASSERT_EQ(TENrOfConflicts, 130);
    EXPECT_STREQ(TEConflict[0].text, "conflict 0");
    EXPECT_STREQ(TEConflict[129].text, "conflict 129");
    EXPECT_EQ(TEConflict[129].recovered, 1);
    EXPECT_EQ(TETotalConflicts, 130);
    EXPECT_EQ(TEConflictSeverity, static_cast<uint32_t>(TE_CONFLICT_ERROR));

    // Dropping the list of a step leaves the totals of the run standing; they go back to 0 only
    // with TEResetConflictSeverity().
    TEResetConflicts();
    EXPECT_EQ(TENrOfConflicts, 0);
    EXPECT_EQ(TEConflict, nullptr);
    EXPECT_EQ(TETotalConflicts, 130);

    TEMarkProfileConflict();
    EXPECT_EQ(TEProfileConflicts, 1);
    TEResetConflictSeverity();
    EXPECT_EQ(TETotalConflicts, 0);
    EXPECT_EQ(TEConflictSeverity, 0u);
    EXPECT_EQ(TEProfileConflicts, 0);
}

TEST_F(TEErrorHandlerTest, SuppressedConflictsAreNeitherRecordedNorCounted)
{
    TEReportConflict("EXP", "TYPE", "kept", "ACTION", TE_CONFLICT_WARNING, 0);
    TESurpressConflicts = 1;
    // The dropped conflict is more severe than the kept one, so a severity that stays at warning
    // shows that suppression comes before the bookkeeping.
    TEReportConflict("EXP", "TYPE", "dropped", "ACTION", TE_CONFLICT_FATAL, 0);
    EXPECT_EQ(TENrOfConflicts, 1);
    EXPECT_EQ(TETotalConflicts, 1);
    EXPECT_EQ(TEConflictSeverity, static_cast<uint32_t>(TE_CONFLICT_WARNING));
}

}  // namespace
