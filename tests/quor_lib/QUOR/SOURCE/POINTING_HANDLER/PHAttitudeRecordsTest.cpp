/*
 * Checks how lines of custom pointing blocks and GSEP attitude files become stored quaternion
 * records or are refused with messages. Custom lines pass through a fixture helper into a block
 * that the setup opens by hand, while GSEP lines come from a data file read whole or from a table
 * of line sequences. Results are read back from the reader's global lists and its message buffer,
 * so the buffer has to be emptied before the input whose messages are compared. These globals
 * outlive a single test, which is why the setup and teardown put them in a known state.
 */
#include <gtest/gtest.h>

#include <string>

#include "IRFileReader.h"
#include "PHTestSupport.h"

namespace {

class PHAttitudeRecordsTest : public PHRequestTest {
protected:
    void SetUp() override
    {
        PHRequestTest::SetUp();
        level_ = IRGetCurrentFileLevel();
        // An open block needs both parts: the flag on the file level and an empty block at the end
        // of the list, where the tests look for the stored records.
        level_->customBlockOpen = 1;
        IRAppendToList(&IRCustomBlock, &IRNrOfCustomBlocks, IRNewRecord<IRCustomBlock_t>());
    }

    void TearDown() override
    {
        // The test that reads a whole file changes the base directory, so it is put back here for
        // the tests that run afterwards.
        IRSetBaseDirectory(".");
        IRResetLoadedFiles();
        PHRequestTest::TearDown();
    }

    // The answer to one custom block line, with the messages buffer emptied first.
    int32_t Custom(const std::string& text)
    {
        IRResetErrorBuffer();
        // The keyword line built below takes its items from this object, which therefore has to
        // live until the processing call has returned.
        AnalysedLine analysed(text);
        EXPECT_EQ(analysed.accepted(), 1) << text;
        IRKeywordLine_t line = {0, "", analysed.nrOfItems(), analysed.items()};
        return PHProcessCustomPointing(&line, level_);
    }

    static IRCustomBlock_t* Block()
    {
        // Needs at least one block in the list, since a count of 0 would give index -1; the setup
        // appends the one that is used.
        return IRCustomBlock[IRNrOfCustomBlocks - 1];
    }

