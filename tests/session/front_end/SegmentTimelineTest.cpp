/*
 * Checks how a JSON segment timeline becomes a sorted, optionally filtered list of segments, and
 * how a lighter checker accepts or refuses files of the same layout. The texts come from writeCase
 * or from files under DATA_DIR; the tests then compare the answer of the load, the members it
 * leaves behind and the lines it logged. A filter has to be set before the load it is meant for,
 * because its effect shows in that load's segments and log. Taking the log lines also removes
 * them, so a comparison covers what was logged since the last one.
 */
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrontEndData.h"
#include "LoggedLines.h"
#include "ReportHandler.h"
#include "SegmentTimelineText.h"
#include "TestFolder.h"
#include "TimelineAttitude.h"
#include "TimelineSegment.h"

namespace {

// Writes the text to a file of its own and answers its path.
std::string writeCase(const std::string& text)
{
    // The name is fixed, so a call overwrites the text of the call before: load one case before
    // writing the next.
    const std::string path = testFolder() + "/segment_timeline_case.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path reaches a reader.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class SegmentTimelineTest : public ::testing::Test {
protected:
    SegmentTimelineTest() : log(0), reader(&log) {}

    // Also accepts a text that is no time, such as "noon", and hands the invalid time on, which is
    // how the inactive filter is tested.
    void setFilter(const std::string& start, const std::string& end, bool resize)
    {
        AbsTime filterStart = timeOf(start);
        AbsTime filterEnd = timeOf(end);
        reader.setTimeFilter(filterStart, filterEnd, resize);
    }

    int load(const std::string& fileName) { return reader.loadFromJsonFile(DATA_DIR + fileName); }

    // Names come in stored order, so one comparison checks the selection and the sorting together.
    std::vector<std::string> keptNames() const
    {
        std::vector<std::string> names;
        for (const SegmentInstance& segment : reader.segments) {
            names.push_back(segment.segmentDefinition);
        }
        return names;
    }

    LogLines logged() { return takeLogLines(log, "SKIFF"); }

    // Declared ahead of the reader, which is built with its address: members are destroyed in
    // reverse order, so the log outlives the reader.
    ReportHandler log;
    TimelineSegment reader;
};

// The order is trajectory, mnemonic, name, segments, and a missing name is reported as the
// Scenario field. A member of the wrong type counts as missing, as the number 1 does for the
// trajectory, and an unclosed text fails at the first member although a trajectory stands in it.
// What was read before the gap stays stored: with trajectory T and name N but no mnemonic, T is
// kept and the name is still empty.
TEST_F(SegmentTimelineTest, RequiredMembersAreReadInOrderAndTheFirstMissingOneEndsTheLoad)
{
    struct Case {
        std::string text;
        std::string message;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"", "Trajectory field not found", {"", "", ""}},
        {"{\"trajectory\": \"T\"", "Trajectory field not found", {"", "", ""}},
        {"[\"trajectory\", \"mnemonic\"]", "Trajectory field not found", {"", "", ""}},
        {"{\"trajectory\": 1}", "Trajectory field not found", {"", "", ""}},
        {"{\"trajectory\": \"T\", \"name\": \"N\"}", "Mnemonic field not found", {"T", "", ""}},
        {"{\"trajectory\": \"T\", \"mnemonic\": \"M\", \"segments\": []}", "Scenario field not found", {"T", "M", ""}},
        {"{\"trajectory\": \"T\", \"mnemonic\": \"M\", \"name\": \"N\"}", "Segments field not found", {"T", "M", "N"}},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so that the empty strings expected cannot be hidden by
        // values stored in the case before.
        TimelineSegment fresh(&log);
        EXPECT_EQ(fresh.loadFromJsonFile(writeCase(c.text)), -1) << c.text;
        EXPECT_EQ(logged(), (LogLines{{"ERROR", c.message}})) << c.text;
        EXPECT_EQ((std::vector<std::string>{fresh.trajectory, fresh.mnemonic, fresh.name}), c.stored) << c.text;
    }
}

