// Allocation failures of a whole session, in the manner of SQLite's malloc tests: the engine
// allocator's test hook fails its Nth call, once or from there on, and the demo session (init,
// execute, write, close) is run for a spread of N over the session's allocations, all in this
// process. Each answers failure with the error "Out of memory" (or success when its calls got
// over the failure), leaves nothing of the engine allocated and no file open, and the clean
// session after it answers and writes what a fresh process answers and writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ForkedSessionRun.h"
#include "QUORMemoryUtils.h"
#include "SessionExports.h"
#include "SessionScenario.h"

namespace {

namespace fs = std::filesystem;

// The sweep needs the engine allocator's test hook; without it the test is skipped.
#ifdef QUOR_TEST_HOOKS

// The calls that fail every N, then at growing steps up to the session's count.
const int64_t kEveryCallUpTo = 300;
const double kLaterCallsRatio = 1.05;
// The calls from which every call fails, at growing steps over the session.
const double kFailingFromRatio = 1.3;

// What a session answered (one line per call) and wrote (its output folder, normalised).
struct SessionRecord {
    std::string answers;
    std::map<std::string, std::string> files;
};

SessionRecord recordOf(const SessionScenario& scenario)
{
    return {scenario.read("answers.txt"), scenario.normalisedOutputs()};
}

SessionRecord runSession(const SessionScenario& scenario)
{
    scenario.clearOutputs();
    ForkedSessionRun::runInThisProcess(scenario.root());
    return recordOf(scenario);
}

int openFileCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        count++;
    }
    return count;
}

std::vector<int64_t> spreadOver(int64_t first, int64_t everyUpTo, double ratio, int64_t last)
{
    std::vector<int64_t> values;
    for (int64_t n = first; n <= last; n = n < everyUpTo ? n + 1 : static_cast<int64_t>(n * ratio) + 1) {
        values.push_back(n);
    }
    return values;
}

// What is wrong with a failed session's answers (the answers file: one JSON answer per call, then
// the 0 of sgi_close): an answer that is no answer, or a failure that no answer reports.
std::string answerProblem(const std::string& answers, bool failureHappened)
{
    std::istringstream lines(answers);
    bool outOfMemoryReported = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "0") {
            continue;
        }
        const nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
        if (answer.is_discarded() || !answer.contains("isSuccessfull") || !answer["isSuccessfull"].is_boolean()) {
            return "not an answer: " + line;
        }
        for (const nlohmann::json& entry : answer["log"]) {
            outOfMemoryReported |= !answer["isSuccessfull"] && entry["severity"] == "ERROR" &&
                                   entry["text"] == "Out of memory";
        }
    }
    if (failureHappened && !outOfMemoryReported) {
        return "no answer is a failure with the error \"Out of memory\":\n" + answers;
    }
    return "";
}

// The engine's blocks still allocated (by the debug mode of its allocator), where they were made.
std::string liveEngineBlocks(void)
{
    std::string blocks;
    for (int32_t i = 0; i < QUORNrOfMemoryBlocks && i < 10; i++) {
        blocks += std::string(" ") + QUORMemoryBlock[i]->fileName + ":" + std::to_string(QUORMemoryBlock[i]->line);
    }
    return blocks;
}

std::string firstDifference(const SessionRecord& session, const SessionRecord& reference)
{
    if (session.answers != reference.answers) {
        return "answers, " + runOutputFirstDifference(session.answers, reference.answers);
    }
    return runOutputsFirstDifference(session.files, reference.files);
}

#endif

TEST(AllocationFailureSweepTest, EachFailedAllocationAbortsItsCallAndTheNextSessionRunsAsAFreshOne)
{
#ifndef QUOR_TEST_HOOKS
    GTEST_SKIP() << "the library is built without its test hooks (QUOR_TEST_HOOKS)";
#else
    SessionScenario demo("../demo/scenario", "demo");
    demo.clearOutputs();
    const ForkedSessionRun fresh(demo.root(), 120);
    ASSERT_TRUE(fresh.endedNormally()) << fresh.ending();
    const SessionRecord reference = recordOf(demo);

    // With the allocator's debug mode on from a state that holds no engine block, every block the
    // engine keeps is counted.
    sgi_close();
    QUORMemoryUtilsInitialise(1, 0, 0);
    QUORFailAllocations(0, 0);
    ASSERT_EQ(firstDifference(runSession(demo), reference), "");
    const int64_t calls = QUORAllocationCalls();
    ASSERT_GT(calls, kEveryCallUpTo);
    const int openFiles = openFileCount();

    struct Failure {
        int64_t first;
        int64_t count;
    };
    std::vector<Failure> failures;
    for (int64_t n : spreadOver(1, kEveryCallUpTo, kLaterCallsRatio, calls)) {
        failures.push_back({n, 1});
    }
    for (int64_t n : spreadOver(1, 1, kFailingFromRatio, calls)) {
        failures.push_back({n, INT64_MAX});
    }
    for (const Failure& failure : failures) {
        const std::string name =
            "call " + std::to_string(failure.first) + (failure.count == 1 ? " failing" : " and all later ones failing");
        QUORFailAllocations(failure.first, failure.count);
        const SessionRecord failed = runSession(demo);
        const bool failureHappened = QUORAllocationCalls() >= failure.first;
        QUORFailAllocations(0, 0);
        EXPECT_EQ(answerProblem(failed.answers, failureHappened), "") << name;
        EXPECT_EQ(QUORNrOfMemoryBlocks, 0) << name << ":" << liveEngineBlocks();
        EXPECT_EQ(openFileCount(), openFiles) << name;
        EXPECT_EQ(firstDifference(runSession(demo), reference), "") << "the session after " << name;
        if (HasFailure()) {
            break;
        }
    }
    if (QUORNrOfMemoryBlocks == 0) {
        QUORMemoryUtilsInitialise(0, 0, 0);
    }
#endif
}

}  // namespace