    IRFileLevel_t* level_ = nullptr;
};

TEST_F(PHAttitudeRecordsTest, CustomRecordKeepsItsEventReferenceAndQuaternion)
{
    // The first item splits at the underscore into the label OCC and the count 3, and 00:01:00
    // becomes a delta of 60.0 seconds. The component -1 is still accepted, whereas 1.5 and 2 are
    // refused in the tests below.
    EXPECT_EQ(Custom("OCC_3 00:01:00 -1 0.5 0 1"), 1);
    EXPECT_EQ(Custom("OCC_12 00:00:00 0 0 0 1"), 1);
    EXPECT_EQ(IRBufferedMessages(), Messages{});
    // Stops the test on a wrong count, because the records are indexed right after it.
    ASSERT_EQ(Block()->nrOfRecords, 2);
    const IRCustomRecord_t* record = Block()->record[0];
    ASSERT_EQ(record->timeType, IR_TIME_EVENT);
    EXPECT_EQ(record->timeEntry, nullptr);
    const IREventEntry_t* event = record->eventEntry;
    EXPECT_STREQ(event->eventLabel, "OCC");
    EXPECT_EQ(event->resolveType, IR_RESOLVE_COUNTED);
    EXPECT_EQ(event->count, 3);
    EXPECT_EQ(event->timeRef, IR_TIME_REF_UTC);
    EXPECT_EQ(event->resolve, IR_RESOLVE_EXTERNAL);
    EXPECT_EQ(event->hasExpItem, 0);
    EXPECT_EQ(event->hasDelta, 1);
    EXPECT_DOUBLE_EQ(event->delta, 60.0);
    EXPECT_EQ(record->quaternion[0], -1.0);
    EXPECT_EQ(record->quaternion[1], 0.5);
    EXPECT_EQ(record->quaternion[3], 1.0);
    EXPECT_EQ(Block()->record[1]->eventEntry->count, 12);
    // A time of 00:00:00 is stored as no delta at all, unlike the 00:01:00 of the first record,
    // which sets the flag.
    EXPECT_EQ(Block()->record[1]->eventEntry->hasDelta, 0);
}

TEST_F(PHAttitudeRecordsTest, RefusedCustomLinesAreReportedAndNotStored)
{
    const Messages eventInfos = {PHInfo("Expected event format EVTTYPE_EVTCOUNT, with"),
                                 PHInfo("event type being a valid event state label,"),
                                 PHInfo("and event count being a positive integer value")};
    // Builds the full expected list for a bad event: the error naming the item, then the three
    // infos in their fixed order.
    auto badEvent = [&](const std::string& text) {
        Messages messages = {PHError("Invalid custom pointing event " + text)};
        messages.insert(messages.end(), eventInfos.begin(), eventInfos.end());
        return messages;
    };
    // Event rows spoil the label, the separator or the count: OCC_0 fails because the count must
    // be positive, and OCC has no count. The row ending in 0 0 1 has five items, one component
    // short. The row with 1=2 does have six, so there the form of the last item is what gets
    // refused.
    const struct {
        std::string line;
        Messages messages;
    } cases[] = {
        {"OCC_1_2 00:00:00 0 0 0 1", badEvent("OCC_1_2")},
        {"_2 00:00:00 0 0 0 1", badEvent("_2")},
        {"OCC_ 00:00:00 0 0 0 1", badEvent("OCC_")},
        {"OCC_0 00:00:00 0 0 0 1", badEvent("OCC_0")},
        {"OCC 00:00:00 0 0 0 1", badEvent("OCC")},
        {"OCC_1 2030-01-01T00:00:00Z 0 0 0 1", {PHError("Invalid custom pointing delta time 2030-01-01T00:00:00Z")}},
        {"OCC_1 00:00:00 0 1.5 0 1", {PHError("Invalid custom pointing quaternion 1.5")}},
        {"OCC_1 00:00:00 0 0 0 X", {PHError("Invalid custom pointing quaternion X")}},
        {"OCC_1 00:00:00 0 0 1", {PHError("Invalid format of custom pointing record"), PHInfo("Expected 6 items found 5")}},
        {"OCC_1 00:00:00 0 0 0 1=2",
         {PHError("Invalid format of custom pointing record"), PHInfo("Items shall be plain label items")}},
        {"BLOCK_START", {PHError("BLOCK_START found inside a custom block")}},
        {"RECORD", {PHError("Invalid format of custom pointing record"), PHInfo("Expected 6 items found 1")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Custom(c.line), 0) << c.line;
        EXPECT_EQ(IRBufferedMessages(), c.messages) << c.line;
    }
    // All rows went into the same block without a reset in between, so one count of 0 covers every
    // refused line. The block also stays open after the errors, and only the end keyword, accepted
    // here in lower case, closes it.
    EXPECT_EQ(Block()->nrOfRecords, 0);
    EXPECT_EQ(level_->customBlockOpen, 1);
    EXPECT_EQ(Custom("block_end"), 1);
    EXPECT_EQ(level_->customBlockOpen, 0);
}

TEST_F(PHAttitudeRecordsTest, IgnoredCustomBlockChecksRecordsWithoutStoringThem)
{
    // Ignoring a block turns off the storing but not the checking: a good line still returns 1,
    // and a bad one still returns 0 with its message.
    level_->customBlockIgnored = 1;
    EXPECT_EQ(Custom("OCC_1 00:00:00 0 0 0 1"), 1);
    EXPECT_EQ(Custom("OCC_1 00:00:00 0 0 0 2"), 0);
    EXPECT_EQ(IRBufferedMessages(), Messages{PHError("Invalid custom pointing quaternion 2")});
    EXPECT_EQ(Block()->nrOfRecords, 0);
}

// The hand-written file holds a valid block, a record inside a block header, a record after
// a block header left in error, and a last block with a bad date and a bad component.
TEST_F(PHAttitudeRecordsTest, GSEPFileKeepsTheRecordsOfItsValidBlocksOnly)
{
    IRResetErrorBuffer();
    // Has to come before the read, because the file is given by its bare name. The directory macro
    // is a string literal that the compiler joins with the path after it.
    IRSetBaseDirectory(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/POINTING_HANDLER/data");
    IRFileReaderProcessFile("ABCD_EFGHIJ_KLP0N1H1_MNOPQR_00001.txt", IR_INCLUDE_GLOBAL, nullptr, 0, "", 1, 0.0, 1, 0,
                            nullptr, 0, 1);
    // The refused date has seven fraction digits, where the accepted records in these tests have
    // eight.
    EXPECT_EQ(IRBufferedMessages(),
              (Messages{PHError("GSEP record not allowed in block header"),
                        PHError("Invalid GSEP pointing date and time 2030-01-01T00:06:00.0000000"),
                        PHError("Invalid GSEP pointing quaternion 1.5")}));
    ASSERT_EQ(IRNrOfGSEPFiles, 1);
    const IRGSEPFile_t* file = IRGSEPFile[0];
    ASSERT_EQ(file->nrOfBlocks, 2);
    ASSERT_EQ(file->block[0]->nrOfRecords, 2);
    ASSERT_EQ(file->block[1]->nrOfRecords, 1);
    const IRCustomRecord_t* first = file->block[0]->record[0];
    ASSERT_EQ(first->timeType, IR_TIME_PLAIN);
    EXPECT_EQ(first->eventEntry, nullptr);
    // Times in the file count as TDB and are stored as UTC, so the expected value is the whole
    // second plus its fraction, converted. The inequality check below makes sure that the
    // conversion really changes the value.
    const double tdb = IRTestTime("2030-01-01T00:00:00Z") + 0.12345678;
    EXPECT_DOUBLE_EQ(first->timeEntry->time, QUORDateTimeTDBToUTC(tdb));
    EXPECT_NE(first->timeEntry->time, tdb);
    EXPECT_EQ(first->quaternion[1], 0.5);
    EXPECT_EQ(first->quaternion[2], -0.5);
    EXPECT_EQ(file->block[0]->record[1]->quaternion[0], 1.0);
    EXPECT_EQ(file->block[1]->record[0]->quaternion[1], 1.0);
}

// Each row feeds its lines to a fresh GSEP file state and gives the messages of the last line.
TEST_F(PHAttitudeRecordsTest, GSEPLinesFollowTheFileAndBlockStates)
{
    const std::string header = "ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION=1";
    const std::string record = "2030-01-01T00:00:00.00000000 1 0 0 0";
    // The expected messages belong to the last line only, and the records are those of the last
    // block: two empty headers followed by one record give 2 blocks and 1 record. A repeated
    // record outside a block yields no second message, and a record after a refused META_START is
    // dropped silently too. A date needs exactly eight fraction digits, and a space inside it
    // makes six items out of five.
    const struct {
        std::vector<std::string> lines;
        Messages last;
        int32_t blocks;
        int32_t records;
    } cases[] = {
        {{record}, {PHError("GSEP record not allowed outside block")}, 0, 0},
        {{record, record}, {}, 0, 0},
        {{header, record}, {PHError("GSEP record not allowed outside block")}, 0, 0},
        {{"META_START"}, {PHError("Missing GSEP file header at block start META_START")}, 0, 0},
        {{"META_START", "META_STOP", record}, {}, 0, 0},
        {{header, header}, {PHError("Already found GSEP file header ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION")}, 0, 0},
        {{header + " 2"}, {PHError("Invalid format of GSEP file header ZEMBLA_PELLAM_ATTITUDE_FILE_VERSION")}, 0, 0},
        {{header, "META_START", "META_START"}, {PHError("Already inside header at block start META_START")}, 0, 0},
        {{header, "META_STOP"}, {PHError("Not inside header at block end META_STOP")}, 0, 0},
        {{header, "NAME=X"}, {PHError("GSEP parameter NAME not in block header")}, 0, 0},
        {{header, "META_START", "NAME=X Y", "META_STOP", record}, {}, 1, 1},
        {{header, "META_START", "META_STOP", "META_START", "META_STOP", record}, {}, 2, 1},
        {{header, "OTHER"}, {PHError("Invalid format of GSEP pointing record"), PHInfo("Expected 5 items found 1")}, 0, 0},
        {{header, "NAME=X Y=2"}, {PHError("Invalid format of GSEP pointing record"), PHInfo("Expected 5 items found 2")}, 0, 0},
        {{header, "A B C"}, {PHError("Invalid format of GSEP pointing record"), PHInfo("Expected 5 items found 3")}, 0, 0},
        {{"2030-01-01T00:00:00.0000000X 1 0 0 0"},
         {PHError("Invalid GSEP pointing date and time 2030-01-01T00:00:00.0000000X")}, 0, 0},
        {{"2030-01-01T00:00:00.000000000 1 0 0 0"},
         {PHError("Invalid GSEP pointing date and time 2030-01-01T00:00:00.000000000")}, 0, 0},
        {{"2030-01-01 00:00:00.00000000 1 0 0 0"},
         {PHError("Invalid format of GSEP pointing record"), PHInfo("Expected 5 items found 6")}, 0, 0},
        {{"2030-01-01T00:00:00.00000000 1 0 0 1E1"}, {PHError("Invalid GSEP pointing quaternion 1E1")}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        // Leaves this row's empty file as the only one in the list, so that index 0 below is the
        // right one. The zeroed state sits outside the line loop because it carries the header and
        // block state from one line to the next.
        IRReleaseLists();
        IRAppendToList(&IRGSEPFile, &IRNrOfGSEPFiles, IRNewRecord<IRGSEPFile_t>());
        IRFileLevel_t state = {};
        for (const std::string& text : c.lines) {
            IRResetErrorBuffer();
            AnalysedLine analysed(text);
            IRKeywordLine_t line = {0, "", analysed.nrOfItems(), analysed.items()};
            PHProcessGSEPFileRecord(&line, &state);
        }
        EXPECT_EQ(IRBufferedMessages(), c.last);
        const IRGSEPFile_t* file = IRGSEPFile[0];
        EXPECT_EQ(file->nrOfBlocks, c.blocks);
        // The condition avoids index -1 for rows that create no block; these count as 0 records.
        EXPECT_EQ(file->nrOfBlocks > 0 ? file->block[file->nrOfBlocks - 1]->nrOfRecords : 0, c.records);
    }
}

}  // namespace
