// Sessions that run out of memory under a cap on the address space of their own process
// (setrlimit RLIMIT_AS): inputs that multiply the engine's records, a timeline whose nested
// includes make ten thousand entries and event definitions whose multi-event lines make four
// million event states, each at several caps. Every call answers (failure, or success when the
// cap leaves enough) and the process ends normally: no exit of the library, signal or hang; and
// the session after one that ran out of memory is the session of a fresh process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "SessionScenario.h"

namespace {

namespace fs = std::filesystem;

const int kTimeLimitSeconds = 120;

// How the process of a capped session ended, and the lines it printed: the answers of its calls,
// then the 0 of sgi_close.
struct CappedRun {
    std::string ending;
    std::vector<std::string> lines;
};

// Runs the capped session program with the given arguments after its own path; the answers of
// the (first) session are read from the answers file named among them.
CappedRun runCapped(const SessionScenario& scenario, const std::vector<std::string>& arguments,
                    const std::string& answers)
{
    CappedRun run;
#ifdef QUOR_MEMORY_LIMITED_SESSION_PATH
    std::vector<std::string> command = {QUOR_MEMORY_LIMITED_SESSION_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    run.ending = runProgram(command, scenario.path("child_output.txt"), kTimeLimitSeconds).ending;
    std::ifstream printed(answers);
    for (std::string line; std::getline(printed, line);) {
        run.lines.push_back(line);
    }
#else
    (void)scenario;
    (void)arguments;
    (void)answers;
#endif
    return run;
}

// The session of a scenario under a cap from its start.
CappedRun runCapped(const SessionScenario& scenario, int megabytes)
{
    const std::string answers = scenario.path("answers.txt");
    return runCapped(scenario, {scenario.root(), std::to_string(megabytes), answers}, answers);
}

// "complete" when every call succeeded, "out of memory" when a call failed with that error;
// otherwise what is wrong with the answers.
std::string outcomeOf(const CappedRun& run)
{
    if (run.lines.size() < 2 || run.lines.back() != "0") {
        return "no answer of sgi_close";
    }
    bool complete = true;
    bool outOfMemory = false;
    for (size_t i = 0; i + 1 < run.lines.size(); i++) {
        const nlohmann::json answer = nlohmann::json::parse(run.lines[i], nullptr, false);
        if (answer.is_discarded() || !answer.contains("isSuccessfull") || !answer["isSuccessfull"].is_boolean()) {
            return "not an answer: " + run.lines[i];
        }
        complete &= answer["isSuccessfull"].get<bool>();
        for (const nlohmann::json& entry : answer["log"]) {
            outOfMemory |= entry["severity"] == "ERROR" && entry["text"] == "Out of memory";
        }
    }
    if (complete && run.lines.size() == 4) {
        return "complete";
    }
    return outOfMemory ? "out of memory" : "failed without running out of memory";
}

// Ten includes of ten includes of a hundred entries, from the demo timeline.
void multiplyTimelineEntries(const SessionScenario& scenario)
{
    std::string leaves;
    std::string middle;
    std::string top;
    for (int i = 0; i < 100; i++) {
        leaves += "+00:00:01 CAM * CAM_OFF\n";
    }
    for (int i = 0; i < 10; i++) {
        middle += "+00:00:01 CAM INCLUDE \"leaves.itl\"\n";
        top += "+00:00:01 CAM INCLUDE \"middle.itl\"\n";
    }
    scenario.write("TIMELINE/leaves.itl", leaves);
    scenario.write("TIMELINE/middle.itl", middle);
    scenario.write("TIMELINE/top.itl", top);
    scenario.replace("TIMELINE/demo.itl", "1-Mar-2031_08:00:00 SCI_SEGMENT OBS_END DOWNLINK\n",
                     "1-Mar-2031_05:00:00 CAM INCLUDE \"top.itl\"\n"
                     "1-Mar-2031_08:00:00 SCI_SEGMENT OBS_END DOWNLINK\n");
}

// Four hundred multi-event definitions of ten thousand sub-events each.
void multiplyEventStates(const SessionScenario& scenario)
{
    std::string definitions = scenario.read("CONFIG/events.def");
    for (int i = 0; i < 400; i++) {
        const std::string name = "MULTI" + std::to_string(i);
        definitions += std::to_string(100 + i) + " " + name + " " + name + "_ON " + name +
                       "_OFF - - TRUE 10000 1 PTB CONTINUOUS INACTIVE\n";
    }
    scenario.write("CONFIG/events.def", definitions);
}

TEST(MemoryLimitTest, SessionsThatRunOutOfMemoryAnswerAndEndNormally)
{
#ifndef QUOR_MEMORY_LIMITED_SESSION_PATH
    GTEST_SKIP() << "the capped session program is not built";
#else
    const struct {
        const char* name;
        void (*multiply)(const SessionScenario&);
    } inputs[] = {{"timeline", multiplyTimelineEntries}, {"events", multiplyEventStates}};
    bool someRanOutOfMemory = false;
    for (const auto& input : inputs) {
        SessionScenario scenario("../demo/scenario", input.name);
        input.multiply(scenario);
        for (int megabytes : {16, 64, 4096}) {
            const CappedRun run = runCapped(scenario, megabytes);
            const std::string label = std::string(input.name) + " at " + std::to_string(megabytes) + " MB";
            EXPECT_EQ(run.ending, "exit status 0") << label << "\n" << scenario.read("child_output.txt");
            const std::string outcome = outcomeOf(run);
            EXPECT_TRUE(outcome == "complete" || outcome == "out of memory") << label << ": " << outcome;
            someRanOutOfMemory |= outcome == "out of memory";
            if (megabytes == 4096) {
                EXPECT_EQ(outcome, "complete") << label;
            }
        }
    }
    EXPECT_TRUE(someRanOutOfMemory);
#endif
}

// The demo's timeline and input events ending later, in thirty days: what a release leaves of
// their header times shows in the session after it.
void endInThirtyDays(const SessionScenario& scenario)
{
    scenario.replace("TIMELINE/demo.itl", "End_time: 1-Mar-2031_08:00:00", "End_time: 31-Mar-2031_00:00:00");
    scenario.replace("TIMELINE/demo_events.evf", "End_time:    1_00:00:00", "End_time:    30_00:00:00");
}

// What a session answered, printed and wrote, without what differs from run to run.
struct PrintedSessionRecord {
    std::string answers;
    std::string printed;
    std::map<std::string, std::string> files;
};

PrintedSessionRecord printedRecordOf(const SessionScenario& scenario, const std::string& answers, const std::string& printed)
{
    PrintedSessionRecord record;
    record.answers = normalisedRunText(scenario.read(answers), scenario.root());
    record.printed = normalisedRunText(printed, scenario.root());
    record.files = scenario.normalisedOutputs();
    scenario.clearOutputs();
    return record;
}

// A session whose run on a copy of the demo that ends later and has ten thousand more entries ran
// out of memory under a cap set after its sgi_init (its timelines are read under the cap: under
// the address sanitizer the cap reaches the growing lists of entries), then a session on the demo
// in the same process once the cap is lifted: the second session answers, prints and writes what
// the demo's session of a fresh process does, every report file and the output timeline included.
TEST(MemoryLimitTest, TheSessionAfterOneThatRanOutOfMemoryIsAFreshOne)
{
#ifndef QUOR_MEMORY_LIMITED_SESSION_PATH
    GTEST_SKIP() << "the capped session program is not built";
#else
    SessionScenario longer("../demo/scenario", "longer");
    endInThirtyDays(longer);
    multiplyTimelineEntries(longer);
    SessionScenario demo("../demo/scenario", "demo");
    const std::string freshAnswers = demo.path("fresh_answers.txt");
    const CappedRun fresh = runCapped(demo, {demo.root(), "4096", freshAnswers}, freshAnswers);
    ASSERT_EQ(fresh.ending, "exit status 0");
    ASSERT_EQ(outcomeOf(fresh), "complete");
    const PrintedSessionRecord expected = printedRecordOf(demo, "fresh_answers.txt", demo.read("child_output.txt"));
    bool someRanOutOfMemory = false;
    // Under the address sanitizer the smallest caps stop the reading of the timeline files, the
    // larger ones the lists of entries that grow after it.
    for (const char* megabytes : {"0.0625", "0.125", "0.1875", "0.5", "2", "8"}) {
        const std::string answers = longer.path("answers.txt");
        const CappedRun run = runCapped(longer,
                                        {"--cap-after-init", longer.root(), megabytes, answers, demo.root(),
                                         demo.path("next_answers.txt")},
                                        answers);
        const std::string label = std::string("cap of ") + megabytes + " MB after sgi_init";
        const std::string printed = longer.read("child_output.txt");
        ASSERT_EQ(run.ending, "exit status 0") << label << "\n" << printed;
        const std::string outcome = outcomeOf(run);
        EXPECT_TRUE(outcome == "complete" || outcome == "out of memory") << label << ": " << outcome;
        someRanOutOfMemory |= outcome == "out of memory";
        const size_t next = printed.find("next session\n");
        ASSERT_NE(next, std::string::npos) << label;
        const PrintedSessionRecord session =
            printedRecordOf(demo, "next_answers.txt", printed.substr(next + std::string("next session\n").size()));
        EXPECT_EQ(session.answers, expected.answers) << label;
        EXPECT_EQ(session.printed, expected.printed) << label;
        EXPECT_EQ(runOutputsFirstDifference(session.files, expected.files), "") << label;
    }
    EXPECT_TRUE(someRanOutOfMemory);
#endif
}

}  // namespace
