// Allocation failures of the whole process of a host, not only of the engine's allocator: the
// program allocation_failure_session replaces malloc and operator new and runs a whole session
// (sgi_init, sgi_executeTimeline, sgi_writeOutputTimeline, sgi_writeJsonLog, sgi_close) with one
// allocation failing, or every one from there on, for a spread of the session's allocations (or
// for those made inside one function), each followed by a clean session compared with a fresh
// process (see the program for what it checks). scripts/allocation-failure-sweep.sh runs it over
// every allocation.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"
#include "TestFolder.h"

namespace {

TEST(ProcessAllocationFailureTest, EveryFailedAllocationOfTheDemoSessionIsAnsweredAndTheNextSessionRunsAsAFreshOne)
{
#ifdef QUOR_ALLOCATION_FAILURE_SESSION_PATH
    const std::string demo = std::string(QUOR_TEST_DATA_DIR) + "/../demo/scenario";
    const ProgramRun run = runProgram({QUOR_ALLOCATION_FAILURE_SESSION_PATH, demo, testFolder() + "/work"},
                                      testFolder() + "/output.txt", 600);
    EXPECT_EQ(run.ending, "exit status 0") << run.output;
    EXPECT_NE(run.output.find(" runs, 0 with a problem"), std::string::npos) << run.output;
#endif
}

// A scenario whose observations carry resources (the generated scenario of the state-keeping kind
// of seed 2, writing every report file): each allocation made while the process-wide resource
// baseline makes its experiments fails, once and from there on, and the next session runs as in a
// fresh process.
TEST(ProcessAllocationFailureTest, EachFailedAllocationOfTheResourceBaselinesExperimentsLeavesTheNextSessionFresh)
{
#ifdef QUOR_ALLOCATION_FAILURE_SESSION_PATH
    const std::string scenario = std::string(QUOR_TEST_DATA_DIR) + "/session/driver/data/resources_scenario";
    const ProgramRun run = runProgram({QUOR_ALLOCATION_FAILURE_SESSION_PATH, scenario, testFolder() + "/work",
                                       "--as-is", "--inside", "_ZN6quorng22ResourceBaselineReader20describedExperimentsEv"},
                                      testFolder() + "/output.txt", 600);
    EXPECT_EQ(run.ending, "exit status 0") << run.output;
    EXPECT_NE(run.output.find(" runs, 0 with a problem"), std::string::npos) << run.output;
#endif
}

}  // namespace