// The default block is looked at after the segments, and false, not being a string, counts as
// missing. The answer is then -1 with the segment list already filled and its period logged, so -1
// does not mean that the reader is empty.
TEST_F(SegmentTimelineTest, MissingDefaultBlockKeepsTheSegmentsRead)
{
    const std::string text = "{\"trajectory\": \"T\", \"mnemonic\": \"M\", \"name\": \"N\", \"segments\": "
                             "[{\"start\": \"2015-03-03T10:00:00\", \"end\": \"2015-03-03T11:00:00\"}],"
                             "\"default_block\": false}";
    EXPECT_EQ(reader.loadFromJsonFile(writeCase(text)), -1);
    ASSERT_EQ(reader.segments.size(), 1u);
    // A segment without a slew policy gets NONE with no warning, unlike one with an unknown policy
    // text.
    EXPECT_EQ(reader.segments[0].slewPolicy, SegmentInstance::NONE);
    EXPECT_EQ(logged(), (LogLines{{"INFO", "Timeline Start/End time : (2015-03-03T10:00:00 - 2015-03-03T11:00:00)"},
                                  {"ERROR", "Default_block field not found"}}));
}

// Here a segments member that is present but unusable does not fail the load: an object logs an
// error, an empty list a warning, and both answer 0. No timeline period is logged, as there is no
// segment to take it from.
TEST_F(SegmentTimelineTest, SegmentsThatAreNotAListOrEmptyGoOnToTheDefaultBlock)
{
    const std::string head = "{\"trajectory\": \"T\", \"mnemonic\": \"M\", \"name\": \"N\", \"default_block\": \"B\", ";
    EXPECT_EQ(reader.loadFromJsonFile(writeCase(head + "\"segments\": {}}")), 0);
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "Segments field is not a list"}}));
    EXPECT_EQ(reader.loadFromJsonFile(writeCase(head + "\"segments\": []}")), 0);
    EXPECT_EQ(logged(), (LogLines{{"WARNING", "Segments field is empty"}}));
    EXPECT_EQ(reader.defaultBlock, "B");
}

TEST_F(SegmentTimelineTest, WithoutFilterEverySegmentIsKeptSortedByStartWithTiesInFileOrder)
{
    EXPECT_EQ(load("unsorted_segments.json"), 0);
    // SECOND_A and SECOND_B start together, so their order holds only while the sort is stable.
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"FIRST", "SECOND_A", "SECOND_B", "THIRD"}));
    EXPECT_EQ(reader.trajectory, "CREMA_5_0");
    EXPECT_EQ(reader.mnemonic, "S008_01");
    EXPECT_EQ(reader.name, "Unsorted");
    EXPECT_EQ(reader.defaultBlock, "<block ref=\"SLEW\"/>");
    // The timeline's times keep the form of the segment they come from: this one has its fraction
    // and no Z, the end below has a Z.
    EXPECT_EQ(reader.startTime.getText(), "2015-03-03T10:00:00.500");
    // The end of the segment that starts last, although FIRST ends later.
    EXPECT_EQ(reader.endTime.getText(), "2015-03-03T13:00:00Z");
    EXPECT_EQ(reader.segments[1].slewPolicy, SegmentInstance::KEEP_START);
    EXPECT_FALSE(reader.segments[0].isCut);
    // Original times are filled by cutting alone, so an unset one means that the segment still has
    // the time read from the file.
    EXPECT_TRUE(reader.segments[0].origStartTime.isUnset());
    EXPECT_EQ(logged(),
              (LogLines{{"INFO", "Timeline Start/End time : (2015-03-03T10:00:00.500 - 2015-03-03T13:00:00Z)"}}));
}

