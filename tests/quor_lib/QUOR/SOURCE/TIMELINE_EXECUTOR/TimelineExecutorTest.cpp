/*
 * Takes the timeline executor through initialisation, steps, finish and cleanup, and checks its
 * state, its step hook and how long its conflicts and messages live. The fixture describes one
 * experiment and adds an entry far ahead; the tests then call the phases in order and read the
 * executor's globals between them. What happened is recorded in hookCalls, which the hooks and the
 * power-model initialisations share. Counts have different lifetimes: those of a step are cleared
 * by the resets, while the run total of conflicts lasts until the next initialisation.
 */
#include <string>
#include <vector>

#include "TETestSupport.h"

namespace {

// Calls of the hooks in the order received, written as "name code".
std::vector<std::string> hookCalls;

// The code tells the two calls of a step apart: 2 comes before the timeline entries, 3 after them.
int RecordingStepHook(unsigned int code)
{
    hookCalls.push_back("first " + std::to_string(code));
    return 0;
}

int ReplacementStepHook(unsigned int code)
{
    hookCalls.push_back("second " + std::to_string(code));
    return 0;
}

// Installs the replacement during the call before the timeline entries.
int SwappingStepHook(unsigned int code)
{
    hookCalls.push_back("swapping " + std::to_string(code));
    // Takes effect within the same step only if the executor reads the pointer again for its
    // second call.
    quorngFunctionPtr = ReplacementStepHook;
    return 0;
}

// Power-model initialisations that report what the initialisation of the executor may report.
void ConflictDuringInitialisation(void)
{
    // Recorded as well, so a test can tell that the hook ran even apart from the conflict it
    // raises.
    hookCalls.push_back("power model");
    TEReportConflict("EXP", "EXPERIMENT_PID", "raised while initialising", "ACTION", TE_CONFLICT_ERROR, 0);
}

void ErrorDuringInitialisation(void)
{
    TEReportError(QUOR_ERROR, "initialisation refused");
}

class TimelineExecutorTest : public TEExecutorTest {
protected:
    void SetUp() override
    {
        TEExecutorTest::SetUp();
        // The list is a global and would otherwise still hold the calls of the test before.
        hookCalls.clear();
        DRAddMode(DRAddExperiment("EXP"), "MODE");
        Describe();
        // An entry far ahead keeps the run going.
        TEAddTimelineEntry(IR_REQUEST_ACTIVITY, 1.0e6);
    }

