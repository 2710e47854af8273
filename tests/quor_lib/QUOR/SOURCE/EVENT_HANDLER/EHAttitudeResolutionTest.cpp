/*
 * Checks how custom pointing blocks and GSEP files are resolved and matched against pointing
 * requests. Tests fill the global lists with blocks, files and requests, run either Check for the
 * custom data alone or Resolve for the GSEP cases, and compare the buffered messages line by line,
 * so both text and order count. Times in the tests are relative to kRefDate, while messages show
 * absolute dates. Events have to be added and completed before records that refer to them are
 * checked.
 */
#include <gtest/gtest.h>

#include "EHResolverTestSupport.h"
#include "IRCustomAttitude.h"
#include "PHParamTables.h"

namespace {

using ehtest::DateText;
using ehtest::kRefDate;
using ehtest::Lines;

// One attitude serves for all records, because these tests look only at times.
const double kQuaternion[4] = {0.0, 0.0, 0.0, 1.0};

// Adds builders for blocks, GSEP files and requests to the resolver fixture. The records go into
// global lists, so a test that runs several cases releases the lists between them.
class EHAttitudeResolutionTest : public ehtest::EHResolverTest {
protected:
    // A custom block of records at the relative times given.
    static IRCustomBlock_t *TimedBlock(std::initializer_list<double> times)
    {
        IRCustomBlock_t *block = IRAddCustomBlock();
        for (double time : times) {
            IRAddCustomRecord(block, kQuaternion, kRefDate + time);
        }
        return block;
    }

    // Appends a record timed by a counted reference with a delta.
    static void AddEventRecord(IRCustomBlock_t *block, const char *label, int count, double delta)
    {
        // Built by hand because IRAddCustomRecord takes a date, whereas this record has no time
        // until its event is resolved.
        IRCustomRecord_t *record = IRNewRecord<IRCustomRecord_t>();
        record->timeType = IR_TIME_EVENT;
        record->eventEntry = IRNewRecord<IREventEntry_t>();
        QUORStringCopy(record->eventEntry->eventLabel, IR_LABEL_LENGTH, label);
        record->eventEntry->resolveType = IR_RESOLVE_COUNTED;
        record->eventEntry->count = count;
        // A delta of 0.0 is stored as no delta at all.
        record->eventEntry->hasDelta = delta != 0.0;
        record->eventEntry->delta = delta;
        IRAppendToList(&block->record, &block->nrOfRecords, record);
    }

    // A GSEP file with the flags as stored from its name and blocks of absolute record dates.
    static IRGSEPFile_t *AddGSEPFile(const char *name, int ecliptic, int north, int hga, int version,
                                     std::initializer_list<std::initializer_list<double>> blocks)
    {
        IRGSEPFile_t *file = IRNewRecord<IRGSEPFile_t>();
        QUORStringCopy(file->fileName, sizeof(file->fileName), name);
        // The stored flags are not simply the digits of the name: 2, 1 and 2 go with DAP1N0H2. A
        // stored 0 leaves the ecliptic or HGA flag undefined.
        file->eclipticFlag = ecliptic;
        file->northFlag = north;
        file->hgaFlag = hga;
        file->version = version;
        for (const auto &times : blocks) {
            IRCustomBlock_t *block = IRNewRecord<IRCustomBlock_t>();
            // The reference date is added twice because storing a record takes it off once. What
            // remains is kRefDate + time, an absolute date, which the resolution must still make
            // relative.
            for (double time : times) {
                // The GSEP reader keeps the dates of the file.
                IRAddCustomRecord(block, kQuaternion, kRefDate + kRefDate + time);
            }
            IRAppendToList(&file->block, &file->nrOfBlocks, block);
        }
        IRAppendToList(&IRGSEPFile, &IRNrOfGSEPFiles, file);
        return file;
    }

    // A GSEP request is an inertial one with gsepVersionDefined set. A file has to agree with its
    // flags and version to be used for it.
    static IRPTRRequest_t *GSEPRequest(double time, double duration, int ecliptic, int north, int hga, int version)
    {
        IRPTRRequest_t *request = AddRequest(time, duration, PH_MODE_INERT);
        request->gsepVersionDefined = 1;
        request->gsepVersion = version;
        request->ecliptic = ecliptic;
        request->north = north;
        request->hga = hga;
        return request;
    }

    // Expected message line for a request. It takes the end time, not the duration: a request at
    // 90.0 lasting 20.0 is Span(90.0, 110.0).
    static std::string Span(double start, double end)
    {
        return "Info: For request with start time " + DateText(kRefDate + start) + " end time " +
               DateText(kRefDate + end);
    }

