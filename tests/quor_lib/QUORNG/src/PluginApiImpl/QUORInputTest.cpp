/*
 * Checks how an input value is filled from the executor's state and handed to a plug-in. An input
 * is built with a data type, a size and a kind; update() then copies the current value from the
 * source of that kind, and the getters refuse to answer until this has happened. Most kinds find
 * their source by experiment and item name, while events, constraints and environment values need
 * a pointer or an identifier bound to them first. Some missing sources leave the input without a
 * value, whereas an unknown action or a value of the wrong type throws.
 */
#include <string>
#include <vector>

#include "PluginValueRig.h"
#include "QUORInput.h"
#include "TestEnvironment.h"
#include "TEConstraintHandler.h"

using quorng::QUORInput;

namespace {

using QUORInputTest = PluginValueRig;

TEST_F(QUORInputTest, ConstructionChecksTheTypesOfConstraintEventAndEnvironmentInputs)
{
    // The type is checked in the constructor, so a wrong registration fails at once and not at the
    // first update. Events accept two types: a boolean for the state or a string for its label.
    EXPECT_EQ(Refusal([] { QUORInput(quorng::DT_UINT, 1, quorng::IPT_CONSTRAINT, "EXP", "C"); }),
              "Constraint Input requested with non-boolean type");
    EXPECT_EQ(Refusal([] { QUORInput(quorng::DT_DOUBLE, 1, quorng::IPT_EVENT, "EXP", "E"); }),
              "Event Input requested with non-boolean or string type");
    EXPECT_EQ(Refusal([] { QUORInput(quorng::DT_BOOL, 1, quorng::IPT_ENVIRONMENT, "EXP", "SUN"); }),
              "Environment Input requested with non-double type");
    EXPECT_EQ(Refusal([] { QUORInput(quorng::DT_STRING, 40, quorng::IPT_EVENT, "EXP", "E"); }), "");
}

TEST_F(QUORInputTest, AnInputIsReadableOnlyOnceUpdated)
{
    // Three getters are tried before any update, because each has its own message; the one for
    // strings begins with "Warning" and the others with "Error".
    QUORInput mode(quorng::DT_STRING, 40, quorng::IPT_MODE, "EXP", nullptr);
    EXPECT_EQ(Refusal([&] { mode.getString(); }),
              "Warning: Attempt to get string when the value has not been updated by QUORNG\n");
    QUORInput memory(quorng::DT_DOUBLE, 1, quorng::IPT_MEMORY, "EXP", nullptr);
    double out = 0.0;
    EXPECT_EQ(Refusal([&] { memory.getValue(out, 0); }),
              "Error: Attempt to get Double when the value has not been updated by QUORNG\n");
    QUORInput flag(quorng::DT_BOOL, 1, quorng::IPT_ACTION_STATUS, "EXP", "ACT");
    EXPECT_EQ(Refusal([&] { flag.getBool(0); }),
              "Error: Attempt to get Bool when the value has not been updated by QUORNG\n");

    mode.update(nullptr);
    EXPECT_STREQ(mode.getString(), "A");
    // reset() withdraws the value again, so a text read in one step cannot be taken for a fresh
    // one in the next.
    mode.reset();
    EXPECT_NE(Refusal([&] { mode.getString(); }), "");
}

TEST_F(QUORInputTest, RunTimeStateIsCopiedAtEachUpdate)
{
    // The five figures all differ, so an input that read the wrong field would show up. The
    // negative download rate must keep its sign.
    Experiment()->memory = 12.0;
    Experiment()->power.average = 40.0;
    Experiment()->dataRate.average = 800.0;
    Experiment()->downloadRate.average = -100.0;
    Experiment()->accumulatedMemory = 99.0;
    const std::vector<std::pair<quorng::InputParmType_t, double>> figures = {
        {quorng::IPT_MEMORY, 12.0},
        {quorng::IPT_LAST_POWER, 40.0},
        {quorng::IPT_LAST_DATARATE_UPLOAD, 800.0},
        {quorng::IPT_LAST_DATARATE_DOWNLOAD, -100.0},
        {quorng::IPT_ACCUMULATED_MEMORY, 99.0},
    };
    for (const auto& figure : figures) {
        // The experiment is named in lower case here and is still found.
        QUORInput input(quorng::DT_DOUBLE, 1, figure.first, "exp", nullptr);
        input.update(nullptr);
        EXPECT_EQ(input.getDouble(0), figure.second) << figure.first;
    }

    QUORInput state(quorng::DT_STRING, 40, quorng::IPT_MODULE_STATE, "EXP", "M1");
    state.update(nullptr);
    EXPECT_STREQ(state.getString(), Module()->stateLabel);
    QUORInput level(quorng::DT_UINT, 1, quorng::IPT_STATE_PARAMETER, "EXP", "LEVEL");
    level.update(nullptr);
    EXPECT_EQ(level.getUInt(0), 3u);
    QUORInput name(quorng::DT_STRING, 40, quorng::IPT_STATE_PARAMETER, "EXP", "NAME");
    name.update(nullptr);
    EXPECT_STREQ(name.getString(), "FIRST");
    QUORInput total(quorng::DT_UINT, 1, quorng::IPT_LAST_MTL_TOTAL, "EXP", nullptr);
    total.update(nullptr);
    EXPECT_EQ(total.getUInt(0), 0u);

    QUORInput status(quorng::DT_BOOL, 1, quorng::IPT_ACTION_STATUS, "EXP", "ACT");
    status.update(nullptr);
    EXPECT_FALSE(status.getBool(0));
    // The same input is updated before and after the start, which shows that a later update
    // replaces the value copied earlier.
    StartAction();
    status.update(nullptr);
    EXPECT_TRUE(status.getBool(0));

    // An unknown experiment does not throw: the input simply stays without a value, and
    // isUpdated() is how a caller can tell.
    QUORInput unknown(quorng::DT_DOUBLE, 1, quorng::IPT_MEMORY, "NONE", nullptr);
    unknown.update(nullptr);
    EXPECT_FALSE(unknown.isUpdated());
}

TEST_F(QUORInputTest, AnActionParameterIsReadFromTheFiredActionsRecord)
{
    // The record gets 11 while the rig describes the parameter with 7, so reading 11 proves that
    // the value comes from the action's record and not from its description.
    TEActionParam_t* count = Action()->params[0];
    count->value.type = DR_VALUE_UNSIGNED;
    count->value.unsignedValue = 11;
    QUORInput input(quorng::DT_UINT, 1, quorng::IPT_ACTION_PARAMETER, "EXP", "count");
    input.update(Action());
    EXPECT_EQ(input.getUInt(0), 11u);

    // A raw value with the alias of an engineering text gives the text.
    DRParameter_s* described = count->description;
    DRValueAlias_t alias{};
    alias.number = 11;
    QUORStringCopy(alias.text, sizeof(alias.text), "ELEVEN");
    DRValueAlias_t* aliases[] = {&alias};
    described->engType = DR_ENG_TEXT;
    described->valueAlias = aliases;
    described->nrOfValueAliases = 1;
    // This marks the value as raw, so that 11 is looked up among the aliases and comes out as
    // "ELEVEN".
    count->value.rawEng = 1;
    QUORInput text(quorng::DT_STRING, 40, quorng::IPT_ACTION_PARAMETER, "EXP", "COUNT");
    text.update(Action());
    EXPECT_STREQ(text.getString(), "ELEVEN");

    // Without a matching alias the raw number does not fit a text input.
    count->value.unsignedValue = 12;
    // The refusal is printed as well as thrown, so the output is captured and compared too; the
    // printed form has a prefix and a line end that the exception text lacks.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Refusal([&] { text.update(Action()); }),
              "Object COUNT : Error: Attempt to set UInt type when type = DT_STRING");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " buffer: Object COUNT : Error: Attempt to set UInt type when type = DT_STRING\n");
    // The alias and its array live on this test's stack, but the description belongs to the
    // experiment and is still there at tear-down, so the pointers must be detached before the test
    // returns.
    described->valueAlias = nullptr;
    described->nrOfValueAliases = 0;
}

