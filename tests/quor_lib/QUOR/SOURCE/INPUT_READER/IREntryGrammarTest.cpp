/*
 * Turns single entry lines into timeline entries and checks both the messages and the entries they
 * leave. A line is read from left to right: a time, tag or event, an optional window, the
 * experiment, then a mode with actions, a COMMENT or an INCLUDE. The entry list, the previous time
 * and the pending info lines outlive a line, so tests either rely on that or clear them between
 * lines. The last group works with real files, because a timed or event-based INCLUDE is read
 * while its own line is being processed.
 */
#include "IREntryGrammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTestSupport.h"
#include "IRFileTestSupport.h"
#include "IRRecordMemory.h"
#include "QUORStringUtils.h"

namespace {

using Messages = std::vector<IRMessage>;
using Summary = std::vector<std::string>;

using IREntryGrammarTest = IREntryTest;

// One line in a fresh file: what it reports and which entries it leaves.
TEST_F(IREntryGrammarTest, EntryLineForms)
{
    // Times are in seconds from the file's reference date of 1 January 2025, so +00:10:00 and
    // 1-Jan-2025_00:10:00 both give t=600. A mode may stand alone, but "*" needs an action after
    // it. A window needs a negative and then a positive delta, and a line that ends right after a
    // complete window is still incomplete.
    const struct {
        const char* text;
        Messages messages;
        Summary entries;
    } cases[] = {
        {"+00:10:00 EXP MODE_A", {}, {"t=600 EXP MODE_A -"}},
        {"1-Jan-2025_00:10:00 EXP * ACT_A(P=1)", {}, {"t=600 EXP * ACT_A"}},
        {"+00:10:00 EXP MODE_A ACT_A", {}, {"t=600 EXP MODE_A ACT_A"}},
        {"START +00:01:00 EXP MODE_A", {}, {"tag0 t=60 EXP MODE_A -"}},
        {"END_OBS 1-Jan-2025_00:02:00 EXP * ACT_A", {}, {"tag1 t=120 EXP * ACT_A"}},
        {"AOS(COUNT=2) +00:01:00 EXP MODE_A", {}, {"AOS#2 d=60 EXP MODE_A -"}},
        {"+00:10:00 EXP COMMENT \"one\" \"two\"", {}, {"t=600 comment"}},
        {"+00:10:00", {IRError("Incomplete timeline entry, not enough items")}, {}},
        {"+00:10:00 -00:00:10 +00:00:20", {IRError("Incomplete timeline entry, not enough items")}, {}},
        {"+00:10:00 EXP", {IRError("Incomplete timeline entry, not enough items")}, {}},
        {"+00:10:00 EXP *", {IRError("Incomplete timeline entry, not enough items")}, {}},
        {"START EXP MODE_A", {IRError("Invalid time specification EXP for TAG entry")}, {}},
        {"\"x\" EXP MODE_A", {IRError("Invalid time or event specification x")}, {}},
        {"+00:10:00 \"EXP\" MODE_A", {IRError("Invalid experiment identifier EXP")}, {}},
        {"+00:10:00 EXP \"M\"", {IRError("Invalid mode identifier M")}, {}},
        {"+00:10:00 EXP * \"A\"", {IRError("Invalid action identifier A")}, {}},
        {"+00:10:00 SOC MODE_A", {IRError("Invalid SOC experiment for timeline entry")}, {}},
        {"+00:10:00 SOC COMMENT \"c\"", {IRError("Invalid SOC experiment for timeline entry")}, {}},
        {"+00:10:00 EXP COMMENT", {IRError("Incomplete timeline entry, not enough items")}, {}},
        {"+00:10:00 EXP COMMENT \"c\" x",
         {IRError("Invalid (non-string) item x"), IRInfo("COMMENT statement expects a set of string values")},
         {}},
        {"+00:10:00 +00:00:10 +00:00:20 EXP MODE_A",
         {IRError("Invalid earliest delta time +00:00:10"), IRInfo("Earliest delta time value must be negative")},
         {}},
        {"+00:10:00 -00:00:10 EXP MODE_A",
         {IRError("Missing latest delta time in time window"), IRInfo("Expected relative time value, got EXP")},
         {}},
        {"+00:10:00 -00:00:10 -00:00:05 EXP MODE_A",
         {IRError("Invalid latest delta time -00:00:05"), IRInfo("Latest delta time value must be positive")},
         {}},
        {"+00:10:00 EXP INCLUDE \"a.itl\" \"b.itl\"",
         {IRError("Too may items specified for INCLUDE statement"),
          IRInfo("INCLUDE statement expects a single string value")},
         {}},
        {"+00:10:00 INCLUDE a.itl",
         {IRError("Invalid (non-string) item a.itl"), IRInfo("INCLUDE statement expects a single string value")},
         {}},
        {"START +00:01:00 INCLUDE \"a.itl\"", {IRError("INCLUDE not allowed on tagged timeline entry")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Makes the row count as the first timed line of the file, so that the order of the rows
        // does not matter.
        level_->hasPreviousTime = 0;
        Process(c.text);
        // Taking the messages also clears them for the next row; the loop has no other reset of
        // the buffer.
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_EQ(IRTimelineSummary(), c.entries);
        // No row may leave info lines behind, as the next accepted entry would pick them up.
        EXPECT_EQ(level_->nrOfInfoMessages, 0);
        IRReleaseLists();
    }
}

// The last two relative times form the window. In the event line the first one, +00:01:00, is the
// delay after AOS and is not part of the window, which runs from -5 to 30 seconds.
TEST_F(IREntryGrammarTest, WindowsGoToTheTimeOrEventPart)
{
    Process("+00:10:00 -00:00:10 +00:00:20 EXP MODE_A");
    Process("AOS +00:01:00 -00:00:05 +00:00:30 EXP MODE_A");
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 2);
    // A plain time keeps its window in timeEntry and an event in eventEntry.
    const IRTimeEntry_t* time = IRGetTimelineEntry(0)->timeEntry;
    EXPECT_EQ(time->hasWindow, 1);
    EXPECT_DOUBLE_EQ(time->earliestDelta, -10.0);
    EXPECT_DOUBLE_EQ(time->latestDelta, 20.0);
    const IREventEntry_t* event = IRGetTimelineEntry(1)->eventEntry;
    EXPECT_EQ(event->hasWindow, 1);
    EXPECT_DOUBLE_EQ(event->earliestDelta, -5.0);
    EXPECT_DOUBLE_EQ(event->latestDelta, 30.0);
    EXPECT_TRUE(TakeMessages().empty());
}

// A decreasing time is refused, and the next line is compared with it.
TEST_F(IREntryGrammarTest, DecreasingTimeIsRefusedButBecomesThePreviousOne)
{
    Process("+00:10:00 EXP MODE_A");
    Process("+00:05:00 EXP MODE_B");
    // At 420 s this line is earlier than the last kept entry at 600 s but later than the refused
    // one at 300 s. It is accepted because the comparison uses the refused time.
    Process("+00:07:00 EXP MODE_C");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Time value +00:05:00 before previous time 0_00:10:00")});
    EXPECT_EQ(IRTimelineSummary(), (Summary{"t=600 EXP MODE_A -", "t=420 EXP MODE_C -"}));
}

// The first entry of the line takes the pending info lines; a refused line frees them.
TEST_F(IREntryGrammarTest, PendingInfoLinesGoToTheFirstEntryOrAreFreedWithTheLine)
{
    // As a keyword line this makes no entry of its own; the text waits on the file level for the
    // next entry line.
    Process("Comment: \"first\"");
    Process("+00:10:00 EXP * ACT_A ACT_B");
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 2);
    EXPECT_EQ(IRGetTimelineEntry(0)->nrOfInfoMessages, 1);
    EXPECT_EQ(IRGetTimelineEntry(1)->nrOfInfoMessages, 0);
    Process("Comment: \"second\"");
    // The line fails at its mode, after the time and the experiment have been read.
    Process("+00:11:00 EXP \"bad\"");
    // Had the text stayed pending, it would have been attached to the next entry, to which it does
    // not belong.
    EXPECT_EQ(level_->nrOfInfoMessages, 0);
    EXPECT_EQ(IRGetNrOfTimelineEntries(), 2);
}

// "*" with three actions gives three entries at one time; a refused second keeps the first and
// ends the line; a telemetry check vanishes without a message.
TEST_F(IREntryGrammarTest, SeveralActionCallsOnOneLine)
{
    // With this setting TMC_1 is taken as a telemetry check and dropped, while ACT_C after it is
    // still read. The tear-down restores the setting for later tests.
    CRTelemetryCheck = {1, "TMC", 0};
    Process("+00:10:00 EXP MODE_A ACT_A TMC_1 ACT_C");
    EXPECT_EQ(IRTimelineSummary(), (Summary{"t=600 EXP MODE_A ACT_A", "t=600 EXP MODE_A ACT_C"}));
    // Drops the entries, so that the next summary shows one line alone. The times still rise from
    // line to line, because the previous time is kept on the file level and not in the list.
    IRReleaseLists();
    // ACT_C is valid but gives no entry, since reading stops at the quoted "B".
    Process("+00:11:00 EXP * ACT_A \"B\" ACT_C");
    EXPECT_EQ(TakeMessages(), Messages{IRError("Invalid action identifier B")});
    EXPECT_EQ(IRTimelineSummary(), Summary{"t=660 EXP * ACT_A"});
    IRReleaseLists();
    Process("+00:12:00 EXP * ACT_A ACT_B ACT_C");
    EXPECT_EQ(IRTimelineSummary(),
              (Summary{"t=720 EXP * ACT_A", "t=720 EXP * ACT_B", "t=720 EXP * ACT_C"}));
}

TEST_F(IREntryGrammarTest, ExperimentRestrictionOfTheFile)
{
    level_->hasExperiment = 1;
    QUORStringCopy(level_->experiment, sizeof(level_->experiment), "EXP");
    // The experiment is compared without regard to case, and the entry keeps the spelling of the
    // line.
    Process("+00:10:00 exp MODE_A");
    Process("+00:11:00 OTHER MODE_A");
    Process("+00:12:00 SOC COMMENT \"c\"");
    // An INCLUDE that names no experiment is treated as one for SOC, so the restriction refuses it
    // too and the SOC message appears twice.
    Process("+00:13:00 INCLUDE \"a.itl\"");
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Invalid experiment OTHER, expected EXP"),
                                        IRError("Invalid experiment SOC, expected EXP"),
                                        IRError("Invalid experiment SOC, expected EXP")}));
    EXPECT_EQ(IRTimelineSummary(), Summary{"t=600 exp MODE_A -"});
}