    static Lines Check()
    {
        EHCheckCustomData();
        return ehtest::BufferedMessages();
    }
};

TEST_F(EHAttitudeResolutionTest, CustomRecordsResolveToTheirCountedEvents)
{
    Occur("PASS", 100.0, 1, 1);
    Occur("PASS", 300.0, 1, 2);
    Complete();
    IRCustomBlock_t *block = IRAddCustomBlock();
    // Count 1 selects the occurrence at 100.0, and the delta of -20.0 gives the block start of
    // 80.0. Count 2 selects the one at 300.0.
    AddEventRecord(block, "AOS", 1, -20.0);
    AddEventRecord(block, "AOS", 2, 0.0);
    EXPECT_EQ(Check(), Lines{});
    EXPECT_EQ(block->isValid, 1);
    EXPECT_EQ(block->startTime, 80.0);
    EXPECT_EQ(block->endTime, 300.0);
    // Resolving replaces the event reference with a plain time, but the delta is kept in the time
    // entry.
    EXPECT_EQ(block->record[0]->timeType, IR_TIME_PLAIN);
    EXPECT_EQ(block->record[0]->timeEntry->eventDelta, -20.0);
    EXPECT_EQ(EHExecutionState, 0);
}

TEST_F(EHAttitudeResolutionTest, RecordsOfOneEventTwiceMakeTheBlockInvalid)
{
    Occur("PASS", 100.0, 1, 1);
    Complete();
    IRCustomBlock_t *block = IRAddCustomBlock();
    AddEventRecord(block, "AOS", 1, 0.0);
    // Both records resolve to 100.0. Times within a block must increase strictly, so the second is
    // rejected and the block becomes invalid.
    AddEventRecord(block, "AOS", 1, 0.0);
    // The custom request adds no message of its own; only the record error is expected.
    AddRequest(100.0, 0.0, PH_MODE_CUSTOM);
    EXPECT_EQ(Check(), (Lines{"Error: Invalid custom pointing record event AOS_1 00:00:00",
                              "Info: Event time " + DateText(kRefDate + 100.0) + " not consecutive within block"}));
    EXPECT_EQ(block->isValid, 0);
    EXPECT_EQ(EHExecutionState, EH_STATE_IN_ERROR);
}

TEST_F(EHAttitudeResolutionTest, UnresolvableRecordsStayEventBased)
{
    Occur("PASS", 100.0, 1, 1);
    Complete();
    IRCustomBlock_t *block = IRAddCustomBlock();
    // AOS occurs once, so count 7 has no match, and the next label is unknown. Both are reported,
    // which shows that the first failure does not end the check.
    AddEventRecord(block, "AOS", 7, 0.0);
    AddEventRecord(block, "NO_SUCH", 1, 0.0);
    EXPECT_EQ(Check(), (Lines{"Error: No matching events found for event AOS", "Info: For event with event count 7",
                              "Info: When resolving custom pointing record events",
                              "Error: Unknown event state NO_SUCH", "Info: When resolving custom pointing record events"}));
    EXPECT_EQ(block->record[0]->timeType, IR_TIME_EVENT);
    EXPECT_EQ(block->record[1]->timeType, IR_TIME_EVENT);
}

TEST_F(EHAttitudeResolutionTest, CustomBlocksThatOverlapAndRequestsOutsideThem)
{
    struct Case {
        std::initializer_list<double> second;
        Lines messages;
    };
    // Each second block is set against a first one from 0.0 to 100.0. Starting at 100.0 only
    // touches it and is accepted, starting at 50.0 overlaps, and a single record is too few for a
    // block.
    const Case cases[] = {
        {{100.0, 200.0}, {}},
        {{50.0, 150.0},
         {"Error: Overlapping custom pointing block found",
          "Info: Custom block with start time " + DateText(kRefDate + 50.0) + " end time " +
              DateText(kRefDate + 150.0),
          "Info: overlaps with block start time " + DateText(kRefDate) + " end time " + DateText(kRefDate + 100.0)}},
        {{100.0}, {"Error: Not enough records in custom pointing block", "Info: A block must contain at least 2 records"}},
    };
    for (const Case &c : cases) {
        TimedBlock({0.0, 100.0});
        TimedBlock(c.second);
        EXPECT_EQ(Check(), c.messages);
        // Without this the blocks of one case would overlap those of the next.
        IRReleaseLists();
    }
    TimedBlock({0.0, 100.0});
    // The first request ends at 90.0, inside the block. The second ends at 110.0, past the block
    // end of 100.0, and is reported. The third has the same times but is not a custom request, so
    // it is left alone.
    AddRequest(10.0, 80.0, PH_MODE_CUSTOM);
    AddRequest(90.0, 20.0, PH_MODE_CUSTOM);
    AddRequest(90.0, 20.0, PH_MODE_INERT);
    EXPECT_EQ(Check(), (Lines{"Error: Custom pointing request not covered in file", Span(90.0, 110.0)}));
}

TEST_F(EHAttitudeResolutionTest, GSEPRequestsNeedAFileOfTheirFlagsThatCoversThem)
{
    const char *name = "DAP1N0H2.gsep";
    AddGSEPFile(name, 2, 1, 2, 3, {{0.0, 100.0}, {100.0, 200.0}});
    // The requests do not overlap, so the merge keeps each of them.
    GSEPRequest(10.0, 40.0, 2, 1, 2, 3);    // covered
    // The blocks meet at 100.0 and together span 60.0 to 160.0, yet the request is reported: one
    // single block has to cover it.
    GSEPRequest(60.0, 100.0, 2, 1, 2, 3);   // spans both blocks
    GSEPRequest(300.0, 40.0, 2, 1, 1, 3);   // no file of HGA1
    GSEPRequest(400.0, 40.0, 0, 1, 2, 3);   // no ecliptic flag
    GSEPRequest(500.0, 40.0, 2, 1, 0, 3);   // no HGA flag
    EXPECT_EQ(Resolve(), (Lines{"Error: GSEP pointing request not covered in file",
                                std::string("Info: In GSEP pointing file ") + name, Span(60.0, 160.0),
                                "Error: No matching GSEP pointing file found",
                                "Info: With flags DAP1N0H1 and version 00003", Span(300.0, 340.0),
                                "Error: Ecliptic flag undefined for GSEP request", Span(400.0, 440.0),
                                "Error: HGA selected flag undefined for GSEP request", Span(500.0, 540.0)}));
    // The record times were made relative once; a second resolution keeps them.
    EXPECT_EQ(IRGSEPFile[0]->block[1]->record[1]->timeEntry->time, 200.0);
    // Clears the state left by the errors above before resolving again. Taking the reference date
    // off a second time would turn 200.0 into 200.0 - kRefDate.
    EHExecutionState = 0;
    Resolve();
    EXPECT_EQ(IRGSEPFile[0]->block[1]->record[1]->timeEntry->time, 200.0);
}

TEST_F(EHAttitudeResolutionTest, GSEPFlagsTextOfARequestWithoutAFile)
{
    // With no file loaded at all, the message is the same as for files that do not match. The
    // version is padded to five digits, so 3 reads 00003.
    GSEPRequest(10.0, 50.0, 2, 1, 2, 3);
    EXPECT_EQ(Resolve(), (Lines{"Error: No matching GSEP pointing file found",
                                "Info: With flags DAP1N0H2 and version 00003", Span(10.0, 60.0)}));
}

TEST_F(EHAttitudeResolutionTest, GSEPFilesWithBadBlocks)
{
    AddGSEPFile("EMPTY.gsep", 1, 1, 1, 1, {});
    // The request matches the flags and version of the empty file, but only the missing blocks are
    // reported, not a lack of cover.
    GSEPRequest(10.0, 50.0, 1, 1, 1, 1);
    EXPECT_EQ(Resolve(), Lines{"Error: No blocks in GSEP pointing file EMPTY.gsep"});
    IRReleaseLists();
    EHExecutionState = 0;
    // The repeated 100.0 breaks the strict order. The second block also overlaps the first, but
    // only the record error is expected.
    AddGSEPFile("F.gsep", 1, 1, 1, 1, {{0.0, 100.0, 100.0}, {0.0, 50.0}});
    EXPECT_EQ(Resolve(),
              (Lines{"Error: Invalid GSEP pointing record time " + DateText(kRefDate + 100.0), "Info: In GSEP pointing file F.gsep",
                     "Info: Record time not consecutive within block"}));
    IRReleaseLists();
    EHExecutionState = 0;
    // The same blocks without the repeated time: now the overlap from 0.0 to 50.0 is reported.
    AddGSEPFile("F.gsep", 1, 1, 1, 1, {{0.0, 100.0}, {0.0, 50.0}});
    EXPECT_EQ(Resolve(), (Lines{"Error: Overlapping GSEP pointing block found", "Info: In GSEP pointing file F.gsep",
                                "Info: GSEP block with start time " + DateText(kRefDate) + " end time " +
                                    DateText(kRefDate + 50.0),
                                "Info: overlaps with block start time " + DateText(kRefDate) + " end time " +
                                    DateText(kRefDate + 100.0)}));
}

}  // namespace
