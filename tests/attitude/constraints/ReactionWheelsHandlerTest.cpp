/*
 * Drives the wheel handler from configuration to checks and compares its answers, its error flag
 * and the exact texts of its messages. Parameters come first, then configureConstraintChecks and
 * notifyEnvironmentInitialised; after that each sample is an update followed by getInError. Breaks
 * live on between calls, so a message marks the start or end of a break and an unchanged one stays
 * silent. Taking the messages also empties the list, which is why tests do it before the step they
 * examine.
 */
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConstraintRig.h"
#include "ReactionWheelsHandler.h"
#include "TestFolder.h"

using orvo::ConfigDefinitions::PID_AC_RWEXCURSIONMAX;
using orvo::ConfigDefinitions::PID_AC_RWEXCURSIONMIN;
using orvo::ConfigDefinitions::PID_AC_RWTORQUEMAX;
using orvo::ConfigDefinitions::PID_AC_RWTORQUEMIN;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_ENABLED;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_GGT_TARGET_OBJ;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_MAXASSMOMENTUM;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMAX;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_MOMENTUMMIN;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_RESET_ON_ERROR;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_TORQUEMAX;
using orvo::ConfigDefinitions::PID_AC_RW_WMM_TORQUEMIN;
using orvo::ConfigDefinitions::PID_AC_SCANGACCMAX;
using orvo::ConfigDefinitions::PID_AC_SCANGVELMAX;
using orvo::ConfigDefinitions::PID_RW_SC2RW;
using orvo::ConfigDefinitions::PID_RW_SCANGMOMMAX;
using orvo::ConfigDefinitions::PID_SC_INERTIA;
using orvo::ReactionWheelsHandler;
using orvo::WMMReset_s;
using Texts = std::vector<std::string>;

namespace {

// The zero row gives wheel 4 neither torque nor excursion; where these rows are used, its momentum
// or torque check is off as well.
const double BODY_AXES[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}};

// A handler on the constraint rig, configured and notified by the test.
struct WheelRig : ConstraintRig {
    // Built after the base class, whose registry it uses, and destroyed before it.
    ReactionWheelsHandler handler{registry()};

    bool configure()
    {
        // The environment step is tried only if the configuration is accepted, so a true answer
        // means that both succeeded.
        return handler.configureConstraintChecks() && handler.notifyEnvironmentInitialised(&environmentHandler);
    }

    // Wheel momentum management over the body axes as wheels 1 to 3.
    void setThreeBodyAxisWheels()
    {
        // With three wheels along the body axes, each wheel momentum equals one assembly
        // component, which makes expected values easy to read.
        const double enabled[4] = {1.0, 1.0, 1.0, 0.0};
        setWmm(enabled);
        setWheelRows(BODY_AXES);
    }

    // Wheel momentum management over the body axes as wheels 1 to 3 (or 4), momentum range
    // -10 to 10 (wheel 3: -1 to 1 when narrow), assembly maximum 10.
    void setWmm(const double enabled[4], bool narrowWheel3 = false)
    {
        setWheels(PID_AC_RW_WMM_ENABLED, enabled[0], enabled[1], enabled[2], enabled[3]);
        // Only wheel 3 can get the narrow range, so a test can tell whether its limits or those of
        // another wheel were applied.
        setWheels(PID_AC_RW_WMM_MOMENTUMMIN, -10.0, -10.0, narrowWheel3 ? -1.0 : -10.0, -10.0);
        setWheels(PID_AC_RW_WMM_MOMENTUMMAX, 10.0, 10.0, narrowWheel3 ? 1.0 : 10.0, 10.0);
        setDouble(PID_AC_RW_WMM_MAXASSMOMENTUM, 10.0);
    }

    // One sample at rest at the time, then the checks with states kept (type 2).
    bool sample(double time, bool& inError, bool report = true)
    {
        // The fixed attitude and zero rates add no motion, so the wheel momenta come mainly from
        // resetWheels.
        EXPECT_TRUE(handler.update(time, IDENTITY_Q, ZERO, ZERO, &environmentHandler, true));
        // Rate and acceleration are passed as 0, which keeps those two checks quiet and leaves the
        // answer to the wheel checks.
        return handler.getInError(0.0, 0.0, false, report, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, inError);
    }

