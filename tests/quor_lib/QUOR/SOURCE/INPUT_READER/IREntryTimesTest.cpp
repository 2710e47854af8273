/*
 * Checks how time values, step numbers and event references written in a timeline are accepted or
 * refused against the current file level. The fixture opens one level with a reference date and a
 * one-day window, and tests that need another situation change that level before calling a check
 * function with raw text. Table-driven tests empty the error buffer for each row, run the call and
 * compare the return value, the outputs and the complete list of buffered messages. Event
 * references first pass through AnalysedLine, whose items are then handed to IRCheckEventEntry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTimes.h"
#include "IRRecordMemory.h"
#include "IRTestSupport.h"
#include "QUORTimeUtils.h"

namespace {

using Messages = std::vector<IRMessage>;
using Numbers = std::vector<int32_t>;

// Every case reads in a file with the reference date 1 January 2025 and the window of that day.
class IREntryTimesTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 0, nullptr, 0, 0, nullptr);
        // The tests write straight into the level that the reader treats as current, so a changed
        // field takes effect in the next check call.
        level_ = IRGetCurrentFileLevel();
        level_->hasRefDate = 1;
        level_->refDate = IRTestTime("1-Jan-2025_00:00:00");
        level_->hasStartTime = 1;
        // Start and end are seconds from the reference date, so 86400.0 stands for 2 January
        // 00:00:00. Each value counts only while its has flag is set.
        level_->startTime = 0.0;
        level_->hasEndTime = 1;
        level_->endTime = 86400.0;
    }

    IRFileLevel_t* level_ = nullptr;
};

// Both bounds belong to the window: 0 and 86400 are accepted, one second outside either is
// refused. Absolute texts are turned into seconds from the reference date first, which is why
// 2-Jan-2025_00:00:00 yields 86400.
TEST_F(IREntryTimesTest, TimesMustLieInTheFileWindowBoundsIncluded)
{
    const struct {
        const char* text;
        int32_t absolute;
        // Seconds added to the written time before it meets the window. 1-Jan-2025_23:59:59 is
        // 86399, and with a delta of 2 it becomes 86401 and is refused. The error quotes the text
        // as written, so an info line adds the time that was really compared.
        double deltaTime;
        double time;  // when accepted
        // An empty list also marks the row as one that must be accepted.
        Messages messages;
    } cases[] = {
        {"2-Jan-2025_00:00:00", 1, 0, 86400, {}},
        {"1-Jan-2025", 1, 0, 0, {}},
        {"2-Jan-2025_00:00:01", 1, 0, 0,
         {{QUOR_ERROR, 1, "Time value 2-Jan-2025_00:00:01 after file end time 2-January-2025_00:00:00"}}},
        {"31-Dec-2024_23:59:59", 1, 0, 0,
         {{QUOR_ERROR, 1, "Time value 31-Dec-2024_23:59:59 before file start time 1-January-2025_00:00:00"}}},
        {"1-Jan-2025_23:59:59", 1, 2, 0,
         {{QUOR_ERROR, 1, "Time value 1-Jan-2025_23:59:59 after file end time 2-January-2025_00:00:00"},
          {QUOR_INFO, 0, "Actual time 2-January-2025_00:00:01 (event delta time 0_00:00:02)"}}},
        {"+001_00:00:00", 0, 0, 86400, {}},
        {"+001_00:00:01", 0, 0, 0,
         {{QUOR_ERROR, 1, "Time value +001_00:00:01 after file end time 1_00:00:00"}}},
        {"-00:00:01", 0, 0, 0, {{QUOR_ERROR, 1, "Time value -00:00:01 before file start time 0_00:00:00"}}},
        {"+00:00:05", 0, -10, 0,
         {{QUOR_ERROR, 1, "Time value +00:00:05 before file start time 0_00:00:00"},
          {QUOR_INFO, 0, "Actual time -0_00:00:05 (event delta time -0_00:00:10)"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IRResetErrorBuffer();
        // No accepted row yields -1.0, so finding it afterwards proves that a refused time leaves
        // the output untouched.
        double time = -1.0;
        const int32_t accepted = c.absolute ? IRCheckAbsoluteTime(c.text, &time, c.deltaTime)
                                            : IRCheckRelativeTime(c.text, &time, c.deltaTime);
        EXPECT_EQ(accepted, c.messages.empty() ? 1 : 0);
        EXPECT_DOUBLE_EQ(time, c.messages.empty() ? c.time : -1.0);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
    }
}

// Without a reference date both forms are refused, each with its own reason in the info line.
TEST_F(IREntryTimesTest, TimesNeedAReferenceDateUnlessTheFileIsEventBased)
{
    level_->hasRefDate = 0;
    double time = 0.0;
    EXPECT_EQ(IRCheckAbsoluteTime("1-Jan-2025", &time, 0.0), 0);
    EXPECT_EQ(IRCheckRelativeTime("+00:01:00", &time, 0.0), 0);
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "Absolute time value 1-Jan-2025 not allowed"},
                                              {QUOR_INFO, 0, "File absolute start time not defined"},
                                              {QUOR_ERROR, 1, "Relative time value +00:01:00 not allowed"},
                                              {QUOR_INFO, 0, "File reference date not defined"}}));
    // An event-based file counts from its event, so a relative time is now accepted although the
    // reference date is still absent.
    level_->includeType = IR_INCLUDE_EVENT;
    EXPECT_EQ(IRCheckRelativeTime("+00:01:00", &time, 0.0), 1);
    EXPECT_DOUBLE_EQ(time, 60.0);
}

// A leading dot continues the file's base step number, so with base 4.1 the text .5.6 gives
// 4.1.5.6. Sub-numbers up to 99999 pass and 100000 is refused. Doubled, trailing and lone dots,
// like the empty text, count as a missing sub-number.
TEST_F(IREntryTimesTest, StepNumbers)
{
    // The vector is a temporary that dies at the end of this statement, so the level needs its own
    // copy for the rows below to build on.
    IRCopyStepNumbers(Numbers{4, 1}.data(), 2, &level_->baseStepNumber, &level_->nrOfBaseStepNumbers);
    const struct {
        const char* text;
        Numbers numbers;
        // Null marks a row that must be accepted; otherwise this is the single error expected.
        const char* fault;
    } cases[] = {
        {"1.2.3", {1, 2, 3}, nullptr},
        {"7", {7}, nullptr},
        {".5.6", {4, 1, 5, 6}, nullptr},
        {"1.99999", {1, 99999}, nullptr},
        {"1..2", {}, "Missing sub-number in step number 1..2"},
        {"1.2.", {}, "Missing sub-number in step number 1.2."},
        {".", {}, "Missing sub-number in step number ."},
        {"..1", {}, "Missing sub-number in step number ..1"},
        {"", {}, "Missing sub-number in step number "},
        {"1.100000", {}, "Invalid sub-number 100000... in step number 1.100000"},
        {"1.a", {}, "Invalid character a in step number 1.a"},
        {"1%", {}, "Invalid character %% in step number 1%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IRResetErrorBuffer();
        // Taken before the call because only an accepted number may replace the last one. After
        // the row 1.99999 each refused row must still find {1, 99999} here.
        const Numbers before(level_->lastStepNumber, level_->lastStepNumber + level_->nrOfLastStepNumbers);
        // Starting at -1 forces a refusal to set the count to 0 itself; otherwise the range built
        // from it below would be invalid instead of empty.
        int32_t count = -1;
        int32_t* numbers = nullptr;
        EXPECT_EQ(IRGetStepNumber(c.text, &count, &numbers), c.fault == nullptr ? 1 : 0);
        EXPECT_EQ(Numbers(numbers, numbers + count), c.numbers);
        const Numbers last(level_->lastStepNumber, level_->lastStepNumber + level_->nrOfLastStepNumbers);
        EXPECT_EQ(last, c.fault == nullptr ? c.numbers : before);
        const Messages expected = c.fault == nullptr ? Messages{} : Messages{{QUOR_ERROR, 1, c.fault}};
        EXPECT_EQ(IRBufferedMessages(), expected);
        // The caller owns the returned numbers and frees them in each round, after a refusal too.
        IRFreeBlock(&numbers);
    }
}

// Expected fields of an accepted reference, with the times in seconds from the reference date.
// Refused rows leave it empty, since the loop moves on before comparing it.
struct EventResult {
    int32_t resolveType;
    double earliest;
    double latest;
    int32_t count;
    int32_t minNr;
    int32_t maxNr;
};

// The parameters decide the resolve type: none gives a plain event, COUNT a counted one, and a
// time or number limit a window. COUNT and the limits exclude each other, and the error names
// whichever comes second: EARLIEST then COUNT blames COUNT, COUNT then MIN_NR blames MIN_NR. A
// time limit that is not given comes from the file window, so AOS(MIN_NR=3) still spans 0 to
// 86400. Equal minimum and maximum numbers are a valid range.
TEST_F(IREntryTimesTest, EventParameters)
{
    const struct {
        const char* event;
        EventResult result;  // when accepted
        Messages messages;
    } cases[] = {
        {"AOS", {IR_RESOLVE_PLAIN, 0, 86400, 0, 0, 0}, {}},
        {"AOS(COUNT=2)", {IR_RESOLVE_COUNTED, 0, 86400, 2, 0, 0}, {}},
        {"AOS(EARLIEST=+00:01:40 LATEST=1-Jan-2025_00:03:20)", {IR_RESOLVE_WINDOW, 100, 200, 0, 0, 0}, {}},
        {"AOS(MIN_NR=3)", {IR_RESOLVE_WINDOW, 0, 86400, 0, 3, 0}, {}},
        {"AOS(MAX_NR=2 MIN_NR=2)", {IR_RESOLVE_WINDOW, 0, 86400, 0, 2, 2}, {}},
        {"AOS(EARLIEST=+00:01:40 COUNT=2)", {}, {{QUOR_ERROR, 1, "Invalid parameter COUNT for specific event AOS"}}},
        {"AOS(COUNT=2 MIN_NR=1)", {}, {{QUOR_ERROR, 1, "Invalid parameter MIN_NR for counted event AOS"}}},
        {"AOS(COUNT=2 EARLIEST=+00:01:40)", {},
         {{QUOR_ERROR, 1, "Invalid parameter EARLIEST for counted event AOS"}}},
        {"AOS(MIN_NR=3 MAX_NR=2)", {},
         {{QUOR_ERROR, 1, "Invalid number range for specific event AOS"},
          {QUOR_INFO, 0, "Maximum number 2 before minimum number 3"}}},
        {"AOS(EARLIEST=+00:03:20 LATEST=+00:01:40)", {},
         {{QUOR_ERROR, 1, "Invalid time window for specific event AOS"},
          {QUOR_INFO, 0, "Latest time 0_00:01:40 before earliest time 0_00:03:20"}}},
        {"AOS(EXP=E1)", {},
         {{QUOR_ERROR, 1, "No item defined for event AOS"}, {QUOR_INFO, 0, "Item must be defined if experiment defined"}}},
        {"AOS(ITEM=I1)", {},
         {{QUOR_ERROR, 1, "No experiment defined for event AOS"},
          {QUOR_INFO, 0, "Experiment must be defined if item defined"}}},
        {"AOS(TIME_REF=TAI)", {},
         {{QUOR_ERROR, 1, "Unknown time reference TAI"}, {QUOR_INFO, 0, "In parameter TIME_REF of event AOS"}}},
        {"AOS(EXP=a.b)", {},
         {{QUOR_ERROR, 1, "Parameter value a.b not an identifier"}, {QUOR_INFO, 0, "In parameter EXP of event AOS"}}},
        {"AOS(EXP=E1 COUNT=x)", {},
         {{QUOR_ERROR, 1, "Parameter value x not an integer"}, {QUOR_INFO, 0, "In parameter COUNT of event AOS"}}},
        {"AOS(COUNT=0)", {},
         {{QUOR_ERROR, 1, "Parameter value 0 out of range"}, {QUOR_INFO, 0, "In parameter COUNT of event AOS"}}},
        {"AOS(MAX_NR=100000)", {},
         {{QUOR_ERROR, 1, "Parameter value 100000 out of range"}, {QUOR_INFO, 0, "In parameter MAX_NR of event AOS"}}},
        {"AOS(EARLIEST=X)", {},
         {{QUOR_ERROR, 1, "Invalid time value X"}, {QUOR_INFO, 0, "In parameter EARLIEST of event AOS"}}},
        {"AOS(LATEST=+001_00:00:01)", {},
         {{QUOR_ERROR, 1, "Time value +001_00:00:01 after file end time 1_00:00:00"},
          {QUOR_INFO, 0, "In parameter LATEST of event AOS"}}},
        {"AOS(RESOLVE=LATER)", {},
         {{QUOR_ERROR, 1, "Unknown resolve event LATER"}, {QUOR_INFO, 0, "In parameter RESOLVE of event AOS"}}},
        {"AOS(FOO=1)", {}, {{QUOR_ERROR, 1, "Unknown parameter FOO for event AOS"}}},
        {"AOS(COUNT=1 count=2)", {}, {{QUOR_ERROR, 1, "Parameter count multiple defined for event AOS"}}},
        {"AOS(COUNT)", {}, {{QUOR_ERROR, 1, "Parameter COUNT of event AOS has no value"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        IRResetErrorBuffer();
        AnalysedLine line(std::string("K: ") + c.event);
        // Even the faulty references must get through the line analysis, so that the refusal under
        // test comes from IRCheckEventEntry.
        ASSERT_EQ(line.accepted(), 1);
        IREventEntry_t event = {};
        const int32_t accepted = IRCheckEventEntry(line.items(), &event, 0.0);
        EXPECT_EQ(IRBufferedMessages(), c.messages);
        // The label is filled in for refused references as well.
        EXPECT_STREQ(event.eventLabel, "AOS");
        if (!c.messages.empty()) {
            EXPECT_EQ(accepted, 0);
            EXPECT_EQ(event.experiment, nullptr);  // released on refusal
            continue;
        }
        ASSERT_EQ(accepted, 1);
        const EventResult& r = c.result;
        EXPECT_EQ(event.resolveType, r.resolveType);
        EXPECT_DOUBLE_EQ(event.earliest, r.earliest);
        EXPECT_DOUBLE_EQ(event.latest, r.latest);
        EXPECT_EQ(event.count, r.count);
        EXPECT_EQ(event.minNr, r.minNr);
        EXPECT_EQ(event.maxNr, r.maxNr);
        // No accepted row names an experiment, so the flag has to stay clear.
        EXPECT_EQ(event.hasExpItem, 0);
    }
}

// Parameter names are matched without regard to case, as exp shows. EXP and ITEM have to come
// together, and COUNT is present because ORIGINAL would otherwise fall back to EXTERNAL.
TEST_F(IREntryTimesTest, EventReferenceKeepsItsExperimentItemAndReferences)
{
    AnalysedLine line("K: AOS(exp=E1 ITEM=I1 TIME_REF=UTC+2PD RESOLVE=ORIGINAL COUNT=1)");
    IREventEntry_t event = {};
    ASSERT_EQ(IRCheckEventEntry(line.items(), &event, 0.0), 1);
    EXPECT_EQ(event.hasExpItem, 1);
    EXPECT_STREQ(event.experiment, "E1");
    EXPECT_STREQ(event.item, "I1");
    EXPECT_EQ(event.timeRef, IR_TIME_REF_UTC_PLUS_2PD);
    EXPECT_EQ(event.resolve, IR_RESOLVE_ORIGINAL);
    // After acceptance the two texts belong to the caller, who has to free them.
    IRFreeBlock(&event.experiment);
    IRFreeBlock(&event.item);
}

// This is only a warning: the call still returns 1, with the resolve value replaced.
TEST_F(IREntryTimesTest, OriginalResolveNeedsACount)
{
    AnalysedLine line("K: AOS(RESOLVE=ORIGINAL)");
    IREventEntry_t event = {};
    EXPECT_EQ(IRCheckEventEntry(line.items(), &event, 0.0), 1);
    EXPECT_EQ(event.resolve, IR_RESOLVE_EXTERNAL);
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_WARNING, 1, "Resolve event AOS ORIGINAL needs event count"},
                                              {QUOR_INFO, 0, "Resolve ORIGINAL ignored, set to EXTERNAL"}}));
}

TEST_F(IREntryTimesTest, EventWindowsAreShiftedToTheTopLevelFile)
{
    level_->totalOffset = 3600.0;
    AnalysedLine line("K: AOS(EARLIEST=+00:01:40 LATEST=+00:03:20)");
    IREventEntry_t event = {};
    ASSERT_EQ(IRCheckEventEntry(line.items(), &event, 0.0), 1);
    // The file's offset is added to written limits: 100 + 3600 = 3700 and 200 + 3600 = 3800.
    EXPECT_DOUBLE_EQ(event.earliest, 3700.0);
    EXPECT_DOUBLE_EQ(event.latest, 3800.0);
    // The default window is the file's, less the delta after the event.
    AnalysedLine plain("K: AOS");
    IREventEntry_t shifted = {};
    ASSERT_EQ(IRCheckEventEntry(plain.items(), &shifted, 60.0), 1);
    // The offset of 3600 is not added to the default window; only the delta counts: 0 - 60 = -60
    // and 86400 - 60 = 86340.
    EXPECT_DOUBLE_EQ(shifted.earliest, -60.0);
    EXPECT_DOUBLE_EQ(shifted.latest, 86340.0);
}

// A file without a window refuses the event with an Error and the reading goes on.
TEST_F(IREntryTimesTest, EventInAFileWithoutWindowIsRefused)
{
    // One missing bound is enough for the file to count as having no window.
    level_->hasEndTime = 0;
    AnalysedLine line("K: AOS(EXP=E1 ITEM=I1)");
    IREventEntry_t event = {};
    EXPECT_EQ(IRCheckEventEntry(line.items(), &event, 0.0), 0);
    EXPECT_EQ(IRBufferedMessages(), (Messages{{QUOR_ERROR, 1, "No local time window defined for event AOS"}}));
    // The reference did name an experiment, so the caller must find null here and has nothing to
    // free.
    EXPECT_EQ(event.experiment, nullptr);
}

}  // namespace
