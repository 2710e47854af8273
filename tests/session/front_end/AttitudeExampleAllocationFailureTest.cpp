// Allocation failures of the whole process of the attitude example: the program
// allocation_failure_attitude replaces malloc and operator new and runs the example's own code
// with one allocation failing, or every one from there on, for a spread of its allocations, each
// followed by a clean run of the example compared with a fresh process (see the program for what
// it checks). Each call of the front end answers its failure code with "Out of memory" in the
// log, and the program ends normally. scripts/allocation-failure-sweep.sh runs more of them.
#include <gtest/gtest.h>

#include <string>

#include "ProgramRun.h"
#include "TestFolder.h"

namespace {

TEST(AttitudeExampleAllocationFailureTest, EveryFailedAllocationIsAnsweredAndTheNextRunIsAsAFreshOne)
{
#ifdef QUOR_ALLOCATION_FAILURE_ATTITUDE_PATH
    // The example makes some 70,000 allocations and each of its runs takes a second: a few runs
    // in each part of it, where its calls load the kernels, read the definitions and the
    // timeline, and write the kernel.
    const ProgramRun run = runProgram({QUOR_ALLOCATION_FAILURE_ATTITUDE_PATH, QUOR_ATTITUDE_EXAMPLE_INPUTS,
                                       QUOR_ATTITUDE_EXAMPLE_KERNELS, testFolder() + "/work", "--each-up-to", "1",
                                       "--ratio", "4.5", "--onwards-ratio", "40"},
                                      testFolder() + "/output.txt", 600);
    EXPECT_EQ(run.ending, "exit status 0") << run.output;
    EXPECT_NE(run.output.find(" runs, 0 with a problem"), std::string::npos) << run.output;
#endif
}

}  // namespace
