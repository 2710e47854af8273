/*
 * Exercises the stack of file levels that the input reader keeps while nested input files are
 * read. A test pushes one or more levels, puts them into some state by writing fields or calling
 * the range and header setters, and then compares the level, the global timeline values and the
 * buffered messages with what it expects. Popping with IRResetFileLevel(0) runs the end-of-file
 * checks and may add messages, while IRResetFileLevel(1) discards the level silently. Levels,
 * timeline values and messages are global, so tests that loop over a table clear the message
 * buffer or pop their levels between cases. Inherited times are relative to a reference date, so
 * most expected values come from shifting that date.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "AbortedCallText.h"
#include "IRTestEntries.h"
#include "IRTestSupport.h"
#include "QUORTimeUtils.h"

namespace {

using IRFileLevelTest = IRTest;

// Marks table rows that expect silence. It is not compared with the buffer itself: the tests turn
// it into an empty vector first, because a silent case leaves no entry at all rather than a blank
// one.
const IRMessage NO_MESSAGE = {0, 0, ""};

// Pushes a file without origin event, experiment, pending messages or name.
int32_t PushFile(int32_t includeType, int32_t fileType, double timeOffset = 0.0)
{
    // The 1 after the file type allows pointing, which the first test contrasts by passing 0 and
    // reading allowPointing back. The zero count goes with the null message list, as the two must
    // agree.
    return IRSetNewFileLevel(includeType, nullptr, 0, nullptr, fileType, 1, timeOffset, 0, nullptr, 0, 0, nullptr);
}

// Pushes a timeline file included at an event. The offset of 77.0 is deliberately not zero: the
// event test expects timeOffset and totalOffset to be 0.0, which shows that an event include does
// not take the offset it is handed.
int32_t PushEventFile(const IREventEntry_t& origin)
{
    return IRSetNewFileLevel(IR_INCLUDE_EVENT, &origin, 0, nullptr, IR_FILE_ITL, 1, 77.0, 0, nullptr, 0, 0, nullptr);
}

// The 1 before the file name marks the file as GSEP, which makes the push itself examine the name.
// Errors in the name are therefore in the buffer as soon as this returns, before anything is read.
int32_t PushGSEPFile(const char* fileName)
{
    return IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_PTR, 1, 0.0, 0, nullptr, 0, 1, fileName);
}

// Builds an event origin from a zeroed entry, so count and timeRef are 0 unless a test sets them
// afterwards. The delta is stored even with hasDelta 0, which lets tests prove that such a delta
// is ignored.
IREventEntry_t Origin(const char* label, int32_t hasDelta, double delta)
{
    IREventEntry_t origin = {};
    QUORStringCopy(origin.eventLabel, sizeof(origin.eventLabel), label);
    origin.hasDelta = hasDelta;
    origin.delta = delta;
    return origin;
}

// Gives a level a complete window by hand. Start and end are seconds counted from refDate, not
// dates. The matching Given flags stay untouched, so the window looks inherited rather than read
// from the file's own header.
void SetWindow(IRFileLevel_t* level, double refDate, double start, double end)
{
    level->hasRefDate = 1;
    level->refDate = refDate;
    level->hasStartTime = 1;
    level->startTime = start;
    level->hasEndTime = 1;
    level->endTime = end;
}

// Converts a date text to the reader's number of seconds. A text that does not parse marks the
// test as failed and names the text, but the test goes on with whatever value is left.
double PORDate(const char* text)
{
    double value = 0.0;
    EXPECT_EQ(QUORCheckIfPORDate(text, &value), 1) << text;
    return value;
}

// Builds a list of comment messages such as the reader collects ahead of an entry. The length is
// not returned, so the caller must hand over the same count together with the list. A count of 0
// gives a null list.
IRInfoMessage_t** PendingMessages(int32_t count)
{
    IRInfoMessage_t** list = nullptr;
    int32_t listed = 0;
    for (int32_t i = 0; i < count; i++) {
        IRAppendToList(&list, &listed, IRTestInfoMessage(IR_INFO_COMMENT, "pending"));
    }
    return list;
}

// Marks the three keywords that a top-level timeline header needs. Without this, leaving the
// header or ending the file there would add a message for each missing keyword.
void FoundTimelineHeader()
{
    IRTimelineVersionFound = 1;
    IRTimelineStartTimeFound = 1;
    IRTimelineEndTimeFound = 1;
}

// The child's window covers the same instants as its parent's, counted from a later date. With an
// offset of 100, the reference date moves forward by 100, the start becomes 0 - 100 = -100 and the
// end 500 - 100 = 400. The offsets add up along the stack, 30 + 100 = 130.
TEST_F(IRFileLevelTest, FileIncludedAtAnEntryTimeSeesItsParentsWindowShifted)
{
    const double refDate = PORDate("25-001T00:00:00Z");
    ASSERT_EQ(PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL, 30.0), 1);
    IRFileLevel_t* parent = IRGetCurrentFileLevel();
    EXPECT_EQ(IRIsToplevelFile(), 1);
    EXPECT_EQ(parent->timeOffset, 30.0);
    EXPECT_EQ(parent->totalOffset, 30.0);
    SetWindow(parent, refDate, 0.0, 500.0);
    parent->nrOfLastStepNumbers = 2;
    parent->lastStepNumber = static_cast<int32_t*>(IRAllocateMemory(2 * sizeof(int32_t), __FILE__, __LINE__));
    parent->lastStepNumber[0] = 4;
    parent->lastStepNumber[1] = 2;

    // The argument 2 and the list of two pending messages belong together; the level takes them
    // over and reports the count as nrOfInfoMessages.
    ASSERT_EQ(IRSetNewFileLevel(IR_INCLUDE_TIMED, nullptr, 1, "EXP", IR_FILE_ITL, 0, 100.0, 2, PendingMessages(2), 0,
                                0, nullptr),
              1);
    IRFileLevel_t* child = IRGetCurrentFileLevel();
    EXPECT_EQ(IRNrOfFileLevels, 2);
    EXPECT_EQ(IRIsToplevelFile(), 0);
    EXPECT_EQ(child->refDate, refDate + 100.0);
    EXPECT_EQ(child->startTime, -100.0);
    EXPECT_EQ(child->endTime, 400.0);
    // The flags are 0 or 1, so a sum of 0 proves that none is set. The child has a window, but its
    // own header has not supplied it.
    EXPECT_EQ(child->refDateGiven + child->startTimeGiven + child->endTimeGiven, 0);
    EXPECT_EQ(child->timeOffset, 100.0);
    EXPECT_EQ(child->totalOffset, 130.0);
    EXPECT_EQ(child->hasExperiment, 1);
    EXPECT_STREQ(child->experiment, "EXP");
    EXPECT_EQ(child->allowPointing, 0);
    EXPECT_EQ(child->fileState, IR_STATE_HEADER);
    EXPECT_EQ(child->nrOfInfoMessages, 2);
    // Both arrays of the child start as copies of the parent's last step numbers, {4, 2}. They
    // must be separate memory, or numbering inside the child would change the parent's numbers and
    // popping the child would affect the parent.
    for (int32_t* steps : {child->baseStepNumber, child->lastStepNumber}) {
        EXPECT_NE(steps, parent->lastStepNumber);
        EXPECT_EQ(steps[0], 4);
        EXPECT_EQ(steps[1], 2);
    }
    EXPECT_EQ(child->nrOfBaseStepNumbers, 2);
    EXPECT_EQ(child->nrOfLastStepNumbers, 2);

    // Discarding the child also drops its two pending messages without the report that a checked
    // end would give. Once the last level is gone the level array itself is null, not just empty.
    IRResetFileLevel(1);
    EXPECT_EQ(IRGetCurrentFileLevel(), parent);
    EXPECT_EQ(IRNrOfFileLevels, 1);
    IRResetFileLevel(1);
    EXPECT_EQ(IRGetCurrentFileLevel(), nullptr);
    EXPECT_EQ(IRFileLevelInfo, nullptr);
    EXPECT_TRUE(IRBufferedMessages().empty());
}

// Only the distance between two events matters when one event file includes another. The outer
// file sits at AOS + 10 and the inner at LOS + 60, so the shift is 60 - 10 = 50: the reference
// date moves by 50, the start becomes -50 and the end 500 - 50 = 450.
TEST_F(IRFileLevelTest, EventIncludeInsideAnEventIncludeShiftsByTheDifferenceOfTheDeltas)
{
    const double refDate = PORDate("25-001T00:00:00Z");
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    SetWindow(IRGetCurrentFileLevel(), refDate, 0.0, 500.0);
    ASSERT_EQ(PushEventFile(Origin("AOS", 1, 10.0)), 1);
    IRFileLevel_t* outer = IRGetCurrentFileLevel();
    // The parent has a full window, yet the first event include inherits none of it. The parent
    // has no event delta of its own from which a shift could be formed.
    EXPECT_EQ(outer->hasRefDate + outer->hasStartTime + outer->hasEndTime, 0);
    EXPECT_EQ(outer->timeOffset, 0.0);
    EXPECT_EQ(outer->totalOffset, 0.0);
    EXPECT_STREQ(outer->originEvent.eventLabel, "AOS");
    // The outer level needs a window set by hand here, since it inherited none and the next push
    // would have nothing to shift.
    SetWindow(outer, refDate, 0.0, 500.0);

    PushEventFile(Origin("LOS", 1, 60.0));
    IRFileLevel_t* inner = IRGetCurrentFileLevel();
    EXPECT_STREQ(inner->originEvent.eventLabel, "LOS");
    EXPECT_EQ(inner->refDate, refDate + 50.0);
    EXPECT_EQ(inner->startTime, -50.0);
    EXPECT_EQ(inner->endTime, 450.0);
    IRResetFileLevel(1);

    // With hasDelta 0 the stored 60.0 counts as 0, so the shift is 0 - 10 = -10 and the reference
    // date moves back.
    PushEventFile(Origin("LOS", 0, 60.0));
    EXPECT_EQ(IRGetCurrentFileLevel()->refDate, refDate - 10.0);
}

// When files are accumulated, a new top-level file starts from the reference date left by earlier
// files of its kind, plus its own offset. Timeline kinds use 1000 + 20 = 1020 and a pointing file
// 2000 + 20 = 2020.
TEST_F(IRFileLevelTest, AccumulatedTopLevelFileKeepsTheReferenceDateOfItsKind)
{
    struct Case {
        int32_t fileType;
        int32_t accumulate;
        int32_t hasRefDate;
        double refDate;
        int32_t timelineFound;
        int32_t pointingFound;
        int32_t relativeRange;
    };
    // The found flag of the file's own kind is cleared while the other kind's flag stays at 1. The
    // relative range flags are cleared for the ITL, POR and XML rows but kept for PTR. RBF files,
    // and any file without accumulation, get no date and leave the flags alone.
    const Case cases[] = {
        {IR_FILE_ITL, 1, 1, 1020.0, 0, 1, 0},  {IR_FILE_POR, 1, 1, 1020.0, 0, 1, 0},
        {IR_FILE_XML, 1, 1, 1020.0, 0, 1, 0},  {IR_FILE_PTR, 1, 1, 2020.0, 1, 0, 1},
        {IR_FILE_RBF, 1, 0, 0.0, 1, 1, 1},     {IR_FILE_ITL, 0, 0, 0.0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileType) + " " + std::to_string(c.accumulate));
        // The globals are set again for each case because the push clears some of them; without
        // this a row would inherit the result of the previous one.
        IRAccumulateFiles = c.accumulate;
        IRTimelineRefDate = 1000.0;
        IRTimelineRefDateDefined = 1;
        IRTimelineRefDateFound = 1;
        IRPointingRefDate = 2000.0;
        IRPointingRefDateDefined = 1;
        IRPointingRefDateFound = 1;
        IRHasRelativeTimeRange = 1;
        IRUseRelativeTimeRange = 1;
        PushFile(IR_INCLUDE_GLOBAL, c.fileType, 20.0);
        EXPECT_EQ(IRGetCurrentFileLevel()->hasRefDate, c.hasRefDate);
        EXPECT_EQ(IRGetCurrentFileLevel()->refDate, c.refDate);
        EXPECT_EQ(IRGetCurrentFileLevel()->refDateGiven, 0);
        EXPECT_EQ(IRTimelineRefDateFound, c.timelineFound);
        EXPECT_EQ(IRPointingRefDateFound, c.pointingFound);
        EXPECT_EQ(IRHasRelativeTimeRange, c.relativeRange);
        EXPECT_EQ(IRUseRelativeTimeRange, c.relativeRange);
        IRResetFileLevel(1);
    }
}

// Only the start time is marked as found, so Version and End_time are reported, in that order. The
// refused move returns 0, leaves the file in its header state and sets inError.
TEST_F(IRFileLevelTest, IncompleteTimelineHeaderMakesTheFileUnusable)
{
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    IRTimelineStartTimeFound = 1;
    EXPECT_EQ(IRCheckAndSetFileState(IR_STATE_INCLUDES), 0);
    const std::vector<IRMessage> expected = {{4, 1, "Keyword Version not found in timeline header"},
                                             {4, 1, "Keyword End_time not found in timeline header"}};
    EXPECT_EQ(IRBufferedMessages(), expected);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    EXPECT_EQ(level->inError, 1);
    EXPECT_EQ(level->fileState, IR_STATE_HEADER);
    // Completing the header now comes too late: inError stays set, so the next move is refused as
    // well, this time without a new message.
    FoundTimelineHeader();
    EXPECT_EQ(IRCheckAndSetFileState(IR_STATE_BODY), 0);
    // Leaves pending info lines and an open flight-dynamics block on the level, together with a
    // mosaic state. A file already in error must end without further reports, so the buffer still
    // holds just the two header messages after the checked pop.
    level->infoMessage = PendingMessages(1);
    level->nrOfInfoMessages = 1;
    level->fdBlockOpen = 1;
    level->fdBlockEntry = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    level->mosaicState = 1;
    IRResetFileLevel(0);
    EXPECT_EQ(IRBufferedMessages(), expected);
    EXPECT_EQ(IRNrOfFileLevels, 0);
}

// The header check belongs to one transition, out of the header state, and to the outermost file.
TEST_F(IRFileLevelTest, OnlyTheTopLevelFileLeavingItsHeaderIsChecked)
{
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    FoundTimelineHeader();
    EXPECT_EQ(IRCheckAndSetFileState(IR_STATE_INCLUDES), 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->fileState, IR_STATE_INCLUDES);
    // Taking the version away after the header has been left shows that the move from includes to
    // body does not look at the keywords again.
    IRTimelineVersionFound = 0;
    EXPECT_EQ(IRCheckAndSetFileState(IR_STATE_BODY), 1);
    // The nested file goes straight from header to body although the version is still marked as
    // missing, because a file below the top level need not have a complete header.
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    EXPECT_EQ(IRCheckAndSetFileState(IR_STATE_BODY), 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->fileState, IR_STATE_BODY);
    IRResetFileLevel(0);
    IRResetFileLevel(0);
    EXPECT_TRUE(IRBufferedMessages().empty());
}

// The file is popped while still in its header state, so the pop has to run the header check that
// a state change would have run. For a pointing file this asks for start and end time but not for
// a version.
TEST_F(IRFileLevelTest, PointingFileEndingInItsHeaderGetsThePointingHeaderCheck)
{
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_PTR);
    IRGetCurrentFileLevel()->mosaicState = 1;
    IRResetFileLevel(0);
    const std::vector<IRMessage> expected = {{4, 1, "Keyword Start_time not found in pointing header"},
                                             {4, 1, "Keyword End_time not found in pointing header"}};
    EXPECT_EQ(IRBufferedMessages(), expected);
}

// Two pending lines give one message, since the end check reports their presence and not their
// number. They sit on the nested level, which is the one popped here.
TEST_F(IRFileLevelTest, PendingInfoLinesAtTheEndOfAFileAreReportedOnceAndFreed)
{
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    FoundTimelineHeader();
    IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_ITL, 1, 0.0, 2, PendingMessages(2), 0, 0,
                      nullptr);
    IRResetFileLevel(0);
    const std::vector<IRMessage> expected = {{4, 1, "Messages found after last timeline entry"}};
    EXPECT_EQ(IRBufferedMessages(), expected);
}

// How far a request file got decides which message it earns. In the header state the primary
// header is missing, in the includes state the secondary one. In the body state the announced
// number of requests is compared with the number found, so 2 of 3 is too few, 4 of 3 too many and
// 3 of 3 is silent.
TEST_F(IRFileLevelTest, PayloadOperationRequestFileEndChecks)
{
    struct Case {
        int32_t fileState;
        int32_t announced;
        int32_t found;
        IRMessage message;
    };
    const Case cases[] = {
        {IR_STATE_HEADER, 0, 0, {4, 1, "Primary POR header not found"}},
        {IR_STATE_INCLUDES, 0, 0, {4, 1, "Secondary POR header not found"}},
        {IR_STATE_BODY, 3, 2, {4, 1, "Not enough ORS (2 of 3) found in POR file"}},
        {IR_STATE_BODY, 3, 4, {4, 1, "Too many ORS (4 of 3) found in POR file"}},
        {IR_STATE_BODY, 3, 3, NO_MESSAGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.text);
        IRResetErrorBuffer();
        PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
        IRFileLevel_t* level = IRGetCurrentFileLevel();
        level->fileState = c.fileState;
        level->nrOfRequests = c.announced;
        level->nrOfRequestsFound = c.found;
        // An entry that was still pending when the file ended must not add a message of its own;
        // no expected list mentions it.
        level->pendingEntry = IRTestFullEntry(IR_TIME_EVENT, IR_REQUEST_ACTION);
        IRResetFileLevel(0);
        const std::vector<IRMessage> expected =
            c.message == NO_MESSAGE ? std::vector<IRMessage>{} : std::vector<IRMessage>{c.message};
        EXPECT_EQ(IRBufferedMessages(), expected);
    }
}

// Each row changes one freshly pushed pointing level and names the messages its end must produce.
// An error usually comes with an information line that names the missing directive, so the order
// within a row matters.
TEST_F(IRFileLevelTest, TimelineFileEndChecksOpenBlocksAndGSEPState)
{
    struct Case {
        const char* name;
        std::function<void(IRFileLevel_t*)> setUp;
        std::vector<IRMessage> expected;
    };
    const std::vector<Case> cases = {
        {"open flight-dynamics block",
         [](IRFileLevel_t* level) {
             // The block holds an entry and one collected point, so the pop has both to deal with
             // besides reporting that END is missing.
             level->fdBlockOpen = 1;
             level->fdBlockEntry = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING);
             IRAppendToList(&level->fdBlockPoint, &level->nrOfFDBlockPoints,
                            IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING));
         },
         {{4, 1, "Incomplete ZEMBLA FD pointing request block"}, {2, 0, "No END directive found"}}},
        {"open mosaic", [](IRFileLevel_t* level) { level->mosaicState = 2; },
         {{4, 1, "Unexpected end of mosaic request"}}},
        {"mosaic ended", [](IRFileLevel_t* level) { level->mosaicState = 3; }, {}},
        {"open custom block", [](IRFileLevel_t* level) { level->customBlockOpen = 1; },
         {{4, 1, "Incomplete custom pointing block"}, {2, 0, "No BLOCK_END directive found"}}},
        {"ignored custom block",
         [](IRFileLevel_t* level) {
             // Same open block as in the row above, but flagged as ignored. Its missing end is
             // then of no interest and nothing is reported.
             level->customBlockOpen = 1;
             level->customBlockIgnored = 1;
         },
         {}},
        {"GSEP file without header", [](IRFileLevel_t* level) { level->isGSEPFile = 1; },
         {{4, 1, "Invalid or no header in GSEP file"},
          {2, 0, "No ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION directive found"}}},
        {"GSEP file without block",
         [](IRFileLevel_t* level) {
             // With the header present, the check goes on to ask for a block. None was begun, so
             // that is the single complaint.
             level->isGSEPFile = 1;
             level->gsepHeaderFound = 1;
         },
         {{4, 1, "No GSEP block found in GSEP file"}}},
        {"GSEP file inside a block header",
         [](IRFileLevel_t* level) {
             // Being inside a block header counts as having begun a block, so the message changes
             // from a missing block to an incomplete header.
             level->isGSEPFile = 1;
             level->gsepHeaderFound = 1;
             level->gsepInBlockHeader = 1;
         },
         {{4, 1, "Incomplete GSEP block header"}, {2, 0, "No META_STOP directive found"}}},
        {"GSEP block in error",
         [](IRFileLevel_t* level) {
             // Same state as the previous row plus a block error. The block is known to be bad, so
             // its incomplete header is not reported on top.
             level->isGSEPFile = 1;
             level->gsepHeaderFound = 1;
             level->gsepInBlockHeader = 1;
             level->gsepBlockError = 1;
         },
         {}},
        {"GSEP file in its data",
         [](IRFileLevel_t* level) {
             // A GSEP file may end while in its data: there is no closing directive to miss,
             // unlike in the block header.
             level->isGSEPFile = 1;
             level->gsepHeaderFound = 1;
             level->gsepInBlockData = 1;
         },
         {}},
        {"GSEP file refused", [](IRFileLevel_t* level) {
             // The header is missing here too, but a refused file gets no follow-up messages.
             // Compare the row that sets isGSEPFile alone.
             level->isGSEPFile = 1;
             level->gsepFileError = 1;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IRResetErrorBuffer();
        PushFile(IR_INCLUDE_GLOBAL, IR_FILE_PTR);
        // The level is top-level and still in its header state, so without these flags each row
        // would also collect the two pointing header messages.
        IRPointingStartTimeFound = 1;
        IRPointingEndTimeFound = 1;
        c.setUp(IRGetCurrentFileLevel());
        IRResetFileLevel(0);
        EXPECT_EQ(IRBufferedMessages(), c.expected);
    }
}

// Carries the same kinds of leftovers that other tests see reported: a pending message, an open
// flight-dynamics block and an open custom block. Popping with 1 must release them and say
// nothing.
TEST_F(IRFileLevelTest, DiscardedFileIsPoppedWithoutChecksAndFreed)
{
    IRSetNewFileLevel(IR_INCLUDE_GLOBAL, nullptr, 0, nullptr, IR_FILE_PTR, 1, 0.0, 1, PendingMessages(1), 0, 0,
                      nullptr);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    level->fdBlockOpen = 1;
    level->fdBlockEntry = IRTestFullEntry(IR_TIME_PLAIN, IR_REQUEST_POINTING);
    level->customBlockOpen = 1;
    IRResetFileLevel(1);
    EXPECT_TRUE(IRBufferedMessages().empty());
    EXPECT_EQ(IRNrOfFileLevels, 0);
    EXPECT_EQ(IRGetCurrentFileLevel(), nullptr);
}

// A GSEP file name carries flags and a version at fixed positions, so the name must have the exact
// length, 37 characters for the valid one. A bad name does not make the push fail: it returns 1
// and the level exists, but gsepFileError is set and the file is not registered.
TEST_F(IRFileLevelTest, GSEPFileNamesGiveTheirFlagsOrTheirError)
{
    const char* valid = "ABCD_123456_00P0N1H2_123456_00042.xml";
    struct Case {
        const char* name;
        std::vector<IRMessage> expected;
    };
    // Each name departs from the valid one in one respect. Q instead of P breaks the flags
    // pattern, 0042 makes the name one character short, and a wrong separator breaks the
    // convention. P2, Nx and H0 have the right pattern but a value out of range, and those
    // messages add a line naming the file.
    const std::vector<Case> cases = {
        {"ABCD_123456_00Q0N1H2_123456_00042.xml",
         {{4, 1, "Invalid flags definition for GSEP file ABCD_123456_00Q0N1H2_123456_00042.xml"}}},
        {"ABCD_123456_00P0N1H2_123456_0042.xml",
         {{4, 1, "Invalid length of GSEP filename ABCD_123456_00P0N1H2_123456_0042.xml"}}},
        {"", {{4, 1, "Invalid length of GSEP filename "}}},
        {"ABCD-123456_00P0N1H2_123456_00042.xml",
         {{4, 1, "Invalid naming convention for GSEP file ABCD-123456_00P0N1H2_123456_00042.xml"}}},
        {"ABCD_123456_00P0N1H2_123456_00042_xml",
         {{4, 1, "Invalid naming convention for GSEP file ABCD_123456_00P0N1H2_123456_00042_xml"}}},
        {"ABCD_123456_00P2N1H2_123456_00042.xml",
         {{4, 1, "Invalid ecliptic flag 2 expected [0|1]"},
          {2, 0, "In GSEP filename ABCD_123456_00P2N1H2_123456_00042.xml"}}},
        {"ABCD_123456_00P0NxH2_123456_00042.xml",
         {{4, 1, "Invalid north flag x expected [0|1]"},
          {2, 0, "In GSEP filename ABCD_123456_00P0NxH2_123456_00042.xml"}}},
        {"ABCD_123456_00P0N1H0_123456_00042.xml",
         {{4, 1, "Invalid HGA flag 0 expected [1|2]"},
          {2, 0, "In GSEP filename ABCD_123456_00P0N1H0_123456_00042.xml"}}},
        {"ABCD_123456_00P0N1H2_123456_0a042.xml",
         {{4, 1, "Invalid version 0a042 expected [00000-99999]"},
          {2, 0, "In GSEP filename ABCD_123456_00P0N1H2_123456_0a042.xml"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IRResetErrorBuffer();
        EXPECT_EQ(PushGSEPFile(c.name), 1);
        EXPECT_EQ(IRNrOfFileLevels, 1);
        EXPECT_EQ(IRGetCurrentFileLevel()->gsepFileError, 1);
        EXPECT_EQ(IRGetCurrentFileLevel()->gsepHeaderFound, 0);
        EXPECT_EQ(IRNrOfGSEPFiles, 0);
        EXPECT_EQ(IRBufferedMessages(), c.expected);
        IRResetFileLevel(1);
    }

    IRResetErrorBuffer();
    EXPECT_EQ(PushGSEPFile(valid), 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->gsepFileError, 0);
    EXPECT_TRUE(IRBufferedMessages().empty());
    ASSERT_EQ(IRNrOfGSEPFiles, 1);
    EXPECT_STREQ(IRGSEPFile[0]->fileName, valid);
    // P0 is stored as 1 and N1 as 2, one more than the digit in the name, while H2 is stored as 2
    // unchanged. The version 00042 becomes the number 42.
    EXPECT_EQ(IRGSEPFile[0]->eclipticFlag, 1);
    EXPECT_EQ(IRGSEPFile[0]->northFlag, 2);
    EXPECT_EQ(IRGSEPFile[0]->hgaFlag, 2);
    EXPECT_EQ(IRGSEPFile[0]->version, 42);
    EXPECT_EQ(IRGSEPFile[0]->nrOfBlocks, 0);
    IRResetFileLevel(1);

    // The registered file outlives its level, so this name is compared with it although that level
    // has been popped. Everything but the P, N and H flags and the version differs, and it still
    // counts as a duplicate.
    EXPECT_EQ(PushGSEPFile("WXYZ_654321_11P0N1H2_654321_00042.xml"), 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->gsepFileError, 1);
    const std::vector<IRMessage> duplicated = {
        {4, 1, "Duplicated flags found for GSEP file WXYZ_654321_11P0N1H2_654321_00042.xml"},
        {2, 0, "An equivalent GSEP file already exists"}};
    EXPECT_EQ(IRBufferedMessages(), duplicated);
    EXPECT_EQ(IRNrOfGSEPFiles, 1);
    IRResetFileLevel(1);
    // Changing H2 to H1 gives a new combination of flags, so this file is registered beside the
    // first.
    EXPECT_EQ(PushGSEPFile("WXYZ_654321_11P0N1H1_654321_00042.xml"), 1);
    EXPECT_EQ(IRNrOfGSEPFiles, 2);
}

// The first top-level range sets the timeline reference date to its own start, which makes the
// timeline run from 0 to 3600. Discarding the level afterwards leaves these global values in place
// for the next file.
TEST_F(IRFileLevelTest, TopLevelDateRangeDefinesTheTimelineRangeAndLaterFilesWidenIt)
{
    const double start = PORDate("25-001T00:00:00Z");
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
    EXPECT_EQ(IRSetFileTimeRange(0, nullptr, nullptr, start, start + 3600.0), 1);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    EXPECT_EQ(level->refDate, start);
    EXPECT_EQ(level->refDateGiven, 1);
    EXPECT_EQ(level->startTime, 0.0);
    EXPECT_EQ(level->endTime, 3600.0);
    EXPECT_EQ(IRTimelineRefDate, start);
    EXPECT_EQ(IRTimelineRefDateDefined, 1);
    EXPECT_EQ(IRTimelineStartTime, 0.0);
    EXPECT_EQ(IRTimelineEndTime, 3600.0);
    IRResetFileLevel(1);

    // A second file read on top of the first is re-based on its own start date.
    IRAccumulateFiles = 1;
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR, 10.0);
    // The file's own times count from its own start: 1800 + 600 = 2400 at the end, and its offset
    // becomes 10 - 600 = -590. The timeline keeps the first reference date and widens around it:
    // the start drops to -600, and the end stays at 3600 because 1800 lies inside.
    EXPECT_EQ(IRSetFileTimeRange(0, nullptr, nullptr, start - 600.0, start + 1800.0), 1);
    level = IRGetCurrentFileLevel();
    EXPECT_EQ(level->refDate, start - 600.0);
    EXPECT_EQ(level->timeOffset, 10.0 - 600.0);
    EXPECT_EQ(level->endTime, 2400.0);
    EXPECT_EQ(IRTimelineRefDate, start);
    EXPECT_EQ(IRTimelineStartTime, -600.0);
    EXPECT_EQ(IRTimelineEndTime, 3600.0);
    IRResetFileLevel(1);

    IRAccumulateFiles = 0;
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
    // Without accumulation this wider range is accepted for the file, but the timeline limits stay
    // at -600 and 3600.
    EXPECT_EQ(IRSetFileTimeRange(0, nullptr, nullptr, start - 7200.0, start + 7200.0), 1);
    EXPECT_EQ(IRTimelineStartTime, -600.0);
    EXPECT_EQ(IRTimelineEndTime, 3600.0);
    EXPECT_TRUE(IRBufferedMessages().empty());
}

// The parent's window is one day, 0 to 86400 seconds. A start at -10 falls on the previous day at
// 23:59:50, and 90000 seconds is 25 hours, hence day 002 at 01:00. An end at exactly 86400 is
// accepted, so the limit itself belongs to the window.
TEST_F(IRFileLevelTest, DateRangeOutsideTheInheritedWindowMakesTheFileUnusable)
{
    const double refDate = PORDate("25-001T00:00:00Z");
    struct Case {
        double start;
        double end;
        IRMessage message;
    };
    const Case cases[] = {
        {-10.0, 100.0, {4, 1, "Start time 24-366T23:59:50Z before file start time 25-001T00:00:00Z"}},
        {90000.0, 90100.0, {4, 1, "Start time 25-002T01:00:00Z after file end time 25-002T00:00:00Z"}},
        {100.0, 50.0, {4, 1, "End time 25-001T00:00:50Z before file start time 25-001T00:01:40Z"}},
        {100.0, 90000.0, {4, 1, "End time 25-002T01:00:00Z after file end time 25-002T00:00:00Z"}},
        {100.0, 86400.0, NO_MESSAGE},
    };
    QUORSetTimeResolution(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.text);
        IRResetErrorBuffer();
        PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
        SetWindow(IRGetCurrentFileLevel(), refDate, 0.0, 86400.0);
        // The child is pushed with offset 0 and so inherits the parent's window unshifted; the
        // range is then checked against that window.
        PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
        const int32_t accepted = IRSetFileTimeRange(0, nullptr, nullptr, refDate + c.start, refDate + c.end);
        IRFileLevel_t* level = IRGetCurrentFileLevel();
        EXPECT_EQ(accepted, c.message == NO_MESSAGE ? 1 : 0);
        EXPECT_EQ(level->inError, 1 - accepted);
        const std::vector<IRMessage> expected =
            c.message == NO_MESSAGE ? std::vector<IRMessage>{} : std::vector<IRMessage>{c.message};
        EXPECT_EQ(IRBufferedMessages(), expected);
        // An accepted range re-bases the file on its own start: the reference date moves by 100
        // and the end becomes 86400 - 100 = 86300. The timeline start stays unfound, because a
        // nested file does not define the global range.
        if (accepted) {
            EXPECT_EQ(level->refDate, refDate + 100.0);
            EXPECT_EQ(level->timeOffset, 100.0);
            EXPECT_EQ(level->startTime, 0.0);
            EXPECT_EQ(level->endTime, 86300.0);
            EXPECT_EQ(IRTimelineStartTimeFound, 0);
        }
        // Two levels were pushed, so two are popped. Discarding them keeps the parent's missing
        // header keywords out of the messages.
        IRResetFileLevel(1);
        IRResetFileLevel(1);
    }
    // The checks in the loop do not return early, so the resolution is set back here even after a
    // failed case.
    QUORSetTimeResolution(0, 0);
}

// With no reference date the events cannot be turned into times yet. The level and the timeline
// therefore get zeros with their flags set, and the labels, counts and deltas go to globals for
// later use. A delta counts only with hasDelta: 60 is kept for AOS, while the 30 of LOS becomes 0.
TEST_F(IRFileLevelTest, EventRangeWithoutReferenceDateIsLeftToTheEventHandler)
{
    IREventEntry_t startEvent = Origin("AOS", 1, 60.0);
    startEvent.count = 2;
    startEvent.timeRef = IR_TIME_REF_UTC_PLUS_PD;
    IREventEntry_t endEvent = Origin("LOS", 0, 30.0);
    endEvent.count = 3;
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
    EXPECT_EQ(IRSetFileTimeRange(1, &startEvent, &endEvent, 0.0, 0.0), 1);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    EXPECT_EQ(level->hasEventRange, 1);
    EXPECT_EQ(level->hasRefDate + level->refDateGiven + level->hasStartTime + level->hasEndTime, 4);
    EXPECT_EQ(level->refDate + level->startTime + level->endTime, 0.0);
    EXPECT_EQ(IRTimelineRefDateDefined + IRTimelineRefDateFound, 2);
    EXPECT_EQ(IRTimelineStartTimeFound + IRTimelineEndTimeFound, 2);
    EXPECT_EQ(IRNoTimelineHeader, 1);
    EXPECT_STREQ(IRStartEventLabel, "AOS");
    EXPECT_EQ(IRStartEventCount, 2);
    EXPECT_EQ(IRStartEventTimeRef, IR_TIME_REF_UTC_PLUS_PD);
    EXPECT_EQ(IRStartEventDeltaTime, 60.0);
    EXPECT_STREQ(IREndEventLabel, "LOS");
    EXPECT_EQ(IREndEventCount, 3);
    EXPECT_EQ(IREndEventDeltaTime, 0.0);
    EXPECT_EQ(IRHasRelativeTimeRange + IRUseRelativeTimeRange, 2);

    // A nested file is marked as having an event range too, but it does not count as having given
    // a reference date.
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
    EXPECT_EQ(IRSetFileTimeRange(1, &startEvent, &endEvent, 0.0, 0.0), 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->hasEventRange, 1);
    EXPECT_EQ(IRGetCurrentFileLevel()->refDateGiven, 0);
}

// A reference date is already defined, so the level takes its start from the timeline. The end
// value 900 is stored without its found flag and is not used: the level gets 0, and the flag is
// set afterwards.
TEST_F(IRFileLevelTest, EventRangeUnderAReferenceDateTakesTheTimelineRange)
{
    IRTimelineRefDate = 5000.0;
    IRTimelineRefDateDefined = 1;
    IRTimelineStartTime = 100.0;
    IRTimelineStartTimeFound = 1;
    IRTimelineEndTime = 900.0;
    const IREventEntry_t event = Origin("AOS", 0, 0.0);
    for (int32_t accumulate : {0, 1}) {
        IRAccumulateFiles = accumulate;
        PushFile(IR_INCLUDE_GLOBAL, IR_FILE_POR);
        EXPECT_EQ(IRSetFileTimeRange(1, &event, &event, 0.0, 0.0), 1);
        IRFileLevel_t* level = IRGetCurrentFileLevel();
        EXPECT_EQ(level->startTime, 100.0);
        EXPECT_EQ(level->endTime, 0.0);
        EXPECT_EQ(IRTimelineEndTimeFound, 1);
        EXPECT_EQ(IRNoTimelineHeader, accumulate);
        EXPECT_STREQ(IRStartEventLabel, "");
        IRResetFileLevel(1);
    }
}

// The first call comes with no file open and records nothing. After that the top-level file's
// version 3 is kept, and the 4 given by the nested file is ignored.
TEST_F(IRFileLevelTest, HeaderSettersKeepTheFirstDateAndWidenTheRange)
{
    IRSetFileVersion(3);
    EXPECT_EQ(IRTimelineVersionFound, 0);
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    IRSetFileVersion(3);
    PushFile(IR_INCLUDE_GLOBAL, IR_FILE_ITL);
    IRSetFileVersion(4);
    EXPECT_EQ(IRTimelineVersion, 3);
    EXPECT_EQ(IRTimelineVersionFound, 1);

    IRUpdateRefDate(1000.0);
    IRUpdateRefDate(2000.0);
    EXPECT_EQ(IRTimelineRefDate, 1000.0);
    EXPECT_EQ(IRTimelineRefDateDefined, 1);
    // The start keeps the smallest time and the end the largest. After 100, 50 and 70 the start
    // has gone 100, 50, 50 while the end stayed at 100.
    for (double time : {100.0, 50.0, 70.0}) {
        IRUpdateStartTime(time);
        IRUpdateEndTime(time);
    }
    EXPECT_EQ(IRTimelineStartTime, 50.0);
    EXPECT_EQ(IRTimelineEndTime, 100.0);
    EXPECT_EQ(IRTimelineStartTimeFound + IRTimelineEndTimeFound, 2);
}

// A wrong include type for the first level is a programming error, so it aborts the call instead
// of returning 0 or buffering a message.
TEST_F(IRFileLevelTest, TopLevelFileMustBeIncludedGlobally)
{
    EXPECT_EQ(AbortedCallText([] { PushFile(IR_INCLUDE_TIMED, IR_FILE_ITL, 100.0); }),
              "Toplevel include type should be GLOBAL");
    EXPECT_EQ(IRNrOfFileLevels, 0);
}

}  // namespace
