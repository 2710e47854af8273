// Allocation failures of the whole process of a host, not only of the engine's allocator: the
// program allocation_failure_session replaces malloc and operator new and runs the demo session
// (sgi_init, sgi_executeTimeline, sgi_writeOutputTimeline, sgi_writeJsonLog, sgi_close) with one
// allocation failing, or every one from there on, for a spread of the session's allocations, each
// followed by a clean demo session compared with a fresh process (see the program for what it
// checks). scripts/allocation-failure-sweep.sh runs it over every allocation.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"
#include "ScratchDirectory.h"

namespace {

TEST(ProcessAllocationFailureTest, EveryFailedAllocationOfTheDemoSessionIsAnsweredAndTheNextSessionRunsAsAFreshOne)
{
#ifdef QUOR_ALLOCATION_FAILURE_SESSION_PATH
    ScratchDirectory scratch("quor_process_allocations_");
    const std::string demo = std::string(QUOR_TEST_DATA_DIR) + "/../demo/scenario";
    const ProgramRun run = runProgram({QUOR_ALLOCATION_FAILURE_SESSION_PATH, demo, scratch.path() + "/work"},
                                      scratch.path() + "/output.txt", 600);
    EXPECT_EQ(run.ending, "exit status 0") << run.output;
    EXPECT_NE(run.output.find(" runs, 0 with a problem"), std::string::npos) << run.output;
#endif
}

}  // namespace