// An event without COUNT or window in an included file searches the file's window, less its
// delta and moved by the file's offset; COUNT keeps it counted.
TEST_F(IREntryGrammarTest, EventTimesOfIncludedFiles)
{
    // A non-zero offset makes it visible whether the search window was moved along with the file.
    level_->totalOffset = 3600.0;
    Process("AOS +00:01:00 EXP MODE_A");
    Process("AOS(COUNT=3 TIME_REF=UTC-PD) EXP MODE_A");
    EXPECT_TRUE(TakeMessages().empty());
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 2);
    const IREventEntry_t* window = IRGetTimelineEntry(0)->eventEntry;
    EXPECT_EQ(window->resolveType, IR_RESOLVE_WINDOW);
    // The entry runs 60 s after its event, so the event is searched 60 s earlier than the entry's
    // own window. The file's window of 0 to 86400 s becomes 3540 to 89940 s.
    EXPECT_DOUBLE_EQ(window->earliest, 3600.0 - 60.0);
    EXPECT_DOUBLE_EQ(window->latest, 86400.0 + 3600.0 - 60.0);
    const IREventEntry_t* counted = IRGetTimelineEntry(1)->eventEntry;
    EXPECT_EQ(counted->resolveType, IR_RESOLVE_COUNTED);
    EXPECT_EQ(counted->timeRef, IR_TIME_REF_UTC_MINUS_PD);
    // No delta was written after the event, which is recorded as absent.
    EXPECT_EQ(counted->hasDelta, 0);
}