TEST_F(SegmentTimelineTest, EachLoadReplacesTheSegmentsOfTheLastOne)
{
    EXPECT_EQ(load("unsorted_segments.json"), 0);
    EXPECT_EQ(load("unsorted_segments.json"), 0);
    EXPECT_EQ(reader.segments.size(), 4u);
    // An empty path fails the load, yet the old segments and start time are cleared all the same;
    // a caller cannot fall back on the earlier timeline after a failure.
    EXPECT_EQ(reader.loadFromJsonFile(""), -1);
    EXPECT_TRUE(reader.segments.empty());
    EXPECT_TRUE(reader.startTime.isUnset());
}

// The file holds six segments: three are kept, two are logged as too short after the cut, and the
// sixth goes without a line. The five minute limit applies to what is left after cutting, so
// LATE_SHORT, 11:58 to 12:30, shrinks to 11:58 to 12:00 and is dropped with two minutes. AT_END
// starts just as the filter ends and is treated as a cut of zero length, hence its warning.
TEST_F(SegmentTimelineTest, CuttingFilterCutsCrossingSegmentsAndDropsShortCuts)
{
    setFilter("2015-03-03T10:00:00", "2015-03-03T12:00:00", true);
    EXPECT_EQ(load("filter_segments.json"), 0);
    ASSERT_EQ(keptNames(), (std::vector<std::string>{"WIDE", "FIVE_MINUTES", "INSIDE_SHORT"}));

    const SegmentInstance& wide = reader.segments[0];
    // WIDE, 09:00 to 13:00, spans the whole filter, so both of its ends move and both original
    // times are kept.
    EXPECT_TRUE(wide.isCut);
    EXPECT_EQ(wide.startTime.getText(), "2015-03-03T10:00:00");
    EXPECT_EQ(wide.endTime.getText(), "2015-03-03T12:00:00");
    EXPECT_EQ(wide.origStartTime.getText(), "2015-03-03T09:00:00");
    EXPECT_EQ(wide.origEndTime.getText(), "2015-03-03T13:00:00");
    EXPECT_EQ(wide.timeline, "PRIME");
    EXPECT_EQ(wide.pointingRequestSnippet, "<block ref=\"OBS\"/>");
    EXPECT_EQ(wide.slewPolicy, SegmentInstance::KEEP_BLOCK);

    // Exactly five minutes after the cut passes; only its start was cut.
    const SegmentInstance& fiveMinutes = reader.segments[1];
    EXPECT_EQ(fiveMinutes.endTime.getSeconds() - fiveMinutes.startTime.getSeconds(), 300.0);
    // An original time is set just for the end that moved, so test each one with isUnset before
    // using it, even when isCut is true.
    EXPECT_FALSE(fiveMinutes.origStartTime.isUnset());
    EXPECT_TRUE(fiveMinutes.origEndTime.isUnset());

    // Wholly inside: kept as read although shorter than five minutes.
    EXPECT_FALSE(reader.segments[2].isCut);
    EXPECT_EQ(reader.segments[2].startTime.getText(), "2015-03-03T10:30:00");

    EXPECT_EQ(logged(),
              (LogLines{{"INFO", "User defined Start/End time provided, Cutting Attitude Timeline"},
                        {"WARNING", "Segment LATE_SHORT excluded from the timeline"},
                        {"INFO", "orignally scheduled from 2015-03-03T11:58:00 to 2015-03-03T12:30:00"},
                        {"INFO", "but duration is below 5 min after cut (2015-03-03T11:58:00 to 2015-03-03T12:00:00)"},
                        {"WARNING", "Segment AT_END excluded from the timeline"},
                        {"INFO", "orignally scheduled from 2015-03-03T12:00:00 to 2015-03-03T13:00:00"},
                        {"INFO", "but duration is below 5 min after cut (2015-03-03T12:00:00 to 2015-03-03T12:00:00)"},
                        // The end of the segment that starts last.
                        {"INFO", "Timeline Start/End time after cut: (2015-03-03T10:00:00 - 2015-03-03T10:32:00)"}}));
}

