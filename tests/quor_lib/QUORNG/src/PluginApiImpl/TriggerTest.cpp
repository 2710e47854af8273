/*
 * Checks when a trigger calls its plug-in and what happens around the call. trigger() starts a
 * delay or runs the call: inputs are updated, the plug-in function runs, and its outputs and
 * updates are applied afterwards. processPost() closes each time step and carries pending delays,
 * repetitions and running profiles forward, so it has to run in every step, also in those without
 * a firing. Most failures set the executor's state to aborted instead of ending the process, and
 * the tests read that state together with the message log.
 */
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginValueRig.h"
#include "RecordingPlugin.h"
#include "TEInternalError.h"
#include "Trigger.h"
#include "abort_simulation.h"

using quorng::Trigger;

namespace {

using Times = std::vector<double>;
using Text = std::vector<std::string>;

class TriggerTest : public PluginValueRig {
protected:
    // With both arguments zero the trigger calls at once and does not repeat. The 3 is the index
    // that the plug-in function receives.
    std::unique_ptr<Trigger> MakeTrigger(double delay = 0.0, double period = 0.0)
    {
        auto trigger = std::make_unique<Trigger>("libsim", &plugin_, ON_TRIGGER, 3, "EXP", "A");
        trigger->setDelay(delay);
        trigger->setPeriod(period);
        return trigger;
    }

    // Steps the clock from start to end; the trigger fires in the steps listed, each step ends
    // with the post-step work.
    static void Run(Trigger& trigger, double start, double end, double step, const std::set<double>& firings)
    {
        // The end time is included. The times are whole numbers, which doubles hold exactly, so
        // they can be looked up in the set by equality.
        for (double time = start; time <= end; time += step) {
            TECurrentDateTime = time;
            if (firings.count(time) > 0) {
                trigger.trigger(nullptr);
            }
            trigger.processPost();
            // This comes last, because it clears the values that processPost() may still have to
            // apply in the same step.
            trigger.resetParams();
        }
    }

    RecordingPlugin plugin_;
};

// One timing scenario: firings are the times at which the trigger is fired, and calls the times at
// which the plug-in should then be called. The two differ as soon as a delay or a period is
// involved.
struct TimingCase {
    const char* name;
    double delay;
    double period;
    double step;
    double end;
    std::set<double> firings;
    Times calls;
};

TEST_F(TriggerTest, DelaysAndRepetitionsAreCountedInWholeSteps)
{
    // A delay ends at the first step that reaches it: 1000 + 10 is passed between 1008 and 1012,
    // so the call comes at 1012. In the last case the first call is at 1010 and the repetition is
    // due at 1070; the firing at 1040 is called at once, without a delay, and does not move the
    // repetition.
    const std::vector<TimingCase> cases = {
        {"immediate", 0.0, 0.0, 10.0, 1030.0, {1000.0, 1020.0}, {1000.0, 1020.0}},
        {"delay of 10 s at 4 s steps", 10.0, 0.0, 4.0, 1024.0, {1000.0}, {1012.0}},
        {"period of 60 s", 0.0, 60.0, 20.0, 1130.0, {1000.0}, {1000.0, 1060.0, 1120.0}},
        {"delay, then a repetition that a firing joins", 10.0, 60.0, 10.0, 1090.0, {1000.0, 1040.0},
         {1010.0, 1040.0, 1070.0}},
    };
    for (const TimingCase& timing : cases) {
        // The plug-in is shared by all cases, so its call times are cleared for each one.
        plugin_.callTimes.clear();
        std::unique_ptr<Trigger> trigger = MakeTrigger(timing.delay, timing.period);
        Run(*trigger, 1000.0, timing.end, timing.step, timing.firings);
        EXPECT_EQ(plugin_.callTimes, timing.calls) << timing.name;
        EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED) << timing.name;
    }
    EXPECT_EQ(plugin_.indices.front(), 3u);
}

TEST_F(TriggerTest, DeactivationStopsTheRepetitionAndResetReturnsToIdle)
{
    std::unique_ptr<Trigger> trigger = MakeTrigger(0.0, 60.0);
    // The calls at 1000 and 1060 leave the repetition active. After deactivate(), the steps at
    // 1120 and 1180, where it would have been due, bring no call.
    Run(*trigger, 1000.0, 1060.0, 20.0, {1000.0});
    EXPECT_TRUE(trigger->isCyclicActive());
    trigger->deactivate();
    Run(*trigger, 1080.0, 1200.0, 20.0, {});
    EXPECT_EQ(plugin_.callTimes, (Times{1000.0, 1060.0}));

    std::unique_ptr<Trigger> delayed = MakeTrigger(30.0);
    // A single step starts the delay, which would end at 1030, so it is still pending when reset()
    // is called.
    Run(*delayed, 1000.0, 1000.0, 10.0, {1000.0});
    EXPECT_TRUE(delayed->isDelayPending());
    delayed->reset();
    EXPECT_FALSE(delayed->isDelayPending());
}