    // Sets the listed momenta and leaves the rest alone. The value 99.0 marks an entry to skip:
    // {99.0, 0.0} sets wheel 2 to 0 and keeps wheels 1, 3 and 4. With isAssembly the entries are
    // the x, y and z components instead.
    void resetWheels(const std::vector<double>& momenta, bool isAssembly)
    {
        WMMReset_s values[4] = {{false, 0.0}, {false, 0.0}, {false, 0.0}, {false, 0.0}};
        // The list may hold at most four entries, the size of the array it fills.
        for (size_t i = 0; i < momenta.size(); i++) {
            values[i] = WMMReset_s{momenta[i] != 99.0, momenta[i]};
        }
        handler.setResetWheelMomentumValues(values, isAssembly);
    }
};

} // namespace

TEST(ReactionWheelsHandlerTest, UndefinedParametersAndDependentAxesAreRefused)
{
    // The argument false leaves the parameters undefined. The handler then stops at the first one
    // it needs, so a single message is expected.
    ConstraintRig unconfigured(false);
    ReactionWheelsHandler bare(unconfigured.registry());
    EXPECT_FALSE(bare.configureConstraintChecks());
    EXPECT_EQ(Texts{"F: Cannot get configuration parameter AC_SCANGVELMAX"}, unconfigured.takeMessages());
    // With one parameter left out, the failure moves on to that parameter.
    unconfigured.defineAllParametersExcept(PID_RW_SC2RW);
    unconfigured.takeMessages();
    EXPECT_FALSE(bare.configureConstraintChecks());
    EXPECT_EQ(Texts{"F: Cannot get configuration parameter RW_SC2RW"}, unconfigured.takeMessages());

    WheelRig rig;
    const double enabled[4] = {1.0, 1.0, 1.0, 0.0};
    rig.setWmm(enabled);
    // The third row is 0.6 times the first plus 0.8 times the second. The fourth would add the
    // missing direction, but wheel 4 is off and does not count.
    const double dependent[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.6, 0.8, 0.0}, {0.0, 0.0, 1.0}};
    rig.setWheelRows(dependent);
    rig.takeMessages();
    EXPECT_FALSE(rig.handler.configureConstraintChecks());
    EXPECT_EQ(Texts{"E: Reaction wheel axes for WMM are linearly dependent"}, rig.takeMessages());
}

TEST(ReactionWheelsHandlerTest, GravityGradientTargetByName)
{
    WheelRig rig;
    rig.setString(PID_AC_RW_WMM_GGT_TARGET_OBJ, "VESTA");
    rig.takeMessages();
    // An unknown target name passes the configuration, since the name is looked up only when the
    // environment is announced.
    EXPECT_TRUE(rig.handler.configureConstraintChecks());
    EXPECT_FALSE(rig.handler.notifyEnvironmentInitialised(&rig.environmentHandler));
    EXPECT_EQ(Texts{"E: Could not get target object id for target object VESTA in RW checks"}, rig.takeMessages());
    // The name is read again at the notification, so the new one works without another
    // configuration.
    rig.setString(PID_AC_RW_WMM_GGT_TARGET_OBJ, "mars");
    EXPECT_TRUE(rig.handler.notifyEnvironmentInitialised(&rig.environmentHandler));
    EXPECT_EQ(Texts{}, rig.takeMessages());

    ConstraintRig unconfigured(false);
    unconfigured.defineAllParametersExcept(PID_AC_RW_WMM_GGT_TARGET_OBJ);
    ReactionWheelsHandler handler(unconfigured.registry());
    unconfigured.takeMessages();
    // This handler was never configured; the notification itself asks for the parameter and
    // reports that it is undefined.
    EXPECT_FALSE(handler.notifyEnvironmentInitialised(&unconfigured.environmentHandler));
    EXPECT_EQ(Texts{"E: Cannot get configuration parameter AC_RW_WMM_GGT_TGT_OBJ in RW checks"},
              unconfigured.takeMessages());
}

