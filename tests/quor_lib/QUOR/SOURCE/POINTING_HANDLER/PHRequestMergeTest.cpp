/*
 * Builds pointing requests from lines of text, puts them through the check done while reading or
 * through the merge of the sorted list, and compares what is left with the expected times,
 * durations and messages. The requests, the message buffer, the pointing range and the event
 * arrays are global, so the fixture sets and restores the range and the event flags, and
 * table-driven tests empty the lists between cases. A request is allocated outside any list; it is
 * then either appended to IRPointingRequest or freed by the test. Later tests follow the merged
 * list into the timing records, pointing events and slews derived from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EHEventLists.h"
#include "EventHandler.h"
#include "PHTestSupport.h"

namespace {

// One request of a sequence: its time (seconds), its line and its experiment.
struct PHTimedLine {
    double time;
    std::string line;
    const char* experiment;
};

// A pointing as the list holds it after the check or the merge: time and duration (-1: none).
struct PHPointing {
    double time;
    double duration;
    bool operator==(const PHPointing& other) const
    {
        // Exact comparison of doubles is intended: the times and durations in the tables are
        // copied through or come from sums and differences that leave no rounding error, such as
        // 400 - 100.
        return time == other.time && duration == other.duration;
    }
};

// Lets gtest print a failing list as {100, 300} instead of raw bytes. It has to stay in the
// namespace of PHPointing to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const PHPointing& pointing)
{
    return out << "{" << pointing.time << ", " << pointing.duration << "}";
}

using Pointings = std::vector<PHPointing>;

class PHRequestMergeTest : public PHRequestTest {
protected:
    void SetUp() override
    {
        PHRequestTest::SetUp();
        // A line at time 100 therefore has the absolute start 1000100. The range of 100000 seconds
        // either side is wide enough that nothing is clipped unless a test narrows it.
        IRPointingRefDate = 1000000.0;
        IRPointingStartTime = -100000.0;
        IRPointingEndTime = 100000.0;
        CRComputePointingEvents = 0;
    }

    // These globals outlive the fixture object, so what a test switched on has to be undone here,
    // or the next test would start with pointing events enabled or a shifted reference date.
    void TearDown() override
    {
        CRComputePointingEvents = 0;
        CRPointingEventDefined = 0;
        EHResetPTREvents();
        IRPointingRefDate = 0.0;
        IRPointingStartTime = 0.0;
        IRPointingEndTime = 0.0;
        PHRequestTest::TearDown();
    }

    // A request entry read from its line, at its time, in no list.
    static IRTimelineEntry_t* Request(const PHTimedLine& timed)
    {
        IRTimelineEntry_t* entry = IRNewRecord<IRTimelineEntry_t>();
        entry->timeType = IR_TIME_PLAIN;
        entry->timeEntry = IRNewRecord<IRTimeEntry_t>();
        entry->timeEntry->time = timed.time;
        entry->requestType = IR_REQUEST_POINTING;
        entry->pointingDef = IRNewRecord<IRPointingDef_t>();
        // Without an experiment the fields are left alone; the check then reports the request
        // under the label from CRGetSOCLabel, as RefusalsDescribeBothRequests expects.
        if (timed.experiment != nullptr) {
            entry->pointingDef->hasExperiment = 1;
            entry->pointingDef->experiment = IRNewText(timed.experiment, IR_LABEL_LENGTH);
        }
        AnalysedLine analysed(timed.line);
        int32_t expanded = 0;
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void. A line that fails to parse is reported with its text, and the entry is still
        // returned.
        EXPECT_EQ(PointingHandlerGetRequest(0, analysed.items(), entry, &expanded), 1) << timed.line;
        return entry;
    }

    // An event-timed request entry at the nth occurrence of an event, in no list.
    static IRTimelineEntry_t* EventRequest(const std::string& line, int32_t count)
    {
        // Reuses the plain-time path to parse the line, then replaces the time record by an event
        // record. The 0.0 is a dummy that goes with the freed block, so code reading
        // timeEntry->time must not be given such an entry.
        IRTimelineEntry_t* entry = Request({0.0, line, nullptr});
        IRFreeBlock(&entry->timeEntry);
        entry->timeType = IR_TIME_EVENT;
        entry->eventEntry = IRNewRecord<IREventEntry_t>();
        QUORStringCopy(entry->eventEntry->eventLabel, IR_LABEL_LENGTH, "AOS");
        entry->eventEntry->count = count;
        return entry;
    }

    // Reads the lines as one file does: each checked against the last one kept.
    static void ReadAsOneFile(const std::vector<PHTimedLine>& lines)
    {
        IRTimelineEntry_t* previous = nullptr;
        // A zero from PHCheckRequest does not have to mean an error. NADIR at 100 followed by
        // NADIR_END at 400 gives the START a duration of 300 and returns 0 for the END, which is
        // then freed without a message.
        for (const PHTimedLine& timed : lines) {
            IRTimelineEntry_t* entry = Request(timed);
            if (PHCheckRequest(entry, previous)) {
                IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, entry);
                // Moves on only for a kept entry, so after a refusal the next line is still
                // compared with the last request in the list, and previous never points to a freed
                // entry.
                previous = entry;
            } else {
                IRFreeTimelineEntry(entry);
            }
        }
    }

    // Lists the lines as the sorted pointing request list.
    static void ListRequests(const std::vector<PHTimedLine>& lines)
    {
        // Appends without calling PHCheckRequest, so the merge gets the raw sequence, even one
        // that begins with an END. The lines must be given in time order, and a second call adds
        // to the list instead of replacing it.
        for (const PHTimedLine& timed : lines) {
            IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, Request(timed));
        }
    }

    // Valid only while each listed request has a plain time, since timeEntry is read without a
    // test. Tests that list event-timed requests check counts and records instead.
    static Pointings ListedPointings()
    {
        Pointings pointings;
        for (int32_t k = 0; k < IRNrOfPointingRequests; k++) {
            const IRPointingDef_t* pointing = IRPointingRequest[k]->pointingDef;
            pointings.push_back({IRPointingRequest[k]->timeEntry->time, pointing->hasDuration ? pointing->duration : -1});
        }
        return pointings;
    }

    // The Error texts of the buffer, in order.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const IRMessage& message : IRBufferedMessages()) {
            // The explanatory Info lines that follow an error are skipped here;
            // RefusalsDescribeBothRequests compares them in full.
            if (message.severity == QUOR_ERROR) {
                errors.push_back(message.text);
            }
        }
        return errors;
    }
};

TEST_F(PHRequestMergeTest, SamenessComparesThePointingButNotItsTimingOrCounts)
{
    // Duration, observation, command count and the FIXED flag do not matter, and group tags match
    // regardless of case. RW_ZERO_CRS_ALLOWED=FALSE equals leaving it out. Two identical lines
    // with MOSAIC_TYPE=SINGLE or with DER_ANG1_START are still expected to differ, so such
    // requests must not be joined by the merge.
    const struct {
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {"NADIR (OBSERVATION=1 DURATION=5 NR_OF_MTL_COMMANDS=2)", "NADIR (RW_ZERO_CRS_EXCEPTION=TRUE)", true},
        {"NADIR (NORTH=TRUE)", "NADIR (NORTH=TRUE [FIXED])", true},
        {"NADIR (GROUP_TAG=A)", "NADIR (GROUP_TAG=a)", true},
        {"NADIR (GROUP_TAG=A)", "NADIR", false},
        {"NADIR (POSITION_ANGLE=1 OFFSET_ANGLE=2)", "NADIR (POSITION_ANGLE=1 OFFSET_ANGLE=3)", false},
        {"INERT (RA=1 DEC=2)", "INERT (RA=1 DEC=2.5)", false},
        {"TRACK (OBJECT=MOON)", "TRACK (OBJECT=PHOBOS)", false},
        {"LIMB (LATITUDE=1 HEIGHT=2)", "LIMB (LATITUDE=1)", false},
        {"NADIR (PITCH=1)", "NADIR (YAW=1)", false},
        {"NADIR (SLEW_POLICY=SMOOTH)", "NADIR", false},
        {"NADIR (MOSAIC_TYPE=SINGLE)", "NADIR (MOSAIC_TYPE=SINGLE)", false},
        {"NADIR (RW_ZERO_CRS_ALLOWED=FALSE)", "NADIR", true},
        {"NADIR (RW_ZERO_CRS_ALLOWED=TRUE)", "NADIR", false},
        {"NADIR (DER_ANG1_START=1)", "NADIR (DER_ANG1_START=1)", false},
    };
    for (const auto& c : cases) {
        IRTimelineEntry_t* first = Request({0, c.first, nullptr});
        IRTimelineEntry_t* second = Request({0, c.second, nullptr});
        EXPECT_EQ(PHCheckIfSameRequest(&first->pointingDef->body.ptrRequest, &second->pointingDef->body.ptrRequest),
                  c.same ? 1 : 0)
            << c.first << " / " << c.second;
        IRFreeTimelineEntry(first);
        IRFreeTimelineEntry(second);
    }
}

TEST_F(PHRequestMergeTest, RequestsOfOneFileAreCheckedAgainstTheLastKept)
{
    const std::string explicitEnd = "Explicit pointing END not allowed here";
    const std::string otherMode = "Pointing END incompatible with pointing START";
    // The mode is compared before the duration: WARMUP_END after NADIR (DURATION=50) gives the
    // incompatible END error, not the explicit END one. A start may lie slightly before the
    // previous end: with 100 + 200 = 300, a WARMUP at 299.5 is kept and the earlier duration stays
    // 200, while one at 150 is refused. A start only 0.5 after the previous start is refused too.
    const struct {
        std::vector<PHTimedLine> lines;
        Pointings kept;
        std::vector<std::string> errors;
    } cases[] = {
        {{{100, "NADIR", nullptr}, {400, "NADIR_END", nullptr}}, {{100, 300}}, {}},
        {{{100, "NADIR", nullptr}, {400, "NADIR_END", nullptr}, {500, "NADIR_END", nullptr}}, {{100, 300}}, {explicitEnd}},
        {{{100, "NADIR (DURATION=50)", nullptr}, {400, "NADIR_END", nullptr}}, {{100, 50}}, {explicitEnd}},
        {{{100, "NADIR (DURATION=50)", nullptr}, {400, "WARMUP_END", nullptr}}, {{100, 50}}, {otherMode}},
        {{{100, "NADIR", nullptr}, {400, "WARMUP_END", nullptr}}, {{100, -1}}, {otherMode}},
        {{{100, "NADIR", "EXP"}, {400, "NADIR_END", "OTHER"}}, {{100, -1}},
         {"Pointing START/END experiments incompatible"}},
        {{{100, "NADIR_END", nullptr}}, {}, {"Pointing END not allowed at start of file"}},
        {{{100, "NADIR", nullptr}, {100.5, "NADIR", nullptr}}, {{100, -1}}, {"Invalid pointing start time"}},
        {{{100, "NADIR (DURATION=200)", nullptr}, {150, "WARMUP", nullptr}}, {{100, 200}}, {"Invalid pointing start time"}},
        {{{100, "NADIR (DURATION=200)", nullptr}, {299.5, "WARMUP", nullptr}}, {{100, 200}, {299.5, -1}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back().line);
        // All cases share the global list and message buffer, so both are emptied first; otherwise
        // the results of earlier cases would be counted again.
        IRReleaseLists();
        IRResetErrorBuffer();
        ReadAsOneFile(c.lines);
        EXPECT_EQ(ListedPointings(), c.kept);
        EXPECT_EQ(Errors(), c.errors);
    }
}

TEST_F(PHRequestMergeTest, RefusalsDescribeBothRequests)
{
    ReadAsOneFile({{100, "NADIR (DURATION=50)", nullptr}, {400, "NADIR_END", nullptr}});
    // A second call starts with no previous request, as a new file does, so this NADIR at 100 is
    // not checked against the one at 100 already in the list. Time 100 prints as 00:01:40 and 400
    // as 00:06:40.
    ReadAsOneFile({{100, "NADIR", "EXP"}, {400, "NADIR_END", nullptr}});
    EXPECT_EQ(IRBufferedMessages(),
              (Messages{PHError("Explicit pointing END not allowed here"),
                        PHInfo("Previous request has DURATION already defined"),
                        PHInfo("or an explicit pointing request END specified"),
                        PHInfo("START request: NADIR at 00:01:40 (duration 50 [seconds])"),
                        PHInfo("END request: NADIR at 00:06:40"), PHError("Pointing START/END experiments incompatible"),
                        PHInfo("START experiment EXP END experiment " + std::string(CRGetSOCLabel())),
                        PHInfo("START request: NADIR at 00:01:40"), PHInfo("END request: NADIR at 00:06:40")}));
}

TEST_F(PHRequestMergeTest, EventTimedEndIsPairedWithItsStart)
{
    IRTimelineEntry_t* start = EventRequest("NADIR", 1);
    IRTimelineEntry_t* end = EventRequest("NADIR_END", 2);
    IRTimelineEntry_t* other = EventRequest("WARMUP_END", 3);
    EXPECT_EQ(PHCheckRequest(start, nullptr), 1);
    // The time of an event is not known here, so no duration can be computed. The END is kept as
    // an entry of its own and linked to its START in both directions. WARMUP_END is accepted as
    // well, but stays unpaired because its mode differs.
    EXPECT_EQ(PHCheckRequest(end, start), 1);
    EXPECT_EQ(PHCheckRequest(other, start), 1);
    EXPECT_EQ(start->pointingDef->body.pairedPointing, end->pointingDef);
    EXPECT_EQ(start->pointingDef->body.pairedEvent, end->eventEntry);
    EXPECT_EQ(end->pointingDef->body.pairedPointing, start->pointingDef);
    EXPECT_EQ(other->pointingDef->body.pairedPointing, nullptr);
    for (IRTimelineEntry_t* entry : {start, end, other}) {
        IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, entry);
    }
    // Drops whatever the three checks may have reported, so that the errors compared below come
    // from the merge alone.
    IRResetErrorBuffer();
    // The merge leaves event-timed requests in the list, makes no timing record for them and
    // reports them with one error for all three.
    PHMergePointingRequests(1);
    EXPECT_EQ(IRNrOfPointingRequests, 3);
    EXPECT_EQ(IRNrOfPTRRequests, 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Some pointing requests could not be handled"});
}

TEST_F(PHRequestMergeTest, MergeClosesRepeatsAndRefusesOverlaps)
{
    const std::string sameStart = "Invalid pointing start time";
    // Unlike the check while reading, the merge joins a repeat of the same pointing, even one only
    // 0.5 after the first. The later end wins: with DURATION=100 at 100, a repeat at 150 lasting
    // 20 ends at 170 and changes nothing, while one lasting 80 ends at 230 and gives 130. An open
    // START at 100 with a repeat at 150 lasting 30 has the provisional end 180, so an END at 160
    // leaves 80 and an END at 400 gives 300.
    const struct {
        std::vector<PHTimedLine> lines;
        Pointings merged;
        std::vector<std::string> errors;
    } cases[] = {
        // START, the same START, END, END: one pointing, final at the second END.
        {{{100, "NADIR", nullptr}, {200, "NADIR", nullptr}, {400, "NADIR_END", nullptr}, {500, "NADIR_END", nullptr}},
         {{100, 400}},
         {}},
        // Only the first END: the duration stays provisional and is dropped.
        {{{100, "NADIR", nullptr}, {200, "NADIR", nullptr}, {400, "NADIR_END", nullptr}}, {{100, -1}}, {}},
        {{{100, "NADIR (DURATION=200)", nullptr}, {150, "WARMUP", nullptr}}, {{100, 200}}, {sameStart}},
        {{{100, "NADIR (DURATION=200)", nullptr}, {299.5, "WARMUP", nullptr}}, {{100, 200}, {299.5, -1}}, {}},
        {{{100, "NADIR", nullptr}, {100.5, "WARMUP", nullptr}}, {{100, -1}}, {sameStart}},
        // A repeat with a duration gives a START still waiting for its END a provisional duration.
        {{{100, "NADIR", nullptr}, {100.5, "NADIR (DURATION=30)", nullptr}}, {{100, -1}}, {}},
        {{{100, "NADIR", nullptr}, {150, "NADIR (DURATION=30)", nullptr}, {160, "NADIR_END", nullptr}}, {{100, 80}}, {}},
        {{{100, "NADIR", nullptr}, {150, "NADIR (DURATION=30)", nullptr}, {400, "NADIR_END", nullptr}}, {{100, 300}}, {}},
        {{{100, "NADIR (DURATION=100)", nullptr}, {150, "NADIR (DURATION=20)", nullptr}}, {{100, 100}}, {}},
        {{{100, "NADIR (DURATION=100)", nullptr}, {150, "NADIR (DURATION=80)", nullptr}}, {{100, 130}}, {}},
        {{{100, "NADIR (DURATION=100)", nullptr}, {300, "NADIR", nullptr}}, {{100, 100}, {300, -1}}, {}},
        {{{100, "NADIR (DURATION=100)", nullptr}, {300, "NADIR_END", nullptr}},
         {{100, 100}},
         {"Explicit pointing END not allowed here"}},
        {{{100, "NADIR", nullptr}, {300, "WARMUP_END", nullptr}},
         {{100, -1}},
         {"Pointing END incompatible with pointing START"}},
        {{{100, "NADIR", "EXP"}, {300, "NADIR_END", "OTHER"}},
         {{100, -1}},
         {"Pointing START/END experiments incompatible"}},
        {{{100, "NADIR_END", nullptr}, {200, "NADIR", nullptr}}, {{200, -1}}, {"Pointing END not allowed at start of file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back().line + " at " + std::to_string(c.lines.back().time));
        IRReleaseLists();
        IRResetErrorBuffer();
        ListRequests(c.lines);
        PHMergePointingRequests(1);
        EXPECT_EQ(ListedPointings(), c.merged);
        EXPECT_EQ(Errors(), c.errors);
        // Each pointing left in the list has a plain time, so it must have exactly one timing
        // record.
        EXPECT_EQ(IRNrOfPTRRequests, IRNrOfPointingRequests);
    }
}

TEST_F(PHRequestMergeTest, MergedRequestDropsADisagreeingExperimentAndAddsMTLCommands)
{
    // Three starts of the same pointing become one request. The command counts add up to 2 + 3 =
    // 5, and EXP against OTHER leaves no experiment at all; the third request, which names none,
    // does not bring one back.
    ListRequests({{100, "NADIR (NR_OF_MTL_COMMANDS=2)", "EXP"}, {200, "NADIR (NR_OF_MTL_COMMANDS=3)", "OTHER"},
                  {300, "NADIR", nullptr}});
    PHMergePointingRequests(0);
    ASSERT_EQ(IRNrOfPointingRequests, 1);
    const IRPointingDef_t* pointing = IRPointingRequest[0]->pointingDef;
    EXPECT_EQ(pointing->hasExperiment, 0);
    EXPECT_EQ(pointing->body.ptrRequest.nrOfMTLCommandsDefined, 1);
    EXPECT_EQ(pointing->body.ptrRequest.nrOfMTLCommands, 5);
}

TEST_F(PHRequestMergeTest, RequestsAreClippedToThePointingRange)
{
    // Narrows the range of SetUp to 0..1000. A pointing from -100 lasting 300 ends at 200 and
    // becomes {0, 200}; one from 990 lasting 100 is cut to 10. Without a duration, a pointing
    // lasts until the next start, so the NADIR at -100 would keep just 0.3 seconds and is dropped,
    // as is the WARMUP that starts 0.4 seconds before the end.
    IRPointingStartTime = 0.0;
    IRPointingEndTime = 1000.0;
    const struct {
        std::vector<PHTimedLine> lines;
        Pointings clipped;
    } cases[] = {
        {{{-100, "NADIR (DURATION=300)", nullptr}, {500, "WARMUP", nullptr}}, {{0, 200}, {500, -1}}},
        {{{-300, "NADIR", nullptr}, {-100, "WARMUP (DURATION=300)", nullptr}}, {{0, 200}}},
        {{{-100, "NADIR (DURATION=50)", nullptr}, {500, "WARMUP", nullptr}}, {{500, -1}}},
        {{{-100, "NADIR", nullptr}, {0.3, "WARMUP", nullptr}}, {{0.3, -1}}},
        {{{500, "NADIR", nullptr}, {990, "WARMUP (DURATION=100)", nullptr}, {1095, "NADIR", nullptr}},
         {{500, -1}, {990, 10}}},
        {{{500, "NADIR", nullptr}, {999.6, "WARMUP", nullptr}, {1200, "NADIR", nullptr}}, {{500, -1}}},
    };
    for (const auto& c : cases) {
        IRReleaseLists();
        ListRequests(c.lines);
        PHMergePointingRequests(1);
        EXPECT_EQ(ListedPointings(), c.clipped) << c.lines[0].time;
    }
}

TEST_F(PHRequestMergeTest, TimingRecordsAndPointingEventsFollowTheList)
{
    // Both flags are set before the merge, which is the call that fills the event arrays.
    CRComputePointingEvents = 1;
    CRPointingEventDefined = 1;
    ListRequests({{100, "NADIR (OBSERVATION=7 DURATION=50)", nullptr}, {200, "WARMUP (OBSERVATION=7)", nullptr},
                  {300, "NADIR (OBSERVATION=9)", nullptr}, {400, "WARMUP", nullptr}});
    PHMergePointingRequests(1);
    ASSERT_EQ(IRGetNrOfPTRRequests(), 4);
    const IRPTRRequest_t* first = IRGetPTRRequest(0);
    // The timing record is the request inside the list entry, not a copy, so it is valid only as
    // long as that entry.
    EXPECT_EQ(first, &IRPointingRequest[0]->pointingDef->body.ptrRequest);
    EXPECT_EQ(first->absStart, 1000100.0);
    EXPECT_EQ(first->hasDuration, 1);
    EXPECT_EQ(first->absEnd, 1000150.0);
    EXPECT_EQ(IRGetPTRRequest(1)->hasDuration, 0);
    ASSERT_EQ(EHNrOfPTREvents, 4);
    // A count is the observation number times 1000 plus a running number within it: 7001 and 7002
    // for observation 7. The last request has no OBSERVATION and is counted as if it had the next
    // number, 10.
    const int expectedCounts[] = {7001, 7002, 9001, 10001};
    // The first duration is the explicit 50. The next two run to the following start, 300 - 200
    // and 400 - 300, although their timing records have no duration. The last pointing has no
    // successor and gets 0.
    const double expectedDurations[] = {50, 100, 100, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(EHPTREventCount[i], expectedCounts[i]);
        EXPECT_EQ(EHPTREventStartTime[i], 1000100.0 + 100 * i);
        EXPECT_EQ(EHPTREventDuration[i], expectedDurations[i]);
    }
    EXPECT_EQ(IRGetNrOfPTRSlews(), 0);
}

// The event-timed request between two pointings takes a list slot but no timing record.
TEST_F(PHRequestMergeTest, SlewsJoinConsecutiveTimingRecordsInTheMissionFormat)
{
    SetSetting(USE_RUFF_PTR_FORMAT, 1);
    // The pointings give one slew. The gap from 200 to 200.0005 is too small for one, the gap from
    // 300.0005 to 350 counts, and the NADIR at 350 has no duration, so no gap opens before 400.
    ListRequests({{100, "NADIR (DURATION=100)", nullptr}, {200.0005, "WARMUP (DURATION=100)", nullptr}});
    IRAppendToList(&IRPointingRequest, &IRNrOfPointingRequests, EventRequest("NADIR", 1));
    ListRequests({{350, "NADIR", nullptr}, {400, "WARMUP", nullptr}});
    // Parsing leaves slewEstimator at 1, so the slewType of 0 expected below shows that the value
    // comes from the request before the slew.
    IRPointingRequest[1]->pointingDef->body.ptrRequest.slewEstimator = 0;
    PHMergePointingRequests(0);
    ASSERT_EQ(IRGetNrOfPTRSlews(), 1);
    EXPECT_EQ(IRGetPTRSlew(0)->prevEnd, 1000300.0005);
    EXPECT_EQ(IRGetPTRSlew(0)->nextStart, 1000350.0);
    EXPECT_EQ(IRGetPTRSlew(0)->slewType, 0);
    SetSetting(USE_RUFF_PTR_FORMAT, 0);
    // Merging the same list again must clear the slew found before, so the slews are rebuilt by
    // each merge and not added to.
    PHMergePointingRequests(0);
    EXPECT_EQ(IRGetNrOfPTRSlews(), 0);
}

}  // namespace