// In an event-based file every entry is relative to the origin event (with its own copies of
// EXP and ITEM), and events of its own are refused.
TEST_F(IREntryGrammarTest, EntriesOfAnEventBasedFile)
{
    char experiment[IR_LABEL_LENGTH] = "EXP";
    char item[IR_LABEL_LENGTH] = "FOV";
    level_->includeType = IR_INCLUDE_EVENT;
    QUORStringCopy(level_->originEvent.eventLabel, IR_LABEL_LENGTH, "AOS");
    level_->originEvent.hasExpItem = 1;
    level_->originEvent.experiment = experiment;
    level_->originEvent.item = item;
    // The origin lies 60 s before its event, and the time of each entry is added to that.
    level_->originEvent.hasDelta = 1;
    level_->originEvent.delta = -60.0;
    Process("+00:01:00 EXP MODE_A");
    Process("+00:02:00 EXP MODE_B");
    // The file already hangs on AOS, so an entry cannot bring in a second event.
    Process("LOS EXP MODE_C");
    EXPECT_EQ(TakeMessages(), (Messages{IRError("Event LOS not allowed in event based file"),
                                        IRInfo("Current file included from event AOS")}));
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 2);
    const IREventEntry_t* first = IRGetTimelineEntry(0)->eventEntry;
    // -60 + 60 gives zero, which is stored as having no delta at all; the second entry gets -60 +
    // 120 = 60.
    EXPECT_EQ(first->hasDelta, 0);
    // The text must be equal but the pointer different: each entry has its own copy and does not
    // lean on the strings of the file level.
    EXPECT_NE(first->experiment, experiment);
    EXPECT_STREQ(first->experiment, "EXP");
    const IREventEntry_t* second = IRGetTimelineEntry(1)->eventEntry;
    EXPECT_EQ(second->hasDelta, 1);
    EXPECT_DOUBLE_EQ(second->delta, 60.0);
}

