/*
 * Checks the items through which a plug-in changes the executor's state, such as modes,
 * parameters, memory or data rates. A new item picks its data type from the kind of change, or
 * from the parameter's description for a state parameter. A setter just stores the value in the
 * item; update() carries it into the executor, where mode and module state changes are marked as
 * set by the plug-in. Refusals that depend on the value therefore come from update(), and those
 * that depend on the type from the constructor.
 */
#include <string>

#include "PluginValueRig.h"
#include "QUOROutputItem.h"
#include "TEModeHandler.h"

using quorng::QUOROutputItem;

namespace {

using QUOROutputItemTest = PluginValueRig;

// Its first letter is that of mode B, but even when cut it is no mode of the experiment.
const std::string LONG_LABEL = "B_AND_A_LABEL_FAR_LONGER_THAN_THE_FORTY_CHARACTERS_OF_A_FIELD";

TEST_F(QUOROutputItemTest, EachKindHoldsTheStorageOfWhatItChanges)
{
    QUOROutputItem mode(quorng::OU_MODE, "EXP", nullptr);
    EXPECT_EQ(mode.getType(), quorng::DT_STRING);
    // A new text item holds 40 blanks, so it can be read before anything was set.
    EXPECT_EQ(std::string(mode.getString()), std::string(40, ' '));
    EXPECT_EQ(QUOROutputItem(quorng::OU_CONSTRAINT, "EXP", "C").getType(), quorng::DT_BOOL);
    EXPECT_EQ(QUOROutputItem(quorng::OU_DATA_RATE, "EXP", nullptr).getType(), quorng::DT_DOUBLE);
    EXPECT_EQ(QUOROutputItem(quorng::OU_STATE_PARAMETER, "EXP", "level").getType(), quorng::DT_UINT);
    QUOROutputItem name(quorng::OU_STATE_PARAMETER, "EXP", "NAME");
    EXPECT_EQ(name.getType(), quorng::DT_STRING);
    EXPECT_EQ(name.getSize(), 40u);

    // Without a raw type, and with no engineering type to fall back on, no storage can be chosen.
    // LEVEL is spoilt at the end of the test because no item can be built for it afterwards.
    DRGetParameterL("EXP", "LEVEL", nullptr)->rawType = DR_RAW_NOT_GIVEN;
    EXPECT_EQ(Refusal([] { QUOROutputItem(quorng::OU_STATE_PARAMETER, "EXP", "LEVEL"); }),
              "Cannot determine Raw or Eng type of parameter, contact the QUORNG developers");
    DRGetParameterL("EXP", "LEVEL", nullptr)->engType = static_cast<DREngType_t>(5);
    EXPECT_EQ(Refusal([] { QUOROutputItem(quorng::OU_STATE_PARAMETER, "EXP", "LEVEL"); }),
              "Unknown type of state parameter");
}

TEST_F(QUOROutputItemTest, ModeAndModuleStateChangesComeFromTheTrigger)
{
    QUOROutputItem mode(quorng::OU_MODE, "EXP", nullptr);
    mode.setString("B");
    mode.update(nullptr);
    EXPECT_STREQ(Experiment()->modeLabel, "B");
    EXPECT_EQ(Experiment()->modeSource, TE_SET_BY_PLUGIN);
    // This is an ASSERT because the next line reads entry 0, which does not exist when no change
    // was recorded.
    ASSERT_EQ(TENrOfModeChanges, 1);
    EXPECT_EQ(TEModeChange[0].source, TE_SET_BY_PLUGIN);

    QUOROutputItem state(quorng::OU_MODULE_STATE, "EXP", "M1");
    state.setString("OFF");
    state.update(nullptr);
    EXPECT_STREQ(Module()->stateLabel, "OFF");
    EXPECT_EQ(Module()->stateSource, TE_SET_BY_PLUGIN);
}

TEST_F(QUOROutputItemTest, APlugInTextLongerThanALabelIsCut)
{
    QUOROutputItem mode(quorng::OU_MODE, "EXP", nullptr);
    mode.setString(LONG_LABEL);
    mode.update(nullptr);
    EXPECT_STREQ(Experiment()->modeLabel, "A");  // no mode of the cut name

    QUOROutputItem name(quorng::OU_STATE_PARAMETER, "EXP", "NAME");
    name.setString(LONG_LABEL);
    name.update(nullptr);
    // A field of 40 characters keeps 39 of the text and the terminating zero.
    EXPECT_EQ(std::string(StateParam("NAME")->value.text), LONG_LABEL.substr(0, 39));
    ASSERT_EQ(TENrOfStateParamChanges, 1);
    EXPECT_STREQ(TEStateParamChange[0].parameter, "NAME");
}

TEST_F(QUOROutputItemTest, StateParameterMemoryDurationAndDataRateAreWritten)
{
    QUOROutputItem level(quorng::OU_STATE_PARAMETER, "EXP", "LEVEL");
    level.setUInt(9, 0);
    level.update(nullptr);
    EXPECT_EQ(StateParam("LEVEL")->value.unsignedValue, 9u);

    QUOROutputItem memory(quorng::OU_LOCAL_MEMORY, "EXP", nullptr);
    memory.setDouble(64.0, 0);
    memory.update(nullptr);
    EXPECT_EQ(Experiment()->memory, 64.0);

    QUOROutputItem duration(quorng::OU_ACTION_DURATION, "EXP", nullptr);
    duration.setDouble(120.0, 0);
    // Without an action there is nothing to write to, and the update passes quietly. The item
    // keeps its 120, which the second update then gives to the action.
    duration.update(nullptr);
    duration.update(Action());
    EXPECT_EQ(Action()->pluginDurationSet, 1);
    EXPECT_EQ(Action()->pluginDuration, 120.0);

    QUOROutputItem rate(quorng::OU_DATA_RATE, "EXP", nullptr);
    // setDouble accepts the negative rate and update() refuses it. Zero is the lowest rate
    // allowed, as the next case shows.
    rate.setDouble(-0.5, 0);
    EXPECT_EQ(Refusal([&] { rate.update(nullptr); }), "Error, attempt to set Experiment data rate to a negative value");
    rate.setDouble(0.0, 0);
    EXPECT_EQ(Refusal([&] { rate.update(nullptr); }), "");
    // The rate is written to the description of the experiment, not to its run-time record.
    EXPECT_EQ(DRGetExperimentL("EXP")->dataVolumeDataRate, 0.0);
    rate.setDouble(2000.0, 0);
    rate.update(nullptr);
    EXPECT_EQ(DRGetExperimentL("EXP")->dataVolumeDataRate, 2000.0);
}

TEST_F(QUOROutputItemTest, OnlyAConstraintItemEndsAForcing)
{
    QUOROutputItem constraint(quorng::OU_CONSTRAINT, "EXP", "LIMIT");
    constraint.setBool(true, 0);
    constraint.update(nullptr);  // no such constraint: nothing is forced
    // Ending a forcing that never began is accepted, so a caller need not know whether the
    // constraint was found.
    EXPECT_EQ(Refusal([&] { constraint.deactivateConstraint(); }), "");
    QUOROutputItem mode(quorng::OU_MODE, "EXP", nullptr);
    EXPECT_EQ(Refusal([&] { mode.deactivateConstraint(); }),
              "deactivateConstraintForcing called with a OutputValue that is not a constraint");
}

}  // namespace
