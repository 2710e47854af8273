/*
 * Checks the output timeline at three levels: the averaging of a step profile over a segment, the
 * export of an engine's segments to string streams, and the exported session functions that write
 * real files. The averages checked at the first level are the figures that appear at the second as
 * bits/s and watts, in both the JSON document and the text summary. The engine fixture samples one
 * instrument between the start and the end of a simulated run, and the tests export afterwards.
 * The session tests initialise, execute and only then write, and close the session after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "AbsTime.h"
#include "AppConfiguration.h"
#include "FakeObservation.h"
#include "FileContents.h"
#include "PlanManagerEngineEx.h"
#include "ReportHandler.h"
#include "SessionEngine.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"
#include "TEStateHandler.h"

namespace {

using Profile = std::map<AbsTime, double>;

// A profile from (seconds, value) pairs.
Profile profileOf(std::initializer_list<std::pair<double, double>> entries)
{
    Profile profile;
    for (const auto& [seconds, value] : entries) {
        // A later pair with the same time replaces the earlier one, and the map sorts by time, so
        // the pairs may come in any order.
        profile[AbsTime(seconds)] = value;
    }
    return profile;
}

// The profile is a step function; time before its first entry counts as 0.
TEST(AverageTest, TimeWeightedAverageOverTheSegment)
{
    // Worked cases: {10: 8} over 0 to 20 is 10 s at 0 and 10 s at 8, so 80 / 20 = 4. With entries
    // at -5, 5 and 15 over 0 to 10, the value 1 set before the start holds for 5 s and 3 for the
    // other 5 s, so 20 / 10 = 2, and the entry at 15 is past the end. An entry exactly at the end,
    // as {20: 5}, adds nothing.
    const struct {
        Profile values;
        double start;
        double end;
        double average;
    } cases[] = {
        {profileOf({}), 0, 10, 0},
        {profileOf({{10, 8}}), 0, 20, 4},
        {profileOf({{0, 2}, {5, 6}}), 0, 10, 4},
        {profileOf({{30, 7}}), 0, 20, 0},
        {profileOf({{-5, 7}}), 0, 20, 7},
        {profileOf({{-5, 1}, {5, 3}, {15, 9}}), 0, 10, 2},
        {profileOf({{20, 5}}), 0, 20, 0},
    };
    for (const auto& testCase : cases) {
        EXPECT_DOUBLE_EQ(PlanManagerEngineEx::getAvgDataRate(AbsTime(testCase.start), AbsTime(testCase.end),
                                                             testCase.values),
                         testCase.average)
            << testCase.start << " " << testCase.end;
    }
    // Not-a-number is unequal even to itself, so this case cannot sit in the table above and needs
    // its own check.
    EXPECT_TRUE(std::isnan(PlanManagerEngineEx::getAvgDataRate(AbsTime(5), AbsTime(5), profileOf({{5, 1}}))));
}

// The scenario prepared for a run, with DUST sampled on from 06:00 at 500 bits/s and 3 W, and
// segments added by hand.
class OutputTimelineTest : public ::testing::Test {
protected:
    // The run is begun before the profiles are set up and sampled, and terminated before a test
    // exports. The ASSERTs end the set-up at the first step that fails, and the test body is then
    // not run.
    void SetUp() override
    {
        engine = openEngine(log, scenario);
        ASSERT_EQ(engine->loadInstrumentTimelines("", ""), 0);
        QuorInstSimulator* simulator = engine->getInstSimulator();
        start = simulator->getOpsTimelineStartTime();
        ASSERT_EQ(simulator->initTimelineExecution(60, 60, AbsTime(start)), 0);
        simulator->initOuputProfiles();
        // Entry 5 is the one that the export reports as DUST. Its averages are set before the
        // sampling below, which puts them into the profiles.
        TEExperiment[5]->dataRate.average = 500;
        TEExperiment[5]->power.average = 3;
        // The one sampling is six hours in, where SEG_OBS_1 ends and SEG_OBS_2 starts, so the
        // first averages 0 and the second the full 500 and 3.
        simulator->getDownlinkValues(start + 6 * 3600.0);
        ASSERT_EQ(simulator->terminateTimelineExecution(), 0);
        log.getErrorJson();
    }

    // Returns the text summary, and copies the document out only when the caller passes a string.
    // The status is checked with EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    std::string exportText(std::string* json = nullptr)
    {
        std::ostringstream jsonStream;
        std::ostringstream textStream;
        EXPECT_EQ(engine->exportJsonTimeline(jsonStream, textStream), 0);
        if (json != nullptr) {
            *json = jsonStream.str();
        }
        return textStream.str();
    }

    // Members are destroyed in reverse order, so the engine goes before the log and the scenario
    // that it was opened with.
    SessionScenario scenario;
    ReportHandler log{0};
    std::unique_ptr<PlanManagerEngineEx> engine;
    double start = 0.0;
};

// The observations of the timeline are its segments, after the configuration's texts.
TEST_F(OutputTimelineTest, TheTimelinesObservationsAreItsSegments)
{
    std::string json;
    EXPECT_EQ(exportText(&json), "2030-01-01T00:00:00Z - 2030-01-01T06:00:00Z SEG_OBS_1\n"
              "  DUST    0 bits/s\n"
              "  DUST    0 w\n"
              "2030-01-01T06:00:00Z - 2030-01-01T12:00:00Z SEG_OBS_2\n"
              "  DUST    500 bits/s\n"
              "  DUST    3 w\n");
    const nlohmann::json document = nlohmann::json::parse(json);
    EXPECT_EQ(document["mnemonic"], "TST");
    ASSERT_EQ(document["segment_timeline"].size(), 2u);
    EXPECT_EQ(document["segment_timeline"][1]["segment_definition"], "SEG_OBS_2");
    EXPECT_EQ(document["segment_timeline"][1]["instrument_resources"][0]["value"], 500.0);
}

// Only instruments with filled profiles appear, data rate before power; "NONE" is an empty
// target in the document and kept in the summary, whose target column is as wide as the
// longest instrument parameter of the segment.
TEST_F(OutputTimelineTest, SegmentsWithAveragesAndTargets)
{
    // From 03:00 to 09:00, half before the sampling and half after it: 500 * 3 / 6 = 250 bits/s
    // and 3 * 3 / 6 = 1.5 W.
    FakeObservation first("SCI_SEGMENT", "SEG_EARLY", start + 3 * 3600.0, 6 * 3600.0);
    first.addParameter("DUST", "NONE");
    // CAMERA gets no row of its own, but its 7-letter target sets the column width, so NONE is
    // padded to 7. The longer POLICY value does not widen it, as it belongs to no instrument.
    first.addParameter("CAMERA", "JUPITER");
    first.addParameter("POLICY", "A_VERY_LONG_POLICY_NAME");
    FakeObservation second("SCI_SEGMENT", "SEG_LATE", start + 6 * 3600.0, 6 * 3600.0);
    second.addParameter("DUST", "IO");
    FakeObservation third("SCI_SEGMENT", "SEG_NO_TARGET", start, 3600.0);
    // The segments are passed as addresses of local objects, so the export has to happen while
    // this test body runs. They are listed in the order given, not by start time: SEG_NO_TARGET
    // starts first and comes last.
    engine->getInstSimulator()->appendSegments({&first, &second, &third});

    std::string json;
    EXPECT_EQ(exportText(&json),
              "2030-01-01T00:00:00Z - 2030-01-01T06:00:00Z SEG_OBS_1\n"
              "  DUST    0 bits/s\n"
              "  DUST    0 w\n"
              "2030-01-01T06:00:00Z - 2030-01-01T12:00:00Z SEG_OBS_2\n"
              "  DUST    500 bits/s\n"
              "  DUST    3 w\n"
              "2030-01-01T03:00:00Z - 2030-01-01T09:00:00Z SEG_EARLY\n"
              "  DUST   NONE    250 bits/s\n"
              "  DUST   NONE    1.5 w\n"
              "2030-01-01T06:00:00Z - 2030-01-01T12:00:00Z SEG_LATE\n"
              "  DUST   IO 500 bits/s\n"
              "  DUST   IO 3 w\n"
              "2030-01-01T00:00:00Z - 2030-01-01T01:00:00Z SEG_NO_TARGET\n"
              "  DUST    0 bits/s\n"
              "  DUST    0 w\n");
    const nlohmann::json document = nlohmann::json::parse(json);
    // The timeline's own two observations come first.
    ASSERT_EQ(document["segment_timeline"].size(), 5u);
    ASSERT_EQ(document["segment_timeline"][4]["instrument_resources"].size(), 2u);
    const nlohmann::json& early = document["segment_timeline"][2];
    // The parsed document dumps its keys in alphabetical order and without spaces, so this
    // compares the whole segment whatever the layout of the exported text.
    EXPECT_EQ(early.dump(), "{\"end\":\"2030-01-01T09:00:00Z\",\"instrument_overwritten\":true,"
                            "\"instrument_resources\":[{\"category\":\"DATA_RATE\",\"instrument\":\"DUST\","
                            "\"target\":\"\",\"unit\":\"bps\",\"value\":250.0},{\"category\":\"POWER\","
                            "\"instrument\":\"DUST\",\"target\":\"\",\"unit\":\"W\",\"value\":1.5}],"
                            "\"overwritten\":false,\"segment_definition\":\"SEG_EARLY\","
                            "\"start\":\"2030-01-01T03:00:00Z\",\"timeline\":\"PRIME\"}");
    EXPECT_EQ(document["segment_timeline"][3]["instrument_resources"][0]["target"], "IO");
    EXPECT_EQ(document["segment_timeline"][4]["instrument_resources"][0]["target"], "");
    // Searched in the raw text because parsed numbers compare equal as 500 and 500.0; only the
    // text shows that whole values keep their decimal point.
    EXPECT_NE(json.find("\"value\": 500.0"), std::string::npos);
    EXPECT_NE(json.find("\"value\": 0.0"), std::string::npos);
}

// A segment of no length averages to not-a-number, written as null.
TEST_F(OutputTimelineTest, EmptySegmentWritesNull)
{
    // Placed at the sampling time, so the profile has a value there and only the zero length makes
    // the average undefined.
    FakeObservation point("SCI_SEGMENT", "SEG_POINT", start + 6 * 3600.0, 0.0);
    engine->getInstSimulator()->appendSegments({&point});
    std::string json;
    const std::string text = exportText(&json);
    EXPECT_NE(text.find("nan bits/s\n"), std::string::npos) << text;
    // Index 2 is the appended segment, after the timeline's own two. Both resources are still
    // listed, and the summary prints nan where the document has null.
    const nlohmann::json resources = nlohmann::json::parse(json)["segment_timeline"][2]["instrument_resources"];
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_TRUE(resources[0]["value"].is_null());
}

// The exported functions take no session handle, so each test has to close its session before the
// next one opens its own. TearDown does so even when an ASSERT ends the test early, and runs
// before the scenario is destroyed.
class OutputTimelineSessionTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }
    SessionScenario scenario;
};

// The two files are truncated; a path that cannot be opened is named with the reason in the log
// and the answer is success all the same.
TEST_F(OutputTimelineSessionTest, WritesBothFilesAndReportsUnwritablePaths)
{
    ASSERT_TRUE(nlohmann::json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))
                    ["isSuccessfull"]);
    ASSERT_TRUE(nlohmann::json::parse(sgi_executeTimeline())["isSuccessfull"]);
    const std::string jsonPath = scenario.path("OUTPUT/segments.json");
    const std::string textPath = scenario.path("OUTPUT/segments.txt");
    // Old content to be overwritten: any x left behind the new document would make the parse below
    // fail.
    scenario.write("OUTPUT/segments.json", std::string(5000, 'x'));
    nlohmann::json answer = nlohmann::json::parse(sgi_writeOutputTimeline(jsonPath.c_str(), textPath.c_str()));
    EXPECT_TRUE(answer["isSuccessfull"]);
    EXPECT_TRUE(answer["log"].empty());
    EXPECT_EQ(nlohmann::json::parse(fileContents(jsonPath))["mnemonic"], "TST");
    EXPECT_EQ(fileContents(textPath), "2030-01-01T00:00:00Z - 2030-01-01T06:00:00Z SEG_OBS_1\n"
                                  "2030-01-01T06:00:00Z - 2030-01-01T12:00:00Z SEG_OBS_2\n");

    const std::string missing = scenario.path("NO_DIR/segments.txt");
    // A null path is reported like an empty name, hence the nothing between the two colons. The
    // failure of the first file does not stop the second from being tried, so both are logged, the
    // document's first.
    answer = nlohmann::json::parse(sgi_writeOutputTimeline(nullptr, missing.c_str()));
    EXPECT_TRUE(answer["isSuccessfull"]);
    ASSERT_EQ(answer["log"].size(), 2u);
    EXPECT_EQ(answer["log"][0]["text"], "Cannot open output file: : No such file or directory");
    EXPECT_EQ(answer["log"][1]["text"], "Cannot open output file: " + missing + ": No such file or directory");
    EXPECT_EQ(answer["log"][1]["severity"], "ERROR");
}

// A file that opens but cannot take what is written (a full disk) is named with the reason; the
// answer is success all the same.
TEST_F(OutputTimelineSessionTest, FilesThatCannotBeWrittenWholeAreNamedWithTheReason)
{
    ASSERT_TRUE(nlohmann::json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))
                    ["isSuccessfull"]);
    ASSERT_TRUE(nlohmann::json::parse(sgi_executeTimeline())["isSuccessfull"]);
    const std::string textPath = scenario.path("OUTPUT/segments.txt");
    // The device /dev/full opens normally and fails on writing, so the message says "write" where
    // a path that does not open gives "open".
    nlohmann::json answer = nlohmann::json::parse(sgi_writeOutputTimeline("/dev/full", textPath.c_str()));
    EXPECT_TRUE(answer["isSuccessfull"]);
    EXPECT_EQ(logLines(answer["log"]),
              std::vector<std::string>{"SKIFF ERROR Cannot write output file: /dev/full: No space left on device"});
    // The same failure with the places swapped, now for the summary. Comparing the whole log also
    // shows that the error of the previous call is not repeated in this answer.
    answer = nlohmann::json::parse(sgi_writeOutputTimeline(scenario.path("OUTPUT/segments.json").c_str(), "/dev/full"));
    EXPECT_EQ(logLines(answer["log"]),
              std::vector<std::string>{"SKIFF ERROR Cannot write output file: /dev/full: No space left on device"});
}

}  // namespace