TEST_F(QUORInputTest, AnUnknownActionForItsStatusIsRefusedWithTheItem)
{
    QUORInput status(quorng::DT_BOOL, 1, quorng::IPT_ACTION_STATUS, "EXP", "NO_ACTION");
    testing::internal::CaptureStdout();
    // The text of the original failure is kept and the item's name is put in front of it, which
    // tells the user which input was at fault.
    EXPECT_EQ(Refusal([&] { status.update(nullptr); }),
              "Object NO_ACTION : Action NO_ACTION is not in the TEAction_t list, contact the developers");
    testing::internal::GetCapturedStdout();
}

TEST_F(QUORInputTest, EventConstraintAndEnvironmentInputsUseTheirBoundSources)
{
    EHEventDef_t definition{};
    QUORStringCopy(definition.activeLabel, sizeof(definition.activeLabel), "ECLIPSE_START");
    QUORStringCopy(definition.inactiveLabel, sizeof(definition.inactiveLabel), "ECLIPSE_END");
    EHStateItem_s state{};
    state.eventDef = &definition;
    state.state = 1;
    QUORInput label(quorng::DT_STRING, 40, quorng::IPT_EVENT, "EXP", "ECLIPSE");
    QUORInput active(quorng::DT_BOOL, 1, quorng::IPT_EVENT, "EXP", "ECLIPSE");
    // With no event bound yet, the update leaves the input without a value and throws nothing.
    label.update(nullptr);
    EXPECT_FALSE(label.isUpdated());
    label.setEventPtr(&state);
    active.setEventPtr(&state);
    label.update(nullptr);
    active.update(nullptr);
    EXPECT_STREQ(label.getString(), "ECLIPSE_START");
    EXPECT_TRUE(active.getBool(0));
    // State 1 gives the active label and state 0 the inactive one; the string input follows the
    // change at its next update.
    state.state = 0;
    label.update(nullptr);
    EXPECT_STREQ(label.getString(), "ECLIPSE_END");

    TEConstraint_t violated{};
    violated.violated = 1;
    TEConstraint_t* constraints[] = {&violated};
    // The executor's constraint table is global, so it is saved, replaced by a local array of one
    // entry and put back below. The checks in between must stay EXPECT: a failing ASSERT would
    // leave the test with the global table pointing at a dead local.
    TEConstraint_t** described = TEConstraint;
    const int32_t nrOfDescribed = TENrOfConstraints;
    TEConstraint = constraints;
    TENrOfConstraints = 1;
    QUORInput constraint(quorng::DT_BOOL, 1, quorng::IPT_CONSTRAINT, "EXP", "LIMIT");
    constraint.update(nullptr);
    EXPECT_FALSE(constraint.isUpdated());  // not found while unresolved
    // The identifier is the index in the constraint table, here 0 for the single entry.
    constraint.setElementID(0);
    constraint.update(nullptr);
    EXPECT_TRUE(constraint.getBool(0));
    TEConstraint = described;
    TENrOfConstraints = nrOfDescribed;

    TestEnvironment environment;
    QUORInput sun(quorng::DT_DOUBLE, 3, quorng::IPT_ENVIRONMENT, "EXP", "SUN");
    sun.setEnvPtr(&environment);
    sun.update(nullptr);
    EXPECT_EQ(sun.getDouble(2), 3.0);
    // The provider answers 0 for a name it does not know, so "MOON" never gets values and reading
    // it throws, while "SUN" gives 3.0 as its third value.
    QUORInput moon(quorng::DT_DOUBLE, 3, quorng::IPT_ENVIRONMENT, "EXP", "MOON");
    moon.setEnvPtr(&environment);
    moon.update(nullptr);
    EXPECT_NE(Refusal([&] { moon.getDouble(0); }), "");
}

}  // namespace
