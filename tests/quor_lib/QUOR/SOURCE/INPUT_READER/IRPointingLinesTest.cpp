/*
 * Checks how lines about pointing are taken or refused, depending on the kind of file they stand
 * in and on whether that file may hold pointing requests. Lines sets both on the current level,
 * processes the text and returns the messages; the results are then read from the global request
 * and block lists and from the flags of the level. An open block changes how the next lines are
 * read, so some tests clear such flags by hand between their steps.
 */
#include "IRPointingLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IREntryTestSupport.h"
#include "QUORUnitUtils.h"

namespace {

using Messages = std::vector<IRMessage>;

// A raster of two points, each 60 s long with 5 s between them.
const char IR_RASTER[] =
    "NADIR (DURATION=60 RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=1 RASTER_WIDTH_START=0 RASTER_HEIGHT_START=0 "
    "RASTER_WIDTH_DELTA=1 RASTER_HEIGHT_DELTA=1 RASTER_SLEW_TIME=5)";

class IRPointingLinesTest : public IREntryTest {
protected:
    void SetUp() override
    {
        IREntryTest::SetUp();
        QUORUnitsSetBaseDir(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/POINTING_HANDLER/data");
        // The base directory has to be set before the units are initialised. A failed assertion in
        // SetUp makes the framework skip the test body.
        ASSERT_EQ(QUORUnitUtilsInitialise(), 1);
    }

    void TearDown() override
    {
        QUORUnitUtilsCleanup();
        // A global that BLOCK_START in a pointing file sets; cleared so that it does not reach the
        // next test.
        IRCustomBlockFound = 0;
        IREntryTest::TearDown();
    }

    // Lines of the file with its kind and pointing choice; answers what they reported.
    Messages Lines(int32_t fileType, int32_t allowPointing, const std::vector<std::string>& lines)
    {
        // Set on each call, so one test can go from one kind of file to another.
        level_->fileType = fileType;
        level_->allowPointing = allowPointing;
        for (const std::string& line : lines) {
            Process(line.c_str());
        }
        return TakeMessages();
    }
};

// A PTR line of a timeline moves from the timeline's reference date to the pointing input's.
TEST_F(IRPointingLinesTest, PTREntriesOfTimelines)
{
    IRPointingRefDate = IRTimelineRefDate - 100.0;
    EXPECT_EQ(Lines(IR_FILE_ITL, 1, {"+00:10:00 EXP PTR NADIR", "+00:20:00 EXP PTR NADIR_END"}), Messages{});
    ASSERT_EQ(IRNrOfPointingRequests, 1);  // the END closed its START
    // The line is 600 seconds after the timeline's reference date, which itself is 100 seconds
    // after the pointing one: 600 + 100 = 700.
    EXPECT_DOUBLE_EQ(IRPointingRequest[0]->timeEntry->time, 700.0);
    EXPECT_STREQ(IRPointingRequest[0]->pointingDef->experiment, "EXP");
    // 1200 - 600 = 600: the shift applies to start and end alike and cancels out.
    EXPECT_DOUBLE_EQ(IRPointingRequest[0]->pointingDef->duration, 600.0);
    EXPECT_EQ(IRNrOfTimelineEntries, 0);
    EXPECT_EQ(Lines(IR_FILE_ITL, 1, {"+00:30:00 EXP PTR"}),
              Messages{IRError("Incomplete timeline entry, not enough items")});
    EXPECT_EQ(IRNrOfPointingRequests, 1);
}

TEST_F(IRPointingLinesTest, RefusedPTRLines)
{
    EXPECT_EQ(Lines(IR_FILE_ITL, 1, {"+00:10:00 EXP PTR NADIR x"}),
              Messages{IRError("Too many items found for pointing request")});
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"+00:11:00 EXP PTR NADIR"}),
              Messages{IRError("PTR statement not allowed in pointing file")});
    EXPECT_EQ(Lines(IR_FILE_ITL, 0, {"+00:12:00 EXP PTR NADIR"}),
              Messages{IRError("PTR statement not allowed in timeline file")});
    // Pointing requests in instrument timelines may be ignored silently.
    InputReaderSetPTRInITL(1);
    // The file kind and pointing choice are those of the line before, now without a message; the
    // request is still dropped.
    EXPECT_EQ(Lines(IR_FILE_ITL, 0, {"+00:13:00 EXP PTR NADIR"}), Messages{});
    EXPECT_EQ(IRNrOfPointingRequests, 0);
    EXPECT_EQ(level_->nrOfInfoMessages, 0);
}

// A raster is replaced by its points and the file remembers it: an END request cannot follow.
TEST_F(IRPointingLinesTest, RasterScanIsNotKeptAndRefusesAnEnd)
{
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {std::string("+00:10:00 ") + IR_RASTER, "+00:20:00 NADIR_END"}),
              Messages{IRError("Pointing END not allowed after raster scan")});
    // A raster 2 points wide and 1 high gives two requests, and the raster itself is not among
    // them.
    EXPECT_EQ(IRNrOfPointingRequests, 2);
    EXPECT_EQ(level_->lastRequestWasRaster, 1);
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"+00:30:00 NADIR"}), Messages{});
    // An ordinary request clears the mark, so the refusal of an END applies directly after a
    // raster.
    EXPECT_EQ(level_->lastRequestWasRaster, 0);
    EXPECT_EQ(IRNrOfPointingRequests, 3);
}

