/*
 * Checks how the power, data rate and data volume figures of a plug-in reach a mode, a module or
 * an action. An output is first bound by updatePointers(), then given a value or a profile, and
 * written by update() or, point by point, by processProfile(). The binding names the mode or
 * action that the figure is meant for, and nothing is written once that target no longer holds. A
 * figure without a data flow sets a single value with a flag, while one for a data flow is added
 * to a list.
 */
#include "PluginValueRig.h"
#include "QUOROutput.h"
#include "TEModeHandler.h"

using quorng::QUOROutput;

namespace {

using QUOROutputTest = PluginValueRig;

TEST_F(QUOROutputTest, ConstructionChecksTheModuleAndTheDataFlow)
{
    // Module and data flow names are checked in the constructor, so a bad registration is refused
    // before any figure is set. The flow "sci" further down matches SCI in spite of its case.
    EXPECT_EQ(Refusal([] { QUOROutput(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_MODULE_STATE, "EXP", "M9",
                                      nullptr); }),
              "Attempt to register invalid Module in experiment EXP for output: M9");
    EXPECT_EQ(Refusal([] { QUOROutput(quorng::DT_DOUBLE, 1, quorng::RT_DATA_RATE, quorng::RL_MODE, "EXP", nullptr,
                                      "HK"); }),
              "Attempt to register invalid data flow HK in experiment EXP");
    EXPECT_EQ(Refusal([] { QUOROutput(quorng::DT_DOUBLE, 1, quorng::RT_DATA_RATE, quorng::RL_MODE, "EXP", "",
                                      "sci"); }),
              "");
    // Without a run-time record the data flow cannot be checked.
    EXPECT_EQ(Refusal([] { QUOROutput(quorng::DT_DOUBLE, 1, quorng::RT_DATA_RATE, quorng::RL_MODE, "NONE", nullptr,
                                      "HK"); }),
              "");
}

TEST_F(QUOROutputTest, FiguresGoToTheBoundModeModuleOrAction)
{
    QUOROutput power(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_MODE, "EXP", nullptr, "SCI");
    // This binds the output to mode A, the one in force; it has to come before update(), which
    // writes to what was bound.
    power.updatePointers(nullptr);
    power.setDouble(25.0, 0);
    power.update();
    EXPECT_EQ(Mode("A")->hasPluginPower, 1);
    EXPECT_EQ(Mode("A")->pluginPower, 25.0);
    EXPECT_EQ(Mode("A")->nrOfPluginFlowRates, 0);  // power ignores the data flow

    QUOROutput rate(quorng::DT_DOUBLE, 1, quorng::RT_DATA_RATE, quorng::RL_MODULE_STATE, "EXP", "M1", nullptr);
    rate.updatePointers(nullptr);
    rate.setDouble(800.0, 0);
    rate.update();
    EXPECT_EQ(Module()->pluginDataRateSet, 1);
    EXPECT_EQ(Module()->pluginDataRate, 800.0);

    // The action has to be running, since an output does not write to one that has stopped; the
    // profile test below shows this.
    StartAction();
    QUOROutput volume(quorng::DT_DOUBLE, 1, quorng::RT_DATA_VOLUME, quorng::RL_ACTION, "EXP", nullptr, nullptr);
    volume.updatePointers(Action());
    volume.setDouble(3.5, 0);
    volume.update();
    EXPECT_EQ(Action()->pluginDataVolumeSet, 1);
    EXPECT_EQ(Action()->pluginDataVolume, 3.5);
}

TEST_F(QUOROutputTest, EachUpdateForADataFlowAppendsAnOverrideRecord)
{
    QUOROutput rate(quorng::DT_DOUBLE, 1, quorng::RT_DATA_RATE, quorng::RL_MODE, "EXP", nullptr, "SCI");
    rate.updatePointers(nullptr);
    rate.setDouble(100.0, 0);
    rate.update();
    rate.setDouble(200.0, 0);
    // The second update adds a record and leaves the first with its 100, so two updates give two
    // entries for flow index 0. The overall rate of the mode stays unset.
    rate.update();
    ASSERT_EQ(Mode("A")->nrOfPluginFlowRates, 2);
    EXPECT_EQ(Mode("A")->pluginFlowRate[0]->flowIndex, 0);
    EXPECT_EQ(Mode("A")->pluginFlowRate[0]->value, 100.0);
    EXPECT_EQ(Mode("A")->pluginFlowRate[1]->value, 200.0);
    EXPECT_EQ(Mode("A")->hasPluginDataRate, 0);

    StartAction();
    QUOROutput volume(quorng::DT_DOUBLE, 1, quorng::RT_DATA_VOLUME, quorng::RL_ACTION, "EXP", nullptr, "SCI");
    volume.updatePointers(Action());
    volume.setDouble(1.5, 0);
    volume.update();
    ASSERT_EQ(Action()->nrOfPluginFlowVolumes, 1);
    EXPECT_EQ(Action()->pluginFlowVolumes[0]->value, 1.5);
}

TEST_F(QUOROutputTest, DataVolumesAreRefusedOnModesAndModuleStates)
{
    QUOROutput mode(quorng::DT_DOUBLE, 1, quorng::RT_DATA_VOLUME, quorng::RL_MODE, "EXP", nullptr, nullptr);
    mode.updatePointers(nullptr);
    // The output can be built and bound without complaint; the refusal comes when the volume is to
    // be written.
    EXPECT_EQ(Refusal([&] { mode.update(); }), "Error, attempt to set data volume on MODE");
    QUOROutput module(quorng::DT_DOUBLE, 1, quorng::RT_DATA_VOLUME, quorng::RL_MODULE_STATE, "EXP", "M1", nullptr);
    module.updatePointers(nullptr);
    EXPECT_EQ(Refusal([&] { module.update(); }), "Error, attempt to set data volume on MODULE STATE");
}

TEST_F(QUOROutputTest, AProfileAppliesOnePointPerStepUntilItsTargetNoLongerHolds)
{
    StartAction();
    QUOROutput power(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_ACTION, "EXP", nullptr, nullptr);
    power.updatePointers(Action());
    // The times count from the clock at setProfile(), here 1000. Two points are due at once, but a
    // step applies one: 1000 gives 1.0 and 1010 gives 2.0. Nothing is due at 1020, and 1030 gives
    // 3.0.
    double times[] = {0.0, 0.0, 30.0, 60.0};
    double values[] = {1.0, 2.0, 3.0, 4.0};
    power.setProfile(times, values, 4);

    EXPECT_TRUE(power.processProfile(1000.0));
    EXPECT_EQ(Action()->pluginPower, 1.0);
    EXPECT_TRUE(power.processProfile(1010.0));  // a due point waits for the next step
    EXPECT_EQ(Action()->pluginPower, 2.0);
    EXPECT_TRUE(power.processProfile(1020.0));
    EXPECT_EQ(Action()->pluginPower, 2.0);
    // The third point is due at 1000 + 30. The step at 1020 had none to apply and still answered
    // true, so the answer does not say that a value was written.
    EXPECT_TRUE(power.processProfile(1030.0));
    EXPECT_EQ(Action()->pluginPower, 3.0);
    EXPECT_TRUE(power.profileInProgress());

    // The action stops before the last point is due. The step at 1060 then ends the profile
    // without writing, so the power stays 3.0 and never becomes 4.0.
    Action()->state = TE_ACTION_IDLE;
    EXPECT_TRUE(power.processProfile(1060.0));
    EXPECT_FALSE(power.profileInProgress());
    EXPECT_EQ(Action()->pluginPower, 3.0);
}

TEST_F(QUOROutputTest, TheLastPointEndsTheProfile)
{
    QUOROutput power(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_MODE, "EXP", nullptr, nullptr);
    power.updatePointers(nullptr);
    double times[] = {10.0};
    double values[] = {5.0};
    power.setProfile(times, values, 1);
    // The point is due at 1010, counted from the clock when the profile was set and not from this
    // first step at 1005.
    power.processProfile(1005.0);
    EXPECT_EQ(Mode("A")->hasPluginPower, 0);
    power.processProfile(1010.0);
    EXPECT_EQ(Mode("A")->pluginPower, 5.0);
    EXPECT_FALSE(power.profileInProgress());
}

TEST_F(QUOROutputTest, AModeThatWasLeftIsNotWritten)
{
    QUOROutput power(quorng::DT_DOUBLE, 1, quorng::RT_POWER, quorng::RL_MODE, "EXP", nullptr, nullptr);
    power.updatePointers(nullptr);
    // The output stays bound to A when the mode changes. It writes neither to A, which was left,
    // nor to B, which it was never bound to.
    TEUpdateMode("EXP", "B", "Direct MODE", TE_SET_BY_ACTION);
    power.setDouble(9.0, 0);
    power.update();
    EXPECT_EQ(Mode("A")->hasPluginPower, 0);
    EXPECT_EQ(Mode("B")->hasPluginPower, 0);
}

}  // namespace