TEST_F(TriggerTest, ASecondFiringDuringADelayAbortsTheRun)
{
    std::unique_ptr<Trigger> trigger = MakeTrigger(30.0);
    testing::internal::CaptureStderr();
    // The firing at 1010 falls into the delay that ends at 1030. It sets the aborted state and
    // throws nothing, so the loop goes on and the first firing still gets its call.
    Run(*trigger, 1000.0, 1040.0, 10.0, {1000.0, 1010.0});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Timeline Execution error, previous Trigger delay still active\n");
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(plugin_.callTimes, Times{1030.0});  // the pending delay goes on
}

TEST_F(TriggerTest, AnEventCountConditionIsCheckedAtTheFiringOrSampledWhenADelayStarts)
{
    EHStateItem_s state{};
    state.count = 1;
    std::unique_ptr<Trigger> immediate = MakeTrigger();
    immediate->setEventCount(2);
    immediate->setEventState(&state);
    // The count must equal the wanted one: at 1 this firing is dropped, and at 2 the next one goes
    // through, which makes a single call.
    immediate->trigger(&state);
    state.count = 2;
    immediate->trigger(&state);
    EXPECT_EQ(plugin_.callTimes.size(), 1u);
    EXPECT_TRUE(MakeTrigger()->checkCondition());  // no condition

    plugin_.callTimes.clear();
    std::unique_ptr<Trigger> delayed = MakeTrigger(10.0);
    delayed->setEventCount(2);
    delayed->setEventState(&state);
    Run(*delayed, 1000.0, 1010.0, 10.0, {1000.0});
    state.count = 3;
    EXPECT_EQ(plugin_.callTimes, Times{1010.0});  // sampled 2 when the delay started

    // A delay that started at another count ends without a call and lets the next firing in.
    plugin_.callTimes.clear();
    // The count is 3 when this delay starts, so it runs out at 1030 without a call. Had it stayed
    // pending, the firing at 1050 would have aborted the run, which the state check at the end
    // rules out.
    Run(*delayed, 1020.0, 1040.0, 10.0, {1020.0});
    EXPECT_FALSE(delayed->isDelayPending());
    state.count = 2;
    Run(*delayed, 1050.0, 1060.0, 10.0, {1050.0});
    EXPECT_EQ(plugin_.callTimes, Times{1060.0});
    EXPECT_EQ(TEExecutionState, TE_STATE_INITIALISED);
}

TEST_F(TriggerTest, AnAbortFromThePlugInIsReportedWithItsContextAndPassedOn)
{
    plugin_.work = [] { throw quorng::abort_simulation("out of fuel"); };
    std::unique_ptr<Trigger> trigger = MakeTrigger();
    const std::string expected = "Simulation aborted during the execution of libsim for experiment EXP. Reason: out of fuel";
    try {
        trigger->trigger(nullptr);
        ADD_FAILURE() << "no abort";
    } catch (const quorng::abort_simulation& abort) {
        EXPECT_EQ(abort.what(), expected);
    }
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Error: " + expected);
}

TEST_F(TriggerTest, OtherFailuresAbortTheRunWithoutEndingTheHost)
{
    plugin_.work = [] { throw std::runtime_error("division by zero"); };
    std::unique_ptr<Trigger> trigger = MakeTrigger();
    // An empty text means that nothing was thrown: the failure ends inside trigger() and is seen
    // in the state and the log.
    EXPECT_EQ(Refusal([&] { trigger->trigger(nullptr); }), "");
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Error: Caught exception during trigger execution: division by zero");

    // The state is set back, so that the abort found below must come from the failing input and
    // not from the failure above.
    TEExecutionState = TE_STATE_INITIALISED;
    plugin_.callTimes.clear();
    std::unique_ptr<Trigger> withInput = MakeTrigger();
    withInput->addInput(new quorng::QUORInput(quorng::DT_BOOL, 1, quorng::IPT_ACTION_STATUS, "EXP", "NONE"));
    testing::internal::CaptureStdout();
    withInput->trigger(nullptr);
    testing::internal::GetCapturedStdout();
    // Inputs are updated before the call, so when one fails the plug-in is not called at all.
    EXPECT_TRUE(plugin_.callTimes.empty());
    EXPECT_EQ(TEExecutionState, TE_STATE_ABORTED);
    EXPECT_EQ(Lines().back(),
              "TimelineExecutor: Error: Caught exception during input parameter update: Object NONE : Action NONE is "
              "not in the TEAction_t list, contact the developers");
}