// With cutting off, a segment crossing a filter limit is dropped whole, as WIDE and FIVE_MINUTES
// are, and the five minute limit plays no part: INSIDE_SHORT stays with its two minutes.
TEST_F(SegmentTimelineTest, FilterWithoutCuttingKeepsOnlySegmentsInside)
{
    setFilter("2015-03-03T10:00:00", "2015-03-03T12:00:00", false);
    EXPECT_EQ(load("filter_segments.json"), 0);
    EXPECT_EQ(keptNames(), (std::vector<std::string>{"INSIDE_SHORT"}));
    // Discards the lines of the first load, so that the comparison further down sees those of the
    // second alone.
    logged();

    // This period lies after the last segment. An empty result is still a successful load that
    // answers 0, so callers have to look at the segments themselves.
    setFilter("2015-03-03T15:00:00", "2015-03-03T16:00:00", false);
    EXPECT_EQ(load("filter_segments.json"), 0);
    EXPECT_TRUE(reader.segments.empty());
    EXPECT_EQ(logged(), (LogLines{{"INFO", "User defined Start/End time provided, Cutting Attitude Timeline"},
                                  {"INFO", "No blocks found intersecting time range 2015-03-03T15:00:00 - "
                                           "2015-03-03T16:00:00)"},
                                  {"INFO", "Try to change resizePtrBlocks flag to TRUE"}}));

    // The same empty period with cutting on logs one line fewer than the three above.
    setFilter("2015-03-03T15:00:00", "2015-03-03T16:00:00", true);
    EXPECT_EQ(load("filter_segments.json"), 0);
    EXPECT_EQ(logged().size(), 2u);
}

// One invalid limit switches off the whole filter, the valid start included, and the cutting flag
// then has no effect: all six segments stay.
TEST_F(SegmentTimelineTest, FilterWithAnInvalidTimeIsInactive)
{
    setFilter("2015-03-03T10:00:00", "noon", true);
    EXPECT_FALSE(reader.filterActive);
    EXPECT_EQ(load("filter_segments.json"), 0);
    EXPECT_EQ(reader.segments.size(), 6u);
    EXPECT_EQ(logged(),
              (LogLines{{"INFO", "Timeline Start/End time : (2015-03-03T09:00:00 - 2015-03-03T14:00:00)"}}));
}

// A segment is left out when it is not an object or lacks a valid start or end. Missing texts
// become empty strings, and an unknown policy is read as NONE with a warning.
TEST_F(SegmentTimelineTest, MalformedSegmentsAreLeftOutOrReadWithDefaults)
{
    EXPECT_EQ(load("malformed_segments.json"), 0);
    ASSERT_EQ(reader.segments.size(), 3u);
    EXPECT_EQ(reader.segments[0].segmentDefinition, "");
    EXPECT_EQ(reader.segments[0].timeline, "");
    EXPECT_EQ(reader.segments[1].slewPolicy, SegmentInstance::NONE);
    EXPECT_EQ(reader.segments[2].slewPolicy, SegmentInstance::NONE);
    EXPECT_EQ(logged(),
              (LogLines{{"WARNING", "Segment number 1 is not an object and is left out"},
                        {"WARNING", "Segment BAD_END has no valid start and end time and is left out"},
                        {"WARNING", "Segment NO_START has no valid start and end time and is left out"},
                        {"WARNING", "Segment ODD_POLICY has an unknown slew policy \"KEEP_MIDDLE\", read as NONE"},
                        {"INFO", "Timeline Start/End time : (2015-03-03T11:00:00 - 2015-03-03T14:00:00)"}}));
}

// A folder is refused with a message on standard output, and the load then goes on as with an
// empty text, which adds the logged error about the trajectory.
TEST_F(SegmentTimelineTest, OnlyRegularFilesAreRead)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reader.loadFromJsonFile(DATA_DIR), -1);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Error in reading the file: " + DATA_DIR + "\nCannot read file " + DATA_DIR +
                           ": a folder, not a file\n"),
              std::string::npos)
        << printed;
    EXPECT_EQ(logged(), (LogLines{{"ERROR", "Trajectory field not found"}}));
}

