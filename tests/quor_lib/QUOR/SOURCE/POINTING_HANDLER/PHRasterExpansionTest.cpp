/*
 * Exercises the expansion of one raster request line into separate pointing requests, checking
 * place, time, mosaic role and the observation entries that follow each point. A test has the base
 * fixture make a timeline entry and parse a line into it; the parser appends the points to the
 * global pointing request list, and the tests read them back from there. That list, the input
 * choices, the loaded files and the base directory are shared state. Two expansions within one
 * test therefore have IRReleaseLists between them, and the fixture resets the rest afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IRFileReader.h"
#include "PHParamTables.h"
#include "PHTestSupport.h"

namespace {

// Adds the raster helpers to the request fixture and undoes the global reader state that the
// observation tests change.
class PHRasterExpansionTest : public PHRequestTest {
protected:
    void TearDown() override
    {
        // These globals outlive the fixture object, so a skipped include parser or a changed base
        // directory would carry over into the next test. The base class tears down last.
        IRResetInputChoices();
        CRSkipIncludeFileParser = 0;
        IRResetLoadedFiles();
        IRSetBaseDirectory(".");
        PHRequestTest::TearDown();
    }

    // The raster points appended to the pointing request list, in order.
    static std::vector<IRTimelineEntry_t*> Points()
    {
        // The vector borrows the list's own entries. It covers the whole list, not just the latest
        // expansion, so points left from an earlier one would be counted too.
        std::vector<IRTimelineEntry_t*> points;
        for (int32_t i = 0; i < IRGetNrOfPointingRequests(); i++) {
            IRTimelineEntry_t* entry = IRGetPointingRequest(i);
            // Include entries can stand between the points when a raster has an observation, so
            // they are filtered out here.
            if (entry->requestType == IR_REQUEST_POINTING) {
                points.push_back(entry);
            }
        }
        return points;
    }

    // Expands the raster of the line at 100 s with a duration of 60 s.
    std::vector<IRTimelineEntry_t*> Expand(const std::string& parameters, const char* experiment = nullptr)
    {
        IRTimelineEntry_t* entry = NewEntry(experiment);
        int32_t expanded = 0;
        // The checks are EXPECT because a GoogleTest ASSERT cannot be used in a function that
        // returns a value; callers assert the size before they index. The one minute becomes the
        // 60 s used in the expected times.
        EXPECT_EQ(Parse("NADIR (DURATION=1 [minutes] RASTER_WIDTH_START=0 RASTER_WIDTH_DELTA=1 "
                        "RASTER_HEIGHT_START=10 RASTER_HEIGHT_DELTA=5 RASTER_SLEW_TIME=5 " +
                            parameters + ")",
                        entry, &expanded),
                  1);
        EXPECT_EQ(IRBufferedMessages(), Messages{});
        EXPECT_EQ(expanded, 1);
        return Points();
    }
};

// With the starts and deltas from Expand, this grid has widths 0, 1, 2 and heights 10, 15.
const char* const PH_THREE_BY_TWO = "RASTER_WIDTH_POINTS=3 RASTER_HEIGHT_POINTS=2 RASTER_MODE=OFF_SC_ANGLES "
                                    "NR_OF_MTL_COMMANDS=3";

TEST_F(PHRasterExpansionTest, PointsFollowThePathWithTheirTimesAndMosaicPlaces)
{
    // Without JUMP the path turns back at the end of a line, so WIDTH_HEIGHT runs 0, 1, 2, 2, 1,
    // 0; with JUMP each line restarts at its first value. Within a line the step is 60 + 5 = 65 s,
    // and at a change of line the 7 s replace the slew, giving 67 s: 230 is followed by 297. This
    // holds for the paths without JUMP too when a jump time is given.
    const struct {
        const char* path;
        std::vector<double> widths;
        std::vector<double> heights;
        std::vector<double> times;  // duration 60, slew 5, jump 7
    } cases[] = {
        {"WIDTH_HEIGHT", {0, 1, 2, 2, 1, 0}, {10, 10, 10, 15, 15, 15}, {100, 165, 230, 297, 362, 427}},
        {"WIDTH_JUMP_HEIGHT", {0, 1, 2, 0, 1, 2}, {10, 10, 10, 15, 15, 15}, {100, 165, 230, 297, 362, 427}},
        {"HEIGHT_WIDTH", {0, 0, 1, 1, 2, 2}, {10, 15, 15, 10, 10, 15}, {100, 165, 232, 297, 364, 429}},
        {"HEIGHT_JUMP_WIDTH", {0, 0, 1, 1, 2, 2}, {10, 15, 10, 15, 10, 15}, {100, 165, 232, 297, 364, 429}},
    };
    const std::vector<int32_t> types = {PH_MOSAIC_START, PH_MOSAIC_INTER, PH_MOSAIC_INTER,
                                        PH_MOSAIC_INTER, PH_MOSAIC_INTER, PH_MOSAIC_END};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IRReleaseLists();
        const std::vector<IRTimelineEntry_t*> points =
            Expand(std::string(PH_THREE_BY_TWO) + " RASTER_JUMP_TIME=7 RASTER_PATH=" + c.path);
        ASSERT_EQ(points.size(), 6u);
        for (size_t i = 0; i < points.size(); i++) {
            SCOPED_TRACE(i);
            const IRPTRRequest_t& point = points[i]->pointingDef->body.ptrRequest;
            EXPECT_EQ(point.crossSCAngle, c.widths[i]);
            EXPECT_EQ(point.alongSCAngle, c.heights[i]);
            EXPECT_EQ(points[i]->timeEntry->time, c.times[i]);
            EXPECT_EQ(point.mosaicType, types[i]);
            EXPECT_EQ(point.mosaicPointNumber, static_cast<int32_t>(i) + 1);
            // The MTL commands of the line belong to the first point alone, so they are not
            // repeated at each raster position.
            EXPECT_EQ(point.nrOfMTLCommandsDefined, i == 0 ? 1 : 0);
            EXPECT_EQ(points[i]->pointingDef->duration, 60.0);
        }
    }
}

TEST_F(PHRasterExpansionTest, SingleAndConvertedPoints)
{
    // A grid of one point is neither start nor end but has its own mosaic type. No raster mode is
    // given, and the start values land in yaw (0) and pitch (10).
    const std::vector<IRTimelineEntry_t*> single = Expand("RASTER_WIDTH_POINTS=1 RASTER_HEIGHT_POINTS=1");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->pointingDef->body.ptrRequest.mosaicType, PH_MOSAIC_SINGLE);
    EXPECT_EQ(single[0]->pointingDef->body.ptrRequest.pitch, 10.0);
    EXPECT_EQ(single[0]->pointingDef->body.ptrRequest.yaw, 0.0);

    // Pitch and yaw points: the width is the yaw, the height the pitch; folded when asked.
    IRReleaseLists();
    // Set after the first expansion, which needs its pitch left unfolded. The second point then
    // has yaw 0 + 1 = 1 and pitch 10 kept as given values, while its pitch is zeroed and the axis
    // becomes a USER one.
    SetSetting(PITCH_YAW_POW_OPT, 1);
    const std::vector<IRTimelineEntry_t*> folded =
        Expand("RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=1 RASTER_MODE=PITCH_YAW");
    ASSERT_EQ(folded.size(), 2u);
    const IRPTRRequest_t& second = folded[1]->pointingDef->body.ptrRequest;
    EXPECT_EQ(second.pitchYawConverted, 1);
    EXPECT_EQ(second.givenYaw, 1.0);
    EXPECT_EQ(second.givenPitch, 10.0);
    EXPECT_EQ(second.pointingAxis, PH_AXIS_USER);
    EXPECT_EQ(second.pitch, 0.0);
}

TEST_F(PHRasterExpansionTest, EventTimedPointsMoveTheirDelta)
{
    IRTimelineEntry_t* entry = NewEntry();
    // Turns the entry from absolute time to event time, so the expansion has to shift the event
    // record instead.
    IRFreeSafeMemory(&entry->timeEntry);
    entry->timeType = IR_TIME_EVENT;
    entry->eventEntry = IRNewRecord<IREventEntry_t>();
    entry->eventEntry->hasExecutionTime = 1;
    entry->eventEntry->executionTime = 1000.0;
    int32_t expanded = 0;
    // The line has no duration, so the second point comes just one slew of 5 s later: delta 5 and
    // execution time 1000 + 5 = 1005.
    ASSERT_EQ(Parse("NADIR (RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=1 RASTER_WIDTH_START=0 RASTER_WIDTH_DELTA=1 "
                    "RASTER_HEIGHT_START=0 RASTER_HEIGHT_DELTA=1 RASTER_SLEW_TIME=5)",
                    entry, &expanded),
              1);
    const std::vector<IRTimelineEntry_t*> points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->eventEntry->hasDelta, 0);
    EXPECT_EQ(points[1]->eventEntry->hasDelta, 1);
    EXPECT_EQ(points[1]->eventEntry->delta, 5.0);
    EXPECT_EQ(points[1]->eventEntry->executionTime, 1005.0);
    // The second point needs an event record of its own, or moving its delta would also move the
    // source entry.
    EXPECT_NE(points[1]->eventEntry, entry->eventEntry);
}

// Kept unparsed, the observation file is one include entry, copied after every point.
TEST_F(PHRasterExpansionTest, ObservationIncludeFollowsEveryPoint)
{
    InputReaderSetInputType(1, 1, 0);
    CRSkipIncludeFileParser = 1;
    Expand("RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=1 RASTER_OBSERVATION=\"raster_obs.itl\"", "SPEC");
    // Two points, each with its include entry directly behind it, make four requests; the loop
    // below steps over them in pairs.
    ASSERT_EQ(IRGetNrOfPointingRequests(), 4);
    for (int32_t i = 0; i < 4; i += 2) {
        SCOPED_TRACE(i);
        const IRTimelineEntry_t* point = IRGetPointingRequest(i);
        const IRTimelineEntry_t* include = IRGetPointingRequest(i + 1);
        EXPECT_EQ(point->requestType, IR_REQUEST_POINTING);
        ASSERT_EQ(include->requestType, IR_REQUEST_INCLUDE);
        EXPECT_STREQ(include->includeDef->fileName, "raster_obs.itl");
        EXPECT_STREQ(include->includeDef->experiment, "SPEC");
        EXPECT_EQ(include->timeEntry->time, point->timeEntry->time);
    }
    // The file stays unread, so it adds nothing to the timeline.
    EXPECT_EQ(IRGetNrOfTimelineEntries(), 0);
}

TEST_F(PHRasterExpansionTest, ObservationFileIsReadOnlyWhenTheTimelineAllowsPointing)
{
    IRSetBaseDirectory(QUOR_TEST_DATA_DIR "/quor_lib/QUOR/SOURCE/POINTING_HANDLER/data");
    // The observation file's relative times need the reference date and window of the file; its
    // experiment is not described here.
    IRSetCrossChecking(0);
    IRFileLevel_t* level = IRGetCurrentFileLevel();
    level->hasRefDate = 1;
    level->hasStartTime = 1;
    level->hasEndTime = 1;
    // One day, which holds the raster points at 100 s and 165 s.
    level->endTime = 86400.0;
    const std::string raster = "RASTER_WIDTH_POINTS=2 RASTER_HEIGHT_POINTS=1 RASTER_OBSERVATION=\"raster_obs.itl\"";
    // With these input choices the points are still expanded, but the observation file is not
    // opened.
    InputReaderSetInputType(1, 0, 1);
    EXPECT_EQ(Expand(raster).size(), 2u);
    EXPECT_EQ(IRGetNrOfLoadedFiles(), 0);

    IRReleaseLists();
    InputReaderSetInputType(1, 1, 0);
    EXPECT_EQ(Expand(raster).size(), 2u);
    // One loaded file is registered although its entries are added for two points.
    ASSERT_EQ(IRGetNrOfLoadedFiles(), 1);
    EXPECT_NE(strstr(IRGetLoadedFile(0)->fileName, "raster_obs.itl"), nullptr);
    // The file's two entries follow each of the two points.
    ASSERT_EQ(IRGetNrOfTimelineEntries(), 4);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_STREQ(IRGetTimelineEntry(i)->actionDef->mode, i % 2 == 0 ? "MODE_SCAN" : "MODE_IDLE");
    }
    // Reading the observation must leave the file level it started from as the current one.
    EXPECT_EQ(IRNrOfFileLevels, 1);
}

}  // namespace