// An inconsistency that the engine core meets in what the plug-in asked of it is no failure of the
// plug-in: it passes on to the session driver, which aborts the call.
TEST_F(TriggerTest, AnInternalErrorOfTheEngineCorePassesOn)
{
    plugin_.work = [] { TEReportInternalError(1001); };
    std::unique_ptr<Trigger> trigger = MakeTrigger();
    // Unlike a std::runtime_error from the plug-in, this exception must leave trigger(); catching
    // it there would hide it from the driver.
    EXPECT_THROW(trigger->trigger(nullptr), TEInternalError);
    EXPECT_EQ(Lines().back(), "TimelineExecutor: Error: Internal error found");
}

TEST_F(TriggerTest, ResultsAreAppliedAfterTheCallAndARunningProfileMarksTheExperimentChanged)
{
    std::unique_ptr<Trigger> trigger = MakeTrigger();
    auto* input = new quorng::QUORInput(quorng::DT_STRING, 40, quorng::IPT_MODE, "EXP", nullptr);
    auto* output = new quorng::QUOROutput(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_MODE, "EXP", nullptr,
                                          nullptr);
    auto* update = new quorng::QUOROutputItem(quorng::OU_LOCAL_MEMORY, "EXP", nullptr);
    // The trigger takes plain pointers, and the test goes on using the three objects while the
    // trigger lives.
    trigger->addInput(input);
    trigger->addOutput(output);
    trigger->addUpdate(update);
    std::string modeSeen;
    // The input can be read here because it was updated just before. What the lambda sets is
    // applied after it returns: the memory becomes 48 and the profile's first point, due at once,
    // gives a power of 10.
    plugin_.work = [&] {
        modeSeen = input->getString();
        double times[] = {0.0, 20.0};
        double values[] = {10.0, 20.0};
        output->setProfile(times, values, 2);
        update->setDouble(48.0, 0);
    };
    Run(*trigger, 1000.0, 1000.0, 10.0, {1000.0});
    EXPECT_EQ(modeSeen, "A");
    EXPECT_EQ(Experiment()->memory, 48.0);
    EXPECT_EQ(Mode("A")->pluginPower, 10.0);
    // The profile still has a point due at 1020, and while it runs the step marks the experiment,
    // so that the new figures are taken into account.
    EXPECT_EQ(Experiment()->pluginOutputChanged, 1);
    EXPECT_EQ(Experiment()->stateChanged, 1);
    EXPECT_FALSE(update->isUpdated());  // cleared after the step

    // The mark is cleared by hand, so that finding it 0 after the next step shows that no profile
    // was running any more.
    Experiment()->pluginOutputChanged = 0;
    plugin_.work = nullptr;
    Run(*trigger, 1010.0, 1010.0, 10.0, {1010.0});  // a new firing ends the profile
    EXPECT_FALSE(output->profileInProgress());
    EXPECT_EQ(Experiment()->pluginOutputChanged, 0);
    // The firing at 1010 came before the second point, so its value of 20 is never applied and the
    // first one stays.
    EXPECT_EQ(Mode("A")->pluginPower, 10.0);
}

TEST_F(TriggerTest, OnlyAnUpdateValueCanEndAConstraintForcing)
{
    std::unique_ptr<Trigger> trigger = MakeTrigger();
    quorng::QUORValueImpl plain(quorng::DT_BOOL, 1);
    const std::string refusal = "deactivateConstraintForcing called with an invalid constraint pointer";
    EXPECT_EQ(Refusal([&] { trigger->deactivateConstraint(nullptr); }), refusal);
    // A plain value is refused with the same text as a null pointer, because it is not an update
    // item.
    EXPECT_EQ(Refusal([&] { trigger->deactivateConstraint(&plain); }), refusal);
    quorng::QUOROutputItem constraint(quorng::OU_CONSTRAINT, "EXP", "LIMIT");
    // The item was never added to the trigger and is still accepted, so the check looks at its
    // type and not at the trigger's list.
    EXPECT_EQ(Refusal([&] { trigger->deactivateConstraint(&constraint); }), "");
}

}  // namespace