// Runs a table of calls on one handler. Each step depends on the breaks left by the step before,
// so their order cannot be changed freely.
TEST(ReactionWheelsHandlerTest, RateAndAccelerationBreaks)
{
    WheelRig rig;
    rig.setDouble(PID_AC_SCANGVELMAX, 1.0);
    rig.setDouble(PID_AC_SCANGACCMAX, 0.1);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    using orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS;
    using orvo::TimelineDefinitions::CT_RESET_CHECKS;
    // The first four fields are the arguments of the call, the last three what it must give back.
    struct Step {
        double rate;
        double acc;
        bool skip;
        orvo::TimelineDefinitions::CheckType_e type;
        bool answer;
        bool inError;
        Texts messages;
    };
    // With limits of 1 and 0.1, the rate 1.5 starts a velocity break. At 2.0 and 0.25 that break
    // is already on, so only the acceleration break is announced, and repeating the step gives no
    // message. The D line comes with the reset type of check and not with the continuous one.
    const std::vector<Step> steps = {
        {0.5, 0.0, false, CT_CONTINUOUS_CHECKS, false, false, {}},
        // Equal to the limit is inside.
        {1.0, 0.1, false, CT_CONTINUOUS_CHECKS, false, false, {}},
        {1.5,
         0.0,
         false,
         CT_RESET_CHECKS,
         true,
         true,
         {"E: Attitude angular velocity value: 1.5 above maximum allowed: 1 [deg/s]",
          "D: Current attitude angular velocity: 1.5 [deg/s]"}},
        {2.0,
         0.25,
         false,
         CT_CONTINUOUS_CHECKS,
         true,
         true,
         {"E: Attitude angular acceleration value: 0.25 above maximum allowed: 0.1 [deg/s^2]"}},
        {2.0, 0.25, false, CT_CONTINUOUS_CHECKS, true, true, {}},
        // A skipped sample ends both breaks.
        {2.0,
         0.25,
         true,
         CT_CONTINUOUS_CHECKS,
         false,
         false,
         {"I: End of attitude angular velocity break", "I: End of attitude angular acceleration break"}},
    };
    for (size_t i = 0; i < steps.size(); i++) {
        // A fresh flag for each step keeps an earlier result from being taken for this one.
        bool inError = false;
        const Step& step = steps[i];
        EXPECT_EQ(step.answer, rig.handler.getInError(step.rate, step.acc, step.skip, true, step.type, inError))
            << "step " << i;
        EXPECT_EQ(step.inError, inError) << "step " << i;
        EXPECT_EQ(step.messages, rig.takeMessages()) << "step " << i;
    }

    // A limit of 0 switches the check off; an active break ends at the next call.
    bool inError = false;
    // The skipped step ended the earlier breaks, so this call starts a new one.
    EXPECT_TRUE(rig.handler.getInError(3.0, 0.0, false, true, CT_CONTINUOUS_CHECKS, inError));
    rig.takeMessages();
    rig.setDouble(PID_AC_SCANGVELMAX, 0.0);
    // Configuring again takes in the new limit but keeps the break, which is why its end is still
    // announced below.
    ASSERT_TRUE(rig.handler.configureConstraintChecks());
    inError = false;
    EXPECT_FALSE(rig.handler.getInError(3.0, 0.0, false, true, CT_CONTINUOUS_CHECKS, inError));
    EXPECT_FALSE(inError);
    EXPECT_EQ(Texts{"I: End of attitude angular velocity break"}, rig.takeMessages());
}

// The mask decides which breaks make the answer true. The inError flag reports a violation even
// when the mask leaves it out.
TEST(ReactionWheelsHandlerTest, ErrorMaskSelectsWhatTheAnswerCounts)
{
    WheelRig rig;
    rig.setDouble(PID_AC_SCANGVELMAX, 1.0);
    ASSERT_TRUE(rig.configure());
    // A rate of 2.0 against the limit of 1.0 violates in each call; only the mask changes between
    // them.
    const auto check = [&rig](bool& inError) {
        return rig.handler.getInError(2.0, 0.0, false, true, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, inError);
    };
    bool inError = false;
    EXPECT_TRUE(rig.handler.setErrorMask(0));
    EXPECT_FALSE(check(inError));
    EXPECT_TRUE(inError);
    // Neither of these bits covers the rate, so the answer stays false.
    rig.handler.setErrorMask(ReactionWheelsHandler::ACCELERATION_MASK | ReactionWheelsHandler::WMM_MOMENTUM_MASK);
    EXPECT_FALSE(check(inError));
    rig.handler.setErrorMask(ReactionWheelsHandler::RATE_MASK);
    EXPECT_TRUE(check(inError));
    rig.handler.setErrorMask(0);
    // Clears the effect of the mask set just before: the rate break counts again.
    EXPECT_TRUE(rig.handler.resetErrorFilters());
    EXPECT_TRUE(check(inError));
}