    // One step as the session driver runs it, without the other modules.
    static void Step()
    {
        // The order matters: the pre-reset forgets the messages of the step before, so it must
        // come ahead of the new step. TimelineExecutorTimeStepReset is left out, so conflicts are
        // not cleared between these steps.
        TimelineExecutorTimeStepPreReset();
        TimelineExecutorTimeStep();
        TimelineExecutorTimeStepResetChanges();
    }
};

// The path is none, initialised, running, aborted and back to none. The first step starts the run,
// a reported error aborts it, and the cleanup leads out of the aborted state. The cleanup also
// drops the experiments but keeps the total of conflicts.
TEST_F(TimelineExecutorTest, TheStateFollowsTheRun)
{
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
    Step();
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    Step();
    EXPECT_EQ(TEExecutionState, TE_STATE_RUNNING);
    TEReportConflict("EXP", "TYPE", "before the abort", "ACTION", TE_CONFLICT_WARNING, 0);
    TEReportError(QUOR_ERROR, "stopped");
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    // An aborted run is not started again by a step.
    Step();
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    TimelineExecutorCleanup();
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    EXPECT_EQ(TENrOfExperiments, 0);
    EXPECT_EQ(TETotalConflicts, 1);
}

// The initialisation must not overwrite the aborted state with the initialised one when it returns
// from the hook.
TEST_F(TimelineExecutorTest, AnErrorWhileInitialisingLeavesTheRunAborted)
{
    quorng_PowerModel_init = ErrorDuringInitialisation;
    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(TENrOfDirectErrors, 1);
    TimelineExecutorCleanup();
    EXPECT_EQ(TEExecutionState, TE_STATE_NONE);
    EXPECT_EQ(TENrOfDirectErrors, 0);
}

TEST_F(TimelineExecutorTest, TheStepHookIsCalledBeforeAndAfterTheEntriesAndReadAgain)
{
    TimelineExecutorInitialise();
    Step();  // no hook installed: nothing is called
    quorngFunctionPtr = RecordingStepHook;
    Step();
    quorngFunctionPtr = SwappingStepHook;
    Step();
    // The second step gives both calls to the first hook. In the third, the hook replaces itself
    // during call 2, so call 3 already reaches the replacement.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"first 2", "first 3", "swapping 2", "second 3"}));
}

// A conflict raised before any step would be lost if the pre-reset cleared conflicts. It outlasts
// the whole first step and goes with TimelineExecutorTimeStepReset, while the run total stays at
// 1.
TEST_F(TimelineExecutorTest, ConflictsOfTheInitialisationReachTheFirstStep)
{
    quorng_PowerModel_init = ConflictDuringInitialisation;
    TimelineExecutorInitialise();
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"power model"}));
    ASSERT_EQ(TENrOfConflicts, 1);

    TimelineExecutorTimeStepPreReset();
    EXPECT_EQ(TENrOfConflicts, 1);
    TimelineExecutorTimeStep();
    TimelineExecutorTimeStepResetChanges();
    EXPECT_EQ(TENrOfConflicts, 1);

    TimelineExecutorTimeStepReset();
    EXPECT_EQ(TENrOfConflicts, 0);
    EXPECT_EQ(TETotalConflicts, 1);
}

TEST_F(TimelineExecutorTest, TheRunTotalOfConflictsSurvivesTheCleanupUntilTheNextInitialisation)
{
    TimelineExecutorInitialise();
    Step();
    TEReportConflict(TE_SPACECRAFT, "MAX_MTL_RATE", "in the run", "TIMELINE", TE_CONFLICT_ERROR, 0);
    TimelineExecutorFinish();
    // Finishing clears the conflicts of the step, but not the total and severity read after the
    // cleanup.
    EXPECT_EQ(TENrOfConflicts, 0);
    TimelineExecutorCleanup();
    EXPECT_EQ(TETotalConflicts, 1);
    EXPECT_EQ(TEConflictSeverity, static_cast<uint32_t>(TE_CONFLICT_ERROR));

    TimelineExecutorInitialise();
    EXPECT_EQ(TETotalConflicts, 0);
    EXPECT_EQ(TEConflictSeverity, 0u);
}

// The pre-reset and the cleanup each bring the message count back to 0. The printed lines are not
// touched, so both warnings are still found at the end.
TEST_F(TimelineExecutorTest, TheMessagesOfAStepAreForgottenByTheResets)
{
    IRReleaseLists();  // no entry left to report at the cleanup
    TimelineExecutorInitialise();
    TEReportError(QUOR_WARNING, "first step");
    EXPECT_EQ(TENrOfDirectErrors, 1);
    TimelineExecutorTimeStepPreReset();
    EXPECT_EQ(TENrOfDirectErrors, 0);
    TEReportError(QUOR_WARNING, "before the cleanup");
    TimelineExecutorCleanup();
    EXPECT_EQ(TENrOfDirectErrors, 0);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"TimelineExecutor: Warning: first step",
                                                 "TimelineExecutor: Warning: before the cleanup"}));
}

TEST_F(TimelineExecutorTest, InitialisationWithoutThePowerModelHookGoesOn)
{
    // Other tests here install this hook, so its absence is made certain before relying on it.
    ASSERT_EQ(quorng_PowerModel_init, nullptr);
    TimelineExecutorInitialise();
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
}

}  // namespace