// Set-up for INCLUDE lines that name real files. It builds on the file fixture for Write, so it
// has to switch cross-checking off and open the dated level itself, as IREntryTest does.
class IRIncludeEntryTest : public IRFileTest {
protected:
    void SetUp() override
    {
        IRFileTest::SetUp();
        IRSetCrossChecking(0);
        level_ = IROpenDatedFile();
        // Gives the including file an offset of its own, so that a result shows whether it was
        // added.
        level_->totalOffset = 100.0;
    }

    void TearDown() override
    {
        // The switch is global and would otherwise stay on for the tests that follow.
        CRSkipIncludeFileParser = 0;
        IRFileTest::TearDown();
    }

    IRFileLevel_t* level_ = nullptr;
};

// A timed INCLUDE reads the file at once, shifted by the entry's time in this file; the
// entry's info lines go with it and the entry itself is not kept.
TEST_F(IRIncludeEntryTest, TimedIncludeIsReadAtItsTime)
{
    Write("sub.itl", "+00:01:00 EXP MODE_B\n");
    Process("Comment: \"for the file\"");
    Process("+00:10:00 EXP INCLUDE \"sub.itl\"");
    EXPECT_EQ(TakeMessages(), Messages{});
    // The offsets add up: 100 s for this file, 600 s for the INCLUDE entry and 60 s for the line
    // in sub.itl give 760.
    EXPECT_EQ(IRTimelineSummary(), Summary{"t=760 EXP MODE_B -"});
    // The comment written before the INCLUDE ends up on the first entry read from the file.
    EXPECT_EQ(IRGetTimelineEntry(0)->nrOfInfoMessages, 1);
}

// An event-based INCLUDE makes the file's entries relative to the entry's event.
TEST_F(IRIncludeEntryTest, EventBasedIncludeGivesItsEventToTheFile)
{
    Write("sub.itl", "+00:01:00 EXP MODE_B\n");
    Process("AOS(COUNT=2) +00:00:30 INCLUDE \"sub.itl\"");
    EXPECT_EQ(TakeMessages(), Messages{});
    // The event and its count come from the INCLUDE line and the deltas add up, 30 + 60 = 90. The
    // file offset of 100 s plays no part in a delta from an event.
    EXPECT_EQ(IRTimelineSummary(), Summary{"AOS#2 d=90 EXP MODE_B -"});
}

// With the include parser skipped an INCLUDE of a timeline is kept as an include entry.
TEST_F(IRIncludeEntryTest, SkippedParserKeepsTheIncludeEntry)
{
    CRSkipIncludeFileParser = 1;
    Write("sub.itl", "+00:01:00 EXP MODE_B\n");
    Process("+00:10:00 EXP INCLUDE \"sub.itl\"");
    // The entry stands at 100 + 600 = 700 s, and MODE_B does not appear because sub.itl was not
    // read.
    ASSERT_EQ(IRTimelineSummary(), Summary{"t=700 include sub.itl"});
    const IRIncludeDef_t* include = IRGetIncludeFile(IRGetTimelineEntry(0));
    EXPECT_STREQ(include->experiment, "EXP");
    // The shift lies in the time of the entry; the include record holds no offset besides it.
    EXPECT_EQ(include->hasTimeOffset, 0);
}

}  // namespace