// Chosen so that one wheel breaks the torque limit and another the excursion limit, each with the
// value 30 * pi / 180 = 0.523599 against 0.5.
TEST(ReactionWheelsHandlerTest, WorstCaseTorqueAndExcursionBreaks)
{
    WheelRig rig;
    const double inertia[3][3] = {{1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {0.0, 0.0, 3.0}};
    rig.setMatrix(PID_SC_INERTIA, inertia);
    rig.setWheelRows(BODY_AXES);
    // This is H in the formula below, so a perpendicular rate of 10 gives 20 * pi / 180 =
    // 0.349066, the torque of wheel 1.
    rig.setDouble(PID_RW_SCANGMOMMAX, 2.0);
    // Wheel 4 (a zero row) has equal torque limits: never checked.
    rig.setWheels(PID_AC_RWTORQUEMIN, 0.0, 0.0, 0.0, 0.0);
    rig.setWheels(PID_AC_RWTORQUEMAX, 0.5, 0.5, 0.5, 0.0);
    rig.setWheels(PID_AC_RWEXCURSIONMIN, -0.5, -0.5, -0.5, -0.5);
    rig.setWheels(PID_AC_RWEXCURSIONMAX, 0.5, 0.5, 0.5, 0.5);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();

    // Torque: (pi/180) (|w perpendicular to the axis| |axis| H + |axis . I a|), here 10 H,
    // 10 H + 10 and 0; excursion: (pi/180) (axis . I w), here 0, 0 and 30.
    const double rate[3] = {0.0, 0.0, 10.0};
    // The acceleration about y adds 2 * 5 = 10 to wheel 2 only. The excursion of wheel 3 is 3 * 10
    // = 30 before the conversion to radians.
    const double acc[3] = {0.0, 5.0, 0.0};
    bool inError = false;
    ASSERT_TRUE(rig.handler.update(10.0, IDENTITY_Q, rate, acc, &rig.environmentHandler, true));
    // The reset type of check adds the D lines, which list the values of all four wheels.
    EXPECT_TRUE(rig.handler.getInError(10.0, 5.0, false, true, orvo::TimelineDefinitions::CT_RESET_CHECKS, inError));
    EXPECT_TRUE(inError);
    const Texts started = {
        "E: RW worst case torque(s) out of allowed range(s)",
        "I: Reaction wheel 2, worst case torque value: 0.523599. Out of range: 0 [N*m] to 0.5 [N*m]",
        "D: Current RW Torque: 0.349066, 0.523599, 0, 0 [N*m]",
        "E: RW excursion(s) out of allowed range(s)",
        "I: Reaction wheel 3, excursion value: 0.523599. Out of range: -0.5 [N*m*s] to 0.5 [N*m*s]",
        "D: Current RW Excursion: 0, 0, 0.523599, 0 [N*m*s]",
    };
    EXPECT_EQ(started, rig.takeMessages());

    // At rest all values are 0. That equals the lower torque limit and counts as inside, so both
    // breaks end.
    ASSERT_TRUE(rig.handler.update(20.0, IDENTITY_Q, ZERO, ZERO, &rig.environmentHandler, true));
    inError = false;
    EXPECT_FALSE(
        rig.handler.getInError(0.0, 0.0, false, true, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, inError));
    EXPECT_FALSE(inError);
    // For each break the wheel's recovery comes first and the end of the whole break after it.
    const Texts ended = {
        "I: Reaction wheel 2, torque out of range recovered.",
        "I: End of RW worst case torque out of range break",
        "I: Reaction wheel 3, excursion out of range recovered.",
        "I: End of RW Excursion out of range break",
    };
    EXPECT_EQ(ended, rig.takeMessages());
}

// With four wheels enabled the norm of the assembly momentum is compared with its maximum of 10,
// and no message for a single wheel appears.
TEST(ReactionWheelsHandlerTest, AssemblyMomentumBreakOfFourWheels)
{
    WheelRig rig;
    const double enabled[4] = {1.0, 1.0, 1.0, 1.0};
    rig.setWmm(enabled);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    // The momentum is put in directly. A first sample integrates nothing, so the check sees
    // exactly 12.
    rig.resetWheels({12.0, 0.0, 0.0}, true);
    bool inError = false;
    EXPECT_TRUE(rig.sample(10.0, inError));
    EXPECT_TRUE(inError);
    EXPECT_EQ(Texts{"E: WMM RW assembly momentum value: 12 above maximum allowed: 10 [N*m*s]"}, rig.takeMessages());
    // More samples at rest keep the break active: the answer stays true but nothing new is
    // reported.
    for (double time : {20.0, 30.0, 40.0}) {
        EXPECT_TRUE(rig.sample(time, inError));
    }
    EXPECT_EQ(Texts{}, rig.takeMessages());
    // Only x is set; y and z keep their values. A momentum of 10 equals the maximum and is inside.
    rig.resetWheels({10.0}, true);
    inError = false;
    EXPECT_FALSE(rig.sample(50.0, inError));
    EXPECT_FALSE(inError);
    EXPECT_EQ(Texts{"I: End of WMM RW assembly momentum out of range break"}, rig.takeMessages());
}

TEST(ReactionWheelsHandlerTest, WheelMomentumBreaksOfThreeWheels)
{
    WheelRig rig;
    rig.setThreeBodyAxisWheels();
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    bool inError = false;
    rig.resetWheels({12.0, -11.0}, false);
    EXPECT_TRUE(rig.sample(10.0, inError));
    const Texts started = {
        "E: WMM RW momentum(s) out of allowed range(s)",
        "I: WMM reaction wheel 1, momentum value: 12. Out of range: -10 [N*m*s] to 10 [N*m*s]",
        "I: WMM reaction wheel 2, momentum value: -11. Out of range: -10 [N*m*s] to 10 [N*m*s]",
    };
    EXPECT_EQ(started, rig.takeMessages());
    // Wheel 2 keeps its -11, so wheel 1 is reported as recovered while the break and the true
    // answer remain.
    rig.resetWheels({5.0}, false);
    EXPECT_TRUE(rig.sample(20.0, inError));
    EXPECT_EQ(Texts{"I: WMM reaction wheel 1, momentum out of range recovered."}, rig.takeMessages());
    // The 99.0 skips wheel 1, and wheel 2 goes to 0, which ends the break.
    rig.resetWheels({99.0, 0.0}, false);
    EXPECT_FALSE(rig.sample(30.0, inError));
    // Texts are compared letter by letter. The recovery line that ends the break differs in case
    // from the one sent while another wheel is still out.
    const Texts ended = {"I: WMM Reaction wheel 2, momentum out of range recovered.",
                         "I: End of WMM RW momentum out of range break"};
    EXPECT_EQ(ended, rig.takeMessages());
}

TEST(ReactionWheelsHandlerTest, WheelMomentumChecksUseEachWheelsNumberAndLimits)
{
    WheelRig rig;
    // Wheel 2 takes no part: the engine's wheels are 1, 3 and 4.
    const double enabled[4] = {1.0, 0.0, 1.0, 1.0};
    // Wheel 3 gets the range -1 to 1, the others -10 to 10.
    rig.setWmm(enabled, true);
    const double rows[4][3] = {{1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    rig.setWheelRows(rows);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    // Wheel 3 is second in the engine's list. Its momentum of 2 breaks only its own range of -1 to
    // 1; using the list position would apply the limits of wheel 2, and 2 would pass.
    rig.resetWheels({99.0, 99.0, 2.0}, false);
    bool inError = false;
    EXPECT_TRUE(rig.sample(10.0, inError));
    const Texts started = {
        "E: WMM RW momentum(s) out of allowed range(s)",
        "I: WMM reaction wheel 3, momentum value: 2. Out of range: -1 [N*m*s] to 1 [N*m*s]",
    };
    EXPECT_EQ(started, rig.takeMessages());
}

TEST(ReactionWheelsHandlerTest, WheelTorqueBreakOfAnAcceleratingTurn)
{
    WheelRig rig;
    rig.setThreeBodyAxisWheels();
    // Equal limits switch the torque check off for wheels 1, 2 and 4, so only wheel 3 can break.
    rig.setWheels(PID_AC_RW_WMM_TORQUEMIN, 0.0, 0.0, -5e-5, 0.0);
    rig.setWheels(PID_AC_RW_WMM_TORQUEMAX, 0.0, 0.0, 5e-5, 0.0);
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    // At rest, then a turn of 0.01 rad about z: the third sample has the first acceleration
    // and a wheel 3 torque of about 1e-4 N*m.
    const double angles[3] = {0.0, 0.0, 0.01};
    bool inError = false;
    bool answer = false;
    for (int i = 0; i < 3; i++) {
        // The handler takes the scalar last, unlike the engine, which takes it first.
        const double q[4] = {0.0, 0.0, std::sin(angles[i] / 2.0), std::cos(angles[i] / 2.0)};
        // The rates passed are zero although the attitude turns: the momentum part works out its
        // own rates from the quaternions.
        ASSERT_TRUE(rig.handler.update(10.0 * (i + 1), q, ZERO, ZERO, &rig.environmentHandler, true));
        // The answer is overwritten on each pass, so the check after the loop sees the third
        // sample alone.
        answer =
            rig.handler.getInError(0.0, 0.0, false, true, orvo::TimelineDefinitions::CT_CONTINUOUS_CHECKS, inError);
    }
    EXPECT_TRUE(answer);
    const Texts messages = rig.takeMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("E: WMM RW torque(s) out of allowed range(s)", messages[0]);
    // The value lies just under 1e-4 and prints with the exponent e-05. Its digits are left out of
    // the comparison; only the start and end of the line are fixed.
    EXPECT_EQ(0u, messages[1].find("E: WMM reaction wheel 3, torque value: "));
    EXPECT_NE(std::string::npos, messages[1].find("e-05. Out of range: -5e-05 [N*m] to 5e-05 [N*m]"));
}

TEST(ReactionWheelsHandlerTest, AttitudeDataInWheelOrderWithTheTargetsGravityGradient)
{
    WheelRig rig;
    const double enabled[4] = {1.0, 0.0, 1.0, 1.0};
    rig.setWmm(enabled, true);
    const double rows[4][3] = {{1.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
    rig.setWheelRows(rows);
    rig.setDiagonalInertia();
    ASSERT_TRUE(rig.configure());

    orvo::TimelineDefinitions::AttitudeData_s data;
    // Called before the first sample: the wheel maxima come from the configuration alone.
    rig.handler.updateAttitudeData(data);
    EXPECT_EQ(10.0, data.wmmMaxWheelMomentum[0]);
    EXPECT_EQ(1.0, data.wmmMaxWheelMomentum[2]);

    // Wheel 3 (second in the engine's list) starts at 0.5 N*m*s, along body y.
    rig.resetWheels({99.0, 99.0, 0.5}, false);
    bool inError = false;
    EXPECT_FALSE(rig.sample(100.0, inError));
    rig.handler.updateAttitudeData(data);
    // The values stand at the wheel's own index, so wheel 3 fills entry 2 although it is second in
    // the engine's list.
    const double wheels[4] = {0.0, 0.0, 0.5, 0.0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(wheels[i], data.wheelAngMom[i]) << "wheel " << i + 1;
    }
    // The row of wheel 3 points along body y, so its 0.5 appears as the y component of the
    // assembly.
    EXPECT_EQ(0.5, data.wmmAssemblyMomentum[1]);
    double expected[3];
    rig.expectedTorque(AnalyticEnvironment::TARGET, ConstraintRig::TARGET_GRAVITY, 100.0, expected);
    ConstraintRig::expectTorque(expected, data.wmmGravityGradientTorque);

    // Without wheel momentum management the wheel momentum values are zero.
    const double none[4] = {0.0, 0.0, 0.0, 0.0};
    rig.setWmm(none);
    ASSERT_TRUE(rig.handler.configureConstraintChecks());
    // The same structure is filled again, so the zeros below must overwrite the values of the
    // earlier call.
    rig.handler.updateAttitudeData(data);
    EXPECT_EQ(0.0, data.wmmAssemblyMomentum[1]);
    EXPECT_EQ(0.0, data.wmmGravityGradientTorque[1]);
    EXPECT_EQ(0.0, data.wmmMaxWheelMomentum[0]);
}

// With reporting off, a violation neither makes the answer true nor sends a message; the flag
// alone shows it.
TEST(ReactionWheelsHandlerTest, WithoutReportingViolationsSetInErrorOnly)
{
    WheelRig rig;
    rig.setThreeBodyAxisWheels();
    ASSERT_TRUE(rig.configure());
    rig.takeMessages();
    rig.resetWheels({12.0}, false);
    bool inError = false;
    EXPECT_FALSE(rig.sample(10.0, inError, false));
    EXPECT_TRUE(inError);
    EXPECT_EQ(Texts{}, rig.takeMessages());
}

TEST(ReactionWheelsHandlerTest, UnavailablePositionsFailTheSample)
{
    WheelRig rig;
    rig.setThreeBodyAxisWheels();
    ASSERT_TRUE(rig.configure());
    // The target position cannot be had at this time, so the update itself must fail before any
    // check runs.
    rig.environment.failingTimes.insert(10.0);
    rig.takeMessages();
    EXPECT_FALSE(rig.handler.update(10.0, IDENTITY_Q, ZERO, ZERO, &rig.environmentHandler, true));
    const Texts messages = rig.takeMessages();
    ASSERT_FALSE(messages.empty());
    // Only the last message is compared, since the failing environment may send others before it.
    EXPECT_EQ("E: Could not get target object position for target object id 3 in RW checks", messages.back());
}

TEST(ReactionWheelsHandlerTest, CsvTraceShowsTheStateAfterAResetOnError)
{
    WheelRig rig;
    rig.setThreeBodyAxisWheels();
    // With this flag an error sets the wheel momenta back to zero once the sample has been
    // checked.
    rig.setFlag(PID_AC_RW_WMM_RESET_ON_ERROR, true);
    ASSERT_TRUE(rig.configure());

    EXPECT_FALSE(rig.handler.initWmmCsvWriter("", 10, ";"));
    const std::string missing = testFolder() + "/missing/trace.csv";
    rig.takeMessages();
    EXPECT_FALSE(rig.handler.initWmmCsvWriter(missing, 10, ";"));
    const Texts refused = rig.takeMessages();
    ASSERT_EQ(1u, refused.size());
    // Only the start is compared, because the cause that follows is not fixed by the test.
    EXPECT_EQ(0u, refused[0].find("E: Cannot initialize Wmm CSV Writer, cause: "));

    const std::string first = testFolder() + "/first.csv";
    const std::string second = testFolder() + "/second.csv";
    ASSERT_TRUE(rig.handler.initWmmCsvWriter(first, 10, ";"));
    bool inError = false;
    rig.sample(5.0, inError);
    // Starting a second trace while the first is open moves the output to the new file; the sample
    // at 10 s must not reach the first.
    ASSERT_TRUE(rig.handler.initWmmCsvWriter(second, 10, ";"));
    rig.resetWheels({12.0}, false);
    EXPECT_TRUE(rig.sample(10.0, inError));
    // The first message announces the break and the second names the wheel. It still shows 12, the
    // value from before the reset.
    EXPECT_EQ("I: WMM reaction wheel 1, momentum value: 12. Out of range: -10 [N*m*s] to 10 [N*m*s]",
              rig.takeMessages().at(1));
    // The sample's marks stay while the engine, and so the attitude data, show the reset.
    orvo::TimelineDefinitions::AttitudeData_s data;
    rig.handler.updateAttitudeData(data);
    EXPECT_TRUE(data.wmmMomentumError[0]);
    EXPECT_EQ(0.0, data.wheelAngMom[0]);
    // Closing comes before the files are read, so that the written rows are complete on disk.
    rig.handler.closeWmmCsvWriter();

    // A file that cannot be opened gives an empty list, which then fails the line counts below.
    auto lines = [](const std::string& path) {
        std::ifstream file(path);
        std::vector<std::string> result;
        for (std::string line; std::getline(file, line);) {
            result.push_back(line);
        }
        return result;
    };
    // One header and one row: the first trace holds the sample at 5 s only.
    EXPECT_EQ(2u, lines(first).size());
    const std::vector<std::string> trace = lines(second);
    ASSERT_EQ(2u, trace.size());
    // The row shows the momentum after the reset: zero in the assembly and the wheels.
    const std::string row = trace[1];
    EXPECT_NE(std::string::npos, row.find(";0;0;0;0;0;0;0;0;0;0;0"));
    // The row starts with the sample time in two forms, as calendar text and as the number 10.
    EXPECT_EQ(0u, row.find("2000-01-01T12:00:10;10;"));
}
