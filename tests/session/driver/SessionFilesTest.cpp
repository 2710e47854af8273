// The files of a session through the exported functions: an output of the session (a report file,
// the output timeline, the log) never replaces an input that the session read, whatever its name,
// and every reader refuses the runtime error file, which the session emptied when it opened it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedSessionRun.h"
#include "SessionExports.h"
#include "SessionLog.h"
#include "SessionScenario.h"

namespace {

using nlohmann::json;

class SessionFilesTest : public ::testing::Test {
protected:
    void TearDown() override { sgi_close(); }
};

// Whether sgi_init opened the scenario's session and answered success.
bool initialised(const SessionScenario& scenario)
{
    return json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()))["isSuccessfull"];
}

// Moves the scenario's file from the first occurrence of the text on into the include file, after
// the include's header, and ends the file with the include line instead; the include's text.
std::string moveIntoInclude(const SessionScenario& scenario, const std::string& file, const std::string& from,
                            const std::string& include, const std::string& header, const std::string& includeLine)
{
    const std::string text = scenario.read(file);
    const std::size_t moved = text.find(from);
    EXPECT_NE(moved, std::string::npos) << from;
    scenario.write(include, header + text.substr(moved));
    scenario.write(file, text.substr(0, moved) + includeLine + "\n");
    return header + text.substr(moved);
}

// An include of the timeline kept in the report folder under the name of a report file of the run:
// the run fails naming the report file and the include, which stays as it was, instead of a run
// answered as a good one whose report replaced the include.
TEST_F(SessionFilesTest, AReportFileNeverReplacesAnIncludeOfTheTimeline)
{
    for (const std::string name : {"modes.out", "actions.out"}) {
        const SessionScenario scenario("session/driver/data/scenario", name);
        const std::string include = moveIntoInclude(scenario, "TIMELINE/segment.itl", "1-Jan-2030_00:00:00 SCI_SEGMENT",
                                                    "OUTPUT/" + name, "", "Include_file: \"../OUTPUT/" + name + "\"");
        ASSERT_TRUE(initialised(scenario));
        const json run = json::parse(sgi_executeTimeline());
        EXPECT_FALSE(run["isSuccessfull"]) << name;
        // The include's name tells no file type: the reader's warning comes first.
        const std::vector<std::string> errors = answerTexts(run, "ERROR");
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_EQ(errors.back(), "Cannot create report file " + scenario.path("OUTPUT/.//" + name) +
                                     ": it is an input of the session (" +
                                     scenario.path("TIMELINE/../OUTPUT/" + name) + ")");
        EXPECT_TRUE(scenario.read("OUTPUT/" + name) == include) << name;
        sgi_close();
    }
}

// The output timeline and the log that a host names where an input of the session is (the session
// file, the timeline): the file stays as it was, and an ERROR names it and the input. The output
// timeline's call answers success as for any file it cannot open, its other file written.
TEST_F(SessionFilesTest, TheOutputTimelineAndTheLogNeverReplaceAnInput)
{
    for (const std::string input : {"session.json", "TIMELINE/segment.itl"}) {
        const SessionScenario scenario("session/driver/data/scenario", input.substr(0, 4));
        const std::string path = scenario.path(input);
        const std::string text = scenario.read(input);
        ASSERT_TRUE(initialised(scenario));
        ASSERT_TRUE(json::parse(sgi_executeTimeline())["isSuccessfull"]);
        const std::string refused = ": it is an input of the session (" + path + ")";
        const json written =
            json::parse(sgi_writeOutputTimeline(path.c_str(), scenario.path("OUTPUT/segments.txt").c_str()));
        EXPECT_TRUE(written["isSuccessfull"]) << input;
        EXPECT_EQ(answerTexts(written, "ERROR"), std::vector<std::string>{"Cannot open output file: " + path + refused})
            << input;
        EXPECT_FALSE(scenario.read("OUTPUT/segments.txt").empty()) << input;
        EXPECT_EQ(sgi_writeJsonLog(path.c_str()), 0);
        EXPECT_TRUE(scenario.read(input) == text) << input;
        EXPECT_EQ(sgi_writeJsonLog(scenario.path("OUTPUT/log.json").c_str()), 0);
        EXPECT_EQ(answerTexts(json{{"log", json::parse(scenario.read("OUTPUT/log.json"))}}, "ERROR"),
                  std::vector<std::string>{"Cannot write log file " + path + refused})
            << input;
        sgi_close();
    }
}

// The runtime error file named where the session file is, which the session read before: the
// session file stays as it is, and the engine's messages go to standard output after the line
// that names both, as for any runtime error file that cannot be made; the session runs.
TEST_F(SessionFilesTest, TheRuntimeErrorFileNeverReplacesTheSessionFile)
{
    const SessionScenario scenario;
    scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                     "\"runtimeErrorFilePath\": \"../session.json\"");
    const std::string text = scenario.read("session.json");
    const ForkedSessionRun run(scenario.root(), 30);
    ASSERT_TRUE(run.endedNormally()) << run.ending();
    EXPECT_TRUE(json::parse(run.answers().substr(0, run.answers().find('\n')))["isSuccessfull"]) << run.answers();
    EXPECT_TRUE(scenario.read("session.json") == text);
    const std::string notice = "[WARNING] - Cannot create runtime error file " +
                               scenario.path("OUTPUT/../session.json") + ": it is an input of the session (" +
                               scenario.path("session.json") + "); its messages go to standard output\n";
    EXPECT_NE(run.childOutput().find(notice), std::string::npos) << run.childOutput();
}

// The runtime error file named where the observation definitions are, or one of their includes:
// the session's opening of it emptied it, and the initialisation fails naming it, instead of
// definitions read as empty (a session answered as a good one, or a run refused for observations
// that another file names).
TEST_F(SessionFilesTest, TheObservationDefinitionsReaderRefusesTheRuntimeErrorFile)
{
    for (const std::string named : {"observations.def", "downlink.def"}) {
        const SessionScenario scenario("../demo/scenario", named);
        moveIntoInclude(scenario, "CONFIG/observations.def", "ObservationName: DOWNLINK", "CONFIG/downlink.def",
                        "FileType: OBSERVATION\n", "Include: downlink.def");
        scenario.replace("session.json", "\"runtimeErrorFilePath\": \"runtime_errors.log\"",
                         "\"runtimeErrorFilePath\": \"../CONFIG/" + named + "\"");
        const json answer = json::parse(sgi_init(scenario.root().c_str(), scenario.path("session.json").c_str()));
        EXPECT_FALSE(answer["isSuccessfull"]) << named;
        EXPECT_EQ(answerTexts(answer, "ERROR"),
                  std::vector<std::string>{"Cannot read file " + scenario.path("CONFIG/" + named) +
                                           ": it is the runtime error file of the session"})
            << named;
        sgi_close();
    }
}

}  // namespace