TEST(SlewPolicyNameTest, TheFourPolicyTextsReadBackToTheirPoliciesAndNoneIsNamedButNotRead)
{
    ReportHandler log(0);
    const TimelineSegment reader(&log);
    const std::map<std::string, SegmentInstance::slewPolicy_e> expected = {
        {"FLEXIBLE_BLOCK", SegmentInstance::FLEXIBLE_BLOCK},
        {"KEEP_BLOCK", SegmentInstance::KEEP_BLOCK},
        {"KEEP_START", SegmentInstance::KEEP_START},
        {"KEEP_END", SegmentInstance::KEEP_END},
    };
    // Comparing the whole map also fails on an extra entry, so a new policy text has to be added
    // to the expected map as well.
    EXPECT_EQ(reader.slewPolicyMap, expected);
    for (const auto& [text, policy] : expected) {
        EXPECT_STREQ(TimelineSegment::slewPolicyName(policy), text.c_str());
    }
    EXPECT_STREQ(TimelineSegment::slewPolicyName(SegmentInstance::NONE), "NONE");
}

// This checker asks less than the segment reader: a trajectory of 1 and a null mnemonic pass,
// since it is enough that they are present. Segments must be a list, but its entries are not
// examined, so a numeric start is accepted.
TEST(TimelineAttitudeTest, FourMembersAreCheckedInOrder)
{
    struct Case {
        std::string text;
        int answer;
        std::string message;
    };
    const std::string head = "{\"trajectory\": 1, \"mnemonic\": null, ";
    const std::vector<Case> cases = {
        {"", -1, "Trajectory field not found"},
        {"[1, 2]", -1, "Trajectory field not found"},
        {"{\"mnemonic\": \"M\"}", -1, "Trajectory field not found"},
        {"{\"trajectory\": \"T\"}", -1, "Mnemonic field not found"},
        {head + "\"other\": 0}", -1, "Scenario field not found"},
        {head + "\"name\": \"N\", \"segments\": {}}", -1, "Segments field not found"},
        {head + "\"name\": \"N\", \"segments\": []}", 0, ""},
        {head + "\"name\": \"N\", \"segments\": [{\"start\": 3}]}", 0, ""},
    };
    ReportHandler log(0);
    TimelineAttitude checker(&log);
    for (const Case& c : cases) {
        EXPECT_EQ(checker.loadFromJsonFile(writeCase(c.text)), c.answer) << c.text;
        // An empty message stands for no log line at all, not for a line with empty text.
        const LogLines expected = c.message.empty() ? LogLines{} : LogLines{{"ERROR", c.message}};
        EXPECT_EQ(takeLogLines(log, "SKIFF"), expected) << c.text;
    }
    // An empty path ends like an empty file, with the trajectory error logged, whereas a path that
    // cannot be opened logs nothing.
    EXPECT_EQ(checker.loadFromJsonFile(""), -1);
    EXPECT_EQ(takeLogLines(log, "SKIFF"), (LogLines{{"ERROR", "Trajectory field not found"}}));
    EXPECT_TRUE(checker.jsonFileMemberExist("anything"));
}

// The reason goes to standard output alone, so a caller that watches just the log learns of this
// failure from the -1.
TEST(TimelineAttitudeTest, UnreadableFileAnswersWithoutLogging)
{
    ReportHandler log(0);
    TimelineAttitude checker(&log);
    const std::string path = DATA_DIR + "missing.json";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(checker.loadFromJsonFile(path), -1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Error in reading the file: " + path + "\nCannot read file " + path + ": No such file or directory\n");
    EXPECT_TRUE(takeLogLines(log, "SKIFF").empty());
}

} // namespace
