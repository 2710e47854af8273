// Sessions that run out of memory under a cap on the address space of their own process
// (setrlimit RLIMIT_AS): inputs that multiply the engine's records, a timeline whose nested
// includes make ten thousand entries and event definitions whose multi-event lines make four
// million event states, each at several caps. Every call answers (failure, or success when the
// cap leaves enough) and the process ends normally: no exit of the library, signal or hang.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedSessionRun.h"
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

CappedRun runCapped(const SessionScenario& scenario, int megabytes)
{
#ifdef QUOR_MEMORY_LIMITED_SESSION_PATH
    const std::string answers = scenario.path("answers.txt");
    const std::string cap = std::to_string(megabytes);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int output = open(scenario.path("child_output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
        execl(QUOR_MEMORY_LIMITED_SESSION_PATH, QUOR_MEMORY_LIMITED_SESSION_PATH, scenario.root().c_str(),
              cap.c_str(), answers.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    CappedRun run;
    ForkedSessionRun::waitForChild(child, kTimeLimitSeconds, run.ending);
    std::istringstream printed(scenario.read("answers.txt"));
    for (std::string line; std::getline(printed, line);) {
        run.lines.push_back(line);
    }
    return run;
#else
    (void)scenario;
    (void)megabytes;
    return {};
#endif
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

}  // namespace
