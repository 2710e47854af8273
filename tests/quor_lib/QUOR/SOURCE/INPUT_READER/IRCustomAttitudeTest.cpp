/*
 * Tests the lookup of attitude quaternions in custom blocks and in GSEP files, both by linear
 * interpolation and by a third-order fit that also returns rates. Tests build blocks of timed
 * records, mark them valid and ask for an attitude at an absolute date; the return value tells
 * whether a block covers it. The third-order lookup keeps its coefficients in a global cache,
 * whose contents are checked as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IRCustomAttitude.h"
#include "IRRecordMemory.h"
#include "IRTestSupport.h"

namespace {

// Not zero, so that a lookup which confused absolute dates with times relative to the reference
// date would give a wrong result.
const double REF_DATE = 1000.0;

class IRCustomAttitudeTest : public IRTest {
protected:
    void SetUp() override
    {
        IRTest::SetUp();
        IRPointingRefDate = REF_DATE;
    }

    // The reference date is a global, so it goes back to 0 before the base class cleans up.
    void TearDown() override
    {
        IRPointingRefDate = 0.0;
        IRTest::TearDown();
    }

    // A valid block with a record at each time (relative to the reference date), component 0
    // taking the value given and the others 0, 0.5 and 0.5.
    static IRCustomBlock_t* Block(const std::vector<std::pair<double, double>>& points, int32_t valid = 1)
    {
        // The two kinds of time differ here: records are added with absolute dates, while the
        // block's start and end are relative to the reference date. The list of points must not be
        // empty, because its first and last elements give those bounds.
        IRCustomBlock_t* block = IRAddCustomBlock();
        for (const auto& point : points) {
            const double q[4] = {point.second, 0.0, 0.5, 0.5};
            IRAddCustomRecord(block, q, REF_DATE + point.first);
        }
        block->isValid = valid;
        block->startTime = points.front().first;
        block->endTime = points.back().first;
        return block;
    }
};

// Halfway through the first block, at 5 of 10, component 0 is half of 0.5, which is 0.25. Both
// block ends are measured from the reference date, and a time in the gap from 10 to 20 finds
// nothing.
TEST_F(IRCustomAttitudeTest, LinearLookupInterpolatesInTheBlockThatSpansTheTime)
{
    Block({{0.0, 0.0}, {10.0, 0.5}});
    Block({{20.0, 1.0}, {30.0, 1.4}});
    EXPECT_EQ(IRGetCustomBlockAdded(), 1);
    double q[4] = {};
    ASSERT_EQ(IRGetCustomAttitude(q, REF_DATE + 5.0), 1);
    EXPECT_DOUBLE_EQ(q[0], 0.25);
    EXPECT_DOUBLE_EQ(q[2], 0.5);
    ASSERT_EQ(IRGetCustomAttitude(q, REF_DATE), 1);  // the start of the block
    EXPECT_DOUBLE_EQ(q[0], 0.0);
    ASSERT_EQ(IRGetCustomAttitude(q, REF_DATE + 25.0), 1);
    EXPECT_DOUBLE_EQ(q[0], 1.0);  // 1.2 limited to 1
    EXPECT_EQ(IRGetCustomAttitude(q, REF_DATE + 15.0), 0);  // between the blocks
}

// The second block is valid and spans 25, yet both lookups return 0 because the search does not go
// past an invalid block.
TEST_F(IRCustomAttitudeTest, InvalidFirstBlockEndsEverySearch)
{
    Block({{0.0, 0.0}, {10.0, 0.5}}, 0);
    Block({{20.0, 0.0}, {30.0, 0.5}});
    double q[4] = {};
    double rate[4] = {};
    EXPECT_EQ(IRGetCustomAttitude(q, REF_DATE + 25.0), 0);
    EXPECT_EQ(IRGetCustomAtt3rdOrder(q, rate, REF_DATE + 25.0), 0);
}

// With only two samples the fit is a straight line: 0.5 over 10 time units gives 0.25 at the
// middle and a constant rate of 0.05.
TEST_F(IRCustomAttitudeTest, TwoRecordsGiveALineWithItsSlopeAsRate)
{
    Block({{0.0, 0.0}, {10.0, 0.5}});
    double q[4] = {};
    double rate[4] = {};
    ASSERT_EQ(IRGetCustomAtt3rdOrder(q, rate, REF_DATE + 5.0), 1);
    EXPECT_NEAR(q[0], 0.25, 1e-12);
    EXPECT_NEAR(rate[0], 0.05, 1e-12);
    // Equal values: the minimum and no rate.
    EXPECT_DOUBLE_EQ(q[2], 0.5);
    EXPECT_DOUBLE_EQ(rate[2], 0.0);
    EXPECT_EQ(IRCustomCache.nrOfSamples[0], 2);
}

// Time 12 lies between records 1 and 2, so the cached index is 1 and four samples surround the
// interval. The values rise by 0.1 every 10, which gives 0.12 and a rate of 0.01.
TEST_F(IRCustomAttitudeTest, CoefficientsAreComputedOncePerInterval)
{
    IRCustomBlock_t* block = Block({{0.0, 0.0}, {10.0, 0.1}, {20.0, 0.2}, {30.0, 0.3}, {40.0, 0.4}});
    double q[4] = {};
    double rate[4] = {};
    ASSERT_EQ(IRGetCustomAtt3rdOrder(q, rate, REF_DATE + 12.0), 1);
    EXPECT_EQ(IRCustomCache.recordIndex, 1);
    EXPECT_EQ(IRCustomCache.nrOfSamples[0], 4);
    EXPECT_NEAR(q[0], 0.12, 1e-12);
    EXPECT_NEAR(rate[0], 0.01, 1e-12);
    // A record changed behind the cache's back does not count while the interval stays.
    block->record[2]->quaternion[0] = 0.9;
    ASSERT_EQ(IRGetCustomAtt3rdOrder(q, rate, REF_DATE + 15.0), 1);
    EXPECT_NEAR(q[0], 0.15, 1e-12);
    // The next interval moves the cached index by one and fits again.
    ASSERT_EQ(IRGetCustomAtt3rdOrder(q, rate, REF_DATE + 25.0), 1);
    EXPECT_EQ(IRCustomCache.recordIndex, 2);
    // The untouched line would give 0.25 here; a value above 0.3 shows that the fit now uses the
    // record changed to 0.9.
    EXPECT_GT(q[0], 0.3);
}

// The samples are the cube of the time since 100, so four of them determine the curve exactly. The
// value at 101.5, which is not a sample, must be 1.5 cubed, or 3.375. Evaluation needs the same
// reference time, ranges and minimum that the fit returned.
TEST_F(IRCustomAttitudeTest, FitPassesThroughACubic)
{
    const double times[] = {100.0, 101.0, 102.0, 103.0};
    const double values[] = {0.0, 1.0, 8.0, 27.0};
    double c[4];
    double referenceTime = 0.0;
    double timeRange = 0.0;
    double minimumValue = 0.0;
    double valueRange = 0.0;
    IRComputeCoefficients(4, times, values, c, &referenceTime, &timeRange, &minimumValue, &valueRange);
    EXPECT_EQ(referenceTime, 100.0);
    EXPECT_EQ(timeRange, 3.0);
    EXPECT_EQ(valueRange, 27.0);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(IRComputeValue(4, c, times[i], referenceTime, timeRange, minimumValue, valueRange), values[i],
                    1e-9);
    }
    EXPECT_NEAR(IRComputeValue(4, c, 101.5, referenceTime, timeRange, minimumValue, valueRange), 3.375, 1e-9);
}

TEST_F(IRCustomAttitudeTest, GSEPLookupsNeedAFileOfThePointingFlags)
{
    IRGSEPFile_t* file = IRNewRecord<IRGSEPFile_t>();
    file->eclipticFlag = 1;
    file->northFlag = 2;
    file->hgaFlag = 1;
    file->version = 7;
    IRAppendToList(&IRGSEPFile, &IRNrOfGSEPFiles, file);
    IRCustomBlock_t* block = IRNewRecord<IRCustomBlock_t>();
    IRAppendToList(&file->block, &file->nrOfBlocks, block);
    for (const double time : {0.0, 10.0}) {
        const double q[4] = {time / 20.0, 0.0, 0.0, 1.0};
        IRAddCustomRecord(block, q, time + 2 * REF_DATE);  // the file's times are absolute dates
    }
    // Must come before the lookups, which expect record times on the same scale as the block end
    // of 10 set below.
    IRConvertGSEPRecords();
    block->isValid = 1;
    block->endTime = 10.0;
    IRPointingDef_t pointing = {};
    IRPTRRequest_t* request = &pointing.body.ptrRequest;
    request->gsepVersionDefined = 1;
    request->gsepVersion = 7;
    request->ecliptic = 1;
    request->north = 2;
    request->hga = 1;
    double q[4] = {};
    double rate[4] = {};
    ASSERT_EQ(IRGetGSEPAttitude(&pointing, q, REF_DATE + 5.0), 1);
    EXPECT_DOUBLE_EQ(q[0], 0.25);
    ASSERT_EQ(IRGetGSEPAtt3rdOrder(&pointing, q, rate, REF_DATE + 5.0), 1);
    EXPECT_NEAR(rate[0], 0.05, 1e-12);
    // The request points into pointing, so the flag is changed before the copy is taken. The copy
    // then asks for an hga of 2, which no file has, and both lookups fail.
    request->hga = 2;
    IRPointingDef_t other = pointing;
    EXPECT_EQ(IRGetGSEPAttitude(&other, q, REF_DATE + 5.0), 0);
    EXPECT_EQ(IRGetGSEPAtt3rdOrder(&other, q, rate, REF_DATE + 5.0), 0);
}

TEST_F(IRCustomAttitudeTest, FlagsAndTheEventHandlersCheck)
{
    EXPECT_EQ(IRGetCustomBlockAdded(), 0);
    EXPECT_EQ(IRGetCustomFileLoaded(), 0);
    EXPECT_EQ(IRGetCustomBlockFound(), 0);
    IRAddCustomBlock();
    EXPECT_EQ(IRGetCustomBlockAdded(), 1);
    EXPECT_EQ(IRCheckCustomData(), 1);
    IRPointingDef_t pointing = {};
    EXPECT_NE(IRAddRadioScienceBlock(&pointing), nullptr);
    EXPECT_EQ(pointing.body.ptrRequest.nrOfExtraRecords, 1);
    // The pointing definition is a local variable in no list, so its extra record has to be freed
    // by hand.
    IRFreeList(&pointing.body.ptrRequest.extraRecords, &pointing.body.ptrRequest.nrOfExtraRecords,
               IRFreePlainRecord<PHRadioScienceBlock_t>);
    // The flag for an added block is expected to be 0 only after the lists are released and the
    // syntax data is initialised again.
    IRReleaseLists();
    IRInitialiseSyntaxData();
    EXPECT_EQ(IRGetCustomBlockAdded(), 0);
}

}  // namespace