TEST_F(IRPointingLinesTest, ControlLinesOfTimelineFiles)
{
    // BLOCK_START is refused yet still opens a block, marked as ignored, so x is read as a record
    // of that block and fails on its number of items.
    EXPECT_EQ(Lines(IR_FILE_ITL, 0, {"FILE_END", "PLANBEGIN=1-Jan-2025", "BLOCK_START", "x"}),
              (Messages{IRError("FILE_END statement not allowed in timeline file"),
                        IRError("PLANBEGIN statement not allowed in timeline file"),
                        IRError("BLOCK_START statement not allowed in timeline file"),
                        IRError("Invalid format of custom pointing record"), IRInfo("Expected 6 items found 1")}));
    EXPECT_EQ(IRNrOfCustomBlocks, 0);
    EXPECT_EQ(level_->customBlockIgnored, 1);
    // Without this the block would still be open and BEGIN would be read as one of its records.
    level_->customBlockOpen = 0;
    EXPECT_EQ(Lines(IR_FILE_ITL, 0, {"BEGIN"}), Messages{IRError("BEGIN statement not allowed in timeline file")});
    EXPECT_EQ(level_->fdBlockInError, 1);
}

// The caller may have pointing requests in instrument timelines ignored: the block is then
// marked without a message.
TEST_F(IRPointingLinesTest, IgnoredBlockInATimelineFile)
{
    InputReaderSetPTRInITL(1);
    EXPECT_EQ(Lines(IR_FILE_ITL, 0, {"BEGIN"}), Messages{});
    EXPECT_EQ(level_->fdBlockOpen, 1);
    EXPECT_EQ(level_->fdBlockInError, 1);
}

// Pending comment lines may not stand on a custom block: reported and discarded.
TEST_F(IRPointingLinesTest, CustomBlockOpensWithoutMessages)
{
    // The block opens in spite of the first error, so FILE_END is read as a record with 1 item and
    // not as a keyword.
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"Comment: \"c\"", "BLOCK_START=1", "FILE_END"}),
              (Messages{IRError("Messages not allowed on custom pointing block"),
                        IRError("Invalid format of custom pointing record"), IRInfo("Expected 6 items found 1")}));
    EXPECT_EQ(level_->nrOfInfoMessages, 0);
    EXPECT_EQ(IRNrOfCustomBlocks, 1);
    EXPECT_EQ(IRCustomBlockFound, 1);
    EXPECT_EQ(level_->customBlockOpen, 1);
    // Closing the block by hand lets BLOCK_END arrive with no start before it.
    level_->customBlockOpen = 0;
    level_->isCustomFile = 1;
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"BLOCK_END", "+00:10:00 NADIR"}),
              (Messages{IRError("BLOCK_END found without previous BLOCK_START"),
                        IRError("Pointing request not allowed in custom file")}));
}

TEST_F(IRPointingLinesTest, PlanDatesOfPointingFiles)
{
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"PLANBEGIN=+00:10:00"}),
              (Messages{IRError("Invalid start date +00:10:00 on parameter PLANBEGIN"),
                        IRInfo("Start date shall be an absolute time value")}));
    EXPECT_EQ(level_->inError, 1);
    // The refused date put the file in error. That flag and the two window flags are cleared so
    // that the keywords below can set the window.
    level_->inError = 0;
    level_->hasStartTime = 0;
    level_->hasEndTime = 0;
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"PLANBEGIN=1-Jan-2025_01:00:00", "PLANEND=1-Jan-2025_02:00:00", "VERSION=3"}),
              Messages{});
    // Start and end are stored relative to refDate, so the sum is what matches the absolute time.
    EXPECT_DOUBLE_EQ(level_->refDate + level_->startTime, IRTestTime("1-Jan-2025_01:00:00"));
    EXPECT_DOUBLE_EQ(level_->refDate + level_->endTime, IRTestTime("1-Jan-2025_02:00:00"));
    EXPECT_EQ(Lines(IR_FILE_PTR, 1, {"PLANEND=1-Jan-2025_03:00:00"}),
              Messages{IRError("End time already found in current file")});
}

// Request dates of flight-dynamics blocks widen the file's window unless keywords gave it.
TEST_F(IRPointingLinesTest, PointingDatesWidenTheWindow)
{
    level_->hasStartTime = 0;
    level_->hasEndTime = 0;
    // The dates arrive out of order as 500, 100 and 900: the smallest becomes the start and the
    // largest the end.
    IRUpdatePointingDate(level_->refDate + 500.0);
    IRUpdatePointingDate(level_->refDate + 100.0);
    IRUpdatePointingDate(level_->refDate + 900.0);
    EXPECT_DOUBLE_EQ(level_->startTime, 100.0);
    EXPECT_DOUBLE_EQ(level_->endTime, 900.0);
    // Marks the end as given by a keyword, so the later date 1000 no longer moves it from 900.
    level_->endTimeGiven = 1;
    IRUpdatePointingDate(level_->refDate + 1000.0);
    EXPECT_DOUBLE_EQ(level_->endTime, 900.0);
}

TEST_F(IRPointingLinesTest, RemainingParametersAreIgnoredOnlyInAnOpenBlock)
{
    IRIgnoreRemainingParams();
    EXPECT_EQ(level_->fdBlockIgnoreRest, 0);
    // Opened by hand, so the same call that changed nothing before now sets the flag.
    level_->fdBlockOpen = 1;
    IRIgnoreRemainingParams();
    EXPECT_EQ(level_->fdBlockIgnoreRest, 1);
    level_->fdBlockOpen = 0;
}

}  // namespace
